// Every state a kill or a power cut may leave while a goods load posts: the file operations of one
// load recorded through the program's own file layer, then for every prefix of them, and every loss
// of what was not flushed yet within it, the data folder built as the disk would hold it, the
// archives opened afresh and the interrupted load completed as the form's opening completes it: the
// load's stock movements and journal registrations are there exactly once, or not at all when its
// record never reached the disk, and the months' totals follow their sheets. Also the flushes of
// the load's posting: one for its record, one at the end.
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state.

#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/tests/journal_totals_check.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/crash_states.h"
#include "testsupport/modal_script.h"
#include "warehouse/goods_loading_form.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/tests/article_ledger_balance.h"
#include "warehouse/tests/goods_load_seven.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>

#include <iostream>

namespace zel {
namespace {

const char* const kAccounts[3] = {"04 Acquisti", "05 IVA", "06 Fornitori"};
const char* const kSuffixes[3] = {"(Imp)", "***IVA***", "(Tot)"};

class GoodsLoadingCrashStatesTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        {
            // The states are written many times: their folder in memory.
            const test::TemporaryFolderInMemory inMemory;
            test::DispatchFolderTest::SetUp();
        }
        // The articles keep their quantity, which the posting moves with its quantity movements.
        writeStructure(QStringLiteral("ARTICOLI"),
                       {{"Codice", 1, 10}, {"Descrizione", 11, 30}, {QStringLiteral("Quantità Attuale"), 41, 10, 1, 10}},
                       3, 2);
        writeRecords(QStringLiteral("ARTICOLI"), 2,
                     {{1, "A         Articolo A                    100"}, {2, "B         Articolo B                    100"}});
        ArchiveRootFolder = DataFolder + "Archivi/";
        JournalFolder = ArchiveRootFolder;
        // A lock the state shows held by the posting is retried without waiting.
        SetWaitSecondsHandler([](double) {});
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nFornitori\r\n");
        dialogs().SetDefaultAnswer(kAnswerNo);
        ASSERT_TRUE(test::OpenStandardArchivesAfresh());
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::DispatchFolderTest::TearDown();
    }

    // Load 7: articles A and B, two of each at 10, the journal lines A to C on their accounts.
    static bool postLoadSeven(TFormCarPro& form) { return test::PostGoodsLoadSeven(form, kAccounts); }

    // The load's stock movements and journal registrations: "stock journal".
    static QString posted()
    {
        int stock = 0, journal = 0;
        if (OpenStockLedger(2024, true, false)) {
            REC_PNOT2v m;
            for (int i = 1; ReadStockMovement(m, i); ++i)
                stock += m.nBolFat.trimmed() == QStringLiteral("C-7") ? 1 : 0;
            ChiudiPnot(2024);
        }
        for (int line = 0; line < 3; ++line)
            journal += CountJournalRegistrations(10, 5, 2024, QString::fromLatin1(kAccounts[line]),
                                                 QStringLiteral("ACQ01"),
                                                 QStringLiteral("Carico 7 Carico Manuale ")
                                                     + QString::fromLatin1(kSuffixes[line]));
        return QStringLiteral("%1 %2").arg(stock).arg(journal);
    }
};

TEST_F(GoodsLoadingCrashStatesTest, ALoadIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    const QString data = path("Dati");
    long long postingFlushes = -1;
    test::DiskWaits waits;
    bool opened = false;
    test::ScriptModalForm<TFormCarPro>([&](TFormCarPro& form) {
        opened = true;
        const std::map<QString, double> balance = test::ArticleQuantityBalance(2024);
        const test::FolderFiles before = test::ReadFolderFiles(data);
        const long long flushesBefore = PostingTransaction::flushCount();
        test::FileOperationLog log;
        EXPECT_TRUE(postLoadSeven(form));
        log.Stop();
        postingFlushes = PostingTransaction::flushCount() - flushesBefore;
        waits = test::CountDiskWaits(log.operations(), QStringLiteral("NumPrgPN.dat"));
        const QString whole = posted();
        EXPECT_EQ(whole, QStringLiteral("2 3"));
        EXPECT_EQ(test::ArticlesOffTheirMovements(balance, 2024), QString());

        // Every state, completed as the next opening of the form completes it.
        const quint64 seed = test::CrashSeed();
        // The load's record, whose later states the opening checks against the work.
        QString record;
        for (const FileOperation& op : log.operations())
            if (record.isEmpty() && op.kind == FileOperation::Create && op.path.endsWith(QStringLiteral(".PsC")))
                record = op.path;
        EXPECT_FALSE(record.isEmpty());
        const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed, 24, record,
                                                               test::StockPostingCrashKinds());
        const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed);
        test::PrintCrashStates("goods loading", crash, checked, seed);
        EXPECT_GT(crash.states.size(), 20U);
        int failures = 0;
        for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
            const std::size_t s = checked[k];
            SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
            test::WriteFolderFiles(data, crash.states[s]);
            if (!test::OpenStandardArchivesAfresh()) {
                ++failures;
                ADD_FAILURE() << "the archives do not open";
                continue;
            }
            form.CompleteInterruptedGoodsLoading(true);
            const QString found = posted();
            if (found != QStringLiteral("2 3") && found != QStringLiteral("0 0")) {
                ++failures;
                ADD_FAILURE() << "stock and journal " << found.toStdString();
                // The files the state holds otherwise than the whole load left them.
                for (const auto& [name, bytes] : crash.states[s])
                    if (crash.states.back().count(name) == 0 || crash.states.back().at(name) != bytes)
                        std::cout << "  " << name.toStdString() << " " << bytes.size() << std::endl;
            }
            test::ExpectMonthTotalsFollowTheSheets({"04", "05", "06"}, 2024, 5, 5);
            const QString off = test::ArticlesOffTheirMovements(balance, 2024);
            if (!off.isEmpty()) {
                ++failures;
                ADD_FAILURE() << "articles off their movements: " << off.toStdString();
            }
        }
        return int(QDialog::Rejected);
    });
    ShowGoodsLoading(0, 0);
    ASSERT_TRUE(opened);
    std::cout << "goods loading: " << postingFlushes << " flushes of its posting transactions, " << waits.posting
              << " disk waits besides " << waits.numberReservation << " of the number file's reservation" << std::endl;
    EXPECT_LE(waits.posting, 2) << "one for the record, one at the end";
    EXPECT_LE(waits.numberReservation, 1);
    EXPECT_LE(postingFlushes, 2);
}

}  // namespace
}  // namespace zel
