/*
 * Holds two kinds of byte lock on one file, each through its own descriptor: byte 0 for the
 * archive folder, byte n for station n. Taking a lock opens the file, tries the lock without
 * waiting and keeps the descriptor in a file-level variable, since closing it drops the lock.
 * Questions about other holders open a further descriptor, test the byte and close it. A takeover
 * needs this station's own lock first, because IsStationAlive answers true without it.
 */
#include "core/station_alive.h"

#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/slot_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zel {

namespace {

int g_aliveFd = -1;
// The number the lock was taken for: once StationNumber changes, the lock no longer counts as this
// station's.
int g_aliveStation = 0;
// A description of its own: closing the station's description (a new number) keeps the folder.
int g_folderFd = -1;
bool g_folderShared = false;
QString g_folderLockPath;

void CloseFolderLock()
{
    if (g_folderFd >= 0)
        ::close(g_folderFd);
    g_folderFd = -1;
    g_folderShared = false;
    g_folderLockPath.clear();
}

void CloseAliveLock()
{
    if (g_aliveFd >= 0)
        ::close(g_aliveFd);
    g_aliveFd = -1;
    g_aliveStation = 0;
}

StateResetRegistration g_stationAliveReset([] {
    CloseAliveLock();
    CloseFolderLock();
});

// l_pid must be 0 for the open-file-description commands, or fcntl refuses the request. The byte
// may lie past the end of the file, so the file can stay empty.
struct flock ByteOf(int station, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = station;
    lock.l_len = 1;
    lock.l_pid = 0;
    return lock;
}

int OpenAliveFile()
{
    const QByteArray path = QFile::encodeName(NativePath(FindExistingPath(StationAliveLockPath())));
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// F_OFD_SETLK fails at once when the byte is taken; only a call interrupted by a signal is
// repeated.
int SetLock(int fd, struct flock& lock)
{
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (result == -1 && errno == EINTR);
    return result;
}

}  // namespace

ArchiveFolderUse TakeArchiveFolderLock(bool multiUser)
{
    // Held already, in this mode and on this folder.
    if (g_folderFd >= 0 && g_folderShared == multiUser && g_folderLockPath == StationAliveLockPath())
        return ArchiveFolderUse::Free;
    // The old lock goes before the new one is tried, so a failed change of mode or folder leaves
    // no folder lock held.
    CloseFolderLock();
    const int fd = OpenAliveFile();
    if (fd < 0)
        return ArchiveFolderUse::NoLockFile;
    struct flock lock = ByteOf(0, multiUser ? F_RDLCK : F_WRLCK);
    if (SetLock(fd, lock) != 0) {
        // Who holds it: an exclusive holder is a single-user program, shared holders are stations.
        struct flock probe = ByteOf(0, F_WRLCK);
        // A write probe conflicts with shared and exclusive locks alike, so the kernel reports the
        // type of the lock it met in l_type.
        const bool tested = ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
        ::close(fd);
        if (tested && probe.l_type == F_RDLCK)
            return ArchiveFolderUse::Stations;
        // A holder gone between the two calls is taken for a single-user one: the start says so and
        // stops, and the next attempt finds the folder free.
        return ArchiveFolderUse::SingleUser;
    }
    g_folderFd = fd;
    g_folderShared = multiUser;
    g_folderLockPath = StationAliveLockPath();
    return ArchiveFolderUse::Free;
}

void ReleaseArchiveFolderLock()
{
    CloseFolderLock();
}

bool HoldsArchiveFolderLock()
{
    return g_folderFd >= 0;
}

QString StationAliveLockPath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("InfoMuSt.lck"));
}

QString SlotOwnerFilePath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("InfoMuSt.dat"));
}

bool TakeStationAliveLock()
{
    // Single-user mode succeeds without a lock; HoldsStationAliveLock stays false there, so
    // nothing is taken over.
    if (!MultiUserMode)
        return true;
    if (g_aliveFd >= 0 && g_aliveStation == StationNumber)
        return true;
    CloseAliveLock();
    const int fd = OpenAliveFile();
    if (fd < 0)
        return false;
    struct flock lock = ByteOf(StationNumber, F_WRLCK);
    if (SetLock(fd, lock) != 0) {
        ::close(fd);
        return false;
    }
    g_aliveFd = fd;
    g_aliveStation = StationNumber;
    return true;
}

void ReleaseStationAliveLock()
{
    CloseAliveLock();
}

bool HoldsStationAliveLock()
{
    return MultiUserMode && g_aliveFd >= 0 && g_aliveStation == StationNumber;
}

bool StationNumberHeldElsewhere()
{
    if (!MultiUserMode || HoldsStationAliveLock() || StationNumber < 1)
        return false;
    const int fd = OpenAliveFile();
    if (fd < 0)
        return false;
    struct flock lock = ByteOf(StationNumber, F_WRLCK);
    const bool tested = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    return tested && lock.l_type != F_UNLCK;
}

bool IsStationAlive(int station)
{
    if (!HoldsStationAliveLock() || station == StationNumber)
        return true;
    // Byte 0 belongs to the folder lock and no byte lies below it, so such numbers are not tested
    // and count as running.
    if (station < 1)
        return true;
    // A second description of the file: its test sees every other holder, this process's own
    // lock included.
    const int fd = OpenAliveFile();
    if (fd < 0)
        return true;
    struct flock lock = ByteOf(station, F_WRLCK);
    const bool tested = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    // A failed test counts as running, like a failed open above: only a byte seen free makes a
    // station dead.
    return !tested || lock.l_type != F_UNLCK;
}

bool MayTakeOverFrom(int station)
{
    return station >= 1 && station != StationNumber && HoldsStationAliveLock() && !IsStationAlive(station);
}

void LogLockTakenOver(const QString& what, int station)
{
    LogMainSessionEvent(what + QStringLiteral(" della postazione ") + QString::number(station)
                            + QStringLiteral(" non attiva ripreso dalla postazione ") + QString::number(StationNumber),
                        kEventDeadStationLockTaken);
    FlushAllSessionLogs();
}

}  // namespace zel
