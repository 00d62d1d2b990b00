#pragma once

// One posting, from its record to its clean-up. A posting that writes more than one file writes its
// record first and has it reach the disk; the files it then changes (appended to, written in place,
// replaced whole) are saved kill-safe only, and noted here; once all are written they are flushed
// together, and only then are the marks and records that protect them removed. So a kill at any
// moment, or a power cut, leaves either the record (the next opening completes the posting) or
// everything whole on disk: at most two waits for the disk a posting, one for the record and one at
// the end, whatever the number of files.
//
// Durability is the argument of each save: nothing here changes how other saves of the program
// (a timer's, another window's) reach the disk.

#include "core/file_io.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zel {

class PostingTransaction {
public:
    PostingTransaction() = default;
    // A transaction given up (an error, a kill) keeps its record for the next opening; what it
    // wrote is still flushed, so that nothing written waits on a mark that may go first.
    ~PostingTransaction();
    PostingTransaction(const PostingTransaction&) = delete;
    PostingTransaction& operator=(const PostingTransaction&) = delete;

    // The record, saved whole (kill-safe) and flushed with everything noted so far: after it, what
    // it protects may be written. False when it could not be saved or flushed.
    bool WriteRecord(const QString& path, const QByteArray& bytes);
    // A later state of a record: kill-safe, flushed at the next flush.
    bool UpdateRecord(const QString& path, const QByteArray& bytes);
    // A whole-file save of the posting: kill-safe, flushed at the next flush.
    bool Save(const QString& path, const QByteArray& bytes);

    // A file this posting wrote in place or appended to.
    void Wrote(const QString& path);
    // A file this posting replaced whole, made or removed by another routine: the file and its folder.
    void Replaced(const QString& path);
    // A record's later state that the next opening checks against what it marks (a mark of work
    // done): flushed with the next flush, never the cause of one.
    // `replaced`: saved whole (renamed into place), so its folder is flushed too.
    void NoteRecord(const QString& path, bool replaced = false);
    // A file (a mark, a record) removed only once what the posting wrote is on disk.
    void RemoveAfterFlush(const QString& path);
    // How many flushes this transaction made: a state saved before a later count is on disk.
    int flushes() const { return flushes_; }
    // Whether the posting wrote anything not flushed yet.
    bool pending() const { return !files_.isEmpty() || !folders_.isEmpty(); }

    // Makes everything noted reach the disk: one flush however many files. False when a file could
    // not be flushed; nothing deferred is removed then.
    bool Flush();
    // The flush when anything but records' marks waits for it, then the removals deferred, in the
    // order they were asked.
    bool Finish();

    // The flushes made by postings since the program started (for the measures).
    static long long flushCount();

private:
    QStringList files_;
    QStringList folders_;
    QStringList removals_;
    QStringList records_;
    QStringList recordFolders_;
    int flushes_ = 0;
};

}  // namespace zel
