#pragma once

// The furniture of the search window around its engine: captions, option buttons, counters, cell
// colours, column widths, value history, field tables and what closing the window stores. The
// rules are plain functions so that they run without a window; the form applies them.

#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

class TFormRicer;
struct RecArchivio;
struct ELEM;

// --- Rules -----------------------------------------------------------------------------------------

// The article of a count text: "gli " + n when n is "11" or begins with "8", else "i " + n.
QString CountWithArticle(const QString& n);
// Caption and hint of the confirm button for a number of marked rows.
void ConfirmButtonTexts(int marked, QString& caption, QString& hint);

// round(clamp(length / 120, 0.04, 1) x 800): 32 to 800 pixels.
int DefaultSearchColumnWidth(int fieldLength);
// Sum over the grid's columns of width x (column index + 1).
double SearchColumnSignature(const std::vector<int>& widths);
// Widths from the widest text of each column: + 7, between 9 and 80 % of the client width; when
// they fall short of the client width, scaled to fill it.
std::vector<int> FitSearchColumnsToClient(const std::vector<int>& widestText, int clientWidth);

inline constexpr int kMarkedRowColour = 10933759;  // "Visualizza Colori" on
inline constexpr int kDueRowColour = 13422335;     // a due element without a colour of its own
// The background of an element's row (a Windows colour value).
int SearchRowColour(const RecArchivio* archive, const ELEM* element, bool showColours);

// How one cell of the result grid is drawn. Colours are Windows values; -1 leaves the grid's own.
struct SearchCellStyle {
    int background = -1;
    bool focusBackground = false;  // the focus colour (the grid's highlight), then lightened as any
    int textColour = -1;
    bool rightAligned = false;
};
// row and column of the grid (row 0 the title); current: the row holds the cursor.
SearchCellStyle SearchCellStyleAt(const TFormRicer& form, int row, int column, bool current);

// The distinct non-blank texts, each at its last occurrence, in row order.
QStringList DistinctTextsAtLastOccurrence(const QStringList& texts);

// --- The form --------------------------------------------------------------------------------------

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
// The kind's stored list from slot 1's list, when it changed.
void StoreSearchValueHistory(TFormRicer& form);

void SetDefaultSearchColumnWidths(TFormRicer& form);
// When the window shows another archive number than last time: its stored widths or the defaults.
void LoadSearchColumnWidths(TFormRicer& form);
void SaveSearchColumnWidths(TFormRicer& form);
void FitSearchColumnWidths(TFormRicer& form);

// "Tabella associata al campo" of a slot: the slot's value from the field's table.
void PickSlotValueFromTable(TFormRicer& form, int slot);
// "Crea tabella ass. al campo": the chosen field's table from the result column.
void CreateFieldTableFromResults(TFormRicer& form);

// What showing the window takes from the archive's options.
void ApplySearchWindowOptions(TFormRicer& form);
// What closing the window stores: history, archive options, "Ricerca solo lettere e numeri".
void StoreSearchWindowOnClose(TFormRicer& form);

// Buttons and the option check box that the entry routines consult.
bool GroupSearchButtonShown(const TFormRicer& form);
bool QuickSearchButtonShown(const TFormRicer& form);
bool BomButtonShown(const TFormRicer& form);
// "Grafico": the exploded bill of materials of the current row's article; nothing without one.
void ShowCurrentBomTree(TFormRicer& form);
// The check box "Attiva Ricerca per Gruppi" / "Attiva Ricerca Rapida": shown and ticked.
bool SearchOptionCheckedAndShown(const TFormRicer& form);

}  // namespace zel
