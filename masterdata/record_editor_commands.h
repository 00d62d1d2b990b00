#pragma once

// The record editor's commands on the element being edited: field tables, goods destinations,
// search groups, the folder of archived files, the clipboard file, saving as new, production
// batches, sizes and colours, printing, calculators, finding in the grid and the calls into other
// subsystems. The form calls them from its menu items and tool buttons.

#include <QString>

namespace zel {

struct ELEM;
struct RecArchivio;

// The clipboard file "AppuntiAnagrafica.txt" of the exchange folder, one line a field.
QString ClipboardFilePath();
bool ClipboardFileExists();

// A row chosen in a field's table: a text in double quotes is the value whole; otherwise the value
// is its first "|" field and the rest fills the following rows.
struct TableChoiceSplit {
    QString value;
    QString rest;
};
TableChoiceSplit SplitTableChoice(const QString& choice);
// "Dm_" + code + "_" + archive number + ".tab", file-name characters only.
QString GoodsDestinationTableName(int code, int archiveNumber);
// The element's own copy of a field table: table + "__" + code + "_" + archive number.
QString PrivateFieldTableName(const QString& tableName, int code, int archiveNumber);
// "File_Archiviati\..." of the archive's kind, under the archive folder.
QString AttachedFilesBaseFolder(const RecArchivio* archive);
// The role whose value names an element's folder (by TpGestCartInCampo).
int AttachedFilesNamingRole(const RecArchivio* archive);
// The naming value, else the element's code in six digits, else "Def".
QString AttachedFilesSubfolderName(const QString& namingValue, const ELEM* element);
// The code up to its production variant, "+" and the batch name.
QString ProductionLotCode(const QString& code, const QString& lotName);

// For the owners' rows: the value of the field of a role (empty when the archive has none), a
// value written into field n (cut to its width, the element marked modified) and the pages
// refreshed after such writes.
QString EditorRoleValue(int role);
void SetEditedFieldValue(int n, const QString& value);
void RefreshEditorPages();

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

// Calls into other subsystems (each wrapped as WrapEditorCall says); the commands whose window
// belongs to a subsystem above the master data are that subsystem's rows (masterdata_calls.h).
void ComposeEditorEmail();
void OpenEditorWordFile();
void ShowEditorLetters();
void ShowEditorStockLedger();
void ShowEditorJournalAccounts();
void ShowEditorFiscalCode();
void ShowFieldInformation();
void ShowEditorHelpPage();

}  // namespace zel
