#pragma once

// The services of the warehouse that the subsystems below it call (documents and printing do not
// link the warehouse). See core/shell_hooks.h for how hooks are installed.

#include <QString>

#include <functional>

namespace zel {

struct ARTC;

struct WarehouseServiceHooks {
    // Posts the document rows from `rows` on to the article quantities and the stock ledger with one
    // movement type; true when done. Default: nothing is posted, false.
    std::function<bool(ARTC* rows, const QString& partyName, const QString& documentReference, int movementType,
                       int day, int month, int year, int partyCategory1, int partyCategory2, int partyCategory3,
                       const QString& province, const QString& postalCode, const QString& zone, const QString& city,
                       bool newParty, bool quantityFlag, bool valueFlag, bool reverseFlag, bool deferredFlag,
                       bool statisticsFlag)>
        PostDocumentRowsToStock;
    // Presets the stock-ledger rewrite form to drop one document's movements: the year, the
    // movement type and the document reference, the other criteria and corrections off. Default:
    // nothing.
    std::function<void(int year, int movementType, const QString& documentReference)> PresetDocumentStockLedgerRewrite;
    // The rewrite of the form's year with its options, of the quantity file or of the stock ledger;
    // true when the file was rewritten. Default: nothing is rewritten, false.
    std::function<bool(bool documentMode, bool quantityFile, const QString& partyName)> RewriteStockLedger;
    // The quantity file first (when asked), then the stock ledger. Default: nothing.
    std::function<void(bool documentMode, bool alsoQuantityFile, const QString& partyName)> RewriteStockLedgerBoth;
    // The stock-ledger search on the article and the party. Default: nothing.
    std::function<void(const QString& articleCode, const QString& party, int mode)> ShowStockLedgerSearch;
    // Fills the warehouse list from the current document's rows, for the movement dialog. Default:
    // nothing.
    std::function<void()> CollectRowWarehouseNumbers;
    // The warehouse movement dialog; true when confirmed. Default: false.
    std::function<bool(int mode, int number, int day, bool okShown, const QString& description, int year, int month)>
        ShowWarehouseMovementDialog;
};

WarehouseServiceHooks& WarehouseServices();

// Where the next stock posting keeps the record of what it writes, for a caller that removes it once
// its own mark of the posting is saved (and has a posting that a kill interrupted completed by
// calling again); empty, the station's own record, removed at once. A stock posting made while the
// caller's posting transaction is open on the thread is part of it (core/posting_transaction.h):
// the stock record is flushed with the caller's own before any movement is written, and the
// movements and articles written are flushed at its end.
extern QString& StockPostingRecordPath;
// StockPostingRecordPath set for one stock posting call, and cleared however the call ends (an error
// thrown from it included).
class StockPostingRecordScope {
public:
    explicit StockPostingRecordScope(const QString& path) { StockPostingRecordPath = path; }
    ~StockPostingRecordScope() { StockPostingRecordPath.clear(); }
    StockPostingRecordScope(const StockPostingRecordScope&) = delete;
    StockPostingRecordScope& operator=(const StockPostingRecordScope&) = delete;
};
void RestoreDefaultWarehouseServices();

}  // namespace zel
