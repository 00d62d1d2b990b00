#pragma once

// The export run of the print and dispatch dialog: each document of the range is read and handed to
// the writer of the chosen export item, into the exchange folder.

#include <QString>

namespace zel {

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
