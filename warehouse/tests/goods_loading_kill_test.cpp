// Goods loading against other processes: a load whose lock another station holds is not posted,
// and a load killed at a random moment is completed by the next opening of the form (or, when
// nothing of it was written, posted again by the user), so that its stock movements and journal
// registrations are there exactly once and the month totals equal the sheets. ZEL_CRASH_TRIALS sets
// the kills (scripts/crash-saves runs many).

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_totals_check.h"
#include "archive/field_roles.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/child_process.h"
#include "archive/tests/archive_folder_helpers.h"
#include "testsupport/kill_trials.h"
#include "testsupport/modal_script.h"
#include "testsupport/posting_asks.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/goods_loading_form.h"
#include "warehouse/goods_loading_rows.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_posting.h"
#include "warehouse/tests/goods_load_seven.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

#include <chrono>

namespace zel::goods_loading_kill_test {
namespace {

const char* const kAccounts[3] = {"04 Acquisti", "05 IVA", "06 Fornitori"};
const char* const kSuffixes[3] = {"(Imp)", "***IVA***", "(Tot)"};

void UseLoadingFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    JournalFolder = ArchiveRootFolder;
    TodayDay = 10;
    TodayMonth = 5;
    TodayYear = 2024;
    WorkingYear = 2024;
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

bool LoadArchives()
{
    return test::OpenStandardArchivesAfresh();
}

// Load 7: articles A and B, two of each at 10, the journal lines A to C on their accounts.
bool PostLoadSeven(TFormCarPro& form)
{
    return test::PostGoodsLoadSeven(form, kAccounts);
}

test::ScriptedDialogHost* loadingHost = nullptr;

// The user opens "Carico Prodotti"; unless he saw load 7 posted before (the second argument "1") or
// the opening says that it is in, he posts it.
int LoadingRun(const QStringList& arguments)
{
    static bool seenPosted = false;
    seenPosted = arguments.value(1) == QStringLiteral("1");
    ResetRegisteredState();
    loadingHost = &test::InstallScriptedDialogHost();
    loadingHost->SetDefaultAnswer(kAnswerNo);
    UseLoadingFolder(arguments.value(0));
    if (!LoadArchives())
        return 2;
    test::ChildReport(QStringLiteral("started"));
    test::ScriptModalForm<TFormCarPro>([](TFormCarPro& form) {
        const QString told = loadingHost->texts().join(u'\n');
        if (!seenPosted && !told.contains(QStringLiteral("è stato registrato"))
            && !told.contains(QStringLiteral("è stato completato"))) {
            test::ChildReport(QStringLiteral("posting"));
            const auto start = std::chrono::steady_clock::now();
            if (PostLoadSeven(form)) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start);
                test::ChildReport(QStringLiteral("posted %1").arg(ms.count()));
            }
        }
        return int(QDialog::Rejected);
    });
    ShowGoodsLoading(0, 0);
    InstallModalFormRunner(nullptr);
    return test::ChildReportTextsAndDone(loadingHost->texts());
}

// Station 2 holds the lock of station 1's load 7 until it is killed.
int HoldingStation(const QStringList& arguments)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerNo);
    UseLoadingFolder(arguments.value(0));
    BecomeStation(2);
    if (!TakeStationAliveLock() || !TakeNamedLock(QStringLiteral("KeyCarC-1-7")))
        return 3;
    test::ChildReport(QStringLiteral("held"));
    for (;;)
        WaitSeconds(1);
}

test::ChildRoutineRegistration g_loadingRun("goods-loading-run", LoadingRun);
test::ChildRoutineRegistration g_holdingStation("goods-loading-holding-station", HoldingStation);

class GoodsLoadingStationsTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A"}, {2, "B         Articolo B"}});
        UseLoadingFolder(base());
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nFornitori\r\n");
    }

    // The movements and registrations of the load with that reference, and its journal lines.
    struct Posted {
        int stock = 0, journal = 0;
        bool operator==(const Posted&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Posted& p)
    {
        return out << "{stock " << p.stock << ", journal " << p.journal << '}';
    }
    Posted posted(const QString& reference)
    {
        Posted p;
        if (OpenStockLedger(2024, true, false)) {
            REC_PNOT2v m;
            for (int i = 1; ReadStockMovement(m, i); ++i)
                p.stock += m.nBolFat.trimmed() == QStringLiteral("C-") + reference ? 1 : 0;
            ChiudiPnot(2024);
        }
        for (int line = 0; line < 3; ++line)
            p.journal += CountJournalRegistrations(10, 5, 2024, QString::fromLatin1(kAccounts[line]),
                                                   QStringLiteral("ACQ01"),
                                                   QStringLiteral("Carico ") + reference + QStringLiteral(" Carico Manuale ")
                                                       + QString::fromLatin1(kSuffixes[line]));
        return p;
    }

    void expectTotalsFollowTheSheets() { test::ExpectMonthTotalsFollowTheSheets({"04", "05", "06"}, 2024, 5, 5); }
};

// Station 2 holds load 1/7: "No" to the lock's question posts nothing and keeps the rows; once
// station 2 is gone the same "Aggiorna" posts it.
TEST_F(GoodsLoadingStationsTest, ALoadHeldByAnotherStationIsNotPosted)
{
    BecomeStation(1);
    ASSERT_TRUE(test::MakeSharedFiles());
    ASSERT_TRUE(TakeStationAliveLock());
    test::ChildProcess other;
    ASSERT_TRUE(other.Start("goods-loading-holding-station", {base()}));
    ASSERT_TRUE(other.WaitForReports(1, 60000));
    ASSERT_TRUE(LoadArchives());
    dialogs().SetDefaultAnswer(kAnswerNo);
    TFormCarPro form;
    form.Prepare(0, 0);
    EXPECT_FALSE(PostLoadSeven(form));
    const QString texts = dialogs().texts().join(u'\n');
    EXPECT_TRUE(texts.contains("Il Carico N.1/7 risulta occupato dalla postazione N° 2 - Postazione2. Riprovare"))
        << texts.toStdString();
    EXPECT_EQ(posted(QStringLiteral("1/7")), Posted{});
    EXPECT_EQ(GridCellText(form.JvSg, 2, form.GoodsColumn(kGoodsCode)), "B");

    other.Kill();
    EXPECT_TRUE(form.PostGoodsLoading());
    EXPECT_EQ(posted(QStringLiteral("1/7")), (Posted{2, 3}));
    EXPECT_EQ(form.EditNumero->text(), "8");
}

// A journal sheet another station holds is asked about before the load is recorded or anything of
// it is held: while the user is asked the other station can take the load's sheets and totals, no
// transaction is open and no record is on disk. "No" posts nothing and leaves no record; the next
// "Aggiorna", answered "Sì", posts the load once.
TEST_F(GoodsLoadingStationsTest, ABusySheetIsAskedAboutHoldingNothing)
{
    // Without its alive lock this station takes over nobody's names: station 2 counts as running.
    BecomeStation(1);
    ASSERT_TRUE(test::MakeSharedFiles());
    ResetNamedLockFile(GetNamedLockFilePath());
    ASSERT_TRUE(LoadArchives());
    const QStringList locks = {"KeyCarC-1-7", "M0500004.24", "SLD00004.24", "M0500005.24",
                               "SLD00005.24", "M0500006.24", "SLD00006.24"};
    const QString record = GetGoodsLoadingRecordPath(0, 0, QStringLiteral("PsC"));
    TFormCarPro form;
    form.Prepare(0, 0);
    struct Case {
        int answer;
        Posted posted;
    };
    for (const Case& c : {Case{kAnswerNo, Posted{}}, Case{kAnswerYes, Posted{2, 3}}}) {
        SCOPED_TRACE(c.answer);
        dialogs().Clear();
        BecomeStation(2);
        ASSERT_TRUE(TakeNamedLock(QStringLiteral("M0500005.24")));
        BecomeStation(1);
        test::SeenWhileAsked seen;
        dialogs().QueueScript(test::AnswerAfterLooking(c.answer, seen, locks, {record}, QStringLiteral("M0500005.24")));
        // The rows stay in the form after a refusal: the retry posts them as they are.
        const bool done = c.answer == kAnswerNo ? PostLoadSeven(form) : form.PostGoodsLoading();
        EXPECT_EQ(done, c.answer == kAnswerYes);
        const QStringList texts = dialogs().texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first(),
                  "Il conto 05 di Prima Nota risulta occupato dalla postazione N° 2 - Postazione2. Riprovare");
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        EXPECT_EQ(posted(QStringLiteral("1/7")), c.posted);
        if (c.answer == kAnswerNo) {
            EXPECT_FALSE(QFile::exists(record));
        }
        EXPECT_TRUE(test::LookWhileAsked(locks, {}).heldLocks.isEmpty());
    }
    expectTotalsFollowTheSheets();
}

// Another station holds the year's stock ledger while the load holds its names: the stock posting
// within asks nobody, nothing of the load is posted, and once the ledger is free the next
// "Aggiorna" posts it once.
TEST_F(GoodsLoadingStationsTest, ABusyStockLedgerIsNotAskedAboutWhileTheLoadHoldsItsNames)
{
    BecomeStation(1);
    ASSERT_TRUE(test::MakeSharedFiles());
    ResetNamedLockFile(GetNamedLockFilePath());
    ASSERT_TRUE(LoadArchives());
    const QStringList locks = {"KeyCarC-1-7", "M0500004.24", "SLD00004.24", "M0500005.24",
                               "SLD00005.24", "M0500006.24", "SLD00006.24"};
    const QString record = GetGoodsLoadingRecordPath(0, 0, QStringLiteral("PsC"));
    BecomeStation(2);
    ASSERT_EQ(LockMultiUserSlot(StockLedgerSlot(2024), false), 0);
    BecomeStation(1);
    test::SeenWhileAsked seen;
    dialogs().QueueScript(test::AnswerAfterLooking(kAnswerNo, seen, locks, {record}));
    TFormCarPro form;
    form.Prepare(0, 0);
    EXPECT_FALSE(PostLoadSeven(form));
    const QString texts = dialogs().texts().join(u'\n');
    EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString() << texts.toStdString();
    EXPECT_TRUE(texts.contains("Esegui successivamente l'aggiornamento")) << texts.toStdString();
    EXPECT_EQ(posted(QStringLiteral("1/7")), Posted{});
    EXPECT_TRUE(test::LookWhileAsked(locks, {}).heldLocks.isEmpty());

    BecomeStation(2);
    UnlockMultiUserSlot(StockLedgerSlot(2024), false, false);
    BecomeStation(1);
    EXPECT_TRUE(form.PostGoodsLoading());
    EXPECT_EQ(posted(QStringLiteral("1/7")), (Posted{2, 3}));
    expectTotalsFollowTheSheets();
}

// The load killed at a random moment, then the form opened again: load 7 is there once.
TEST_F(GoodsLoadingStationsTest, ALoadKilledIsThereOnceAfterTheNextOpening)
{
    const test::FolderSnapshot pristine(path("Dati"));
    // A whole run first, to know how long the posting itself takes.
    const int postingMs = test::PostingMsOfAWholeRun("goods-loading-run", {base(), QStringLiteral("0")});
    const Posted once{2, 3};
    ASSERT_EQ(posted(QStringLiteral("7")), once);
    expectTotalsFollowTheSheets();

    int killedInside = 0;
    // Killed within the posting, or a little after it.
    test::KilledRoutine child{QStringLiteral("goods-loading-run"), {base(), QStringLiteral("0")}, 2, postingMs * 5 / 4,
                              test::BaseAndPostedFlag(base())};
    test::RunKillTrials(pristine, child, 3, [&](const test::KillTrialReports& reports) {
        killedInside += reports.killed.filter(QStringLiteral("posted ")).isEmpty() ? 1 : 0;
        ASSERT_EQ(posted(QStringLiteral("7")), once);
        expectTotalsFollowTheSheets();
    });
    RecordProperty("killed_inside_the_posting", killedInside);
}

}  // namespace
}  // namespace zel::goods_loading_kill_test
