// A production run killed at a random moment of its posting, then the production opened again: the
// load of the finished articles (type 6) and the unload of their components (type 7) are in the
// ledger exactly once under the run's number, the log line once, and the next run gets the next
// number. ZEL_CRASH_TRIALS sets the kills, ZEL_KILL_SEED replays their moments (scripts/crash-saves
// runs many).

#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "retail/production/production_run.h"
#include "retail/production/production_run_form.h"
#include "retail/production/production_run_posting.h"
#include "retail/retail_services.h"
#include "archive/tests/archive_folder_helpers.h"
#include "testsupport/child_process.h"
#include "testsupport/crash_states.h"
#include "testsupport/kill_trials.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/tests/article_ledger_balance.h"

#include <QDateEdit>
#include <QFile>
#include <QSpinBox>
#include <QTableWidget>

#include <chrono>
#include <iostream>

namespace zel::production_run_kill_test {
namespace {

// The stock posting's kinds, and renames kept out of order: the run's records are written in place.
test::CrashStateKinds reorderedToo(test::CrashStateKinds kinds)
{
    kinds.renamesReorderedAlways = true;
    return kinds;
}

void UseProductionFolder(const QString& base)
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

test::ScriptedDialogHost* runHost = nullptr;

// The user opens "Produzione" on run 1; unless he saw it posted before (the second argument "1"),
// the opening says that it is in or the number offered moved on, he produces two A and two B. The number the form offers at
// the end is reported.
int ProductionRun(const QStringList& arguments)
{
    static bool seenPosted = false;
    seenPosted = arguments.value(1) == QStringLiteral("1");
    ResetRegisteredState();
    runHost = &test::InstallScriptedDialogHost();
    runHost->SetDefaultAnswer(kAnswerYes);
    UseProductionFolder(arguments.value(0));
    SetPersonalisationDefaults();
    PersonalisationInteger(kRunNumberLine) = 1;
    if (!test::OpenStandardArchivesAfresh())
        return 2;
    test::ChildReport(QStringLiteral("started"));
    test::ScriptModalForm<TFormDisLav>([](TFormDisLav& form) {
        const QString told = runHost->texts().join(u'\n');
        // The number offered moved on: run 1 is in.
        if (!seenPosted && form.SpinEdit1->value() == 1 && !told.contains(QStringLiteral("è stata registrata"))
            && !told.contains(QStringLiteral("è stata completata"))) {
            form.DateTimePicker1->setDate(QDate(2024, 5, 10));
            int row = 1;
            for (const char* code : {"A", "B"}) {
                SetGridCellText(form.StringGrid1, row, kRunCodeColumn, QString::fromLatin1(code));
                SetGridCellText(form.StringGrid1, row, kRunDescriptionColumn, QStringLiteral("Articolo ") + code);
                SetGridCellText(form.StringGrid1, row, kRunQuantityColumn, QStringLiteral("2"));
                ++row;
            }
            test::ChildReport(QStringLiteral("posting"));
            const auto start = std::chrono::steady_clock::now();
            if (form.PostProductionRun()) {
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
                test::ChildReport(QStringLiteral("posted %1").arg(ms.count()));
            }
        }
        test::ChildReport(QStringLiteral("number %1").arg(form.SpinEdit1->value()));
        return int(QDialog::Rejected);
    });
    OpenProductionRunForm(ArticlesArchive.get(), 0, 0, QStringLiteral("Produzione"));
    InstallModalFormRunner(nullptr);
    return test::ChildReportTextsAndDone(runHost->texts());
}

test::ChildRoutineRegistration g_productionRun("production-run", ProductionRun);

class ProductionRunKillTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A"}, {2, "B         Articolo B"}});
        UseProductionFolder(base());
    }

    // The movements of each type under the reference, and the log lines of run 1.
    struct Posted {
        int loads = 0, unloads = 0, others = 0, logged = 0;
        bool operator==(const Posted&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Posted& p)
    {
        return out << "{loads " << p.loads << ", unloads " << p.unloads << ", others " << p.others << ", logged "
                   << p.logged << '}';
    }
    Posted posted()
    {
        Posted p;
        if (OpenStockLedger(2024, true, false)) {
            REC_PNOT2v m;
            for (int i = 1; ReadStockMovement(m, i); ++i) {
                if (m.nBolFat.trimmed() != QStringLiteral("Pd1"))
                    ++p.others;
                else if (m.TpMovPN == 6)
                    ++p.loads;
                else if (m.TpMovPN == 7)
                    ++p.unloads;
                else
                    ++p.others;
            }
            ChiudiPnot(2024);
        }
        QFile history(BuildFilePath(ArchiveRootFolder, QStringLiteral("LancProd.log")));
        if (history.open(QIODevice::ReadOnly))
            p.logged = int(QString::fromLatin1(history.readAll()).count(QStringLiteral("Produzione N. 1 del")));
        return p;
    }

    // Articles A and B keep their quantity (100 each), which a run moves; run 1 is the next, and every
    // question is answered yes.
    void openArticlesWithQuantities()
    {
        {
            const test::TemporaryFolderInMemory inMemory;
            writeStructure(QStringLiteral("ARTICOLI"),
                           {{"Codice", 1, 10}, {"Descrizione", 11, 30}, {QStringLiteral("Quantità Attuale"), 41, 10, 1, 10}},
                           3, 2);
            writeRecords(QStringLiteral("ARTICOLI"), 2,
                         {{1, "A         Articolo A                    100"}, {2, "B         Articolo B                    100"}});
        }
        dialogs().SetDefaultAnswer(kAnswerYes);
        SetPersonalisationDefaults();
        PersonalisationInteger(kRunNumberLine) = 1;
        ASSERT_TRUE(test::OpenStandardArchivesAfresh());
    }

    static int offeredNumber(const QStringList& told)
    {
        const QStringList numbers = told.filter(QStringLiteral("number "));
        return numbers.isEmpty() ? -1 : numbers.back().mid(7).toInt();
    }
};

TEST_F(ProductionRunKillTest, ARunKilledIsThereOnceAfterTheNextOpening)
{
    const test::FolderSnapshot pristine(path("Dati"));
    int postingMs = 0;
    {
        test::ChildProcess run;
        ASSERT_TRUE(run.Start("production-run", {base(), QStringLiteral("0")}));
        ASSERT_EQ(run.Wait(300000), 0);
        const QStringList told = run.Reports();
        EXPECT_TRUE(told.filter("§§§").isEmpty() && told.contains("done")) << told.join(u'\n').toStdString();
        const QStringList posted = told.filter(QStringLiteral("posted "));
        ASSERT_EQ(posted.size(), 1) << told.join(u'\n').toStdString();
        postingMs = posted.front().mid(7).toInt();
        EXPECT_EQ(offeredNumber(told), 2);
    }
    const Posted once{2, 2, 0, 1};
    ASSERT_EQ(posted(), once);

    int killedInside = 0;
    int completed = 0;  // kills that left a part of the posting, completed by the next opening
    const test::KilledRoutine child{QStringLiteral("production-run"), {base(), QStringLiteral("0")}, 2, postingMs * 5 / 4,
                                    test::BaseAndPostedFlag(base())};
    test::RunKillTrials(pristine, child, 3, [&](const test::KillTrialReports& reports) {
        killedInside += reports.killed.filter(QStringLiteral("posted ")).isEmpty() ? 1 : 0;
        const QStringList& told = reports.rerun;
        EXPECT_TRUE(told.filter("§§§").isEmpty()) << told.join(u'\n').toStdString();
        completed += told.filter(QStringLiteral("rimasta interrotta, è stata completata")).isEmpty() ? 0 : 1;
        // Run 1 is in, whichever way: its number is never offered again.
        EXPECT_EQ(offeredNumber(told), 2) << told.join(u'\n').toStdString();
        ASSERT_EQ(posted(), once);
        EXPECT_FALSE(QFile::exists(ProductionRunRecordPath(true, false)));
        EXPECT_FALSE(QFile::exists(ProductionRunRecordPath(false, true)));
    });
    RecordProperty("killed_inside_the_posting", killedInside);
    RecordProperty("completed_at_the_next_opening", completed);
}

// Every state a kill or a power cut may leave while run 1 posts: the run's file operations recorded,
// the folder built for each state, the archives opened afresh and the production opened again, which
// completes the run: the run is there once, or not at all when its record never reached the disk,
// and every article's stored quantity follows its quantity movements.
TEST_F(ProductionRunKillTest, ARunIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    ASSERT_NO_FATAL_FAILURE(openArticlesWithQuantities());
    const QString data = path("Dati");
    const std::map<QString, double> balance = test::ArticleQuantityBalance(2024);
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    test::ScriptModalForm<TFormDisLav>([](TFormDisLav& form) {
        form.DateTimePicker1->setDate(QDate(2024, 5, 10));
        int row = 1;
        for (const char* code : {"A", "B"}) {
            SetGridCellText(form.StringGrid1, row, kRunCodeColumn, QString::fromLatin1(code));
            SetGridCellText(form.StringGrid1, row, kRunDescriptionColumn, QStringLiteral("Articolo ") + code);
            SetGridCellText(form.StringGrid1, row, kRunQuantityColumn, QStringLiteral("2"));
            ++row;
        }
        EXPECT_TRUE(form.PostProductionRun());
        return int(QDialog::Rejected);
    });
    OpenProductionRunForm(ArticlesArchive.get(), 0, 0, QStringLiteral("Produzione"));
    log.Stop();
    const Posted once{2, 2, 0, 1};
    ASSERT_EQ(posted(), once);
    ASSERT_EQ(test::ArticlesOffTheirMovements(balance, 2024), QString());
    // The whole run keeps no record: only its next number, in a file of its own.
    for (const bool unload : {false, true})
        for (const bool stock : {false, true})
            EXPECT_FALSE(QFile::exists(ProductionRunRecordPath(unload, stock)));
    EXPECT_EQ(ReadNextProductionRunNumber(), 2);
    // Two waits for the whole run: its records (the run's, the load's and the unload's stock records),
    // then the load, the unload, the log line and the run's marks.
    const int waits = test::CountFlushWaits(log.operations());
    std::cout << "production run: " << waits << " disk waits" << std::endl;
    EXPECT_LE(waits, 2);

    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed, 24, {},
                                                           reorderedToo(test::StockPostingCrashKinds()));
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 24);
    test::PrintCrashStates("production run", crash, checked, seed);
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        SCOPED_TRACE("state " + std::to_string(checked[k]) + " of " + std::to_string(crash.states.size()));
        test::WriteFolderFiles(data, crash.states[checked[k]]);
        ASSERT_TRUE(test::OpenStandardArchivesAfresh());
        test::ScriptModalForm<TFormDisLav>([](TFormDisLav&) { return int(QDialog::Rejected); });
        OpenProductionRunForm(ArticlesArchive.get(), 0, 0, QStringLiteral("Produzione"));
        const Posted found = posted();
        const QString off = test::ArticlesOffTheirMovements(balance, 2024);
        // A run that is in leaves its next number and no record.
        const bool numbered = found != once
                              || (ReadNextProductionRunNumber() == 2 && !QFile::exists(ProductionRunRecordPath(false, false)));
        if ((found != once && found != Posted{}) || !off.isEmpty() || !numbered) {
            ++failures;
            ADD_FAILURE() << found << " articles off their movements: " << off.toStdString() << ", next number "
                          << ReadNextProductionRunNumber();
            // The files the state holds otherwise than the whole run left them.
            for (const auto& [name, bytes] : crash.states[checked[k]])
                if (crash.states.back().count(name) == 0 || crash.states.back().at(name) != bytes)
                    std::cout << "  " << name.toStdString() << " " << bytes.size()
                              << (crash.states.extra(checked[k]) ? " (torn or kept without bytes)" : "") << std::endl;
        }
    }
    InstallModalFormRunner(nullptr);
}

// A run whose components could not be unloaded (refused), completed later on its own: in every
// state a kill or a power cut leaves while the unload is completed, the next opening leaves the
// components out once. A kill between the unload's mark and the removal of its stock record is
// among the states checked every time (a kill right after each removal).
TEST_F(ProductionRunKillTest, AnUnloadCompletedOnItsOwnIsOnceInEveryStateAKillOrPowerCutLeaves)
{
    ASSERT_NO_FATAL_FAILURE(openArticlesWithQuantities());
    const QString data = path("Dati");
    const std::map<QString, double> balance = test::ArticleQuantityBalance(2024);
    bool refuseUnload = true;
    const auto post = ProductionPostingServices().post;
    ProductionPostingServices().post = [&](const StockPostingRequest& q) {
        return !(refuseUnload && q.movementType == 7) && post(q);
    };
    test::ScriptModalForm<TFormDisLav>([](TFormDisLav& form) {
        form.DateTimePicker1->setDate(QDate(2024, 5, 10));
        int row = 1;
        for (const char* code : {"A", "B"}) {
            SetGridCellText(form.StringGrid1, row, kRunCodeColumn, QString::fromLatin1(code));
            SetGridCellText(form.StringGrid1, row, kRunQuantityColumn, QStringLiteral("2"));
            ++row;
        }
        EXPECT_TRUE(form.PostProductionRun());
        return int(QDialog::Rejected);
    });
    OpenProductionRunForm(ArticlesArchive.get(), 0, 0, QStringLiteral("Produzione"));
    InstallModalFormRunner(nullptr);
    ASSERT_EQ(posted(), (Posted{2, 0, 0, 1}));
    EXPECT_EQ(ReadNextProductionRunNumber(), 2);
    ASSERT_TRUE(QFile::exists(ProductionRunRecordPath(false, false)));

    refuseUnload = false;
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    const InterruptedProductionRun completed = CompleteInterruptedProductionRun();
    log.Stop();
    EXPECT_TRUE(completed.completed && completed.outcome.unloaded);
    const Posted once{2, 2, 0, 1};
    ASSERT_EQ(posted(), once);
    ASSERT_EQ(test::ArticlesOffTheirMovements(balance, 2024), QString());
    EXPECT_FALSE(QFile::exists(ProductionRunRecordPath(false, false)));

    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed, 24, {},
                                                           reorderedToo(test::StockPostingCrashKinds()));
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 24);
    test::PrintCrashStates("production unload on its own", crash, checked, seed);
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        SCOPED_TRACE("state " + std::to_string(checked[k]) + " of " + std::to_string(crash.states.size()));
        test::WriteFolderFiles(data, crash.states[checked[k]]);
        ASSERT_TRUE(test::OpenStandardArchivesAfresh());
        CompleteInterruptedProductionRun();
        const Posted found = posted();
        const QString off = test::ArticlesOffTheirMovements(balance, 2024);
        if (found != once || !off.isEmpty()) {
            ++failures;
            ADD_FAILURE() << found << (crash.states.afterRemoval(checked[k]) ? " (a kill after a removal)" : "")
                          << " articles off their movements: " << off.toStdString();
        }
    }
}

}  // namespace
}  // namespace zel::production_run_kill_test
