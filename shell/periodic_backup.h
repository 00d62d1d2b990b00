#pragma once

// The periodic data backup, run at start, at exit, by the daily timer and from the backup dialog,
// and the folder-copy routines that the data copy, the support folder and the company list share.
// A backup is a plain copy of files into one of three backup folders.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zel {

// "NoSalvataggioPeriodico.txt" in the data folder blocks automatic runs.
inline constexpr char kBackupBlockingMarker[] = "NoSalvataggioPeriodico.txt";
// Written into every backup folder at each copy.
inline constexpr char kBackupDateMarker[] = "0-Data.txt";

// One backup run: automatic (start, exit, daily timer) or asked for by the user. Every outcome is
// shown to the user; the new last-backup keys stay in memory until zeultima.dat is saved. True when
// a folder was written.
bool RunPeriodicBackup(bool onRequest);

// The folder of the latest backup: the one this run wrote last, else the backup folder with the latest
// date (as resolved on that date); empty when no backup was ever written.
QString LatestBackupFolder();

// True, with the information message, while the blocking marker exists in the data folder.
bool IsBackupBlocked();
// False for a blank folder; true without asking when no confirmation is wanted.
bool ConfirmPeriodicBackup(const QString& folder);
// The archive source into the folder; false, with the error, when the folder cannot be written.
bool TryBackupToFolder(const QString& archiveSource, const QString& folder);

// Backup folder n (1..3) as a run uses it on the given day: "."-relative folders under the other-files
// folder with the company suffix, folder 3 one per month when asked.
QString ResolveBackupFolder(int n, const QDate& today);
// Days still missing before folder n is due (0 or less: due); -10 for a folder that is off or blank.
// A last-backup key of 0 (or no valid date) means never; a key after today means not yet.
int BackupMargin(int n, const QString& resolvedFolder, const QDate& today);

// The extension filter of every backup copy: no extension, not 2 or 3 characters, or a program,
// library, help or database file.
bool IsExcludedBackupExtension(const QString& fileName);

// Copies the entries of source that match mask (blank: "*.*", case-insensitive) into target, which
// is created when missing (its parent must exist); subfolders are not entered. True when the
// source could be listed and gave at least one entry ("*.*" also lists the folder's own "." and
// ".." entries). failedCopies, when given, counts the files the system failed to copy.
// skippedLinks, when given, takes the names of the links of source, which are then not copied (a
// link's target lies anywhere, not in the data folder).
bool CopyAllDataFiles(const QString& source, const QString& target, const QString& mask, bool showProgress,
                      bool alternateCopies, int* failedCopies = nullptr, QStringList* skippedLinks = nullptr);
// CopyAllDataFiles copying every file, whatever its time.
void CopyAllDataFilesAlways(const QString& source, const QString& target, const QString& mask, bool showProgress,
                            bool alternateCopies, QStringList* skippedLinks = nullptr);
// Copies one file into the target folder under its own name, keeping its last-write time; false
// when the extension is excluded or, with changed-only backups, the target's copy is not older.
// failed is set when the system could not copy it.
bool CopyFileIfNewer(const QString& targetFolder, const QString& sourcePath, const QDateTime& sourceTime,
                     bool alternateCopy, bool* failed = nullptr);
void WriteBackupDateMarker(const QString& folder);

// The parts of the copy chain.
void CopyDataFolderTree(const QString& sourceRoot, const QString& target);
void CopyXmlArchiveFolders(const QString& target);
void CopyPdfFolder(const QString& target);
void CopyHotLineFolder(const QString& target);
void CopySettingsFiles(const QString& target);
void CopySettingsFile(const QString& target, const QString& name);

}  // namespace zel
