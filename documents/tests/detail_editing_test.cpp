// Editing the detail grid: cells committed as they are left (typed with real keys), articles put
// into rows, rows moved in blocks, quantity discounts, amounts typed back into discounts or prices,
// free goods.

#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "documents/detail_columns.h"
#include "documents/detail_editing.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_prices.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace zel {
namespace {

enum Letter { A = 1, B, C, D, E, F, G, H, I, J };

class DetailEditingTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        ClearDocumentHeader();
        CurrentDocumentHeader.REC.Listino = 1;
        ResetDocumentParameters();
        DocumentParameters.DetailDiscountSource = 2;
        // The letters stand elsewhere than their number: every routine goes by position.
        DetailColumnOrderOn = true;
        DetailColumnOrder = QStringLiteral("BACDEFGHIJKLMNOPQRST");
        ResetDetailColumnOrder();
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 15}, {"Descrizione", 30}, {"UM", 4}, {"IVA", 5, 1, 14}, {"Prezzo 1", 10, 1, 12},
             {"Sconti", 20}, {"Q.ta default", 8, 1, 14}, {"Pezzi x Conf.", 20}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {11, 6}, {62, 7}, {42, 8}})
            ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
        test::AppendTestElement(*ArticlesArchive, 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite 4x40"}, {3, "pz"},
                                                                        {4, "22"}, {5, "2,50"}, {6, "10"},
                                                                        {7, "4"}, {8, "12"}}));
        test::AppendTestElement(*ArticlesArchive, 2,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "DADO"}, {2, "Dado M4"}, {3, "pz"},
                                                                        {4, "22"}, {5, "0,20"}}));
        TFormMfat3& f = DetailFormInstance();
        DetailFormState.EditPermission = true;
        ApplyEditPermission();
        DetailGridState.TypingColumn = 0;
        f.CheckBox_Iva->setChecked(false);
        f.show();
        grid()->setFocus();
    }
    void TearDown() override
    {
        DetailFormInstance().hide();
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }
    static QTableWidget* grid() { return DetailFormInstance().JvSg; }
    static void set(int row, int letter, const QString& text)
    {
        SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
    }
    static QString get(int row, int letter) { return GridCellText(grid(), row, DetailColumnPosition(letter)).trimmed(); }
    // Typed into the cell with real keys and Enter.
    static void type(int row, int letter, const QString& text)
    {
        grid()->setCurrentCell(row, DetailColumnPosition(letter));
        test::RealKeyClicks(grid(), text);
        test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    static void selectOnly(const char* code)
    {
        for (ELEM* e = ArticlesArchive->PE(); e; e = e->Psucc)
            e->ValidoSel = GetElementPredefinedValueTrim(ArticlesArchive.get(), e, 1) == QLatin1String(code);
    }
};

// The first column holds the row numbers: a code typed while the cursor stands on one (a click on
// the number, the grid focused before a cell was chosen) goes to the row's code cell, the number
// stays.
TEST_F(DetailEditingTest, ACodeTypedOnARowNumberGoesToTheCodeCell)
{
    for (const int row : {1, 3}) {
        SCOPED_TRACE(row);
        grid()->setCurrentCell(row, 0);
        test::RealKeyClicks(grid(), QStringLiteral("VITE"));
        test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(GridCellText(grid(), row, 0), QString::number(row));
        EXPECT_EQ(get(row, A), "VITE");
        EXPECT_EQ(get(row, B), "Vite 4x40");
    }
}

TEST_F(DetailEditingTest, TypedCellsAreCommittedAsTheyAreLeft)
{
    // A typed code brings its article into the row.
    type(1, A, QStringLiteral("vite"));
    EXPECT_EQ(get(1, A), "VITE");
    EXPECT_EQ(get(1, B), "Vite 4x40");
    EXPECT_EQ(get(1, C), "4");
    EXPECT_EQ(get(1, D), "10");
    EXPECT_EQ(get(1, E), "2,50");
    EXPECT_EQ(get(1, H), "PZ");
    EXPECT_EQ(get(1, F), "9,00");
    EXPECT_TRUE(DetailFormState.Modified);

    // "+" copies the cell above; a typed quantity is re-written and the amount follows.
    for (int row = 2; row <= 5; ++row)
        set(row, B, QStringLiteral("riga"));
    set(4, C, QStringLiteral("3"));
    type(5, C, QStringLiteral("+"));
    EXPECT_EQ(get(5, C), "3");
    set(2, E, QStringLiteral("1,50"));
    type(2, C, QStringLiteral("2"));
    EXPECT_EQ(get(2, F), "3,00");

    // In row 1 "+" stays as typed and a numeric column reports it.
    dialogs().Clear();
    type(1, E, QStringLiteral("+"));
    EXPECT_EQ(get(1, E), "+");
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().texts().join("").contains("Valore numerico errato (")) << dialogs().texts().join("\n").toStdString();

    // The unit is upper-cased; a category keeps its number and takes the table's name.
    CategoryNames[6][3] = QStringLiteral("Viti");
    type(2, J, QStringLiteral("3"));
    EXPECT_EQ(get(2, J), "3-Viti");
    type(2, H, QStringLiteral("kg"));
    EXPECT_EQ(get(2, H), "KG");
}

TEST_F(DetailEditingTest, NothingIsCommittedWhileTheDocumentMayNotChange)
{
    DetailFormState.EditPermission = false;
    set(1, A, QStringLiteral("VITE"));
    CommitGridCell(DetailColumnPosition(A), 1, true);
    EXPECT_EQ(get(1, B), "");
    DetailFormInstance().hide();
    DetailFormState.EditPermission = true;
    CommitGridCell(DetailColumnPosition(A), 1, true);
    EXPECT_EQ(get(1, B), "");
}

TEST_F(DetailEditingTest, AClickCommitsTheCellLeftChanged)
{
    set(2, B, QStringLiteral("riga"));
    grid()->setCurrentCell(2, DetailColumnPosition(E));
    test::RealKeyClicks(grid(), QStringLiteral("3,5"));
    // Clicking another cell closes the editor and commits the price in place.
    const QRect target = grid()->visualRect(grid()->model()->index(1, DetailColumnPosition(B)));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, target.center());
    EXPECT_EQ(get(2, E), "3,50");
    EXPECT_EQ(grid()->currentRow(), 1);
}

TEST_F(DetailEditingTest, AutomaticVatTakesThePartysElseTheDefault)
{
    TFormMfat3& f = DetailFormInstance();
    f.CheckBox_Iva->setChecked(true);
    DefaultVatPercent = 22;
    set(1, B, QStringLiteral("riga"));
    type(1, C, QStringLiteral("2"));
    EXPECT_EQ(get(1, G), "22");
    DetailFormState.PartyVatCode = 4;
    set(2, B, QStringLiteral("riga"));
    type(2, C, QStringLiteral("2"));
    EXPECT_EQ(get(2, G), "4");
    // A row without quantity gets none.
    set(3, B, QStringLiteral("nota"));
    type(3, E, QStringLiteral("1"));
    EXPECT_EQ(get(3, G), "");
}

TEST_F(DetailEditingTest, ReplacingTheSameArticleKeepsTheRowsOtherCells)
{
    set(1, A, QStringLiteral("VITE"));
    set(1, B, QStringLiteral("vecchia"));
    set(1, C, QStringLiteral("7"));
    set(1, E, QStringLiteral("9,00"));
    grid()->setCurrentCell(1, DetailColumnPosition(B));
    selectOnly("VITE");
    InsertSelectedArticles(false);
    EXPECT_EQ(get(1, B), "Vite 4x40");
    EXPECT_EQ(get(1, C), "7");
    EXPECT_EQ(get(1, E), "9,00");
    EXPECT_EQ(get(1, D), "");

    // Another article changes the row's prices but not its quantity; with the option on it does.
    selectOnly("DADO");
    grid()->setCurrentCell(1, DetailColumnPosition(B));
    InsertSelectedArticles(false);
    EXPECT_EQ(get(1, A), "DADO");
    EXPECT_EQ(get(1, C), "7");
    EXPECT_EQ(get(1, E), "0,20");
    DetailFormInstance().CheckBox_AggQta->setChecked(true);
    grid()->setCurrentCell(1, DetailColumnPosition(B));
    InsertSelectedArticles(false);
    EXPECT_EQ(get(1, C), "1");
}

TEST_F(DetailEditingTest, SelectedArticlesFillRowsFromTheCursor)
{
    for (ELEM* e = ArticlesArchive->PE(); e; e = e->Psucc)
        e->ValidoSel = true;
    grid()->setCurrentCell(3, DetailColumnPosition(A));
    InsertSelectedArticles(false);
    EXPECT_EQ(get(3, A), "VITE");
    EXPECT_EQ(get(4, A), "DADO");
    EXPECT_EQ(grid()->currentRow(), 4);
    EXPECT_EQ(DetailEditing.InsertedCodes, "VITE|DADO|");

    // An article without code is written and warned about once.
    test::AppendTestElement(*ArticlesArchive, 3, test::MakeTestRecord(*ArticlesArchive, {{2, "Servizio"}}));
    ArticlesArchive->PElemtr = nullptr;
    for (ELEM* e = ArticlesArchive->PE(); e; e = e->Psucc)
        e->ValidoSel = e->Psucc == nullptr;
    dialogs().Clear();
    grid()->setCurrentCell(6, DetailColumnPosition(A));
    InsertSelectedArticles(false);
    EXPECT_EQ(get(6, B), "Servizio");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(
        " senza codice. Non verranno effettuate le movimentazioni di magazzino per questo "));
}

TEST_F(DetailEditingTest, PackAndBandDiscounts)
{
    // Rule 1 with 12 pieces: up to half the first, up to the package the second, beyond it the third.
    struct Case {
        int rule;
        double quantity;
        int index;
    };
    for (const Case c : {Case{1, 6, 1}, {1, 7, 2}, {1, 12, 2}, {1, 13, 3}, {2, 4, 1}, {2, 8, 2}, {2, 12, 3}, {2, 13, 4},
                         {0, 12, 1}, {0, 13, 2}})
        EXPECT_EQ(PackDiscountIndex(c.rule, 12, c.quantity), c.index) << c.rule << " " << c.quantity;

    // The bands: pairs until a threshold reaches the quantity.
    EXPECT_EQ(PickQuantityBandDiscount("5 10 15", "10 50 100", 5), "5");
    EXPECT_EQ(PickQuantityBandDiscount("5 10 15", "10 50 100", 30), "10");
    EXPECT_EQ(PickQuantityBandDiscount("5 10 15", "10 50 100", 500), "15");
    EXPECT_EQ(PickQuantityBandDiscount("5", "10 50", 500), "5");

    // Mode 5 on a typed quantity.
    DocumentParameters.DetailDiscountSource = 5;
    DocumentParameters.QuantityDiscountGroups = 1;
    DocumentParameters.QuantityDiscountRate = {2, 4, 6, 8};
    set(1, A, QStringLiteral("VITE"));
    set(1, B, QStringLiteral("Vite"));
    set(1, E, QStringLiteral("1,00"));
    type(1, C, QStringLiteral("13"));
    EXPECT_EQ(get(1, D), "6");
    EXPECT_EQ(get(1, F), "12,22");
}

TEST_F(DetailEditingTest, ATypedAmountGivesTheDiscountOrThePrice)
{
    set(1, B, QStringLiteral("riga"));
    set(1, C, QStringLiteral("4"));
    set(1, E, QStringLiteral("2,50"));
    SetAmountEditMode(1);
    type(1, F, QStringLiteral("8"));
    EXPECT_EQ(get(1, D), "20");
    EXPECT_EQ(get(1, F), "8,00");
    SetAmountEditMode(2);
    set(1, D, QString());
    type(1, F, QStringLiteral("12"));
    EXPECT_EQ(get(1, E), "3,00");
    // A zero amount leaves no discount.
    SetAmountEditMode(1);
    type(1, F, QStringLiteral("0"));
    EXPECT_EQ(get(1, D), "");
}

// In price mode a typed amount stays: the price takes the decimals it needs, and when none would give
// it back the user is told; a quantity of 0 never wipes the price (nor, in discount mode, the
// discount).
TEST_F(DetailEditingTest, ATypedAmountStaysAndAZeroQuantityNeverWipesThePrice)
{
    struct Case {
        int mode;
        const char* quantity;
        const char* amount;
        const char* price;      // after the amount is typed
        const char* discount;
        const char* shownAmount;
        const char* told;       // the start of the warning, empty for none
    };
    const Case cases[] = {
        {2, "7", "100", "14,286", "", "100,00", ""},
        {2, "3", "10", "3,333", "", "10,00", ""},
        {2, "4", "12", "3,00", "", "12,00", ""},
        {2, "7", "0", "0,00", "", "", ""},
        {2, "0", "100", "2,50", "", "",
         "Attenzione: Con quantità zero (o sconto del 100%) l'importo non dà un prezzo"},
        {2, "100000000", "1,23", "0,00", "", "",
         "Attenzione: Nessun prezzo di 6 decimali dà l'importo 1,23 con la quantità 1"},
        {1, "0", "8", "2,50", "10", "", "Attenzione: Con quantità o prezzo a zero l'importo non dà uno sconto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " " + c.amount);
        dialogs().Clear();
        set(1, B, QStringLiteral("riga"));
        set(1, C, QString::fromUtf8(c.quantity));
        set(1, D, c.mode == 1 ? QStringLiteral("10") : QString());
        set(1, E, QStringLiteral("2,50"));
        SetAmountEditMode(c.mode);
        type(1, F, QString::fromUtf8(c.amount));
        EXPECT_EQ(get(1, E), QString::fromUtf8(c.price));
        EXPECT_EQ(get(1, D), QString::fromUtf8(c.discount));
        EXPECT_EQ(get(1, F), QString::fromUtf8(c.shownAmount));
        const QStringList texts = dialogs().texts();
        if (*c.told == 0)
            EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
        else
            EXPECT_TRUE(texts.size() == 1 && texts[0].startsWith(QString::fromUtf8(c.told)))
                << texts.join('|').toStdString();
    }
    SetAmountEditMode(0);
}

TEST_F(DetailEditingTest, FreeGoodsToggleBackAndForth)
{
    struct Case {
        const char* description;
        double vat;
        const char* toggled;
        double toggledVat;
    };
    for (const Case c : {Case{"Vite", 22, "Omaggio - Vite", 122}, {"Omaggio - Vite", 122, "Vite", 22},
                         {"Vite", 0, "Omaggio - Vite", 0}, {"OMAGGIO - Vite OMAGGIO - ", 22, "Vite ", 22},
                         {"Vite", 100, "Omaggio - Vite", 100}}) {
        const FreeGoodsToggle t = ToggleFreeGoods(QString::fromUtf8(c.description), c.vat);
        EXPECT_EQ(t.description, QString::fromUtf8(c.toggled)) << c.description;
        EXPECT_EQ(t.vat, c.toggledVat) << c.description;
    }
    FreeGoodsVatOn = true;
    set(1, B, QStringLiteral("Vite"));
    set(1, C, QStringLiteral("2"));
    set(1, E, QStringLiteral("1,00"));
    set(1, G, QStringLiteral("22"));
    grid()->setCurrentCell(1, DetailColumnPosition(B));
    ToggleFreeGoodsRow();
    EXPECT_EQ(get(1, B), "Omaggio - Vite");
    EXPECT_EQ(get(1, G), "122");
    EXPECT_EQ(get(1, F), "");
    ToggleFreeGoodsRow();
    EXPECT_EQ(get(1, G), "22");
    EXPECT_EQ(get(1, F), "2,00");
}

TEST_F(DetailEditingTest, RowsAreInsertedDeletedAndMovedInBlocks)
{
    TFormMfat3& f = DetailFormInstance();
    for (int row = 1; row <= 6; ++row)
        set(row, B, QString::number(row));
    // The used rows enable the row tools, as the totals refresh after typing finds them.
    CountDetailGridRows();
    auto order = [] {
        QString s;
        for (int row = 1; row <= 7; ++row)
            s += get(row, B).isEmpty() ? QStringLiteral("_") : get(row, B);
        return s;
    };
    // A block of 3 moved up from row 2 moves rows 1 to 2 only.
    f.SpinEdit_NumR->setValue(3);
    grid()->setCurrentCell(2, DetailColumnPosition(B));
    test::RealClick(f.JvXPButton_su);
    EXPECT_EQ(order(), "213456_");
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_FALSE(f.JvXPButton_su->isEnabled());
    // Rows 3..5 one down.
    grid()->setCurrentCell(5, DetailColumnPosition(B));
    test::RealClick(f.JvXPButton_giu);
    EXPECT_EQ(order(), "216345_");
    EXPECT_EQ(grid()->currentRow(), 6);

    grid()->setCurrentCell(2, DetailColumnPosition(B));
    InsertBlankDetailRow();
    EXPECT_EQ(order(), "2_16345");
    DeleteCurrentDetailRow();
    DeleteCurrentDetailRow();
    EXPECT_EQ(order(), "26345__");
}

TEST_F(DetailEditingTest, LongDescriptionsAreSpreadOverRows)
{
    SalesRowDescriptionMaxLength = 20;
    ASSERT_EQ(GetLongDescriptionWidth(), 20);
    SalesRowDescriptionMaxLength = 0;
    EXPECT_EQ(GetLongDescriptionWidth(), 30);  // the description field's length
    SalesRowDescriptionMaxLength = 20;

    set(2, B, QStringLiteral("dopo"));
    grid()->setCurrentCell(1, DetailColumnPosition(B));
    EditRowLongDescription(true, QStringLiteral("uno due tre quattro cinque sei sette otto"));
    EXPECT_EQ(get(1, B), "uno due tre quattro");
    EXPECT_EQ(get(2, B), "cinque sei sette");
    EXPECT_EQ(get(3, B), "otto");
    EXPECT_EQ(get(4, B), "dopo");

    // The length label beeps once as the text grows past the width.
    TFormMfat3& f = DetailFormInstance();
    PersonalisationFlag(391) = false;  // the long-description editor does not open by itself
    dialogs().Clear();
    set(5, B, QString(21, QLatin1Char('x')));
    grid()->setCurrentCell(5, DetailColumnPosition(B));
    ShowDescriptionLength();
    ShowDescriptionLength();
    EXPECT_EQ(f.Label64->text(), "Lung. 21/20");
    EXPECT_EQ(dialogs().beeps(), 1);
    grid()->setCurrentCell(5, DetailColumnPosition(C));
    EXPECT_EQ(f.Label64->text(), "");
}

}  // namespace
}  // namespace zel
