#pragma once

// Posting the document being edited in the detail editor (purchase invoices and purchase delivery
// notes) in one pass to the stock ledger, the supplier's account statement, the due-date book and
// the journal, each failed area reported and the posted areas remembered in the header's flags.
// The ledgers are written through replaceable routines: the accounting ones and the warehouse's
// stock posting (through its hook) by default.

#include "core/warehouse_hooks.h"
#include "documents/document_posting_record.h"

#include <QString>

#include <functional>

namespace zel {

struct ARTC;
struct ELEM;
struct RecArchivio;
struct Rec_TestFatt2v;

// The party of a document's stock movements, from its header: its name, categories, province,
// postal code, zone and town, and whether it is new.
void SetStockPostingParty(StockPostingRequest& request, const Rec_TestFatt2v& header);

struct DocumentPostingServiceSet {
    // PostDocumentRowsToStock of the warehouse.
    std::function<bool(const StockPostingRequest& request)> PostDocumentRowsToStock;
    std::function<bool(RecArchivio* archive, ELEM* party, int day, int month, int year, int documentYear,
                       const QString& description, const QString& reference, double dare, double avere,
                       int documentNumber, int book, PostingTransaction* posting)>
        PostStatementOperation;
    std::function<bool(const QString& instalments, const QString& party, const QString& documentNumber,
                       const QString& descriptionSuffix, const QString& notes, double factor, int documentDay,
                       int documentMonth, int documentYear, bool customerBook, bool paid, int book, int paymentDate)>
        PostDocumentDueDates;
    // One document's registrations together (PostJournalRegistrations).
    std::function<void(std::vector<JournalRegistrationRequest>& requests)> PostJournalRegistrations;
};
// Replaceable by tests; a state reset brings back the defaults.
DocumentPostingServiceSet& DocumentPostingServices();

// On failure: the error "§§§ Nell'aggiornamento " + area + " [ ND=" + number + series + "/" + year
// + " - " + party + "] Esegui successivamente l'aggiornamento" and its line in the document log.
void ReportPostingError(const QString& area, bool succeeded);

// The stock movement type of a purchase posting: 1 (load with an immediate invoice) for an
// invoice's sub-type above 1 other than the deferred 2 and 10, else 0; a purchase delivery note
// (kind 6) always 0. Its undo takes the same type back.
int PurchasePostingMovementType(int kind, int subType);

// Whether the goods of the current document move on another day than its own date: a purchase
// invoice with a registration date other than its date.
bool DocumentStockMovesOnRegistration();
// The day the goods of the current document move: a purchase invoice's registration date, the day it
// enters the books and the stock of that year with them; any other document's own date. A December
// invoice registered in January moves its goods in January of the year it is registered in.
void GetDocumentStockDate(int& day, int& month, int& year);
// The reference of the current document's stock movements: FormatDocumentNumberWithSeries, and the
// supplier's date when the goods move on the registration date ("124 del 06/10/2020").
QString DocumentStockReference();
// The reference its goods take when they move on the registration date, whatever that date is now:
// its number with the supplier's date.
QString RegistrationStockReference();

// Posts the current document from the open detail form: the stock alone ("Magazzino"), or every
// area ticked on the Vari page; then frees the rows and closes the form with exit code 10 so that
// the session saves the document. An empty detail posts nothing and keeps the form open.
// The areas run through RunRecordedPosting with the document's record: a posting that a kill cut
// short before the save (the document unmarked) is completed by the next one, whatever is ticked.
void PostDocument(bool stockOnly);

// After the session saved the document: the posting record goes once its areas are marked on the
// saved document; the areas still missing stay recorded for the next posting.
void SettleDocumentPostingRecord();

// "Contabilizza doc.": the confirmation when asked for, the journal-accounts check, the posting.
void PostDocumentCommand();
// "Magazzino": the stock alone, without questions.
void PostStockOnlyCommand();

}  // namespace zel
