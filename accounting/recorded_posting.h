#pragma once

// A posting that happens once. What a document's posting has begun in the stock, the statement, the
// due dates and the journal is kept in a small record beside the document until each area's mark is
// saved with it. A run cut short by a kill, or a registration refused by a busy account, is completed
// by the next run: what the ledgers already hold of the document is counted against what they held
// before, the stock posting completes its own record, the journal finds its rows at the places it
// recorded before writing them, and only what is missing is posted.
// "Contabilizza" of the print dialog, the posting from the detail editor and the goods loading run
// their areas through RunRecordedPosting. A document's own record (its path beside the document, the
// rows a rerun needs) is in documents/document_posting_record.h.

#include "accounting/journal_posting.h"
#include "core/file_io.h"
#include "core/warehouse_hooks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zel {

class PostingTransaction;

// The posted-area bits of ScaricatoMag.
inline constexpr int kPostedStock = 1;
inline constexpr int kPostedStatement = 2;
inline constexpr int kPostedJournal = 4;
inline constexpr int kPostedDueDates = 8;

struct DocumentPostingRecord {
    // The areas the run set out to post.
    int intended = 0;
    // The areas the ledgers hold whole, whose mark may not be saved with the document yet.
    int done = 0;
    // What the record belongs to, when its owner can be another content under the same name (a new
    // document never saved); empty when the name is enough.
    QString identity;
    // The document's operations or due dates found before the posting began; -1 when not begun.
    int statementBefore = -1;
    int dueDatesBefore = -1;
    struct JournalLine {
        int day = 0, month = 0, year = 0;
        QString code;
        QString description;
        QString account;
        double amount = 0;
        bool payment = false;  // a payment or collection line: warned when zero, mirrored when asked
        bool income = false;   // a payment line that collects (a counter sale's cash)
        bool warnZero = false;  // warned when zero though not a payment line
        bool omitNote = false;  // its mirror without the " su/da <account>" note
        int accountNumber = 0;  // the account, when not read from the account text
        int before = 0;        // the registrations like this one found before (records written before places)
        int mirrorBefore = -1;  // those like its mirror on the collections/payments account; -1 none
        bool done = false;
        // Where its row and its mirror were placed, recorded before they were written.
        std::vector<JournalPlacement> placements;
        // While the run posts it: how its rows are placed (not recorded).
        const JournalPlacing* placing = nullptr;
    };
    std::vector<JournalLine> journal;
    // The owner's own: what a rerun needs that no document holds (the goods loading's rows).
    QByteArray payload;

    bool empty() const
    {
        return intended == 0 && done == 0 && statementBefore < 0 && dueDatesBefore < 0 && journal.empty()
               && payload.isEmpty();
    }
};

// The record of a posting that belongs to no single document: "<name><station>.<extension>" in the
// archive folder, one per station so that stations never complete each other's work.
QString StationPostingRecordPath(const QString& name, const QString& extension = QStringLiteral("PsC"));

// What the completion of a run cut short tells the user: shown at once, or gathered while a
// PostingCompletionReports is open (the opening completes every record of the station and says it
// in one message).
void ReportPostingCompleted(const QString& text, bool raw = false);
class PostingCompletionReports {
public:
    PostingCompletionReports();
    ~PostingCompletionReports();
    PostingCompletionReports(const PostingCompletionReports&) = delete;
    PostingCompletionReports& operator=(const PostingCompletionReports&) = delete;
    const QStringList& texts() const { return texts_; }

private:
    QStringList texts_;
    QStringList* outer_ = nullptr;
};

// An empty record when the file is missing or not whole.
DocumentPostingRecord ReadDocumentPostingRecord(const QString& path);

// A record file as read before anything is done after it.
struct RecordFileReading {
    enum class State {
        Missing,
        // Its last state checks (a later state a power cut tore is left out).
        Whole,
        // A name without bytes: what a power cut leaves of a record made by a posting cut off before
        // the record reached the disk, and so before anything it protects was written.
        Unwritten,
        // Neither: cut, zeroed, a changed byte, a figure that cannot be, a later state damaged. Its
        // posting may have written: it is neither run again from a guess nor removed in silence.
        Damaged,
    };
    State state = State::Missing;
    // Whole: the record. Damaged: the last whole state before the damage, when there is one (what it
    // names is told to the user; it is never posted from).
    DocumentPostingRecord record;
    // Damaged: what was found, in the user's words.
    QString damage;
};
RecordFileReading ReadDocumentPostingRecordFile(const QString& path);
// An empty record removes the file. False when it could not be written.
bool WriteDocumentPostingRecord(const QString& path, const DocumentPostingRecord& record,
                                Durability durability = Durability::Durable);
QByteArray EncodeDocumentPostingRecord(const DocumentPostingRecord& record);
// A later state of a record on disk, within the posting's transaction: appended after the last
// whole state as a checked frame, in one write (a kill or a power cut, even one that keeps only
// some of the write's sectors, leaves the old state or the new one, never a record that is not
// whole), and flushed at the transaction's next flush. A record missing, or saved before frames
// were used, is saved whole and durable, after what the transaction wrote so far. False when it
// could not be saved.
bool SaveDocumentPostingRecordState(const QString& path, const DocumentPostingRecord& record,
                                    PostingTransaction& transaction);

// The record of a posting under way at recordPath with its request.
struct PostingUnderWay {
    enum class State {
        // No record; a name without bytes (written before anything was posted: it is removed); or a
        // record damaged, or whose request does not read, put aside with the files kept beside it
        // and the user told by name (SetAsideDamagedRecord): only its own posting waits for the user.
        None,
        // A whole record: its posting is to be completed.
        ToComplete,
        // A damaged record that could not be put aside: it stays, and so does its posting, which
        // stops with `blocked` told (ReportPostingBlockedByRecord): the next posting would write over it.
        Blocked,
    };
    State state = State::None;
    QString recordPath;
    // Blocked: the record, what was found, the files kept and what to do, in the user's words.
    QString blocked;

    bool toComplete() const { return state == State::ToComplete; }
    bool isBlocked() const { return state == State::Blocked; }
};
PostingUnderWay ReadPostingUnderWay(const QString& recordPath, DocumentPostingRecord& record,
                                    const std::function<bool(const QByteArray& payload)>& decode);

// How the owner of a station record completes the run that a kill or a refused write cut short.
struct RecordedRunCompletion {
    // Reads the run from the record's payload; false when the record is not whole.
    std::function<bool(const QByteArray& payload)> decode;
    // Runs the steps the record still misses, marking each one in it; true once the run is whole.
    std::function<bool(DocumentPostingRecord& record)> complete;
    // After the steps ran, with their outcome (the record already gone when whole).
    std::function<void(bool whole)> report;
    // A record whose every step is marked: the run was whole and only its removal was cut off, so the
    // user, who may not have seen it end, is told that it is done rather than left to run it again.
    std::function<void()> reportWhole;
    // Records the run keeps beside this one: removed with it when it goes unrun, and when it is
    // missing (the run they belong to was whole, or never began).
    QStringList companions;
    // A record whose every step is marked (a kill before its removal) still runs its steps; otherwise
    // it is only removed.
    bool rerunMarked = false;
    // The posting, for the user ("la registrazione multipla"): told, with the record, when a damaged
    // record that could not be put aside stops it.
    QString what;
};

enum class RecordedRunState { None, Completed, Failed };

// Completes the run recorded at recordPath: reads the record, reruns what it misses, removes it once
// the run is whole and reports. None when there was nothing to run (no record, one not whole, one
// whose every step is marked).
RecordedRunState CompleteRecordedRun(const QString& recordPath, const RecordedRunCompletion& completion);

// Whether what the record holds as done is on disk as well: no stock record left (it goes only once
// the posting's writes are flushed), each journal line marked done found at its places. A power cut
// may keep a mark of an area done and take back what the area wrote; such a record is run again.
bool RecordedPostingOnDisk(const DocumentPostingRecord& record, const QString& stockRecordPath);

// A record whose run finished, everything it wrote flushed, that stays only for what it tells the next
// opening (the number it took): its journal places go, so that a registration the user later changes
// or deletes on the sheet is never taken for one a power cut took back and posted again. Saved
// kill-safe; a power cut that takes this state back leaves the flushed one, whose places are on disk.
void SettleFinishedPostingRecord(const QString& recordPath, DocumentPostingRecord& record);

// The registrations like the line on its account's sheet, and like its mirror (-1: it gets none).
int CountJournalLine(const DocumentPostingRecord::JournalLine& line);
int CountJournalLineMirror(const DocumentPostingRecord::JournalLine& line);

// The registration of one line: day, code, annotation, account, amount and payment flag as the line
// holds them, with the income and zero-warning flags the caller gives.
JournalRegistrationRequest JournalRequestOf(const DocumentPostingRecord::JournalLine& line, bool income, bool warnZero);

// The registrations of the lines for PostJournalRegistrations (the account read from the line's
// text; a payment line warned when zero and mirrored when asked); then each line written is done.
std::vector<JournalRegistrationRequest> JournalRequestsOf(const std::vector<DocumentPostingRecord::JournalLine*>& lines);
void MarkWrittenJournalLines(std::vector<DocumentPostingRecord::JournalLine*>& lines,
                             const std::vector<JournalRegistrationRequest>& requests);
// The journal step of a posting whose record holds its lines: posts them, marks those written.
void PostJournalLinesOfRecord(std::vector<DocumentPostingRecord::JournalLine*>& lines);

// The areas of one posting as its owner makes them. Each step runs only for an area asked.
struct RecordedPostingSteps {
    // Posts the stock with the request given filled in (its rows and party): the request names the
    // stock record, so that the stock posting completes a record left by a kill instead of posting
    // again, and the run's plan.
    std::function<bool(const StockPostingRequest& terms)> stock;
    std::function<int()> countStatement;
    // Posts the statement's operation within the run's transaction.
    std::function<bool(PostingTransaction& transaction)> statement;
    std::function<int()> countDueDates;
    std::function<bool()> dueDates;
    // The lines to post, asked once: the rerun posts the recorded ones.
    std::function<std::vector<DocumentPostingRecord::JournalLine>()> journalLines;
    // Posts the lines given (none of them done) and marks done each one written: one document's
    // lines together (PostJournalRegistrations).
    std::function<void(std::vector<DocumentPostingRecord::JournalLine*>& lines)> journal;
    // After each area asked, with its outcome.
    std::function<void(int area, bool done)> report;
    // As soon as an area is whole in the ledgers, or found whole by a rerun.
    std::function<void(int area)> markDone;
    // The other areas only once the stock is whole (no cash for goods that did not leave the stock).
    bool restAfterStock = false;
    // The statement step takes one number of the statement series (TakeNextProgressiveNumber): taken
    // before the run's first flush, which takes the count to the disk with the records.
    bool statementTakesNumber = false;
    // Last, within the run's transaction before its last flush: writes that follow the areas (noted
    // in the transaction) and the marks of them in the record. True when the record changed, which
    // is then saved with the rest.
    std::function<bool(PostingTransaction& transaction)> lastWrites;
};

// A line that an undo takes back (a document's reversal), in two steps: its row found before the
// undo is recorded, its place and bytes kept in the line's placements (`taken`: the rows other lines
// of the undo found, passed over, so that lines alike each find their own); Missing when the sheet
// holds no such row, Failed when it could not be had or read. Then, the record on disk, its rows
// removed by those places and bytes within the undo's transaction: a row found gone (taken back
// before a kill) counts as done, so another station's row with the same text stays; a rerun
// (`again`) sums each month again from its sheet, which a power cut may have kept without its
// totals. Failed when a sheet was busy or could not be written. `posting`: the undo's transaction
// the row is looked for within.
JournalRowOutcome FindRecordedJournalLine(DocumentPostingRecord::JournalLine& line,
                                          const std::vector<JournalPlacement>& taken = {},
                                          PostingTransaction* posting = nullptr);
JournalRowOutcome RemoveRecordedJournalLine(const DocumentPostingRecord::JournalLine& line,
                                            PostingTransaction& transaction, bool again,
                                            JournalTotalsLater* later = nullptr);

// Posts the areas asked, in the order stock, statement, due dates, journal, keeping the record at
// recordPath current as each one begins and completes; areas the record holds as done are only
// marked. Returns the areas done. The record is left in place: its owner removes it once the marks
// are saved with the document. Without paths nothing is recorded (a posting meant to repeat).
// The run is one posting transaction that works everything out before it writes: the stock posting
// planned (its record saved), the counts, the statement number, the journal lines' numbers and
// places. The record's states are saved kill-safe and reach the disk with one flush before anything
// is written; then every area is written, the marks follow, and one flush at the end comes before the
// stock record and the months' marks go.
int RunRecordedPosting(const QString& recordPath, const QString& stockRecordPath, DocumentPostingRecord& record,
                       int areas, const RecordedPostingSteps& steps);

// The journal lines of a record whose run writes them with its other steps in one transaction:
// their numbers and places taken now (the requests are the lines' registrations, in their order),
// to be saved in the record before its first flush. False, and no line placed, when they could
// not be (the run then posts them through RunRecordedPosting). `refused` as PlaceJournalRegistrations
// tells it: no number, or a busy sheet given up; the run is then not to be recorded.
bool PlaceRecordedJournalLines(DocumentPostingRecord& record, std::vector<JournalRegistrationRequest>& requests,
                               PostingTransaction& transaction, bool* refused = nullptr);
// Whether every journal line of the record has its places (a run that placed them with its record).
bool JournalPlacedWithRecord(const DocumentPostingRecord& record);
// Writes the placed lines, or finds them at their places, and sums their months again, within the
// run's transaction, whose end flush it makes: everything the run wrote before reaches the disk
// with the rows. A row whose place another station took goes to its sheet's end, recorded (`save`
// saves the record's state) and flushed before it is written. True, and every line and the journal
// marked done, when every row is there; else the accounts missing are added to FailedJournalAccounts.
bool WritePlacedJournalLines(DocumentPostingRecord& record, PostingTransaction& transaction,
                             const std::function<bool()>& save);

// How the owner of a record takes back what its posting wrote, for a posting whose document was
// never saved (a kill, then another content under the same number).
struct RecordedPostingUndo {
    // Completes, with the request given (naming the stock record), a stock posting a kill cut
    // short, so that the files agree before it is taken back.
    std::function<bool(const StockPostingRequest& terms)> completeStock;
    // Takes back the stock movements of a whole stock posting, with the request given filled in
    // (naming the reversal's own record), within the undo's transaction.
    std::function<bool(const StockPostingRequest& terms, PostingTransaction& transaction)> stock;
    // The statement's operation and the due dates taken back within the undo's transaction.
    std::function<int()> countStatement;
    std::function<bool(PostingTransaction& transaction)> removeStatement;
    std::function<int()> countDueDates;
    std::function<bool(PostingTransaction& transaction)> removeDueDates;
};

// Takes back what the ledgers hold of the record's posting, within one transaction: what an area's
// count shows grown since the posting began, each journal line's rows (its own and its mirror) found
// by the places and bytes recorded before they were written, never rows alike that another posting
// wrote (a line of an older record, written with no places, by its count); the stock by a reversal
// with its own record beside the stock record. Everything is flushed once, then the records go. A
// run cut short or refused by a busy account is taken up by the next, which takes back only what is
// still there. Returns the areas left (0: nothing left, and the records removed).
int UndoRecordedPosting(const QString& recordPath, const QString& stockRecordPath, DocumentPostingRecord& record,
                        const RecordedPostingUndo& undo);

}  // namespace zel
