#pragma once

// For the parts of the file layer that open files themselves: what they make is told to the file
// operation recorder (core/file_io.h) like the makes of the file layer's own routines.

#include "core/file_io.h"

#include <QString>
#include <QStringList>

namespace zel {

// A file made (a shared file created exclusively), by its real path.
void RecordFileMade(const QString& path);
// A file's writes made to reach the disk through its own descriptor (a store that orders its own
// writes, flushing some before it writes others).
void RecordFileFlushed(const QString& path);

// What the posting transaction open on a thread (core/posting_transaction.h) is told by the file
// layer, for every file operation of that thread while it is open.
class FileOperationObserver {
public:
    virtual ~FileOperationObserver() = default;
    // A write or an emptying before it is done; a name made, renamed (to target) or removed after.
    // Flushes of the observer's own are not told.
    virtual void Observe(FileOperation::Kind kind, const QString& path, const QString& target) = 0;
    // A whole-file save asked to reach the disk before it returns, its bytes written to `written`
    // (a temporary file, or the file itself): true when the observer takes it over. It then flushes
    // those bytes now, with everything it holds unflushed (`flushed` false when that failed), so that
    // the save is renamed into place only whole; the new name is flushed before anything else is
    // written.
    virtual bool TakeDurableSave(const QString& path, const QString& written, bool& flushed) = 0;
    // A flush asked of the file layer: made by the observer, with everything it holds unflushed.
    virtual bool Flush(const QStringList& files, const QStringList& folders) = 0;
    // A file about to be removed by RemoveFile.
    virtual void BeforeRemove(const QString& path) = 0;
    // A whole-file save not asked to be durable, its bytes written to `temporary`, about to be renamed
    // over `path`: the observer makes those bytes reach the disk first when it must, so that a power
    // cut never keeps the new name without them. False when they could not be flushed.
    virtual bool BeforeReplace(const QString& path, const QString& temporary) = 0;
    // The same save asked first whether the observer renames it later itself: true when it takes
    // over the temporary file and its open (locked) descriptor `fd`, to be put in place by
    // RenameReplacement or given up by AbandonReplacement. The save then returns as done.
    virtual bool TakeReplacement(const QString& path, const QString& temporary, int fd) = 0;
    // A file about to be opened or looked for by the file layer (a save the observer took over of
    // that path is then put in place first).
    virtual void BeforeOpen(const QString& path) = 0;
};
// A save taken over by the observer (TakeReplacement): renamed over its target, the descriptor
// closed; false (the temporary file removed, the target as it was) when the rename failed.
bool RenameReplacement(const QString& temporary, const QString& target, int fd);
// Or given up: the temporary file removed, the descriptor closed, the target as it was.
void AbandonReplacement(const QString& temporary, int fd);
// Installs the observer of the calling thread; the previous one is returned.
FileOperationObserver* SetThreadFileOperationObserver(FileOperationObserver* observer);
FileOperationObserver* ThreadFileOperationObserver();

}  // namespace zel
