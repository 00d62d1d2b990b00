/*
 * Drives the layout editor with real clicks and keys and checks what reaches its grids, the layout
 * in memory and the files. Pages and layout are separate copies: FillLayoutEditorPages shows the
 * layout in the grids, and StoreEditorIntoLayout takes the grids back and writes the file. The row
 * and cell commands act on the cell noted in CurrentLayoutGrid, CurrentLayoutRow and
 * CurrentLayoutColumn, set by a click or by UpdateLayoutEditorButtons. Derived fixtures add full
 * pages, a few placed fields, or files on disk for the whole run from opening to OK or Cancel.
 */
#include "printing/layout_editor_form.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/manual_document_form.h"
#include "core/clock.h"
#include "core/document_hooks.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/window_positions.h"
#include "core/radio_group.h"
#include "documents/document_kinds.h"
#include "output/field_option_choosers.h"
#include "documents/document_parameters.h"
#include "printing/document_renderer.h"
#include "documents/layout_file.h"
#include "printing/layout_row_clipboard.h"
#include "printing/tests/layout_samples.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/window_reopening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <cmath>
#include <stdexcept>

namespace zel {
namespace {

// Supplies the articles, customers and suppliers archives, without which the editor does not open,
// and makes document kind 1 current.
class LayoutEditorTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        ExchangeFolder = path("Altri/Tmp/");
        CurrentDocumentKind = 1;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Ubicazione", 10}},
                                                AArticoli78, "ARTICOLI");
        CustomersArchive = test::MakeTestArchive({{"Nome", 30}, {"Città", 20}}, AClienti7, "CLIENTI");
        SuppliersArchive = test::MakeTestArchive({{"Ragione sociale", 30}}, AFornitori7, "FORNITORI");
        // One element each, so that the editor finds its archives loaded.
        for (ArchiveDescriptor* a : {&ArticlesArchive, &CustomersArchive, &SuppliersArchive})
            test::AppendTestElement(**a, 1, test::MakeTestRecord(**a, {{1, "X"}}));
    }
    void TearDown() override
    {
        // A scripted runner may hold references to variables of the test that has just ended, so
        // it is taken out before the next one.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Hands back the one shared editor, already shown so that clicks can reach it. Calling it
    // again within a test gives the same pages with their contents, which at() and cell() further
    // down depend on.
    TFormModPdP& form()
    {
        TFormModPdP& f = LayoutEditorForm();
        f.show();
        return f;
    }
    // The sample with what the pages cannot carry made representable: two decimals, one doubling.
    static std::unique_ptr<DocumentLayout> representableSample()
    {
        auto m = test::SampleLayout();
        // A cell shows two decimals, so a longer x1 could not come back from the page equal to
        // itself; 12.346 has to become 12.35 first.
        auto round = [](auto& block) {
            for (RecParDoc2& f : block)
                f.x1 = std::round(f.x1 * 100) / 100;
        };
        round(m->HeaderFields);
        round(m->ExtraDataFields);
        round(m->RowFields);
        round(m->TotalsFields);
        round(m->PartyFields);
        round(m->ConstantFields);
        round(m->NameFields);
        round(m->ArticleFields);
        round(m->EInvoiceFields);
        m->DoubleHorizontal = false;
        return m;
    }
    // A field of the header grid at a row: the caption stays, the cells from column 2 are given.
    static void clickCell(QTableWidget* grid, int row, int column)
    {
        // visualRect lies outside the viewport for a row that is not scrolled into view, and the
        // click would then miss the cell.
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        test::RealClick(grid->viewport(), grid->visualRect(index).center());
    }
    QString layoutPath() const { return path("Dati/Archivi/Fattura.Pdp"); }
};

TEST_F(LayoutEditorTest, GridsHaveTheirRowsHeadingsAndCaptions)
{
    TFormModPdP& f = form();
    // Each count is one more than the grid's slots, because row 0 holds the headings; the
    // constants, grid 6, have 240 slots and 241 rows.
    const int rows[kLayoutGridCount] = {61, 34, 61, 61, 241, 241, 181, 91, 241, 241};
    for (int grid = 1; grid <= kLayoutGridCount; ++grid) {
        EXPECT_EQ(f.LayoutGrid(grid)->rowCount(), rows[grid - 1]) << grid;
        EXPECT_EQ(f.LayoutGrid(grid)->columnCount(), grid == kDrawingGrid ? 10 : 26) << grid;
    }
    // Index 210 is constant 211. Once filled, its row number carries an asterisk, while the empty
    // row 210 keeps a plain one.
    LayoutModel.ConstantTexts[210] = QStringLiteral("Riga 211");
    f.FillLayoutEditorPages();
    EXPECT_EQ(f.GetLayoutGridCell(0, kColY1, 1), "Y1");
    EXPECT_EQ(f.GetLayoutGridCell(0, kColY2, 3), "S2");
    EXPECT_EQ(f.GetLayoutGridCell(0, 2, kDrawingGrid), "Disegno");
    EXPECT_EQ(f.GetLayoutGridCell(210, 0, 6), "210");
    EXPECT_EQ(f.GetLayoutGridCell(211, 0, 6), "*211");
    EXPECT_EQ(f.GetLayoutGridCell(211, 1, 6), "Riga 211");
    EXPECT_EQ(f.GetLayoutGridCell(2, 1, 9), "Descrizione");
    EXPECT_EQ(f.GetLayoutGridCell(1, 1, 5), "Nome");
    EXPECT_EQ(f.PageControl1->count(), 13);
}

// The editor moved at its first opening, then closed five times for each way of closing it: it
// comes back where it was moved.
TEST_F(LayoutEditorTest, TheEditorComesBackWhereItWasHoweverClosed)
{
    // Within the screen less the 30 pixels the placement leaves below a window.
    const QRect moved(25, 10, 1200, 760);
    // A member pointer names the button, since each opening has its own editor object and no
    // button address survives from one to the next.
    const auto button = [](QPushButton* TFormModPdP::*which) {
        return test::ClickToClose([which](QWidget& form) { return static_cast<TFormModPdP&>(form).*which; });
    };
    const struct {
        const char* how;
        test::WindowCloser close;
    } closes[] = {
        {"OK", button(&TFormModPdP::ButtonOk)},
        {"Annulla", button(&TFormModPdP::ButtonAnnulla)},
        {"title bar", test::CloseFromTitleBar()},
        {"Esc", test::PressEscape()},
    };
    // The unique_ptr takes over the editor returned by reference and deletes it after the closing,
    // so the following call has to build another.
    const auto open = [] { return std::unique_ptr<QWidget>(&LayoutEditorForm()); };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.how);
        // Each way of closing starts without a stored position; otherwise the place saved by the
        // previous way could make this one pass.
        QFile::remove(GetWindowPositionFileName(QStringLiteral("TFormModPdP")));
        const std::vector<QRect> frames = test::FramesOverReopenings({open, close.close, false, true}, 5, moved);
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
    }
}

TEST_F(LayoutEditorTest, ModelThroughThePagesComesBackEqual)
{
    const auto sample = representableSample();
    LayoutModel = *sample;
    // Set to true here and to false before storing, so that the final true can only have come from
    // the page.
    DetectPrintSheetSize = true;
    TFormModPdP& f = form();
    f.FillLayoutEditorPages();
    // Cells show reals with two decimals, integers and booleans blank when zero.
    EXPECT_EQ(f.GetLayoutGridCell(2, kColLung1, 1), "12,25");
    // Row 3 is switched off and shows S; a false value shows as one blank character, not as an
    // empty text.
    EXPECT_EQ(f.GetLayoutGridCell(3, kColSwitchedOff, 1), "S");
    EXPECT_EQ(f.GetLayoutGridCell(2, kColSwitchedOff, 1), " ");
    EXPECT_EQ(f.GetLayoutGridCell(4, kColStyle1, 1), "4");
    EXPECT_EQ(f.GetLayoutGridCell(1, 2, kDrawingGrid), "1-Rettangolo");

    // Everything but the reserved values is taken from the pages.
    ResetLayoutModel();
    // No page shows the reserved values, so they are put back by hand; without that the comparison
    // of whole layouts would fail.
    LayoutModel.Reserved1 = sample->Reserved1;
    LayoutModel.Reserved2 = sample->Reserved2;
    LayoutModel.Reserved3 = sample->Reserved3;
    LayoutModel.Reserved4 = sample->Reserved4;
    DetectPrintSheetSize = false;
    LayoutEditorMode = 1;
    f.StoreEditorIntoLayout(layoutPath(), true);
    EXPECT_TRUE(LayoutModel == *sample);
    EXPECT_TRUE(DetectPrintSheetSize);
    EXPECT_TRUE(dialogs().texts().isEmpty());
    ASSERT_TRUE(LoadLayoutFile(layoutPath()));
    EXPECT_EQ(LayoutModel.RowFields[4], sample->RowFields[4]);
    EXPECT_EQ(LayoutModel.Figures[7], sample->Figures[7]);
}

TEST_F(LayoutEditorTest, TypedCellIsStoredAndANonNumberReportsThePath)
{
    TFormModPdP& f = form();
    f.FillLayoutEditorPages();
    f.PageControl1->setCurrentWidget(f.TabTestata);
    QTableWidget* grid = f.LayoutGrid(1);
    clickCell(grid, 2, kColLung1);
    EXPECT_EQ(CurrentLayoutGrid, 1);
    EXPECT_EQ(CurrentLayoutRow, 2);
    EXPECT_EQ(CurrentLayoutColumn, kColLung1);
    test::RealKeyClicks(grid, QStringLiteral("42,5"));
    test::RealKeyClick(grid, Qt::Key_Return);
    EXPECT_EQ(GridCellText(grid, 2, kColLung1), "42,5");
    EXPECT_TRUE(f.isVisible());  // Enter in a grid never closes the editor
    SetGridCellText(grid, 3, kColLung1, QStringLiteral("abc"));
    SetGridCellText(grid, 3, kColX1, QStringLiteral("7"));

    LayoutEditorMode = 1;
    f.StoreEditorIntoLayout(layoutPath(), true);
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Dati numerici errati -> " + layoutPath()});
    // Row 3 is index 2. The unreadable width becomes 0, yet x1 of the same row is stored, and the
    // file is written in spite of the message.
    EXPECT_EQ(LayoutModel.HeaderFields[2].Lung1, 0);
    EXPECT_EQ(LayoutModel.HeaderFields[2].x1, 7);
    ASSERT_TRUE(LoadLayoutFile(layoutPath()));
    EXPECT_EQ(LayoutModel.HeaderFields[1].Lung1, 42.5);
}

// --- Row commands -------------------------------------------------------------------------------------

class LayoutRowCommandTest : public LayoutEditorTest {
protected:
    // Fills every constant and name slot, so both pages start with no free last row. Each constant
    // also has its own number as width, which lets a test see that whole rows move and not just
    // captions.
    void SetUp() override
    {
        LayoutEditorTest::SetUp();
        for (int n = 1; n <= kLayoutConstantSlots; ++n) {
            LayoutModel.ConstantTexts[std::size_t(n - 1)] = QStringLiteral("C%1").arg(n);
            LayoutModel.ConstantFields[std::size_t(n - 1)].Lung1 = n;
        }
        for (int n = 1; n <= kLayoutNameSlots; ++n)
            LayoutModel.NameTexts[std::size_t(n - 1)] = QStringLiteral("N%1").arg(n);
        LayoutModel.HeaderFields[2] = test::SampleField(1, 3);
        LayoutModel.HeaderFields[4] = test::SampleField(1, 5);
        form().FillLayoutEditorPages();
    }
    // Makes a cell current without a click. The commands have no parameter for the place, so this
    // call has to come before each change of row.
    void at(int grid, int row, int column = 1) { form().UpdateLayoutEditorButtons(row, column, grid); }
    QString cell(int grid, int row, int column) { return form().GetLayoutGridCell(row, column, grid); }
    // The constants page with its last row free, so that a row can be put in.
    void freeLastConstant()
    {
        // Column 0 keeps its row number; clearing the cells from column 1 on is enough for the row
        // to count as free.
        QTableWidget* grid = form().LayoutGrid(6);
        for (int c = 1; c < grid->columnCount(); ++c)
            SetGridCellText(grid, grid->rowCount() - 1, c, QString());
    }
};

TEST_F(LayoutRowCommandTest, ConstantsDuplicateAndDeleteMoveTheRowsBelow)
{
    TFormModPdP& f = form();
    // A full page: duplicating would push row 240 off it, so nothing moves and the page is named full.
    at(6, 5);
    f.DuplicateLayoutRow();
    EXPECT_EQ(cell(6, 5, 1), "C5");
    EXPECT_EQ(cell(6, 6, 1), "C6");
    EXPECT_EQ(cell(6, 240, 1), "C240");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Attenzione: La pagina è piena: l'ultima riga (240) è occupata. Nessuna "
                                             "riga duplicata: liberare l'ultima riga prima.");

    // With the last row free the rows below move down one.
    f.ClearLayoutRow();
    // On the constants page clearing removes the row: C6 to C240 move up one and row 240 is left
    // empty.
    EXPECT_EQ(cell(6, 5, 1), "C6");
    EXPECT_EQ(cell(6, 239, 1), "C240");
    EXPECT_EQ(cell(6, 240, 1), "");
    // After this C6 stands in rows 5 and 6, and the rows from C7 on are back where they started,
    // C240 in the last.
    f.DuplicateLayoutRow();
    EXPECT_EQ(cell(6, 5, 1), "C6");
    EXPECT_EQ(cell(6, 6, 1), "C6");
    EXPECT_EQ(cell(6, 7, 1), "C7");
    EXPECT_EQ(cell(6, 240, 1), "C240");
    EXPECT_EQ(cell(6, 240, kColLung1), "240");
    EXPECT_EQ(cell(6, 240, 0), "*240");
    EXPECT_EQ(dialogs().shown().size(), 1u);

    // The first call removes one C6 and the second the other, so C7 arrives in row 5 and C240 in
    // row 238, with two empty rows behind it.
    f.ClearLayoutRow();
    f.ClearLayoutRow();
    EXPECT_EQ(cell(6, 5, 1), "C7");
    EXPECT_EQ(cell(6, 238, 1), "C240");
    EXPECT_EQ(cell(6, 239, 1), "");
    EXPECT_EQ(cell(6, 240, 1), "");
    EXPECT_EQ(cell(6, 240, kColLung1), "");

    // The last row has no row below to receive a copy; the command leaves it as it is, on this
    // page and on the header page.
    at(6, 240);
    f.DuplicateLayoutRow();
    EXPECT_EQ(cell(6, 240, 1), "");
    at(1, 60);
    SetGridCellText(f.LayoutGrid(1), 60, kColLung1, QStringLiteral("3"));
    f.DuplicateLayoutRow();
    EXPECT_EQ(cell(1, 60, kColLung1), "3");
}

TEST_F(LayoutRowCommandTest, HeaderRowsCopyAndClearFromTheSecondColumn)
{
    TFormModPdP& f = form();
    const QString caption = cell(1, 5, 1);
    at(1, 5);
    // Header captions belong to their slots: the copy lands in row 6 from the second column on,
    // and row 6 keeps its own caption.
    f.DuplicateLayoutRow();
    EXPECT_EQ(cell(1, 6, kColFont1), cell(1, 5, kColFont1));
    EXPECT_NE(cell(1, 6, 1), caption);
    // Clearing a header row empties the cells after the caption, unlike on the constants page,
    // where the row itself goes.
    f.ClearLayoutRow();
    EXPECT_EQ(cell(1, 5, 1), caption);
    for (int c = kColLung1; c < kLayoutFieldColumns; ++c)
        EXPECT_EQ(cell(1, 5, c), "") << c;
}

TEST_F(LayoutRowCommandTest, CopiedHeaderRowPastesIntoTotalsAndConstants)
{
    TFormModPdP& f = form();
    at(1, 3);
    // Passing false starts a new clipboard; a test further down passes true to add lines to it.
    f.SalvaInAppuntiModPdp(false);
    const QString headerCaption = cell(1, 3, 1);

    const QString totalsCaption = cell(4, 7, 1);
    at(4, 7, 4);
    f.LeggiInAppuntiModPdp();
    // The totals page also has fixed captions, so the pasted line brings everything except its
    // caption.
    EXPECT_EQ(cell(4, 7, 1), totalsCaption);
    for (int c = kColLung1; c < kLayoutFieldColumns; ++c)
        EXPECT_EQ(cell(4, 7, c), cell(1, 3, c)) << c;
    EXPECT_EQ(CurrentLayoutRow, 7);

    // Into a row that holds data the line first makes room.
    freeLastConstant();
    at(6, 7);
    f.LeggiInAppuntiModPdp();
    // On the constants page the caption is free text and is pasted with the rest, while C7 and C8
    // move down one row.
    EXPECT_EQ(cell(6, 7, 1), headerCaption);
    EXPECT_EQ(cell(6, 7, kColPrefix), cell(1, 3, kColPrefix));
    EXPECT_EQ(cell(6, 8, 1), "C7");
    EXPECT_EQ(cell(6, 9, 1), "C8");
}

// A paste into a full constants page would push its last row off: nothing moves, the page is named
// full and no row is written over.
TEST_F(LayoutRowCommandTest, APasteIntoAFullPageDropsNoRow)
{
    TFormModPdP& f = form();
    at(1, 3);
    f.SalvaInAppuntiModPdp(false);
    at(6, 7);
    f.LeggiInAppuntiModPdp();
    EXPECT_EQ(cell(6, 7, 1), "C7");
    EXPECT_EQ(cell(6, 8, 1), "C8");
    EXPECT_EQ(cell(6, 240, 1), "C240");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("La pagina è piena"));
}

TEST_F(LayoutRowCommandTest, CutOnTheNamesPageWritesTheLineAndMovesRowsUp)
{
    TFormModPdP& f = form();
    // Ticked, the copy command cuts: the line goes to the clipboard and the row is removed, as the
    // two button texts announce.
    f.CheckTaglia->setChecked(true);
    EXPECT_EQ(f.ButtonCopia->text(), "Taglia riga");
    EXPECT_EQ(f.ButtonAggiungi->text(), "Taglia e aggiungi riga");
    at(8, 2);
    f.SalvaInAppuntiModPdp(false);
    EXPECT_EQ(cell(8, 2, 1), "N3");
    EXPECT_EQ(cell(8, 90, 1), "");
    std::vector<QStringList> rows;
    ASSERT_TRUE(LoadLayoutRowsFromClipboard(false, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(0), "N2");
    f.CheckTaglia->setChecked(false);
    EXPECT_EQ(f.ButtonCopia->text(), "Copia riga in appunti");
}

TEST_F(LayoutRowCommandTest, PasteNearTheLastRowDropsTheLinesBeyondTheGrid)
{
    TFormModPdP& f = form();
    for (int row : {1, 3, 5, 7}) {
        at(1, row);
        // Row 1 starts the clipboard afresh and rows 3, 5 and 7 are added, four lines in all.
        f.SalvaInAppuntiModPdp(row > 1);
    }
    std::vector<QStringList> rows;
    ASSERT_TRUE(LoadLayoutRowsFromClipboard(false, rows));
    ASSERT_EQ(rows.size(), 4u);

    // From row 59 only 59 and 60 are left, so the lines of rows 1 and 3 land and the other two are
    // dropped; the grid does not grow.
    at(4, 59, 3);
    f.LeggiInAppuntiModPdp();
    EXPECT_EQ(cell(4, 59, kColFont1), cell(1, 1, kColFont1));
    EXPECT_EQ(cell(4, 60, kColFont1), cell(1, 3, kColFont1));
    EXPECT_EQ(f.LayoutGrid(4)->rowCount(), 61);
    EXPECT_EQ(CurrentLayoutRow, 59);
}

TEST_F(LayoutRowCommandTest, ButtonsFollowTheCellAndReachTheirCommands)
{
    TFormModPdP& f = form();
    // The click on Duplica further down needs a free last row; with all 240 constants present it
    // would only bring up the full-page message.
    freeLastConstant();
    f.PageControl1->setCurrentWidget(f.TabCostanti);
    EXPECT_FALSE(f.ButtonDuplica->isEnabled());
    // The tool buttons depend on the column: in an alignment cell Allinea is enabled and Carattere
    // is not.
    clickCell(f.LayoutGrid(6), 5, kColAlign1);
    EXPECT_TRUE(f.ButtonDuplica->isEnabled());
    EXPECT_FALSE(f.ButtonCarattere->isEnabled());
    EXPECT_TRUE(f.ButtonAllinea->isEnabled());
    EXPECT_TRUE(f.ButtonDescrizioni->isVisible());
    EXPECT_TRUE(f.ButtonDisattiva->isVisible());
    test::RealClick(f.ButtonDisattiva);
    EXPECT_EQ(cell(6, 5, kColSwitchedOff), "S");
    EXPECT_TRUE(f.ButtonAttiva->isVisible());
    EXPECT_FALSE(f.ButtonDisattiva->isVisible());
    test::RealClick(f.ButtonDuplica);
    EXPECT_EQ(cell(6, 6, 1), "C5");

    f.PageControl1->setCurrentWidget(f.TabSchema);
    // Column 7 of the drawing grid takes a colour and column 2 a shape; Allinea, which serves the
    // field grids, is off here.
    clickCell(f.LayoutGrid(kDrawingGrid), 2, 7);
    EXPECT_TRUE(f.ButtonColore->isEnabled());
    EXPECT_FALSE(f.ButtonDisegno->isEnabled());
    EXPECT_FALSE(f.ButtonAllinea->isEnabled());
    EXPECT_FALSE(f.ButtonDescrizioni->isVisible());
    clickCell(f.LayoutGrid(kDrawingGrid), 2, 2);
    EXPECT_TRUE(f.ButtonDisegno->isEnabled());
}

TEST_F(LayoutRowCommandTest, ColourCellWarnsForANonNumberAndReportsAFailedDialog)
{
    TFormModPdP& f = form();
    SetGridCellText(f.LayoutGrid(kDrawingGrid), 2, 7, QStringLiteral("rosso"));
    int started = -1;
    RunColourDialog = [&started](int start) {
        started = start;
        return ColourDialogAnswer{ColourDialogAnswer::Chosen, 255};
    };
    at(kDrawingGrid, 2, 7);
    f.ChooseCellColour();
    // The text rosso is no number, so the dialog starts at 0 after a warning that names the text,
    // and the chosen 255 replaces it.
    EXPECT_EQ(started, 0);
    EXPECT_EQ(cell(kDrawingGrid, 2, 7), "255");
    EXPECT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().value(0).contains("rosso"));

    // An exception from the dialog is turned into a message, and the cell keeps 255.
    RunColourDialog = [](int) -> ColourDialogAnswer { throw std::runtime_error("dialog"); };
    f.ChooseCellColour();
    EXPECT_EQ(cell(kDrawingGrid, 2, 7), "255");
    EXPECT_EQ(dialogs().texts().value(1), "Errore: Colore selezionato errato");
}

// --- Page tools -----------------------------------------------------------------------------------------

TEST_F(LayoutEditorTest, DoubleClickOnTheSheetHeightSnapsToA4)
{
    struct Case {
        int height;
        int newHeight;
        int newTop;
    };
    // 293 is 4 short of 297: the height becomes 297 and half of the difference is added at the
    // top, 2 + 2 = 4. 289, 8 short, is left alone, and 297 has nothing to correct.
    for (const Case& c : {Case{289, 289, 2}, Case{293, 297, 4}, Case{297, 297, 2}}) {
        TFormModPdP& f = form();
        f.SpinAltezzaFoglio->setValue(c.height);
        f.SpinSpazioIniziale->setValue(2);
        f.PageControl1->setCurrentWidget(f.TabDimensioni);
        test::RealDoubleClick(f.LabelAltezzaFoglio);
        EXPECT_EQ(f.SpinAltezzaFoglio->value(), c.newHeight) << c.height;
        EXPECT_EQ(f.SpinSpazioIniziale->value(), c.newTop) << c.height;
    }
}

TEST_F(LayoutEditorTest, DoubleClickOnAPageHelpShowsItEnlarged)
{
    TFormModPdP& f = form();
    FormHelpDisplayOn = true;
    const QString file = GetFormHelpPageFile(f.objectName(), 106);
    // writeFile takes a path relative to the base folder, hence the folder is cut off the full
    // name.
    writeFile(file.mid(base().size()), "{\\rtf1 Costanti del modello}");
    QString shown;
    test::ScriptModalForm<TFormVisMan>([&](TFormVisMan& help) {
        shown = help.windowTitle();
        return QDialog::Rejected;
    });
    f.PageControl1->setCurrentWidget(f.TabCostanti);
    test::RealDoubleClick(f.HelpCostanti->viewport());
    InstallModalFormRunner(nullptr);
    EXPECT_TRUE(f.HelpCostanti->toPlainText().contains("Costanti del modello"));
    EXPECT_FALSE(shown.isEmpty());
}

TEST_F(LayoutEditorTest, PointFindsTheFieldOrFigureThatCoversIt)
{
    DocumentLayout& m = LayoutModel;
    // With y1 = 1 and a pitch of 6, the detail field's first row has its middle at 100 + 1 + 3 =
    // 104, the height used by the first case.
    m.DetailStartY = 100;
    m.RowPitch = 6;
    m.HeaderFields[0] = {};
    m.HeaderFields[4].Lung1 = 40;  // a switched-off field is passed over
    m.HeaderFields[4].x1 = 10;
    m.HeaderFields[4].y1 = 20;
    m.HeaderFields[4].DisParamOk = true;
    m.TotalsFields[2].Lung1 = 20;
    m.TotalsFields[2].x1 = 150;
    m.TotalsFields[2].y1 = 270;
    // The barcode box runs from 20 to 50 and from 250 to 260, well away from the field's text at
    // 150, 270. The point 45, 258 can therefore only match the box.
    m.TotalsFields[2].hCodBar = 10;
    m.TotalsFields[2].xCodBar = 20;
    m.TotalsFields[2].yCodBar = 250;
    m.RowFields[5].Lung1 = 30;
    m.RowFields[5].x1 = 40;
    m.RowFields[5].y1 = 1;
    m.RowFields[5].Size1 = 10;
    // Index 3 is drawing row 4, a horizontal line at height 90; the point at 90.8 is 0.8 off it
    // and is still accepted.
    m.Figures[3].Shape = 2;
    m.Figures[3].X1 = 10;
    m.Figures[3].X2 = 200;
    m.Figures[3].Y1 = 90;
    m.Figures[3].Y2 = 90;
    m.Figures[8].Shape = 1;
    m.Figures[8].X1 = 5;
    m.Figures[8].X2 = 205;
    m.Figures[8].Y1 = 10;
    m.Figures[8].Y2 = 60;

    struct Case {
        double x, y;
        int grid, row;
        QWidget* TFormModPdP::*page;
    };
    const Case cases[] = {
        {50, 104, 3, 6, &TFormModPdP::TabDettaglio},    // detail row: the first row's middle, ± size / 5
        {45, 258, 4, 3, &TFormModPdP::TabTotali},       // barcode box 30 wide
        {100, 90.8, kDrawingGrid, 4, &TFormModPdP::TabSchema},  // a line within 1
        {204.5, 30, kDrawingGrid, 9, &TFormModPdP::TabSchema},  // a rectangle's right edge
    };
    for (const Case& c : cases) {
        TFormModPdP& f = form();
        f.FillLayoutEditorPages();
        // Going back to the first page makes each case prove that the match switches the page.
        f.PageControl1->setCurrentIndex(0);
        f.LocateFieldAtPoint(c.x, c.y);
        EXPECT_EQ(CurrentLayoutGrid, c.grid) << c.x << "," << c.y;
        EXPECT_EQ(CurrentLayoutRow, c.row) << c.x << "," << c.y;
        EXPECT_EQ(f.PageControl1->currentWidget(), f.*(c.page));
    }
    // Inside the rectangle, away from its edges, and on the switched-off field: nothing.
    TFormModPdP& f = form();
    f.UpdateLayoutEditorButtons(0, 0, 0);
    f.LocateFieldAtPoint(100, 30);
    f.LocateFieldAtPoint(20, 20);
    EXPECT_EQ(CurrentLayoutGrid, 0);
}

TEST_F(LayoutEditorTest, SchemaCentringAndDefaultsFollowTheExtent)
{
    LayoutModel.SheetWidth = 210;
    LayoutModel.SheetHeight = 297;
    // The last four values are X1, X2, Y1 and Y2. The header field starts at 8, 15 and the figure
    // at 12, 20, so the minima come from the field and the maxima, 190 and 280, from the figure.
    LayoutModel.Figures[0] = {1, 0, 0, 1, 12, 190, 20, 280};
    LayoutModel.HeaderFields[0].Lung1 = 30;
    LayoutModel.HeaderFields[0].x1 = 8;
    LayoutModel.HeaderFields[0].y1 = 15;
    TFormModPdP& f = form();
    f.FillLayoutEditorPages();
    EXPECT_EQ(SchemaMinX, 8);
    EXPECT_EQ(SchemaMaxX, 190);
    EXPECT_EQ(SchemaMinY, 15);
    EXPECT_EQ(SchemaMaxY, 280);
    f.CentreSchemaHorizontally();
    EXPECT_EQ(f.SpinSpazioSx->value(), 6);  // (210 - 190 - 8 + 1) / 2

    // Ticked with no values of their own, both options take defaults from the extent: the
    // separator runs 1 inside it, 9 to 189, and the stripe covers it whole, 8 to 190.
    f.CheckSeparatore->setChecked(true);
    f.CheckRighe->setChecked(true);
    LayoutEditorMode = 1;
    f.StoreEditorIntoLayout(layoutPath(), true);
    EXPECT_EQ(LayoutModel.SeparatorColour, 128 + 128 * 256 + 128 * 65536);
    EXPECT_EQ(LayoutModel.SeparatorX1, 9);
    EXPECT_EQ(LayoutModel.SeparatorX2, 189);
    EXPECT_EQ(LayoutModel.SeparatorSpace, 1.2);
    EXPECT_EQ(LayoutModel.StripeColour, 14803425);
    EXPECT_EQ(LayoutModel.StripeX1, 8);
    EXPECT_EQ(LayoutModel.StripeX2, 190);
    EXPECT_EQ(LayoutModel.LeftSpace, 6);
}

TEST_F(LayoutEditorTest, FigureExtentsFallBackToTheSheet)
{
    LayoutModel.SheetWidth = 210;
    LayoutModel.SheetHeight = 297;
    // A figure without thickness does not count, so the extents have nothing to go by but the 210
    // x 297 sheet.
    for (LayoutFigure& figure : LayoutModel.Figures)
        figure.Thickness = 0;
    TFormModPdP& f = form();
    f.FillLayoutEditorPages();
    // The fallback starts at 3 on the left and at the top and ends 6 before the sheet does: 210 -
    // 6 = 204 and 297 - 6 = 291. Passing false gives 0 for the bottom edge instead of the sheet's
    // value.
    EXPECT_EQ(f.FiguresMinX1(), 3);
    EXPECT_EQ(f.FiguresMaxX2(), 204);
    EXPECT_EQ(f.FiguresMinY1(), 3);
    EXPECT_EQ(f.FiguresMaxY2(true), 291);
    EXPECT_EQ(f.FiguresMaxY2(false), 0);
    // One drawn figure is enough to replace the fallback. The pages are not filled again, so these
    // functions read the layout itself and not the grid.
    LayoutModel.Figures[2] = {1, 0, 0, 2, 15, 180, 22, 250};
    EXPECT_EQ(f.FiguresMinX1(), 15);
    EXPECT_EQ(f.FiguresMaxY2(false), 250);
}

TEST_F(LayoutEditorTest, ImageBrowseAddsBmpAndDropsTheFolder)
{
    TFormModPdP& f = form();
    InstallFileDialogChooser([](const FileDialogRequest& r) -> std::optional<QString> {
        EXPECT_EQ(r.title, "File Immagine da inserire");
        return QStringLiteral("/immagini/logo");
    });
    // The chosen name has no extension and gets .bmp; its folder is dropped, unless
    // CheckRiportaPercorso is ticked.
    EXPECT_EQ(f.BrowseLayoutImage(QStringLiteral("vecchio.png")), "logo.bmp");
    f.CheckRiportaPercorso->setChecked(true);
    EXPECT_EQ(f.BrowseLayoutImage(QStringLiteral("vecchio.png")), "/immagini/logo.bmp");
    InstallFileDialogChooser([](const FileDialogRequest&) -> std::optional<QString> { return std::nullopt; });
    EXPECT_EQ(f.BrowseLayoutImage(QStringLiteral("vecchio.png")), "vecchio.png");
    // TearDown takes out only the modal runner, so the file chooser is removed here.
    InstallFileDialogChooser(nullptr);
}

// --- Tools ----------------------------------------------------------------------------------------------

TEST_F(LayoutEditorTest, RowFontStartsFromTheRowAndWritesItsFourCells)
{
    TFormModPdP& f = form();
    f.FillLayoutEditorPages();
    // 99999999 is above 16777215, the largest 24-bit colour; after the dialog the cell holds
    // 16777216, one past that limit.
    SetGridCellText(f.LayoutGrid(1), 4, kColColour2, QStringLiteral("99999999"));
    QFont seen;
    test::ScriptModalForm<QFontDialog>([&seen](QFontDialog& fonts) {
        seen = fonts.currentFont();
        QFont chosen(QStringLiteral("Liberation Serif"), 14);
        chosen.setBold(true);
        chosen.setUnderline(true);
        fonts.setCurrentFont(chosen);
        return int(QDialog::Accepted);
    });
    // Column 12 belongs to the second part of the field, so the Font2 group is written and Font1
    // stays empty.
    f.UpdateLayoutEditorButtons(4, 12, 1);
    f.RunGridCellTool();
    EXPECT_EQ(f.GetLayoutGridCell(4, kColFont2, 1), "Liberation Serif");
    EXPECT_EQ(f.GetLayoutGridCell(4, kColStyle2, 1), "5");
    EXPECT_EQ(f.GetLayoutGridCell(4, kColSize2, 1), "14");
    EXPECT_EQ(f.GetLayoutGridCell(4, kColColour2, 1), "16777216");
    EXPECT_EQ(f.GetLayoutGridCell(4, kColFont1, 1), "");

    // A named font with a style out of range and a tiny size.
    SetGridCellText(f.LayoutGrid(1), 5, kColFont1, QStringLiteral("Liberation Sans"));
    // A style of 40 is out of range and is dropped, so the dialog starts without bold; a size of 2
    // is raised to 6. The same scripted choice is then confirmed again and stores bold with
    // underline as 5.
    SetGridCellText(f.LayoutGrid(1), 5, kColStyle1, QStringLiteral("40"));
    SetGridCellText(f.LayoutGrid(1), 5, kColSize1, QStringLiteral("2"));
    f.UpdateLayoutEditorButtons(5, 3, 1);
    f.RunGridCellTool();
    EXPECT_EQ(seen.pointSize(), 6);
    EXPECT_FALSE(seen.bold());
    EXPECT_EQ(f.GetLayoutGridCell(5, kColStyle1, 1), "5");
}

TEST_F(LayoutEditorTest, ToolButtonDispatchesByColumn)
{
    TFormModPdP& f = form();
    f.FillLayoutEditorPages();
    // On the switched-off column the tool needs no dialog: it writes S, and a second run empties
    // the cell.
    f.UpdateLayoutEditorButtons(3, kColSwitchedOff, 1);
    f.RunGridCellTool();
    EXPECT_EQ(f.GetLayoutGridCell(3, kColSwitchedOff, 1), "S");
    f.RunGridCellTool();
    EXPECT_EQ(f.GetLayoutGridCell(3, kColSwitchedOff, 1), "");

    test::ScriptModalForm<TFormScTipo>([](TFormScTipo& chooser) {
        chooser.RadioGroup1->setItemIndex(3);
        return int(QDialog::Accepted);
    });
    f.UpdateLayoutEditorButtons(2, 2, kDrawingGrid);
    f.RunGridCellTool();
    EXPECT_EQ(f.GetLayoutGridCell(2, 2, kDrawingGrid), "4-Ellisse");
}

TEST_F(LayoutEditorTest, PresetsWriteCaptionsAndMoveRowsWithSposta)
{
    TFormModPdP& f = form();
    for (int n = 1; n <= kLayoutExtraDataSlots; ++n)
        LayoutModel.ExtraDataCaptions[std::size_t(n - 1)] = QStringLiteral("D%1").arg(n);
    f.FillLayoutEditorPages();
    // Without the tick the two captions overwrite D4 and D5 where they stand, and D6 is not moved.
    f.PresetAgentCaptions();
    EXPECT_EQ(f.GetLayoutGridCell(4, 1, kExtraDataGrid), "Codice Agente");
    EXPECT_EQ(f.GetLayoutGridCell(5, 1, kExtraDataGrid), "Codice Sub-Agente");
    EXPECT_EQ(f.GetLayoutGridCell(6, 1, kExtraDataGrid), "D6");

    // With "Sposta" on a full page the rows cannot move down: nothing moves and the page is named
    // full, once.
    f.FillLayoutEditorPages();
    // The fill just above restored D4 and D5: the preset had changed the grid and not the layout.
    f.CheckSposta->setChecked(true);
    dialogs().Clear();
    f.PresetAgentCaptions();
    EXPECT_EQ(f.GetLayoutGridCell(4, 1, kExtraDataGrid), "D4");
    EXPECT_EQ(f.GetLayoutGridCell(5, 1, kExtraDataGrid), "D5");
    EXPECT_EQ(f.GetLayoutGridCell(33, 1, kExtraDataGrid), "D33");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("La pagina è piena: l'ultima riga (33) è occupata"))
        << dialogs().last().request.text.toStdString();

    // With the last two rows free, row 4 is inserted before D4; row 5 then differs again and is
    // inserted before the copy of D4.
    LayoutModel.ExtraDataCaptions[31].clear();
    // Two inserts push the rows down by two: D4 goes to row 6 and D31 to row 33, where an occupied
    // slot would have stopped the move.
    LayoutModel.ExtraDataCaptions[32].clear();
    f.FillLayoutEditorPages();
    f.PresetAgentCaptions();
    EXPECT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(f.GetLayoutGridCell(4, 1, kExtraDataGrid), "Codice Agente");
    EXPECT_EQ(f.GetLayoutGridCell(5, 1, kExtraDataGrid), "Codice Sub-Agente");
    EXPECT_EQ(f.GetLayoutGridCell(6, 1, kExtraDataGrid), "D4");
    EXPECT_EQ(f.GetLayoutGridCell(7, 1, kExtraDataGrid), "D5");
    EXPECT_EQ(f.GetLayoutGridCell(33, 1, kExtraDataGrid), "D31");

    f.FillLayoutEditorPages();
    f.CheckSposta->setChecked(false);
    f.PresetDatevCaptions();
    EXPECT_EQ(f.GetLayoutGridCell(22, 1, kExtraDataGrid), "Cod. Conto Cliente/Forn.");
    EXPECT_EQ(f.GetLayoutGridCell(26, 1, kExtraDataGrid), "Tipologia $ Natura Cliente/Forn.");
    f.PresetEdiOrderCaptions();
    EXPECT_EQ(f.GetLayoutGridCell(6, 1, kExtraDataGrid), "Codice Punto Vendita$Tp (odf)");
    EXPECT_EQ(f.GetLayoutGridCell(20, 1, kExtraDataGrid), "Destinatario$Tp (odf-BGM 57-92)");
    EXPECT_EQ(f.GetLayoutGridCell(24, 1, kExtraDataGrid), "Consegna Data$Ora$Tp (o-DTM 4-12-16)");

    // Column 0 shows the two-digit row number and the use the row has; row 20 has none, so nothing
    // follows the dash.
    f.LabelExtraDataRows();
    EXPECT_EQ(f.GetLayoutGridCell(2, 0, kExtraDataGrid), "02 - Banca/Annotazioni");
    EXPECT_EQ(f.GetLayoutGridCell(20, 0, kExtraDataGrid), "20 - ");
}

// --- Page commands ----------------------------------------------------------------------------------------

class LayoutPageCommandTest : public LayoutEditorTest {
protected:
    void SetUp() override
    {
        LayoutEditorTest::SetUp();
        prepare();
    }
    // The model of every case: three header fields, a name field and a line, shown on the pages.
    void prepare()
    {
        // Runs again before each region case, since a tool changes the grids and the sheet width
        // for the next one.
        ResetLayoutModel();
        LayoutModel.SheetWidth = 210;
        LayoutModel.SheetHeight = 297;
        LayoutModel.LeftSpace = 10;
        LayoutModel.HeaderFields[0] = placed(100, 50, 50, 10);
        LayoutModel.HeaderFields[1] = placed(0, 60, 20, 10);
        // The third field has its first part at 10, 200 and its second at 120, 60, so a region can
        // hold one part without the other.
        LayoutModel.HeaderFields[2] = placed(10, 200, 5, 10);
        LayoutModel.HeaderFields[2].Lung2 = 5;
        LayoutModel.HeaderFields[2].x2 = 120;
        LayoutModel.HeaderFields[2].y2 = 60;
        // Same place as the first header field, so a tool that also reached the names page would
        // show up at once.
        LayoutModel.NameFields[0] = placed(100, 50, 50, 10);
        LayoutModel.Figures[0] = {1, 0, 0, 1, 100, 150, 40, 40};
        form().FillLayoutEditorPages();
        form().PageControl1->setCurrentWidget(form().TabDimensioni);
    }
    static RecParDoc2 placed(double x, double y, double length, int size)
    {
        RecParDoc2 f;
        f.x1 = x;
        f.y1 = y;
        f.Lung1 = length;
        f.Size1 = size;
        return f;
    }
    QString cell(int grid, int row, int column) { return form().GetLayoutGridCell(row, column, grid); }
};

TEST_F(LayoutPageCommandTest, RegionToolsMoveScaleOrClearWhatLiesInTheRegion)
{
    struct Case {
        int action;  // "Trasla", "Riduci", "Azzera"
        QString fromX, toX, fromY, toY, amountX;
        QString message;
        QString x1, length1, size1, x1OfZero, thirdLength, figureX1;
        int sheetWidth;
    };
    // The first case reduces by 10 %: 100 to 90, 50 to 45, size 10 to 9, 5 to 4,5 and the sheet
    // from 210 to 189. The second has its X range reversed, 50 to 40, and the fourth would reduce
    // by 100 %; both are refused and change nothing.
    const Case cases[] = {
        {1, "0", "210", "0", "297", "10", "Operazione terminata", "90", "45", "9", "", "4,5", "90", 189},
        {0, "50", "40", "0", "297", "5", "Errore: Valori impostati non corretti", "100", "50", "10", "", "5", "100", 210},
        {0, "0", "210", "0", "297", "5", "Operazione terminata", "105", "50", "10", "", "5", "105", 210},
        {1, "0", "210", "0", "297", "100", "Errore: Valori impostati non corretti", "100", "50", "10", "", "5", "100", 210},
        // The third field's second part lies in the region: the whole field goes.
        {2, "110", "130", "55", "65", "", "Operazione terminata", "100", "50", "10", "", "", "100", 210},
    };
    // The same error twice within seconds is shown once: each case comes later.
    PinClock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    for (const Case& c : cases) {
        AdvancePinnedClock(10000);
        prepare();
        TFormModPdP& f = form();
        f.RadioPosizioni->setItemIndex(c.action);
        f.CheckPosX->setChecked(true);
        // Setting the controls from code is followed by this call, which decides whether the
        // button is enabled and which amounts are visible.
        f.UpdatePositionToolControls();
        f.EditDaX->setText(c.fromX);
        f.EditAX->setText(c.toX);
        f.EditDaY->setText(c.fromY);
        f.EditAY->setText(c.toY);
        f.EditDiX->setText(c.amountX);
        dialogs().Clear();
        // Each click lands elsewhere on the button, so that two quick ones are not a double click.
        const QRect button = f.ButtonPosizioni->rect();
        test::RealClick(f.ButtonPosizioni, QPoint(button.width() * int(1 + (&c - cases) % 2) / 3, button.height() / 2));
        EXPECT_EQ(dialogs().texts(), QStringList{c.message}) << c.action;
        EXPECT_EQ(cell(1, 1, kColX1), c.x1) << c.action;
        EXPECT_EQ(cell(1, 1, kColLung1), c.length1) << c.action;
        EXPECT_EQ(cell(1, 1, kColSize1), c.size1) << c.action;
        // An X of 0 shows as a blank cell and stays blank after a shift by 5, so the tool treats
        // it as not set.
        EXPECT_EQ(cell(1, 2, kColX1), c.x1OfZero) << c.action;
        EXPECT_EQ(cell(1, 3, kColLung1), c.thirdLength) << c.action;
        EXPECT_EQ(cell(kDrawingGrid, 1, 3), c.figureX1) << c.action;
        EXPECT_EQ(f.SpinLarghezzaFoglio->value(), c.sheetWidth) << c.action;
        EXPECT_EQ(cell(8, 1, kColX1), "100") << "names are never touched";
    }
    // The pinned time is shared by the program and has to be released for the tests that follow.
    UnpinClock();
}

TEST_F(LayoutPageCommandTest, RegionToolControlsFollowTheChoice)
{
    TFormModPdP& f = form();
    f.CheckPosY->setChecked(true);
    for (int action : {0, 1, 2}) {
        f.RadioPosizioni->setItemIndex(action);
        f.UpdatePositionToolControls();
        EXPECT_EQ(f.ButtonPosizioni->text(), QStringList({"Trasla", "Riduci", "Azzera"})[action]);
        // Azzera needs no axis, so its check boxes are hidden; Riduci uses one percentage for both
        // axes, so the separate Y amount appears for Trasla alone.
        EXPECT_EQ(f.CheckPosX->isVisibleTo(&f), action != 2);
        EXPECT_EQ(f.EditDiY->isVisibleTo(&f), action == 0);
        EXPECT_EQ(f.LabelDiX->text(), action == 1 ? "riduci in % di" : "trasla la X di");
        EXPECT_TRUE(f.ButtonPosizioni->isEnabled());
    }
    f.CheckPosY->setChecked(false);
    f.CheckPosX->setChecked(false);
    f.RadioPosizioni->setItemIndex(0);
    f.UpdatePositionToolControls();
    EXPECT_FALSE(f.ButtonPosizioni->isEnabled());
    EXPECT_FALSE(f.EditDiX->isVisibleTo(&f));
}

TEST_F(LayoutPageCommandTest, FontToolsAssignAndScaleTheFieldCells)
{
    TFormModPdP& f = form();
    f.SetLayoutGridCell(1, kColFont1, 3, QStringLiteral("Courier"));
    f.SetLayoutGridCell(1, kColSize1, 3, QStringLiteral("10"));
    f.SetLayoutGridCell(1, kColFont1, 1, QStringLiteral("Times"));
    f.EditFont->setText(QStringLiteral("Verdana"));
    // Item 1 limits the change to the detail page and ends with a beep; item 0 also reaches the
    // header page and ends with a message.
    f.RadioAssegna->setItemIndex(1);
    test::RealClick(f.ButtonAssegna);
    EXPECT_EQ(cell(3, 1, kColFont1), "Verdana");
    EXPECT_EQ(cell(1, 1, kColFont1), "Times") << "only the detail";
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_TRUE(dialogs().texts().isEmpty());

    f.RadioAssegna->setItemIndex(0);
    test::RealClick(f.ButtonAssegna);
    EXPECT_EQ(cell(1, 1, kColFont1), "Verdana");
    EXPECT_EQ(cell(1, 2, kColFont1), "") << "an empty font stays empty";
    EXPECT_EQ(dialogs().texts(), QStringList{"Operazione (Assegna caratteri a tutti) terminata"});

    f.RadioRiduciAumenta->setItemIndex(1);
    f.UpdateFontToolControls();
    EXPECT_EQ(f.ButtonRiduciCaratteri->text(), "Aumenta");
    f.SpinPercCaratteri->setValue(20);
    test::RealClick(f.ButtonRiduciCaratteri);
    EXPECT_EQ(cell(3, 1, kColSize1), "12");
    EXPECT_EQ(cell(1, 1, kColSize1), "12");
    EXPECT_EQ(cell(1, 4, kColSize1), "") << "a blank size stays blank";
    EXPECT_EQ(dialogs().texts().last(), "Aumento dei caratteri effettuato");

    f.EditFont->clear();
    EXPECT_FALSE(f.ButtonAssegna->isVisibleTo(&f));
}

TEST_F(LayoutPageCommandTest, DetailEndNumberRuleAndDefaultImages)
{
    TFormModPdP& f = form();
    // The detail ends at the "Segue" text, which moves one right of the detail's first column.
    f.SetLayoutGridCell(14, kColY1, 1, QStringLiteral("250,4"));
    // Header row 14 is the Segue text. Its 250,4 is rounded up to 251 for the detail's end, and
    // its X becomes 20 + 1 = 21.
    f.SetLayoutGridCell(2, kColX1, 3, QStringLiteral("20"));
    test::RealClick(f.ButtonFineDettaglio);
    EXPECT_EQ(f.SpinFineDettaglio->value(), 251);
    EXPECT_EQ(cell(1, 14, kColX1), "21");

    // A constant "N." left of the number on its line gives its place to the number.
    f.SetLayoutGridCell(5, kColCaption, 6, QStringLiteral("N."));
    f.SetLayoutGridCell(5, kColX1, 6, QStringLiteral("20"));
    f.SetLayoutGridCell(5, kColY1, 6, QStringLiteral("30"));
    f.SetLayoutGridCell(5, kColLung1, 6, QStringLiteral("8"));
    // The number reaches from 30 to 45. Taking over the constant's place at 20 it keeps its right
    // end, so its width grows from 15 to 25, and the constant is emptied.
    f.SetLayoutGridCell(9, kColX1, 1, QStringLiteral("30"));
    f.SetLayoutGridCell(9, kColY1, 1, QStringLiteral("30"));
    f.SetLayoutGridCell(9, kColLung1, 1, QStringLiteral("15"));
    f.SpinCifreNumero->setValue(5);
    f.PageControl1->setCurrentWidget(f.TabPreferenze);
    test::RealClick(f.ButtonNAnno);
    EXPECT_EQ(cell(6, 5, kColLung1), "");
    EXPECT_EQ(cell(1, 9, kColX1), "20");
    EXPECT_EQ(cell(1, 9, kColLung1), "25");
    EXPECT_TRUE(f.CheckNPrima->isChecked());
    EXPECT_TRUE(f.CheckAnno->isChecked());
    EXPECT_EQ(f.SpinCifreNumero->value(), 0);

    // One drawn figure: the background is kept within the sheet's margins, the logos share its width.
    for (LayoutFigure& figure : LayoutModel.Figures)
        figure.Thickness = 0;
    LayoutModel.Figures[0] = {1, 0, 0, 1, 15, 200, 8, 280};
    f.SpinInizioDettaglio->setValue(100);
    f.SpinFineDettaglio->setValue(240);
    f.CheckImmagine[0]->setChecked(true);
    f.CheckImmagine[1]->setChecked(true);
    f.PageControl1->setCurrentWidget(f.TabImmagini);
    auto bounds = [&f](int image) {
        QList<int> values;
        for (QSpinBox* spin : f.SpinImmagine[std::size_t(image)])
            values << spin->value();
        return values;
    };
    test::RealClick(f.ButtonSfondo);
    // The figure covers 15 to 200 across and 8 to 280 down; the background is wider on the left,
    // at the top and at the bottom, and keeps its right edge at 200.
    EXPECT_EQ(bounds(0), QList<int>({10, 200, 6, 285}));
    EXPECT_FALSE(f.CheckCentraX[0]->isChecked());
    test::RealClick(f.ButtonLogoDx[0]);
    // The right-hand logo begins at the middle of the figure, (15 + 200) / 2 = 107.5, taken as
    // 108.
    EXPECT_EQ(bounds(0), QList<int>({108, 200, 1, 42}));
    EXPECT_EQ(f.EditImmagine[0]->text(), "Logo1.bmp");
    test::RealClick(f.ButtonFiligrana);
    EXPECT_EQ(bounds(1), QList<int>({18, 200, 103, 252}));
    EXPECT_EQ(f.EditImmagine[1]->text(), "Logo1-f.bmp");
}

TEST_F(LayoutPageCommandTest, EnterTidiesTheCellAndPlusCopiesTheOneAbove)
{
    TFormModPdP& f = form();
    f.PageControl1->setCurrentWidget(f.TabTestata);
    QTableWidget* grid = f.LayoutGrid(1);
    f.SetLayoutGridCell(2, kColX1, 1, QStringLiteral("12,5"));
    struct Case {
        int row;
        int column;
        QString typed;
        Qt::Key key;
        QString stored;
    };
    // A lone plus takes the cell above, a number drops its trailing zero, a switch cell ends as S
    // for si and empty for x, and a colour is grouped by thousands.
    const Case cases[] = {
        {3, kColX1, "+", Qt::Key_Return, "12,5"},
        {1, kColPrefix, "+", Qt::Key_Tab, "+"},  // the first row has nothing above it
        {4, kColLung1, "7,50", Qt::Key_Tab, "7,5"},
        {4, kColSwitchedOff, "si", Qt::Key_Return, "S"},
        {5, kColBarOff, "x", Qt::Key_Return, ""},
        {5, kColColour1, "16777215", Qt::Key_Return, "16 777 215"},
    };
    for (const Case& c : cases) {
        clickCell(grid, c.row, c.column);
        test::RealKeyClicks(grid, c.typed);
        test::RealKeyClick(grid, c.key);
        EXPECT_EQ(GridCellText(grid, c.row, c.column), c.stored) << c.typed.toStdString();
    }
    // Typed numbers go back into the model whole.
    RecParDoc2 field;
    bool failed = false;
    // Reads row 5 of grid 1. The spaces put into 16 777 215 for display must not make the number
    // fail.
    f.ReadFieldFromRow(1, field, failed, 5);
    EXPECT_FALSE(failed);
    EXPECT_EQ(field.Colr1, 16777215);

    // A vertical line takes its second X from the first.
    f.PageControl1->setCurrentWidget(f.TabSchema);
    QTableWidget* schema = f.LayoutGrid(kDrawingGrid);
    f.SetLayoutGridCell(2, 1, kDrawingGrid, QStringLiteral("Verticale"));
    clickCell(schema, 2, 3);
    test::RealKeyClicks(schema, QStringLiteral("30"));
    test::RealKeyClick(schema, Qt::Key_Return);
    EXPECT_EQ(GridCellText(schema, 2, 5), "30");
    EXPECT_TRUE(f.isVisible());
}

// --- Opening and storing --------------------------------------------------------------------------------

class EditLayoutModelTest : public LayoutEditorTest {
protected:
    // Writes the parameter file and the layout file and keeps their bytes, so that a test can tell
    // whether opening and closing the editor changed either.
    void SetUp() override
    {
        LayoutEditorTest::SetUp();
        ResetDocumentParameters();
        // The stored question and the layout's caption for the same slot differ: which of them the
        // parameter file holds later shows whether the question was taken over from the layout.
        ExtraDataQuestions[0] = QStringLiteral("Pagamento");
        DocumentParameters.PrintModuleName = {QStringLiteral("Fattura"), QStringLiteral("Fattura2"), QStringLiteral("-"),
                                              QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
        parameterFile_ = GetDocumentParamsFileName(1);
        ASSERT_TRUE(WriteDocumentParameterFile(parameterFile_));
        ResetLayoutModel();
        LayoutModel.SheetWidth = 210;
        LayoutModel.ExtraDataCaptions[0] = QStringLiteral("Modalità di pagamento");
        LayoutModel.DetailStartY = 100;
        LayoutModel.RowPitch = 6;
        LayoutModel.RowFields[5].Lung1 = 30;
        LayoutModel.RowFields[5].x1 = 40;
        LayoutModel.RowFields[5].Size1 = 10;
        ASSERT_TRUE(WriteLayoutFile(layoutPath()));
        layoutBytes_ = readFile("Dati/Archivi/Fattura.Pdp");
        parameterBytes_ = parameterBytesNow();
        // The layout in memory is cleared so that EditLayoutModel has to load it from the file.
        ResetLayoutModel();
    }
    QByteArray parameterBytesNow() const
    {
        QFile file(parameterFile_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Opens the editor: the runner moves the detail field and confirms or cancels.
    bool edit(int mode, bool locked, bool confirm)
    {
        // The script runs while EditLayoutModel waits for the modal editor, so it is installed
        // first. Returning the form's own result passes the effect of the clicked button on to the
        // caller.
        test::ScriptModalForm<TFormModPdP>([confirm](TFormModPdP& f) {
            f.show();
            EXPECT_EQ(f.windowTitle(), "Modifica File Parametri Fattura");
            SetGridCellText(f.LayoutGrid(3), 6, kColX1, QStringLiteral("55"));
            test::RealClick(confirm ? f.ButtonOk : f.ButtonAnnulla);
            return f.result();
        });
        return EditLayoutModel(QStringLiteral("Fattura"), QStringLiteral("Pdp"), mode, 0, 0, locked);
    }

    QString parameterFile_;
    QByteArray layoutBytes_;
    QByteArray parameterBytes_;
};

TEST_F(EditLayoutModelTest, CancelLeavesBothFilesAsTheyWere)
{
    EXPECT_FALSE(edit(0, false, false));
    EXPECT_EQ(readFile("Dati/Archivi/Fattura.Pdp"), layoutBytes_);
    EXPECT_EQ(parameterBytesNow(), parameterBytes_);
}

TEST_F(EditLayoutModelTest, ConfirmWritesTheLayoutAndTheQuestionsUnlessLocked)
{
    struct Case {
        int mode;
        bool locked;
        bool parametersWritten;
        QString question;
    };
    // Mode 0 writes the parameter file, but the layout's caption replaces the stored question only
    // when not locked. Mode 1, tried here with the lock on, leaves the parameter file alone.
    const Case cases[] = {
        {0, false, true, QStringLiteral("Modalità di pagamento")},
        {0, true, true, QStringLiteral("Pagamento")},
        {1, true, false, QStringLiteral("Pagamento")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QFile::remove(parameterFile_));
        ResetDocumentParameters();
        ExtraDataQuestions[0] = QStringLiteral("Pagamento");
        DocumentParameters.PrintModuleName[1] = QStringLiteral("Fattura2");
        ASSERT_TRUE(WriteDocumentParameterFile(parameterFile_));
        // The case before has stored 55; the original bytes are put back so that the check is not
        // met by old data.
        writeFile("Dati/Archivi/Fattura.Pdp", layoutBytes_);
        const QByteArray before = parameterBytesNow();

        EXPECT_TRUE(edit(c.mode, c.locked, true));
        ASSERT_TRUE(LoadLayoutFile(layoutPath()));
        EXPECT_EQ(LayoutModel.RowFields[5].x1, 55) << c.mode;
        EXPECT_EQ(CurrentDocumentKind, 1);
        if (!c.parametersWritten) {
            EXPECT_EQ(parameterBytesNow(), before) << c.mode;
            continue;
        }
        ResetDocumentParameters();
        ASSERT_TRUE(ReadDocumentParameterFile(parameterFile_));
        EXPECT_EQ(ExtraDataQuestions[0], c.question) << c.locked;
    }
}

TEST_F(EditLayoutModelTest, PagesFollowTheModeAndAPointSelectsItsField)
{
    test::ScriptModalForm<TFormModPdP>([](TFormModPdP& f) {
        EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabDatiAggiuntivi)));
        EXPECT_TRUE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabClienti)));
        EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabNomi)));
        EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TabArticoli)));
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TabDettaglio);
        EXPECT_EQ(CurrentLayoutRow, 6);
        return int(QDialog::Rejected);
    });
    // The field spans 40 to 70 across and its first row's middle is 100 + 6 / 2 = 103, so the
    // point 50, 103 opens the detail page on row 6.
    EXPECT_FALSE(EditLayoutModel(QStringLiteral("Fattura"), QStringLiteral("Pdp"), 2, 50, 103, true));
}

TEST_F(EditLayoutModelTest, PagesFollowEveryModeAndTheKindComesBack)
{
    struct Case {
        int mode;
        bool extraData, party, names, articles;
    };
    const Case cases[] = {
        {0, true, true, true, true},
        {1, false, false, true, true},
        {2, false, true, false, false},
    };
    for (const Case& c : cases) {
        // Modes 1 and 2 work with kind 1 while the editor is open, whatever the kind was; the 5
        // set here must be back afterwards.
        CurrentDocumentKind = 5;
        int kindWhileOpen = 0;
        test::ScriptModalForm<TFormModPdP>([&](TFormModPdP& f) {
            auto shown = [&f](QWidget* page) { return f.PageControl1->isTabVisible(f.PageControl1->indexOf(page)); };
            EXPECT_EQ(shown(f.TabDatiAggiuntivi), c.extraData) << c.mode;
            EXPECT_EQ(shown(f.TabClienti), c.party) << c.mode;
            EXPECT_EQ(shown(f.TabNomi), c.names) << c.mode;
            EXPECT_EQ(shown(f.TabArticoli), c.articles) << c.mode;
            // A point of 0, 0 selects no field, so the editor opens on the dimensions page.
            EXPECT_EQ(f.PageControl1->currentWidget(), f.TabDimensioni);
            kindWhileOpen = CurrentDocumentKind;
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(EditLayoutModel(QStringLiteral("Fattura"), QStringLiteral("Pdp"), c.mode, 0, 0, true));
        EXPECT_EQ(kindWhileOpen, c.mode == 0 ? 5 : 1);
        EXPECT_EQ(CurrentDocumentKind, 5);
    }

    // Without the archives the editor does not open and the kind stays.
    ArticlesArchive.reset();
    test::ExpectNoModalForm();
    EXPECT_FALSE(EditLayoutModel(QStringLiteral("Fattura"), QStringLiteral("Pdp"), 1, 0, 0, true));
    EXPECT_EQ(CurrentDocumentKind, 5);
}

TEST_F(EditLayoutModelTest, TwinCommandMakesOkWriteThePdfLayout)
{
    test::ScriptModalForm<TFormModPdP>([](TFormModPdP& f) {
        f.show();
        f.PageControl1->setCurrentWidget(f.TabImmagini);
        // Ticked before the twin command, the image is stored with the twin, while the layout that
        // was opened stays without it.
        f.CheckImmagine[0]->setChecked(true);
        test::RealClick(f.ButtonDuplicatoPdf);
        EXPECT_EQ(f.windowTitle(), "Modifica File Parametri Fattura_Pdf");
        EXPECT_FALSE(f.ButtonDuplicatoPdf->isVisibleTo(&f)) << "already the twin";
        test::RealClick(f.ButtonOk);
        return f.result();
    });
    EXPECT_TRUE(EditLayoutModel(QStringLiteral("Fattura"), QStringLiteral("Pdp"), 0, 0, 0, true));
    EXPECT_EQ(readFile("Dati/Archivi/Fattura.Pdp"), layoutBytes_);
    ASSERT_TRUE(LoadLayoutFile(path("Dati/Archivi/Fattura_Pdf.Pdp")));
    EXPECT_TRUE(LayoutModel.Images[0].Insert);

    // The name matches in any case and with or without extension, but only when _Pdf ends it.
    for (const char* twin : {"Fattura_Pdf", "FATTURA_PDF.Pdp"})
        EXPECT_TRUE(IsPdfTwinLayoutName(QString::fromLatin1(twin))) << twin;
    for (const char* plain : {"Fattura", "Pdf", "Fattura_Pdf2"})
        EXPECT_FALSE(IsPdfTwinLayoutName(QString::fromLatin1(plain))) << plain;
}

}  // namespace
}  // namespace zel
