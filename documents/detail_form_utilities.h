#pragma once

// The utility commands of the detail form: sort, find, the draft print, the saved column widths,
// the supplier's journal text and the four category combos of " Per l'analisi dei dati ", with the
// captions of the category columns.

#include <QString>

class QAction;
class QPushButton;

namespace zel {

class TFormMfat3;

// The sort dialog "Ordina " + the form's caption over the used rows, on a grid column (E, C, D, F, G
// and N as numbers).
void SortDetailGrid(int column);
// "Trova" asks the phrase and searches from the first row, "Trova succ." goes on after the last
// hit; true when found ("Trova succ." is enabled only then).
bool FindInDetailGrid(bool fromStart);
// "Stampa Bozza": the rows through the grid preview with the party block and the totals line.
void PrintDetailDraft();
// The column mask the draft print keeps for the run.
extern QString& DetailDraftPrintMask;
// "Salva Larghezza Colonne" / "Default Larghezza Colonne".
void SaveDetailColumnWidths();
void ResetDetailColumnWidths();
// "Dati ... Prima Nota Contabile": the supplier's journal registrations; confirmed, they replace the
// header's sRegPnotaDoc.
void EditDetailJournalText();
// The combo's chosen category into its column (J, K, L, M) of the cursor row.
void ApplyCategoryComboToRow(int index);
void ApplyCategoryCombo1ToRow();
void ApplyCategoryCombo2ToRow();
void ApplyCategoryCombo3ToRow();
void ApplyCategoryCombo4ToRow();
// The category captions of the labels, menu items and grid headers and the combos' entries, when
// the category tables changed since the last time; true when they did.
bool RefreshCategoryCaptions();

// The entries added to the form, found on the one detail form.
QAction* DetailFindNextAction();   // "Trova succ."
QPushButton* DetailSortButton();   // "Ordina"

// Adds the entries and binds them with the category combos and "Dati ... Prima Nota Contabile".
void BindDetailFormUtilities(TFormMfat3& form);

}  // namespace zel
