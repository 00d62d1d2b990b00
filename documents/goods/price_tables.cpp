/*
 * Builds, searches, loads and saves small grids whose row 0 holds quantity thresholds and row 1
 * the prices, with titles in column 0. The header's from, to and step fields generate the
 * thresholds, and a failed load falls back to a grid generated from the default header. Cells are
 * kept as text and parsed at each lookup with the current format codes. Saving and loading share
 * one line order: header, filler, marker, row count, column count, then the cells row by row.
 */
#include "documents/goods/price_tables.h"

#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <cmath>

namespace zel {

namespace {

// Separates the filler lines from the counts; with another value the loader would no longer find
// the grid in files already saved.
constexpr auto kMarker = "ScNfilVx9Ukj";
constexpr int kMarkerSearchLines = 1001;
// A table far beyond any quantity table a user edits; larger counts mean a damaged file.
constexpr qint64 kMaxPriceTableCells = 1'000'000;

int lastPriceTableNumber = 0;
StateResetRegistration resetPriceTables([] { lastPriceTableNumber = 0; });

// The last three are quantity from 0 to 100 in steps of 10, the thresholds a table gets when its
// file cannot be read.
const std::array<const char*, kPriceTableHeaderFields> kDefaultHeader{"", "600", "1400", "100", "700",
                                                                      "2000", "100", "0", "100", "10"};

}  // namespace

int& LastPriceTableNumber = lastPriceTableNumber;

// Cells lie row after row: in a grid of 12 columns, row 1 column 3 is element 15. Positions
// outside the grid read as empty text, and setCell ignores them.
QString PriceTable::cell(int row, int column) const
{
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return {};
    return cells[size_t(row) * size_t(columns) + size_t(column)];
}

void PriceTable::setCell(int row, int column, const QString& text)
{
    if (row >= 0 && row < rows && column >= 0 && column < columns)
        cells[size_t(row) * size_t(columns) + size_t(column)] = text;
}

// Discards all the contents, even when the size stays the same.
void PriceTable::resize(int rowCount, int columnCount)
{
    rows = std::max(rowCount, 0);
    columns = std::max(columnCount, 0);
    cells.assign(size_t(rows) * size_t(columns), QString());
}

// Keeps the current size, so the titles only appear if the grid already has two rows and a column.
void PriceTable::clear(const QString& annotation)
{
    for (int i = 0; i < kPriceTableHeaderFields; ++i)
        header[size_t(i)] = QString::fromLatin1(kDefaultHeader[size_t(i)]);
    header[kPriceTableAnnotation] = annotation;
    std::fill(cells.begin(), cells.end(), QString());
    setCell(0, 0, QStringLiteral("Quantità"));
    setCell(1, 0, QStringLiteral("Prezzo"));
}

QString PriceTableFilePath(int number)
{
    return BuildFilePathWithExtension(ArchiveRootFolder, QStringLiteral("TabPrz") + QString::number(number),
                                      QStringLiteral("tbp"));
}

// Resizing empties the grid, so prices entered earlier are lost. If the step is not positive or
// the range is empty, only column 1 remains and holds the "to" quantity.
void BuildQuantityTable(PriceTable& table)
{
    bool numericError = false;
    const double from = ParseNumberFlag(table.header[kPriceTableQuantityFrom], QuantityFormatCode, numericError);
    const double to = ParseNumberFlag(table.header[kPriceTableQuantityTo], QuantityFormatCode, numericError);
    const double step = ParseNumberFlag(table.header[kPriceTableQuantityStep], 17, numericError);
    int columns = 2;
    if (step > 0 && from < to) {
        // A tiny step over a wide range would ask for more cells than a table may hold (and than
        // its file could be read back with): the thresholds stop there and "to" closes the row.
        const double steps = std::nearbyint((to - from) / step);  // halves to even
        // The extra 2 are the title column and the closing "to" column. From 0 to 100 by 10 makes
        // 12 columns: 0 to 90 in columns 1 to 10, 100 in column 11. From 0 to 25 by 10, 2.5 rounds
        // to 2, giving 0, 10 and 25.
        columns = int(std::min(steps, double(kMaxPriceTableCells / 2 - 2))) + 2;
    }
    table.resize(2, columns);
    table.setCell(0, 0, QStringLiteral("Quantità"));
    table.setCell(1, 0, QStringLiteral("Prezzo"));
    int column = 1;
    double value = from;
    while (column <= columns - 2 && value <= to) {
        table.setCell(0, column, FormatNumber(QuantityFormatCode, false, value));
        value += step;
        ++column;
    }
    table.setCell(0, column, FormatNumber(QuantityFormatCode, false, to));
    ReportNumericError(numericError, QString());
}

// Needs thresholds in ascending order, since the walk stops at the first one above the quantity.
// With 0, 10 and 20, a quantity of 9 takes column 1, 10 takes column 2 and 500 stays in the last
// column. The first threshold is never tested.
double LookupPriceByQuantity(const PriceTable& table, double quantity)
{
    bool numericError = false;
    int c = 1;
    while (c < table.columns - 1 && ParseNumberFlag(table.cell(0, c + 1), QuantityFormatCode, numericError) <= quantity)
        ++c;
    const double price = ParseNumberFlag(table.cell(1, c), SalesPriceFormatCode, numericError);
    ReportNumericError(numericError, QString());
    return price;
}

bool LoadPriceTable(const QString& path, const QString& description, PriceTable& table)
{
    // Guarantees room for the titles that clear writes.
    table.resize(2, std::max(table.columns, 2));
    table.clear(description);
    // Works from the default header that clear has just set, so it must run before any stored
    // header field is copied in.
    const auto fail = [&] {
        BuildQuantityTable(table);
        return false;
    };
    // A blank path leaves just the cleared grid, without generated thresholds.
    if (path.trimmed().isEmpty())
        return false;
    TextFile file;
    file.OpenRead(path);
    if (!CheckReadIOResult(QStringLiteral("CaricaDa")))
        return fail();
    std::vector<QString> lines;
    while (!file.AtEnd())
        lines.push_back(file.ReadLine());
    file.Close();
    size_t next = 0;
    // Past the end it gives empty text, so a file cut short yields empty cells for the rest.
    const auto readLine = [&] { return next < lines.size() ? lines[next++] : QString(); };
    QString headerLine = readLine();
    // Searching for the marker instead of counting lines lets the amount of filler vary.
    for (int searched = 0; searched < kMarkerSearchLines && next < lines.size(); ++searched)
        if (readLine() == QLatin1String(kMarker))
            break;
    bool numericError = false;
    // The product below is taken in 64 bits, as counts such as 100000 by 100000 would overflow an
    // int.
    const int rows = ParseIntegerFlag(readLine().trimmed(), numericError);
    const int columns = ParseIntegerFlag(readLine().trimmed(), numericError);
    ReportNumericError(numericError, path);
    // Absurd counts are damage, not a table: refused before any memory is taken.
    if (rows < 0 || columns < 0 || qint64(rows) * qint64(columns) > kMaxPriceTableCells)
        return fail();
    table.resize(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            table.setCell(r, c, TrimAndRemoveControlChars(readLine()));
    // The fields are taken from the left in header order, and the stored annotation replaces the
    // description passed in.
    for (int i = 0; i < kPriceTableHeaderFields; ++i)
        table.header[size_t(i)] = TakePipeField(headerLine);
    return true;
}

bool SavePriceTable(const QString& path, const PriceTable& table)
{
    if (path.trimmed().isEmpty())
        return false;
    QString header;
    // A pipe inside a field becomes a space, since it would otherwise split the field and shift
    // those after it. The replacement works on a copy, leaving the table unchanged.
    for (const QString& field : table.header)
        header += AppendPipeField(TrimAndRemoveControlChars(QString(field).replace(u'|', u' ')));
    TextFile file;
    file.OpenRewrite(path);
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")))
        return false;
    file.WriteLine(header);
    for (int i = 0; i < 12; ++i)
        file.WriteLine(QString());
    file.WriteLine(QLatin1String(kMarker));
    file.WriteLine(QString::number(table.rows));
    file.WriteLine(QString::number(table.columns));
    for (int r = 0; r < table.rows; ++r)
        for (int c = 0; c < table.columns; ++c)
            file.WriteLine(TrimAndRemoveControlChars(table.cell(r, c)));
    // Success depends on closing as well as opening, so callers should rely on this result.
    return file.Close();
}

}  // namespace zel
