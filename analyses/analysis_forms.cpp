#include "analyses/analysis_forms.h"

#include "core/message_dialogs.h"

namespace zel {

// pending: the analysis forms come with the analyses; until then each command says so.

void OpenStockLedgerAnalysisForm()
{
    ShowNotYetAvailable();
}

void OpenDocumentAnalysisForm(int /*mode*/)
{
    ShowNotYetAvailable();
}

}  // namespace zel
