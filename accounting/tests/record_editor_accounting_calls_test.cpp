// The record editor's collection and payment type table, through the hook the accounting installs.
#include "accounting/accounting_masterdata_calls.h"
#include "accounting/receipt_payment_table.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/tests/record_editor_commands_fixture.h"
#include "testsupport/modal_script.h"

#include <QTableWidget>

namespace zel {
namespace {

class AccountingEditorCallsTest : public EditorCommandsTest {
protected:
    void SetUp() override
    {
        EditorCommandsTest::SetUp();
        InstallAccountingMasterDataCalls();
    }

    // The receipt/payment table's next showing picks a row (0: closes it without a choice).
    static void PickReceiptRow(int row, QString* tableFile)
    {
        test::ScriptModalForm<TFormTabInP>([row, tableFile](TFormTabInP& receipts) {
            *tableFile = receipts.TablePath();
            if (row > 0) {
                receipts.StringGrid1->setCurrentCell(row, 0);
                receipts.BitBtn1Click();
            }
        });
    }
};

TEST_F(AccountingEditorCallsTest, TheCollectionAndPaymentFieldOpensTheReceiptPaymentTable)
{
    // The collection and payment type field of the archive option opens the receipt/payment table.
    CustomersArchive->DAT.NcIncPag = 56;
    writeTable("PV.tab", "RB|Ricevuta\r\nbanca\r\n");
    CustomersArchive->DatiCampi[kCmdPointOfSale].NFTAB = "PV";
    open(CustomersArchive.get(), kEditorModify, addElement(CustomersArchive.get(), {}));
    SetCurrentFieldRow(RowOfField(kCmdPointOfSale));
    QString tableFile;
    PickReceiptRow(1, &tableFile);
    ShowFieldTable(true, false);
    EXPECT_TRUE(tableFile.endsWith("PV.tab")) << tableFile.toStdString();
    EXPECT_EQ(GetFieldValue(kCmdPointOfSale), "RB");
}

}  // namespace
}  // namespace zel
