#pragma once

// Posting document rows to stock: every stock movement of the program goes through
// PostDocumentRowsToStock, which moves the articles' quantities and statistics, appends the quantity
// changes and the ledger movements of the year, and explodes composed articles without enough stock
// through their bills of materials. Also the merging of rows of the same article.

#include "core/warehouse_hooks.h"
#include "documents/document_records.h"
#include "documents/goods/bill_of_materials.h"
#include "documents/row_merge.h"
#include "warehouse/stock_ledger_records.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace zel {

class HeldMultiUserSlots;

// Outgoing types (3, 4, 5, 7) with a quantity of 0 or more, or incoming types (0, 1, 2, 6) with a
// negative quantity.
bool TakesStockOut(int movementType, double quantity);
// With the deferred flag 1 becomes 0 and 4 becomes 3.
int ToDeferredMovementType(int movementType, bool deferred);
// The text of a party-list field after a posting by party: with maxChars above 0 the name, cut to
// maxChars and trimmed, is put first with "/" unless the text already holds it, the whole cut to the
// field's length so that the oldest names fall off; with maxChars 0 or less the trimmed name alone.
QString PutPartyNameFirst(const QString& fieldText, const QString& partyName, int maxChars, int fieldLength);

// The state of one posting: the request, the call counter and, while a row is posted, the row and
// its article's record that the field routines below work on.
struct StockPostingContext {
    StockPostingRequest request;  // its rows, record path and plan not read past the start
    int callCounter = 0;
    bool type7Row = false;  // the current top-level row is a type-7 row of negative quantity
    int nesting = 0;        // PostRowToStock calls under way
    // The row being posted, its movement type and its article's record.
    ARTC row;
    int movementType = 0;
    QString record;
    // What could not be done, told once at the end.
    QStringList notPosted;
    QStringList lostLedger;
    QStringList lostQuantity;
    // The values an article's field could not take (article, field and value): the posting then
    // writes nothing.
    QStringList unstorable;
    // What the rows write, held until every row is posted and then written at once: the movements of
    // the two files and each touched article record as read and as it becomes.
    std::vector<REC_PNOT2v> ledgerMovements;
    std::vector<REC_PNOT2v> quantityMovements;
    struct ArticleChange {
        ELEM* element = nullptr;
        QString before;
        QString after;
    };
    std::vector<ArticleChange> articles;
    std::map<int, std::size_t> articleByRecord;
    // Within a plan (core/warehouse_hooks.h), the article records as its earlier postings, not
    // written yet, leave them.
    const std::map<int, QString>* plannedArticles = nullptr;
};

// The bill-of-materials calls of the posting.
struct StockPostingBomServiceHooks {
    std::function<bool(int internalCode)> hasBill;
    std::function<void(const ARTC& row)> load;  // into LoadedBom
};
StockPostingBomServiceHooks& StockPostingBomServices();

// Posts the request's rows (walking Pasucc) with its movement type. True when the articles archive
// opened (the rows were posted); false when it did not, or when a posting is already under way, and
// then nothing is posted. Movements that could not be written are reported, with a line each in the
// archive error list.
// The rows are worked out first and written together: the record of the posting (at the request's
// record path when the caller keeps one, else the station's own), the quantity movements and the
// ledger movements in one write each under one take of the year's lock, then the article records. A
// record left by a kill is completed instead: the caller's by this call, which then posts nothing
// else; the station's own before the next posting. With the caller's plan in the request and the
// caller's transaction open (StockPostingPlan, core/warehouse_hooks.h) the rows are only worked out
// and recorded: the plan writes them.
bool PostDocumentRowsToStock(const StockPostingRequest& request);
// The slots a stock posting of these years writes under (the articles archive, each year's stock
// ledger), taken for a completion before it writes anything (core/held_slots.h): while another
// station holds one, every one taken is let go and "Archivio occupato, riprovare" is asked with
// nothing held; on yes the taking starts again. Nobody is asked while busy questions are withheld
// (a caller holding locks, core/busy_questions.h): given up as on no. False, nothing held, when the
// user gives up or the slot file cannot be reached.
bool TakeStockPostingSlots(HeldMultiUserSlots& held, const std::vector<int>& years);
// One row, from a copy (only a blank code of a priced row becomes "ART-NO-MAG"): reversal, warehouse
// 99 for no warehouse, the split or explosion of a composed article without enough stock, or the
// normal posting. Depths above 12 and calls beyond the 100th of a posting are not posted (and told
// at the end).
void PostRowToStock(ARTC& row, int movementType, int depth, StockPostingContext& context);

// The fields of the context's record, by role of the articles archive.
// Adds delta to the field of the role and returns the new value (0 without the field, or when it
// does not hold a number: then the error is the row description and errorText). A role-22 change
// appends its quantity movement.
double AddToArticleNumericField(int role, int formatCode, bool warnWhenNegative, const QString& warningText,
                                const QString& errorText, double delta, StockPostingContext& context);
// The value written with the field's rounding when the field is numeric, else with formatCode.
void StoreRoleValue(int role, int formatCode, double value, StockPostingContext& context);
// The same with the price format of the current document side.
void StoreRolePrice(int role, double value, StockPostingContext& context);
// The field's value, 0 when it does not hold a number or the role has no field.
double ReadRoleValue(int role, StockPostingContext& context);
// Puts the request's party name into the "/" list of field n (PutPartyNameFirst with "Max
// caratteri ultimo Fornitore").
void UpdatePartyListField(int n, StockPostingContext& context);


// 0, QTA1 and Ncolli of the row; all 0 without a row.
void GetRowQuantityAndPackages(const ARTC* row, double& first, double& quantity, double& packages);

}  // namespace zel
