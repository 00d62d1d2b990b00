#include "printing/print_commands.h"

#include "core/message_dialogs.h"
#include "output/module_printer_form.h"

namespace zel {

void ShowModulePrinter(RecArchivio* archive, int a, int b)
{
    ShowModulePrinterForm(archive, a != 0, b != 0);
}

void PrintArchiveColumnList(RecArchivio* /*archive*/, int /*mode*/)
{
    // pending: the column list comes with document layouts and printing.
    ShowNotYetAvailable();
}

void ShowDocumentParameters(int /*kind*/)
{
    // pending: the document parameters form comes with document layouts and printing.
    ShowNotYetAvailable();
}

}  // namespace zel
