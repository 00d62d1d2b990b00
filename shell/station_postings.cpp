/*
 * Runs the completion routines for interrupted postings one after another in a fixed order. A
 * failed file access is shown at once and the run goes on with the next routine. What was
 * completed is gathered over the whole run and shown in a single message at the end.
 */
#include "shell/station_postings.h"

#include "accounting/journal_posting.h"
#include "accounting/multi_account_posting.h"
#include "accounting/quick_edit_registrations.h"
#include "accounting/sheet_transfers.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "docflow/article_summary.h"
#include "docflow/collection_posting.h"
#include "docflow/register_movement.h"
#include "docflow/transfer_targets.h"
#include "documents/document_posting_record.h"
#include "documents/posting_reversal.h"
#include "printing/dispatch_runs.h"
#include "retail/production/production_run_form.h"
#include "warehouse/warehouse_movement.h"

#include <QStringList>

#include <functional>

namespace zel {

void CompleteStationPostingsAtOpening()
{
    // The array order is the running order, so a new completion that posts through the journal
    // belongs after the first entry.
    const std::function<void()> completions[] = {
        // The journal's own posting first: the others post through the journal.
        [] { CompleteInterruptedJournalPosting(); },
        [] { CompleteInterruptedRegisteredMovement(); },
        [] { CompleteInterruptedCollection(); },
        [] { CompleteInterruptedMultiAccountPosting(); },
        [] { CompleteInterruptedSheetMove(); },
        [] { CompleteInterruptedQuickEdit(); },
        [] { CompleteInterruptedPostingUndo(); },
        [] { CompleteInterruptedDispatchPosting(); },
        [] { CompleteInterruptedTransfer(); },
        [] { CompleteInterruptedGoodsToOrder(); },
        [] { CompleteInterruptedWarehouseTransfer(); },
        [] { CompleteInterruptedProductionRunAtOpening(); },
    };
    QStringList completed;
    {
        // Lives around the whole loop and is passed to none of the completions. Its texts are
        // copied out before the block ends, so it is already gone when the final message opens.
        PostingCompletionReports reports;
        // Each on its own: one that cannot be completed says so and keeps its record for its next
        // run; the others are still completed.
        for (const std::function<void()>& complete : completions) {
            // Only IoError is held back here; another kind of exception would leave the function,
            // skipping the remaining completions and the summary.
            try {
                complete();
            } catch (const IoError& error) {
                ShowError(QString::fromLocal8Bit(error.what()));
            }
        }
        completed = reports.texts();
    }
    // Nothing completed means no message, so an ordinary opening stays silent.
    if (!completed.isEmpty())
        ShowInfoRaw(completed.join(u'\n'));
}

}  // namespace zel
