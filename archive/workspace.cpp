#include "archive/workspace.h"

#include "core/global_state.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

namespace zel {

QString DueDatesFolder;
QString StockLedgerFolder;
QString ArchivesFolder;
QString DocumentsFolder;
QString StatementsFolder;
QString JournalFolderCopy;

namespace {

const StateResetRegistration resetAreaFolders([] {
    for (QString* folder : {&DueDatesFolder, &StockLedgerFolder, &ArchivesFolder, &DocumentsFolder,
                            &StatementsFolder, &JournalFolderCopy})
        folder->clear();
});

}  // namespace

void SetWorkingFolders(const QString& archiveFolder, const QString& journalFolder,
                       const QString& docPdfFolder, const QString& exchangeFolder,
                       const QString& xmlFolder)
{
    ArchiveRootFolder = TrimControlChars(archiveFolder);
    for (QString* area : {&DueDatesFolder, &StockLedgerFolder, &ArchivesFolder, &DocumentsFolder,
                          &StatementsFolder})
        *area = ArchiveRootFolder;
    JournalFolder = TrimControlChars(journalFolder);
    JournalFolderCopy = JournalFolder;
    DocPdfFolder = TrimControlChars(docPdfFolder);
    ExchangeFolder = TrimControlChars(exchangeFolder);
    XmlFolder = TrimControlChars(xmlFolder);
}

}  // namespace zel
