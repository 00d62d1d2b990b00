/*
 * Keeps one change record per sheet, found by the sheet's native path, and runs the postponed
 * totals functions together when Apply is called.
 */
#include "accounting/journal_posting.h"

#include "core/file_io.h"

#include <utility>

namespace zel {

JournalTotalsLater::SheetChange* JournalTotalsLater::SheetChangeOf(const QString& sheetPath)
{
    const auto it = sheets_.find(NativePath(sheetPath));
    return it == sheets_.end() ? nullptr : it->second.get();
}

std::shared_ptr<JournalTotalsLater::SheetChange>
JournalTotalsLater::AddSheetChange(const QString& sheetPath, std::shared_ptr<MonthTotalsPendingGuard> pending)
{
    auto change = std::make_shared<SheetChange>();
    change->pending = std::move(pending);
    sheets_[NativePath(sheetPath)] = change;
    return change;
}

bool JournalTotalsLater::Apply()
{
    bool applied = true;
    // The list is emptied before the first function runs; totals() stands left of && so that a
    // failure does not skip the rest.
    for (const std::function<bool()>& totals : std::exchange(totals_, {}))
        applied = totals() && applied;
    return applied;
}

}  // namespace zel
