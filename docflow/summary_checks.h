#pragma once

// The small tools of the document summary that work on its grid or on the current row's document:
// the consistency checks ("Controlla"), the marks "Trasferito", "Evaso" and "Confermato", the
// production phases, hiding a row and grouping the rows by party name.

#include "docflow/document_summary.h"

#include <QString>

namespace zel {

// Makes the row's document current ("Doc." above 0, book from "/B", year from "Data") and reads its
// key and header, with its rows when asked; false when there is none, it cannot be read or the user
// may not see it.
bool ReadSummaryRowDocument(const DocumentSummary& summary, int row, bool withRows = false);
// The row again from the document just read (per-rate rows keep their amounts).
void RefillSummaryRow(DocumentSummary& summary, int row);

// "Controlla": the numbering and dates, then the party names (or, with the electronic documents,
// the duplicate file names).
void CheckSummaryNumbering(const DocumentSummary& summary);
void CheckSummaryPartyNames(const DocumentSummary& summary);
void CheckDuplicateEInvoiceFiles(const DocumentSummary& summary);
void RunSummaryChecks(const DocumentSummary& summary, bool numbers, bool names);
QString SummaryCheckHint(bool numbers, bool names);

// The two mark buttons of the current row: `Button_Ev` (evade or confirm) and `Button_Tr`
// (transferred).
struct SummaryMarkButtons {
    bool EvadeShown = false;
    bool TransferShown = false;
    bool EvadeEnabled = false;
    bool TransferEnabled = false;
    QString EvadeCaption, EvadeHint, TransferCaption, TransferHint, InvertHint;
};
SummaryMarkButtons GetSummaryMarkButtons(const DocumentSummary& summary, int row, bool invert);

// Sets or clears the mark of the row's document; true when the document was saved and the row
// refilled.
bool SetDocumentTransferredFlag(DocumentSummary& summary, int row, bool transferButton, bool invert,
                                bool noConfirmation);

// The production phases of the row's document; true when saved and refilled.
bool SetDocumentWorkType(DocumentSummary& summary, int row);
bool SetDocumentPhaseNumber(DocumentSummary& summary, int row);
bool SetDocumentPhasesConcluded(DocumentSummary& summary, int row);
// The label beside "Totali: " for the row: concluded, or the names of its work type and phase.
QString SummaryPhaseLabelText(const DocumentSummary& summary, int row);

// "Nascondi riga": the row leaves the grid, its document stays as it is.
void HideSummaryRow(DocumentSummary& summary, int row);
// "Raggruppa": the rows of one name summed into the first of them; true when some number could
// not be read.
bool GroupSummaryRowsByName(DocumentSummary& summary);

}  // namespace zel
