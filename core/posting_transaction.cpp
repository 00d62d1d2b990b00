#include "core/posting_transaction.h"

#include "core/file_io.h"

#include <atomic>
#include <utility>

namespace zel {

namespace {

std::atomic<long long> g_flushes{0};

void addOnce(QStringList& list, const QString& item)
{
    if (!list.contains(item))
        list.append(item);
}

}  // namespace

PostingTransaction::~PostingTransaction()
{
    if (pending())
        Flush();
}

bool PostingTransaction::WriteRecord(const QString& path, const QByteArray& bytes)
{
    return UpdateRecord(path, bytes) && Flush();
}

bool PostingTransaction::UpdateRecord(const QString& path, const QByteArray& bytes)
{
    return Save(path, bytes);
}

bool PostingTransaction::Save(const QString& path, const QByteArray& bytes)
{
    const bool saved = ReplaceFileContents(path, bytes, Durability::KillSafe);
    if (saved)
        Replaced(path);
    return saved;
}

void PostingTransaction::Wrote(const QString& path)
{
    addOnce(files_, NativePath(path));
}

void PostingTransaction::Replaced(const QString& path)
{
    Wrote(path);
    addOnce(folders_, FolderOfPath(path));
}

void PostingTransaction::NoteRecord(const QString& path, bool replaced)
{
    addOnce(records_, NativePath(path));
    if (replaced)
        addOnce(recordFolders_, FolderOfPath(path));
}

void PostingTransaction::RemoveAfterFlush(const QString& path)
{
    addOnce(removals_, path);
}

bool PostingTransaction::Flush()
{
    if (!pending() && records_.isEmpty() && recordFolders_.isEmpty())
        return true;
    for (const QString& record : std::exchange(records_, {}))
        addOnce(files_, record);
    for (const QString& folder : std::exchange(recordFolders_, {}))
        addOnce(folders_, folder);
    const QStringList files = std::exchange(files_, {});
    const QStringList folders = std::exchange(folders_, {});
    ++g_flushes;
    if (FlushFilesToDisk(files, folders)) {
        ++flushes_;
        return true;
    }
    // Flushed again at the next try.
    files_ = files;
    folders_ = folders;
    return false;
}

bool PostingTransaction::Finish()
{
    if (pending() && !Flush())
        return false;
    for (const QString& path : std::exchange(removals_, {}))
        if (FileExists(path))
            RemoveFile(path);
    return true;
}

long long PostingTransaction::flushCount()
{
    return g_flushes.load();
}

}  // namespace zel
