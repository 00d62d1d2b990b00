// The preservation batch dialog on stored invoices: the search with the states of the archive
// records, the buttons of each step, the batch names, writing the report and the index, archiving
// the time stamp into the records, and the manager settings kept in the shared personalisation file.

#include "edocs/preservation_batch_form.h"

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/einvoice_record.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/shell_open.h"
#include "core/slot_file.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "edocs/einvoice_archive.h"
#include "edocs/einvoice_commands.h"
#include "edocs/einvoice_workflow.h"
#include "edocs/received_einvoice_archive.h"
#include "edocs/tests/einvoice_folder_fixture.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>

#include <vector>

namespace zel {
namespace {

// None stores the invoice without a record or a signed file. Signed and Preserved both store the
// two of them and differ only in PreservationDone.
enum class Record { None, Signed, Preserved };

// One invoice for store(). Its number is its position in the list, counted from 1; electronic
// becomes FatturaPaOk in the header.
struct Doc {
    bool electronic;
    Record record;
};

// The form works on global state: document kind, year, series and company data. SetUp gives a
// sales setting for 2019; a test that needs another kind must change it before store() and
// opened(), since both read CurrentDocumentKind.
class PreservationBatchFormTest : public test::EInvoiceFolderTest {
protected:
    void SetUp() override
    {
        EInvoiceFolderTest::SetUp();
        // Puts the archive below the test folder. writeAt depends on this, because it cuts the
        // test folder off the front of each archive file name.
        ArchiveRootFolder = path("Dati/");
        ResetDocumentParameters();
        EInvoiceSignatureOption = true;
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2019;
        SetSeriesCount(1);
        SetCurrentSeriesIndex(0);
        CompanySenderData.values = {{"CedentePrestatore/Anagrafica/Denominazione", "ZETA SRL"},
                                    {"CedentePrestatore/CodiceFiscale", "01234567890"}};
    }

    // The number n shows up in the texts so that each grid row and list entry can be traced to its
    // invoice: n = 1 gives document 01, "Cliente 1" and VAT number 09876543211. With one digit the
    // VAT number has its 11 characters.
    static void MakeHeader(Rec_TestFatt2v& h, int n, const Doc& d)
    {
        h.NumDoc = n;
        h.NUM_FATT = n;
        h.ALFN_FATT2 = QStringLiteral("0%1").arg(n);
        h.NOMECLIFATT = 1;
        h.DGG = 5;
        h.DMM = 3;
        h.DAA = 2019;
        h.DestFattNom1 = QStringLiteral("Cliente %1").arg(n);
        h.DestFattNom2 = QStringLiteral("SRL");
        h.PartitaIva = QStringLiteral("0987654321%1").arg(n);
        h.FatturaPaOk = d.electronic;
        h.TOT_IMPONIBILE = 100;
        h.TOT_IMPOSTA = 22;
        h.TOT_FATTURA = 122;
    }

    QString signedName(int n) const { return QStringLiteral("IT01_0000%1.xml.p7m").arg(n); }
    QString yearFile(const QString& name) const { return path("Xml/Anno_2019/") + name; }

    // The sales invoices of 2019 in series A, numbered from 1, with their archive records.
    void store(const std::vector<Doc>& docs)
    {
        // The key file starts with an empty key, while the header file starts directly with the
        // first invoice. Keys and headers are therefore one place apart.
        QByteArray keys, headers;
        FILEKEY_TESTFATT2f empty;
        ClearDocumentKey(empty);
        keys += EncodeKeyRecord(empty);
        PrepareEInvoiceYearFolder();
        for (int n = 1; n <= int(docs.size()); ++n) {
            const Doc& d = docs[size_t(n - 1)];
            FileRec_TestFatt2v header;
            ClearDocumentHeader(header);
            header.NumDoc = n;
            header.Stato2 = 'N';
            MakeHeader(header.REC, n, d);
            FILEKEY_TESTFATT2f key;
            ClearDocumentKey(key);
            key.NumDocu = n;
            key.STATO1 = 'N';
            key.NOMECLIFATT = 1;
            // The same day as DGG, DMM and DAA in MakeHeader; change both together.
            key.DataDoc = MakeDateKey31(5, 3, 2019);
            // Counts header records from 0, so invoice 1 points to record 0.
            key.NUMRECTEST = n - 1;
            keys += EncodeKeyRecord(key);
            headers += EncodeHeaderFileRecord(header);
            // The key and header are already added, so the search finds the invoice, but there is
            // nothing to preserve and it is listed as not regular.
            if (d.record == Record::None)
                continue;
            // The record file names are asked for without arguments and refer to the current
            // document, so this header has to be in place before the names are built and the
            // record is saved.
            CurrentDocumentHeader = header;
            writeFile("Xml/Anno_2019/" + signedName(n), "firmato " + QByteArray::number(n));
            // Kind 5, the purchase invoices, uses received records; the other kinds used here get
            // issued ones.
            if (CurrentDocumentKind == 5) {
                ReceivedEInvoiceRecord r;
                r.RegistrationDone = true;
                r.AcquisitionDone = true;
                r.DocumentFileName = signedName(n);
                r.PreservationDone = d.record == Record::Preserved;
                // A failed ASSERT leaves only store(); the calling test goes on.
                ASSERT_TRUE(SaveReceivedEInvoiceRecord(ReceivedEInvoiceRecordFileName(), r));
                recordPaths.push_back(ReceivedEInvoiceRecordFileName());
                continue;
            }
            IssuedEInvoiceRecord r = EmptyIssuedEInvoiceRecord();
            r.EmissionDone = true;
            r.XmlFileName = QStringLiteral("IT01_0000%1.xml").arg(n);
            r.SignatureDone = true;
            r.SignedFileName = signedName(n);
            r.PreservationDone = d.record == Record::Preserved;
            ASSERT_TRUE(SaveIssuedEInvoiceRecord(IssuedEInvoiceRecordFileName(), r));
            recordPaths.push_back(IssuedEInvoiceRecordFileName());
        }
        // Leaves no invoice as the current one, so the form does not start on the last one stored.
        ClearDocumentHeader(CurrentDocumentHeader);
        writeAt(BuildDocumentFileName("KEY", false), keys);
        writeAt(BuildDocumentFileName("TST", false), headers);
        writeAt(BuildDocumentFileName("NID", false), QByteArray::number(int(docs.size())) + "\r\n");
    }
    // writeFile wants a name relative to the test folder, but the archive functions give the full
    // one. The cut is right only for names that begin with base().
    void writeAt(const QString& name, const QByteArray& bytes) { writeFile(name.mid(base().size()), bytes); }

    // The form is initialised but not shown. The tests therefore ask isHidden(), since isVisible()
    // is false for every child of a window that is not on screen.
    std::unique_ptr<TFormShaXml> opened()
    {
        auto form = std::make_unique<TFormShaXml>(CurrentDocumentKind);
        form->Initialise();
        return form;
    }

    // Joins text and check mark, so one comparison covers the entries, their order and which ones
    // are preselected.
    static QStringList items(const TFormShaXml& form)
    {
        QStringList texts;
        for (int i = 0; i < form.CheckListBox1->count(); ++i)
            texts << form.CheckListBox1->item(i)->text() +
                         (form.CheckListBox1->item(i)->checkState() == Qt::Checked ? " [x]" : " [ ]");
        return texts;
    }

    // Filled by store() in invoice order. Invoices with Record::None add nothing, so index n - 1
    // belongs to invoice n only when all those before it have a record.
    std::vector<QString> recordPaths;
};

TEST_F(PreservationBatchFormTest, OneSeriesSearchShowsEveryInvoiceAndListsTheElectronicOnes)
{
    // One invoice for each outcome: 1 can be preserved, 2 is not electronic, 3 is already
    // preserved, 4 has no record. The grid shows all four, while the list leaves out 2 and checks
    // only 1.
    store({{true, Record::Signed}, {false, Record::Signed}, {true, Record::Preserved}, {true, Record::None}});
    auto form = opened();
    EXPECT_TRUE(form->ComboBox1->isHidden());
    EXPECT_TRUE(form->GroupBox_Boll->isHidden());
    EXPECT_TRUE(form->RadioButton_PiuBol->isHidden());
    EXPECT_TRUE(form->CheckBox1_Tutti->isChecked());
    EXPECT_TRUE(form->CheckBox_FattPA->isChecked());
    EXPECT_TRUE(form->Button_Avanti->isHidden());

    form->Button_RicDoc2Click();
    EXPECT_EQ(items(*form), QStringList({"1 | doc. 01/A del 05/03/2019 di Cliente 1 [x]",
                                         "3 | >>> già conservato <<< doc. 03/A del 05/03/2019 di Cliente 3 [ ]",
                                         "4 | >>> non regolare <<< doc. 04/A del 05/03/2019 di Cliente 4 [ ]"}));
    QTableWidget* grid = form->StringGrid1;
    // Four invoices and the heading in row 0, so grid row n shows invoice n.
    ASSERT_EQ(grid->rowCount(), 5);
    ASSERT_EQ(grid->columnCount(), 19);
    EXPECT_EQ(GridCellText(grid, 0, 7), "File da Conservare");
    EXPECT_EQ(GridCellText(grid, 2, 1), "02");
    EXPECT_EQ(GridCellText(grid, 2, 3), "");
    EXPECT_EQ(GridCellText(grid, 2, 7), "");  // an ordinary invoice: no archive files read
    EXPECT_EQ(GridCellText(grid, 1, 3), "Si");
    EXPECT_EQ(GridCellText(grid, 1, 7), yearFile(signedName(1)));
    EXPECT_EQ(GridCellText(grid, 1, 10), "ZETA SRL");
    EXPECT_EQ(GridCellText(grid, 1, 14), "09876543211");
    EXPECT_EQ(form->Label_Msg->text(), "Attenzione! Vi manca un documento");
    EXPECT_EQ(form->GroupBox_Grid->title(), " Elenco documenti trovati (4) ");
    // One entry is checked out of four invoices found. The 4 includes the ordinary invoice,
    // although the list itself has three entries.
    EXPECT_EQ(form->GroupBox_Lista->title(), " 1/4 documenti, scegliere quelli di cui si vuole creare il lotto ");
    EXPECT_FALSE(form->Button_Avanti->isHidden());

    // Nothing checked: no step goes on.
    form->CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
    // Unchecking the last entry hides the button at once, without a new search.
    EXPECT_TRUE(form->Button_Avanti->isHidden());
    form->ShowStep(2);
    EXPECT_TRUE(form->Button_CreaRapp->isHidden());
    form->ShowStep(3);
    EXPECT_TRUE(form->Button_CreaImpr->isHidden());
    EXPECT_TRUE(form->Button_Arch1->isHidden());
    EXPECT_TRUE(form->Button_RicDoc2->isHidden());
}

// The number is padded to three digits and followed by the year: 2 gives 002 in the index name,
// the report name and BatchId. All three must change together, or the files of one batch would
// carry different numbers.
TEST_F(PreservationBatchFormTest, BatchNumberRenamesBothFiles)
{
    auto form = opened();
    EXPECT_EQ(form->Ed_Fs5_FileImpr->text(), "File_di_chiusura_001_Anno_2019");
    EXPECT_TRUE(form->SpinEdit_Lotto->isHidden());
    form->CheckBox_Lotto->setChecked(true);
    EXPECT_FALSE(form->SpinEdit_Lotto->isHidden());
    form->SpinEdit_Lotto->setValue(2);
    EXPECT_EQ(form->Ed_Fs5_FileImpr->text(), "File_di_chiusura_002_Anno_2019");
    EXPECT_EQ(form->Ed_FileRapp->text(), "Rapporto_di_Versamento_002_Anno_2019");
    EXPECT_EQ(form->BatchId, "_ID_2019-002");
}

// Goes through the steps in the order a user would: search, report, index, time stamp, archiving.
// Invoices 1 and 2 are checked by the search; 3 is already preserved and must stay out of the
// report and keep its record as it was.
TEST_F(PreservationBatchFormTest, WritesTheFilesAndArchivesTheTimeStampInTheCheckedRecords)
{
    store({{true, Record::Signed}, {true, Record::Signed}, {true, Record::Preserved}});
    auto form = opened();
    form->Button_RicDoc2Click();
    form->Button_AvantiClick();
    EXPECT_EQ(form->Step, 2);
    EXPECT_FALSE(form->Button_CreaRapp->isHidden());
    form->Button_CreaRappClick();
    const QByteArray report = readFile("Xml/Anno_2019/Rapporto_di_Versamento_001_Anno_2019.Xml");
    EXPECT_TRUE(report.contains("<NomeFile>IT01_00001.xml.p7m</NomeFile>"));
    EXPECT_TRUE(report.contains("<NomeFile>IT01_00002.xml.p7m</NomeFile>"));
    EXPECT_FALSE(report.contains("IT01_00003"));

    form->ShowStep(3);
    // Signing is offered only once the index file has been written, as the checks before and after
    // Button_CreaImprClick show.
    EXPECT_TRUE(form->Button_Firma->isHidden());
    form->Button_CreaImprClick();
    EXPECT_TRUE(fileExists("Xml/Anno_2019/File_di_chiusura_001_Anno_2019.Xml"));
    EXPECT_FALSE(form->Button_Firma->isHidden());
    EXPECT_FALSE(form->Button_Marca->isHidden());
    EXPECT_TRUE(dialogs().shown().empty());

    // The time stamp names the index in front of the user.
    WorkflowIndexFileName = "vecchio.Xml";
    QString stamped;
    // The script runs when the click opens the time-stamp dialog, so it has to be set beforehand.
    // It notes the index name the dialog finds; the old name put there first proves that the click
    // replaced it.
    test::ScriptModalForm<TFormF23Xml>([&stamped](TFormF23Xml&) {
        stamped = WorkflowIndexFileName;
        return QDialog::Rejected;
    });
    form->Button_MarcaClick();
    EXPECT_EQ(stamped, form->IndexFilePath());

    // No time-stamp file chosen: nothing changes.
    form->Button_Arch1Click();
    EXPECT_FALSE(LoadIssuedEInvoiceRecord(recordPaths[0]).PreservationDone);
    EXPECT_TRUE(dialogs().shown().empty());

    writeFile("Marche/marca.tsr", "marca");
    // The file the next file dialog will return. It lies outside the year folder, so finding
    // marca.tsr there afterwards shows that archiving copied it.
    picked = path("Marche/marca.tsr");
    form->Button_Arch1Click();
    EXPECT_EQ(form->Ed_Fs5_File->text(), "marca.tsr");
    for (int n : {0, 1}) {
        const IssuedEInvoiceRecord r = LoadIssuedEInvoiceRecord(recordPaths[size_t(n)]);
        EXPECT_TRUE(r.PreservationDone);
        EXPECT_EQ(r.TimeStampFileName, "marca.tsr");
        EXPECT_EQ(r.TimeStampDate, GetWorkDateText());
    }
    // The record was stored as preserved without a time stamp; an empty name means that archiving
    // passed over the unchecked invoice.
    EXPECT_TRUE(LoadIssuedEInvoiceRecord(recordPaths[2]).TimeStampFileName.isEmpty());
    EXPECT_TRUE(fileExists("Xml/Anno_2019/marca.tsr"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Archiviazione terminata. Archiviati i documenti: 1 + 2"));
}

TEST_F(PreservationBatchFormTest, PurchaseInvoicesArePreservedFromTheirReceivedRecords)
{
    // Set before store() and opened(): the first then writes received records and the second
    // creates the form for the same kind.
    CurrentDocumentKind = 5;
    SetSeriesCount(1);
    store({{true, Record::Signed}, {true, Record::Preserved}});
    auto form = opened();
    form->Button_RicDoc2Click();
    EXPECT_EQ(items(*form), QStringList({"1 | doc. 01/A del 05/03/2019 di Cliente 1 [x]",
                                         "2 | >>> già conservato <<< doc. 02/A del 05/03/2019 di Cliente 2 [ ]"}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 1, 7), yearFile(signedName(1)));
    form->ShowStep(2);
    form->Button_CreaRappClick();
    EXPECT_TRUE(readFile("Xml/Anno_2019/Rapporto_di_Versamento_001_Anno_2019.Xml").contains("IT01_00001.xml.p7m"));
    writeFile("Marche/marca.tsr", "marca");
    picked = path("Marche/marca.tsr");
    form->ShowStep(3);
    form->Button_Arch1Click();
    const ReceivedEInvoiceRecord r = LoadReceivedEInvoiceRecord(recordPaths[0]);
    EXPECT_TRUE(r.PreservationDone);
    EXPECT_EQ(r.TimeStampFileName, "marca.tsr");
    // A single document has its own wording, unlike the list of numbers "1 + 2" given for several.
    EXPECT_EQ(dialogs().last().request.text, "Archiviazione terminata. Archiviato un solo documento");
}

TEST_F(PreservationBatchFormTest, AFileGoneSinceTheSearchIsReportedAndTheReportStillWritten)
{
    store({{true, Record::Signed}, {true, Record::Signed}});
    auto form = opened();
    form->Button_RicDoc2Click();
    // The search has already put this path in the grid and checked the entry, so the file is
    // missing only when the report is written. Invoice 2 still has its file.
    QFile::remove(yearFile(signedName(1)));
    form->Button_CreaRappClick();
    EXPECT_TRUE(fileExists("Xml/Anno_2019/Rapporto_di_Versamento_001_Anno_2019.Xml"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(
        "Per i seguenti numeri progressivi (1) non è stato trovato il file documento"));
    // The test did not change the step itself; Button_CreaRappClick was called straight after the
    // search.
    EXPECT_EQ(form->Step, 2);
}

TEST_F(PreservationBatchFormTest, ManagerSettingsAreKeptWithoutLosingOtherSharedValues)
{
    test::ScriptModalForm<TFormShaXml>([](TFormShaXml& form) {
        EXPECT_TRUE(form.CheckBox_Sincro->isChecked());
        form.Ed_CognAg->setText("Bianchi");
        // The bar comes back as a blank, so with the blanks around it the saved name has three in
        // a row.
        form.Ed_DenEnte->setText("Studio | Bianchi");
        form.CheckBox_Sincro->setChecked(false);
        // Another station names a series meanwhile.
        LoadSharedPersonalisationFile();
        // The name is saved to the shared file and then cleared in memory, as if another station
        // had written it. It can come back only if the form loads the file again before saving;
        // saving the values it has in memory would wipe the name out.
        SeriesNames[0][0] = "Altra stazione";
        SaveSharedPersonalisationFile();
        SeriesNames[0][0].clear();
        return int(QDialog::Accepted);
    });
    // Returns after the script has closed the dialog, so the saved settings can be checked
    // straight away.
    ShowPreservationBatch(1);
    const PreservationManagerSettings s = LoadPreservationManagerSettings();
    EXPECT_EQ(s.manager.surname, "Bianchi");
    EXPECT_EQ(s.manager.organisation, "Studio   Bianchi");
    EXPECT_FALSE(s.sincroIndex);
    EXPECT_EQ(SeriesNames[0][0], "Altra stazione");

    test::ScriptModalForm<TFormShaXml>([](TFormShaXml& form) {
        EXPECT_EQ(form.Ed_CognAg->text(), "Bianchi");
        EXPECT_FALSE(form.CheckBox_Sincro->isChecked());
        // The settings saved by the first dialog change the index name too: with CheckBox_Sincro
        // off it ends in .txt, while the batch test with the default settings finds an .Xml file.
        EXPECT_EQ(form.IndexFilePath(), BuildFilePath(EInvoiceYearFolder, "File_di_chiusura_001_Anno_2019.txt"));
        return int(QDialog::Rejected);
    });
    ShowPreservationBatch(1);
}

TEST_F(PreservationBatchFormTest, ManualStepShowsTheGuideUntilTheYearsManualIsMadeFromTheTemplate)
{
    // The guide is shown while the year has no manual; the second file is the template the manual
    // is made from.
    writeFile("Help/Info_Manuale_Cons.rtf", "{\\rtf1 Come si compila il manuale}");
    writeFile("Help_p/Iso_NZ.tpc", "{\\rtf1 Manuale di conservazione}");
    std::vector<QString> handedOver;
    // Takes the place of the system's open command, so no program starts. It notes each path and
    // returns true to report success.
    InstallShellOpenHandler([&handedOver](const QUrl& url) {
        handedOver.push_back(url.toLocalFile());
        return true;
    });
    auto form = opened();
    form->ShowStep(4);
    EXPECT_TRUE(form->RichEdit_Man->toPlainText().contains("Come si compila"));
    EXPECT_EQ(form->GroupBox_Man->title(), " Anteprima: Info_Manuale_Cons ");
    EXPECT_TRUE(form->CheckBox_MMod->isHidden());

    // One click makes the year's manual from the template, loads it into the preview and hands it
    // over for opening. CheckBox_MMod, hidden while the guide is on show, appears after it.
    form->Button_ApriManClick();
    const QString manual = yearFile("Manuale_Conservazione_2019.rtf");
    EXPECT_TRUE(QFile::exists(manual));
    EXPECT_TRUE(form->RichEdit_Man->toPlainText().contains("Manuale di conservazione"));
    EXPECT_EQ(form->GroupBox_Man->title(), " Anteprima: Manuale_Conservazione_2019 ");
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(QFileInfo(handedOver[0]).fileName(), "Manuale_Conservazione_2019.rtf");

    // Edited in the preview and saved into the year's manual.
    EXPECT_FALSE(form->CheckBox_MMod->isHidden());
    EXPECT_TRUE(form->Button_SalvaMan->isHidden());
    // Checking the box makes the preview editable and brings up the save button.
    form->CheckBox_MMod->setChecked(true);
    EXPECT_FALSE(form->RichEdit_Man->isReadOnly());
    EXPECT_FALSE(form->Button_SalvaMan->isHidden());
    form->RichEdit_Man->setPlainText("Manuale rivisto");
    form->Button_SalvaManClick();
    // Searches for the text instead of comparing the whole file, because RTF wraps the words in
    // its own markup.
    EXPECT_TRUE(readFile("Xml/Anno_2019/Manuale_Conservazione_2019.rtf").contains("Manuale rivisto"));
}

}  // namespace
}  // namespace zel
