#pragma once

// Opening a file that other stations share. Windows opens such files with a share mode that refuses
// a second open while one is active; here the same rule comes from an exclusive advisory lock of the
// open file description (F_OFD_SETLK), held while the file is open. Being per open and not per
// process, it also refuses a second open inside this program, and closing some other descriptor of
// the file never drops it. A lock held elsewhere makes the open fail with the sharing-violation code
// (32) of the IO layer, which the caller's retries and checks then handle as on Windows.
// A shared file is never truncated before its lock is held.
//
// A file that is also replaced whole (written to a temporary file and renamed into place) cannot be
// guarded by a lock on itself: the rename puts a new file in place, and a station holding the old
// one would go on writing into a file nobody reads any more. Such a file is opened with
// LockOn::Companion: the lock is taken on <file>.Lck, which no rename replaces, before the file is
// opened, so whichever file is in place is guarded.

#include "core/file_io.h"

#include <QString>

namespace zel {

class SharedFile {
public:
    enum class LockOn { File, Companion };

    explicit SharedFile(LockOn lockOn = LockOn::File) : lockOn_(lockOn) {}
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // An existing file, for reading and writing. Each open leaves the pending IO code and returns
    // whether it succeeded.
    bool OpenReadWrite(const QString& path);
    // Opens the file, creating it when missing but never truncating it, takes the lock and only then
    // empties it.
    bool Rewrite(const QString& path);
    // The same open without emptying: a read-modify-write of a small shared file in one lock.
    bool OpenOrCreate(const QString& path);
    // Creates the file only when it is missing, then takes the lock. An existing file, even one
    // created by another station a moment ago, is left untouched and the open fails (code 80).
    bool CreateNew(const QString& path);
    // Companion only: takes the lock of the file without opening it, for a read followed by a
    // whole-file replacement (Replace) under the same lock.
    bool LockOnly(const QString& path);
    // Companion only, with the lock held (LockOnly or an open): puts bytes in place as the whole
    // file through the write-temporary-then-rename routine; the file is closed first and left
    // closed, the lock stays. Sets the pending IO code.
    bool Replace(const QString& path, const QByteArray& bytes, Durability durability = Durability::Durable);

    bool isOpen() const { return file_.isOpen(); }
    // Reads and writes of the open file; failures throw IoError.
    BinaryFile& file() { return file_; }
    const QString& path() const { return file_.path(); }
    // Closes and so releases the lock; sets the pending IO code.
    bool Close();

private:
    bool LockOrGiveUp();
    bool LockCompanion(const QString& path);
    bool OpenUnderCompanion(const QString& path, bool create, bool empty);

    LockOn lockOn_;
    BinaryFile file_;
    BinaryFile companion_;
};

// The companion lock file of a shared file that is replaced whole: <file>.Lck beside it.
QString CompanionLockPath(const QString& path);

// Opens an existing shared file for reading and writing, trying `attempts` times and waiting
// i x 0.12 s (WaitSeconds) after the i-th failure; each attempt is judged by CheckReadIOResult with
// the routine's tag (an empty tag checks silently).
bool OpenSharedFileWithRetries(SharedFile& file, const QString& path, int attempts, const QString& tag);

}  // namespace zel
