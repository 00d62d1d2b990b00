/*
 * Drives the table-picking window and the lookup functions behind it without a user: a test writes
 * small .tab files, installs a script for the dialog, calls a picker, and the script runs inside
 * that call. A .tab file holds pairs of lines, a code and then its comment, which appear as
 * columns 0 and 1 of the grid from row 1 down, with headings in row 0. The script must be
 * installed before the picker is called, because the picker returns only once the window has
 * closed. Results come back by three routes: the picker's output string, shared globals such as
 * TableChosenComment and TableChoiceConfirmed, and the bytes of the saved file.
 */
#include "archive/table_window.h"

#include "archive/masterdata_hooks.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "core/grid_helpers.h"
#include "archive/lookup_tables.h"
#include "archive/parameter_search.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace zel {
namespace {

using test::ProgramFolderTest;

// Fixture that adds an archive folder for tables to the program folder of its base, plus short
// ways to write, read, show and pick. Tests call the window's handlers directly, except the one
// that sends real mouse and key events.
class TableWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // Must run first, since the next line builds the archive path from DataFolder.
        ProgramFolderTest::SetUp();
        // The trailing slash matters: expected paths further down are made by appending a file
        // name directly to this string.
        ArchiveRootFolder = DataFolder + QStringLiteral("Archivi/");
        QDir().mkpath(ArchiveRootFolder);
    }

    // Takes raw bytes, so a test fixes line ends, blanks and encoding exactly. The name includes
    // the extension here, whereas the pickers are given the table name without it.
    void writeTable(const QString& name, const QByteArray& bytes) { writeFile(QStringLiteral("Dati/Archivi/") + name, bytes); }
    QByteArray readTable(const QString& name) const { return readFile(QStringLiteral("Dati/Archivi/") + name); }

    // Acts on the window through its handlers in place of the modal loop; counts the showings.
    void Run(std::function<void(TFormTabell&)> script)
    {
        // The script is copied into the installed handler, so the std::function may go out of
        // scope after Run returns. Locals that a script captures by reference must still live
        // until the picker has returned.
        test::ScriptModalForm<TFormTabell>([this, script](TFormTabell& window) {
            // Counted before the script runs, so a showing is counted even if an ASSERT ends the
            // script early.
            ++shown_;
            script(window);
        });
    }

    // Confirms a row as the user would: the cell becomes current first, because the confirm
    // handler takes its row from the grid. Row 1 is the first data row.
    static void Pick(TFormTabell& window, int row, int column = 0)
    {
        window.StringGrid1_Vis->setCurrentCell(row, column);
        window.BitBtn1Click();
    }

    // Reads what the grid shows now, not the file. Row 0 gives the heading, and an empty cell
    // compares equal to QString().
    static QString Cell(const TFormTabell& window, int row, int column)
    {
        return GridCellText(window.StringGrid1_Vis, row, column);
    }

    int shown_ = 0;
};

TEST_F(TableWindowTest, PickedRowGivesTheCodeOrTheCommentOrNothing)
{
    // Three pairs, one for each way of forming the result: a code with a bar in it, an empty code,
    // and a code made of a lone quotation mark.
    writeTable(QStringLiteral("Pagam.tab"), "RB30|Ricevuta bancaria\r\nRiba 30 gg\r\n\r\nSolo commento\r\n\"\r\nVirgolette\r\n");
    // Row 1 gives "RB30", the part of "RB30|Ricevuta bancaria" before the bar. Row 2 has no code,
    // so its comment is the result. Row 3 holds just a quotation mark, which yields an empty
    // result while the comment is still reported.
    const struct {
        int row;
        const char* result;
        const char* comment;
    } cases[] = {{1, "RB30", "Riba 30 gg"}, {2, "Solo commento", "Solo commento"}, {3, "", "Virgolette"}};
    for (const auto& c : cases) {
        Run([&](TFormTabell& window) {
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Tabella Pagamenti"));
            EXPECT_TRUE(window.BitBtn1->isVisibleTo(&window));
            EXPECT_FALSE(window.EditMode());
            Pick(window, c.row);
        });
        QString result;
        // The last argument is the starting value, which comes back when nothing is chosen. Here
        // it must be replaced in every case, even by the empty result of row 3.
        PickValueFromTable(QStringLiteral("Pagamenti"), QString(), QStringLiteral("Pagam"), result, -1, true, true,
                           false, QStringLiteral("iniziale"));
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.row;
        EXPECT_EQ(TableChosenComment, QString::fromUtf8(c.comment)) << c.row;
        // Confirmed is true for the empty result as well, so callers must use this flag, not an
        // empty string, to tell a choice from a cancel.
        EXPECT_TRUE(TableChoiceConfirmed);
        // The window was confirmed outside edit mode, so no save is reported.
        EXPECT_FALSE(TableSavedOnConfirm);
    }
}

TEST_F(TableWindowTest, RawResultAndReturnedComment)
{
    writeTable(QStringLiteral("Pagam.tab"), "RB30|Ricevuta bancaria\r\nRiba 30 gg\r\n");
    Run([](TFormTabell& window) { Pick(window, 1); });
    QString result;
    // Unlike PickValueFromTable, this call hands back the whole code cell, with the bar and the
    // text after it.
    ShowTablePicker(QStringLiteral("Pagamenti"), QString(), QStringLiteral("Pagam"), result, -1, true, true, false, {});
    EXPECT_EQ(result, QStringLiteral("RB30|Ricevuta bancaria"));

    // Payment terms show "Riporta commento".
    Run([](TFormTabell& window) {
        EXPECT_TRUE(window.BitBtn4->isVisibleTo(&window));
        // A failed ASSERT inside a script returns from the lambda alone; the test body carries on
        // after the picker call.
        ASSERT_TRUE(window.CheckBox_RipComm->isVisibleTo(&window));
        // Clicking the label before the pick makes the same row 1 return its comment, "Riba 30
        // gg", in place of its code.
        window.Label1Click();
        Pick(window, 1);
    });
    ShowTablePicker(QStringLiteral("Pagamenti"), QString(), QStringLiteral("Pagam"), result, -1, true, true, true, {});
    EXPECT_EQ(result, QStringLiteral("Riba 30 gg"));
}

TEST_F(TableWindowTest, NoTableNameOpensNothing)
{
    // Installed before the loop, so that a window opened by any of the three names fails the test.
    test::ExpectNoModalForm();
    // A name with nothing before its dot, one of blanks, and an empty one all count as no table.
    for (const char* name : {".Pagam", "   ", ""}) {
        // Starts as "x" to prove that the refusal writes the starting value into the result and
        // does not merely leave it untouched.
        QString result = QStringLiteral("x");
        PickValueFromTable(QStringLiteral("T"), QString(), QString::fromUtf8(name), result, -1, true, true, false,
                           QStringLiteral("iniziale"));
        EXPECT_EQ(result, QStringLiteral("iniziale"));
        EXPECT_FALSE(TableChoiceConfirmed);
    }
}

TEST_F(TableWindowTest, CancelAfterEditingLeavesTheFile)
{
    const QByteArray original = "A\r\nUno\r\nB\r\nDue\r\n";
    writeTable(QStringLiteral("Lettere.tab"), original);
    Run([](TFormTabell& window) {
        // Entering edit mode swaps the controls: the edit button and the filter box go, the clear
        // button and the search combo appear.
        window.Button1_ModClick();
        EXPECT_TRUE(window.EditMode());
        EXPECT_FALSE(window.Button1_Mod->isVisibleTo(&window));
        EXPECT_TRUE(window.Button_azz->isVisibleTo(&window));
        EXPECT_TRUE(window.ComboBox_Ric->isVisibleTo(&window));
        EXPECT_FALSE(window.Edit_Cerca->isVisibleTo(&window));
        // Changes the grid alone. Nothing reaches the file until the window is confirmed, which is
        // why the cancel below can leave it as it was.
        SetGridCellText(window.StringGrid1_Vis, 1, 1, QStringLiteral("Cambiato"));
        window.BitBtn2Click();
    });
    QString result;
    PickValueFromTable(QStringLiteral("Lettere"), QString(), QStringLiteral("Lettere"), result, -1, true, true, false,
                       QStringLiteral("B"));
    // "B" is the starting value passed to the picker, not a row that was picked.
    EXPECT_EQ(result, QStringLiteral("B"));
    EXPECT_FALSE(TableChoiceConfirmed);
    // Compared byte for byte, so even a rewrite with other line ends would fail.
    EXPECT_EQ(readTable(QStringLiteral("Lettere.tab")), original);
}

TEST_F(TableWindowTest, ConfirmInEditModeSavesTheTable)
{
    writeTable(QStringLiteral("Lettere.tab"), "A\r\nUno\r\nB\r\nDue\r\n");
    Run([](TFormTabell& window) {
        window.Button1_ModClick();
        // The move-up button acts on the current row, so row 2 is selected first. Afterwards B
        // stands in row 1 and A in row 2.
        window.StringGrid1_Vis->setCurrentCell(2, 0);
        window.JvXPButton_suClick();
        // Row 3 is a blank row past the two stored ones; filling it is how a new entry is added.
        SetGridCellText(window.StringGrid1_Vis, 3, 0, QStringLiteral("C"));
        // The blank and the tab around the text check that cells are trimmed on the way to the
        // file, where "Tre" is expected.
        SetGridCellText(window.StringGrid1_Vis, 3, 1, QStringLiteral(" Tre\t"));
        Pick(window, 3);
    });
    QString result;
    PickValueFromTable(QStringLiteral("Lettere"), QString(), QStringLiteral("Lettere"), result, -1, true, true, false, {});
    EXPECT_EQ(result, QStringLiteral("C"));
    EXPECT_TRUE(TableSavedOnConfirm);
    // Rows are written in grid order: B moved above A, then the new C.
    EXPECT_EQ(readTable(QStringLiteral("Lettere.tab")), QByteArray("B\r\nDue\r\nA\r\nUno\r\nC\r\nTre\r\n"));
}

TEST_F(TableWindowTest, NumericCodesOpenInTheCommentView)
{
    // Codes made of digits alone make the window open in the comment view, with the code column
    // squeezed to 3 pixels.
    writeTable(QStringLiteral("Colori.tab"), "1\r\nRosso\r\n2\r\nVerde\r\n");
    Run([](TFormTabell& window) {
        EXPECT_FALSE(LoadedLookupTable().twoColumnView());
        EXPECT_EQ(window.StringGrid1_Vis->columnWidth(0), 3);
        // The current cell starts on the comment, the readable column in this view, and on the
        // first data row.
        EXPECT_EQ(window.StringGrid1_Vis->currentColumn(), 1);
        EXPECT_EQ(window.StringGrid1_Vis->currentRow(), 1);
        ASSERT_TRUE(window.Button_2col->isVisibleTo(&window));
        window.Button_2colClick();
        EXPECT_TRUE(LoadedLookupTable().twoColumnView());
        EXPECT_GT(window.StringGrid1_Vis->columnWidth(0), 3);
        EXPECT_FALSE(window.Button_2col->isVisibleTo(&window));
        // A double click picks the current row, still row 1 after the change of view.
        window.StringGrid1_VisDblClick();
    });
    QString result;
    PickValueFromTable(QStringLiteral("Colori"), QString(), QStringLiteral("Colori"), result, -1, true, true, false, {});
    // The code is returned, although the window opened showing the comments.
    EXPECT_EQ(result, QStringLiteral("1"));
}

TEST_F(TableWindowTest, MissingTableWithChoiceStartsInEditMode)
{
    // With choice allowed, a table that has no file opens ready for typing, and confirming creates
    // the file.
    Run([](TFormTabell& window) {
        EXPECT_TRUE(window.EditMode());
        SetGridCellText(window.StringGrid1_Vis, 1, 0, QStringLiteral("Nuovo"));
        Pick(window, 1);
    });
    QString result;
    PickValueFromTable(QStringLiteral("Nuova"), QStringLiteral("Codice"), QStringLiteral("Nuova"), result, -1, true,
                       true, false, {});
    EXPECT_EQ(result, QStringLiteral("Nuovo"));
    // A row with a code and no comment still takes two lines, the second one empty. Leaving that
    // line out would shift every later pair.
    EXPECT_EQ(readTable(QStringLiteral("Nuova.tab")), QByteArray("Nuovo\r\n\r\n"));

    // Without choice the window only shows the table.
    Run([](TFormTabell& window) {
        EXPECT_FALSE(window.EditMode());
        EXPECT_FALSE(window.BitBtn1->isVisibleTo(&window));
        window.BitBtn2Click();
    });
    PickValueFromTable(QStringLiteral("Vuota"), QString(), QStringLiteral("Vuota"), result, -1, true, false, false, {});
    // Both showings count: the table without a file opened a window even when no choice was
    // allowed.
    EXPECT_EQ(shown_, 2);
}

TEST_F(TableWindowTest, FilteredEditOfACategoryTableSavesEveryRow)
{
    // Four rows, two of which match the filter "verd" whatever the case of the letters. The other
    // two, Frutta and Pane, must survive a save made while they are hidden.
    writeTable(QStringLiteral("CatArt.tab"), "1\r\nVerdura\r\n2\r\nFrutta\r\n3\r\nVerde scuro\r\n4\r\nPane\r\n");
    std::vector<int> edited;
    // Replaces the category editor with a recorder, so no second dialog opens and the kind it is
    // called with can be checked.
    MasterDataServices().ShowCategoryEditor = [&](int kind) { edited.push_back(kind); };
    Run([](TFormTabell& window) {
        // For this table edit mode looks different: the edit button and the filter box stay
        // visible and the editing tools stay hidden, although EditMode() is true.
        window.Button1_ModClick();
        EXPECT_TRUE(window.EditMode());
        EXPECT_TRUE(window.Button1_Mod->isVisibleTo(&window));
        EXPECT_FALSE(window.EditingToolsShown());
        ASSERT_TRUE(window.Edit_Cerca->isVisibleTo(&window));
        window.Edit_Cerca->setText(QStringLiteral("verd"));
        // Filtered rows move up to the top of the grid, so a grid row is not a file row: grid row
        // 2 is now the third entry of the file, code 3.
        EXPECT_EQ(Cell(window, 1, 1), QStringLiteral("Verdura"));
        EXPECT_EQ(Cell(window, 2, 1), QStringLiteral("Verde scuro"));
        EXPECT_EQ(Cell(window, 3, 1), QString());
        // Edits a row through the filter, then adds a new one in the first blank row below the
        // matches. Both must find their way back to the full table.
        SetGridCellText(window.StringGrid1_Vis, 2, 1, QStringLiteral("Verde chiaro"));
        SetGridCellText(window.StringGrid1_Vis, 3, 0, QStringLiteral("5"));
        SetGridCellText(window.StringGrid1_Vis, 3, 1, QStringLiteral("Verza"));
        // A new filter keeps the edits.
        window.Edit_Cerca->setText(QStringLiteral("ver"));
        EXPECT_EQ(Cell(window, 2, 1), QStringLiteral("Verde chiaro"));
        EXPECT_EQ(Cell(window, 3, 1), QStringLiteral("Verza"));
        // Grid row 2 stands for code 3, which is the result expected below.
        Pick(window, 2, 1);
    });
    QString result;
    PickValueFromTable(QStringLiteral("Categorie"), QString(), QStringLiteral("CatArt"), result, 4, true, true, false, {});
    EXPECT_EQ(edited, std::vector<int>{3});
    EXPECT_EQ(result, QStringLiteral("3"));
    // The changed comment goes back to its own place between Frutta and Pane, and the new code 5
    // follows the old rows.
    EXPECT_EQ(readTable(QStringLiteral("CatArt.tab")),
              QByteArray("1\r\nVerdura\r\n2\r\nFrutta\r\n3\r\nVerde chiaro\r\n4\r\nPane\r\n5\r\nVerza\r\n"));
}

TEST_F(TableWindowTest, EnterCleansTheCellCopiesPlusAndMovesOn)
{
    writeTable(QStringLiteral("Righe.tab"), "A\r\nUno\r\nB\r\nDue\r\n");
    Run([](TFormTabell& window) {
        window.Button1_ModClick();
        QTableWidget* grid = window.StringGrid1_Vis;
        // A lone "+" asks for the value of the cell above, "Uno" here. The cell is filled before
        // it becomes current, and the key handler then works on the current cell.
        SetGridCellText(grid, 2, 1, QStringLiteral("+"));
        grid->setCurrentCell(2, 1);
        window.StringGrid1_VisKeyDown(Qt::Key_Return);
        EXPECT_EQ(Cell(window, 2, 1), QStringLiteral("Uno"));
        // From the last column Enter goes on to the first column of the next row, so cell (2, 1)
        // leads to (3, 0).
        EXPECT_EQ(grid->currentRow(), 3);
        EXPECT_EQ(grid->currentColumn(), 0);
        SetGridCellText(grid, 1, 0, QStringLiteral("+"));
        grid->setCurrentCell(1, 0);
        window.StringGrid1_VisKeyDown(Qt::Key_Return);
        // Above row 1 there is just the heading, which must not be copied, so the "+" stays as
        // typed text. The cursor still moves on to the next column.
        EXPECT_EQ(Cell(window, 1, 0), QStringLiteral("+"));
        EXPECT_EQ(grid->currentColumn(), 1);
        SetGridCellText(grid, 3, 0, QStringLiteral("  C\t "));
        grid->setCurrentCell(3, 0);
        // The keypad's Enter must act like Return; here it trims the blanks and the tab.
        window.StringGrid1_VisKeyDown(Qt::Key_Enter);
        EXPECT_EQ(Cell(window, 3, 0), QStringLiteral("C"));
        // The last row stays the last row.
        grid->setCurrentCell(grid->rowCount() - 1, 1);
        window.StringGrid1_VisKeyDown(Qt::Key_Return);
        EXPECT_EQ(grid->currentRow(), grid->rowCount() - 1);
        // Closes without saving: this test is about the grid alone and checks no file afterwards.
        window.BitBtn2Click();
    });
    QString result;
    ShowTablePicker(QStringLiteral("Righe"), QString(), QStringLiteral("Righe"), result, -1, true, true, false, {});
}

TEST_F(TableWindowTest, TypedCellsKeepWhatWasTypedThroughRealClicksAndKeys)
{
    writeTable(QStringLiteral("Righe.tab"), "A\r\nUno\r\nB\r\nDue\r\n");
    Run([](TFormTabell& window) {
        window.show();
        // Real mouse and key events need a window that is on screen, so the script waits for it
        // before clicking.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // "Modifica" sits on the gradient strip: a real click must reach it.
        test::RealClick(window.Button1_Mod);
        ASSERT_TRUE(window.EditMode());
        QTableWidget* grid = window.StringGrid1_Vis;
        grid->setFocus();

        // The cases run in order and build on each other: the "+" in row 2 gives "Primo" because
        // the first case has already replaced "Uno" above it.
        const struct {
            int row;
            int column;
            const char* typed;
            const char* stored;
            int nextRow;
            int nextColumn;
        } cases[] = {
            {1, 1, "Primo", "Primo", 2, 0},    // over a filled cell, last column: next row
            {2, 1, "+", "Primo", 3, 0},        // "+" copies the cell above
            {3, 0, "C  ", "C", 3, 1},          // trimmed; next column
            {1, 0, "+", "+", 1, 1},            // "+" on the first row stays
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            grid->setCurrentCell(c.row, c.column);
            // Typing opens a cell editor, so the text is not in the cell yet. Return must store it
            // before the cell is trimmed, copied from above or left, or the typed text would be
            // lost.
            test::RealKeyClicks(grid, QString::fromUtf8(c.typed));
            test::RealKeyClick(grid, Qt::Key_Return);
            EXPECT_EQ(Cell(window, c.row, c.column), QString::fromUtf8(c.stored));
            EXPECT_EQ(grid->currentRow(), c.nextRow);
            EXPECT_EQ(grid->currentColumn(), c.nextColumn);
            EXPECT_EQ(QApplication::focusWidget(), grid);  // the cell editor is closed
        }
        // Tab from an open editor keeps the text too.
        grid->setCurrentCell(4, 0);
        test::RealKeyClicks(grid, "D");
        test::RealKeyClick(grid, Qt::Key_Tab);
        EXPECT_EQ(Cell(window, 4, 0), QStringLiteral("D"));
        EXPECT_EQ(grid->currentColumn(), 1);
        QCoreApplication::processEvents();  // the view's own queued commit changes nothing now
        EXPECT_EQ(Cell(window, 4, 0), QStringLiteral("D"));
        EXPECT_EQ(Cell(window, 2, 1), QStringLiteral("Primo"));
        // A real click on the confirm button, so saving is tested by the same path a user takes.
        test::RealClick(window.BitBtn1);
    });
    QString result;
    ShowTablePicker(QStringLiteral("Righe"), QString(), QStringLiteral("Righe"), result, -1, true, true, false, {});
    // Rows 1 and 2 carry the results of the typed cases; C and D have no comment, so an empty line
    // follows each of them.
    EXPECT_EQ(readTable(QStringLiteral("Righe.tab")),
              QByteArray("+\r\nPrimo\r\nB\r\nPrimo\r\nC\r\n\r\nD\r\n\r\n"));
}

TEST_F(TableWindowTest, LoadOnlyCallsUpperCaseAndAreRefusedWhileTheWindowIsOpen)
{
    // The blanks around 22 and the lower-case "es" show which calls normalise codes and which
    // leave them as stored.
    writeTable(QStringLiteral("Iva.tab"), " 22 \r\nAliquota ordinaria\r\nes\r\nEsente\r\n");
    writeTable(QStringLiteral("Altra.tab"), "X\r\nIcs\r\n");
    CollectTableValues(QStringLiteral("Iva"));
    // The collected list is trimmed and upper-cased, with a bar after each code including the
    // last.
    EXPECT_EQ(TableValueList, QStringLiteral("22|ES|"));
    QString text;
    // The comment found for the code is placed between the first and third arguments.
    LookupTableComment(QStringLiteral("("), QStringLiteral("es"), QStringLiteral(")"), text);
    EXPECT_EQ(text, QStringLiteral("(Esente)"));

    Run([](TFormTabell& window) {
        // The VAT help page is found although the title below is written "iva ", in lower case and
        // with a trailing blank.
        EXPECT_EQ(window.HelpPage(), QStringLiteral("anagrafica\\campo_iva.html"));
        QString nested = QStringLiteral("n");
        // The loaded table is shared by the window and these functions. Loading another one now
        // would replace the rows under the open window, so the nested call returns its starting
        // value "n0" instead.
        ShowTablePicker(QString(), QString(), QStringLiteral("Altra"), nested, 0, false, false, false,
                        QStringLiteral("n0"));
        EXPECT_EQ(nested, QStringLiteral("n0"));
        CollectTableValues(QStringLiteral("Altra"));
        // The refused call also empties the list, so the values collected earlier from Iva are not
        // mistaken for those of Altra.
        EXPECT_TRUE(TableValueList.isEmpty());
        // Still the first row of Iva, and with its blanks: opening the table reads the codes as
        // stored, without the trimming of the load-only calls above.
        EXPECT_EQ(LoadedLookupTable().value(1), QStringLiteral(" 22 "));
        Pick(window, 2);
    });
    QString result;
    PickValueFromTable(QStringLiteral("iva "), QString(), QStringLiteral("Iva"), result, -1, true, true, false, {});
    EXPECT_EQ(result, QStringLiteral("es"));
}

TEST_F(TableWindowTest, LargeRowsAreRestoredAfterTheShowing)
{
    writeTable(QStringLiteral("RicRapid.tab"), "ROSSI\r\n\r\n");
    auto articles = std::make_unique<RecArchivio>();
    articles->Arita = 2;
    // The quick-search field number and the DatiCampi slot holding its table name must agree; both
    // are 2 here.
    articles->DAT.iNcRicRapd = 2;
    articles->DatiCampi[2].NFTAB = QStringLiteral("RicArt");
    // The same window object serves one showing after another, so the normal row height and font
    // size are taken before it opens and compared again afterwards.
    const int rowHeight = TableWindow().StringGrid1_Vis->verticalHeader()->defaultSectionSize();
    const int fontSize = TableWindow().StringGrid1_Vis->font().pointSize();
    Run([&](TFormTabell& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tabella Ricerca Rapida"));
        EXPECT_EQ(Cell(window, 0, 0), QStringLiteral("Visualizzare nella Ricerca Rapida solo ..."));
        // The quick-search table is shown with rows 36 pixels high and a font 6 points larger than
        // usual.
        EXPECT_EQ(window.StringGrid1_Vis->verticalHeader()->defaultSectionSize(), 36);
        EXPECT_EQ(window.StringGrid1_Vis->font().pointSize(), fontSize + 6);
        Pick(window, 1);
    });
    QString result;
    PickQuickSearchValue(articles.get(), QString(), result);
    EXPECT_EQ(result, QStringLiteral("ROSSI"));
    // The field's own table starts as a copy of the default one.
    EXPECT_EQ(readTable(QStringLiteral("RicArt.tab")), QByteArray("ROSSI\r\n\r\n"));
    // Without this reset the next ordinary table would open in the same window with the large rows
    // and font.
    EXPECT_EQ(TableWindow().StringGrid1_Vis->verticalHeader()->defaultSectionSize(), rowHeight);
    EXPECT_EQ(TableWindow().StringGrid1_Vis->font().pointSize(), fontSize);
}

TEST_F(TableWindowTest, UserTablesLiveInTheSystemFolderAndKeepTheCaption)
{
    // Written with writeFile because writeTable would put it under Archivi, and this table is read
    // from Sys.
    writeFile(QStringLiteral("Dati/Sys/RubEmail.tab"), "Mario\r\nmario@esempio.it\r\n");
    Run([](TFormTabell& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tabella"));
        EXPECT_EQ(Cell(window, 0, 0), QStringLiteral("Indirizzo email"));
        Pick(window, 1);
    });
    QString result;
    PickAddressBookEntry(QString(), result);
    EXPECT_EQ(result, QStringLiteral("Mario"));
    // The name is the result; the address reaches the caller through the shared comment.
    EXPECT_EQ(TableChosenComment, QStringLiteral("mario@esempio.it"));
}

// The payment-terms table opens readable: however the window's layout settles, the comment column
// takes the grid's client width (the codes' column is the 3-pixel one of the comment view) and the
// window is wide enough for the longest comment; in the two-column view both columns read whole.
TEST_F(TableWindowTest, TheTableOpensWithEveryShownColumnReadable)
{
    const QString longComment = QStringLiteral("3 rate 30/60/90 giorni data fattura fine mese");
    struct Case {
        const char* table;
        QByteArray bytes;
        bool twoColumns;
    };
    // The codes decide the view. 103 and 0 are numbers, so the first table opens in the comment
    // view; the second has codes made of text and opens with two columns.
    const Case cases[] = {
        {"ScadFat1.tab", "103\r\n" + longComment.toLatin1() + "\r\n0\r\nRimessa diretta\r\n", false},
        {"ScadCli.tab", "RIBA 30/60/90 FINE MESE\r\n" + longComment.toLatin1() + "\r\nRD\r\nRimessa\r\n", true},
    };
    auto customers = std::make_unique<RecArchivio>();
    customers->TipoArc7 = AClienti7;
    customers->Arita = 3;
    customers->DatiCampi[3].NomeCampo = QStringLiteral("Pagamento");
    customers->DatiCampi[3].NFTAB = QStringLiteral("ScadCli");
    for (const Case& c : cases) {
        // The second table is the archive's own, the table of its payment-terms field.
        customers->DAT.CorrCampiDef3[19] = c.twoColumns ? 3 : 0;
        SCOPED_TRACE(c.twoColumns ? "two columns" : "comment view");
        writeTable(QString::fromLatin1(c.table), c.bytes);
        std::vector<int> widths, needed;
        int client = 0;
        Run([&](TFormTabell& window) {
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            // Lets pending layout events run, so the widths are measured after the columns have
            // settled.
            QCoreApplication::processEvents();
            QTableWidget* grid = window.StringGrid1_Vis;
            const QFontMetrics metrics(grid->font());
            for (int column = 0; column < 2; ++column) {
                widths.push_back(grid->columnWidth(column));
                int widest = 0;
                // Measures the two data rows and skips the heading, since the text that must fit
                // is that of the codes and comments.
                for (int row = 1; row <= 2; ++row)
                    widest = std::max(widest, metrics.horizontalAdvance(Cell(window, row, column)));
                needed.push_back(widest);
            }
            client = grid->viewport()->width();
            Pick(window, 1);
        });
        QString result;
        PickPaymentTermsCode(QString(), true, customers.get(), result);
        // Stops the test before the indexing below if the script did not run to the end.
        ASSERT_EQ(widths.size(), 2u);
        // With two columns the code column must hold its widest code. In the comment view the
        // comment column takes the client width less 4 pixels: 3 go to the code column and 1 stays
        // free.
        if (c.twoColumns)
            EXPECT_GE(widths[0], needed[0]);
        else
            EXPECT_EQ(widths[1], client - 4);
        EXPECT_GE(widths[1], needed[1]);
    }
}

// A window the user left towards the right of the screen, widened for a table of long rows, is
// brought back within the screen's free area, its right edge too.
TEST_F(TableWindowTest, AWidenedTableWindowStaysWithinTheScreen)
{
    writeTable(QStringLiteral("Corta.tab"), "A\r\nuno\r\n");
    // A code of 48 wide letters and a comment of 200 force the window to grow well past the width
    // the short table needs.
    writeTable(QStringLiteral("Lunga.tab"), QByteArray(48, 'M') + "\r\n" + QByteArray(200, 'W') + "\r\n");
    // The position in one case takes effect in the next. Lunga therefore opens at x 500, where its
    // extra width would carry it past the right edge, and the last Corta opens at x 40.
    const struct {
        const char* table;
        int movedTo;  // where the user drags the window before the next table opens
        bool wide;
    } cases[] = {{"Corta", 500, false}, {"Lunga", 40, true}, {"Corta", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        QRect frame, free;
        Run([&](TFormTabell& window) {
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            QCoreApplication::processEvents();
            // Taken before the move below, so it shows where the window itself chose to open. The
            // frame geometry includes the title bar and borders, which must fit on the screen too.
            frame = window.frameGeometry();
            free = window.screen()->availableGeometry();
            window.move(c.movedTo, window.y());
            Pick(window, 1);
        });
        QString result;
        PickValueFromTable(QString::fromLatin1(c.table), QStringLiteral("Codice"), QString::fromLatin1(c.table),
                           result, -1, true, true, false, QString());
        // Tests the whole rectangle, so all four edges have to lie within the free area.
        EXPECT_TRUE(free.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " free " << free.width() << "x" << free.height();
        // The third case expects a wide window for a short table: the width gained for Lunga is
        // kept, not taken back.
        EXPECT_TRUE(!c.wide || frame.width() > 800) << "rows of 48 characters read in a wide window: " << frame.width();
    }
}

// In the comment view the comment's column takes the grid's whole width, cut at no length: a long
// comment opens the window as wide as it needs, up to nine tenths of the screen.
TEST_F(TableWindowTest, ALongCommentOpensTheWindowAsWideAsTheScreenAllows)
{
    // 200 characters, as wide as the screen of the test programs allows within its nine tenths.
    const QString comment = QStringLiteral("rata ").repeated(40).trimmed();
    writeTable(QStringLiteral("ScadFat1.tab"), "103\r\n" + comment.toLatin1() + "\r\n");
    int needed = 0, client = 0, column = 0, room = 0;
    QRect frame, free;
    Run([&](TFormTabell& window) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // Uses the grid's own font, since the width needed depends on the font the cells are drawn
        // with.
        needed = QFontMetrics(window.StringGrid1_Vis->font()).horizontalAdvance(comment);
        client = window.StringGrid1_Vis->viewport()->width();
        column = window.StringGrid1_Vis->columnWidth(1);
        frame = window.frameGeometry();
        free = window.screen()->availableGeometry();
        // The widest the window may become: nine tenths of the free width, for example 1728 pixels
        // out of 1920.
        room = free.width() * 9 / 10;
        Pick(window, 1);
    });
    QString result;
    // With no archive the default payment-terms table, ScadFat1, is opened.
    PickPaymentTermsCode(QString(), true, nullptr, result);
    EXPECT_EQ(column, client - 4);
    // Which half holds depends on the screen and font: either the comment fits whole, or the
    // window has reached its limit, give or take 2 pixels of rounding.
    EXPECT_TRUE(column >= needed || frame.width() >= room - 2)
        << "column " << column << " comment " << needed << " window " << frame.width() << " room " << room;
    EXPECT_TRUE(free.contains(frame));
}

TEST_F(TableWindowTest, PaymentTermsTableOfTheArchiveAndTheCodeBuilder)
{
    writeTable(QStringLiteral("ScadFat1.tab"), "103\r\n3 rate fine mese\r\n");
    writeTable(QStringLiteral("ScadCli.tab"), "300\r\nNessuna\r\n");
    auto customers = std::make_unique<RecArchivio>();
    customers->TipoArc7 = AClienti7;
    customers->Arita = 3;
    customers->DatiCampi[3].NomeCampo = QStringLiteral("Pagamento");
    customers->DatiCampi[3].NFTAB = QStringLiteral("ScadCli");
    // One script serves both showings below, so the title is checked for the default table and for
    // the archive's own.
    Run([](TFormTabell& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tabella Codice Scadenze"));
        Pick(window, 1);
    });
    QString result;
    PickPaymentTermsCode(QString(), true, customers.get(), result);
    EXPECT_EQ(result, QStringLiteral("103"));  // no field of role 19: the default table
    EXPECT_FALSE(FieldHasValueTable(customers.get(), 19));
    // Field 3 already has a name and a table, but they count for nothing until role 19 points to
    // it.
    customers->DAT.CorrCampiDef3[19] = 3;
    EXPECT_TRUE(FieldHasValueTable(customers.get(), 19));
    PickPaymentTermsCode(QString(), true, customers.get(), result);
    EXPECT_EQ(result, QStringLiteral("300"));

    // "Scadenze" in edit mode puts the builder's code into the row.
    test::ScriptModalFormSequence(test::On<TFormTabell>([](TFormTabell& window) {
                                      window.Button1_ModClick();
                                      window.StringGrid1_Vis->setCurrentCell(1, 0);
                                      window.BitBtn4Click();
                                      EXPECT_EQ(Cell(window, 1, 0), QStringLiteral("2"));
                                      window.BitBtn2Click();
                                  }),
                                  test::On<TFormCreaSc>([](TFormCreaSc& builder) {
                                      EXPECT_TRUE(builder.CodeEdit->text().isEmpty());
                                      builder.CodeEdit->setText(QStringLiteral("2"));
                                      builder.ReturnButtonClick();
                                  }));
    PickPaymentTermsCode(QString(), true, nullptr, result);
}

TEST_F(TableWindowTest, FieldTablesByRole)
{
    writeTable(QStringLiteral("CliZona.tab"), "NORD\r\nItalia nord\r\nSUD\r\nItalia sud\r\n");
    auto customers = std::make_unique<RecArchivio>();
    customers->TipoArc7 = AClienti7;
    customers->Arita = 5;
    customers->DatiCampi[5].NomeCampo = QStringLiteral("Zona");
    customers->DatiCampi[5].NFTAB = QStringLiteral("CliZona");
    // Role 21 points to field 5, whose name gives the window title and whose NFTAB names the table
    // file.
    customers->DAT.CorrCampiDef3[21] = 5;
    EXPECT_TRUE(FieldHasValueTable(customers.get(), 21));
    QString list;
    ListFieldTableValues(customers.get(), 21, list);
    // Lists the codes without their comments, a bar after each one.
    EXPECT_EQ(list, QStringLiteral("NORD|SUD|"));
    Run([](TFormTabell& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tabella Zona"));
        Pick(window, 2);
    });
    // Starts as "x" so that an untouched result would show up.
    QString result = QStringLiteral("x");
    PickFieldTableValue(customers.get(), QString(), true, result, 21);
    EXPECT_EQ(result, QStringLiteral("SUD"));
    result = QStringLiteral("x");
    // No field was given role 22, so the result is cleared instead of keeping the "x".
    PickFieldTableValue(customers.get(), QString(), true, result, 22);
    EXPECT_TRUE(result.isEmpty());
}

TEST_F(TableWindowTest, ComboItemsBecomeAPickableTable)
{
    QComboBox combo;
    // The items are written to TabCb.tab as codes with empty comments and then shown like any
    // other table, so row 2 is the second item.
    combo.addItems({QStringLiteral("Causale A"), QStringLiteral("Causale B")});
    Run([](TFormTabell& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tabella Dati Aggiuntivi Documento Elettronico"));
        Pick(window, 2);
    });
    QString result;
    Scegli_CbInTab(&combo, QString(), result);
    EXPECT_EQ(result, QStringLiteral("Causale B"));
    EXPECT_EQ(readTable(QStringLiteral("TabCb.tab")), QByteArray("Causale A\r\n\r\nCausale B\r\n\r\n"));
}

TEST_F(TableWindowTest, CopyAndOtherFilesLeaveTheOpenedTable)
{
    writeTable(QStringLiteral("Uno.tab"), "A\r\nPrimo\r\n");
    writeTable(QStringLiteral("Due.tab"), "B\r\nSecondo\r\nC\r\nTerzo\r\n");
    // Full path of the table that was opened, the file a confirm must write to whatever other
    // files are read in between.
    const QString opened = ArchiveRootFolder + QStringLiteral("Uno.tab");
    // The scripts are matched to forms by type, not by order: the chooser is listed first although
    // the table window opens before it.
    test::ScriptModalForms(test::On<TFormLeggiTab>([](TFormLeggiTab& chooser) {
                               // Importa: the chooser lists the tables; a double click confirms.
                               EXPECT_EQ(chooser.windowTitle(), QStringLiteral("File tabella da copiare"));
                               EXPECT_EQ(chooser.ListBox1->count(), 3);  // AppTabTmp, Due, Uno
                               EXPECT_EQ(chooser.GroupBox1->title(), QStringLiteral(" Anteprima: Uno "));
                               chooser.CheckBox1->setChecked(false);
                               chooser.ListBox1->setCurrentRow(1);
                               chooser.ListBox1DblClick();
                           }),
                           test::On<TFormTabell>([&](TFormTabell& window) {
        window.Button1_ModClick();
        // Writes the rows shown now, A and Primo, to AppTabTmp.tab. This has to precede the
        // import, which expects that file in the chooser's list.
        window.Button_copyClick();
        EXPECT_EQ(CurrentTableFile, opened);
        window.BitBtn6Click();
        // The rows now come from Due, but the current file must still be Uno. Otherwise confirming
        // would save over the table that was merely copied from.
        EXPECT_EQ(CurrentTableFile, opened);
        EXPECT_EQ(Cell(window, 2, 1), QStringLiteral("Terzo"));
        // Brings back the rows copied before the import. Row 2 must end up empty, with no "Terzo"
        // left over from the longer table.
        window.Button_Inc2Click();
        EXPECT_EQ(Cell(window, 1, 1), QStringLiteral("Primo"));
        EXPECT_EQ(Cell(window, 2, 1), QString());
        // Swaps codes and comments, so A with Primo is saved and returned as Primo with A.
        window.Button_ScambioClick();
        Pick(window, 1);
    }));
    QString result;
    ShowTablePicker(QStringLiteral("Uno"), QString(), QStringLiteral("Uno"), result, -1, true, true, false, {});
    // The copy keeps the rows as they were when copied; neither the import nor the swap touches
    // it.
    EXPECT_EQ(readTable(QStringLiteral("AppTabTmp.tab")), QByteArray("A\r\nPrimo\r\n"));
    EXPECT_EQ(readTable(QStringLiteral("Uno.tab")), QByteArray("Primo\r\nA\r\n"));
    EXPECT_EQ(result, QStringLiteral("Primo"));
}

TEST_F(TableWindowTest, TableFileChooserGivesTheArchiveFolderPath)
{
    writeTable(QStringLiteral("Uno.tab"), "A\r\nPrimo\r\n");
    writeTable(QStringLiteral("Due.tab"), "B\r\nSecondo\r\n");
    writeTable(QStringLiteral("Altro.txt"), "x\r\n");
    test::ScriptModalForm<TFormLeggiTab>([](TFormLeggiTab& chooser) {
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral(" Elenco Tabelle"));
        // Altro.txt is left out because the chooser lists just the files with the extension asked
        // for, sorted by name.
        EXPECT_EQ(chooser.ListBox1->count(), 2);
        EXPECT_EQ(chooser.ListBox1->item(0)->text(), QStringLiteral("Due"));
        chooser.ListBox1->setCurrentRow(0);
        // Called directly, as a click would do, to refresh the preview and its title for the row
        // chosen above.
        chooser.ListBox1Click();
        EXPECT_EQ(chooser.GroupBox1->title(), QStringLiteral(" Anteprima: Due "));
        EXPECT_EQ(GridCellText(chooser.StringGrid1, 1, 1), QStringLiteral("Secondo"));
        chooser.BitBtn1Click();
        // The script passes the form's own result back as the outcome of the modal call, so
        // confirm and cancel reach PickTableFile as they would from a user.
        return chooser.result();
    });
    QString chosen;
    ASSERT_TRUE(PickTableFile(QString(), QStringLiteral("Uno.tab"), QStringLiteral("tab"), chosen));
    // The path has the archive folder in front, and the extension in upper case although "tab" was
    // passed in.
    EXPECT_EQ(chosen, ArchiveRootFolder + QStringLiteral("Due.TAB"));

    test::ScriptModalForm<TFormLeggiTab>([](TFormLeggiTab& form) {
        form.JvXPButton1Click();
        return form.result();
    });
    EXPECT_FALSE(PickTableFile(QString(), QStringLiteral("Uno.tab"), QStringLiteral("tab"), chosen));
    // On cancel the output takes the starting name as it was given, without a folder, replacing
    // the path left by the first call.
    EXPECT_EQ(chosen, QStringLiteral("Uno.tab"));
}

TEST_F(TableWindowTest, ClearAsksFirstAndColourCodesAreAppended)
{
    writeTable(QStringLiteral("Stati.tab"), "Aperto\r\nda fare 12\r\nChiuso\r\nfatto\r\n");
    std::vector<int> started;
    // Stands in for the colour dialog: it records the colour the dialog is started with and
    // answers 255.
    RunColourDialog = [&](int colour) {
        started.push_back(colour);
        return ColourDialogAnswer{ColourDialogAnswer::Chosen, 255};
    };
    // Queued before the window opens, since the clear button asks its question inside the script.
    dialogs().QueueAnswer(kAnswerNo);
    Run([](TFormTabell& window) {
        window.Button1_ModClick();
        window.StringGrid1_Vis->setCurrentCell(1, 1);
        window.Button1_colrClick();
        // The number at the end of the comment, 12, is what the dialog starts from. The chosen
        // colour is appended after two blanks and the old text stays.
        EXPECT_EQ(Cell(window, 1, 1), QStringLiteral("da fare 12  #255"));
        window.Button_azzClick();
        // The answer was No, so the rows are still there.
        EXPECT_EQ(Cell(window, 2, 0), QStringLiteral("Chiuso"));
        window.BitBtn2Click();
    });
    QString result;
    ShowTablePicker(QStringLiteral("Stati"), QString(), QStringLiteral("Stati"), result, -1, true, true, false, {});
    EXPECT_EQ(started, std::vector<int>{12});
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text,
              QStringLiteral("Confermi la cancellazione di tutti i dati contenuti nella Tabella"));
}

TEST_F(TableWindowTest, SortAndSearchWorkOnTheShownGrid)
{
    writeTable(QStringLiteral("Citta.tab"), "MI\r\nMilano\r\nTO\r\nTorino\r\nRM\r\nRoma\r\n");
    std::vector<GridSortRequest> sorts;
    // Replaces the sort dialog: the request is recorded and carried out at once with the
    // preselected column and row range, as if accepted unchanged.
    MasterDataServices().SortStringGridDialog = [&](QTableWidget* grid, const GridSortRequest& request) {
        sorts.push_back(request);
        SortStringGridByColumn(grid, request.PreselectedColumn, request.FirstRow, 0, 0, 1, request.LastRow);
    };
    Run([](TFormTabell& window) {
        window.Button_OrdinaClick();
        EXPECT_EQ(Cell(window, 1, 0), QStringLiteral("MI"));
        // MI, TO, RM become MI, RM, TO, so Torino now stands in row 3, where the search below must
        // find it.
        EXPECT_EQ(Cell(window, 2, 0), QStringLiteral("RM"));
        window.Button1_ModClick();
        // The search ignores case and looks at comments too: "tor" moves the current cell to
        // Torino.
        window.ComboBox_Ric->setEditText(QStringLiteral("tor"));
        EXPECT_EQ(window.StringGrid1_Vis->currentRow(), 3);
        EXPECT_EQ(window.StringGrid1_Vis->currentColumn(), 1);
        EXPECT_TRUE(window.JvXPButton_Ric->isEnabled());
        // With no match the button for searching on is disabled.
        window.ComboBox_Ric->setEditText(QStringLiteral("zzz"));
        EXPECT_FALSE(window.JvXPButton_Ric->isEnabled());
        // Return in the search box confirms the window; as edit mode is on, the sorted rows are
        // saved.
        window.ComboBox_RicKeyDown(Qt::Key_Return);
    });
    QString result;
    ShowTablePicker(QStringLiteral("Città"), QString(), QStringLiteral("Citta"), result, -1, true, true, false, {});
    ASSERT_EQ(sorts.size(), 1u);
    EXPECT_EQ(sorts[0].Caption, QStringLiteral("Ordina Tabella Città"));
    // The range ends at the last filled row. With blank rows included, the sort could move them
    // among the data.
    EXPECT_EQ(sorts[0].LastRow, 3);
    EXPECT_EQ(sorts[0].OrderIndex, 1);
    EXPECT_EQ(sorts[0].NumericMode, 0);
    EXPECT_TRUE(TableChoiceConfirmed);
    // The sorted rows are what was saved.
    EXPECT_EQ(readTable(QStringLiteral("Citta.tab")), QByteArray("MI\r\nMilano\r\nRM\r\nRoma\r\nTO\r\nTorino\r\n"));
}

TEST_F(TableWindowTest, HelpOpensTheVatPageForTheVatTable)
{
    writeTable(QStringLiteral("Iva.tab"), "22\r\nOrdinaria\r\n");
    QStringList pages;
    // The same pair of scripts serves both calls below; the viewer is closed at once after noting
    // its page.
    test::ScriptModalForms(test::On<TFormHelpHtml>([&](TFormHelpHtml& viewer) {
                               pages.append(viewer.CurrentPage());
                               return QDialog::Rejected;
                           }),
                           test::On<TFormTabell>([](TFormTabell& window) {
                               window.BitBtn5_HelpClick();
                               window.BitBtn2Click();
                           }));
    QString result;
    // Same file, different titles: the VAT page is chosen by the title "IVA", not by the table
    // name, so "Aliquote" gets the general table page.
    ShowTablePicker(QStringLiteral("IVA"), QString(), QStringLiteral("Iva"), result, -1, true, true, false, {});
    ShowTablePicker(QStringLiteral("Aliquote"), QString(), QStringLiteral("Iva"), result, -1, true, true, false, {});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(TableWindow().HelpPage(), QStringLiteral("anagrafica\\visualizza_tabella.html"));
    // The missing manual pages were asked for by these names.
    const QByteArray missing = readFile(QStringLiteral("Dati/Sys/Arg_Help.dat"));
    EXPECT_TRUE(missing.contains("anagrafica\\campo_iva.html")) << missing.constData();
    EXPECT_TRUE(missing.contains("anagrafica\\visualizza_tabella.html")) << missing.constData();
}

TEST_F(TableWindowTest, WindowHeightFollowsTheRowsWithinTheScreen)
{
    int height = 0;
    int top = 0;
    // For 10 rows of 20 pixels: (10 + 2) x (20 + 1) = 252, plus 80 and 42 gives 374. The top is
    // then (1000 - 374 - 30) / 2 = 298.
    ASSERT_TRUE(ComputeTableWindowHeight(10, 20, 80, 1000, 500, height, top));
    EXPECT_EQ(height, 12 * 21 + 80 + 42);
    EXPECT_EQ(top, (1000 - 374 - 30) / 2);
    // The window is already 374 high, the height just computed, so the function returns false to
    // say there is nothing to change.
    EXPECT_FALSE(ComputeTableWindowHeight(10, 20, 80, 1000, 374, height, top));
    ASSERT_TRUE(ComputeTableWindowHeight(0, 10, 20, 1000, 500, height, top));
    EXPECT_EQ(height, 223);  // 2 x 11 + 20 + 42 = 84, kept at the low bound
    // 500 rows would need 502 x 21 + 122 = 10664 pixels, so the height is capped at 900 on a
    // screen of 1000, and the top becomes (1000 - 900 - 30) / 2 = 35.
    ASSERT_TRUE(ComputeTableWindowHeight(500, 20, 80, 1000, 500, height, top));
    EXPECT_EQ(height, 900);
    EXPECT_EQ(top, 35);
}

}  // namespace
}  // namespace zel
