/*
 * Checks how the shared list of document rows is turned into grid text, headings and colours, from
 * an empty list to 10,000 rows. The fixture's AddRow appends to that list, FillDetailRowsGrid
 * copies it into the fixture's own table, and cell reads the result back. The grid does not follow
 * the list by itself, so rows and settings are changed first and the fill comes after. The column
 * order is a shared setting too, and a fill takes it as it stands at that moment.
 */
#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/detail_columns.h"
#include "documents/detail_rows_grid.h"
#include "documents/document_records.h"
#include "testsupport/program_folder_fixture.h"

#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace zel {
namespace {

class DetailRowsGridTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        FreeDetailRows();
    }
    void TearDown() override
    {
        // The row list is global and outlives the fixture object, unlike grid, so it is emptied
        // here as well as in SetUp.
        FreeDetailRows();
        test::ProgramFolderTest::TearDown();
    }
    // Each row gets a 10% discount and 22% VAT, and the expected amounts count on the discount.
    // The returned row is the one in the list, so a test can still change it before the fill; the
    // pointer is good until FreeDetailRows.
    static ARTC* AddRow(const QString& code, double quantity, double price, const QString& description = QString())
    {
        ARTC row;
        row.REC.CODART = code;
        row.REC.DSCR = description;
        row.REC.QTA1 = quantity;
        row.REC.PRZ = price;
        row.REC.SC1 = 10;
        row.REC.IVA3 = 22;
        return AppendDetailRow(row);
    }
    QString cell(int row, int column) const { return GridCellText(&grid, row, column); }

    QTableWidget grid;
};

TEST_F(DetailRowsGridTest, DefaultColumnsCaptionsAmountsAndColours)
{
    FreeGoodsVatOn = true;
    AddRow(QStringLiteral("VITE"), 2, 10, QStringLiteral("Vite"));
    // Omaggio in the description makes this row free goods, whose amount must stay blank.
    AddRow(QStringLiteral("DADO"), 1, 8, QStringLiteral("Omaggio dado"));
    FillDetailRowsGrid(&grid, false, true, false);
    EXPECT_EQ(grid.columnCount(), kDetailRowsGridColumns);
    EXPECT_EQ(grid.rowCount(), 3);
    const QStringList captions = {"N.", "Codice", "Descrizione", "Quantità", "%Sc", "Prezzo vend", "Importo", "IVA", "UM", "Colli"};
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(cell(0, c), captions[c]) << c;
    EXPECT_EQ(cell(0, 14), "C1");
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(1, 1), "VITE");
    EXPECT_EQ(cell(1, 3), FormatNumber(QuantityFormatCode, true, 2));
    // 2 x 10 = 20, less the 10% set by AddRow, is 18.
    EXPECT_EQ(cell(1, 6), FormatNumber(AmountFormatCode, true, 18));
    EXPECT_EQ(cell(2, 6), "");  // free goods
    FillDetailRowsGrid(&grid, false, false, false);
    EXPECT_EQ(cell(0, 5), "Costo acqu");

    EXPECT_EQ(GetDetailRowsColumnColor(1), 0x800000);
    EXPECT_EQ(GetDetailRowsColumnColor(2), 0x800000);
    EXPECT_EQ(GetDetailRowsColumnColor(5), 0x000080);
    EXPECT_EQ(GetDetailRowsColumnColor(4), 0x0000FF);
    EXPECT_EQ(GetDetailRowsColumnColor(7), 0);
    EXPECT_EQ(GetDetailRowsRowColor(1, 1), 0xFFFFFF);
    EXPECT_EQ(GetDetailRowsRowColor(1, 2), TableRowColour);
    // Row 2 has the table colour where row 1 is white; the amount column shifts the brightness of
    // that colour by -6.
    EXPECT_EQ(GetDetailRowsRowColor(6, 2), ShiftColourBrightness(TableRowColour, -6));
    for (int c : {3, 4, 5, 6, 7})
        EXPECT_TRUE(IsDetailRowsNumericColumn(c)) << c;
    EXPECT_FALSE(IsDetailRowsNumericColumn(1));
}

TEST_F(DetailRowsGridTest, DocumentNumbersYearsAndSeries)
{
    ARTC* row = AddRow(QStringLiteral("VITE"), 1, 1);
    row->ecNdoc = 1234;
    // The series travels inside the year as a multiple of 9999999: 2 x 9999999 + 2024 reads as
    // 2024 in series C, while a plain 7 is year 07 in series A.
    row->ecAnno = 2 * 9999999 + 2024;
    ARTC* second = AddRow(QStringLiteral("DADO"), 1, 1);
    second->ecNdoc = 5;
    second->ecAnno = 7;
    FillDetailRowsGrid(&grid, true, true, true);
    // The year is an added column, which moves the code from 1 to 2.
    EXPECT_EQ(grid.columnCount(), kDetailRowsGridColumns + 1);
    EXPECT_EQ(cell(0, 0), "N.Doc");
    EXPECT_EQ(cell(0, 1), "Anno");
    EXPECT_EQ(cell(0, 2), "Codice");
    EXPECT_EQ(cell(1, 0), FormatInteger(1234));
    EXPECT_EQ(cell(1, 1), "2024/C");
    EXPECT_EQ(cell(2, 1), "07/A");
    EXPECT_EQ(cell(1, 2), "VITE");
    // Without the request and with a single series: the year alone.
    FillDetailRowsGrid(&grid, true, true, false);
    EXPECT_EQ(cell(1, 1), "2024");
}

TEST_F(DetailRowsGridTest, CustomOrderWithoutCostLetterAndItsLimit)
{
    AddRow(QStringLiteral("VITE"), 1, 1, QStringLiteral("Vite"));
    DetailColumnOrderOn = true;
    // N is dropped, so O (the first extra column) takes position 14 instead of 15.
    DetailColumnOrder = QStringLiteral("BACDEFGHIJKLMNOPQRST");
    FillDetailRowsGrid(&grid, false, true, false);
    EXPECT_EQ(cell(0, 1), "Descrizione");
    EXPECT_EQ(cell(0, 2), "Codice");
    EXPECT_EQ(cell(1, 1), "Vite");
    EXPECT_EQ(cell(0, 14), "C1");
    EXPECT_EQ(GetDetailRowsColumnColor(1), 0x800000);
    // A letter beyond the last column keeps its default place.
    DetailColumnOrder = QStringLiteral("BACDEFGHIJKLMNOPQRS      T");
    FillDetailRowsGrid(&grid, false, true, false);
    // T is the 26th character of the order. It falls back to place 20, less one for the dropped N:
    // 19.
    EXPECT_EQ(cell(0, 19), "C6");
}

// A list longer than 9,998 rows is shown whole: no row is left out without a word.
// An order that leaves a letter out puts that column after the others, never over another one.
TEST_F(DetailRowsGridTest, ALetterLeftOutOfTheOrderGoesAfterTheOthers)
{
    AddRow(QStringLiteral("VITE"), 1, 1, QStringLiteral("Vite"));
    DetailColumnOrderOn = true;
    DetailColumnOrder = QStringLiteral("BACEFGHIJKLMNOPQRST");  // D (the discount) left out
    FillDetailRowsGrid(&grid, false, true, false);
    EXPECT_EQ(cell(0, 1), "Descrizione");
    EXPECT_EQ(cell(0, 2), "Codice");
    EXPECT_EQ(cell(0, 3), "Quantità");
    EXPECT_EQ(cell(0, 4), "Prezzo vend");
    // D follows the 18 columns that are left once N is dropped as well, hence 19; in the shared
    // table below N still counts, and D is at 20.
    EXPECT_EQ(cell(0, 19), "%Sc");
    QStringList captions;
    for (int c = 1; c < grid.columnCount(); ++c)
        captions << cell(0, c);
    const qsizetype shown = captions.size();
    captions.removeDuplicates();
    EXPECT_EQ(captions.size(), shown);
    ResetDetailColumnOrder();
    std::vector<int> positions(DetailColumnPositions.begin(), DetailColumnPositions.end());
    EXPECT_EQ(positions[3], 20);
    // adjacent_find sees only equal neighbours, so the positions are sorted first.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end());
}

TEST_F(DetailRowsGridTest, EmptyListAndAListOfMoreThan9998Rows)
{
    FillDetailRowsGrid(&grid, false, true, false);
    // An empty list still leaves one blank row under the headings.
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(cell(1, 1), "");
    for (int i = 1; i <= 10000; ++i)
        AddRow(QString::number(i), 1, 1);
    FillDetailRowsGrid(&grid, false, true, false);
    EXPECT_EQ(grid.rowCount(), 10001);
    EXPECT_EQ(cell(9998, 1), "9998");
    EXPECT_EQ(cell(9999, 1), "9999");
    EXPECT_EQ(cell(10000, 1), "10000");
    EXPECT_EQ(cell(10000, 0), "10000");
    // A shorter list blanks the rows left from before.
    FreeDetailRows();
    AddRow(QStringLiteral("A"), 1, 1);
    ResetGridRows(&grid, 5);
    EXPECT_EQ(grid.rowCount(), 5);
    // ResetGridRows sizes and blanks the table without looking at the list: A has been added there
    // but would need another fill to show.
    EXPECT_EQ(cell(1, 1), "");
}

}  // namespace
}  // namespace zel
