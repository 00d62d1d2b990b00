#pragma once

// The short-cut searches of the search window that use marks kept in the elements instead of typed
// conditions: the quick search ("Rapida") over a field of mark characters, the group search
// ("Gruppi") over a field listing search groups as "|n|", the "D. Base" filter of the articles with
// a bill of materials, and the photo catalogue ("Catalogo") to choose among the marked rows.

#include <QString>

#include <functional>

namespace zel {

class TFormRicer;
struct RecArchivio;

// The windows these searches open. Empty: the master data's own; a test puts
// its own.
struct ShortcutSearchServiceHooks {
    // The quick-search table: true when the user chose, the chosen marks in marks.
    std::function<bool(const RecArchivio* archive, QString& marks)> pickQuickSearchMarks;
    // The groups window: a group number, -1 (go on without a group) or another negative code.
    std::function<int(const RecArchivio* archive)> chooseSearchGroup;
    std::function<bool(const RecArchivio* archive)> hasSearchGroups;
};
ShortcutSearchServiceHooks& ShortcutSearchServices();

// Below this total "D. Base" runs unasked; from the other one on it asks first.
inline constexpr int kBomAskLimit = 6000;

// The field, trimmed, holds at least one character of the key (already without blanks).
bool QuickSearchMatches(const QString& fieldText, const QString& key);
// The field, trimmed, holds "|" + group + "|".
bool GroupSearchMatches(const QString& fieldText, int group);

bool ArchiveHasSearchGroups(const RecArchivio* archive);

// `ValidoGrd` of every element: its search-group field holds the group; the count found.
int ShowElementsOfSearchGroup(RecArchivio* archive, int group);
// `ValidoGrd` of every element by the archive's quick-search marks (the key already without
// blanks); the count found.
int ShowElementsWithQuickMarks(RecArchivio* archive, const QString& key);

// "Rapida" (fromButton) and the quick search before the window opens; true when an element was
// chosen in the photo catalogue.
bool RunQuickSearch(TFormRicer& form, bool fromButton);
// "Gruppi", "Ricerca per Gruppi" and the group search before the window opens; false when the user
// cancelled the groups window.
bool RunGroupSearch(TFormRicer& form);
// "D. Base": only the articles that have a bill of materials.
void ShowArticlesWithBillOfMaterials(TFormRicer& form);
// "Catalogo": the photo catalogue of the marked rows.
void ShowSearchCatalogue(TFormRicer& form);

}  // namespace zel
