#include "documents/article_party_views.h"

#include "core/global_state.h"
#include "core/message_dialogs.h"

namespace zel {

QuantitySummaryInput QuantitySummaryValues;
QString ChosenJournalEntryText;

namespace {
StateResetRegistration resetState([] {
    QuantitySummaryValues = QuantitySummaryInput{};
    ChosenJournalEntryText.clear();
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
