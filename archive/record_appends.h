#pragma once

// Records appended to an archive's open record file in a row, written together. The record count
// (and, when renumbering, the last record's number) is read once at the first record; each record's
// place and number then follow from those, as AppendArchiveRecord would give them one at a time, and
// the records' bytes wait in memory until Flush writes them in one write. Only for a caller that
// holds the archive open for writing (its slot keeps the other stations out) for the whole batch.

#include "archive/archive_model.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zel {

class ArchiveAppendBatch {
public:
    ArchiveAppendBatch(RecArchivio* archive, bool renumber);
    ArchiveAppendBatch(const ArchiveAppendBatch&) = delete;
    ArchiveAppendBatch& operator=(const ArchiveAppendBatch&) = delete;

    // The record's place in the file once written; its number raised as AppendArchiveRecord raises
    // it. -1 for an archive of an unknown class (which has no file). An IO error reading the file's
    // size or last record closes the open as AppendArchiveRecord does and is thrown.
    int Add(const QString& text, std::int32_t& number);
    // Writes the waiting records; an IO error closes the open and is thrown, the records unwritten:
    // a write cut short is cut back off the file.
    void Flush();
    // The file let go and opened again, nothing waiting: another station may have appended
    // meanwhile, so the next Add reads the record count and the last number again.
    void Reopened() { started_ = false; }
    // The first place not yet written: records added at or past it wait for Flush.
    int Written() const { return written_; }
    qsizetype PendingBytes() const { return pending_.size(); }

private:
    RecArchivio* archive_;
    bool renumber_;
    bool started_ = false;
    int size_ = 0;
    int written_ = 0;  // records in the file
    int added_ = 0;    // records waiting
    std::int32_t lastNumber_ = 0;
    bool haveLast_ = false;
    QByteArray pending_;
};

// A question asked by a run that holds the archive open for writing (`held`) with a batch of
// appends: what waits is written first (`writeWaiting`), so that the file is whole for the other
// stations, and the archive is let go while the question waits, then held again. When it cannot be
// held again (the engine has said why) the batch is dropped and `stop` set: the run ends there.
// Not held, the question is simply asked. The answer.
bool AskWithArchiveLetGo(RecArchivio* archive, bool& held, ArchiveAppendBatch*& appends, bool& stop,
                         const std::function<void()>& writeWaiting, const QString& text);

// Records rewritten in place in a row, during one open for writing (its slot keeps the other stations
// out), written together: the record file is read once at the first record; each record is made in
// that copy, keeping the number stored at its place as UpdateArchiveRecord does, and Flush writes the
// changed records, each run of neighbours in one write: a record between them is never written back
// from the copy, so a change made to it after the read stays.
class ArchiveRecordUpdates {
public:
    explicit ArchiveRecordUpdates(RecArchivio* archive) : archive_(archive) {}
    ArchiveRecordUpdates(const ArchiveRecordUpdates&) = delete;
    ArchiveRecordUpdates& operator=(const ArchiveRecordUpdates&) = delete;

    // False, with nothing done, for an archive of an unknown class or a place the file does not
    // hold whole: the caller writes that record on its own.
    bool Update(int position, const QString& text);
    // The record text at a position as the file holds it with the changes made so far, from the same
    // copy: one read of the file for a run that reads each record before it rewrites it. False for a
    // place the copy does not hold whole (the caller reads it from the file).
    bool Read(int position, QString& text);
    // Writes the changed records; an IO error closes the open as UpdateArchiveRecord does and is thrown.
    void Flush();
    int Pending() const { return pending_; }

private:
    // The copy of the file, read at the first use; false for an archive of an unknown class.
    bool Start();

    RecArchivio* archive_;
    bool started_ = false;
    int size_ = 0;
    QByteArray image_;
    std::vector<qsizetype> changed_;  // the changed records' offsets
    int pending_ = 0;
};

// Makes what a run of writes (an import) put in the archive's record file reach the disk: one flush
// for the whole run, before it is told done. An IO error when it cannot be flushed.
// A flush that fails leaves the file owing one (below) until a later flush of it succeeds. False when
// this flush succeeded but the file owed one: the system may have dropped what the failed flush could
// not write, so the earlier run's records are not known to be on the disk, and the caller says so
// (EarlierRunNotOnDiskText).
bool FlushArchiveRecordFile(const RecArchivio* archive);
// What a run says when its flush could not vouch for an earlier run's records (above).
QString EarlierRunNotOnDiskText(const RecArchivio* archive);
// True while the archive's record file holds writes whose flush failed: a later run flushes it before
// it says it is done, even one that wrote nothing itself.
bool ArchiveRecordFileOwesFlush(const RecArchivio* archive);

// UpdateElementRecord for many elements of one open for writing: the formulas run on each record at
// once, the records are written together, a block at a time, and each element takes its text once
// the file holds it. Flush before the open is closed.
class ElementRecordUpdates {
public:
    explicit ElementRecordUpdates(RecArchivio* archive) : archive_(archive), records_(archive) {}
    // The element's current record as ReadElementRecord gives it (from the file in MultiUserMode,
    // from memory otherwise), the file's records taken from the one copy the updates are made in.
    void Read(const ELEM* element, REC_254& record);
    void Update(ELEM* element, const QString& record);
    void Flush();

private:
    RecArchivio* archive_;
    ArchiveRecordUpdates records_;
    std::vector<std::pair<ELEM*, QString>> texts_;
};

}  // namespace zel
