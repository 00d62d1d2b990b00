// Quantity price tables: the file format, the quantity table, the lookup by quantity and the
// look-up without a window that the counter and the document rows use.

#include "documents/goods/price_tables.h"

#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "retail/retail_services.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

namespace zel {
namespace {

// Checks quantity price tables in memory and on disk, inside a temporary program folder. A table
// goes out through SavePriceTable and comes back through LoadPriceTable or OpenArticlePriceTable,
// while read and write go round that code to the raw bytes. The lookups share two globals:
// OneQuantityPriceTablePerArticle, which changes what a missing file means, and
// LastPriceTableNumber, which keeps the last table found. ArchiveRootFolder has to be set before a
// table path is built.
class PriceTablesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // The flag is a global and some tests leave it true, so it is set back here.
        OneQuantityPriceTablePerArticle = false;
    }
    // Thresholds 1, 10, 50 with prices 5, 4, 3.
    static PriceTable steps()
    {
        // Row 0 holds the thresholds and row 1 the prices; column 0 is left for the captions, so
        // the values start at column 1.
        PriceTable t;
        t.resize(2, 4);
        t.clear(QString());
        const char* const cells[2][3] = {{"1", "10", "50"}, {"5", "4", "3"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 1; c <= 3; ++c)
                t.setCell(r, c, QString::fromLatin1(cells[r][c - 1]));
        return t;
    }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The helper returns void because ASSERT_TRUE needs it; a failure there ends the helper, not
    // the test that called it.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(PriceTablesTest, ATableIsWrittenInItsFileFormat)
{
    ASSERT_TRUE(SavePriceTable(PriceTableFilePath(7), steps()));
    EXPECT_TRUE(PriceTableFilePath(7).endsWith("Dati/Archivi/TabPrz7.tbp")) << PriceTableFilePath(7).toStdString();
    QByteArray expected = "|600|1400|100|700|2000|100|0|100|10|\r\n";
    for (int i = 0; i < 12; ++i)
        expected += "\r\n";
    // The counts 2 and 4 come first, then 2 * 4 = 8 cells row by row. The byte e0 is the Latin-1
    // "à", so the caption takes one byte per letter.
    expected += "ScNfilVx9Ukj\r\n2\r\n4\r\nQuantit\xe0\r\n1\r\n10\r\n50\r\nPrezzo\r\n5\r\n4\r\n3\r\n";
    EXPECT_EQ(read(PriceTableFilePath(7)), expected);
}

TEST_F(PriceTablesTest, SavingAndLoadingKeepHeaderAndCellsAndTurnAPipeIntoABlank)
{
    PriceTable t = steps();
    // The pipe separates the header fields in the file; kept inside the annotation it would shift
    // the fields after it.
    t.header[kPriceTableAnnotation] = "Vite|M6";
    t.header[1] = "700";
    t.header[kPriceTableQuantityStep] = "5";
    ASSERT_TRUE(SavePriceTable(PriceTableFilePath(3), t));
    PriceTable back;
    ASSERT_TRUE(LoadPriceTable(PriceTableFilePath(3), "ignorata", back));
    EXPECT_EQ(back.header[kPriceTableAnnotation], "Vite M6");
    // Index 0, the annotation, is left out because saving has changed it.
    for (int i = 1; i < kPriceTableHeaderFields; ++i)
        EXPECT_EQ(back.header[size_t(i)], t.header[size_t(i)]) << i;
    EXPECT_EQ(back.rows, 2);
    EXPECT_EQ(back.columns, 4);
    EXPECT_EQ(back.cells, t.cells);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(PriceTablesTest, ThePriceStepsWithTheQuantity)
{
    const PriceTable t = steps();
    // A quantity below the first threshold (0.5 under 1) still gets the first price, 10 already
    // gets the price of its own step, 49.9 stays on it, and 500 keeps the last price.
    const std::pair<double, double> cases[] = {{0.5, 5}, {10, 4}, {49.9, 4}, {500, 3}};
    for (const auto& [quantity, price] : cases)
        EXPECT_EQ(LookupPriceByQuantity(t, quantity), price) << quantity;
    // The look-up of the counter takes the quantity without its sign.
    ASSERT_TRUE(SavePriceTable(PriceTableFilePath(2), t));
    bool found = false;
    EXPECT_EQ(OpenArticlePriceTable(2, "Vite", 2, 0, 0, -20, found), 4);
    EXPECT_TRUE(found);
    EXPECT_EQ(LastPriceTableNumber, 2);
}

TEST_F(PriceTablesTest, TheQuantityTableRunsFromFromToToByStep)
{
    struct Case {
        const char* from;
        const char* to;
        const char* step;
        int columns;
        double lastStep;  // the threshold in the column before the last
        double last;
    };
    // The column count includes the captions: 0 to 100 by 10 gives 11 thresholds and 12 columns.
    // With 95 as the end, 0 to 90 gives 10 thresholds and 95 closes the row, again 12. A step of 0
    // leaves the end alone. At the limit, column 499998 holds 499997 and the last one still holds
    // the end.
    for (const Case& c : {Case{"0", "100", "10", 12, 90, 100}, Case{"0", "95", "10", 12, 90, 95},
                          Case{"5", "5", "1", 2, 0, 5}, Case{"0", "100", "0", 2, 0, 100},
                          // Too many steps: no more columns than a table file may hold.
                          Case{"0", "1000000000", "1", 500000, 499997, 1000000000}}) {
        SCOPED_TRACE(std::string(c.to) + " by " + c.step);
        PriceTable t;
        t.clear(QString());
        t.header[kPriceTableQuantityFrom] = c.from;
        t.header[kPriceTableQuantityTo] = c.to;
        t.header[kPriceTableQuantityStep] = c.step;
        BuildQuantityTable(t);
        ASSERT_EQ(t.columns, c.columns);
        EXPECT_EQ(t.rows, 2);
        EXPECT_EQ(t.cell(0, 0), "Quantità");
        EXPECT_EQ(t.cell(1, 0), "Prezzo");
        EXPECT_EQ(t.cell(0, c.columns - 1), FormatNumber(QuantityFormatCode, false, c.last));
        if (c.columns > 2) {
            EXPECT_EQ(t.cell(0, 1), FormatNumber(QuantityFormatCode, false, 0));
            EXPECT_EQ(t.cell(0, c.columns - 2), FormatNumber(QuantityFormatCode, false, c.lastStep));
        }
        EXPECT_EQ(t.cell(1, 1), "");
    }
}

TEST_F(PriceTablesTest, TheLookUpWithoutWindowOnNoTableOrAMissingFile)
{
    struct Case {
        int number;
        bool onePerArticle;
        bool found;
    };
    LastPriceTableNumber = 5;
    for (const Case& c : {Case{0, false, false}, Case{-3, true, false}, Case{9, false, true}, Case{9, true, false}}) {
        SCOPED_TRACE(c.number);
        OneQuantityPriceTablePerArticle = c.onePerArticle;
        // Starts as the opposite of the expected answer, so a flag left untouched fails.
        bool found = !c.found;
        EXPECT_EQ(OpenArticlePriceTable(c.number, "Vite", 2, 0, 0, 10, found), 0);
        EXPECT_EQ(found, c.found);
        // The 5 set before the loop survives: a lookup that loads no table does not replace the
        // last number.
        EXPECT_EQ(LastPriceTableNumber, 5);
    }
    EXPECT_FALSE(QFile::exists(PriceTableFilePath(9)));
}

TEST_F(PriceTablesTest, DamagedCountsAreReportedAndAbsurdOnesRefused)
{
    QByteArray head = "|||||||||||\r\n";
    for (int i = 0; i < 12; ++i)
        head += "\r\n";
    head += "ScNfilVx9Ukj\r\n";
    // Counts that do not read: one message naming the file.
    write(PriceTableFilePath(4), head + "due\r\n4\r\n");
    PriceTable t;
    // Unreadable counts still count as a load, with a message; only the absurd ones below make it
    // return false.
    EXPECT_TRUE(LoadPriceTable(PriceTableFilePath(4), QString(), t));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().first().contains("Dati numerici errati"));
    EXPECT_TRUE(dialogs().texts().first().contains("TabPrz4.tbp")) << dialogs().texts().first().toStdString();
    // Counts no table has: not loaded, the price is 0 and nothing huge is allocated.
    write(PriceTableFilePath(5), head + "2000000000\r\n2000000000\r\nQuantità\r\n");
    EXPECT_FALSE(LoadPriceTable(PriceTableFilePath(5), QString(), t));
    EXPECT_EQ(t.rows, 2);
    OneQuantityPriceTablePerArticle = true;
    bool found = true;
    LastPriceTableNumber = 0;
    EXPECT_EQ(OpenArticlePriceTable(5, "Vite", 2, 0, 0, 10, found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(LastPriceTableNumber, 0);
    // Lines missing at the end give empty cells.
    write(PriceTableFilePath(6), head + "2\r\n3\r\nQuantità\r\n1\r\n");
    // The counts ask for 2 * 3 = 6 cells and the file gives two.
    ASSERT_TRUE(LoadPriceTable(PriceTableFilePath(6), QString(), t));
    EXPECT_EQ(t.cell(0, 1), "1");
    EXPECT_EQ(t.cell(1, 2), "");
}

}  // namespace
}  // namespace zel
