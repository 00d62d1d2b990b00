#pragma once

// The services of the warehouse that the subsystems below it call (documents and printing do not
// link the warehouse). See core/shell_hooks.h for how hooks are installed.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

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
    // How many movements of one document (its movement type, reference and party, as the rewrite in
    // document mode matches them; on that day and month of the year, day 0 on any day) the year's
    // quantity file or stock ledger holds; 0 without the file, -1 when the file cannot be read.
    // Default: -1.
    std::function<int(int year, bool quantityFile, int movementType, const QString& documentReference,
                      const QString& partyName, int day, int month)>
        CountDocumentStockMovements;
    // The stock-ledger search on the article and the party. Default: nothing.
    std::function<void(const QString& articleCode, const QString& party, int mode)> ShowStockLedgerSearch;
    // Fills the warehouse list from the current document's rows, for the movement dialog. Default:
    // nothing.
    std::function<void()> CollectRowWarehouseNumbers;
    // The warehouse movement dialog; true when confirmed. Default: false.
    std::function<bool(int mode, int number, int day, bool okShown, const QString& description, int year, int month)>
        ShowWarehouseMovementDialog;
    // The files a stock posting of the year writes (the stock ledger, the quantity-change file, the
    // articles' records), for a caller that refuses a link in place of one by its name before it
    // posts. Default: none.
    std::function<QStringList(int year)> StockPostingFiles;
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
// The movements the next stock posting leaves out, for a caller that has already rewritten those
// files without every movement of the document (an undo): the posting then writes the article
// records, and the movements of the other file, only.
struct StockMovementsLeftOut {
    bool quantities = false;
    bool ledger = false;
};
extern StockMovementsLeftOut& StockPostingMovementsLeftOut;
// StockPostingMovementsLeftOut set for one stock posting call, and cleared however the call ends.
class StockMovementsLeftOutScope {
public:
    explicit StockMovementsLeftOutScope(StockMovementsLeftOut leftOut) { StockPostingMovementsLeftOut = leftOut; }
    ~StockMovementsLeftOutScope() { StockPostingMovementsLeftOut = {}; }
    StockMovementsLeftOutScope(const StockMovementsLeftOutScope&) = delete;
    StockMovementsLeftOutScope& operator=(const StockMovementsLeftOutScope&) = delete;
};
void RestoreDefaultWarehouseServices();

// While it lives on a thread, a stock posting made there within the caller's open posting
// transaction (core/posting_transaction.h) is worked out and recorded only: its movements numbered,
// its article records as they become, its record saved into the transaction unflushed, and its
// articles archive, year's lock and files held. The caller saves its own record's state beside it,
// has everything reach the disk with one flush, then calls Write, which writes every posting planned
// under it in the order planned; its last flush takes them along. A posting that completes a record
// left by a kill writes at once and plans nothing. A plan never written releases what it holds; the
// records saved stay, and the next posting completes them as it completes those a kill leaves.
class StockPostingPlan {
public:
    StockPostingPlan();
    ~StockPostingPlan();
    StockPostingPlan(const StockPostingPlan&) = delete;
    StockPostingPlan& operator=(const StockPostingPlan&) = delete;

    // Whether a posting planned under it waits to be written.
    bool pending() const { return !writes_.empty(); }
    // Writes what was planned, once, in order, up to the first posting that could not be written;
    // true when every posting was written whole.
    bool Write();

    // For the stock posting: the plan open on the calling thread, or none.
    static StockPostingPlan* Open();
    // What a posting planned writes when the plan is written.
    void AddWrite(std::function<bool()> write) { writes_.push_back(std::move(write)); }
    // What it gives back at the plan's end, written or not (run in the reverse order).
    void AtEnd(std::function<void()> release) { ends_.push_back(std::move(release)); }
    // The stock posting's own state shared by the postings of one plan.
    std::shared_ptr<void>& state() { return state_; }

private:
    StockPostingPlan* previous_ = nullptr;
    std::vector<std::function<bool()>> writes_;
    std::vector<std::function<void()>> ends_;
    std::shared_ptr<void> state_;
};

}  // namespace zel
