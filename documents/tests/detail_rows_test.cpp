// The detail grid as the rows' working copy: the column table, reading rows back, row amounts,
// markers and colours, and the prices, discounts and refreshes that rows take from their articles.

#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_prices.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/header_form.h"
#include "documents/refresh_fields_dialog.h"
#include "documents/document_parameters.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// Articles: code, description, unit, VAT, five prices, sales discounts, minimum stock, stock, last
// cost, composed, purchase discounts, conversion factor, colour.
class DetailRowsTest : public test::ProgramFolderTest {
protected:
    // Builds an archive with a single article, VITE, from whose figures the expected values below
    // are worked: prices 1,00 to 5,00 for lists 1 to 5, stock 2 against a minimum of 5, last cost
    // 1,50 and conversion factor 12. The columns are reordered so that the code is at 2 and the
    // description at 1; a routine that took a letter's number for its place would fail.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        ResetDocumentParameters();
        DetailColumnOrderOn = true;
        DetailColumnOrder = QStringLiteral("BACDEFGHIJKLMNOPQRST");  // every routine goes by position
        ResetDetailColumnOrder();
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 15}, {"Descrizione", 30}, {"UM", 4}, {"IVA", 5, 1, 14}, {"Prezzo 1", 10, 1, 12},
             {"Prezzo 2", 10, 1, 12}, {"Prezzo 3", 10, 1, 12}, {"Prezzo 4", 10, 1, 12}, {"Prezzo 5", 10, 1, 12},
             {"Sconti", 20}, {"Scorta Minima", 8, 1, 14}, {"Giacenza", 8, 1, 14}, {"Costo Ultimo", 10, 1, 24},
             {"Composto", 1}, {"Sconti Acq.", 20}, {"Fattore", 6, 1, 14}, {"Colore", 10}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        // Links role numbers to this archive's field numbers, counted from 1 in the order above:
        // roles 6 to 10 lead to the five prices in fields 5 to 9, role 22 to the stock in field
        // 12. A field inserted above shifts the numbers here and in the record below.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 9},
                                   {11, 10}, {12, 11}, {22, 12}, {28, 13}, {59, 14}, {61, 15}, {69, 16}, {51, 17}})
            ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
        test::AppendTestElement(*ArticlesArchive, 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite 4x40"}, {3, "pz"},
                                                                        {4, "22"}, {5, "1,00"}, {6, "2,00"},
                                                                        {7, "3,00"}, {8, "4,00"}, {9, "5,00"},
                                                                        {10, "10 -3 5"}, {11, "5"}, {12, "2"},
                                                                        {13, "1,50"}, {16, "12"}, {17, "250"}}));
    }
    void TearDown() override
    {
        // A script installed by one test must not answer the windows of the next.
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }
    static QTableWidget* grid() { return DetailFormInstance().JvSg; }
    static void set(int row, int letter, const QString& text)
    {
        SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
    }
    static QString get(int row, int letter) { return GridCellText(grid(), row, DetailColumnPosition(letter)); }
    // Switches access control on and logs in a user whose 24th right is N, which denies the
    // purchase costs. ASSERT needs a void function and leaves only this helper when it fails, not
    // the test that called it.
    static void withoutCostRight()
    {
        AccessControlOn = true;
        LoggedUserName = QStringLiteral("MARIO");
        UserAccounts[1].Name = QStringLiteral("MARIO");
        UserAccounts[1].Rights = QString(23, QLatin1Char('L')) + QLatin1Char('N') + QString(2, QLatin1Char('L'));
        ASSERT_FALSE(CanSeePurchaseCosts());
    }
    // Pointers to the rows in the shared list, head first; the list keeps owning them.
    // ReadRowsFromGrid builds the list again, so the tests call this afresh after each read.
    static std::vector<ARTC*> rows()
    {
        std::vector<ARTC*> list;
        for (ARTC* a = CurrentDocumentRows.head(); a; a = a->Pasucc)
            list.push_back(a);
        return list;
    }
};

TEST_F(DetailRowsTest, RowsGoThroughTheColumnTableAndBack)
{
    // Gives number 3 the name that the category cell must show: CodProd0 = 3 becomes 3-Viti.
    CategoryNames[6][3] = QStringLiteral("Viti");
    Rec_DettFatt2v r;
    r.CODART = QStringLiteral("VITE");
    r.DSCR = QStringLiteral("Vite 4x40");
    r.QTA1 = 1234.5;
    r.SC1 = 10;
    r.SC2 = 5;
    r.SC_3 = 2;
    r.PRZ = 2.5;
    r.IVA3 = 22;
    r.UM3 = QStringLiteral("pz");
    r.Ncolli = 3;
    r.CodProd0 = 3;
    r.CodProd1 = 7;
    r.CodProd3 = 2;
    r.CstUlt = 1.2345;
    // The first and last extra columns are filled and the four between are empty, so a value that
    // slipped sideways would show.
    r.ColAgg = {QStringLiteral("x"), QString(), QString(), QString(), QString(), QStringLiteral("t")};
    r.nRecDbase = 42;
    WriteDetailGridRow(1, r);
    EXPECT_EQ(get(1, 10), "3-Viti");
    EXPECT_EQ(get(1, 4), "10+5+2");
    EXPECT_EQ(GridCellText(grid(), 1, DetailColumnPosition(1)), "VITE");
    EXPECT_EQ(DetailColumnPosition(1), 2);

    // Reading with false takes the rows whether or not they are selected and replaces the list
    // with them.
    ReadRowsFromGrid(false);
    ASSERT_EQ(CountDetailRows(), 1);
    // Refers to a row of the list, so it is good only until the next read; the check after the bad
    // cells fetches the head again.
    const Rec_DettFatt2v& back = CurrentDocumentRows.head()->REC;
    EXPECT_EQ(back.CODART, r.CODART);
    EXPECT_EQ(back.DSCR, r.DSCR);
    EXPECT_DOUBLE_EQ(back.QTA1, r.QTA1);
    EXPECT_EQ(std::tuple(back.SC1, back.SC2, back.SC_3), std::tuple(10.0, 5, 2));
    EXPECT_DOUBLE_EQ(back.PRZ, r.PRZ);
    EXPECT_DOUBLE_EQ(back.IVA3, r.IVA3);
    EXPECT_EQ(back.UM3, r.UM3);
    EXPECT_DOUBLE_EQ(back.Ncolli, r.Ncolli);
    EXPECT_EQ(std::tuple(back.CodProd0, back.CodProd1, back.CodProd2, back.CodProd3), std::tuple(3, 7, 0, 2));
    EXPECT_DOUBLE_EQ(back.CstUlt, r.CstUlt);
    EXPECT_EQ(back.ColAgg, r.ColAgg);
    EXPECT_EQ(back.nRecDbase, 42);

    // A cell that is no number reads as 0 and is reported once, with its context.
    set(1, 3, QStringLiteral("tre"));
    set(1, 5, QStringLiteral("due"));
    ReadRowsFromGrid(false);
    EXPECT_EQ(CurrentDocumentRows.head()->REC.QTA1, 0);
    // Two cells are wrong, quantity and price, yet one message is shown.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("nel dettaglio doc")) << dialogs().last().request.text.toStdString();
}

// A received invoice's figures with more decimals than the columns show go through the grid whole,
// shown in full; a cell typed over reads as typed, rounded as any typed figure.
TEST_F(DetailRowsTest, FiguresFinerThanTheColumnsGoThroughTheGridWhole)
{
    // The test means something only while typed figures are rounded; with rounding off, a whole
    // figure coming back would prove little.
    ASSERT_TRUE(RoundToDisplayedDecimals);
    Rec_DettFatt2v r;
    r.DSCR = QStringLiteral("Profilato");
    r.QTA1 = 40061.1234567;
    r.PRZ = 1.35580114;
    r.SC1 = 18.611875;
    r.SC2 = 3;
    r.IVA3 = 22;
    WriteDetailGridRow(1, r);
    Rec_DettFatt2v plain = r;
    plain.DSCR = QStringLiteral("Vite");
    plain.QTA1 = 2;
    plain.PRZ = 1.5;
    plain.SC1 = 10;
    plain.SC2 = 0;
    WriteDetailGridRow(2, plain);
    EXPECT_EQ(get(1, 5), "1,35580114");
    EXPECT_EQ(get(2, 5), FormatNumber(GetPriceFormatCode(), true, 1.5));

    ReadRowsFromGrid(false);
    ASSERT_GE(rows().size(), 2u);
    // Compared for exact equality: the figure must come back as it went in, not rounded to the
    // decimals of its column.
    EXPECT_EQ(rows()[0]->REC.QTA1, r.QTA1);
    EXPECT_EQ(rows()[0]->REC.PRZ, r.PRZ);
    EXPECT_EQ(std::tuple(rows()[0]->REC.SC1, rows()[0]->REC.SC2, rows()[0]->REC.SC_3), std::tuple(18.611875, 3, 0));
    EXPECT_EQ(rows()[1]->REC.PRZ, 1.5);
    EXPECT_EQ(rows()[1]->REC.SC1, 10);

    // Typed over, the price is the typed one, rounded to the column's decimals; the figures of a row
    // moved into its place are not taken for it.
    set(1, 5, QStringLiteral("1,23456789"));
    set(2, 3, get(1, 3));
    ReadRowsFromGrid(false);
    // The new text is parsed with the price format and the fine figure is dropped; the quantity of
    // the same row was not touched and stays whole.
    EXPECT_EQ(rows()[0]->REC.PRZ, ParseNumberOrZero(QStringLiteral("1,23456789"), GetPriceFormatCode()));
    EXPECT_EQ(rows()[0]->REC.QTA1, r.QTA1);
    // Row 2 shows the same text as row 1 but was never given the fine quantity, so its cell is
    // parsed like typed text: the text alone does not carry the figure along.
    EXPECT_EQ(rows()[1]->REC.QTA1, ParseNumberOrZero(get(1, 3), QuantityFormatCode));
}

TEST_F(DetailRowsTest, ReadingBackTakesBlankRowsAndSelections)
{
    set(5, 2, QStringLiteral("solo descrizione"));
    ReadRowsFromGrid(false);
    // Only row 5 is filled in, but rows 1 to 4 are read as blank rows, so that it keeps its place.
    ASSERT_EQ(CountDetailRows(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(rows()[size_t(i)]->REC.CODART.isEmpty() && rows()[size_t(i)]->REC.DSCR.isEmpty());
    EXPECT_EQ(rows()[4]->REC.DSCR, "solo descrizione");

    for (int row = 1; row <= 4; ++row)
        set(row, 1, QStringLiteral("R%1").arg(row));
    SetGridCellText(grid(), 2, kSelectionColumn, QStringLiteral("X"));
    SetGridCellText(grid(), 4, kSelectionColumn, QStringLiteral("*"));
    // With true, rows marked in the selection column are taken and the others left out; X and *
    // both count as a mark.
    ReadRowsFromGrid(true);
    ASSERT_EQ(CountDetailRows(), 2);
    EXPECT_EQ(rows()[0]->REC.CODART, "R2");
    EXPECT_EQ(rows()[1]->REC.CODART, "R4");
    ReadRowsFromGrid(false);
    EXPECT_EQ(CountDetailRows(), 5);
    SetGridCellText(grid(), 2, kSelectionColumn, QString());
    SetGridCellText(grid(), 4, kSelectionColumn, QStringLiteral(" "));
    // An empty cell and a lone space are no mark. With nothing marked, true reads all the rows
    // instead of giving an empty list.
    ReadRowsFromGrid(true);
    EXPECT_EQ(CountDetailRows(), 5);
}

TEST_F(DetailRowsTest, HiddenCostReadsBackPlain)
{
    withoutCostRight();
    ARTC a;
    a.REC.CODART = QStringLiteral("VITE");
    a.REC.CstUlt = 1234.5678;
    AppendDetailRow(a);
    FillDetailGridFromRows();
    EXPECT_EQ(get(1, 14), ScrambleUserFileLine(FormatNumber(PurchaseCostFormatCode, true, 1234.5678)));
    EXPECT_EQ(GetDetailGridFontColor(DetailColumnPosition(14)), 0xFFFFFF);
    // The background is white like the font, so the scrambled text does not show either.
    EXPECT_EQ(GetDetailGridCellColor(0, DetailColumnPosition(14), 1), 0xFFFFFF);
    ReadRowsFromGrid(false);
    ASSERT_EQ(CountDetailRows(), 1);
    // Reading back undoes the scrambling, so the cost survives the passage through the grid of a
    // user who may not see it.
    EXPECT_DOUBLE_EQ(CurrentDocumentRows.head()->REC.CstUlt, 1234.5678);
}

TEST_F(DetailRowsTest, RegistrationDateBeforeTheDocumentDateIsWarnedAfterApril2016)
{
    TFormMfat3& f = DetailFormInstance();
    f.GroupBox_Date->setVisible(true);
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DGG = 10;
    h.DMM = 4;
    h.DAA = 2016;
    struct Case {
        QDate registration;
        bool dateChanged;
        bool warned;
    };
    // The document is of 10 April 2016. Registrations of 31 March and 1 April come before it
    // without a warning; 2 April is warned about, unless the document date was changed. The day of
    // the document itself is no earlier, so it passes.
    for (const Case& c : {Case{QDate(2016, 3, 31), false, false}, Case{QDate(2016, 4, 1), false, false},
                          Case{QDate(2016, 4, 2), false, true}, Case{QDate(2016, 4, 2), true, false},
                          Case{QDate(2016, 4, 10), false, false}}) {
        dialogs().Clear();
        HeaderFormState.DocumentDateChanged = c.dateChanged;
        f.DateTimePicker1->setDate(c.registration);
        f.DateTimePicker2->setDate(QDate(2016, 5, 1));
        ReadRowsFromGrid(false);
        EXPECT_EQ(h.RgG, c.registration.day());
        EXPECT_EQ(h.RgM, c.registration.month());
        EXPECT_EQ(h.CpM, 5);
        ASSERT_EQ(dialogs().shown().size(), c.warned ? 1u : 0u) << c.registration.toString().toStdString();
        if (c.warned) {
            EXPECT_TRUE(dialogs().last().request.text.endsWith(
                "La \"Data di Registrazione\" è precedente alla data del documento"))
                << dialogs().last().request.text.toStdString();
        }
    }
}

TEST_F(DetailRowsTest, TotalsLockAndPaymentCodeAreRead)
{
    TFormMfat3& f = DetailFormInstance();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    f.Edit1->setText(QStringLiteral("12"));
    f.CheckBox_Cent->setChecked(true);
    ReadRowsFromGrid(false);
    EXPECT_EQ(h.COPASC9, 12);
    // The lock code depends on two boxes and a flag: 3 with the cent box alone, 2 once the cent
    // has been applied, 1 when the totals are locked. The last wins although the cent box and the
    // flag are still set.
    EXPECT_EQ(h.TpBloccaTot, 3);
    DetailGridState.OneCentApplied = true;
    ReadRowsFromGrid(false);
    EXPECT_EQ(h.TpBloccaTot, 2);
    f.CheckBox_BlcTot->setChecked(true);
    f.Edit5_imp->setText(QStringLiteral("100,00"));
    f.Edit6_iva->setText(QStringLiteral("22,00"));
    f.Edit7_tot->setText(QStringLiteral("122,00"));
    ReadRowsFromGrid(false);
    EXPECT_EQ(h.TpBloccaTot, 1);
    EXPECT_EQ(std::tuple(h.TOT_IMPONIBILE, h.TOT_IMPOSTA, h.TOT_FATTURA), std::tuple(100.0, 22.0, 122.0));
}

TEST_F(DetailRowsTest, RowAmounts)
{
    struct Case {
        int kind;
        const char* description;
        const char* quantity;
        const char* discount;
        const char* formula;
        const char* amount;
        const char* cost;  // of purchase documents
        const char* quantityAfter;
    };
    // The price is 2,50 in each case. 3 x 2,50 less 10% is 6,75. Free goods and a quantity of 0
    // give a blank amount. The formula multiplies column 9 (2) by the first extra column (4), so
    // the quantity becomes 8 and the amount 20,00. In the purchase document 10+10 is taken in
    // sequence, 5,00 to 4,50 to 4,05, and the cost of one unit is 2,025.
    FreeGoodsVatOn = true;
    for (const Case& c : {Case{1, "vite", "3", "10", "", "6,75", "", "3"},
                          Case{1, "Vite in OMAGGIO", "3", "", "", "", "", "3"},
                          Case{1, "vite", "", "", "$NC*$C1", "20,00", "", "8"},
                          Case{5, "vite", "2", "10+10", "", "4,05", "2,025", "2"},
                          Case{1, "vite", "0", "", "", "", "", "0"}}) {
        CurrentDocumentKind = c.kind;
        DocumentParameters.UseQuantityFormula = *c.formula != 0;
        DocumentParameters.QuantityFormula = QString::fromUtf8(c.formula);
        set(1, 2, QString::fromUtf8(c.description));
        set(1, 3, QString::fromUtf8(c.quantity));
        set(1, 4, QString::fromUtf8(c.discount));
        set(1, 5, QStringLiteral("2,50"));
        set(1, 9, QStringLiteral("2"));
        set(1, 15, QStringLiteral("4"));
        set(1, 6, QStringLiteral("x"));
        set(1, 14, QString());
        DetailGridState.TotalsOutOfDate = false;
        // The x put in the amount beforehand shows that a blank result is really written and not
        // left over.
        RecomputeRowAmount(1);
        EXPECT_EQ(get(1, 6).trimmed(), c.amount) << c.description << c.quantity;
        EXPECT_EQ(get(1, 3).trimmed(), c.quantityAfter) << c.formula;
        EXPECT_EQ(get(1, 14).trimmed(), c.cost ? QString::fromUtf8(c.cost) : QString());
        EXPECT_TRUE(DetailGridState.TotalsOutOfDate);
    }
    // Without edit permission nothing changes.
    DetailFormState.EditPermission = false;
    set(1, 3, QStringLiteral("5"));
    RecomputeRowAmount(1);
    // The blank is left from the last case: quantity 5 at 2,50 would have given 12,50.
    EXPECT_EQ(get(1, 6).trimmed(), "");
    DetailFormState.EditPermission = true;
    set(1, 5, QStringLiteral("due"));
    RecomputeRowAmount(1);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Dati numerici errati"))
        << dialogs().last().request.text.toStdString();
}

TEST_F(DetailRowsTest, StockMarkersAndTheirColours)
{
    TFormMfat3& f = DetailFormInstance();
    f.CheckBox_Sottosc->setChecked(true);
    struct Case {
        const char* code;
        const char* quantity;
        unsigned char posted;
        const char* marker;
    };
    // Stock 2, minimum 5.
    for (const Case& c : {Case{"", "1", 0, ""}, Case{"NESSUNO", "1", 0, "3"}, Case{"vite", "1", 0, "1"},
                          Case{"VITE", "3", 0, "2"}, Case{"VITE", "3", 1, "1"}}) {
        // Posting decides whether the row's quantity still counts against the stock. Not posted, 2
        // - 1 = 1 is under the minimum (marker 1) and 2 - 3 = -1 is negative (marker 2). Posted,
        // the stock of 2 is compared as it is, so the same quantity 3 gives marker 1. An unknown
        // code gives 3, an empty one nothing, and vite finds VITE despite its case.
        CurrentDocumentHeader.REC.ScaricatoMag = c.posted;
        set(1, 1, QString::fromUtf8(c.code));
        set(1, 3, QString::fromUtf8(c.quantity));
        SetRowStockMarker(1);
        EXPECT_EQ(GridCellText(grid(), 1, kMarkerColumn), c.marker) << c.code << c.quantity;
    }
    // A purchase document compares nothing; the article's colour digits then become the marker.
    CurrentDocumentKind = 5;
    f.CheckBox_Colori->setChecked(true);
    SetRowStockMarker(1);
    EXPECT_EQ(GridCellText(grid(), 1, kMarkerColumn), "250");

    const int other = DetailColumnPosition(8);
    const int quantity = DetailColumnPosition(3);
    // The arguments are the current row, the column and the row to colour. The marker 250 is used
    // as the colour itself, with its brightness shifted by -6 in the quantity column.
    EXPECT_EQ(GetDetailGridCellColor(5, other, 1), 250);
    EXPECT_EQ(GetDetailGridCellColor(5, quantity, 1), ShiftColourBrightness(250, -6));
    SetGridCellText(grid(), 2, kMarkerColumn, QStringLiteral("1"));
    EXPECT_EQ(GetDetailGridCellColor(2, other, 2), TableRowColour);  // the current row highlighted
    HighlightActiveRow = false;
    // The marker colours are those of the system settings.
    UnderMinimumStockRowColour = 0x123456;
    NegativeStockRowColour = 0x654321;
    MissingArticleRowColour = 0x224466;
    EXPECT_EQ(GetDetailGridCellColor(2, other, 2), 0x123456);
    // The same row while row 5 is the current one: its marker colour is shifted by 15.
    EXPECT_EQ(GetDetailGridCellColor(5, other, 2), ShiftColourBrightness(0x123456, 15));
    for (const auto& [marker, colour] : {std::pair{"2", 0x654321}, {"3", 0x224466}}) {
        SetGridCellText(grid(), 2, kMarkerColumn, QString::fromLatin1(marker));
        EXPECT_EQ(GetDetailGridCellColor(2, other, 2), colour) << marker;
    }
    SetGridCellText(grid(), 3, kMarkerColumn, QStringLiteral("199"));
    // 199 is not taken as a colour, unlike the 250 above, and the cell stays white.
    EXPECT_EQ(GetDetailGridCellColor(5, other, 3), 0xFFFFFF);
    EXPECT_EQ(GetDetailGridCellColor(5, kMarkerColumn, 3), 0xFFFFFF);
    LastGridSearchRow = 3;
    LastGridSearchCol = other;
    // The cell found by the last search has a colour of its own, and another cell of that row gets
    // a second one.
    EXPECT_EQ(GetDetailGridCellColor(3, other, 3), 0x00F200);
    EXPECT_EQ(GetDetailGridCellColor(3, quantity, 3), 0xA6FFA6);
}

TEST_F(DetailRowsTest, PricesAndDiscountsOfAnArticle)
{
    CacheArticleRecord(ArticlesArchive->PE());
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Discount bands: band 2 of "10 -3 5" selects list 3 and leaves no discount.
    DocumentParameters.DetailDiscountSource = 3;
    h.Listino = 2;
    EXPECT_EQ(ComputeArticleDiscount(QStringLiteral("VITE")), "");
    EXPECT_EQ(ComputeArticlePrice(QStringLiteral("VITE"), "1", "", true, true, true), "3,00");
    h.Listino = 3;
    // Band 3 is a real discount, 5. The price then comes from list 1 and not from list 3, because
    // here the number chooses a band.
    EXPECT_EQ(ComputeArticleDiscount(QStringLiteral("VITE")), "5");
    EXPECT_EQ(ComputeArticlePrice(QStringLiteral("VITE"), "1", "", true, true, true), "1,00");
    h.Listino = -1;
    h.ScontoPerc1 = 10;
    h.SCONTO2PERC = 5;
    EXPECT_EQ(ComputeArticleDiscount(QStringLiteral("VITE")), "10+5");
    DocumentParameters.DetailDiscountSource = 1;
    AddHeaderDiscountsToRowDiscounts = true;
    // The header discounts are still 10 and 5, but with the setting that adds them to those of the
    // rows nothing is returned here.
    EXPECT_EQ(ComputeArticleDiscount(QStringLiteral("VITE")), "");
    DocumentParameters.DetailDiscountSource = 2;
    EXPECT_EQ(ComputeArticleDiscount(QStringLiteral("VITE")), "10 -3 5");

    // Lists by number; 6 none, 7 the last cost, 8 the category lists (none here: 6).
    for (auto [list, price] : {std::pair{1, "1,00"}, {2, "2,00"}, {5, "5,00"}, {6, ""}, {7, "1,50"}, {8, ""}}) {
        h.Listino = list;
        EXPECT_EQ(ComputeArticlePrice(QStringLiteral("VITE"), "1", "3-Viti", false, true, false), price) << list;
    }
    EXPECT_EQ(GetListPriceCaption(), "Prezzo di Vendita");
    h.Listino = 7;
    EXPECT_EQ(GetListPriceCaption(), "Costo Ultimo");

    // A quantity table that gives no price leaves the list price.
    QuantityPriceTablesOn = true;
    OneQuantityPriceTablePerArticle = true;
    h.Listino = 2;
    DetailPriceState.PriceFromQuantityTable = false;
    EXPECT_EQ(ComputeArticlePrice(QStringLiteral("VITE"), "10", "", false, false, false), "2,00");
    EXPECT_FALSE(DetailPriceState.PriceFromQuantityTable);
    EXPECT_TRUE(IsQuantityPriceTableActive());
    h.Listino = 7;
    // The tables stay switched on, but the last cost is not a list they apply to.
    EXPECT_FALSE(IsQuantityPriceTableActive());
    EXPECT_EQ(GetArticleDefaultQuantity(), "1");
}

TEST_F(DetailRowsTest, RepricingALastCostAppliesTheConversionFactor)
{
    CurrentDocumentKind = 5;
    DocumentParameters.DetailDiscountSource = 0;
    CurrentDocumentHeader.REC.Listino = 7;
    set(1, 1, QStringLiteral("VITE"));
    set(1, 2, QStringLiteral("Vite"));
    set(1, 3, QStringLiteral("2"));
    set(2, 1, QStringLiteral("NESSUNO"));
    set(2, 2, QStringLiteral("sconosciuto"));
    set(2, 5, QStringLiteral("9,00"));
    // Row 1 takes the last cost times the factor, 1,50 x 12 = 18,00, and its amount follows, 2 x
    // 18,00 = 36,00. Row 2 has an unknown code, so the price typed there stays.
    RepriceAllRows();
    EXPECT_EQ(get(1, 5), "18,00");
    EXPECT_EQ(get(1, 6).trimmed(), "36,00");
    EXPECT_EQ(get(2, 5), "9,00");
    CacheArticleRecord(ArticlesArchive->PE());
    // The lookup itself still gives the cost without the factor; the multiplication belongs to the
    // repricing.
    EXPECT_EQ(GetArticleListPrice(7, "2", "", false), "1,50");
}

TEST_F(DetailRowsTest, RefreshRewritesTheChosenFieldsOfKnownArticles)
{
    set(1, 1, QStringLiteral("VITE"));
    set(1, 2, QStringLiteral("vecchia"));
    set(1, 3, QStringLiteral("4"));
    set(1, 8, QStringLiteral("kg"));
    set(2, 1, QStringLiteral("NESSUNO"));
    set(2, 2, QStringLiteral("resta"));
    DocumentParameters.DetailDiscountSource = 0;
    CurrentDocumentHeader.REC.Listino = 2;
    // One letter for each field on offer, in the order of the dialog's list: S chooses it, N
    // leaves it. The first S is the description.
    RefreshFieldChoice() = QStringLiteral("SNS");
    QStringList offered;
    // The script is set up before the call that opens the dialog and runs while it is open. It
    // captures offered by reference, so the captions can be checked once RefreshRowsFromArticles
    // has returned.
    test::ScriptModalForm<TFormpAggDet>([&](TFormpAggDet& form) {
        for (int i = 0; i < form.CheckListBox1->count(); ++i)
            offered << form.CheckListBox1->item(i)->text();
        form.BitBtn_AggiornaClick();
        return form.result();
    });
    RefreshRowsFromArticles();
    EXPECT_EQ(offered.size(), 17);
    EXPECT_EQ(offered.value(0), "Descrizione");
    EXPECT_EQ(offered.value(10), "Costo di Acquisto");
    EXPECT_EQ(get(1, 2), "Vite 4x40");
    EXPECT_EQ(get(1, 5), "2,00");
    EXPECT_EQ(get(1, 6).trimmed(), "8,00");
    EXPECT_EQ(get(1, 8), "kg");
    // An unknown code leaves its row as it was, even for a chosen field.
    EXPECT_EQ(get(2, 2), "resta");
    EXPECT_TRUE(DetailFormState.Modified);
    // The choice is kept in the personalisation file for the next use.
    const QString kept = RefreshFieldChoice();
    // The three letters come back filled up with N to 17, one for each field offered.
    EXPECT_EQ(kept, QStringLiteral("SNS") + QString(14, u'N'));
    SavePersonalisationFile();
    // Emptied in memory, so that the value compared at the end has to come from the file.
    RefreshFieldChoice().clear();
    LoadPersonalisationFile();
    EXPECT_EQ(RefreshFieldChoice(), kept);
}

}  // namespace
}  // namespace zel
