#pragma once

// The printing forms the main window opens: labels, modules, column lists, the print and dispatch
// dialog of a document kind and its parameters.

namespace zel {

struct RecArchivio;

// The label form "Stampa Etichette" (printing/label_form.cpp).
void ShowLabelPrinter(RecArchivio* archive, int printMode, int askSelection, int checkArchives, int singleElement,
                      int headerTab, int documentRows);
// "Stampa Modulo": a 1 print mode (0 design), b 1 asks the elements to print first.
void ShowModulePrinter(RecArchivio* archive, int a, int b);
// mode 0, or 1 for the under-stock articles.
void PrintArchiveColumnList(RecArchivio* archive, int mode);
// mode 0 export, 1 print, 2 Filconad/Euritmo file, 3 electronic format, 6 PDF, 7 e-mail.
void OpenDocumentDispatch(int kind, int mode);
// The parameters form of the kind and the current series; true when confirmed with "OK"
// (printing/document_parameters_form.cpp).
bool ShowDocumentParameters(int kind);

}  // namespace zel
