/*
 * Drives the table row picker through its real form and checks three results: the return value,
 * the row written into the caller's grid and the bytes of the table file. A test writes a table,
 * then hands over a callback that plays the user while the form is shown in place of a modal loop.
 * The script must be installed before ShowTableRowPicker is called, because that call returns
 * after the form has closed. Table files hold two lines per row, the values closed by bars and
 * then the comment, and the form shows that comment as its last column.
 */
#include "masterdata/table_row_picker.h"

#include "archive/masterdata_hooks.h"
#include "archive/table_window.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/window_positions.h"
#include "masterdata/tests/sort_dialog_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>

namespace zel {
namespace {

// Ends each line with CR LF, the last one included, so "" stands for an empty comment: {"A|B|1|",
// ""} gives "A|B|1|\r\n\r\n".
QByteArray Crlf(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

// Holds the caller's grid and the settings that the picks share. Row 2 is the current row, where a
// pick lands, and its texts old1 to old4 show which cells were overwritten and which were left.
class TableRowPickerTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = ".Archivi";
        // The caller: a title column, then code, description, quantity and notes.
        caller = std::make_unique<QTableWidget>(4, 5);
        // The asterisks are there on purpose: the form must show these headers without them.
        const QStringList headers{"N.", "Codice*", "Descrizione", "*Quantità*", "Note"};
        for (int c = 0; c < headers.size(); ++c)
            SetGridCellText(caller.get(), 0, c, headers[c]);
        // Row 0 and column 0 become fixed, which is why a range starting at column 0 falls back to
        // column 1.
        SetGridFixedCells(caller.get(), 1, 1);
        for (int c = 1; c < 5; ++c)
            SetGridCellText(caller.get(), 2, c, QStringLiteral("old%1").arg(c));
        caller->setCurrentCell(2, 1);
    }
    void TearDown() override
    {
        // Runners capture locals of the test by reference, so none may stay installed once the
        // test has ended.
        InstallModalFormRunner(nullptr);
        RestoreDefaultMasterDataServices();
        caller.reset();
        test::ProgramFolderTest::TearDown();
    }

    void writeTable(const QByteArray& bytes) { writeFile("Dati/Archivi/Tab_Int_1.tab", bytes); }
    QByteArray table() const { return readFile("Dati/Archivi/Tab_Int_1.tab"); }

    // Opens the editor for real on the caller's columns 1..3; the runner plays the user's part.
    bool pick(const std::function<void(TFormTabGlo&)>& user, int first = 1, int last = 3,
              const QString& name = QStringLiteral("Tab_Int_1"))
    {
        // Some tests pick more than once, and a true left from an earlier call would hide a form
        // that never opened.
        opened = false;
        test::ScriptModalFormIfShown<TFormTabGlo>([&](TFormTabGlo& form) {
            opened = true;
            // Visibility checks and simulated clicks need a form that is really on screen. The
            // result handed back is whatever the callback's OK, cancel or double-click left in the
            // form.
            form.show();
            user(form);
            form.hide();
            return form.result();
        });
        return ShowTableRowPicker(caller.get(), integrate, QStringLiteral("Dati"), name, first, last);
    }

    // Skips the fixed title column, so entry 0 is caller column 1. With the default range 1 to 3
    // the fourth entry lies outside the pick and must stay "old4".
    QStringList callerRow(int row = 2) const
    {
        QStringList cells;
        for (int c = 1; c < 5; ++c)
            cells << GridCellText(caller.get(), row, c);
        return cells;
    }
    // Row 0 of the form's grid holds the headers and data starts at row 1. There is no title
    // column, so form column 0 matches the first caller column of the range.
    static QStringList headers(const TFormTabGlo& form)
    {
        QStringList cells;
        for (int c = 0; c < form.Grid->columnCount(); ++c)
            cells << GridCellText(form.Grid, 0, c);
        return cells;
    }
    static QStringList row(const TFormTabGlo& form, int r)
    {
        QStringList cells;
        for (int c = 0; c < form.Grid->columnCount(); ++c)
            cells << GridCellText(form.Grid, r, c);
        return cells;
    }
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid
    // itself.
    static void clickCell(TFormTabGlo& form, int r, int c)
    {
        test::RealClick(form.Grid->viewport(), form.Grid->visualRect(form.Grid->model()->index(r, c)).center());
    }
    // Works in edit mode, since view mode has no edit triggers. Return commits the text and moves
    // on to the next cell, so consecutive calls fill a row from left to right.
    static void typeCell(TFormTabGlo& form, const QString& text)
    {
        test::RealKeyClicks(form.Grid, text);
        test::RealKeyClick(form.Grid, Qt::Key_Return);
    }

    std::unique_ptr<QTableWidget> caller;
    // Passed to the picker by reference: it sets the box when the form opens and receives the
    // box's state afterwards.
    bool integrate = false;
    // Expectations inside a callback are silently skipped if the form never runs; this flag makes
    // that visible.
    bool opened = false;
};

// A name that is blank, or starts with a dot once leading spaces are ignored, makes the picker
// return false before any form is run.
TEST_F(TableRowPickerTest, NamesThatNameNoTableReturnAtOnce)
{
    for (const char* name : {"", "   ", ".Tab_Int_1", " .x"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pick([](TFormTabGlo&) {}, 1, 3, QString::fromLatin1(name)));
        EXPECT_FALSE(opened);
    }
}

TEST_F(TableRowPickerTest, ColumnsFollowTheCallersRangeAndHeaders)
{
    struct Case {
        int first, last;
        QStringList headers;
    };
    const Case cases[] = {
        {1, 3, {"Codice", "Descrizione", "Quantità", "Commento"}},
        // A fixed column or one past the end starts at the first data column.
        {0, 2, {"Codice", "Descrizione", "Commento"}},
        {9, 2, {"Codice", "Descrizione", "Commento"}},
        // No last column, or one past the end: the caller's last.
        {2, 0, {"Descrizione", "Quantità", "Note", "Commento"}},
        {3, 99, {"Quantità", "Note", "Commento"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers.join(",").toStdString());
        // The callback neither confirms nor cancels, as the headers are the whole point here and
        // the return value is ignored.
        pick([&c](TFormTabGlo& form) { EXPECT_EQ(headers(form), c.headers); }, c.first, c.last);
        EXPECT_TRUE(opened);
    }
}

TEST_F(TableRowPickerTest, LoadsPairsOfLinesAndKeepsThirtyFreeRows)
{
    QByteArray bytes = Crlf({"A||12|", "nota", "B|x", ""});
    // Counting starts at 3 because the two records above fill rows 1 and 2, so "R280" lands in
    // grid row 280.
    for (int n = 3; n <= 280; ++n)
        bytes += "R" + QByteArray::number(n) + "|||\r\n\r\n";
    writeTable(bytes);
    pick([this](TFormTabGlo& form) {
        EXPECT_EQ(row(form, 1), (QStringList{"A", "", "12", "nota"}));
        // "B|x" has fewer values than the table has columns; the missing cell loads as empty.
        EXPECT_EQ(row(form, 2), (QStringList{"B", "x", "", ""}));
        EXPECT_EQ(row(form, 280), (QStringList{"R280", "", "", ""}));
        // 311 rows: the header, 280 loaded rows and 30 free ones.
        EXPECT_EQ(form.Grid->rowCount(), 280 + 31);
        // View mode: the filter shows, the editing tools do not, cells cannot be typed over.
        EXPECT_TRUE(form.FilterEdit->isVisible());
        EXPECT_TRUE(form.ModifyButton->isVisible());
        for (QWidget* w : std::initializer_list<QWidget*>{form.ImportButton, form.ClearRowButton, form.LengthLabel,
                                                          form.MoveUpButton, form.ClearAllButton, form.SearchCombo,
                                                          form.FitColumnsBox})
            EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(form.Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(form.Grid->currentRow(), 1);
        form.CancelClick();
    });
    // A missing table opens empty.
    QFile::remove(path("Dati/Archivi/Tab_Int_1.tab"));
    pick([](TFormTabGlo& form) {
        EXPECT_EQ(form.Grid->rowCount(), TFormTabGlo::kInitialDataRows + 1);
        // Zero means that nothing below the header row is filled.
        EXPECT_EQ(LastUsedStringGridRow(form.Grid, 0, -1), 0);
    });
}

TEST_F(TableRowPickerTest, TypingPlusAndEnterInEditModeAreSavedWithThePick)
{
    writeTable(Crlf({"A|B|1|", "uno", "C|D|2|", "due"}));
    EXPECT_TRUE(pick([](TFormTabGlo& form) {
        test::RealClick(form.ModifyButton);
        EXPECT_FALSE(form.ModifyButton->isVisible());
        EXPECT_FALSE(form.FilterEdit->isVisible());
        EXPECT_TRUE(form.SearchCombo->isVisible());

        // "+" in row 1 stays as typed.
        clickCell(form, 1, 0);
        // Above row 1 there is just the header, so there is no value to copy and the plus sign
        // remains as text.
        typeCell(form, "+");
        EXPECT_EQ(GridCellText(form.Grid, 1, 0), "+");
        EXPECT_EQ(form.Grid->currentColumn(), 1);
        // Row 3: "+" takes the cell above, typed text is trimmed, Enter walks the row and wraps.
        clickCell(form, 3, 0);
        typeCell(form, "+");
        typeCell(form, "+");
        typeCell(form, "  55 ");
        // The label counts the characters of the current cell. After the third entry that is the
        // comment cell, still empty.
        EXPECT_EQ(form.LengthLabel->text(), "0 car.");
        // Column 3 is the last one, so Return goes on to row 4, column 0.
        typeCell(form, "tre");
        EXPECT_EQ(row(form, 3), (QStringList{"C", "D", "55", "tre"}));
        EXPECT_EQ(form.Grid->currentRow(), 4);
        EXPECT_EQ(form.Grid->currentColumn(), 0);
        clickCell(form, 3, 2);
        // "55" was typed with three blanks around it; a length of 2 shows that the trimmed text
        // was stored.
        EXPECT_EQ(form.LengthLabel->text(), "2 car.");
        test::RealClick(form.OkButton);
    }));
    // Row 3 is current when OK is clicked, so its first three cells go to caller columns 1 to 3.
    // The comment is not copied.
    EXPECT_EQ(callerRow(), (QStringList{"C", "D", "55", "old4"}));
    EXPECT_EQ(table(), Crlf({"+|B|1|", "uno", "C|D|2|", "due", "C|D|55|", "tre"}));
}

TEST_F(TableRowPickerTest, SavingKeepsCommentOnlyRowsAndDropsEmptyOnes)
{
    writeTable(Crlf({"A|B|C|", "", "E|F|G|", "x"}));
    pick([](TFormTabGlo& form) {
        form.ModifyClick();
        form.Grid->setCurrentCell(1, 0);
        // Blanks row 1 in place. Were the rows below moved up, E|F|G would land in row 1 and
        // survive into the saved file.
        form.ClearRowClick();
        SetGridCellText(form.Grid, 2, 0, QString());
        SetGridCellText(form.Grid, 2, 1, QString());
        SetGridCellText(form.Grid, 2, 2, QString());
        SetGridCellText(form.Grid, 2, 3, QStringLiteral("solo nota"));
        SetGridCellText(form.Grid, 6, 1, QStringLiteral("a|b"));
        form.Grid->setCurrentCell(6, 0);
        form.OkClick();
    });
    // Rows 1 and 3 to 5 are empty and vanish. Row 2 keeps its comment behind three empty values.
    // In row 6 the bar inside the cell becomes a space, because a bar separates values in the
    // file.
    EXPECT_EQ(table(), Crlf({"|||", "solo nota", "|a b||", ""}));
    // The caller gets the cell as it stands in the form, bar included, and not the text written to
    // the file.
    EXPECT_EQ(callerRow(), (QStringList{"", "a|b", "", "old4"}));
}

// With the box off, an empty table cell blanks the caller's cell; with it on, "old2" survives
// because the table has no text for that column.
TEST_F(TableRowPickerTest, IntegrateLeavesTheCallersCellsOfEmptyTableCells)
{
    writeTable(Crlf({"N||7|", ""}));
    struct Case {
        bool integrate;
        QStringList expected;
    };
    const Case cases[] = {
        {false, {"N", "", "7", "old4"}},
        {true, {"N", "old2", "7", "old4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrate);
        // The previous case wrote into this row, so the old texts are put back first.
        for (int col = 1; col < 5; ++col)
            SetGridCellText(caller.get(), 2, col, QStringLiteral("old%1").arg(col));
        // Starting from the opposite value forces a click on the box, so the final check proves
        // that the new state travelled back.
        integrate = !c.integrate;
        // The user sets the box; the caller keeps its state for the next call.
        EXPECT_TRUE(pick([&c](TFormTabGlo& form) {
            if (form.IntegrateBox->isChecked() != c.integrate)
                test::RealClick(form.IntegrateBox, QPoint(6, form.IntegrateBox->height() / 2));
            // Double-clicking a row picks it and closes the form, with no need for OK.
            test::RealDoubleClick(form.Grid->viewport(), form.Grid->visualRect(form.Grid->model()->index(1, 0)).center());
        }));
        EXPECT_EQ(integrate, c.integrate);
        EXPECT_EQ(callerRow(), c.expected);
    }
    // A pick in view mode leaves the file alone.
    EXPECT_EQ(table(), Crlf({"N||7|", ""}));
}

// Edits stay in the form's grid until OK. Cancelling after a typed cell and a full clear must
// leave both the file and the caller's row untouched.
TEST_F(TableRowPickerTest, CancelAfterEditsSavesNothing)
{
    const QByteArray original = Crlf({"A|B|1|", "uno"});
    writeTable(original);
    EXPECT_FALSE(pick([](TFormTabGlo& form) {
        test::RealClick(form.ModifyButton);
        clickCell(form, 1, 0);
        typeCell(form, "Z");
        test::RealClick(form.ClearAllButton);
        test::RealClick(form.CancelButton);
    }));
    EXPECT_EQ(table(), original);
    EXPECT_EQ(callerRow(), (QStringList{"old1", "old2", "old3", "old4"}));
}

// The filter ignores case, looks for part of a cell's text and closes up the matches: "m6" moves
// Rondella from row 3 to row 2. Comments are searched too.
TEST_F(TableRowPickerTest, FilterWorksOnTheSnapshotInAnyColumn)
{
    writeTable(Crlf({"Vite|M6|10|", "acciaio", "Dado|M8|5|", "ottone", "Rondella|M6|2|", ""}));
    pick([](TFormTabGlo& form) {
        test::RealKeyClicks(form.FilterEdit, "m6");
        EXPECT_EQ(row(form, 1), (QStringList{"Vite", "M6", "10", "acciaio"}));
        EXPECT_EQ(row(form, 2), (QStringList{"Rondella", "M6", "2", ""}));
        EXPECT_EQ(LastUsedStringGridRow(form.Grid, 0, -1), 2);
        // Dado was hidden by "m6" and still turns up here, so a new filter starts from the loaded
        // rows and not from the previous matches.
        form.FilterEdit->setText(QStringLiteral("OTTO"));
        EXPECT_EQ(row(form, 1), (QStringList{"Dado", "M8", "5", "ottone"}));
        // Nothing matches: an empty table; the pick then copies empty cells.
        form.FilterEdit->setText(QStringLiteral("ghisa"));
        EXPECT_EQ(LastUsedStringGridRow(form.Grid, 0, -1), 0);
        form.FilterEdit->clear();
        EXPECT_EQ(LastUsedStringGridRow(form.Grid, 0, -1), 3);
        form.FilterEdit->setText(QStringLiteral("ghisa"));
        form.OkClick();
    });
    EXPECT_EQ(callerRow(), (QStringList{"", "", "", "old4"}));
}

TEST_F(TableRowPickerTest, SearchComboFindsTurnsRedAndPicksWithEnter)
{
    writeTable(Crlf({"Vite|M6|10|", "", "Dado|M8|5|", ""}));
    EXPECT_TRUE(pick([](TFormTabGlo& form) {
        form.ModifyClick();
        // Taken before any failed search, as the reference for the colour change below.
        const QColor normal = form.SearchCombo->palette().color(QPalette::Base);
        form.SearchCombo->setEditText(QStringLiteral("m8"));
        // "m8" matches the second column of row 2, so the search ignores case and is not tied to
        // the code column.
        EXPECT_EQ(form.Grid->currentRow(), 2);
        EXPECT_TRUE(form.ContinueButton->isEnabled());
        form.SearchCombo->setEditText(QStringLiteral("ghisa"));
        EXPECT_FALSE(form.ContinueButton->isEnabled());
        EXPECT_NE(form.SearchCombo->palette().color(QPalette::Base), normal);
        form.SearchCombo->setEditText(QStringLiteral("dado"));
        // Return accepts the form with the row just found, which is why this pick returns true
        // without OK.
        test::RealKeyClick(form.SearchCombo, Qt::Key_Return);
    }));
    EXPECT_EQ(callerRow(), (QStringList{"Dado", "M8", "5", "old4"}));
}

TEST_F(TableRowPickerTest, SortAsksTheSortDialogForTheFilledRows)
{
    writeTable(Crlf({"B|z|3|", "", "A|y|1|", "", "C|x|2|", ""}));
    // One runner for the editor and the sort dialog it opens.
    test::SortDialogSeen seen;
    QStringList sortedCodes;
    // SortClick opens its dialog through this same runner while the call for the editor is still
    // in progress, so the runner must tell the two forms apart.
    InstallModalFormRunner([&](QDialog& dialog) {
        if (auto* sort = dynamic_cast<TFormTabOrd*>(&dialog)) {
            test::PlaySortDialog(*sort, seen);
            return sort->result();
        }
        auto* form = dynamic_cast<TFormTabGlo*>(&dialog);
        EXPECT_NE(form, nullptr);
        // EXPECT_NE does not stop the code, and ASSERT_NE cannot be used in a lambda that returns
        // a value, so the null case leaves by hand.
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        form->ModifyClick();
        // The current column is the one the sort dialog must preselect, here the quantity.
        form->Grid->setCurrentCell(1, 2);
        form->SortClick();
        // Read from the form, because the run ends as rejected and nothing reaches the caller or
        // the file.
        for (int r = 1; r <= 3; ++r)
            sortedCodes << GridCellText(form->Grid, r, 0);
        form->hide();
        return int(QDialog::Rejected);
    });
    ShowTableRowPicker(caller.get(), integrate, QStringLiteral("Dati"), QStringLiteral("Tab_Int_1"), 1, 3);
    // Without a shown dialog the recorded values below would mean nothing, so the test stops here.
    ASSERT_EQ(seen.shows, 1);
    EXPECT_EQ(seen.caption, "Ordina Dati");
    EXPECT_EQ(seen.label, "Dati");
    EXPECT_EQ(seen.firstRow, 1);
    EXPECT_EQ(seen.lastRow, 3);
    EXPECT_EQ(seen.order, kSortAscending);
    EXPECT_EQ(seen.column, 2);
    EXPECT_EQ(seen.columnType, kColumnText);
    EXPECT_EQ(seen.firstMovedColumn, 0);
    // The rows are sorted ascending on the preselected column.
    EXPECT_EQ(sortedCodes, (QStringList{"A", "C", "B"}));
}

TEST_F(TableRowPickerTest, ImportLoadsAnotherTableInPlaceOfThisOne)
{
    writeTable(Crlf({"A|B|1|", "uno"}));
    writeFile("Dati/Archivi/Altra.tab", Crlf({"X|Y|9|", "altra"}));
    // One runner for the editor and the table chooser it opens.
    bool chooserShown = false;
    // The picker, and the chooser of the table to import that its "Importa" opens.
    test::ScriptModalFormSequence(test::On<TFormTabGlo>([&](TFormTabGlo& form) {
        form.show();
        // The import button is hidden until edit mode is on.
        test::RealClick(form.ModifyButton);
        // The chooser's script runs inside this click, so the imported rows are already in the
        // grid on the next line.
        test::RealClick(form.ImportButton);
        EXPECT_EQ(row(form, 1), (QStringList{"X", "Y", "9", "altra"}));
        // One filled row means that the import replaced A|B|1 instead of adding to it.
        EXPECT_EQ(LastUsedStringGridRow(form.Grid, 0, -1), 1);
        form.Grid->setCurrentCell(1, 0);
        form.OkClick();
        form.hide();
    }),
                                  test::On<TFormLeggiTab>([&](TFormLeggiTab& chooser) {
                                      chooserShown = true;
                                      const QList<QListWidgetItem*> items =
                                          chooser.ListBox1->findItems("Altra", Qt::MatchFixedString);
                                      EXPECT_EQ(items.size(), 1);
                                      // The size check does not end the script, so an empty list
                                      // must not reach first().
                                      if (!items.isEmpty()) {
                                          chooser.ListBox1->setCurrentItem(items.first());
                                          chooser.ListBox1DblClick();
                                      }
                                  }));
    EXPECT_TRUE(ShowTableRowPicker(caller.get(), integrate, QStringLiteral("Dati"), QStringLiteral("Tab_Int_1"), 1, 3));
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(callerRow(), (QStringList{"X", "Y", "9", "old4"}));
    // The imported rows are now this table's; the other table stays as it was.
    EXPECT_EQ(table(), Crlf({"X|Y|9|", "altra"}));
    EXPECT_EQ(readFile("Dati/Archivi/Altra.tab"), Crlf({"X|Y|9|", "altra"}));
}

TEST_F(TableRowPickerTest, WithoutAStoredPlacementTheFormFitsItsRowsCentredOnTheMainWindow)
{
    writeTable(Crlf({"A|B|1|", "", "C|D|2|", ""}));
    // This hook is shared by the whole program, so it is put back at the end; otherwise later
    // tests would see the fake main window.
    const auto savedGeometry = MainWindowGeometry;
    MainWindowGeometry = [] { return std::optional<QRect>(QRect(200, 100, 800, 600)); };
    pick([](TFormTabGlo& form) {
        // A few rows: a low window, not below the least height.
        EXPECT_GE(form.height(), 223);
        EXPECT_LT(form.height(), 400);
        // The fake window's centre is 200 + 800 / 2 = 600 across and 100 + 600 / 2 = 400 down. Two
        // pixels of tolerance absorb the rounding of the halves.
        EXPECT_NEAR(form.x() + form.width() / 2, 600, 2);
        EXPECT_NEAR(form.y() + form.height() / 2, 400, 2);
    });
    MainWindowGeometry = savedGeometry;
}

TEST_F(TableRowPickerTest, ValueLinesKeepEmptyCells)
{
    EXPECT_EQ(JoinTableValueLine({"A", "", "12"}), "A||12|");
    // Leading blanks and tabs are dropped, the inner bar turns into a space, and the trailing
    // blank stays in front of the closing bar.
    EXPECT_EQ(JoinTableValueLine({" a|b ", "\tx"}), "a b |x|");
    EXPECT_EQ(SplitTableValueLine("A||12|", 3), (QStringList{"A", "", "12"}));
    // The result has exactly the requested number of cells: short lines are filled with empty
    // ones, and surplus values are cut off, as in the next check.
    EXPECT_EQ(SplitTableValueLine("A", 3), (QStringList{"A", "", ""}));
    EXPECT_EQ(SplitTableValueLine("A|B|C|D|", 2), (QStringList{"A", "B"}));
}

}  // namespace
}  // namespace zel
