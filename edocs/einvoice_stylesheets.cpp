#include "edocs/einvoice_stylesheets.h"

#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/shared_names.h"

#include <QByteArray>

namespace zel {

int InstallEInvoiceStylesheets()
{
    int written = 0;
    bool folderReady = false;
    for (const EInvoiceStylesheetFile& file : EInvoiceStylesheetFiles()) {
        const QString target = GetHelpFolderFile(QString::fromLatin1(file.name));
        // A stylesheet the user has, or has changed, stays as it is.
        if (FileExists(target))
            continue;
        if (!folderReady)
            folderReady = EnsureFolderExists(FindExistingPath(NativePath(JoinProgramFolder(QStringLiteral("Help")))));
        // A file that cannot be written leaves the viewer's own "not found" message; nothing half
        // written is left behind.
        if (ReplaceFileContents(target, QByteArray::fromRawData(reinterpret_cast<const char*>(file.data),
                                                                qsizetype(file.size))))
            ++written;
        TakeIOResult();
    }
    return written;
}

}  // namespace zel
