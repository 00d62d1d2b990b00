#include "documents/header_party.h"

#include "core/message_dialogs.h"

namespace zel {

void ChangeDocumentParty(bool silent)
{
    // pending: the party change (question, choice through the archive search, header reloaded)
    // comes with the party routines of the header; the silent one leaves the header as it is.
    if (!silent)
        ShowNotYetAvailable();
}

void RefreshPartyFromArchive()
{
    // pending: copying the party's current data into the header form comes with the party routines.
    ShowNotYetAvailable();
}

void FillDestinationFromCustomerSearch()
{
    // pending: the customer search for the goods destination comes with the party routines.
    ShowNotYetAvailable();
}

void PickDestinationFromTable()
{
    // pending: the destination table of the party comes with the party routines.
    ShowNotYetAvailable();
}

void CheckDuplicateDocument(bool withMessages)
{
    // pending: the duplicate search of the header comes with the party routines; the silent check
    // after storing finds nothing until then.
    if (withMessages)
        ShowNotYetAvailable();
}

}  // namespace zel
