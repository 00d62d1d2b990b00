// The counter's sale grid as data: totals, column order, the conversion to the documents' rows and
// back, row states and colours, and where Enter moves.

#include "archive/archive_load.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/document_records.h"
#include "retail/counter/counter_grid.h"
#include "documents/goods/counter_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <QTableWidget>

namespace zel {
namespace {

// Checks the counter sale grid as plain data, without opening the sale form. Tests fill a bare
// table through helpers that take column letters, then run the totals, the conversion to document
// rows or the cursor rule on it and compare the results. The letter-to-column map, the article
// archive and the linked list of document rows are the shared state: a conversion leaves its rows
// in the global list, from which they are read here or written back to a grid. Row states, colours
// and single-row totals are checked as tables of cases.
class CounterGridTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}}, AArticoli78,
                                                QStringLiteral("ARTICOLI"));
        // The archive's fields get their meaning from these roles: field 1 is the code and field 2
        // the description. They must be set before a test looks an article up by its code.
        ArticlesArchive->DAT.CorrCampiDef3[FieldRole::ArticleCode] = 1;
        ArticlesArchive->DAT.CorrCampiDef3[FieldRole::ArticleDescription] = 2;
        // VITE is the one article on file, so tests can use a code such as X1 or X2 as an unknown
        // article.
        test::AppendTestElement(*ArticlesArchive, 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite zincata"}}));
        grid.setColumnCount(kCounterGridColumns);
        SizeCounterGrid(&grid, 0);
        // This setting is global, so it is fixed here to keep the expected amounts independent of
        // whatever ran before.
        SalesPricesIncludeVat = false;
    }
    void TearDown() override
    {
        // The document rows are global and a conversion does not free them after use, so they are
        // emptied here before the next test.
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Cells are addressed by column letter and translated through the current map, so after a test
    // replaces the map the same helper calls write to the moved columns.
    void set(int row, int letter, const QString& text) { SetGridCellText(&grid, row, columns.column(letter), text); }
    QString cell(int row, int letter) const { return GridCellText(&grid, row, columns.column(letter)); }
    // A row of code, description, quantity, discount, price and VAT.
    void row(int r, const char* code, const char* description, const char* quantity, const char* discount,
             const char* price, const char* vat)
    {
        set(r, kCounterCode, QString::fromUtf8(code));
        set(r, kCounterDescription, QString::fromUtf8(description));
        set(r, kCounterQuantity, QString::fromUtf8(quantity));
        set(r, kCounterDiscount, QString::fromUtf8(discount));
        set(r, kCounterPrice, QString::fromUtf8(price));
        set(r, kCounterVat, QString::fromUtf8(vat));
    }
    // Copies the records out of the global linked list in list order, so what a test holds does
    // not change when a later conversion rebuilds that list.
    std::vector<Rec_DettFatt2v> rows() const
    {
        std::vector<Rec_DettFatt2v> out;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            out.push_back(r->REC);
        return out;
    }

    QTableWidget grid;
    // Starts in the standard order, with the code in column 1 and the description in column 2;
    // tests of another order assign a new map built from the parameters.
    CounterColumns columns;
};

// Expected values are listed as taxable, VAT, exempt, discount, total and receipt. The factor is
// what remains after discounts: 10+5 gives 0.9 x 0.95 = 0.855, so 100 becomes 85.5 taxable and
// 14.5 discount, with 18.81 VAT on top.
TEST(CounterTotalsTest, RowsAddUpByVatReturnAndDiscount)
{
    struct Case {
        const char* what;
        double price, quantity, factor, vat;
        bool withVat, isReturn;
        CounterTotals expected;
    };
    // An inclusive price is split by its rate: 122 at 22% is 100 plus 22. A return turns taxable,
    // VAT and total negative but leaves the discount positive, so half off a returned 100 gives
    // -50 taxable and +50 discount.
    const Case cases[] = {
        {"VAT code 0 is exempt", 10, 2, 1, 0, false, false, {0, 0, 20, 0, 20, 20}},
        {"code 122 counts 22%", 10, 1, 1, 122, false, false, {10, 2.2, 0, 0, 12.2, 12.2}},
        {"VAT-inclusive price", 122, 1, 1, 22, true, false, {100, 22, 0, 0, 122, 122}},
        {"a return counts negative", 10, 1, 1, 22, false, true, {-10, -2.2, 0, 0, -12.2, -12.2}},
        {"discount 10+5", 100, 1, 0.9 * 0.95, 22, false, false, {85.5, 18.81, 0, 14.5, 104.31, 104.31}},
        {"a discounted return keeps a positive discount", 100, 1, 0.5, 22, false, true, {-50, -11, 0, 50, -61, -61}},
        // The receipt prints 3,90 (3,904 rounded) and multiplies it.
        {"the receipt rounds the unit price first", 3.2, 3, 1, 22, false, false, {9.6, 2.112, 0, 0, 11.712, 11.7}},
    };
    for (const Case& c : cases) {
        CounterTotals t;
        AddCounterRowToTotals(t, c.price, c.quantity, c.factor, c.vat, c.withVat, c.isReturn);
        // The narrow tolerance is deliberate: running totals must stay unrounded, as in 11.712,
        // and the receipt figure alone carries rounded unit prices.
        EXPECT_NEAR(t.taxable, c.expected.taxable, 1e-9) << c.what;
        EXPECT_NEAR(t.vat, c.expected.vat, 1e-9) << c.what;
        EXPECT_NEAR(t.exempt, c.expected.exempt, 1e-9) << c.what;
        EXPECT_NEAR(t.discount, c.expected.discount, 1e-9) << c.what;
        EXPECT_NEAR(t.total, c.expected.total, 1e-9) << c.what;
        EXPECT_NEAR(t.receipt, c.expected.receipt, 1e-9) << c.what;
    }
    // Two rows at 22 %: 42,21 by the rates, 42,20 on the receipt (2 x 15,25 and 3 x 3,90); the books
    // take the receipt's total, the VAT to the cent and the taxable amount what is left.
    CounterTotals t;
    AddCounterRowToTotals(t, 12.5, 2, 1, 22, false, false);
    AddCounterRowToTotals(t, 3.2, 3, 1, 22, false, false);
    EXPECT_NEAR(t.total, 42.212, 1e-9);
    // The receipt total is 30.50 + 11.70 = 42.20 and the VAT 5.5 + 2.112 = 7.612, taken as 7.61.
    // The taxable amount is the difference, 34.59, and not the 34.60 the rows add up to, so that
    // the two parts always sum to the money taken.
    const CounterCashAmounts cash = CounterCashAmountsToTheCent(t);
    EXPECT_NEAR(cash.total, 42.20, 1e-9);
    EXPECT_NEAR(cash.vat, 7.61, 1e-9);
    EXPECT_NEAR(cash.taxable, 34.59, 1e-9);
}

// Row 1 is worth 2 x 100 x 0.855 = 171, with 29 of discount and 37.62 of VAT; row 3 has VAT 0 and
// goes to the exempt amount.
TEST_F(CounterGridTest, TotalsOfTheGridRecomputeEveryAmountAndSkipNothingUpToTheLastUsedRow)
{
    row(1, "VITE", "Vite zincata", "2", "10+5", "100", "22");
    row(3, "", "Servizio", "1", "", "10", "0");  // row 2 blank: a used position all the same
    const CounterTotals t = ComputeCounterTotals(&grid, columns, false);
    // The count is the position of the last used row, not the number of filled ones, so a blank
    // row in between does not cut off those below it.
    EXPECT_EQ(CountCounterRows(&grid, columns), 3);
    EXPECT_NEAR(t.taxable, 171, 1e-9);
    EXPECT_NEAR(t.vat, 37.62, 1e-9);
    EXPECT_NEAR(t.exempt, 10, 1e-9);
    EXPECT_NEAR(t.discount, 29, 1e-9);
    // The helper never fills the amount column, so these texts prove that computing the totals
    // also writes each row's amount into the grid.
    EXPECT_EQ(cell(1, kCounterAmount), FormatNumber(AmountFormatCode, true, 171));
    EXPECT_EQ(cell(3, kCounterAmount), FormatNumber(AmountFormatCode, true, 10));
    EXPECT_TRUE(dialogs().shown().empty());

    // A number that does not read counts 0 and is reported once for the whole run.
    set(1, kCounterQuantity, "due");
    set(3, kCounterPrice, "dieci");
    // Each row now has one unreadable factor, which makes both products 0. Two bad cells still
    // give a single message, since totals are recomputed over the whole grid and a message per
    // cell would flood the operator.
    const CounterTotals bad = ComputeCounterTotals(&grid, columns, false);
    EXPECT_NEAR(bad.total, 0, 1e-9);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().first().contains("Dati numerici errati"));
}

// The order text lists letters by position: B first puts the description in column 1 and A second
// puts the code in column 2.
TEST_F(CounterGridTest, ACustomOrderMovesEveryColumnAndTheRowsFollowIt)
{
    CurrentCounterParameters.CustomColumnOrder = true;
    CurrentCounterParameters.ColumnOrder = "BACDEFGHIJKLM";
    columns = CounterColumns::FromParameters();
    EXPECT_EQ(columns.column(kCounterDescription), 1);
    EXPECT_EQ(columns.column(kCounterCode), 2);
    EXPECT_EQ(columns.column(kCounterQuantity), 3);
    EXPECT_EQ(columns.letterOf(1), kCounterDescription);
    EXPECT_EQ(columns.letterOf(2), kCounterCode);
    // The state column lies outside the movable ones, so it has no letter and the reverse lookup
    // answers 0.
    EXPECT_EQ(columns.letterOf(kCounterStateColumn), 0);

    row(1, "VITE", "Vite zincata", "2", "", "10", "22");
    EXPECT_EQ(GridCellText(&grid, 1, 1), "Vite zincata");
    EXPECT_EQ(GridCellText(&grid, 1, 2), "VITE");
    const CounterTotals t = ComputeCounterTotals(&grid, columns, false);
    EXPECT_NEAR(t.taxable, 20, 1e-9);
    CounterGridToRows(&grid, columns, false, false);
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].CODART, "VITE");
    EXPECT_EQ(r[0].DSCR, "Vite zincata");

    // Switched off, the order text is ignored.
    CurrentCounterParameters.CustomColumnOrder = false;
    EXPECT_EQ(CounterColumns::FromParameters().column(kCounterDescription), 2);
}

// One discount text feeds three fields, 10+5+2 becoming 10, 5 and 2, and the category text
// 3-Ferramenta is read by its leading number. The bill-of-materials column holds a checked code,
// which is decoded back to record 57.
TEST_F(CounterGridTest, RowsGoToTheDocumentRowsAndComeBack)
{
    row(1, "VITE", "Vite zincata", "3", "10+5+2", "4", "22");
    set(1, kCounterUnit, "PZ");
    set(1, kCounterCategory0, "3-Ferramenta");
    set(1, kCounterCategory3, "12");
    set(1, kCounterCost, "2,5");
    SetGridCellText(&grid, 1, kCounterBomColumn, MakeCheckedCodeFromNumber(57));
    row(3, "", "Servizio", "1", "", "10", "0");
    CounterGridToRows(&grid, columns, false, false);
    auto r = rows();
    ASSERT_EQ(r.size(), 2u);  // the blank row 2 is skipped
    EXPECT_EQ(r[0].CODART, "VITE");
    EXPECT_DOUBLE_EQ(r[0].QTA1, 3);
    EXPECT_DOUBLE_EQ(r[0].SC1, 10);
    EXPECT_EQ(r[0].SC2, 5);
    EXPECT_EQ(r[0].SC_3, 2);
    EXPECT_DOUBLE_EQ(r[0].PRZ, 4);
    EXPECT_DOUBLE_EQ(r[0].IVA3, 22);
    EXPECT_EQ(r[0].UM3, "PZ");
    EXPECT_EQ(r[0].CodProd0, 3);
    EXPECT_EQ(r[0].CodProd3, 12);
    EXPECT_DOUBLE_EQ(r[0].CstUlt, 2.5);
    EXPECT_EQ(r[0].nRecDbase, 57);
    EXPECT_EQ(r[1].DSCR, "Servizio");
    EXPECT_TRUE(dialogs().shown().empty());

    // Back into a grid of another order.
    CurrentCounterParameters.CustomColumnOrder = true;
    // A shortened order text is enough: the letters it omits still need columns of their own,
    // because the discount, category and amount are read back below.
    CurrentCounterParameters.ColumnOrder = "BAC";
    columns = CounterColumns::FromParameters();
    // Emptied first, so that whatever is found afterwards can only have come from the document
    // rows.
    grid.clearContents();
    CounterRowsToGrid(&grid, columns, false);
    EXPECT_EQ(grid.rowCount(), 2 + kCounterSpareRows);
    EXPECT_EQ(GridCellText(&grid, 1, 1), "Vite zincata");
    EXPECT_EQ(cell(1, kCounterCode), "VITE");
    EXPECT_EQ(cell(1, kCounterDiscount), "10+5+2");
    EXPECT_EQ(cell(1, kCounterCategory3), "12");
    // The amount is not carried by a copied cell but worked out again from the row: 12 x 0.9 x
    // 0.95 x 0.98 = 10.0548, then formatted.
    EXPECT_EQ(cell(1, kCounterAmount), FormatNumber(AmountFormatCode, true, 3 * 4 * 0.9 * 0.95 * 0.98));
    EXPECT_EQ(GridCellText(&grid, 1, kCounterBomColumn), MakeCheckedCodeFromNumber(57));
    EXPECT_EQ(cell(2, kCounterDescription), "Servizio");
    // Rows are written back without gaps: the service typed in row 3 returns in row 2, and column
    // 0 shows its new number.
    EXPECT_EQ(GridCellText(&grid, 2, 0), "2");
    EXPECT_TRUE(CurrentDocumentRows.head() != nullptr);  // the caller empties the list
}

// With costs hidden the cell holds scrambled text, and the last argument tells the conversion to
// unscramble it before reading the number. Passing the wrong flag would make it read the masked
// text as a cost.
TEST_F(CounterGridTest, HiddenCostsAreMaskedOnScreenAndSurviveTheRoundTrip)
{
    row(1, "VITE", "Vite zincata", "1", "", "4", "22");
    const QString shown = ScrambleUserFileLine("2,5");
    set(1, kCounterCost, shown);
    CounterGridToRows(&grid, columns, false, true);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_DOUBLE_EQ(rows()[0].CstUlt, 2.5);
    grid.clearContents();
    CounterRowsToGrid(&grid, columns, true);
    EXPECT_EQ(cell(1, kCounterCost), ScrambleUserFileLine(FormatNumber(PurchaseCostFormatCode, true, 2.5)));
    // Scrambling the masked text a second time gives the plain text back, which is why one
    // function serves both directions.
    EXPECT_EQ(ScrambleUserFileLine(cell(1, kCounterCost)), FormatNumber(PurchaseCostFormatCode, true, 2.5));
    EXPECT_TRUE(dialogs().shown().empty());
}

// Problems are gathered during the conversion and reported together, first the unknown codes in
// one list, then the bad numbers. Neither drops a row, so all three remain.
TEST_F(CounterGridTest, UnknownCodesAndBadNumbersAreReportedOnceAndTheRowsStay)
{
    row(1, "X1", "Primo", "1", "", "1", "22");
    row(2, "VITE", "Vite zincata", "uno", "", "1", "22");
    row(3, "X2", "Secondo", "1", "", "1", "22");
    CounterGridToRows(&grid, columns, false, false);
    EXPECT_EQ(rows().size(), 3u);
    const QStringList texts = dialogs().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts[0].contains("Articoli non in archivio:[-X1-X2]")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains("Dati numerici errati")) << texts[1].toStdString();
}

// The third argument asks for marked rows only, but with no mark present it falls back to every
// row; when it is false, marks are ignored.
TEST_F(CounterGridTest, MarkedRowsAloneGoWhenAnyIsMarked)
{
    row(1, "A", "Uno", "1", "", "1", "22");
    row(2, "B", "Due", "1", "", "1", "22");
    CounterGridToRows(&grid, columns, true, false);
    EXPECT_EQ(rows().size(), 2u);
    SetGridCellText(&grid, 2, kCounterCopyColumn, "X");
    dialogs().Clear();
    // The two rows of the previous call are not freed in between, so a count of 1 also shows that
    // a conversion replaces the list instead of adding to it.
    CounterGridToRows(&grid, columns, true, false);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].CODART, "B");
    CounterGridToRows(&grid, columns, false, false);
    EXPECT_EQ(rows().size(), 2u);
}

TEST(CounterRowStateTest, StatesFollowTheCodeTheStockAndTheMinimum)
{
    struct Case {
        const char* what;
        CounterRowStock stock;
        const char* state;
    };
    // The numbers are the row's quantity, the stock and the minimum, and the state follows from
    // stock less quantity: 10 - 12 = -2 gives 2, 10 - 6 = 4 under a minimum of 5 gives 1, and
    // exactly 5 gives none. A quantity of 0 gives no state even with stock at -3.
    const Case cases[] = {
        {"no code", {true, false, 5, 0, 0, false}, ""},
        {"unknown code", {false, false, 5, 0, 0, false}, "3"},
        {"enough stock", {false, true, 2, 10, 0, false}, ""},
        {"remainder below zero", {false, true, 12, 10, 0, false}, "2"},
        {"below the minimum", {false, true, 6, 10, 5, false}, "1"},
        {"at the minimum", {false, true, 5, 10, 5, false}, ""},
        {"below zero wins over the minimum", {false, true, 12, 10, 5, false}, "2"},
        {"composed article with production", {false, true, 12, 10, 5, true}, ""},
        {"no quantity", {false, true, 0, -3, 5, false}, ""},
        {"a return brings stock back", {false, true, -4, 0, 2, false}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CounterRowState(c.stock), c.state) << c.what;
}

TEST_F(CounterGridTest, RowColoursFollowTheStateTheCurrentRowAndTheAmountColumns)
{
    TableRowColour2 = 0xEEEEEE;
    HighlightActiveRow = true;
    struct Case {
        const char* state;
        int row;
        int letter;
        bool current;
        int colour;
    };
    // The current row's colour replaces the state's. With no state, row 1 is white and row 2 takes
    // the alternate colour, while the quantity and amount columns darken whichever background
    // applies by 6.
    const Case cases[] = {
        {"3", 1, kCounterCode, false, 0xDDFFDD},
        {"2", 1, kCounterCode, false, 0xD2D2FF},
        {"1", 1, kCounterCode, false, 0xFFFFCC},
        {"", 1, kCounterCode, false, 0xFFFFFF},
        {"", 2, kCounterCode, false, 0xEEEEEE},
        {"3", 1, kCounterCode, true, 0xF4F1EA},
        {"", 1, kCounterQuantity, false, ShiftColourBrightness(0xFFFFFF, -6)},
        {"3", 1, kCounterAmount, false, ShiftColourBrightness(0xDDFFDD, -6)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CounterCellBackground(c.state, c.row, c.letter, c.current), c.colour) << c.state << " " << c.row;
    // With highlighting off, the current row shows its state colour again.
    HighlightActiveRow = false;
    EXPECT_EQ(CounterCellBackground("3", 1, kCounterCode, true), 0xDDFFDD);
    EXPECT_EQ(CounterCellTextColour(13, kCounterCost, true), 0xFFFFFF);
}

TEST_F(CounterGridTest, EnterMovesByTheTypeUpToColumn)
{
    struct Case {
        int typeUpTo;
        int column;
        bool justInserted;
        bool typeDescription;
        bool moves;
        CounterCell target;
    };
    // Every case starts in row 5 of a 100-row grid. A limit of 0 means Enter is not handled and
    // the target is not checked; at or past the limit it goes to column 1 of the next row. After
    // an article is placed, the jump goes one column past the description, 2 + 1 = 3, provided the
    // limit reaches that far.
    const Case cases[] = {
        {0, 3, false, false, false, {}},
        {1, 3, false, false, true, {6, 1}},   // column 1: every Enter goes to the next row
        {3, 1, false, false, true, {5, 2}},
        {3, 3, false, false, true, {6, 1}},
        {3, 1, true, false, true, {5, 3}},    // an article placed: past the description
        {3, 1, true, true, true, {5, 2}},     // unless the description is typed
        {5, 1, true, false, true, {5, 3}},
        {5, 4, false, false, true, {5, 5}},
        {5, 5, false, false, true, {6, 1}},
        {5, 13, false, false, true, {6, 1}},  // the last column
        {2, 1, true, false, true, {5, 2}},    // type-up-to before the quantity: no jump
    };
    for (const Case& c : cases) {
        CounterCell target;
        EXPECT_EQ(AdvanceCounterCursor(c.typeUpTo, columns, 5, c.column, 100, c.justInserted, c.typeDescription, target),
                  c.moves)
            << c.typeUpTo << " " << c.column;
        if (c.moves) {
            EXPECT_EQ(target.row, c.target.row) << c.typeUpTo << " " << c.column;
            EXPECT_EQ(target.column, c.target.column) << c.typeUpTo << " " << c.column;
        }
    }
    CounterCell target;
    // Rows run from 0 to 99, so the move to the next row is held at 99 instead of pointing outside
    // the grid.
    ASSERT_TRUE(AdvanceCounterCursor(3, columns, 99, 3, 100, false, false, target));
    EXPECT_EQ(target.row, 99);  // the last row stays

    // Moved columns: the code in column 2, the description in column 1.
    CurrentCounterParameters.CustomColumnOrder = true;
    CurrentCounterParameters.ColumnOrder = "BAC";
    const CounterColumns moved = CounterColumns::FromParameters();
    ASSERT_TRUE(AdvanceCounterCursor(3, moved, 5, 2, 100, true, false, target));
    EXPECT_EQ(target.column, 2);  // from the description (1) one column right
}

// Asking for row 189 leaves the 205 rows alone, but row 190, 15 short of the count, enlarges the
// grid to 340, which is 150 beyond that row. Added rows get their number in column 0 as well.
TEST(CounterGridSizeTest, TheGridGrowsNearItsEnd)
{
    QTableWidget grid;
    grid.setColumnCount(kCounterGridColumns);
    SizeCounterGrid(&grid, 4);
    EXPECT_EQ(grid.rowCount(), 205);
    GrowCounterGridFor(&grid, 189);
    EXPECT_EQ(grid.rowCount(), 205);
    GrowCounterGridFor(&grid, 190);
    EXPECT_EQ(grid.rowCount(), 340);
    EXPECT_EQ(GridCellText(&grid, 339, 0), "339");
}

}  // namespace
}  // namespace zel
