// The e-invoice creator: its openings from the editor and from the dispatch dialog, "Crea Xml" with
// its checks, message, preview, archive record and clipboard, the exit codes of its commands, the
// commands it offers by kind and settings, and the file shown as a tree.

#include "edocs/einvoice_creator_form.h"

#include "archive/field_roles.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_texts.h"
#include "edocs/einvoice_data_page.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/einvoice_preparation.h"
#include "edocs/einvoice_workflow.h"
#include "edocs/einvoice_xml_tree.h"
#include "edocs/issued_einvoice_archive.h"
#include "edocs/tests/fatturapa_test_helpers.h"
#include "core/xml_view_form.h"
#include "documents/document_parameters.h"
#include "testsupport/fatturapa_schema.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

// The rate and its description, each on a line ended by CR LF. The 22 is the rate used by both the
// header totals and the detail row of the fixture.
const char kVatTable[] = "22\r\nAliquota ordinaria\r\n";

// A stylesheet that shows the invoice's number, standing in for the exchange system's one.
const char kNumberStylesheet[] =
    R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
    R"(<xsl:output method="html"/><xsl:template match="/"><html><body><p>Fattura numero )"
    R"(<xsl:value-of select="//DatiGeneraliDocumento/Numero"/></p></body></html></xsl:template></xsl:stylesheet>)";

// Sets up one complete sales invoice in the program's global records, so that a test needs to
// change just the value it is about. The creator reads these globals when it opens; a change must
// therefore be made before open() or EditCurrentDocumentEInvoiceData() is called.
class EInvoiceCreatorTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base class comes first because path() and writeFile(), used below, work in the
        // folder it prepares.
        ProgramFolderTest::SetUp();
        FatturaPAFormatGeneration = 2;
        ArchiveRootFolder = path(QString());
        // The final slash is needed: xmlPath() and the tests append the file name or "Anno_2026/"
        // directly to this folder.
        XmlFolder = path(QStringLiteral("Xml/"));
        QDir().mkpath(XmlFolder);
        test::SetSampleCompany();
        test::SetSampleInvoiceHeader();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2026;
        CurrentDocumentNumber = 12;
        SetCurrentSeriesIndex(0);
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = 12;
        h.NUM_FATT = 12;
        // The totals have to agree with the single detail row added at the end: 2 at 100 makes 200
        // taxable, 22% of that is 44, and together they give 244.
        h.ALQ_IVA = {22, 0, 0, 0};
        h.TOTALI_IMP = {200, 0, 0, 0};
        h.TOT_IMPONIBILE = 200;
        h.TOT_IMPOSTA = 44;
        h.TOT_FATTURA = 244;
        h.FatturaPaOk = true;
        // The e-invoice data travel in the header as one packed string. Tests that need other data
        // alter a copy of the sample and pack it again into this field.
        h.sFattutaPa = PackDocumentEInvoiceData(test::SampleFormData());
        // This is the key under which the customer is appended to the archive below; with another
        // number the invoice would have no customer record.
        CurrentDocumentKey.NOMECLIFATT = 5;
        DetailFormState.DocumentTitle = QStringLiteral("Fattura N. 12/A");
        DetailFormState.EditPermission = true;
        DetailFormState.Modified = false;
        EInvoiceSignatureOption = false;
        EInvoicePecOption = false;

        CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        test::AppendTestElement(*CustomersArchive, 5,
                                test::MakeTestRecord(*CustomersArchive, {{1, "Bianchi Costruzioni"}}));
        ArticlesArchive = test::MakeVatArticlesArchive();
        writeFile(QStringLiteral("TabIva.tab"), kVatTable);
        // The detail rows are global too, so they are emptied before the one row is added; a row
        // left over would no longer match the totals.
        FreeDetailRows();
        AppendDetailRow(test::SampleDetailRow("Cemento", 2, 100, 22));
    }
    void TearDown() override
    {
        // The runner goes first, because the scripts hold lambdas that refer to variables of the
        // finished test. The base class is torn down last, mirroring SetUp().
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        ProgramFolderTest::TearDown();
    }

    // The creator opened in a mode, acting inside its modal showing.
    bool open(int mode, const std::function<void(TFormDocXml&)>& act)
    {
        // The preview is scripted as a form that may or may not appear, since it is shown after a
        // clean run and not after one with errors. The creator itself is expected. Each preview's
        // text is kept so that a test can count the previews and read them.
        test::ScriptModalForms(test::OnIfShown<TFormVsXml3>([&](TFormVsXml3& view) {
                                   previews << view.ResultText;
                                   return QDialog::Accepted;
                               }),
                               test::On<TFormDocXml>([&](TFormDocXml& form) {
                                   // The script takes the place of the modal loop, so it has to
                                   // show the form itself before real clicks and visibility checks
                                   // can work.
                                   form.show();
                                   act(form);
                                   // A command clicked by the test may have closed the form
                                   // already. Closing it again would go through the close handling
                                   // a second time.
                                   if (form.isVisible())
                                       form.close();
                               }));
        return ShowEInvoiceCreator(mode);
    }

    QString xmlPath() const { return XmlFolder + QStringLiteral("IT02743280154_00A1B.xml"); }
    // A file that cannot be opened also reads as empty. Comparing two files therefore proves
    // something only together with a check that one of them has content.
    QString readAll(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Searches the texts of all dialogs recorded so far, not just the last. Before a second run in
    // the same test, dialogs().Clear() keeps earlier messages from counting.
    bool shownText(const QString& text) const
    {
        for (const QString& t : dialogs().texts())
            if (t.contains(text))
                return true;
        return false;
    }

    // Filled by the script of open() alone; a test that installs its own script leaves it as it
    // was.
    QStringList previews;
};

TEST_F(EInvoiceCreatorTest, FromTheDispatchDialogTrueOnlyAfterACleanCreation)
{
    // Closed without creating: nothing to report.
    EXPECT_FALSE(open(1, [](TFormDocXml& form) {
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet_Xml);
        EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabSheet_Dati)));
        // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
        // for an offered button on a tab page that is not the current one, so it cannot be used
        // here.
        EXPECT_TRUE(form.Button_Dett->isHidden());
        EXPECT_TRUE(form.Button_Salva->isHidden());
        EXPECT_FALSE(form.BitBtn1->isHidden());
        EXPECT_TRUE(form.Button_StXml->isHidden());  // no file yet
    }));
    EXPECT_FALSE(QFile::exists(xmlPath()));
    EXPECT_EQ(CreatorExitCode, kCreatorExitClose);

    // The stylesheet must be in place before the creation, because the preview text checked below
    // is made from it: number 12/A has to come out as "Fattura numero 12/A".
    QFile::remove(InvoiceStylesheetPath(QStringLiteral("2")));
    QDir().mkpath(ExtractFolderPart(InvoiceStylesheetPath(QStringLiteral("2"))));
    {
        // The inner block closes the file at its end. Until then the written text may still sit in
        // the buffer, and the preview would read an incomplete stylesheet.
        QFile xsl(InvoiceStylesheetPath(QStringLiteral("2")));
        ASSERT_TRUE(xsl.open(QIODevice::WriteOnly));
        xsl.write(kNumberStylesheet);
    }
    // A copy taken before the run, compared afterwards to show that the dispatch dialog's opening
    // does not rewrite the document's data.
    const QString before = CurrentDocumentHeader.REC.sFattutaPa;
    EXPECT_TRUE(open(1, [&](TFormDocXml& form) {
        test::RealClick(form.BitBtn1);
        EXPECT_EQ(form.Writer.errorCount, 0) << form.ErrorLines.join('\n').toStdString();
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet_Xml);
        EXPECT_EQ(form.Edit_nfXml1->text(), xmlPath());
        EXPECT_EQ(form.Label_Xml->text(), "IT02743280154_00A1B.xml");
        EXPECT_FALSE(form.Button_StXml->isHidden());
        EXPECT_FALSE(form.Button_contr1->isHidden());
    }));
    EXPECT_TRUE(QFile::exists(xmlPath()));
    // The success message, its lines each translated and joined by CR LF.
    EXPECT_TRUE(shownText(EInvoiceCreatedMessage(false, false)));
    // The preview through the stylesheet, shown after the clean run.
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews.front().contains("Fattura numero 12/A")) << previews.front().toStdString();
    // Phase 1 in the archive record, the path on the clipboard; the stored data untouched in mode 1.
    EXPECT_TRUE(IssuedEInvoiceArchive.Record.EmissionDone);
    // The record keeps the bare file name, whereas the clipboard gets the full path.
    EXPECT_EQ(IssuedEInvoiceArchive.Record.XmlFileName, "IT02743280154_00A1B.xml");
    EXPECT_TRUE(QFile::exists(IssuedEInvoiceArchive.RecordPath));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), xmlPath());
    EXPECT_EQ(CurrentDocumentHeader.REC.sFattutaPa, before);
    // The list says how the recipient was chosen (the customer's "Privato o Ente (P/E)" is blank), and
    // that nothing was wrong.
    const QStringList kept = LoadXmlErrorList(EInvoiceCreatorCaption());
    EXPECT_TRUE(kept.contains("Nessun errore riscontrato nella creazione del formato elettronico del documento"))
        << kept.join('\n').toStdString();
    EXPECT_TRUE(kept.join('\n').contains("non indicato nell'anagrafica del cliente")) << kept.join('\n').toStdString();
}

// A file with errors is there to be looked at, but is neither filed into the year folder nor
// recorded: only the mended run is.
TEST_F(EInvoiceCreatorTest, ARunWithErrorsIsNeitherFiledNorRecordedAndASecondRunOverwrites)
{
    // The filed copy keeps the name of the created file and goes into the folder of the document's
    // year, here 2026.
    const QString filed = XmlFolder + QStringLiteral("Anno_2026/IT02743280154_00A1B.xml");
    EInvoiceFormData data = test::SampleFormData();
    data.Ed_CodUf1 = QStringLiteral("ABC12");  // a recipient code of no length the exchange takes
    CurrentDocumentHeader.REC.sFattutaPa = PackDocumentEInvoiceData(data);
    QString firstFile;
    EXPECT_FALSE(open(1, [&](TFormDocXml& form) {
        // Calls the command's handler directly instead of clicking, as this test is about the
        // result of the run and not about the button.
        form.BitBtn1Click();
        EXPECT_GT(form.Writer.errorCount, 0);
        EXPECT_EQ(form.Memo_Err->toPlainText(), form.Writer.errorLines.join('\n'));
        // Read now, because the second run writes to the same path and the two contents are
        // compared later.
        firstFile = readAll(xmlPath());
    }));
    // The errors do not prevent the writing: the file exists at its working path, though it is not
    // filed.
    EXPECT_FALSE(firstFile.isEmpty());
    EXPECT_FALSE(shownText("creata con successo"));
    EXPECT_TRUE(previews.isEmpty());  // transformed only
    EXPECT_FALSE(IssuedEInvoiceArchive.Record.EmissionDone);
    EXPECT_FALSE(QFile::exists(filed));
    EXPECT_FALSE(QFile::exists(IssuedEInvoiceArchive.RecordPath));
    EXPECT_TRUE(LoadXmlErrorList(EInvoiceCreatorCaption()).join('\n').contains("Il Codice Destinatario \"ABC12\" ha 5 caratteri"));

    // Mended in the editor and created again: the file and the kept list are replaced.
    CurrentDocumentHeader.REC.sFattutaPa = PackDocumentEInvoiceData(test::SampleFormData());
    // The state is passed by reference. On return it holds the editor's state plus the exit code,
    // which is how the caller learns which command closed the creator.
    int state = kStateEInvoiceData;
    EInvoiceFormData typed;
    CreatorExitCode = 0;
    // This opening goes through the editor's entry and not through open(), so it needs its own
    // script. The preview is accounted for again because this run is clean and may show it.
    test::ScriptModalForms(test::OnIfShown<TFormVsXml3>([](TFormVsXml3&) { return QDialog::Rejected; }),
                           test::On<TFormDocXml>([](TFormDocXml& form) {
                               // The kept list of this document is shown at opening.
                               EXPECT_TRUE(form.Memo_Err->toPlainText().contains("Il Codice Destinatario \"ABC12\" ha 5 caratteri"));
                               form.BitBtn1Click();
                               EXPECT_EQ(form.Writer.errorCount, 0) << form.ErrorLines.join('\n').toStdString();
                               return QDialog::Rejected;
                           }));
    EditCurrentDocumentEInvoiceData(state);
    // The recipient code alone went from ABC12 to ABC1234, so a file equal to the first would mean
    // that it had not been overwritten.
    EXPECT_NE(readAll(xmlPath()), firstFile);
    EXPECT_TRUE(readAll(xmlPath()).contains("<CodiceDestinatario>ABC1234</CodiceDestinatario>"));
    EXPECT_FALSE(LoadXmlErrorList(EInvoiceCreatorCaption()).join('\n').contains("Il Codice Destinatario \"ABC12\" ha 5 caratteri"));
    EXPECT_EQ(state, kStateEInvoiceData + kCreatorExitClose);
    // The line above that looks for the recipient code has shown that the file has content, so
    // equality here means a real copy and not two missing files.
    EXPECT_EQ(readAll(filed), readAll(xmlPath()));
    EXPECT_TRUE(IssuedEInvoiceArchive.Record.EmissionDone);
}

TEST_F(EInvoiceCreatorTest, TheCloseBoxInTheEditorStoresTheChangedData)
{
    int state = kStateEInvoiceData;
    // The exit code is a global that outlives each opening; it is reset so that the value checked
    // below comes from this one.
    CreatorExitCode = 0;
    // Only the creator is scripted, as nothing is created here and no preview can follow.
    test::ScriptModalForm<TFormDocXml>([&](TFormDocXml& form) {
        form.show();
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet_Dati);
        EXPECT_FALSE(form.Button_Dett->isHidden());
        EXPECT_EQ(form.BitBtn2->text(), "Chiudi");
        EXPECT_TRUE(form.windowTitle().startsWith("Documento Elettronico in formato Xml -> Fattura N. 12/A"));
        EXPECT_TRUE(form.DataPage->CheckBox_Riporta->isChecked());
        form.DataPage->Ed_CodUf1->setFocus();
        // The field already holds the sample's code. Without the selection the typed characters
        // would be added to ABC1234 instead of replacing it.
        form.DataPage->Ed_CodUf1->selectAll();
        test::RealKeyClicks(form.DataPage->Ed_CodUf1, "XYZ9876");
        form.close();  // the window's close box
        return form.result();
    });
    EditCurrentDocumentEInvoiceData(state);
    EXPECT_EQ(CreatorExitCode, kCreatorExitClose);
    EXPECT_EQ(state, kStateEInvoiceData + kCreatorExitClose);
    EInvoiceFormData stored;
    // Unpacks the header's string into fresh data, which proves that the change reached the
    // document and not merely the form's field.
    UnpackDocumentEInvoiceData(CurrentDocumentHeader.REC.sFattutaPa, stored);
    EXPECT_EQ(stored.Ed_CodUf1, "XYZ9876");
    EXPECT_TRUE(DetailFormState.Modified);
    // The form instance still exists after closing, so its check box can be read here. It was
    // ticked at opening and the changed data have cleared it.
    EXPECT_FALSE(EInvoiceCreatorFormInstance().DataPage->CheckBox_Riporta->isChecked());
}

TEST_F(EInvoiceCreatorTest, EachCommandLeavesWithItsExitCode)
{
    // Any well-formed file at the expected path counts as the created invoice, so the commands
    // that work on a file can be offered without a run of "Crea Xml".
    writeFile(QStringLiteral("Xml/IT02743280154_00A1B.xml"), "<a/>");
    SignatureToolConfigured = true;
    EInvoiceSignatureOption = true;
    // The button is given as a pointer to member because the table is built before the script
    // receives the form; it is resolved on that form with .* inside the script.
    struct Case {
        const char* name;
        QPushButton* TFormDocXml::*button;
        bool pecStep;
        int code;
        bool byPec;
    };
    // Signing and sending share one exit code, so the last two cases differ in the flag that tells
    // the caller which was asked for.
    const Case cases[] = {
        {"Chiudi", &TFormDocXml::BitBtn2, false, kCreatorExitClose, false},
        {"Dettaglio", &TFormDocXml::Button_Dett, false, kCreatorExitDetail, false},
        {"Salva doc.", &TFormDocXml::Button_Salva, false, kCreatorExitSave, false},
        {"Stampa", &TFormDocXml::BitBtn_St, false, kCreatorExitPrint, false},
        {"Firma digitale", &TFormDocXml::Button_Firma, false, kCreatorExitSignOrSend, false},
        {"Invio -> pec", &TFormDocXml::Button_pec, true, kCreatorExitSignOrSend, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tool and step are switched together. With both on, the sending button takes the place of
        // the signature button, so the signature case needs them off.
        EInvoicePecOption = c.pecStep;
        PecToolConfigured = c.pecStep;
        // Preset to the opposite of the expected value, so the check below passes only if the
        // command itself sets the flag.
        SendByPecOnly = !c.byPec;
        int state = kStateEInvoiceData;
        test::ScriptModalForm<TFormDocXml>([&](TFormDocXml& form) {
            form.show();
            QPushButton* button = form.*(c.button);
            EXPECT_FALSE(button->isHidden());
            test::RealClick(button);
            EXPECT_FALSE(form.isVisible());
            return form.result();
        });
        EditCurrentDocumentEInvoiceData(state);
        EXPECT_EQ(CreatorExitCode, c.code);
        EXPECT_EQ(state, kStateEInvoiceData + c.code);
        // The other commands say nothing about sending, so the flag is not looked at for them.
        if (c.code == kCreatorExitSignOrSend) {
            EXPECT_EQ(SendByPecOnly, c.byPec);
        }
    }
}

// Opens the creator once per combination of document kind and workflow settings, then follows one
// protected invoice from unsent to sent, and last compares the captions with unsaved changes.
TEST_F(EInvoiceCreatorTest, CommandsOfferedByKindFileAndSettings)
{
    writeFile(QStringLiteral("Xml/IT02743280154_00A1B.xml"), "<a/>");
    // A workflow command depends on two settings, the configured tool and the switched-on step.
    // The last four fields are the buttons expected to be offered.
    struct Case {
        const char* name;
        int kind;
        bool signatureTool, signatureStep, pecTool, pecStep;
        bool create, check, firma, pec;
    };
    // With both steps active only sending is offered, but a sending tool whose step is off leaves
    // the signature button in place. For a purchase invoice, kind 5, creation, checking, signing
    // and sending disappear even though every setting is on.
    const Case cases[] = {
        {"sales, no workflow", 1, false, false, false, false, true, true, false, false},
        {"sales, signature", 1, true, true, false, false, true, true, true, false},
        {"sales, both: pec only", 1, true, true, true, true, true, true, false, true},
        {"sales, pec tool without its step", 1, true, true, true, false, true, true, true, false},
        {"purchase invoice", 5, true, true, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentDocumentKind = c.kind;
        SignatureToolConfigured = c.signatureTool;
        EInvoiceSignatureOption = c.signatureStep;
        PecToolConfigured = c.pecTool;
        EInvoicePecOption = c.pecStep;
        open(0, [&](TFormDocXml& form) {
            EXPECT_EQ(!form.BitBtn1->isHidden(), c.create);
            // Showing the file depends on its existence and not on the kind, so it holds for the
            // purchase invoice as well.
            EXPECT_FALSE(form.Button_StXml->isHidden());
            EXPECT_EQ(!form.Button_contr1->isHidden(), c.check);
            EXPECT_EQ(!form.Button_Firma->isHidden(), c.firma);
            EXPECT_EQ(!form.Button_pec->isHidden(), c.pec);
            EXPECT_TRUE(form.Button1x->isHidden());
            EXPECT_EQ(form.Label19->text(),
                      "Dati aggiuntivi relativi al documento elettronico  IT02743280154_00A1B.xml");
        });
    }
    // A protected (posted) sales invoice whose file exists gets a new one until a file was sent; then
    // the form says why none is offered. "Salva doc." has nothing to save there: before a file was
    // filed it says so instead of closing.
    CurrentDocumentKind = 1;
    DetailFormState.EditPermission = false;
    open(0, [](TFormDocXml& form) {
        EXPECT_FALSE(form.BitBtn1->isHidden());
        EXPECT_TRUE(form.Label_Inviata->isHidden());
        EXPECT_TRUE(form.windowTitle().endsWith(" <<<Doc. Protetto>>>"));
        // Nothing can be saved and no file was filed, so the click must leave the form open;
        // open() then closes it.
        test::RealClick(form.Button_Salva);
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_TRUE(shownText("Il documento è protetto: non ci sono modifiche da salvare.\nLa Fattura Elettronica non è "
                          "stata archiviata: per crearla e archiviarla usare \"Crea Xml\"."));
    EXPECT_EQ(CurrentIssuedEInvoiceProgress().sent, false);
    // Recording the transmission is the one thing that changes between the two openings, so the
    // vanished "Crea Xml" can be put down to it.
    ASSERT_TRUE(RecordIssuedTransmission());
    EXPECT_EQ(CurrentIssuedEInvoiceProgress().sent, true);
    open(0, [](TFormDocXml& form) {
        EXPECT_TRUE(form.BitBtn1->isHidden());
        EXPECT_FALSE(form.Label_Inviata->isHidden());
        EXPECT_TRUE(form.Label_Inviata->text().contains("già inviata al SdI"));
    });
    // The record lies on disk and would mark the invoice as sent in the openings that follow, so
    // it is removed.
    QFile::remove(IssuedEInvoiceArchive.RecordPath);
    // Unsaved changes: the caption says so and closing cancels.
    DetailFormState.EditPermission = true;
    DetailFormState.Modified = true;
    open(0, [](TFormDocXml& form) {
        EXPECT_TRUE(form.windowTitle().endsWith(" [modific.]"));
        EXPECT_EQ(form.BitBtn2->text(), "Annulla");
    });
    // The changes are still unsaved here, but in mode 1 there is no editing to cancel and the
    // button keeps its normal caption.
    open(1, [](TFormDocXml& form) { EXPECT_EQ(form.BitBtn2->text(), "Chiudi"); });
}

TEST_F(EInvoiceCreatorTest, ADeclinedFileNameStopsAndTheWarningsLetTheRunGoOn)
{
    // The name is registered for another document: declining stops before writing.
    ASSERT_TRUE(CheckEInvoiceFileName("IT02743280154_00A1B", 2025, 3, 0));
    // Answers are queued before the opening because the question comes up in the middle of the
    // run, when the test can no longer step in.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(open(1, [](TFormDocXml& form) { form.BitBtn1Click(); }));
    EXPECT_TRUE(shownText("Nome file duplicato: IT02743280154_00A1B"));
    EXPECT_FALSE(QFile::exists(xmlPath()));

    // Confirmed, with a transfer to no bank on a second series numbered without suffix.
    dialogs().Clear();
    EInvoiceFormData data = test::SampleFormData();
    data.CheckBox_24 = true;
    // The table's first row holds the captions and the data begin at row 1. Column 1 is the
    // payment mode; the single data row has neither amount nor bank.
    data.StringGrid_242 = {PaymentTableCaptions(), QStringList(kPaymentTableColumns, QString())};
    data.StringGrid_242[1][1] = "MP05";
    CurrentDocumentHeader.REC.sFattutaPa = PackDocumentEInvoiceData(data);
    // The second series together with a plain "12" triggers the missing suffix warning.
    SetCurrentSeriesIndex(1);
    CurrentDocumentHeader.REC.ALFN_FATT2 = "12";
    dialogs().QueueAnswer(kAnswerYes);
    open(1, [](TFormDocXml& form) { form.BitBtn1Click(); });
    // Both warnings appear and the file is written all the same: unlike the refused name, they
    // inform without stopping the run.
    EXPECT_TRUE(shownText("Controllare i dati relativi ai Pagamenti"));
    EXPECT_TRUE(shownText("Con più bollettari o sezionali utilizzare il suffisso sul numero documento"));
    EXPECT_TRUE(QFile::exists(xmlPath()));
}

// Calls the checking functions directly on small sets of data, without opening the creator.
TEST_F(EInvoiceCreatorTest, PaymentAndSeriesChecks)
{
    struct Case {
        const char* name;
        bool payments;
        const char* mode;
        const char* amount;
        int bankColumn;  // -1 none
        bool warned;
    };
    // Cash, MP01, is complete with mode and amount. The transfer, RIBA and SEPA cases also need
    // bank details, and one filled column is enough: 7, 8 or 12 in these rows.
    const Case cases[] = {
        {"payments off", false, "", "", -1, false},
        {"no mode", true, "", "100", -1, true},
        {"no amount", true, "MP01", "", -1, true},
        {"cash", true, "MP01", "100", -1, false},
        {"transfer without bank", true, "MP05", "100", -1, true},
        {"transfer with IBAN", true, "MP05", "100", 7, false},
        {"RIBA with ABI", true, "MP12", "100", 8, false},
        {"SEPA B2B with post office", true, "MP21", "100", 12, false},
        {"SEPA CORE without bank", true, "MP20", "100", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EInvoiceFormData form;
        form.CheckBox_24 = c.payments;
        form.StringGrid_242 = {PaymentTableCaptions(), QStringList(kPaymentTableColumns, QString())};
        form.StringGrid_242[1][1] = c.mode;
        form.StringGrid_242[1][5] = c.amount;
        // The content is arbitrary, since the check asks whether a bank column is filled and not
        // whether its value is valid.
        if (c.bankColumn >= 0)
            form.StringGrid_242[1][c.bankColumn] = "x";
        EXPECT_EQ(PaymentDataNeedCheck(form), c.warned);
        const QString warning = PaymentDataWarning(form);
        EXPECT_EQ(warning.isEmpty(), !c.warned);
        // The warning says what to fill in and where.
        if (c.warned) {
            EXPECT_TRUE(warning.startsWith("Controllare i dati relativi ai Pagamenti: ")) << warning.toStdString();
            EXPECT_TRUE(warning.contains(" nella prima riga della tabella \"Dati Pagamenti\" della pagina \"Dati\""))
                << warning.toStdString();
            // The warning names one missing thing, in the order mode, amount, bank. A row with a
            // mode and an amount can therefore only be lacking the bank, asked for as the IBAN.
            const char* what = std::string(c.mode).empty() ? "\"Modalità\""
                               : std::string(c.amount).empty() ? "\"Importo\""
                                                               : "\"IBAN\"";
            EXPECT_TRUE(warning.contains(QString::fromUtf8(what))) << warning.toStdString();
        }
    }

    struct SeriesCase {
        int kind, series;
        bool alphanumeric;
        const char* number;
        bool warned;
    };
    // In the second series "12" is warned about and "12/B" is not, but that suffix counts only
    // with alphanumeric numbering: the same "12/B" is warned about when it is off. The first
    // series and the purchase document of kind 5 need no suffix.
    const SeriesCase series[] = {
        {1, 0, true, "12", false}, {1, 1, true, "12", true},   {1, 1, true, "12/B", false},
        {1, 1, false, "12/B", true}, {5, 1, true, "12", false},
    };
    for (const SeriesCase& s : series) {
        CurrentDocumentKind = s.kind;
        SetCurrentSeriesIndex(s.series);
        DocumentParameters.AlphanumericNumbering = s.alphanumeric;
        CurrentDocumentHeader.REC.ALFN_FATT2 = s.number;
        EXPECT_EQ(SeriesSuffixMissing(), s.warned) << s.kind << ' ' << s.series << ' ' << s.number;
    }

    // The first three lines are skipped to compare the steps that follow. With sending and
    // signature both requested, they come in working order: check, sign, send the signed file.
    EXPECT_EQ(EInvoiceCreatedMessage(true, true).split("\r\n").mid(3),
              QStringList({"- controllare formalmente la Fattura Elettronica sul sito di controllo del Sistema di "
                           "Interscambio (Controlla)",
                           "- firmare digitalmente la Fattura Elettronica controllata",
                           "- inviare la Fattura firmata tramite PEC allo SDI"}));
    EXPECT_EQ(EInvoiceCreatedMessage(true, false).split("\r\n").value(1), " ");
    // The first argument stands for sending and the second for signing: without the signature the
    // last step speaks of the invoice and no longer of the signed one.
    EXPECT_EQ(EInvoiceCreatedMessage(true, false).split("\r\n").last(),
              "- inviare la Fattura Elettronica tramite PEC allo SDI");
}

TEST_F(EInvoiceCreatorTest, TheFileAsATree)
{
    // The accented letter is the single byte E0 of ISO-8859-1, so it reads correctly only if the
    // declared encoding is honoured. The tab, the indentation and the empty element each test a
    // different rule of the captions.
    writeFile(QStringLiteral("f.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
              "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"urn:x\">\r\n"
              "  <Header>\r\n    <IdPaese>IT</IdPaese>\r\n    <Vuoto/>\r\n"
              "    <Descrizione>Citt\xe0\tbella</Descrizione>\r\n"
              "    <Allegato nome=\"a.pdf\" tipo=\"PDF\">dati</Allegato>\r\n  </Header>\r\n"
              "</p:FatturaElettronica>\r\n");
    XmlTreeNode root;
    ASSERT_TRUE(ReadXmlElementTree(path("f.xml"), root));
    // The top node shows a UTF-8 declaration although the file declares ISO-8859-1, so this text
    // is not a copy of the file's first line.
    EXPECT_EQ(root.text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    ASSERT_EQ(root.children.size(), 1u);
    const XmlTreeNode& invoice = root.children.front();
    // Attributes follow the name in brackets, the namespace declaration among them.
    EXPECT_EQ(invoice.text, "p:FatturaElettronica (versione=\"FPR12\" xmlns:p=\"urn:x\")");
    ASSERT_EQ(invoice.children.size(), 1u);
    QStringList captions;
    for (const XmlTreeNode& n : invoice.children.front().children)
        captions << n.text;
    EXPECT_EQ(invoice.children.front().text, "Header");
    // An element with text reads name=text, and its attributes come last. The empty element has
    // its name alone, the tab inside the text is dropped, and line breaks between elements make no
    // nodes of their own.
    EXPECT_EQ(captions, QStringList({"IdPaese=IT", "Vuoto", QString::fromUtf8("Descrizione=Cittàbella"),
                                     "Allegato=dati (nome=\"a.pdf\" tipo=\"PDF\")"}));

    // Not XML: false, and the form reports it only while shown.
    writeFile(QStringLiteral("rotto.xml"), "<a><b></a>");
    EXPECT_FALSE(ReadXmlElementTree(path("rotto.xml"), root));
    TFormDocXml& form = EInvoiceCreatorFormInstance();
    // The flag is set by hand because the form is used here without being opened. While it is
    // false, a failed load has to stay silent.
    form.FormShown = false;
    form.LoadXmlTree(path("rotto.xml"));
    EXPECT_TRUE(dialogs().shown().empty());
    form.FormShown = true;
    form.LoadXmlTree(path("rotto.xml"));
    EXPECT_TRUE(shownText("Nella lettura del file Xml " + path("rotto.xml")));
    form.FormShown = false;
    form.LoadXmlTree(path("f.xml"));
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 1);
    form.CheckBox5->setChecked(true);
    // In Qt, setChecked() does not emit clicked, so the click handler is called explicitly.
    form.CheckBox5Click();
    EXPECT_TRUE(form.TreeView1->topLevelItem(0)->child(0)->child(0)->isExpanded());
}

// Mode 9 takes its input path from a global and leaves its result in another. A missing file and
// one of a foreign format both have to give false.
TEST_F(EInvoiceCreatorTest, TheConversionModeReadsTheOlderFileWithoutAWindow)
{
    test::ExpectNoModalForm();  // no window in mode 9
    LegacyEInvoiceDataPath = path("manca.ddx");
    EXPECT_FALSE(ShowEInvoiceCreator(9));
    EXPECT_TRUE(ConvertedEInvoiceData.isEmpty());
    writeFile(QStringLiteral("altro.ddx"), "non di questo formato\r\n");
    LegacyEInvoiceDataPath = path("altro.ddx");
    EXPECT_FALSE(ShowEInvoiceCreator(9));
}

// A posted (protected) invoice whose first file had errors: "Crea Xml" stays offered, and once the
// customer's record no longer says "E" its recipient code decides: the new file is clean, valid and
// filed, where before the code was cut and the button gone for good.
TEST_F(EInvoiceCreatorTest, APostedInvoiceWhoseFirstFileHadErrorsGetsACorrectOne)
{
    // The fixture's customer has a name field only. That archive is freed before the pointer is
    // replaced, since nothing else would release it; TearDown() frees the new one.
    FreeArchiveDescriptor(CustomersArchive);
    CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}, {"Privato o Ente (P/E)", 1}, {"Codice SdI", 7}},
                                             AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    // The roles point to field positions in the list above: 2 is the private or entity mark, 3 the
    // recipient code.
    CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerPrivateOrEntity] = 2;
    CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerOfficeCode] = 3;
    // Replaces the single customer under the same key 5. The name and the seven-character code
    // stay the same, so the two runs differ in the mark given here and in the VAT number.
    const auto customer = [&](const char* privateOrEntity) {
        CustomersArchive->Elements.clear();
        test::AppendTestElement(*CustomersArchive, 5,
                                test::MakeTestRecord(*CustomersArchive, {{1, "Bianchi Costruzioni"},
                                                                         {2, privateOrEntity},
                                                                         {3, "M5UXCR1"}}));
    };
    // The data stored before the posting: the public administration guessed.
    EInvoiceFormData stored = test::SampleFormData();
    // The stored choice contradicts the code: a public administration's code has six characters
    // and M5UXCR1 has seven. This is the error the first run must report.
    stored.RadioButton_UPA6 = true;
    stored.Ed_CodUf1 = QStringLiteral("M5UXCR1");
    CurrentDocumentHeader.REC.sFattutaPa = PackDocumentEInvoiceData(stored);
    CurrentDocumentHeader.REC.PartitaIva.clear();
    DetailFormState.EditPermission = false;

    customer("E");
    open(0, [](TFormDocXml& form) {
        ASSERT_FALSE(form.BitBtn1->isHidden());
        test::RealClick(form.BitBtn1);
        EXPECT_GT(form.Writer.errorCount, 0);
        EXPECT_TRUE(form.ErrorLines.join('\n').contains("Il Codice Destinatario \"M5UXCR1\" ha 7 caratteri"));
        test::RealClick(form.BitBtn2);
    });
    EXPECT_TRUE(readAll(xmlPath()).contains("<CodiceDestinatario>M5UXCR1</CodiceDestinatario>"));  // never cut
    EXPECT_FALSE(IssuedEInvoiceArchive.Record.EmissionDone);

    customer("");
    // With the mark blank and a VAT number present, the seven-character code can decide that the
    // recipient is a private one.
    CurrentDocumentHeader.REC.PartitaIva = QStringLiteral("00888120011");
    open(0, [](TFormDocXml& form) {
        EXPECT_TRUE(form.windowTitle().endsWith(" <<<Doc. Protetto>>>"));
        EXPECT_FALSE(form.DataPage->Label_ScelPE->isHidden());
        // The data still say public administration, as they were stored before posting. The
        // creator must work out the recipient again from the customer's record, even for a
        // protected document.
        EXPECT_TRUE(form.DataPage->RadioButton_Prv6->isChecked());
        ASSERT_FALSE(form.BitBtn1->isHidden());
        test::RealClick(form.BitBtn1);
        EXPECT_EQ(form.Writer.errorCount, 0) << form.ErrorLines.join('\n').toStdString();
        // On a protected invoice this command stays open while nothing is filed; after the clean
        // run it leaves with its exit code.
        test::RealClick(form.Button_Salva);
    });
    EXPECT_EQ(CreatorExitCode, kCreatorExitSave);
    EXPECT_TRUE(test::IsValidFatturaPAFile(xmlPath()));
    // FPR12 is the format for private recipients, which shows that the new choice reached the file
    // and not just the radio button.
    EXPECT_TRUE(readAll(xmlPath()).contains("versione=\"FPR12\""));
    EXPECT_TRUE(IssuedEInvoiceArchive.Record.EmissionDone);
}

// The file of a clean run passes the official schema.
TEST_F(EInvoiceCreatorTest, ACleanFileIsValidAgainstTheSchema)
{
    open(1, [](TFormDocXml& form) { form.BitBtn1Click(); });
    EXPECT_TRUE(test::IsValidFatturaPAFile(xmlPath()));
}

}  // namespace
}  // namespace zel
