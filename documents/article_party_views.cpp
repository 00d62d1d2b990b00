#include "documents/article_party_views.h"

#include "core/global_state.h"
#include "core/message_dialogs.h"

namespace zel {

namespace {

struct ArticlePartyViewState {
    QuantitySummaryInput QuantitySummaryValues;
    QString ChosenJournalEntryText;
};

ArticlePartyViewState articlePartyViewState;

}  // namespace

QuantitySummaryInput& QuantitySummaryValues = articlePartyViewState.QuantitySummaryValues;
QString& ChosenJournalEntryText = articlePartyViewState.ChosenJournalEntryText;

namespace {
StateResetRegistration resetState([] {
    articlePartyViewState = ArticlePartyViewState();
});
}  // namespace

void ShowQuantitySummary()
{
    // pending: the quantity summary comes with the documents.
    ShowNotYetAvailable();
}

bool ShowSupplierJournalEntries(RecArchivio* /*archive*/, const QString& /*entryText*/, const QString& /*party*/)
{
    // pending: the supplier's journal registrations come with the documents.
    ShowNotYetAvailable();
    return false;
}

}  // namespace zel
