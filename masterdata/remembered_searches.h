#pragma once

// Remembered searches of the search window: every search run is remembered so that the user can
// step back and forth through the results; the window's parameters saved under a name. Both use one
// text file of 37 lines, the search parameters file.

#include <QString>

namespace zel {

class SearchEngine;
class TFormRicer;
struct RecArchivio;

// Bit masks of the remembered searches: from 0x40000000 on, later searches share that bit.
inline constexpr int kLastSearchMask = 0x40000000;
// The mask of the next remembered search after the archive's `MaskNumPrecRic`.
int NextSearchMask(int maskNumPrecRic);
// The current mask when the window opens, so that the first step back shows the latest search.
int StartingSearchMask(int maskNumPrecRic);

// "Ric_" + mask + "_" + the archive kind's multi-user slot + ".tmp" in the "Help\" folder.
QString RememberedSearchFilePath(const RecArchivio* archive, int mask);
// The extension of the named configurations of the archive: "~12" customers, "~13" suppliers,
// "~15" the contacts archive, "~14" any other.
QString SearchConfigurationExtension(const RecArchivio* archive);

// The parameters file; an empty name does nothing, a file that cannot be opened is skipped.
void SaveSearchParameters(const SearchEngine& engine, const QString& fileName);
void LoadSearchParameters(SearchEngine& engine, const QString& fileName);

// The engine's part of remembering: the next mask, the file and the shown elements' bits. True when
// something was shown.
bool RememberSearch(SearchEngine& engine);
// The remembered search of mask: its elements shown, its parameters loaded, refilled without filters.
void ShowRememberedSearch(SearchEngine& engine, int mask);

// After every search of the window except "show all".
void RememberSearchResult(TFormRicer& form);
// "Vis. Ric. precedente" (back) and "Vis. Ric. successiva".
void StepRememberedSearch(TFormRicer& form, bool back);
void ShowPreviousSearch(TFormRicer& form);
void ShowNextSearch(TFormRicer& form);
// "Vis. Ric. precedente" and "Vis. Ric. successiva" enabled by the current mask.
void UpdateRememberedSearchButtons(TFormRicer& form);

// The buttons that memorise the window's parameters under a name and load them again.
void SaveSearchConfiguration(TFormRicer& form);
void LoadSearchConfiguration(TFormRicer& form);

}  // namespace zel
