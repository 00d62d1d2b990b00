#pragma once

// Which stations are running. While it runs, each station holds an operating-system lock on its
// own byte of InfoMuSt.lck in the archive folder (byte n for station n; an open-file-description
// lock, which the kernel, and a network share's server, drops when the process dies however it
// ends). A named lock or a slot still held by a station whose byte is free was left by a station
// that was killed: the station asking for it takes it over and writes a line in the program log.
//
// Slots in InfoMu.dat carry no owner, so the station that takes a slot also writes its number in
// the same record of the companion file InfoMuSt.dat (records of one little-endian 32-bit integer,
// as InfoMu.dat), under InfoMu.dat's own lock, and has it reach the disk before it writes the
// slot's value: no power cut leaves a slot taken whose owner is another station's or lost. A
// release writes the value alone; the owner stays on record (a free slot's owner holds nothing)
// and a station taking again a slot it owned last waits for no disk. The layouts of InfoMu.dat and
// InfoMuCf.dat stay as they are. A slot taken whose owner is unknown (0: a folder written by an
// earlier version of the program, whose power-cut state kept the value and lost the owner) is
// taken back as one of a station not running.
//
// Takeovers happen only on a station that holds its own alive lock: a station that cannot tell the
// living from the dead leaves every lock as it is.
//
// Byte 0 of the same file tells which programs have the archive folder open, in either mode: a
// single-user program holds it exclusively, each station of a multi-user installation holds it
// shared. So a single-user program refuses a folder that any other program has open, and a station
// refuses one that a single-user program has open; stations of a network installation share it.
// The lock is held from the opening of the workspace to its closing, and dies with the process.

#include <QString>

namespace zel {

inline constexpr int kEventDeadStationLockTaken = 80;  // main log: a lock of a dead station taken over

QString StationAliveLockPath();

// Who else has the archive folder open, as met by TakeArchiveFolderLock.
enum class ArchiveFolderUse {
    Free,             // taken: no other program has it open in a mode that excludes this one
    SingleUser,       // a program in single-user mode has it open
    Stations,         // stations of a multi-user installation have it open
    NoLockFile,       // the lock file cannot be opened or created (a folder not there yet, read only)
};

// Takes byte 0 of InfoMuSt.lck: exclusive for a single-user program, shared for a station. Taking
// it again in the same mode keeps the lock held.
ArchiveFolderUse TakeArchiveFolderLock(bool multiUser);
void ReleaseArchiveFolderLock();
bool HoldsArchiveFolderLock();
QString SlotOwnerFilePath();

// Takes this station's alive lock (MultiUserMode only). False when another running process holds
// it: a second station with this number.
bool TakeStationAliveLock();
void ReleaseStationAliveLock();
bool HoldsStationAliveLock();
// Another running program holds the alive lock of this station's number (MultiUserMode only): two
// programs were given the same number. False while this program holds it.
bool StationNumberHeldElsewhere();
// True when station runs. Without an own alive lock every station counts as running.
bool IsStationAlive(int station);
// Whether what station holds may be taken over: held by another station that is not running.
bool MayTakeOverFrom(int station);
// The program-log line of a takeover.
void LogLockTakenOver(const QString& what, int station);

}  // namespace zel
