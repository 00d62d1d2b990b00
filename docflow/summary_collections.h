#pragma once

// Collections registered from the document summary, one row at a time: "Reg. incasso" for a new
// collection of the current row's invoice, "Modifica Inc." to change or cancel the one recorded.
// The collection form does the work; the summary hands it the row's texts and takes back the
// document's collection fields.

#include "docflow/document_summary.h"

#include <QString>

namespace zel {

// The row holds a document: row > 0 and its "Doc." a number above 0.
bool IsSummaryDocumentRow(const DocumentSummary& summary, int row);
// The row has a mark A, a collection type, a collection date or a collected amount.
bool HasSummaryRowCollection(const DocumentSummary& summary, int row);
// "Reg. incasso": an invoice row while collections are registered (mode 0).
bool IsRowCollectionShown(const DocumentSummary& summary, int row);
// "Modifica Inc.": an invoice row with a collection, outside mode 6.
bool IsRowCollectionChangeShown(const DocumentSummary& summary, int row);

// Captions and hints of the two buttons by side.
QString RowCollectionCaption(int kind, bool modify);
QString RowCollectionHint(int kind, bool modify);

// The collection cells of the row from the current document's header: mark A, type, date,
// collected and still to collect.
void UpdateSummaryRowCollection(DocumentSummary& summary, int row);

// A row without posting mark: the offer to post its document first (print and post for sales,
// the editor for purchases); true when the row was refilled afterwards.
bool OfferPostingBeforeCollection(DocumentSummary& summary, int row);
// Offers to post a document not posted yet, then opens the collection form on the row's document;
// true when the row changed (its cells refilled from the document).
bool RegisterRowCollection(DocumentSummary& summary, int row, bool modify);

}  // namespace zel
