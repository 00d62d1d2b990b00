// The files a posting record names, and the files a posting writes, stay in the data folder: a name
// read from a record goes through the rule for names read from data (both separators, "..", a drive,
// a link out of the folder), a record of an earlier version is mapped from its archives folder on, a
// record naming a file elsewhere is put aside once and never stops the next posting, and a posting
// whose files are links is refused by name before it writes.

#include "accounting/journal_accounts.h"
#include "core/record_frames.h"
#include "accounting/record_set_aside.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_record.h"
#include "accounting/journal_sheets.h"
#include "accounting/posting_locks.h"
#include "accounting/recorded_posting.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "accounting/tests/record_journal_lines.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "testsupport/hostile_names.h"
#include "testsupport/planted_links.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace zel::record_paths_test {

using JournalLine = DocumentPostingRecord::JournalLine;

class RecordPathsTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        StationNumber = 1;
        writeFile("Dati/Archivi/Conti.Dat", "CS004\r\nClienti\r\nCS005\r\nIVA\r\n");
        ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    }

    // Posts the line as the journal window does; whether it was written.
    static bool post(const JournalLine& line)
    {
        FailedJournalAccounts.clear();
        std::vector<JournalRegistrationRequest> requests{JournalRequestOf(line, false, false)};
        PostJournalRegistrations(requests);
        return requests.front().written;
    }

    // The sheet the line goes to.
    static QString sheetOf(const char* account)
    {
        ActiveAccountNumber = QString::fromLatin1(account);
        SetActiveAccountType(GetAccountTypeByNumber(ActiveAccountNumber.toInt()));
        return GetJournalSheetPath(4, 2024);
    }

    // The station's journal record naming one row at `stored`, as a killed posting leaves it.
    void writeJournalRecord(const QString& stored, qint64 offset = 0)
    {
        JournalPlacement p;
        p.accountNumber = 4;
        p.month = 4;
        p.year = 2024;
        p.sheetPath = stored;
        p.offset = offset;
        p.bytes = "riga\r\n";
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << quint32(0x5A504E52);
        out << quint32(1) << qint32(p.accountNumber) << qint32(p.month) << qint32(p.year) << stored << p.offset
            << p.bytes;
        out << quint32(0x5A504E52);
        QFile file(JournalPostingRecordPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Every name a record may hold, read back by the one routine: kept in the data folder, mapped from
// an earlier version's archives folder, or refused.
TEST_F(RecordPathsTest, ARecordsNamesAreReadByTheRuleForNamesFromData)
{
    writeFile("Fuori/esterno.dat", "fuori");
    ASSERT_TRUE(QFile::link(path("Fuori/esterno.dat"), path("Dati/Archivi/Legato.dat")));
    const QString data = QDir::cleanPath(path("Dati"));
    struct Case {
        QString stored;
        QString found;  // "" when refused
    };
    std::vector<Case> cases = {
        {"Archivi/Anno_2024/Giornale.dat", data + "/Archivi/Anno_2024/Giornale.dat"},
        {"Archivi\\Anno_2024\\Giornale.dat", data + "/Archivi/Anno_2024/Giornale.dat"},
        {data + "/Archivi/Giornale.dat", data + "/Archivi/Giornale.dat"},
        // An earlier version's whole names, from folders since renamed or moved.
        {"C:\\Zel\\Dati\\Archivi\\Giornale.dat", data + "/Archivi/Giornale.dat"},
        {"C:\\Vecchia\\Rinominata\\Archivi_02\\Anno_2024\\Giornale.dat", data + "/Archivi_02/Anno_2024/Giornale.dat"},
        {"/home/negozio/Zel/Dati/Archivi/Giornale.dat", data + "/Archivi/Giornale.dat"},
        {"\\\\server\\zel\\Dati\\Archivi\\Giornale.dat", data + "/Archivi/Giornale.dat"},
        // Refused.
        {"Archivi\\..\\..\\..\\x", ""},
        {"Archivi/../../../x", ""},
        {data + "/Archivi/../../x", ""},
        {"C:\\Zel\\Archivi\\..\\..\\x", ""},
        {"C:\\Altro\\Giornale.dat", ""},
        {"/etc/Giornale.dat", ""},
        {"Archivi/" + QString(300, QLatin1Char('a')), ""},
        {"Archivi/CON", ""},
        {"Archivi/Legato.dat", ""},
    };
    for (const QString& name : test::HostileFileNames(path("Fuori")))
        if (name != QLatin1String(".") && !name.contains(QLatin1String("Fuori")))
            cases.push_back({name, ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Printable(c.stored));
        QString found;
        const bool kept = PathFromRecord(c.stored, found);
        EXPECT_EQ(kept, !c.found.isEmpty());
        if (kept)
            EXPECT_EQ(QDir::cleanPath(found), c.found);
        else
            EXPECT_EQ(found, c.stored) << "kept as recorded";
    }
    EXPECT_EQ(readFile("Fuori/esterno.dat"), "fuori");
}

// A killed posting whose record names a file in no folder of this data folder: put aside once, with
// a message that names the record and what to do; the next posting goes on; nothing written outside.
TEST_F(RecordPathsTest, ARecordNamingAFileElsewhereIsPutAsideOnceAndStopsNoPosting)
{
    writeFile("Fuori/esterno.dat", "fuori");
    ASSERT_TRUE(QFile::link(path("Fuori/esterno.dat"), path("Dati/Archivi/Legato.dat")));
    const QStringList stored = {"Archivi\\..\\..\\Fuori\\esterno.dat", "C:\\Altro\\Giornale.dat", "Archivi/Legato.dat",
                                path("Fuori/esterno.dat")};
    for (const QString& name : stored) {
        SCOPED_TRACE(name.toStdString());
        const QString record = JournalPostingRecordPath();
        writeJournalRecord(name);
        dialogs().Clear();
        EXPECT_TRUE(CompleteInterruptedJournalPosting());
        EXPECT_FALSE(QFileInfo::exists(record));
        EXPECT_TRUE(QFileInfo::exists(SetAsideRecordPath(record)));
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts().first().contains(QFileInfo(record).fileName()));
        EXPECT_TRUE(dialogs().texts().first().contains("Prima Nota"));
        EXPECT_TRUE(dialogs().texts().first().contains(QFileInfo(record).fileName() + " (riga \"riga\") nomina"))
            << dialogs().texts().first().toStdString();
        // Once: the next opening finds nothing to complete, and the next posting is written.
        EXPECT_TRUE(CompleteInterruptedJournalPosting());
        EXPECT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(post(test::RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Fatt. %1").arg(name.size()), 100)))
            << FailedJournalAccounts.toStdString();
        EXPECT_EQ(readFile("Fuori/esterno.dat"), "fuori");
        EXPECT_FALSE(QFileInfo::exists(path("Giornale.dat")));
        QFile::remove(SetAsideRecordPath(record));
    }
}

// A document's or a sale's record put aside names what it held, as far as the record reads: its first
// registration's description and date, else the row it placed, else the record alone.
TEST_F(RecordPathsTest, ARecordPutAsideNamesTheSaleOrDocumentItHeld)
{
    struct Case {
        const char* what;
        QString description;
        QByteArray row;
        QString named;  // after the record's name; "" when only the record is named
    };
    const Case cases[] = {
        {"a registration's description", "Vendita n.02 Contanti (Imp)", "",
         " (\"Vendita n.02 Contanti (Imp)\" del 10/04/2024) nomina"},
        {"a placed row only", "", "10/04/2024 EIF01   Fatt. 1        100,00\r\n",
         " (riga \"10/04/2024 EIF01 Fatt. 1 100,00\") nomina"},
        {"nothing that names it", "", "", " nomina"},
    };
    const QString path = StationPostingRecordPath(QStringLiteral("Prova"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentPostingRecord record;
        record.intended = kPostedJournal;
        JournalLine line = test::RecordLineOf("04 Clienti", "EIF01", c.description, 100);
        JournalPlacement p;
        p.accountNumber = 4;
        p.month = 4;
        p.year = 2024;
        p.sheetPath = QStringLiteral("C:\\Altro\\Giornale.dat");
        p.offset = 0;
        p.bytes = c.row;
        line.placements.push_back(p);
        record.journal.push_back(line);
        ASSERT_TRUE(WriteDocumentPostingRecord(path, record));
        dialogs().Clear();
        DocumentPostingRecord read;
        EXPECT_EQ(int(ReadPostingUnderWay(path, read, [](const QByteArray&) { return true; }).state),
                  int(PostingUnderWay::State::None));
        EXPECT_TRUE(QFileInfo::exists(SetAsideRecordPath(path)));
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts().first().contains(QFileInfo(path).fileName() + c.named))
            << dialogs().texts().first().toStdString();
        QFile::remove(SetAsideRecordPath(path));
    }
}

// A second station's archive folder is the first one's, linked (or the whole data folder is reached
// through a link): its postings are written, and a killed one's record is completed there, never put
// aside, with nothing asked.
TEST_F(RecordPathsTest, ALinkedArchiveFolderPostsAndCompletesItsRecords)
{
    ASSERT_TRUE(QDir().mkpath(path("Prima")));
    ASSERT_TRUE(QDir().rename(path("Dati/Archivi"), path("Prima/Archivi")));
    ASSERT_TRUE(QFile::link(QFileInfo(path("Prima/Archivi")).absoluteFilePath(), path("Dati/Archivi")));
    dialogs().Clear();
    ASSERT_TRUE(post(test::RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Apertura"), 10)))
        << FailedJournalAccounts.toStdString();
    const QString sheet = sheetOf("04");
    const QString inShared = path("Prima/Archivi/") + QDir(path("Dati/Archivi")).relativeFilePath(sheet);
    ASSERT_TRUE(QFileInfo::exists(inShared)) << sheet.toStdString();
    const QByteArray before = readFile(QDir(base()).relativeFilePath(inShared));
    const QString relative = QDir(path("Dati")).relativeFilePath(sheet);
    for (const QString& stored : {relative, QString(relative).replace(u'/', u'\\'), QDir::cleanPath(sheet)}) {
        SCOPED_TRACE(stored.toStdString());
        writeFile(QDir(base()).relativeFilePath(inShared), before);
        writeJournalRecord(stored, before.size());
        EXPECT_TRUE(CompleteInterruptedJournalPosting());
        EXPECT_FALSE(QFileInfo::exists(JournalPostingRecordPath()));
        EXPECT_FALSE(QFileInfo::exists(SetAsideRecordPath(JournalPostingRecordPath())));
        EXPECT_EQ(readFile(QDir(base()).relativeFilePath(inShared)), before + "riga\r\n");
    }
    EXPECT_TRUE(post(test::RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Fatt. 2"), 20)))
        << FailedJournalAccounts.toStdString();
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
}

// A link planted in place of a file a posting writes (a sheet, its month's pending-totals mark): to a
// file outside, or to none. The posting is refused by the link's name before it takes anything; the
// file layer refuses the write all the same when a posting goes past the check; the outside file
// keeps its bytes and a dangling link's target is never made.
TEST_F(RecordPathsTest, APostingNeverWritesThroughALink)
{
    ASSERT_TRUE(post(test::RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Apertura"), 10)));
    const QString sheet = sheetOf("04");
    ASSERT_TRUE(QFileInfo::exists(sheet));
    struct Case {
        const char* what;
        QString link;
        bool dangling;
    };
    const Case cases[] = {
        {"a sheet linked to a file outside", sheet, false},
        {"a sheet linked to no file", sheet, true},
        {"a pending-totals mark linked to a file outside", MonthlyTotalsPendingMarkPath(sheet), false},
        {"a pending-totals mark linked to no file", MonthlyTotalsPendingMarkPath(sheet), true},
    };
    const QByteArray sheetBytes = readFile(QDir(base()).relativeFilePath(sheet));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = path(c.dangling ? "Fuori/nuovo.dat" : "Fuori/esterno.dat");
        QFile::remove(path("Fuori/nuovo.dat"));
        writeFile("Fuori/esterno.dat", "fuori");
        QFile::remove(c.link);
        ASSERT_TRUE(QFile::link(target, c.link));
        const JournalLine line = test::RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Fatt. 1"), 100);
        // A counter sale, a document's "Contabilizza" and a collection take their locks first.
        PostingLocks locks;
        locks.AddJournalLines({line});
        dialogs().Clear();
        EXPECT_FALSE(locks.Take());
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts().first().contains(c.link)) << dialogs().texts().first().toStdString();
        // The journal window's posting goes to the file layer, which writes through no link.
        EXPECT_FALSE(post(line));
        EXPECT_EQ(readFile("Fuori/esterno.dat"), "fuori");
        EXPECT_FALSE(QFileInfo::exists(path("Fuori/nuovo.dat")));
        // What the posting left is never completed through the link either.
        CompleteInterruptedJournalPosting();
        QFile::remove(SetAsideRecordPath(JournalPostingRecordPath()));
        EXPECT_EQ(readFile("Fuori/esterno.dat"), "fuori");
        EXPECT_FALSE(QFileInfo::exists(path("Fuori/nuovo.dat")));
        // The real file back in place.
        QFile::remove(c.link);
        if (c.link == sheet)
            writeFile(QDir(base()).relativeFilePath(sheet), sheetBytes);
    }
}

// The journal's own record, left by a posting cut short with its row not yet written: whole (in
// its checked frame, or in the earlier program's form) it is completed; damaged it is never written
// to the sheet as read nor removed in silence: it is put aside, the user told its name and the sheet
// it names, and the next posting is written. A name without bytes never reached the disk: it goes.
TEST_F(RecordPathsTest, AJournalRecordIsCompletedWholeOrPutAsideByNameNeverWrittenAsRead)
{
    ASSERT_TRUE(post(test::RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Apertura"), 10)));
    const QString sheet = sheetOf("04");
    const QString sheetName = QDir(base()).relativeFilePath(sheet);
    const QByteArray before = readFile(sheetName);
    JournalPlacement p;
    p.accountNumber = 4;
    p.month = 4;
    p.year = 2024;
    p.sheetPath = sheet;
    p.offset = before.size();
    p.bytes = "riga\r\n";
    const QByteArray framed = EncodeJournalPostingRecord({p});
    writeJournalRecord(QDir(path("Dati")).relativeFilePath(sheet), before.size());
    const QString record = JournalPostingRecordPath();
    const QByteArray unframed = readFile(QDir(base()).relativeFilePath(record));
    const auto changed = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 0x40);
        return bytes;
    };
    enum Outcome { Completed, Removed, SetAside };
    struct Case {
        const char* what;
        QByteArray bytes;
        Outcome outcome;
    };
    const qsizetype row = 8 + ReadRecordFrames(framed).lastState(framed).indexOf("riga");
    const Case cases[] = {
        {"whole", framed, Completed},
        {"the earlier program's record", unframed, Completed},
        {"a name without bytes", QByteArray(), Removed},
        {"a byte of the row changed", changed(framed, row + 1), SetAside},
        {"a byte of the place changed", changed(framed, row - 6), SetAside},
        {"cut", framed.left(framed.size() - 4), SetAside},
        {"cut within its head", framed.left(6), SetAside},
        {"zeroed", QByteArray(framed.size(), '\0'), SetAside},
        {"the earlier program's record with a place that cannot be", changed(unframed, unframed.indexOf("riga") - 12), SetAside},
        {"the earlier program's record with a month that cannot be", changed(unframed, 14), SetAside},
        {"the earlier program's record cut", unframed.left(unframed.size() - 2), SetAside},
    };
    // Each case's message is shown, though its text be the one before.
    PinClock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdvancePinnedClock(60000);
        writeFile(sheetName, before);
        writeFile(QDir(base()).relativeFilePath(record), c.bytes);
        dialogs().Clear();
        EXPECT_TRUE(CompleteInterruptedJournalPosting());
        EXPECT_FALSE(QFileInfo::exists(record));
        EXPECT_EQ(readFile(sheetName), c.outcome == Completed ? before + "riga\r\n" : before);
        EXPECT_EQ(QFileInfo::exists(SetAsideRecordPath(record)), c.outcome == SetAside);
        if (c.outcome == SetAside) {
            EXPECT_EQ(readFile(QDir(base()).relativeFilePath(SetAsideRecordPath(record))), c.bytes);
            ASSERT_EQ(dialogs().texts().size(), 1);
            const QString text = dialogs().texts().first();
            EXPECT_TRUE(text.contains(QFileInfo(record).fileName()) && text.contains(SetAsideRecordPath(record)))
                << text.toStdString();
        } else {
            EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
        }
        QFile::remove(SetAsideRecordPath(record));
    }
    // A record of this program is framed and checked; the next posting is written.
    writeFile(sheetName, before);
    EXPECT_TRUE(post(test::RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Fatt. 2"), 20)))
        << FailedJournalAccounts.toStdString();
}

// A killed posting's record that finds a link planted in place of a file its completion writes (the
// month's totals, the sheet's pending-totals mark): never completed through it, kept for a later
// completion, and the link is named in the window that runs the completion, at the opening as at the
// next posting.
TEST_F(RecordPathsTest, ACompletionThatFindsALinkNamesIt)
{
    ASSERT_TRUE(post(test::RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Apertura"), 10)));
    const QString sheet = sheetOf("04");
    const QString totals = GetMonthlyTotalsPath(ActiveAccountNumber, 2024);
    const QByteArray sheetBytes = readFile(QDir(base()).relativeFilePath(sheet));
    PinClock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    const struct {
        const char* what;
        QString link;
    } planted[] = {
        {"the month totals", totals},
        {"the pending-totals mark", MonthlyTotalsPendingMarkPath(sheet)},
    };
    ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    for (const auto& p : planted) {
        for (const bool dangling : {false, true}) {
            std::optional<test::PlantedLink> link;
            link.emplace(p.link, path("Fuori"), dangling);
            SCOPED_TRACE(std::string(p.what) + ", " + link->kind());
            writeJournalRecord(QDir(path("Dati")).relativeFilePath(sheet), sheetBytes.size());
            // At the opening, then at the next posting, which the record stops.
            for (const bool posting : {false, true}) {
                dialogs().Clear();
                // Later than the same error's repeat is kept quiet.
                AdvancePinnedClock(60000);
                if (posting)
                    EXPECT_FALSE(post(test::RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Fatt. 2"), 20)));
                else
                    EXPECT_FALSE(CompleteInterruptedJournalPosting());
                const QStringList told =
                    dialogs().texts().filter(QStringLiteral("Il file ") + p.link + QStringLiteral(" è un collegamento a "));
                EXPECT_EQ(told.size(), 1) << dialogs().texts().join(" | ").toStdString();
            }
            EXPECT_TRUE(QFileInfo::exists(JournalPostingRecordPath()));
            EXPECT_FALSE(QFileInfo::exists(SetAsideRecordPath(JournalPostingRecordPath())));
            link->ExpectNothingWrittenThrough();
            EXPECT_EQ(readFile(QDir(base()).relativeFilePath(sheet)), sheetBytes);
            // The real file back: the record is completed.
            link.reset();
            EXPECT_TRUE(CompleteInterruptedJournalPosting());
            EXPECT_FALSE(QFileInfo::exists(JournalPostingRecordPath()));
            writeFile(QDir(base()).relativeFilePath(sheet), sheetBytes);
        }
    }
    UnpinClock();
}

}  // namespace zel::record_paths_test
