#pragma once

// The program's own file layer. Files are opened with "IO checking off": an open never throws, it
// leaves a pending IO code (0 on success, otherwise the Windows number the program's checks
// distinguish) that the IO checks read and clear. Once a file is open, a failing read or write is
// exceptional and throws IoError; the file is closed on the way out by its destructor.
//
// Paths: stored settings carry Windows paths ("Dati\", ".Archivi\Pdf"). Every routine here
// accepts "\" and "/" as separators. Data copied from Windows may differ in letter case from the
// names the program asks for: opening an existing file whose exact name is missing uses a
// case-insensitive match in the same folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

#include <time.h>

namespace zel {

// Windows error numbers the program tells apart; any other failure keeps its raw number.
inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoPathNotFound = 3;
inline constexpr int kIoAccessDenied = 5;
inline constexpr int kIoSharingViolation = 32;
inline constexpr int kIoFileExists = 80;

class IoError : public std::runtime_error {
public:
    IoError(const QString& operation, const QString& path, int code);
    const QString& path() const { return path_; }
    int code() const { return code_; }

private:
    QString path_;
    int code_;
};

// The pending IO code of the last open (or of a close that was checked). Reading it clears it.
int TakeIOResult();
// Sets the pending code; for file layers built on this one (locks, retries).
void SetIOResult(int code);
// The Windows number for an errno of an operation on path (ENOENT in a missing folder is 3).
int IoCodeFromErrno(int error, const QString& path);

// Path mapping.
QChar PathSeparator();
bool IsPathSeparator(QChar c);
// The path with both separators turned into the platform's.
QString NativePath(const QString& path);
// The path in the bytes the system calls take.
QByteArray EncodedPath(const QString& path);
// The folder part of a path (both separators), without the trailing separator.
QString ParentOf(const QString& path);
// The path of an existing file or folder: the exact one when it exists, else the first entry
// matching each missing part ignoring case; the path unchanged when nothing matches.
QString FindExistingPath(const QString& path);
bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);
// Removes a file, found as FindExistingPath finds it; false when it could not be removed. The
// folder's listing stays current: the next search for a missing name does not list it again.
bool RemoveFile(const QString& path);

// The files this program names and makes itself (marks, posting records) carry their exact name:
// they are looked for by that name alone, never by listing their folder, whose own name may still
// differ in case (found as FindExistingPath finds it).
QString OwnFilePath(const QString& path);
bool OwnFileExists(const QString& path);

// Change times as the file system keeps them (to the nanosecond).
bool SameTime(const timespec& a, const timespec& b);
// Whether a change time leaves room for another change in the same instant (times are coarse): what
// was read then may already be out of date though the time still matches.
bool ChangedJustNow(const timespec& changed);
// Makes such a file empty (creating it when missing); sets the pending IO code.
bool CreateOwnFile(const QString& path);

// How far a save goes before it returns. Durable: the file and its folder reach the disk before
// it returns (a power cut leaves the new content). KillSafe: the new content replaces the old
// whole, so a kill of the program leaves the one or the other, but the disk is not waited for: a
// posting transaction flushes it before anything that vouches for it is saved or removed.
enum class Durability { Durable, KillSafe };

// Whole-file saves, the one routine for every file that is replaced as a whole: the new content goes
// to a temporary file in the target's folder, is flushed to disk and then renamed over the target,
// so a program killed at any moment leaves the complete old file or the complete new one. Backup
// copies are taken from the old file before the rename, by copying: the only good copy is never
// moved away. Stations that lock such a file while rewriting it lock something that survives the
// rename (a companion lock file, or the slot that guards the file), never the replaced file.
class FileReplacement {
public:
    FileReplacement() = default;
    // A replacement never committed removes its temporary file: the target stays as it was.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file next to target; sets the pending IO code. A read-only target is
    // refused (access denied). Only in a folder that refuses new files, the target itself is
    // rewritten in place.
    bool Open(const QString& target);
    bool isOpen() const { return fd_ >= 0; }
    // The target as resolved (an existing file found ignoring case keeps its spelling).
    const QString& target() const { return target_; }
    const QString& temporaryPath() const { return temporary_; }
    int handle() const { return fd_; }
    // Failures throw IoError.
    void Write(const void* data, qint64 count);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    // Flushes to disk, renames over the target and flushes the folder (a kill-safe commit only
    // renames); sets the pending IO code. False leaves the target untouched.
    bool Commit(Durability durability = Durability::Durable);
    void Abandon();

private:
    int fd_ = -1;
    bool inPlace_ = false;
    QString target_;
    QString temporary_;
};

// The whole content in one call; sets the pending IO code.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, Durability durability = Durability::Durable);

// Makes what was written to the files reach the disk, and their folders' changes (names made,
// renamed or removed); one fsync a file and a folder. False when one could not be flushed.
bool FlushFilesToDisk(const QStringList& files, const QStringList& folders);
// The folder part of a path, as the file layer takes it.
QString FolderOfPath(const QString& path);

// The file operations that change a folder, as the file layer does them: seen by a recorder (the
// crash-state tests) that builds every state a kill or a power cut may leave. Paths are native.
struct FileOperation {
    enum Kind { Write, Truncate, Create, Rename, Remove, FlushFile, FlushFolder };
    Kind kind = Write;
    QString path;
    QString target;  // Rename: the new name
    qint64 offset = -1;  // Write: where (-1: at the end, as an append); Truncate: the new size
    QByteArray bytes;
};
using FileOperationRecorder = std::function<void(const FileOperation&)>;
// Installs the recorder (an empty one removes it); the previous one is returned.
FileOperationRecorder SetFileOperationRecorder(FileOperationRecorder recorder);

// Tells whether a file is whole (not empty, cut short or overwritten with garbage); each kind of
// file has its own.
using FileWholeCheck = std::function<bool(const QString& path)>;
// Copies source to destination through a replacement. Nothing is copied when the source is missing
// or when isWhole finds it damaged, so a damaged file never overwrites a good backup. True when the
// copy was made. `durability` as for ReplaceFileContents.
bool CopyFileReplacing(const QString& source, const QString& destination, const FileWholeCheck& isWhole = {},
                       Durability durability = Durability::Durable);

// Text files: Windows-1252, lines ended by CR LF on writing; reading also accepts a lone LF.
// OpenRewrite is a whole-file save (FileReplacement): Close() puts the new file in place; a file
// given up on the way out of an exception leaves the old one.
class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Each open sets the pending IO code and returns whether it succeeded.
    bool OpenRead(const QString& path);
    // Create, or replace an existing file whole, as durable as asked when it closes.
    bool OpenRewrite(const QString& path, Durability durability = Durability::Durable);
    bool OpenAppend(const QString& path);   // an existing file only, as Windows' Append
    bool OpenAppendOrCreate(const QString& path);

    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }

    bool AtEnd();
    QString ReadLine();  // empty at the end
    QByteArray ReadRawLine();
    void Write(const QString& text);
    void WriteLine(const QString& line);
    void WriteRaw(const QByteArray& bytes);

    // Writes what is buffered and closes; sets the pending IO code and returns whether it worked.
    bool Close();
    // Closes without writing what is buffered; a rewrite given up leaves the old file.
    void Abandon();

private:
    bool Open(const QString& path, int flags, bool existingOnly);
    bool FillBuffer();
    void Flush();

    int fd_ = -1;
    std::unique_ptr<FileReplacement> replacement_;
    Durability durability_ = Durability::Durable;
    bool writing_ = false;
    bool eof_ = false;
    QString path_;
    QByteArray buffer_;
    qsizetype bufferPos_ = 0;
};

// Binary data files (record files, lock files): read, write and seek by byte position.
class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    bool OpenRead(const QString& path);       // existing file, read only
    bool OpenReadWrite(const QString& path);  // existing file, read and write
    bool Create(const QString& path);         // create, or empty an existing file

    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    // The descriptor, for advisory locks.
    int handle() const { return fd_; }

    qint64 Size() const;
    qint64 Position() const;
    void Seek(qint64 position);
    // Reads exactly count bytes; reading past the end throws.
    void Read(void* data, qint64 count);
    QByteArray Read(qint64 count);
    // Reads up to count bytes; returns how many were read.
    qint64 ReadSome(void* data, qint64 count);
    void Write(const void* data, qint64 count);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    // At a byte position, each in one call and with no seek (the current position stays): up to
    // count bytes read, returning how many; exactly count bytes written, failures throwing.
    qint64 ReadSomeAt(qint64 position, void* data, qint64 count);
    void WriteAt(qint64 position, const void* data, qint64 count);
    // Cuts the file at the current position.
    void Truncate();
    bool Close();

private:
    bool Open(const QString& path, int flags, bool existingOnly);

    int fd_ = -1;
    QString path_;
};

// What an existing file holds where a posting recorded, before writing, that it would put `bytes`:
// those bytes (Written); nothing yet, the bytes cut short at the file's end by a kill, or a hole of
// zero bytes the file grew over (Free);
// something else, or a file ending before the place (Taken); or the file cannot be read.
enum class RecordedPlace { Written, Free, Taken, Unreadable };
RecordedPlace ReadRecordedPlace(const QString& path, qint64 offset, const QByteArray& bytes);

}  // namespace zel
