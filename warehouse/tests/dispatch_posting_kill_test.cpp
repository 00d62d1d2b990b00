// "Contabilizza" against other processes: a station editing an invoice keeps the posting off it,
// and a posting run killed at random moments and run again posts every invoice exactly once (stock
// movements, statement operations, due dates and journal registrations counted per invoice, the
// month totals equal to the sheets). ZEL_CRASH_TRIALS sets the kills (scripts/crash-saves runs many).

#include "accounting/due_date_posting.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/posting_locks.h"
#include "accounting/recorded_posting.h"
#include "accounting/tests/journal_totals_check.h"
#include "accounting/statement_operations.h"
#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "core/users_rights.h"
#include "core/warehouse_hooks.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "printing/dispatch_runs.h"
#include "printing/document_dispatch.h"
#include "printing/document_dispatch_dialog.h"
#include "documents/document_parameters.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/child_process.h"
#include "testsupport/crash_states.h"
#include "testsupport/kill_trials.h"
#include "warehouse/tests/article_ledger_balance.h"
#include "warehouse/tests/posted_areas.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/planted_links.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_posting.h"
#include "warehouse/warehouse_services.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <iostream>
#include <map>

namespace zel::dispatch_posting_kill_test {
namespace {

constexpr int kInvoices = 4;

// The globals of the fixture's folder, in the test and in its child processes alike.
void UsePostingFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    JournalFolder = ArchiveRootFolder;
    ExchangeFolder = DataFolder + "Scambio/";
    DocumentPostingDefaults = QStringLiteral("S|EIF01|04|S|EIF01|05|S|EIF01|04|");
    TodayDay = 10;
    TodayMonth = 5;
    TodayYear = 2024;
    WorkingYear = 2024;
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    SetWaitSecondsHandler([](double) {});
}

void BecomeStation(int station)
{
    MultiUserMode = true;
    StationCount = 10;
    StationNumber = station;
    StationName = QStringLiteral("Postazione%1").arg(station);
    RetryLimit = 3;
}

// Opens the dialog on the range and presses "Contabilizza" with every area ticked.
void RunContabilizza(int first, int last)
{
    test::ScriptModalForm<TFormFattSt>([&](TFormFattSt& form) {
        form.show();
        form.CheckBox13->setChecked(true);
        for (QCheckBox* box : {form.CheckBox1_Mag, form.CheckBox2_Eco, form.CheckBox4_Sca, form.CheckBox5_Pno})
            box->setChecked(true);
        test::RealClick(form.RadioButton4);
        form.SpinEdit1->setValue(first);
        form.SpinEdit2->setValue(last);
        test::RealClick(form.BitBtn6);
        form.hide();
        return int(QDialog::Rejected);
    });
    ShowDocumentDispatchDialog(1, last, 1);
    InstallModalFormRunner(nullptr);
}

// Opens the dialog on the range and presses "Scarica solo il Magazzino".
void RunStockOnly(int first, int last)
{
    test::ScriptModalForm<TFormFattSt>([&](TFormFattSt& form) {
        form.show();
        test::RealClick(form.RadioButton4);
        form.SpinEdit1->setValue(first);
        form.SpinEdit2->setValue(last);
        form.Button_SoloMagClick();
        form.hide();
        return int(QDialog::Rejected);
    });
    ShowDocumentDispatchDialog(1, last, 1);
    InstallModalFormRunner(nullptr);
}

test::ScriptedDialogHost* postingHost = nullptr;

// A station of the test folder with the real postings, printing nothing.
bool BecomePostingStation(const QStringList& arguments)
{
    ResetRegisteredState();
    postingHost = &test::InstallScriptedDialogHost();
    // "No" to posting again a document posted already: the rerun must complete, not repeat.
    postingHost->SetDefaultAnswer(kAnswerNo);
    UsePostingFolder(arguments.value(0));
    // The invoices' rows are of article "A", found by its code; the statements are made without asking.
    if (!test::OpenStandardArchivesAfresh())
        return false;
    CustomersArchive->DAT.CreatoEC_Ok = true;
    InstallDocumentServices();
    WarehouseServices().PostDocumentRowsToStock = PostDocumentRowsToStock;
    DispatchServices().PrintDocumentWithLayout = [](const QString&, bool, bool, int, bool) { return true; };
    return true;
}

int PostingRun(const QStringList& arguments)
{
    if (!BecomePostingStation(arguments))
        return 2;
    test::ChildReport(QStringLiteral("started"));
    RunContabilizza(1, kInvoices);
    // What the run told the user, for the test's report.
    return test::ChildReportTextsAndDone(postingHost->texts());
}

// Station 2 has the invoice open for editing until it is killed.
int EditingStation(const QStringList& arguments)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerNo);
    UsePostingFolder(arguments.value(0));
    BecomeStation(2);
    QString key;
    CurrentDocumentNumber = arguments.value(1).toInt();
    BuildDocumentLockKey(key);
    if (!TakeStationAliveLock() || !AcquireDocumentLock(key, false))
        return 3;
    test::ChildReport(QStringLiteral("held"));
    for (;;)
        WaitSeconds(1);
}

test::ChildRoutineRegistration g_postingRun("dispatch-posting-run", PostingRun);
test::ChildRoutineRegistration g_editingStation("dispatch-editing-station", EditingStation);

class DispatchPostingStationsTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A"}});
        UsePostingFolder(base());
        ASSERT_TRUE(QDir().mkpath(ExchangeFolder));
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                            "CS004\r\nClienti\r\nCS005\r\nIVA\r\n");
        CurrentDocumentKind = 1;
        DocumentParameters = DocumentParameterRecord();
        DocumentParameters.PostStockOnPrint = true;
        DocumentParameters.PostStatementOnPrint = true;
        DocumentParameters.PostDueDatesOnPrint = true;
        DocumentParameters.PostJournalOnPrint = true;
        ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(1)));
        for (int n = 1; n <= kInvoices; ++n)
            saveInvoice(1, n, [](Rec_TestFatt2v& h) {
                h.DestFattNom1 = QStringLiteral("Rossi & Figli");
                h.TipoDocForn2 = 3;
                h.sScadDoc = QStringLiteral("1|30/04/2024|122,00|");
                SetVatTotals(h);
            });
    }

    static Rec_TestFatt2v stored(int number) { return test::StoredDocument(1, number); }

    // What the ledgers hold of each invoice, and the month totals against the sheets.
    using Posted = test::PostedAreas;
    std::map<int, Posted> posted()
    {
        std::map<int, Posted> result;
        std::map<QString, int> stockByReference = test::StockMovementsByReference();
        ELEM* party = FindPartyForDocument(CustomersArchive.get(), 1, false);
        for (int n = 1; n <= kInvoices; ++n) {
            const Rec_TestFatt2v h = stored(n);
            Posted& p = result[n];
            p.stock = stockByReference[FormatDocumentNumberWithSeries().trimmed()];
            p.statement = CountDocumentStatementOperations(CustomersArchive.get(), party, n, 2024, 0);
            p.dueDates = CountDocumentDueDates(h.DestFattNom1, FormatDocumentNumberWithSeries(), h.DGG, h.DMM, h.DAA, 1);
            const QString reference = FormatDocumentReference(h.NomeDoc, GetDocumentNumberText(), h.DestFattNom1);
            for (const auto& [account, text] : {std::pair{"04", "(Imp)"}, {"05", "***IVA***"}, {"04", "(Tot)"}})
                p.journal += CountJournalRegistrations(h.DGG, h.DMM, h.DAA, QString::fromLatin1(account) + " x",
                                                       QStringLiteral("EIF01"), reference + QString::fromLatin1(text));
            p.marks = h.ScaricatoMag & 15;
        }
        return result;
    }

    void expectTotalsFollowTheSheets() { test::ExpectMonthTotalsFollowTheSheets({"04", "05"}, 2024, 4, 4); }
};

// Station 2 edits invoice 2 while station 1 posts 1 to 3: "No" to the lock's question leaves invoice
// 2 alone and says so; once station 2 is gone, the next run posts it.
TEST_F(DispatchPostingStationsTest, AnInvoiceOpenOnAnotherStationIsNotPosted)
{
    BecomeStation(1);
    ASSERT_TRUE(test::MakeSharedFiles());
    ASSERT_TRUE(TakeStationAliveLock());
    test::ChildProcess other;
    ASSERT_TRUE(other.Start("dispatch-editing-station", {base(), QStringLiteral("2")}));
    ASSERT_TRUE(other.WaitForReports(1, 60000));
    std::vector<int> stockPosted;
    WarehouseServices().PostDocumentRowsToStock = [&](const StockPostingRequest&) {
        stockPosted.push_back(CurrentDocumentNumber);
        return true;
    };
    DispatchServices().PrintDocumentWithLayout = [](const QString&, bool, bool, int, bool) { return true; };
    // Yes to create the statement archive, No to the lock's question.
    dialogs().QueueAnswer(kAnswerYes);
    dialogs().QueueAnswer(kAnswerNo);
    RunContabilizza(1, 3);
    EXPECT_EQ(stockPosted, (std::vector<int>{1, 3}));
    EXPECT_EQ(int(stored(1).ScaricatoMag), 15);
    EXPECT_EQ(int(stored(2).ScaricatoMag), 0);
    const QString texts = dialogs().texts().join(u'\n');
    EXPECT_TRUE(texts.contains("La Fattura N.2. risulta occupato dalla postazione N° 2 - Postazione2. Riprovo?"))
        << texts.toStdString();
    EXPECT_TRUE(texts.contains("Documenti non aggiornati del tutto: 2.")) << texts.toStdString();

    other.Kill();
    dialogs().Clear();
    stockPosted.clear();
    RunContabilizza(2, 2);
    EXPECT_EQ(stockPosted, (std::vector<int>{2}));
    EXPECT_EQ(int(stored(2).ScaricatoMag), 15);
}

// A link planted in place of a file the stock posting writes (the year's ledger, the articles'
// records) leaves the invoice unposted in every area, nothing written through it, and is named in the
// run's closing message.
TEST_F(DispatchPostingStationsTest, ContabilizzaNamesALinkInPlaceOfAStockFile)
{
    WarehouseServices().PostDocumentRowsToStock = PostDocumentRowsToStock;
    WarehouseServices().StockPostingFiles = StockPostingFiles;
    DispatchServices().PrintDocumentWithLayout = [](const QString&, bool, bool, int, bool) { return true; };
    ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    QString ledger;
    BuildStockLedgerFileName(2024, false, ledger);
    const struct {
        const char* what;
        QString place;
    } planted[] = {
        {"the stock ledger", ledger},
        {"the articles' records", ArchiveRecordFilePath(ArticlesArchive->NOME_ARCH7)},
    };
    for (const auto& p : planted) {
        for (const bool dangling : {false, true}) {
            const test::PlantedLink link(p.place, path("Fuori"), dangling);
            SCOPED_TRACE(std::string(p.what) + ", " + link.kind());
            ASSERT_FALSE(PostingLinkRefusal(WarehouseServices().StockPostingFiles(2024)).isEmpty());
            dialogs().Clear();
            RunContabilizza(1, 1);
            const QString told = dialogs().texts().join(u'|');
            EXPECT_TRUE(told.contains("Documenti non aggiornati del tutto: 1")) << told.toStdString();
            EXPECT_TRUE(told.contains("Il file " + p.place + " è un collegamento a ")) << told.toStdString();
            link.ExpectNothingWrittenThrough();
            EXPECT_EQ(int(stored(1).ScaricatoMag), 0);
        }
    }
}

// The run killed at a random moment, then run again to its end: every invoice posted once in every
// area and marked so.
TEST_F(DispatchPostingStationsTest, APostingRunKilledAndRunAgainPostsEveryInvoiceOnce)
{
    const test::FolderSnapshot pristine(path("Dati"));
    // A whole run first, to know how long one takes and what it leaves.
    const std::int64_t runMs = test::RunChildToItsEnd(QStringLiteral("dispatch-posting-run"), {base()});
    std::map<int, Posted> once;
    for (int n = 1; n <= kInvoices; ++n)
        once[n] = {1, 1, 1, 3, 15};
    ASSERT_EQ(posted(), once);
    expectTotalsFollowTheSheets();

    int killedInside = 0;
    const test::KilledRoutine child{QStringLiteral("dispatch-posting-run"), {base()}, 1, int(runMs), nullptr};
    test::RunKillTrials(pristine, child, 3, [&](const test::KillTrialReports& reports) {
        killedInside += reports.killed.contains(QStringLiteral("done")) ? 0 : 1;
        ASSERT_EQ(posted(), once);
        expectTotalsFollowTheSheets();
    });
    RecordProperty("killed_inside_the_run", killedInside);
}

// The posting of invoices by "Contabilizza", in every state a kill or a power cut leaves: the run's
// file operations recorded, the folder built for each state, the archives opened afresh and the
// opening's completion run: each invoice is then posted in all its areas or in none, and the
// opening names each one it completed. The same run made again then leaves each invoice posted once
// in every area and marked so, the month totals following the sheets and every article's stored
// quantity following its quantity movements.
class DispatchPostingCrashStatesTest : public DispatchPostingStationsTest {
protected:
    void SetUp() override
    {
        {
            // The states are written many times: their folder in memory.
            const test::TemporaryFolderInMemory inMemory;
            DispatchPostingStationsTest::SetUp();
        }
        writeStructure(QStringLiteral("ARTICOLI"),
                       {{"Codice", 1, 10}, {"Descrizione", 11, 30}, {QStringLiteral("Quantità Attuale"), 41, 10, 1, 10}},
                       3, 2);
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A                    100"}});
        dialogs().SetDefaultAnswer(kAnswerNo);
        ASSERT_TRUE(openAfresh());
    }

    static bool openAfresh()
    {
        if (!test::OpenStandardArchivesAfresh())
            return false;
        CustomersArchive->DAT.CreatoEC_Ok = true;
        InstallWarehouseServices();
        DispatchServices().PrintDocumentWithLayout = [](const QString&, bool, bool, int, bool) { return true; };
        return true;
    }
};

TEST_F(DispatchPostingCrashStatesTest, EveryInvoicePostedIsWholeOnceInEveryStateAKillOrPowerCutLeaves)
{
    struct Case {
        const char* name;
        int last;  // invoices 1 to last
        // The accounts' totals files before the run laid out otherwise (replaced whole by the run's
        // first invoice), else none (made by it).
        bool totalsOtherwise;
    };
    const QString data = path("Dati");
    const test::FolderFiles untouched = test::ReadFolderFiles(data);
    for (const Case& c : {Case{"document posting", 1, false}, Case{"dispatch run", 2, false},
                          Case{"dispatch run over totals laid out otherwise", 2, true}}) {
        SCOPED_TRACE(c.name);
        test::FolderFiles pristine = untouched;
        if (c.totalsOtherwise)
            for (const char* totals : {"Archivi/SLD00004.24", "Archivi/SLD00005.24"})
                pristine[QString::fromLatin1(totals)] = QByteArray("0\r\n").repeated(24);
        test::WriteFolderFiles(data, pristine);
        ASSERT_TRUE(openAfresh());
        // The lines the states of an earlier case logged belong to other folders: left in the
        // buffers, a sweep of many states writes them out in the middle of this run.
        for (int area = 1; area <= kLogAreaCount; ++area)
            SetSessionLogBuffer(area, QString());
        const std::map<QString, double> balance = test::ArticleQuantityBalance(2024);
        test::FileOperationLog log;
        RunContabilizza(1, c.last);
        log.Stop();
        std::map<int, Posted> once = posted();
        for (int n = 1; n <= c.last; ++n)
            ASSERT_EQ(once[n], (Posted{1, 1, 1, 3, 15})) << "invoice " << n;
        ASSERT_EQ(test::ArticlesOffTheirMovements(balance, 2024), QString());
        const test::DiskWaits waits = test::CountDiskWaits(log.operations(), QStringLiteral("NumPrgPN.dat"));
        std::cout << c.name << ": " << waits.posting << " disk waits for " << c.last << " invoices besides "
                  << waits.numberReservation << " of the number file's reservation" << std::endl;
        // Two for each invoice: its records, then everything it wrote; and one for each totals file
        // replaced whole, whose bytes reach the disk before its rename.
        EXPECT_LE(waits.posting, 2 * c.last + (c.totalsOtherwise ? 2 : 0));
        EXPECT_LE(waits.numberReservation, 1);

        const quint64 seed = test::CrashSeed();
        test::CrashStateKinds kinds = test::StockPostingCrashKinds();
        // The states of renames a share keeps in another order, in every run (they are few): a run
        // of several invoices saves the month's totals whole with its first one, which must stand
        // with whatever later rename of the run is kept once the month's mark went.
        kinds.renamesReorderedAlways = true;
        const test::CrashStates crash = test::BuildCrashStates(data, pristine, log.operations(), seed, 24, {}, kinds);
        std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 16);
        // Besides those, every state of renames kept in another order (a share's): among them the
        // run's record lost under its temporary name while a ledger's later rename stays, unless a
        // write by its name followed its making.
        for (std::size_t s = 0; s < crash.states.size(); ++s)
            if (crash.states.kind(s) == test::CrashStateList::Kind::Reordered
                && std::find(checked.begin(), checked.end(), s) == checked.end())
                checked.push_back(s);
        test::PrintCrashStates(c.name, crash, checked, seed);
        int failures = 0;
        for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
            const std::size_t s = checked[k];
            SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
            test::WriteFolderFiles(data, crash.states[s]);
            if (!openAfresh()) {
                ++failures;
                ADD_FAILURE() << "the archives do not open";
                continue;
            }
            // The opening completes what the run began: each invoice posted in all its areas or in
            // none, and one it completed named.
            const std::map<int, Posted> left = posted();
            dialogs().Clear();
            QStringList told;
            {
                PostingCompletionReports reports;
                CompleteInterruptedDispatchPosting();
                told = reports.texts();
            }
            const std::map<int, Posted> opened = posted();
            bool allOrNone = true;
            for (int n = 1; n <= c.last; ++n) {
                // Named when the opening made it whole; one whole already may be named as well (a
                // kill before its record went).
                const bool named = told.join(u'|').contains(QStringLiteral("Fattura N.%1/").arg(n));
                allOrNone = allOrNone && (opened.at(n) == once[n] || opened.at(n) == Posted{})
                            && (left.at(n) == once[n] || (opened.at(n) == once[n]) == named);
            }
            if (!allOrNone) {
                ++failures;
                for (int n = 1; n <= c.last; ++n)
                    ADD_FAILURE() << "after the opening, invoice " << n << ": " << opened.at(n) << " (left "
                                  << left.at(n) << ")";
                ADD_FAILURE() << "told: " << told.join(u'|').toStdString()
                              << dialogs().texts().join(u'|').toStdString();
            }
            // The next "Contabilizza" posts what is left, once.
            RunContabilizza(1, c.last);
            std::map<int, Posted> found = posted();
            const QString off = test::ArticlesOffTheirMovements(balance, 2024);
            bool whole = off.isEmpty();
            for (int n = 1; n <= c.last; ++n)
                whole = whole && found[n] == once[n];
            if (!whole) {
                ++failures;
                for (int n = 1; n <= c.last; ++n)
                    ADD_FAILURE() << "invoice " << n << ": " << found[n];
                ADD_FAILURE() << "articles off their movements: " << off.toStdString();
            }
            expectTotalsFollowTheSheets();
        }
    }
}

// "Scarica solo il Magazzino" of two invoices in every state a kill or a power cut leaves: the run
// notes each invoice, so the opening completes a stock posting left half done (the station's own
// record) and names the invoice, rather than leave the articles off their movements until this
// station's next stock posting of any document; while it cannot, no run of this station begins, the
// same rows posted again over the half.
TEST_F(DispatchPostingCrashStatesTest, AStockOnlyRunCutShortIsCompletedByTheOpening)
{
    const QString data = path("Dati");
    const test::FolderFiles pristine = test::ReadFolderFiles(data);
    const std::map<QString, double> balance = test::ArticleQuantityBalance(2024);
    test::FileOperationLog log;
    RunStockOnly(1, 2);
    log.Stop();
    std::map<int, Posted> whole = posted();
    for (int n = 1; n <= 2; ++n)
        ASSERT_EQ(whole[n], (Posted{1, 0, 0, 0, 0})) << "invoice " << n;
    ASSERT_EQ(test::ArticlesOffTheirMovements(balance, 2024), QString());
    ASSERT_FALSE(OwnFileExists(StationPostingRecordPath(QStringLiteral("ContabDoc"))));

    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash =
        test::BuildCrashStates(data, pristine, log.operations(), seed, 24, {}, test::StockPostingCrashKinds());
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 12);
    test::PrintCrashStates("stock-only run", crash, checked, seed);
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const std::size_t s = checked[k];
        SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
        test::WriteFolderFiles(data, crash.states[s]);
        ASSERT_TRUE(openAfresh());
        const bool leftOff = !test::ArticlesOffTheirMovements(balance, 2024).isEmpty();
        dialogs().Clear();
        QStringList told;
        {
            PostingCompletionReports reports;
            CompleteInterruptedDispatchPosting();
            told = reports.texts();
        }
        const std::map<int, Posted> opened = posted();
        const QString off = test::ArticlesOffTheirMovements(balance, 2024);
        bool sound = off.isEmpty() && !OwnFileExists(StationPostingRecordPath(QStringLiteral("ContabDoc")));
        for (int n = 1; n <= 2; ++n)
            sound = sound && opened.at(n).stock <= 1;
        // One left half done is named once completed.
        if (leftOff)
            sound = sound && told.join(u'|').contains(QStringLiteral("Lo scarico del solo Magazzino del documento"));
        if (!sound) {
            ++failures;
            for (int n = 1; n <= 2; ++n)
                ADD_FAILURE() << "after the opening, invoice " << n << ": " << opened.at(n);
            ADD_FAILURE() << "articles off their movements: " << off.toStdString()
                          << "; told: " << told.join(u'|').toStdString() << dialogs().texts().join(u'|').toStdString();
        }
    }
}

}  // namespace
}  // namespace zel::dispatch_posting_kill_test
