#pragma once

// The workspace: program and working folders, and the open and close of everything the program
// keeps open between start and exit.

#include "archive/archive_model.h"

#include <QString>

namespace zel {

// The accounting year the program works on: documents, ledgers and the journal are chosen by it.
extern int& WorkingYear;

// Installation settings, kept in zeInstall.dat in the SysFolder (parameter-file lines: multi-user
// flag, station count 1..99, trace flag, maintenance flag). Read by the workspace open before the
// system parameters; a missing file leaves a single station with tracing and maintenance off.
// RetryLimit follows: 5 in multi-user mode, 3 otherwise.
QString GetInstallationSettingsPath();
void LoadInstallationSettings();
// The mode and number of stations as zeInstall.dat holds them, which the next start takes; the
// running program's values stay. The save keeps the file's other lines and reports whether the
// file now holds the choice.
struct InstallationChoice {
    bool multiUser = false;
    int stationCount = 1;
    bool operator==(const InstallationChoice&) const = default;
};
InstallationChoice ReadInstallationChoice();
bool SaveInstallationChoice(const InstallationChoice& choice);

// The five area folders follow the archive folder; the journal folder keeps a second copy.
extern QString& DueDatesFolder;
extern QString& StockLedgerFolder;
extern QString& ArchivesFolder;
extern QString& DocumentsFolder;
extern QString& StatementsFolder;
extern QString& JournalFolderCopy;

// Stores the working folders, each trimmed of control characters and blanks at both ends.
void SetWorkingFolders(const QString& archiveFolder, const QString& journalFolder,
                       const QString& docPdfFolder, const QString& exchangeFolder,
                       const QString& xmlFolder);
// The working folders of a company folder: its Xml and DocPdf subfolders when they exist (relative
// to the DataFolder when under it), and the exchange folder kept when it exists.
void SetWorkingFoldersFromDataFolder(const QString& folder);
// The folder with its "DocPdf", "Pdf" (exchange) and "Xml" subfolders.
void SetWorkingFoldersUnder(const QString& folder);

// The program's folders from the folder of the program file: "Dati\", "Dati\Sys\" and "Altri\"
// under it, or the program folder itself for all three when any is missing; then the default
// archive folder ".Archivi".
void SetProgramFolders();
// Tests run from a folder of their own: a non-empty folder stands for the program file's folder.
void SetProgramFileFolderOverride(const QString& folder);

// The archive folder is set and holds no "Clienti.A1R".
bool IsDataFolderMissing();

// Claims the archive folder for this program (core/station_alive.h): a single-user program alone,
// a station beside the other stations. When another program has it open in a mode that excludes
// this one, says who and how multi-user mode is switched on, sets ExitRequested and returns false.
// A folder where no lock file can be made (not there yet) counts as claimed.
bool ClaimArchiveFolder();

// Starts and opens the workspace (folders, defaults, parameter files, the archive folder check,
// the multi-user files on the server, today's date, the four archives, the folder tree). The
// program must close when ExitRequested is set afterwards.
void StartWorkspace();
void OpenWorkspace();
// Logs the end, clears this station's connected record, saves the personalisation and frees the
// archives.
void CloseWorkspace();

// Sorts an archive that asks to be sorted on opening.
void SortArchiveOnOpen(RecArchivio* archive);
// Reloads the user archive slot after an archive was created, duplicated or renamed.
void ReloadUserArchive();

// The dialog "Cartella di Lavoro" (shown through ShowFormModal); true when accepted.
bool ShowWorkingFolderDialog(const QString& folder);

// The command "Sblocca Archivi": recreates InfoMu.dat and empties the named-resource register.
void UnlockMultiUserArchives();

}  // namespace zel
