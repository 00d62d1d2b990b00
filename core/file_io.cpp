#include "core/file_io.h"

#include "core/file_leftovers.h"
#include "core/file_links.h"
#include "core/file_recording.h"
#include "core/folder_listings.h"
#include "core/global_state.h"
#include "core/own_file_contents.h"
#include "core/posting_file_guard.h"
#include "core/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool ChangedJustNow(const timespec& changed)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long ns = (long long)(now.tv_sec - changed.tv_sec) * 1000000000LL + (now.tv_nsec - changed.tv_nsec);
    return ns < 50000000LL;
}

namespace {

int g_ioResult = 0;
StateResetRegistration g_ioResultReset([] { g_ioResult = 0; });

// The crash-state tests' recorder; empty in the program.
FileOperationRecorder g_recorder;
// The posting transaction open on this thread, told of each operation before the recorder (a flush
// it makes then comes first).
thread_local FileOperationObserver* t_observer = nullptr;

// Whether an operation is followed: the bytes of a write are then worth taking.
bool Followed()
{
    return g_recorder || t_observer;
}

void Record(FileOperation::Kind kind, const QString& path, qint64 offset = -1, QByteArray bytes = {},
            const QString& target = {}, bool observed = false)
{
    if (t_observer && !observed)
        t_observer->Observe(kind, path, target);
    if (!g_recorder)
        return;
    FileOperation operation;
    operation.kind = kind;
    operation.path = path;
    operation.target = target;
    operation.offset = offset;
    operation.bytes = std::move(bytes);
    g_recorder(operation);
}

constexpr qsizetype kBufferSize = 64 * 1024;
// The least a read asks for: a small file is read into a buffer of about its size.
constexpr qsizetype kSmallReadSize = 4096;

bool PathExists(const QString& path)
{
    struct stat st;
    return ::stat(EncodedPath(path).constData(), &st) == 0;
}

// Removes a file by its exact path and keeps the folder's listing current.
bool UnlinkNoted(const QString& path)
{
    const timespec before = FolderChangeTime(path);
    if (::unlink(EncodedPath(path).constData()) != 0)
        return false;
    Record(FileOperation::Remove, path);
    NoteFolderChange(path, before, FolderChange::Removed);
    return true;
}

// Resolves a path for an open: existing files through the case-insensitive match; a file to be
// created keeps its exact name inside the resolved folder.
QString ResolveForOpen(const QString& path, bool existingOnly)
{
    const QString native = NativePath(path);
    if (native.isEmpty() || PathExists(native))
        return native;
    const QString found = FindExistingPath(native);
    if (found != native || existingOnly)
        return found;
    const QString parent = ParentOf(native);
    if (parent.isEmpty())
        return native;
    const QString resolvedParent = FindExistingPath(parent);
    if (resolvedParent == parent)
        return native;
    return resolvedParent + native.mid(parent.size());
}

}  // namespace

QByteArray EncodedPath(const QString& path)
{
    return QFile::encodeName(path);
}

// The folder part of a path (both separators), without the trailing separator.
QString ParentOf(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i]))
            return i == 0 ? path.left(1) : path.left(i);
    return QString();
}

IoError::IoError(const QString& operation, const QString& path, int code)
    : std::runtime_error((operation + QStringLiteral(" \"") + path + QStringLiteral("\": errore IO ")
                          + QString::number(code)).toStdString()),
      path_(path),
      code_(code)
{
}

int TakeIOResult()
{
    const int code = g_ioResult;
    g_ioResult = 0;
    return code;
}

void SetIOResult(int code)
{
    g_ioResult = code;
}

int IoCodeFromErrno(int error, const QString& path)
{
    switch (error) {
    case 0:
        return 0;
    case ENOENT: {
        // Linux says "no such file" for a missing folder too; Windows tells them apart.
        const QString parent = ParentOf(NativePath(path));
        if (!parent.isEmpty() && !DirectoryExists(parent))
            return kIoPathNotFound;
        return kIoFileNotFound;
    }
    case ENOTDIR:
        return kIoPathNotFound;
    // A link where a file is written: the file layer writes through none.
    case ELOOP:
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return kIoAccessDenied;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
        return kIoSharingViolation;
    default:
        return error;
    }
}

QChar PathSeparator()
{
    return QDir::separator();
}

bool IsPathSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

QString NativePath(const QString& path)
{
    QString result = path;
    const QChar native = PathSeparator();
    for (QChar& c : result)
        if (IsPathSeparator(c))
            c = native;
    return result;
}

namespace {

// FindExistingPath of a native path just looked for as written and not there: the whole path is
// not looked at again.
QString findMissingPath(const QString& native)
{
    const QChar sep = PathSeparator();
    const QStringList parts = native.split(sep);
    // The longest start of the path that is there as written (usually all but the last name, one
    // look): the names after it are sought ignoring case, one folder at a time.
    qsizetype there = parts.size() - 1;
    QString current;
    while (there > 0) {
        current = parts.mid(0, there).join(sep);
        if (current.isEmpty() || PathExists(current))
            break;
        --there;
    }
    if (there == 0)
        current.clear();
    for (qsizetype i = there; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = i == 0 ? part : current + sep + part;
        if (!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..")
            && (next == native || !PathExists(next))) {
            const QString folder = i == 0 ? QString() : (current.isEmpty() ? QString(sep) : current);
            const QString match = FindEntryIgnoringCase(folder, part);
            if (match.isEmpty())
                return native;
            next = i == 0 ? match : current + sep + match;
        }
        current = next;
    }
    return current;
}

// OwnFilePath of a native path just looked for as written and not there.
QString ownPathOfMissing(const QString& native)
{
    const QString parent = ParentOf(native);
    if (parent.isEmpty() || PathExists(parent))
        return native;
    const QString resolvedParent = FindExistingPath(parent);
    return resolvedParent == parent ? native : resolvedParent + native.mid(parent.size());
}

}  // namespace

QString FindExistingPath(const QString& path)
{
    const QString native = NativePath(path);
    if (native.isEmpty() || PathExists(native))
        return native;
    return findMissingPath(native);
}

bool FileExists(const QString& path)
{
    // The exact name answers with one look; only a missing one is sought ignoring case.
    const QString native = NativePath(path);
    if (t_observer)
        t_observer->BeforeOpen(native);
    if (native.isEmpty())
        return false;
    struct stat st;
    if (::stat(EncodedPath(native).constData(), &st) == 0)
        return !S_ISDIR(st.st_mode);
    const QString found = findMissingPath(native);
    return found != native && ::stat(EncodedPath(found).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

QString OwnFilePath(const QString& path)
{
    const QString native = NativePath(path);
    if (native.isEmpty() || PathExists(native))
        return native;
    return ownPathOfMissing(native);
}

bool OwnFileExists(const QString& path)
{
    // The exact name first: one look when the file is there.
    const QString native = NativePath(path);
    struct stat st;
    if (::stat(EncodedPath(native).constData(), &st) == 0)
        return !S_ISDIR(st.st_mode);
    if (native.isEmpty())
        return false;
    const QString own = ownPathOfMissing(native);
    return own != native && ::stat(EncodedPath(own).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {
bool ExistsAsFile(const QString& path);
}  // namespace

bool RemoveFile(const QString& path)
{
    const QString found = FindExistingPath(path);
    if (PostingFileChangeRefused("Rimozione", found, ExistsAsFile))
        return false;
    // A posting's record or mark goes only once what it protects is on disk.
    if (t_observer)
        t_observer->BeforeRemove(NativePath(found));
    return UnlinkNoted(found);
}

bool IsLinkedFile(const QString& path)
{
    struct stat st;
    const QString native = NativePath(path);
    if (native.isEmpty())
        return false;
    if (::lstat(EncodedPath(native).constData(), &st) == 0)
        return S_ISLNK(st.st_mode);
    const QString found = FindExistingPath(native);
    return found != native && ::lstat(EncodedPath(found).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QString FirstLinkedFile(const QStringList& paths)
{
    for (const QString& path : paths)
        if (IsLinkedFile(path))
            return path;
    return QString();
}

bool DirectoryExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(FindExistingPath(path)).isDir();
}

// ---- TextFile

TextFile::~TextFile()
{
    if (replacement_) {
        // Given up on the way out of an exception: the old file stays. Otherwise the save ends as
        // a Close() would, without anyone to tell of a failure.
        if (std::uncaught_exceptions() > 0) {
            replacement_->Abandon();
            return;
        }
        Close();
        TakeIOResult();
        return;
    }
    if (fd_ >= 0) {
        try {
            Flush();
        } catch (const IoError&) {
            // Closing on the way out of an error: nothing more can be done.
        }
        ::close(fd_);
    }
}


namespace {
// Whether a file (not a link, not a folder) is there: one a change would change.
bool ExistsAsFile(const QString& path)
{
    struct stat st;
    return ::lstat(EncodedPath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens a file (never a folder) and leaves the IO result of the open; -1 when it failed.
int OpenDescriptor(const QString& path, int flags)
{
    // No path (a name refused by core/folder_names.h) opens and makes nothing, in no folder.
    if (path.isEmpty()) {
        SetIOResult(kIoPathNotFound);
        return -1;
    }
    const bool truncates = (flags & O_TRUNC) != 0 && (flags & (O_WRONLY | O_RDWR)) != 0;
    // A posting's file emptied by its open.
    if (truncates && PostingFileChangeRefused("Troncamento", path, ExistsAsFile)) {
        SetIOResult(kIoAccessDenied);
        return -1;
    }
    if (t_observer)
        t_observer->BeforeOpen(path);
    // An emptying is told before it is done, as a write is.
    const bool told = truncates && t_observer;
    if (told)
        t_observer->Observe(FileOperation::Truncate, path, {});
    // A write never goes through a link: a link in the file's place (to a file elsewhere, or to
    // none) is refused as the file would be, and a file made is made new, never one a link leads to.
    if ((flags & (O_WRONLY | O_RDWR)) != 0)
        flags |= O_NOFOLLOW;
    bool mayMake = (flags & O_CREAT) != 0;
    int fd = -1;
    bool made = false;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        if (mayMake && (flags & O_EXCL) == 0) {
            // A file that is there is opened as it is, with no look at its folder: only a file made
            // changes the folder's listing.
            fd = ::open(EncodedPath(path).constData(), (flags & ~O_CREAT) | O_CLOEXEC);
            mayMake = fd < 0 && errno == ENOENT;
        }
        if (fd < 0 && (mayMake || (flags & O_CREAT) == 0)) {
            const timespec before = mayMake ? FolderChangeTime(path) : timespec{};
            fd = ::open(EncodedPath(path).constData(), flags | (mayMake ? O_EXCL : 0) | O_CLOEXEC, 0666);
            if (mayMake && fd >= 0) {
                NoteFolderChange(path, before, FolderChange::Made);
                made = true;
            }
            // Made by another station in between: opened as it is then.
            if (fd < 0 && mayMake && errno == EEXIST && (flags & O_EXCL) == 0) {
                mayMake = true;
                continue;
            }
        }
        break;
    }
    if (fd < 0) {
        SetIOResult(IoCodeFromErrno(errno, path));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetIOResult(kIoAccessDenied);
        return -1;
    }
    if (made)
        Record(FileOperation::Create, path);
    else if (truncates)
        Record(FileOperation::Truncate, path, 0, {}, {}, told);
    SetIOResult(0);
    return fd;
}
}  // namespace

bool CreateOwnFile(const QString& path)
{
    const int fd = OpenDescriptor(OwnFilePath(path), O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool TextFile::Open(const QString& path, int flags, bool existingOnly)
{
    if (fd_ >= 0)
        Close();
    replacement_.reset();
    path_ = ResolveForOpen(path, existingOnly);
    writing_ = (flags & (O_WRONLY | O_RDWR)) != 0;
    eof_ = false;
    buffer_.clear();
    bufferPos_ = 0;
    fd_ = OpenDescriptor(path_, flags);
    return fd_ >= 0;
}

bool TextFile::OpenRead(const QString& path)
{
    return Open(path, O_RDONLY, true);
}

bool TextFile::OpenRewrite(const QString& path, Durability durability)
{
    if (fd_ >= 0)
        Close();
    durability_ = durability;
    auto replacement = std::make_unique<FileReplacement>();
    writing_ = true;
    eof_ = false;
    buffer_.clear();
    bufferPos_ = 0;
    const bool opened = replacement->Open(path);
    path_ = replacement->target();
    if (!opened)
        return false;
    fd_ = replacement->handle();
    replacement_ = std::move(replacement);
    return true;
}

bool TextFile::OpenAppend(const QString& path)
{
    return Open(path, O_WRONLY | O_APPEND, true);
}

bool TextFile::OpenAppendOrCreate(const QString& path)
{
    return Open(path, O_WRONLY | O_APPEND | O_CREAT, false);
}

bool TextFile::FillBuffer()
{
    if (eof_)
        return false;
    if (bufferPos_ > 0) {
        buffer_.remove(0, bufferPos_);
        bufferPos_ = 0;
    }
    const qsizetype old = buffer_.size();
    // The first read takes what the file holds, up to the whole chunk; later ones as much as the
    // buffer has held: reading a few lines of many small files allocates no chunk for each.
    qsizetype chunk = kBufferSize;
    if (buffer_.capacity() == 0) {
        struct stat status;
        if (::fstat(fd_, &status) == 0 && status.st_size < kBufferSize)
            chunk = std::max(qsizetype(status.st_size) + 1, kSmallReadSize);
    } else {
        chunk = std::clamp(buffer_.capacity(), kSmallReadSize, kBufferSize);
    }
    // A line longer than the buffer doubles it, rather than copying all it holds at each read.
    if (old + chunk > buffer_.capacity())
        buffer_.reserve(std::max(old + chunk, 2 * buffer_.capacity()));
    buffer_.resize(old + chunk);
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data() + old, std::size_t(chunk));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        const int error = errno;
        buffer_.resize(old);
        throw IoError(QStringLiteral("Lettura"), path_, IoCodeFromErrno(error, path_));
    }
    buffer_.resize(old + got);
    if (got == 0)
        eof_ = true;
    return got > 0;
}

bool TextFile::AtEnd()
{
    if (fd_ < 0 || writing_)
        return true;
    while (bufferPos_ >= buffer_.size())
        if (!FillBuffer())
            return true;
    return false;
}

QByteArray TextFile::ReadRawLine()
{
    if (AtEnd())
        return QByteArray();
    // Where the search for the line's end goes on: a long line is searched once, not again from its
    // start after each read.
    qsizetype from = bufferPos_;
    for (;;) {
        const qsizetype lf = buffer_.indexOf('\n', from);
        if (lf >= 0) {
            qsizetype end = lf;
            if (end > bufferPos_ && buffer_[end - 1] == '\r')
                --end;
            QByteArray line = buffer_.mid(bufferPos_, end - bufferPos_);
            bufferPos_ = lf + 1;
            return line;
        }
        const qsizetype searched = buffer_.size() - bufferPos_;
        if (!FillBuffer()) {
            // Last line without an end.
            QByteArray line = buffer_.mid(bufferPos_);
            bufferPos_ = buffer_.size();
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        from = bufferPos_ + searched;
    }
}

QString TextFile::ReadLine()
{
    return DecodeWindows1252(ReadRawLine());
}

void TextFile::WriteRaw(const QByteArray& bytes)
{
    if (fd_ < 0 || !writing_)
        throw IoError(QStringLiteral("Scrittura"), path_, kIoAccessDenied);
    buffer_.append(bytes);
    if (buffer_.size() >= kBufferSize)
        Flush();
}

void TextFile::Write(const QString& text)
{
    WriteRaw(EncodeWindows1252(text));
}

void TextFile::WriteLine(const QString& line)
{
    WriteRaw(EncodeWindows1252(line) + QByteArrayLiteral("\r\n"));
}

void TextFile::Flush()
{
    if (fd_ < 0 || !writing_)
        return;
    // A posting's file appended to (a rewrite writes beside it, checked when it is put in place).
    if (!replacement_ && !buffer_.isEmpty()) {
        try {
            CheckPostingFileWrite(path_);
        } catch (const IoError&) {
            buffer_.clear();
            throw;
        }
    }
    if (Followed() && !buffer_.isEmpty()) {
        const bool append = (::fcntl(fd_, F_GETFL) & O_APPEND) != 0;
        const QString written = replacement_ && !replacement_->temporaryPath().isEmpty()
                                    ? replacement_->temporaryPath()
                                    : path_;
        Record(FileOperation::Write, written, append ? -1 : ::lseek(fd_, 0, SEEK_CUR), buffer_);
    }
    qsizetype done = 0;
    while (done < buffer_.size()) {
        const ssize_t put = ::write(fd_, buffer_.constData() + done, buffer_.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            buffer_.clear();
            throw IoError(QStringLiteral("Scrittura"), path_, IoCodeFromErrno(error, path_));
        }
        done += put;
    }
    buffer_.clear();
}

bool TextFile::Close()
{
    if (fd_ < 0) {
        SetIOResult(0);
        return true;
    }
    int code = 0;
    try {
        Flush();
    } catch (const IoError& error) {
        code = error.code();
    }
    if (replacement_) {
        // The descriptor belongs to the replacement, which closes it.
        auto replacement = std::move(replacement_);
        fd_ = -1;
        buffer_.clear();
        bufferPos_ = 0;
        if (code != 0) {
            replacement->Abandon();
            SetIOResult(code);
            return false;
        }
        return replacement->Commit(durability_);
    }
    if (::close(fd_) != 0 && code == 0)
        code = IoCodeFromErrno(errno, path_);
    fd_ = -1;
    buffer_.clear();
    bufferPos_ = 0;
    SetIOResult(code);
    return code == 0;
}

void TextFile::Abandon()
{
    buffer_.clear();
    bufferPos_ = 0;
    if (replacement_) {
        // The descriptor belongs to the replacement, which closes it.
        fd_ = -1;
        replacement_->Abandon();
        replacement_.reset();
        return;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// ---- FileReplacement

namespace {

std::atomic<unsigned> g_replacementCounter{0};

// Exclusive lock of the whole file, owned by the open file description. A save holds it on its
// temporary file until the rename, so the clean-up of leftovers can tell a live save from a dead one
// (on any station: a process number means nothing on another machine, nor after it was reused).
bool LockWholeFile(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    lock.l_pid = 0;
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (result == -1 && errno == EINTR);
    return result == 0;
}

// The open file is still the one the path names.
bool IsFileAtPath(int fd, const QString& path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::stat(EncodedPath(path).constData(), &named) == 0
           && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

QString NextTemporaryName(const QString& target)
{
    return target + QStringLiteral(".~") + QString::number(::getpid()) + QLatin1Char('-')
           + QString::number(g_replacementCounter.fetch_add(1)) + QStringLiteral(".tmp");
}

// Writes every byte or throws the IO error of the file named by path.
// Every byte, at the current position (position < 0) or at position.
void WriteAll(int fd, const void* data, qint64 count, const QString& path, qint64 position = -1,
              const QString& writtenPath = {})
{
    if (fd < 0)
        throw IoError(QStringLiteral("Scrittura"), path, kIoAccessDenied);
    // A posting's file written in place, not a new content saved beside it.
    if (writtenPath.isEmpty() || writtenPath == path)
        CheckPostingFileWrite(path);
    if (Followed() && count > 0) {
        qint64 at = position;
        if (at < 0 && (::fcntl(fd, F_GETFL) & O_APPEND) == 0)
            at = ::lseek(fd, 0, SEEK_CUR);
        Record(FileOperation::Write, writtenPath.isEmpty() ? path : writtenPath, at,
               g_recorder ? QByteArray(static_cast<const char*>(data), qsizetype(count)) : QByteArray());
    }
    qint64 done = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (done < count) {
        const size_t wanted = static_cast<size_t>(count - done);
        const ssize_t put = position < 0 ? ::write(fd, bytes + done, wanted)
                                         : ::pwrite(fd, bytes + done, wanted, off_t(position + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(QStringLiteral("Scrittura"), path, IoCodeFromErrno(errno, path));
        }
        done += put;
    }
}

bool SyncFolder(const QString& folder)
{
    const QString native = folder.isEmpty() ? QStringLiteral(".") : folder;
    const int fd = ::open(EncodedPath(native).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (synced)
        Record(FileOperation::FlushFolder, native);
    return synced;
}

void SyncFolderOf(const QString& path)
{
    SyncFolder(ParentOf(path));
}

}  // namespace

FileReplacement::~FileReplacement()
{
    Abandon();
}

namespace {
// Set while ReplaceOwnFileContents opens its file: the name is taken as it is (see OwnFilePath).
thread_local bool g_openingOwnFile = false;
}  // namespace

bool FileReplacement::Open(const QString& target)
{
    Abandon();
    if (target.trimmed().isEmpty()) {
        SetIOResult(kIoPathNotFound);
        return false;
    }
    target_ = g_openingOwnFile ? OwnFilePath(target) : ResolveForOpen(target, false);
    // The same folder, so the rename never crosses file systems; the process and a counter keep
    // two saves of the same file (two stations, two forms) on different temporary files.
    temporary_ = NextTemporaryName(target_);
    inPlace_ = false;
    struct stat st;
    const bool exists = ::stat(EncodedPath(target_).constData(), &st) == 0;
    // A folder, or a read-only file, is refused as a rewrite of it would be.
    if (exists && (S_ISDIR(st.st_mode) || ::access(EncodedPath(target_).constData(), W_OK) != 0)) {
        SetIOResult(kIoAccessDenied);
        return false;
    }
    int fd = -1;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const timespec before = FolderChangeTime(temporary_);
        // Made new: a name taken meanwhile (a link put there) is never written through.
        fd = ::open(EncodedPath(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            temporary_ = NextTemporaryName(target_);
            continue;
        }
        if (fd < 0)
            break;
        NoteFolderChange(temporary_, before, FolderChange::Made);
        Record(FileOperation::Create, temporary_);
        // Locked, and still in its place: the clean-up of another program opening the folder may
        // have taken it for a leftover between its creation and the lock. A file system without
        // such locks leaves the file unlocked, and the clean-up then never removes it.
        const bool locked = LockWholeFile(fd);
        const bool heldElsewhere = !locked && (errno == EAGAIN || errno == EACCES);
        if (!heldElsewhere && IsFileAtPath(fd, temporary_))
            break;
        ::close(fd);
        fd = -1;
        temporary_ = NextTemporaryName(target_);
        errno = EAGAIN;
    }
    if (fd < 0 && (errno == EACCES || errno == EPERM) && exists) {
        // A folder where no new file may be made but whose file may be written: rewriting it in
        // place is the only way left.
        temporary_.clear();
        inPlace_ = true;
        if (PostingFileChangeRefused("Troncamento", target_)) {
            SetIOResult(kIoAccessDenied);
            return false;
        }
        fd = ::open(EncodedPath(target_).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
            Record(FileOperation::Truncate, target_, 0);
    }
    if (fd < 0) {
        SetIOResult(IoCodeFromErrno(errno, target_));
        temporary_.clear();
        return false;
    }
    fd_ = fd;
    SetIOResult(0);
    return true;
}

void FileReplacement::Write(const void* data, qint64 count)
{
    WriteAll(fd_, data, count, target_, -1, inPlace_ ? target_ : temporary_);
}

bool FileReplacement::Commit(Durability durability)
{
    if (fd_ < 0) {
        SetIOResult(kIoAccessDenied);
        return false;
    }
    // A posting's file replaced whole: the old file stays.
    if (!inPlace_ && PostingFileChangeRefused("Sostituzione", target_, ExistsAsFile)) {
        AbandonReplacement(temporary_, fd_);
        fd_ = -1;
        temporary_.clear();
        SetIOResult(kIoAccessDenied);
        return false;
    }
    int code = 0;
    // Within a posting transaction the save's bytes are flushed by the transaction, with everything
    // else it wrote, before the rename: a power cut never keeps the new name without its bytes. The
    // transaction flushes the name before anything that relies on it is written.
    bool flushedByTransaction = true;
    const bool taken = durability == Durability::Durable && t_observer
                       && t_observer->TakeDurableSave(target_, inPlace_ ? target_ : temporary_, flushedByTransaction);
    if (taken && !flushedByTransaction)
        code = IoCodeFromErrno(EIO, target_);
    const bool durable = durability == Durability::Durable && !taken;
    if (durable) {
        if (::fsync(fd_) != 0)
            code = IoCodeFromErrno(errno, target_);
        else
            Record(FileOperation::FlushFile, inPlace_ ? target_ : temporary_);
    }
    if (inPlace_) {
        if (::close(fd_) != 0 && code == 0)
            code = IoCodeFromErrno(errno, target_);
        fd_ = -1;
        SetIOResult(code);
        return code == 0;
    }
    const bool killSafe = code == 0 && !taken && durability == Durability::KillSafe && t_observer;
    // A kill-safe save within a posting transaction renamed later by it, with the open temporary.
    if (killSafe && t_observer->TakeReplacement(target_, temporary_, fd_)) {
        fd_ = -1;
        temporary_.clear();
        SetIOResult(0);
        return true;
    }
    // Or its bytes before its name.
    if (killSafe && !t_observer->BeforeReplace(target_, temporary_))
        code = IoCodeFromErrno(EIO, target_);
    if (code != 0) {
        AbandonReplacement(temporary_, fd_);
        fd_ = -1;
        temporary_.clear();
        SetIOResult(code);
        return false;
    }
    const bool renamed = RenameReplacement(temporary_, target_, fd_);
    fd_ = -1;
    temporary_.clear();
    if (!renamed) {
        SetIOResult(IoCodeFromErrno(errno, target_));
        return false;
    }
    if (durable)
        SyncFolderOf(target_);
    SetIOResult(0);
    return true;
}

bool RenameReplacement(const QString& temporary, const QString& target, int fd)
{
    // The temporary file stays open (and locked) until it has its name: until then it is a save
    // going on, not a leftover.
    const timespec before = FolderChangeTime(target);
    const bool renamed = ::rename(EncodedPath(temporary).constData(), EncodedPath(target).constData()) == 0;
    const int error = errno;
    if (renamed)
        Record(FileOperation::Rename, temporary, -1, {}, target);
    NoteFolderChange(target, before, renamed ? FolderChange::Made : FolderChange::Other);
    if (!renamed)
        UnlinkNoted(temporary);
    else
        ForgetListedName(temporary);
    // Flushed and in place: what the close says no longer changes the outcome.
    ::close(fd);
    errno = error;
    return renamed;
}

void AbandonReplacement(const QString& temporary, int fd)
{
    if (!temporary.isEmpty())
        UnlinkNoted(temporary);
    if (fd >= 0)
        ::close(fd);
}

void FileReplacement::Abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        UnlinkNoted(temporary_);
        temporary_.clear();
    }
}

int RemoveLeftoverReplacements(const QString& folder)
{
    static const QRegularExpression leftover(QStringLiteral("^.+\\.~\\d+-\\d+\\.tmp$"));
    const QString native = FindExistingPath(folder);
    int removed = 0;
    for (const QString& name : QDir(native).entryList({QStringLiteral("*.~*.tmp")}, QDir::Files | QDir::Hidden)) {
        if (!leftover.match(name).hasMatch())
            continue;
        const QString path = QDir(native).filePath(name);
        const int fd = ::open(EncodedPath(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        // A save still going on holds its lock; one that ended has renamed the file away.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockWholeFile(fd) && IsFileAtPath(fd, path)
            && UnlinkNoted(path))
            ++removed;
        ::close(fd);
    }
    return removed;
}

namespace {
bool WriteReplacement(FileReplacement& replacement, const QByteArray& bytes,
                      Durability durability = Durability::Durable)
{
    try {
        replacement.Write(bytes);
    } catch (const IoError& error) {
        replacement.Abandon();
        SetIOResult(error.code());
        return false;
    }
    return replacement.Commit(durability);
}
}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, Durability durability)
{
    FileReplacement replacement;
    return replacement.Open(path) && WriteReplacement(replacement, bytes, durability);
}

QString FolderOfPath(const QString& path)
{
    return ParentOf(NativePath(path));
}

namespace {

// One flush of several files and folders: each target's fsync is taken by whichever thread comes
// first (the caller or a flush worker), and the caller waits until every one has returned.
struct FlushBatch {
    std::size_t count = 0;
    std::function<void(std::size_t)> flushOne;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t done = 0;

    // Takes targets until none is left; true when it took any.
    void Work()
    {
        std::size_t taken = 0;
        for (std::size_t i = next++; i < count; i = next++) {
            flushOne(i);
            ++taken;
        }
        if (taken == 0)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        done += taken;
        if (done == count)
            finished.notify_all();
    }
};

// Threads kept for the program's whole run that start the fsyncs of one flush together, so that
// the disk takes them in about one wait instead of one after another. Started once, as a flush
// first needs them: a thread started for every flush costs a good part of a wait of its own.
class FlushWorkers {
public:
    // The workers of this process: a child made by fork has none of its parent's threads, and
    // starts its own (the parent's are kept unreachable only as data, never waited on).
    static FlushWorkers& OfThisProcess()
    {
        static std::mutex guard;
        // Kept, with the workers, until the process ends: its threads wait on them to the last.
        static auto* all = new std::vector<FlushWorkers*>;
        std::lock_guard<std::mutex> lock(guard);
        const pid_t pid = ::getpid();
        for (FlushWorkers* w : *all)
            if (w->pid_ == pid)
                return *w;
        all->push_back(new FlushWorkers(pid));
        return *all->back();
    }

    // Runs the batch on the workers and the calling thread; returns when every target is done.
    void Run(const std::shared_ptr<FlushBatch>& batch)
    {
        std::size_t helpers = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Start(std::min(batch->count - 1, kWorkers));
            queue_.push_back(batch);
            helpers = std::min(batch->count - 1, started_);
        }
        // As many workers woken as the batch has targets besides the caller's, not all of them.
        for (std::size_t i = 0; i < helpers; ++i)
            waiting_.notify_one();
        batch->Work();
        {
            std::unique_lock<std::mutex> lock(batch->mutex);
            batch->finished.wait(lock, [&] { return batch->done == batch->count; });
        }
        // Done: off the queue, whether or not a worker came by it.
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = std::find(queue_.begin(), queue_.end(), batch);
        if (found != queue_.end())
            queue_.erase(found);
    }

private:
    // At most this many fsyncs besides the caller's at once: more only queue in the disk.
    static constexpr std::size_t kWorkers = 31;

    explicit FlushWorkers(pid_t pid) : pid_(pid) {}

    // Enough workers for `wanted` (under mutex_). A thread that cannot be started leaves its
    // targets to the others and to the caller.
    void Start(std::size_t wanted)
    {
        while (started_ < wanted) {
            try {
                std::thread(&FlushWorkers::Serve, this).detach();
            } catch (...) {
                return;
            }
            ++started_;
        }
    }

    void Serve()
    {
        for (;;) {
            std::shared_ptr<FlushBatch> batch;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                waiting_.wait(lock, [&] { return !queue_.empty(); });
                batch = queue_.front();
                // Every target of the front batch taken: the next one's turn.
                if (batch->next.load() >= batch->count) {
                    queue_.pop_front();
                    continue;
                }
            }
            batch->Work();
        }
    }

    const pid_t pid_;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::shared_ptr<FlushBatch>> queue_;
    std::size_t started_ = 0;
};

}  // namespace

bool FlushFilesToDisk(const QStringList& files, const QStringList& folders)
{
    // Within a posting transaction its own flush, of everything it wrote: the one wait it makes.
    if (t_observer)
        return t_observer->Flush(files, folders);
    // Every file's and folder's flush is issued at once, from the flush workers and the calling
    // thread, so that the disk takes them in about one wait instead of one after another. Nothing
    // is promised before every one has returned, as when they ran in turn.
    struct Target {
        QString native;
        QByteArray encoded;
        bool folder = false;
        enum { Flushed, Gone, Failed } outcome = Failed;
    };
    std::vector<Target> targets;
    targets.reserve(std::size_t(files.size() + folders.size()));
    for (const QString& path : files) {
        const QString native = NativePath(path);
        targets.push_back({native, EncodedPath(native), false});
    }
    for (const QString& folder : folders) {
        const QString native = NativePath(folder).isEmpty() ? QStringLiteral(".") : NativePath(folder);
        targets.push_back({native, EncodedPath(native), true});
    }
    const auto flushOne = [](Target& t) {
        const int fd = ::open(t.encoded.constData(), (t.folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
        if (fd < 0) {
            // A file removed since it was written: nothing of it is left to flush.
            t.outcome = !t.folder && errno == ENOENT ? Target::Gone : Target::Failed;
            return;
        }
        // A file's bytes with what reading them back needs (its size, where they lie), not its
        // times; a folder's names whole.
        t.outcome = (t.folder ? ::fsync(fd) : ::fdatasync(fd)) == 0 ? Target::Flushed : Target::Failed;
        ::close(fd);
    };
    if (targets.size() == 1) {
        flushOne(targets.front());
    } else if (!targets.empty()) {
        std::shared_ptr<FlushBatch> batch;
        try {
            batch = std::make_shared<FlushBatch>();
        } catch (...) {
            // No memory for the batch: each in turn.
        }
        if (batch) {
            batch->count = targets.size();
            batch->flushOne = [&](std::size_t i) { flushOne(targets[i]); };
            FlushWorkers::OfThisProcess().Run(batch);
        } else {
            for (Target& t : targets)
                flushOne(t);
        }
    }
    bool flushed = true;
    for (const Target& t : targets) {
        if (t.outcome == Target::Flushed)
            Record(t.folder ? FileOperation::FlushFolder : FileOperation::FlushFile, t.native);
        flushed = flushed && t.outcome != Target::Failed;
    }
    return flushed;
}

FileOperationObserver* SetThreadFileOperationObserver(FileOperationObserver* observer)
{
    return std::exchange(t_observer, observer);
}

FileOperationObserver* ThreadFileOperationObserver()
{
    return t_observer;
}

FileOperationRecorder SetFileOperationRecorder(FileOperationRecorder recorder)
{
    std::swap(g_recorder, recorder);
    return recorder;
}

void RecordFileMade(const QString& path)
{
    Record(FileOperation::Create, path);
}

void RecordFileFlushed(const QString& path)
{
    Record(FileOperation::FlushFile, NativePath(path));
}

bool ReplaceOwnFileContents(const QString& path, const QByteArray& bytes)
{
    FileReplacement replacement;
    g_openingOwnFile = true;
    const bool opened = replacement.Open(path);
    g_openingOwnFile = false;
    return opened && WriteReplacement(replacement, bytes);
}

bool CopyFileReplacing(const QString& source, const QString& destination, const FileWholeCheck& isWhole,
                       Durability durability)
{
    const QString existing = FindExistingPath(source);
    if (!FileExists(existing))
        return false;
    if (isWhole && !isWhole(existing))
        return false;
    const int code = TakeIOResult();
    BinaryFile in;
    bool copied = false;
    if (in.OpenRead(existing)) {
        FileReplacement out;
        if (out.Open(destination)) {
            try {
                char chunk[64 * 1024];
                for (;;) {
                    const qint64 got = in.ReadSome(chunk, sizeof chunk);
                    if (got <= 0)
                        break;
                    out.Write(chunk, got);
                }
                copied = out.Commit(durability);
            } catch (const IoError&) {
                out.Abandon();
            }
        }
    }
    in.Close();
    // A copy leaves the caller's pending code as it found it.
    SetIOResult(code);
    return copied;
}

// ---- BinaryFile

BinaryFile::~BinaryFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool BinaryFile::Open(const QString& path, int flags, bool existingOnly)
{
    if (fd_ >= 0)
        Close();
    if ((flags & O_CREAT) == 0) {
        // The exact name first: a file that is there is opened with no other look.
        const QString native = NativePath(path);
        if (t_observer)
            t_observer->BeforeOpen(native);
        const int fd = native.isEmpty() ? -1
                                         : ::open(EncodedPath(native).constData(),
                                                  flags | ((flags & (O_WRONLY | O_RDWR)) != 0 ? O_NOFOLLOW : 0)
                                                      | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st;
            if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) {
                path_ = native;
                fd_ = fd;
                SetIOResult(0);
                return true;
            }
            ::close(fd);
        }
    }
    path_ = ResolveForOpen(path, existingOnly);
    fd_ = OpenDescriptor(path_, flags);
    return fd_ >= 0;
}

bool BinaryFile::OpenRead(const QString& path)
{
    return Open(path, O_RDONLY, true);
}

bool BinaryFile::OpenReadWrite(const QString& path)
{
    return Open(path, O_RDWR, true);
}

bool BinaryFile::Create(const QString& path)
{
    return Open(path, O_RDWR | O_CREAT | O_TRUNC, false);
}

qint64 BinaryFile::Size() const
{
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        throw IoError(QStringLiteral("Dimensione"), path_, fd_ < 0 ? kIoAccessDenied : IoCodeFromErrno(errno, path_));
    return st.st_size;
}

qint64 BinaryFile::Position() const
{
    const off_t at = fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0)
        throw IoError(QStringLiteral("Posizione"), path_, fd_ < 0 ? kIoAccessDenied : IoCodeFromErrno(errno, path_));
    return at;
}

void BinaryFile::Seek(qint64 position)
{
    if (fd_ < 0 || position < 0 || ::lseek(fd_, position, SEEK_SET) < 0)
        throw IoError(QStringLiteral("Posizionamento"), path_, fd_ < 0 || position < 0 ? 131 : IoCodeFromErrno(errno, path_));
}

namespace {

// Up to count bytes from the current position (position < 0) or at position; how many were read.
qint64 ReadUpTo(int fd, const QString& path, void* data, qint64 count, qint64 position)
{
    if (fd < 0)
        throw IoError(QStringLiteral("Lettura"), path, kIoAccessDenied);
    qint64 done = 0;
    auto* bytes = static_cast<char*>(data);
    while (done < count) {
        const size_t wanted = static_cast<size_t>(count - done);
        const ssize_t got = position < 0 ? ::read(fd, bytes + done, wanted)
                                         : ::pread(fd, bytes + done, wanted, off_t(position + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(QStringLiteral("Lettura"), path, IoCodeFromErrno(errno, path));
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

}  // namespace

qint64 BinaryFile::ReadSome(void* data, qint64 count)
{
    return ReadUpTo(fd_, path_, data, count, -1);
}

void BinaryFile::Read(void* data, qint64 count)
{
    // A read past the end is the IO error 100, "Disk read error".
    if (ReadSome(data, count) != count)
        throw IoError(QStringLiteral("Lettura"), path_, 100);
}

QByteArray BinaryFile::Read(qint64 count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    Read(bytes.data(), count);
    return bytes;
}

void BinaryFile::Write(const void* data, qint64 count)
{
    WriteAll(fd_, data, count, path_);
}

qint64 BinaryFile::ReadSomeAt(qint64 position, void* data, qint64 count)
{
    return ReadUpTo(fd_, path_, data, count, std::max<qint64>(position, 0));
}

void BinaryFile::WriteAt(qint64 position, const void* data, qint64 count)
{
    WriteAll(fd_, data, count, path_, std::max<qint64>(position, 0));
}

void BinaryFile::Truncate()
{
    const qint64 at = Position();
    if (PostingFileChangeRefused("Troncamento", path_))
        throw IoError(QStringLiteral("Troncamento"), path_, kIoAccessDenied);
    // Told before it is done, as a write is: a flush it must follow comes first.
    if (t_observer)
        t_observer->Observe(FileOperation::Truncate, path_, {});
    if (::ftruncate(fd_, at) != 0)
        throw IoError(QStringLiteral("Troncamento"), path_, IoCodeFromErrno(errno, path_));
    Record(FileOperation::Truncate, path_, at, {}, {}, true);
}

bool BinaryFile::Close()
{
    int code = 0;
    if (fd_ >= 0 && ::close(fd_) != 0)
        code = IoCodeFromErrno(errno, path_);
    fd_ = -1;
    SetIOResult(code);
    return code == 0;
}


RecordedPlace ReadRecordedPlace(const QString& path, qint64 offset, const QByteArray& bytes)
{
    BinaryFile file;
    const bool opened = file.OpenRead(path);
    TakeIOResult();
    if (!opened)
        return RecordedPlace::Unreadable;
    try {
        const qint64 size = file.Size();
        if (offset > size)
            return RecordedPlace::Taken;
        QByteArray there(qsizetype(std::min<qint64>(bytes.size(), size - offset)), Qt::Uninitialized);
        there.truncate(qsizetype(file.ReadSomeAt(offset, there.data(), there.size())));
        if (there == bytes)
            return RecordedPlace::Written;
        // Zero bytes are a hole nobody wrote: the file grew past the place (a later write kept by a
        // power cut that lost this one) and it is still free.
        const bool hole = !there.isEmpty() && there.count('\0') == there.size()
                          && (there.size() == bytes.size() || offset + there.size() == size);
        if (hole)
            return RecordedPlace::Free;
        return bytes.startsWith(there) && offset + there.size() == size ? RecordedPlace::Free : RecordedPlace::Taken;
    } catch (const IoError&) {
        return RecordedPlace::Unreadable;
    }
}

}  // namespace zel
