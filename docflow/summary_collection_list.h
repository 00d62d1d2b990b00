#pragma once

// The multiple collection of the document summary (tab "Incasso multiplo" / "Pagamento multiplo"):
// the invoices gathered from the grid, their amount still due and their parties, collected in one
// go through the collection form.

#include "docflow/document_summary.h"

#include <QString>

namespace zel {

struct SummaryCollectionList {
    QString References;   // "-" + number + "/" + year + "/" + series, one after the other
    QString NumberTexts;  // "-" + the number text of each listed row
    QString Names;        // the party, or the parties joined by "/"
    double Amount = 0;    // "Totale" − "Incassato" of the listed rows
};

// "Incasso di più documenti per lo stesso cliente" while no party is known, else "Incasso di più
// documenti di  " + the names; "Pagamento" and "fornitore" on the purchase side.
QString CollectionListCaption(int kind, const QString& names);

// "Aggiungi": a credit note goes first, any other invoice last; a second party is added to the
// names with differentParties, else only reported. False when the row is not added.
bool AddToCollectionList(SummaryCollectionList& list, const DocumentSummary& summary, int row,
                         bool differentParties);
// "Togli": false when the row was not listed.
bool RemoveFromCollectionList(SummaryCollectionList& list, const DocumentSummary& summary, int row);
// "Cerca doc.": the list starts again with the current row's party, whose documents from the
// current row down are added while the amount typed is above the listed one.
void FindDocumentsForAmount(SummaryCollectionList& list, const DocumentSummary& summary, int currentRow,
                            const QString& amountText);
// True unless a listed document found in the grid has no posting mark.
bool AllListedDocumentsPosted(const DocumentSummary& summary, const QString& references);
// "Incassa documenti": the collection form for the listed documents, with the amount typed (when
// not blank) or the listed one. True when they were collected.
bool CollectListedDocuments(SummaryCollectionList& list, const DocumentSummary& summary, const QString& amountText,
                            bool differentParties);

}  // namespace zel
