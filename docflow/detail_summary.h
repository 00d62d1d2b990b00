#pragma once

// The detail summary of the chosen documents ("Dettaglio documento", "Margine e Ricarico"): one grid
// row per document row, the filters and merging of the options dialog, the fold into one row per
// document, the totals with their labels, the print note and the copy to an article list.

#include "docflow/document_summary.h"
#include "docflow/summary_selection.h"
#include "documents/document_refs.h"

#include <QString>

#include <array>
#include <vector>

namespace zel {

// Without and with the margin columns.
inline constexpr int kDetailSummaryColumns = 10;
inline constexpr int kDetailSummaryMarginColumns = 37;
inline constexpr int kDetailSummaryMinimumRows = 100;

// A filter text with its "inizia" and "contiene" boxes; the text is kept trimmed and upper-cased.
struct DetailTextFilter {
    bool On = false;
    QString Text;
    bool StartsWith = false;
    bool Contains = false;
};
bool MatchesDetailTextFilter(const DetailTextFilter& filter, const QString& value);

// The amount filter on quantity x price.
enum DetailAmountFilter { DetailAnyAmount = 0, DetailNonZeroAmount = 1, DetailZeroAmount = 2 };

struct DetailSummaryOptions {
    DetailTextFilter Code;         // "Codice Articolo"
    DetailTextFilter Description;  // "Descrizione"
    DetailTextFilter Party;        // "Destinatario"
    int AmountFilter = DetailNonZeroAmount;
    bool Merge = false;        // "Raggruppare gli Articoli uguali"
    bool PartialCode = false;  // merge by the first PartialLength characters
    int PartialLength = 0;
    bool ExtraFields = false;  // weights and list prices
};

// The options of the last dialog, kept for the run; the first time the partial code follows the
// system's grouping length. The amount filter lives in zeultima.dat.
DetailSummaryOptions& RememberedDetailSummaryOptions();
int& DetailSummaryAmountFilterSetting();
// The "S"/"N" print mask of the grid's columns, in zeultima.dat.
QString& DetailSummaryPrintMaskSetting();

struct DetailSummaryTotals {
    double Quantity = 0;
    double Amount = 0;
    double Cost = 0;
    double Margin = 0;
    double Weight = 0;
    bool MergedWeight = false;  // a merged row's weight took part
};

// The texts under the grid; an unused one is empty.
struct DetailSummaryLabels {
    QString Label1;  // quantity
    QString Label2;  // amount, or the merged-data warning
    QString Label4;  // cost
    QString Label5;  // margin
    QString Label6;  // average markup
    QString Label7;  // weight
};

// One document as the rows of the grid carry it.
struct DetailDocumentKey {
    int Number = 0;
    int Series = 0;
    int Year = 0;
    bool operator==(const DetailDocumentKey&) const = default;
};

struct DetailSummary {
    SummarySelection Selection;
    DetailSummaryOptions Options;
    bool MarginColumns = false;  // sales kind and a user who may see purchase costs
    bool PerDocument = false;    // "Margine e Ricarico"
    SummaryGrid Grid;
    DetailSummaryTotals Totals;
    DetailSummaryLabels Labels;
    int LastRow = 0;
};

// The options as the build uses them: in the per-document mode no merging, partial code, extra
// fields or amount filter.
DetailSummaryOptions EffectiveDetailOptions(const DetailSummary& summary);
bool IsDetailSummaryMerged(const DetailSummary& summary);
// The code length of the merge, 0 for the whole code.
int DetailSummaryMergeLength(const DetailSummary& summary);
int DetailSummaryColumnCount(const DetailSummary& summary);
// The title of each grid column.
std::vector<QString> DetailSummaryTitles(const DetailSummary& summary);
// The columns read as numbers by the sort.
bool IsDetailSummaryNumericColumn(int column);

// Fills the grid from the documents of the references (the current kind), then the totals. Rows of
// the current row list are used and freed.
void BuildDetailSummary(DetailSummary& summary, DocumentRefList& refs);
// The rows of one document folded into one row with its amount, cost, margin and markup; a document
// is told by its number, book and year.
void FoldDetailSummaryByDocument(DetailSummary& summary, const std::vector<DetailDocumentKey>& rowDocuments);

// The highest row with a text beyond column 0.
int LastUsedDetailSummaryRow(const SummaryGrid& grid);
// Totals and labels over the data rows; with the extra fields the total weights of column 31 too.
void ComputeDetailSummaryTotals(DetailSummary& summary);
// The rows below move up one place (column 0 stays), the totals follow.
void HideDetailSummaryRow(DetailSummary& summary, int row);
// The note under the printed grid.
QString DetailSummaryPrintNote(const DetailSummaryLabels& labels);
// The rows with a code written as an article list (".Laa"), replacing the file; true when written.
bool CopyDetailSummaryToArticleList(const DetailSummary& summary, const QString& path);

}  // namespace zel
