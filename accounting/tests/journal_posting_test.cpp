#include "accounting/journal_accounts.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "core/record_frames.h"
#include "accounting/record_set_aside.h"
#include "accounting/journal_posting_record.h"
#include "accounting/journal_sheets.h"
#include "accounting/posting_locks.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_file_guard.h"
#include "core/posting_transaction.h"
#include "core/resource_register.h"
#include "core/slot_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <tuple>
#include <vector>


namespace zel {
namespace {

class JournalPostingTest : public test::JournalFolderTest {
protected:
    // In the program only an undo's transaction removes a registration: here the routine alone.
    static bool removeAlone(int day, int month, int year, int accountNumber, const QString& code,
                            const QString& annotation)
    {
        const PostingFileWritesOutsideTransaction alone("a removal tested alone");
        return RemoveJournalRegistration(day, month, year, accountNumber, code, annotation);
    }

    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nBanca Due\r\n"
                                            "NS004\r\nPosta\r\nCS005\r\nIVA\r\nRS006\r\nSoci\r\n"
                                            "CS007\r\nVarie\r\nCS008\r\nIncassi\r\nCS009\r\nIncassi/Pagamenti\r\n");
        AutoUpdateReceiptsPaymentsAccount = false;
        CashAccountingVat = false;
        NextJournalProgressive = 1000;
        ActiveAccountNumber = "01";
        ActiveAccountName = "Cassa";
        SetActiveAccountType(u'C');
        ActiveJournalMonth = 3;
        ActiveJournalYear = 2024;
    }

    QByteArray sheet(const char* name) const { return readFile(QStringLiteral("Dati/Archivi/") + name); }
    bool exists(const char* name) const { return QFile::exists(path(QStringLiteral("Dati/Archivi/") + name)); }

    static QByteArray registration(int key, const char* amount, const QByteArray& annotation, const QByteArray& codeLine)
    {
        return QByteArray::number(key) + "\r\n" + amount + "\r\n" + annotation + "\r\n" + codeLine + "\r\n";
    }

    // Income and expense of a month in SLD000<nn>.24, read through the engine.
    std::pair<double, double> totals(const QString& account, int month)
    {
        LoadMonthlyTotals(account, 2024);
        return {MonthlyIncomeTotals[month], MonthlyExpenseTotals[month]};
    }

    void post(int accountNumber, const QString& code, const QString& annotation, const QString& accountText,
              double amount, bool collection = false, bool income = true, bool omitNote = false)
    {
        note.clear();
        PostJournalRegistration(15, 3, 2024, accountNumber, code, annotation, accountText, amount, collection, income,
                                omitNote, true, note);
    }

    static void becomeStation(int number, const QString& name)
    {
        StationNumber = number;
        StationName = name;
    }

    // What station 3 - CASSA finds while station 1 is asked: of `names`, those it cannot take (still
    // held by the station asking); then it lets go of `release`, the lock it held itself.
    static QStringList lockedForTheOtherStation(std::initializer_list<const char*> names, const char* release = nullptr)
    {
        becomeStation(3, "CASSA");
        QStringList held;
        for (const char* name : names) {
            if (TakeNamedLock(name))
                ReleaseNamedLock(name);
            else
                held << name;
        }
        if (release)
            ReleaseNamedLock(release);
        becomeStation(1, "SERVER");
        return held;
    }

    QString note;
};

TEST_F(JournalPostingTest, PostingWritesFourLinesAndKeepsTheMonthsTotals)
{
    post(2, "E0001", "Fattura 12/A (Tot)", "Banca", 122);
    post(2, "U0003", "  Bonifico fornitore\t", "Banca", 40.5);
    post(2, "X0001", "Nota del mese", "Banca", 0);
    EXPECT_EQ(sheet("M0300002.24"), registration(1012120, " 1.22000000000000E+0002", "Fattura 12/A (Tot)", "E0001|1000")
                                         + registration(1012120, " 4.05000000000000E+0001", "Bonifico fornitore", "U0003|1001")
                                         + registration(1012120, " 0.00000000000000E+0000", "Nota del mese", "X0001|1002"));
    EXPECT_EQ(totals("02", 3), std::make_pair(122.0, 40.5));
    EXPECT_EQ(SumMonthlyIncome(2), 0);
    EXPECT_TRUE(FailedJournalAccounts.isEmpty());
    EXPECT_EQ(NextJournalProgressive, 1003);
    // The active account is as it was.
    EXPECT_EQ(ActiveAccountNumber, "01");
    EXPECT_EQ(ActiveAccountName, "Cassa");
    EXPECT_FALSE(ActiveAccountSingleSheet);

    // A single-sheet account (types N, R, S) writes its one sheet and keeps no totals.
    post(4, "E0001", "Vaglia", "Posta", 10);
    EXPECT_EQ(sheet("Msc00004.Unc"), registration(1012120, " 1.00000000000000E+0001", "Vaglia", "E0001|1003"));
    EXPECT_FALSE(exists("SLD00004.24"));
    EXPECT_FALSE(exists("M0300004.24"));
    EXPECT_EQ(ActiveAccountNumber, "01");
}

TEST_F(JournalPostingTest, AccountTakenFromTheAccountText)
{
    // "03 Banca": account 3, and the text keeps the blank after the number.
    AutoUpdateReceiptsPaymentsAccount = true;
    ReceiptsPaymentsAccount = 9;
    ReceiptsMovementCode = "EIF01";
    post(0, "E0001", "Incasso", "03 Banca", 50, true, true);
    EXPECT_EQ(note, " su  Banca");
    EXPECT_TRUE(exists("M0300003.24"));
    EXPECT_EQ(sheet("M0300009.24"), registration(1012120, " 5.00000000000000E+0001", "Incasso su  Banca", "EIF01|1000"));

    // "03" alone: the name from Conti.Dat.
    post(0, "E0001", "Incasso", " 03 ", 20, true, true);
    EXPECT_EQ(note, " su Banca Due");

    // A prefix that is no number posts nowhere and says so.
    dialogs().Clear();
    post(0, "E0001", "Incasso", "AB Banca", 20);
    EXPECT_TRUE(dialogs().texts().join("|").contains("Valore numerico errato (AB)"));
    EXPECT_EQ(FailedJournalAccounts, " \" Banca\"");
    EXPECT_EQ(NextJournalProgressive, 1003);  // the number is used all the same
}

TEST_F(JournalPostingTest, CollectionsAreMirroredOntoTheCollectionsAccount)
{
    AutoUpdateReceiptsPaymentsAccount = true;
    ReceiptsPaymentsAccount = 9;
    ReceiptsMovementCode = "conto";
    PaymentsMovementCode = "u0007 lungo";
    post(2, "E0001", "Incasso fatt. 5", "Banca", 100, true, true);
    EXPECT_EQ(note, " su Banca");
    EXPECT_EQ(sheet("M0300002.24"), registration(1012120, " 1.00000000000000E+0002", "Incasso fatt. 5", "E0001|1000"));
    EXPECT_EQ(sheet("M0300009.24"),
              registration(1012120, " 1.00000000000000E+0002", "Incasso fatt. 5 su Banca", "E0002|1000"));
    EXPECT_EQ(totals("09", 3), std::make_pair(100.0, 0.0));

    // A payment with the omit-note flag: the bare annotation and the payments code cut to five.
    post(2, "U0001", "Pagamento", "Banca", 30, true, false, true);
    EXPECT_EQ(note, "");
    EXPECT_TRUE(sheet("M0300009.24").endsWith(registration(1012120, " 3.00000000000000E+0001", "Pagamento", "U0007|1001")));
    EXPECT_EQ(totals("09", 3), std::make_pair(100.0, 30.0));

    // A blank code takes the given one; no mirror without the flag or the setting.
    ReceiptsMovementCode = " ";
    post(2, "E0004", "Altro", "Banca", 5, true, true);
    EXPECT_TRUE(sheet("M0300009.24").endsWith(registration(1012120, " 5.00000000000000E+0000", "Altro su Banca", "E0004|1002")));
    const QByteArray mirrored = sheet("M0300009.24");
    post(2, "E0004", "Altro", "Banca", 5, false, true);
    AutoUpdateReceiptsPaymentsAccount = false;
    post(2, "E0004", "Altro", "Banca", 5, true, true);
    EXPECT_EQ(sheet("M0300009.24"), mirrored);
    EXPECT_TRUE(FailedJournalAccounts.isEmpty());
}

TEST_F(JournalPostingTest, WarningsOfACollectionPosting)
{
    AutoUpdateReceiptsPaymentsAccount = true;
    ReceiptsPaymentsAccount = 0;
    post(2, "E0001", "Incasso", "Banca", 0, true, true);
    const QStringList shown = dialogs().texts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Attenzione. Reg. con importo = 0 su\"Banca\"");
    EXPECT_TRUE(shown[1].contains("Conto \"Incassi / Pagamenti\" non definito"));
    // No collections account: the mirror is not written, and that is no failure of the posting.
    EXPECT_TRUE(exists("M0300002.24"));
    EXPECT_TRUE(FailedJournalAccounts.isEmpty());
}

TEST_F(JournalPostingTest, WhatCannotBeWrittenIsListed)
{
    // Nothing to write: zero with blank code and annotation.
    post(2, " ", "", "Banca", 0);
    EXPECT_FALSE(exists("M0300002.24"));
    EXPECT_EQ(FailedJournalAccounts, " \"Banca\"");
    EXPECT_EQ(NextJournalProgressive, 1001);
    EXPECT_FALSE(AppendJournalRegistration(15, 3, 2024, 0, 1, "E0001", "x", 1));
    EXPECT_FALSE(AppendJournalRegistration(15, 3, 2024, -2, 1, "E0001", "x", 1));

    // A sheet that cannot be created, and a mirror that cannot be written either.
    FailedJournalAccounts.clear();
    AutoUpdateReceiptsPaymentsAccount = true;
    ReceiptsPaymentsAccount = 9;
    ReceiptsMovementCode = "EIF01";
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/M0300002.24")));  // folders where the sheets should be
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/M0300009.24")));
    post(2, "E0001", "Incasso", "Banca", 10, true, true);
    EXPECT_EQ(FailedJournalAccounts, " \"Banca\" \"Incassi/Pagamenti\"");
}

// One document's registrations together: numbers in a row, each sheet's rows in their order, the
// mirror with its number, the totals following the sheets, and a sheet that cannot be written
// failing its own registration only.
TEST_F(JournalPostingTest, ADocumentsRegistrationsArePostedTogether)
{
    AutoUpdateReceiptsPaymentsAccount = true;
    ReceiptsPaymentsAccount = 9;
    ReceiptsMovementCode = "EIF01";
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/M0300007.24")));  // a folder where account 07's sheet should be
    struct Line {
        int account;
        const char* name;
        const char* annotation;
        double amount;
        bool collection;
    };
    const Line lines[] = {{2, "Banca", "F.1 (Imp)", 100, false},
                          {5, "IVA", "F.1 ***IVA***", 22, false},
                          {7, "Varie", "F.1 (Var)", 1, false},
                          {2, "Banca", "F.1 (Tot)", 122, true}};
    std::vector<JournalRegistrationRequest> requests;
    for (const Line& l : lines) {
        JournalRegistrationRequest r;
        r.day = 15;
        r.month = 3;
        r.year = 2024;
        r.accountNumber = l.account;
        r.code = QStringLiteral("E0001");
        r.annotation = QString::fromLatin1(l.annotation);
        r.accountText = QString::fromLatin1(l.name);
        r.amount = l.amount;
        r.collectionOrPayment = l.collection;
        r.income = true;
        requests.push_back(r);
    }
    PostJournalRegistrations(requests);
    EXPECT_EQ(sheet("M0300002.24"), registration(1012120, " 1.00000000000000E+0002", "F.1 (Imp)", "E0001|1000")
                                         + registration(1012120, " 1.22000000000000E+0002", "F.1 (Tot)", "E0001|1003"));
    EXPECT_EQ(sheet("M0300005.24"), registration(1012120, " 2.20000000000000E+0001", "F.1 ***IVA***", "E0001|1001"));
    EXPECT_EQ(sheet("M0300009.24"),
              registration(1012120, " 1.22000000000000E+0002", "F.1 (Tot) su Banca", "EIF01|1003"));
    EXPECT_EQ(NextJournalProgressive, 1004);
    std::vector<bool> written;
    for (const JournalRegistrationRequest& r : requests)
        written.push_back(r.written);
    EXPECT_EQ(written, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(requests[3].note, " su Banca");
    EXPECT_EQ(FailedJournalAccounts, " \"Varie\"");
    EXPECT_EQ(totals("02", 3), std::make_pair(222.0, 0.0));
    EXPECT_EQ(totals("05", 3), std::make_pair(22.0, 0.0));
    EXPECT_EQ(totals("09", 3), std::make_pair(122.0, 0.0));
    EXPECT_FALSE(exists("M0300002.24.sld"));
}

// A journal series at its end: the last numbers are given, then nothing is written with a 0 or a
// number already given; the error says so and every account is told as not written.
TEST_F(JournalPostingTest, ASeriesAtItsEndPostsNothingWithoutANumber)
{
    struct Case {
        const char* file;  // NumPrgPN.dat
        bool shared;
        int registrations;  // of the document posted after a single one
    };
    const Case cases[] = {{"999999998\r\n0\r\n", false, 1}, {"999999998\r\n0\r\n", true, 2},
                          {"999999997\r\n0\r\n", false, 2}, {"999999997\r\n0\r\n", true, 3}};
    // The register of named locks, as the server's start leaves it for the cases of several stations.
    ResetNamedLockFile(GetNamedLockFilePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QFile::remove(path("Dati/Archivi/M0300002.24"));
        QFile::remove(path("Dati/Archivi/SLD00002.24"));
        MultiUserMode = c.shared;
        writeFile("Dati/Archivi/NumPrgPN.dat", c.file);
        LoadNumProgrPNota(true);
        const int last = NextJournalProgressive;
        FailedJournalAccounts.clear();
        dialogs().Clear();
        post(2, "E0001", "Primo", "Banca", 10);
        EXPECT_TRUE(FailedJournalAccounts.isEmpty());
        const QByteArray before = sheet("M0300002.24");
        EXPECT_EQ(before, registration(1012120, " 1.00000000000000E+0001", "Primo",
                                       "E0001|" + QByteArray::number(last)));

        std::vector<JournalRegistrationRequest> requests(size_t(c.registrations));
        for (JournalRegistrationRequest& r : requests) {
            r.day = 15;
            r.month = 3;
            r.year = 2024;
            r.accountNumber = 2;
            r.code = QStringLiteral("E0001");
            r.annotation = QStringLiteral("Dopo");
            r.accountText = QStringLiteral("Banca");
            r.amount = 5;
        }
        if (c.registrations > 1) {
            PostJournalRegistrations(requests);
        } else {
            post(2, "E0001", "Dopo", "Banca", 5);
            requests.front().written = FailedJournalAccounts.isEmpty();
        }
        EXPECT_EQ(sheet("M0300002.24"), before);
        EXPECT_EQ(totals("02", 3), std::make_pair(10.0, 0.0));
        for (const JournalRegistrationRequest& r : requests)
            EXPECT_FALSE(r.written);
        EXPECT_TRUE(FailedJournalAccounts.startsWith(" \"Banca\"")) << FailedJournalAccounts.toStdString();
        ASSERT_FALSE(dialogs().texts().isEmpty());
        EXPECT_TRUE(dialogs().texts().last().contains("Numeri progressivi di prima nota esauriti"))
            << dialogs().texts().last().toStdString();
    }
    MultiUserMode = false;
}

// A totals file as this program writes it has its month changed where it stands; one written
// otherwise (by hand, by an older program) is read as it is and saved whole: no month is lost either
// way, and later postings find the file in the program's own layout.
TEST_F(JournalPostingTest, TotalsFilesOfAnyLayoutKeepEveryMonth)
{
    const auto lines = [](const char* text, const char* end, int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += QByteArray(text) + end;
        return bytes;
    };
    const struct {
        const char* layout;
        QByteArray bytes;
    } cases[] = {
        {"own", lines(" 5.00000000000000E+0000", "\r\n", 24)},
        {"line feeds", lines(" 5.00000000000000E+0000", "\n", 24)},
        {"short numbers", lines("5", "\r\n", 24)},
        {"wide numbers", lines("   5.0000000000000000E+0000", "\r\n", 24)},
        {"one line longer", lines(" 5.00000000000000E+0000", "\r\n", 24) + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        writeFile("Dati/Archivi/SLD00002.24", c.bytes);
        QFile::remove(path("Dati/Archivi/M0300002.24"));
        post(2, "E0001", "Fattura 12/A (Tot)", "Banca", 122);
        post(2, "U0003", "Bonifico fornitore", "Banca", 40.5);
        LoadMonthlyTotals("02", 2024);
        for (int month = 1; month <= 12; ++month) {
            EXPECT_EQ(MonthlyIncomeTotals[month], month == 3 ? 127.0 : 5.0) << month;
            EXPECT_EQ(MonthlyExpenseTotals[month], month == 3 ? 45.5 : 5.0) << month;
        }
        EXPECT_EQ(sheet("SLD00002.24").size(), 600);
        EXPECT_FALSE(exists("M0300002.24.sld"));
    }
}

// The error is told once the sheet is let go: no other station waits on it.
TEST_F(JournalPostingTest, TotalsFileThatCannotBeWrittenLeavesTheRegistration)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/SLD00002.24")));  // a folder where the file should be
    QStringList heldWhileTold;
    dialogs().QueueScript([&](const DomandRequest&) {
        heldWhileTold = lockedForTheOtherStation({"M0300002.24", "SLD00002.24"});
        return DomandResult{kAnswerYes, false};
    });
    EXPECT_TRUE(AppendJournalRegistration(15, 3, 2024, 2, 1000, "E0001", "Incasso", 10));
    EXPECT_TRUE(dialogs().texts().join("|").contains("Nel salvataggio saldi"));
    EXPECT_TRUE(heldWhileTold.isEmpty()) << heldWhileTold.join(u',').toStdString();
    EXPECT_EQ(sheet("M0300002.24"), registration(1012120, " 1.00000000000000E+0001", "Incasso", "E0001|1000"));
}

TEST_F(JournalPostingTest, LockedSheetsAndTotalsAreWaitedForOrGivenUp)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    becomeStation(3, "CASSA");
    // Only the file name of a path counts.
    ASSERT_TRUE(TakeNamedLock("SLD00002.24"));
    ASSERT_TRUE(TakeNamedLock("M0300002.24"));
    becomeStation(1, "SERVER");

    // The sheet is held: giving up writes nothing.
    dialogs().QueueAnswer(kAnswerNo);
    post(2, "E0001", "Incasso", "Banca", 10);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Il conto 02 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
    EXPECT_FALSE(exists("M0300002.24"));
    EXPECT_EQ(FailedJournalAccounts, " \"Banca\"");
    EXPECT_EQ(ActiveAccountNumber, "01");

    // The sheet is let go while asked; the totals stay held and are given up: the totals are taken
    // with the sheet, before anything is written, so nothing is written and the account is told.
    dialogs().Clear();
    dialogs().QueueScript([this](const DomandRequest&) {
        becomeStation(3, "CASSA");
        ReleaseNamedLock("M0300002.24");
        becomeStation(1, "SERVER");
        return DomandResult{kAnswerYes, false};
    });
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(AppendJournalRegistration(15, 3, 2024, 2, 1000, "E0001", "Incasso", 10));
    const QString busy = "Il conto 02 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare";
    EXPECT_EQ(dialogs().texts().join(u'|').toStdString(), QStringList({busy, busy}).join(u'|').toStdString());
    EXPECT_FALSE(exists("M0300002.24"));
    EXPECT_FALSE(exists("SLD00002.24"));
    // The sheet is free again for this station; the totals stay the other station's.
    EXPECT_TRUE(TakeNamedLock("M0300002.24"));
    EXPECT_FALSE(TakeNamedLock("SLD00002.24"));
}

// While the user is asked about a sheet or a month's totals another station holds, the posting
// holds nothing: every sheet and totals lock it took is free for the other stations (checked from
// within the question), no record of it waits on the disk and nothing it wrote is unflushed; once
// answered it starts again and writes each row once, its totals with it.
TEST_F(JournalPostingTest, NothingIsHeldWhileTheUserIsAskedAboutABusySheetOrTotals)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    const auto requestsOf = [](const char* annotation) {
        std::vector<JournalRegistrationRequest> requests;
        for (const auto& [account, name, amount] : {std::tuple{2, "Banca", 100.0}, std::tuple{5, "IVA", 22.0}}) {
            JournalRegistrationRequest r;
            r.day = 15;
            r.month = 3;
            r.year = 2024;
            r.accountNumber = account;
            r.code = QStringLiteral("E0001");
            r.annotation = QString::fromLatin1(annotation);
            r.accountText = QString::fromLatin1(name);
            r.amount = amount;
            requests.push_back(r);
        }
        return requests;
    };
    struct Case {
        const char* name;
        const char* busy;  // held by station 3 until the question
    };
    for (const Case& c : {Case{"a sheet", "M0300005.24"}, Case{"a month's totals", "SLD00005.24"}}) {
        SCOPED_TRACE(c.name);
        dialogs().Clear();
        becomeStation(3, "CASSA");
        ASSERT_TRUE(TakeNamedLock(c.busy));
        becomeStation(1, "SERVER");
        QStringList heldWhileAsked;
        bool recordWhileAsked = true;
        dialogs().QueueScript([&](const DomandRequest&) {
            heldWhileAsked =
                lockedForTheOtherStation({"M0300002.24", "SLD00002.24", "M0300005.24", "SLD00005.24"}, c.busy);
            heldWhileAsked.removeAll(QString::fromLatin1(c.busy));
            recordWhileAsked = QFile::exists(JournalPostingRecordPath());
            return DomandResult{kAnswerYes, false};
        });
        std::vector<JournalRegistrationRequest> requests = requestsOf(c.name);
        PostJournalRegistrations(requests);
        EXPECT_EQ(dialogs().texts().join(u'|').toStdString(),
                  "Il conto 05 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
        EXPECT_TRUE(heldWhileAsked.isEmpty()) << heldWhileAsked.join(u',').toStdString();
        EXPECT_FALSE(recordWhileAsked);
        EXPECT_TRUE(requests[0].written && requests[1].written);
        EXPECT_EQ(sheet("M0300002.24").count(QByteArray(c.name) + "\r\n"), 1);
        EXPECT_EQ(sheet("M0300005.24").count(QByteArray(c.name) + "\r\n"), 1);
        EXPECT_FALSE(exists("M0300005.24.sld"));
    }
    EXPECT_EQ(totals("05", 3), std::make_pair(44.0, 0.0));
    EXPECT_EQ(totals("02", 3), std::make_pair(200.0, 0.0));

    // Placed for a posting that keeps its own record: a sheet given up is a refusal, which the
    // posting's caller does not record; nothing is placed.
    dialogs().Clear();
    becomeStation(3, "CASSA");
    ASSERT_TRUE(TakeNamedLock("M0300005.24"));
    becomeStation(1, "SERVER");
    dialogs().QueueAnswer(kAnswerNo);
    std::vector<JournalRegistrationRequest> requests = requestsOf("rifiutata");
    bool refused = false;
    {
        PostingTransaction transaction;
        EXPECT_FALSE(PlaceJournalRegistrations(requests, transaction, &refused));
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(requests[0].placements.empty() && requests[1].placements.empty());
    EXPECT_EQ(dialogs().texts().size(), 1);
}

// While a posting holds its locks, a sheet that another station took over meanwhile is not asked
// about: its registration is given up at once and its account told afterwards, and a lock asked
// for with a prompt gives up too. Once the posting lets go, questions come back.
TEST_F(JournalPostingTest, APostingHoldingItsLocksAsksNothingAboutASheetLostMeanwhile)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    becomeStation(1, "SERVER");
    std::vector<JournalRegistrationRequest> requests;
    for (const auto& [account, name, amount] : {std::tuple{2, "Banca", 100.0}, std::tuple{5, "IVA", 22.0}}) {
        JournalRegistrationRequest r;
        r.day = 15;
        r.month = 3;
        r.year = 2024;
        r.accountNumber = account;
        r.code = QStringLiteral("E0001");
        r.annotation = QStringLiteral("F.3");
        r.accountText = QString::fromLatin1(name);
        r.amount = amount;
        requests.push_back(r);
    }
    PostingLocks locks;
    const std::vector<PostingLockName> names = JournalPostingLockNames(requests);
    QStringList taken;
    for (const PostingLockName& name : names)
        taken << QFileInfo(name.name).fileName();
    EXPECT_EQ(taken, QStringList({"M0300002.24", "SLD00002.24", "M0300005.24", "SLD00005.24"}));
    locks.Add(names);
    ASSERT_TRUE(locks.Take());
    EXPECT_EQ(lockedForTheOtherStation({"M0300002.24", "SLD00002.24", "M0300005.24", "SLD00005.24"}).size(), 4);
    // Another station takes the IVA sheet over, as it does from a station it finds gone.
    ASSERT_TRUE(ReleaseNamedLock("M0300005.24"));
    becomeStation(3, "CASSA");
    ASSERT_TRUE(TakeNamedLock("M0300005.24"));
    becomeStation(1, "SERVER");
    FailedJournalAccounts.clear();
    PostJournalRegistrations(requests);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(requests[0].written);
    EXPECT_FALSE(requests[1].written);
    EXPECT_TRUE(FailedJournalAccounts.contains("IVA")) << FailedJournalAccounts.toStdString();
    EXPECT_FALSE(TakeNamedLockWithPrompt("M0300005.24", QString()));
    EXPECT_TRUE(dialogs().texts().isEmpty());
    locks.Release();
    EXPECT_EQ(lockedForTheOtherStation({"M0300002.24", "SLD00002.24", "SLD00005.24"}), QStringList());
    // The IVA sheet stays the station's that took it over: letting go of ours gives back nothing of its.
    EXPECT_FALSE(TakeNamedLock("M0300005.24"));
    EXPECT_EQ(LastNamedLockHolder, "3 - CASSA");
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(TakeNamedLockWithPrompt("M0300005.24", QString()));
    EXPECT_EQ(dialogs().texts(), QStringList({"L'Archivio risulta occupato dalla postazione N° 3 - CASSA. Riprovare"}));
}

// A posting's locks are all taken or none: one another station holds lets go of the others before
// the user is asked; a counter without the numbers is told with nothing held.
TEST_F(JournalPostingTest, APostingTakesAllItsLocksOrNoneAndAsksHoldingNothing)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    becomeStation(3, "CASSA");
    ASSERT_TRUE(TakeNamedLock("SLD00005.24"));
    becomeStation(1, "SERVER");
    struct Case {
        const char* name;
        int answer;
        bool taken;
    };
    for (const Case& c : {Case{"refused", kAnswerNo, false}, Case{"retried", kAnswerYes, true}}) {
        SCOPED_TRACE(c.name);
        dialogs().Clear();
        QStringList heldWhileAsked;
        dialogs().QueueScript([&](const DomandRequest&) {
            // The busy one stays with station 3 for the refusal, and goes for the retry.
            heldWhileAsked = lockedForTheOtherStation({"M0300002.24", "SLD00002.24", "M0300005.24"},
                                                      c.taken ? "SLD00005.24" : nullptr);
            return DomandResult{c.answer, false};
        });
        PostingLocks locks;
        locks.Add(QStringLiteral("M0300002.24"), QStringLiteral("Il conto 02 di Prima Nota"));
        locks.Add(QStringLiteral("SLD00002.24"), QStringLiteral("Il conto 02 di Prima Nota"));
        locks.Add(QStringLiteral("M0300005.24"), QStringLiteral("Il conto 05 di Prima Nota"));
        locks.Add(QStringLiteral("SLD00005.24"), QStringLiteral("Il conto 05 di Prima Nota"));
        EXPECT_EQ(locks.Take(), c.taken);
        EXPECT_EQ(locks.givenUp(), !c.taken);
        EXPECT_EQ(dialogs().texts(),
                  QStringList({"Il conto 05 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare"}));
        EXPECT_TRUE(heldWhileAsked.isEmpty()) << heldWhileAsked.join(u',').toStdString();
        EXPECT_EQ(lockedForTheOtherStation({"M0300002.24", "SLD00002.24", "M0300005.24", "SLD00005.24"}).size(),
                  c.taken ? 4 : 1);
    }

    // No numbers left: told at once, nothing taken.
    dialogs().Clear();
    NextJournalProgressive = 999999999;
    SaveNumProgrPNota(true);
    PostingLocks locks;
    locks.Add(QStringLiteral("M0300002.24"), QStringLiteral("Il conto 02 di Prima Nota"));
    locks.NeedJournalNumbers(1);
    EXPECT_FALSE(locks.Take());
    EXPECT_FALSE(locks.givenUp());
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("correggere il numero in NumPrgPN.dat"));
    EXPECT_TRUE(lockedForTheOtherStation({"M0300002.24", "SLD00002.24", "M0300005.24", "SLD00005.24"}).isEmpty());
}

// A document's registrations go to several sheets: one held by another station lets this posting
// go of every sheet it took before the user is asked, so that no station waits on the question;
// once answered, the posting starts again and writes every row once.
TEST_F(JournalPostingTest, ABusySheetLetsGoOfTheOtherSheetsWhileTheUserIsAsked)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    becomeStation(3, "CASSA");
    ASSERT_TRUE(TakeNamedLock("M0300005.24"));
    becomeStation(1, "SERVER");
    std::vector<JournalRegistrationRequest> requests;
    for (const auto& [account, name, amount] : {std::tuple{2, "Banca", 100.0}, std::tuple{5, "IVA", 22.0}}) {
        JournalRegistrationRequest r;
        r.day = 15;
        r.month = 3;
        r.year = 2024;
        r.accountNumber = account;
        r.code = QStringLiteral("E0001");
        r.annotation = QStringLiteral("F.2");
        r.accountText = QString::fromLatin1(name);
        r.amount = amount;
        requests.push_back(r);
    }
    bool otherSheetFree = false;
    dialogs().QueueScript([&](const DomandRequest&) {
        // While asked: the bank's sheet, taken first, is free for the other station.
        otherSheetFree = lockedForTheOtherStation({"M0300002.24"}, "M0300005.24").isEmpty();
        return DomandResult{kAnswerYes, false};
    });
    PostJournalRegistrations(requests);
    EXPECT_EQ(dialogs().texts(),
              QStringList{"Il conto 05 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare"});
    EXPECT_TRUE(otherSheetFree);
    EXPECT_TRUE(requests[0].written && requests[1].written);
    EXPECT_EQ(sheet("M0300002.24").count("F.2\r\n"), 1);
    EXPECT_EQ(sheet("M0300005.24").count("F.2\r\n"), 1);
}

TEST_F(JournalPostingTest, RemovalTakesOffTheFirstMatchAndItsTotal)
{
    post(2, "EIF01", "Fattura 7 (Tot) Rossi", "Banca", 100);
    post(2, "EIF01", "Fattura 7 (Tot) Rossi", "Banca", 100);
    post(2, "EIF01", "Fattura 8 (Tot)", "Banca", 30);
    const std::pair<double, double> before = totals("02", 3);
    EXPECT_EQ(before, std::make_pair(230.0, 0.0));

    struct Case {
        int day;
        const char* code;
        const char* annotation;
        bool removed;
    };
    const Case misses[] = {
        {15, "EIF01", "", false},            // an empty text removes nothing
        {15, "EIF01", "   ", false},
        {14, "EIF01", "fattura 7", false},   // another day
        {15, "eif01", "fattura 7", false},   // the code exactly
        {15, "", "fattura 7", false},
    };
    for (const Case& c : misses)
        EXPECT_EQ(removeAlone(c.day, 3, 2024, 2, c.code, c.annotation), c.removed) << c.annotation;
    EXPECT_FALSE(removeAlone(15, 3, 2024, 0, "EIF01", "fattura 7"));

    EXPECT_TRUE(removeAlone(15, 3, 2024, 2, "EIF01", " fattura 7 (TOT) "));
    LoadJournalSheet(path("Dati/Archivi/M0300002.24"), true);
    ASSERT_EQ(JournalSheetRows.size(), 2u);
    EXPECT_EQ(JournalSheetRows[0].progressive, 1001);
    EXPECT_EQ(totals("02", 3), std::make_pair(130.0, 0.0));
    EXPECT_EQ(ActiveAccountNumber, "01");
    EXPECT_EQ(ActiveAccountName, "Cassa");

    // The last two go, and the sheet with them.
    EXPECT_TRUE(removeAlone(15, 3, 2024, 2, "EIF01", "Fattura 7"));
    EXPECT_TRUE(removeAlone(15, 3, 2024, 2, "EIF01", "Fattura 8"));
    EXPECT_FALSE(exists("M0300002.24"));
    EXPECT_EQ(totals("02", 3), std::make_pair(0.0, 0.0));

    // A single-sheet account: its one sheet, no totals.
    post(6, "UPF01", "Fattura 9 (Imp)", "Soci", 12);
    EXPECT_TRUE(removeAlone(15, 3, 2024, 6, "UPF01", "FATTURA 9 (IMP)"));
    EXPECT_FALSE(exists("Msc00006.Unc"));
    EXPECT_FALSE(exists("SLD00006.24"));
}

// A kill between the sheet's append and its totals leaves the mark beside the sheet: the next change
// of that sheet sums the month again from it, so that the totals follow the sheet; a completed change
// leaves no mark.
TEST_F(JournalPostingTest, TotalsLeftBehindByAKillFollowTheSheetAtItsNextChange)
{
    post(2, "E0001", "Fattura 1 (Tot)", "Banca", 100);
    EXPECT_FALSE(exists("M0300002.24.sld"));
    struct Case {
        const char* what;
        std::function<void()> next;
        std::pair<double, double> totals;
    };
    const Case cases[] = {
        {"a registration", [&] { post(2, "U0003", "Bonifico", "Banca", 40); }, {100 + 22, 40}},
        {"a removal", [&] { EXPECT_TRUE(removeAlone(15, 3, 2024, 2, "E0001", "Fattura 1")); }, {22, 0}},
    };
    const QByteArray before = sheet("M0300002.24");
    const QByteArray totalsBefore = readFile("Dati/Archivi/SLD00002.24");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("Dati/Archivi/M0300002.24", before);
        writeFile("Dati/Archivi/SLD00002.24", totalsBefore);
        // The registration the killed station appended, its totals never updated.
        QFile killed(path("Dati/Archivi/M0300002.24"));
        ASSERT_TRUE(killed.open(QIODevice::Append));
        killed.write(registration(1012120, " 2.20000000000000E+0001", "Fattura 2 (Tot)", "E0001|999"));
        killed.close();
        writeFile("Dati/Archivi/M0300002.24.sld", "");
        ASSERT_EQ(totals("02", 3), std::make_pair(100.0, 0.0));
        c.next();
        EXPECT_EQ(totals("02", 3), c.totals);
        EXPECT_FALSE(exists("M0300002.24.sld"));
    }
}

// The completion of rows placed by a posting cut short, while another station holds a sheet's month
// totals: at the question no sheet or totals lock of the completion is held and what its transaction
// wrote before is flushed; once answered every row is written once.
TEST_F(JournalPostingTest, ACompletionHoldsNothingWhileTheUserIsAsked)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    std::vector<JournalRegistrationRequest> requests;
    for (const auto& [account, name] : {std::pair{2, "Banca"}, std::pair{5, "IVA"}}) {
        JournalRegistrationRequest r;
        r.day = 15;
        r.month = 3;
        r.year = 2024;
        r.accountNumber = account;
        r.code = QStringLiteral("E0001");
        r.annotation = QStringLiteral("Interrotta");
        r.accountText = QString::fromLatin1(name);
        r.amount = 10;
        requests.push_back(r);
    }
    std::vector<JournalPlacement> placements;
    {
        PostingTransaction placing;
        ASSERT_TRUE(PlaceJournalRegistrations(requests, placing));
        placing.Finish();
    }
    for (const JournalRegistrationRequest& r : requests)
        placements.insert(placements.end(), r.placements.begin(), r.placements.end());
    becomeStation(3, "CASSA");
    ASSERT_TRUE(TakeNamedLock("SLD00005.24"));
    becomeStation(1, "SERVER");
    PostingTransaction transaction;
    ASSERT_TRUE(transaction.Save(path("Dati/Archivi/Prima.txt"), "scritto prima"));
    QStringList heldWhileAsked;
    bool pendingWhileAsked = true;
    dialogs().QueueScript([&](const DomandRequest&) {
        pendingWhileAsked = transaction.pending();
        heldWhileAsked = lockedForTheOtherStation({"M0300002.24", "SLD00002.24", "M0300005.24"}, "SLD00005.24");
        return DomandResult{kAnswerYes, false};
    });
    EXPECT_TRUE(CompleteJournalPlacements(placements, transaction, {}));
    EXPECT_EQ(dialogs().texts().join(u'|').toStdString(),
              "Il conto 05 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
    EXPECT_TRUE(heldWhileAsked.isEmpty()) << heldWhileAsked.join(u',').toStdString();
    EXPECT_FALSE(pendingWhileAsked);
    EXPECT_EQ(sheet("M0300002.24").count("Interrotta\r\n"), 1);
    EXPECT_EQ(sheet("M0300005.24").count("Interrotta\r\n"), 1);
    EXPECT_EQ(totals("05", 3), std::make_pair(10.0, 0.0));
}

// A registration taken off, or a month summed again from its sheet at the opening, while another
// station holds the month's totals: the sheet is not held while the user is asked; once the totals
// are free the change is made with them.
TEST_F(JournalPostingTest, AChangeOfASheetHoldsNothingWhileTheUserIsAskedAboutItsTotals)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    struct Case {
        const char* name;
        std::function<void()> change;
        std::pair<double, double> totals;
    };
    const Case cases[] = {
        {"removal", [] { EXPECT_TRUE(removeAlone(15, 3, 2024, 2, "E0001", "Fattura 1")); }, {0, 0}},
        {"repair",
         [this] {
             writeFile("Dati/Archivi/M0300002.24.sld", "");
             RepairInterruptedJournalTotals(3, 2024, "02 Banca");
         },
         {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().Clear();
        QFile::remove(path("Dati/Archivi/M0300002.24"));
        QFile::remove(path("Dati/Archivi/SLD00002.24"));
        post(2, "E0001", "Fattura 1", "Banca", 100);
        becomeStation(3, "CASSA");
        ASSERT_TRUE(TakeNamedLock("SLD00002.24"));
        becomeStation(1, "SERVER");
        bool sheetFree = false;
        dialogs().QueueScript([&](const DomandRequest&) {
            sheetFree = lockedForTheOtherStation({"M0300002.24"}, "SLD00002.24").isEmpty();
            return DomandResult{kAnswerYes, false};
        });
        c.change();
        EXPECT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(sheetFree);
        EXPECT_EQ(totals("02", 3), c.totals);
        EXPECT_FALSE(exists("M0300002.24.sld"));
    }
}

// A mark left by a change cut short, found while another station holds the month's totals: the user
// is asked with nothing held, and once the totals are free the month is summed again from the sheet
// with the change, the mark gone.
TEST_F(JournalPostingTest, AMarkFoundWhileTheTotalsAreBusyIsSummedOnceTheyAreFree)
{
    post(2, "E0001", "Fattura 1 (Tot)", "Banca", 100);
    QFile killed(path("Dati/Archivi/M0300002.24"));
    ASSERT_TRUE(killed.open(QIODevice::Append));
    killed.write(registration(1012120, " 2.20000000000000E+0001", "Fattura 2 (Tot)", "E0001|999"));
    killed.close();
    writeFile("Dati/Archivi/M0300002.24.sld", "");
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    becomeStation(3, "CASSA");
    ASSERT_TRUE(TakeNamedLock("SLD00002.24"));
    becomeStation(1, "SERVER");
    bool sheetFree = false;
    dialogs().QueueScript([&](const DomandRequest&) {
        sheetFree = lockedForTheOtherStation({"M0300002.24"}, "SLD00002.24").isEmpty();
        return DomandResult{kAnswerYes, false};
    });
    post(2, "U0003", "Bonifico", "Banca", 40);
    EXPECT_EQ(dialogs().texts().join(u'|').toStdString(),
              "Il conto 02 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
    EXPECT_TRUE(sheetFree);
    EXPECT_EQ(totals("02", 3), std::make_pair(122.0, 40.0));
    EXPECT_FALSE(exists("M0300002.24.sld"));
}

// A row looked for or taken off within a posting (an undo) while another station holds its sheet:
// what the posting wrote before is flushed ahead of the question; when that flush fails, nothing
// is asked and the row is given up, the posting's failure not hidden behind a later answer.
TEST_F(JournalPostingTest, WithinAPostingABusySheetIsAskedAboutOnlyOnceThePostingsWritesAreOnDisk)
{
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    struct Case {
        const char* name;
        // The routine within the posting; true when it did its work.
        std::function<bool(PostingTransaction&, const JournalPlacement&)> run;
    };
    const Case cases[] = {
        {"a row taken off by its text",
         [](PostingTransaction& t, const JournalPlacement&) {
             return RemoveJournalRegistration(15, 3, 2024, 2, "E0001", "Fattura 1", &t);
         }},
        {"a row looked for",
         [](PostingTransaction& t, const JournalPlacement&) {
             JournalPlacement found;
             return FindJournalRegistration(15, 3, 2024, 2, "E0001", "Fattura 1", found, {}, &t)
                    == JournalRowOutcome::Done;
         }},
        {"a row taken off at its place",
         [](PostingTransaction& t, const JournalPlacement& placement) {
             return RemovePlacedJournalRegistration(placement, t) == JournalRowOutcome::Done;
         }},
    };
    for (const Case& c : cases) {
        for (const bool flushFails : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (flushFails ? ", its posting's flush failing" : ""));
            dialogs().Clear();
            QFile::remove(path("Dati/Archivi/M0300002.24"));
            QFile::remove(path("Dati/Archivi/SLD00002.24"));
            post(2, "E0001", "Fattura 1", "Banca", 100);
            JournalPlacement placement;
            ASSERT_EQ(FindJournalRegistration(15, 3, 2024, 2, "E0001", "Fattura 1", placement),
                      JournalRowOutcome::Done);
            becomeStation(3, "CASSA");
            ASSERT_TRUE(TakeNamedLock("M0300002.24"));
            becomeStation(1, "SERVER");
            bool pendingWhileAsked = true;
            bool done = false;
            {
                PostingTransaction transaction;
                ASSERT_TRUE(transaction.Save(path("Dati/Archivi/Prima.txt"), "scritto prima"));
                // A file under a file: no flush of the posting can succeed.
                if (flushFails)
                    transaction.Wrote(path("Dati/Archivi/Prima.txt/oltre"));
                dialogs().QueueScript([&](const DomandRequest&) {
                    pendingWhileAsked = transaction.pending();
                    lockedForTheOtherStation({}, "M0300002.24");
                    return DomandResult{kAnswerYes, false};
                });
                done = c.run(transaction, placement);
            }
            if (flushFails) {
                EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
                EXPECT_FALSE(done);
                lockedForTheOtherStation({}, "M0300002.24");
                dialogs().Clear();
            } else {
                EXPECT_EQ(dialogs().texts().join(u'|').toStdString(),
                          "L'Archivio Prima Nota Contabile risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
                EXPECT_FALSE(pendingWhileAsked);
                EXPECT_TRUE(done);
            }
        }
    }
}

TEST_F(JournalPostingTest, TotalsAreRebuiltFromTheSheets)
{
    writeFile("Dati/Archivi/M0100002.24", registration(1012035, " 1.00000000000000E+0002", "a", "E0001|1")
                                               + registration(1012036, " 2.50000000000000E+0001", "b", "U0001|2")
                                               + registration(1012036, " 5.00000000000000E+0000", "c", "X0001|3"));
    writeFile("Dati/Archivi/M1200002.24", registration(1012435, " 7.00000000000000E+0000", "d", "e0001|4"));
    writeFile("Dati/Archivi/SLD00002.24", "garbage");
    ActivateAccountByName("Banca");
    RecomputeMonthlyTotals("02", 2024);
    EXPECT_EQ(totals("02", 1), std::make_pair(100.0, 30.0));
    EXPECT_EQ(totals("02", 12), std::make_pair(7.0, 0.0));
    EXPECT_EQ(SumMonthlyIncome(12), 107);
    EXPECT_EQ(ActiveAccountNumber, "02");

    // Nothing for a single-sheet active account.
    ActivateAccountByName("Soci");
    RecomputeMonthlyTotals("06", 2024);
    EXPECT_FALSE(exists("SLD00006.24"));
}

TEST_F(JournalPostingTest, PostingDefaults)
{
    EXPECT_EQ(BuildDocumentPostingDefaults(), "S|EIF01|04|S|EIF01|05|S|EIF01|06|");
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"N|EIF02|07|N|||N|||", "S|X|01|", "N|EIF02|07|N|||N|||"},
        {"||| ||", "S|X|01|", "S|X|01|"},
        {"|||", " | |", "S|EIF01|04|S|EIF01|05|S|EIF01|06|"},
    };
    for (const auto& [stored, personal, result] : cases) {
        DocumentPostingDefaults = stored;
        SavedDocumentPostingDefaults = personal;
        EnsureDocumentPostingDefaults();
        EXPECT_EQ(DocumentPostingDefaults, result) << stored;
    }
}

// The station's journal record as the opening finds it: one whose first state a power cut tore before
// it reached the disk (nothing it protects was written) is removed without a word; one with a byte
// changed is put aside and named.
TEST_F(JournalPostingTest, AJournalRecordTornBeforeItsFirstFlushIsRemovedOneChangedPutAside)
{
    const QByteArray state = FramedRecordState(QByteArray(1000, 'r'));
    QByteArray changed = state;
    changed[600] = char(changed[600] ^ 0x01);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool named;
    };
    const Case cases[] = {
        {"first state torn at a sector's end", state.left(512), false},
        {"first state with a byte changed", changed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().Clear();
        QFile::remove(SetAsideRecordPath(JournalPostingRecordPath()));
        writeFile(QDir(base()).relativeFilePath(JournalPostingRecordPath()), c.bytes);
        CompleteInterruptedJournalPosting();
        EXPECT_FALSE(QFile::exists(JournalPostingRecordPath()));
        EXPECT_EQ(QFile::exists(SetAsideRecordPath(JournalPostingRecordPath())), c.named);
        EXPECT_EQ(!dialogs().texts().isEmpty(), c.named) << dialogs().texts().join(u'|').toStdString();
    }
}

}  // namespace
}  // namespace zel
