#include "masterdata/remembered_searches.h"

#include "core/message_dialogs.h"

namespace zel {

// pending: the remembered-search files and the elements' search bits.
void RememberSearchResult(TFormRicer&) {}

// pending: stepping through the remembered results.
void ShowPreviousSearch(TFormRicer&)
{
    ShowNotYetAvailable();
}

// pending: stepping through the remembered results.
void ShowNextSearch(TFormRicer&)
{
    ShowNotYetAvailable();
}

}  // namespace zel
