// "Contabilizza doc." of the detail editor against other processes, through the editing session: a
// station editing a purchase invoice keeps every other station's session off it, and a run of
// postings killed at a random moment and run again posts every invoice exactly once (stock
// movements, statement operations, due dates and journal registrations counted per invoice, the
// month totals equal to the sheets). ZEL_CRASH_TRIALS sets the kills (scripts/crash-saves runs many).

#include "accounting/due_date_posting.h"
#include "accounting/held_named_lock.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_totals_check.h"
#include "accounting/statement_operations.h"
#include "archive/field_roles.h"
#include "archive/workspace_leftovers.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "core/warehouse_hooks.h"
#include "documents/article_lookup.h"
#include "documents/detail_form.h"
#include "documents/document_numbers.h"
#include "documents/document_posting_record.h"
#include "documents/document_session.h"
#include "documents/header_form.h"
#include "documents/posting_reversal.h"
#include "documents/document_parameters.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/child_process.h"
#include "archive/tests/archive_folder_helpers.h"
#include "testsupport/kill_trials.h"
#include "warehouse/tests/posted_areas.h"
#include "testsupport/form_check.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_rewrite.h"
#include "warehouse/stock_ledger_rewrite_form.h"
#include "warehouse/stock_posting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <map>

namespace zel::document_posting_kill_test {
namespace {

constexpr int kInvoices = 3;
constexpr int kBook = 2;
const char* const kAccounts[3] = {"04 Acquisti", "05 IVA", "06 Fornitori"};
const char* const kSuffixes[3] = {"(Imp)", "***IVA***", "(Tot)"};

void UsePostingFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    JournalFolder = ArchiveRootFolder;
    ExchangeFolder = DataFolder + "Scambio/";
    TodayDay = 10;
    TodayMonth = 5;
    TodayYear = 2024;
    WorkingYear = 2024;
    CurrentDocumentKind = 5;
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

// The detail form of the session: every area ticked, the journal lines A to C on their accounts,
// then "Contabilizza doc."; a second showing (nothing posted) leaves.
int AnswerSessionForm(QDialog& dialog)
{
    if (auto* f = dynamic_cast<TFormMfat3*>(&dialog)) {
        f->show();
        if (!f->JvXPButton_Contab->isEnabled()) {
            f->BitBtn1Click();
            f->hide();
            return QDialog::Rejected;
        }
        f->CheckBox_ConfContab->setChecked(false);
        for (QCheckBox* b : {f->CheckBox_Mag, f->CheckBox_EstC, f->CheckBox_Pnota, f->CheckBox_Scad})
            b->setChecked(true);
        f->SpinEdit5->setValue(kBook);
        TFrameDatPnco& frame = *f->FrameDatPnco1;
        for (int i = 0; i < 4; ++i) {
            frame.CheckBox[size_t(i)]->setChecked(i < 3);
            frame.ComboBox[size_t(i)]->setEditable(true);
            frame.ComboBox[size_t(i)]->setEditText(QString::fromLatin1(kAccounts[std::min(i, 2)]));
            frame.Edit[size_t(i)]->setText(QStringLiteral("UPF01"));
        }
        test::RealClick(f->JvXPButton_Contab);
        f->hide();
        return QDialog::Accepted;
    }
    if (auto* f = dynamic_cast<TFormMfat1*>(&dialog)) {
        f->BitBtn4Click();
        return QDialog::Accepted;
    }
    return QDialog::Rejected;
}

test::ScriptedDialogHost* postingHost = nullptr;

// The archives as stored, with the real stock posting: the rows are of article "A", found by its
// code, and the statements are made without asking.
bool LoadPostingArchives()
{
    if (!test::OpenStandardArchivesAfresh())
        return false;
    SuppliersArchive->DAT.CreatoEC_Ok = true;
    WarehouseServiceHooks& w = WarehouseServices();
    w.PostDocumentRowsToStock = PostDocumentRowsToStock;
    w.PresetDocumentStockLedgerRewrite = PresetDocumentStockLedgerRewrite;
    w.RewriteStockLedger = RewriteStockLedger;
    w.RewriteStockLedgerBoth = RewriteStockLedgerBoth;
    w.CountDocumentStockMovements = CountDocumentStockMovements;
    return true;
}

bool BecomePostingStation(const QStringList& arguments)
{
    ResetRegisteredState();
    postingHost = &test::InstallScriptedDialogHost();
    postingHost->SetDefaultAnswer(kAnswerNo);
    UsePostingFolder(arguments.value(0));
    if (!LoadPostingArchives())
        return false;
    InstallDocumentServices();
    return true;
}

// Every purchase invoice not marked posted, each in its own editing session.
int PostingRun(const QStringList& arguments)
{
    if (!BecomePostingStation(arguments))
        return 2;
    test::ChildReport(QStringLiteral("started"));
    InstallModalFormRunner(AnswerSessionForm);
    for (int n = 1; n <= kInvoices; ++n) {
        CurrentDocumentKind = 5;
        CurrentDocumentNumber = n;
        if (!ReadCurrentDocument())
            return 3;
        if ((CurrentDocumentHeader.REC.ScaricatoMag & 15) == 15)
            continue;
        RunDocumentEditSession(5, kStateDetail, n, 1, 1, 0, 1, 0);
    }
    InstallModalFormRunner(nullptr);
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

// Invoice 1 posted, and the station killed before its session saves it.
int PostThenDie(const QStringList& arguments)
{
    if (!BecomePostingStation(arguments))
        return 2;
    InstallModalFormRunner([](QDialog& dialog) {
        const int answer = AnswerSessionForm(dialog);
        if (dynamic_cast<TFormMfat3*>(&dialog) && answer == QDialog::Accepted)
            std::_Exit(0);
        return answer;
    });
    CurrentDocumentKind = 5;
    RunDocumentEditSession(5, kStateDetail, 1, 1, 1, 0, 1, 0);
    return 4;
}

// Station 2 holds April's sheet of account 04 until it is killed.
int JournalHoldingStation(const QStringList& arguments)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerNo);
    UsePostingFolder(arguments.value(0));
    BecomeStation(2);
    ActiveAccountNumber = QStringLiteral("04");
    HeldNamedLock lock;
    if (!TakeStationAliveLock() || !lock.TakeArchive(GetJournalSheetPath(4, 2024), QStringLiteral("Prima Nota")))
        return 3;
    test::ChildReport(QStringLiteral("held"));
    for (;;)
        QThread::sleep(1);
}

test::ChildRoutineRegistration g_postingRun("detail-posting-run", PostingRun);
// The user opens the invoice deletion (which completes an undo a kill cut short) and, when invoice 2
// is still there and posted, undoes every area of it with its three journal lines and deletes it.
int ReversalRun(const QStringList& arguments)
{
    if (!BecomePostingStation(arguments))
        return 2;
    test::ChildReport(QStringLiteral("started"));
    // As the program opens: the killed run's unfinished saves swept, then its undo completed.
    RemoveLeftoverSaveFiles();
    CompleteInterruptedPostingUndo();
    CurrentDocumentKind = 5;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = 2;
    if (ReadCurrentDocument() && CurrentDocumentKey.NUMRECTEST >= 0
        && CurrentDocumentKey.NUMRECTEST < kNoDocumentRecord && CurrentDocumentHeader.REC.ScaricatoMag != 0) {
        InvoiceReversalChoice choice;
        choice.stock = choice.statement = choice.journal = choice.dueDates = true;
        for (int i = 0; i < 3; ++i)
            choice.lines[size_t(i)] = {true, QString::fromLatin1(kAccounts[i]), QStringLiteral("UPF01")};
        test::ChildReport(QStringLiteral("undoing"));
        const auto start = std::chrono::steady_clock::now();
        ReverseInvoicePostings(choice);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        test::ChildReport(QStringLiteral("undone %1").arg(ms.count()));
    }
    return test::ChildReportTextsAndDone(postingHost->texts());
}

test::ChildRoutineRegistration g_reversalRun("detail-reversal-run", ReversalRun);

test::ChildRoutineRegistration g_journalHolder("detail-journal-holder", JournalHoldingStation);
test::ChildRoutineRegistration g_postThenDie("detail-posting-then-die", PostThenDie);
test::ChildRoutineRegistration g_editingStation("detail-editing-station", EditingStation);

class DetailPostingStationsTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A"}});
        writeRecords(QStringLiteral("FORNITOR"), 2, {{1, "Bianchi   Bianchi Spa"}});
        UsePostingFolder(base());
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nFornitori\r\n");
        for (int n = 1; n <= kInvoices; ++n)
            saveInvoice(5, n, [](Rec_TestFatt2v& h) {
                h.DestFattNom1 = QStringLiteral("Bianchi Spa");
                h.TipoDocForn2 = 3;
                h.NumDoc = h.NUM_FATT;
                h.sScadDoc = QStringLiteral("1|30/04/2024|122,00|");
                SetVatTotals(h);
            });
    }

    static Rec_TestFatt2v stored(int number) { return test::StoredDocument(5, number); }

    using Posted = test::PostedAreas;

    // The due dates and journal registrations of the invoice with header h (the current number).
    static int dueDatesOf(const Rec_TestFatt2v& h)
    {
        return CountDocumentDueDates(h.DestFattNom1, FormatDocumentNumberWithSeries(), h.DGG, h.DMM, h.DAA, kBook);
    }
    static int journalOf(const Rec_TestFatt2v& h)
    {
        CurrentDocumentHeader.REC = h;
        int day = 0, month = 0, year = 0;
        GetDocumentCompetenceDate(day, month, year);
        const QString reference = FormatDocumentReference(h.NomeDoc, GetDocumentNumberText(), h.DestFattNom1);
        int journal = 0;
        for (int line = 0; line < 3; ++line)
            journal += CountJournalRegistrations(day, month, year, QString::fromLatin1(kAccounts[line]),
                                                 QStringLiteral("UPF01"), reference + QString::fromLatin1(kSuffixes[line]));
        return journal;
    }

    std::map<int, Posted> posted()
    {
        std::map<int, Rec_TestFatt2v> headers;
        for (int n = 1; n <= kInvoices; ++n)
            headers[n] = stored(n);
        return postedOf(headers);
    }

    // The areas of the invoices with these headers (one deleted is counted by its header as it was).
    std::map<int, Posted> postedOf(const std::map<int, Rec_TestFatt2v>& headers)
    {
        std::map<int, Posted> result;
        std::map<QString, int> stockByReference = test::StockMovementsByReference();
        ELEM* party = FindPartyForDocument(SuppliersArchive.get(), 1, false);
        for (const auto& [n, h] : headers) {
            CurrentDocumentNumber = n;
            CurrentDocumentHeader.REC = h;
            Posted& p = result[n];
            p.stock = stockByReference[FormatDocumentNumberWithSeries().trimmed()];
            p.statement = CountDocumentStatementOperations(SuppliersArchive.get(), party, n, 2024, 0);
            p.dueDates = dueDatesOf(h);
            p.journal = journalOf(h);
            p.marks = h.ScaricatoMag & 15;
        }
        return result;
    }

    void expectTotalsFollowTheSheets() { test::ExpectMonthTotalsFollowTheSheets({"04", "05", "06"}, 2024, 1, 12); }
};

// Station 2 edits invoice 2: station 1's session answers "No" to the lock's question and posts
// nothing of it; once station 2 is gone, it posts.
TEST_F(DetailPostingStationsTest, AnInvoiceOpenOnAnotherStationIsNotPosted)
{
    BecomeStation(1);
    ASSERT_TRUE(test::MakeSharedFiles());
    ASSERT_TRUE(TakeStationAliveLock());
    test::ChildProcess other;
    ASSERT_TRUE(other.Start("detail-editing-station", {base(), QStringLiteral("2")}));
    ASSERT_TRUE(other.WaitForReports(1, 60000));
    ASSERT_TRUE(LoadPostingArchives());
    InstallModalFormRunner(AnswerSessionForm);
    dialogs().SetDefaultAnswer(kAnswerNo);
    EXPECT_EQ(RunDocumentEditSession(5, kStateDetail, 2, 1, 1, 0, 1, 0), 0);
    const QString texts = dialogs().texts().join(u'\n');
    EXPECT_TRUE(texts.contains("La Fattura N.2. risulta occupato dalla postazione N° 2 - Postazione2. Riprovo?"))
        << texts.toStdString();
    EXPECT_EQ(posted()[2], Posted{});

    other.Kill();
    dialogs().Clear();
    EXPECT_EQ(RunDocumentEditSession(5, kStateDetail, 2, 1, 1, 0, 1, 0), 1);
    EXPECT_EQ(posted()[2], (Posted{1, 1, 1, 3, 15})) << dialogs().texts().join(u'\n').toStdString();
    CurrentDocumentNumber = 2;
    EXPECT_FALSE(QFile::exists(DocumentPostingRecordPath(QStringLiteral("PsC"))));
}

// The run killed at a random moment, then run again to its end: every invoice posted once in every
// area and marked so.
TEST_F(DetailPostingStationsTest, APostingKilledAndRunAgainPostsEveryInvoiceOnce)
{
    const test::FolderSnapshot pristine(path("Dati"));
    const std::int64_t runMs = test::RunChildToItsEnd(QStringLiteral("detail-posting-run"), {base()});
    std::map<int, Posted> once;
    for (int n = 1; n <= kInvoices; ++n)
        once[n] = {1, 1, 1, 3, 15};
    ASSERT_EQ(posted(), once);
    expectTotalsFollowTheSheets();

    int killedInside = 0;
    const test::KilledRoutine child{QStringLiteral("detail-posting-run"), {base()}, 1, int(runMs), nullptr};
    test::RunKillTrials(pristine, child, 3, [&](const test::KillTrialReports& reports) {
        killedInside += reports.killed.contains(QStringLiteral("done")) ? 0 : 1;
        ASSERT_EQ(posted(), once);
        expectTotalsFollowTheSheets();
    });
    RecordProperty("killed_inside_the_run", killedInside);
}

// A posting whose invoice was never saved, then another content under its number (entered again with
// another date): what the first posting wrote is taken back, the user is told, and the new content is
// posted once. A sheet held by another station stops the taking back: the user is told what is left,
// nothing new is posted, and the next try completes it.
TEST_F(DetailPostingStationsTest, APostingNeverSavedIsTakenBackForAnotherContentUnderItsNumber)
{
    {
        test::ChildProcess run;
        ASSERT_TRUE(run.Start("detail-posting-then-die", {base()}));
        ASSERT_EQ(run.Wait(300000), 0);
    }
    const Rec_TestFatt2v first = stored(1);
    ASSERT_EQ(posted()[1], (Posted{1, 1, 1, 3, 0}));

    // The same number stored again with another date, as a new document that took it would be.
    stored(1);
    CurrentDocumentHeader.REC.DGG = 20;
    CurrentDocumentHeader.REC.sScadDoc = QStringLiteral("1|30/05/2024|122,00|");
    ASSERT_TRUE(SaveCurrentDocument(false));

    BecomeStation(1);
    ASSERT_TRUE(test::MakeSharedFiles());
    ASSERT_TRUE(TakeStationAliveLock());
    test::ChildProcess holder;
    ASSERT_TRUE(holder.Start("detail-journal-holder", {base()}));
    ASSERT_TRUE(holder.WaitForReports(1, 60000));
    ASSERT_TRUE(LoadPostingArchives());
    // The detail form stays open after the refusal: the user leaves it.
    int showings = 0;
    InstallModalFormRunner([&showings](QDialog& dialog) {
        auto* f = dynamic_cast<TFormMfat3*>(&dialog);
        if (f && showings++ > 0) {
            f->show();
            f->BitBtn1Click();
            f->hide();
            return int(QDialog::Rejected);
        }
        return AnswerSessionForm(dialog);
    });
    dialogs().SetDefaultAnswer(kAnswerNo);
    RunDocumentEditSession(5, kStateDetail, 1, 1, 1, 0, 1, 0);
    EXPECT_EQ(showings, 2);
    QString texts = dialogs().texts().join(u'\n');
    EXPECT_TRUE(texts.contains("La contabilizzazione interrotta del documento N.1 di Bianchi Spa del 01/04/2024 non "
                               "è stata annullata del tutto (Prima Nota). Il documento non è stato contabilizzato"))
        << texts.toStdString();
    EXPECT_FALSE(texts.contains("Contabilizzazione effettuata")) << texts.toStdString();
    CurrentDocumentNumber = 1;
    EXPECT_EQ(journalOf(first), 1);
    EXPECT_EQ(posted()[1], (Posted{0, 0, 0, 0, 0}));

    holder.Kill();
    InstallModalFormRunner(AnswerSessionForm);
    dialogs().Clear();
    EXPECT_EQ(RunDocumentEditSession(5, kStateDetail, 1, 1, 1, 0, 1, 0), 1);
    texts = dialogs().texts().join(u'\n');
    EXPECT_TRUE(texts.contains("Annullata la contabilizzazione interrotta del documento N.1 di Bianchi Spa del "
                               "01/04/2024"))
        << texts.toStdString();
    EXPECT_EQ(posted()[1], (Posted{1, 1, 1, 3, 15})) << texts.toStdString();
    CurrentDocumentNumber = 1;
    EXPECT_EQ(dueDatesOf(first), 0);
    EXPECT_EQ(journalOf(first), 0);
    expectTotalsFollowTheSheets();
    EXPECT_FALSE(QFile::exists(DocumentPostingRecordPath(QStringLiteral("PsC"))));

    // The year's ledgers as the taking back left them are taken by a rewrite, which keeps every
    // movement of the stock.
    for (const bool quantityFile : {false, true}) {
        SCOPED_TRACE(quantityFile ? "the quantity file" : "the stock ledger");
        const std::map<QString, int> movements = test::StockMovementsByReference();
        const PostingFileWritesOutsideTransaction byTheUser("the year rewritten as its maintenance form does");
        const StockLedgerRewriteResult rewrite = RewriteStockLedgerFile(2024, quantityFile, {}, false, QString());
        EXPECT_TRUE(rewrite.status == StockLedgerRewriteStatus::Done || rewrite.status == StockLedgerRewriteStatus::NoFile)
            << int(rewrite.status) << ' ' << rewrite.damage.toStdString();
        EXPECT_EQ(test::StockMovementsByReference(), movements);
    }
}

// Invoice 2 of three posted ones undone in every area and deleted, killed at a random moment, then
// the next opening of the deletion (which completes the undo) and the user undoing it again when it
// is still there: its stock movements, statement operation, due dates and journal lines are gone,
// invoices 1 and 3 keep theirs, and the month totals equal the sheets.
class ReversalKillTest : public DetailPostingStationsTest {
protected:
    struct State {
        std::map<int, Posted> invoices;
        bool secondThere = true;
        bool operator==(const State&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const State& s)
    {
        for (const auto& [n, p] : s.invoices)
            out << n << ':' << p << ' ';
        return out << (s.secondThere ? "2 there" : "2 deleted");
    }
    State state()
    {
        State s;
        EXPECT_TRUE(LoadPostingArchives());
        s.invoices = postedOf(headers);
        CurrentDocumentNumber = 2;
        s.secondThere = ReadCurrentDocument() && CurrentDocumentKey.NUMRECTEST >= 0
                        && CurrentDocumentKey.NUMRECTEST < kNoDocumentRecord;
        return s;
    }
    std::map<int, Rec_TestFatt2v> headers;
};

TEST_F(ReversalKillTest, AnUndoKilledIsDoneOnceWholeAfterTheNextOpening)
{
    test::RunChildToItsEnd(QStringLiteral("detail-posting-run"), {base()});
    for (int n = 1; n <= kInvoices; ++n)
        headers[n] = stored(n);
    const State posted3 = state();
    const test::FolderSnapshot postedAll(path("Dati"));

    // The kills fall within the shorter of two whole undos: the first one may be slowed by files
    // read for the first time.
    int undoMs = std::numeric_limits<int>::max();
    for (int calibration = 0; calibration < 2; ++calibration) {
        postedAll.Restore();
        test::ChildProcess run;
        ASSERT_TRUE(run.Start("detail-reversal-run", {base()}));
        ASSERT_EQ(run.Wait(300000), 0);
        const QStringList told = run.Reports();
        EXPECT_TRUE(told.filter("§§§").isEmpty() && told.contains("done")) << told.join(u'\n').toStdString();
        // Every area of the invoice was found (its article keeps no quantity file to rewrite).
        for (const char* missing : {"E/C non trovato", "Scadenze non trovate", "\" non trovata"})
            EXPECT_TRUE(told.filter(QString::fromUtf8(missing)).isEmpty()) << told.join(u'\n').toStdString();
        const QStringList undone = told.filter(QStringLiteral("undone "));
        ASSERT_EQ(undone.size(), 1) << told.join(u'\n').toStdString();
        undoMs = std::min(undoMs, undone.front().mid(7).toInt());
    }
    const State once = state();
    // Invoice 2 gone from every area; 1 and 3 as posted.
    EXPECT_FALSE(once.secondThere);
    EXPECT_EQ(once.invoices.at(1), posted3.invoices.at(1));
    EXPECT_EQ(once.invoices.at(3), posted3.invoices.at(3));
    EXPECT_EQ(once.invoices.at(2).stock, 0);
    EXPECT_EQ(once.invoices.at(2).statement, 0);
    EXPECT_EQ(once.invoices.at(2).journal, 0);
    expectTotalsFollowTheSheets();
    EXPECT_FALSE(QFile::exists(PostingUndoRecordPath()));

    test::KillMoments moments;
    int killedInside = 0;
    int completed = 0;
    for (int trial = 0; trial < test::CrashTrials(3); ++trial) {
        SCOPED_TRACE(trial);
        postedAll.Restore();
        {
            test::ChildProcess run;
            ASSERT_TRUE(run.Start("detail-reversal-run", {base()}));
            ASSERT_TRUE(run.WaitForReports(2, 60000)) << run.Reports().join(u'\n').toStdString();
            QThread::msleep(moments.Next(std::max(undoMs * 5 / 4, 2)));
            run.Kill();
            killedInside += run.Reports().filter(QStringLiteral("undone ")).isEmpty() ? 1 : 0;
        }
        {
            test::ChildProcess rerun;
            ASSERT_TRUE(rerun.Start("detail-reversal-run", {base()}));
            ASSERT_EQ(rerun.Wait(300000), 0);
            const QStringList told = rerun.Reports();
            EXPECT_TRUE(told.filter("§§§").isEmpty()) << told.join(u'\n').toStdString();
            completed += told.filter(QStringLiteral("rimasta interrotta, è stata completata")).isEmpty() ? 0 : 1;
        }
        ASSERT_EQ(state(), once);
        expectTotalsFollowTheSheets();
        EXPECT_FALSE(QFile::exists(PostingUndoRecordPath()));
        QStringList leftovers;
        for (QDirIterator it(path("Dati"), {QStringLiteral("*.~*.tmp")}, QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            leftovers << it.next();
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u'\n').toStdString();
    }
    RecordProperty("killed_inside_the_undo", killedInside);
    RecordProperty("completed_at_the_next_opening", completed);
}

}  // namespace
}  // namespace zel::document_posting_kill_test
