#pragma once

// One posting, from its record to its clean-up. A posting that writes more than one file writes its
// record first and has it reach the disk; the files it then changes (appended to, written in place,
// replaced whole, made, renamed) are saved kill-safe only; once all are written they are flushed
// together, and only then are the marks and records that protect them removed. So a kill at any
// moment, or a power cut, leaves either the record (the next opening completes the posting) or
// everything whole on disk: at most two waits for the disk a posting, one for the record and one at
// the end, whatever the number of files.
//
// While a transaction is open, the file layer tells it of every operation its thread makes: it
// knows each file and folder to flush without being told, whatever routine wrote them. Within it:
// - a save asked to be durable has its bytes flushed (with everything written so far) before it is
//   renamed into place, so that a power cut never keeps the new name without its bytes, and its
//   name is flushed before the next write;
// - a save kill-safe only that replaces a file whole has its bytes flushed, with everything written
//   so far, before it is renamed over the old file: a power cut never keeps the new name without
//   its bytes (a file made new, and the posting's own records, apart: name and bytes go with the
//   next flush);
// - a save's temporary file is a write nothing reads: it takes a record saved first along;
// - a whole-file save (not a record's) made while a record saved first (WriteRecordFirst) waits
//   for its flush writes its temporary file at once and is renamed into place only after that
//   flush, which takes every such temporary file along: the saves are then renamed in the order
//   they were made, and their names reach the disk with the next flush. Until then the file layer
//   shows the old file, so a routine that opens or looks for such a file (a read back of what it
//   saved) has the flush and the renames made first, unless it reads the waiting save itself
//   (heldContentOf);
// - a flush asked of the file layer is the transaction's flush, of everything it holds;
// - a file removed (a record, a mark) goes only once everything written before is flushed.
// A transaction made while another is open on the thread joins the outermost: its saves and
// flushes are that one's (what it writes is flushed by the outermost's flushes); its end flushes
// everything written so far, then removes what it was asked to remove after the flush.
//
// Durability is the argument of each save outside a transaction: nothing here changes how saves of
// the program on other threads, or after the transaction, reach the disk.

#include "core/file_io.h"
#include "core/file_recording.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

class PostingTransaction : private FileOperationObserver {
public:
    PostingTransaction();
    // A transaction given up (an error, a kill) keeps its record for the next opening; what it
    // wrote is still flushed, so that nothing written waits on a mark that may go first.
    ~PostingTransaction();
    PostingTransaction(const PostingTransaction&) = delete;
    PostingTransaction& operator=(const PostingTransaction&) = delete;

    // A record is written where it stands, under its own name, never renamed into place
    // (core/posting_records.h): a framed state is appended after the record's last whole state. A
    // framed record then carries the new content of every file the posting replaces whole, ahead of
    // its rename, for the next opening to write again when the rename was lost.
    //
    // The record, written and flushed (file and folder) with everything noted so far: after it, what
    // it protects may be written. False when it could not be written or flushed.
    bool WriteRecord(const QString& path, const QByteArray& bytes);
    // The record, written in place, that reaches the disk before anything it protects: with
    // the first flush, made at the latest before the posting's next write or removal. Writes that
    // nothing reads until a later write links them in (UnlinkedWrites) do not wait for it, so that
    // their own flush takes the record along: one wait for both.
    bool WriteRecordFirst(const QString& path, const QByteArray& bytes);
    // A later state of a record, written in place: flushed at the next flush.
    bool UpdateRecord(const QString& path, const QByteArray& bytes);
    // A whole-file save of the posting: kill-safe, flushed at the next flush.
    bool Save(const QString& path, const QByteArray& bytes);

    // A file this posting wrote in place or appended to. The file layer tells the transaction of
    // its own writes: only a file written by other means needs this.
    void Wrote(const QString& path);
    // A file this posting replaced whole, made or removed by other means: the file and its folder.
    void Replaced(const QString& path);
    // A record's later state that the next opening checks against what it marks (a mark of work
    // done): flushed with the next flush, never the cause of one.
    // `replaced`: saved whole (renamed into place), so its folder is flushed too.
    void NoteRecord(const QString& path, bool replaced = false);
    // A file (a mark, a record) removed only once what the posting wrote is on disk.
    void RemoveAfterFlush(const QString& path);
    // For a posting whose record is on disk already: from now until the next flush, a whole-file
    // save writes its new content beside the file and is put in place right after that flush, as
    // one saved while a record saved first waits: one wait takes them all, where each would
    // otherwise wait for its own bytes before its rename.
    void HoldReplacementsUntilFlush();
    // How many flushes this transaction made for the posting (not those of a durable save or of a
    // flush another routine asked within it, which it makes too): a state saved before a later
    // count is on disk.
    int flushes() const { return outer_ ? outer_->flushes() : flushes_; }
    // Whether the posting wrote anything not flushed yet.
    bool pending() const
    {
        return outer_ ? outer_->pending() : !files_.isEmpty() || !folders_.isEmpty() || !renames_.empty();
    }
    // Whether this transaction joined another open on its thread.
    bool joined() const { return outer_ != nullptr; }
    // The transaction the posting's writes go to: this one, or the one it joined.
    PostingTransaction& outermost() { return outer_ ? *outer_ : *this; }
    const PostingTransaction& outermost() const { return outer_ ? *outer_ : *this; }
    // Whether the posting follows its thread's writes now (it was not ended by Finish, or saved
    // again since): what the thread writes now is flushed by it before its record goes.
    bool following() const { return !outermost().finished_; }
    // The new content of a file the posting saved whole and holds until its next flush: the
    // temporary file that will be renamed over it (the latest one), or an empty name. A routine
    // that reads the file to change it again reads this instead, so that the save needs no flush
    // of its own before the read; a read through the file layer puts every held save in place.
    QString heldContentOf(const QString& path) const;

    // While it lives, the posting's writes are of places nothing reads until a later write links
    // them in (a store's new records before the link to them): a record saved by WriteRecordFirst
    // does not have to reach the disk before them. With no posting (a write outside one) it
    // changes nothing.
    class UnlinkedWrites {
    public:
        explicit UnlinkedWrites(PostingTransaction* posting);
        explicit UnlinkedWrites(PostingTransaction& posting) : UnlinkedWrites(&posting) {}
        ~UnlinkedWrites();
        UnlinkedWrites(const UnlinkedWrites&) = delete;
        UnlinkedWrites& operator=(const UnlinkedWrites&) = delete;

    private:
        PostingTransaction* posting_;
        bool previous_ = false;
    };

    // A stretch of the posting within which a routine may end it (Finish, when it had to give its
    // locks back before the posting's end): when the stretch ends, the posting goes on, and what
    // its thread writes is followed again, to be flushed by the next flush.
    class GoesOnAfter {
    public:
        explicit GoesOnAfter(PostingTransaction& posting) : posting_(posting.outermost()) {}
        ~GoesOnAfter() { posting_.finished_ = false; }
        GoesOnAfter(const GoesOnAfter&) = delete;
        GoesOnAfter& operator=(const GoesOnAfter&) = delete;

    private:
        PostingTransaction& posting_;
    };

    // Makes everything noted reach the disk: one flush however many files. False when a file could
    // not be flushed; nothing deferred is removed then.
    bool Flush();
    // The flush when anything but records' marks waits for it, then the removals deferred, in the
    // order they were asked. The posting ends there: what the thread writes afterwards is no longer
    // followed, until the transaction saves again.
    bool Finish();

    // The flushes made by postings since the program started (for the measures).
    static long long flushCount();

private:
    void Observe(FileOperation::Kind kind, const QString& path, const QString& target) override;
    bool TakeDurableSave(const QString& path, const QString& written, bool& flushed) override;
    bool Flush(const QStringList& files, const QStringList& folders) override;
    void BeforeRemove(const QString& path) override;
    bool BeforeReplace(const QString& path, const QString& temporary) override;
    bool TakeReplacement(const QString& path, const QString& temporary, int fd) override;
    void BeforeOpen(const QString& path) override;
    bool renameTaken();
    bool flushNow(bool counted);
    bool saveRecord(const QString& path, const QByteArray& bytes);
    void carryReplacement(const QString& path, const QString& temporary);
    void flushRecordFirst(const QString& path);

    PostingTransaction* outer_ = nullptr;
    FileOperationObserver* previousObserver_ = nullptr;
    // A save that must reach the disk before the next write.
    bool saveToFlush_ = false;
    // A record saved by WriteRecordFirst not flushed yet: flushed before the next linked write.
    QString recordFirst_;
    // Whole-file saves put in place after the next flush (HoldReplacementsUntilFlush).
    bool holdReplacements_ = false;
    // Writes nothing reads yet (UnlinkedWrites): a record saved first need not precede them.
    bool unlinkedWrites_ = false;
    // Ended by Finish: the file layer's operations are no longer followed.
    bool finished_ = false;
    // A record of the posting being saved: flushed before what it protects, not before its
    // rename.
    bool savingRecord_ = false;
    // The framed records of the posting, in the order saved: the first still there carries the new
    // content of each whole-file save of the posting.
    QStringList carryingRecords_;
    // Whole-file saves taken over while a record saved first waited for its flush: renamed into
    // place after it, in this order.
    struct TakenReplacement {
        QString temporary;
        QString target;
        int fd = -1;
    };
    std::vector<TakenReplacement> renames_;
    // A save taken over whose rename failed: the posting is not whole.
    bool renameFailed_ = false;
    QStringList files_;
    QStringList folders_;
    QStringList removals_;
    QStringList records_;
    QStringList recordFolders_;
    int flushes_ = 0;
};

}  // namespace zel
