/*
 * Exercises the archive record kept beside each received electronic invoice, from its text file on
 * disk up to the form that edits it. A record follows three phases: registration, acquisition of
 * the document file and preservation with a time stamp. Preparing fills the shared
 * ReceivedEInvoiceArchive from the current document or its saved record; picking files changes
 * that copy in memory, and saving writes it out. Import and time stamping update the file
 * directly, so those tests load it again to see the result. Document header, year and preservation
 * setting are globals, to be set before the record is prepared.
 */
#include "edocs/received_einvoice_archive.h"
#include "edocs/received_einvoice_form.h"

#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/xml_view_form.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shell_open.h"
#include "core/slot_file.h"
#include "core/windows1252.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "edocs/tests/einvoice_folder_fixture.h"
#include "documents/document_parameters.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QFile>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

// Sets up one purchase document, number 31 with supplier number FA-778, and catches both ways a
// file can be shown: the shell goes to opened, the XML viewer to shown.
class ReceivedEInvoiceArchiveTest : public test::EInvoiceFolderTest {
protected:
    void SetUp() override
    {
        EInvoiceFolderTest::SetUp();
        // Kind and year must be in place before a record is prepared, because its file name starts
        // with the kind's prefix and the year and it lies in Anno_2026.
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2026;
        DocumentParameters.AlphanumericNumbering = true;
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = 31;
        h.ALFN_FATT2 = "FA-778";
        h.DGG = 4;
        h.DMM = 2;
        h.DAA = 2026;
        h.DestFattNom1 = "Fornitore Uno";
        h.DestFattNom2 = "Srl";
        h.PartitaIva = "01234567890";
        h.FatturaPaOk = true;
        // Returning true reports a successful opening, so the code under test carries on without
        // starting an outside program.
        InstallShellOpenHandler([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // The viewer is modal and would wait for a user. The script notes its title and closes it
        // at once, and tests that do not open it are unaffected.
        test::ScriptModalFormIfShown<TFormVsXml3>([this](TFormVsXml3& form) {
            shown << form.windowTitle();
            return QDialog::Rejected;
        });
    }

    // A reference to the shared record, not a copy: changes made through it are what the archive
    // functions then save.
    ReceivedEInvoiceRecord& record() { return ReceivedEInvoiceArchive.Record; }

    QStringList opened;
    QStringList shown;
};

// Besides the round trip, this pins single lines by position. Moving a field in both the writer
// and the loader would still round trip, but would make existing files unreadable.
TEST_F(ReceivedEInvoiceArchiveTest, TheRecordFileRoundTrips)
{
    ReceivedEInvoiceRecord r;
    r.RegistrationDone = true;
    r.Protocol = "31";
    r.Number = "FA-778";
    r.Date = "04/02/2026";
    r.Supplier = "Fornitore\tUno";
    r.AcquisitionDone = true;
    r.DocumentFileName = "IT01234567890_abcde.xml.p7m";
    r.TimeStampDate = "05/02/2026";
    r.IsXml = true;
    ASSERT_TRUE(SaveReceivedEInvoiceRecord(path("r.cdx"), r));
    const QStringList lines = DecodeWindows1252(readFile("r.cdx")).split("\r\n");
    // Splitting after the final CR LF yields one extra empty entry.
    ASSERT_EQ(lines.size(), 44);  // 43 lines and the end of the last one
    EXPECT_EQ(lines[0], "$cFA#1");
    EXPECT_EQ(lines[5], "FornitoreUno");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[11], "1");
    EXPECT_EQ(lines[42], "ScNfilVx9Ukj");
    bool loaded = false;
    const ReceivedEInvoiceRecord back = LoadReceivedEInvoiceRecord(path("r.cdx"), &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(back.RegistrationDone && back.AcquisitionDone && back.IsXml);
    EXPECT_FALSE(back.PreservationDone);
    EXPECT_EQ(back.DocumentFileName, r.DocumentFileName);
    EXPECT_EQ(back.TimeStampDate, "05/02/2026");
    EXPECT_TRUE(dialogs().shown().empty());

    // Another first line is shown and the values are read all the same.
    QByteArray bytes = readFile("r.cdx");
    bytes.replace("$cFA#1", "$cFe#1");
    writeFile("w.cdx", bytes);
    EXPECT_EQ(LoadReceivedEInvoiceRecord(path("w.cdx")).Protocol, "31");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Versione File Archiviazione Fattura Elettronica Acquisti errato"));
    EXPECT_FALSE(LoadReceivedEInvoiceRecord(path("manca.cdx"), &loaded).RegistrationDone);
    // The flag was left true by the first load, so this shows that loading a missing file really
    // clears it. The blank record alone could not tell a missing file from an empty one.
    EXPECT_FALSE(loaded);
}

TEST_F(ReceivedEInvoiceArchiveTest, PreparingFillsPhaseOneAndKeepsAHiddenTimeStamp)
{
    // No saved record exists yet, so the values checked below come from the document header.
    const QString recordPath = PrepareReceivedEInvoiceRecord();
    EXPECT_EQ(recordPath, ReceivedEInvoiceRecordFileName());
    EXPECT_TRUE(ExtractFileNamePart(recordPath).startsWith(GetDocumentKindPrefix() + "-2026-"));
    EXPECT_TRUE(recordPath.startsWith(XmlFolder + "Anno_2026/"));
    EXPECT_EQ(record().Protocol, "31");
    EXPECT_EQ(record().Number, "FA-778");
    EXPECT_EQ(record().Date, "04/02/2026");
    // The two name fields of the header are joined with one space.
    EXPECT_EQ(record().Supplier, "Fornitore Uno Srl");
    EXPECT_FALSE(record().RegistrationDone);  // filled, not done
    EXPECT_FALSE(FileExists(recordPath));      // nothing written by preparing

    // Phase 3 done, then the preservation setting off: hidden, but saved as it was.
    EInvoicePreservationOption = true;
    // Changed straight in the shared record, then saved, to give the next preparation something on
    // disk to load.
    record().PreservationDone = true;
    record().TimeStampFileName = "marca.tsr";
    record().TimeStampDate = "06/02/2026";
    ASSERT_TRUE(SaveReceivedEInvoiceArchiveRecord());
    EInvoicePreservationOption = false;
    // Loads the record again with the setting off. Phase 3 is then hidden, but its values must
    // stay in memory, or the save that follows would erase them from the file.
    PrepareReceivedEInvoiceRecord();
    EXPECT_FALSE(ReceivedEInvoiceArchive.PreservationVisible);
    ASSERT_TRUE(SaveReceivedEInvoiceArchiveRecord());
    const ReceivedEInvoiceRecord back = LoadReceivedEInvoiceRecord(recordPath);
    EXPECT_TRUE(back.PreservationDone);
    EXPECT_EQ(back.TimeStampFileName, "marca.tsr");
    // The summary's first part lists the phases done and its third the document name. Phase 1 is
    // filled but not marked done, so just 3 appears, even while that phase is hidden.
    EXPECT_EQ(BuildReceivedEInvoicePhaseSummary(), "3|||");
}

// The protocol is the header's number, else the document's number in its book; with neither the
// record is left without one, never given a protocol 0.
TEST_F(ReceivedEInvoiceArchiveTest, TheProtocolIsTheDocumentsNumberOrNone)
{
    const struct {
        int header;
        int document;
        const char* protocol;
    } cases[] = {{31, 31, "31"}, {0, 12, "12"}, {0, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        CurrentDocumentHeader.REC.NumDoc = c.header;
        CurrentDocumentNumber = c.document;
        // A blank record for each case, so that a protocol left by the previous one cannot pass
        // for the expected value, above all in the last case, which expects none.
        record() = ReceivedEInvoiceRecord();
        FillReceivedPhase1FromDocument();
        EXPECT_EQ(record().Protocol, c.protocol);
        EXPECT_EQ(record().Number, "FA-778");
    }
}

// Picking copies the file into the year folder and records its bare name and whether it is XML.
// Viewing then depends on that mark: XML goes through Altri/Tmp/Temp.xml to the viewer, anything
// else to the shell.
TEST_F(ReceivedEInvoiceArchiveTest, TheReceivedFileIsCopiedMarkedAndShown)
{
    PrepareReceivedEInvoiceRecord();
    // The name ends in .p7m but the content is plain XML with no signature around it, and it must
    // still be recognised and shown as an invoice.
    writeFile("Xml/IT01234567890_abcde.xml.p7m",
              "<?xml version=\"1.0\"?><p:FatturaElettronica versione=\"FPR12\" "
              "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\"></p:FatturaElettronica>");
    writeFile("Xml/copia.pdf", "%PDF-1.4");
    struct Case {
        const char* name;
        bool xml;
    };
    for (const Case& c : std::vector<Case>{{"IT01234567890_abcde.xml.p7m", true}, {"copia.pdf", false}}) {
        SCOPED_TRACE(c.name);
        picked = XmlFolder + c.name;
        // Both lists grow across the loop; without clearing them, the second case would still see
        // the viewer opened by the first.
        shown.clear();
        opened.clear();
        ASSERT_TRUE(PickReceivedDocumentFile());
        EXPECT_EQ(requests.back().folder, XmlFolder);  // an electronic invoice starts in the XML folder
        EXPECT_EQ(record().DocumentFileName, c.name);
        EXPECT_EQ(record().IsXml, c.xml);
        EXPECT_TRUE(FileExists(EInvoiceYearFolder + "/" + c.name));
        ViewReceivedDocumentFile();
        if (c.xml) {
            EXPECT_EQ(shown.size(), 1);
            EXPECT_TRUE(FileExists(path("Altri/Tmp/Temp.xml")));
            EXPECT_TRUE(opened.isEmpty());
        } else {
            EXPECT_TRUE(shown.isEmpty());
            ASSERT_EQ(opened.size(), 1);
            EXPECT_TRUE(opened.first().endsWith("copia.pdf"));
        }
    }
    ASSERT_TRUE(SaveReceivedEInvoiceArchiveRecord());
    // Picking a document names it but does not mark phase 2 as done, so the list of phases stays
    // empty.
    EXPECT_EQ(BuildReceivedEInvoicePhaseSummary(), "||copia.pdf|");
    // An empty choice stands for a cancelled dialog, the case in which picking returns false.
    picked.clear();
    EXPECT_FALSE(PickReceivedDocumentFile());

    // A copy that fails keeps the name and says so.
    picked = XmlFolder + "sparito.xml";
    // Still true, since a file was chosen: the result tells about the choice, not about the copy,
    // and a caller cannot use it to know that the file arrived.
    EXPECT_TRUE(PickReceivedDocumentFile());
    EXPECT_EQ(record().DocumentFileName, "sparito.xml");
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("Impossibile copiare il file"));
}

// A time stamp is kept for every record of its batch: a later stamp of the same name, picked for one
// of them, is kept under a name of its own and the others still open theirs.
TEST_F(ReceivedEInvoiceArchiveTest, AFileKeptForOtherRecordsIsNeverReplaced)
{
    PrepareReceivedEInvoiceRecord();
    writeFile("Altro/1/marca.tsr", "lotto 1");
    writeFile("Altro/2/marca.tsr", "lotto 2");
    // The record keeps one value per line, so a line break inside a name would shift the lines
    // after it.
    writeFile("Altro/3/marca\n.tsr", "lotto 3");
    const struct {
        const char* picked;
        const char* kept;
    } cases[] = {
        {"Altro/1/marca.tsr", "marca.tsr"},    // the first batch, named in its records
        {"Altro/2/marca.tsr", "marca_2.tsr"},  // the next one, for a record that named the first
        {"Altro/1/marca.tsr", "marca.tsr"},    // the first again: the same file
        {"Altro/3/marca\n.tsr", ""},           // a name no record can hold: refused, none named
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        picked = path(c.picked);
        ASSERT_TRUE(PickReceivedTimeStampFile(XmlFolder));
        EXPECT_EQ(record().TimeStampFileName, c.kept);
        // A refusal shows exactly one message and an accepted file none. Clearing the dialogs
        // after each case keeps this count per case.
        EXPECT_EQ(dialogs().texts().filter("non valido").size(), *c.kept ? 0 : 1)
            << dialogs().texts().join(u'|').toStdString();
        dialogs().Clear();
    }
    // Read after the whole sequence, so a later pick that overwrote an earlier stamp would be
    // caught here.
    for (const auto& [name, bytes] : {std::pair{"marca.tsr", "lotto 1"}, std::pair{"marca_2.tsr", "lotto 2"}}) {
        QFile kept(BuildFilePath(EInvoiceYearFolder, name));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(kept.readAll(), bytes);
    }
}

TEST_F(ReceivedEInvoiceArchiveTest, ImportAndPreservationRecordTheirPhases)
{
    // The time stamp date is taken from these globals; fixing them gives the 07/02/2026 expected
    // below.
    TodayDay = 7;
    TodayMonth = 2;
    TodayYear = 2026;
    writeFile("Xml/ricevuta.xml", "<x/>");
    // The second path names a file that does not exist. Registration must still succeed and keep
    // the XML file as the document.
    ASSERT_TRUE(RegisterReceivedEInvoice(XmlFolder + "ricevuta.xml", path("manca.p7m")));
    const QString recordPath = ReceivedEInvoiceRecordFileName();
    ReceivedEInvoiceRecord r = LoadReceivedEInvoiceRecord(recordPath);
    EXPECT_TRUE(r.RegistrationDone);
    EXPECT_TRUE(r.AcquisitionDone);
    EXPECT_EQ(r.DocumentFileName, "ricevuta.xml");
    EXPECT_EQ(r.Protocol, "31");
    EXPECT_TRUE(FileExists(EInvoiceYearFolder + "/ricevuta.xml"));

    // Works on the record file named by its path and stores just the stamp's name: no lotto.tsd
    // exists in this test. The phases already done must survive the update.
    RecordReceivedTimeStamp(recordPath, "lotto.tsd");
    r = LoadReceivedEInvoiceRecord(recordPath);
    EXPECT_TRUE(r.PreservationDone);
    EXPECT_EQ(r.TimeStampFileName, "lotto.tsd");
    EXPECT_EQ(r.TimeStampDate, "07/02/2026");

    const ReceivedEInvoiceFiles files = GetReceivedEInvoiceFiles();
    EXPECT_EQ(files.recordPath, recordPath);
    EXPECT_TRUE(files.hasDocument);
    EXPECT_TRUE(files.preserved);
    EXPECT_EQ(files.documentPath, EInvoiceYearFolder + "/ricevuta.xml");
    EXPECT_EQ(BuildReceivedEInvoicePhaseSummary(), "1-2-3||ricevuta.xml|");
}

// A document name read from the record that would leave the year folder is refused.
TEST_F(ReceivedEInvoiceArchiveTest, ADocumentNameFromTheRecordNeverLeavesTheYearFolder)
{
    writeFile("Xml/ricevuta.xml", "<x/>");
    ASSERT_TRUE(RegisterReceivedEInvoice(XmlFolder + "ricevuta.xml", path("manca.p7m")));
    const QString recordPath = ReceivedEInvoiceRecordFileName();
    ReceivedEInvoiceRecord r = LoadReceivedEInvoiceRecord(recordPath);
    // Two steps up from the year folder. The name is put in through the normal save, as a record
    // edited by hand could contain it.
    r.DocumentFileName = "../../segreto.xml";
    ASSERT_TRUE(SaveReceivedEInvoiceRecord(recordPath, r));
    const ReceivedEInvoiceFiles files = GetReceivedEInvoiceFiles();
    // The record does name a document, so hasDocument stays true while the path is empty. Callers
    // need to check the path before opening anything.
    EXPECT_TRUE(files.hasDocument);
    EXPECT_TRUE(files.documentPath.isEmpty()) << files.documentPath.toStdString();
}

// The record form asks to save only when a field really changed.
TEST_F(ReceivedEInvoiceArchiveTest, TheFormAsksOnlyForRealChanges)
{
    EInvoicePreservationOption = true;
    // Each case gives a name, the actions on the form, the answer to the save question, with -1
    // where none should appear, and whether a record file must exist afterwards.
    const std::vector<test::SaveQuestionCase<TFormAcqXml>> cases = {
        {"nothing changed", [](TFormAcqXml& f) { f.Button_ChiudiClick(); }, -1, false},
        {"changed and changed back",
         [](TFormAcqXml& f) {
             // Ticking and unticking, like typing and erasing below, ends at the starting values.
             // The form must therefore compare values, not remember that something was touched.
             f.CheckBox_Fase1->setChecked(true);
             f.CheckBox_Fase1->setChecked(false);
             f.Ed_Data3->setText("x");
             f.Ed_Data3->setText("");
             f.Button_ChiudiClick();
         },
         -1, false},
        {"changed, saved by the answer",
         [](TFormAcqXml& f) {
             f.CheckBox_Fase1->setChecked(true);
             f.Button_ChiudiClick();
         },
         kAnswerYes, true},
        {"changed, not saved",
         [](TFormAcqXml& f) {
             f.CheckBox_Xml->setChecked(true);
             f.Button_ChiudiClick();
         },
         kAnswerNo, false},
        {"saved", [](TFormAcqXml& f) { f.Button_SalvaClick(); }, -1, true},
    };
    // The edit function and the path function are passed uncalled, so that each case can open its
    // own form and work out the record path at that moment.
    expectSaveQuestions(cases, EditReceivedEInvoiceArchiveRecord, ReceivedEInvoiceRecordFileName);

    // "Annulla" keeps the form open; the phase 3 values are copied and pasted within the run.
    TFormAcqXml& form = ReceivedEInvoiceFormInstance();
    // Preparation is handed over as a step of opening, so the form shows a record filled for the
    // current document.
    openRecordForm(form, [] { PrepareReceivedEInvoiceRecord(); });
    expectTimeStampCopyPaste(form, form.Ed_File3, form.Ed_Data3, "06/02/2026");
    expectCancelKeepsTheFormOpen(form);
}

}  // namespace
}  // namespace zel
