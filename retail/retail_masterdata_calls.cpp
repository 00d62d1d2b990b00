/*
 * Connects two record editor commands to the retail price windows. The handlers take no arguments:
 * they read the archive and element being edited from the shared EditorSession, and do nothing
 * while it has no archive. Both windows are opened through WrapEditorCall, and only the price
 * table can write a value back into the edited record.
 */
#include "retail/retail_masterdata_calls.h"

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/number_parsing.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_session.h"
#include "retail/retail_services.h"

namespace zel {

namespace {

constexpr int kRoleCode = 1;
constexpr int kRoleDescription = 3;

// The article's quantity price table; with a table per number the field holds the table's number
// and the one chosen with "Seleziona" takes its place.
void ShowEditedPriceTable()
{
    RecordEditorSession& s = EditorSession;
    if (s.archive == nullptr)
        return;
    const QString description = EditorRoleValue(kRoleDescription);
    bool found = false;
    if (OneQuantityPriceTablePerArticle) {
        // The article's own number is the table number here, so the returned number is dropped and
        // no field is written.
        const int number = s.element ? s.element->CodiceInt : 0;
        WrapEditorCall([&] { OpenArticlePriceTable(number, description, 1, 0, 0, 0, found); });
        return;
    }
    const int n = s.archive->DAT.iNcTabPrz;
    // Without a table field in the editor the number is 0, as it is for a field that holds no
    // number.
    const int number = IsEditorField(n) ? ParseIntegerOrZero(GetFieldValue(n)) : 0;
    int chosen = number;
    WrapEditorCall([&] { chosen = int(OpenArticlePriceTable(number, description, 1, 0, 0, 0, found)); });
    // Closing the window without a selection returns the number passed in, so the field is left
    // untouched.
    if (chosen != number)
        SetEditedFieldValue(n, QString::number(chosen));
}

void ShowEditedCategoryPriceLists()
{
    RecordEditorSession& s = EditorSession;
    if (s.archive == nullptr)
        return;
    const int code = s.element ? s.element->CodiceInt : 0;
    const QString name = EditorRoleValue(kRoleCode);
    WrapEditorCall([&] { OpenCategoryPriceListForm(code, name); });
}

}  // namespace

void InstallRetailMasterDataCalls()
{
    AddRecordEditorCommand(RecordEditorCommand::PriceTable, ShowEditedPriceTable);
    AddRecordEditorCommand(RecordEditorCommand::CategoryPriceLists, ShowEditedCategoryPriceLists);
}

}  // namespace zel
