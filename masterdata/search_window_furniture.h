#pragma once

// The furniture of the search window around its engine: captions, option buttons, counters, value
// history, column widths and what closing the window stores.

#include <QString>

namespace zel {

class TFormRicer;

// Captions of one search: the window's caption, the label above the slots, "Nuovo" and its hint.
void SetSearchCaptions(TFormRicer& form, const QString& caption, bool allowNew);
// "Gruppi", "Rapida", "D. Base", "Catalogo", photo and option check boxes.
void SetupSearchOptionButtons(TFormRicer& form);
// Counters and the captions that follow the result; after every refill and mark change.
void UpdateSearchCounters(TFormRicer& form);
// The value lists of the three value boxes when the window opens on another archive.
void LoadSearchValueHistory(TFormRicer& form);
// Slot 1's value to the top of its list, after a search that shows something.
void AddSearchValueToHistory(TFormRicer& form);
void SaveSearchColumnWidths(TFormRicer& form);
void FitSearchColumnWidths(TFormRicer& form);
// What closing the window stores: history, archive options, "Ricerca solo lettere e numeri".
void StoreSearchWindowOnClose(TFormRicer& form);

// Buttons and the option check box that the entry routines consult.
bool GroupSearchButtonShown(const TFormRicer& form);
bool QuickSearchButtonShown(const TFormRicer& form);
bool BomButtonShown(const TFormRicer& form);
// The check box "Attiva Ricerca per Gruppi" / "Attiva Ricerca Rapida": shown and ticked.
bool SearchOptionCheckedAndShown(const TFormRicer& form);

}  // namespace zel
