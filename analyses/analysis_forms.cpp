#include "analyses/analysis_forms.h"

namespace zel {

// pending: the analysis forms come with the analyses; until then the commands show nothing.

void OpenJournalAnalysisForm() {}

void OpenStockLedgerAnalysisForm() {}

void OpenDocumentAnalysisForm(int /*mode*/) {}

void OpenArchiveAnalysisForm(RecArchivio* /*archive*/) {}

void OpenStockVariationAnalysisForm() {}

void OpenTurnoverVariationAnalysisForm(int /*mode*/) {}

}  // namespace zel
