// The signature and transmission workflow: its configuration file, what each mode shows, the
// signature program started with the invoice, the signed file filed, and the certified mail to the
// exchange system through the program's own mailer, which marks the invoice sent.

#include "edocs/einvoice_workflow.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/shell_open.h"
#include "core/slot_file.h"
#include "core/windows1252.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "edocs/einvoice_archive.h"
#include "edocs/issued_einvoice_archive.h"
#include "edocs/tests/einvoice_folder_fixture.h"
#include "output/email_form.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

// What the mail form contained at the moment it was opened. The values are copied because the form
// is gone by the time a test looks at them; certified tells whether it was opened for certified
// mail.
struct SentMail {
    QString to, cc, bcc, subject, body, attachments;
    bool certified = false;
};

// The fixture replaces the points where the workflow would leave the program: opening a link,
// starting a program and showing a form. The calls are recorded in opened, started, mails and
// shown, and a test steers the answers through mailSent, startSucceeds and onWorkflow.
class EInvoiceWorkflowTest : public test::EInvoiceFolderTest {
protected:
    void SetUp() override
    {
        EInvoiceFolderTest::SetUp();
        // The archive folder must exist before the settings file can be written into it. The root
        // is set with a trailing slash, and the settings end up as zeF23Xml.dat directly inside.
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        setIssuedInvoice(0);
        // The number and the customer name reappear in the expected subjects, mail bodies and
        // window titles, so changing them here means changing those texts.
        CurrentDocumentNumber = 12;
        CurrentDocumentHeader.REC.DestFattNom1 = "ALFA BETA SRL";
        InstallShellOpenHandler([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        // The program and its arguments are joined into one string with spaces, so a test can
        // compare a whole command line at once. Nothing is started; the answer is whatever
        // startSucceeds says.
        InstallWorkflowProgramStarter([this](const QString& program, const QStringList& arguments) {
            started << program + " " + arguments.join(' ');
            return startSucceeds;
        });
        // The mail form answers as if the user pressed "Invia"; any other form is recorded.
        test::ScriptModalForms(test::OnIfShown<TFormEmail>([this](TFormEmail& mail) {
                                   // The values follow the order of SentMail's fields. Adding a
                                   // field there in another place would silently shift the
                                   // strings.
                                   mails.push_back({mail.EditTo->text(), mail.EditCc->text(), mail.EditBcc->text(),
                                                    mail.EditSubject->text(), mail.EditBody->toPlainText(),
                                                    mail.EditAttachments->toPlainText(), mail.certifiedMode});
                                   // Success is put into the form's own fields, while the dialog
                                   // itself ends as Rejected in both cases. The callers therefore
                                   // have to judge by those fields and not by the dialog result.
                                   mail.formResult = mailSent;
                                   mail.sent = mailSent;
                                   return QDialog::Rejected;
                               }),
                               test::OnIfShown<TFormF23Xml>([this](TFormF23Xml& workflow) {
                                   shown << workflow.windowTitle();
                                   // Without a handler the workflow form is noted by its title and
                                   // closed at once, so a test that expects no workflow form
                                   // simply finds shown empty.
                                   if (onWorkflow)
                                       onWorkflow(workflow);
                                   return QDialog::Rejected;
                               }));
    }
    void TearDown() override
    {
        // The starter holds a pointer to this fixture, so it is removed before the fixture goes
        // away.
        InstallWorkflowProgramStarter(nullptr);
        EInvoiceFolderTest::TearDown();
    }

    void writeSettings(const EInvoiceWorkflowSettings& s)
    {
        // Saving gets a copy, so the caller's settings stay as they were even if saving tidies
        // them, as the round-trip test shows it does with spaces around a path.
        EInvoiceWorkflowSettings copy = s;
        ASSERT_TRUE(SaveEInvoiceWorkflowSettings(WorkflowSettingsPath(), copy));
    }

    // Phase 1 of the current document filed with its XML.
    void fileInvoice()
    {
        // The workflow only passes the file along and never looks into it here, so a minimal XML
        // is enough. It is written first, then recorded under its full path.
        writeFile("Xml/IT01234567890_00A1B.xml", "<x/>");
        // An ASSERT in a helper leaves only the helper: the failure is recorded, but the calling
        // test goes on.
        ASSERT_TRUE(RecordIssuedEInvoiceCreated(XmlFolder + "IT01234567890_00A1B.xml", QString(), false));
    }

    QStringList opened;
    QStringList started;
    QStringList shown;
    std::vector<SentMail> mails;
    bool mailSent = true;
    bool startSucceeds = true;
    // Runs while the workflow form counts as open, in place of the user. It often refers to a
    // test's locals, so it must be set again for each new scenario.
    std::function<void(TFormF23Xml&)> onWorkflow;
};

TEST_F(EInvoiceWorkflowTest, SettingsRoundTripWithDefaultsAndAvailability)
{
    // Missing file: the designed defaults and the exchange system's address.
    EInvoiceWorkflowSettings s;
    // The address is emptied first, so the default found after loading must come from the load and
    // not from the constructor.
    s.SdiPecAddress.clear();
    LoadEInvoiceWorkflowSettings(WorkflowSettingsPath(), s);
    EXPECT_TRUE(s.SignWithProgram && !s.SignWithLink && s.PecWithInternalMailer && s.TimeStampWithLink);
    EXPECT_EQ(s.SdiPecAddress, DefaultSdiPecAddress);
    // No separate update is called, so loading has to refresh the two availability flags as well.
    // With no signature path the signature counts as not configured, while the own mailer needs no
    // path or link.
    EXPECT_FALSE(SignatureToolConfigured);
    EXPECT_TRUE(PecToolConfigured);
    // Reading a missing file must not create it.
    EXPECT_FALSE(fileExists("Dati/Archivi/zeF23Xml.dat"));

    // The space and the tab around the path have to disappear on saving: the line list below
    // already holds the trimmed path.
    s.SignatureProgram = " /opt/firma/firma\t";
    s.PecLink = "https://pec.example.it";
    s.SdiPecAddress = "sdi99@pec.fatturapa.it";
    s.PecWithInternalMailer = false;
    s.PecWithLink = true;
    writeSettings(s);
    // The file has one value per line, recognised by position alone, with "1" for a chosen option
    // and an empty line for one that is off. The order is thus the file format, and inserting a
    // line would make existing files read wrongly.
    const QStringList lines = DecodeWindows1252(readFile("Dati/Archivi/zeF23Xml.dat")).split("\r\n");
    EXPECT_EQ(lines, QStringList({"1", "", "", "1", "/opt/firma/firma", "", "", "https://pec.example.it", "1", "",
                                  "sdi99@pec.fatturapa.it", "", ""}));
    // New settings start with the own mailer on, so the stored "off" must actively replace that
    // default for the last checks to pass.
    EInvoiceWorkflowSettings back;
    LoadEInvoiceWorkflowSettings(WorkflowSettingsPath(), back);
    EXPECT_EQ(back.SignatureProgram, "/opt/firma/firma");
    EXPECT_TRUE(back.PecWithLink);
    EXPECT_FALSE(back.PecWithInternalMailer);
    EXPECT_EQ(back.SdiPecAddress, "sdi99@pec.fatturapa.it");

    struct Case {
        const char* name;
        std::function<void(EInvoiceWorkflowSettings&)> set;
        bool signature, pec;
    };
    // An option counts as configured only when the chosen way also has its path or address. In the
    // third case a program path is filled in but the link is chosen, so the path doesn't help and
    // the signature stays unavailable.
    const std::vector<Case> cases = {
        {"nothing but the own mailer", [](EInvoiceWorkflowSettings&) {}, false, true},
        {"signature program", [](EInvoiceWorkflowSettings& x) { x.SignatureProgram = "firma"; }, true, true},
        {"signature link without address",
         [](EInvoiceWorkflowSettings& x) {
             x.SignWithProgram = false;
             x.SignWithLink = true;
             x.SignatureProgram = "firma";
         },
         false, true},
        {"PEC program without path",
         [](EInvoiceWorkflowSettings& x) {
             x.PecWithInternalMailer = false;
             x.PecWithProgram = true;
         },
         false, false},
        {"PEC link",
         [](EInvoiceWorkflowSettings& x) {
             x.PecWithInternalMailer = false;
             x.PecWithLink = true;
             x.PecLink = "https://pec";
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New settings for each case, so a case changes only what its function sets and the rest
        // are the defaults.
        EInvoiceWorkflowSettings x;
        c.set(x);
        UpdateWorkflowAvailability(x);
        EXPECT_EQ(SignatureToolConfigured, c.signature);
        EXPECT_EQ(PecToolConfigured, c.pec);
    }
}

// Mode 8 with the own mailer never shows the workflow: the message goes to the exchange system and,
// when sent, the transmission is filed and the document marked and saved.
TEST_F(EInvoiceWorkflowTest, SendingByTheOwnMailerMarksTheDocument)
{
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    CurrentDocumentKey.NOMECLIFATT = 0;
    // The document is saved once before sending, so that there is a stored copy to be marked and
    // read back further down.
    ASSERT_TRUE(SaveCurrentDocument(true));
    fileInvoice();
    DocumentParameters.PecCcEnabled = true;
    DocumentParameters.PecCcAddresses = "copia@pec.it";
    DocumentParameters.PecBccEnabled = true;
    DocumentParameters.PecBccAddresses = "nascosta@pec.it";

    EXPECT_TRUE(SendEInvoiceByPecAndMarkDocument());
    // The workflow form stays closed in this mode, and the single mail form does the whole step.
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].certified);
    EXPECT_EQ(mails[0].to, DefaultSdiPecAddress);
    EXPECT_EQ(mails[0].cc, "copia@pec.it");
    EXPECT_EQ(mails[0].bcc, "nascosta@pec.it");
    EXPECT_EQ(mails[0].subject, "Invio Fattura Elettronica N. 12-2019");
    // The two spaces before "N.12" belong to the expected text.
    EXPECT_EQ(mails[0].body, "Invio Fattura Elettronica Documento  N.12 Anno 2019 di ALFA BETA SRL");
    // The signature step is on but nothing is signed yet: the XML itself is sent.
    EXPECT_EQ(mails[0].attachments, EInvoiceYearFolder + "/IT01234567890_00A1B.xml");
    EXPECT_TRUE(dialogs().shown().empty());
    const IssuedEInvoiceRecord r = LoadIssuedEInvoiceRecord(IssuedEInvoiceRecordFileName());
    EXPECT_TRUE(r.TransmissionDone);
    EXPECT_EQ(r.TransmissionDate, "08/03/2019");
    // The mark is a single bit with value 8, and the mask leaves the other bits of the field out
    // of the comparison.
    EXPECT_EQ(CurrentDocumentHeader.REC.StampatoDoc3 & 8, 8);
    // The bit is cleared in memory before the document is read again, so it can only return from
    // the saved copy. Without this the check would pass even if nothing had been saved.
    CurrentDocumentHeader.REC.StampatoDoc3 = 0;
    ASSERT_TRUE(ReadCurrentDocument());
    EXPECT_EQ(CurrentDocumentHeader.REC.StampatoDoc3 & 8, 8);

    // Not sent: nothing marked, nothing filed.
    mails.clear();
    mailSent = false;
    CurrentDocumentHeader.REC.StampatoDoc3 = 0;
    // The record from the first half already says the transmission is done. It is removed and
    // filed anew, so a true value at the end could only come from this failed sending.
    QFile::remove(IssuedEInvoiceRecordFileName());
    fileInvoice();
    EXPECT_FALSE(SendEInvoiceByPecAndMarkDocument());
    EXPECT_EQ(mails.size(), 1u);
    EXPECT_EQ(CurrentDocumentHeader.REC.StampatoDoc3 & 8, 0);
    EXPECT_FALSE(LoadIssuedEInvoiceRecord(IssuedEInvoiceRecordFileName()).TransmissionDone);
}

TEST_F(EInvoiceWorkflowTest, SubjectAndCopiesFollowSeriesAndOptions)
{
    // The copy to the customer is switched off, so the cc field can hold nothing but the
    // configured addresses.
    DocumentParameters.PecCcToCustomer = false;
    struct Case {
        int series;
        bool ccEnabled;
        const char* subject;
        const char* cc;
    };
    const Case cases[] = {
        {0, false, "Invio Fattura Elettronica N. 12-2019", ""},
        {1, true, "Invio Fattura Elettronica N. 12/B-2019", "uno@pec.it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        // Series 0 adds nothing to the number, series 1 makes it "12/B". The series is set before
        // the invoice is filed, as the record belongs to the current document.
        SetCurrentSeriesIndex(c.series);
        DocumentParameters.PecCcEnabled = c.ccEnabled;
        // The address is filled in for both cases. The first one expects an empty cc all the same,
        // which shows that the switch decides and not the presence of an address.
        DocumentParameters.PecCcAddresses = "uno@pec.it";
        mails.clear();
        fileInvoice();
        EXPECT_TRUE(OpenEInvoiceWorkflow(8));
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0].subject, c.subject);
        EXPECT_EQ(mails[0].cc, c.cc);
    }
    // No attachment, or its file gone: said with what to do, and no message is composed.
    for (const bool recordGone : {false, true}) {
        SCOPED_TRACE(recordGone ? "no record" : "no file");
        dialogs().Clear();
        // Filed again on each pass, because the pass before has deleted the XML.
        fileInvoice();
        // The paths are fetched while the record still exists; once it is removed they could no
        // longer be looked up.
        const IssuedEInvoiceFiles files = GetIssuedEInvoiceFiles();
        ASSERT_TRUE(QFile::remove(files.xmlPath)) << files.xmlPath.toStdString();
        if (recordGone)
            QFile::remove(IssuedEInvoiceRecordFileName());
        mails.clear();
        EXPECT_FALSE(OpenEInvoiceWorkflow(8));
        EXPECT_TRUE(mails.empty());
        // ASSERT guards the call to front() just below, which needs at least one dialog.
        ASSERT_EQ(dialogs().shown().size(), 1u);
        const QString text = dialogs().shown().front().request.text;
        EXPECT_TRUE(text.contains("Manca l’allegato")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("crearla con \"Crea Xml\" dal documento e ripetere l’invio")) << text.toStdString();
    }
}

// Mode 3: the signature program starts with the invoice, the signed file is filed, and only then
// the "Fase 3" button leads to the PEC page; a PEC link marks the document sent after confirming.
TEST_F(EInvoiceWorkflowTest, SignatureThenPecStepByStep)
{
    fileInvoice();
    EInvoiceWorkflowSettings s;
    s.SignatureProgram = "/opt/firma/firma";
    // The own mailer is switched off in favour of a link, because in this test the PEC page itself
    // has to be used.
    s.PecWithInternalMailer = false;
    s.PecWithLink = true;
    s.PecLink = "https://pec.example.it";
    writeSettings(s);
    // The starter only records the call, so the signed file is laid down beforehand, as if the
    // signature program had already written it. picked is the answer the file dialog will give
    // when the user is asked for it.
    writeFile("Xml/IT01234567890_00A1B.xml.p7m", "firmato");
    picked = XmlFolder + "IT01234567890_00A1B.xml.p7m";
    // An ASSERT inside the handler leaves only the handler, and a handler that was never called
    // would fail nothing. The flag shows that it did run.
    bool ran = false;
    onWorkflow = [&](TFormF23Xml& f) {
        ran = true;
        // The form has to be shown by hand, since the script takes the place of the modal loop and
        // the simulated clicks need visible buttons.
        f.show();
        EXPECT_TRUE(f.OnSignaturePage);
        EXPECT_FALSE(f.CheckBox_Modifica->isChecked());
        EXPECT_EQ(f.windowTitle(), "Fase 2 - Firma digitale del documento Xml N.12 Anno 2019 di ALFA BETA SRL");
        EXPECT_EQ(f.Button_Firma->text(), "Apri programma per la Firma digitale");
        // Filing is locked until the signature program has been started, and the next phase's
        // button stays hidden until the signed file is filed. The checks below follow these two
        // steps in turn.
        EXPECT_FALSE(f.Button_Archivia->isEnabled());
        EXPECT_TRUE(f.Button_Fase3->isHidden());
        EXPECT_FALSE(f.Button_Visualizza->isHidden());
        test::RealClick(f.Button_Firma);
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0], "/opt/firma/firma " + NativePath(EInvoiceYearFolder + "/IT01234567890_00A1B.xml"));
        ASSERT_TRUE(f.Button_Archivia->isEnabled());
        test::RealClick(f.Button_Archivia);
        EXPECT_TRUE(dialogs().last().request.text.endsWith("Fase 2 - Archiviazione documento da Conservare conclusa"));
        EXPECT_EQ(f.WorkflowStepReached, 2);
        // After filing, the document to be sent switches from the plain XML to the signed file.
        EXPECT_EQ(f.Ed_DocInvio->text(), EInvoiceYearFolder + "/IT01234567890_00A1B.xml.p7m");
        EXPECT_FALSE(f.Button_Fase3->isHidden());
        EXPECT_TRUE(f.Button_Visualizza->isHidden());
        test::RealClick(f.Button_Fase3);
        EXPECT_FALSE(f.OnSignaturePage);
        EXPECT_EQ(f.WorkflowStepReached, 3);
        EXPECT_EQ(f.Button_Pec->text(), "Apri pagina web per invio pec");
        test::RealClick(f.Button_Pec);
        EXPECT_EQ(opened.last(), "https://pec.example.it");
        // The answer is queued before the click, because the question is asked and answered while
        // the click is still being handled. "No" must leave the record unmarked, and the same
        // button can then be used again.
        dialogs().QueueAnswer(kAnswerNo);
        test::RealClick(f.Button_Contrassegna);
        EXPECT_FALSE(LoadIssuedEInvoiceRecord(IssuedEInvoiceRecordFileName()).TransmissionDone);
        dialogs().QueueAnswer(kAnswerYes);
        test::RealClick(f.Button_Contrassegna);
        EXPECT_TRUE(dialogs().last().request.text.endsWith("La Fase, relativa alla Trasmissione del documento, è stata aggiornata"));
        f.close();
    };
    EXPECT_TRUE(OpenEInvoiceWorkflow(3));
    EXPECT_TRUE(ran);
    // Marking by hand after using the link counts as a successful sending, though the program sent
    // no mail itself.
    EXPECT_TRUE(LastSendSucceeded);
    const IssuedEInvoiceRecord r = LoadIssuedEInvoiceRecord(IssuedEInvoiceRecordFileName());
    EXPECT_TRUE(r.SignatureDone);
    // The record keeps the bare file name without its folder.
    EXPECT_EQ(r.SignedFileName, "IT01234567890_00A1B.xml.p7m");
    EXPECT_TRUE(r.TransmissionDone);

    // A program that cannot be started is said.
    startSucceeds = false;
    // Mode 1 also opens the signature step. The handler calls the action directly without showing
    // the form, as only the message about the failed start matters here.
    onWorkflow = [](TFormF23Xml& f) { f.SignatureActionClick(); };
    OpenEInvoiceWorkflow(1);
    EXPECT_TRUE(dialogs().last().request.text.contains("Impossibile avviare il programma"));
}

// The parameter modes start with editing on, and "Salva modifiche" writes the file and closes.
TEST_F(EInvoiceWorkflowTest, ParameterModesEditAndSave)
{
    struct Case {
        int mode;
        const char* title;
    };
    // The two modes share the form but save through different buttons, so the same steps are run
    // for both.
    for (const Case& c : {Case{6, "Parametrizzazione della Firma digitale"},
                          Case{7, "Parametrizzazione dell’Invio tramite pec"}}) {
        SCOPED_TRACE(c.mode);
        onWorkflow = [&](TFormF23Xml& f) {
            f.show();
            EXPECT_EQ(f.windowTitle(), c.title);
            // Editing is on from the start here, whereas the signing mode in the test above opens
            // with it off. The buttons that do the work on a document are hidden, since no
            // document is involved.
            EXPECT_TRUE(f.CheckBox_Modifica->isChecked());
            EXPECT_TRUE(f.Button_Firma->isHidden());
            EXPECT_TRUE(f.Button_Cartella->isHidden());
            EXPECT_TRUE(f.GroupBox_DocPec->isHidden());
            // The info text ends with the name of a file that carries the mode in two digits, so
            // mode 6 gives 06.
            EXPECT_TRUE(f.RichEdit_Info->toPlainText().endsWith(c.mode == 6 ? "FormF23Xml06.rtf" : "FormF23Xml07.rtf"));
            // The mode is added to the path, so the second pass can't succeed on what the first
            // one saved. The signature path is used in both modes, which shows that the PEC page's
            // button stores the signature settings as well.
            f.Ed_FirmaProgramma->setText("/opt/firma" + QString::number(c.mode));
            test::RealClick(c.mode == 6 ? f.Button_SalvaFirma : f.Button_SalvaPec);
            EXPECT_FALSE(f.isVisible());
        };
        OpenEInvoiceWorkflow(c.mode);
        EInvoiceWorkflowSettings s;
        // The settings are read back from the file into a new object, so the check covers what was
        // written and not what the form still held.
        LoadEInvoiceWorkflowSettings(WorkflowSettingsPath(), s);
        EXPECT_EQ(s.SignatureProgram, "/opt/firma" + QString::number(c.mode));
        EXPECT_TRUE(SignatureToolConfigured);
    }
}

}  // namespace
}  // namespace zel
