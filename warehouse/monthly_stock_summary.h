#pragma once

// The computation of the monthly stock summary: for every searched article one column per month
// with the quantity or the amount moved, read from the stock ledger of one or more years, with a
// row total, the "Totali" and "Media mensile" rows, the removal of empty rows and the grouping by an
// extra article field. The data grid is plain texts; its window projects it.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace zel {

struct ELEM;
struct RecArchivio;
struct REC_PNOT2v;

inline constexpr int kSummaryColumns = 18;
inline constexpr int kSummaryFirstMonthColumn = 3;
inline constexpr int kSummaryTotalColumn = 15;
inline constexpr int kSummaryExtraColumn = 16;
inline constexpr int kSummaryCommentColumn = 17;

// Row 0 holds the headings, rows 1..articles the articles, then an empty row, "Totali" and
// "Media mensile".
struct StockSummaryGrid {
    std::vector<std::array<QString, kSummaryColumns>> cells;
    int articles = 0;
    // The grid grows to the row's index + 30 when a row beyond it is needed.
    std::array<QString, kSummaryColumns>& row(int r);
    const QString& at(int r, int c) const { return cells[size_t(r)][size_t(c)]; }
    int rowCount() const { return int(cells.size()); }
};

// How a filter text P matches a movement's text V.
struct SummaryTextMatch {
    bool partial = false;    // "parziale": V cut to the length of P first
    bool contained = true;   // "contenuto": P occurs in V
    bool list = false;       // "ric. lista": V occurs in P
    bool different = false;  // "diverso": the result inverted
};
bool SummaryTextMatches(const QString& pattern, QString value, const SummaryTextMatch& match);

struct MonthlySummaryOptions {
    bool amounts = false;      // "Importi", else "Quantità"
    bool vatIncluded = false;  // "Visualizza gli importi IVA compresa"
    bool sales = true;         // "Vendite", else "Acquisti"
    bool excludeOpening = true;  // "Escludi i Saldi", which counts with "Acquisti" only
    // The movement-type boxes by type 0..7; a type beyond them always passes.
    std::array<bool, 8> types{false, false, false, true, true, true, false, false};
    // Name, city, province and zone filters: on and their texts.
    std::array<bool, 4> filterOn{};
    std::array<QString, 4> filterText;
    SummaryTextMatch match;
    int firstDate = 0;  // date keys, inclusive; 0: from the start
    int lastDate = 0;
    int firstYear = 0;
    int lastYear = 0;
    bool errorList = false;
};

// The side chosen: its three document types on, the other side's off; the production boxes
// keep their state.
void SetSummarySide(MonthlySummaryOptions& options, bool sales);

// The articles row by row: the selected elements in list order, those with "No Inventario" = "1"
// deselected and skipped; with an extra field its trimmed value (or "-") in column 16.
void BuildStockSummaryRows(StockSummaryGrid& grid, RecArchivio* articles, int extraField);

// What is wrong with a movement read from the year's ledger, for the error list: "nella data" (not
// of the year), "nella quantità" (none), "nel prezzo" (neither price nor cost); empty when nothing.
QString LedgerMovementFault(const REC_PNOT2v& movement, int year);

// What the data grids of the summary and of the rotation share: the count of the selected
// articles that sizes them, the headings of an extra field (its name and "Commento") when the
// archive has it (else 0 comes back), and the article rows 1..: number, code and description in
// columns 0 to 2 and, with an extra field, its value (or "-") and its comment in `extraColumn` and
// the next; rowCells(row, element) gives a row's cells. The count of the rows comes back.
int CountSelectedArticles(const RecArchivio* articles);
int HeadExtraField(const RecArchivio* articles, int extraField, QString& nameHeading, QString& commentHeading);
int FillArticleRows(RecArchivio* articles, int extraField, int extraColumn,
                    const std::function<QString*(int row, ELEM& element)>& rowCells);

// Each article row whose key (the extra field) an earlier article row has is added into that one
// through add(into, from) and emptied.
template <class Cells>
void MergeRowsByKey(std::vector<Cells>& cells, int articles, int keyColumn,
                    const std::function<void(Cells& into, const Cells& from)>& add)
{
    for (int i = 1; i <= articles; ++i) {
        const QString key = cells[size_t(i)][size_t(keyColumn)];
        if (key.isEmpty())
            continue;
        for (int j = i + 1; j <= articles; ++j) {
            if (cells[size_t(j)][size_t(keyColumn)] != key)
                continue;
            add(cells[size_t(i)], cells[size_t(j)]);
            cells[size_t(j)].fill(QString());
        }
    }
}

// The rows that `drop` names taken out of a data grid: row 0 stays, the others move up in order
// (moved(row) follows each one kept), the article rows 1..articles kept are numbered anew in
// column 0 and counted; the grid keeps its size, empty rows at the end.
template <class Cells>
int CompactRows(std::vector<Cells>& cells, int articles, const std::function<bool(int row)>& drop,
                const std::function<void(int row)>& moved = nullptr)
{
    std::vector<Cells> rows{cells[0]};
    int kept = 0;
    for (int r = 1; r < int(cells.size()); ++r) {
        if (drop(r))
            continue;
        rows.push_back(cells[size_t(r)]);
        if (moved)
            moved(r);
        if (r <= articles)
            rows.back()[0] = QString::number(++kept);
    }
    rows.resize(cells.size());
    cells = std::move(rows);
    return kept;
}

// The extra field's lookup table loaded, when the field has one; false when it has none.
bool LoadExtraFieldTable(const RecArchivio* articles, int field);
// The comment of a value in the loaded table, "-" when blank.
QString ExtraFieldComment(const QString& value);

// Whether a movement passes the type boxes and the text filters.
bool SummaryMovementPasses(const REC_PNOT2v& movement, const MonthlySummaryOptions& options);

// Finds the row of a movement's article: the first row whose code is it exactly.
class SummaryRowIndex {
public:
    explicit SummaryRowIndex(const StockSummaryGrid& grid, int codeColumn = 1);
    int rowOf(const QString& code) const { return rows_.value(code, 0); }

private:
    QHash<QString, int> rows_;
};

// Adds one movement of the year being read; with the error list, the report gets its line.
void AddMovementToSummary(StockSummaryGrid& grid, const SummaryRowIndex& index, const REC_PNOT2v& movement,
                          int year, const MonthlySummaryOptions& options, QStringList& report);
// The month columns emptied, the ledgers of the years read, the totals written. False, with
// "Prima nota non trovata", when the years hold no movement.
bool ComputeMonthlyStockSummary(StockSummaryGrid& grid, const MonthlySummaryOptions& options, QStringList& report);
// Row totals, "Totali" and "Media mensile" with the format code.
void WriteStockSummaryTotals(StockSummaryGrid& grid, int format);
// Articles whose total is empty lose their description, rows with a code and no description go,
// the rest are renumbered.
void RemoveEmptyStockSummaryRows(StockSummaryGrid& grid);
// Later rows with the same extra-field value are added into the first; the extra field and its
// comment become code and description. False when a cell was not a number.
bool GroupStockSummaryRows(StockSummaryGrid& grid, int format);

// The month headings "Gen" .. "Dic".
QString SummaryMonthHeading(int month);

}  // namespace zel
