#include "masterdata/record_editor_commands.h"

#include "archive/field_roles.h"
#include "core/shared_names.h"
#include "masterdata/fiscal_code.h"
#include "masterdata/record_editor_session.h"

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
void ShowFieldInformation() {}
void ShowEditorHelpPage() {}

// "Calcolo Codice Fiscale" (not offered for article-type archives): name, town and the current code
// of the person go to the calculator; in insert or modify mode the fiscal code takes the result.
void ShowEditorFiscalCode()
{
    RecordEditorSession& s = EditorSession;
    if (s.archive == nullptr)
        return;
    const auto roleValue = [&](int role) {
        const int n = GetPredefinedFieldNumber(s.archive, role);
        return IsEditorField(n) ? GetFieldValue(n) : QString();
    };
    const bool editable = EditorInEditMode();
    WrapEditorCall([&] {
        const QString code = ShowFiscalCodeCalculator(roleValue(FieldRole::PartyName), roleValue(FieldRole::PartyTown),
                                                      roleValue(FieldRole::PartyFiscalCode), editable);
        if (editable && code != roleValue(FieldRole::PartyFiscalCode))
            SetFieldValueByRole(code, FieldRole::PartyFiscalCode, 0);
    });
}

}  // namespace zel
