#include "analyses/analysis_forms.h"

#include "core/message_dialogs.h"

namespace zel {

// pending: the analysis forms come with the analyses; until then each command says so.

void OpenJournalAnalysisForm()
{
    ShowNotYetAvailable();
}

void OpenStockLedgerAnalysisForm()
{
    ShowNotYetAvailable();
}

void OpenArchiveAnalysisForm(RecArchivio* /*archive*/)
{
    ShowNotYetAvailable();
}

void OpenTurnoverVariationAnalysisForm(int /*mode*/)
{
    ShowNotYetAvailable();
}

}  // namespace zel
