#pragma once

// The register of named resources, InfoMuCf.dat in the archive folder. A station takes a name (a
// document being edited, a due-date book, a statement, a price list, a record being edited) before
// it changes the resource and releases it afterwards; another station asking for a held name is told
// who holds it. Outside MultiUserMode nothing is read or written and every request succeeds.
//
// Layout: records of 200 bytes, no header, in the order the names were first used.
//   0      state: 1 held, 0 free
//   1      number of the station that last wrote the record (unsigned byte)
//   2      holder length 0..98
//   3..100 holder: that station's StationName (Windows-1252)
//   101    name length 0..98
//   102..  name, upper case (Windows-1252)
// Bytes after a text's length carry no meaning.
// Every open takes the exclusive lock of the companion InfoMuCf.dat.Lck: the register is emptied by
// replacing it whole, and the lock must guard whichever file is in place.

#include <QString>

namespace zel {

inline constexpr int kNamedLockRecordSize = 200;
inline constexpr int kNamedLockTextLength = 98;

// One record of the register.
struct RecNamedLock {
    int State = 0;
    int Station = 0;
    QString Holder;
    QString Name;
};

// After a request that met the name's record: its station number + " - " + its holder, the number
// alone when the holder has no name; else empty.
extern QString& LastNamedLockHolder;
// The last request could not use the register at all (the user gave up, or ExitRequested).
extern bool& NamedLockUnavailable;

// Trims and upper-cases the name in place; true when named locks do not apply (not MultiUserMode,
// ExitRequested, no station number, or an empty name).
bool PrepareNamedLockName(QString& name);
QString GetNamedLockFilePath();
// Empties the register; a failure (for example another station has it open) is ignored.
void ResetNamedLockFile(const QString& path);

// The one routine that reads and writes the register. State 1 takes the name: false when it is held
// (by any station, this one included) or the register is unusable. State 0 releases it: false only
// when the register is unusable. A name with a "\" or "/" and a "." is a file path: only its file name
// counts. Names are compared and stored in their Windows-1252 form, cut to 98 bytes.
// A name held by a station that is no longer running is taken over (core/station_alive.h).
bool TakeOrReleaseNamedLock(const QString& name, int state);
// At start, once this station holds its alive lock: names still held under this station's number
// were left by an earlier run of it that was killed; they are released.
void ReleaseNamedLocksLeftByThisStation();
// True when this program holds the name under its station number: it took it and has not released
// it (a window of this user keeps it). Always false outside multi-user mode.
bool HoldsNamedLock(const QString& name);
bool TakeNamedLock(const QString& name);
bool ReleaseNamedLock(const QString& name);
// Takes the name, asking to retry while another station holds it; an empty subject is
// "L'Archivio".
bool TakeNamedLockWithPrompt(const QString& name, const QString& subject);
// The subject "L'Archivio " + title.
bool TakeArchiveNamedLock(const QString& name, const QString& title);
// The server's start: empties the register of the names nobody holds any more (free ones, and those
// of stations that are not running, this station's earlier run included) and takes "INIZIO". Names
// held by running stations stay theirs; without its own alive lock the server keeps every held name.
void ResetNamedLocksOnServer();
// "Sblocca Archivi": empties the register whole and takes "INIZIO".
void EmptyNamedLocksRegister();

}  // namespace zel
