#pragma once

// The workspace: program and working folders, and the open and close of everything the program
// keeps open between start and exit.

#include <QString>

namespace zel {

// The five area folders follow the archive folder; the journal folder keeps a second copy.
extern QString DueDatesFolder;
extern QString StockLedgerFolder;
extern QString ArchivesFolder;
extern QString DocumentsFolder;
extern QString StatementsFolder;
extern QString JournalFolderCopy;

// Stores the working folders, each trimmed of control characters and blanks at both ends.
void SetWorkingFolders(const QString& archiveFolder, const QString& journalFolder,
                       const QString& docPdfFolder, const QString& exchangeFolder,
                       const QString& xmlFolder);

}  // namespace zel
