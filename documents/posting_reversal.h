#pragma once

// Undoing what the posting of a delivery note or an invoice did, before the document is deleted or
// to keep it unposted: its stock movements (a reverse posting, then the rewrite of the ledger files
// without the document's movements), and for invoices its account-statement operation, its due
// dates and its journal registrations. Both work on the current kind, number, year and series.

#include "accounting/recorded_posting.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace zel {

struct ELEM;
struct RecArchivio;
class PostingTransaction;

// The accounting removals the invoice undo calls; replaceable by tests, a state reset brings back
// the accounting subsystem's routines.
struct PostingReversalServiceSet {
    // Each within the undo's transaction (`posting`).
    std::function<bool(RecArchivio* archive, ELEM* party, int day, int month, int year, int documentYear,
                       const QString& description, const QString& reference, int documentNumber, int book,
                       PostingTransaction* posting)>
        RemoveStatementOperation;
    std::function<bool(const QString& party, const QString& documentNumber, int day, int month, int year, int book,
                       PostingTransaction* posting)>
        RemoveDocumentDueDates;
    // One journal line of the document, before the undo is recorded (FindRecordedJournalLine): its
    // row's place and bytes kept in the line, past the rows other lines found (`taken`).
    std::function<JournalRowOutcome(DocumentPostingRecord::JournalLine& line, const std::vector<JournalPlacement>& taken,
                                    PostingTransaction* posting)>
        FindJournalRegistration;
    // Its rows removed by those places and bytes within the undo's transaction (RemoveRecordedJournalLine);
    // `again` on a rerun.
    // `later` collects the months' totals, changed once every row is out.
    std::function<JournalRowOutcome(const DocumentPostingRecord::JournalLine& line, PostingTransaction& transaction,
                                    bool again, JournalTotalsLater* later)>
        RemoveJournalRegistration;
};
PostingReversalServiceSet& PostingReversalServices();

// The stock movement type a delivery note's posting wrote: 3 for sales (kind 2), 0 for purchases
// (kind 6); -1 for any other kind.
int DdtUndoMovementType(int kind);
// The type an invoice's posting wrote: sales 3 for a deferred invoice (sub-type 10), else 4;
// purchases 1 for an immediate invoice (sub-type 3 or 11), else 0; -1 for any other kind.
int InvoiceUndoMovementType(int kind, int subType);

// Every undo below is recorded (in the archive root folder, one per station) with everything it takes
// back before its first change, and runs in one transaction: an undo cut short by a kill or a power
// cut is completed, whole and once, by the next undo or the next opening of a deletion window, which
// takes back only what is still there and asks nothing while it holds the record.
QString PostingUndoRecordPath();
// Completes the undo a kill or a refusal left unfinished, with a message that says so; false when it
// could not be completed (the record stays for the next try).
bool CompleteInterruptedPostingUndo();

// Undoes the stock posting of the current delivery note when it is posted; then, in updates-only
// mode, keeps the note and says so, otherwise deletes it. A reverse posting that could not run
// (the articles archive did not open) leaves the note posted and, in delete mode, not deleted.
void UndoDdtUpdates(bool updatesOnly);

// One journal line of the invoice undo: the account text "NN name" and the movement code.
struct InvoiceJournalLine {
    bool ticked = false;
    QString account;
    QString code;
};
// What the user chose to undo.
struct InvoiceReversalChoice {
    bool stock = false;      // "Magazzino"
    bool statement = false;  // "Estratto Conto"
    bool journal = false;    // "Prima Nota Contabile"
    bool dueDates = false;   // "Scadenzario"
    std::array<InvoiceJournalLine, 3> lines;  // "Imponibile", "Imposta", "Totale"
    bool updatesOnly = false;
};

// Undoes the ticked areas of the current invoice (asking first when it is not marked posted), each
// area not found reported on its own; then keeps the invoice (updates only) or deletes it. As for
// the delivery notes, a stock undo that could not run keeps the stock flag and the invoice.
void ReverseInvoicePostings(const InvoiceReversalChoice& choice);

}  // namespace zel
