/*
 * Builds a grid of articles by month from the stock ledgers, with quantities or amounts.
 * BuildStockSummaryRows lays out the heading and the article rows; ComputeMonthlyStockSummary then
 * clears the figures, reads the ledgers year by year, adds each accepted movement to its article
 * and month, and has WriteStockSummaryTotals close the grid. Afterwards rows without a total can
 * be removed, and rows with the same extra field value merged. Row 0 is the heading, rows 1 to
 * grid.articles are the articles, and the cells hold formatted text that is parsed again for each
 * sum.
 */
#include "warehouse/monthly_stock_summary.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/lookup_tables.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

namespace zel {

namespace {

constexpr int kPlainNumberCode = 17;

double cellNumber(const QString& text)
{
    return ParseNumberOrZero(text, kPlainNumberCode);
}

QString numberText(double value, int format)
{
    return FormatNumber(format, true, value);
}

// Only a movement dated 1 January that carries this mark is an opening one; the date or the mark
// alone is not enough.
bool isOpeningMovement(const REC_PNOT2v& m)
{
    return m.PNG == 1 && m.PNM == 1 && m.nBolFat.trimmed() == QLatin1String("DA_INV");
}

}  // namespace

std::array<QString, kSummaryColumns>& StockSummaryGrid::row(int r)
{
    // The spare rows avoid a resize for each new row: asking for row 14 of a grid of 14 makes 44.
    // Growing may move the cells, so a reference taken earlier must not be used after it.
    if (r >= rowCount())
        cells.resize(size_t(r) + 30);
    return cells[size_t(r)];
}

QString SummaryMonthHeading(int month)
{
    static const char* const kMonths[] = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                                          "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(kMonths[month - 1]) : QString();
}

bool SummaryTextMatches(const QString& pattern, QString value, const SummaryTextMatch& match)
{
    // Cutting the value to the pattern's length makes the comparison a test of its beginning:
    // pattern RO accepts Roma. Only the value is put in upper case, so the pattern must already
    // be.
    if (match.partial)
        value.truncate(pattern.length());
    value = value.toUpper();
    bool result;
    // The first case looks for the pattern in the value, the second for the value in the pattern,
    // so as a list RM MI accepts mi. If both are set, contained wins.
    if (match.contained)
        result = value.contains(pattern);
    else if (match.list)
        result = pattern.contains(value);
    else
        result = pattern == value;
    return match.different ? !result : result;
}

bool LoadExtraFieldTable(const RecArchivio* articles, int field)
{
    if (!articles || field < 1 || field > articles->Arita)
        return false;
    const QString table = articles->DatiCampi[size_t(field)].NFTAB;
    if (IsNoTableName(table))
        return false;
    LoadLookupTable(GetLookupTablePath(table, false), true);
    return true;
}

QString ExtraFieldComment(const QString& value)
{
    QString comment;
    LookupTableComment(QString(), value, QString(), comment);
    return comment.trimmed().isEmpty() ? QStringLiteral("-") : comment;
}

void SetSummarySide(MonthlySummaryOptions& o, bool sales)
{
    o.sales = sales;
    for (int type : {0, 1, 2})
        o.types[size_t(type)] = !sales;
    for (int type : {3, 4, 5})
        o.types[size_t(type)] = sales;
}

QString LedgerMovementFault(const REC_PNOT2v& m, int year)
{
    if (m.PNA != year)
        return QStringLiteral("nella data");
    if (m.QTA == 0)
        return QStringLiteral("nella quantità");
    if (m.PnImporto + m.PnCosto == 0)
        return QStringLiteral("nel prezzo");
    return {};
}

int CountSelectedArticles(const RecArchivio* articles)
{
    int selected = 0;
    if (articles)
        for (const ELEM& element : articles->Elements)
            selected += element.ValidoSel ? 1 : 0;
    return selected;
}

int HeadExtraField(const RecArchivio* articles, int extraField, QString& nameHeading, QString& commentHeading)
{
    if (extraField <= 0 || !articles || extraField > articles->Arita)
        return 0;
    nameHeading = GetArchiveFieldName(articles, extraField);
    commentHeading = QStringLiteral("Commento");
    return extraField;
}

// rowCells supplies the cells of each row, numbered from 1 without gaps, and must offer at least
// extraColumn + 2 of them when an extra field is shown. articles must not be null.
int FillArticleRows(RecArchivio* articles, int extraField, int extraColumn,
                    const std::function<QString*(int row, ELEM& element)>& rowCells)
{
    const bool table = extraField && LoadExtraFieldTable(articles, extraField);
    int rows = 0;
    for (ELEM& element : articles->Elements) {
        if (!element.ValidoSel)
            continue;
        if (GetElementPredefinedValueTrim(articles, &element, FieldRole::ArticleNoInventory) == QLatin1String("1")) {
            // Taking the article out of the selection changes the archive's own element list, so a
            // count of selected articles made afterwards is lower.
            element.ValidoSel = false;
            continue;
        }
        QString* cells = rowCells(++rows, element);
        cells[0] = QString::number(rows);
        cells[1] = GetElementPredefinedValueTrim(articles, &element, 1);
        cells[2] = GetElementPredefinedValueTrim(articles, &element, 3);
        if (extraField) {
            const QString value = GetElementFieldValueTrim(articles, &element, extraField);
            // The dash gives articles without a value a shared key when GroupStockSummaryRows
            // merges by this column.
            cells[extraColumn] = value.isEmpty() ? QStringLiteral("-") : value;
            cells[extraColumn + 1] = table ? ExtraFieldComment(value) : QStringLiteral("-");
        }
    }
    return rows;
}

void BuildStockSummaryRows(StockSummaryGrid& grid, RecArchivio* articles, int extraField)
{
    // Four rows beyond the articles hold the heading, a blank row, the totals and the averages: 10
    // articles give 14 rows, with totals in row 12 and averages in row 13.
    grid.cells.assign(size_t(CountSelectedArticles(articles)) + 4, {});
    grid.articles = 0;
    auto& head = grid.cells[0];
    head[0] = QStringLiteral("N.");
    head[1] = QStringLiteral("Codice");
    head[2] = QStringLiteral("Descrizione");
    for (int m = 1; m <= 12; ++m)
        head[size_t(kSummaryFirstMonthColumn + m - 1)] = SummaryMonthHeading(m);
    head[kSummaryTotalColumn] = QStringLiteral("Totale");
    extraField = HeadExtraField(articles, extraField, head[kSummaryExtraColumn], head[kSummaryCommentColumn]);
    if (!articles)
        return;
    FillArticleRows(articles, extraField, kSummaryExtraColumn, [&grid](int row, ELEM&) {
        grid.articles = row;
        return grid.row(row).data();
    });
}

bool SummaryMovementPasses(const REC_PNOT2v& m, const MonthlySummaryOptions& o)
{
    if (m.TpMovPN < o.types.size() && !o.types[m.TpMovPN])
        return false;
    const QString* values[] = {&m.ForCli, &m.PnCitta, &m.PnProv, &m.PnZona};
    // Every filter that is on must accept the movement; this order of fields is also the order of
    // filterOn and filterText.
    for (size_t i = 0; i < 4; ++i)
        if (o.filterOn[i] && !SummaryTextMatches(o.filterText[i], *values[i], o.match))
            return false;
    return true;
}

// Inserting a code again replaces its row, so counting down leaves the lowest one. The index
// stores row numbers and is stale once rows are merged or removed.
SummaryRowIndex::SummaryRowIndex(const StockSummaryGrid& grid, int codeColumn)
{
    // Later rows of a code never replace the first, as a scan from row 1 finds the first.
    for (int r = grid.articles; r >= 1; --r)
        rows_.insert(grid.at(r, codeColumn), r);
}

void AddMovementToSummary(StockSummaryGrid& grid, const SummaryRowIndex& index, const REC_PNOT2v& m, int year,
                          const MonthlySummaryOptions& o, QStringList& report)
{
    const int key = MakeDateKey35(m.PNG, m.PNM, m.PNA);
    if (key < o.firstDate || (o.lastDate > 0 && key > o.lastDate))
        return;
    if (!o.sales && o.excludeOpening && isOpeningMovement(m))
        return;
    const int row = index.rowOf(m.CodArt3);
    if (row < 1)
        return;
    // A rate of 22 gives 1.22; the factor touches amounts, never quantities.
    const double vat = o.vatIncluded ? 1 + double(m.PnIva) / 100 : 1;
    const bool validMonth = m.PNM >= 1 && m.PNM <= 12;
    const bool passes = SummaryMovementPasses(m, o);
    if (passes && validMonth) {
        const double value = o.amounts ? (o.sales ? m.PnImporto : m.PnCosto) * vat : m.QTA;
        const int format = o.amounts ? DocumentTotalsFormatCode : QuantityFormatCode;
        // March goes to the first month column plus 2. Years are not kept apart, so March of each
        // year read adds to the same cell.
        QString& cell = grid.row(row)[size_t(kSummaryFirstMonthColumn + m.PNM - 1)];
        cell = AddToNumberText(cell, format, value);
    }
    if (!o.errorList)
        return;
    QString fault = LedgerMovementFault(m, year);
    if (fault.isEmpty() && passes && !validMonth)
        fault = QStringLiteral("nella data");
    if (fault.isEmpty())
        return;
    REC_PNOT2v shown = m;
    shown.PnImporto *= vat;
    shown.PnCosto *= vat;
    report << InventoryErrorReportLine(shown, fault);
}

bool ComputeMonthlyStockSummary(StockSummaryGrid& grid, const MonthlySummaryOptions& o, QStringList& report)
{
    int count = 0;
    // Counting first lets the function give up before it clears anything, so earlier figures stay
    // in the grid.
    for (int year = o.firstYear; year <= o.lastYear; ++year)
        count += CountStockMovements(year, false);
    if (count == 0) {
        ShowError(QStringLiteral("Prima nota non trovata"));
        return false;
    }
    if (o.errorList)
        report = InventoryErrorReportHead();
    // Movements are added to what a cell holds, so without this a second computation would add its
    // figures to those of the first.
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = kSummaryFirstMonthColumn; c <= kSummaryTotalColumn; ++c)
            grid.cells[size_t(r)][size_t(c)].clear();
    for (int r = grid.articles + 1; r < grid.rowCount(); ++r)
        grid.cells[size_t(r)][2].clear();
    const SummaryRowIndex index(grid);
    for (int year = o.firstYear; year <= o.lastYear; ++year) {
        if (!OpenStockLedger(year, true, false))
            continue;
        REC_PNOT2v m;
        for (bool more = ReadFirstStockMovement(m); more; more = ReadStockMovement(m, -1))
            AddMovementToSummary(grid, index, m, year, o, report);
        ChiudiPnot(year);
    }
    WriteStockSummaryTotals(grid, o.amounts ? DocumentTotalsFormatCode : QuantityFormatCode);
    return true;
}

void WriteStockSummaryTotals(StockSummaryGrid& grid, int format)
{
    const int n = grid.articles;
    double all = 0;
    std::array<double, 12> months{};
    for (int r = 1; r <= n; ++r) {
        auto& cells = grid.row(r);
        double total = 0;
        for (int m = 0; m < 12; ++m) {
            const double value = cellNumber(cells[size_t(kSummaryFirstMonthColumn + m)]);
            months[size_t(m)] += value;
            total += value;
        }
        cells[kSummaryTotalColumn] = numberText(total, format);
        // The grand total adds up the row totals as formatted, so it agrees with the figures
        // shown.
        all += cellNumber(cells[kSummaryTotalColumn]);
    }
    auto& totals = grid.row(n + 2);
    totals[2] = QStringLiteral("Totali");
    auto& averages = grid.row(n + 3);
    averages[2] = QStringLiteral("Media mensile");
    for (int m = 0; m < 12; ++m) {
        totals[size_t(kSummaryFirstMonthColumn + m)] = numberText(months[size_t(m)], format);
        averages[size_t(kSummaryFirstMonthColumn + m)] = numberText(DivideOrZero(n, months[size_t(m)]), format);
    }
    totals[kSummaryTotalColumn] = numberText(all, format);
    averages[kSummaryTotalColumn] = numberText(DivideOrZero(n, all), format);
}

void RemoveEmptyStockSummaryRows(StockSummaryGrid& grid)
{
    // The totals must have been written first, since an empty total cell marks the row for
    // removal. The blanked description is that mark; the totals and averages rows are given no
    // code and so do not match.
    for (int r = 1; r <= grid.articles; ++r)
        if (grid.at(r, kSummaryTotalColumn).isEmpty())
            grid.cells[size_t(r)][2].clear();
    grid.articles = CompactRows(grid.cells, grid.articles, [&grid](int r) {
        return !grid.at(r, 1).isEmpty() && grid.at(r, 2).isEmpty();
    });
}

bool GroupStockSummaryRows(StockSummaryGrid& grid, int format)
{
    bool numericError = false;
    const int n = grid.articles;
    using Cells = std::array<QString, kSummaryColumns>;
    MergeRowsByKey<Cells>(grid.cells, n, kSummaryExtraColumn, [&](Cells& into, const Cells& from) {
        for (int c = kSummaryFirstMonthColumn; c <= kSummaryTotalColumn; ++c)
            into[size_t(c)] = AddNumberTextsChecked(into[size_t(c)], from[size_t(c)], format, numericError);
    });
    // Starting at 0 moves the heading as well, so that Codice and Descrizione give way to the
    // headings of the extra field and its comment.
    for (int r = 0; r < grid.rowCount(); ++r) {
        auto& cells = grid.cells[size_t(r)];
        if (cells[kSummaryExtraColumn].isEmpty())
            continue;
        cells[1] = cells[kSummaryExtraColumn];
        cells[2] = cells[kSummaryCommentColumn];
        cells[kSummaryExtraColumn].clear();
        cells[kSummaryCommentColumn].clear();
    }
    // The limit n spares the blank row before the totals, which would match as well.
    grid.articles = CompactRows(grid.cells, n, [&grid, n](int r) {
        return r <= n && grid.at(r, 1).isEmpty() && grid.at(r, 2).isEmpty();
    });
    if (numericError)
        ShowError(QStringLiteral("Dati numerici errati"));
    // False means that some text could not be added; the rows have been grouped all the same.
    return !numericError;
}

}  // namespace zel
