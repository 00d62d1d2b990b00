#include "accounting/due_date_books.h"

#include "core/global_state.h"

namespace zel {

namespace {

struct DueDateStartSettings {
    bool ShowDueDatesAtStart = true;
    bool DueDateReminderOnly = false;
};

DueDateStartSettings dueDateStartSettings;

}  // namespace

bool& ShowDueDatesAtStart = dueDateStartSettings.ShowDueDatesAtStart;
bool& DueDateReminderOnly = dueDateStartSettings.DueDateReminderOnly;

namespace {
StateResetRegistration resetDueDateStartSettings([] {
    dueDateStartSettings = DueDateStartSettings();
});
}  // namespace

void ChooseDueDateBook(bool /*view*/, bool /*remove*/, int /*filter*/)
{
    // pending: the due-date books are built with accounting; no list is shown yet.
}

void RewriteAllDueDateBooks()
{
    // pending: the due-date books are built with accounting; nothing is rewritten yet.
}

}  // namespace zel
