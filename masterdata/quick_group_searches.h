#pragma once

// The quick search, the group search and the bill-of-materials filter offered by the search window.

namespace zel {

class TFormRicer;

// True when the quick search confirmed a choice.
bool RunQuickSearch(TFormRicer& form);
// False when the user cancelled the choice at the start.
bool RunGroupSearch(TFormRicer& form);
// Shows only the articles that have a bill of materials.
void ShowOnlyArticlesWithBom(TFormRicer& form);
// "Catalogo": the shown elements with their photos.
void ShowSearchCatalogue(TFormRicer& form);

}  // namespace zel
