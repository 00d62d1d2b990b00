// The record editor's goods destinations and new batches, through the hooks the documents install.
#include "archive/archive_options.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/shared_names.h"
#include "documents/destination_table.h"
#include "documents/documents_masterdata_calls.h"
#include "documents/lot_dialog.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/tests/record_editor_commands_fixture.h"
#include "testsupport/modal_script.h"
#include "testsupport/form_check.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// Checks what the document module adds to the record editor: filling in goods destinations,
// creating a production batch and finding an article by its code. SetUp installs these services
// after the editor fixture is ready, and the tests reach them through editor commands or the owner
// services. Records are built in small test archives, windows are answered by scripts, and results
// are read back from fields, files and stored elements.
class DocumentEditorCallsTest : public EditorCommandsTest {
protected:
    void SetUp() override
    {
        EditorCommandsTest::SetUp();
        InstallDocumentMasterDataCalls();
    }
};

TEST_F(DocumentEditorCallsTest, ADestinationFillsTheDestinationFieldsAndTheCustomersTableBecomesTheShared)
{
    // The 7 given to the customer comes back in the name of the table file written below,
    // Dm_7_2.tab.
    ELEM* customer = addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}}, 7);
    // In view mode the command must stop with a message, since picking a destination would change
    // fields of the customer.
    open(CustomersArchive.get(), kEditorView, customer);
    SetCurrentFieldRow(RowOfField(kCmdDestName));
    ShowFieldTable(false, false);
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("La tabella delle \"Destinazioni Merce\" è visualizzabile solo in fase di modifica del Cliente."))) << dialogs().last().request.text.toStdString();

    // The first line has four parts for name, address, town and point of sale; the second has no
    // separators at all.
    const QByteArray table = "Magazzino|Via Roma 1|00100 Roma (RM)|PV9|\r\nretro\r\n";
    writeTable("Dm_7_2.tab", table);
    open(CustomersArchive.get(), kEditorModify, customer);
    // The cursor is on the address now and was on the name before: both lead to the destinations,
    // and the pick fills the whole group of fields, not just the current one.
    SetCurrentFieldRow(RowOfField(kCmdDestAddress));
    test::ScriptModalForm<TFormTab_D_M>([](TFormTab_D_M& window) {
        // Row 1 is the first line of the file, as the values checked below show.
        window.StringGrid1->setCurrentCell(1, 0);
        window.BitBtn1Click();
        return window.result();
    });
    ShowFieldTable(false, false);
    EXPECT_EQ(GetFieldValue(kCmdDestName), "Magazzino");
    EXPECT_EQ(GetFieldValue(kCmdDestAddress), "Via Roma 1");
    EXPECT_EQ(GetFieldValue(kCmdDestTown), "00100 Roma (RM)");
    EXPECT_EQ(GetFieldValue(kCmdPointOfSale), "PV9");
    // The shared files must match the customer's table byte for byte, including the line that was
    // not picked and the line ends.
    for (const char* shared : {"DestNome.tab", "DestInd.tab", "DestCitta.tab"})
        EXPECT_EQ(readFile(QString("Dati/Archivi/") + shared), table) << shared;
}

TEST_F(DocumentEditorCallsTest, ANewBatchKeepsTheCodeUpToItsPlusAndEmptiesTheOldFigures)
{
    ProductionModuleOn = true;
    // The part up to the plus is kept and the trimmed batch follows it: "ABC+OLD" with " NEW "
    // gives "ABC+NEW". A code without a plus gets one.
    EXPECT_EQ(ProductionLotCode("ABC+OLD", " NEW "), "ABC+NEW");
    EXPECT_EQ(ProductionLotCode("ABC", "NEW"), "ABC+NEW");

    other = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 20}, {"Quantità", 8}, {"Lotto", 10}},
                                  AArticoli78, "ARTICOLI");
    other->NUMARCH = 1;
    // These slots tie the program's known fields to columns of this archive: 1 to the code, 3 to
    // the description, 22 to the quantity and 63 to the batch. The command finds what to copy or
    // replace through them, not through the column names.
    other->DAT.CorrCampiDef3[1] = 1;
    other->DAT.CorrCampiDef3[3] = 2;
    other->DAT.CorrCampiDef3[22] = 3;
    other->DAT.CorrCampiDef3[63] = 4;
    for (int n = 1; n <= 4; ++n)
        other->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
    BuildActiveFieldMaps(other.get());
    test::WriteRecordFile(other.get(), 3, {});
    ELEM* article = addElement(other.get(), {{1, "ABC+OLD"}, {2, "Vernice"}, {3, "12"}, {4, "OLD"}});
    open(other.get(), kEditorModify, article);
    test::ScriptModalForm<TFormLeggiLotto>([](TFormLeggiLotto& form) {
        form.show();
        form.LabeledEdit1_Nome->setText("NEW");
        test::RealClick(form.BitBtn1);
        return form.result();
    });
    CreateProductionLot();
    // Has to hold before the last element is read as the new one: the original plus one added.
    ASSERT_EQ(other->Elements.size(), 2u);
    const QString added = other->Elements.last()->STR_ELEM.text();
    EXPECT_EQ(GetArchiveFieldText(other.get(), added, 1).trimmed(), "ABC+NEW");
    EXPECT_EQ(GetArchiveFieldText(other.get(), added, 2).trimmed(), "Vernice");
    // The quantity 12 belongs to the old batch and must not be carried over, while the description
    // is.
    EXPECT_EQ(GetArchiveFieldText(other.get(), added, 3).trimmed(), "");
    EXPECT_EQ(GetArchiveFieldText(other.get(), added, 4).trimmed(), "NEW");
    // The batch is created as a further record; the article it was started from keeps its code.
    EXPECT_EQ(GetArchiveFieldText(other.get(), article->STR_ELEM.text(), 1).trimmed(), "ABC+OLD");
    EXPECT_TRUE(dialogs().texts().contains("Inserimento effettuato"));
}

TEST_F(DocumentEditorCallsTest, TheArticleOfACodeIsFoundTrimmedAndWhateverItsCase)
{
    // ArticlesArchive is global and outlives the test, so the current one is moved aside and put
    // back at the end.
    ArchiveDescriptor saved = std::move(ArticlesArchive);
    ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 20}}, AArticoli78, "ARTICOLI");
    RecArchivio* articles = ArticlesArchive.get();
    articles->DAT.CorrCampiDef3[1] = 1;
    articles->DAT.CorrCampiDef3[3] = 2;
    for (int n = 1; n <= 2; ++n)
        articles->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
    BuildActiveFieldMaps(articles);
    test::WriteRecordFile(articles, 3, {});
    ELEM* screw = addElement(articles, {{1, "A17"}, {2, "Vite"}});
    addElement(articles, {{1, "A18"}, {2, "Dado"}});
    // Comparing pointers shows that the search returns the archive's own element, not a copy of
    // it.
    EXPECT_EQ(MasterDataOwnerServices().FindArticleByCode(" a17 "), screw);
    EXPECT_EQ(MasterDataOwnerServices().FindArticleByCode("NOPE"), nullptr);
    ArticlesArchive = std::move(saved);
}

}  // namespace
}  // namespace zel
