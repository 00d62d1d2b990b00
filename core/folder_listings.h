#pragma once

// The case-insensitive lookup behind the file layer (names copied from Windows differ in case from
// the names the program asks for). Each folder looked in is listed once into a table of its names by
// their case-folded form, and the table is kept current without listing the folder again:
// - on a local file system the kernel reports every entry made, removed or renamed in the folder, by
//   this program or any other, and each report changes the one name it names;
// - elsewhere (a network drive, where another station's changes are not reported) this program's
//   own changes are written into the table while the folder's change time shows no other change,
//   and a change by another program makes the listing again.
// A lookup of one name therefore costs the same in a folder of ten files or of a hundred thousand.

#include <QString>

#include <time.h>

namespace zel {

// The entry of folder (empty: the current folder) whose name equals name ignoring case, the first
// in name order when several do; empty when none does. The exact name is looked for by the caller.
QString FindEntryIgnoringCase(const QString& folder, const QString& name);

enum class FolderChange { Other, Made, Removed };

// The change time of the folder of path, taken just before this program changes the folder.
timespec FolderChangeTime(const QString& path);
// This program has just made path (or removed it, or changed its folder otherwise) in a folder
// whose change time was `before`.
void NoteFolderChange(const QString& path, const timespec& before, FolderChange change);
// A name of this program's that is gone from its folder by a rename (a temporary file renamed over
// its target).
void ForgetListedName(const QString& path);

// Whether folders on local file systems are followed by the kernel's reports (the default) or, as on
// a network drive, by their change times; for the tests of both ways. Forgets every listing.
void FollowFoldersByReports(bool on);
// How many times a folder was read whole (listed or scanned) so far, for the tests.
long FolderReadings();

}  // namespace zel
