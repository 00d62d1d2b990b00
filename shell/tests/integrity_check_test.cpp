// The archive integrity check: when the start-up offers it, the run over the master-data archives
// and the document kinds, its report, and the reserved diagnostic page.
#include "shell/integrity_check.h"

#include "archive/archive_load.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/sample_archive.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/text_file_window.h"
#include "core/slot_file.h"
#include "documents/document_checks.h"
#include "shell/startup_state.h"
#include "shell/system_settings.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

#include <functional>
#include <set>
#include <vector>

namespace zel {
namespace {

// The fixture replaces the document check and the modal windows with recorders, so a test sets
// `act`, `documentsPerKind` and the archives, opens the check and then reads what was recorded.
// With `act` empty the window is answered by starting the run.
class IntegrityCheckTest : public test::ArchiveFolderTest {
protected:
    // Today is fixed at 20/01/2026, which the expected report headings and day keys rely on. The
    // last check's day and duration start at zero, so a test about the notice or the due date sets
    // its own.
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        TodayDay = 20;
        TodayMonth = 1;
        TodayYear = 2026;
        LastArchiveCheckKey() = 0;
        LastArchiveCheckDuration() = 0;
        checkedKinds.clear();
        // The document check is a hook, so no document files are needed here. With
        // `documentsPerKind` at 0 it leaves the counter and the series list alone, which is what
        // makes the closing message come without a count.
        DocumentArchiveCheck = [this](int kind, int first, int last) {
            checkedKinds.push_back(kind);
            EXPECT_FALSE(MultiUserMode);  // the run takes no slots
            CurrentDocumentKind = kind;    // the checks move the document context
            if (documentsPerKind > 0) {
                CheckedDocumentCount += documentsPerKind;
                // Builds the piece the findings file later shows: kind 4, first year 2026 and two
                // documents give " - K4 2026/A(2) ".
                CheckedSeriesList += QStringLiteral(" - K%1 %2/A(%3) ").arg(kind).arg(first).arg(documentsPerKind);
            }
            (void)last;
        };
        // A test that needs the window to show says so through `shown` or a script of its own.
        test::ScriptModalFormIfShown<TFormCntArc>([this](TFormCntArc& form) { return runCheckForm(form); });
    }
    // The check's window, answered by `act` or else by "Controlla".
    int runCheckForm(TFormCntArc& form)
    {
        shown.push_back(form.metaObject()->className());
        form.show();
        // `act` may close the window itself or leave it open; both are accepted.
        if (act)
            act(form);
        else
            test::RealClick(form.BitBtnControlla);
        // A click may already have closed the window. Rejecting it only while visible keeps the
        // result that the click set, and an `act` that closes nothing still ends the window.
        if (form.isVisible())
            form.reject();
        return form.result();
    }
    // The check's window, and the list of what it found, which is read and closed.
    void scriptCheckAndReport()
    {
        // Needed by a test that expects findings, since the script installed in SetUp knows just
        // the check's window. Both windows add to `shown`, so their order can be compared as well.
        test::ScriptModalForms(test::On<TFormCntArc>([this](TFormCntArc& form) { return runCheckForm(form); }),
                               test::On<TFormAgg>([this](TFormAgg& report) {
                                   shown.push_back(report.metaObject()->className());
                                   reports << report.Memo1->toPlainText();
                                   return int(QDialog::Rejected);
                               }));
    }
    // The runner goes first because its script holds this fixture. The mode flags and the four
    // archives are globals and would otherwise carry over into the next test.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        MultiUserMode = false;
        IsServerStation = false;
        ArticlesArchive.reset();
        CustomersArchive.reset();
        SuppliersArchive.reset();
        ContactsArchive.reset();
        ArchiveFolderTest::TearDown();
    }

    // An archive in memory and on disk whose elements carry these codes.
    void makeArchive(ArchiveDescriptor& descriptor, Tarchivio kind, const QString& name, const QString& plural,
                     const std::vector<int>& codes)
    {
        NewArchiveDescriptor(descriptor, kind, name);
        // The plural name is what the report prints in its heading, as in "Errori su archivio
        // Articoli".
        descriptor->DAT.NomeElementi2p = plural;
        // The field widths 16 and 4 add up to 20, the record length the file is written with
        // below; change them together.
        test::SetSampleFields(*descriptor, {{"Nome", 16}, {"Altro", 4}});
        std::vector<test::RecordSpec> rows;
        for (int code : codes) {
            test::AddSampleElement(*descriptor, code, {"Nome " + QString::number(code)});
            // The row takes its text from the element just added, so memory and disk hold the same
            // record, duplicates included.
            rows.push_back({code, descriptor->Elements.last()->STR_ELEM.text()});
        }
        test::WriteRecordFile(descriptor.get(), GetRecordClassOfLength(20), rows);
    }
    // Customers and suppliers get distinct codes, so findings can come just from the articles or
    // contacts passed in.
    void makeArchives(const std::vector<int>& articleCodes, const std::vector<int>& contactCodes)
    {
        makeArchive(CustomersArchive, AClienti7, "CLIENTI", "Clienti", {1, 2});
        makeArchive(SuppliersArchive, AFornitori7, "FORNITOR", "Fornitori", {1, 2});
        makeArchive(ArticlesArchive, AArticoli78, "ARTICOLI", "Articoli", articleCodes);
        makeArchive(ContactsArchive, APersonale78, "CONTATTI", "Contatti", contactCodes);
    }
    // A set drops repeated codes, so its size tells whether duplicates remain: codes 1, 2, 2 give
    // 2, and 3 once the repeated one has been renumbered.
    static std::set<int> codes(const ArchiveDescriptor& archive)
    {
        std::set<int> set;
        for (const ELEM& element : archive->Elements)
            set.insert(element.CodiceInt);
        return set;
    }

    std::vector<int> checkedKinds;
    int documentsPerKind = 0;
    std::vector<QString> shown;
    QStringList reports;  // the texts of the lists of findings shown
    std::function<void(TFormCntArc&)> act;
};

// The start-up call passes 0 and depends on the periodic option, the network mode and the days
// elapsed; the menu call passes 1 and skips the due date.
TEST_F(IntegrityCheckTest, TheStartUpOffersTheCheckOnlyWhenItIsDue)
{
    act = [](TFormCntArc& form) {
        EXPECT_TRUE(form.LabelTitolo->isVisible());
        test::RealClick(form.BitBtnChiudi);
    };
    const int today = MakeDateKey35(20, 1, 2026);
    struct Case {
        bool periodic, multiUser;
        int lastKey;
        bool opens;
    };
    // The limit lies between the first two rows: a key 15 below today's opens the window, 14 does
    // not. The last two rows are old enough but lack the network mode or the periodic option.
    for (const Case& c : std::vector<Case>{{true, true, today - 15, true},
                                           {true, true, today - 14, false},
                                           {true, false, today - 15, false},
                                           {false, true, today - 15, false}}) {
        shown.clear();
        ArchiveIntegrityCheck = c.periodic;
        MultiUserMode = c.multiUser;
        // A network case is run as the server station, so the table leaves the client station to
        // the end of the test.
        IsServerStation = c.multiUser;
        LastArchiveCheckKey() = c.lastKey;
        ShowArchiveIntegrityCheck(0);
        EXPECT_EQ(shown.size(), c.opens ? 1u : 0u) << c.periodic << c.multiUser << c.lastKey;
        // "Chiudi" records nothing: the check stays due.
        EXPECT_EQ(LastArchiveCheckKey(), c.lastKey);
    }
    // The main window storing its start page at exit leaves the day of the last check alone.
    LastArchiveCheckKey() = today;
    StartPage = 5;
    OutlookPageIndex = 4;
    StoreMainWindowSettings();
    EXPECT_EQ(LastArchiveCheckKey(), today);

    // The menu always offers it, without the title line; a client station never.
    MultiUserMode = false;
    act = [](TFormCntArc& form) {
        EXPECT_FALSE(form.LabelTitolo->isVisible());
        test::RealClick(form.BitBtnChiudi);
    };
    shown.clear();
    ShowArchiveIntegrityCheck(1);
    EXPECT_EQ(shown.size(), 1u);
    MultiUserMode = true;
    IsServerStation = false;
    ShowArchiveIntegrityCheck(1);
    // `shown` was not cleared after the menu call before, so a count still at 1 means the client
    // station opened nothing.
    EXPECT_EQ(shown.size(), 1u);
}

// Covers the notice built from the last check's day and duration, and the controls that depend on
// the two check boxes.
TEST_F(IntegrityCheckTest, TheNoticeAndTheControlsFollowTheCheckBoxes)
{
    LastArchiveCheckKey() = MakeDateKey35(5, 1, 2026);
    // The duration is a fraction of a day stored with a negative sign: 65 seconds are 65/86400,
    // shown as 0:01:05.
    LastArchiveCheckDuration() = -(65.0 / 86400.0);
    act = [](TFormCntArc& form) {
        EXPECT_EQ(form.LabelAvviso->text(), "Attenzione!\nL'operazione può richiede alcuni minuti \n"
                                            "(ultimo controllo 05/01/2026 tempo impiegato 0:01:05)");
        EXPECT_EQ(form.SpinEditDallAnno->value(), 2026);
        // The click lands near the left edge, on the box itself, because a check box ignores
        // clicks beyond its label when it is laid out wider.
        test::RealClick(form.CheckBoxDocumenti, QPoint(6, form.CheckBoxDocumenti->height() / 2));
        EXPECT_FALSE(form.SpinEditDallAnno->isVisible());
        EXPECT_TRUE(form.BitBtnControlla->isVisible());
        test::RealClick(form.CheckBoxAnagrafica, QPoint(6, form.CheckBoxAnagrafica->height() / 2));
        EXPECT_FALSE(form.LabelAvviso->isVisible());
        EXPECT_FALSE(form.BitBtnControlla->isVisible());
        // One ticked box is enough to bring the button back; it need not be the one cleared last.
        test::RealClick(form.CheckBoxDocumenti, QPoint(6, form.CheckBoxDocumenti->height() / 2));
        EXPECT_TRUE(form.BitBtnControlla->isVisible());
        test::RealClick(form.BitBtnChiudi);
    };
    ShowArchiveIntegrityCheck(1);
    // With a key of 99 the bracketed line is left out, although the duration is still set.
    LastArchiveCheckKey() = 99;
    EXPECT_EQ(ArchiveCheckNotice(), "Attenzione!\nL'operazione può richiede alcuni minuti \n");
}

// Runs the whole check twice over clean archives, first as a server station with no documents
// counted, then on a single station with 7000.
TEST_F(IntegrityCheckTest, WithoutFindingsTheRunSaysSoWithOrWithoutDocuments)
{
    makeArchives({1, 2}, {1, 2});
    // The hook leaves the kind at 5, the last one run, so finding 2 again afterwards proves that
    // the run restored it.
    CurrentDocumentKind = 2;
    CurrentDocumentYear = 2024;
    MultiUserMode = true;
    IsServerStation = true;
    StationCount = 3;
    StationNumber = 1;
    RetryLimit = 5;
    // The network run needs its slot record in place first, hence the assertion that stops the
    // test here.
    ASSERT_TRUE(CreaRecMultiUt());
    ShowArchiveIntegrityCheck(1);
    // The order of the kinds is part of the expectation, not just the set of them.
    EXPECT_EQ(checkedKinds, std::vector<int>({4, 3, 2, 1, 7, 6, 5}));
    EXPECT_TRUE(MultiUserMode);
    EXPECT_EQ(CurrentDocumentKind, 2);  // the context is put back
    EXPECT_EQ(CurrentDocumentYear, 2024);
    EXPECT_EQ(dialogs().texts().last(), "Controllo Terminato, non è stata trovata nessuna anomalia sugli archivi");
    EXPECT_EQ(LastArchiveCheckKey(), MakeDateKey35(20, 1, 2026));
    // A finished run stores its duration as zero or a negative fraction of a day, the sign the
    // notice test uses.
    EXPECT_LE(LastArchiveCheckDuration(), 0.0);

    MultiUserMode = false;
    ThousandsSeparatorMode = 0;
    // Seven kinds at 1000 documents make 7000, written "7.000" with this separator mode.
    documentsPerKind = 1000;
    ShowArchiveIntegrityCheck(1);
    EXPECT_EQ(dialogs().texts().last(),
              "Controllo Terminato (controllati 7.000 documenti), non è stata trovata nessuna anomalia sugli archivi");
}

// Duplicates in the articles hold back the check of the contacts, so a second run is needed before
// those are repaired too.
TEST_F(IntegrityCheckTest, DuplicatesInTheArticlesSkipTheUserArchiveAndShowTheReport)
{
    makeArchives({1, 2, 2}, {5, 5});
    documentsPerKind = 2;
    act = [](TFormCntArc& form) {
        // Master data only.
        test::RealClick(form.CheckBoxDocumenti, QPoint(6, form.CheckBoxDocumenti->height() / 2));
        test::RealClick(form.BitBtnControlla);
    };
    scriptCheckAndReport();
    ShowArchiveIntegrityCheck(1);
    EXPECT_TRUE(checkedKinds.empty());
    // Three distinct codes for three articles: the second 2 was given another code.
    EXPECT_EQ(codes(ArticlesArchive).size(), 3u);  // repaired
    // Both contacts still carry 5. Had they been examined, the set would hold two codes.
    EXPECT_EQ(codes(ContactsArchive).size(), 1u);  // not looked at
    EXPECT_EQ(shown, std::vector<QString>({"zel::TFormCntArc", "zel::TFormAgg"}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("***** Errori su archivio Articoli rilevati il 20/01/2026")) << reports[0].toStdString();
    const QStringList texts = dialogs().texts();
    EXPECT_TRUE(texts.contains("Uscire dal programma e rientrare per consentire la riattivazione degli archivi"));
    EXPECT_FALSE(texts.join('\n').contains("Estratti Conto"));

    // Duplicated customers add the advice on the statements; documents checked add their counts.
    shown.clear();
    // Without `act` the window keeps its documents box ticked, so this run also calls the document
    // hook.
    act = nullptr;
    makeArchive(CustomersArchive, AClienti7, "CLIENTI", "Clienti", {3, 3});
    ShowArchiveIntegrityCheck(1);
    EXPECT_EQ(codes(ContactsArchive).size(), 2u);  // the articles were clean this time
    ASSERT_EQ(reports.size(), 2);  // the list of findings shows again
    EXPECT_TRUE(reports[1].contains("***** Errori su archivio Clienti rilevati il 20/01/2026"));
    EXPECT_TRUE(dialogs().texts().last().startsWith("Si consiglia di controllare successivamente gli Estratti Conto"));
    QFile errors(GetArchiveErrorFileName());
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QString list = QString::fromLatin1(errors.readAll());
    EXPECT_TRUE(list.contains(">>> Controllati [ - K4 2026/A(2) "));
    // Seven kinds with two documents make 14. Both line endings are accepted, as the file may be
    // written with either.
    EXPECT_TRUE(list.contains(">>> 14 doc. controllati, \r\n") || list.contains(">>> 14 doc. controllati, \n"));
}

// The page reads a row file directly, so the test supplies a small file, its name and a decoder
// through the document services.
TEST_F(IntegrityCheckTest, TheReservedPageListsTheRowRecordsOfAYear)
{
    const QString rows = path("Dati/Archivi/DT_26A1.DTT");
    // Two blank records, told apart by their first byte, 7 and 8, which the decoder below returns
    // as the document number.
    QByteArray bytes(2 * DocumentDetailRecordSize, '\0');
    bytes[0] = 7;
    bytes[DocumentDetailRecordSize] = 8;
    writeFile("Dati/Archivi/DT_26A1.DTT", bytes);
    // The path exists for a single combination of kind, year and extension, so a wrong choice on
    // the page leads to a missing file and an empty grid.
    DocumentServices().BuildDocumentFileName = [&](const QString& extension, bool) {
        return CurrentDocumentKind == 2 && CurrentDocumentYear == 2026 && extension == "DTT" ? rows : path("none.DTT");
    };
    DocumentServices().ReadDetailRecord = [](const QByteArray& record) {
        DocumentDetailRecord detail;
        detail.NumDoc = record[0];
        detail.ArticleCode = QStringLiteral("ART");
        detail.Quantity = 2.5;
        return std::optional<DocumentDetailRecord>(detail);
    };
    act = [](TFormCntArc& form) {
        test::RealDoubleClick(form.LabelAvviso);
        // The double click is ignored until the reserved commands are switched on; then the same
        // gesture turns to the second page.
        EXPECT_EQ(form.PageControl1->currentIndex(), 0);  // reserved commands off
        ReservedCommandsEnabled = true;
        test::RealDoubleClick(form.LabelAvviso);
        EXPECT_EQ(form.PageControl1->currentIndex(), 1);
        EXPECT_EQ(form.pos(), QPoint(1, 1));
        // Index 1 has to select kind 2, otherwise the file name above would not match.
        form.RadioGroupDocumento->setItemIndex(1);
        test::RealClick(form.BitBtnLeggi);
        // A heading row plus two records.
        ASSERT_EQ(form.StringGrid1->rowCount(), 3);
        EXPECT_EQ(GridCellText(form.StringGrid1, 0, 6), "Quantità");
        // The first column counts records from 0, so grid row 2 shows 1, next to document number 8
        // from the second record.
        EXPECT_EQ(GridCellText(form.StringGrid1, 2, 0), "1");
        EXPECT_EQ(GridCellText(form.StringGrid1, 2, 1), "8");
        EXPECT_EQ(GridCellText(form.StringGrid1, 1, 4), "ART");
        EXPECT_FALSE(GridCellText(form.StringGrid1, 1, 6).isEmpty());
        // Another year has no file: the grid stays empty.
        form.SpinEditAnno->setValue(2025);
        test::RealClick(form.BitBtnLeggi);
        // The heading row goes too, so nothing of the earlier year stays on view.
        EXPECT_EQ(form.StringGrid1->rowCount(), 0);
        test::RealClick(form.BitBtnChiudi);
    };
    ShowArchiveIntegrityCheck(1);
    EXPECT_TRUE(dialogs().texts().isEmpty());
    ReservedCommandsEnabled = false;
}

}  // namespace
}  // namespace zel
