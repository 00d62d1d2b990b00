#pragma once

// The export run of the print and dispatch dialog: each document of the range is read and handed to
// the writer of the chosen export item, into the exchange folder.

#include <QString>

#include <functional>

namespace zel {

struct RecArchivio;

// The writers of the export items, in one place so that a test can record what each is handed.
struct ExportWriterServiceHooks {
    std::function<bool(RecArchivio* partyArchive, const QString& path)> ExportDocumentOwnFormat;
    // phase 0 single, 1 first of a range, 2 further, 3 closes the range file.
    std::function<bool(RecArchivio* partyArchive, const QString& path, int phase)> ExportDocumentToEasyfattXml;
    std::function<bool(RecArchivio* partyArchive, const QString& path, bool append)> ExportDocumentToAccountingFixed;
    std::function<bool(RecArchivio* partyArchive)> ExportInvoiceToAccounting;
    // false stops a range.
    std::function<bool(bool silent, int message)> ExportDocumentEuritmo;
    std::function<bool(RecArchivio* partyArchive, const QString& documentPath, const QString& partyPath, int count,
                       bool append)>
        ExportDocumentToAccounting;
};
ExportWriterServiceHooks& ExportWriterServices();
void RestoreDefaultExportWriterServices();

struct ExportRangeRequest {
    int item = 0;  // 0..7 as the export list
    int first = 0;
    int last = 0;
    bool single = true;
    int periodItem = 0;     // the period list's item; 0 any
    bool periodOn = false;  // a period was chosen
    bool silent = false;    // EDI: the document's data are not shown first
};

// Exports the documents of the current kind, year and series; the number of documents exported.
// Shows the closing message with the exported numbers.
int ExportDocumentRange(const ExportRangeRequest& request);

}  // namespace zel
