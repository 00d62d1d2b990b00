#pragma once

// Finding and choosing elements of an archive: the entry routines every command calls. A search sets
// `ValidoGrd` (found) and the user's choice `ValidoSel` (chosen) of each element; the descriptor's
// `PElemtr` points at the first chosen element in list order, null when none.

#include <QString>

namespace zel {

struct RecArchivio;

// True when the user confirmed and at least one element is chosen.
bool RunArchiveSearch(RecArchivio* archive, const QString& caption, const QString& presetText,
                      bool singleSelection, bool allowAll, bool allowNew, bool allowPhotoInsert,
                      bool bomFirst, bool quickFirst, int presetRole, int presetCondition);

// RunArchiveSearch with no preset text, role 0 and condition 0.
bool SearchArchiveElements(RecArchivio* archive, const QString& caption, bool singleSelection,
                           bool allowAll, bool allowNew, bool allowPhotoInsert, bool bomFirst,
                           bool quickFirst);

// The elements whose code (role 1, byCode) or name (role 3) contains `text`.
bool SearchArchiveForText(RecArchivio* archive, const QString& text, bool byCode,
                          bool rememberStockFilter);

// `result` receives the chosen element's value of the field with role `role`; `text` when none.
void PickArchiveFieldValue(int role, RecArchivio* archive, const QString& text, bool allowNew,
                           QString& result);

// With the article search of the warehouse commands switched off, selects every article and
// returns true (the caller skips its search); otherwise changes nothing and returns false.
bool SelectAllArticlesWhenSearchDisabled();

}  // namespace zel
