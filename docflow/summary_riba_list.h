#pragma once

// The RiBa list of the document summary (tab "Ricevute Bancarie" of the sales invoices): the
// documents whose instalments become bank receipts, handed to the RiBa form.

#include "docflow/document_summary.h"

#include <QString>

namespace zel {

struct SummaryRibaList {
    QString References;   // "-" + number + "/" + year + "/" + series, one after the other
    QString NumberTexts;  // "-" + the number text of each listed row
    double Amount = 0;    // "Totale" − "Incassato" of the listed rows
};

// "-" + "Doc." + "/" + the year of "Data" + "/" + the "/B" letter; empty for a row without "Doc.".
QString SummaryRowReference(const DocumentSummary& summary, int row);
// Adds the row unless it is listed already; true when added.
bool AddToRibaList(SummaryRibaList& list, const DocumentSummary& summary, int row);
// Takes the row out when listed; true when it was.
bool RemoveFromRibaList(SummaryRibaList& list, const DocumentSummary& summary, int row);
// "Crea Ricevute Bancarie": the current row first when nothing is listed, then the RiBa form for
// the list. False when there was nothing to hand over.
bool CreateRibaFromList(SummaryRibaList& list, const DocumentSummary& summary, int currentRow);

}  // namespace zel
