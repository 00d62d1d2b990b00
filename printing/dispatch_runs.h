#pragma once

// The runs the print and dispatch dialog starts over its range: print and posting, preview, PDF,
// e-mail, electronic invoices and certified mail, and the range and document reading they share.

#include <QString>

namespace zel {

class TFormFattSt;

struct DispatchRange {
    int first = 0;
    int last = 0;
    bool empty() const { return last < first; }
};

// With a period chosen: 1 to the last number (the period filter on); else the single number or
// "da numero" .. "a numero".
DispatchRange GetDispatchRange(TFormFattSt& form);
// The current document's date against the chosen period.
bool MatchesPeriodFilter(const TFormFattSt& form);
// Reads one document of a run; valid when stored with a party.
bool ReadDispatchDocument(int number);

// Posts each qualifying document of the range to the ticked ledgers (stock, statement, due dates,
// journal) and, unless UpdateOnly, prints it with the layout; stockOnly posts stock alone and saves
// nothing.
void PrintAndPostDocumentRange(TFormFattSt& form, const QString& layoutName, bool skipPrintDialog, bool stockOnly);
void PrintWithSelectedModule(TFormFattSt& form, bool stockOnly);
void PrintExtraModule(TFormFattSt& form, int module);
void PrintOneDispatchedDocument(TFormFattSt& form, const QString& layoutName, bool withFilconad);
void PdfCopyWhenAsked(TFormFattSt& form);
void CreatePdfForRange(TFormFattSt& form);
void MailDocumentRange(TFormFattSt& form);
void CreateEInvoicesForRange(TFormFattSt& form);
void RunPecSendForDocumentRange(TFormFattSt& form);
// The FILCONAD commands of the dialog.
void CreateFilconadForDocument(TFormFattSt& form);

}  // namespace zel
