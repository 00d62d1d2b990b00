/*
 * Passes a list of ledger errors through a temporary file to the text window, unless the list
 * holds nothing beyond its head.
 */
#include "warehouse/stock_analysis_report.h"

#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/text_file_window.h"
#include "warehouse/inventory_computation.h"

namespace zel {

void ShowStockLedgerErrorReport(const QStringList& report)
{
    if (report.size() <= InventoryErrorReportHead().size())
        return;
    const QString path = BuildFilePath(TempFolder, QString::fromUtf16(kInventoryErrorFile));
    if (WriteTextFileLines(path, report))
        ShowTextFileWindow(QStringLiteral("Errori in Prima Nota Magazzino"), path, false, true, false, true);
    // Also runs after a failed write, so a partial file is removed.
    DeleteFileIfExists(path);
}

}  // namespace zel
