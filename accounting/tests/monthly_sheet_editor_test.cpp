/*
 * Drives the monthly sheet editor from a loaded file to the grid and back to the sheet and the
 * year's totals. Most tests write a sheet, let a TFormpScheda load it, change cells directly or
 * through real key events, save, and compare the files, the dialogs shown and the window's state.
 * The active account, month, today's day and next progressive are globals that the set-up fixes,
 * and the form depends on them, so they must be set before a form loads. Later tests cover what
 * happens around the window: station locks, access rights, postings made while it is open, and
 * saves interrupted between the two files.
 */
#include "accounting/journal_accounts.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/monthly_sheet_editor.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/posting_file_guard.h"
#include "core/slot_file.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "core/window_positions.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/planted_links.h"
#include "testsupport/window_reopening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>


namespace zel {
namespace {

// Holds the account and code tables shared by the tests, and helpers that read the grid, the files
// and the dialogs as plain text so that whole rows can be compared at once.
class MonthlySheetEditorTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nSS004\r\nCassa unica\r\n");
        // Each code is followed by its description. Codes with E are income, U expense and X a
        // plain note; the "[12,50]" in E0002 is an amount that the editor takes out of the
        // description.
        writeFile("Dati/Archivi/CodCassa.cmv", "E0001\r\nVendite al banco\r\nE0002\r\nIncasso fisso [12,50]\r\n"
                                               "U0001\r\nAcquisti merce\r\nU0002\r\nAffitto\r\nX0001\r\nNota\r\n");
        // The account is activated by name, so Conti.Dat has to be written before this call.
        ActivateAccountByName(QStringLiteral("Cassa"));
        ActiveJournalMonth = 3;
        ActiveJournalYear = 2024;
        // Today's day is fixed because typing 0 in the day column means today, shown as "09".
        TodayDay = 9;
        // The first row that needs a new number gets 1000, the next 1001, which lets tests expect
        // exact progressives.
        NextJournalProgressive = 1000;
    }

    void TearDown() override
    {
        // A scripted modal runner would otherwise outlive its test and answer windows opened by
        // the next one.
        InstallModalFormRunner(nullptr);
        test::JournalFolderTest::TearDown();
    }

    // Empty lines are skipped, so a registration counts as four lines only when its annotation is
    // not blank. Text is decoded as Latin-1, the encoding of the sheets.
    QStringList lines(const QString& relative) const
    {
        return QString::fromLatin1(readFile(relative)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    static QString cell(const TFormpScheda& form, int row, int column)
    {
        return GridCellText(form.StringGrid1, row, column);
    }

    // Writes the cells directly, without the keyboard rules for codes, days and amounts. Cells
    // beyond the given list keep their text. Tests that need the form to count as changed call
    // SetModified themselves.
    static void set(TFormpScheda& form, int row, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            SetGridCellText(form.StringGrid1, row, c, cells[c]);
    }

    // Types into a cell as the user does and leaves it with Enter.
    static void type(TFormpScheda& form, int row, int column, const QString& text)
    {
        // Key events go to the widget with the focus and to its current cell, so both are set
        // before typing.
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentCell(row, column);
        test::RealKeyClicks(form.StringGrid1, text);
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    }

    static QString totals(const TFormpScheda& form, int row)
    {
        QStringList texts;
        for (QLabel* label : form.LabelTotals[size_t(row)])
            texts << label->text();
        return texts.join(u'|');
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : dialogs().shown())
            texts << shown.request.text;
        return texts;
    }
};

// 5 March (day only, as older sheets hold it) and 2 March 2024, then a comment with an amount.
const QByteArray kMarchSheet = "5\r\n"
                               " 1.25000000000000E+0001\r\n"
                               "Vendita\r\n"
                               "E0001|1002\r\n"
                               "1012107\r\n"
                               " 3.00000000000000E+0000\r\n"
                               "Caff\xe8\r\n"
                               "U0001|1001\r\n"
                               "1012115\r\n"
                               " 9.00000000000000E+0000\r\n"
                               "Solo nota\r\n"
                               "X0001|1003\r\n";

TEST_F(MonthlySheetEditorTest, DayAndDateKeyRules)
{
    struct Case {
        const char* typed;
        const char* shown;
        bool error;
    } days[] = {{"", "", false},      {"0", "09", false},   {"7", "07", false}, {"31", "31", false},
                {"32", "32", true},   {"45", "45", true},   {"abc", "abc", true}, {"-3", "09", false}};
    // A day of 0 or less becomes today without an error, while 32 or "abc" keeps the typed text
    // and raises the flag, so the user can see and correct it.
    for (const Case& c : days) {
        bool error = false;
        EXPECT_EQ(NormalizeSheetDayText(c.typed, error), c.shown) << c.typed;
        EXPECT_EQ(error, c.error) << c.typed;
    }
    struct KeyCase {
        const char* text;
        bool single;
        int key;
        bool dateError;
        bool numericError;
    } keys[] = {
        {"", false, MakeDateKey35(0, 3, 2024), false, false}, {"07", false, MakeDateKey35(7, 3, 2024), false, false},
        {"0", false, MakeDateKey35(0, 3, 2024), false, false}, {"32", false, 0, true, false},
        {"-1", false, 0, true, false},
        {"15/06/2023", true, MakeDateKey35(15, 6, 2023), false, false}, {"", true, 0, false, false},
        {"abc", true, 0, true, false},
    };
    // In a monthly sheet a blank day or 0 is accepted and gives the month's key with day 0. A day
    // out of range gives key 0 and a date error, and so does -1, which the typing rule above would
    // have turned into today. In a single sheet a blank date gives key 0 with no error.
    for (const KeyCase& c : keys) {
        bool dateError = false;
        bool numericError = false;
        EXPECT_EQ(SheetRowDateKey(c.text, c.single, 3, 2024, dateError, numericError), c.key) << c.text;
        EXPECT_EQ(dateError, c.dateError) << c.text;
        EXPECT_EQ(numericError, c.numericError) << c.text;
    }
}

TEST_F(MonthlySheetEditorTest, AMonthlySheetLoadsWithItsTotalsAndSavesBack)
{
    writeFile("Dati/Archivi/M0300001.24", kMarchSheet);
    // January and February: 100 and 50 in, 30 out.
    QByteArray totalsFile;
    for (int m = 1; m <= 24; ++m) {
        const double value = m == 1 ? 100 : m == 2 ? 50 : m == 13 ? 30 : m == 15 ? 7 : 0;
        totalsFile += FormatJournalAmount(value).toLatin1() + "\r\n";
    }
    writeFile("Dati/Archivi/SLD00001.24", totalsFile);

    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    EXPECT_EQ(form.windowTitle(), "Scheda di Marzo 2024 - Cassa");
    EXPECT_EQ(form.StringGrid1->rowCount(), 151);
    EXPECT_EQ(cell(form, 0, 0), "gg");
    // Sorted by date: 2 March first; the comment shows no amount.
    EXPECT_EQ(QStringList({cell(form, 1, 0), cell(form, 1, 1), cell(form, 1, 2), cell(form, 1, 3), cell(form, 1, 4),
                           cell(form, 1, 5)}),
              QStringList({"02", "U0001", "Caffè", "", "3,00", "1001"}));
    EXPECT_EQ(cell(form, 2, 3), "12,50");
    EXPECT_EQ(cell(form, 2, 4), "");
    EXPECT_EQ(cell(form, 3, 3) + cell(form, 3, 4), "");
    // The cursor starts on the first free row, after the three loaded ones.
    EXPECT_EQ(form.StringGrid1->currentRow(), 4);
    EXPECT_EQ(form.LoadedRowCount(), 3);
    // The month's part comes from the sheet and the earlier part from the totals file: 12,50 +
    // (100 + 50) = 162,50. The balance line below is income less expense: 12,50 - 3,00 = 9,50 and
    // 150 - 30 = 120. The 9 on the X0001 row counts in neither.
    EXPECT_EQ(totals(form, 0), "12,50|150,00|162,50");
    EXPECT_EQ(totals(form, 1), "3,00|30,00|33,00");
    EXPECT_EQ(totals(form, 2), "9,50|120,00|129,50");
    EXPECT_FALSE(form.Modified());

    // A row typed with day 32 is saved with key 0 and one "data errata".
    set(form, 4, {"32", "U0002", "Affitto", "", "400,00", ""});
    // A wrong day does not stop the save; it is reported once and the row is still written.
    ASSERT_TRUE(form.SaveSheetFromEditor(false, false));
    EXPECT_EQ(shownTexts().filter("data errata").size(), 1);
    // Rows are written in grid order, so the row with key 0 stays last. The bare day 5 becomes the
    // full key 1012110, the note's amount, which the grid did not show, is written as 0, and the
    // row without a progressive gets 1000.
    EXPECT_EQ(lines("Dati/Archivi/M0300001.24"),
              QStringList({"1012107", " 3.00000000000000E+0000", "Caffè", "U0001|1001",  //
                           "1012110", " 1.25000000000000E+0001", "Vendita", "E0001|1002",  //
                           "1012115", " 0.00000000000000E+0000", "Solo nota", "X0001|1003",  //
                           "0", " 4.00000000000000E+0002", "Affitto", "U0002|1000"}));
    // The month's entries of the totals take the sheet's; the others stay.
    LoadMonthlyTotals("01", 2024);
    EXPECT_EQ(MonthlyIncomeTotals[3], 12.5);
    // 3 + 400: the row with the wrong day still counts in the month of its sheet, and the old 7 is
    // replaced, not added to.
    EXPECT_EQ(MonthlyExpenseTotals[3], 403);
    EXPECT_EQ(MonthlyIncomeTotals[1], 100);
    // Index 3 - 2 is January, whose expense the save must leave at 30.
    EXPECT_EQ(MonthlyExpenseTotals[3 - 2], 30);
}

TEST_F(MonthlySheetEditorTest, ASingleSheetShowsFullDatesAndOnlyTheMonthsTotals)
{
    ActivateAccountByName(QStringLiteral("Cassa unica"));
    ASSERT_TRUE(ActiveAccountSingleSheet);
    // A single sheet's file name carries the account number, 00004, but no month or year.
    writeFile("Dati/Archivi/Msc00004.Unc", "1011860\r\n 2.00000000000000E+0001\r\nVendita\r\nE0001|7\r\n");
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    EXPECT_EQ(form.windowTitle(), "Scheda - Cassa unica");
    EXPECT_EQ(cell(form, 0, 0), "data");
    int d = 0, m = 0, y = 0;
    SplitDateKey35(1011860, d, m, y);
    EXPECT_EQ(cell(form, 1, 0), FormatDateText(d, m, y));
    EXPECT_FALSE(form.ToolButtonApri->isEnabled());
    // The form has not been shown, so isVisible() would be false for these labels in either case;
    // isHidden() tells which ones were hidden explicitly.
    EXPECT_TRUE(form.LabelHeadings[0]->isHidden());
    EXPECT_TRUE(form.LabelTotals[0][1]->isHidden());
    EXPECT_FALSE(form.LabelTotals[0][0]->isHidden());

    set(form, 2, {"15/06/2023", "U0001", "Spesa", "", "5", ""});
    // A typed "5" is stored in the 23-character form and the full date as a key, the same format
    // that monthly sheets use.
    ASSERT_TRUE(form.SaveSheetFromEditor(false, false));
    EXPECT_EQ(lines("Dati/Archivi/Msc00004.Unc"),
              QStringList({"1011860", " 2.00000000000000E+0001", "Vendita", "E0001|7",  //
                           QString::number(MakeDateKey35(15, 6, 2023)), " 5.00000000000000E+0000", "Spesa", "U0001|1000"}));
    EXPECT_FALSE(fileExists("Dati/Archivi/SLD00004.24"));  // single sheets keep no monthly totals
}

TEST_F(MonthlySheetEditorTest, TheGridGrowsBeyondSixtyRegistrations)
{
    // The counts stand on both sides of the limit: 60 registrations keep the usual 151 rows,
    // header included, and 61 give 211.
    for (const int count : {60, 61}) {
        QByteArray sheet;
        // The remainder keeps the days between 1 and 28, valid in March: i = 27 gives day 28 and i
        // = 28 starts again at 1.
        for (int i = 0; i < count; ++i)
            sheet += QByteArray::number(MakeDateKey35(1 + i % 28, 3, 2024)) + "\r\n 1.00000000000000E+0000\r\nRiga\r\nE0001|"
                     + QByteArray::number(i) + "\r\n";
        writeFile("Dati/Archivi/M0300001.24", sheet);
        TFormpScheda form;
        form.LoadSheetIntoEditor(false);
        EXPECT_EQ(form.StringGrid1->rowCount(), count == 60 ? 151 : 211);
        // With 1,00 on each row the total equals the count, so a registration lost in loading
        // would show here.
        EXPECT_EQ(form.LabelTotals[0][0]->text(), count == 60 ? "60,00" : "61,00");
    }
}

TEST_F(MonthlySheetEditorTest, TypedCellsFollowTheSheetRules)
{
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    // The form must be on screen for the focus and the real key events below to reach the grid.
    form.show();

    // A typed description fragment becomes its code; the description fills the annotation and
    // Enter walks an income row to "Entrate" and then to the next row.
    type(form, 1, 0, "0");
    EXPECT_EQ(cell(form, 1, 0), "09");  // today
    EXPECT_EQ(form.StringGrid1->currentColumn(), 1);
    // No cell is selected first: Enter on the day has already moved the cursor to the code column.
    // Calling type() here would hide a cursor that went to the wrong place.
    test::RealKeyClicks(form.StringGrid1, "banco");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(cell(form, 1, 1), "E0001");
    EXPECT_EQ(cell(form, 1, 2), "Vendite al banco");
    // The progressive is given while the row is being typed, before any save, so this row takes
    // 1000 and the rows below take 1001 and 1002.
    EXPECT_EQ(cell(form, 1, 5), "1000");
    EXPECT_EQ(form.StringGrid1->currentColumn(), 2);
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(form.StringGrid1->currentColumn(), 3);
    test::RealKeyClicks(form.StringGrid1, "1234,5");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(cell(form, 1, 3), FormatNumber(JournalAmountFormatCode, true, 1234.5));
    // Enter on the amount ends the row and goes to the day of the next one.
    EXPECT_EQ(form.StringGrid1->currentRow(), 2);
    EXPECT_EQ(form.StringGrid1->currentColumn(), 0);
    EXPECT_TRUE(form.Modified());

    // "+" copies the row above; a blank code takes the code above; an expense row goes to "Uscite".
    test::RealKeyClicks(form.StringGrid1, "+");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(cell(form, 2, 0), "09");
    // A short code is completed: the letter in upper case and the number filled to four digits, so
    // "u1" is U0001.
    test::RealKeyClicks(form.StringGrid1, "u1");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(cell(form, 2, 1), "U0001");
    EXPECT_EQ(cell(form, 2, 2), "Acquisti merce");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(form.StringGrid1->currentColumn(), 4);
    test::RealKeyClicks(form.StringGrid1, "abc");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    // Text that is no amount stays in the cell and is reported once, so the user can correct it
    // instead of typing it again.
    EXPECT_EQ(cell(form, 2, 4), "abc");
    EXPECT_EQ(shownTexts().filter("Valore numerico errato (abc)").size(), 1);

    type(form, 3, 2, "Senza codice");
    EXPECT_EQ(cell(form, 3, 2), "Senza codice");
    EXPECT_EQ(cell(form, 3, 5), "1002");
    // Typing into the code cell and leaving it blank takes the code above.
    form.StringGrid1->setCurrentCell(3, 1);
    // The space opens the cell's editor and the backspace empties it, so Enter then leaves a blank
    // cell that has been edited.
    test::RealKeyClick(form.StringGrid1, Qt::Key_Space);
    test::RealKeyClick(form.StringGrid1, Qt::Key_Backspace);
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(cell(form, 3, 1), "U0001");

    // Bad days: the text stays with "Giorno errato".
    dialogs().Clear();
    type(form, 4, 0, "45");
    EXPECT_EQ(cell(form, 4, 0), "45");
    EXPECT_EQ(shownTexts(), QStringList({"Errore: Giorno errato"}));

    // "+" in row 1 stays as typed; a code with a bracketed amount fills an empty amount.
    type(form, 1, 2, "+");
    EXPECT_EQ(cell(form, 1, 2), "+");
    type(form, 5, 1, "e2");
    EXPECT_EQ(cell(form, 5, 1), "E0002");
    EXPECT_EQ(cell(form, 5, 2), "Incasso fisso");
    // The amount in the brackets of E0002 has moved to "Entrate", and the annotation above holds
    // the description without it.
    EXPECT_EQ(cell(form, 5, 3), "12,50");
    // Skipping the annotation: Enter in "Codice" goes straight to the amount.
    form.CheckSkipAnnotation->setChecked(true);
    // The check box alone is not enough: StorePreferences is what puts its state into the setting
    // the grid follows.
    form.StorePreferences();
    type(form, 6, 1, "U2");
    EXPECT_EQ(form.StringGrid1->currentColumn(), 4);
    // The setting is held outside the form and would otherwise stay on after this test.
    SkipAnnotationEntry() = false;
}

TEST_F(MonthlySheetEditorTest, MovingDuplicatingAndClearingRows)
{
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    set(form, 1, {"01", "E0001", "Uno", "1,00", "", "1500"});
    set(form, 2, {"02", "E0001", "Due", "2,00", "", "1501"});
    set(form, 3, {"03", "U0001", "Tre", "", "3,00", "1502"});
    set(form, 4, {"04", "U0001", "Quattro", "", "4,00", "1503"});
    set(form, 9, {"", "", "", "", "", "77"});  // a stray progressive below the used rows

    // Rows 3-4 above row 2.
    form.StringGrid1->setCurrentCell(4, 2);
    // The block ends at the cursor: with the cursor on row 4 and a count of 2, rows 3 and 4 move
    // up by one place.
    form.SpinMoveRows->setValue(2);
    form.MoveRowsClick(false);
    EXPECT_EQ(QStringList({cell(form, 1, 2), cell(form, 2, 2), cell(form, 3, 2), cell(form, 4, 2)}),
              QStringList({"Uno", "Tre", "Quattro", "Due"}));
    // Moving numbers the used rows again from 1 in their new order, replacing 1500 to 1503. The
    // stray 77 on row 9 is cleared, so it cannot be taken for a used row's number.
    EXPECT_EQ(QStringList({cell(form, 1, 5), cell(form, 2, 5), cell(form, 3, 5), cell(form, 4, 5)}),
              QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(cell(form, 9, 5), "");
    // The cursor follows the block: "Quattro", on row 4 before, is now on row 3.
    EXPECT_EQ(form.StringGrid1->currentRow(), 3);
    EXPECT_TRUE(form.Modified());

    // Duplicating shifts the rows below and gives the copy a new number.
    form.StringGrid1->setCurrentCell(1, 0);
    form.ButtonDuplicaClick();
    EXPECT_EQ(cell(form, 2, 2), "Uno");
    // The copy takes its number from the global counter, 1000, and not from the 1 to 4 just given
    // by the move.
    EXPECT_EQ(cell(form, 2, 5), "1000");
    EXPECT_EQ(cell(form, 5, 2), "Due");
    EXPECT_EQ(form.StringGrid1->rowCount(), 151);
    // With the last row in use the grid grows rather than lose it.
    const int last = form.StringGrid1->rowCount() - 1;
    set(form, last, {"28", "U0002", "Ultima", "", "1,00", "9"});
    form.StringGrid1->setCurrentCell(last, 0);
    form.ButtonDuplicaClick();
    // The grid grows by 150 rows at once, from 151 to 301, and the copy lands on row 151, which
    // did not exist before.
    EXPECT_EQ(form.StringGrid1->rowCount(), 151 + 150);
    EXPECT_EQ(cell(form, last, 2), "Ultima");
    EXPECT_EQ(cell(form, last + 1, 2), "Ultima");

    // "Cancella Tutte le righe" asks first.
    dialogs().QueueAnswer(kAnswerNo);
    // The answer is queued before the click because the question is asked and answered inside it.
    form.ClearAllRowsClick();
    EXPECT_EQ(cell(form, 1, 2), "Uno");
    dialogs().QueueAnswer(kAnswerYes);
    form.ClearAllRowsClick();
    EXPECT_EQ(form.LastUsedRow(), 0);
}

TEST_F(MonthlySheetEditorTest, AnEmptySheetIsDeletedAndItsMonthZeroed)
{
    writeFile("Dati/Archivi/M0300001.24", kMarchSheet);
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    for (int r = 1; r <= 3; ++r)
        set(form, r, {"", "", "", "", "", ""});
    // Blanking the rows in the grid is enough: the save finds nothing to write, deletes the file
    // and still brings March's totals to 0. The totals file itself stays, since it holds the other
    // months too.
    ASSERT_TRUE(form.SaveSheetFromEditor(false, false));
    EXPECT_FALSE(fileExists("Dati/Archivi/M0300001.24"));
    LoadMonthlyTotals("01", 2024);
    EXPECT_EQ(MonthlyIncomeTotals[3], 0);
    EXPECT_EQ(MonthlyExpenseTotals[3], 0);
    EXPECT_TRUE(fileExists("Dati/Archivi/SLD00001.24"));
}

TEST_F(MonthlySheetEditorTest, ASheetThatCannotBeWrittenKeepsTheGridAndItsChanges)
{
    // A folder with something in it stands where the sheet file should go, so a file can neither
    // be written there nor take its place.
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/M0300001.24/x")));
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    set(form, 1, {"01", "E0001", "Uno", "1,00", "", ""});
    form.SetModified();
    EXPECT_FALSE(form.SaveSheetFromEditor(false, false));
    EXPECT_EQ(shownTexts(), QStringList({"Errore: Nel salvataggio scheda"}));
    EXPECT_TRUE(form.Modified());
    EXPECT_EQ(cell(form, 1, 2), "Uno");
    // The totals are written after the sheet; a sheet that fails must leave them untouched, or
    // they would count rows that no file holds.
    EXPECT_FALSE(fileExists("Dati/Archivi/SLD00001.24"));
    // " Ok " does not report a save that failed; the close question keeps the window.
    dialogs().QueueAnswer(kAnswerCancel);
    form.ToolButtonOkClick();
    EXPECT_FALSE(form.SavedFlag());
    EXPECT_FALSE(form.Closed());
}

// A link planted in place of a file "Salva" writes (the sheet, its month's mark, the year's totals)
// refuses the save by its name in the window, nothing written through it, the grid kept.
TEST_F(MonthlySheetEditorTest, SalvaNamesALinkInPlaceOfAFileItWrites)
{
    ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    const QString sheet = GetJournalSheetPath(3, 2024);
    // Three places, each with a link to an existing target and with a dangling one, make six
    // saves.
    for (const QString& place : {sheet, MonthlyTotalsPendingMarkPath(sheet), GetMonthlyTotalsPath(ActiveAccountNumber, 2024)}) {
        for (const bool dangling : {false, true}) {
            TFormpScheda form;
            form.LoadSheetIntoEditor(false);
            // Planted after the form has loaded, so it is the save that meets the link.
            const test::PlantedLink link(place, path("Fuori"), dangling);
            SCOPED_TRACE(place.toStdString() + ", " + link.kind());
            set(form, 1, {"01", "E0001", "Uno", "1,00", "", ""});
            form.SetModified();
            form.show();
            dialogs().Clear();
            test::RealClick(form.ToolButtonSalva);
            // The texts are joined because the name of the file may be in any of the messages
            // shown.
            const QString told = shownTexts().join(u'|');
            EXPECT_TRUE(told.contains("Il file " + place + " è un collegamento a ")) << told.toStdString();
            EXPECT_TRUE(form.Modified());
            EXPECT_EQ(cell(form, 1, 2), "Uno");
            // The refusal alone does not prove that the link's target was left as it was, so the
            // target is checked as well.
            link.ExpectNothingWrittenThrough();
        }
    }
}

TEST_F(MonthlySheetEditorTest, LockedEditingAndTheRowLockOfBlocUsers)
{
    writeFile("Dati/Archivi/M0300001.24", kMarchSheet);
    // This setting is shared by the forms created later, so it is switched off again before the
    // second part, which tests a different lock.
    LockSheetEditing() = true;
    {
        TFormpScheda form;
        form.LoadSheetIntoEditor(false);
        form.ApplySheetEditLock();
        EXPECT_FALSE(form.BitBtnOk->isEnabled());
        EXPECT_FALSE(form.ToolButtonOk->isEnabled());
        EXPECT_FALSE(form.ButtonDuplica->isEnabled());
        EXPECT_EQ(form.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        form.SetModified();
        // The form is marked as changed, yet it closes without asking, since a locked sheet has
        // nothing that could be saved.
        form.reject();
        EXPECT_TRUE(form.Closed());
        EXPECT_TRUE(dialogs().shown().empty());  // changes go without a question
    }
    LockSheetEditing() = false;

    // A user under "BLOC" types only after the loaded rows.
    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    UserAccounts[2].Rights = QString(60, u'L');
    UserAccounts[2].PartialAccess = "BLOC";
    // The rights are read with the user already set above; "BLOC" then protects the three rows
    // found at load, so row 4 is the first that can be typed in.
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    type(form, 2, 2, "Cambiata");
    EXPECT_EQ(cell(form, 2, 2), "Vendita");
    // The button follows the current row: off on a loaded row, on again once the cursor is on a
    // new one.
    EXPECT_FALSE(form.ButtonCancella->isEnabled());
    type(form, 4, 2, "Nuova");
    EXPECT_EQ(cell(form, 4, 2), "Nuova");
    EXPECT_TRUE(form.ButtonCancella->isEnabled());
}

// The sheet moved at its first opening, then closed five times for each way of closing it: "OK" as
// it is, the others changed, their question first cancelled (the window stays, no place written)
// and then answered "No". It comes back where it was moved, and "No" writes nothing.
TEST_F(MonthlySheetEditorTest, TheSheetComesBackWhereItWasHoweverClosed)
{
    writeFile("Dati/Archivi/M0300001.24", kMarchSheet);
    const QRect moved(70, 40, 1120, 700);
    // Takes a pointer to the member rather than a button, because each opening builds a new form
    // and the button must be looked up on that one.
    const auto button = [](QPushButton* TFormpScheda::*which) {
        return test::ClickToClose([which](QWidget& form) { return static_cast<TFormpScheda&>(form).*which; });
    };
    const struct {
        const char* how;
        test::WindowCloser close;
        bool asks;
    } closes[] = {
        {"OK", button(&TFormpScheda::BitBtnOk), false},
        {"Annulla", button(&TFormpScheda::BitBtnAnnulla), true},
        {"title bar", test::CloseFromTitleBar(), true},
        {"Esc", test::PressEscape(), true},
    };
    const auto open = [] {
        auto form = std::make_unique<TFormpScheda>();
        form->LoadSheetIntoEditor(false);
        return std::unique_ptr<QWidget>(std::move(form));
    };
    const auto change = [](QWidget& form) { static_cast<TFormpScheda&>(form).SetModified(); };
    for (const auto& close : closes) {
        SCOPED_TRACE(std::string(close.how) + (close.asks ? ", changed" : ""));
        // Removes the position saved by the previous way of closing, so that each way has to store
        // the moved frame itself.
        QFile::remove(GetWindowPositionFileName(QStringLiteral("FormpScheda")));
        const QByteArray sheet = readFile("Dati/Archivi/M0300001.24");
        // The closer that cancels first marks the form as changed, is refused once, and then
        // closes with "No". "OK" is used directly because it is tried on an unchanged sheet.
        const test::WindowCloser closer =
            close.asks ? test::CloseAfterACancelledQuestion(dialogs(), change, close.close, kAnswerNo) : close.close;
        const std::vector<QRect> frames = test::FramesOverReopenings({open, closer}, 5, moved);
        // Asserted, since the loop below indexes five frames.
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
        if (close.asks) {
            EXPECT_EQ(readFile("Dati/Archivi/M0300001.24"), sheet);
        }
    }
}

TEST_F(MonthlySheetEditorTest, ConversionsAreAskedAboutOnOk)
{
    writeFile("Dati/Archivi/M0300001.24", "5\r\n 3.87254000000000E+0003\r\nVendita\r\nE0001|1\r\n");
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    // At the fixed rate of 1936,27 lire to the euro, 3872,54 becomes 2,00.
    form.ConvertAmounts(true);
    EXPECT_EQ(cell(form, 1, 3), "2,00");
    EXPECT_EQ(form.ConversionCount(), 1);
    dialogs().QueueAnswer(kAnswerNo);
    form.BitBtnOkClick();
    // The question is about saving, not about closing: after "No" the window closes and the file
    // keeps the amount in lire.
    EXPECT_FALSE(form.SavedFlag());
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(dialogs().shown().front().request.text, "C'è stata una conversione Euro-Lire, vuoi lo stesso salvare");
    EXPECT_EQ(lines("Dati/Archivi/M0300001.24")[1], " 3.87254000000000E+0003");
}

TEST_F(MonthlySheetEditorTest, OpeningLocksTheSheetAndGivesTheActiveAccountBack)
{
    writeFile("Dati/Archivi/M0300001.24", kMarchSheet);
    // Typing, then "Si" to the close question saves.
    int shown = 0;
    test::ScriptModalForm<TFormpScheda>([&shown, this](TFormpScheda& form) {
        ++shown;
        // Only the first window is scripted to type. Answering "Si" during reject() makes the
        // editor save before it closes.
        if (shown == 1) {
            EXPECT_EQ(form.windowTitle(), "Scheda di Marzo 2024 - Cassa");
            set(form, 4, {"20", "U0002", "Affitto", "", "10", ""});
            form.SetModified();
            dialogs().QueueAnswer(kAnswerYes);
            form.reject();
        }
        return int(QDialog::Rejected);
    });
    // True although the script returns Rejected: the result tells whether the sheet was saved, not
    // how the dialog ended.
    EXPECT_TRUE(OpenMonthlySheetEditor());
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(QString::fromLatin1(readFile("Dati/Archivi/M0300001.24")).contains("Affitto"));

    // " Apri " opens the chosen sheet in the same run; the caller's month comes back at the end.
    shown = 0;
    // The March sheet opens the chooser from inside, and the chosen April sheet follows.
    test::ScriptModalFormSequence(test::On<TFormpScheda>([&shown](TFormpScheda& form) {
                                      ++shown;
                                      form.ToolButtonApriClick();
                                      return QDialog::Rejected;
                                  }),
                                  test::On<TFormpScSche>([](TFormpScSche& chooser) {
                                      chooser.SetMonth(4);
                                      chooser.BitBtnOkClick();
                                      return QDialog::Accepted;
                                  }),
                                  test::On<TFormpScheda>([&shown](TFormpScheda& form) {
                                      ++shown;
                                      EXPECT_EQ(form.windowTitle(), "Scheda di Aprile 2024 - Cassa");
                                      return QDialog::Rejected;
                                  }));
    // Two windows were opened but neither saved, so the result is false. The month chosen inside,
    // April, must not stay active for the caller.
    EXPECT_FALSE(OpenMonthlySheetEditor());
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ActiveJournalMonth, 3);

    // Held by another station: the window is never shown.
    MultiUserMode = true;
    StationCount = 5;
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    StationNumber = 3;
    StationName = "CASSA";
    // The lock is taken as station 3, and the station is then changed to 1. One process can so
    // play both sides, because a lock belongs to the station number set when it is taken.
    ASSERT_TRUE(TakeNamedLock(GetJournalSheetPath(3, 2024)));
    StationNumber = 1;
    StationName = "SERVER";
    shown = 0;
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(OpenMonthlySheetEditor());
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Prima Nota Contabile risulta occupato dalla postazione N° 3"))
        << dialogs().last().request.text.toStdString();
    EXPECT_EQ(ActiveAccountName, "Cassa");
    EXPECT_EQ(ActiveJournalMonth, 3);

    // Refused access: nothing opens.
    MultiUserMode = false;
    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    UserAccounts[2].Rights = QString(60, u'N');
    dialogs().Clear();
    EXPECT_FALSE(OpenMonthlySheetEditor());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(MonthlySheetEditorTest, SalvaKeepsWhatWasPostedMeanwhileAndRefusesOverRemovedOrChangedRows)
{
    writeFile("Dati/Archivi/M0300001.24", kMarchSheet);
    TFormpScheda form;
    // Loaded before the posting below, so the form knows three rows while the file will have four.
    form.LoadSheetIntoEditor(false);
    set(form, 4, {"20", "U0002", "Affitto", "", "10,00", ""});
    // A document of the month posted to the same sheet while the window is open.
    ASSERT_TRUE(AppendJournalRegistration(9, 3, 2024, 1, 2000, "E0001", "Fattura 5", 50));
    dialogs().Clear();
    ASSERT_TRUE(form.SaveSheetFromEditor(false, false));
    const QStringList saved = lines("Dati/Archivi/M0300001.24");
    // Five registrations of four lines: the three loaded, the one typed and the one posted
    // meanwhile.
    EXPECT_EQ(saved.size(), 5 * 4) << saved.join(" | ").toStdString();
    EXPECT_EQ(saved.filter("Fattura 5").size(), 1);
    EXPECT_EQ(saved.filter("Affitto").size(), 1);
    EXPECT_TRUE(saved.contains("E0001|2000"));
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().contains("1 registrazioni aggiunte")) << shownTexts().first().toStdString();
    // The grid shows it and the month's totals count it once: 12,50 + 50 in, 3 + 10 out.
    EXPECT_EQ(cell(form, 5, 2), "Fattura 5");
    // The posted row goes after the typed one, which keeps row 4.
    EXPECT_EQ(cell(form, 5, 3), "50,00");
    LoadMonthlyTotals("01", 2024);
    EXPECT_EQ(MonthlyIncomeTotals[3], 62.5);
    EXPECT_EQ(MonthlyExpenseTotals[3], 13);
    // The mark that stands while the totals are behind the sheet is removed once both are written.
    EXPECT_FALSE(fileExists("Dati/Archivi/M0300001.24.sld"));
    // Saved again: nothing is taken twice.
    dialogs().Clear();
    // The first save has made the posted row part of what the form knows, so the second must not
    // report or add it again.
    ASSERT_TRUE(form.SaveSheetFromEditor(false, false));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(" | ").toStdString();
    EXPECT_EQ(lines("Dati/Archivi/M0300001.24").size(), 5 * 4);

    // A registration removed, or changed, meanwhile: the rows shown are not written over the sheet.
    const std::function<void()> changes[] = {
        [] {
            // RemoveJournalRegistration is called alone here, outside a posting, and this object
            // declares that for the length of the call.
            const PostingFileWritesOutsideTransaction meanwhile("an undo's removal, the routine alone");
            ASSERT_TRUE(RemoveJournalRegistration(9, 3, 2024, 1, "E0001", "Fattura 5"));
        },
        [this] {
            QByteArray bytes = readFile("Dati/Archivi/M0300001.24");
            // The new text has the same length and the sheet the same number of rows, so the save
            // has to compare contents to notice it.
            bytes.replace("Vendita", "Vendite");
            writeFile("Dati/Archivi/M0300001.24", bytes);
        },
    };
    // The same error again is shown only after a while.
    PinClock(QDateTime(QDate(2024, 3, 9), QTime(10, 0)));
    for (const auto& change : changes) {
        // Both changes lead to the same message; without moving the clock the second would not be
        // shown and the count of one would fail.
        AdvancePinnedClock(60000);
        TFormpScheda second;
        second.LoadSheetIntoEditor(false);
        set(second, second.LastUsedRow() + 1, {"21", "U0002", "Altra", "", "1,00", ""});
        second.SetModified();
        change();
        // Read after the change, so the comparison shows that the refused save itself wrote
        // nothing.
        const QByteArray before = readFile("Dati/Archivi/M0300001.24");
        dialogs().Clear();
        EXPECT_FALSE(second.SaveSheetFromEditor(false, false));
        ASSERT_EQ(shownTexts().size(), 1);
        EXPECT_TRUE(shownTexts().first().contains("non sono state salvate")) << shownTexts().first().toStdString();
        EXPECT_TRUE(second.Modified());
        EXPECT_EQ(readFile("Dati/Archivi/M0300001.24"), before);
        // " Ok " keeps the window when the close question's save is refused.
        dialogs().QueueAnswer(kAnswerCancel);
        second.ToolButtonOkClick();
        EXPECT_FALSE(second.SavedFlag());
    }
    // The clock is shared, so it must run again for whatever comes next.
    UnpinClock();
}

TEST_F(MonthlySheetEditorTest, TheUsersOwnOpenSheetDoesNotBlockItsPosting)
{
    writeFile("Dati/Archivi/M0300001.24", kMarchSheet);
    MultiUserMode = true;
    StationCount = 5;
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    StationNumber = 1;
    StationName = "SERVER";
    const QString lockName = GetJournalSheetPath(3, 2024);
    bool posted = false;
    bool heldAfterPosting = false;
    bool otherStationKeptOut = false;
    test::ScriptModalForm<TFormpScheda>([&](TFormpScheda& form) {
        set(form, 4, {"20", "U0002", "Affitto", "", "10,00", ""});
        form.SetModified();
        // Posted by the same station that holds the sheet's lock through the open window. Results
        // are kept in variables and checked after the window has closed.
        posted = AppendJournalRegistration(9, 3, 2024, 1, 2000, "E0001", "Fattura 5", 50);
        heldAfterPosting = HoldsNamedLock(lockName);
        // Plays another station for one attempt at the lock. The number goes back to 1 before " Ok
        // ", so that the save and the release are made by the station that holds it.
        StationNumber = 3;
        otherStationKeptOut = !TakeNamedLock(lockName);
        StationNumber = 1;
        form.ToolButtonOkClick();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(OpenMonthlySheetEditor());
    EXPECT_TRUE(posted);
    EXPECT_TRUE(heldAfterPosting);
    EXPECT_TRUE(otherStationKeptOut);
    // The posting left the lock in place while the window was open; closing the window is what
    // releases it.
    EXPECT_FALSE(HoldsNamedLock(lockName));
    for (const QString& text : shownTexts())
        EXPECT_FALSE(text.contains("occupato")) << text.toStdString();
    const QStringList saved = lines("Dati/Archivi/M0300001.24");
    EXPECT_EQ(saved.filter("Fattura 5").size(), 1) << saved.join(" | ").toStdString();
    EXPECT_EQ(saved.filter("Affitto").size(), 1);
    LoadMonthlyTotals("01", 2024);
    // 12,50 + 50 in, and 3 + 10 out on the next line: the typed and the posted rows are both
    // counted, once each.
    EXPECT_EQ(MonthlyIncomeTotals[3], 62.5);
    EXPECT_EQ(MonthlyExpenseTotals[3], 13);
    EXPECT_FALSE(fileExists("Dati/Archivi/M0300001.24.sld"));
    MultiUserMode = false;
}

// "Salva" writes the sheet, then the month's totals: in every state a kill or a power cut leaves,
// the month's totals follow the sheet, or its "totals pending" mark stands for the next change to
// sum the month again.
TEST_F(MonthlySheetEditorTest, SalvaLeavesTheTotalsWithTheSheetOrMarkedPendingInEveryStateAKillOrPowerCutLeaves)
{
    // A first save turns the sheet into the editor's own form and creates the totals file, so that
    // the starting state already has totals matching its sheet.
    writeFile("Dati/Archivi/M0300001.24", kMarchSheet);
    {
        TFormpScheda form;
        form.LoadSheetIntoEditor(false);
        form.SetModified();
        ASSERT_TRUE(form.SaveSheetFromEditor(false, false));
    }
    const QString sheet = GetJournalSheetPath(3, 2024);
    // The snapshot must come before the log starts, and the log must cover just the save being
    // studied: the interrupted states are built by applying its operations to these files.
    const test::FolderFiles before = test::ReadFolderFiles(path("Dati/Archivi"));
    test::FileOperationLog log;
    {
        TFormpScheda form;
        form.LoadSheetIntoEditor(false);
        set(form, 4, {"20", "U0002", "Affitto", "", "10,00", ""});
        form.SetModified();
        ASSERT_TRUE(form.SaveSheetFromEditor(false, false));
    }
    log.Stop();
    // The seed decides which states are built and checked; it is printed with them so that a
    // failing run can be repeated.
    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(path("Dati/Archivi"), before, log.operations(), seed);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 40);
    test::PrintCrashStates("a sheet saved by its editor", crash, checked, seed);
    int failures = 0;
    // Stops after three failures, as one wrong order of writes tends to break many states in the
    // same way.
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const QString state = QStringLiteral("state %1 of %2").arg(checked[k]).arg(crash.states.size());
        test::WriteFolderFiles(path("Dati/Archivi"), crash.states[checked[k]]);
        // With the mark present the totals may be behind the sheet, because the next change will
        // sum the month again.
        if (OwnFileExists(MonthlyTotalsPendingMarkPath(sheet)))
            continue;
        LoadMonthlyTotals(ActiveAccountNumber, 2024);
        double income = 0, expense = 0;
        LoadJournalSheet(sheet, true);
        // Whatever is not income is added to expense here, the X0001 note included. That does no
        // harm because the first save wrote the note's amount as 0.
        for (const RecJournalRow& row : JournalSheetRows)
            (IsIncomeMovementCode(row.code) ? income : expense) += row.amount;
        FreeJournalSheet();
        // Exact comparison is possible since 12.5, 3 and 10 and their sums have exact values as
        // doubles.
        if (MonthlyIncomeTotals[3] != income || MonthlyExpenseTotals[3] != expense) {
            ++failures;
            ADD_FAILURE() << "totals " << MonthlyIncomeTotals[3] << "/" << MonthlyExpenseTotals[3] << ", sheet " << income
                          << "/" << expense << " in " << state.toStdString();
        }
    }
}

}  // namespace
}  // namespace zel
