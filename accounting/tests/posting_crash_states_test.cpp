// Every state a kill or a power cut may leave while the journal posts: the file operations of one
// posting recorded through the program's own file layer, then for every prefix of them, and every
// loss of what was not flushed yet within it, the folder built as the disk would hold it, opened as
// the program opens it, and checked: each registration of the posting is on its sheet exactly once
// (or, for a state before its record reached the disk, none is), and the months' totals are what
// their sheets sum unless a month's "totals pending" mark still stands for it.
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state
// (a sample of them by default); each test prints its state counts and its seed.
//
// Also the registration with the same text posted by another station while a posting was cut short:
// the rerun recognises its own rows by their place, never by counting rows alike.

#include "accounting/journal_accounts.h"
#include "core/posting_file_guard.h"
#include "core/record_frames.h"
#include "accounting/record_set_aside.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/recorded_posting.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "accounting/tests/record_journal_lines.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/clock.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "testsupport/crash_states.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace zel {
namespace {

using JournalLine = DocumentPostingRecord::JournalLine;
using test::RecordLineOf;

// The steps of a recorded posting that writes its journal lines, each as a registration.
RecordedPostingSteps JournalSteps(const std::vector<JournalLine>& lines)
{
    RecordedPostingSteps steps;
    steps.journalLines = [lines] { return lines; };
    steps.journal = [](std::vector<JournalLine*>& pending) {
        std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(pending);
        PostJournalRegistrations(requests);
        MarkWrittenJournalLines(pending, requests);
    };
    return steps;
}

// The line's registration posted as the station given posts it, this test's station 1 again after;
// whether it was written.
bool PostFromStation(const JournalLine& line, int station)
{
    StationNumber = station;
    std::vector<JournalRegistrationRequest> requests{JournalRequestOf(line, false, false)};
    PostJournalRegistrations(requests);
    StationNumber = 1;
    return requests.front().written;
}

class PostingCrashStatesTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        {
            // The states are written many times: their folder in memory.
            const test::TemporaryFolderInMemory inMemory;
            test::JournalFolderTest::SetUp();
        }
        configure();
        writeFile("Dati/Archivi/Conti.Dat",
                  "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS004\r\nClienti\r\nCS005\r\nIVA\r\nCS009\r\nPagamenti\r\n");
        // Earlier work on the sheets the posting goes to, with its totals.
        std::vector<JournalRegistrationRequest> earlier(3);
        const char* accounts[3] = {"04 Clienti", "05 IVA", "02 Banca"};
        for (int i = 0; i < 3; ++i) {
            JournalRegistrationRequest& r = earlier[size_t(i)];
            r.day = 2;
            r.month = 4;
            r.year = 2024;
            r.code = QStringLiteral("E0001");
            r.annotation = QStringLiteral("Apertura %1").arg(i);
            r.accountText = QString::fromLatin1(accounts[i]);
            r.amount = 10 + i;
        }
        PostJournalRegistrations(earlier);
        for (const JournalRegistrationRequest& r : earlier)
            ASSERT_TRUE(r.written);
    }

    // The settings a fresh opening reads again.
    void configure()
    {
        SetSystemParameterDefaults();
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
        AutoUpdateReceiptsPaymentsAccount = true;
        ReceiptsPaymentsAccount = 9;
        CashAccountingVat = false;
        StationNumber = 1;
        // A lock the state shows held by the posting is retried without waiting.
        SetWaitSecondsHandler([](double) {});
    }

    QString folder() const { return path("Dati/Archivi"); }

    static std::vector<JournalLine> postedLines(const QString& tag)
    {
        return {RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Fatt. %1 (Imp)").arg(tag), 100),
                RecordLineOf("05 IVA", "EIF01", QStringLiteral("Fatt. %1 ***IVA***").arg(tag), 22),
                RecordLineOf("02 Banca", "E0002", QStringLiteral("Fatt. %1 (Inc)").arg(tag), 122, true, true)};
    }

    // Each line's rows and its mirror's, on their sheets: "n n n m" (m: the mirror).
    // The lines' numbers and places taken and saved in their record (flushed), no row written: a
    // run cut short there.
    static bool placeAndRecord(DocumentPostingRecord& record, const std::vector<JournalLine>& lines,
                               const QString& recordPath)
    {
        record.intended = kPostedJournal;
        record.journal = lines;
        std::vector<JournalLine*> pending;
        for (JournalLine& line : record.journal)
            pending.push_back(&line);
        std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(pending);
        PostingTransaction placing;
        return PlaceRecordedJournalLines(record, requests, placing)
               && placing.WriteRecord(recordPath, EncodeDocumentPostingRecord(record)) && placing.Finish();
    }

    static QString rowsOf(const std::vector<JournalLine>& lines)
    {
        QStringList counts;
        for (const JournalLine& line : lines)
            counts << QString::number(CountJournalLine(line));
        counts << QString::number(CountJournalLineMirror(lines.back()));
        return counts.join(u' ');
    }

    // The months' totals follow their sheets wherever no mark says they are pending.
    void expectTotalsFollowSheets(const QString& state)
    {
        for (const char* account : {"04", "05", "02", "09"}) {
            ActiveAccountNumber = QString::fromLatin1(account);
            SetActiveAccountType(GetAccountTypeByNumber(ActiveAccountNumber.toInt()));
            const QString sheet = GetJournalSheetPath(4, 2024);
            if (OwnFileExists(MonthlyTotalsPendingMarkPath(sheet)))
                continue;
            LoadMonthlyTotals(ActiveAccountNumber, 2024);
            const double totals = MonthlyIncomeTotals[4] + MonthlyExpenseTotals[4];
            LoadJournalSheet(sheet, true);
            double sum = 0;
            for (const RecJournalRow& row : JournalSheetRows)
                sum += row.amount;
            FreeJournalSheet();
            EXPECT_DOUBLE_EQ(totals, sum) << "account " << account << " in " << state.toStdString();
        }
    }

    // Runs every state through `open` and checks it; the count of states.
    int checkEveryState(const test::FolderFiles& before, const std::vector<FileOperation>& operations,
                        const std::vector<JournalLine>& lines, const std::function<void()>& open, const char* name,
                        const QString& record = {}, test::CrashStateKinds kinds = {})
    {
        const quint64 seed = test::CrashSeed();
        const test::CrashStates crash = test::BuildCrashStates(folder(), before, operations, seed, 24, record, kinds);
        const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed);
        test::PrintCrashStates(name, crash, checked, seed);
        // The recorded posting's last marks of work done may stay unflushed: its rerun checks them.
        if (record.isEmpty()) {
            EXPECT_EQ(crash.unflushedAtEnd, 0) << "written but not flushed when the posting ended";
        }
        int failures = 0;
        for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
            const std::size_t s = checked[k];
            test::WriteFolderFiles(folder(), crash.states[s]);
            ResetRegisteredState();
            configure();
            open();
            const QString rows = rowsOf(lines);
            const QString state = QStringLiteral("state %1 of %2").arg(s).arg(crash.states.size());
            const bool whole = rows == QStringLiteral("1 1 1 1");
            const bool none = rows == QStringLiteral("0 0 0 0");
            if (!whole && !none) {
                ++failures;
                ADD_FAILURE() << "rows " << rows.toStdString() << " in " << state.toStdString();
            }
            expectTotalsFollowSheets(state);
            if (none) {
                // Nothing of it was written: the posting's record never reached the disk.
                EXPECT_EQ(ReadFolderSheets(), beforeSheets_) << state.toStdString();
            }
        }
        return int(crash.states.size());
    }

    // The sheets as they are: the bytes of every month sheet of April.
    QByteArray ReadFolderSheets()
    {
        QByteArray all;
        for (const char* account : {"04", "05", "02", "09"}) {
            ActiveAccountNumber = QString::fromLatin1(account);
            QFile file(FindExistingPath(GetJournalSheetPath(4, 2024)));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
            all += '|';
        }
        return all;
    }

    QByteArray beforeSheets_;
};

// The journal window's posting: the station's journal record, the rows, the totals, one flush.
TEST_F(PostingCrashStatesTest, AJournalPostingIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    const std::vector<JournalLine> lines = postedLines(QStringLiteral("7"));
    beforeSheets_ = ReadFolderSheets();
    const test::FolderFiles before = test::ReadFolderFiles(folder());
    std::vector<JournalRegistrationRequest> requests;
    for (const JournalLine& line : lines)
        requests.push_back(JournalRequestOf(line, line.income, false));
    const long long flushesBefore = PostingTransaction::flushCount();
    test::FileOperationLog log;
    PostJournalRegistrations(requests);
    log.Stop();
    for (const JournalRegistrationRequest& r : requests)
        ASSERT_TRUE(r.written);
    EXPECT_LE(PostingTransaction::flushCount() - flushesBefore, 2) << "one for the record, one at the end";
    ASSERT_EQ(rowsOf(lines), QStringLiteral("1 1 1 1"));
    const int states = checkEveryState(before, log.operations(), lines, [] { CompleteInterruptedJournalPosting(); },
                                       "journal posting");
    EXPECT_GT(states, 20);
}

// A months' totals file laid out otherwise than this program writes it (numbers of another width)
// is saved whole by the posting: in every state the other months it holds keep their totals, as a
// new name whose bytes a power cut lost would not.
TEST_F(PostingCrashStatesTest, ATotalsFileSavedWholeKeepsItsOtherMonthsInEveryStateAKillOrPowerCutLeaves)
{
    const QString account = QStringLiteral("02");
    LoadMonthlyTotals(account, 2024);
    MonthlyIncomeTotals[3] = 500;
    QByteArray layout;
    for (const std::array<double, 13>* totals : {&MonthlyIncomeTotals, &MonthlyExpenseTotals})
        for (int month = 1; month <= 12; ++month)
            layout += FormatJournalAmount((*totals)[size_t(month)]).trimmed().toLatin1() + "\r\n";
    const PostingFileWritesOutsideTransaction testData("the test's own totals");
    ASSERT_TRUE(ReplaceFileContents(GetMonthlyTotalsPath(account, 2024), layout));
    const std::vector<JournalLine> lines = postedLines(QStringLiteral("L"));
    beforeSheets_ = ReadFolderSheets();
    const test::FolderFiles before = test::ReadFolderFiles(folder());
    std::vector<JournalRegistrationRequest> requests;
    for (const JournalLine& line : lines)
        requests.push_back(JournalRequestOf(line, line.income, false));
    test::FileOperationLog log;
    PostJournalRegistrations(requests);
    log.Stop();
    ASSERT_EQ(rowsOf(lines), QStringLiteral("1 1 1 1"));
    const auto open = [&] {
        CompleteInterruptedJournalPosting();
        LoadMonthlyTotals(account, 2024);
        EXPECT_DOUBLE_EQ(MonthlyIncomeTotals[3], 500) << "March of account 02";
    };
    open();
    // Renames kept out of order too: the record is written in place and carries the totals saved whole.
    test::CrashStateKinds kinds;
    kinds.renamesReorderedAlways = true;
    const int states =
        checkEveryState(before, log.operations(), lines, open, "journal posting, totals saved whole", {}, kinds);
    EXPECT_GT(states, 20);
}

// A journal posting killed after its record, completed at the next opening while station 3 holds
// one of its sheets: nothing is asked and nothing written (the record and the sheets stay as the
// kill left them); once the sheet is free, the next completion writes the rows once.
TEST_F(PostingCrashStatesTest, ACompletionAtTheOpeningAsksNothingWhileASheetIsBusy)
{
    const std::vector<JournalLine> lines = postedLines(QStringLiteral("B"));
    std::vector<JournalRegistrationRequest> requests;
    for (const JournalLine& line : lines)
        requests.push_back(JournalRequestOf(line, line.income, false));
    const test::FolderFiles before = test::ReadFolderFiles(folder());
    test::FileOperationLog log;
    PostJournalRegistrations(requests);
    log.Stop();
    ASSERT_EQ(rowsOf(lines), QStringLiteral("1 1 1 1"));
    // The state a kill leaves right after the record reached the disk: no row written yet.
    const QString recordName = QFileInfo(JournalPostingRecordPath()).fileName();
    const test::CrashStates crash = test::BuildCrashStates(folder(), before, log.operations(), test::CrashSeed());
    std::size_t killed = crash.states.size();
    for (std::size_t s = 0; s < crash.states.size() && killed == crash.states.size(); ++s)
        if (!crash.states.extra(s) && crash.states[s].count(recordName) != 0 && !crash.states[s].at(recordName).isEmpty())
            killed = s;
    ASSERT_LT(killed, crash.states.size());
    test::WriteFolderFiles(folder(), crash.states[killed]);
    ResetRegisteredState();
    configure();
    ASSERT_EQ(rowsOf(lines), QStringLiteral("0 0 0 0"));

    MultiUserMode = true;
    StationCount = 5;
    StationName = QStringLiteral("SERVER");
    ASSERT_TRUE(CreaRecMultiUt());
    ResetNamedLockFile(GetNamedLockFilePath());
    const QString busySheet = JournalPostingLockNames(requests).front().name;
    StationNumber = 3;
    StationName = QStringLiteral("CASSA");
    ASSERT_TRUE(TakeNamedLock(busySheet));
    StationNumber = 1;
    StationName = QStringLiteral("SERVER");
    const test::FolderFiles killedState = test::ReadFolderFiles(folder());
    // The opening's dialog host, after the state reset above.
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    EXPECT_FALSE(CompleteInterruptedJournalPosting());
    EXPECT_TRUE(host.texts().isEmpty()) << host.texts().join(u'\n').toStdString();
    // Nothing of ours is left held: station 3 could take every sheet and total of the posting.
    StationNumber = 3;
    StationName = QStringLiteral("CASSA");
    for (const PostingLockName& name : JournalPostingLockNames(requests)) {
        if (name.name == busySheet)
            continue;
        EXPECT_TRUE(TakeNamedLock(name.name)) << name.name.toStdString();
        ReleaseNamedLock(name.name);
    }
    ReleaseNamedLock(busySheet);
    StationNumber = 1;
    StationName = QStringLiteral("SERVER");
    const test::FolderFiles afterRefusal = test::ReadFolderFiles(folder());
    for (const auto& [name, bytes] : killedState) {
        if (name.startsWith(QStringLiteral("InfoMu")))
            continue;
        EXPECT_EQ(afterRefusal.count(name) ? afterRefusal.at(name) : QByteArray("(gone)"), bytes)
            << name.toStdString();
    }
    EXPECT_EQ(rowsOf(lines), QStringLiteral("0 0 0 0"));

    EXPECT_TRUE(CompleteInterruptedJournalPosting());
    EXPECT_EQ(rowsOf(lines), QStringLiteral("1 1 1 1"));
    EXPECT_FALSE(OwnFileExists(JournalPostingRecordPath()));
    expectTotalsFollowSheets(QStringLiteral("after the completion"));
}

// A data folder moved (restored, or reached by another path) with a journal posting killed in it,
// opened from its new place while the old place still holds a data folder: the posting completes in
// the folder it is in and never writes in the old one. A record of an earlier version names its
// sheets by absolute path: mapped into the current data folder from its archives folder on, whatever
// the folders above it are called (a record naming a file elsewhere is put aside: see
// record_paths_test.cpp).
TEST_F(PostingCrashStatesTest, AFolderMovedWithAKilledPostingCompletesItThereNeverInTheOldPlace)
{
    const std::vector<JournalLine> lines = postedLines(QStringLiteral("M"));
    struct Case {
        const char* what;
        bool absoluteNames;  // the record as an earlier version wrote it
        const char* newDataFolder;
        bool completed;
    };
    const Case cases[] = {
        {"names relative to the data folder", false, "Spostata/Dati/", true},
        {"absolute names inside a folder named as the data folder", true, "Spostata/Dati/", true},
        {"absolute names from a data folder since renamed", true, "Spostata/Nuovi/", true},
    };
    const QString oldData = DataFolder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        configure();
        DataFolder = oldData;
        const test::FolderFiles before = test::ReadFolderFiles(folder());
        std::vector<JournalRegistrationRequest> requests;
        for (const JournalLine& line : lines)
            requests.push_back(JournalRequestOf(line, line.income, false));
        // An earlier version wrote absolute names: a data folder the sheets are not in.
        if (c.absoluteNames)
            DataFolder = path("Altrove/Dati/");
        test::FileOperationLog log;
        PostJournalRegistrations(requests);
        log.Stop();
        DataFolder = oldData;
        ASSERT_EQ(rowsOf(lines), QStringLiteral("1 1 1 1"));
        const QString recordName = QFileInfo(JournalPostingRecordPath()).fileName();
        const quint64 seed = test::CrashSeed();
        const test::CrashStates crash = test::BuildCrashStates(folder(), before, log.operations(), seed);
        // The states that hold the record's bytes: killed after it reached the disk, before it went
        // (its writes kept or lost whole: a first state torn is none).
        std::vector<std::size_t> killed;
        for (std::size_t s = 0; s < crash.states.size(); ++s)
            if (!crash.states.extra(s) && crash.states[s].count(recordName) != 0 && !crash.states[s].at(recordName).isEmpty())
                killed.push_back(s);
        ASSERT_FALSE(killed.empty());
        int checkedStates = 0;
        for (std::size_t k = 0; k < killed.size(); k += std::max<std::size_t>(1, killed.size() / 6)) {
            const std::size_t s = killed[k];
            SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
            ++checkedStates;
            // The old place keeps a data folder as it was before the posting; the moved one holds
            // the state.
            test::WriteFolderFiles(folder(), before);
            const QString moved = path(QString::fromLatin1(c.newDataFolder) + QStringLiteral("Archivi"));
            ASSERT_TRUE(QDir().mkpath(moved));
            test::WriteFolderFiles(moved, crash.states[s]);
            ResetRegisteredState();
            configure();
            DataFolder = path(QString::fromLatin1(c.newDataFolder));
            ArchiveRootFolder = moved + u'/';
            JournalFolder = ArchiveRootFolder;
            FailedJournalAccounts.clear();
            CompleteInterruptedJournalPosting();
            EXPECT_EQ(test::ReadFolderFiles(folder()), before) << "written in the old place";
            if (c.completed) {
                EXPECT_EQ(rowsOf(lines), QStringLiteral("1 1 1 1"));
                EXPECT_FALSE(OwnFileExists(JournalPostingRecordPath()));
            } else {
                // Put aside once, never completed elsewhere nor left to stop the next posting.
                EXPECT_FALSE(OwnFileExists(JournalPostingRecordPath()));
                EXPECT_TRUE(OwnFileExists(SetAsideRecordPath(JournalPostingRecordPath())));
            }
        }
        std::cout << c.what << ": " << checkedStates << " killed states of " << crash.states.size() << std::endl;
        // Back to the old place, as it was.
        test::WriteFolderFiles(folder(), before);
        configure();
        DataFolder = oldData;
    }
}

// A posting that keeps its own record (the multi-account registration, a collection, a document's
// "Contabilizza"): its lines recorded, then placed, then written.
TEST_F(PostingCrashStatesTest, ARecordedJournalPostingIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    const std::vector<JournalLine> lines = postedLines(QStringLiteral("8"));
    beforeSheets_ = ReadFolderSheets();
    const QString recordPath = path("Dati/Archivi/Multi01.PsC");
    const auto run = [&] {
        DocumentPostingRecord record = ReadDocumentPostingRecord(recordPath);
        if (QFile::exists(recordPath) && record.empty()) {
            // Not whole: it never reached the disk, and nothing it protects was written.
            RemoveFile(recordPath);
            return 0;
        }
        if (!QFile::exists(recordPath)) {
            record.intended = kPostedJournal;
            record.journal = lines;
            if (!WriteDocumentPostingRecord(recordPath, record, Durability::KillSafe))
                return 0;
        }
        const RecordedPostingSteps steps = JournalSteps(lines);
        const int done = RunRecordedPosting(recordPath, QString(), record, kPostedJournal, steps);
        if (done == kPostedJournal)
            RemoveFile(recordPath);
        return done;
    };
    const test::FolderFiles before = test::ReadFolderFiles(folder());
    const long long flushesBefore = PostingTransaction::flushCount();
    test::FileOperationLog log;
    ASSERT_EQ(run(), kPostedJournal);
    log.Stop();
    EXPECT_LE(PostingTransaction::flushCount() - flushesBefore, 2) << "one for the record, one at the end";
    ASSERT_EQ(rowsOf(lines), QStringLiteral("1 1 1 1"));
    // The opening completes a record it finds.
    const int states = checkEveryState(before, log.operations(), lines,
                                       [&] {
                                           if (QFile::exists(recordPath))
                                               run();
                                       },
                                       "recorded journal posting", recordPath);
    EXPECT_GT(states, 20);
}

// A posting that places its lines with its record and writes them with its other steps (a
// collection, a registered movement): the places on disk with the record at its one flush, the rows
// written at the end, two of them on each of the bank's and the mirror's sheets, the months summed,
// one more flush. A power cut that kept a sheet's later row and lost its earlier one would leave a
// gap no row fills: each sheet's rows go in one write.
TEST_F(PostingCrashStatesTest, ALinePlacedWithItsRecordAndWrittenAtTheEndIsWholeOnceOrNotBegunInEveryState)
{
    const std::vector<JournalLine> lines = {
        RecordLineOf("04 Clienti", "EIF01", QStringLiteral("Fatt. 9 (Imp)"), 100),
        RecordLineOf("02 Banca", "E0002", QStringLiteral("Fatt. 9 (Inc)"), 60, true, true),
        RecordLineOf("02 Banca", "E0002", QStringLiteral("Fatt. 9 (Saldo)"), 62, true, true)};
    beforeSheets_ = ReadFolderSheets();
    const QString recordPath = path("Dati/Archivi/Placed01.PsC");
    const auto run = [&] {
        DocumentPostingRecord record = ReadDocumentPostingRecord(recordPath);
        if (QFile::exists(recordPath) && record.empty()) {
            RemoveFile(recordPath);
            return false;
        }
        if (!QFile::exists(recordPath) && !placeAndRecord(record, lines, recordPath))
            return false;
        if (!JournalPlacedWithRecord(record))
            return false;
        PostingTransaction transaction;
        transaction.NoteRecord(recordPath, true);
        const bool written = WritePlacedJournalLines(
            record, transaction, [&] { return SaveDocumentPostingRecordState(recordPath, record, transaction); });
        if (!transaction.Finish() || !written)
            return false;
        RemoveFile(recordPath);
        return true;
    };
    const test::FolderFiles before = test::ReadFolderFiles(folder());
    const long long flushesBefore = PostingTransaction::flushCount();
    test::FileOperationLog log;
    ASSERT_TRUE(run());
    log.Stop();
    EXPECT_LE(PostingTransaction::flushCount() - flushesBefore, 2) << "one for the record, one at the end";
    ASSERT_EQ(rowsOf(lines), QStringLiteral("1 1 1 1"));
    const int states = checkEveryState(before, log.operations(), lines,
                                       [&] {
                                           if (QFile::exists(recordPath))
                                               run();
                                       },
                                       "journal placed with its record", recordPath);
    EXPECT_GT(states, 20);
}

// A run cut short after its lines' places were recorded and before their rows were written: its
// completion writes the rows at their places, sums the months again and saves its marks with one
// wait for the record's state and one at the end, however many lines and sheets.
TEST_F(PostingCrashStatesTest, ACompletionOfRecordedPlacesWaitsForTheDiskAtMostTwice)
{
    const std::vector<JournalLine> lines = postedLines(QStringLiteral("C"));
    const QString recordPath = path("Dati/Archivi/Placed02.PsC");
    DocumentPostingRecord record;
    ASSERT_TRUE(placeAndRecord(record, lines, recordPath));
    ASSERT_EQ(rowsOf(lines), QStringLiteral("0 0 0 0"));
    DocumentPostingRecord reread = ReadDocumentPostingRecord(recordPath);
    RecordedPostingSteps steps;
    steps.journalLines = [&] { return lines; };
    steps.journal = [](std::vector<JournalLine*>& pending) { PostJournalLinesOfRecord(pending); };
    test::FileOperationLog log;
    EXPECT_EQ(RunRecordedPosting(recordPath, QString(), reread, kPostedJournal, steps), kPostedJournal);
    log.Stop();
    EXPECT_LE(test::CountFlushWaits(log.operations()), 2);
    EXPECT_EQ(rowsOf(lines), QStringLiteral("1 1 1 1"));
    expectTotalsFollowSheets(QStringLiteral("after the completion"));
}

// "Versamento" cut short on station 1, the same text posted by station 2 in between, then station
// 1's rerun: its own row is written, beside station 2's (10 rows, not 9). Once cut short before its
// places were taken, once after they were recorded and before the row was written (its place then
// went to station 2's row).
TEST_F(PostingCrashStatesTest, ARerunWritesItsOwnRowThoughAnotherStationPostedTheSameText)
{
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed" : "not placed");
        const QString text = QStringLiteral("Versamento");
        const JournalLine line = RecordLineOf("02 Banca", "E0003", text, 50);
        const auto postFromStation = [&](int station) { return PostFromStation(line, station); };
        const int already = CountJournalLine(line);
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(postFromStation(1 + i % 2));
        const QString recordPath = path("Dati/Archivi/Vers01.PsC");
        DocumentPostingRecord record;
        record.intended = kPostedJournal;
        record.journal = {line};
        record.journal.front().before = CountJournalLine(line);
        if (placed) {
            // Placed at the sheet's end and recorded, then killed before the write.
            std::vector<JournalRegistrationRequest> requests{JournalRequestOf(line, false, false)};
            PostingTransaction transaction;
            JournalPlacing placing;
            placing.transaction = &transaction;
            placing.record = [&](std::vector<JournalRegistrationRequest>& placedRequests) {
                record.journal.front().placements = placedRequests.front().placements;
                return false;
            };
            PostPlacedJournalRegistrations(requests, placing);
            ASSERT_EQ(record.journal.front().placements.size(), 1U);
        }
        ASSERT_TRUE(WriteDocumentPostingRecord(recordPath, record));
        // Station 2 posts the same text meanwhile.
        ASSERT_TRUE(postFromStation(2));
        ASSERT_EQ(CountJournalLine(line) - already, 9);
        // Station 1's rerun.
        DocumentPostingRecord reread = ReadDocumentPostingRecord(recordPath);
        const RecordedPostingSteps steps = JournalSteps({line});
        EXPECT_EQ(RunRecordedPosting(recordPath, QString(), reread, kPostedJournal, steps), kPostedJournal);
        RemoveFile(recordPath);
        EXPECT_EQ(CountJournalLine(line) - already, 10);
        configure();
        expectTotalsFollowSheets(QStringLiteral("after the rerun"));
    }
}

// Two rows of one posting on one sheet (and their mirrors on another): its undo takes both out
// with the months' totals right, and still waits for the disk twice at most.
TEST_F(PostingCrashStatesTest, AnUndoOfTwoRowsOnOneSheetKeepsTheTotalsAndWaitsTwice)
{
    const std::vector<JournalLine> lines = {RecordLineOf("02 Banca", "E0003", QStringLiteral("Versamento A"), 50, true, true),
                                            RecordLineOf("02 Banca", "E0003", QStringLiteral("Versamento B"), 30, true, true)};
    const QString recordPath = path("Dati/Archivi/Vers02.PsC");
    DocumentPostingRecord record;
    record.intended = kPostedJournal;
    record.journal = lines;
    const RecordedPostingSteps steps = JournalSteps(lines);
    ASSERT_EQ(RunRecordedPosting(recordPath, QString(), record, kPostedJournal, steps), kPostedJournal);
    ASSERT_EQ(record.journal.size(), 2U);
    ASSERT_EQ(record.journal[0].placements.front().sheetPath, record.journal[1].placements.front().sheetPath);
    ASSERT_TRUE(WriteDocumentPostingRecord(recordPath, record));
    const test::FolderFiles before = test::ReadFolderFiles(folder());
    test::FileOperationLog log;
    EXPECT_EQ(UndoRecordedPosting(recordPath, QString(), record, {}), 0);
    log.Stop();
    EXPECT_LE(test::CountFlushWaits(log.operations()), 2);
    const auto rows = [&] {
        QStringList counts;
        for (const JournalLine& line : lines)
            counts << QString::number(CountJournalLine(line)) << QString::number(CountJournalLineMirror(line));
        return counts.join(u' ');
    };
    EXPECT_EQ(rows(), QStringLiteral("0 0 0 0"));
    EXPECT_FALSE(QFile::exists(recordPath));
    configure();
    expectTotalsFollowSheets(QStringLiteral("after the undo"));

    // Every state it leaves, completed as the next opening completes it: the rows all there or all
    // gone, the months' totals with their sheets.
    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(folder(), before, log.operations(), seed, 24, recordPath);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed);
    test::PrintCrashStates("undo of two rows on one sheet", crash, checked, seed);
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const QString state = QStringLiteral("state %1 of %2").arg(checked[k]).arg(crash.states.size());
        test::WriteFolderFiles(folder(), crash.states[checked[k]]);
        ResetRegisteredState();
        configure();
        if (QFile::exists(recordPath)) {
            DocumentPostingRecord left = ReadDocumentPostingRecord(recordPath);
            EXPECT_FALSE(left.empty()) << state.toStdString();
            EXPECT_EQ(UndoRecordedPosting(recordPath, QString(), left, {}), 0) << state.toStdString();
        }
        const QString found = rows();
        if (found != QStringLiteral("0 0 0 0") && found != QStringLiteral("1 1 1 1")) {
            ++failures;
            ADD_FAILURE() << "rows " << found.toStdString() << " in " << state.toStdString();
        }
        EXPECT_FALSE(QFile::exists(recordPath)) << state.toStdString();
        configure();
        expectTotalsFollowSheets(state);
    }
}

// The undo of a posting takes back its own rows, recognised by the places and bytes recorded
// before they were written, while station 2 posted "Versamento" on the same day, account and code:
// station 2's row stays, also when the undo is cut short after a removal and run again.
TEST_F(PostingCrashStatesTest, AnUndoTakesBackOnlyItsOwnRowThoughAnotherStationPostedTheSameText)
{
    const JournalLine line = RecordLineOf("02 Banca", "E0003", QStringLiteral("Versamento"), 50, true, true);
    const int already = CountJournalLine(line);
    const int mirrorAlready = CountJournalLineMirror(line);
    const QString recordPath = path("Dati/Archivi/Vers01.PsC");
    DocumentPostingRecord record;
    record.intended = kPostedJournal;
    record.journal = {line};
    const RecordedPostingSteps steps = JournalSteps({line});
    ASSERT_EQ(RunRecordedPosting(recordPath, QString(), record, kPostedJournal, steps), kPostedJournal);
    ASSERT_EQ(record.journal.front().placements.size(), 2U) << "its row and its mirror";
    // Station 2 posts the same text, with its mirror.
    StationNumber = 2;
    std::vector<JournalRegistrationRequest> other{JournalRequestOf(line, line.income, false)};
    PostJournalRegistrations(other);
    StationNumber = 1;
    ASSERT_TRUE(other.front().written);
    ASSERT_EQ(CountJournalLine(line) - already, 2);
    ASSERT_EQ(CountJournalLineMirror(line) - mirrorAlready, 2);

    ASSERT_TRUE(WriteDocumentPostingRecord(recordPath, record));
    const QByteArray recorded = test::ReadFolderFiles(folder()).at(QStringLiteral("Vers01.PsC"));
    test::FileOperationLog log;
    EXPECT_EQ(UndoRecordedPosting(recordPath, QString(), record, {}), 0);
    log.Stop();
    // Its record was on disk already. The sheets the rows leave are saved whole: their new bytes
    // reach the disk before their names, and their names before the record goes: two waits for the
    // disk, whatever the number of rows and sheets.
    EXPECT_LE(test::CountFlushWaits(log.operations()), 2);
    EXPECT_EQ(CountJournalLine(line) - already, 1);
    EXPECT_EQ(CountJournalLineMirror(line) - mirrorAlready, 1);
    // Killed after its rows went and before its record did: the rerun finds them gone.
    QFile file(recordPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(recorded);
    file.close();
    DocumentPostingRecord again = ReadDocumentPostingRecord(recordPath);
    ASSERT_EQ(again.journal.size(), 1U);
    EXPECT_EQ(UndoRecordedPosting(recordPath, QString(), again, {}), 0);
    EXPECT_EQ(CountJournalLine(line) - already, 1);
    EXPECT_EQ(CountJournalLineMirror(line) - mirrorAlready, 1);
    EXPECT_FALSE(QFile::exists(recordPath));
    configure();
    expectTotalsFollowSheets(QStringLiteral("after the undo"));
}

// A document's reversal removes each of its lines once: the row found is recorded before it goes,
// so a rerun after a kill knows it by its bytes, and station 2's "Versamento" posted in between is
// never taken for it. Lines alike (the split payment's VAT line twice) each take one row.
TEST_F(PostingCrashStatesTest, AReversalRerunLeavesTheRowAnotherStationPostedWithTheSameText)
{
    const JournalLine line = RecordLineOf("02 Banca", "E0003", QStringLiteral("Versamento"), 50);
    const auto post = [&](int station) { return PostFromStation(line, station); };
    const int already = CountJournalLine(line);
    ASSERT_TRUE(post(1));
    ASSERT_TRUE(post(1));
    // The two alike lines of one reversal: each finds a row of its own before either goes.
    std::vector<JournalLine> lines{line, line};
    std::vector<JournalPlacement> taken;
    for (JournalLine& each : lines) {
        ASSERT_EQ(FindRecordedJournalLine(each, taken), JournalRowOutcome::Done);
        ASSERT_EQ(each.placements.size(), 1U);
        taken.push_back(each.placements.front());
    }
    EXPECT_NE(lines[0].placements.front().bytes, lines[1].placements.front().bytes);
    {
        PostingTransaction transaction;
        for (const JournalLine& each : lines)
            ASSERT_EQ(RemoveRecordedJournalLine(each, transaction, false), JournalRowOutcome::Done);
        ASSERT_TRUE(transaction.Finish());
    }
    EXPECT_EQ(CountJournalLine(line) - already, 0);

    // Station 2 posts the same text; the reversal, cut short before its lines were marked, runs
    // again from what it recorded.
    ASSERT_TRUE(post(2));
    {
        PostingTransaction transaction;
        for (const JournalLine& each : lines)
            EXPECT_EQ(RemoveRecordedJournalLine(each, transaction, true), JournalRowOutcome::Done);
        ASSERT_TRUE(transaction.Finish());
    }
    EXPECT_EQ(CountJournalLine(line) - already, 1);
    // A line that finds no row to take says so.
    JournalLine missing = RecordLineOf("02 Banca", "E0003", QStringLiteral("Prelievo"), 50);
    EXPECT_EQ(FindRecordedJournalLine(missing), JournalRowOutcome::Missing);
    configure();
    expectTotalsFollowSheets(QStringLiteral("after the reversal"));
}


// A record's later state is written while the posting runs; a power cut may keep only some sectors
// of that write. Whatever it keeps, the next opening reads one whole state of the record, the old or
// the new, never a record that is not whole (which it would remove, and the posting with it).
class RecordStatesTest : public test::JournalFolderTest {
protected:
    static DocumentPostingRecord stateWith(int lines)
    {
        DocumentPostingRecord r;
        r.intended = kPostedJournal | kPostedStatement;
        r.statementBefore = 3;
        r.payload = QByteArray(40, 'p');
        for (int i = 0; i < lines; ++i) {
            JournalLine l = RecordLineOf("04 Clienti", "FV", QStringLiteral("Fattura n.%1 del 10/04/2024 a Rossi Mario").arg(i), 10 + i);
            JournalPlacement place;
            place.accountNumber = 4;
            place.month = 4;
            place.year = 2024;
            place.sheetPath = QStringLiteral("CO04.dat");
            place.offset = 17 * (i + 1);
            place.bytes = QByteArray(48, char('a' + i % 26));
            l.placements.push_back(place);
            r.journal.push_back(l);
        }
        return r;
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void setBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The later state saved as a posting saves it.
    static void saveState(const QString& path, const DocumentPostingRecord& r)
    {
        PostingTransaction transaction;
        ASSERT_TRUE(SaveDocumentPostingRecordState(path, r, transaction));
        transaction.Finish();
    }
    // The file as a power cut may leave the write that made `after` out of `before`: every subset of
    // its 512-byte sectors of a few kinds (each alone, the first ones, the last ones), where a sector
    // not kept holds what it held before (zeros past the old end).
    static std::vector<QByteArray> tornStates(const QByteArray& before, const QByteArray& after)
    {
        constexpr qsizetype kSector = 512;
        qsizetype first = 0;
        while (first < before.size() && first < after.size() && before[first] == after[first])
            ++first;
        first -= first % kSector;
        const qsizetype sectors = (after.size() - first + kSector - 1) / kSector;
        const auto keep = [&](const std::function<bool(qsizetype)>& kept) {
            QByteArray torn = before.leftJustified(after.size(), '\0', true);
            for (qsizetype s = 0; s < sectors; ++s)
                if (kept(s))
                    for (qsizetype i = first + s * kSector; i < std::min(after.size(), first + (s + 1) * kSector); ++i)
                        torn[i] = after[i];
            return torn;
        };
        std::vector<QByteArray> states;
        for (qsizetype k = 0; k < sectors; ++k) {
            states.push_back(keep([&](qsizetype s) { return s == k; }));
            states.push_back(keep([&](qsizetype s) { return s <= k; }));
            states.push_back(keep([&](qsizetype s) { return s >= k; }));
        }
        return states;
    }
};

TEST_F(RecordStatesTest, ALaterStateTornByAPowerCutLeavesTheOldStateOrTheNewWhole)
{
    const QString file = path("Dati/Archivi/Stato01.PsC");
    const DocumentPostingRecord first = stateWith(2);
    const QByteArray firstBytes = EncodeDocumentPostingRecord(first);
    // A record saved by the earlier program: one state without a frame, still read and followed.
    const QByteArray unframed = ReadRecordFrames(firstBytes).lastState(firstBytes);
    // The first state sized so that the next one's frame begins `before` bytes short of a sector's
    // end: its head's piece in that sector is shorter than a frame's head, or than 16 bytes.
    const auto endingShortOfASector = [](qsizetype before) {
        DocumentPostingRecord r = stateWith(2);
        const qsizetype size = EncodeDocumentPostingRecord(r).size();
        r.payload = QByteArray(40 + (2 * 512 - before - size % 512) % 512, 'p');
        return EncodeDocumentPostingRecord(r);
    };
    // The same states in the earlier program's frames: the state as it is, not masked.
    const auto earlierFrame = [](const QByteArray& framed) {
        const QByteArray state = ReadRecordFrames(framed).lastState(framed);
        QByteArray frame;
        QDataStream out(&frame, QIODevice::WriteOnly);
        out << quint32(0x5A504446) << quint32(state.size());
        frame += state + QCryptographicHash::hash(state, QCryptographicHash::Sha256).left(8);
        return frame;
    };
    struct Case {
        const char* name;
        QByteArray onDisk;
        DocumentPostingRecord next;
    } cases[] = {
        {"a longer state", firstBytes, stateWith(9)},
        {"a state whose head is 10 bytes short of a sector's end", endingShortOfASector(10), stateWith(9)},
        {"a state whose head crosses a sector's end", endingShortOfASector(3), stateWith(9)},
        {"a state after the earlier program's frame", earlierFrame(firstBytes), stateWith(9)},
        {"a shorter state", EncodeDocumentPostingRecord(stateWith(9)), stateWith(2)},
        {"a state of the same size", firstBytes, [&] { DocumentPostingRecord r = first; r.done = kPostedStatement; return r; }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBytes(file, c.onDisk);
        const QByteArray before = fileBytes(file);
        const QByteArray old = EncodeDocumentPostingRecord(ReadDocumentPostingRecord(file));
        saveState(file, c.next);
        const QByteArray after = fileBytes(file);
        const QByteArray next = EncodeDocumentPostingRecord(c.next);
        ASSERT_EQ(EncodeDocumentPostingRecord(ReadDocumentPostingRecord(file)), next);
        int oldStates = 0;
        for (const QByteArray& torn : tornStates(before, after)) {
            setBytes(file, torn);
            const QByteArray read = EncodeDocumentPostingRecord(ReadDocumentPostingRecord(file));
            ASSERT_TRUE(read == old || read == next) << "a torn state read as neither";
            oldStates += read == old;
            // The posting's next state, saved over what the power cut left, is the one read.
            const DocumentPostingRecord third = stateWith(4);
            saveState(file, third);
            ASSERT_EQ(EncodeDocumentPostingRecord(ReadDocumentPostingRecord(file)), EncodeDocumentPostingRecord(third));
        }
        EXPECT_GT(oldStates, 0);
    }
    // The earlier program's frames with a later state a power cut tore, as that program appended it:
    // read as the state before it at the first opening after the update when the tear is a lost
    // tail; their contents are not masked, so a lost sector before kept ones cannot be told from a
    // changed byte, and is reported as damage, never read as a state.
    const QByteArray earlier = earlierFrame(firstBytes);
    int earlierStates = 0;
    for (const QByteArray& torn : tornStates(earlier, earlier + earlierFrame(EncodeDocumentPostingRecord(stateWith(9))))) {
        setBytes(file, torn);
        const RecordFileReading reading = ReadDocumentPostingRecordFile(file);
        if (reading.state == RecordFileReading::State::Damaged)
            continue;
        ASSERT_EQ(int(reading.state), int(RecordFileReading::State::Whole));
        const QByteArray read = EncodeDocumentPostingRecord(reading.record);
        ASSERT_TRUE(read == firstBytes || read == EncodeDocumentPostingRecord(stateWith(9)));
        earlierStates += read == firstBytes;
    }
    EXPECT_GT(earlierStates, 0);
    // The earlier program's record: read as it was, and its next state saved whole.
    setBytes(file, unframed);
    EXPECT_EQ(EncodeDocumentPostingRecord(ReadDocumentPostingRecord(file)), firstBytes);
    saveState(file, stateWith(5));
    EXPECT_EQ(EncodeDocumentPostingRecord(ReadDocumentPostingRecord(file)), EncodeDocumentPostingRecord(stateWith(5)));
}

// A record damaged after it reached the disk (cut, zeroed, a byte changed, in its first state or in a
// later one) is never read as an earlier state nor as a record never begun; only a later state a
// power cut tore leaves the one before it, and a name without bytes is a record that never reached
// the disk. The earlier program's unframed record is read when its figures can be, and refused when
// a figure cannot be. A posting under way whose record is damaged is neither completed nor removed:
// it and the station's records beside it are put aside, and the user is told by name.
TEST_F(RecordStatesTest, ADamagedRecordIsNeverReadAsAnEarlierStateAndIsPutAsideByName)
{
    const QString file = path("Dati/Archivi/Stato01.PsC");
    const QString beside = path("Dati/Archivi/Stato01.PsM");
    // Three states: the first with two lines, then two later ones appended.
    setBytes(file, EncodeDocumentPostingRecord(stateWith(2)));
    saveState(file, stateWith(9));
    DocumentPostingRecord last = stateWith(9);
    last.done = kPostedStatement;
    saveState(file, last);
    const QByteArray whole = fileBytes(file);
    const QByteArray first = EncodeDocumentPostingRecord(stateWith(2));
    const QByteArray second = EncodeDocumentPostingRecord(stateWith(9));
    const qsizetype laterAt = first.size() + second.size();
    ASSERT_GT(whole.size(), laterAt);
    const QByteArray lastState = EncodeDocumentPostingRecord(last);
    const QByteArray unframed = ReadRecordFrames(lastState).lastState(lastState);
    const auto changed = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };
    // The earlier program's record with its first line's amount (10,00) changed in its high byte.
    const QByteArray ten = [] {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << 10.0;
        return b;
    }();
    ASSERT_GE(unframed.indexOf(ten), 0);
    // 10/04/2024: day, month and year.
    const QByteArray date = QByteArray::fromHex("0000000a00000004000007e8");
    ASSERT_GE(unframed.indexOf(date), 0);
    // A record of one state, written in place: a power cut before its flush may keep only its first
    // sectors (the rest cut or zeros), and nothing it protects was written then.
    const QByteArray oneState = second;
    ASSERT_GT(oneState.size(), 600);
    using State = RecordFileReading::State;
    struct Case {
        const char* what;
        QByteArray bytes;
        State state;
        QByteArray read;  // the state read when whole
    };
    const Case cases[] = {
        {"whole", whole, State::Whole, lastState},
        {"the last state torn: its sectors past the first lost", whole.left(laterAt + 100).leftJustified(whole.size(), '\0'), State::Whole, second},
        {"a name without bytes", QByteArray(), State::Unwritten, {}},
        {"one state torn before its flush: cut at a sector's end", oneState.left(512), State::Unwritten, {}},
        {"one state torn before its flush: its second sector lost", oneState.left(512).leftJustified(oneState.size(), '\0'), State::Unwritten, {}},
        {"one state, its first sector zeroed: no torn tail, never dropped", QByteArray(512, '\0') + oneState.mid(512), State::Damaged, {}},
        {"one state, a byte changed", changed(oneState, 40), State::Damaged, {}},
        {"one state, a byte changed in its second sector", changed(oneState, 530), State::Damaged, {}},
        {"one state, cut within a sector", oneState.left(oneState.size() - 7), State::Damaged, {}},
        {"cut within the first state", whole.left(first.size() / 2), State::Damaged, {}},
        {"cut after the first state's head", whole.left(12), State::Damaged, {}},
        {"cut within a later state", whole.left(whole.size() - 3), State::Damaged, {}},
        {"cut within the middle state", whole.left(first.size() + 700), State::Damaged, {}},
        {"zeroed", QByteArray(whole.size(), '\0'), State::Damaged, {}},
        {"the first state zeroed", QByteArray(first.size(), '\0') + whole.mid(first.size()), State::Damaged, {}},
        {"a byte changed in the first state", changed(whole, 40), State::Damaged, {}},
        {"a byte changed in the first state's check", changed(whole, first.size() - 2), State::Damaged, {}},
        {"a byte changed in the middle state", changed(whole, first.size() + 300), State::Damaged, {}},
        {"a byte changed in the last state", changed(whole, laterAt + 50), State::Damaged, {}},
        {"a byte changed in the last state's length", changed(whole, laterAt + 6), State::Damaged, {}},
        {"the earlier program's record", unframed, State::Whole, lastState},
        {"the earlier program's record, an amount changed", changed(unframed, unframed.indexOf(ten)), State::Damaged, {}},
        {"the earlier program's record, a month changed", changed(unframed, unframed.indexOf(date) + 4), State::Damaged, {}},
        {"the earlier program's record, cut", unframed.left(unframed.size() - 5), State::Damaged, {}},
        {"the earlier program's record, a byte more", unframed + 'x', State::Damaged, {}},
    };
    // Each case's message is shown, though its text be the one before.
    PinClock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdvancePinnedClock(60000);
        setBytes(file, c.bytes);
        const RecordFileReading reading = ReadDocumentPostingRecordFile(file);
        ASSERT_EQ(int(reading.state), int(c.state));
        if (c.state == State::Whole)
            EXPECT_EQ(EncodeDocumentPostingRecord(reading.record), c.read);
        else
            EXPECT_TRUE(ReadDocumentPostingRecord(file).empty());
        // A posting under way with such a record, and the station's stock record beside it.
        setBytes(beside, "stock");
        dialogs().Clear();
        DocumentPostingRecord underWay;
        const bool found = ReadPostingUnderWay(file, underWay, [](const QByteArray&) { return true; }).toComplete();
        EXPECT_EQ(found, c.state == State::Whole);
        if (c.state == State::Damaged) {
            EXPECT_TRUE(underWay.empty());
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_FALSE(QFile::exists(beside));
            EXPECT_EQ(fileBytes(SetAsideRecordPath(file)), c.bytes) << "kept as found";
            EXPECT_EQ(fileBytes(SetAsideRecordPath(beside)), "stock");
            ASSERT_EQ(dialogs().texts().size(), 1);
            const QString text = dialogs().texts().first();
            EXPECT_TRUE(text.contains("Stato01.PsC") && text.contains(SetAsideRecordPath(file))
                        && text.contains(SetAsideRecordPath(beside)))
                << text.toStdString();
        } else {
            EXPECT_EQ(QFile::exists(file), c.state == State::Whole) << "a name without bytes goes";
            EXPECT_EQ(fileBytes(beside), "stock");
            EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
        }
        // A record the owner cannot read is put aside as well.
        if (c.state == State::Whole) {
            EXPECT_EQ(int(ReadPostingUnderWay(file, underWay, [](const QByteArray&) { return false; }).state),
                      int(PostingUnderWay::State::None));
            EXPECT_TRUE(QFile::exists(SetAsideRecordPath(file)));
            EXPECT_EQ(dialogs().texts().size(), 1);
        }
        for (const QString& name : {file, beside, SetAsideRecordPath(file), SetAsideRecordPath(beside)})
            QFile::remove(name);
    }
    // A record of the same name damaged again, the one put aside before not yet seen to: both kept.
    const QString again = file + QStringLiteral(".2.Rifiutata");
    for (const char* bytes : {"first", "second"}) {
        AdvancePinnedClock(60000);
        setBytes(file, bytes);
        dialogs().Clear();
        DocumentPostingRecord underWay;
        EXPECT_EQ(int(ReadPostingUnderWay(file, underWay, [](const QByteArray&) { return true; }).state),
                  int(PostingUnderWay::State::None));
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_EQ(fileBytes(SetAsideRecordPath(file)), "first");
    EXPECT_EQ(fileBytes(again), "second");
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().first().contains(again)) << dialogs().texts().first().toStdString();
    // A damaged record that cannot be moved aside (a folder holds the name) stays, and its run is
    // not taken for one never begun.
    for (const QString& name : {SetAsideRecordPath(file), again})
        QFile::remove(name);
    ASSERT_TRUE(QDir().mkpath(SetAsideRecordPath(file) + QStringLiteral("/x")));
    setBytes(file, "damaged");
    setBytes(beside, "stock");
    AdvancePinnedClock(60000);
    RecordedRunCompletion completion;
    completion.decode = [](const QByteArray&) { return true; };
    completion.complete = [](DocumentPostingRecord&) { return true; };
    completion.report = [](bool) {};
    completion.companions = {beside};
    EXPECT_EQ(CompleteRecordedRun(file, completion), RecordedRunState::Failed);
    EXPECT_EQ(fileBytes(file), "damaged");
    // The record beside it goes aside first.
    EXPECT_EQ(fileBytes(SetAsideRecordPath(beside)), "stock");
}

}  // namespace
}  // namespace zel
