#include "core/posting_transaction.h"

#include "core/file_io.h"
#include "core/posting_handed.h"
#include "core/posting_records.h"
#include "core/record_frames.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <utility>

namespace zel {

namespace {

std::atomic<long long> g_flushes{0};
thread_local PostingTransaction* t_outermost = nullptr;
// The record of the outermost transaction on the thread that carries replacements not yet marked
// due (their renames not begun).
thread_local QString t_carriedNotDue;

void addOnce(QStringList& list, const QString& item)
{
    if (!list.contains(item))
        list.append(item);
}

// The file layer's observer is off while the transaction flushes: the flush is its own.
class ObserverOff {
public:
    ObserverOff() : previous_(SetThreadFileOperationObserver(nullptr)) {}
    ~ObserverOff() { SetThreadFileOperationObserver(previous_); }
    ObserverOff(const ObserverOff&) = delete;
    ObserverOff& operator=(const ObserverOff&) = delete;

private:
    FileOperationObserver* previous_;
};

// The temporary file of a whole-file save (core/file_io.h), which no one reads before its rename.
bool isSaveInProgress(const QString& path)
{
    static const QRegularExpression temporary(QStringLiteral("\\.~\\d+-\\d+\\.tmp$"));
    return temporary.match(path).hasMatch();
}

// Marks the replacements the record carries due, right before their renames: the next opening
// writes again only those whose renames had begun, never those of a posting cut off before its
// flush, whose files stay as they were. The record's write goes with the next flush.
QString markCarriedDue()
{
    if (t_carriedNotDue.isEmpty())
        return QString();
    const QString record = std::exchange(t_carriedNotDue, {});
    ObserverOff off;
    return MarkCarriedReplacementsDue(record) ? record : QString();
}

}  // namespace

PostingTransaction::PostingTransaction()
{
    if (t_outermost) {
        outer_ = t_outermost;
        return;
    }
    t_outermost = this;
    t_carriedNotDue.clear();
    previousObserver_ = SetThreadFileOperationObserver(this);
}

PostingTransaction::~PostingTransaction()
{
    if (outer_)
        return;
    // Twice when the first flush put saves in place: their names too.
    for (int i = 0; i < 2 && (pending() || saveToFlush_); ++i)
        if (!Flush())
            break;
    // Saves never renamed (their flush failed) leave the old files: the record stays.
    for (const TakenReplacement& r : std::exchange(renames_, {}))
        AbandonReplacement(r.temporary, r.fd);
    SetThreadFileOperationObserver(previousObserver_);
    t_outermost = nullptr;
}

bool PostingTransaction::WriteRecord(const QString& path, const QByteArray& bytes)
{
    return UpdateRecord(path, bytes) && Flush();
}

bool PostingTransaction::WriteRecordFirst(const QString& path, const QByteArray& bytes)
{
    if (outer_)
        return outer_->WriteRecordFirst(path, bytes);
    if (!saveRecord(path, bytes))
        return false;
    recordFirst_ = OwnFilePath(path);
    return true;
}

PostingTransaction::UnlinkedWrites::UnlinkedWrites(PostingTransaction* posting)
    : posting_(posting ? &posting->outermost() : nullptr)
{
    if (posting_)
        previous_ = std::exchange(posting_->unlinkedWrites_, true);
}

PostingTransaction::UnlinkedWrites::~UnlinkedWrites()
{
    if (posting_)
        posting_->unlinkedWrites_ = previous_;
}

void PostingTransaction::flushRecordFirst(const QString& path)
{
    // The record's own later states, and writes nothing reads yet, go before its flush.
    if (recordFirst_.isEmpty() || unlinkedWrites_ || NativePath(path) == recordFirst_)
        return;
    flushNow(true);
}

bool PostingTransaction::UpdateRecord(const QString& path, const QByteArray& bytes)
{
    if (outer_)
        return outer_->UpdateRecord(path, bytes);
    return saveRecord(path, bytes);
}

bool PostingTransaction::saveRecord(const QString& path, const QByteArray& bytes)
{
    if (outer_)
        return outer_->saveRecord(path, bytes);
    finished_ = false;
    // Written where it stands, never renamed into place; the file layer tells the transaction of the
    // file and, when it is made, of its folder, flushed with the next flush.
    const bool previous = std::exchange(savingRecord_, true);
    const bool saved = WritePostingRecordInPlace(path, bytes);
    savingRecord_ = previous;
    // A framed record carries the new content of each file the posting replaces whole.
    if (saved && IsFramedRecord(bytes))
        addOnce(carryingRecords_, OwnFilePath(path));
    return saved;
}

void PostingTransaction::carryReplacement(const QString& path, const QString& temporary)
{
    const QString native = NativePath(path);
    if (carryingRecords_.isEmpty() || carryingRecords_.contains(native))
        return;
    // What the file holds before: a save of it this posting still holds, or the file. Read, and the
    // record written, beside the transaction (a read of a held save would put it in place now): the
    // record goes with the flush before the rename. The posting's first record still there takes
    // it: the one its opening reads first.
    const QString held = heldContentOf(path);
    QString carrier;
    {
        ObserverOff off;
        for (const QString& record : carryingRecords_) {
            if (OwnFileExists(record) && CarryReplacementInRecord(record, path, held.isEmpty() ? path : held, temporary)) {
                carrier = record;
                break;
            }
        }
    }
    if (!carrier.isEmpty()) {
        addOnce(files_, carrier);
        t_carriedNotDue = carrier;
    }
}

bool PostingTransaction::Save(const QString& path, const QByteArray& bytes)
{
    if (outer_)
        return outer_->Save(path, bytes);
    finished_ = false;
    // Told to the transaction by the file layer: the file renamed into place and its folder.
    return ReplaceFileContents(path, bytes, Durability::KillSafe);
}

void PostingTransaction::Wrote(const QString& path)
{
    if (outer_)
        return outer_->Wrote(path);
    addOnce(files_, NativePath(path));
}

void PostingTransaction::Replaced(const QString& path)
{
    if (outer_)
        return outer_->Replaced(path);
    Wrote(path);
    addOnce(folders_, FolderOfPath(path));
}

void PostingTransaction::NoteRecord(const QString& path, bool replaced)
{
    if (outer_)
        return outer_->NoteRecord(path, replaced);
    const QString native = NativePath(path);
    // Its write, told by the file layer, is a mark's: flushed with the next flush, not its cause.
    files_.removeAll(native);
    addOnce(records_, native);
    if (replaced)
        addOnce(recordFolders_, FolderOfPath(path));
}

void PostingTransaction::RemoveAfterFlush(const QString& path)
{
    addOnce(removals_, path);
}

bool PostingTransaction::Flush()
{
    if (outer_)
        return outer_->Flush();
    return flushNow(true);
}

bool PostingTransaction::flushNow(bool counted)
{
    if (!pending() && records_.isEmpty() && recordFolders_.isEmpty())
        return true;
    for (const QString& record : std::exchange(records_, {}))
        addOnce(files_, record);
    for (const QString& folder : std::exchange(recordFolders_, {}))
        addOnce(folders_, folder);
    const QStringList files = std::exchange(files_, {});
    const QStringList folders = std::exchange(folders_, {});
    if (counted)
        ++g_flushes;
    bool flushed = false;
    {
        ObserverOff off;
        flushed = FlushFilesToDisk(files, folders);
    }
    if (flushed) {
        flushes_ += counted ? 1 : 0;
        saveToFlush_ = false;
        recordFirst_.clear();
        holdReplacements_ = false;
        return renameTaken();
    }
    // Flushed again at the next try.
    for (const QString& file : files)
        addOnce(files_, file);
    for (const QString& folder : folders)
        addOnce(folders_, folder);
    return false;
}

bool PostingTransaction::Finish()
{
    // A joined transaction's end: everything written so far flushed, then its own removals. A
    // flush that put saves in place (a record saved first not flushed before) has their names
    // flushed by a second one.
    for (int i = 0; i < 2 && pending(); ++i)
        if (!Flush())
            return false;
    if (renameFailed_)
        return false;
    for (const QString& path : std::exchange(removals_, {}))
        if (FileExists(path))
            RemoveFile(path);
    // The posting has ended: what its thread writes from now on (a record's later state, a lock
    // given back) is beside it, until it saves through the transaction again.
    if (!outer_)
        finished_ = true;
    return true;
}

void PostingTransaction::Observe(FileOperation::Kind kind, const QString& path, const QString& target)
{
    if (finished_)
        return;
    switch (kind) {
    case FileOperation::Write:
    case FileOperation::Truncate:
        // A save's temporary file is read by no one until its rename, which waits for the record's
        // flush (TakeReplacement) or has its bytes flushed first (BeforeReplace).
        // A record's own write relies on nothing written before it.
        if (!isSaveInProgress(path) && !savingRecord_)
            flushRecordFirst(path);
        // A durable save before it reaches the disk first: what is written now may rely on it.
        // The save's own wait, as it would have made it, not one of the posting's. A save's
        // temporary file relies on nothing until it is in place: its flush takes the name along.
        if (saveToFlush_ && !isSaveInProgress(path) && !savingRecord_)
            flushNow(false);
        addOnce(files_, path);
        break;
    case FileOperation::Create:
        addOnce(files_, path);
        addOnce(folders_, FolderOfPath(path));
        break;
    case FileOperation::Rename:
        files_.removeAll(path);
        addOnce(files_, target);
        addOnce(folders_, FolderOfPath(target));
        break;
    case FileOperation::Remove:
        // Nothing of it is left to flush; a removal lost to a power cut leaves a record or a mark
        // that the next opening finds whole, so the folder need not be flushed for it.
        files_.removeAll(path);
        break;
    case FileOperation::FlushFile:
    case FileOperation::FlushFolder:
        break;
    }
}

bool PostingTransaction::TakeDurableSave(const QString&, const QString& written, bool& flushed)
{
    if (finished_)
        return false;
    // The save's own wait, as it would have made it, with everything the posting wrote before it.
    addOnce(files_, NativePath(written));
    flushed = flushNow(false);
    // Its name, once renamed into place, before the next write.
    saveToFlush_ = true;
    return true;
}

bool PostingTransaction::Flush(const QStringList& files, const QStringList& folders)
{
    for (const QString& file : files)
        addOnce(files_, NativePath(file));
    for (const QString& folder : folders)
        addOnce(folders_, NativePath(folder));
    // The routine's own wait, made with everything the posting wrote before it.
    return flushNow(false);
}

void PostingTransaction::BeforeRemove(const QString& path)
{
    if (finished_)
        return;
    flushRecordFirst(path);
    // What was written before the removal reaches the disk before it: a record or a mark that goes
    // first would leave a power cut nothing to complete.
    const bool others = !folders_.isEmpty() || saveToFlush_
                        || std::any_of(files_.cbegin(), files_.cend(), [&](const QString& f) { return f != path; });
    if (others)
        Flush();
}

bool PostingTransaction::BeforeReplace(const QString& path, const QString& temporary)
{
    if (finished_ || savingRecord_)
        return true;
    // Its new content in the record, which reaches the disk with the flush before the rename.
    carryReplacement(path, temporary);
    // A file made new loses no old content to a power cut: its name and bytes go with the next
    // flush, unless a record saved first is still to reach the disk before it.
    const auto due = [this] {
        if (const QString record = markCarriedDue(); !record.isEmpty())
            addOnce(files_, record);
        return true;
    };
    if (recordFirst_.isEmpty() && !FileExists(path))
        return due();
    // The new bytes on disk before the name that makes them the file's, with everything written
    // so far (a record saved first among it).
    if (!files_.contains(NativePath(temporary)) && !files_.contains(temporary))
        return due();
    return flushNow(true) && due();
}

bool PostingTransaction::TakeReplacement(const QString& path, const QString& temporary, int fd)
{
    // Only while a record saved first waits for its flush, which takes the temporary file along,
    // or while the posting holds its saves until its next flush. A record is none of these: its
    // name reaches the disk with that flush.
    if (finished_ || savingRecord_ || (recordFirst_.isEmpty() && !holdReplacements_))
        return false;
    carryReplacement(path, temporary);
    addOnce(files_, NativePath(temporary));
    renames_.push_back({NativePath(temporary), NativePath(path), fd});
    return true;
}

bool PostingTransaction::renameTaken()
{
    if (!renames_.empty())
        if (const QString record = markCarriedDue(); !record.isEmpty())
            addOnce(files_, record);
    // The temporary files are on disk with the record: each goes in place in the order saved (the
    // file layer tells the rename, whose target and folder go with the next flush).
    for (const TakenReplacement& r : std::exchange(renames_, {}))
        if (!RenameReplacement(r.temporary, r.target, r.fd))
            renameFailed_ = true;
    return !renameFailed_;
}

void PostingTransaction::BeforeOpen(const QString& path)
{
    if (renames_.empty())
        return;
    // A file whose new content waits for the record's flush is read only once it is in place.
    const QString native = NativePath(path);
    if (std::any_of(renames_.cbegin(), renames_.cend(), [&](const TakenReplacement& r) { return r.target == native; }))
        flushNow(true);
}

QString PostingTransaction::heldContentOf(const QString& path) const
{
    const PostingTransaction* t = &outermost();
    if (t->renames_.empty())
        return QString();
    const QString native = NativePath(path);
    for (auto r = t->renames_.crbegin(); r != t->renames_.crend(); ++r)
        if (r->target == native)
            return r->temporary;
    return QString();
}

void PostingTransaction::HoldReplacementsUntilFlush()
{
    if (outer_)
        return outer_->HoldReplacementsUntilFlush();
    holdReplacements_ = true;
}

void CheckPostingHanded(const char* routine, const PostingTransaction* posting)
{
    if (!posting && t_outermost && t_outermost->following())
        TellPostingNotHanded(routine);
}

long long PostingTransaction::flushCount()
{
    return g_flushes.load();
}

}  // namespace zel
