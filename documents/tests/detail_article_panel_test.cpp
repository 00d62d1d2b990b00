// The article panel of the detail editor, and a row typed into the grid with real keys that takes
// its price, discount and amount from its article and reads back as shown.

#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_prices.h"
#include "documents/document_records.h"
#include "documents/refresh_fields_dialog.h"
#include "documents/document_parameters.h"
#include "masterdata/element_notes.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/form_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace zel {
namespace {

// Drives the detail editor's form against an in-memory archive and reads back what its labels,
// grid cells and dialogs show. SetUp gives every test a single article, VITE, and an emptied grid;
// a test then fills a row, makes one of its cells current and calls RefreshArticlePanel, which
// works from that current row. The form, the document header, the parameters and ArticlesArchive
// are shared globals, so each test depends on SetUp having put back those it uses. Messages are
// collected by dialogs(), and modal windows are answered by a script that must be in place before
// the call that opens them.
class ArticlePanelTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        CurrentDocumentHeader.REC.TipoDocForn2 = 11;
        ResetDocumentParameters();
        ResetDetailColumnOrder();
        // The grid belongs to the shared form and keeps its cells from test to test. Cutting it
        // down to row 0 first drops old rows; the tests write from row 1.
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 15}, {"Descrizione", 30}, {"Prezzo 1", 10, 1, 12}, {"Sconti", 20}, {"Scorta Minima", 8, 1, 14},
             {"Giacenza", 8, 1, 14}, {"Costo Ultimo", 10, 1, 24}, {"Fornitori", 60}, {"Note", 40}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        // Pairs of role and field number: the program looks for a value by its role, so {6, 3}
        // makes field 3, "Prezzo 1", the answer for role 6. Field 9, "Note", gets no role here;
        // the note test assigns it.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {6, 3}, {11, 4}, {12, 5}, {22, 6}, {28, 7}, {23, 8}})
            ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
        // The figures the tests reckon with: price 2,50, discount 10, minimum stock 1, stock 2,
        // last cost 0. Changing one changes the expected amounts and warnings below.
        test::AppendTestElement(*ArticlesArchive, 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite 4x40"}, {3, "2,50"},
                                                                        {4, "10"}, {5, "1"}, {6, "2"}, {7, "0"}}));
    }
    void TearDown() override
    {
        // A script may hold references to a test's local variables, as the notes one does with its
        // list, so it must not outlive the test.
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }
    static QTableWidget* grid() { return DetailFormInstance().JvSg; }
    // Takes the column's own number, not its place on screen, and returns the text untrimmed,
    // which is why the amounts in column 6 are trimmed before they are compared.
    static QString get(int row, int letter) { return GridCellText(grid(), row, DetailColumnPosition(letter)); }
};

TEST_F(ArticlePanelTest, SuppliersAreShortenedWhileTheyDoNotFit)
{
    const QString suppliers(40, QLatin1Char('x'));
    // A made-up measure of 10 units a character keeps the results independent of the fonts
    // installed.
    auto width = [](const QString& t) { return int(t.size()) * 10; };
    // Left edge 100; the text fits when 100 + 10 × length + 6 <= page.
    for (auto [page, length] : {std::pair{506, 40}, {505, 33}, {436, 33}, {435, 26}, {300, 19}, {100, 12}}) {
        // Each step makes the text 7 characters shorter, dots included: 40, 33, 26, 19, 12. With
        // page 505 the full text needs 506, so it drops to 33, which needs 436; with page 435 that
        // is one too many and it drops to 26.
        const QString fitted = FitSuppliersText(suppliers, 100, page, width);
        EXPECT_EQ(fitted.size(), length) << page;
        if (length < 40) {
            EXPECT_TRUE(fitted.endsWith("...") && fitted.startsWith(suppliers.left(length - 3)));
        }
    }
    // Shortening stops at 12 characters: such a text stays whole even where it cannot fit, as page
    // 100 showed above for the longer one.
    EXPECT_EQ(FitSuppliersText(QString(12, 'y'), 100, 0, width).size(), 12);
}

TEST_F(ArticlePanelTest, ATypedRowShowsItsArticleAndReadsBackAsShown)
{
    TFormMfat3& f = DetailFormInstance();
    f.show();
    f.CheckBox_Sottosc->setChecked(true);
    DocumentParameters.DetailDiscountSource = 2;
    DocumentParameters.StockCheckWarning = true;
    ProductionModuleOn = false;
    CurrentDocumentHeader.REC.Listino = 1;

    // The code and the quantity typed into the grid.
    grid()->setFocus();
    grid()->setCurrentCell(1, DetailColumnPosition(1));
    test::RealKeyClicks(grid(), QStringLiteral("VITE"));
    // Return goes to whichever widget has the focus, because typing opens a cell editor that takes
    // it from the grid; the key closes that editor and stores the text.
    test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
    grid()->setCurrentCell(1, DetailColumnPosition(3));
    test::RealKeyClicks(grid(), QStringLiteral("3"));
    test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(get(1, 1), "VITE");
    ASSERT_EQ(get(1, 3), "3");

    // The choice of fields is set before the dialog opens, and the script then only presses its
    // update button.
    RefreshFieldChoice() = QStringLiteral("SNSS");
    test::ScriptModalForm<TFormpAggDet>([](TFormpAggDet& form) {
        form.BitBtn_AggiornaClick();
        return form.result();
    });
    RefreshRowsFromArticles();
    EXPECT_EQ(get(1, 5), "2,50");
    EXPECT_EQ(get(1, 4), "10");
    // 3 × 2,50 = 7,50, less 10 % = 6,75.
    EXPECT_EQ(get(1, 6).trimmed(), "6,75");

    grid()->setCurrentCell(1, DetailColumnPosition(3));
    // Drops earlier messages, so that the count below covers this one refresh.
    dialogs().Clear();
    RefreshArticlePanel();
    EXPECT_EQ(f.Label_PrezzoV->text(), "2,50");
    EXPECT_EQ(f.Label_GiacV->text(), "2");
    EXPECT_TRUE(f.Label_RestanoV->isVisible());
    // Stock 2 less the 3 in the row leaves -1.
    EXPECT_EQ(f.Label_RestanoV->text(), "-1 <<< ");
    EXPECT_EQ(f.Label_RestanoV->palette().color(QPalette::WindowText), QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(GridCellText(grid(), 1, kMarkerColumn), "2");
    // The availability warning; a last cost of 0 raises no cost warning.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Quantità NON in magazzino (VITE)"))
        << dialogs().last().request.text.toStdString();

    ReadRowsFromGrid(false);
    ASSERT_EQ(CountDetailRows(), 1);
    const Rec_DettFatt2v& r = CurrentDocumentRows.head()->REC;
    // Only the code and the quantity were typed, so the description, price and discount read here
    // came from the article. The price stays 2,50, before discount.
    EXPECT_EQ(r.CODART, "VITE");
    EXPECT_EQ(r.DSCR, "Vite 4x40");
    EXPECT_EQ(std::tuple(r.QTA1, r.PRZ, r.SC1), std::tuple(3.0, 2.5, 10.0));
    f.hide();
}

TEST_F(ArticlePanelTest, TheArticleNoteMeantForTheKindIsShownOncePerArticle)
{
    constexpr int kNoteRole = 2;
    ArticlesArchive->DAT.CorrCampiDef3[kNoteRole] = 9;
    // The note is found in two steps: NcNote names a role, and the role leads to field 9.
    ArticlesArchive->DAT.NcNote = kNoteRole;
    test::AppendTestElement(*ArticlesArchive, 2,
                            test::MakeTestRecord(*ArticlesArchive, {{1, "DADO"}, {2, "Dado M4"}, {9, "#D fragile"}}));
    test::AppendTestElement(*ArticlesArchive, 3,
                            test::MakeTestRecord(*ArticlesArchive, {{1, "BULLONE"}, {2, "Bullone"}, {9, "#F a pezzi"}}));
    test::AppendTestElement(*ArticlesArchive, 4,
                            test::MakeTestRecord(*ArticlesArchive, {{1, "RONDELLA"}, {2, "Rondella"}, {9, "#T sempre"}}));
    // The notes window, read-only, titled by the article; or, as the archive may ask, the alert text
    // in a message.
    QStringList shown;
    test::ScriptModalFormIfShown<TFormArNote>([&shown](TFormArNote& notes) {
        EXPECT_TRUE(notes.RichEdit1->isReadOnly());
        EXPECT_FALSE(notes.BitBtnOk->isVisibleTo(&notes));
        shown << notes.windowTitle();
        return int(QDialog::Rejected);
    });
    // item() returns null for a cell never filled, and visit writes through it, so the cells have
    // to exist first.
    for (int row = 1; row <= 4; ++row)
        grid()->setItem(row, DetailColumnPosition(1), new QTableWidgetItem());
    const auto visit = [](int row, const char* code) {
        grid()->item(row, DetailColumnPosition(1))->setText(QString::fromUtf8(code));
        grid()->setCurrentCell(row, DetailColumnPosition(3));
        RefreshArticlePanel();
    };
    // An invoice: "#F" and "#T" speak, "#D" (delivery notes) does not; an article is alerted once
    // until another one is.
    const auto visitAll = [&visit] {
        // The first pass ends on BULLONE. Without this reset its first visit in the second pass
        // would stay silent and only two messages would come.
        DetailFormState.LastNoteAlertedArticle.clear();
        visit(1, "DADO");
        visit(2, "BULLONE");
        visit(2, "BULLONE");
        visit(3, "VITE");
        visit(4, "RONDELLA");
        visit(2, "BULLONE");
    };
    // With 1 the note opens the window and no message appears; with 2 it is the reverse, and the
    // message carries the note without its "#F" or "#T" mark.
    ArticlesArchive->DAT.TpVisMessNote = 1;
    visitAll();
    EXPECT_EQ(shown, (QStringList{"Note di : Bullone", "Note di : Rondella", "Note di : Bullone"}));
    EXPECT_TRUE(dialogs().shown().empty());
    ArticlesArchive->DAT.TpVisMessNote = 2;
    shown.clear();
    visitAll();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(dialogs().texts(), (QStringList{"ATTENZIONE!  a pezzi", "ATTENZIONE!  sempre", "ATTENZIONE!  a pezzi"}));
}

TEST_F(ArticlePanelTest, TheArticleFieldsColourTheirCaptionsAndValues)
{
    TFormMfat3& f = DetailFormInstance();
    ArticlesArchive->DatiCampi[6].Colore = 0x00AA00;  // "Giacenza"
    ArticlesArchive->DatiCampi[5].Colore = 9;         // "Scorta Minima": 9 or less is no colour
    ArticlesArchive->DatiCampi[3].Colore = 0x0000AA;  // "Prezzo 1", the applied list's price
    grid()->setItem(1, DetailColumnPosition(1), new QTableWidgetItem(QStringLiteral("VITE")));
    grid()->setCurrentCell(1, DetailColumnPosition(3));
    RefreshArticlePanel();
    const auto colour = [](const QLabel* label) { return label->palette().color(QPalette::WindowText); };
    // Values take the field's colour as it is, captions the same colour 15 darker. The numbers are
    // in Windows order, with red in the lowest byte, so 0x0000AA is a red.
    EXPECT_EQ(colour(f.Label_GiacV), ColourFromWindowsValue(0x00AA00));
    EXPECT_EQ(colour(f.Label_Giac), ColourFromWindowsValue(ShiftColourBrightness(0x00AA00, -15)));
    // Colour 9 is passed over, and the label shows blue, 0xFF0000, instead.
    EXPECT_EQ(colour(f.Label_ScMinV), ColourFromWindowsValue(0xFF0000));
    EXPECT_EQ(colour(f.InfoPriceLabels[0]), ColourFromWindowsValue(0x0000AA));
    EXPECT_EQ(colour(f.Label_PrezzoV), ColourFromWindowsValue(0x0000AA));
    EXPECT_EQ(colour(f.Label_Prezzo), ColourFromWindowsValue(ShiftColourBrightness(0x0000AA, -15)));
}

TEST_F(ArticlePanelTest, PurchaseCostIncreaseIsWarnedOncePerRow)
{
    CurrentDocumentKind = 5;
    PurchaseCostIncreaseAlertPercent = 10;
    // The cost of 0 from SetUp would raise no warning, so the record is replaced by one with a
    // cost of 2,00. The limit is then 2,20, and 2,21 is 10,5 % more.
    ArticlesArchive->PE()->STR_ELEM.set(
        test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite 4x40"}, {7, "2,00"}}));
    auto row = [](int r, const char* price) {
        SetGridCellText(grid(), r, DetailColumnPosition(1), QStringLiteral("VITE"));
        SetGridCellText(grid(), r, DetailColumnPosition(2), QStringLiteral("Vite 4x40"));
        SetGridCellText(grid(), r, DetailColumnPosition(3), QStringLiteral("1"));
        SetGridCellText(grid(), r, DetailColumnPosition(5), QString::fromLatin1(price));
    };
    row(1, "2,20");  // exactly 10 % more: no warning
    row(2, "2,21");
    grid()->setCurrentCell(1, DetailColumnPosition(3));
    RefreshArticlePanel();
    EXPECT_TRUE(dialogs().shown().empty());
    grid()->setCurrentCell(2, DetailColumnPosition(3));
    dialogs().QueueAnswer(kAnswerYes);
    RefreshArticlePanel();
    // The second refresh on the same row must stay silent: one answer is queued and one message is
    // expected.
    RefreshArticlePanel();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith(
        "\"Vite 4x40\" ha subito un aumento del Costo di Acquisto maggiore del 10%"))
        << dialogs().last().request.text.toStdString();
}

TEST_F(ArticlePanelTest, ADoubleClickOnAPriceOfPageInfoMakesItTheRowsPrice)
{
    TFormMfat3& f = DetailFormInstance();
    DetailFormState.EditPermission = true;
    // The form has to be shown, with this page in front, for the price labels to be visible and
    // take real mouse clicks.
    f.show();
    f.PageControl1->setCurrentIndex(kPageInfo);
    auto set = [](int letter, const char* text) {
        SetGridCellText(grid(), 1, DetailColumnPosition(letter), QString::fromLatin1(text));
    };
    set(1, "VITE");
    set(2, "Vite 4x40");
    set(3, "4");
    set(5, "1,00");
    grid()->setCurrentCell(1, DetailColumnPosition(3));
    RefreshArticlePanel();
    QLabel* price1 = f.findChild<QLabel*>(QStringLiteral("Label21"));
    ASSERT_TRUE(price1 && price1->isVisible());
    EXPECT_EQ(price1->text(), "2,50");

    // An empty price takes nothing.
    test::RealDoubleClick(f.findChild<QLabel*>(QStringLiteral("Label22")));
    EXPECT_EQ(get(1, 5), "1,00");
    test::RealDoubleClick(price1);
    EXPECT_EQ(get(1, 5), "2,50");
    // The amount follows the new price: 4 × 2,50. The article's discount of 10 is not brought in,
    // since the double click takes the price alone.
    EXPECT_EQ(get(1, 6).trimmed(), "10,00");

    // A document that may not be edited keeps its price.
    set(5, "1,00");
    // The price was put back to 1,00 just before, so a double click that still worked would show
    // as 2,50.
    DetailFormState.EditPermission = false;
    test::RealDoubleClick(price1);
    EXPECT_EQ(get(1, 5), "1,00");
    f.hide();
}

}  // namespace
}  // namespace zel
