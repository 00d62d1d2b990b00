/*
 * Checks the text that each kind of numbered print field yields: document number, header, rows,
 * totals, categories, bill of materials, electronic invoice and extra data. The tests write
 * straight into shared globals such as CurrentDocumentHeader, LayoutModel and DocumentParameters,
 * then ask for a field by its number and compare the string. Tests that need rows use
 * DocumentFixtureTest, which builds an articles archive and four detail rows and starts a render
 * on CurrentFieldMemory. Ditto marks and partial sums live in that memory between calls, so the
 * order of the calls within a test is part of what it checks.
 */
#include "printing/document_field_values.h"

#include "archive/masterdata_hooks.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/company_sender_data.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "documents/document_records.h"
#include "edocs/einvoice_document_tables.h"
#include "documents/document_parameters.h"
#include "documents/layout_model.h"
#include "documents/goods/bill_of_materials.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

using DocumentFieldValuesTest = ProgramFolderTest;

TEST_F(DocumentFieldValuesTest, NumberFieldWithItsOptions)
{
    struct Case {
        int minDigits;
        bool year, series, nBefore;
        QString expected;
    };
    // Zeros pad the number only up to the minimum digits: 5 turns 12 into 00012 and 3 into 012,
    // while 0, 1 and 2 leave it alone. The year comes before the series, and each brings its own
    // slash, so the last case without a year gives 12/B.
    const Case cases[] = {
        {5, true, true, true, QStringLiteral("N. 00012/2016/B")},
        {0, false, false, false, QStringLiteral("12")},
        {1, false, false, false, QStringLiteral("12")},
        {3, true, false, false, QStringLiteral("012/2016")},
        {2, false, true, true, QStringLiteral("N. 12/B")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        DocumentLayout layout;
        layout.NumberMinDigits = c.minDigits;
        layout.YearAfterNumber = c.year;
        layout.SeriesAfterNumber = c.series;
        layout.NBeforeNumber = c.nBefore;
        EXPECT_EQ(FormatDocumentNumberField(QStringLiteral("12"), 2016, QStringLiteral("B"), layout), c.expected);
    }
}

TEST_F(DocumentFieldValuesTest, HeaderFieldsOfTheCurrentDocument)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The blank in front and the tab behind must both go, since field 1 expects the bare name.
    h.DestFattNom1 = QStringLiteral(" Rossi srl\t");
    h.Cap = QStringLiteral("20100");
    h.DestFattCit = QStringLiteral("Milano");
    h.Prov = QStringLiteral("MI");
    h.NumDoc = 0;
    // Field 4 joins postcode, city and province with single blanks. Numbers outside the known
    // fields, here 0 and 43, give an empty string rather than an error.
    const struct {
        int field;
        QString expected;
    } cases[] = {
        {1, QStringLiteral("Rossi srl")},
        {4, QStringLiteral("20100 Milano MI")},
        {11, QString()},  // blank when zero
        {12, QStringLiteral("1=A,2=E,3=G,4=H,5=M,6=P,7=S,8=T,9=K,0=Z Legge 413/91")},
        {14, QStringLiteral("* * * SEGUE * * *")},
        {33, QStringLiteral("Milano")},
        {0, QString()},
        {43, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderFieldValue(c.field), c.expected) << c.field;
}

TEST_F(DocumentFieldValuesTest, DittoRowsWithinAPage)
{
    // A local memory is used here, so nothing depends on the shared CurrentFieldMemory;
    // StartRender has to come before the first row.
    DocumentFieldMemory memory;
    memory.StartRender();
    const QString code = QStringLiteral("A1");
    const QString pens = QStringLiteral("Penne");
    EXPECT_EQ(memory.DittoDescription(code, pens, true), pens);
    // The raw ditto text begins with a blank. RowFieldValue trims it, which is why the row test
    // further down expects it without one.
    EXPECT_EQ(memory.DittoDescription(code, pens, true), QStringLiteral(" \"   \"   \""));
    EXPECT_EQ(memory.DittoDescription(QStringLiteral("A2"), pens, true), pens);  // another code
    memory.StartPage();
    EXPECT_EQ(memory.DittoDescription(QStringLiteral("A2"), pens, true), pens);  // new page: printed again
    EXPECT_EQ(memory.DittoDescription(QStringLiteral("A2"), pens, false), pens);  // option off
}

TEST_F(DocumentFieldValuesTest, PartialTotalsRestartOnAMarkerRow)
{
    DocumentFieldMemory memory;
    memory.StartRender();
    const QString marker = QStringLiteral("PARZ");
    struct Step {
        double value;
        const char* code;
        double printed;
    };
    // A row with a value prints that value and adds it to the sum; a marker row with zero prints
    // the sum and restarts it. So 10 and 2.5 give 12.5, after which 4 stands alone. The marker
    // matches in any letter case and anywhere in the code, as "parz" and "X-PARZ" show.
    const Step steps[] = {{10, "A1", 10}, {2.5, "A2", 2.5}, {0, "parz", 12.5}, {4, "A3", 4}, {0, "X-PARZ", 4},
                          {0, "A4", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        EXPECT_DOUBLE_EQ(memory.PartialTotal(9, s.value, QString::fromLatin1(s.code), marker, true), s.printed);
    }
    // Each field keeps its own sum; a marker row with a value adds it; the option off prints as is.
    EXPECT_DOUBLE_EQ(memory.PartialTotal(3, 7, QStringLiteral("A1"), marker, true), 7);
    // A marker row that has a value of its own prints it and does not close the sum: 7 + 1 is
    // still pending and comes out as 8 two calls later. The call for field 7 in between gives 0
    // because it has a separate sum.
    EXPECT_DOUBLE_EQ(memory.PartialTotal(3, 1, QStringLiteral("PARZ"), marker, true), 1);
    EXPECT_DOUBLE_EQ(memory.PartialTotal(7, 0, QStringLiteral("PARZ"), marker, true), 0);
    EXPECT_DOUBLE_EQ(memory.PartialTotal(3, 0, QStringLiteral("PARZ"), marker, true), 8);
    EXPECT_DOUBLE_EQ(memory.PartialTotal(3, 0, QStringLiteral("PARZ"), marker, false), 0);
    memory.PartialTotal(7, 5, QStringLiteral("A1"), marker, true);
    // The 5 just added to field 7 must not survive into a new render, so the marker row after it
    // prints 0.
    memory.StartRender();
    EXPECT_DOUBLE_EQ(memory.PartialTotal(7, 0, QStringLiteral("PARZ"), marker, true), 0);
}

TEST_F(DocumentFieldValuesTest, SecondCurrencyByExtraDataRateOrLire)
{
    // Row 0 means that no extra data row holds the rate, so the fixed 1936.27 lire per euro
    // applies: 10 becomes 19362.7.
    LayoutModel.ExchangeRateExtraRow = 0;
    EXPECT_NEAR(SecondCurrencyAmount(10), 19362.7, 1e-6);
    // The row is counted from 1, so row 2 reads RISPOSTE3[1]. The answer is parsed with a decimal
    // comma, 10 × 1,5 = 15, and text that is no number makes the amount 0 instead of falling back
    // to lire.
    LayoutModel.ExchangeRateExtraRow = 2;
    CurrentDocumentHeader.REC.RISPOSTE3[1] = QStringLiteral("1,5");
    EXPECT_NEAR(SecondCurrencyAmount(10), 15, 1e-9);
    CurrentDocumentHeader.REC.RISPOSTE3[1] = QStringLiteral("cambio");
    EXPECT_EQ(SecondCurrencyAmount(10), 0);
    // The answers end at 33, so a row beyond them counts as no row and the lire rate returns.
    LayoutModel.ExchangeRateExtraRow = 34;
    EXPECT_NEAR(SecondCurrencyAmount(1), 1936.27, 1e-9);
}

// A small sales invoice: three priced rows, a free-goods row and a partial-totals marker row, with
// an articles archive of code, description, short description, unit weight, CONAI and category.
class DocumentFixtureTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        ArticlesArchive = MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}, {"Breve", 10}, {"Peso", 8, 1, 14},
                                           {"Conai", 8, 1, 14}, {"Categoria", 12}, {"Colore", 10}},
                                          AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio& a = *ArticlesArchive;
        // Pairs of role and archive field. The code under test finds a field through its role, for
        // example 79 for the short description in field 3 or 48 for the unit weight in field 4.
        // "Colore" gets no role and can only be reached by its name.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {79, 3}, {48, 4}, {53, 5}, {17, 6}})
            a.DAT.CorrCampiDef3[std::size_t(role)] = field;
        pen = AppendTestElement(a, 1, MakeTestRecord(a, {{1, "P1"}, {2, "Penna blu"}, {3, "Penna"}, {4, "0,5"},
                                                          {5, "2"}, {6, "7-Cancelleria"}, {7, "Blu"}}));
        // Ink is left without a short description on purpose, so that the bill of materials test
        // can see the fall back to the full description.
        ink = AppendTestElement(a, 2, MakeTestRecord(a, {{1, "I1"}, {2, "Inchiostro"}}));

        // Items of a braced list are evaluated from left to right, so the rows are appended in
        // this order. Field 41 depends on it, as it prints the position: 1 for rows[0] and 4 for
        // rows[3].
        rows = {addRow("P1", "Penna blu", 2, 10, 22, 10, 5),   // row 1
                addRow("P1", "Penna blu", 1, 10, 22, 0, 0),    // row 2: ditto of row 1
                addRow("PARZ", "Parziale", 0, 0, 22, 0, 0),    // row 3: partial totals
                addRow("I1", "Inchiostro OMAGGIO", 3, 4, 10, 0, 0)};  // row 4: free goods
        // Only these two rows are linked to an article. Weight, CONAI and the extra article field
        // of a row are therefore tested on rows[0].
        rows[0]->PArtc3 = pen;
        rows[3]->PArtc3 = ink;
        // Drops the ditto and partial sums that an earlier test may have left in the shared
        // memory.
        CurrentFieldMemory.StartRender();
    }
    void TearDown() override
    {
        // Rows hold pointers to archive elements in PArtc3, so they are released before the
        // archive, and the base fixture is closed last, the reverse of SetUp.
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        ProgramFolderTest::TearDown();
    }

    // Sets the defaults first and then overwrites the fields that the tests care about, with PZ as
    // the unit of each row. The pointer returned is the row in the document's list, so a test can
    // still change it before printing.
    ARTC* addRow(const char* code, const char* description, double quantity, double price, double vat, double sc1,
                 int sc2)
    {
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = QString::fromLatin1(code);
        row.REC.DSCR = QString::fromLatin1(description);
        row.REC.UM3 = QStringLiteral("PZ");
        row.REC.QTA1 = quantity;
        row.REC.PRZ = price;
        row.REC.IVA3 = vat;
        row.REC.SC1 = sc1;
        row.REC.SC2 = sc2;
        return AppendDetailRow(row);
    }

    ELEM* pen = nullptr;
    ELEM* ink = nullptr;
    std::vector<ARTC*> rows;
};

TEST_F(DocumentFixtureTest, RowFieldsOfARow)
{
    ARTC* r = rows[0];
    // With no third discount field 13 stays blank and the total discount comes from 10 and 5
    // alone.
    r->REC.SC_3 = 0;
    r->REC.Ncolli = 1;
    r->REC.ColAgg[1] = QStringLiteral(" lotto 7 ");
    // Quantity 2 at 10 gives 20,00 in field 7. The discounts chain, 0.90 × 0.95 = 0.855, so the
    // net price is 8,55, the net amount 17,10 and the overall discount 14,5 rather than 15. With
    // 22% VAT 17.10 becomes 20.862, printed as 20,86. Weight is 2 × 0.5 = 1, and CONAI is 2 on
    // that weight, 2,00. Field 10 is the quantity in the letter code, where 2 is E.
    const struct {
        int field;
        const char* expected;
    } cases[] = {
        {1, "P1"},          {3, "2"},           {4, "PZ"},          {5, "10,00"},
        {6, "22"},          {7, "20,00"},       {8, "8,55"},        {9, "17,10"},
        {10, "E"},          {11, "10"},         {12, "5"},          {13, ""},
        {14, "14,5"},       {16, "1"},          {19, "10+5"},       {20, "20,86"},
        {31, "Penna blu"},  {33, "lotto 7"},    {38, "0,5"},        {39, "1"},
        {40, "2,00"},       {41, "1"},          {21, ""},           {42, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowFieldValue(c.field, r, true), QString::fromUtf8(c.expected)) << c.field;
    EXPECT_EQ(RowFieldValue(41, rows[3], true), QStringLiteral("4"));
    EXPECT_EQ(RowFieldValue(1, nullptr, true), QString());
    // A free-goods row prints no amounts, the rest as usual.
    EXPECT_EQ(RowFieldValue(7, rows[3], false), QString());
    // The last argument decides this: with false the amounts of a free-goods row are blank, while
    // with true field 7 of the same row prints 3 × 4 = 12,00. The unit price in field 5 prints in
    // both cases.
    EXPECT_EQ(RowFieldValue(9, rows[3], false), QString());
    EXPECT_EQ(RowFieldValue(5, rows[3], false), QStringLiteral("4,00"));
    // CONAI on the quantity alone.
    DocumentParameters.SundryExpensesMode = 1;
    // In this mode the weight drops out of the product: 2 × 2 = 4,00 instead of 2 × 2 × 0.5.
    EXPECT_EQ(RowFieldValue(40, r, true), QStringLiteral("4,00"));
}

TEST_F(DocumentFixtureTest, CodeWithoutLotAndExtraRowField)
{
    ARTC* r = rows[0];
    // The lot is the part from the plus sign on. It is cut only while the production module is on
    // as well; the layout option alone leaves the code whole.
    r->REC.CODART = QStringLiteral("P1+L23");
    LayoutModel.CodeWithoutLot = true;
    EXPECT_EQ(RowFieldValue(1, r, true), QStringLiteral("P1"));
    ProductionModuleOn = false;
    EXPECT_EQ(RowFieldValue(1, r, true), QStringLiteral("P1+L23"));
    // The field name is looked up without regard to letter case, so "colore" finds "Colore" in the
    // linked article. A name that the archive does not have prints nothing.
    LayoutModel.ExtraRowField = QStringLiteral("colore");
    EXPECT_EQ(RowFieldValue(18, r, true), QStringLiteral("Blu"));
    LayoutModel.ExtraRowField = QStringLiteral("Manca");
    EXPECT_EQ(RowFieldValue(18, r, true), QString());
}

TEST_F(DocumentFixtureTest, UnitPriceAndAmountByTheVatRules)
{
    struct Case {
        bool inclusiveRows;
        bool pricesIncludeVat;
        double vat;
        double price;
    };
    // Price 10, quantity 2, discounts 10 and 5 (factor 0.855).
    const Case cases[] = {
        {false, false, 22, 10},
        {true, false, 22, 12.2},
        {false, true, 22, 8.20},  // 10 / 1.22 rounded to the price format
        {true, true, 22, 10},
        {false, false, 122, 10},  // codes of 100 and above count their part below 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vat);
        LayoutModel.VatInclusiveRows = c.inclusiveRows;
        SalesPricesIncludeVat = c.pricesIncludeVat;
        rows[0]->REC.IVA3 = c.vat;
        EXPECT_NEAR(RowUnitPrice(*rows[0]), c.price, 1e-9);
        // 1.71 is quantity 2 times the discount factor 0.855. The amount starts from the unit
        // price already rounded, so 8.20 gives 14.022.
        EXPECT_NEAR(RowAmount(*rows[0], false), c.price * 1.71, 1e-9);
        // Asking for the amount with VAT adds the tax only if the rows do not include it yet;
        // otherwise it would be counted twice.
        EXPECT_NEAR(RowAmount(*rows[0], true), c.inclusiveRows ? c.price * 1.71 : c.price * 1.71 * 1.22, 1e-9);
    }
}

TEST_F(DocumentFixtureTest, PartialTotalsAndDittoOverTheRows)
{
    DocumentParameters.PrintPartialTotals = true;
    // Lower case here against PARZ in the row, so the match through RowFieldValue has to ignore
    // case too.
    DocumentParameters.PartialTotalCodeMarker = QStringLiteral("parz");
    DocumentParameters.OmitRepeatedDescriptions = true;
    // Amount before discounts of each row, then the marker row prints their sum.
    EXPECT_EQ(RowFieldValue(7, rows[0], true), QStringLiteral("20,00"));
    // The calls follow the order of a printed page: 20 + 10 = 30 on the marker row, which restarts
    // the sum. The free-goods row then adds its 12 because it is asked for with true, and the
    // second marker prints 12 alone.
    EXPECT_EQ(RowFieldValue(7, rows[1], true), QStringLiteral("10,00"));
    EXPECT_EQ(RowFieldValue(7, rows[3], false), QString());  // free goods: nothing printed or added
    EXPECT_EQ(RowFieldValue(7, rows[2], true), QStringLiteral("30,00"));
    EXPECT_EQ(RowFieldValue(7, rows[3], true), QStringLiteral("12,00"));
    EXPECT_EQ(RowFieldValue(7, rows[2], true), QStringLiteral("12,00"));
    EXPECT_EQ(RowFieldValue(3, rows[0], true), QStringLiteral("2"));
    EXPECT_EQ(RowFieldValue(3, rows[1], true), QStringLiteral("1"));
    // Field 3 sums quantities apart from field 7: 2 + 1 = 3.
    EXPECT_EQ(RowFieldValue(3, rows[2], true), QStringLiteral("3"));
    // Not printing the prices still keeps the sums.
    NoPrices = true;
    // The field prints blank, yet its 17.10 is still added, as the marker row shows once prices
    // are on again. Returning early for NoPrices would lose it.
    EXPECT_EQ(RowFieldValue(9, rows[0], true), QString());
    NoPrices = false;
    EXPECT_EQ(RowFieldValue(9, rows[2], true), QStringLiteral("17,10"));

    EXPECT_EQ(RowFieldValue(2, rows[0], true), QStringLiteral("Penna blu"));
    // The ditto appears only because rows[0], with the same code and description, was printed just
    // before on the same page.
    EXPECT_EQ(RowFieldValue(2, rows[1], true), QStringLiteral("\"   \"   \""));  // trimmed ditto
    CurrentFieldMemory.StartPage();
    EXPECT_EQ(RowFieldValue(2, rows[1], true), QStringLiteral("Penna blu"));
}

TEST_F(DocumentFixtureTest, WarrantyTextReplacesThePrices)
{
    DocumentParameters.WarrantyProducts = true;
    DocumentParameters.WarrantyUnitMarker = QStringLiteral("**");
    DocumentParameters.WarrantyPriceText = QStringLiteral("In garanzia");
    // The text applies to rows whose unit equals the marker. It replaces the unit prices in fields
    // 5 and 8, while the amount in field 7 stays; rows[1] keeps the unit PZ and its price.
    rows[0]->REC.UM3 = QStringLiteral("**");
    EXPECT_EQ(RowFieldValue(5, rows[0], true), QStringLiteral("In garanzia"));
    EXPECT_EQ(RowFieldValue(8, rows[0], true), QStringLiteral("In garanzia"));
    EXPECT_EQ(RowFieldValue(7, rows[0], true), QStringLiteral("20,00"));
    EXPECT_EQ(RowFieldValue(5, rows[1], true), QStringLiteral("10,00"));
}

TEST_F(DocumentFixtureTest, NotPrintingWeightPricesOrTotals)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Total and weight are set to non-zero values so that a blank result below comes from the
    // switches and not from missing data.
    h.TOT_FATTURA = 100;
    h.TotalePeso = 3;
    const int priceFields[] = {5, 7, 8, 9, 11, 12, 13, 14, 17, 19, 20};
    const int keptFields[] = {1, 2, 3, 4, 6, 10, 31, 38, 39, 41};
    NoPrices = true;
    for (int f : priceFields)
        EXPECT_EQ(RowFieldValue(f, rows[0], true), QString()) << f;
    for (int f : keptFields)
        EXPECT_NE(RowFieldValue(f, rows[0], true), QString()) << f;
    NoPrices = false;
    // NoWeight reaches both the row fields 38 and 39 and the document weight in totals field 29,
    // and leaves the prices as they are.
    NoWeight = true;
    EXPECT_EQ(RowFieldValue(38, rows[0], true), QString());
    EXPECT_EQ(RowFieldValue(39, rows[0], true), QString());
    EXPECT_EQ(TotalsFieldValue(29), QString());
    EXPECT_EQ(RowFieldValue(5, rows[0], true), QStringLiteral("10,00"));
    NoWeight = false;
    EXPECT_EQ(TotalsFieldValue(29), QStringLiteral("3"));
    NoTotals = true;
    // NoTotals blanks the whole range, including field 29, which printed 3 a moment ago.
    for (int f = 1; f <= 45; ++f)
        EXPECT_EQ(TotalsFieldValue(f), QString()) << f;
}

TEST_F(DocumentFixtureTest, FreeGoodsVatDrivesTotalsTenToTwelve)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.ALQ_IVA = {22, 0, 0, 10};
    h.TOTALI_IMP = {100, 0, 0, 50};
    // The buckets' tax is 22 + 5; a larger document tax is the VAT of free goods.
    const struct {
        double tax;
        const char* field10;
        const char* field11;
        const char* field12;
    } cases[] = {
        {27, "10", "50,00", "5,00"},
        {28.2, "", "Omaggio", "1,20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tax);
        h.TOT_IMPOSTA = c.tax;
        CurrentFieldMemory.StartRender();
        EXPECT_EQ(TotalsFieldValue(10), QString::fromUtf8(c.field10));
        EXPECT_EQ(TotalsFieldValue(11), QString::fromUtf8(c.field11));
        EXPECT_EQ(TotalsFieldValue(12), QString::fromUtf8(c.field12));
        EXPECT_EQ(TotalsFieldValue(1), QStringLiteral("22"));
        EXPECT_EQ(TotalsFieldValue(3), QStringLiteral("22,00"));
    }
}

TEST_F(DocumentFixtureTest, TotalsOfTheHeader)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.TOT_IMPONIBILE = 80;
    h.TOT_SCONTOF = 20;
    h.TOT_NON_SOGG = 10;
    h.SPEBOLLI = 2;
    h.TotaleAcconti = 5;
    h.TOT_IMPOSTA = 17.6;
    h.TOT_FATTURA = 0;
    h.TotaleRitAcc = 0;
    h.ArrotVentIva[1] = 0.01f;
    // Field 17 is the discount over the total before it, 20 / (80 + 20) = 20%. Field 22 is 80 + 10
    // + 5 - 2 = 93; field 21 adds the discount of 20 to that, and field 43 the tax of 17.6. Field
    // 34 sums the quantities of the rows, 2 + 1 + 0 + 3 = 6, so it depends on the fixture and not
    // on the header.
    const struct {
        int field;
        const char* expected;
    } cases[] = {
        {13, "80,00"},  {15, "0,00"},   {16, "20,00"},  {17, "20"},    {18, "10,00"},
        {21, "113,00"}, {22, "93,00"},  {23, ""},       {34, "6"},     {37, "0,00"},
        {39, "0,01"},   {43, "110,60"}, {44, "-10,00"}, {45, "zero,00"}, {46, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TotalsFieldValue(c.field), QString::fromUtf8(c.expected)) << c.field;
    // Under split payment the document total leaves out the tax, so these fields put it back: 100
    // + 17.60.
    h.SplitPaymentOk = true;
    h.TOT_FATTURA = 100;
    EXPECT_EQ(TotalsFieldValue(37), QStringLiteral("117,60"));
    EXPECT_EQ(TotalsFieldValue(28), QStringLiteral("117,60"));
}

TEST_F(DocumentFixtureTest, SecondCurrencyTotalsBeforeAndAfterTheTotalsArea)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    LayoutModel.ExchangeRateExtraRow = 0;
    h.TOT_IMPONIBILE = 1;
    h.TOT_IMPOSTA = 0.22;
    h.TOT_NON_SOGG = 0;
    h.TOT_FATTURA = 1.22;
    // Before the totals area: the document total at 1936.27.
    EXPECT_EQ(TotalsFieldValue(20), QStringLiteral("2 362"));
    // Must run before fields 24 and 25, which work on the amounts it prepares.
    CurrentFieldMemory.PrepareSecondCurrencyTotals();
    EXPECT_EQ(TotalsFieldValue(24), QStringLiteral("1 936"));
    // 0.22 × 1936.27 is 425.98, rounded to 426. Fields 24 and 25 are asked for before 20, so that
    // 20 is the sum of the rounded parts, 1936 + 426, and agrees with what was printed above it.
    EXPECT_EQ(TotalsFieldValue(25), QStringLiteral("426"));
    // After 24 and 25 rounded their amounts in place, 20 is their sum.
    EXPECT_EQ(TotalsFieldValue(20), QStringLiteral("2 362"));
    EXPECT_DOUBLE_EQ(CurrentFieldMemory.SecondCurrencyTaxable(), 1936);
    LayoutModel.ExchangeRateExtraRow = 1;
    h.RISPOSTE3[0] = QStringLiteral("2");
    // The rate now comes from the first extra data answer: the row's amount of 10 times 2.
    EXPECT_EQ(RowFieldValue(17, rows[1], true), QStringLiteral("20"));
}

TEST_F(DocumentFixtureTest, HeaderFieldsOfAmountsDatesUsersAndPages)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DestMercNom = QStringLiteral("Magazzino Sud");
    h.ScontoPerc1 = 5;
    h.SCONTO2PERC = 3;
    h.TotTrasportoDoc = 12.5f;
    // The sign is dropped, so -4 prints as 4. A value of 150, tried further down, prints blank.
    h.PercContrb3 = -4;
    h.PercRitAcc = 20;
    // Stored as a fraction and printed as a percentage in field 31: 0.03 gives 3. The 0.5 set
    // later prints blank.
    h.TrasportoDoc = 0.03;
    h.RgG = 2;
    h.RgM = 3;
    h.RgA = 2024;
    h.NumUtenteIns5 = 1;
    UserAccounts[1].Name = QStringLiteral("MARIO");
    // The number of instalments comes first, then a date and an amount for each. Field 15 prints
    // them in pairs, each closed by a semicolon, and field 42 prints the dates alone.
    h.sScadDoc = QStringLiteral("2|31/01/2024|50,00|29/02/2024|50,00");
    CurrentFieldMemory.PageNumber = 3;
    const struct {
        int field;
        const char* expected;
    } cases[] = {
        {5, "Magazzino Sud"}, {13, "3"},     {16, ""},     {17, "5"},       {18, "3"},
        {19, ""},             {20, "12,50"}, {22, ""},     {25, "4"},       {26, "20"},
        {29, ""},             {30, "MARIO"}, {31, "3"},    {35, "3"},       {36, "02/03/2024"},
        {37, ""},             {38, ""},      {39, ""},
        {15, "31/01/2024 - 50,00; 29/02/2024 - 50,00;"},  {42, "31/01/2024 - 29/02/2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderFieldValue(c.field), QString::fromUtf8(c.expected)) << c.field;
    // Purchase invoices have no goods destination.
    CurrentDocumentKind = 5;
    EXPECT_EQ(HeaderFieldValue(5), QString());
    h.PercContrb3 = 150;
    h.PercRitAcc = 0;
    h.TrasportoDoc = 0.5;
    EXPECT_EQ(HeaderFieldValue(25), QString());
    EXPECT_EQ(HeaderFieldValue(26), QString());
    EXPECT_EQ(HeaderFieldValue(31), QString());
    // The VAT "per cassa" note needs the system option and the document's mark.
    h.TpIvaPerCassa = 1;
    EXPECT_EQ(HeaderFieldValue(29), QString());
    CashAccountingVat = true;
    EXPECT_EQ(HeaderFieldValue(29),
              QStringLiteral("Operazione con imposta ad esigibilità differita, ex art. 7, DL n. 185/2008"));
}

TEST_F(DocumentFixtureTest, CategoriesByPrintMode)
{
    // Indexed by category kind and then by code, so this is code 7 of kind 0.
    CategoryNames[0][7] = QStringLiteral("Ingrosso");
    CategoryNames[6][7] = QString();
    CurrentDocumentHeader.REC.CodCli1 = 7;
    struct Case {
        int mode;
        int kind;
        const char* header;        // CategoryText
        const char* partyText;     // party field "7-Vecchio"
        const char* articleText;   // article field "7-Vecchio"
    };
    // Mode 0 prints the code, 1 the name and 2 both. A stored text such as "7-Vecchio" only
    // supplies its number, and the name comes from the current table, hence Ingrosso. With a blank
    // name mode 1 falls back to the bare code, or to "Cat. 7" for articles, while mode 2 keeps the
    // hyphen.
    const Case cases[] = {
        {0, 0, "7", "7-Vecchio", "7-Vecchio"},
        {1, 0, "Ingrosso", "Ingrosso", "7-Vecchio"},  // article fields of kind 0 print as they are
        {2, 0, "7-Ingrosso", "7-Ingrosso", "7-Vecchio"},
        {1, 6, "7", "7", "Cat. 7"},                    // blank name
        {2, 6, "7-", "7-", "7-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.kind);
        LayoutModel.CategoryPrint = c.mode;
        EXPECT_EQ(CategoryText(c.kind, 7), QString::fromUtf8(c.header));
        EXPECT_EQ(PartyCategoryFieldText(c.kind, QStringLiteral("7-Vecchio")), QString::fromUtf8(c.partyText));
        EXPECT_EQ(ArticleCategoryFieldText(c.kind, QStringLiteral("7-Vecchio")), QString::fromUtf8(c.articleText));
    }
    LayoutModel.CategoryPrint = 2;
    EXPECT_EQ(HeaderFieldValue(39), QStringLiteral("7-Ingrosso"));
    EXPECT_EQ(CategoryText(0, 0), QString());
    // Text without a leading code is dropped for a party category but kept for an article one.
    // Kind -1 marks a field that is no category, so its text is only trimmed.
    EXPECT_EQ(PartyCategoryFieldText(0, QStringLiteral("nessuna")), QString());
    EXPECT_EQ(PartyCategoryFieldText(-1, QStringLiteral(" testo ")), QStringLiteral("testo"));
    EXPECT_EQ(ArticleCategoryFieldText(3, QStringLiteral("Varie")), QStringLiteral("Varie"));
    EXPECT_EQ(ArticleCategoryFieldText(3, QStringLiteral("300")), QStringLiteral("300"));
    // Article fields through the category kind of their field (field 6 holds the first article category).
    CategoryNames[3][7] = QStringLiteral("Scrittura");
    // Field 6 is tied to role 17, which stands for kind 3. The stored "7-Cancelleria" therefore
    // takes its name from CategoryNames[3][7].
    EXPECT_EQ(ArticleFieldValue(6, pen), QStringLiteral("7-Scrittura"));
    EXPECT_EQ(ArticleFieldValue(2, pen), QStringLiteral("Penna blu"));
    EXPECT_EQ(ArticleFieldValue(2, nullptr), QString());
    EXPECT_EQ(ArticleFieldValue(99, pen), QString());
}

TEST_F(DocumentFixtureTest, BillOfMaterialsComponentByTag)
{
    // Each component carries a tag in TipoPdp, and the search returns the first one with the
    // wanted tag. Tag 2 is given twice to show that the pen, earlier in the list, wins over the
    // ink.
    std::list<ArtcDbase> bom(3);
    auto it = bom.begin();
    it->Rec.TipoPdp = 1;
    it->PArtc = ink;  // no short description: the description
    (++it)->Rec.TipoPdp = 2;
    it->PArtc = pen;
    (++it)->Rec.TipoPdp = 2;
    it->PArtc = ink;
    EXPECT_EQ(BomComponentDescriptionIn(bom, 1), QStringLiteral("Inchiostro"));
    EXPECT_EQ(BomComponentDescriptionIn(bom, 2), QStringLiteral("Penna"));  // the first tagged 2
    EXPECT_EQ(BomComponentDescriptionIn(bom, 3), QString());
    // With no field in the short description role, the pen too falls back to its full description.
    ArticlesArchive->DAT.CorrCampiDef3[79] = 0;
    EXPECT_EQ(BomComponentDescriptionIn(bom, 2), QStringLiteral("Penna blu"));
    // Until the bill files are read, a row's bill is empty.
    EXPECT_EQ(BomComponentDescription(rows[0], 1), QString());
}

TEST_F(DocumentFixtureTest, ElectronicInvoiceFields)
{
    CompanySenderData.values[QStringLiteral("CedentePrestatore/IdFiscaleIVA/IdCodice")] = QStringLiteral("01234567890");
    CompanySenderData.values[QStringLiteral("RappresentanteFiscale/Anagrafica/Denominazione")] = QStringLiteral("Rapp");
    EInvoiceDocumentData.Currency = QStringLiteral("EUR");
    EInvoiceDocumentData.Reasons = {{QStringLiteral("Causale")}, {QStringLiteral(" Prima ")}};
    // The data are in already: the document's stored string is not unpacked over them.
    EInvoiceDocumentData.SendingNumber = QStringLiteral("0");
    // Sender values are found by their path in the invoice, as with field 6 and field 47. Field 54
    // takes the second entry of Reasons, trimmed; field 55 is blank because there is no entry
    // after it.
    const struct {
        int field;
        const char* expected;
    } cases[] = {
        {1, "IT"},  {5, "IT"},  {6, "01234567890"}, {8, "RF01"}, {9, ""},  {22, ""},   {23, "LN"},
        {40, "IT"}, {47, "Rapp"}, {48, ""},         {50, ""},    {53, "EUR"}, {54, "Prima"}, {55, ""},
        {64, "N"},  {66, "S"},  {67, ""},           {69, ""},    {70, ""},    {89, ""},   {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EInvoiceFieldValue(c.field, true), QString::fromUtf8(c.expected)) << c.field;
    CompanySenderData.setFlag(QStringLiteral("PersonaFisica"), true);
    // The regime code is one more than the index: 18 gives RF19.
    TaxRegimeIndex = 18;
    EInvoiceDocumentData.PublicAdministration = false;
    EXPECT_EQ(EInvoiceFieldValue(9, false), QStringLiteral("S"));
    EXPECT_EQ(EInvoiceFieldValue(8, false), QStringLiteral("RF19"));
    EXPECT_EQ(EInvoiceFieldValue(67, false), QStringLiteral("S"));
}

TEST_F(DocumentFixtureTest, ExtraDataAnswersAndPartyFields)
{
    // Answers are numbered from 1 to 33, so number 33 reads index 32. Numbers 0 and 34 fall
    // outside and give an empty string instead of reading past the array.
    CurrentDocumentHeader.REC.RISPOSTE3[32] = QStringLiteral(" ultima ");
    EXPECT_EQ(ExtraDataAnswer(33), QStringLiteral("ultima"));
    EXPECT_EQ(ExtraDataAnswer(0), QString());
    EXPECT_EQ(ExtraDataAnswer(34), QString());
    CustomersArchive = MakeTestArchive({{"Nome", 20}, {"Categoria", 10}});
    EXPECT_EQ(PartyFieldValue(1), QString());  // no current element
    RecArchivio& c = *CustomersArchive;
    // Party fields are read from the archive's current element, so they stay blank until PElemtr
    // is set.
    c.PElemtr = AppendTestElement(c, 1, MakeTestRecord(c, {{1, "Rossi"}, {2, "12-Vecchio"}}));
    CategoryNames[1][12] = QStringLiteral("Dettaglio");
    LayoutModel.CategoryPrint = 1;
    // Field 2 holds the customers' second category (kind 1).
    c.DAT.CorrCampiDef3[23] = 2;
    EXPECT_EQ(PartyFieldValue(1), QStringLiteral("Rossi"));
    EXPECT_EQ(PartyFieldValue(2), QStringLiteral("Dettaglio"));
    EXPECT_EQ(PartyFieldValue(3), QString());
    // Created by this test alone, so it is freed here; TearDown only frees the articles archive.
    FreeArchiveDescriptor(CustomersArchive);
}

TEST_F(DocumentFixtureTest, QuantityWithTheLetterCode)
{
    QuantityFormatCode = 14;
    // Each digit becomes its letter from the key in header field 12, with 1 as A and 0 as Z, and
    // the groups of three stay separated by blanks. The decimal comma is kept, so 2.5 is E,M, and
    // a zero quantity prints nothing rather than Z.
    EXPECT_EQ(EncodeQuantityLetters(1234567890), QStringLiteral("A EGH MPS TKZ"));
    EXPECT_EQ(EncodeQuantityLetters(2.5), QStringLiteral("E,M"));
    EXPECT_EQ(EncodeQuantityLetters(0), QString());
}

}  // namespace
}  // namespace zel
