#pragma once

// Which stations are running. While it runs, each station holds an operating-system lock on its
// own byte of InfoMuSt.lck in the archive folder (byte n for station n; an open-file-description
// lock, which the kernel, and a network share's server, drops when the process dies however it
// ends). A named lock or a slot still held by a station whose byte is free was left by a station
// that was killed: the station asking for it takes it over and writes a line in the program log.
//
// Slots in InfoMu.dat carry no owner, so the station that takes a slot also writes its number in
// the same record of the companion file InfoMuSt.dat (records of one little-endian 32-bit integer,
// as InfoMu.dat), under InfoMu.dat's own lock. The layouts of InfoMu.dat and InfoMuCf.dat stay as
// they are; a slot taken by a copy of the program that does not write its owner is never taken
// over.
//
// Takeovers happen only on a station that holds its own alive lock: a station that cannot tell the
// living from the dead leaves every lock as it is.

#include <QString>

namespace zel {

inline constexpr int kEventDeadStationLockTaken = 80;  // main log: a lock of a dead station taken over

QString StationAliveLockPath();
QString SlotOwnerFilePath();

// Takes this station's alive lock (MultiUserMode only). False when another running process holds
// it: a second station with this number.
bool TakeStationAliveLock();
void ReleaseStationAliveLock();
bool HoldsStationAliveLock();
// True when station runs. Without an own alive lock every station counts as running.
bool IsStationAlive(int station);
// Whether what station holds may be taken over: held by another station that is not running.
bool MayTakeOverFrom(int station);
// The program-log line of a takeover.
void LogLockTakenOver(const QString& what, int station);

}  // namespace zel
