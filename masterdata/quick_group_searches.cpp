#include "masterdata/quick_group_searches.h"

#include "core/message_dialogs.h"

namespace zel {

// pending: the quick search window.
bool RunQuickSearch(TFormRicer&)
{
    return false;
}

// pending: the group search window.
bool RunGroupSearch(TFormRicer&)
{
    return true;
}

// pending: the bill-of-materials filter.
void ShowOnlyArticlesWithBom(TFormRicer&) {}

// pending: the catalogue of the shown elements.
void ShowSearchCatalogue(TFormRicer&)
{
    ShowNotYetAvailable();
}

}  // namespace zel
