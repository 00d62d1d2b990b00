#pragma once

// The cost and margin analysis of the current document's rows: net price, amount, unit and total
// cost, margin and mark-up per row, optionally grouped by article, with totals and averages.

#include <QString>

#include <array>
#include <vector>

namespace zel {

inline constexpr int kAnalysisColumns = 11;
inline constexpr int kAnalysisStartRows = 101;

// The analysis grid as texts; row 0 holds the titles.
struct DocumentAnalysisGrid {
    std::vector<std::array<QString, kAnalysisColumns>> cells;
    DocumentAnalysisGrid() { setRowCount(kAnalysisStartRows); }
    int rowCount() const { return static_cast<int>(cells.size()); }
    void setRowCount(int n) { cells.resize(static_cast<std::size_t>(n)); }
    const QString& at(int row, int column) const { return cells[static_cast<std::size_t>(row)][column]; }
};

struct DocumentAnalysisOptions {
    bool sales = true;
    bool includeZeroAmounts = false;  // "Analizza anche gli importi = 0"
    bool groupByArticle = false;
    bool totals = true;  // "CalcolaTotali"
};

// The column titles of the side.
std::array<QString, kAnalysisColumns> GetDocumentAnalysisTitles(bool sales);

// Clears the rows below the titles and fills them from the current document's rows. Returns the
// index of the last row written, 0 for none.
int ComputeDocumentAnalysis(DocumentAnalysisGrid& grid, const DocumentAnalysisOptions& options);

// The price-list buttons are offered on sales documents when the lists are not kept by merchandise
// category.
bool AnalysisOffersPriceLists(bool sales);

// Every row with a code whose article is found gets the article's price of list n (1 to 5), 0 when
// that field is not a number. Returns the rows changed.
int ApplyPriceListToDocumentRows(int list);

}  // namespace zel
