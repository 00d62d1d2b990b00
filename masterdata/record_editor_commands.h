#pragma once

// The record editor's commands on the element being edited: field tables, goods destinations,
// search groups, the folder of archived files, the clipboard file, saving as new, production
// batches, sizes and colours, printing, calculators, finding in the grid and the calls into other
// subsystems. The form calls them from its menu items and tool buttons.

namespace zel {

// The clipboard file "AppuntiAnagrafica.txt" of the exchange folder exists.
bool ClipboardFileExists();
void ShowFieldTable(bool requireTable, bool privateTable);
void PickSearchGroup();
void ShowGoodsDestinations();
void OpenAttachedFilesFolder();
void SalvaInAppunti();
void CaricaDaAppunti();
void PasteFromClipboardFile();
void SaveAsNewElement();
void CreateProductionLot();
void InsertSizesAndColours();
void PrintEditedElement();
// Calculator (false) or date calculator (true) on the current value.
void ShowEditorCalculator(bool dates);
void AppendCheckCharacterToCell();
// "Ricerca Parola" (next = false, from row 0) and "Continua Ricerca" (next = true).
void FindInEditorGrid(bool next);
void CopyRowValueToClipboard();
void ZoomHelpPanel(int delta);

// Calls into other subsystems (each wrapped as WrapEditorCall says).
void ComposeEditorEmail();
void OpenEditorWordFile();
void ShowEditorLetters();
void ShowEditorLabels();
void ShowEditorStockLedger();
void ShowEditorStatement();
void ShowEditorAvailableQuantity();
void ShowEditorPriceTable();
void ShowEditorCategoryPriceLists();
void ShowEditorDueDates();
void ShowEditorJournalAccounts();
void ShowEditorFiscalCode();
void ShowFieldInformation();
void ShowEditorHelpPage();

}  // namespace zel
