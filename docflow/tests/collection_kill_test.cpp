// The collection of two invoices killed at a random moment of its posting, then the next opening
// (which completes what the kill left), and the user collecting again whatever the invoices still
// show open: each collection line is on the bank account once, its mirror on the receipts and
// payments account agrees with it, the statement and the withholding-tax due dates are there once,
// both headers show the invoices collected, and the month totals equal the sheets.
// ZEL_CRASH_TRIALS sets the kills, ZEL_KILL_SEED replays their moments (scripts/crash-saves runs many).

#include "docflow/collection_posting.h"
#include "docflow/register_movement.h"

#include "accounting/due_date_books.h"
#include "accounting/due_date_posting.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/recorded_posting.h"
#include "accounting/statement_archive.h"
#include "accounting/statement_operations.h"
#include "accounting/tests/journal_totals_check.h"
#include "archive/element_list.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/format_codes.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/posting_file_guard.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "documents/document_parameters.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/child_process.h"
#include "testsupport/crash_states.h"
#include "testsupport/kill_trials.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace zel::collection_kill_test {
namespace {

constexpr int kInvoices = 2;
constexpr int kWithholdingBook = 2;

void UseCollectionFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    JournalFolder = ArchiveRootFolder;
    ExchangeFolder = DataFolder + "Scambio/";
    TodayDay = 15;
    TodayMonth = 5;
    TodayYear = 2024;
    WorkingYear = 2024;
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    SetWaitSecondsHandler([](double) {});
}

// The settings of every process: collections mirrored on account 03, withholding due dates in book 2.
void UseCollectionSettings()
{
    AutoUpdateReceiptsPaymentsAccount = true;
    ReceiptsPaymentsAccount = 3;
    ReceiptsMovementCode = QStringLiteral("E0009");
    CashAccountingVat = false;
    DocumentParameters.WithholdingEnabled = true;
    DocumentParameters.WithholdingDueDates = true;
    DocumentParameters.WithholdingDueDateBook = kWithholdingBook;
}

bool readInvoice(int number)
{
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = number;
    return ReadCurrentDocument();
}

// The collection at the bank, on 15/05/2024, of the whole of one invoice; false when it cannot be read.
bool CollectionOfInvoice(int invoice, CollectionPostingInput& in)
{
    if (!readInvoice(invoice))
        return false;
    in.reference = QString::number(invoice);
    in.day = 15;
    in.month = 5;
    in.year = 2024;
    in.amountText = FormatNumber(DocumentTotalsFormatCode, false, CurrentDocumentHeader.REC.TOT_FATTURA);
    in.typeText = QStringLiteral("Bonifico");
    in.documentNumberField = in.reference;
    in.documentDateText = FormatDateText(CurrentDocumentHeader.REC.DGG, CurrentDocumentHeader.REC.DMM, 2024);
    in.partyLabel = QStringLiteral("Cl: uno");
    in.account1Name = QStringLiteral("Banca");
    in.account1Code = QStringLiteral("E0001");
    in.account1AmountText = in.amountText;
    in.updateJournal = true;
    in.updateStatement = true;
    return true;
}

// The collection at the bank, on 15/05/2024, of what the invoices still show open: 1 when there is
// something to collect, 0 when nothing is open, -1 when an invoice cannot be read.
int CollectionOfWhatIsOpen(CollectionPostingInput& in)
{
    QString reference;
    double open = 0;
    for (int n = 1; n <= kInvoices; ++n) {
        if (!readInvoice(n))
            return -1;
        const double left = CurrentDocumentHeader.REC.TOT_FATTURA - CurrentDocumentHeader.REC.ImpIncasso;
        if (left <= 0.005)
            continue;
        open += left;
        reference += (reference.isEmpty() ? QString() : QStringLiteral("-")) + QString::number(n)
                     + QStringLiteral("/2024/A");
    }
    if (reference.isEmpty())
        return 0;
    CurrentDocumentKind = 1;
    in.reference = reference;
    in.multiple = true;
    in.day = 15;
    in.month = 5;
    in.year = 2024;
    in.amountText = FormatNumber(DocumentTotalsFormatCode, false, open);
    in.typeText = QStringLiteral("Bonifico");
    in.lastTypeText = in.typeText;
    in.documentNumberField = reference;
    in.partyLabel = QStringLiteral("Cl: uno");
    in.account1Name = QStringLiteral("Banca");
    in.account1Code = QStringLiteral("E0001");
    in.account1AmountText = in.amountText;
    in.updateJournal = true;
    in.updateStatement = true;
    return 1;
}

// The user opens the collections (which completes a run a kill cut short) and collects at the bank,
// on 15/05/2024, what the invoices still show open.
int CollectionRun(const QStringList& arguments)
{
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    UseCollectionFolder(arguments.value(0));
    if (!test::OpenStandardArchivesAfresh())
        return 2;
    // The progressive numbers as the workspace's opening reads them.
    LoadNumProgrPNota(true);
    CustomersArchive->DAT.CreatoEC_Ok = true;
    UseCollectionSettings();
    InstallDocumentServices();
    test::ChildReport(QStringLiteral("started"));
    CompleteInterruptedCollection();
    CollectionPostingInput in;
    const int open = CollectionOfWhatIsOpen(in);
    if (open < 0)
        return 3;
    if (open > 0) {
        test::ChildReport(QStringLiteral("posting"));
        const auto start = std::chrono::steady_clock::now();
        RunCollectionPosting(in);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        test::ChildReport(QStringLiteral("posted %1").arg(ms.count()));
    }
    return test::ChildReportTextsAndDone(host.texts());
}

test::ChildRoutineRegistration g_collectionRun("collection-run", CollectionRun);

constexpr int kStationPostings = 5;

// One of the stations posting at once. Between its retries on a busy file it waits as the program
// does, a tenth as long: without any wait a station spins through its retries while another holds the
// file a moment longer (a loaded machine) and gives up as a user would, leaving its posting undone.
void BecomeStation(int station)
{
    MultiUserMode = true;
    StationCount = 10;
    StationNumber = station;
    StationName = QStringLiteral("Postazione%1").arg(station);
    RetryLimit = 50;
    SetWaitSecondsHandler([](double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 10));
    });
}

// Station n (from 2) collects invoice n - 1 at the bank and posts five transfers on the bank's May
// sheet, while the other stations do the same.
int CollectingStation(const QStringList& arguments)
{
    const int station = arguments.value(1).toInt();
    ResetRegisteredState();
    // "Archivio occupato, riprovare" is answered yes, as a user who goes on.
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerYes);
    UseCollectionFolder(arguments.value(0));
    BecomeStation(station);
    if (!TakeStationAliveLock() || !test::OpenStandardArchivesAfresh())
        return 2;
    LoadNumProgrPNota(true);
    CustomersArchive->DAT.CreatoEC_Ok = true;
    UseCollectionSettings();
    InstallDocumentServices();
    const int invoice = station - 1;
    CollectionPostingInput in;
    if (!CollectionOfInvoice(invoice, in))
        return 3;
    RunCollectionPosting(in);
    for (int i = 1; i <= kStationPostings; ++i) {
        std::vector<JournalRegistrationRequest> requests(1);
        JournalRegistrationRequest& r = requests.front();
        r.day = 15;
        r.month = 5;
        r.year = 2024;
        r.accountText = QStringLiteral("02 Banca");
        r.code = QStringLiteral("E0002");
        r.annotation = QStringLiteral("Versamento s%1 n%2").arg(station).arg(i);
        r.amount = 10;
        PostJournalRegistrations(requests);
        if (!requests.front().written)
            return 4;
    }
    return test::ChildReportTextsAndDone(host.texts());
}

test::ChildRoutineRegistration g_collectingStation("collecting-station", CollectingStation);

// The operations of the customer's statement, whatever they are.
int StatementOperationsOfCustomer(int code)
{
    ELEM* party = FindElementByCode(CustomersArchive->PE(), code);
    if (!party)
        return -1;
    LoadStatementKeys(CustomersArchive.get(), false, false);
    const int count = LoadPartyStatement(CustomersArchive.get(), party) ? int(StatementOperations.size()) : 0;
    FreeStatementOperations();
    return count;
}

// A collection of no document from customer 1 on 15/05/2024: 60 at the bank and 40 in cash, both
// mirrored on the receipts and payments account, and a line of the statement.
RegisteredMovement CashAndBankMovement()
{
    RegisteredMovement m;
    m.side = 1;
    m.archive = CustomersArchive.get();
    m.partyCode = 1;
    m.partyLabel = QStringLiteral("Cliente: uno");
    m.day = 15;
    m.month = 5;
    m.year = 2024;
    m.amountText = QStringLiteral("100,00");
    m.typeText = QStringLiteral("Contanti");
    m.updateJournal = true;
    m.updateStatement = true;
    m.statementSide = kStatementInAvere;
    m.account1Name = QStringLiteral("Banca");
    m.account1Code = QStringLiteral("E0001");
    m.account1AmountText = QStringLiteral("60,00");
    m.account2Checked = true;
    m.account2Name = QStringLiteral("Cassa");
    m.account2Code = QStringLiteral("E0003");
    m.account2AmountText = QStringLiteral("40,00");
    return m;
}

// The user opens "Registra Movimento" (which completes a movement a kill cut short) and, when the
// customer's statement holds fewer of these movements than wanted, registers one.
int MovementRun(const QStringList& arguments)
{
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    UseCollectionFolder(arguments.value(0));
    const int wanted = arguments.value(1).toInt();
    if (!test::OpenStandardArchivesAfresh())
        return 2;
    // The progressive numbers as the workspace's opening reads them.
    LoadNumProgrPNota(true);
    CustomersArchive->DAT.CreatoEC_Ok = true;
    UseCollectionSettings();
    InstallDocumentServices();
    test::ChildReport(QStringLiteral("started"));
    CompleteInterruptedRegisteredMovement();
    if (StatementOperationsOfCustomer(1) < wanted) {
        test::ChildReport(QStringLiteral("posting"));
        const auto start = std::chrono::steady_clock::now();
        PostRegisteredMovement(CashAndBankMovement());
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        test::ChildReport(QStringLiteral("posted %1").arg(ms.count()));
    }
    return test::ChildReportTextsAndDone(host.texts());
}

test::ChildRoutineRegistration g_movementRun("movement-run", MovementRun);

// Station n (from 2) registers the same movement of customer 1 twice, under its own reference, while
// the other stations do the same on the same sheets and statement.
int MovementStation(const QStringList& arguments)
{
    const int station = arguments.value(1).toInt();
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerYes);
    UseCollectionFolder(arguments.value(0));
    BecomeStation(station);
    if (!TakeStationAliveLock() || !test::OpenStandardArchivesAfresh())
        return 2;
    LoadNumProgrPNota(true);
    CustomersArchive->DAT.CreatoEC_Ok = true;
    UseCollectionSettings();
    InstallDocumentServices();
    RegisteredMovement m = CashAndBankMovement();
    m.reference = QStringLiteral("S%1").arg(station);
    for (int i = 0; i < 2; ++i) {
        m.archive = CustomersArchive.get();
        PostRegisteredMovement(m);
    }
    return test::ChildReportTextsAndDone(host.texts());
}

test::ChildRoutineRegistration g_movementStation("movement-station", MovementStation);

class CollectionKillTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        UseCollectionFolder(base());
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS003\r\nIncassi e Pagamenti\r\n"
                                            "CS005\r\nIVA\r\n");
        for (int n = 1; n <= kInvoices; ++n)
            saveInvoice(1, n, [](Rec_TestFatt2v& h) {
                h.DestFattNom1 = QStringLiteral("uno");
                h.TotaleRitAcc = 20;
                SetVatTotals(h);
            });
        UseCollectionSettings();
    }

    struct Sheet {
        int rows = 0;
        double sum = 0;
        bool operator==(const Sheet&) const = default;
    };
    static Sheet sheet(const char* account)
    {
        Sheet s;
        ActiveAccountNumber = QString::fromLatin1(account);
        LoadJournalSheet(GetJournalSheetPath(5, 2024), true);
        for (const RecJournalRow& row : JournalSheetRows) {
            ++s.rows;
            s.sum += row.amount;
        }
        FreeJournalSheet();
        return s;
    }

    struct Posted {
        Sheet bank, mirror;
        std::map<int, int> statement;
        int withholding = 0;
        std::map<int, double> collected;
        bool operator==(const Posted&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Posted& p)
    {
        out << "{bank " << p.bank.rows << '/' << p.bank.sum << ", mirror " << p.mirror.rows << '/' << p.mirror.sum
            << ", withholding " << p.withholding;
        for (const auto& [n, count] : p.statement)
            out << ", statement " << n << ':' << count;
        for (const auto& [n, amount] : p.collected)
            out << ", collected " << n << ':' << amount;
        return out << '}';
    }

    Posted posted()
    {
        Posted p;
        p.bank = sheet("02");
        p.mirror = sheet("03");
        ELEM* party = FindElementByCode(CustomersArchive->PE(), 1);
        for (int n = 1; n <= kInvoices; ++n) {
            p.statement[n] = CountDocumentStatementOperations(CustomersArchive.get(), party, n, 2024, 0);
            EXPECT_TRUE(readInvoice(n));
            p.collected[n] = CurrentDocumentHeader.REC.TrasfIncass ? CurrentDocumentHeader.REC.ImpIncasso : -1;
        }
        CurrentDueDateBookNumber = QStringLiteral("0002");
        LoadDueDateBook();
        for (const RecGSCA& due : DueDateList)
            p.withholding += due.TIPOSC.startsWith(QStringLiteral("RA.")) ? 1 : 0;
        FreeDueDateList();
        return p;
    }
};

TEST_F(CollectionKillTest, ACollectionKilledIsThereOnceWhenCollectedAgain)
{
    const test::FolderSnapshot pristine(path("Dati"));
    const int postingMs = test::PostingMsOfAWholeRun("collection-run", {base()});
    const Posted once = posted();
    // Both invoices collected in full; the bank's lines and their mirror agree.
    EXPECT_EQ(once.collected, (std::map<int, double>{{1, 122.0}, {2, 122.0}}));
    EXPECT_EQ(once.bank, once.mirror);
    EXPECT_DOUBLE_EQ(once.bank.sum, 244.0);
    EXPECT_EQ(once.statement, (std::map<int, int>{{1, 1}, {2, 2}}));
    EXPECT_EQ(once.withholding, kInvoices);
    test::ExpectMonthTotalsFollowTheSheets({"02", "03"}, 2024, 5, 5);

    int killedInside = 0;
    int completed = 0;  // kills that left a part of the posting, completed by the next opening
    const test::KilledRoutine child{QStringLiteral("collection-run"), {base()}, 2, postingMs * 5 / 4, nullptr};
    test::RunKillTrials(pristine, child, 3, [&](const test::KillTrialReports& reports) {
        killedInside += reports.killed.filter(QStringLiteral("posted ")).isEmpty() ? 1 : 0;
        EXPECT_TRUE(reports.rerun.filter("§§§").isEmpty()) << reports.rerun.join(u'\n').toStdString();
        completed += reports.rerun.filter(QStringLiteral("rimasto interrotto, è stato completato")).isEmpty() ? 0 : 1;
        ASSERT_EQ(posted(), once);
        test::ExpectMonthTotalsFollowTheSheets({"02", "03"}, 2024, 5, 5);
        EXPECT_FALSE(QFile::exists(CollectionRecordPath()));
    });
    RecordProperty("killed_inside_the_posting", killedInside);
    RecordProperty("completed_at_the_next_opening", completed);
}

// Every state a kill or a power cut may leave while a posting writes its statement line (and, for a
// collection, its withholding due date), then station 2 posting a line alike (the same date, document,
// text and amounts) and a due date alike, then the rerun of the next opening: the posting's own line
// and due date are there exactly once beside station 2's, which the rerun never takes for its own,
// and the whole posting is there or none of it. (A due date has no number: it is known by its place
// and bytes, so station 2's differs in its amount.)
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state.
class OwnLinesCrashStatesTest : public CollectionKillTest {
protected:
    void SetUp() override
    {
        {
            // The states are written many times: their folder in memory.
            const test::TemporaryFolderInMemory inMemory;
            CollectionKillTest::SetUp();
        }
        CustomersArchive->DAT.CreatoEC_Ok = true;
        LoadNumProgrPNota(true);
    }

    struct Case {
        const char* name;
        std::function<void()> post;      // the posting, whole
        std::function<bool()> complete;  // what the next opening runs
        QString record;
        // Whether the posting is there once the rerun is done (its journal, its header).
        std::function<bool()> posted;
        // The flushes its posting transaction may make: one for the record with every number and
        // place it takes, one at the end.
        int flushes = 2;
    };

    static ELEM* customer() { return FindElementByCode(CustomersArchive->PE(), 1); }

    static std::vector<RecStatementOperation> statementLines()
    {
        LoadStatementKeys(CustomersArchive.get(), false, false);
        std::vector<RecStatementOperation> lines;
        if (LoadPartyStatement(CustomersArchive.get(), customer()))
            lines = StatementOperations;
        FreeStatementOperations();
        return lines;
    }

    static std::vector<RecGSCA> withholdingDueDates()
    {
        CurrentDueDateBookNumber = QStringLiteral("0002");
        LoadDueDateBook();
        std::vector<RecGSCA> dueDates(DueDateList.begin(), DueDateList.end());
        FreeDueDateList();
        return dueDates;
    }

    static std::vector<RecStatementOperation> laterLines()
    {
        const PostingFileWritesOutsideTransaction testData("the lines another station posted later");
        for (int day : {20, 28})
            EXPECT_TRUE(PostStatementOperation(CustomersArchive.get(), customer(), day, 12, 2024, 2024,
                                               QStringLiteral("Fattura del %1").arg(day), QStringLiteral("9%1").arg(day),
                                               100 + day, 0, 90 + day, 0));
        return statementLines();
    }

    static int alike(const RecStatementOperation& o)
    {
        return CountStatementOperationsLike(CustomersArchive.get(), customer(), o.Day, o.Month, o.Year, o.Description,
                                            o.Reference, o.Dare, o.Avere);
    }

    void CheckEveryState(const Case& c)
    {
        SCOPED_TRACE(c.name);
        const QString data = path("Dati");
        ASSERT_TRUE(statementLines().empty());
        // Lines of the customer dated after the posting's: its line goes before them in the chain.
        const std::vector<RecStatementOperation> later = laterLines();
        const test::FolderFiles before = test::ReadFolderFiles(data);
        const long long flushesBefore = PostingTransaction::flushCount();
        test::FileOperationLog log;
        c.post();
        log.Stop();
        const long long flushes = PostingTransaction::flushCount() - flushesBefore;
        // The waits besides the transaction's own: the number file's reservations (a durable save of
        // the first take of each counter) and the statement archive's own flushes.
        const test::DiskWaits waits = test::CountDiskWaits(log.operations(), QStringLiteral("NumPrgPN.dat"));
        std::cout << c.name << ": " << flushes << " flushes of its posting transaction, " << waits.posting
                  << " besides " << waits.numberReservation << " of the number file's reservations" << std::endl;
        EXPECT_LE(flushes, c.flushes);
        std::vector<RecStatementOperation> own = statementLines();
        std::erase_if(own, [&](const RecStatementOperation& o) {
            return std::any_of(later.begin(), later.end(),
                               [&](const RecStatementOperation& l) { return l.ProgressiveNumber == o.ProgressiveNumber; });
        });
        const std::vector<RecGSCA> ownDueDates = withholdingDueDates();
        ASSERT_FALSE(own.empty());
        ASSERT_TRUE(c.posted());
        ASSERT_FALSE(QFile::exists(c.record));

        const quint64 seed = test::CrashSeed();
        const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed);
        const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed);
        test::PrintCrashStates(c.name, crash, checked, seed);
        // One wait for the record with the statement's new lines, one for everything else.
        const int allWaits = test::CountFlushWaits(log.operations());
        std::cout << c.name << ": " << allWaits << " waits for the disk" << std::endl;
        EXPECT_LE(waits.posting, 2);
        EXPECT_LE(allWaits, 2);
        const QString record = QDir(data).relativeFilePath(c.record);
        int recordedStates = 0, failures = 0;
        for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
            const std::size_t i = checked[k];
            SCOPED_TRACE("state " + std::to_string(i) + " of " + std::to_string(crash.states.size()));
            test::WriteFolderFiles(data, crash.states[i]);
            // A record not whole was cut short before anything was posted.
            const bool recorded = crash.states[i].count(record) != 0 && !ReadDocumentPostingRecord(c.record).empty();
            recordedStates += recorded ? 1 : 0;
            // Station 2 posts lines alike the posting's own, whatever of them the state holds.
            StationNumber = 2;
            const PostingFileWritesOutsideTransaction otherStation("the lines another station posted alike");
            for (const RecStatementOperation& o : own)
                ASSERT_TRUE(PostStatementOperation(CustomersArchive.get(), customer(), o.Day, o.Month, o.Year,
                                                   o.DocumentYear, o.Description, o.Reference, o.Dare, o.Avere,
                                                   o.DocumentNumber, o.Book));
            // Its due date has the same text and type, as the rerun must not count it for its own; its
            // amount differs, as a due date recognised by its place must differ in its bytes.
            for (const RecGSCA& d : ownDueDates)
                ASSERT_TRUE(
                    AppendDueDate(kWithholdingBook, d.SG, d.SM, d.SA, d.Annotz, d.TIPOSC, d.IMPORTO + 1, false, 0));
            StationNumber = 1;
            EXPECT_TRUE(c.complete());
            EXPECT_FALSE(QFile::exists(c.record));
            const bool posted = c.posted();
            if (recorded) {
                EXPECT_TRUE(posted) << "a recorded posting is completed";
            }
            const int expected = posted ? 2 : 1;
            int wrong = 0;
            QString found;
            for (const RecStatementOperation& o : own) {
                const int n = alike(o);
                wrong += n == expected ? 0 : 1;
                found += QStringLiteral(" statement \"%1\": %2").arg(o.Description).arg(n);
            }
            for (const RecGSCA& d : ownDueDates) {
                const int n = CountDueDates(kWithholdingBook, d.Annotz, d.TIPOSC);
                wrong += n == expected ? 0 : 1;
                found += QStringLiteral(" due date \"%1\": %2").arg(d.Annotz).arg(n);
            }
            for (const RecStatementOperation& o : later) {
                const int n = alike(o);
                wrong += n == 1 ? 0 : 1;
                found += QStringLiteral(" earlier line \"%1\": %2").arg(o.Description).arg(n);
            }
            EXPECT_EQ(wrong, 0) << (posted ? "the posting's own lines and station 2's, " : "station 2's alone, ")
                                << (recorded ? "recorded;" : "not recorded;") << found.toStdString();
            failures += wrong == 0 ? 0 : 1;
        }
        EXPECT_GT(recordedStates, 3);
    }
};

TEST_F(OwnLinesCrashStatesTest, ACollectionsStatementLineAndDueDateAreItsOwnOnceBesideAnotherStationsAlike)
{
    Case c;
    c.name = "collection of an invoice";
    c.record = CollectionRecordPath();
    c.post = [] {
        CollectionPostingInput in;
        ASSERT_TRUE(CollectionOfInvoice(1, in));
        CurrentDocumentKind = 1;
        RunCollectionPosting(in);
    };
    c.complete = [] {
        CurrentDocumentKind = 1;
        return CompleteInterruptedCollection();
    };
    c.posted = [] { return readInvoice(1) && CurrentDocumentHeader.REC.TrasfIncass; };
    CheckEveryState(c);
}

// Two stations collect 50 of invoice 1 on account, on one day: their withholding due dates are alike
// byte for byte. Station 1's collection is cut by a kill or a power cut in the states sampled (those
// that keep its record and lose its due date among them); station 2 collects meanwhile, then station
// 1's next opening completes its own: both due dates are in the book, station 2's never taken for
// station 1's, whichever of them the book held first.
TEST_F(OwnLinesCrashStatesTest, TwoStationsWithholdingDueDatesAlikeAreEachTheirOwn)
{
    const QString data = path("Dati");
    const auto collectOnAccount = [] {
        CollectionPostingInput in;
        ASSERT_TRUE(CollectionOfInvoice(1, in));
        in.amountText = in.account1AmountText = FormatNumber(DocumentTotalsFormatCode, false, 50.0);
        in.fullPayment = false;
        CurrentDocumentKind = 1;
        RunCollectionPosting(in);
    };
    const auto ownDueDates = [] {
        const std::vector<RecGSCA> all = withholdingDueDates();
        return int(std::count_if(all.begin(), all.end(), [](const RecGSCA& d) {
            return d.Annotz.contains(QStringLiteral("in acconto")) && d.TIPOSC == QStringLiteral("RA.1");
        }));
    };
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    collectOnAccount();
    log.Stop();
    ASSERT_EQ(ownDueDates(), 1);
    ASSERT_FALSE(QFile::exists(CollectionRecordPath()));

    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed);
    const QString record = QDir(data).relativeFilePath(CollectionRecordPath());
    const QString book = QDir(data).relativeFilePath(GetDueDateBookPath(QStringLiteral("0002")));
    // A few states drawn with the seed, and as many of those that keep the record and lose the due
    // date (the states where station 2 may take its place).
    std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 6);
    std::vector<std::size_t> lost;
    for (std::size_t i = 0; i < crash.states.size(); ++i) {
        const auto at = crash.states[i].find(book);
        if (crash.states[i].count(record) != 0
            && (at == crash.states[i].end() || !at->second.contains(QByteArrayLiteral("in acconto"))))
            lost.push_back(i);
    }
    std::shuffle(lost.begin(), lost.end(), std::mt19937_64(seed));
    lost.resize(std::min<std::size_t>(lost.size(), 6));
    checked.insert(checked.end(), lost.begin(), lost.end());
    std::sort(checked.begin(), checked.end());
    checked.erase(std::unique(checked.begin(), checked.end()), checked.end());
    test::PrintCrashStates("two collections alike", crash, checked, seed);
    int recordedWithoutDueDate = 0, failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const std::size_t i = checked[k];
        SCOPED_TRACE("state " + std::to_string(i) + " of " + std::to_string(crash.states.size()));
        test::WriteFolderFiles(data, crash.states[i]);
        const bool recorded =
            crash.states[i].count(record) != 0 && !ReadDocumentPostingRecord(CollectionRecordPath()).empty();
        const int there = ownDueDates();
        recordedWithoutDueDate += recorded && there == 0 ? 1 : 0;
        StationNumber = 2;
        collectOnAccount();
        StationNumber = 1;
        EXPECT_TRUE(CompleteInterruptedCollection());
        EXPECT_FALSE(QFile::exists(CollectionRecordPath()));
        const int expected = recorded || there > 0 ? 2 : 1;
        const int found = ownDueDates();
        EXPECT_EQ(found, expected) << (recorded ? "recorded, " : "not recorded, ") << there
                                   << " of station 1's due date in the state";
        failures += found == expected ? 0 : 1;
    }
    EXPECT_GT(recordedWithoutDueDate, 0);
}

TEST_F(OwnLinesCrashStatesTest, AMovementsStatementLineIsItsOwnOnceBesideAnotherStationsAlike)
{
    Case c;
    c.name = "registered movement";
    c.record = RegisteredMovementRecordPath();
    c.post = [] { PostRegisteredMovement(CashAndBankMovement()); };
    c.complete = [] { return CompleteInterruptedRegisteredMovement(); };
    c.posted = [] { return sheet("02").rows > 0; };
    CheckEveryState(c);
}

// Every state a kill or a power cut may leave while the two invoices are collected: the file
// operations of the collection recorded through the program's own file layer, then for every prefix
// of them, and every loss of what was not flushed yet within it, the folder built as the disk would
// hold it, opened afresh and completed as the next opening of the collections completes it: the
// collection is there whole once (lines, mirrors, statement, due dates, headers), or not at all
// when its record never reached the disk, and the months' totals follow their sheets.
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state.
class CollectionCrashStatesTest : public OwnLinesCrashStatesTest {
protected:
    void SetUp() override
    {
        OwnLinesCrashStatesTest::SetUp();
        dialogs().SetDefaultAnswer(kAnswerNo);
        ASSERT_TRUE(openArchives());
    }

    static bool openArchives()
    {
        if (!test::OpenStandardArchivesAfresh())
            return false;
        CustomersArchive->DAT.CreatoEC_Ok = true;
        InstallDocumentServices();
        return true;
    }
};

TEST_F(CollectionCrashStatesTest, ACollectionIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    const QString data = path("Dati");
    const Posted none = posted();
    const test::FolderFiles before = test::ReadFolderFiles(data);
    CollectionPostingInput in;
    ASSERT_EQ(CollectionOfWhatIsOpen(in), 1);
    const long long flushesBefore = PostingTransaction::flushCount();
    test::FileOperationLog log;
    RunCollectionPosting(in);
    log.Stop();
    const long long flushes = PostingTransaction::flushCount() - flushesBefore;
    const test::DiskWaits waits = test::CountDiskWaits(log.operations(), QStringLiteral("NumPrgPN.dat"));
    const Posted once = posted();
    ASSERT_EQ(once.collected, (std::map<int, double>{{1, 122.0}, {2, 122.0}}));
    ASSERT_EQ(once.withholding, kInvoices);

    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed);
    test::PrintCrashStates("collection", crash, checked, seed);
    EXPECT_GT(crash.states.size(), 20U);
    int failures = 0, whole = 0, notBegun = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const std::size_t s = checked[k];
        SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
        test::WriteFolderFiles(data, crash.states[s]);
        if (!openArchives()) {
            ++failures;
            ADD_FAILURE() << "the archives do not open";
            continue;
        }
        CompleteInterruptedCollection();
        const Posted found = posted();
        if (found == once) {
            ++whole;
        } else if (found == none) {
            ++notBegun;
        } else {
            ++failures;
            ADD_FAILURE() << found << " where the whole collection is " << once;
        }
        EXPECT_FALSE(QFile::exists(CollectionRecordPath()));
        test::ExpectMonthTotalsFollowTheSheets({"02", "03"}, 2024, 5, 5);
    }
    std::cout << "collection: " << whole << " states whole, " << notBegun << " not begun; " << flushes
              << " flushes of its posting transaction, " << waits.posting << " besides "
              << waits.numberReservation << " of the number file's reservations" << std::endl;
    // The record with every number and place, and the end, for both invoices.
    EXPECT_LE(waits.posting, 2);
    EXPECT_LE(flushes, 2);
}

// Up to eight stations (ZEL_STATION_PROCESSES) collect one invoice each and post on the same bank
// sheet of May at once: every line is there once, each collection's mirror agrees with it, and the
// month totals equal the sheets.
class CollectionStationsTest : public CollectionKillTest {
protected:
    void SetUp() override
    {
        CollectionKillTest::SetUp();
        const int asked = qEnvironmentVariableIntValue("ZEL_STATION_PROCESSES");
        stations = asked > 0 ? std::clamp(asked, 2, 9) : 3;
        for (int n = kInvoices + 1; n <= stations; ++n)
            saveInvoice(1, n, [](Rec_TestFatt2v& h) {
                h.DestFattNom1 = QStringLiteral("uno");
                h.TotaleRitAcc = 20;
                SetVatTotals(h);
            });
        MultiUserMode = true;
        StationCount = 10;
        StationNumber = 1;
        ASSERT_TRUE(test::MakeSharedFiles());
    }
    int stations = 3;
};

TEST_F(CollectionStationsTest, StationsCollectingAndPostingOnOneMonthPostEachLineOnce)
{
    std::vector<std::unique_ptr<test::ChildProcess>> children;
    for (int n = 0; n < stations; ++n) {
        children.push_back(std::make_unique<test::ChildProcess>());
        ASSERT_TRUE(children.back()->Start("collecting-station", {base(), QString::number(n + 2)}));
    }
    for (int n = 0; n < stations; ++n) {
        EXPECT_EQ(children[size_t(n)]->Wait(900000), 0) << "station " << n + 2;
        const QStringList told = children[size_t(n)]->Reports();
        EXPECT_TRUE(told.filter("§§§").isEmpty() && told.contains("done")) << told.join(u'\n').toStdString();
    }
    const Sheet bank = sheet("02");
    const Sheet mirror = sheet("03");
    EXPECT_EQ(bank.rows, stations * (1 + kStationPostings));
    EXPECT_DOUBLE_EQ(bank.sum, stations * (122.0 + 10 * kStationPostings));
    EXPECT_EQ(mirror, (Sheet{stations, stations * 122.0}));
    for (int station = 2; station < stations + 2; ++station)
        for (int i = 1; i <= kStationPostings; ++i)
            EXPECT_EQ(CountJournalRegistrations(15, 5, 2024, QStringLiteral("02"), QStringLiteral("E0002"),
                                                QStringLiteral("Versamento s%1 n%2").arg(station).arg(i)),
                      1)
                << station << '/' << i;
    ELEM* party = FindElementByCode(CustomersArchive->PE(), 1);
    for (int n = 1; n <= stations; ++n) {
        EXPECT_EQ(CountDocumentStatementOperations(CustomersArchive.get(), party, n, 2024, 0), 1) << n;
        ASSERT_TRUE(readInvoice(n));
        EXPECT_TRUE(CurrentDocumentHeader.REC.TrasfIncass) << n;
        EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.ImpIncasso, 122.0) << n;
    }
    test::ExpectMonthTotalsFollowTheSheets({"02", "03"}, 2024, 5, 5);
    RecordProperty("stations", stations);
}

// The movement of no document killed at a random moment while a second one, identical to the first,
// is registered; then the next opening (which completes what the kill left) and the user registering
// it when the statement does not show it: both movements are there, each line once on the bank and
// on the cash sheet, their mirrors agree with them, the statement holds two lines and the month
// totals equal the sheets.
class MovementKillTest : public CollectionKillTest {
protected:
    struct Movements {
        Sheet cash, bank, mirror;
        int statement = 0;
        bool operator==(const Movements&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Movements& m)
    {
        return out << "{cash " << m.cash.rows << '/' << m.cash.sum << ", bank " << m.bank.rows << '/' << m.bank.sum
                   << ", mirror " << m.mirror.rows << '/' << m.mirror.sum << ", statement " << m.statement << '}';
    }
    static Movements movements()
    {
        return {sheet("01"), sheet("02"), sheet("03"), StatementOperationsOfCustomer(1)};
    }
    static Movements times(int n)
    {
        return {{n, 40.0 * n}, {n, 60.0 * n}, {2 * n, 100.0 * n}, n};
    }
};

TEST_F(MovementKillTest, AMovementKilledIsThereOnceAfterTheNextOpening)
{
    const int postingMs = test::PostingMsOfAWholeRun("movement-run", {base(), QStringLiteral("1")});
    ASSERT_EQ(movements(), times(1));
    test::ExpectMonthTotalsFollowTheSheets({"01", "02", "03"}, 2024, 5, 5);
    EXPECT_FALSE(QFile::exists(RegisteredMovementRecordPath()));
    const test::FolderSnapshot withOne(path("Dati"));

    test::KillMoments moments;
    int killedInside = 0;
    int completed = 0;
    for (int trial = 0; trial < test::CrashTrials(3); ++trial) {
        SCOPED_TRACE(trial);
        withOne.Restore();
        {
            test::ChildProcess run;
            ASSERT_TRUE(run.Start("movement-run", {base(), QStringLiteral("2")}));
            ASSERT_TRUE(run.WaitForReports(2, 60000)) << run.Reports().join(u'\n').toStdString();
            QThread::msleep(moments.Next(std::max(postingMs * 5 / 4, 2)));
            run.Kill();
            killedInside += run.Reports().filter(QStringLiteral("posted ")).isEmpty() ? 1 : 0;
        }
        {
            test::ChildProcess rerun;
            ASSERT_TRUE(rerun.Start("movement-run", {base(), QStringLiteral("2")}));
            ASSERT_EQ(rerun.Wait(300000), 0);
            const QStringList told = rerun.Reports();
            EXPECT_TRUE(told.filter("§§§").isEmpty()) << told.join(u'\n').toStdString();
            completed += told.filter(QStringLiteral("rimasto interrotto, è stato completato")).isEmpty() ? 0 : 1;
        }
        ASSERT_EQ(movements(), times(2));
        test::ExpectMonthTotalsFollowTheSheets({"01", "02", "03"}, 2024, 5, 5);
        EXPECT_FALSE(QFile::exists(RegisteredMovementRecordPath()));
    }
    RecordProperty("killed_inside_the_posting", killedInside);
    RecordProperty("completed_at_the_next_opening", completed);
}

// Up to eight stations (ZEL_STATION_PROCESSES) register the same movement twice each on one month:
// every line is there twice per station, the mirrors agree, the statement holds each, and the month
// totals equal the sheets.
class MovementStationsTest : public MovementKillTest {
protected:
    void SetUp() override
    {
        MovementKillTest::SetUp();
        const int asked = qEnvironmentVariableIntValue("ZEL_STATION_PROCESSES");
        stations = asked > 0 ? std::clamp(asked, 2, 9) : 3;
        MultiUserMode = true;
        StationCount = 10;
        StationNumber = 1;
        ASSERT_TRUE(test::MakeSharedFiles());
    }
    int stations = 3;
};

TEST_F(MovementStationsTest, StationsRegisteringMovementsOnOneMonthPostEachOnce)
{
    std::vector<std::unique_ptr<test::ChildProcess>> children;
    for (int n = 0; n < stations; ++n) {
        children.push_back(std::make_unique<test::ChildProcess>());
        ASSERT_TRUE(children.back()->Start("movement-station", {base(), QString::number(n + 2)}));
    }
    for (int n = 0; n < stations; ++n) {
        EXPECT_EQ(children[size_t(n)]->Wait(900000), 0) << "station " << n + 2;
        const QStringList told = children[size_t(n)]->Reports();
        EXPECT_TRUE(told.filter("§§§").isEmpty() && told.contains("done")) << told.join(u'\n').toStdString();
    }
    EXPECT_EQ(movements(), times(2 * stations));
    for (int station = 2; station < stations + 2; ++station) {
        const QString annotation = QStringLiteral("F. S%1(Contanti) Cliente: uno").arg(station);
        EXPECT_EQ(CountJournalRegistrations(15, 5, 2024, QStringLiteral("02"), QStringLiteral("E0001"), annotation), 2)
            << station;
        EXPECT_EQ(CountJournalRegistrations(15, 5, 2024, QStringLiteral("01"), QStringLiteral("E0003"), annotation), 2)
            << station;
    }
    test::ExpectMonthTotalsFollowTheSheets({"01", "02", "03"}, 2024, 5, 5);
    RecordProperty("stations", stations);
}

}  // namespace
}  // namespace zel::collection_kill_test
