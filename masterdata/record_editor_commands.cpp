#include "masterdata/record_editor_commands.h"

#include "core/shared_names.h"

#include <QFile>

namespace zel {

bool ClipboardFileExists()
{
    return QFile::exists(GetExchangeFolderFile(QStringLiteral("AppuntiAnagrafica.txt")));
}

// pending: the editor's commands on the element (tables, destinations, search groups, folders, the
// clipboard file, save as new, production batches, sizes and colours, printing, calculators, find)
// and the wrapped calls into other subsystems.
void ShowFieldTable(bool, bool) {}
void PickSearchGroup() {}
void ShowGoodsDestinations() {}
void OpenAttachedFilesFolder() {}
void SalvaInAppunti() {}
void CaricaDaAppunti() {}
void PasteFromClipboardFile() {}
void SaveAsNewElement() {}
void CreateProductionLot() {}
void InsertSizesAndColours() {}
void PrintEditedElement() {}
void ShowEditorCalculator(bool) {}
void AppendCheckCharacterToCell() {}
void FindInEditorGrid(bool) {}
void CopyRowValueToClipboard() {}
void ZoomHelpPanel(int) {}
void ComposeEditorEmail() {}
void OpenEditorWordFile() {}
void ShowEditorLetters() {}
void ShowEditorLabels() {}
void ShowEditorStockLedger() {}
void ShowEditorStatement() {}
void ShowEditorAvailableQuantity() {}
void ShowEditorPriceTable() {}
void ShowEditorCategoryPriceLists() {}
void ShowEditorDueDates() {}
void ShowEditorJournalAccounts() {}
void ShowEditorFiscalCode() {}
void ShowFieldInformation() {}
void ShowEditorHelpPage() {}

}  // namespace zel
