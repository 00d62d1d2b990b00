#pragma once

// The article summary of a set of documents of one kind ("Riepilogo Articoli", and "Merce da
// Ordinare" for customer orders): every coded row with its document, grouped by article under a
// "Sommano" row with the article's stock figures and, for customer orders and quotes, the quantity
// still to order; from it the "Merce da ordinare" article lists (".Laa") or the supplier orders.
// The window is TFormRpOrdn (article_summary_form.h).

#include "docflow/summary_selection.h"
#include "documents/document_refs.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zel {

struct ELEM;

// The options of the window, kept in the personalisation file; also read by the under-stock summary
// ("Sottrai la Q.tà in Arrivo", "Visualizza tutte le Q.tà", "suddivisi per Fornitore", "senza
// conferma").
struct ArticleSummaryOptions {
    bool AddMinimumStock = false;      // "Aggiungi la Scorta Minima"
    bool UseStock = true;              // "Usa la Q.tà in Magazzino"
    bool SubtractIncoming = false;     // "Sottrai la Q.tà in Arrivo"
    bool AllQuantities = false;        // "Visualizza tutte le Q.tà"
    bool MarkDocuments = false;        // "Imposta \"Evaso\"" / "Imposta \"Confermato\""
    bool SplitBySupplier = false;      // "suddivisi per Fornitore"
    bool OnlyToOrder = false;          // "Vis. solo articoli da ordinare"
    bool WithoutConfirmation = false;  // "senza conferma"
    bool Dimensions = false;           // "Considera anche le dimensioni": kept, without effect
    bool TotalsOnly = false;           // "Visualizza solo i totali"
    double Multiplier = 1;             // of the minimum stock
};

// The personalisation lines of the options, in the order of the struct.
struct ArticleSummaryOptionLines {
    static constexpr int AddMinimumStock = 455;
    static constexpr int UseStock = 453;  // an inverted flag: on by default
    static constexpr int SubtractIncoming = 456;
    static constexpr int AllQuantities = 457;
    static constexpr int MarkDocuments = 458;
    static constexpr int SplitBySupplier = 459;
    static constexpr int OnlyToOrder = 418;
    static constexpr int WithoutConfirmation = 419;
    static constexpr int Dimensions = 140;
    static constexpr int TotalsOnly = 141;
    static constexpr int Multiplier = 460;
};
ArticleSummaryOptions LoadArticleSummaryOptions();

// The columns of a kind: fixed 0..10, then those of the kind (-1 when it has none), then from
// FirstFree "Consegnato"/"N.Colli", the four category columns, the six extra columns and "Rif.".
struct ArticleSummaryLayout {
    int Kind = 1;
    int ToOrder = -1;
    int Committed = -1;
    int Incoming = -1;
    int Available = -1;
    int Supplier = -1;
    int FirstFree = 12;

    int Packages() const { return FirstFree; }
    int Category(int i) const { return FirstFree + 1 + i; }  // i 0..3: kinds 6, 3, 4, 5
    int Extra(int i) const { return FirstFree + 5 + i; }     // i 0..5
    int Key() const { return FirstFree + 11; }
    int ColumnCount() const { return FirstFree + 12; }
};
enum ArticleSummaryColumn {
    kAsNumber = 0,
    kAsCode = 1,
    kAsDescription = 2,
    kAsProgressive = 3,
    kAsDocument = 4,
    kAsDate = 5,
    kAsParty = 6,
    kAsQuantity = 7,
    kAsMinimumStock = 8,
    kAsUnit = 9,
    kAsStock = 10,
};
ArticleSummaryLayout MakeArticleSummaryLayout(int kind, bool allQuantities);
std::vector<QString> ArticleSummaryTitles(const ArticleSummaryLayout& layout, bool totalsOnly);

inline constexpr char kSommano[] = "Sommano";

struct ArticleSummary {
    int Kind = 1;
    ArticleSummaryOptions Options;  // as the build applies them (hidden boxes off)
    ArticleSummaryLayout Layout;
    std::vector<QStringList> Rows;  // row 0 the titles
    int LastRow = 0;                // the last used row
    bool BuiltTotalsOnly = false;
    bool NumericError = false;

    QString at(int row, int column) const;
};

// Fills the summary from the documents of the references (made current as they are read): the
// documents stored, visible and holding the selection's search text.
void BuildArticleSummaryGrid(ArticleSummary& summary, const DocumentRefList& refs, const SummarySelection& selection);

// "Crea Liste" / "Crea Ordini".
struct GoodsToOrderChoice {
    bool Orders = false;  // split by supplier and without confirmation then
    bool SplitBySupplier = false;
    bool WithoutConfirmation = false;
    bool MarkDocuments = false;
    QDate OrderDate;
    int OrderBook = 0;
};
// The rows a creation takes: the "Sommano" rows, or every row of a totals-only summary; and the
// row that holds the article's data for each.
std::vector<int> GoodsToOrderRows(const ArticleSummary& summary);
int ArticleDataRow(const ArticleSummary& summary, int row);
// Every row to order has a supplier of the suppliers archive; else the message and, for lists,
// the question whether to go on. True to go on.
bool CheckSuppliersForOrder(const ArticleSummary& summary, bool orders);
// The lists or orders made; false when the check stopped it.
int CreateGoodsToOrder(ArticleSummary& summary, const GoodsToOrderChoice& choice, const DocumentRefList& refs);
// A supplier order of the current rows for the supplier (by name): kind 7, the date and book given,
// the next free number. numbers gets " - " and the number. False when the supplier is missing.
// beforeSave gets the number the order is about to be saved under; savedNumber the number it took.
bool CreateSupplierOrder(const QString& supplier, QString& numbers, const QDate& date, int book,
                         const std::function<void(int planned)>& beforeSave = {}, int* savedNumber = nullptr);
// The record of a creation of supplier orders under way ("MerceOrdNN.PsC" in the archives folder).
QString GoodsToOrderRecordPath();
// Completes a creation of supplier orders a kill cut short: when some order was saved, the others
// are saved from the record and the sources marked; else nothing was, and the record goes. 1 when
// something was completed (with a message), 0 when nothing was there, -1 when it could not be.
int CompleteInterruptedGoodsToOrder();
// The header of a new supplier order from the supplier's element.
void FillOrderHeaderFromSupplier(const ELEM* supplier);
// Sets the fulfilled flag of every listed document that does not have it.
void MarkSummarisedDocuments(const DocumentRefList& refs);

}  // namespace zel
