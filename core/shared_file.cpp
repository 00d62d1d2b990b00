#include "core/shared_file.h"

#include "core/file_recording.h"
#include "core/io_checks.h"
#include "core/slot_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zel {

namespace {

// Exclusive lock of the whole file, owned by the open file description.
bool TakeDescriptionLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // to the end, however far the file grows
    lock.l_pid = 0;
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (result == -1 && errno == EINTR);
    return result == 0;
}

enum class CreateOutcome { Created, Existed, Failed };

// Creates an empty file unless one exists; never touches an existing one.
CreateOutcome CreateExclusively(const QString& path)
{
    const QByteArray native = QFile::encodeName(NativePath(path));
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        RecordFileMade(NativePath(path));
        return CreateOutcome::Created;
    }
    if (errno == EEXIST)
        return CreateOutcome::Existed;
    SetIOResult(IoCodeFromErrno(errno, path));
    return CreateOutcome::Failed;
}

}  // namespace

bool SharedFile::LockOrGiveUp()
{
    if (TakeDescriptionLock(file_.handle()))
        return true;
    const int error = errno;
    file_.Close();
    // Busy is what Windows calls a sharing violation; any other refusal keeps its own number.
    SetIOResult(error == EAGAIN || error == EACCES ? kIoSharingViolation : IoCodeFromErrno(error, file_.path()));
    return false;
}

QString CompanionLockPath(const QString& path)
{
    return FindExistingPath(path) + QStringLiteral(".Lck");
}

bool SharedFile::LockCompanion(const QString& path)
{
    if (companion_.isOpen())
        return true;
    const QString lockPath = CompanionLockPath(path);
    if (!FileExists(lockPath) && CreateExclusively(lockPath) == CreateOutcome::Failed)
        return false;
    if (!companion_.OpenReadWrite(lockPath))
        return false;
    if (TakeDescriptionLock(companion_.handle()))
        return true;
    const int error = errno;
    companion_.Close();
    SetIOResult(error == EAGAIN || error == EACCES ? kIoSharingViolation : IoCodeFromErrno(error, lockPath));
    return false;
}

// Under the companion lock: a missing file is created whole (empty) through the replacement routine,
// an emptied one likewise, so that no station ever sees a file being cut.
bool SharedFile::OpenUnderCompanion(const QString& path, bool create, bool empty)
{
    if (file_.isOpen())
        file_.Close();
    // Waiting for the lock does not bring a missing file.
    if (!create && !FileExists(path)) {
        SetIOResult(kIoFileNotFound);
        return false;
    }
    if (!LockCompanion(path))
        return false;
    const bool exists = FileExists(path);
    bool opened = false;
    if ((empty && exists) || (create && !exists))
        opened = ReplaceFileContents(path, QByteArray()) && file_.OpenReadWrite(path);
    else
        opened = file_.OpenReadWrite(path);
    if (!opened) {
        const int code = TakeIOResult();
        companion_.Close();
        SetIOResult(code);
    }
    return opened;
}

bool SharedFile::LockOnly(const QString& path)
{
    if (file_.isOpen())
        file_.Close();
    return LockCompanion(path);
}

bool SharedFile::Replace(const QString& path, const QByteArray& bytes, Durability durability)
{
    if (!companion_.isOpen() && !LockCompanion(path))
        return false;
    if (file_.isOpen()) {
        file_.Close();
        TakeIOResult();
    }
    return ReplaceFileContents(path, bytes, durability);
}

bool SharedFile::OpenReadWrite(const QString& path)
{
    if (lockOn_ == LockOn::Companion)
        return OpenUnderCompanion(path, false, false);
    if (file_.isOpen())
        file_.Close();
    if (!file_.OpenReadWrite(path))
        return false;
    return LockOrGiveUp();
}

bool SharedFile::OpenOrCreate(const QString& path)
{
    if (lockOn_ == LockOn::Companion)
        return OpenUnderCompanion(path, true, false);
    if (file_.isOpen())
        file_.Close();
    // Create only what is missing: an existing file (in any letter case) is opened untouched.
    if (!FileExists(path) && CreateExclusively(path) == CreateOutcome::Failed)
        return false;
    if (!file_.OpenReadWrite(path))
        return false;
    return LockOrGiveUp();
}

bool SharedFile::Rewrite(const QString& path)
{
    if (lockOn_ == LockOn::Companion)
        return OpenUnderCompanion(path, true, true);
    if (!OpenOrCreate(path))
        return false;
    file_.Seek(0);
    file_.Truncate();
    return true;
}

bool SharedFile::CreateNew(const QString& path)
{
    if (file_.isOpen())
        file_.Close();
    if (lockOn_ == LockOn::Companion) {
        // Under the lock no other station creates it at the same time.
        if (!LockCompanion(path))
            return false;
        if (FileExists(path)) {
            companion_.Close();
            SetIOResult(kIoFileExists);
            return false;
        }
        return OpenUnderCompanion(path, true, false);
    }
    if (FileExists(path)) {
        SetIOResult(kIoFileExists);
        return false;
    }
    switch (CreateExclusively(path)) {
    case CreateOutcome::Failed:
        return false;
    case CreateOutcome::Existed:
        SetIOResult(kIoFileExists);
        return false;
    case CreateOutcome::Created:
        break;
    }
    // Another station may open the new, empty file before the lock is taken here: harmless, it
    // only appends records, which this open then reads.
    if (!file_.OpenReadWrite(path))
        return false;
    return LockOrGiveUp();
}

bool SharedFile::Close()
{
    bool closed = true;
    int code = 0;
    if (file_.isOpen()) {
        closed = file_.Close();
        code = TakeIOResult();
    }
    if (companion_.isOpen()) {
        companion_.Close();
        TakeIOResult();
    }
    SetIOResult(code);
    return closed;
}

bool OpenSharedFileWithRetries(SharedFile& file, const QString& path, int attempts, const QString& tag)
{
    for (int i = 1; i <= attempts; ++i) {
        const bool opened = file.OpenReadWrite(path);
        if (CheckReadIOResult(tag) && opened)
            return true;
        if (i < attempts)
            WaitSeconds(i * 0.12);
    }
    return false;
}

}  // namespace zel
