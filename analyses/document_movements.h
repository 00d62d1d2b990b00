#pragma once

// The documents of a kind, its books and a period read as movements for the document analysis: one
// movement per document or per row, with the word filters applied while reading, kept in a list
// sorted by party and city; and the category and new/habitual filters that the tabulation applies
// to the list.

#include "analyses/analysis_frame_form.h"
#include "analyses/stock_variation_form.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zel {

// " Utilizzare il ...".
enum class DocumentMeasure { Detail = 0, DocumentTotal = 1, DocumentCount = 2 };
// " calcolando ... ": the first two also under "Totale documento".
enum class DocumentCalculation { Taxable = 0, Total = 1, Quantity = 2, Margin = 3 };

// Lire per euro, for old documents in lire.
inline constexpr double kLirePerEuro = 1936.27;

// One document, or one document row, taken into the analysis.
struct REC_PNOTs {
    QString Descr3;  // the row's description; empty for a whole document
    QString Cod3;    // the row's article code; empty for a whole document
    QString FORCLI;  // the party's name
    std::uint16_t PNG = 0, PNM = 0, PNA = 0;
    double PnImporto2 = 0;
    std::int32_t PnCodProd1 = 0, PnCodProd2 = 0, PnCodProd3 = 0, PnCodProd0 = 0;
    std::int32_t PnCodCli1 = 0, PnCodCli2 = 0, PnCodCli3 = 0;
    std::int32_t PnCodInt = 0;  // the party, the article under the grouping by article, or 0
    QString PnCitta;
    QString PnProv;  // at most 2 characters
    QString PnCap;   // at most 5
    QString PnZona;  // the region, whole
    bool PnNuovoCli = false;
};

// The part of a movement that the rows of a document share, kept once per document in the list.
struct DocumentMovementHeader {
    QString FORCLI;  // the party's name
    QString PnCitta;
    QString PnProv;
    QString PnCap;
    QString PnZona;
    std::uint16_t PNG = 0, PNM = 0, PNA = 0;
    std::int32_t PnCodCli1 = 0, PnCodCli2 = 0, PnCodCli3 = 0;
    bool PnNuovoCli = false;
    std::uint32_t key = 0;  // the number of its movement key in the list
};

// A movement kept in the list: its own amount, article categories and grouping code, and the place
// of its document's header part. The description and code are read only by the word filters, which
// are applied before a movement is kept.
struct RecListaCli {
    double PnImporto2 = 0;
    std::uint32_t header = 0;
    std::int32_t PnCodProd1 = 0, PnCodProd2 = 0, PnCodProd3 = 0, PnCodProd0 = 0;
    std::int32_t PnCodInt = 0;
    std::int32_t NumProg = 0;  // the place in the list from 1, once numbered
    bool PrimoCliOk = false;   // no node of the same key was there when this one came
    bool PrimoDetOk = true;
};

// The sort key of a movement: upper case of the trimmed name, "*", the trimmed city.
QString MovementListKey(const REC_PNOTs& m);

// The movements of a run, sorted by key in code order; among equal keys the newest comes first.
// The movements are kept in the order they came and put in order when the list is next read, by
// their keys' places among the keys (few beside the movements): no node per movement and no
// comparison of movements, so that the cost follows the movements.
class DocumentMovementList {
public:
    using Node = RecListaCli;
    using Nodes = std::vector<Node>;

    // FreeCustomerList: no node and both counters 0.
    void Clear();
    // InsertCustomerListNode: every movement is counted; one with a zero amount is kept only when
    // documents are counted.
    void Insert(const REC_PNOTs& m, bool countingDocuments);
    // The document whose rows come next, with its movement key (MovementListKey): its header part is
    // kept once, with the first of its rows kept.
    void StartDocument(const REC_PNOTs& header, const QString& key);
    // A row of the document started: of m only the row's own fields are taken.
    void InsertRow(const REC_PNOTs& m, bool countingDocuments);
    // Room for as many more documents and movements.
    void Reserve(std::size_t documents, std::size_t movements);
    // NumberCustomerList.
    void Number();

    int movements() const { return movements_; }
    int parties() const
    {
        settle();
        return parties_;
    }
    const Nodes& nodes() const
    {
        settle();
        return nodes_;
    }
    // A node's document header part and its movement key.
    const DocumentMovementHeader& header(const Node& node) const { return headers_[node.header]; }
    const QString& key(const Node& node) const { return keys_[headers_[node.header].key]; }
    // The node's category of the kind, 0-2 the party's, 3-6 the article's.
    int categoryOfKind(const Node& node, int kind) const;

private:
    // Sorts the movements come since the last read in among the others.
    void settle() const;

    mutable Nodes nodes_;
    // Each node's key as its number among the keys, in the nodes' order.
    mutable std::vector<std::uint32_t> keyOf_;
    std::vector<DocumentMovementHeader> headers_;
    // The keys met, by number; and the number of each.
    std::vector<QString> keys_;
    QHash<QString, std::uint32_t> numbers_;
    // The document started and its key; whether its header part is kept yet.
    DocumentMovementHeader document_;
    QString documentKey_;
    bool documentKept_ = true;
    mutable std::size_t sorted_ = 0;
    int movements_ = 0;
    mutable int parties_ = 0;
};

// The word filters in the order code, description, name, city, province, zone.
enum DocumentWordFilter { FilterCode, FilterDescription, FilterName, FilterCity, FilterProvince, FilterZone };
struct DocumentWordFilterValue {
    bool on = false;
    QString text;
};

struct DocumentCollectOptions {
    AnalysisRunPeriod period;
    DocumentMeasure measure = DocumentMeasure::DocumentTotal;
    DocumentCalculation calculation = DocumentCalculation::Taxable;
    int grouping = 7;  // 1..20
    bool convertLire = false;
    double conversionThreshold = 0;
    std::array<DocumentWordFilterValue, 6> filters{};
    VariationTextOptions textOptions;
    // The books (series indexes) read when the kind has several.
    std::vector<int> books;
};

// Whether the movements are whole documents: a measure on the documents and a grouping that needs
// no row (not the article categories 15 to 18, not the articles, 20).
bool CollectsWholeDocuments(const DocumentCollectOptions& options);
bool MatchesDocumentFilters(const REC_PNOTs& m, const DocumentCollectOptions& options);

// Reads the current kind's documents of the books and years of the period into the list (emptied
// first). The current book, year and document are left on the last read.
void CollectDocumentMovements(const DocumentCollectOptions& options, DocumentMovementList& list);

// The category filters of a run by category kind (0-2 the parties', 3-6 the articles') and the
// new/habitual choice.
enum class NewCustomerChoice { Habitual, New, All };
struct DocumentCategoryFilters {
    std::array<bool, 7> on{};  // not "tutte"
    std::array<QString, 7> values;
    std::array<bool, 7> different{};
    NewCustomerChoice customers = NewCustomerChoice::All;
};
bool MatchesCategoryFilters(const DocumentMovementList& list, const RecListaCli& node,
                            const DocumentCategoryFilters& filters);

}  // namespace zel
