#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/quick_edit_registrations.h"
#include "accounting/recorded_posting.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "core/dates.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_records.h"
#include "core/record_frames.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/typed_date_edit.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/posting_asks.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateEdit>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>
#include <optional>

namespace zel {
namespace {

class QuickEditRegistrationsTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(TempFolder));
        TodayDay = 15;
        TodayMonth = 6;
        TodayYear = 2024;
        ActiveJournalYear = 2024;
        ActiveAccountNumber = "01";
        ActiveAccountName = "Cassa";
        SetActiveAccountType(u'C');
    }

    void post(int day, int month, const QString& code, double amount, const QString& annotation = "op")
    {
        postOn(day, month, 2024, code, amount, annotation);
    }
    void postOn(int day, int month, int year, const QString& code, double amount, const QString& annotation = "op")
    {
        ASSERT_TRUE(AppendJournalRegistration(day, month, year, 1, ++progressive, code, annotation, amount));
    }
    // "day code amount" of each registration of the month.
    QStringList sheet(int month, int year = 2024)
    {
        LoadJournalSheet(GetJournalSheetPath(month, year), true);
        QStringList rows;
        for (const RecJournalRow& row : JournalSheetRows)
            rows << QString::number(row.day) + u' ' + row.code + u' ' + QString::number(row.amount);
        FreeJournalSheet();
        return rows;
    }
    // Income and expense of the month in the totals file.
    std::pair<double, double> totals(int month, int year = 2024)
    {
        LoadMonthlyTotals("01", year);
        return {MonthlyIncomeTotals[size_t(month)], MonthlyExpenseTotals[size_t(month)]};
    }
    // Whether the month's totals are its sheet's sums, or its "totals pending" mark stands for the
    // next change to sum it again; a failure named with the state otherwise.
    bool totalsFollowSheet(int month, int year, const std::string& state)
    {
        if (OwnFileExists(MonthlyTotalsPendingMarkPath(GetJournalSheetPath(month, year))))
            return true;
        std::pair<double, double> sum;
        LoadJournalSheet(GetJournalSheetPath(month, year), true);
        for (const RecJournalRow& row : JournalSheetRows)
            (row.code.startsWith(u'E') ? sum.first : sum.second) += row.amount;
        FreeJournalSheet();
        const std::pair<double, double> stored = totals(month, year);
        if (stored == sum)
            return true;
        ADD_FAILURE() << "month " << month << "/" << year << ": totals " << stored.first << "/" << stored.second
                      << ", sheet " << sum.first << "/" << sum.second << " in " << state;
        return false;
    }
    std::unique_ptr<TFormpModDaa> open(int mode, const QString& code = QString())
    {
        auto form = std::make_unique<TFormpModDaa>(code, false, mode);
        form->show();
        return form;
    }
    static void period(TFormpModDaa& form, const QDate& start, const QDate& end)
    {
        form.DateTimePicker1->setDate(start);
        form.DateTimePicker2->setDate(end);
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        test::RealKeyClick(edit, Qt::Key_Delete);
        test::RealKeyClicks(edit, text);
        test::RealKeyClick(edit, Qt::Key_Tab);
    }

    int progressive = 0;
};

// Deleting one day removes only that day's registrations; a month left empty loses its sheet and its
// totals become 0.
TEST_F(QuickEditRegistrationsTest, DeletingRemovesThePeriodsRegistrationsAndTheirTotals)
{
    post(10, 3, "E0001", 100);
    post(11, 3, "U0001", 50);
    post(12, 3, "U0001", 20);
    post(5, 4, "E0001", 30);
    post(6, 4, "U0002", 40);
    auto form = open(2);
    EXPECT_EQ(form->windowTitle(), "Cancellazione rapida delle registrazioni");
    EXPECT_FALSE(form->RadioButton1->isVisible());
    // A period typed with a day that is no day deletes nothing: refused by name.
    const std::pair<TypedDateEdit*, const char*> wrongDays[] = {
        {form->DateTimePicker1, "Attenzione: dal: la data \"32/03/2024\" non esiste, correggerla per continuare"},
        {form->DateTimePicker2, "Attenzione: al: la data \"32/03/2024\" non esiste, correggerla per continuare"}};
    for (const auto& [field, refusal] : wrongDays) {
        dialogs().Clear();
        test::TypeOverDateField(field, QStringLiteral("32/03/2024"));
        test::RealClick(form->BitBtnRun);
        EXPECT_EQ(dialogs().texts(), QStringList({refusal}));
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(sheet(3).size(), 3);
        test::TypeOverDateField(field, QStringLiteral("01/03/2024"));
    }
    period(*form, QDate(2024, 3, 11), QDate(2024, 3, 11));
    EXPECT_EQ(form->RadioButton3->text(), "ATTENZIONE! Cancella TUTTE le registrazioni dal 11/03/2024 al 11/03/2024");
    EXPECT_EQ(form->BitBtnRun->text(), "Cancella");
    test::RealClick(form->BitBtnRun);
    EXPECT_EQ(form->LabelRis->text(), "Cancellata 1 reg.");
    EXPECT_EQ(sheet(3), QStringList({"10 E0001 100", "12 U0001 20"}));
    EXPECT_EQ(totals(3), std::make_pair(100.0, 20.0));

    period(*form, QDate(2024, 4, 1), QDate(2024, 4, 30));
    test::RealClick(form->BitBtnRun);
    EXPECT_EQ(form->LabelRis->text(), "Cancellate 2 reg.");
    EXPECT_FALSE(QFile::exists(GetJournalSheetPath(4, 2024)));
    EXPECT_EQ(totals(4), std::make_pair(0.0, 0.0));
    EXPECT_EQ(totals(3), std::make_pair(100.0, 20.0));

    test::RealClick(form->BitBtnRun);
    EXPECT_EQ(form->LabelRis->text(), "Nessuna registrazione trovata");
}

// A sheet whose change cannot be saved is told once its lock is let go; the month's totals held by
// another station are asked about with nothing held.
TEST_F(QuickEditRegistrationsTest, AnErrorIsToldHoldingNothing)
{
    post(10, 3, "E0001", 100);
    post(11, 3, "U0001", 20);
    const QString sheetPath = GetJournalSheetPath(3, 2024);
    const QString totalsPath = GetMonthlyTotalsPath(ActiveAccountNumber, 2024);
    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    auto form = open(2);
    period(*form, QDate(2024, 3, 11), QDate(2024, 3, 11));
    {
        ASSERT_TRUE(test::HoldAsAnotherStation(totalsPath));
        test::SeenWhileAsked busy;
        dialogs().Clear();
        dialogs().QueueScript(test::AnswerAfterLooking(kAnswerYes, busy, {sheetPath, totalsPath}, {}, totalsPath));
        test::RealClick(form->BitBtnRun);
        ASSERT_FALSE(dialogs().texts().isEmpty());
        EXPECT_TRUE(dialogs().texts().first().contains("risulta occupato dalla postazione N° 3"))
            << dialogs().texts().join('|').toStdString();
        EXPECT_TRUE(busy.nothingHeld()) << busy.describe().toStdString();
        EXPECT_EQ(sheet(3), QStringList({"10 E0001 100"}));
        EXPECT_EQ(totals(3), std::make_pair(100.0, 0.0));
    }
    period(*form, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(QDir().mkpath(MonthlyTotalsPendingMarkPath(sheetPath)));
    test::SeenWhileAsked seen;
    dialogs().Clear();
    dialogs().QueueScript(test::AnswerAfterLooking(kAnswerYes, seen, {sheetPath}, {}));
    test::RealClick(form->BitBtnRun);
    ASSERT_FALSE(dialogs().texts().isEmpty());
    EXPECT_TRUE(dialogs().texts().first().contains("Nel salvataggio dati")) << dialogs().texts().join('|').toStdString();
    EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
    EXPECT_EQ(sheet(3).size(), 1);
    MultiUserMode = false;
}

// A run that cannot write names the file it could not write, and leaves no record when it stopped
// before writing one; once the file can be written the next click deletes.
TEST_F(QuickEditRegistrationsTest, AFailedRunNamesTheFileItCouldNotWrite)
{
    const QString sheetPath = GetJournalSheetPath(3, 2024);
    struct Case {
        const char* what;
        QString blocked;  // made a folder: it cannot be written
    };
    const Case cases[] = {
        {"the month's totals pending mark", MonthlyTotalsPendingMarkPath(sheetPath)},
        {"the run's record", QuickEditRecordPath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        post(10, 3, "E0001", 100);
        auto form = open(2);
        period(*form, QDate(2024, 3, 1), QDate(2024, 3, 31));
        ASSERT_TRUE(QDir().mkpath(c.blocked));
        dialogs().Clear();
        test::RealClick(form->BitBtnRun);
        EXPECT_EQ(dialogs().texts().join(u'|').toStdString(), ("Errore: Nel salvataggio dati -> " + c.blocked).toStdString());
        EXPECT_EQ(sheet(3), QStringList({"10 E0001 100"}));
        EXPECT_EQ(form->LabelRis->text(), "");
        ASSERT_TRUE(QDir(c.blocked).removeRecursively());
        EXPECT_FALSE(QFile::exists(QuickEditRecordPath()));
        dialogs().Clear();
        test::RealClick(form->BitBtnRun);
        EXPECT_EQ(dialogs().texts().join(u'|').toStdString(), "");
        EXPECT_EQ(form->LabelRis->text(), "Cancellata 1 reg.");
        EXPECT_FALSE(QFile::exists(sheetPath));
        EXPECT_EQ(totals(3), std::make_pair(0.0, 0.0));
    }
}

// Totals that could not be rewritten (their lock given up) leave the pending mark: the month's totals
// follow the sheet again at its next change, whatever makes it.
TEST_F(QuickEditRegistrationsTest, TotalsNotRewrittenAreSummedAgainAtTheSheetsNextChange)
{
    const QString mark = MonthlyTotalsPendingMarkPath(GetJournalSheetPath(3, 2024));
    struct Case {
        const char* what;
        std::function<void()> next;
        std::pair<double, double> totals;
    };
    const Case cases[] = {
        {"a posting", [&] { post(20, 3, "U0002", 5); }, {100, 30}},
        {"a quick edit", [&] {
             auto again = open(2);
             period(*again, QDate(2024, 3, 12), QDate(2024, 3, 12));
             test::RealClick(again->BitBtnRun);
             EXPECT_EQ(again->LabelRis->text(), "Cancellata 1 reg.");
         }, {100, 0}},
    };
    MultiUserMode = true;
    StationCount = 5;
    RetryLimit = 5;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(GetJournalSheetPath(3, 2024));
        QFile::remove(GetMonthlyTotalsPath("01", 2024));
        post(10, 3, "E0001", 100);
        post(11, 3, "U0001", 50);
        post(12, 3, "U0001", 25);
        // Another station holds the totals; the deletion gives them up.
        StationNumber = 3;
        StationName = "CASSA";
        ASSERT_TRUE(TakeNamedLock(GetMonthlyTotalsPath("01", 2024)));
        StationNumber = 1;
        StationName = "SERVER";
        auto form = open(2);
        period(*form, QDate(2024, 3, 11), QDate(2024, 3, 11));
        dialogs().QueueAnswer(kAnswerNo);
        test::RealClick(form->BitBtnRun);
        EXPECT_EQ(form->LabelRis->text(), "Cancellata 1 reg.");
        EXPECT_EQ(sheet(3), QStringList({"10 E0001 100", "12 U0001 25"}));
        EXPECT_EQ(totals(3), std::make_pair(100.0, 75.0));
        EXPECT_TRUE(QFile::exists(mark));
        StationNumber = 3;
        ReleaseNamedLock(GetMonthlyTotalsPath("01", 2024));
        StationNumber = 1;

        c.next();
        EXPECT_EQ(totals(3), c.totals);
        EXPECT_FALSE(QFile::exists(mark));
        dialogs().Clear();
    }
}

// A renaming across income and expense moves the amounts between the month's totals; the caller's
// code follows the renaming.
TEST_F(QuickEditRegistrationsTest, RenamingACodeMovesItsTotalsAndReturnsTheNewCode)
{
    post(10, 3, "E0001", 100);
    post(11, 3, "E0001", 5);
    post(12, 3, "E0002", 7);
    post(1, 5, "E0001", 9);
    auto form = open(1, "E0001");
    EXPECT_EQ(form->windowTitle(), "Modifica / Cancellazione rapida delle registrazioni");
    period(*form, QDate(2024, 1, 1), QDate(2024, 4, 30));
    type(form->Edit2, "u9");
    EXPECT_EQ(form->Edit2->text(), "U0009");
    test::RealClick(form->BitBtnRun);
    EXPECT_EQ(form->LabelRis->text(), "Modificate 2 reg.");
    EXPECT_EQ(sheet(3), QStringList({"10 U0009 100", "11 U0009 5", "12 E0002 7"}));
    EXPECT_EQ(totals(3), std::make_pair(7.0, 105.0));
    EXPECT_EQ(sheet(5), QStringList({"1 E0001 9"}));
    EXPECT_EQ(form->ResultCode(), "U0009");
}

// Table rows apply in order and chain: E0001 -> E0002 -> E0003.
TEST_F(QuickEditRegistrationsTest, TableRenamingsChain)
{
    post(10, 3, "E0001", 1);
    post(11, 3, "E0002", 2);
    post(12, 3, "E0004", 3);
    auto form = open(0);
    form->RadioButton2->setChecked(true);
    ASSERT_TRUE(form->GroupBoxTab->isVisible());
    period(*form, QDate(2024, 3, 1), QDate(2024, 3, 31));
    SetGridCellText(form->StringGrid1, 1, 0, "E0001");
    SetGridCellText(form->StringGrid1, 1, 1, "E0002");
    SetGridCellText(form->StringGrid1, 2, 0, "E0002");
    SetGridCellText(form->StringGrid1, 2, 1, "E0003");
    SetGridCellText(form->StringGrid1, 3, 0, "E0004");  // no target: left alone
    test::RealClick(form->BitBtnRun);
    EXPECT_EQ(form->LabelRis->text(), "Modificate 2 reg.");
    EXPECT_EQ(sheet(3), QStringList({"10 E0003 1", "11 E0003 2", "12 E0004 3"}));
}

// The checks before a run: nothing is read or changed when one fails.
TEST_F(QuickEditRegistrationsTest, ARunChecksItsPeriodAndCodesFirst)
{
    struct Case {
        QDate start, end;
        const char* from;
        const char* to;
        int answer;
        QStringList messages;
    };
    const Case cases[] = {
        {QDate(2013, 1, 1), QDate(2024, 12, 31), "E0001", "E0002", kAnswerNo,
         {"Confermi elaborazione superiore a 10 anni"}},
        {QDate(2024, 5, 1), QDate(2024, 4, 1), "E0001", "E0002", kAnswerYes, {"Errore: Intervallo errato"}},
        {QDate(2024, 1, 1), QDate(2024, 12, 31), "E0001", "", kAnswerYes, {"Errore: Codice errato"}},
    };
    post(10, 3, "E0001", 1);
    for (const Case& c : cases) {
        dialogs().Clear();
        dialogs().SetDefaultAnswer(c.answer);
        auto form = open(0);
        period(*form, c.start, c.end);
        form->Edit1->setText(c.from);
        form->Edit2->setText(c.to);
        dialogs().Clear();
        test::RealClick(form->BitBtnRun);
        EXPECT_EQ(dialogs().texts(), c.messages);
        EXPECT_EQ(form->LabelRis->text(), "");
        EXPECT_EQ(sheet(3), QStringList({"10 E0001 1"}));
    }
}

// The renaming table is written at closing with its option chosen and read at the next opening.
TEST_F(QuickEditRegistrationsTest, TheRenamingTableSurvivesInItsFile)
{
    {
        auto form = open(0);
        form->RadioButton2->setChecked(true);
        SetGridCellText(form->StringGrid1, 1, 0, "E0001");
        SetGridCellText(form->StringGrid1, 1, 1, "E0002");
        SetGridCellText(form->StringGrid1, 2, 0, "U0001");
        SetGridCellText(form->StringGrid1, 2, 3, "  Pagamento\t");
        test::RealClick(form->BitBtnChiudi);
    }
    QFile file(GetQuickEditTablePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 23 + 15);
    EXPECT_EQ(lines.mid(0, 2), QStringList({"2", "5"}));
    EXPECT_EQ(lines[22], "Vx9Ukj");
    EXPECT_EQ(lines.mid(23, 5), QStringList({"dal cod.", "al cod.", "N.Utilizzato", "Annotazione", "Descrizione codice"}));
    EXPECT_EQ(lines.mid(28, 10), QStringList({"E0001", "E0002", "", "", "", "U0001", "", "", "Pagamento", ""}));

    auto again = open(0);
    EXPECT_EQ(GridCellText(again->StringGrid1, 1, 1), "E0002");
    EXPECT_EQ(GridCellText(again->StringGrid1, 2, 3), "Pagamento");
    EXPECT_EQ(GridCellText(again->StringGrid1, 0, 2), "N.Utilizzato");
    EXPECT_EQ(dialogs().texts(), QStringList());
}

// Collecting the codes of a period counts their uses; "solo i vecchi codici" keeps the codes the
// code file no longer has.
TEST_F(QuickEditRegistrationsTest, CollectingCodesFillsTheTable)
{
    writeFile("Dati/Archivi/CodCassa.cmv", "E0001\r\nIncasso\r\n");
    post(10, 3, "E0001", 1, "primo");
    post(11, 3, "U0007", 2, "vecchio");
    post(12, 3, "E0001", 3);
    post(20, 4, "E0009", 3, "fuori");
    auto form = open(0);
    form->RadioButton2->setChecked(true);
    period(*form, QDate(2024, 3, 1), QDate(2024, 4, 19));
    test::RealClick(form->ButtonRicerca);
    EXPECT_EQ(form->LabelRis->text(), "Analizzate 3 reg.   Trovati 2 nuovi codici");
    EXPECT_EQ(GridCellText(form->StringGrid1, 1, 0), "E0001");
    EXPECT_EQ(GridCellText(form->StringGrid1, 1, 2), "2");
    EXPECT_EQ(GridCellText(form->StringGrid1, 1, 3), "primo");
    EXPECT_EQ(GridCellText(form->StringGrid1, 2, 0), "U0007");

    test::RealClick(form->ButtonRicerca);
    EXPECT_EQ(form->LabelRis->text(), "Analizzate 3 reg.   Nessun nuovo codice trovato");
    dialogs().SetDefaultAnswer(kAnswerYes);
    test::RealClick(form->ButtonAzzera);
    form->CheckBoxVecchi->setChecked(true);
    test::RealClick(form->ButtonRicerca);
    EXPECT_EQ(form->LabelRis->text(), "Analizzate 1 reg.   Trovato un nuovo codice");
    EXPECT_EQ(GridCellText(form->StringGrid1, 1, 0), "U0007");
}

// A deletion over two months (March's last day, the whole of April, whose sheet goes): in every state
// a kill or a power cut leaves (renames kept out of order, torn writes, names without bytes), once the
// opening completed what it finds, the deletion is whole or not begun over both months, no record is
// left, and each month's totals follow its sheet, or its "totals pending" mark stands for the next
// change to sum the month again.
TEST_F(QuickEditRegistrationsTest, ADeletionIsWholeOrNotBegunWithEachMonthsTotalsInEveryState)
{
    // March's rows kept fill more than a sector: the record's writes of its new content can be torn.
    for (int day = 1; day <= 10; ++day)
        post(day, 3, "E0001", 100 + day, QStringLiteral("incasso del giorno %1").arg(day));
    post(12, 3, "U0001", 20);
    post(5, 4, "E0001", 30);
    post(6, 4, "U0002", 40);
    const QStringList marchBefore = sheet(3), aprilBefore = sheet(4);
    const test::FolderFiles before = test::ReadFolderFiles(path("Dati/Archivi"));
    test::FileOperationLog log;
    {
        auto form = open(2);
        period(*form, QDate(2024, 3, 12), QDate(2024, 4, 30));
        test::RealClick(form->BitBtnRun);
        EXPECT_EQ(form->LabelRis->text(), "Cancellate 3 reg.");
    }
    log.Stop();
    const QStringList marchAfter = sheet(3), aprilAfter = sheet(4);
    ASSERT_EQ(marchAfter, marchBefore.mid(0, 10));
    ASSERT_TRUE(aprilAfter.isEmpty());
    EXPECT_FALSE(QFile::exists(QuickEditRecordPath()));
    const quint64 seed = test::CrashSeed();
    test::CrashStateKinds kinds;
    kinds.tornWrites = true;
    kinds.namesWithoutBytes = true;
    // The run's record is written in place and carries the sheets' new contents.
    kinds.renamesReorderedAlways = true;
    const test::CrashStates crash =
        test::BuildCrashStates(path("Dati/Archivi"), before, log.operations(), seed, 24, {}, kinds);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 40);
    test::PrintCrashStates("a quick deletion over two months", crash, checked, seed);
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const std::string state = QStringLiteral("state %1 of %2").arg(checked[k]).arg(crash.states.size()).toStdString();
        test::WriteFolderFiles(path("Dati/Archivi"), crash.states[checked[k]]);
        {
            PostingCompletionReports reports;
            CompleteInterruptedQuickEdit();
        }
        const int before = failures;
        if (QFile::exists(QuickEditRecordPath())) {
            ++failures;
            ADD_FAILURE() << "record left in " << state;
        }
        const bool notBegun = sheet(3) == marchBefore && sheet(4) == aprilBefore;
        // April's sheet gone, or left empty by a power cut that lost its removal: no registration.
        const bool whole = sheet(3) == marchAfter && sheet(4) == aprilAfter;
        if (!notBegun && !whole && failures == before) {
            ++failures;
            ADD_FAILURE() << "March " << sheet(3).join(u',').toStdString() << ", April "
                          << sheet(4).join(u',').toStdString() << " in " << state;
        }
        for (const int month : {3, 4})
            if (!totalsFollowSheet(month, 2024, state))
                ++failures;
    }
}


// A deletion over three months across two years (November's last days, the whole of December, whose
// sheet goes, January's first days): in every state a kill or a power cut leaves, the opening leaves
// the deletion whole or not begun over the three months. A second station that registers on December
// between the cut and the opening keeps its registration, whatever December then held; a December
// left as the other station made it while the other months were deleted is named.
TEST_F(QuickEditRegistrationsTest, ADeletionAcrossTwoYearsIsWholeOrNotBegunThoughAnotherStationRegistersMeanwhile)
{
    const std::pair<int, int> months[] = {{11, 2023}, {12, 2023}, {1, 2024}};
    postOn(10, 11, 2023, "E0001", 100);
    postOn(25, 11, 2023, "U0001", 20);
    postOn(5, 12, 2023, "E0001", 30);
    postOn(6, 12, 2023, "U0002", 40);
    postOn(5, 1, 2024, "U0001", 7);
    postOn(20, 1, 2024, "E0002", 9);
    std::vector<QStringList> before, after;
    for (const auto& [m, y] : months)
        before.push_back(sheet(m, y));
    const test::FolderFiles start = test::ReadFolderFiles(path("Dati/Archivi"));
    test::FileOperationLog log;
    {
        auto form = open(2);
        period(*form, QDate(2023, 11, 20), QDate(2024, 1, 10));
        test::RealClick(form->BitBtnRun);
        EXPECT_EQ(form->LabelRis->text(), "Cancellate 4 reg.");
    }
    log.Stop();
    for (const auto& [m, y] : months)
        after.push_back(sheet(m, y));
    ASSERT_EQ(after, std::vector<QStringList>({{"10 E0001 100"}, {}, {"20 E0002 9"}}));
    const quint64 seed = test::CrashSeed();
    test::CrashStateKinds kinds;
    kinds.tornWrites = true;
    kinds.namesWithoutBytes = true;
    kinds.renamesReorderedAlways = true;
    const test::CrashStates crash =
        test::BuildCrashStates(path("Dati/Archivi"), start, log.operations(), seed, 24, {}, kinds);
    std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 12);
    // Besides those drawn, every state with one month's sheet renamed and another's not: the states
    // where the other station's registration hides which renames were kept.
    const test::FolderFiles& end = crash.states.back();
    const auto holds = [](const test::FolderFiles& files, const QString& name) {
        const auto found = files.find(name);
        return found == files.end() ? std::optional<QByteArray>() : std::optional<QByteArray>(found->second);
    };
    for (std::size_t i = 0; i < crash.states.size(); ++i) {
        bool old = false, renamed = false;
        for (const auto& [m, y] : months) {
            const QString name = QFileInfo(GetJournalSheetPath(m, y)).fileName();
            const std::optional<QByteArray> now = holds(crash.states[i], name);
            old = old || now == holds(start, name);
            // December's emptied sheet, renamed in, is left without bytes until its removal.
            renamed = renamed || (now != holds(start, name) && (now == holds(end, name) || now == QByteArray()));
        }
        if (old && renamed && std::find(checked.begin(), checked.end(), i) == checked.end())
            checked.push_back(i);
    }
    test::PrintCrashStates("a quick deletion across two years", crash, checked, seed);
    const QString stationRow = "15 U0009 3";
    int failures = 0;
    for (const bool otherStation : {false, true}) {
        for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
            const std::string state = QStringLiteral("state %1 of %2%3")
                                          .arg(checked[k])
                                          .arg(crash.states.size())
                                          .arg(otherStation ? ", another station registering on December" : "")
                                          .toStdString();
            test::WriteFolderFiles(path("Dati/Archivi"), crash.states[checked[k]]);
            QFile::remove(GetArchiveErrorFileName());
            if (otherStation)
                postOn(15, 12, 2023, "U0009", 3);
            {
                PostingCompletionReports reports;
                CompleteInterruptedQuickEdit();
            }
            const int failed = failures;
            if (QFile::exists(QuickEditRecordPath())) {
                ++failures;
                ADD_FAILURE() << "record left in " << state;
            }
            std::vector<QStringList> now;
            for (const auto& [m, y] : months)
                now.push_back(sheet(m, y));
            std::vector<QStringList> notBegun = before, whole = after;
            if (otherStation) {
                // Never written over: the other station's registration stays, after December's rows.
                if (!now[1].contains(stationRow)) {
                    ++failures;
                    ADD_FAILURE() << "the other station's registration lost in " << state;
                }
                notBegun[1] << stationRow;
                whole[1] << stationRow;
            }
            const bool named = [&] {
                QFile errors(GetArchiveErrorFileName());
                return errors.open(QIODevice::ReadOnly)
                       && QString::fromLatin1(errors.readAll()).contains(QFileInfo(GetJournalSheetPath(12, 2023)).fileName());
            }();
            // December as the other station left it from its old rows, the other months deleted: named.
            const bool decemberLeftNamed = otherStation && now[0] == after[0] && now[2] == after[2]
                                           && now[1] == notBegun[1] && named;
            if (now != notBegun && now != whole && !decemberLeftNamed && failures == failed) {
                ++failures;
                QStringList shown;
                for (const QStringList& rows : now)
                    shown << rows.join(u',');
                ADD_FAILURE() << "November/December/January " << shown.join(u" | ").toStdString() << " in " << state;
            }
            for (const auto& [m, y] : months)
                if (!totalsFollowSheet(m, y, state))
                    ++failures;
        }
    }
}


// A record of the run that is damaged or names what the run never writes (a month 13, a year 0, a
// changed byte, a sheet's new content carried for a place outside the archive folder) is never acted
// on: March's sheet and the file outside stay as they were, the record is put aside and named, and
// the next quick change runs.
TEST_F(QuickEditRegistrationsTest, AHostileRecordIsNeverActedOnAndNamed)
{
    const auto statePayload = [](qint32 month, qint32 year) {
        DocumentPostingRecord record;
        record.intended = kPostedJournal;
        QDataStream out(&record.payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << qint32(1) << qint32(1) << QChar(u'C') << quint32(1) << month << year << true << true;
        return EncodeDocumentPostingRecord(record);
    };
    const auto carriage = [](const QString& place, const QByteArray& before, const QByteArray& content) {
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << qint32(1) << place << true << QCryptographicHash::hash(before, QCryptographicHash::Sha256) << content;
        return FramedRecordCarriage(payload);
    };
    const QString outside = path("Fuori/M0300001.24");
    struct Case {
        const char* what;
        qint32 month, year;
        QString place;  // a carried replacement, with March's own, when not empty
        bool changedByte;
    };
    const Case cases[] = {
        {"a month 13", 13, 2024, {}, false},
        {"a year 0", 3, 0, {}, false},
        {"a changed byte", 3, 2024, {}, true},
        {"a place up from the folder", 3, 2024, "../../Fuori/M0300001.24", false},
        {"an absolute place", 3, 2024, outside, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(GetJournalSheetPath(3, 2024));
        QFile::remove(GetMonthlyTotalsPath("01", 2024));
        post(10, 3, "E0001", 100);
        post(11, 3, "U0001", 20);
        writeFile("Fuori/M0300001.24", "fuori");
        const QByteArray march = readFile("Dati/Archivi/M0300001.24");
        const QString record = QuickEditRecordPath();
        QByteArray state = statePayload(c.month, c.year);
        if (c.changedByte)
            state[state.size() / 2] = char(state[state.size() / 2] ^ 0x20);
        ASSERT_TRUE(WritePostingRecordInPlace(record, state));
        if (!c.place.isEmpty()) {
            ASSERT_TRUE(AppendPostingRecordFrame(record, carriage("M0300001.24", march, QByteArray())));
            ASSERT_TRUE(AppendPostingRecordFrame(record, carriage(c.place, "fuori", "scritto dal record")));
            ASSERT_TRUE(MarkCarriedReplacementsDue(record));
        }
        dialogs().Clear();
        QFile::remove(GetArchiveErrorFileName());
        {
            PostingCompletionReports reports;
            CompleteInterruptedQuickEdit();
        }
        EXPECT_EQ(readFile("Fuori/M0300001.24"), "fuori");
        EXPECT_EQ(readFile("Dati/Archivi/M0300001.24"), march);
        EXPECT_FALSE(QFile::exists(record));
        // Named to the user (in the archive log too, where a repeated message is not shown again).
        QFile errors(GetArchiveErrorFileName());
        ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromLatin1(errors.readAll()).contains("ModRapPN01.PsC è danneggiata"));
        // The next run is not stopped by it.
        dialogs().Clear();
        auto form = open(2);
        period(*form, QDate(2024, 3, 11), QDate(2024, 3, 11));
        test::RealClick(form->BitBtnRun);
        EXPECT_EQ(form->LabelRis->text(), "Cancellata 1 reg.");
        EXPECT_EQ(readFile("Fuori/M0300001.24"), "fuori");
        for (const QString& name : QDir(path("Dati/Archivi")).entryList({"ModRapPN*"}, QDir::Files))
            QFile::remove(path("Dati/Archivi/") + name);
    }
}


// A deletion across two years with a sheet or a year's totals another station holds: asked with
// nothing held; "No" on December's sheet leaves December as it is, "No" on 2023's totals changes
// 2023's sheets alone (their months marked for the next change to sum them), "Sì" once the other
// station let go deletes everything with its totals.
TEST_F(QuickEditRegistrationsTest, ABusySheetOrTotalsAcrossTwoYearsAreAskedAboutHoldingNothing)
{
    struct Case {
        const char* what;
        QString held;
        int answer;
        bool releasedWhileAsked;
        QStringList november, december, january;
        bool marksOf2023;
    };
    const QString dec = GetJournalSheetPath(12, 2023);
    const QString totals23 = GetMonthlyTotalsPath("01", 2023);
    const Case cases[] = {
        {"December's sheet given up", dec, kAnswerNo, false, {"10 E0001 100"}, {"5 E0001 30"}, {}, false},
        {"2023's totals given up", totals23, kAnswerNo, false, {"10 E0001 100"}, {}, {}, true},
        {"2023's totals waited for", totals23, kAnswerYes, true, {"10 E0001 100"}, {}, {}, false},
    };
    const std::pair<int, int> months[] = {{11, 2023}, {12, 2023}, {1, 2024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [m, y] : months) {
            QFile::remove(GetJournalSheetPath(m, y));
            QFile::remove(MonthlyTotalsPendingMarkPath(GetJournalSheetPath(m, y)));
        }
        QFile::remove(totals23);
        QFile::remove(GetMonthlyTotalsPath("01", 2024));
        postOn(10, 11, 2023, "E0001", 100);
        postOn(25, 11, 2023, "U0001", 20);
        postOn(5, 12, 2023, "E0001", 30);
        postOn(5, 1, 2024, "U0001", 7);
        ASSERT_TRUE(test::BecomeServerOfFiveStations());
        ASSERT_TRUE(test::HoldAsAnotherStation(c.held));
        QStringList names;
        for (const auto& [m, y] : months)
            names << GetJournalSheetPath(m, y);
        names << totals23 << GetMonthlyTotalsPath("01", 2024);
        names.removeAll(c.held);
        test::SeenWhileAsked seen;
        dialogs().Clear();
        dialogs().QueueScript(test::AnswerAfterLooking(c.answer, seen, names, {QuickEditRecordPath()},
                                                       c.releasedWhileAsked ? c.held : QString()));
        {
            auto form = open(2);
            period(*form, QDate(2023, 11, 20), QDate(2024, 1, 31));
            test::RealClick(form->BitBtnRun);
        }
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        EXPECT_EQ(sheet(11, 2023), c.november);
        EXPECT_EQ(sheet(12, 2023), c.december);
        EXPECT_EQ(sheet(1, 2024), c.january);
        EXPECT_FALSE(QFile::exists(QuickEditRecordPath()));
        for (const auto& [m, y] : months) {
            const bool marked = QFile::exists(MonthlyTotalsPendingMarkPath(GetJournalSheetPath(m, y)));
            EXPECT_EQ(marked, c.marksOf2023 && y == 2023) << m << "/" << y;
            totalsFollowSheet(m, y, c.what);
        }
        if (!c.releasedWhileAsked) {
            StationNumber = 3;
            ReleaseNamedLock(c.held);
            StationNumber = 1;
        }
        MultiUserMode = false;
    }
}

}  // namespace
}  // namespace zel
