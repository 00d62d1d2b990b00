// The record editor's quantity price table, through the row retail adds.
#include "archive/system_parameters.h"
#include "documents/goods/price_tables.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/tests/record_editor_commands_fixture.h"
#include "testsupport/modal_script.h"
#include "retail/prices/price_table_editor_form.h"
#include "retail/retail_masterdata_calls.h"
#include "testsupport/form_check.h"

#include <QFile>
#include <QPushButton>
#include <QSpinBox>

namespace zel {
namespace {

// Runs the shared editor command tests' set-up with the retail calls installed on top, so the
// price table command opens TFormTabPrz.
class RetailEditorCallsTest : public EditorCommandsTest {
protected:
    void SetUp() override
    {
        EditorCommandsTest::SetUp();
        InstallRetailMasterDataCalls();
    }
};

TEST_F(RetailEditorCallsTest, ATableChosenWithSelezionaTakesThePlaceOfTheFieldsTableNumber)
{
    OneQuantityPriceTablePerArticle = false;
    RecArchivio* a = CustomersArchive.get();
    // The code column doubles as the price table column, so the "5" stored in the row is the
    // number the editor must open with, and the 12 selected there must come back into that same
    // field.
    a->DAT.iNcTabPrz = kCmdCode;
    open(a, kEditorModify, addElement(a, {{kCmdName, "VITE"}, {kCmdCode, "5"}}));
    int shown = 0;
    test::ScriptModalForm<TFormTabPrz>([&](TFormTabPrz& editor) {
        ++shown;
        EXPECT_EQ(editor.Number(), 5);
        editor.show();
        editor.SpinNumero->setValue(12);
        test::RealClick(editor.ButtonSeleziona);
        return editor.result();
    });
    RunRecordEditorCommand(RecordEditorCommand::PriceTable);
    // Drops the script, whose lambda holds the local counter by reference.
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(GetFieldValue(kCmdCode), "12");
    EXPECT_TRUE(EditorSession.modified);
    // Selecting 12 must also leave that table's file on disk, not only change the field.
    EXPECT_TRUE(QFile::exists(PriceTableFilePath(12)));
}

}  // namespace
}  // namespace zel
