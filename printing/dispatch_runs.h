#pragma once

#include "accounting/journal_posting.h"

// The runs the print and dispatch dialog starts over its range: print and posting, preview, PDF,
// e-mail, electronic invoices and certified mail, and the range and document reading they share.

#include <QString>

#include <functional>
#include <map>

namespace zel {

class TFormFattSt;
struct ELEM;
struct RecArchivio;

struct DispatchRange {
    int first = 0;
    int last = 0;
    bool empty() const { return last < first; }
};

// What a mail handed to the mail form came to: goOn false when the user closed it (the run ends),
// sent when the message went out or was handed to the mail program.
struct DispatchMailOutcome {
    bool goOn = false;
    bool sent = false;
};

// The routines of the other subsystems that the runs call, in one place so that a test can put
// recording ones in their place. The stock posting goes through the warehouse hooks.
struct DispatchServiceHooks {
    // True when every page was drawn.
    std::function<bool(const QString& layoutName, bool toPreview, bool toPdf, int mode, bool reportErrors)>
        PrintDocumentWithLayout;
    std::function<bool(RecArchivio* archive, ELEM* party, int day, int month, int year, int documentYear,
                       const QString& description, const QString& reference, double dare, double avere,
                       int documentNumber, int book, PostingTransaction* posting)>
        PostStatementOperation;
    std::function<bool(const QString& instalments, const QString& party, const QString& documentNumber,
                       const QString& address, const QString& identity, double sign, int day, int month, int year,
                       bool customerBook, bool paid, int book, int paidDate)>
        PostDocumentDueDates;
    // Appends " \"account\"" to FailedJournalAccounts when the account cannot take the registration.
    // One document's registrations together (PostJournalRegistrations).
    std::function<void(std::vector<JournalRegistrationRequest>& requests)> PostJournalRegistrations;
    std::function<DispatchMailOutcome(const QString& to, const QString& attachments, const QString& textsFile,
                                      bool showSkip, ELEM* party, RecArchivio* archive)>
        ComposeEmail;
    // The preview window on the rendered page; PreviewEditRequested tells of "Modifica Modulo".
    std::function<void()> ShowPreview;
    std::function<bool(const QString& name, int x, int y, bool questionsLocked)> EditLayoutModel;
    std::function<bool(int mode)> ShowEInvoiceCreator;
    std::function<bool()> SendEInvoiceByPecAndMarkDocument;
    std::function<void(const QString& documentTag)> ExportDocumentToFilconad;
    std::function<void()> EditEuritmoSenderData;
    std::function<void(int kind, int series)> ShowFilconadCustomLayoutList;
    // The custom FILCONAD record layouts, "|"-separated.
    std::function<QString()> ChooseFilconadCustomLayout;
};
DispatchServiceHooks& DispatchServices();
void RestoreDefaultDispatchServices();

// With a period chosen: 1 to the last number (the period filter on); else the single number or
// "da numero" .. "a numero".
DispatchRange GetDispatchRange(TFormFattSt& form);
// The current document's date against the chosen period.
bool MatchesPeriodFilter(const TFormFattSt& form);
// Reads one document of a run; valid when stored with a party. Positions the party and, when the
// document parameters ask it, updates the customer's personal price list.
bool ReadDispatchDocument(int number);
// " - ABI " + the customer's bank code " CAB " + branch code, each when not blank.
QString PartyBankText();
// The "§§§" error and log line of a posting that failed.
void ReportPostingFailure(const QString& area, bool succeeded);

// Posts each qualifying document of the range to the ticked ledgers (stock, statement, due dates,
// journal) and, unless UpdateOnly, prints it with the layout; stockOnly posts stock alone and saves
// nothing.
void PrintAndPostDocumentRange(TFormFattSt& form, const QString& layoutName, bool skipPrintDialog, bool stockOnly);
// The documents of this station's "Contabilizza" run that a kill or a power cut cut short: each one
// still recorded completed in the areas its record names, once, and told by document; the run's
// record removed once all are whole. False when one is left (told): the record stays for the next
// opening, and no new run of the station begins before.
bool CompleteInterruptedDispatchPosting();
void PrintWithSelectedModule(TFormFattSt& form, bool stockOnly);
void PrintExtraModule(TFormFattSt& form, int module);
// "Contabilizza" after a PDF or e-mail run, when the button is offered.
void PostRangeAfterDispatch(TFormFattSt& form);
void PrintOneDispatchedDocument(TFormFattSt& form, const QString& layoutName, bool withFilconad);

// The files a PDF run made, by document number; cancelled when the save dialog was cancelled.
struct PdfRunResult {
    std::map<int, QString> files;
    bool cancelled = false;
};
// module 0 is the automatic one; target 0 asks the name, 1 the document-PDF folder (marking not 0)
// or the exchange folder, 2 the exchange folder with CreatedFiles; marking 0 marks the PDF output,
// 1 nothing, 2 leaves the e-mail mark to the mail run; titleModule above 0 adds "-m" + module.
PdfRunResult CreatePdfForDocumentRange(TFormFattSt& form, int module, int target, int marking, int titleModule);
void PdfCopyWhenAsked(TFormFattSt& form);
// The areas a PDF or e-mail run posts after its files ("Magazzino, Scadenzario Clienti"), named as the
// dialog's boxes; empty when it posts nothing.
QString DispatchPostingAreas(const TFormFattSt& form);
// The question asked before "-> PDF" posts those areas.
QString PdfPostingQuestion(const QString& areas);
// "-> PDF": the main module, the copy, the extra modules, then the posting, which is asked first: a
// draft PDF for a customer must not post the document unawares.
void CreatePdfForRange(TFormFattSt& form);
void MailDocumentRange(TFormFattSt& form);
void CreateEInvoicesForRange(TFormFattSt& form);
void RunPecSendForDocumentRange(TFormFattSt& form);
// The FILCONAD commands of the dialog.
void CreateFilconadForDocument(TFormFattSt& form);
// Year + " DdT " or " Fatt " + the number right-aligned in 4 + the series letter.
QString BuildFilconadDocumentTag(const TFormFattSt& form);

}  // namespace zel
