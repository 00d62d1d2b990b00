// The record of an issued e-invoice prepared for the current document, the phases other parts file
// into it, and its form: captions by the settings, files copied into the year folder, phases kept
// when hidden, the notification table and the question on closing.

#include "edocs/issued_einvoice_archive.h"
#include "edocs/issued_einvoice_form.h"

#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "edocs/einvoice_archive.h"
#include "edocs/tests/einvoice_folder_fixture.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/hostile_names.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

// Works on invoice 12/B of 05/03/2019, set in the global document header. Two views of its record
// matter in the tests: the one held in memory, which the form shows, and the one on disk. A change
// to the first reaches the second only through a save.
class IssuedEInvoiceArchiveTest : public test::EInvoiceFolderTest {
protected:
    void SetUp() override
    {
        EInvoiceFolderTest::SetUp();
        // Lies inside the test's own folder, so duplicates sent for exchange can be looked for and
        // removed.
        ExchangeFolder = path("Scambio/");
        QDir().mkpath(ExchangeFolder);
        setIssuedInvoice(1);
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.DestFattNom1 = "ALFA BETA";
        h.DestFattNom2 = "SRL";
        h.PartitaIva = "01234567890";
    }

    IssuedEInvoiceRecord& record() { return IssuedEInvoiceArchive.Record; }
    // Reads the file again at each call, and the file belongs to the document current at that
    // moment. Changing the number in the header therefore changes which record is returned.
    IssuedEInvoiceRecord stored() { return LoadIssuedEInvoiceRecord(IssuedEInvoiceRecordFileName()); }
};

TEST_F(IssuedEInvoiceArchiveTest, PreparingSetsCaptionsAndFillsPhaseTwoWithoutSignature)
{
    // The record below is saved directly and not through a phase function, so the folder it goes
    // into has to be made first.
    PrepareEInvoiceYearFolder();
    // A record with phase 1 filed and nothing about a signature, so anything seen in phase 2 later
    // was put there by the preparation.
    IssuedEInvoiceRecord r = EmptyIssuedEInvoiceRecord();
    r.EmissionDone = true;
    r.Date = "05/03/2019";
    r.XmlFileName = "IT01234567890_00A1B.xml";
    ASSERT_TRUE(SaveIssuedEInvoiceRecord(IssuedEInvoiceRecordFileName(), r));

    struct Case {
        bool signature, pec;
        const char* xmlLabel;
        const char* phase2;
        const char* phase3;
        bool signed_;
    };
    // With the signature on, phase 2 stays open until a signed file arrives. With it off there is
    // nothing to wait for, so phase 2 counts as done and takes the Xml file's name and the
    // emission date.
    const Case cases[] = {
        {true, true, "File prima della firma digitale", "Fase 2 - Firma digitale del documento",
         "Fase 3 - Trasmissione del documento al SdI (Sistema di Interscambio)", false},
        {false, false, "File in Xml", "Fase 2 - Firma digitale del documento (non attivo)",
         "Fase 3 - Trasmissione del documento", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xmlLabel);
        EInvoiceSignatureOption = c.signature;
        EInvoicePecOption = c.pec;
        EXPECT_EQ(PrepareIssuedEInvoiceRecord(), IssuedEInvoiceRecordFileName());
        const IssuedEInvoiceArchiveState& s = IssuedEInvoiceArchive;
        EXPECT_EQ(s.Phase1Caption, "Fase 1 - Emissione del documento digitale (Xml) N.12/B Anno 2019 di ALFA BETA SRL");
        EXPECT_EQ(s.XmlFileLabel, c.xmlLabel);
        EXPECT_EQ(s.Phase2Caption, c.phase2);
        EXPECT_EQ(s.Phase3Caption, c.phase3);
        EXPECT_EQ(s.SignatureEnabled, c.signature);
        EXPECT_EQ(record().SignatureDone, c.signed_);
        EXPECT_EQ(record().SignedFileName, c.signed_ ? "IT01234567890_00A1B.xml" : "");
        EXPECT_EQ(record().SignatureDate, c.signed_ ? "05/03/2019" : "");
    }
    // Not an electronic invoice: no "digitale (Xml)".
    CurrentDocumentHeader.REC.FatturaPaOk = false;
    // Without a series the number loses its "/B". Together with the missing "digitale (Xml)" this
    // leaves two blanks before "N.12".
    SetCurrentSeriesIndex(0);
    // Fills phase 1 again without preparing the whole record, which is enough for the caption.
    FillIssuedPhase1FromDocument();
    EXPECT_EQ(IssuedEInvoiceArchive.Phase1Caption, "Fase 1 - Emissione del documento  N.12 Anno 2019 di ALFA BETA SRL");
}

TEST_F(IssuedEInvoiceArchiveTest, CreationCopiesTheInvoiceAndItsViewableCopy)
{
    writeFile("Xml/IT01234567890_00A1B.xml", "<x/>");
    // The name of the viewable copy is made from the Xml file's name, with a blank before the
    // second underscore. Both files must use the same base name for the copy to be found.
    writeFile("Xml/Visualizza_Fattura _IT01234567890_00A1B.html", "<html/>");
    // The last two fields are kept apart because they do not go together: a private invoice names
    // its Xml as the signed file but leaves phase 2 open, while switching the signature off does
    // both.
    struct Case {
        const char* name;
        bool viewable, duplicate, privateInvoice, signature;
        bool signedIsXml, phase2;
    };
    const Case cases[] = {
        {"plain, to sign", false, false, false, true, false, false},
        {"viewable copy and exchange duplicate", true, true, false, true, false, false},
        {"private invoice", false, false, true, true, true, false},
        {"signature off", false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so that a file copied by the previous case cannot satisfy the
        // checks of the next.
        QDir(path("Xml/Anno_2019")).removeRecursively();
        // The exchange folder not there yet: the first copy into it makes it.
        QDir(ExchangeFolder).removeRecursively();
        CreateViewableEInvoiceCopy = c.viewable;
        DuplicateEInvoicesToExchange = c.duplicate;
        EInvoiceSignatureOption = c.signature;
        ASSERT_TRUE(RecordIssuedEInvoiceCreated(XmlFolder + "IT01234567890_00A1B.xml", "Fattura", c.privateInvoice));
        const IssuedEInvoiceRecord r = stored();
        EXPECT_TRUE(r.EmissionDone);
        // The record keeps the bare number, without the series that the phase 1 caption shows.
        EXPECT_EQ(r.Number, "12");
        EXPECT_EQ(r.Date, "05/03/2019");
        EXPECT_EQ(r.XmlFileName, "IT01234567890_00A1B.xml");
        EXPECT_EQ(r.SignedFileName, c.signedIsXml ? "IT01234567890_00A1B.xml" : "");
        EXPECT_EQ(r.SignatureDone, c.phase2);
        EXPECT_TRUE(fileExists("Xml/Anno_2019/IT01234567890_00A1B.xml"));
        EXPECT_EQ(fileExists("Xml/Anno_2019/Visualizza_Fattura _IT01234567890_00A1B.html"), c.viewable);
        EXPECT_EQ(fileExists("Scambio/IT01234567890_00A1B.xml"), c.duplicate);
        // The viewable copy reaches the exchange folder only when both options are on; duplicating
        // alone sends just the Xml.
        EXPECT_EQ(fileExists("Scambio/Visualizza_Fattura _IT01234567890_00A1B.html"), c.duplicate && c.viewable);
    }
    // No case may show a message, not even when the exchange folder has to be made.
    EXPECT_TRUE(dialogs().shown().empty());
}

// Two issued invoices written under one file name (the second invoice of the year given the first's
// name again): each keeps its own invoice and its own viewable copy, in the year folder and in the
// exchange folder, and each record names its own.
TEST_F(IssuedEInvoiceArchiveTest, TwoInvoicesOfOneNameKeepTheirOwnViewableCopies)
{
    CreateViewableEInvoiceCopy = true;
    DuplicateEInvoicesToExchange = true;
    // Both invoices arrive as the same file in the Xml folder. The first keeps its name in the
    // year folder, the second is filed with "_2" before the extension, and the viewable copy gets
    // the same addition so that the pair still belongs together.
    const struct {
        int number;
        const char* xml;
        const char* html;
        const char* kept;
        const char* viewable;
    } cases[] = {
        {12, "<x>12</x>", "<html>12</html>", "IT01234567890_00A1B.xml", "Visualizza_Fattura _IT01234567890_00A1B.html"},
        {13, "<x>13</x>", "<html>13</html>", "IT01234567890_00A1B_2.xml",
         "Visualizza_Fattura _IT01234567890_00A1B_2.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // A new number makes this another document with its own record. Both number fields of the
        // header change, so that they agree.
        CurrentDocumentHeader.REC.NumDoc = CurrentDocumentHeader.REC.NUM_FATT = c.number;
        writeFile("Xml/IT01234567890_00A1B.xml", c.xml);
        writeFile("Xml/Visualizza_Fattura _IT01234567890_00A1B.html", c.html);
        ASSERT_TRUE(RecordIssuedEInvoiceCreated(XmlFolder + "IT01234567890_00A1B.xml", "Fattura", false));
        EXPECT_EQ(stored().XmlFileName, QString::fromLatin1(c.kept));
    }
    // A second pass, run once both invoices are filed. Checked inside the first loop, the files of
    // invoice 12 would pass even if invoice 13 overwrote them afterwards.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        for (const char* folder : {"Xml/Anno_2019/", "Scambio/"}) {
            EXPECT_EQ(readFile(QString::fromLatin1(folder) + QString::fromLatin1(c.kept)), QByteArray(c.xml));
            EXPECT_EQ(readFile(QString::fromLatin1(folder) + QString::fromLatin1(c.viewable)), QByteArray(c.html));
        }
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

// Follows one invoice through all five phases. Import files the first two at once with the
// document's date, 05/03/2019; each later operation files its own phase with the working date,
// 08/03/2019.
TEST_F(IssuedEInvoiceArchiveTest, LaterPhasesAreFiledWithTheWorkingDate)
{
    writeFile("Xml/IT01234567890_00A1B.xml", "<x/>");
    writeFile("Xml/IT01234567890_00A1B.xml.p7m", "firmato");
    ASSERT_TRUE(RecordImportedIssuedEInvoice(XmlFolder + "IT01234567890_00A1B.xml",
                                             XmlFolder + "IT01234567890_00A1B.xml.p7m"));
    IssuedEInvoiceRecord r = stored();
    EXPECT_TRUE(r.EmissionDone && r.SignatureDone);
    EXPECT_EQ(r.SignedFileName, "IT01234567890_00A1B.xml.p7m");
    EXPECT_EQ(r.SignatureDate, "05/03/2019");
    EXPECT_TRUE(fileExists("Xml/Anno_2019/IT01234567890_00A1B.xml.p7m"));
    // The summary joins the numbers of the phases done with hyphens, then gives the Xml and the
    // signed file names, each closed by a bar.
    EXPECT_EQ(BuildIssuedEInvoicePhaseSummary(), "1-2|IT01234567890_00A1B.xml|IT01234567890_00A1B.xml.p7m|");

    // A signed file is filed only when one is chosen; its dialog offers the invoice's own files first.
    const IssuedEInvoiceFiles files = GetIssuedXmlFileForSignature();
    EXPECT_EQ(files.xmlPath, EInvoiceYearFolder + "/IT01234567890_00A1B.xml");
    // No file is picked yet, so the dialog comes back empty. The call must then return false and
    // leave the signature filed by the import as it was.
    EXPECT_FALSE(RecordIssuedSignedFile(files.recordPath));
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().title, "File dopo la firma digitale");
    EXPECT_TRUE(requests.back().filter.startsWith(
        "FatturaPA.p7m|IT01234567890_00A1B*.p7m|FatturaPA.*|IT01234567890_00A1B*.*|File p7m|*.p7m|Tutti"));
    EXPECT_EQ(stored().SignatureDate, "05/03/2019");
    // From here on the fixture's dialog returns this file, and the signature date moves to the
    // working date.
    picked = XmlFolder + "IT01234567890_00A1B.xml.p7m";
    EXPECT_TRUE(RecordIssuedSignedFile(files.recordPath));
    EXPECT_EQ(stored().SignatureDate, "08/03/2019");

    IssuedEInvoiceRecord withChannel = stored();
    // A channel left from an earlier sending. Filing a transmission without naming a channel must
    // set it back to 0, or the record would describe the wrong sending.
    withChannel.Channel = 3;
    ASSERT_TRUE(SaveIssuedEInvoiceRecord(files.recordPath, withChannel));
    ASSERT_TRUE(RecordIssuedTransmission());
    r = stored();
    EXPECT_TRUE(r.TransmissionDone);
    EXPECT_EQ(r.TransmissionDate, "08/03/2019");
    EXPECT_EQ(r.Channel, 0);

    ASSERT_TRUE(RecordIssuedTimeStamp(files.recordPath, "lotto.tsd"));
    r = stored();
    EXPECT_TRUE(r.PreservationDone);
    EXPECT_EQ(r.TimeStampDate, "08/03/2019");
    // Notifications are marked by hand, as no operation used here files phase 4; the summary can
    // then show all five numbers.
    r.NotificationsDone = true;
    ASSERT_TRUE(SaveIssuedEInvoiceRecord(files.recordPath, r));
    EXPECT_EQ(BuildIssuedEInvoicePhaseSummary(),
              "1-2-3-4-5|IT01234567890_00A1B.xml|IT01234567890_00A1B.xml.p7m|");

    // The signed file exists and the time stamp was filed above, so the invoice comes back as
    // preserved, with the full path of its signed file.
    EInvoicePreservationOption = true;
    const IssuedPreservationFiles preservation = GetIssuedRecordFilesForPreservation();
    EXPECT_TRUE(preservation.hasSigned);
    EXPECT_TRUE(preservation.preserved);
    EXPECT_EQ(preservation.signedPath, EInvoiceYearFolder + "/IT01234567890_00A1B.xml.p7m");
    EXPECT_EQ(preservation.xmlFileName, "IT01234567890_00A1B.xml");
}

// Names read from the record stay in the year folder: one that is no file of it is refused and named.
TEST_F(IssuedEInvoiceArchiveTest, FileNamesFromTheRecordNeverLeaveTheYearFolder)
{
    const QString recordPath = PrepareIssuedEInvoiceRecord();
    // The parent of the test's base folder, a real place outside the year folder from which the
    // names to try are built.
    const QString outside = QFileInfo(QDir(base()).absolutePath()).absolutePath();
    for (const QString& hostile : test::HostileFileNames(outside)) {
        // A line of the record holds no control character.
        if (std::any_of(hostile.begin(), hostile.end(), [](QChar c) { return c.unicode() < 32; }))
            continue;
        SCOPED_TRACE(test::Printable(hostile));
        IssuedEInvoiceRecord r = stored();
        // Both phases are marked done, so that both names are in use when the paths are put
        // together.
        r.EmissionDone = true;
        r.SignatureDone = true;
        r.XmlFileName = hostile;
        r.SignedFileName = hostile;
        ASSERT_TRUE(SaveIssuedEInvoiceRecord(recordPath, r));
        // Cleared for each name, since the message looked for below has to quote this name and not
        // an earlier one.
        dialogs().Clear();
        const IssuedEInvoiceFiles files = GetIssuedEInvoiceFiles();
        // An empty path is the refusal: callers get nothing to open, instead of a path that leads
        // elsewhere.
        EXPECT_TRUE(files.xmlPath.isEmpty()) << files.xmlPath.toStdString();
        EXPECT_TRUE(files.signedPath.isEmpty()) << files.signedPath.toStdString();
        EXPECT_TRUE(GetIssuedRecordFilesForPreservation().signedPath.isEmpty());
        EXPECT_TRUE(dialogs().texts().join("|").contains("Nome file \"" + hostile + "\" non valido"))
            << dialogs().texts().join("|").toStdString();
    }
}

// Hidden phases keep what was filed: a save from the form or a phase operation must not erase the
// time stamp or the notifications.
TEST_F(IssuedEInvoiceArchiveTest, HiddenPhasesSurviveASave)
{
    PrepareIssuedEInvoiceRecord();
    IssuedEInvoiceRecord r = record();
    r.PreservationDone = true;
    r.TimeStampFileName = "marca.tsr";
    r.TimeStampDate = "06/03/2019";
    r.TransmissionDone = true;
    r.NotificationsDone = true;
    // The five cells of a notification are its number, date, kind, file name and note.
    r.Notifications[0] = {"1", "07/03/2019", "3", "IT01234567890_00A1B_RC_001.xml", ""};
    ASSERT_TRUE(SaveIssuedEInvoiceRecord(IssuedEInvoiceRecordFileName(), r));

    // Switching preservation off hides phase 5, and a document that is not an electronic invoice
    // hides the transmission panel. The filed data of both must come through the saves below.
    EInvoicePreservationOption = false;
    CurrentDocumentHeader.REC.FatturaPaOk = false;
    // The script is installed first and runs when the record form opens further down. It ticks
    // phase 1 and saves, which writes the whole record and not just the panels that are visible.
    test::ScriptModalForm<TFormConXml>([](TFormConXml& f) {
        EXPECT_TRUE(f.Panel_Conservazione->isHidden());
        EXPECT_TRUE(f.Panel_Trasmissione->isHidden());
        f.CheckBox_Fase1->setChecked(true);
        f.Button_SalvaClick();
        return 0;
    });
    ASSERT_TRUE(EditIssuedEInvoiceArchiveRecord());
    // A second way of writing the same record, without the form. It too must keep the parts it
    // does not deal with.
    ASSERT_TRUE(RecordIssuedTransmission());
    const IssuedEInvoiceRecord back = stored();
    EXPECT_TRUE(back.EmissionDone);
    EXPECT_TRUE(back.PreservationDone);
    EXPECT_EQ(back.TimeStampFileName, "marca.tsr");
    EXPECT_TRUE(back.NotificationsDone);
    EXPECT_EQ(back.Notifications[0][3], "IT01234567890_00A1B_RC_001.xml");
}

TEST_F(IssuedEInvoiceArchiveTest, TheNotificationTableTakesFilesAndRows)
{
    PrepareIssuedEInvoiceRecord();
    // The dialog for choosing a notification builds its filter from this name, as the check on the
    // filter shows further down.
    record().XmlFileName = "IT01234567890_00A1B.xml";
    record().NotificationsDone = true;
    record().Notifications[0] = {"1", "07/03/2019", "3", "IT01234567890_00A1B_RC_001.xml", "consegnata"};
    record().Notifications[1] = {"2", "09/03/2019", "3a", "", "seconda"};
    ASSERT_TRUE(SaveIssuedEInvoiceArchiveRecord());
    writeFile("Xml/IT01234567890_00A1B_NS_001.xml", "<n/>");

    // The form is one shared object, so it may still show what an earlier test left. It is opened
    // through the fixture, which prepares the record again before the form shows it.
    TFormConXml& form = IssuedEInvoiceFormInstance();
    openRecordForm(form, [] { PrepareIssuedEInvoiceRecord(); });
    // Opening the form also loads the first notification into the edit fields: its note appears,
    // and kind 3 gives the label for a delivery receipt.
    EXPECT_EQ(form.Ed_NotAnnotazioni->text(), "consegnata");
    EXPECT_EQ(form.Label_NotFile->text(), "File \"Ricevuta di consegna\"");

    // A kind that is no number is said and read as 0.
    form.LoadNotificationRow(2);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("Valore numerico errato (3a)"));
    EXPECT_EQ(form.Label_NotFile->text(), "File Notifica ...");

    // The chosen notification sets its kind and label and is written into the row.
    picked = XmlFolder + "IT01234567890_00A1B_NS_001.xml";
    // This function counts rows from 1 and the grid from 0, so row 3 is checked as item row 2
    // below.
    form.LoadNotificationRow(3);
    test::RealClick(form.Button_NotSel);
    EXPECT_EQ(requests.back().filter.left(47), "FatturaPA.Xml|IT01234567890_00A1B*.Xml|FatturaP");
    // The kind comes from the file name: the "_NS_" part makes it 1, a rejection notice. The row
    // was empty, so it also receives its number, 3, and the file is copied into the year folder.
    EXPECT_EQ(form.Label_NotFile->text(), "File \"Notifica di scarto\"");
    EXPECT_EQ(form.Grid_Notifiche->item(2, 2)->text(), "1");
    EXPECT_EQ(form.Grid_Notifiche->item(2, 3)->text(), "IT01234567890_00A1B_NS_001.xml");
    EXPECT_EQ(form.Grid_Notifiche->item(2, 0)->text(), "3");
    EXPECT_TRUE(fileExists("Xml/Anno_2019/IT01234567890_00A1B_NS_001.xml"));

    // "+" adds a numbered row; emptying the last row with content shortens what is saved.
    const int rows = form.Grid_Notifiche->rowCount();
    test::RealClick(form.Button_AddRow);
    ASSERT_EQ(form.Grid_Notifiche->rowCount(), rows + 1);
    EXPECT_EQ(form.Grid_Notifiche->item(rows, 0)->text(), QString::number(rows + 1));
    // Row 3 is loaded again because clearing works on the row held in the edit fields, and adding
    // a row may have changed which one that is.
    form.LoadNotificationRow(3);
    test::RealClick(form.Button_ClearRow);
    EXPECT_EQ(form.Grid_Notifiche->item(2, 0)->text(), "");
    EXPECT_EQ(form.Ed_NotFile->text(), "");
    form.Button_SalvaClick();
    // Reads the form's fields back into the record in memory, which the next call writes to disk.
    // With row 3 emptied, row 2 is the last with content, so two rows are saved and loading adds
    // the spare ones.
    form.ReadRecord();
    ASSERT_TRUE(SaveIssuedEInvoiceArchiveRecord());
    const IssuedEInvoiceRecord back = stored();
    EXPECT_EQ(back.Notifications[1][4], "seconda");
    EXPECT_EQ(back.Notifications.size(), 2u + kNotificationSpareRows);  // two rows read, five spare
}

// The record form asks to save only when a field really changed.
TEST_F(IssuedEInvoiceArchiveTest, TheFormAsksOnlyForRealChanges)
{
    // Each case has a name, what the user does, the answer to the save question, with -1 where no
    // question may appear, and whether the record must end up saved.
    const std::vector<test::SaveQuestionCase<TFormConXml>> cases = {
        {"nothing changed", [](TFormConXml& f) { f.Button_ChiudiClick(); }, -1, false},
        {"changed and changed back, a row added",
         [](TFormConXml& f) {
             // The question depends on comparing contents, not on whether a field was touched. A
             // value put back and an added row without content are therefore no change.
             f.Ed_DataTrasm->setText("x");
             f.Ed_DataTrasm->setText("");
             f.Button_AddRowClick();
             f.Button_ChiudiClick();
         },
         -1, false},
        {"changed, saved by the answer",
         [](TFormConXml& f) {
             f.CheckBox_Fase3->setChecked(true);
             f.Button_ChiudiClick();
         },
         kAnswerYes, true},
        {"a cell changed, not saved",
         [](TFormConXml& f) {
             // Column 4 is the note of the notification, so a change made in the table alone is
             // enough to bring up the question.
             SetGridCellText(f.Grid_Notifiche, 0, 4, "nota");
             f.Button_ChiudiClick();
         },
         kAnswerNo, false},
        {"saved", [](TFormConXml& f) { test::RealClick(f.Button_Salva); }, -1, true},
    };
    // The year folder is prepared for the cases too, so a missing record file means that nothing
    // was saved and not that its folder was absent.
    expectSaveQuestions(cases, EditIssuedEInvoiceArchiveRecord, IssuedEInvoiceRecordFileName,
                        PrepareEInvoiceYearFolder);

    // "Annulla" keeps the form open; phase 5 is copied and pasted within the run.
    EInvoicePreservationOption = true;
    TFormConXml& form = IssuedEInvoiceFormInstance();
    openRecordForm(form, [] { PrepareIssuedEInvoiceRecord(); });
    expectTimeStampCopyPaste(form, form.Ed_FileMarca, form.Ed_DataMarca, "06/03/2019");
    form.Ed_Data->setText("05/03/2019");
    // The button copies the document's date into the transmission date, which saves typing it when
    // both happened on the same day.
    form.Button_DataTrasmDocClick();
    EXPECT_EQ(form.Ed_DataTrasm->text(), "05/03/2019");
    expectCancelKeepsTheFormOpen(form);
}

}  // namespace
}  // namespace zel
