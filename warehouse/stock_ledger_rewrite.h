#pragma once

// Rewriting a year's stock ledger or quantity file: sorted by date and document number, renumbered
// from 1, without movements lacking an article code, optionally without the movements that match a
// set of criteria and with corrections taken from the archives. The old file is kept as
// "PnotaMag_.SAV" beside the new one.

#include <QString>

#include <functional>

namespace zel {

class PostingTransaction;
struct REC_PNOT2v;

// The options of a rewrite, as the rewrite form's check boxes and fields hold them.
struct StockLedgerRewriteOptions {
    bool dropMatching = false;  // drop the movements that match every ticked criterion
    bool byType = false;
    int type = 0;
    bool byDate = false;
    int fromDay = 1, fromMonth = 1, fromYear = 0;
    int toDay = 1, toMonth = 1, toYear = 0;
    bool byNumber = false;
    int fromNumber = 0, toNumber = 0;
    bool byCode = false;
    QString code;
    bool byReference = false;
    QString reference;

    bool changeCode = false;  // codeFrom becomes codeTo
    QString codeFrom, codeTo;
    bool changeDescription = false;  // with changeCode: the new article's description
    bool fillUnknownDescriptions = false;  // "???" descriptions from the article
    bool updateCosts = false;
    bool onlyZeroCosts = false;
    bool updateVat = false;  // only movements whose VAT is 0
    bool updateAnalysis = false;
    bool analysisArticles = false;
    bool analysisParties = false;
    bool convertToLire = false;

    // Within a posting (an undo): its transaction, for which the copy and the new file are saved
    // kill-safe, reaching the disk with its flush before its record goes. None: saved durable.
    PostingTransaction* posting = nullptr;

    bool anyCorrection() const;
};

enum class StockLedgerRewriteStatus {
    Done,
    SlotRefused,     // another station holds the year's ledger
    NoFile,          // the year's file does not exist
    BackupFailed,    // the ".SAV" copy could not be made: nothing changed
    WriteFailed,     // the new file could not be written: the old one stays
    Damaged,         // a movement of the file is damaged (damage names it): nothing changed
};

struct StockLedgerRewriteResult {
    StockLedgerRewriteStatus status = StockLedgerRewriteStatus::Done;
    int dropped = 0;       // movements dropped by the criteria
    int written = 0;       // movements in the new file
    bool parseError = false;  // an article's cost or VAT did not read as a number
    // "il movimento 5 del file <path> è danneggiato (azzerato)" when the status is Damaged.
    QString damage;
};

// "PnotaMag_.SAV" in the archive root folder.
QString GetStockLedgerBackupFileName();

// The rewrite of one year's file. In document mode a movement matches when its type, its reference
// and its party (trimmed, upper-cased) equal the options' type, reference and the party. progress
// gets (done, total) now and then.
StockLedgerRewriteResult RewriteStockLedgerFile(int year, bool quantityFile, const StockLedgerRewriteOptions& options,
                                                bool documentMode, const QString& party,
                                                const std::function<void(int, int)>& progress = {});

// The first damaged movement of the year's file, named as the rewrite refuses the file with it;
// empty when every movement is whole, without the file, or when another station holds the year (the
// rewrite then says so itself).
QString StockLedgerFileDamage(int year, bool quantityFile);

// How many movements of one document the year's file holds, matched as the rewrite in document mode
// matches them (type, reference, party) and, day given, on that day and month only; 0 when the year
// has no file, -1 when it cannot be read.
int CountDocumentStockMovements(int year, bool quantityFile, int movementType, const QString& documentReference,
                                const QString& party, int day = 0, int month = 0);

// Whether a movement matches the options (the criteria as the rewrite applies them).
bool StockMovementMatches(const REC_PNOT2v& movement, const StockLedgerRewriteOptions& options, bool documentMode,
                          const QString& upperParty);

// The sort key of a movement: its DateKey31 plus N / M, N the absolute integer of the first nine
// characters of its reference (0 when not a number), M the bound carried from movement to movement
// in reading order (0 to start).
double StockMovementSortKey(const REC_PNOT2v& movement, double& bound);

}  // namespace zel
