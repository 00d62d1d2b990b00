#pragma once

// What the start of the program uses of the due dates: the start-up settings, the due-date list
// and the rewrite of the due-date books in the current format.

namespace zel {

extern bool& ShowDueDatesAtStart;  // "Visualizzare le scadenze all'avvio del programma"
// "Visualizzare le sole scadenze e poi uscire quando si avvia il programma con il parametro SCAD"
extern bool& DueDateReminderOnly;

// Filters of ChooseDueDateBook.
inline constexpr int kDueDateFilterNone = 0;
inline constexpr int kDueDateFilterToday = 1;
inline constexpr int kDueDateFilterWeek = 2;
inline constexpr int kDueDateFilterMonth = 3;
inline constexpr int kDueDateFilterStartUp = 4;
inline constexpr int kDueDateFilterComing = 5;

// The due-date book choice and list: view (else modify), delete for deletion, the filter above.
void ChooseDueDateBook(bool view, bool remove, int filter);

// Loads and saves every due-date book listed in GSCACODS.DAT.
void RewriteAllDueDateBooks();

}  // namespace zel
