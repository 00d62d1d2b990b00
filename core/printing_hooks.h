#pragma once

// The windows of printing that the subsystems below it open (the documents and the e-invoices do not
// link printing). See core/shell_hooks.h for how hooks are installed.

#include <functional>

namespace zel {

struct RecArchivio;

struct PrintingServiceHooks {
    // The print and dispatch dialog of kind 1..7 in a mode; number > 0 preselects that document.
    // Default: nothing.
    std::function<void(int kind, int number, int mode)> ShowDocumentDispatchDialog;
    // The parameters window of the kind and the current series; true when confirmed. Default: false.
    std::function<bool(int kind)> ShowDocumentParameters;
    // The photo catalogue of the selected articles; true when a picture was picked. Default: false.
    std::function<bool(RecArchivio* archive, bool showPrint)> ShowPhotoCatalogue;
    // The label form "Stampa Etichette". Default: nothing.
    std::function<void(RecArchivio* archive, int printMode, int askSelection, int checkArchives, int singleElement,
                       int headerTab, int documentRows)>
        ShowLabelPrinter;
};

PrintingServiceHooks& PrintingServices();
void RestoreDefaultPrintingServices();

}  // namespace zel
