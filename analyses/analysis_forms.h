#pragma once

// The analysis forms the main window opens.

namespace zel {

struct RecArchivio;

void OpenJournalAnalysisForm();
void OpenStockLedgerAnalysisForm();
void OpenDocumentAnalysisForm(int mode);
void OpenArchiveAnalysisForm(RecArchivio* archive);
void OpenStockVariationAnalysisForm();
void OpenTurnoverVariationAnalysisForm(int mode);

}  // namespace zel
