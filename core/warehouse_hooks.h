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
class PostingTransaction;
class StockPostingPlan;

// The movements a stock posting leaves out, for a caller that has already rewritten those files
// without every movement of the document (an undo): the posting then writes the article records,
// and the movements of the other file, only.
struct StockMovementsLeftOut {
    bool quantities = false;
    bool ledger = false;
};

// One stock posting as its caller asks it: the rows, the party, the movement and how the posting
// stands within the caller's own posting. Everything the posting does is told here; nothing set
// around the call changes it.
struct StockPostingRequest {
    ARTC* rows = nullptr;       // walked by Pasucc; none for a completion of recordPath
    QString partyName;          // ForCli of each movement
    QString documentReference;  // nBolFat of each movement
    int movementType = 0;       // 0..7
    int day = 0, month = 0, year = 0;
    int partyCategory1 = 0, partyCategory2 = 0, partyCategory3 = 0;
    QString province, postalCode, zone, city;
    bool newParty = false;
    bool quantity = false;    // move the current quantity
    bool value = false;       // write the ledger movement; with statistics, costs and statistics
    bool reverse = false;     // every row with its quantity negated
    bool deferred = false;    // 1 stored as 0, 4 as 3
    bool statistics = false;  // article statistics and last supply

    // Where the posting keeps the record of what it writes, for a caller that removes it once its
    // own mark of the posting is saved (and has a posting that a kill interrupted completed by
    // asking again): a whole record there is completed, and nothing else is posted. Empty, the
    // station's own record, removed at once. A stock posting made while the caller's posting
    // transaction is open on the thread is part of it (core/posting_transaction.h): the stock
    // record is flushed with the caller's own before any movement is written, and the movements
    // and articles written are flushed at its end.
    QString recordPath;
    // The movements the posting leaves out.
    StockMovementsLeftOut leftOut;
    // The caller's plan, within its open transaction: the posting is then worked out and recorded
    // only, and the plan writes it. None, the posting writes at once.
    StockPostingPlan* plan = nullptr;
    // Records the posting appends to an archive are written deleted (archive/unlinked_appends.h),
    // for a caller that makes them live once its record is on disk.
    bool unlinkedAppends = false;
    // A busy name, slot or file met by the posting gives it up at once, as a user answering no
    // would, for a caller that holds what another station may wait for (core/busy_questions.h).
    // Questions withheld by the caller's own held locks stay withheld either way.
    bool busyQuestionsWithheld = false;
};

struct WarehouseServiceHooks {
    // Posts the request's rows on to the article quantities and the stock ledger with one movement
    // type; true when done. Default: nothing is posted, false.
    std::function<bool(const StockPostingRequest& request)> PostDocumentRowsToStock;
    // Presets the stock-ledger rewrite form to drop one document's movements: the year, the
    // movement type and the document reference, the other criteria and corrections off. Default:
    // nothing.
    std::function<void(int year, int movementType, const QString& documentReference)> PresetDocumentStockLedgerRewrite;
    // The rewrite of the form's year with its options, of the quantity file or of the stock ledger;
    // true when the file was rewritten. Within a posting (an undo), `posting` is its transaction:
    // the files are saved for it, reaching the disk with its flush. Default: nothing is rewritten,
    // false.
    std::function<bool(bool documentMode, bool quantityFile, const QString& partyName, PostingTransaction* posting)>
        RewriteStockLedger;
    // The quantity file first (when asked), then the stock ledger. Default: nothing.
    std::function<void(bool documentMode, bool alsoQuantityFile, const QString& partyName, PostingTransaction* posting)>
        RewriteStockLedgerBoth;
    // The first damaged movement of the year's quantity file or stock ledger, in the words the
    // rewrite refuses the file with; empty when none is known. Default: empty.
    std::function<QString(int year, bool quantityFile)> StockLedgerFileDamage;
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

void RestoreDefaultWarehouseServices();

// A plan the caller opens and passes in its requests (StockPostingRequest::plan): a stock posting
// made with it within the caller's open posting transaction (core/posting_transaction.h) is worked
// out and recorded only: its movements numbered, its article records as they become, its record
// saved into the transaction unflushed, and its articles archive, year's lock and files held. The caller saves its own record's state beside it,
// has everything reach the disk with one flush, then calls Write, which writes every posting planned
// under it in the order planned; its last flush takes them along. A posting that completes a record
// left by a kill writes at once and plans nothing. A plan never written releases what it holds; the
// records saved stay, and the next posting completes them as it completes those a kill leaves.
class StockPostingPlan {
public:
    StockPostingPlan() = default;
    ~StockPostingPlan();
    StockPostingPlan(const StockPostingPlan&) = delete;
    StockPostingPlan& operator=(const StockPostingPlan&) = delete;

    // Whether a posting planned under it waits to be written.
    bool pending() const { return !writes_.empty(); }
    // Writes what was planned, once, in order, up to the first posting that could not be written;
    // true when every posting was written whole.
    bool Write();

    // What a posting planned writes when the plan is written.
    void AddWrite(std::function<bool()> write) { writes_.push_back(std::move(write)); }
    // What it gives back at the plan's end, written or not (run in the reverse order).
    void AtEnd(std::function<void()> release) { ends_.push_back(std::move(release)); }
    // The stock posting's own state shared by the postings of one plan.
    std::shared_ptr<void>& state() { return state_; }

private:
    std::vector<std::function<bool()>> writes_;
    std::vector<std::function<void()>> ends_;
    std::shared_ptr<void> state_;
};

}  // namespace zel
