// The counter's row entry: a typed code brings its article, package codes multiply the quantity,
// the discount by mode (bands, per quantity), replacement of a row, percentage rows, the amount
// typed back into a discount or a price, and a new article created from an unknown code.

#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "documents/article_lookup.h"
#include "documents/document_totals.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "masterdata/category_editor.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/tests/category_file.h"
#include "masterdata/tests/search_window_script.h"
#include "retail/counter/counter_row_entry.h"
#include "retail/counter/counter_sale_form.h"
#include "documents/goods/price_tables.h"
#include "printing/photo_catalogue.h"
#include "printing/printing_services.h"
#include "retail/retail_services.h"
#include "testsupport/modal_script.h"
#include "testsupport/form_check.h"
#include "archive/grid_fillers.h"
#include "archive/quick_column_edit.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "archive/code_checks.h"
#include "documents/refresh_fields_dialog.h"
#include "documents/target_total.h"
#include "retail/price_list_chooser.h"
#include "retail/prices/price_table_editor_form.h"
#include "warehouse/tests/warehouse_test_helpers.h"

#include <QGroupBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <QCheckBox>
#include <QRadioButton>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace zel {
namespace {

// Checks the pricing helpers on plain values, with no form and no archive. Only two globals are
// touched, the percentage format code and the counter parameters, and the parameters are put back
// before the last checks.
TEST(CounterPricingRulesTest, BandsFixedDiscountsDiscountPerQuantityAndAmounts)
{
    // The band counts from 1 along the space-separated entries of the discounts text. A positive
    // entry is a discount on price list 1, a negative one names a price list and gives no
    // discount.
    struct Band {
        const char* discounts;
        int band;
        int list;
        const char* discount;
    };
    // In "10 -3 5" band 2 reads -3, so the list is 3 and the discount blank. Band 7 lies past the
    // end and takes the last entry, 5. A percent sign is accepted ("-5%" gives list 5), and an
    // empty text means list 1 without discount.
    for (const Band& b : {Band{"10 -3 5", 1, 1, "10"}, Band{"10 -3 5", 2, 3, ""}, Band{"10 -3 5", 3, 1, "5"},
                          Band{"10 -3 5", 7, 1, "5"}, Band{"10% -5%", 2, 5, ""}, Band{"", 1, 1, ""}}) {
        EXPECT_EQ(CounterBandPriceList(b.discounts, b.band), b.list) << b.discounts << " " << b.band;
        EXPECT_EQ(CounterBandDiscount(b.discounts, b.band), b.discount) << b.discounts << " " << b.band;
    }

    PercentPlusFormatCode = 11;
    struct Quantity {
        double quantity;
        const char* discount;
    };
    // The first list holds the upper limit of each step, the second the discount of that step. 30
    // is above 10 but within 50, so it takes 5; 51 passes on to the third step and takes 10; 10
    // itself still belongs to the first step, whose 0 is written as blank. 500 is over the last
    // limit and keeps the last discount.
    for (const Quantity& q : {Quantity{30, "5"}, Quantity{5, ""}, Quantity{500, "10"}, Quantity{10, ""},
                              Quantity{51, "10"}}) {
        // The starting "x" shows that the discount is overwritten even when the result is blank,
        // as for quantities 5 and 10.
        QString discount = "x";
        EXPECT_TRUE(CounterDiscountForQuantity("10 50 100", "0 5 10", q.quantity, discount)) << q.quantity;
        EXPECT_EQ(discount, q.discount) << q.quantity;
    }
    // When either list is blank the helper answers false and leaves the caller's discount as it
    // was. A single space counts as blank too.
    QString kept = "7";
    EXPECT_FALSE(CounterDiscountForQuantity("", "0 5 10", 30, kept));
    EXPECT_FALSE(CounterDiscountForQuantity("10 50", " ", 30, kept));
    EXPECT_EQ(kept, "7");

    struct Fixed {
        double first;
        int second, third;
        const char* text;
    };
    // The chain is joined with "+" and ends at the first zero: 10, 0, 3 gives "10" and drops the
    // 3, and a zero in first place gives an empty text. The first discount may have decimals,
    // written with a comma.
    for (const Fixed& f : {Fixed{10, 5, 2, "10+5+2"}, Fixed{0, 5, 2, ""}, Fixed{10, 0, 3, "10"}, Fixed{12.5, 3, 0, "12,5+3"}}) {
        CurrentCounterParameters.FixedDiscount1 = f.first;
        CurrentCounterParameters.FixedDiscount2 = f.second;
        CurrentCounterParameters.FixedDiscount3 = f.third;
        EXPECT_EQ(CounterFixedDiscountText(), f.text) << f.first;
    }
    // The parameters are global, so they go back to a fresh set, or the last fixed discounts would
    // remain for whatever runs next.
    CurrentCounterParameters = CounterParameters();

    // The arguments are amount, quantity and price. The full amount is 2 x 50 = 100, and 80 is 20%
    // less. A zero quantity or a zero amount gives a blank discount instead of a figure.
    EXPECT_EQ(CounterDiscountFromAmount(80, 2, 50), "20");
    EXPECT_EQ(CounterDiscountFromAmount(80, 0, 50), "");
    EXPECT_EQ(CounterDiscountFromAmount(0, 2, 50), "");
    // The third argument is the factor left after the discount: 90 / (2 x 0.9) = 50. With quantity
    // 0 the answer is 0, so the caller gets no infinite price.
    EXPECT_DOUBLE_EQ(CounterPriceFromAmount(90, 2, 0.9), 50);
    EXPECT_DOUBLE_EQ(CounterPriceFromAmount(90, 0, 0.9), 0);
}

// Field positions in the article archive built by SetUp, counted from 1. They must keep the order
// of the field list given to MakeTestArchive: a field added in the middle has to be added at the
// same place in both, or the values go into the wrong fields.
enum EntryField : int { eCode = 1, eDescription, ePrice1, ePrice2, ePrice3, eVat, eUnit, eDiscounts, ePieces, ePackage,
                   eCost, eBarcode, eMarkup, ePrice5, ePromotion, eTable };

// Gives each test small article and customer archives in memory and fixed price and format
// settings, then runs the real counter form through open(). Many settings are globals, so a test
// that switches on one which SetUp does not set switches it off again itself.
class CounterRowEntryTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 13}, {"Descrizione", 30}, {"Prezzo 1", 10}, {"Prezzo 2", 10}, {"Prezzo 3", 10}, {"IVA", 4},
             {"UM", 4}, {"Sconti sulle Vendite", 20}, {"Pezzi x Confezione", 20}, {"Codice Confezione", 13},
             {"Costo Ultimo", 10}, {"Codice a Barre", 13}, {"Ricarico %", 8}, {"Prezzo 5", 10},
             {"In promozione dal al", 21}, {"Tabella Prezzi x Quantità", 8}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // The roles tie a meaning to a field position, so the code under test can find a field
        // wherever it stands in the record. Price 5 shows the difference: its role follows from
        // price 1 by adding 4, while its field comes after the mark-up. No field has the role of
        // price 4.
        const std::pair<int, int> roles[] = {
            {FieldRole::ArticleCode, eCode}, {FieldRole::ArticleDescription, eDescription},
            {FieldRole::ArticleSalePrice1, ePrice1}, {FieldRole::ArticleSalePrice1 + 1, ePrice2},
            {FieldRole::ArticleSalePrice1 + 2, ePrice3}, {FieldRole::ArticleVat, eVat}, {FieldRole::ArticleUnit, eUnit},
            {11, eDiscounts}, {FieldRole::ArticlePiecesPerPackage, ePieces}, {FieldRole::ArticlePackageCode, ePackage},
            {FieldRole::ArticleLastCost, eCost}, {FieldRole::ArticleBarcode, eBarcode}, {FieldRole::ArticleMarkup, eMarkup},
            {FieldRole::ArticleSalePrice1 + 4, ePrice5}, {70, ePromotion}, {FieldRole::ArticleQuantityPriceTable, eTable}};
        for (const auto& [role, field] : roles)
            a->DAT.CorrCampiDef3[role] = field;
        // VITE has to stay the first article, because the test with one price table per article
        // writes table 1 for it. Its three prices all differ, so a price seen in the grid tells
        // which list it came from. Its cost and mark-up serve the bill of materials test.
        add({{eCode, "VITE"}, {ePrice1, "10"}, {ePrice2, "9"}, {ePrice3, "8"}, {eVat, "22"}, {eUnit, "pz"},
             {eDiscounts, "10 -3 5"}, {eCost, "4"}, {eMarkup, "50"}});
        // DADO has a package code and 12 pieces per package. It has neither a second price nor a
        // mark-up, and the tests use both gaps.
        add({{eCode, "DADO"}, {ePrice1, "2"}, {eVat, "22"}, {ePieces, "12"}, {ePackage, "CF-DADO"}});
        // Here the pieces field holds quantity limits instead of one package size, and the
        // discounts field holds the discount of each step. They are the same lists as in the
        // pricing rules test above.
        add({{eCode, "CHIODO"}, {ePrice1, "1"}, {eVat, "10"}, {ePieces, "10 50 100"}, {eDiscounts, "0 5 10"}});
        // The unit "%" is what makes this article produce a percentage row.
        add({{eCode, "SCONTO"}, {eUnit, "%"}, {eVat, "22"}});
        CustomersArchive = test::MakeTestArchive({{"Nome", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "Rossi"}}));
        HighlightActiveRow = false;
        // With prices net of VAT the document total adds the tax to the row amounts. Tests that
        // want the total to equal the sum of the amounts set this to true and put it back at the
        // end.
        SalesPricesIncludeVat = false;
        AmountFormatCode = 12;
        SalesPriceFormatCode = 11;
        QuantityFormatCode = 11;
        PercentPlusFormatCode = 11;
    }
    void TearDown() override
    {
        // The runner goes first, so no script of this test remains for a later form. The archives
        // are freed before the base class takes its folder down.
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // The first pair must be the code: the description is built from it ("Articolo VITE") and
    // replaces any description passed in the list. The new element gets the next number after
    // those already in the archive.
    static void add(std::initializer_list<std::pair<int, QString>> values)
    {
        RecArchivio* a = ArticlesArchive.get();
        QString record = test::MakeTestRecord(*a, values);
        SetArchiveFieldText(a, record, QStringLiteral("Articolo ") + values.begin()->second, eDescription);
        test::AppendTestElement(*a, int(a->Elements.size()) + 1, record);
    }

    // The parameter file of the retail sale with these changes to its defaults.
    static void saveParameters(const std::function<void()>& change)
    {
        SetCounterParameterDefaults(1);
        change();
        ASSERT_TRUE(SaveCounterParameters(1));
        // Memory goes back to the defaults after the save, so the changed values can reach the
        // counter only through the file. Without this line a form that never read the file would
        // pass as well.
        SetCounterParameterDefaults(1);
    }

    // Runs the counter form with the steps inside its modal call and returns whether it was run at
    // all. Callers must check the result, because the expectations in the steps are not evaluated
    // if the form never opens. A failed ASSERT in the steps leaves only the steps: the form is
    // still closed here and the rest of the test goes on.
    bool open(const std::function<void(TFormVenDet&)>& steps)
    {
        bool shown = false;
        test::ScriptModalFormSequence(test::On<TFormVenDet>([&](TFormVenDet& form) {
            shown = true;
            // Called from inside the counter's own run, so the scripts it sets are for windows
            // that the steps open later.
            if (scriptNested)
                scriptNested();
            form.show();
            steps(form);
            // The qualified call goes straight to QDialog and passes over any override in the
            // form, so closing with rows still in the grid runs none of the form's own closing
            // code.
            form.QDialog::reject();
            form.hide();
            return form.result();
        }));
        OpenCounterSaleForm(true, false, 0);
        InstallModalFormRunner(nullptr);
        return shown;
    }
    // The articles kept in their record file too, which the record editor reads again under its lock
    // and saves into; every field shown in the editor.
    static void writeArticlesFile()
    {
        RecArchivio* a = ArticlesArchive.get();
        // Fields are counted from 1 up to Arita. The flags must be set before the maps are built,
        // as the maps are made from the active fields.
        for (int n = 1; n <= a->Arita; ++n)
            a->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
        BuildActiveFieldMaps(a);
        std::vector<test::RecordSpec> stored;
        for (const ELEM& element : a->Elements)
            stored.push_back({element.CodiceInt, element.STR_ELEM.text()});
        // The record class is taken from the length of the first article, so there must be at
        // least one article and all of them must have the same length.
        test::WriteRecordFile(a, GetRecordClassOfLength(stored[0].text.size()), stored);
    }
    // Types a value into the record editor's field of that name, as the user does, with Enter.
    static void typeEditorField(TFormInser& editor, const QString& field, const QString& value)
    {
        // The field is found by its caption in column 1 and the value goes into the value column
        // of the same row. If a caption appeared twice, the last row would be used. A caption that
        // is not found fails here and leaves this helper only, not the calling script.
        QTableWidget* grid = editor.StringGridk2;
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (GridCellText(grid, r, 1).trimmed() == field)
                row = r;
        ASSERT_GE(row, 0) << field.toStdString();
        const QModelIndex index = grid->model()->index(row, kValueColumn);
        // The rectangle for the click is valid only once the cell has been scrolled into view. The
        // click is left out when the cell is already the current one.
        grid->scrollTo(index);
        if (grid->currentRow() != row || grid->currentColumn() != kValueColumn)
            test::RealClick(grid->viewport(), grid->visualRect(index).center());
        test::RealKeyClicks(grid, value);
        // Typing opens an editor inside the cell and moves the focus to it, so Enter has to go to
        // the widget with the focus to confirm the value. The grid receives it only when nothing
        // has the focus.
        test::RealKeyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
        EXPECT_EQ(GridCellText(grid, row, kValueColumn).trimmed(), value) << field.toStdString();
    }
    // Scripts the windows the counter opens while a test works it, once the counter shows.
    std::function<void()> scriptNested;

    // The letter is a column constant that the form turns into a real column number. Columns
    // addressed directly, such as the row number in column 0, are read with GridCellText instead.
    static QString cell(TFormVenDet& f, int row, int letter) { return GridCellText(f.JvSg, row, f.Column(letter)); }
    // Writes the cell without any key, so none of the work tied to typing and Enter is asked for.
    // A test that then needs amounts or totals calls RefreshCounterForm or a command that works
    // them out.
    static void set(TFormVenDet& f, int row, int letter, const QString& text)
    {
        SetGridCellText(f.JvSg, row, f.Column(letter), text);
    }
    // Types into the cell with real keys and presses Enter.
    static void type(TFormVenDet& f, int row, int letter, const QString& text)
    {
        f.JvSg->setCurrentCell(row, f.Column(letter));
        f.JvSg->setFocus();
        test::RealKeyClicks(f.JvSg, text);
        test::RealKeyClick(f.JvSg, Qt::Key_Return);
    }
};

// One form is used for the whole test, and each block works on further rows, so the later checks
// depend on the rows entered before them.
TEST_F(CounterRowEntryTest, ATypedCodeFillsTheRowAndEnterSkipsTheDescription)
{
    saveParameters([] { DocumentParameters.EntryStopColumn = 5; });
    EXPECT_TRUE(open([](TFormVenDet& f) {
        // The code is typed in lower case and comes out as the article's own "VITE"; the unit,
        // stored as "pz", is shown in upper case as well.
        type(f, 1, kCounterCode, "vite");
        EXPECT_EQ(cell(f, 1, kCounterCode), "VITE");
        EXPECT_EQ(cell(f, 1, kCounterDescription), "Articolo VITE");
        EXPECT_EQ(cell(f, 1, kCounterQuantity), "1");
        EXPECT_EQ(cell(f, 1, kCounterPrice), "10");
        EXPECT_EQ(cell(f, 1, kCounterVat), "22");
        EXPECT_EQ(cell(f, 1, kCounterUnit), "PZ");
        EXPECT_EQ(cell(f, 1, kCounterCost), "4");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "10,00");
        EXPECT_EQ(f.JvSg->currentRow(), 1);
        // Enter on the code lands on the quantity, passing over the description that the article
        // has already filled.
        EXPECT_EQ(f.JvSg->currentColumn(), f.Column(kCounterQuantity));
        type(f, 1, kCounterQuantity, "3");
        // 3 x 10 = 30, plus 22% VAT of 6,60, gives 36,60.
        EXPECT_EQ(f.totalValues[2]->text(), "36,60");

        // "+" from the row above.
        type(f, 2, kCounterCode, "dado");
        set(f, 3, kCounterDescription, "Manuale");
        // Row 2 has just received quantity 1 from DADO, and "+" copies that value. Row 3 has only
        // a description, so the 1 cannot come from an article.
        type(f, 3, kCounterQuantity, "+");
        EXPECT_EQ(cell(f, 3, kCounterQuantity), "1");

        // Through the package code: twelve pieces.
        type(f, 4, kCounterCode, "CF-DADO");
        // The row shows the article's own code, not the package code that was typed. The amount
        // below is 12 x 2 = 24,00.
        EXPECT_EQ(cell(f, 4, kCounterCode), "DADO");
        EXPECT_EQ(cell(f, 4, kCounterQuantity), "12");
        EXPECT_EQ(cell(f, 4, kCounterAmount), "24,00");
        // The next code is plain again.
        type(f, 5, kCounterCode, "DADO");
        // The multiplier belongs to the one entry made through the package code; if it were kept,
        // this row would show 12.
        EXPECT_EQ(cell(f, 5, kCounterQuantity), "1");

        // A code typed while the cursor stands on a row number goes to the row's code cell.
        const QString number = GridCellText(f.JvSg, 6, 0);
        f.JvSg->setCurrentCell(6, 0);
        f.JvSg->setFocus();
        test::RealKeyClicks(f.JvSg, QStringLiteral("vite"));
        // Enter goes to the widget that has the focus after typing, since the text does not end up
        // in the row number cell that was current.
        test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(GridCellText(f.JvSg, 6, 0), number);
        EXPECT_EQ(cell(f, 6, kCounterCode), "VITE");
        EXPECT_EQ(cell(f, 6, kCounterDescription), "Articolo VITE");

        // The same after a click on the row number, the row then left by a click elsewhere.
        const QTableWidget* grid = f.JvSg;
        test::RealClick(f.JvSg->viewport(), grid->visualRect(grid->model()->index(7, 0)).center());
        test::RealKeyClicks(QApplication::focusWidget(), QStringLiteral("dado"));
        // The click on another cell takes the place of Enter: leaving the row is enough for the
        // code to be looked up.
        test::RealClick(f.JvSg->viewport(),
                        grid->visualRect(grid->model()->index(1, f.Column(kCounterQuantity))).center());
        EXPECT_EQ(cell(f, 7, kCounterCode), "DADO");
        EXPECT_EQ(cell(f, 7, kCounterDescription), "Articolo DADO");
    }));
    // Not one message may have appeared during the entries. If one did, its text is printed with
    // the failure.
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" | ").toStdString();
}

TEST_F(CounterRowEntryTest, ReplacingTheCodeKeepsQuantityAndDiscountAndTheSameCodeKeepsThePrice)
{
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    EXPECT_TRUE(open([](TFormVenDet& f) {
        type(f, 1, kCounterCode, "VITE");
        set(f, 1, kCounterQuantity, "4");
        set(f, 1, kCounterDiscount, "5");
        set(f, 1, kCounterPrice, "11");
        f.JvSg->setCurrentCell(1, f.Column(kCounterCode));
        bool blank = false;
        // Inserting the article the row already holds leaves the hand-set price 11 alone; a fresh
        // fill would have put back 10.
        f.InsertArticleIntoRow(FindArticle("VITE", 1), 1, blank);
        EXPECT_EQ(cell(f, 1, kCounterPrice), "11");
        EXPECT_EQ(cell(f, 1, kCounterQuantity), "4");
        // A different article brings its own price, 2, while quantity 4 and discount 5 stay
        // because they belong to the sale and not to the article.
        f.InsertArticleIntoRow(FindArticle("DADO", 1), 1, blank);
        EXPECT_EQ(cell(f, 1, kCounterCode), "DADO");
        EXPECT_EQ(cell(f, 1, kCounterPrice), "2");
        EXPECT_EQ(cell(f, 1, kCounterQuantity), "4");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "5");
        EXPECT_FALSE(blank);
        // With "Nella sostituzione ..." the row is filled anew.
        f.CheckBoxSostituzione->setChecked(true);
        // With the box ticked the earlier entries are dropped: the quantity starts again from 1
        // and the discount is blank.
        f.InsertArticleIntoRow(FindArticle("VITE", 1), 1, blank);
        EXPECT_EQ(cell(f, 1, kCounterQuantity), "1");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "");
    }));
}

// Opens the counter twice, because the discount mode is read from the parameter file and has to be
// saved before each opening.
TEST_F(CounterRowEntryTest, BandsTakeTheirPriceListAndDiscountPerQuantityFollowsTheQuantity)
{
    saveParameters([] {
        DocumentParameters.DetailDiscountSource = kCounterDiscountBands;
        CurrentCounterParameters.PriceListNumber = 2;
    });
    EXPECT_TRUE(open([](TFormVenDet& f) {
        type(f, 1, kCounterCode, "VITE");
        EXPECT_EQ(cell(f, 1, kCounterPrice), "8");  // band 2 reads -3: price list 3
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "");
        // The price type is the band to use. Band 1 of "10 -3 5" reads 10, so the new row takes
        // price 1 with that discount, while band 2 gave row 1 the third price without discount.
        CounterSale.PriceType = 1;
        type(f, 2, kCounterCode, "VITE");
        EXPECT_EQ(cell(f, 2, kCounterPrice), "10");
        EXPECT_EQ(cell(f, 2, kCounterDiscount), "10");
        EXPECT_EQ(f.LabelPrezzo->text(), "Prezzo di Vendita");
    }));
    saveParameters([] { DocumentParameters.DetailDiscountSource = kCounterDiscountByQuantity; });
    EXPECT_TRUE(open([](TFormVenDet& f) {
        type(f, 1, kCounterCode, "CHIODO");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "");
        // 30 lies between the limits 10 and 50, so the discount is 5 and the amount 30 x 1 less 5%
        // = 28,50.
        type(f, 1, kCounterQuantity, "30");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "5");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "28,50");
        type(f, 1, kCounterQuantity, "500");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "10");
        // Going back to the first step must clear the discount; a leftover 10 would show that it
        // is only ever written and never removed.
        type(f, 1, kCounterQuantity, "5");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "");
    }));
}

TEST_F(CounterRowEntryTest, TheQuantityPriceTableGivesThePriceByQuantityButNotToTheLastCost)
{
    QuantityPriceTablesOn = true;
    // With one table per article the table number is the article's place in the archive, so the
    // table field of the record is not needed here.
    OneQuantityPriceTablePerArticle = true;
    // Table 1 belongs to VITE, the first article.
    PriceTable table;
    // Row 0 holds the quantities and row 1 the prices, both from column 1 on; column 0 stays
    // blank. The loop writes the quantities 1, 10 and 50 with the prices 5, 4 and 3.
    table.resize(2, 4);
    table.clear(QString());
    for (int c = 1; c <= 3; ++c) {
        table.setCell(0, c, QString::number(c == 1 ? 1 : c == 2 ? 10 : 50));
        table.setCell(1, c, QString::number(6 - c));
    }
    ASSERT_TRUE(SavePriceTable(PriceTableFilePath(1), table));
    EXPECT_TRUE(open([this](TFormVenDet& f) {
        type(f, 1, kCounterCode, "VITE");
        EXPECT_EQ(cell(f, 1, kCounterPrice), "5");
        f.JvSg->setCurrentCell(1, f.Column(kCounterPrice));
        // Cleared first, so that the 1 checked below can only have been set by this refresh.
        LastPriceTableNumber = 0;
        f.RefreshCounterForm();
        EXPECT_EQ(f.LabelPrezzoV->text(), "5 (Tab)");
        // "Tabella Prezzi x Quantità" opens the table of the row's article.
        EXPECT_EQ(LastPriceTableNumber, 1);
        EXPECT_TRUE(f.MenuItem("Tabella Prezzi x Quantità")->isVisible());
        int shownTable = 0;
        // The script must be in place before the menu entry is triggered, because the trigger
        // returns only after the table editor has closed.
        test::ScriptModalForm<TFormTabPrz>([&](TFormTabPrz& editor) {
            shownTable = editor.Number();
            return int(QDialog::Rejected);
        });
        f.MenuItem("Tabella Prezzi x Quantità")->trigger();
        EXPECT_EQ(shownTable, 1);
        type(f, 1, kCounterQuantity, "12");
        // These quantities are lower limits, unlike those of the discount by quantity: 12 has
        // reached 10 but not 50, so the price is 4 and the amount 12 x 4 = 48,00.
        EXPECT_EQ(cell(f, 1, kCounterPrice), "4");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "48,00");
        // The last cost is never taken from the table.
        CounterSale.PriceType = 7;
        type(f, 2, kCounterCode, "VITE");
        // For quantity 1 the table would give 5, so 4 can only be the last cost. The label without
        // "(Tab)" confirms the source.
        EXPECT_EQ(cell(f, 2, kCounterPrice), "4");
        f.JvSg->setCurrentCell(2, f.Column(kCounterPrice));
        f.RefreshCounterForm();
        EXPECT_EQ(f.LabelPrezzoV->text(), "4");
    }));
    // These switches are globals. They are reset outside the steps, so this also happens when an
    // ASSERT has cut the steps short.
    QuantityPriceTablesOn = false;
    OneQuantityPriceTablePerArticle = false;
}

TEST_F(CounterRowEntryTest, APercentageRowTakesTheAmountAboveAndATypedAmountMovesDiscountOrPrice)
{
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    EXPECT_TRUE(open([](TFormVenDet& f) {
        set(f, 1, kCounterDescription, "Servizio");
        set(f, 1, kCounterQuantity, "2");
        set(f, 1, kCounterPrice, "100");
        f.JvSg->setCurrentCell(1, 1);
        // Row 1 was filled without keys, so its amount of 2 x 100 is worked out by this refresh.
        // The percentage row below takes that amount as its price.
        f.RefreshCounterForm();
        bool blank = false;
        f.JvSg->setCurrentCell(2, 1);
        f.InsertArticleIntoRow(FindArticle("SCONTO", 1), 2, blank);
        EXPECT_EQ(cell(f, 2, kCounterPrice), "200,00");
        set(f, 2, kCounterQuantity, "10%");
        f.RefreshCounterForm();
        // 10% of the 200,00 above is 20,00. The percentage is written in the quantity cell, sign
        // included.
        EXPECT_EQ(cell(f, 2, kCounterAmount), "20,00");

        // The amount typed with "lo Sconto", then with "il Prezzo", then with the option off.
        f.CheckBoxRicalcola->setChecked(true);
        f.RadioSconto->setChecked(true);
        // The full amount is 2 x 100 = 200, so 160 means a discount of 20%, and the price stays at
        // 100.
        type(f, 1, kCounterAmount, "160");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "20");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "160,00");
        f.RadioPrezzo->setChecked(true);
        // The discount of 20 stays, so the price is 144 / (2 x 0.8) = 90.
        type(f, 1, kCounterAmount, "144");
        EXPECT_EQ(cell(f, 1, kCounterPrice), "90");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "144,00");
        f.CheckBoxRicalcola->setChecked(false);
        // With the option off a typed amount has nothing to change: the cell goes back to what
        // quantity, price and discount give, 144,00.
        type(f, 1, kCounterAmount, "1");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "144,00");
    }));
}

TEST_F(CounterRowEntryTest, AnUnknownCodeOpensTheEditorPresetWithItAndTheNewArticleGoesIntoTheRow)
{
    // The new article is saved through the real editor, so the articles must exist in their file
    // and not just in memory.
    writeArticlesFile();
    // The search by part of the code finds none of the typed codes in the articles: no window shows
    // (the counter's script allows none) and the editor is offered.
    // The real record editor: the user reads the code and barcode it opens with, types the
    // description and the price and saves.
    struct Shown {
        QString code, barcode;
        bool succession;
    };
    std::vector<Shown> shown;
    scriptNested = [&] {
        test::ScriptModalForm<TFormInser>([&](TFormInser& editor) {
            editor.show();
            const QString code = GetFieldValue(eCode).trimmed();
            // What the editor opened with is noted before anything is typed, otherwise the checks
            // would see the script's own input.
            shown.push_back({code, GetFieldValue(eBarcode).trimmed(), !editor.InsertInSuccessionBox->isHidden()});
            // An empty code means the typed text went to the barcode field, so the user still has
            // to give a code. With a preset code the script leaves the field alone.
            if (code.isEmpty())
                typeEditorField(editor, "Codice", "EAN1");
            typeEditorField(editor, "Descrizione", QStringLiteral("Articolo ") + (code.isEmpty() ? QStringLiteral("EAN1") : code));
            typeEditorField(editor, "Prezzo 1", "3");
            test::RealClick(editor.MainButton);
            return editor.result();
        });
    };
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        // Both boxes off: a valid EAN goes to the barcode, anything else to the code.
        f.CheckBoxArticolo->setChecked(false);
        f.CheckBoxBarre->setChecked(false);
        // A valid EAN-13: the first twelve digits, weighted 1 and 3 in turn, add up to 89, and the
        // last digit 1 completes 90. The row ends up with the new article's code, EAN1, and not
        // with the barcode typed.
        type(f, 1, kCounterCode, "4006381333931");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].code, "");
        EXPECT_EQ(shown[0].barcode, "4006381333931");
        EXPECT_FALSE(shown[0].succession);
        EXPECT_EQ(cell(f, 1, kCounterCode), "EAN1");
        EXPECT_EQ(cell(f, 1, kCounterPrice), "3");
        EXPECT_EQ(cell(f, 1, kCounterDescription), "Articolo EAN1");
        set(f, 2, kCounterCode, "XYZ");
        f.JvSg->setCurrentCell(2, f.Column(kCounterCode));
        // The code was put into the cell without keys, so the lookup that Enter would start is
        // called directly. XYZ is not a barcode and is preset as the code.
        f.LookUpTypedArticleCode(2);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].code, "XYZ");
        EXPECT_EQ(shown[1].barcode, "");
        EXPECT_EQ(cell(f, 2, kCounterDescription), "Articolo XYZ");
        ASSERT_NE(FindArticle("XYZ", 1), nullptr);
        EXPECT_EQ(test::StoredArticleField(FindArticle("XYZ", 1), ePrice1).trimmed(), "3");
        // Without "Inserisci un nuovo articolo ..." the code stays as typed.
        f.CheckBoxNuovoArticolo->setChecked(false);
        type(f, 3, kCounterCode, "ALTRO");
        // The count is still 2, so the editor was not opened for this code.
        EXPECT_EQ(shown.size(), 2u);
        EXPECT_EQ(cell(f, 3, kCounterCode), "ALTRO");
        EXPECT_EQ(cell(f, 3, kCounterDescription), "");
        EXPECT_EQ(GridCellText(f.JvSg, 3, kCounterStateColumn), "3");
    }));
}

TEST_F(CounterRowEntryTest, RowCommandsInvertFindDuplicatesRepriceAndTakeAPriceFromTheInfoPage)
{
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    EXPECT_TRUE(open([this](TFormVenDet& f) {
        // The grid is still empty, which must give a message and not a silent return. The texts
        // checked afterwards differ between one inverted row and several.
        f.InvertiQuantitaClick();
        EXPECT_EQ(dialogs().texts().last(), "Errore: Non vi sono quantità da invertire");
        type(f, 1, kCounterCode, "VITE");
        f.InvertiQuantitaClick();
        EXPECT_EQ(dialogs().texts().last(), "Una quantità invertita");
        EXPECT_EQ(cell(f, 1, kCounterQuantity), "-1");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "-10,00");
        type(f, 2, kCounterCode, "DADO");
        // The command works on the whole grid: row 1 goes back from -1 to 1 while row 2 becomes
        // negative, hence the count of 2.
        f.InvertiQuantitaClick();
        EXPECT_EQ(dialogs().texts().last(), "2 quantità invertite");
        EXPECT_EQ(cell(f, 1, kCounterQuantity), "1");

        f.TrovaArticoloDuplicatoClick();
        EXPECT_EQ(dialogs().texts().last(), "Nessun Articolo Duplicato");
        type(f, 3, kCounterCode, "VITE");
        f.TrovaArticoloDuplicatoClick();
        EXPECT_TRUE(dialogs().texts().last().contains("Articolo (VITE) duplicato")) << dialogs().texts().last().toStdString();

        // Price list 2 for every row with an article.
        set(f, 4, kCounterDescription, "Manuale");
        set(f, 4, kCounterPrice, "7");
        CounterSale.PriceType = 2;
        // VITE has a second price, 9. DADO has none, so its price becomes blank instead of keeping
        // the old list's. Row 4 has no article code and keeps the 7 set by hand.
        f.RepriceAllRows();
        EXPECT_EQ(cell(f, 1, kCounterPrice), "9");
        EXPECT_EQ(cell(f, 2, kCounterPrice), "");
        EXPECT_EQ(cell(f, 4, kCounterPrice), "7");

        // A double click on "Prezzo 1" of "Info" prices the current row.
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPageInfo));
        // The labels on the page show the prices of the current row's article, so the row is
        // chosen and the form refreshed before the double click. The price taken is 10 although
        // list 2 is still the chosen one.
        f.JvSg->setCurrentCell(1, f.Column(kCounterQuantity));
        f.RefreshCounterForm();
        ASSERT_EQ(f.LabelPrezzi[0]->text(), "10");
        QTest::mouseDClick(f.LabelPrezzi[0], Qt::LeftButton);
        EXPECT_EQ(cell(f, 1, kCounterPrice), "10");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "10,00");

        // "Cancella riga" clears the cells and keeps the row where it is.
        f.CancellaRigaClick();
        EXPECT_EQ(cell(f, 1, kCounterCode), "");
        EXPECT_EQ(cell(f, 2, kCounterCode), "DADO");
        EXPECT_EQ(GridCellText(f.JvSg, 1, 0), "1");
    }));
}

TEST_F(CounterRowEntryTest, TheTargetTotalMovesOnlyTheRowsThatCanChange)
{
    // With VAT included in the prices the total is simply the sum of the row amounts, which keeps
    // the figures below easy to follow.
    SalesPricesIncludeVat = true;
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    // Fills the target dialog and confirms it; the group " Modifica solo ... " as seen.
    bool rowChoiceShown = false, rowChoiceEnabled = false, discountOffered = false;
    // Sets the script for the next target dialog. The arguments are captured by value because the
    // dialog opens only after this function has returned; the three flags are captured by
    // reference, so the steps can read them afterwards.
    const auto answer = [&](const QString& target, bool currentRowOnly, bool prices, bool ok = true) {
        test::ScriptModalForm<TFormLegTot>([=, &rowChoiceShown, &rowChoiceEnabled, &discountOffered](TFormLegTot& form) {
            form.show();
            // The state of the choices is read before the script changes them, so the flags tell
            // how the dialog opened. When the row choice is disabled the script leaves it alone.
            rowChoiceShown = form.RadioGroup1->isVisible();
            rowChoiceEnabled = form.RadioGroup1->isEnabled();
            discountOffered = form.RadioGroup2Items[1]->isChecked();
            form.Edit1->setText(target);
            if (rowChoiceEnabled)
                form.RadioGroup1Items[currentRowOnly ? 0 : 1]->setChecked(true);
            form.RadioGroup2Items[prices ? 0 : 1]->setChecked(true);
            test::RealClick(ok ? form.Button_OK : form.Button_Annulla);
            return form.result();
        });
    };
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        // No row: no question.
        test::ExpectNoModalForm();
        f.AssignCounterTargetTotal();

        type(f, 1, kCounterCode, "VITE");    // 1 x 10
        // With a discount of 100 this row adds nothing at any price, so the target can be reached
        // only through rows 1 and 3. The total before is 10 + 0 + 3 = 13,00.
        type(f, 2, kCounterCode, "DADO");    // free: discount 100
        set(f, 2, kCounterDiscount, "100");
        type(f, 3, kCounterCode, "CHIODO");  // 3 x 1
        type(f, 3, kCounterQuantity, "3");
        set(f, 4, kCounterDescription, "Nota");  // no quantity
        f.JvSg->setCurrentCell(2, f.Column(kCounterCode));
        f.RefreshCounterForm();
        ASSERT_EQ(f.totalValues[2]->text(), "13,00");

        // Cancelled: nothing moves.
        answer("20", false, true, false);
        f.AssignCounterTargetTotal();
        EXPECT_EQ(f.totalValues[2]->text(), "13,00");

        // On the free row the choice of the current row is shown but not available.
        answer("20", false, true);
        // The whole change from 13 to 20 falls on rows 1 and 3: both prices move, and their
        // discounts are not used because prices were chosen. The free row and the note without
        // quantity stay as they were.
        f.AssignCounterTargetTotal();
        EXPECT_TRUE(rowChoiceShown);
        EXPECT_FALSE(rowChoiceEnabled);
        EXPECT_FALSE(discountOffered);
        EXPECT_EQ(f.totalValues[2]->text(), "20,00");
        EXPECT_EQ(cell(f, 2, kCounterPrice), "2");
        EXPECT_EQ(cell(f, 2, kCounterDiscount), "100");
        EXPECT_EQ(cell(f, 4, kCounterQuantity), "");
        EXPECT_NE(cell(f, 1, kCounterPrice), "10");
        EXPECT_NE(cell(f, 3, kCounterPrice), "1");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "");
        EXPECT_FALSE(f.CheckBoxRicalcola->isChecked());  // the option comes back as it was

        // The current row alone, through its discount; "lo Sconto" remembered starts on "lo sconto".
        const QString otherPrice = cell(f, 3, kCounterPrice);
        const QString firstPrice = cell(f, 1, kCounterPrice);
        f.CheckBoxRicalcola->setChecked(true);
        f.RadioSconto->setChecked(true);
        f.JvSg->setCurrentCell(1, f.Column(kCounterCode));
        answer("18,50", true, false);
        // The total falls from 20 to 18,50 through row 1 alone. Its price must not move, and the
        // options for typed amounts must come back exactly as set, ticked and on the discount.
        f.AssignCounterTargetTotal();
        EXPECT_TRUE(rowChoiceEnabled);
        EXPECT_TRUE(discountOffered);
        EXPECT_EQ(f.totalValues[2]->text(), "18,50");
        EXPECT_EQ(cell(f, 3, kCounterPrice), otherPrice);
        EXPECT_EQ(cell(f, 1, kCounterPrice), firstPrice);
        EXPECT_FALSE(cell(f, 1, kCounterDiscount).isEmpty());
        EXPECT_TRUE(f.CheckBoxRicalcola->isChecked());
        EXPECT_TRUE(f.RadioSconto->isChecked());
    }));
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" | ").toStdString();
    // Reset outside the steps, so later tests get net prices again even if an ASSERT ended the
    // steps early.
    SalesPricesIncludeVat = false;
}

TEST_F(CounterRowEntryTest, TheTargetTotalOfAReturnIsReachedToo)
{
    SalesPricesIncludeVat = true;
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    scriptNested = [&] {
        test::ScriptModalForm<TFormLegTot>([](TFormLegTot& form) {
            form.show();
            // The target is given with its sign, as the total of a return is negative.
            form.Edit1->setText("-25");
            form.RadioGroup2Items[0]->setChecked(true);
            test::RealClick(form.Button_OK);
            return form.result();
        });
    };
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        type(f, 1, kCounterCode, "VITE");
        test::RealClick(f.CheckBoxReso);
        f.RefreshCounterForm();
        ASSERT_EQ(f.totalValues[2]->text(), "-10,00");
        test::RealClick(f.BtnTot);
        EXPECT_EQ(f.totalValues[2]->text(), "-25,00");
        // The minus comes from the return and not from the price: the row goes from 10 to 25,
        // still positive, while the total reads -25,00.
        EXPECT_EQ(cell(f, 1, kCounterPrice), "25");
    }));
    SalesPricesIncludeVat = false;
}

TEST_F(CounterRowEntryTest, TheDetailDataAreTakenAgainOnlyForTheChosenFields)
{
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    int offered = 0;
    scriptNested = [&] {
        test::ScriptModalForm<TFormpAggDet>([&](TFormpAggDet& form) {
            form.show();
            offered = form.CheckListBox1->count();
            // One letter for each field of the list, in the list's order: S takes the field again,
            // N leaves it. The third is the price and the fifth the VAT rate. The length matches
            // the 11 fields offered.
            form.ApplyFieldChoice("NNSNSNNNNNN");  // "Prezzo" and "Aliquota IVA"
            test::RealClick(form.BitBtn_Aggiorna);
            return form.result();
        });
    };
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        type(f, 1, kCounterCode, "VITE");
        set(f, 1, kCounterDescription, "Altra descrizione");
        set(f, 1, kCounterPrice, "99");
        set(f, 1, kCounterVat, "10");
        set(f, 1, kCounterUnit, "KG");
        set(f, 2, kCounterDescription, "Manuale");
        set(f, 2, kCounterPrice, "7");
        // Every cell set on row 1 differs from the article's value, so each check shows whether
        // the field was taken again. Row 2 has no code, so there is no article to take a price
        // from.
        f.MenuItem("Aggiorna i Dati del dettaglio")->trigger();
        EXPECT_EQ(offered, 11);
        EXPECT_EQ(cell(f, 1, kCounterPrice), "10");
        EXPECT_EQ(cell(f, 1, kCounterVat), "22");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "10,00");
        EXPECT_EQ(cell(f, 1, kCounterDescription), "Altra descrizione");
        EXPECT_EQ(cell(f, 1, kCounterUnit), "KG");
        EXPECT_EQ(cell(f, 2, kCounterPrice), "7");
    }));
}

TEST_F(CounterRowEntryTest, ColumnEditTablePicksPasteAndCalculatorWorkOnTheCells)
{
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    // Links the VAT field to a table by name. The file written next holds pairs of lines, first
    // the value and then its description; the double click further down picks from it.
    ArticlesArchive->DatiCampi[eVat].NFTAB = QStringLiteral("Aliquote");
    writeFile("Dati/Archivi/Aliquote.tab", "22\r\nOrdinaria\r\n10\r\nRidotta\r\n");
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        type(f, 1, kCounterCode, "VITE");
        type(f, 2, kCounterCode, "DADO");

        // Prices up 10%, units assigned as typed text (upper case).
        test::ScriptModalForm<TFormModCol>([](TFormModCol& form) {
            form.RadioButton2->setChecked(true);
            form.ComboBox1->setCurrentIndex(0);
            form.Edit3->setText("10");
            form.BitBtn1Click();
            return form.result();
        });
        f.JvSg->setCurrentCell(1, f.Column(kCounterPrice));
        f.MenuItem("Modifica dati colonna")->trigger();
        // 10 becomes 11 and 2 becomes 2,2, and the amounts follow at once. The command works on
        // the column of the current cell.
        EXPECT_EQ(cell(f, 1, kCounterPrice), "11");
        EXPECT_EQ(cell(f, 2, kCounterPrice), "2,2");
        EXPECT_EQ(cell(f, 2, kCounterAmount), "2,20");
        test::ScriptModalForm<TFormModCol>([](TFormModCol& form) {
            form.RadioButton8->setChecked(true);
            form.Edit10->setText("kg");
            form.BitBtn1Click();
            return form.result();
        });
        f.JvSg->setCurrentCell(1, f.Column(kCounterUnit));
        f.MenuItem("Modifica dati colonna")->trigger();
        EXPECT_EQ(cell(f, 1, kCounterUnit), "KG");
        EXPECT_EQ(cell(f, 2, kCounterUnit), "KG");
        // An empty row gets no unit, so the assignment stops at the rows in use.
        EXPECT_EQ(cell(f, 3, kCounterUnit), "");

        // A double click on the VAT picks from the field's table.
        int picks = 0;
        test::ScriptModalForm<TFormTabell>([&picks](TFormTabell& window) {
            ++picks;
            EXPECT_EQ(GridCellText(window.StringGrid1_Vis, 2, 0), "10");
            window.StringGrid1_Vis->setCurrentCell(2, 0);
            window.BitBtn1Click();
            return window.result();
        });
        QTableWidgetItem* vat = f.JvSg->item(1, f.Column(kCounterVat));
        ASSERT_NE(vat, nullptr);
        // The item has to be scrolled into view first, because the double click is aimed at its
        // visible rectangle.
        f.JvSg->scrollToItem(vat);
        test::RealDoubleClick(f.JvSg->viewport(), f.JvSg->visualItemRect(vat).center());
        EXPECT_EQ(picks, 1);
        EXPECT_EQ(cell(f, 1, kCounterVat), "10");
        // 11 x 1.10 = 12.10 and 2.20 x 1.22 = 2.684, together 14.784, shown as 14,78.
        EXPECT_EQ(f.totalValues[2]->text(), "14,78");  // 11 + 10% and 2,20 + 22%

        // The calculator: beside the description its result is added, on the price it replaces it.
        test::ScriptModalForm<CalculatorForm>([](CalculatorForm& form) {
            // The same script serves both openings and tells them apart by what the calculator
            // starts with. From the description it starts empty and gives 5, which is appended;
            // from the price it starts with the cell's value and gives 12, which replaces it.
            form.expression()->setEditText(form.expression()->currentText().isEmpty() ? "2+3" : "3*4");
            form.returnClick();  // the form's own answer
        });
        f.JvSg->setCurrentCell(1, f.Column(kCounterDescription));
        f.CalculatorClick();
        EXPECT_EQ(cell(f, 1, kCounterDescription), "Articolo VITE 5");
        f.JvSg->setCurrentCell(1, f.Column(kCounterPrice));
        test::RealClick(f.BtnCalc);
        EXPECT_EQ(cell(f, 1, kCounterPrice), "12");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "12,00");

        // The clipboard after the last row, then in place of every row.
        QApplication::clipboard()->setText("CHIODO\tChiodi\t3\t\t1\nX1\tServizio\t2\t10\t50\n");
        f.MenuItem("Incolla da appunti - Aggiungendo")->trigger();
        EXPECT_EQ(cell(f, 3, kCounterCode), "CHIODO");
        EXPECT_EQ(cell(f, 3, kCounterAmount), "3,00");
        EXPECT_EQ(cell(f, 4, kCounterAmount), "90,00");
        EXPECT_EQ(cell(f, 1, kCounterCode), "VITE");
        // The same two lines now take the place of all four rows. Row 3 must be empty and the
        // count 2, so nothing of the longer grid is left behind.
        f.MenuItem("Incolla da appunti - Sostituendo")->trigger();
        EXPECT_EQ(cell(f, 1, kCounterCode), "CHIODO");
        EXPECT_EQ(cell(f, 2, kCounterDescription), "Servizio");
        EXPECT_EQ(cell(f, 3, kCounterCode), "");
        EXPECT_EQ(f.CountCounterRows(), 2);
        EXPECT_EQ(GridCellText(f.JvSg, 2, 0), "2");
    }));
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" | ").toStdString();
}

TEST_F(CounterRowEntryTest, TheRowsBillOfMaterialsBindsTheRowAndMayGiveCostAndPrice)
{
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    RecArchivio* a = ArticlesArchive.get();
    struct Case {
        const char* code;
        int link;               // the row's bill before, 0 none
        bool saved;
        int number;             // the editor's number after
        bool takeCost, price;   // the editor's preferences
        int wantedIn;           // 0: the editor is not called
        int wantedLink;
        const char* wantedCost;
        const char* wantedPrice;
    };
    // A row without a bill passes 99999999 to the editor, and the same number coming back removes
    // the link and changes neither cost nor price. With a real number the bill's cost of 12 is
    // taken if preferred, and the price is 12 plus the 50% mark-up, 18. The two preferences are
    // independent: the price can follow the bill while the cost stays 4.
    const Case cases[] = {
        {"VITE", 0, true, 41, true, true, 99999999, 41, "12", "18"},
        {"VITE", 5, true, 5, false, true, 5, 5, "4", "18"},
        {"VITE", 5, true, 5, true, false, 5, 5, "12", "10"},
        {"VITE", 5, true, -7, false, false, 5, -7, "4", "10"},  // still shared with a copied row
        {"VITE", 5, true, 99999999, true, true, 5, 0, "4", "10"},
        {"VITE", 5, false, 8, true, true, 5, 5, "4", "10"},
        {"NESSUNO", 5, true, 8, true, true, 0, 5, "4", "10"},
        {"DADO", 0, true, 3, true, true, 99999999, 3, "12", "10"},  // no mark-up: the price stays
    };
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.link) + " " + std::to_string(c.number));
            set(f, 1, kCounterCode, c.code);
            set(f, 1, kCounterQuantity, "2");
            set(f, 1, kCounterPrice, "10");
            set(f, 1, kCounterCost, "4");
            SetGridCellText(f.JvSg, 1, kCounterBomColumn, c.link ? MakeCheckedCodeFromNumber(c.link) : QString());
            f.JvSg->setCurrentCell(1, f.Column(kCounterCode));
            int received = 0;
            // The callback takes the place of the bill editor. The number goes in as the row's
            // bill and comes out as the one to bind; the cost and the two preferences travel
            // through globals. Answering false means not saved, and then the row must stay as it
            // was, whatever the globals say.
            f.DistintaBaseClick([&](RecArchivio* archive, ELEM* article, int& number) {
                EXPECT_EQ(archive, a);
                EXPECT_EQ(article, FindArticle(c.code, 1));
                received = number;
                number = c.number;
                BomEditorTotalCostText = "12";
                BomRowCostPreference = c.takeCost;
                BomRowPricePreference = c.price;
                return c.saved;
            });
            // The value stays 0 when the callback is not called, which is what the code without an
            // article expects.
            EXPECT_EQ(received, c.wantedIn);
            EXPECT_EQ(GridCellText(f.JvSg, 1, kCounterBomColumn),
                      c.wantedLink ? MakeCheckedCodeFromNumber(c.wantedLink) : QString());
            EXPECT_EQ(cell(f, 1, kCounterCost), c.wantedCost);
            EXPECT_EQ(cell(f, 1, kCounterPrice), c.wantedPrice);
        }
        EXPECT_EQ(cell(f, 1, kCounterAmount), "20,00");
        set(f, 1, kCounterCode, "VITE");
        f.DistintaBaseClick([](RecArchivio*, ELEM*, int& number) {
            number = 3;
            BomEditorTotalCostText = "10";
            BomRowCostPreference = BomRowPricePreference = true;
            return true;
        });
        // The bill costs 10 and VITE's mark-up is 50%, so the price is 15. The quantity is still 2
        // from the last case, and the amount is worked out again as 30,00.
        EXPECT_EQ(cell(f, 1, kCounterPrice), "15");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "30,00");
    }));
}

TEST_F(CounterRowEntryTest, ACategoryCaptionEditsItsListAndTheCombosFollowTheChange)
{
    // Real category tables: every kind named but the articles' type (kind 6), which has no entries.
    const QStringList captions{"Tipo 0", "Tipo 1", "Tipo 2", "Tipo 3", "Tipo 4", "Tipo 5", ""};
    ASSERT_TRUE(test::LoadTestCategories(captions));
    // The editor works on the articles, customers and suppliers in memory.
    SuppliersArchive = test::MakeTestArchive({{"Nome", 30}}, AFornitori7, QStringLiteral("FORNITORI"));
    test::AppendTestElement(*SuppliersArchive, 1, test::MakeTestRecord(*SuppliersArchive, {{1, "Bianchi"}}));
    // Frees the suppliers on every way out of the test, including a failed ASSERT. The fixture
    // does not know this archive and would not free it.
    struct FreeSuppliers {
        ~FreeSuppliers() { FreeArchiveDescriptor(SuppliersArchive); }
    } freeSuppliers;
    // The real category editor: the first one opened renames its kind, the others are cancelled.
    QStringList edited;
    scriptNested = [&] {
        test::ScriptModalForm<TFormCateg>([&](TFormCateg& form) {
            form.show();
            edited.append(form.EditNome->text());
            // The list of captions also counts the openings: the first one edits and saves, the
            // later ones are cancelled and only show which kind was opened.
            if (edited.size() > 1) {
                test::RealClick(form.BitBtnAnnulla);
                return form.result();
            }
            form.EditNome->setFocus();
            form.EditNome->selectAll();
            test::RealKeyClicks(form.EditNome, "Zona");
            test::RealKeyClick(form.EditNome, Qt::Key_Return);
            form.StringGrid1->setCurrentCell(1, 1);
            test::RealKeyClicks(form.StringGrid1, "Nord");
            test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
            test::RealClick(form.BitBtnOk);
            return form.result();
        });
    };
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        EXPECT_FALSE(f.analysisLabels[0]->isVisible());
        EXPECT_NE(GridCellText(f.JvSg, 0, f.Column(kCounterCategory0)), "Tipo 6");  // the built-in caption
        // Meanwhile another workstation named the articles' type and gave it its first entry: the
        // editor starts from the file, and what it saves carries that too.
        QStringList named = captions;
        named[6] = "Tipo 6";
        ASSERT_TRUE(test::LoadTestCategories(named, {{6, {"Ferramenta"}}}));
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPageData));
        ASSERT_TRUE(f.categoryLabels[0]->isVisible());
        QTest::mouseClick(f.categoryLabels[0], Qt::LeftButton);
        EXPECT_EQ(edited, QStringList{"Tipo 0"});
        EXPECT_EQ(f.categoryLabels[0]->text(), "Zona");
        EXPECT_GE(f.categoryCombos[0]->findText("Nord", Qt::MatchContains), 0);
        // Qt reports a widget as visible only when its page is the one shown, so the page is
        // brought to the front before its labels are checked.
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPageTotals));
        EXPECT_TRUE(f.analysisLabels[0]->isVisible());
        EXPECT_EQ(f.analysisLabels[0]->text(), "Tipo 6");
        EXPECT_EQ(f.analysisCombos[0]->count(), 1);
        // The one save reaches every place that shows the kind: the totals page, its combo, the
        // grid's heading and the menu.
        EXPECT_EQ(GridCellText(f.JvSg, 0, f.Column(kCounterCategory0)), "Tipo 6");
        EXPECT_TRUE(f.categoryMenuItems[0]->isVisible());
        QTest::mouseClick(f.analysisLabels[0], Qt::LeftButton);
        f.MenuItem("Cod Cliente 2")->trigger();
        EXPECT_EQ(edited, (QStringList{"Tipo 0", "Tipo 6", "Tipo 1"}));
    }));
    // Checked after the form has closed: the names are kept in the shared tables and not just in
    // the form. The entries of a kind count from 1.
    EXPECT_EQ(GetCategoryKindCaption(0), "Zona");
    EXPECT_EQ(CategoryNames[0][1], "Nord");
    EXPECT_EQ(CategoryNames[6][1], "Ferramenta");
}

TEST_F(CounterRowEntryTest, APromotionLeavesItsOwnRowsDiscountBlankAndOnlyInsertionAndDataRefreshUseIt)
{
    // The dates leave a span wide enough to contain today, so the promotion is running. The
    // promotional price is the fifth one, 8, and differs from price 1 so that the two cannot be
    // confused.
    add({{eCode, "PROMO"}, {ePrice1, "10"}, {ePrice5, "8"}, {eDiscounts, "10"}, {eVat, "22"},
         {ePromotion, "01/01/2000 31/12/2099"}});
    saveParameters([] { DocumentParameters.DetailDiscountSource = kCounterDiscountArticle; });
    PromotionsOn = true;
    scriptNested = [&] {
        test::ScriptModalForm<TFormpAggDet>([](TFormpAggDet& form) {
            form.show();
            form.ApplyFieldChoice("NNSSNNNNNNN");  // "Prezzo" and "Sconti"
            test::RealClick(form.BitBtn_Aggiorna);
            return form.result();
        });
    };
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        type(f, 1, kCounterCode, "PROMO");
        EXPECT_EQ(cell(f, 1, kCounterPrice), "8");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "");
        // The next row's own price decides, not the promotion before it.
        type(f, 2, kCounterCode, "VITE");
        // In this mode the article's discounts text is copied whole into the cell. The row before
        // it was a promotion, and its blank discount must not carry over.
        EXPECT_EQ(cell(f, 2, kCounterDiscount), "10 -3 5");
        // Re-pricing leaves the promotions out, the data refresh takes them again.
        f.MenuItem("Aggiorna Prezzi x Quantità")->trigger();
        EXPECT_EQ(cell(f, 1, kCounterPrice), "10");
        f.MenuItem("Aggiorna i Dati del dettaglio")->trigger();
        EXPECT_EQ(cell(f, 1, kCounterPrice), "8");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "");
        EXPECT_EQ(cell(f, 2, kCounterDiscount), "10 -3 5");
        PromotionsOn = false;
        // With promotions off the same article is an ordinary one, at price 1 and with its own
        // discount of 10.
        type(f, 3, kCounterCode, "PROMO");
        EXPECT_EQ(cell(f, 3, kCounterPrice), "10");
        EXPECT_EQ(cell(f, 3, kCounterDiscount), "10");
    }));
    PromotionsOn = false;
}

TEST_F(CounterRowEntryTest, ATableNumberThatIsNotANumberIsReportedAndAMissingTableGivesNoPrice)
{
    // With shared tables the number comes from the article's own table field. "abc" cannot be read
    // as a number, so the user is told and the row falls back on price 1.
    add({{eCode, "TABERR"}, {ePrice1, "10"}, {eTable, "abc"}});
    // Table 9 is not written by this test. The article still counts as priced by a table, so its
    // price is blank and not 10.
    add({{eCode, "TAB9"}, {ePrice1, "10"}, {eTable, "9"}});
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    QuantityPriceTablesOn = true;
    OneQuantityPriceTablePerArticle = false;
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        type(f, 1, kCounterCode, "TABERR");
        EXPECT_EQ(cell(f, 1, kCounterPrice), "10");
        ASSERT_FALSE(dialogs().texts().isEmpty());
        EXPECT_TRUE(dialogs().texts().join(" | ").contains("Valore numerico errato (abc)"))
            << dialogs().texts().join(" | ").toStdString();
        // Several articles may share a table: one that does not load still counts as found.
        type(f, 2, kCounterCode, "TAB9");
        EXPECT_EQ(cell(f, 2, kCounterPrice), "");
    }));
    QuantityPriceTablesOn = false;
}

TEST_F(CounterRowEntryTest, NewAndModifyOpenTheArticleEditorWithoutTouchingTheGrid)
{
    writeArticlesFile();
    // "Nuovo": the real record editor opens empty on a new article, which the user types and saves.
    // "Modifica": the search starts with the quick search, which without quick-search marks finds every
    // article and offers them in the real photo catalogue; the user closes it, takes VITE in the real
    // search and closes the editor on it unchanged.
    InstallPrintingServices();
    int catalogues = 0;
    struct Shown {
        int mode;
        QString code;
    };
    std::vector<Shown> shown;
    test::SearchWindowSeen searched;
    // The scripts for all three windows are installed together, because one menu command can open
    // several of them in turn.
    scriptNested = [&] {
        test::ScriptModalForms(test::On<TFormInser>([&](TFormInser& editor) {
                                   editor.show();
                                   shown.push_back({RecordEditorMode(), GetFieldValue(eCode).trimmed()});
                                   // Mode -1 is a new article, which is typed and saved. In any
                                   // other mode the editor is closed unchanged.
                                   if (RecordEditorMode() != -1) {
                                       test::RealClick(editor.CloseButton);
                                       return editor.result();
                                   }
                                   typeEditorField(editor, "Codice", "NUOVO");
                                   typeEditorField(editor, "Descrizione", "Articolo NUOVO");
                                   typeEditorField(editor, "Prezzo 1", "3");
                                   test::RealClick(editor.MainButton);
                                   return editor.result();
                               }),
                               test::On<TFormCatMulti>([&](TFormCatMulti& catalogue) {
                                   catalogue.show();
                                   ++catalogues;
                                   test::RealClick(catalogue.BitBtnChiudi);
                                   return catalogue.result();
                               }),
                               test::On<TFormRicer>([&](TFormRicer& window) {
                                   test::PlaySearchWindow(window, searched,
                                                          test::ElementsWithField(*ArticlesArchive, eCode, "VITE"));
                                   return window.result();
                               }));
    };
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        // The entry is shown only when the quantity price tables are switched on, and here they
        // are off.
        EXPECT_FALSE(f.MenuItem("Tabella Prezzi x Quantità")->isVisible());
        f.MenuItem("Nuovo")->trigger();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].code, "");
        ASSERT_NE(FindArticle("NUOVO", 1), nullptr);
        EXPECT_EQ(test::StoredArticleField(FindArticle("NUOVO", 1), ePrice1).trimmed(), "3");
        f.MenuItem("Modifica")->trigger();
        EXPECT_EQ(catalogues, 1);
        EXPECT_EQ(searched.shows, 1);
        EXPECT_EQ(searched.archive, ArticlesArchive.get());
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].mode, 0);
        EXPECT_EQ(shown[1].code, "VITE");
        // Neither command may put a row into the sale, even though an article was created and
        // another was chosen.
        EXPECT_EQ(f.CountCounterRows(), 0);
    }));
}

TEST_F(CounterRowEntryTest, TheChosenPriceListRepricesTheRowsWhenAsked)
{
    saveParameters([] { DocumentParameters.DetailDiscountSource = 0; });
    bool ticked = true;
    scriptNested = [&] {
        test::ScriptModalForm<TFormListSc>([&](TFormListSc& form) {
            form.show();
            EXPECT_TRUE(form.CheckBox1->isVisible());
            test::RealClick(form.RadioButtons[1]);
            // The box is clicked only when it is wanted ticked. The variable is captured by
            // reference, so the steps can change the answer between the two openings of the
            // dialog.
            if (ticked)
                test::RealClick(form.CheckBox1);
            test::RealClick(form.BitBtn1);
            return form.result();
        });
    };
    EXPECT_TRUE(open([&](TFormVenDet& f) {
        type(f, 1, kCounterCode, "VITE");
        ticked = false;
        f.MenuItem("Scelta Listino")->trigger();
        EXPECT_EQ(CounterSale.PriceType, 2);
        EXPECT_EQ(f.LabelListinoV->text(), "2");
        // The choice of list 2 is kept for the sale, but without the tick the row already entered
        // keeps its price of 10.
        EXPECT_EQ(cell(f, 1, kCounterPrice), "10");
        ticked = true;
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPageInfo));
        ASSERT_TRUE(f.BtnListino->isVisible());
        // Choosing the same list again, now with the tick, is what changes the existing row to 9,
        // and its amount follows.
        test::RealClick(f.BtnListino);
        EXPECT_EQ(cell(f, 1, kCounterPrice), "9");
        EXPECT_EQ(cell(f, 1, kCounterAmount), "9,00");
        // A new row takes the list chosen.
        type(f, 2, kCounterCode, "VITE");
        EXPECT_EQ(cell(f, 2, kCounterPrice), "9");
    }));
}

}  // namespace
}  // namespace zel
