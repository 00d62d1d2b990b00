#pragma once

// At the opening of the data folder, the postings of this station that a kill cut short are completed
// without their windows: a movement of no document, a collection or payment, a multi-account journal
// posting, an undo of a document's postings, a transfer of documents, the goods to order, a move of
// goods between warehouses and a production run. Each keeps its record in the archive folder under
// the station's number; one message says what was completed.

namespace zel {

void CompleteStationPostingsAtOpening();

}  // namespace zel
