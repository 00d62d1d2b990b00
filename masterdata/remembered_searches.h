#pragma once

// Remembered searches of the search window: every search run is remembered so that the user can
// step back and forth through the results; the window's parameters saved under a name.

namespace zel {

class TFormRicer;

// After every search of the window except "show all".
void RememberSearchResult(TFormRicer& form);
// "Vis. Ric. precedente" and "Vis. Ric. successiva": the result of the search before or after the
// one shown.
void ShowPreviousSearch(TFormRicer& form);
void ShowNextSearch(TFormRicer& form);

}  // namespace zel
