#pragma once

namespace zel {

// The documents' windows and files that the master data reaches (masterdata/masterdata_calls.h):
// the article of a code, bills of materials, the batch dialog, the goods destinations, the
// supplier's journal postings and the record editor's "Visualizza Quantità Disponibile".
void InstallDocumentMasterDataCalls();

}  // namespace zel
