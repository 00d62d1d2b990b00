/*
 * Drives the journal search form through its widgets and public methods and checks what the user
 * would see. Tests write account sheets into the fixture's folder, open a form, set criteria, run
 * the search, and compare the grid, labels and recorded dialogs with expected text. Sheets have to
 * be on disk before the search that reads them. Active account and month, today's date and access
 * rights are globals shared with the program, so the fixture sets a known start and tests that
 * switch access control on put it back.
 */
#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_search_form.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/text_preview.h"
#include "core/users_rights.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace zel {
namespace {

// One registration as a test lists it. The amount is given without a sign: the code decides the
// side, so {30, "U0001", "30 aprile", 30, 4} shows up as an expense and lowers the balance by 30.
struct Reg {
    int day;
    QString code;
    QString annotation;
    double amount;
    int progressive;
};

// Expected amounts go through the program's own formatter, so the tests compare values without
// spelling out separators or decimals.
QString Amt(double value)
{
    return FormatNumber(JournalAmountFormatCode, true, value);
}

// Gives each test three accounts, a small set of codes and a fixed today. The helpers write sheets
// in the program's file format and flatten the result grid into strings, so that one comparison
// covers whole rows.
class JournalSearchFormTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        ExchangeFolder = path("Altri/Tmp/");
        // Two lines per account, code then name. The digits are the account number used elsewhere:
        // 003 is the account whose rows a test puts in Msc00003.Unc, and the order here is the
        // order of the form's account check list.
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nSS003\r\nCassa unica\r\n");
        // The first letter of a code sets the side: E rows count as income, U rows as expense, and
        // X rows are comments that the form can leave out.
        writeFile("Dati/Archivi/CodCassa.cmv", "E0001\r\nVendite al banco\r\nE0002\r\nIncassi\r\nE1001\r\nVendite online\r\n"
                                               "U0001\r\nAcquisti merce\r\nX0001\r\nNota\r\n");
        // Today is pinned to 20/06/2025 because presets, default dates and the average balance are
        // counted from it. The active journal year below is 2024 on purpose different, so a
        // default taken from the wrong one of the two shows up.
        TodayDay = 20;
        TodayMonth = 6;
        TodayYear = 2025;
        ActivateAccountByName(QStringLiteral("Cassa"));
        ActiveJournalMonth = 6;
        ActiveJournalYear = 2024;
    }

    void TearDown() override
    {
        // Takes away any modal form script a test left installed, so it cannot reach into the next
        // test.
        InstallModalFormRunner(nullptr);
        test::JournalFolderTest::TearDown();
    }

    // The sheet of an account and month in the sheet format: date key, amount, annotation, code|number.
    void writeSheet(const QString& account, int month, int year, const std::vector<Reg>& regs)
    {
        // GetJournalSheetPath takes no account and works from the active one, so the account is
        // switched for the write and then restored. Without the restore, a test that writes
        // "Banca" last would open its form on "Banca".
        TSaveContoAttivo kept;
        SaveActiveAccount(kept);
        ActivateAccountByName(account);
        QByteArray text;
        for (const Reg& r : regs)
            text += QStringLiteral("%1\r\n%2\r\n%3\r\n%4|%5\r\n")
                        .arg(MakeDateKey35(r.day, month, year))
                        .arg(FormatJournalAmount(r.amount), r.annotation, r.code)
                        .arg(r.progressive)
                        .toLatin1();
        // The file is flushed when it goes out of scope at the end of this method, so the sheet is
        // complete before the caller can search.
        QFile file(GetJournalSheetPath(month, year));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        RestoreActiveAccount(kept);
    }

    // The form is prepared but not shown, which is enough for setting widgets and calling methods
    // directly. Tests that use real clicks, keys or focus call show() themselves. The form takes
    // its defaults from the globals, so these must be set before this call.
    std::unique_ptr<TFormpRicerc> openForm()
    {
        auto form = std::make_unique<TFormpRicerc>();
        form->Prepare();
        return form;
    }

    // The radio button comes first because choosing it can move the end date, as the preset test
    // shows. The dates set afterwards are then the ones that count.
    static void period(TFormpRicerc& form, QDate from, QDate to)
    {
        form.RadioButton_dal->setChecked(true);
        form.DateTimePicker_dal->setDate(from);
        form.DateTimePicker_al->setDate(to);
    }

    // Rows 1..last data row as "date|code|annotation|income|expense|balance".
    static QStringList rows(const TFormpRicerc& form, int columns = 6)
    {
        // Starts at 1 because row 0 is the heading. Rows with an empty code cell are dropped,
        // which keeps total and blank rows out of the comparison. The columns argument must be
        // large enough to include the code column, or the index below runs past the list; the
        // smallest value used is 3.
        QStringList texts;
        for (int r = 1; r <= form.LastDataRow(); ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << GridCellText(form.JvSg, r, c);
            if (!cells[kSearchCodeColumn].isEmpty())
                texts << cells.join(u'|');
        }
        return texts;
    }

    static QString cell(const TFormpRicerc& form, int row, int column) { return GridCellText(form.JvSg, row, column); }

    // Dialogs pile up over a test until dialogs().Clear() is called, so the list holds the
    // messages of each search since then, in order.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : dialogs().shown())
            texts << shown.request.text;
        return texts;
    }
};

// The sheets put a row just outside each end of the period: 14 March and 11 May must go, 15 March
// and 10 May must stay, and June is not reached. April is written with the 30th before the 1st, so
// the expected order also proves the sorting by date.
TEST_F(JournalSearchFormTest, APeriodReadsEachMonthWithinItsDaysWithBalanceAndTotals)
{
    writeSheet("Cassa", 3, 2024, {{14, "E0001", "14 marzo", 1, 1}, {15, "E0001", "15 marzo", 100, 2}});
    writeSheet("Cassa", 4, 2024, {{30, "U0001", "30 aprile", 30, 4}, {1, "E0002", "1 aprile", 10, 3}});
    writeSheet("Cassa", 5, 2024, {{10, "U0001", "10 maggio", 200, 5}, {11, "E0001", "11 maggio", 1, 6}});
    writeSheet("Cassa", 6, 2024, {{1, "E0001", "1 giugno", 1, 7}});
    auto form = openForm();
    period(*form, QDate(2024, 3, 15), QDate(2024, 5, 10));
    form->show();
    test::RealClick(form->BitBtn1);
    // The balance runs across the months: 100, then 100 + 10 = 110, then 110 - 30 = 80, then 80 -
    // 200 = -120.
    EXPECT_EQ(rows(*form), QStringList({"15/03/2024|E0001|15 marzo|" + Amt(100) + "||" + Amt(100),
                                        "01/04/2024|E0002|1 aprile|" + Amt(10) + "||" + Amt(110),
                                        "30/04/2024|U0001|30 aprile||" + Amt(30) + "|" + Amt(80),
                                        "10/05/2024|U0001|10 maggio||" + Amt(200) + "|" + Amt(-120)}));
    EXPECT_EQ(form->JournalSearchRowCount, 4);
    EXPECT_EQ(form->Label4->text(), "Trovate 4 reg.");
    // The total row follows straight after the four hits: 100 + 10 = 110 income and 30 + 200 = 230
    // expense.
    EXPECT_EQ(cell(*form, 5, kSearchAnnotationColumn), "Totale");
    EXPECT_EQ(cell(*form, 5, kSearchIncomeColumn), Amt(110));
    EXPECT_EQ(cell(*form, 5, kSearchExpenseColumn), Amt(230));
    EXPECT_EQ(cell(*form, 6, kSearchAnnotationColumn), "Saldo");
    // The closing balance is 110 - 230 = -120. A negative balance is shown without its sign in the
    // expense column, and the income cell stays empty.
    EXPECT_EQ(cell(*form, 6, kSearchExpenseColumn), Amt(120));
    EXPECT_EQ(cell(*form, 6, kSearchIncomeColumn), "");
    // The ordinal counts the hits, while the progressive is the number stored in the sheet. The
    // fourth hit carries number 5 because number 1 fell outside the period.
    EXPECT_EQ(cell(*form, 4, kSearchOrdinalColumn), "4");
    EXPECT_EQ(cell(*form, 4, kSearchProgressiveColumn), "5");
    EXPECT_EQ(cell(*form, 4, kSearchAccountColumn), "Cassa");
    EXPECT_TRUE(form->windowTitle().endsWith(" sul conto Cassa"));
    EXPECT_TRUE(dialogs().shown().empty());
}

// Runs a table of criteria over one sheet and compares the codes found, which are different for
// each row and so identify it.
TEST_F(JournalSearchFormTest, CriteriaAndTheirReverse)
{
    writeSheet("Cassa", 2, 2024, {{1, "E0001", "Vendita banco", 10, 1001},
                                  {2, "E0002", "Incasso fattura", 20, 1002},
                                  {3, "E1001", "Vendita online", 30, 1003},
                                  {4, "U0001", "Acquisto merce", 5, 1004},
                                  {5, "X0001", "Nota vendita", 0, 0}});
    // One search: the criteria to fill in and the codes expected back, in date order. An empty
    // description, annotation or progressive leaves its box unticked.
    struct Case {
        const char* mask;        // "-" leaves "Codice" unticked
        const char* description;
        const char* annotation;
        const char* progressive;
        bool different;
        bool comments;
        QStringList codes;
    };
    // A mask is matched from the start of the code and ignores case. In "*0*01" each * stands for
    // exactly one character: E0001 fits, but E1001 fails because its second character is not 0.
    // Reversing applies to each criterion on its own, not to the combination: "E" with "vendita"
    // reversed keeps rows that are neither E codes nor contain "vendita", which leaves U0001
    // alone. Reversing the combination would also have kept E0002 and X0001.
    const Case cases[] = {
        {"E00", "", "", "", false, true, {"E0001", "E0002"}},
        {"", "", "", "", false, true, {"E0001", "E0002", "E1001", "U0001", "X0001"}},  // a blank mask
        {"e", "", "", "", false, true, {"E0001", "E0002", "E1001"}},
        {"*0*01", "", "", "", false, true, {"E0001", "U0001", "X0001"}},
        {"-", "", "vendita", "", false, true, {"E0001", "E1001", "X0001"}},
        {"-", "", "vendita", "", true, true, {"E0002", "U0001"}},
        {"-", "acquisti", "", "", false, true, {"U0001"}},
        {"-", "", "", "1003", false, true, {"E1001"}},
        {"-", "", "", "1003", true, true, {"E0001", "E0002", "U0001", "X0001"}},
        {"E", "", "vendita", "", true, true, {"U0001"}},
        {"-", "", "", "", false, false, {"E0001", "E0002", "E1001", "U0001"}},
    };
    // The same form serves all cases, so each case sets every criterion it varies; nothing may
    // carry over from the case before.
    auto form = openForm();
    form->SpinEdit_anno->setValue(2024);
    for (const Case& c : cases) {
        const bool codeOn = QString(c.mask) != "-";
        form->CheckBox1->setChecked(codeOn);
        form->Edit1->setText(codeOn ? c.mask : "");
        form->Edit2->setText(c.description);
        // This box and the two set below come after their text, because editing a text can change
        // its box. The state set here is the one the search sees.
        form->CheckBox2->setChecked(*c.description != 0);
        form->Edit3->setText(c.annotation);
        form->CheckBox3->setChecked(*c.annotation != 0);
        form->Edit_np->setText(c.progressive);
        form->CheckBox_np->setChecked(*c.progressive != 0);
        form->CheckBox5->setChecked(c.different);
        form->CheckBox_X->setChecked(c.comments);
        form->RunJournalSearch();
        QStringList codes;
        // Stops at the hit count, so the total rows under the hits are not read as codes.
        for (int r = 1; r <= form->JournalSearchRowCount; ++r)
            codes << cell(*form, r, kSearchCodeColumn);
        EXPECT_EQ(codes, c.codes) << c.mask << "/" << c.annotation << "/" << c.progressive << "/" << c.different;
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

// Real key and mouse events are used because the behaviour under test hangs on the user's input:
// typing ticks the box, emptying the field unticks it.
TEST_F(JournalSearchFormTest, TypingTicksACriterionAndARightClickCopiesACellIntoIt)
{
    writeSheet("Cassa", 2, 2024, {{1, "E0001", "Vendita banco", 10, 1}, {2, "U0001", "Acquisto", 5, 2}});
    auto form = openForm();
    form->SpinEdit_anno->setValue(2024);
    form->show();
    form->Edit3->setFocus();
    test::RealKeyClicks(form->Edit3, "acq");
    EXPECT_TRUE(form->CheckBox3->isChecked());
    test::RealClick(form->BitBtn1);
    EXPECT_EQ(rows(*form, 3), QStringList("02/02/2024|U0001|Acquisto"));
    form->Edit3->setFocus();
    form->Edit3->selectAll();
    test::RealKeyClick(form->Edit3, Qt::Key_Delete);
    EXPECT_FALSE(form->CheckBox3->isChecked());

    // With the annotation unticked again both rows return, which puts E0001 in row 1 for the click
    // below.
    test::RealClick(form->BitBtn1);
    ASSERT_EQ(form->JournalSearchRowCount, 2);
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the table itself.
    const QRect codeCell = form->JvSg->visualItemRect(form->JvSg->item(1, kSearchCodeColumn));
    test::RealClick(form->JvSg->viewport(), codeCell.center(), Qt::RightButton);
    EXPECT_EQ(form->Edit1->text(), "E0001");
    EXPECT_TRUE(form->CheckBox1->isChecked());
}

TEST_F(JournalSearchFormTest, FurtherAccountsFollowWithTheBalanceGoingOnAndARefusedAccountIsSkipped)
{
    writeSheet("Cassa", 1, 2024, {{5, "E0001", "Cassa gennaio", 100, 1}});
    writeSheet("Banca", 1, 2024, {{3, "U0001", "Banca gennaio", 30, 2}});
    // This account keeps its rows in one file whatever the month or year, so the search has to
    // filter by date: "Fuori" lies in 2023 and must not appear. The %2 occurs twice and one arg()
    // call fills both, giving each record the amount 5.
    writeFile("Dati/Archivi/Msc00003.Unc", QStringLiteral("%1\r\n%2\r\nUnica\r\nE0001|3\r\n%3\r\n%2\r\nFuori\r\nE0001|4\r\n")
                                               .arg(MakeDateKey35(9, 1, 2024))
                                               .arg(FormatJournalAmount(5))
                                               .arg(MakeDateKey35(9, 1, 2023))
                                               .toLatin1());
    auto form = openForm();
    form->SpinEdit_anno->setValue(2024);
    form->CheckBox9->setChecked(true);
    form->CheckBox10->setChecked(true);
    form->RunJournalSearch();
    // Rows are grouped by account and not merged by date: Banca's 3 January follows Cassa's 5
    // January. The balance continues from one account to the next: 100, 100 - 30 = 70, 70 + 5 =
    // 75.
    EXPECT_EQ(rows(*form, 9),
              QStringList({"05/01/2024|E0001|Cassa gennaio|" + Amt(100) + "||" + Amt(100) + "|1|1|Cassa",
                           "03/01/2024|U0001|Banca gennaio||" + Amt(30) + "|" + Amt(70) + "|2|2|Banca",
                           "09/01/2024|E0001|Unica|" + Amt(5) + "||" + Amt(75) + "|3|3|Cassa unica"}));
    // The search visits the other accounts but must leave the user's active account as it was.
    EXPECT_EQ(ActiveAccountName, "Cassa");

    // A user with the right to account 01 alone: "Banca" and "Cassa unica" are skipped after the message.
    AccessControlOn = true;
    // The name, the user number and the entry at that index have to describe the same user.
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    UserAccounts[2].Rights = QString(60, u'X');
    UserAccounts[2].PartialAccess = "P01";
    form->RunJournalSearch();
    EXPECT_EQ(rows(*form, 3), QStringList("05/01/2024|E0001|Cassa gennaio"));
    // The same error twice in a row is shown once.
    EXPECT_EQ(shownTexts(), QStringList("Errore: Accesso \"Prima Nota\" non autorizzato"));
    // Access control is a global, so it is switched off again for the tests that follow. The
    // checks above are EXPECTs, which do not end the test, so this line is reached even when one
    // fails.
    AccessControlOn = false;
}

// Both years hold the same movements: 100 from 1 March, then 60 from 11 March. What differs is
// whether the year is the current one.
TEST_F(JournalSearchFormTest, TheAverageBalanceWeighsEachBalanceByItsDays)
{
    writeSheet("Cassa", 3, 2024, {{1, "E0001", "Primo", 100, 1}, {11, "U0001", "Secondo", 40, 2}});
    writeSheet("Cassa", 3, 2025, {{1, "E0001", "Primo", 100, 1}, {11, "U0001", "Secondo", 40, 2}});
    auto form = openForm();
    form->SpinEdit_anno->setValue(2024);
    form->RunJournalSearch();
    // 10 days at 100.
    EXPECT_EQ(form->Label2->text(), "Saldo medio " + Amt(100));
    EXPECT_EQ(form->Label2->toolTip(), "Saldo medio calcolato su 10 giorni");

    // This year: the days up to today (20/06/2025) at the last balance, 101 days at 60.
    form->SpinEdit_anno->setValue(2025);
    form->RunJournalSearch();
    // The plain average stops at the last row, 10 days at 100. The one in brackets runs on to
    // today: 11 March to 20 June is 20 + 30 + 31 + 20 = 101 days at 60, so (1000 + 6060) / 111,
    // about 63.60.
    EXPECT_EQ(form->Label2->text(), "Saldo medio " + Amt(100) + " (" + Amt((1000 + 101 * 60) / 111.0) + ")");
    EXPECT_EQ(form->Label2->toolTip(), "Saldo medio calcolato su 10 giorni (111 giorni al 20/06/2025)");

    // With an annotation criterion the hits are just part of the account's movements, and the
    // average is left blank.
    form->CheckBox3->setChecked(true);
    form->Edit3->setText("Primo");
    form->RunJournalSearch();
    EXPECT_EQ(form->JournalSearchRowCount, 1);
    EXPECT_EQ(form->Label2->text(), "");
}

TEST_F(JournalSearchFormTest, GroupingByMonthAndByDay)
{
    writeSheet("Cassa", 1, 2024, {{3, "E0001", "Uno", 10, 1}, {17, "U0001", "Due", 4, 2}, {17, "E0002", "Tre", 1, 3}});
    writeSheet("Cassa", 2, 2024, {{2, "E0001", "Quattro", 5, 4}});
    auto form = openForm();
    form->SpinEdit_anno->setValue(2024);
    form->RunJournalSearch();
    // The form is never shown here, so isVisible() would be false in any case. isVisibleTo() asks
    // whether the box would appear if the form did.
    EXPECT_TRUE(form->GroupRaggruppa->isVisibleTo(form.get()));
    // Index 4 groups by month. January becomes 10 + 1 = 11 income and 4 expense with balance 7;
    // February adds 5 and its balance goes on to 12. Cells that no longer describe a single row
    // show *.
    form->GroupJournalSearchRows(4);
    EXPECT_EQ(rows(*form, 7), QStringList({"01/2024|*|*|" + Amt(11) + "|" + Amt(4) + "|" + Amt(7) + "|*",
                                           "02/2024|*|*|" + Amt(5) + "||" + Amt(12) + "|*"}));
    // After grouping the count is the number of groups, and the totals move up to the row below
    // them.
    EXPECT_EQ(form->JournalSearchRowCount, 2);
    EXPECT_EQ(cell(*form, 3, kSearchAnnotationColumn), "Totale");
    EXPECT_EQ(cell(*form, 3, kSearchIncomeColumn), Amt(16));
    EXPECT_FALSE(form->GroupRaggruppa->isVisibleTo(form.get()));

    // Grouping replaces the rows in the grid and hides its own controls, so a fresh search is
    // needed before grouping in another way. Index 0 groups by day: the two rows of 17 January
    // merge, and the annotation becomes the weekday.
    form->RunJournalSearch();
    form->GroupJournalSearchRows(0);
    EXPECT_EQ(rows(*form, 6), QStringList({"03/01/2024|*|" + WeekdayFullNameOfText("03/01/2024") + "|" + Amt(10) + "||" + Amt(10),
                                           "17/01/2024|*|" + WeekdayFullNameOfText("17/01/2024") + "|" + Amt(1) + "|" + Amt(4) + "|" + Amt(7),
                                           "02/02/2024|*|" + WeekdayFullNameOfText("02/02/2024") + "|" + Amt(5) + "||" + Amt(12)}));
    EXPECT_TRUE(dialogs().shown().empty());
}

// The annotation is compared without case or punctuation, so "Fattura 12" equals "fattura-12!",
// and the code may differ. The third row drops out for its amount of 11, the fourth because its 10
// is an expense and not an income.
TEST_F(JournalSearchFormTest, DuplicatesKeepOnlyRowsWithTheSameAnnotationAndAmounts)
{
    writeSheet("Cassa", 1, 2024, {{3, "E0001", "Fattura 12", 10, 1},
                                  {4, "E0002", "fattura-12!", 10, 2},
                                  {5, "E0001", "Fattura 12", 11, 3},
                                  {6, "U0001", "Fattura 12", 10, 4}});
    auto form = openForm();
    form->SpinEdit_anno->setValue(2024);
    form->RunJournalSearch();
    form->FindDuplicateRegistrations();
    EXPECT_EQ(rows(*form, 3), QStringList({"03/01/2024*|E0001|Fattura 12", "04/01/2024*|E0002|fattura-12!"}));
    EXPECT_TRUE(dialogs().shown().empty());

    // These criteria leave the single U0001 row. A row with no partner is no duplicate, so the
    // message appears and the grid ends up empty.
    form->CheckBox3->setChecked(true);
    form->Edit3->setText("fattura 12");
    form->CheckBox1->setChecked(true);
    form->Edit1->setText("U");
    form->RunJournalSearch();
    form->FindDuplicateRegistrations();
    EXPECT_EQ(shownTexts(), QStringList("Non è stata trovata nessuna registrazione duplicata"));
    EXPECT_TRUE(rows(*form).isEmpty());
}

TEST_F(JournalSearchFormTest, RowsCopiedIntoTheClipboardReadBackAsASheet)
{
    writeSheet("Cassa", 1, 2024, {{3, "E0001", "Uno", 10.5, 1001}, {17, "U0001", "Due", 4, 1002}});
    auto form = openForm();
    form->SpinEdit_anno->setValue(2024);
    form->RunJournalSearch();
    // The clipboard is a file in the sheet format, which is why the ordinary sheet loader can read
    // it back.
    const QString clipboard = GetJournalSheetTempPath();

    form->CopySearchRowsToClipboard(false, false);
    LoadJournalSheet(clipboard, true);
    // An ASSERT, because the lines below index the rows and would read past the end of a shorter
    // list.
    ASSERT_EQ(JournalSheetRows.size(), 2u);
    EXPECT_EQ(JournalSheetRows[0].dateKey, MakeDateKey35(3, 1, 2024));
    EXPECT_EQ(JournalSheetRows[0].amount, 10.5);
    EXPECT_EQ(JournalSheetRows[0].annotation, "Uno");
    EXPECT_EQ(JournalSheetRows[0].code, "E0001");
    EXPECT_EQ(JournalSheetRows[0].progressive, 1001);
    EXPECT_EQ(JournalSheetRows[1].amount, 4);

    // Appended: a date that does not read keeps the previous row's date and is reported.
    SetGridCellText(form->JvSg, 2, kSearchDateColumn, "abc");
    // This copy takes the current row alone, so the two rows already in the file grow to three.
    form->JvSg->setCurrentCell(2, 0);
    form->CopySearchRowsToClipboard(true, true);
    EXPECT_EQ(shownTexts(), QStringList("Errore: data errata"));
    LoadJournalSheet(clipboard, true);
    ASSERT_EQ(JournalSheetRows.size(), 3u);
    EXPECT_EQ(JournalSheetRows[2].dateKey, 0);  // the first row written by this copy
    EXPECT_EQ(JournalSheetRows[2].annotation, "Due");

    // The current row is empty: nothing written and the clipboard file goes, appending or not.
    form->JvSg->setCurrentCell(10, 0);
    form->CopySearchRowsToClipboard(true, true);
    EXPECT_FALSE(QFile::exists(clipboard));
    // The loaded rows sit in a global list, which is emptied here so that later tests do not find
    // them.
    FreeJournalSheet();
}

// Saves from one form and loads into a second, newly opened one, so a value that comes back must
// have travelled through the file.
TEST_F(JournalSearchFormTest, AConfigurationComesBackAndAForeignOneChangesNothing)
{
    const QString file = path("Dati/prova.~11");
    {
        auto form = openForm();
        form->CheckBox_np->setChecked(true);
        form->Edit_np->setText("12");
        form->CheckBox1->setChecked(true);
        form->Edit1->setText("E0*");
        form->CheckBox3->setChecked(true);
        form->Edit3->setText("affitto");
        form->CheckBox4->setChecked(false);
        form->CheckBox5->setChecked(true);
        form->Edit_ElCod->setText("U0001");
        form->ComboBox1->setCurrentIndex(form->ComboBox1->findText("Banca"));
        period(*form, QDate(2023, 4, 1), QDate(2024, 2, 29));
        // Set although the period runs from date to date, because the year is saved even when it
        // is not the mode in use.
        form->SpinEdit_anno->setValue(2022);
        form->CheckBox9->setChecked(true);
        form->CheckListBox1->item(2)->setCheckState(Qt::Checked);
        form->SalvaIn(file);
    }
    const QStringList lines = QString::fromLatin1(readFile("Dati/prova.~11")).split("\r\n");
    ASSERT_GE(lines.size(), 83);
    EXPECT_EQ(lines[82], "ScNfilVx9Ukj");
    EXPECT_EQ(lines[8].toInt(), int(QDateToDateValue(QDate(2023, 4, 1))));

    auto form = openForm();
    form->CaricaDa(file);
    EXPECT_TRUE(form->CheckBox_np->isChecked());
    EXPECT_EQ(form->Edit_np->text(), "12");
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->Edit1->text(), "E0*");
    EXPECT_FALSE(form->CheckBox2->isChecked());
    EXPECT_TRUE(form->CheckBox3->isChecked());
    EXPECT_EQ(form->Edit3->text(), "affitto");
    EXPECT_FALSE(form->CheckBox4->isChecked());
    EXPECT_TRUE(form->CheckBox5->isChecked());
    EXPECT_EQ(form->Edit_ElCod->text(), "U0001");
    EXPECT_EQ(form->ComboBox1->currentText(), "Banca");
    EXPECT_TRUE(form->RadioButton_dal->isChecked());
    EXPECT_EQ(form->DateTimePicker_dal->date(), QDate(2023, 4, 1));
    EXPECT_EQ(form->DateTimePicker_al->date(), QDate(2024, 2, 29));
    EXPECT_EQ(form->SpinEdit_anno->value(), 2022);
    EXPECT_TRUE(form->CheckBox9->isChecked());
    QString ticks;
    for (int i = 0; i < form->CheckListBox1->count(); ++i)
        ticks += form->CheckListBox1->item(i)->checkState() == Qt::Checked ? "S" : "N";
    EXPECT_EQ(ticks, "NNS");
    EXPECT_TRUE(dialogs().shown().empty());

    // A file of the due-date summary (flags on lines 9 and 10) and one cut short are refused.
    QByteArray summary;
    for (int line = 1; line <= 82; ++line)
        summary += line == 10 ? "1\r\n" : line == 21 ? "Rossi\r\n" : "\r\n";
    summary += "ScNfilVx9Ukj\r\n";
    writeFile("Dati/riepilogo.~11", summary);
    writeFile("Dati/corto.~11", "1\r\n\r\n1\r\n");
    for (const char* name : {"Dati/riepilogo.~11", "Dati/corto.~11"}) {
        // Cleared for each file so that exactly one message, naming that file, is expected. The
        // values loaded earlier must survive the refusal.
        dialogs().Clear();
        form->CaricaDa(path(name));
        ASSERT_EQ(dialogs().shown().size(), 1u) << name;
        EXPECT_TRUE(dialogs().last().request.text.contains(name)) << name;
        EXPECT_TRUE(form->CheckBox_np->isChecked());
        EXPECT_EQ(form->Edit3->text(), "affitto");
        EXPECT_EQ(form->DateTimePicker_dal->date(), QDate(2023, 4, 1));
    }
}

TEST_F(JournalSearchFormTest, AnInvertedPeriodStopsAndALongOneAsksFirst)
{
    writeSheet("Cassa", 1, 2024, {{3, "E0001", "Uno", 10, 1}});
    auto form = openForm();
    period(*form, QDate(2024, 2, 1), QDate(2024, 1, 31));
    form->RunJournalSearch();
    EXPECT_EQ(shownTexts(), QStringList("Errore: Intervallo errato"));
    EXPECT_EQ(form->JournalSearchRowCount, 0);

    // The period covers twelve years, above the limit of ten. The answer is queued before the
    // search because the question comes up while it runs. "No" leaves no rows; "Yes" goes on and
    // finds the one row of January 2024.
    for (const bool yes : {false, true}) {
        dialogs().Clear();
        dialogs().QueueAnswer(yes ? kAnswerYes : kAnswerNo);
        period(*form, QDate(2013, 1, 1), QDate(2024, 12, 31));
        form->RunJournalSearch();
        EXPECT_EQ(shownTexts(), QStringList("Confermi elaborazione superiore a 10 anni"));
        EXPECT_EQ(form->JournalSearchRowCount, yes ? 1 : 0);
    }
}

TEST_F(JournalSearchFormTest, PeriodPresetsAndTheRememberedPeriod)
{
    auto form = openForm();
    // The form opens on the active journal's year, while the end date already holds today,
    // 20/06/2025. Choosing the date period then moves that end to 31/12/2024.
    EXPECT_TRUE(form->RadioButton_anno->isChecked());
    EXPECT_EQ(form->SpinEdit_anno->value(), 2024);
    EXPECT_EQ(form->DateTimePicker_dal->date(), QDate(2024, 1, 1));
    EXPECT_EQ(form->DateTimePicker_al->date(), QDate(2025, 6, 20));
    form->show();
    test::RealClick(form->RadioButton_dal);
    EXPECT_EQ(form->DateTimePicker_al->date(), QDate(2024, 12, 31));
    // The indexes are positions in the form's list of presets: 2 is February with its leap day, 14
    // and 16 are the second and fourth quarters, 17 is the whole year. 19 and 22 are counted from
    // today: one day before and two days after.
    const struct {
        int index;
        QDate from, to;
    } presets[] = {{2, QDate(2024, 2, 1), QDate(2024, 2, 29)},   {14, QDate(2024, 4, 1), QDate(2024, 6, 30)},
                   {16, QDate(2024, 10, 1), QDate(2024, 12, 31)}, {17, QDate(2024, 1, 1), QDate(2024, 12, 31)},
                   {19, QDate(2025, 6, 19), QDate(2025, 6, 19)},  {22, QDate(2025, 6, 22), QDate(2025, 6, 22)}};
    for (const auto& p : presets) {
        // Each preset starts from the same date in 2024, so a result cannot be left over from the
        // preset before.
        form->DateTimePicker_dal->setDate(QDate(2024, 5, 5));
        form->PeriodChosen(p.index);
        EXPECT_EQ(form->DateTimePicker_dal->date(), p.from) << p.index;
        EXPECT_EQ(form->DateTimePicker_al->date(), p.to) << p.index;
    }
    form->RememberPeriod();
    // The last preset left 22/06/2025 in the form. A new form must open on that period instead of
    // on the year.
    auto again = openForm();
    EXPECT_TRUE(again->RadioButton_dal->isChecked());
    EXPECT_EQ(again->DateTimePicker_dal->date(), QDate(2025, 6, 22));
}

TEST_F(JournalSearchFormTest, TheSheetButtonOpensTheRowsMonthAndSearchesAgain)
{
    writeSheet("Cassa", 1, 2024, {{3, "E0001", "Uno", 10, 1}});
    writeSheet("Banca", 4, 2024, {{9, "E0001", "Banca aprile", 7, 2}});
    auto form = openForm();
    form->SpinEdit_anno->setValue(2024);
    form->CheckBox9->setChecked(true);
    form->CheckBox10->setChecked(true);
    form->RunJournalSearch();
    ASSERT_EQ(form->JournalSearchRowCount, 2);
    form->show();
    const QRect second = form->JvSg->visualItemRect(form->JvSg->item(2, kSearchAnnotationColumn));
    // Selecting a row brings up the sheet button, whose hint names that row's month: row 2 is
    // Banca's April.
    test::RealClick(form->JvSg->viewport(), second.center());
    ASSERT_TRUE(form->Button_Sch->isVisible());
    EXPECT_EQ(form->Button_Sch->toolTip(), "Visualizza la scheda di Prima Nota del mese di Aprile");
    QString opened;
    // The script has to be in place before the click, because the click does not return until the
    // modal sheet closes. The active account and month are read while the sheet is open, which
    // shows they were switched to the row's own.
    test::ScriptModalForm<TFormpScheda>([&](TFormpScheda& sheet) {
        opened = ActiveAccountName + " " + QString::number(ActiveJournalMonth) + "/" + QString::number(ActiveJournalYear);
        sheet.reject();
    });
    test::RealClick(form->Button_Sch);
    EXPECT_EQ(opened, "Banca 4/2024");
    // Closing the sheet runs the search again, and the selection must still be on the same row.
    EXPECT_EQ(form->JournalSearchRowCount, 2);
    EXPECT_EQ(form->JvSg->currentRow(), 2);
}

TEST_F(JournalSearchFormTest, ThePrintLeavesOutTheAccountAndTakesTheTotalsWhenAsked)
{
    writeSheet("Cassa", 1, 2024, {{3, "E0001", "Vendita", 10, 1}, {5, "U0001", "Spesa", 4, 2}});
    auto form = openForm();
    form->SpinEdit_anno->setValue(2024);
    form->RunJournalSearch();
    form->show();
    PreviewModeFlags = "NNNN";  // the text preview
    // The box decides whether the totals are printed; the rows themselves appear both times. The
    // preview is scripted anew in each round, before the click that opens it.
    for (const bool totals : {true, false}) {
        form->CheckBox4->setChecked(totals);
        QString printed;
        test::ScriptModalForm<TFormAnteprimaSt>([&](TFormAnteprimaSt& preview) {
            printed = preview.PlainText();
            return int(QDialog::Rejected);
        });
        test::RealClick(form->BitBtn2);
        EXPECT_TRUE(printed.contains("Vendita")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("Spesa"));
        EXPECT_FALSE(printed.contains("Conto"));  // the title says "sul conto"
        EXPECT_EQ(printed.contains("Totale"), totals);
    }
}

}  // namespace
}  // namespace zel
