#include "accounting/due_date_books.h"

#include "core/global_state.h"

namespace zel {

bool ShowDueDatesAtStart = true;
bool DueDateReminderOnly = false;

namespace {
StateResetRegistration resetDueDateStartSettings([] {
    ShowDueDatesAtStart = true;
    DueDateReminderOnly = false;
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
