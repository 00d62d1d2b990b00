#pragma once

// The party and the goods destination of a document header, as the header form's buttons reach
// them: changing and refreshing the party, the destination from a customer search or from the
// destination table, and the duplicate-document check.

namespace zel {

// Lets the user choose another party; silent for the placeholder party of an exported document.
void ChangeDocumentParty(bool silent);
void RefreshPartyFromArchive();
void FillDestinationFromCustomerSearch();
void PickDestinationFromTable();
// With messages from "Controlla"; without, only a hit is reported (after storing a new party).
void CheckDuplicateDocument(bool withMessages);

}  // namespace zel
