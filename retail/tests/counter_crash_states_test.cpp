// Every state a kill or a power cut may leave while a counter sale posts: the file operations of one
// sale recorded through the program's own file layer, then for every prefix of them, and every loss
// of what was not flushed yet within it, the data folder built as the disk would hold it, the
// archives opened afresh and the interrupted sale completed as the counter's opening completes it:
// the sale's stock movements and cash-book registrations are there exactly once, or not at all when
// its record never reached the disk, and the months' totals follow their sheets.
// Also the disk waits of one sale: one for its record, one at the end.
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state.

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_totals_check.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/retail_services.h"
#include "retail/tests/counter_sale_one.h"
#include "testsupport/crash_states.h"
#include "testsupport/modal_script.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/tests/article_ledger_balance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>
#include <iostream>

namespace zel {
namespace {

const char* const kAccounts[3] = {"01 Cassa", "05 IVA", "06 Ricavi"};
const char* const kSuffixes[3] = {"(Imp)", "***IVA***", "(Tot)"};

// The disk waits among the operations: each run of flushes is one wait. The number file's own
// save, which reserves a block of numbers ahead (made by the first take of a run, not by every
// posting), is counted apart; so is a slot's owner reaching the disk before the slot is taken (only
// when another station, or none, took that slot last).
struct DiskWaits {
    int posting = 0;
    int numberReservation = 0;
    int slotOwners = 0;
};
DiskWaits diskWaits(const std::vector<FileOperation>& operations)
{
    DiskWaits waits;
    const auto flush = [](const FileOperation& op) {
        return op.kind == FileOperation::FlushFile || op.kind == FileOperation::FlushFolder;
    };
    const auto numbers = [](const QString& path) { return path.contains(QStringLiteral("NumPrgPN.dat")); };
    const auto owners = [](const QString& path) { return path.endsWith(QStringLiteral("InfoMuSt.dat")); };
    for (std::size_t i = 0; i < operations.size();) {
        if (!flush(operations[i])) {
            ++i;
            continue;
        }
        // The number file's save: its flush, or the flush of its folder right after its rename.
        const bool afterNumbersRename = i > 0 && operations[i - 1].kind == FileOperation::Rename
                                        && numbers(operations[i - 1].target);
        bool files = false, numberFilesOnly = true, ownerFilesOnly = true;
        for (; i < operations.size() && flush(operations[i]); ++i) {
            if (operations[i].kind == FileOperation::FlushFile) {
                files = true;
                numberFilesOnly = numberFilesOnly && numbers(operations[i].path);
                ownerFilesOnly = ownerFilesOnly && owners(operations[i].path);
            }
        }
        if (files && ownerFilesOnly) {
            ++waits.slotOwners;
            continue;
        }
        const bool numberFile = files ? numberFilesOnly : afterNumbersRename;
        (numberFile ? waits.numberReservation : waits.posting) += 1;
    }
    return waits;
}

class CounterCrashStatesTest : public test::DispatchFolderTest {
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
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nRicavi\r\n");
        SetPersonalisationDefaults();
        PersonalisationFlag(365) = false;  // no time in the texts
        dialogs().SetDefaultAnswer(kAnswerNo);
        ASSERT_TRUE(test::OpenStandardArchivesAfresh());
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::DispatchFolderTest::TearDown();
    }

    // Station 2 of five, running, on a folder whose slot file and register of named resources are
    // as the first station's start leaves them.
    void becomeStationTwo()
    {
        MultiUserMode = true;
        StationCount = 5;
        StationNumber = 2;
        StationName = QStringLiteral("Cassa2");
        RetryLimit = 3;
        ASSERT_TRUE(CreaRecMultiUt());
        ASSERT_TRUE(TakeStationAliveLock());
        ResetNamedLockFile(GetNamedLockFilePath());
        ASSERT_TRUE(test::OpenStandardArchivesAfresh());
    }

    // Sale 01 of 10/05/2024: articles A and B, two of each at 10 with VAT 22, three cash-book lines.
    static bool postSale(TFormVenDet& form) { return test::PostCounterSaleOne(form, kAccounts); }

    // The sale's stock movements and cash-book registrations: "stock journal". A station of a
    // multi-user installation numbers its sales with its own number in front ("2/01").
    static QString posted(const QString& sale = QStringLiteral("01"))
    {
        int stock = 0, journal = 0;
        if (OpenStockLedger(2024, true, false)) {
            REC_PNOT2v m;
            for (int i = 1; ReadStockMovement(m, i); ++i)
                stock += m.nBolFat.trimmed() == QStringLiteral("V-") + sale ? 1 : 0;
            ChiudiPnot(2024);
        }
        for (int line = 0; line < 3; ++line)
            journal += CountJournalRegistrations(10, 5, 2024, QString::fromLatin1(kAccounts[line]),
                                                 QStringLiteral("VEN01"),
                                                 QStringLiteral("Vendita n.") + sale + QStringLiteral(" Vendita al dettaglio ")
                                                     + QString::fromLatin1(kSuffixes[line]));
        return QStringLiteral("%1 %2").arg(stock).arg(journal);
    }

    // Every state the sale's operations may leave, completed as the next opening of the counter
    // completes it: the sale is there whole once, or not at all.
    // Every article's stored quantity keeps the balance with its movements it had before the sale.
    // `serverRestarts` false: the folder's server kept running (the slot file is not made anew) and
    // only this station starts again; every slot the state shows taken by it, or by no known
    // station, is taken back, and the sale completes without a question.
    void checkEveryState(TFormVenDet& form, const char* what, const test::FolderFiles& before,
                         const std::vector<FileOperation>& operations, const std::map<QString, double>& balance,
                         const QString& sale = QStringLiteral("01"), bool serverRestarts = true)
    {
        const QString data = path("Dati");
        const quint64 seed = test::CrashSeed();
        // The sale's record, whose later states the opening checks against the work.
        QString record;
        for (const FileOperation& op : operations)
            if (record.isEmpty() && op.kind == FileOperation::Create && op.path.endsWith(QStringLiteral(".PsC")))
                record = op.path;
        EXPECT_FALSE(record.isEmpty());
        // Renames kept out of order among them in every run: the sale stands them.
        test::CrashStateKinds kinds = test::StockPostingCrashKinds();
        kinds.renamesReorderedAlways = true;
        const test::CrashStates crash = test::BuildCrashStates(data, before, operations, seed, 24, record, kinds);
        const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed);
        test::PrintCrashStates(what, crash, checked, seed);
        EXPECT_GT(crash.states.size(), 20U);
        int failures = 0;
        for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
            const std::size_t s = checked[k];
            const std::string state = "state " + std::to_string(s) + " of " + std::to_string(crash.states.size());
            SCOPED_TRACE(state);
            test::WriteFolderFiles(data, crash.states[s]);
            // A power cut of the machine that holds the folder stops the server as well: its start
            // makes the slot file anew; this station's start frees the names its run still held.
            if (MultiUserMode && serverRestarts) {
                ASSERT_TRUE(CreaRecMultiUt());
            }
            if (MultiUserMode) {
                ReleaseSlotsLeftByThisStation();
                ReleaseNamedLocksLeftByThisStation();
            }
            dialogs().Clear();
            if (!test::OpenStandardArchivesAfresh()) {
                ++failures;
                ADD_FAILURE() << "the archives do not open";
                continue;
            }
            form.CompleteInterruptedCounterSale(true);
            const QString found = posted(sale);
            for (const QString& text : dialogs().texts())
                EXPECT_FALSE(text.contains(QStringLiteral("Archivio occupato"))) << text.toStdString();
            // A sale whose record reached the disk is completed: its record does not stay.
            const QString record = QStringLiteral("Dati/Archivi/VenDetVd00_0") + QString::number(StationNumber)
                                   + QStringLiteral(".PsC");
            if (found == QStringLiteral("0 0") && crash.states[s].count(record.mid(5)) != 0) {
                EXPECT_FALSE(QFileInfo::exists(path(record))) << "a recorded sale not completed";
            }
            if (found != QStringLiteral("2 3") && found != QStringLiteral("0 0")) {
                ++failures;
                ADD_FAILURE() << "stock and journal " << found.toStdString();
                // The files the state holds otherwise than the whole sale left them.
                for (const auto& [name, bytes] : crash.states[s])
                    if (crash.states.back().count(name) == 0 || crash.states.back().at(name) != bytes)
                        std::cout << "  " << name.toStdString() << " " << bytes.size() << std::endl;
            }
            test::ExpectMonthTotalsFollowTheSheets({"01", "05", "06"}, 2024, 5, 5);
            const QString off = test::ArticlesOffTheirMovements(balance, 2024);
            if (!off.isEmpty()) {
                ++failures;
                ADD_FAILURE() << "articles off their movements: " << off.toStdString();
            }
            // A station's numbers are on disk before a row bears them: the count is past the sale's.
            if (MultiUserMode && found == QStringLiteral("2 3")) {
                const QString count = QString::fromLatin1(readFile("Dati/Archivi/NumPrgPN.dat"));
                EXPECT_GE(count.section(QStringLiteral("\r\n"), 0, 0).toInt(), 1003);
            }
        }
    }
};

TEST_F(CounterCrashStatesTest, ASaleIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    const QString data = path("Dati");
    test::FolderFiles before;
    std::vector<FileOperation> operations;
    long long postingFlushes = -1;
    bool opened = false;
    test::ScriptModalForm<TFormVenDet>([&](TFormVenDet& form) {
        opened = true;
        const std::map<QString, double> balance = test::ArticleQuantityBalance(2024);
        before = test::ReadFolderFiles(data);
        const long long flushesBefore = PostingTransaction::flushCount();
        test::FileOperationLog log;
        EXPECT_TRUE(postSale(form));
        log.Stop();
        postingFlushes = PostingTransaction::flushCount() - flushesBefore;
        operations = log.operations();
        EXPECT_EQ(posted(), QStringLiteral("2 3"));
        EXPECT_EQ(test::ArticlesOffTheirMovements(balance, 2024), QString());
        checkEveryState(form, "counter sale", before, operations, balance);
        return int(QDialog::Rejected);
    });
    OpenCounterSaleForm(true, false, 0);
    ASSERT_TRUE(opened);
    // One wait for the record, one at the end, whatever the number of files.
    const DiskWaits waits = diskWaits(operations);
    std::cout << "counter sale: " << postingFlushes << " flushes of its posting transaction, " << waits.posting
              << " disk waits besides " << waits.numberReservation << " of the number file's reservation" << std::endl;
    EXPECT_LE(postingFlushes, 2);
    EXPECT_LE(waits.posting, 2);
    EXPECT_LE(waits.numberReservation, 1);
}

// In multi-user mode every journal number taken is saved in the shared NumPrgPN.dat: within the
// sale's transaction that save is kill-safe and reaches the disk with the record before any row
// bearing its numbers is written, so the sale still waits for the disk twice, and the count on disk
// is past every number the sale's rows carry. Every state a kill or power cut leaves completes to the
// sale whole once, or none.
TEST_F(CounterCrashStatesTest, AMultiUserSaleWaitsTwiceAndItsNumbersReachTheDiskBeforeItsRows)
{
    ASSERT_NO_FATAL_FAILURE(becomeStationTwo());
    std::vector<FileOperation> operations;
    long long postingFlushes = -1;
    bool opened = false;
    test::ScriptModalForm<TFormVenDet>([&](TFormVenDet& form) {
        opened = true;
        const std::map<QString, double> balance = test::ArticleQuantityBalance(2024);
        const test::FolderFiles before = test::ReadFolderFiles(path("Dati"));
        const long long flushesBefore = PostingTransaction::flushCount();
        test::FileOperationLog log;
        EXPECT_TRUE(postSale(form));
        log.Stop();
        postingFlushes = PostingTransaction::flushCount() - flushesBefore;
        operations = log.operations();
        EXPECT_EQ(posted(QStringLiteral("2/01")), QStringLiteral("2 3"));
        // Past the three numbers of the sale's rows (from 1000).
        EXPECT_EQ(QString::fromLatin1(readFile("Dati/Archivi/NumPrgPN.dat")).split(QStringLiteral("\r\n")).value(0),
                  QStringLiteral("1003"));
        checkEveryState(form, "counter sale, multi-user", before, operations, balance, QStringLiteral("2/01"));
        return int(QDialog::Rejected);
    });
    OpenCounterSaleForm(true, false, 0);
    ASSERT_TRUE(opened);
    const DiskWaits waits = diskWaits(operations);
    std::cout << "counter sale, multi-user: " << postingFlushes << " flushes of its posting transaction, "
              << waits.posting << " disk waits besides " << waits.numberReservation << " of the number file alone and "
              << waits.slotOwners << " of slots' owners taken from no station"
              << std::endl;
    EXPECT_LE(postingFlushes, 2);
    EXPECT_LE(waits.posting, 2);
    EXPECT_EQ(waits.numberReservation, 0);
    // The count's file, written under its own name (never renamed into place, which a share may
    // lose behind a later rename), is flushed (its data, then its name in the folder when made)
    // before the first row is written to a sheet.
    std::size_t countSaved = 0, countFlushed = 0, countNamed = 0, firstRow = 0;
    bool countMade = false;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const FileOperation& op = operations[i];
        const bool countFile = op.path.endsWith(QStringLiteral("NumPrgPN.dat"));
        EXPECT_FALSE(op.kind == FileOperation::Rename && op.target.endsWith(QStringLiteral("NumPrgPN.dat")));
        if (countSaved == 0 && countFile && op.kind == FileOperation::Create)
            countMade = true;
        if (op.kind == FileOperation::Write && countFile && countSaved == 0)
            countSaved = i + 1;
        else if (countSaved != 0 && countFlushed == 0 && op.kind == FileOperation::FlushFile
                 && op.path.endsWith(QStringLiteral("NumPrgPN.dat")))
            countFlushed = i + 1;
        else if (countSaved != 0 && countNamed == 0 && op.kind == FileOperation::FlushFolder
                 && QDir::cleanPath(op.path) == QDir::cleanPath(QFileInfo(operations[countSaved - 1].path).path()))
            countNamed = i + 1;
        else if (firstRow == 0 && op.kind == FileOperation::Write && QFileInfo(op.path).fileName().startsWith(u'M')
                 && QFileInfo(op.path).fileName().contains(QStringLiteral("0000")))
            firstRow = i + 1;
    }
    ASSERT_NE(countSaved, 0U);
    ASSERT_NE(firstRow, 0U);
    EXPECT_NE(countFlushed, 0U);
    EXPECT_LT(countFlushed, firstRow);
    if (countMade) {
        EXPECT_NE(countNamed, 0U);
        EXPECT_LT(countNamed, firstRow);
    }
}

// A power cut of the folder's disk that the server's program outlives: the slot file is not made
// anew, and the station that was posting starts again. The owner of each slot reached the disk
// before its value, so every slot the state shows taken is this station's and is let go at its
// start, or has no owner on record and is taken back: the sale completes without "Archivio
// occupato" in every state.
TEST_F(CounterCrashStatesTest, AStationStartingAgainAfterAPowerCutCompletesItsSaleWhateverTheSlotFilesKept)
{
    ASSERT_NO_FATAL_FAILURE(becomeStationTwo());
    bool opened = false;
    test::ScriptModalForm<TFormVenDet>([&](TFormVenDet& form) {
        opened = true;
        const test::FolderFiles before = test::ReadFolderFiles(path("Dati"));
        const std::map<QString, double> balance = test::ArticleQuantityBalance(2024);
        test::FileOperationLog log;
        EXPECT_TRUE(postSale(form));
        log.Stop();
        EXPECT_EQ(posted(QStringLiteral("2/01")), QStringLiteral("2 3"));
        checkEveryState(form, "counter sale, server running", before, log.operations(), balance,
                        QStringLiteral("2/01"), false);
        return int(QDialog::Rejected);
    });
    OpenCounterSaleForm(true, false, 0);
    ASSERT_TRUE(opened);
}

}  // namespace
}  // namespace zel
