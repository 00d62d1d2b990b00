#pragma once

// What one stock posting is about to write, recorded and on disk before it writes anything: the
// movements of the ledger and of the quantity file with the record numbers they take (their place in
// the file), and each article record as it was and the whole record it becomes at its place. The
// record is one checksummed frame (core/record_frames.h). A kill or a power cut during the writes
// leaves the record behind; completing it writes those bytes at those places again, whatever the
// cut kept of them (a write torn at a sector, a movement kept with zeros), and nothing twice. Nothing
// is worked out again from the files.

#include "warehouse/stock_ledger_records.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace zel {

class PostingTransaction;

struct StockPostingRecord {
    int year = 0;
    // The document the movements bear (nBolFat), to name the posting in a message.
    QString reference;
    // Read from a record of the previous release, which has no check of its bytes.
    bool unchecked = false;
    // The record numbers of the first movement of each block, and the blocks as whole disk records.
    qint32 ledgerStart = 0;
    qint32 quantitiesStart = 0;
    QByteArray ledger;
    QByteArray quantities;
    struct Article {
        qint32 record = 0;  // NUM_REC in the articles archive
        QString before;
        QString after;
        // Within a plan whose later postings change the article again, the record as the last of
        // them leaves it, the only state written: found stored, this posting's change is there.
        // Empty otherwise.
        QString final;
        // The element's internal code, stored with the record.
        qint32 number = 0;
        // The record as the file held it before the posting (within a plan, before the plan's first
        // posting that changes it): a write cut short leaves this or the new record, or a mix of the
        // two sector by sector.
        QString stored;
    };
    std::vector<Article> articles;
};

// The first and last year a record may name: any other is damage, never a ledger of its own.
constexpr int kFirstStockRecordYear = 1980;
constexpr int kLastStockRecordYear = 2199;

// The record in its checksummed frame.
QByteArray EncodeStockPostingRecord(const StockPostingRecord& record);
// False for anything that is not a whole record: a frame that does not check, bytes after it, a year
// out of range, blocks that are not whole movements. A record of the previous release (no frame) is
// still read when it decodes whole.
bool DecodeStockPostingRecord(const QByteArray& bytes, StockPostingRecord& record);

enum class StockRecordState {
    Missing,     // no file
    Whole,       // read into the record
    Damaged,     // there, but not a whole record
    Unreadable,  // there, but it could not be opened
};
StockRecordState ReadStockPostingRecord(const QString& path, StockPostingRecord& record);

// Under one take of the year's slot: with `fresh`, numbers the movements from each file's end, encodes
// them into the record and writes the record to `path` before any movement; then writes each block
// in one write where it belongs, or, completing a record, what of it is missing at the end. False
// (nothing written when fresh) when the slot, a file or the record could not be had. The record is
// saved into the posting's transaction and flushed with it before any movement is written; the
// movement files written are noted in it, to be flushed before the record goes.
bool WriteStockPostingMovements(StockPostingRecord& record, const std::vector<REC_PNOT2v>& ledger,
                                const std::vector<REC_PNOT2v>& quantities, const QString& path, bool fresh,
                                PostingTransaction& transaction);

class SharedFile;

// One year's movement files held from a posting's plan to its writes: the year's slot taken, each
// file opened when a posting first needs it, and the number the next movement planned takes in it,
// so that the postings of one plan number theirs one after the other. Its end closes the files and
// gives the slot back.
class StockPlanYear {
public:
    explicit StockPlanYear(int year);
    ~StockPlanYear();
    StockPlanYear(const StockPlanYear&) = delete;
    StockPlanYear& operator=(const StockPlanYear&) = delete;
    int year() const { return year_; }

private:
    friend bool PlanStockPostingMovements(StockPostingRecord&, const std::vector<REC_PNOT2v>&,
                                          const std::vector<REC_PNOT2v>&, StockPlanYear&);
    friend bool PlaceStockPostingMovements(const StockPostingRecord&, StockPlanYear&);
    int year_ = 0;
    int slot_ = 0;
    bool held_ = false;
    std::unique_ptr<SharedFile> ledger_;
    std::unique_ptr<SharedFile> quantities_;
    qint32 nextLedger_ = 0;
    qint32 nextQuantities_ = 0;
};

// Numbers the movements after those planned before in the year, taking its slot and opening its
// files as needed, and encodes them into the record; writes nothing but a year's file made with its
// header record when missing. False when the slot or a file could not be had.
bool PlanStockPostingMovements(StockPostingRecord& record, const std::vector<REC_PNOT2v>& ledger,
                               const std::vector<REC_PNOT2v>& quantities, StockPlanYear& year);
// Writes the planned blocks where the record numbered them (another station's movements written
// meanwhile cannot be there: the slot is held from the plan on). False when a write failed.
bool PlaceStockPostingMovements(const StockPostingRecord& record, StockPlanYear& year);

// The second record of a plan whose first is gone while the posting they belong to is not marked
// done: the plan's first flush never ended, so nothing of either was written, and the second record
// is removed, to be planned again with the first. A record completed alone would write its
// movements where the first's, planned again, then go. Either kept with its name and no bytes (a
// power cut before that flush) removes both, and so does one whole and the other not while none of
// the whole one's movements is on disk. A first record there but not whole leaves the second to
// decide for itself.
void DropUnflushedPlanRecord(const QString& firstPath, const QString& secondPath);

// Whether any movement of a plan of two postings may be in the ledger or quantity files, told from
// the whole record of the two: its own movements whole or in part, anything past their place, or,
// when the other was planned first, a movement of their day right before their place, where the
// other's end (or a file cannot be read, or the record places none). What a completion must not
// take for a plan never flushed.
bool AnyPlanMovementOnDisk(const StockPostingRecord& whole, bool wholeIsFirst);

// The station's own record of a posting whose caller keeps none; completed by its next posting.
QString StationStockPostingRecordPath();

}  // namespace zel
