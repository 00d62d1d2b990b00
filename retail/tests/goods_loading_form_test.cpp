// The goods loading form: its modes, the row grid (commits, "+", the amount typed back, Enter, the
// totals and the enabling), the suspension and its resumption, and the move between warehouses.

#include "archive/archive_load.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/text_preview.h"
#include "archive/element_photos.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "archive/masterdata_hooks.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/text_preview.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/document_records.h"
#include "documents/refresh_fields_dialog.h"
#include "documents/text_import_parameters_form.h"
#include "documents/text_row_import.h"
#include "documents/document_parameters.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/tests/search_window_script.h"
#include "retail/production/production_run_form.h"
#include "retail/price_list_chooser.h"
#include "retail/retail_services.h"
#include "accounting/journal_posting_frame.h"
#include "archive/file_dialogs.h"
#include "core/shell_open.h"
#include "testsupport/command_sweep.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "warehouse/goods_loading_form.h"
#include "warehouse/goods_loading_rows.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/tests/warehouse_test_helpers.h"
#include "warehouse/warehouse_movement.h"
#include "warehouse/warehouse_movement_form.h"

#include <QAction>
#include <QFrame>
#include <QTextEdit>
#include <QImage>
#include <QHeaderView>
#include <QFileInfo>
#include <QDir>
#include <QClipboard>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

#include <map>

namespace zel {
namespace {

TEST(GoodsLoadingRowsTest, AmountTypedBackTotalsAndSuspensionNames)
{
    PercentPlusFormatCode = 14;
    EXPECT_EQ(GoodsDiscountFromAmount(80, 2, 50), "20");
    EXPECT_EQ(GoodsDiscountFromAmount(80, 0, 50), "");  // q x cost = 0 clears the discount
    EXPECT_EQ(GoodsDiscountFromAmount(0, 2, 50), "");
    EXPECT_DOUBLE_EQ(GoodsCostFromAmount(90, 2, 0.9), 50);
    EXPECT_DOUBLE_EQ(GoodsCostFromAmount(90, 0, 0.9), 0);

    struct Case {
        double cost, quantity, factor, vat;
        bool withVat;
        GoodsTotals expected;
    };
    const Case cases[] = {
        {10, 2, 1, 22, false, {20, 4.4, 0, 0}},
        {10, 2, 1, 0, false, {0, 0, 20, 0}},          // code 0 is exempt
        {10, 2, 1, -14, false, {0, 0, 20, 0}},        // so is a special code (N4, -14)
        {10, 2, 1, -14, true, {0, 0, 20, 0}},         // and with costs with VAT nothing is taken off
        {10, 2, 1, 104, false, {20, 0.8, 0, 0}},      // 104 counts as 4
        {122, 1, 1, 22, true, {100, 22, 0, 0}},       // costs with VAT
        {10, 2, 0.5, 22, false, {10, 2.2, 0, 10}},    // half the net is discount
        {10, 2, 0, 22, false, {0, 0, 0, 20}},         // a full discount adds nothing but the discount
    };
    for (const Case& c : cases) {
        GoodsTotals t;
        AddGoodsRowToTotals(t, c.cost, c.quantity, c.factor, c.vat, c.withVat);
        EXPECT_NEAR(t.taxable, c.expected.taxable, 1e-9) << c.cost << " " << c.vat;
        EXPECT_NEAR(t.vat, c.expected.vat, 1e-9) << c.cost << " " << c.vat;
        EXPECT_NEAR(t.exempt, c.expected.exempt, 1e-9) << c.cost << " " << c.vat;
        EXPECT_NEAR(t.discount, c.expected.discount, 1e-9) << c.cost << " " << c.vat;
    }

    EXPECT_TRUE(GetSuspendedLoadingPath(0, 3).endsWith("AppUscCp03.tmp"));
    EXPECT_TRUE(GetSuspendedLoadingPath(1, 12).endsWith("AppUscIv12.tmp"));
    EXPECT_TRUE(GetSuspendedLoadingPath(1, 0).endsWith("AppUscIv.tmp"));
    EXPECT_TRUE(GetSuspendedLoadingPath(2, 0).endsWith("AppUscSp.tmp"));
}

enum GoodsArticleField : int {
    gCode = 1, gDescription, gDescription2, gDescription3, gQuantity, gCentral, gNorth, gLastCost, gUnit, gVat, gPrice1,
    gPrice2, gPieces, gPurchaseDiscounts, gBarcode, gMerchandise,
};

class GoodsLoadingFormTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        // The loading form opens the price-list chooser and the counter's windows through their
        // hooks, as the program sets them at start.
        InstallRetailServices();
        const int q = QuantityFormatCode;
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 10}, {"Descrizione", 30}, {"Descrizione 2", 30}, {"Descrizione 3", 30},
             {"Quantità Attuale", 12, 1, q}, {"Magazzino Centrale", 12, 1, q}, {"Magazzino Nord", 12, 1, q},
             {"Costo Ultimo", 12, 1, PurchaseCostFormatCode}, {"UM", 4}, {"IVA", 6}, {"Prezzo 1", 12}, {"Prezzo 2", 12},
             {"Pezzi x Confezione", 20}, {"Sconti sugli Acquisti", 20}, {"Codice a Barre", 13},
             {"Cat. Merceologica", 4}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        a->DAT.CorrCampiDef3[1] = gCode;
        a->DAT.CorrCampiDef3[3] = gDescription;
        a->DAT.CorrCampiDef3[22] = gQuantity;
        a->DAT.CorrCampiDef3[28] = gLastCost;
        const std::pair<int, int> roles[] = {{4, gUnit}, {5, gVat}, {6, gPrice1}, {7, gPrice2}, {42, gPieces},
                                             {61, gPurchaseDiscounts}, {2, gBarcode}, {16, gMerchandise}};
        for (const auto& [role, field] : roles)
            a->DAT.CorrCampiDef3[role] = field;
        a->DAT.NumMagazzini = 2;
        test::WriteEmptyArticlesFile();
        HighlightActiveRow = false;
        PurchaseCostsIncludeVat = false;
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    static void addArticle(const char* code, const char* central, const char* north,
                           std::initializer_list<std::pair<int, QString>> more = {})
    {
        RecArchivio* a = ArticlesArchive.get();
        QString text = test::MakeTestRecord(*a, {{gCode, QString::fromUtf8(code)},
                                                 {gDescription, QStringLiteral("Articolo ") + QString::fromUtf8(code)},
                                                 {gQuantity, QString::number(ParseNumberOrZero(QString::fromUtf8(central), 0) + ParseNumberOrZero(QString::fromUtf8(north), 0))},
                                                 {gCentral, QString::fromUtf8(central)},
                                                 {gNorth, QString::fromUtf8(north)},
                                                 {gLastCost, QStringLiteral("2")},
                                                 {gUnit, QStringLiteral("pz")},
                                                 {gVat, QStringLiteral("22")}});
        for (const auto& [n, value] : more)
            SetArchiveFieldText(a, text, value, n);
        test::AppendTestArticle(text);
    }

    static double stored(const char* code, int n)
    {
        RecArchivio* a = ArticlesArchive.get();
        const ELEM* element = FindArticle(QString::fromUtf8(code), 1);
        if (!element || !ApriArchivio(a, true, true))
            return -1;
        REC_254 record;
        ReadArchiveRecord(a, element->NUM_REC, record);
        CHIUDI_ARC_REC(a);
        return ParseNumberOrZero(GetArchiveFieldValue(a, record.s, n), QuantityFormatCode);
    }

    // A shown form of the mode with the grid's letters by the test's names.
    static std::unique_ptr<TFormCarPro> open(int mode, int slot = 0)
    {
        auto form = std::make_unique<TFormCarPro>();
        form->Prepare(mode, slot);
        form->show();
        return form;
    }
    static void set(TFormCarPro& form, int row, int letter, const QString& text)
    {
        SetGridCellText(form.JvSg, row, form.GoodsColumn(letter), text);
    }
    static QString cell(TFormCarPro& form, int row, int letter)
    {
        return GridCellText(form.JvSg, row, form.GoodsColumn(letter));
    }
    // Types the text into the cell with real keys and presses Enter.
    static void type(TFormCarPro& form, int row, int letter, const QString& text)
    {
        form.JvSg->setCurrentCell(row, form.GoodsColumn(letter));
        form.JvSg->setFocus();
        test::RealKeyClicks(form.JvSg, text);
        test::RealKeyClick(form.JvSg, Qt::Key_Return);
    }
};

TEST_F(GoodsLoadingFormTest, TheThreeModesSetUpTheirTitlesLabelsAndCommands)
{
    CurrentCounterParameters.OperatorName[2] = "Mario";
    struct Case {
        int mode;
        int slot;
        const char* title;
        const char* number;
        const char* name;
        const char* reference;
        bool move;
    };
    for (const Case& c : {Case{0, 0, "Carico Prodotti", "Carico N.", "Nome", "Carico Manuale", false},
                          Case{1, 0, "Carico da Inventario", "Inv N.", "Rif.", "da Inventario", false},
                          Case{2, 0, "Sposta Merce fra Magazzini", "Sp. N.", "Rif.", "Sposta Merce fra Magazzini", true},
                          Case{0, 3, "Carico Prodotti Utente: Mario", "Carico N.", "Nome", "Carico Prodotti Utente: Mario", false}}) {
        auto form = open(c.mode, c.slot);
        EXPECT_EQ(form->windowTitle(), c.title);
        EXPECT_EQ(form->LabelNumero->text(), c.number);
        EXPECT_EQ(form->LabelNome->text(), c.name);
        EXPECT_EQ(form->EditNome->text(), c.reference);
        EXPECT_EQ(!form->BtnSposta->isHidden(), c.move);
        EXPECT_EQ(!form->BtnAggiorna->isHidden(), !c.move);
        EXPECT_EQ(!form->BtnSceltaMagazzini->isHidden(), !c.move);
        EXPECT_EQ(!form->GroupBoxCosto->isHidden(), c.move);
        EXPECT_EQ(!form->CheckBoxPrimaNota->isHidden(), c.mode == 0);
        EXPECT_EQ(form->JvSg->rowCount(), 201);
        EXPECT_EQ(form->EditNumero->text(), c.mode == 2 ? "" : "1");
        // No row: the row commands are off.
        EXPECT_FALSE(form->BtnSospendi->isEnabled());
        EXPECT_FALSE(form->MenuItem("Azzera tutto")->isEnabled());
        form->hide();
    }
}

TEST_F(GoodsLoadingFormTest, ColumnsFollowTheCustomOrderWithoutItsN)
{
    CurrentCounterParameters.CustomColumnOrder = true;
    CurrentCounterParameters.ColumnOrder = "BNACDEFGHIJKL";
    DocumentParameters.EntryStopColumn = 3;
    auto form = open(0);
    EXPECT_EQ(form->GoodsColumn(kGoodsDescription), 1);
    EXPECT_EQ(form->GoodsColumn(kGoodsCode), 2);
    EXPECT_EQ(form->GoodsColumn(kGoodsQuantity), 3);
    EXPECT_EQ(GridCellText(form->JvSg, 0, 1), "Descrizione");
    EXPECT_EQ(GridCellText(form->JvSg, 0, 3), "*Quantità");  // the typing column
    EXPECT_EQ(GridCellText(form->JvSg, 0, kGoodsCopyColumn), "Copia");
    form->JvSg->setCurrentCell(1, form->GoodsColumn(kGoodsCost));
    form->PreparePopupMenu();
    EXPECT_EQ(form->DigitaFinoA->text(), "Digita fino a \"Costo acqu\"");
    form->DigitaFinoA->trigger();
    EXPECT_EQ(form->typingColumn, form->GoodsColumn(kGoodsCost));
    EXPECT_EQ(GridCellText(form->JvSg, 0, 3), "Quantità");
    EXPECT_EQ(GridCellText(form->JvSg, 0, form->GoodsColumn(kGoodsCost)), "*Costo acqu");
    EXPECT_EQ(DocumentParameters.EntryStopColumn, 3);  // the parameters keep theirs
}

TEST_F(GoodsLoadingFormTest, TypedCellsAreCommittedWithThePlusRuleAndEnterAdvances)
{
    DocumentParameters.EntryStopColumn = 1;
    auto form = open(0);
    // "+" in row 1 stays; in row 5 it copies row 4.
    type(*form, 1, kGoodsUnit, "+");
    EXPECT_EQ(cell(*form, 1, kGoodsUnit), "+");
    EXPECT_EQ(form->JvSg->currentRow(), 2);  // typing column 1: the next row's first column
    EXPECT_EQ(form->JvSg->currentColumn(), 1);
    set(*form, 4, kGoodsUnit, "KG");
    type(*form, 5, kGoodsUnit, "+");
    EXPECT_EQ(cell(*form, 5, kGoodsUnit), "KG");
    type(*form, 6, kGoodsUnit, "pz ");
    EXPECT_EQ(cell(*form, 6, kGoodsUnit), "PZ");

    // Quantity and cost are formatted and give the amount.
    form->typingColumn = kGoodsCost;
    set(*form, 3, kGoodsDescription, "Viti");
    type(*form, 3, kGoodsQuantity, "2");
    EXPECT_EQ(form->JvSg->currentRow(), 3);
    EXPECT_EQ(form->JvSg->currentColumn(), form->GoodsColumn(kGoodsQuantity) + 1);
    type(*form, 3, kGoodsCost, "12,5");
    EXPECT_EQ(form->JvSg->currentRow(), 4);  // the typing column ends the row
    EXPECT_EQ(cell(*form, 3, kGoodsCost), FormatNumber(PurchaseCostFormatCode, false, 12.5));
    EXPECT_EQ(cell(*form, 3, kGoodsAmount), FormatNumber(AmountFormatCode, false, 25));
    type(*form, 3, kGoodsDiscount, "10+10");
    EXPECT_EQ(cell(*form, 3, kGoodsAmount), FormatNumber(AmountFormatCode, false, 20.25));
    type(*form, 3, kGoodsVat, "22");
    EXPECT_EQ(form->EditImp->text(), FormatNumber(DocumentTotalsFormatCode, false, 20.25));
    EXPECT_TRUE(form->BtnSospendi->isEnabled());

    // A number that cannot be read stays as typed with its message.
    type(*form, 3, kGoodsQuantity, "due");
    EXPECT_EQ(cell(*form, 3, kGoodsQuantity), "due");
    EXPECT_TRUE(dialogs().texts().join(u'|').contains("Valore numerico errato (due)"));

    // With a typing column of 0 Enter only commits.
    form->typingColumn = 0;
    type(*form, 8, kGoodsQuantity, "1");
    EXPECT_EQ(form->JvSg->currentRow(), 8);
}

TEST_F(GoodsLoadingFormTest, TheAmountTypedBackChangesTheDiscountOrTheCost)
{
    auto form = open(0);
    set(*form, 1, kGoodsDescription, "Viti");
    set(*form, 1, kGoodsQuantity, "2");
    set(*form, 1, kGoodsCost, "50");
    form->SetAmountEditMode(kAmountEditsDiscount);
    type(*form, 1, kGoodsAmount, "80");
    EXPECT_EQ(cell(*form, 1, kGoodsDiscount), "20");
    EXPECT_EQ(cell(*form, 1, kGoodsAmount), FormatNumber(AmountFormatCode, false, 80));

    form->SetAmountEditMode(kAmountEditsCost);
    type(*form, 1, kGoodsAmount, "160");
    EXPECT_EQ(cell(*form, 1, kGoodsCost), FormatNumber(PurchaseCostFormatCode, false, 100));

    // With "lo Sconto" and no quantity the discount is cleared.
    form->SetAmountEditMode(kAmountEditsDiscount);
    set(*form, 1, kGoodsQuantity, "");
    type(*form, 1, kGoodsAmount, "30");
    EXPECT_EQ(cell(*form, 1, kGoodsDiscount), "");
}

TEST_F(GoodsLoadingFormTest, TotalsCountOnlyUsedRowsUpToTheLast)
{
    auto form = open(0);
    set(*form, 7, kGoodsDescription, "Viti");
    set(*form, 7, kGoodsQuantity, "1");
    set(*form, 7, kGoodsCost, "122");
    set(*form, 7, kGoodsVat, "22");
    set(*form, 3, kGoodsQuantity, "5");  // no code, no description: not a row
    set(*form, 3, kGoodsCost, "5");
    EXPECT_EQ(form->CountGoodsRows(), 7);
    PurchaseCostsIncludeVat = true;
    GoodsTotals t = form->ComputeGoodsTotals();
    EXPECT_NEAR(t.taxable, 100, 1e-9);
    EXPECT_NEAR(t.vat, 22, 1e-9);
    set(*form, 8, kGoodsCode, "X");
    set(*form, 8, kGoodsQuantity, "1");
    set(*form, 8, kGoodsCost, "10");
    set(*form, 8, kGoodsVat, "0");
    t = form->ComputeGoodsTotals();
    EXPECT_NEAR(t.exempt, 10, 1e-9);
    EXPECT_NEAR(t.total(), 132, 1e-9);
    set(*form, 8, kGoodsCost, "dieci");
    dialogs().Clear();
    form->ComputeGoodsTotals();
    EXPECT_EQ(dialogs().shown().size(), 1u);  // one "Dati numerici errati"
}

TEST_F(GoodsLoadingFormTest, AClickCommitsTheCellLastSelectedWhenItChanged)
{
    auto form = open(0);
    set(*form, 2, kGoodsDescription, "Viti");
    form->JvSgClick(2, form->GoodsColumn(kGoodsVat));
    set(*form, 2, kGoodsVat, "4");  // typed without Enter
    form->JvSgClick(5, 1);
    EXPECT_EQ(cell(*form, 2, kGoodsVat), FormatNumber(PercentPlusFormatCode, false, 4));
    EXPECT_EQ(form->rememberedRow, 5);
}

TEST_F(GoodsLoadingFormTest, SuspendingKeepsEveryRowMarkedOrNotAndTheNextOpeningResumesThem)
{
    addArticle("A", "5", "0");
    const QString path = GetSuspendedLoadingPath(1, 12);
    {
        auto form = open(1, 12);
        set(*form, 1, kGoodsCode, "A");
        set(*form, 1, kGoodsDescription, "Articolo A");
        set(*form, 1, kGoodsQuantity, "2");
        set(*form, 1, kGoodsCost, "3");
        set(*form, 2, kGoodsCode, "NUOVO");
        set(*form, 2, kGoodsDescription, "Da creare");
        SetGridCellText(form->JvSg, 2, kGoodsCopyColumn, "x");
        SetGridCellText(form->JvSg, 1, kGoodsCopyColumn, "x");
        set(*form, 3, kGoodsDescription, "Non marcato");
        form->CountGoodsRows();
        test::RealClick(form->BtnSospendi);
        EXPECT_FALSE(form->isVisible());
    }
    ASSERT_TRUE(QFile::exists(path));
    {
        auto form = open(1, 12);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(form->CountGoodsRows(), 3);
        EXPECT_EQ(cell(*form, 1, kGoodsCode), "A");
        EXPECT_EQ(cell(*form, 3, kGoodsDescription), "Non marcato");
        EXPECT_EQ(cell(*form, 1, kGoodsAmount), FormatNumber(AmountFormatCode, false, 6));
        EXPECT_EQ(GridCellText(form->JvSg, 2, 0), "New");
        EXPECT_EQ(GridCellText(form->JvSg, 2, kGoodsStateColumn), "3");
        int text = 0, background = 0;
        form->GoodsCellColours(2, form->GoodsColumn(kGoodsCode), text, background);
        EXPECT_EQ(background, kMissingArticleRowColour);
        form->GoodsCellColours(1, form->GoodsColumn(kGoodsCode), text, background);
        EXPECT_EQ(background, 0xFFFFFF);
        // Closing without suspending asks; no keeps the form.
        dialogs().QueueAnswer(kAnswerNo);
        form->EsciClick();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(dialogs().last().request.text.contains("Confermi uscita senza aggiornare"));
        // Suspending an empty grid deletes the file.
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("x");
        stale.close();
        dialogs().QueueAnswer(kAnswerYes);
        form->AzzeraTuttoClick();
        form->SospendiClick();
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(GoodsLoadingFormTest, SpostaMovesTheRowsAndClosesTheMoveForm)
{
    addArticle("A", "5", "1");
    auto form = open(2);
    EXPECT_FALSE(form->BtnSposta->isEnabled());
    set(*form, 1, kGoodsCode, "A");
    set(*form, 1, kGoodsDescription, "Articolo A");
    set(*form, 1, kGoodsQuantity, "3");
    set(*form, 1, kGoodsCategory3, "1");
    form->CountGoodsRows();
    EXPECT_TRUE(form->BtnSposta->isEnabled());
    test::ScriptModalForm<TFormMagazz>([](TFormMagazz& magazz) {
        EXPECT_EQ(GridCellText(magazz.StringGrid1, 1, 7), "1-Mag. Centrale");  // from the row's warehouse
        SetGridCellText(magazz.StringGrid1, 1, 8, "2");
        magazz.CheckAllRows();
        magazz.BitBtnOkClick();
        return magazz.result();
    });
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(form->BtnSposta);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored("A", gCentral), 2);
    EXPECT_EQ(stored("A", gNorth), 4);
    EXPECT_EQ(stored("A", gQuantity), 6);
}

TEST_F(GoodsLoadingFormTest, TheWarehouseChoiceGoesIntoTheUsedRows)
{
    addArticle("A", "5", "1");
    auto form = open(0);
    set(*form, 2, kGoodsCode, "A");
    set(*form, 2, kGoodsDescription, "Articolo A");
    set(*form, 2, kGoodsQuantity, "1");
    test::ScriptModalForm<TFormMagazz>([](TFormMagazz& magazz) {
        SetGridCellText(magazz.StringGrid1, 1, 7, "2");
        magazz.BitBtnOkClick();
        return magazz.result();
    });
    form->SceltaMagazziniClick();
    EXPECT_EQ(cell(*form, 1, kGoodsCategory3), "");
    EXPECT_EQ(cell(*form, 2, kGoodsCategory3), "2");
}

TEST_F(GoodsLoadingFormTest, ATypedCodePlacesItsArticleAndARowWithoutUpdateKeepsItsData)
{
    addArticle("A", "5", "0");
    auto form = open(0);
    type(*form, 1, kGoodsCode, "a");
    EXPECT_EQ(cell(*form, 1, kGoodsCode), "A");
    EXPECT_EQ(cell(*form, 1, kGoodsDescription), "Articolo A");
    EXPECT_EQ(cell(*form, 1, kGoodsQuantity), FormatNumber(QuantityFormatCode, false, 1));
    EXPECT_EQ(cell(*form, 1, kGoodsCost), "2");  // "Costo Ultimo" for price type 7
    EXPECT_EQ(cell(*form, 1, kGoodsVat), "22");
    EXPECT_EQ(cell(*form, 1, kGoodsUnit), "pz");
    EXPECT_EQ(cell(*form, 1, kGoodsCategory3), "1");  // the active warehouse
    EXPECT_EQ(cell(*form, 1, kGoodsAmount), FormatNumber(AmountFormatCode, false, 2));

    // A code typed while the cursor stands on a row number goes to the row's code cell.
    const QString number = GridCellText(form->JvSg, 2, 0);
    form->JvSg->setCurrentCell(2, 0);
    form->JvSg->setFocus();
    test::RealKeyClicks(form->JvSg, QStringLiteral("a"));
    test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(GridCellText(form->JvSg, 2, 0), number);
    EXPECT_EQ(cell(*form, 2, kGoodsCode), "A");
    EXPECT_EQ(cell(*form, 2, kGoodsDescription), "Articolo A");

    // Placed again over a row that has its description, with the option off: nothing else changes.
    set(*form, 1, kGoodsQuantity, "5");
    set(*form, 1, kGoodsDiscount, "3");
    set(*form, 1, kGoodsCost, "9");
    set(*form, 1, kGoodsVat, "10");
    set(*form, 1, kGoodsUnit, "kg");
    set(*form, 1, kGoodsCategory0, "4");
    form->LookUpTypedCode(1);
    for (const auto& [letter, text] : {std::pair<int, const char*>{kGoodsQuantity, "5"}, {kGoodsDiscount, "3"},
                                       {kGoodsCost, "9"}, {kGoodsVat, "10"}, {kGoodsUnit, "kg"}, {kGoodsCategory0, "4"}})
        EXPECT_EQ(cell(*form, 1, letter), text) << letter;
    form->CheckBoxSostituzione->setChecked(true);
    form->LookUpTypedCode(1);
    EXPECT_EQ(cell(*form, 1, kGoodsQuantity), FormatNumber(QuantityFormatCode, false, 1));
    EXPECT_EQ(cell(*form, 1, kGoodsCost), "2");
}

TEST_F(GoodsLoadingFormTest, ExtraDescriptionLinesFillTheFollowingEmptyRows)
{
    ArticlesArchive->DAT.NumDescrDoc = 3;
    addArticle("B", "1", "0", {{gDescription2, "Riga due"}, {gDescription3, "Riga tre"}});
    auto form = open(0);
    ASSERT_NE(FindArticleByCode("B"), nullptr);
    form->PutSelectedArticlesIntoRows(1);
    EXPECT_EQ(cell(*form, 2, kGoodsDescription), "Riga due");
    EXPECT_EQ(cell(*form, 3, kGoodsDescription), "Riga tre");
    EXPECT_EQ(cell(*form, 2, kGoodsCode), "");
    EXPECT_EQ(form->JvSg->currentRow(), 1);  // the last row that received an article

    set(*form, 6, kGoodsDescription, "Occupata");
    FindArticleByCode("B");
    form->PutSelectedArticlesIntoRows(5);
    EXPECT_EQ(cell(*form, 5, kGoodsCode), "B");
    EXPECT_EQ(cell(*form, 6, kGoodsDescription), "Occupata");
    EXPECT_EQ(cell(*form, 7, kGoodsDescription), "");
}

TEST_F(GoodsLoadingFormTest, ProposedPricesDiscountsAndQuantityBands)
{
    addArticle("C", "1", "0",
               {{gPrice1, "7"}, {gPrice2, "8"}, {gPieces, "10 20 50"}, {gPurchaseDiscounts, "-2 12"}});
    DocumentParameters.DetailDiscountSource = 3;
    CurrentCounterParameters.PriceListNumber = 1;
    auto form = open(0);
    const ELEM* article = FindArticle("C", 1);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(form->GetProposedPurchasePrice(article, true), "8");  // entry -2: "Prezzo 2"
    EXPECT_EQ(form->GetProposedDiscountText(article), "");
    form->priceType = 2;
    EXPECT_EQ(form->GetProposedPurchasePrice(article, true), "7");  // entry 12: "Prezzo 1"
    EXPECT_EQ(form->GetProposedDiscountText(article), "12");
    DocumentParameters.DetailDiscountSource = 2;
    EXPECT_EQ(form->GetProposedDiscountText(article), "-2 12");
    EXPECT_EQ(form->GetProposedPurchasePrice(article, true), "8");
    DocumentParameters.DetailDiscountSource = 1;
    CurrentCounterParameters.FixedDiscount1 = 10;
    CurrentCounterParameters.FixedDiscount2 = 5;
    CurrentCounterParameters.FixedDiscount3 = 0;
    EXPECT_EQ(form->GetProposedDiscountText(article), "10+5");

    // Quantity bands: thresholds 10/20/50 with discounts 5/10/15.
    addArticle("D", "1", "0", {{gPieces, "10 20 50"}, {gPurchaseDiscounts, "5 10 15"}});
    DocumentParameters.DetailDiscountSource = 4;
    set(*form, 1, kGoodsCode, "D");
    set(*form, 1, kGoodsDescription, "Articolo D");
    for (const auto& [quantity, discount] : {std::pair<const char*, const char*>{"25", "15"}, {"60", "15"},
                                             {"15", "10"}, {"5", "5"}}) {
        type(*form, 1, kGoodsQuantity, quantity);
        EXPECT_EQ(cell(*form, 1, kGoodsDiscount), discount) << quantity;
    }
}

TEST_F(GoodsLoadingFormTest, TheDuplicateSearchNamesTheRepeatedCode)
{
    auto form = open(0);
    set(*form, 1, kGoodsCode, "A");
    set(*form, 2, kGoodsCode, "B");
    form->TrovaArticoloDuplicatoClick();
    EXPECT_TRUE(dialogs().last().request.text.contains("Nessun Articolo Duplicato"));
    set(*form, 4, kGoodsCode, "B");
    form->TrovaArticoloDuplicatoClick();
    EXPECT_TRUE(dialogs().last().request.text.contains("Articolo (B) duplicato"));
}

// The record editor as the goods loading opens it: the fields of each new article as the editor
// shows them, then saved or left unsaved by the user.
struct ArticleEditorSeen {
    std::vector<std::map<int, QString>> shown;  // field -> value, one map per showing
    bool save = false;

    void install(std::vector<int> fields)
    {
        test::ScriptModalFormIfShown<TFormInser>([this, fields](TFormInser& editor) {
            editor.show();
            std::map<int, QString> values;
            for (const int n : fields)
                values[n] = GetFieldValue(n).trimmed();
            shown.push_back(values);
            if (save)
                test::RealClick(editor.MainButton);
            if (editor.isVisible()) {
                EditorSession.modified = false;
                editor.close();
            }
            return editor.result();
        });
    }
};

TEST_F(GoodsLoadingFormTest, ATypedCodeNotFoundIsSearchedByPartOrInsertedAsANewArticle)
{
    addArticle("ABC1", "1", "0");
    addArticle("XYZ9", "1", "0");
    auto form = open(0);

    // A part of the code: the article the user takes in the search window goes into the row.
    test::SearchWindowSeen search;
    test::ScriptSearchWindow(search, test::ElementsWithField(*ArticlesArchive, gCode, "ABC1"));
    type(*form, 1, kGoodsCode, "BC");
    EXPECT_EQ(search.presetText, "BC");
    EXPECT_EQ(cell(*form, 1, kGoodsCode), "ABC1");

    // Articles offered and none taken: nothing is created (no editor may open).
    test::ScriptSearchWindow(search, nullptr);
    type(*form, 2, kGoodsCode, "AB");
    EXPECT_EQ(search.shows, 2);
    EXPECT_EQ(cell(*form, 2, kGoodsDescription), "");

    // Nothing found: no search window; the record editor inserts the article with the code preset,
    // an EAN on the barcode unless a box says where.
    ArticleEditorSeen editor;
    editor.install({gCode, gBarcode});
    struct Case {
        bool onCode, onBarcode;
        QString code, barcode;
    };
    const Case cases[] = {{false, false, "", "96385074"}, {true, false, "96385074", ""}, {true, true, "96385074", "96385074"}};
    for (const Case& c : cases) {
        form->CheckBoxArticolo->setChecked(c.onCode);
        form->CheckBoxBarre->setChecked(c.onBarcode);
        editor.shown.clear();
        form->InsertNewArticleForCode("96385074");
        ASSERT_EQ(editor.shown.size(), 1u) << c.onCode << c.onBarcode;
        EXPECT_EQ(editor.shown[0][gCode], c.code) << c.onCode << c.onBarcode;
        EXPECT_EQ(editor.shown[0][gBarcode], c.barcode) << c.onCode << c.onBarcode;
    }
    EXPECT_EQ(FindArticle("96385074", 1), nullptr);  // left unsaved each time

    // A typed code that no search finds is inserted, saved by the user and placed in its row.
    form->CheckBoxArticolo->setChecked(true);
    form->CheckBoxBarre->setChecked(false);
    editor.shown.clear();
    editor.save = true;
    set(*form, 7, kGoodsCode, "96385074");
    form->JvSg->setCurrentCell(7, form->GoodsColumn(kGoodsCode));
    form->LookUpTypedCode(7);
    EXPECT_EQ(search.shows, 2);
    ASSERT_EQ(editor.shown.size(), 1u);
    const ELEM* created = FindArticle("96385074", 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(test::StoredArticleField(created, gCode).trimmed(), "96385074");
    EXPECT_EQ(cell(*form, 7, kGoodsCode), "96385074");
}

TEST_F(GoodsLoadingFormTest, ArticlesAreCreatedFromTheRowDataAndMarkedNew)
{
    addArticle("A", "1", "0");
    ArticlesArchive->DAT.NumDescrDoc = 2;
    ArticleEditorSeen editor;
    editor.install({gCode, gDescription, gDescription2, gPurchaseDiscounts, gPrice1, gPrice2, gVat, gUnit,
                    gMerchandise});
    auto form = open(0);
    form->priceType = 2;
    set(*form, 1, kGoodsCode, "A");
    set(*form, 1, kGoodsDescription, "Articolo A");
    set(*form, 3, kGoodsCode, "N1");
    set(*form, 3, kGoodsDescription, "Nuovo uno");
    set(*form, 3, kGoodsDiscount, "5");
    set(*form, 3, kGoodsCost, "4");
    set(*form, 3, kGoodsVat, "22");
    set(*form, 3, kGoodsUnit, "PZ");
    set(*form, 3, kGoodsCategory0, "3-Ferramenta");
    set(*form, 4, kGoodsDescription, "seconda riga");
    set(*form, 5, kGoodsCode, "N2");
    set(*form, 5, kGoodsDescription, "Nuovo due");

    // An existing code asks first.
    dialogs().QueueAnswer(kAnswerNo);
    form->CreateArticleFromGoodsRow(1, false);
    EXPECT_EQ(dialogs().last().request.text, "Codice articolo \"A\" esistente. Confermi creazione.");
    EXPECT_TRUE(editor.shown.empty());

    // The editor opens on the row's data; the user leaves it unsaved.
    form->CreateArticleFromGoodsRow(3, false);
    ASSERT_EQ(editor.shown.size(), 1u);
    const std::map<int, QString> expected = {
        {gCode, "N1"}, {gDescription, "Nuovo uno"}, {gDescription2, "seconda riga"}, {gPurchaseDiscounts, "5"},
        {gPrice1, ""}, {gPrice2, "4"},  // price type 2: "Prezzo 2"
        {gVat, "22"}, {gUnit, "PZ"}, {gMerchandise, "3"}};
    EXPECT_EQ(editor.shown[0], expected);
    EXPECT_EQ(FindArticle("N1", 1), nullptr);

    // "Crea tutti in Modo Automatico": the two missing codes marked and created without the editor.
    editor.shown.clear();
    dialogs().QueueAnswer(kAnswerNo);
    form->RefreshGoodsRowInfo();
    form->MenuItem("Crea tutti in Modo Automatico")->trigger();
    EXPECT_EQ(dialogs().last().request.text, "Confermi la creazione di 2 art.");
    EXPECT_EQ(GridCellText(form->JvSg, 3, 0), "New");  // a "no" leaves the marks
    EXPECT_EQ(GridCellText(form->JvSg, 5, 0), "New");
    EXPECT_EQ(FindArticle("N1", 1), nullptr);
    dialogs().QueueAnswer(kAnswerYes);
    form->RefreshGoodsRowInfo();
    form->MenuItem("Crea tutti in Modo Automatico")->trigger();
    EXPECT_EQ(dialogs().last().request.text, "Confermi la creazione di 2 art.");
    EXPECT_TRUE(editor.shown.empty());
    const ELEM* first = FindArticle("N1", 1);
    const ELEM* second = FindArticle("N2", 1);
    ASSERT_NE(first, nullptr) << dialogs().texts().join(" | ").toStdString();
    ASSERT_NE(second, nullptr);
    for (const auto& [field, value] : expected)
        EXPECT_EQ(test::StoredArticleField(first, field).trimmed(), value) << field;
    EXPECT_EQ(test::StoredArticleField(second, gDescription).trimmed(), "Nuovo due");
    for (int row : {1, 3, 5})
        EXPECT_EQ(GridCellText(form->JvSg, row, 0), QString::number(row));
}

TEST_F(GoodsLoadingFormTest, ACodeLongerThanTheCodeFieldIsRefusedByNameAndNeverCut)
{
    // The code field holds 10 characters: "ABCDEFGHIJ" fits, "ABCDEFGHIJ-1" does not.
    addArticle("ABCDEFGHIJ", "1", "0");
    ArticleEditorSeen editor;
    editor.install({gCode});
    auto form = open(0);
    const char* const codes[] = {"ABCDEFGHIJ-1", "ABCDEFGHIJ-2", "NUOVO"};
    for (int i = 0; i < 3; ++i) {
        set(*form, i + 1, kGoodsCode, codes[i]);
        set(*form, i + 1, kGoodsDescription, QStringLiteral("Riga ") + QString::number(i + 1));
    }
    // A long code is no stored code: it never finds the article of its first ten characters.
    for (const char* code : {"ABCDEFGHIJ-1", "ABCDEFGHIJ-2"})
        EXPECT_EQ(FindArticle(code, 1), nullptr) << code;
    EXPECT_NE(FindArticle("ABCDEFGHIJ", 1), nullptr);

    dialogs().Clear();
    form->CreateArticleFromGoodsRow(1, false);
    EXPECT_TRUE(editor.shown.empty());
    EXPECT_EQ(dialogs().texts(),
              QStringList{"Errore: Codice articolo più lungo del campo (10 caratteri): \"ABCDEFGHIJ-1\""});

    // Creating the new ones names the long codes and counts only the one that fits.
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerNo);
    form->RefreshGoodsRowInfo();
    form->MenuItem("Crea tutti in Modo Automatico")->trigger();
    const QStringList texts = dialogs().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[0], "Errore: Codice articolo più lungo del campo, articolo non creato: \"ABCDEFGHIJ-1\" "
                        "\"ABCDEFGHIJ-2\"");
    EXPECT_EQ(dialogs().last().request.text, "Confermi la creazione di 1 art.");
    EXPECT_EQ(ArticlesArchive->Elements.size(), 1u);
}

TEST_F(GoodsLoadingFormTest, ThePanelShowsTheRowArticleAndWarnsOnceForACostIncrease)
{
    addArticle("A", "5", "0", {{gPrice1, "7"}, {gPrice2, "8"}});
    addArticle("Z", "1", "0", {{gLastCost, "0"}});
    PurchaseCostIncreaseAlertPercent = 10;
    auto form = open(0);
    type(*form, 1, kGoodsCode, "A");
    EXPECT_EQ(form->LabelPrezzo->text(), "Costo Ultimo");
    EXPECT_EQ(form->LabelPrezzoV->text(), "2");
    EXPECT_EQ(form->LabelGiacV->text(), "5");
    EXPECT_EQ(form->LabelGiacTotV->text(), "5");
    EXPECT_EQ(form->LabelScMinV->text(), "0");  // no field: "0" for a found article
    EXPECT_EQ(form->LabelPrezzi[1]->text(), "8");
    EXPECT_EQ(form->LabelCosti[0]->text(), "2");
    EXPECT_EQ(form->LabelMagazzini->text(), "(5/0)");

    // A double click on "Prezzo 2" makes it the cost, and the cost is now 4 times the last one.
    const std::size_t before = dialogs().shown().size();
    dialogs().QueueAnswer(kAnswerYes);
    form->JvSg->setCurrentCell(1, form->GoodsColumn(kGoodsQuantity));
    form->PageControl1->setCurrentIndex(1);
    test::RealDoubleClick(form->LabelPrezzi[1]);
    EXPECT_EQ(cell(*form, 1, kGoodsCost), "8");
    ASSERT_EQ(dialogs().shown().size(), before + 1);
    EXPECT_EQ(dialogs().last().request.text,
              "Attenzione: L'articolo \"Articolo A\" ha subito un aumento del Costo di Acquisto maggiore del 10%");
    form->RefreshGoodsRowInfo();  // the same row does not warn again
    EXPECT_EQ(dialogs().shown().size(), before + 1);

    // A last cost of 0 never warns; "do not show again" writes 0 into the system parameters.
    set(*form, 2, kGoodsCode, "Z");
    set(*form, 2, kGoodsDescription, "Articolo Z");
    set(*form, 2, kGoodsCost, "100");
    form->JvSg->setCurrentCell(2, form->GoodsColumn(kGoodsCost));
    form->RefreshGoodsRowInfo();
    EXPECT_EQ(dialogs().shown().size(), before + 1);
    set(*form, 3, kGoodsCode, "A");
    set(*form, 3, kGoodsDescription, "Articolo A");
    set(*form, 3, kGoodsCost, "100");
    form->JvSg->setCurrentCell(3, form->GoodsColumn(kGoodsCost));
    dialogs().QueueAnswer(kAnswerYes, true);
    form->RefreshGoodsRowInfo();
    EXPECT_EQ(dialogs().shown().size(), before + 2);
    PurchaseCostIncreaseAlertPercent = 5;
    LoadSystemParameters();
    EXPECT_EQ(PurchaseCostIncreaseAlertPercent, 0);
}

TEST_F(GoodsLoadingFormTest, ADoubleClickOnAnEmptyRowSearchesAndTheRowsRefreshByChoice)
{
    addArticle("A", "1", "0", {{gPrice1, "7"}});
    addArticle("B", "1", "0", {{gPrice1, "8"}});
    // The user takes article A in the real search window; no quick search comes before it.
    test::SearchWindowSeen search;
    test::ScriptSearchWindow(search, test::ElementsWithField(*ArticlesArchive, gCode, "A"));
    auto form = open(0);
    const QRect rect = form->JvSg->visualRect(form->JvSg->model()->index(2, form->GoodsColumn(kGoodsDescription)));
    form->JvSg->setCurrentCell(2, form->GoodsColumn(kGoodsDescription));
    test::RealDoubleClick(form->JvSg->viewport(), rect.center());
    EXPECT_EQ(search.shows, 1);
    EXPECT_EQ(search.caption, "Articolo da inserire");
    EXPECT_EQ(search.archive, ArticlesArchive.get());
    EXPECT_EQ(cell(*form, 2, kGoodsCode), "A");
    EXPECT_EQ(cell(*form, 3, kGoodsCode), "");

    // "Aggiorna i Dati del dettaglio" with only "Prezzo" chosen rewrites only the cost.
    set(*form, 2, kGoodsDescription, "Mia descrizione");
    set(*form, 2, kGoodsCost, "1");
    form->priceType = 1;
    form->refreshChoice = "NNSNNNNNNN";
    test::ScriptModalForm<TFormpAggDet>([](TFormpAggDet& form) {
        form.show();
        test::RealClick(form.BitBtn_Aggiorna);
        form.hide();
        return form.result();
    });
    form->MenuItem("Aggiorna i Dati del dettaglio")->trigger();
    EXPECT_EQ(cell(*form, 2, kGoodsCost), "7");
    EXPECT_EQ(cell(*form, 2, kGoodsDescription), "Mia descrizione");
}

TEST_F(GoodsLoadingFormTest, ThePhotoFrameFollowsFotoItsTwinAndTheRowArticle)
{
    ArticlesArchive->DAT.GestFotoOk = true;
    addArticle("A", "1", "0");
    addArticle("B", "1", "0");
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = GetElementPhotoPath(ArticlesArchive.get(), FindArticle("A", 1));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(picture.save(path, "JPG"));
    GoodsLoading.ShowPhoto = false;
    auto form = open(0);
    form->PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(form->CheckBoxFoto->isVisible());
    EXPECT_FALSE(form->FramePhoto->isVisible());
    set(*form, 1, kGoodsCode, "A");
    set(*form, 2, kGoodsCode, "B");
    form->JvSg->setCurrentCell(1, form->GoodsColumn(kGoodsQuantity));
    form->RefreshGoodsRowInfo();

    test::RealClick(form->CheckBoxFoto);
    EXPECT_TRUE(form->FramePhoto->isVisible());
    EXPECT_TRUE(form->CheckBoxFrameFoto->isChecked());
    EXPECT_FALSE(form->ImagePhoto->pixmap().isNull());
    // The next row's article has no photo: the frame empties.
    form->JvSg->setCurrentCell(2, form->GoodsColumn(kGoodsQuantity));
    form->RefreshGoodsRowInfo();
    EXPECT_TRUE(form->ImagePhoto->pixmap().isNull());
    // The twin box hides the frame and unticks "Foto"; the choice is kept at closing.
    test::RealClick(form->CheckBoxFrameFoto);
    EXPECT_FALSE(form->FramePhoto->isVisible());
    EXPECT_FALSE(form->CheckBoxFoto->isChecked());
    test::RealClick(form->CheckBoxFoto);
    form->SaveGoodsLoadingSettings();
    EXPECT_TRUE(GoodsLoading.ShowPhoto);

    // Without photos in the archive there is no "Foto" and no frame.
    ArticlesArchive->DAT.GestFotoOk = false;
    auto plain = open(0);
    plain->PageControl1->setCurrentIndex(1);
    EXPECT_FALSE(plain->CheckBoxFoto->isVisible());
    EXPECT_FALSE(plain->FramePhoto->isVisible());
}

TEST_F(GoodsLoadingFormTest, TheClipboardIsPastedAndTheOptionsShowTheirHelp)
{
    auto form = open(0);
    set(*form, 1, kGoodsCode, "OLD");
    QApplication::clipboard()->setText(QStringLiteral("X1\tPrimo\nX2\tSecondo\n"));
    form->MenuItem("Incolla da appunti - Aggiungendo")->trigger();
    EXPECT_EQ(cell(*form, 1, kGoodsCode), "OLD");
    EXPECT_EQ(GridCellText(form->JvSg, 2, 1), "X1");
    EXPECT_EQ(GridCellText(form->JvSg, 3, 2), "Secondo");
    form->MenuItem("Incolla da appunti - Sostituendo")->trigger();
    EXPECT_EQ(GridCellText(form->JvSg, 1, 1), "X1");
    EXPECT_EQ(GridCellText(form->JvSg, 3, 1), QString());

    FormHelpDisplayOn = true;
    writeFile(QFileInfo(GetFormHelpPageFile("FormCarPro", 8)).absoluteFilePath().mid(base().size()),
              "{\\rtf1 Crea articoli mancanti}");
    form->PageControl1->setCurrentIndex(5);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(form->CheckBoxNuovoArticolo, &enter);
    EXPECT_TRUE(form->RichEditHelp->toPlainText().contains("Crea articoli mancanti"));
}

TEST_F(GoodsLoadingFormTest, ImportaDatiAppendsTheFileRowsToTheUsedRowsThroughTheFileMenu)
{
    addArticle("A", "5", "0");
    DocumentParameters.DetailDiscountSource = 1;
    CurrentCounterParameters.FixedDiscount1 = 10;
    CurrentCounterParameters.FixedDiscount2 = 5;
    CurrentCounterParameters.FixedDiscount3 = 0;
    writeFile("righe.txt", "a;;4\r\nZZ;Nuovo;1\r\n");
    DetailImportSettings settings;
    settings.fileName = path("righe.txt");
    settings.askEachTime = false;
    settings.format = 1;
    settings.separator = QStringLiteral(";");
    settings.columns = {1, 2, 3, 0, 0, 0};
    StoreDetailImportSettings(settings);
    auto form = open(0);
    set(*form, 1, kGoodsDescription, "Trasporto");
    set(*form, 1, kGoodsQuantity, "1");
    set(*form, 1, kGoodsCost, "5");

    // A real click opens "File", another picks the entry.
    QAction* fileMenu = form->MainMenu->actions().at(0);
    test::RealClick(form->MainMenu, form->MainMenu->actionGeometry(fileMenu).center());
    QMenu* menu = fileMenu->menu();
    ASSERT_TRUE(menu->isVisible());
    test::RealClick(menu, menu->actionGeometry(form->MenuItem("Importa Dati")).center());

    EXPECT_EQ(form->CountGoodsRows(), 3);
    EXPECT_EQ(cell(*form, 1, kGoodsDescription), "Trasporto");
    EXPECT_EQ(cell(*form, 1, kGoodsAmount), FormatNumber(AmountFormatCode, false, 5));
    // The article's last cost (price type 7) and the parameters' fixed discounts.
    EXPECT_EQ(cell(*form, 2, kGoodsCode), "A");
    EXPECT_EQ(cell(*form, 2, kGoodsDescription), "Articolo A");
    EXPECT_EQ(cell(*form, 2, kGoodsQuantity), FormatNumber(QuantityFormatCode, true, 4));
    EXPECT_EQ(cell(*form, 2, kGoodsCost), FormatNumber(PurchaseCostFormatCode, true, 2));
    EXPECT_EQ(cell(*form, 2, kGoodsDiscount), "10+5");
    EXPECT_EQ(cell(*form, 2, kGoodsAmount), FormatNumber(AmountFormatCode, false, 4 * 2 * 0.9 * 0.95));
    // A code the archive lacks keeps what the file gave.
    EXPECT_EQ(cell(*form, 3, kGoodsCode), "ZZ");
    EXPECT_EQ(cell(*form, 3, kGoodsDescription), "Nuovo");
    EXPECT_TRUE(CurrentDocumentRows.empty());
    EXPECT_TRUE(dialogs().shown().empty());

    bool parametersShown = false;
    test::ScriptModalForm<TFormpImpDat>([&](TFormpImpDat&) {
        parametersShown = true;
        return QDialog::Rejected;
    });
    form->MenuItem("Parametri Importa Dati")->trigger();
    EXPECT_TRUE(parametersShown);
}

TEST_F(GoodsLoadingFormTest, TheChosenPriceListRepricesTheUsedRows)
{
    addArticle("A", "1", "0", {{gPrice1, "7"}, {gPrice2, "8"}});
    auto form = open(0);
    set(*form, 1, kGoodsCode, "A");
    set(*form, 1, kGoodsQuantity, "2");
    set(*form, 1, kGoodsCost, "1");
    form->priceType = 1;
    const auto choose = [](int button, bool tick) {
        test::ScriptModalForm<TFormListSc>([=](TFormListSc& chooser) {
            chooser.show();
            EXPECT_TRUE(chooser.CheckBox1->isVisible());  // rows are used: updating is offered
            test::RealClick(chooser.RadioButtons[size_t(button)]);
            EXPECT_TRUE(chooser.RadioButtons[size_t(button)]->isChecked()) << button;
            if (tick != chooser.CheckBox1->isChecked())
                test::RealClick(chooser.CheckBox1);
            test::RealClick(chooser.BitBtn1);
            chooser.hide();
            return chooser.result();
        });
    };
    // "Nessuno" with updating ticked changes no price; list 2 reprices the row.
    choose(5, true);
    form->MenuItem("Scelta Listino")->trigger();
    EXPECT_EQ(form->priceType, 6);
    EXPECT_EQ(cell(*form, 1, kGoodsCost), "1");
    choose(1, true);
    form->MenuItem("Scelta Listino")->trigger();
    EXPECT_EQ(form->priceType, 2);
    EXPECT_EQ(cell(*form, 1, kGoodsCost), "8");
    EXPECT_EQ(form->LabelListino->text(), "2");
}

// The journal registrations a posting asks for.
struct JournalCall {
    int day, month, year;
    QString code, annotation, account;
    double amount;
    bool payment;
};

class GoodsPostingTest : public GoodsLoadingFormTest {
protected:
    std::vector<JournalCall> journal;
    void SetUp() override
    {
        GoodsLoadingFormTest::SetUp();
        GoodsPostingCalls.journal = [this](std::vector<JournalRegistrationRequest>& requests) {
            // As the journal does: the places reach the posting's record (which posts the stock
            // first on a load's first run) before anything is written.
            const JournalPlacing* placing = requests.empty() ? nullptr : requests.front().placing;
            if (placing && placing->record && !placing->record(requests)) {
                for (JournalRegistrationRequest& r : requests)
                    r.written = false;
                return;
            }
            for (JournalRegistrationRequest& r : requests) {
                journal.push_back({r.day, r.month, r.year, r.code, r.annotation, r.accountText, r.amount,
                                   r.collectionOrPayment});
                r.written = true;
            }
        };
    }
    // A manual load with its three journal lines and the payment line set up.
    std::unique_ptr<TFormCarPro> openLoad()
    {
        auto form = open(0);
        for (int i = 0; i < 4; ++i) {
            form->FrameDatPnco1->CheckBox[size_t(i)]->setChecked(true);
            form->FrameDatPnco1->ComboBox[size_t(i)]->addItem(QStringLiteral("03 Banca"));
            form->FrameDatPnco1->ComboBox[size_t(i)]->setCurrentIndex(form->FrameDatPnco1->ComboBox[size_t(i)]->count() - 1);
            form->FrameDatPnco1->Edit[size_t(i)]->setText(QStringLiteral("ACQ"));
        }
        form->EditData->setText("10/03/2026");
        form->EditDataPag->setText("20/03/2026");
        return form;
    }
};

TEST_F(GoodsPostingTest, TheReferenceTakesTheStationAndTheOperator)
{
    struct Case {
        bool multiUser;
        int station, slot, mode;
        const char* number;
        const char* reference;
        const char* posted;
    };
    const Case cases[] = {{true, 2, 0, 1, "7", "2/7", "I-2/7"},
                          {true, 2, 3, 0, "15", "2/15/U03", "C-2/15/U03"},
                          {false, 2, 0, 0, "4", "4", "C-4"},
                          {false, 1, 0, 0, "", "", ""}};
    addArticle("A", "1", "0");
    for (const Case& c : cases) {
        MultiUserMode = c.multiUser;
        StationNumber = c.station;
        auto form = open(c.mode, c.slot);
        form->EditNumero->setText(c.number);
        EXPECT_EQ(form->BuildGoodsLoadReference(), c.reference);
        QString posted = "none";
        GoodsPostingCalls.stock = [&](const StockPostingRequest& q) {
            posted = q.documentReference;
            return true;
        };
        set(*form, 1, kGoodsCode, "A");
        form->PostGoodsLoading();
        EXPECT_EQ(posted, c.posted);
        form->EsciClick();
    }
}

TEST_F(GoodsPostingTest, APaidManualLoadRaisesStockAndPostsFourJournalLines)
{
    addArticle("A", "5", "0");
    addArticle("B", "1", "0");
    for (bool paid : {false, true}) {
        journal.clear();
        const double before = stored("A", gQuantity);
        auto form = openLoad();
        form->EditNumero->setText("xx");  // not a number: counts as 0
        type(*form, 1, kGoodsCode, "A");
        type(*form, 2, kGoodsCode, "B");
        set(*form, 1, kGoodsQuantity, "3");
        set(*form, 1, kGoodsCopyColumn, "x");  // marks do not restrict a posting
        form->RefreshGoodsRowInfo();
        form->CheckBoxPagata->setChecked(paid);
        test::RealClick(form->BtnAggiorna);
        EXPECT_EQ(stored("A", gQuantity), before + 3);
        ASSERT_EQ(journal.size(), paid ? 4u : 3u);
        const char* const suffixes[] = {"(Imp)", "***IVA***", "(Tot)", "(Pag)"};
        for (std::size_t i = 0; i < journal.size(); ++i) {
            EXPECT_EQ(journal[i].annotation, QStringLiteral("Carico xx Carico Manuale ") + suffixes[i]);
            EXPECT_EQ(journal[i].account, "03 Banca");
        }
        EXPECT_DOUBLE_EQ(journal[0].amount, 8);  // 3 x 2 + 1 x 2
        EXPECT_DOUBLE_EQ(journal[2].amount, 9.76);
        if (paid) {
            EXPECT_EQ(journal[3].day, 20);
            EXPECT_DOUBLE_EQ(journal[3].amount, 9.76);
            EXPECT_TRUE(journal[3].payment);
        }
        EXPECT_EQ(form->CountGoodsRows(), 0);
        EXPECT_EQ(form->EditNumero->text(), "1");
        EXPECT_EQ(GoodsLoading.Numbers[0], 1);
        form->EsciClick();
    }
}

TEST_F(GoodsPostingTest, AFailedStockPostingKeepsTheLoadAndPostsNoJournal)
{
    addArticle("A", "5", "0");
    auto form = openLoad();
    form->EditNumero->setText("4");
    type(*form, 1, kGoodsCode, "A");
    GoodsPostingCalls.stock = [](const StockPostingRequest&) { return false; };
    EXPECT_FALSE(form->PostGoodsLoading());
    EXPECT_EQ(dialogs().last().request.text,
              "Errore: §§§ Nell'aggiornamento del Magazzino [Carico: Carico Manuale N=4] Esegui successivamente l'aggiornamento");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(cell(*form, 1, kGoodsCode), "A");
    EXPECT_EQ(form->EditNumero->text(), "4");
    EXPECT_EQ(GoodsLoading.Numbers[0], 1);
}

// A journal account refused during a load leaves the load recorded: the next "Aggiorna" first writes
// the registration refused, and nothing else of that load, then posts its own.
TEST_F(GoodsPostingTest, ARefusedJournalRegistrationIsCompletedBeforeTheNextLoad)
{
    addArticle("A", "5", "0");
    bool refuse = true;
    GoodsPostingCalls.journal = [&](std::vector<JournalRegistrationRequest>& requests) {
        // As the journal does: the places reach the posting's record (which posts the stock
        // first on a load's first run) before anything is written.
        const JournalPlacing* placing = requests.empty() ? nullptr : requests.front().placing;
        if (placing && placing->record && !placing->record(requests)) {
            for (JournalRegistrationRequest& r : requests)
                r.written = false;
            return;
        }
        for (JournalRegistrationRequest& r : requests) {
            journal.push_back({r.day, r.month, r.year, r.code, r.annotation, r.accountText, r.amount,
                               r.collectionOrPayment});
            r.written = !(refuse && r.annotation.endsWith(QStringLiteral("***IVA***")));
            if (!r.written)
                FailedJournalAccounts += QStringLiteral(" \"") + r.accountText + u'"';
        }
    };
    auto form = openLoad();
    form->EditNumero->setText("4");
    type(*form, 1, kGoodsCode, "A");
    set(*form, 1, kGoodsQuantity, "3");
    form->RefreshGoodsRowInfo();
    EXPECT_TRUE(form->PostGoodsLoading());
    EXPECT_EQ(stored("A", gQuantity), 8);
    EXPECT_TRUE(dialogs().texts().join(u'\n').contains("della Prima Nota [conti: \"03 Banca\"] [Carico: Carico Manuale N=4]"))
        << dialogs().texts().join(u'\n').toStdString();

    refuse = false;
    journal.clear();
    type(*form, 1, kGoodsCode, "A");
    set(*form, 1, kGoodsQuantity, "2");
    form->RefreshGoodsRowInfo();
    EXPECT_TRUE(form->PostGoodsLoading());
    QStringList annotations;
    for (const JournalCall& call : journal)
        annotations << call.annotation;
    EXPECT_EQ(annotations, (QStringList{"Carico 4 Carico Manuale ***IVA***", "Carico 5 Carico Manuale (Imp)",
                                        "Carico 5 Carico Manuale ***IVA***", "Carico 5 Carico Manuale (Tot)"}));
    EXPECT_EQ(stored("A", gQuantity), 10);
    EXPECT_EQ(form->EditNumero->text(), "6");
}

TEST_F(GoodsPostingTest, AnAmountThatCannotBeReadIsNamedAndCountsZero)
{
    addArticle("A", "5", "0");
    auto form = openLoad();
    form->EditNumero->setText("4");
    type(*form, 1, kGoodsCode, "A");
    form->RefreshGoodsRowInfo();
    dialogs().Clear();
    form->EditIva->setText("tanto");
    EXPECT_TRUE(form->PostGoodsLoading());
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Valore numerico errato (tanto)"});
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_DOUBLE_EQ(journal[0].amount, 2);
    EXPECT_DOUBLE_EQ(journal[1].amount, 0);
}

TEST_F(GoodsPostingTest, ConditionsBeforeAnythingIsWritten)
{
    addArticle("A", "5", "0");
    bool stocked = false;
    GoodsPostingCalls.stock = [&](const StockPostingRequest&) { return stocked = true; };
    auto form = openLoad();

    // No used row: nothing written, nothing shown.
    const std::size_t shown = dialogs().shown().size();
    EXPECT_FALSE(form->PostGoodsLoading());
    EXPECT_EQ(dialogs().shown().size(), shown);
    EXPECT_FALSE(stocked);

    // The euro-lire balance: two conversions to lire and one back ask; one each way does not.
    type(*form, 1, kGoodsCode, "A");
    set(*form, 1, kGoodsCost, "2,5");
    form->ConvertGoodsCosts(true);
    form->ConvertGoodsCosts(true);
    form->ConvertGoodsCosts(false);
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(form->PostGoodsLoading());
    EXPECT_EQ(dialogs().last().request.text, "C'è stata una conversione Euro-Lire, confermi Aggiornamento");
    EXPECT_FALSE(stocked);
    form->ConvertGoodsCosts(false);
    EXPECT_EQ(cell(*form, 1, kGoodsCost), FormatNumber(PurchaseCostFormatCode, false, 2.5));
    // A missing journal account asks before anything.
    form->FrameDatPnco1->Edit[1]->clear();
    dialogs().QueueAnswer(kAnswerNo);
    form->AggiornaClick(false);
    EXPECT_EQ(dialogs().last().request.text, "Conti Prima Nota non definiti. Continuo");
    EXPECT_FALSE(stocked);
    dialogs().QueueAnswer(kAnswerYes);
    form->AggiornaClick(false);
    EXPECT_TRUE(stocked);
    EXPECT_EQ(journal.size(), 3u);
    form->EsciClick();
}

TEST_F(GoodsPostingTest, InvertingQuantitiesAndTheProductionList)
{
    addArticle("A", "5", "0");
    auto form = openLoad();
    form->InvertGoodsQuantities();
    EXPECT_EQ(dialogs().last().request.text, "Errore: Non vi sono quantità da invertire");
    type(*form, 1, kGoodsCode, "A");
    set(*form, 1, kGoodsQuantity, "4");
    type(*form, 3, kGoodsCode, "A");
    form->InvertGoodsQuantities();
    EXPECT_EQ(dialogs().last().request.text, "2 quantità invertite");
    EXPECT_EQ(cell(*form, 1, kGoodsQuantity), FormatNumber(QuantityFormatCode, false, -4));

    ProductionModuleOn = true;
    form->EditNumero->setText("9");
    QStringList opened;
    test::ScriptModalForm<TFormDisLav>([&](TFormDisLav& run) {
        opened << run.windowTitle();
        return QDialog::Rejected;
    });
    form->ProduzioneClick(false);
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(opened, QStringList{"Produzione"});
    TextFile file;
    ASSERT_TRUE(file.OpenRead(GetProductionTempListPath()));
    QStringList lines;
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"A", "Articolo A", "4", "pz", "9/2026"}));
    EXPECT_EQ(lines.at(16), "A");
    form->EsciClick();
}

TEST_F(GoodsPostingTest, ThePrintShowsTheLoadTheSupplierAndTheTotal)
{
    addArticle("A", "5", "0");
    auto form = openLoad();
    form->EditNumero->setText("3");
    form->EditCap->setText("40100");
    form->EditCitta->setText("Bologna");
    form->EditProv->setText("BO");
    type(*form, 1, kGoodsCode, "A");
    form->RefreshGoodsRowInfo();
    QStringList lines;
    test::ScriptModalForm<TFormAnteprimaSt>([&](TFormAnteprimaSt& form) {
        lines = form.PlainText().split(u'\n');
        return int(QDialog::Rejected);
    });
    test::RealClick(form->BtnStampa);
    for (QString& line : lines)
        line = line.trimmed();  // the preview's margin
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 8), (QStringList{"Carico Prodotti", "", "Carico N. 3 del 10/03/2026", "", "Rif.: Carico Manuale",
                                            "40100 Bologna BO", "", ""}));
    EXPECT_TRUE(lines.join(u'\n').contains("Articolo A"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Totale: ") + FormatNumber(DocumentTotalsFormatCode, false, 2.44).trimmed()))
        << lines.join(u'\n').toStdString();
}

TEST_F(GoodsPostingTest, TheTargetTotalMovesTheCostsOrStopsAfterItsTries)
{
    addArticle("A", "5", "0");
    double target = 0;
    int asked = 0;
    GoodsPostingCalls.targetTotal = [&](const QString& caption, const QString& label, double& amount, bool, bool, bool,
                                        bool& prices, bool& currentOnly) {
        ++asked;
        EXPECT_EQ(caption, "Assegna Totale");
        EXPECT_EQ(label, "Importo Totale");
        amount = target;
        prices = true;
        currentOnly = false;
        return true;
    };
    auto form = openLoad();
    type(*form, 1, kGoodsCode, "A");
    type(*form, 2, kGoodsCode, "A");
    form->RefreshGoodsRowInfo();  // two rows of 2 + 22%: 4,88
    ASSERT_NEAR(form->totals.total(), 4.88, 1e-9);

    target = 4.88;  // the same total: nothing changes
    form->AssignGoodsTotal();
    EXPECT_EQ(cell(*form, 1, kGoodsCost), "2");

    target = 9.76;
    test::RealClick(form->BtnTot);
    EXPECT_EQ(asked, 2);
    EXPECT_NEAR(form->ComputeGoodsTotals().total(), 9.76, 0.005);
    EXPECT_EQ(cell(*form, 1, kGoodsCost), FormatNumber(PurchaseCostFormatCode, false, 4));
    EXPECT_EQ(form->AmountEditMode(), kAmountEditsNothing);  // the mode comes back

    // No row can change: the bounded tries end with the difference left.
    set(*form, 1, kGoodsQuantity, "");
    set(*form, 2, kGoodsQuantity, "");
    target = 100;
    form->AssignGoodsTotal();
    EXPECT_EQ(cell(*form, 1, kGoodsCost), FormatNumber(PurchaseCostFormatCode, false, 4));
}

TEST_F(GoodsPostingTest, TheSupplierPickedReplacesOrFollowsTheName)
{
    // The user takes the supplier in the real search window, or leaves it without a choice.
    SuppliersArchive = test::MakeTestArchive({{"Nome", 20}}, AFornitori7, QStringLiteral("FORNITOR"));
    SuppliersArchive->DAT.CorrCampiDef3[FieldRole::PartyName] = 1;
    test::AppendTestElement(*SuppliersArchive, 1, test::MakeTestRecord(*SuppliersArchive, {{1, "Rossi"}}));
    test::AppendTestElement(*SuppliersArchive, 2, test::MakeTestRecord(*SuppliersArchive, {{1, "Verdi"}}));
    struct Case {
        const char* name;
        bool append;
        const char* chosen;
        const char* result;
    };
    const Case cases[] = {{"Carico Manuale", false, "Rossi", "Rossi"},
                          {"Carico Manuale", true, "Rossi", "Carico Manuale /Rossi"},
                          {"", true, "Rossi", "Rossi"},
                          {"Bianchi", true, "", "Bianchi"}};  // nothing chosen
    auto form = open(0);
    test::SearchWindowSeen search;
    for (const Case& c : cases) {
        form->EditNome->setText(c.name);
        form->CheckBoxAgg->setChecked(c.append);
        test::ScriptSearchWindow(search, test::ElementsWithField(*SuppliersArchive, 1, QString::fromLatin1(c.chosen)));
        form->CercaFornitoreClick();
        EXPECT_EQ(form->EditNome->text(), c.result) << c.name << c.append;
        EXPECT_EQ(search.archive, SuppliersArchive.get());
    }
    EXPECT_EQ(search.shows, 4);
    FreeArchiveDescriptor(SuppliersArchive);
}

TEST_F(GoodsLoadingFormTest, EveryCommandRunsAndOnlyThePartsNotBuiltAreNotAvailable)
{
    addArticle("VITE", "5", "1");
    test::CloseEveryModalForm();
    InstallFileDialogChooser([](const FileDialogRequest&) { return std::optional<QString>(); });
    InstallShellOpenHandler([](const QUrl&) { return true; });
    dialogs().SetDefaultAnswer(kAnswerNo);
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto form = open(mode);
        set(*form, 1, kGoodsCode, QStringLiteral("VITE"));
        set(*form, 1, kGoodsQuantity, QStringLiteral("2"));
        const test::CommandSweep sweep = test::SweepFormCommands(form.get(), dialogs());
        EXPECT_GT(sweep.swept.size(), 20) << sweep.swept.join(" | ").toStdString();
        // Only parts docs/limitations.md lists as not built: the production run and the loading parameters.
        const QStringList notBuilt = {"Produzione Manuale", "Produzione Automatica", "Parametri"};
        for (const QString& caption : sweep.notAvailable)
            EXPECT_TRUE(notBuilt.contains(caption)) << caption.toStdString();
        form->hide();
    }
    InstallFileDialogChooser(nullptr);
    InstallShellOpenHandler(nullptr);
}

}  // namespace
}  // namespace zel
