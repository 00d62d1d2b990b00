#include "accounting/journal_numbers.h"
#include "accounting/statement_archive.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/global_state.h"
#include "core/slot_file.h"
#include "testsupport/child_process.h"
#include "testsupport/crash_states.h"
#include "testsupport/kill_trials.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>

#include <iostream>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace zel {
namespace {

class JournalNumbersTest : public test::JournalFolderTest {};

void UseJournalFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    JournalFolder = ArchiveRootFolder;
}

// One station opening the folder and taking journal and statement numbers, one or a few at a time,
// until it is killed; each number is reported once taken ("J 1000", "S 1000").
int TakeNumbersUntilKilled(const QStringList& arguments)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost();
    UseJournalFolder(arguments.value(0));
    LoadNumProgrPNota(true);
    QRandomGenerator random(arguments.value(1).toUInt());
    for (;;) {
        const bool journal = random.bounded(3) != 0;
        const int count = 1 + int(random.bounded(4));
        const int first = TakeNextProgressiveNumbers(journal, count);
        for (int i = 0; i < count; ++i)
            test::ChildReport(QStringLiteral("%1 %2").arg(journal ? u'J' : u'S').arg(first + i));
    }
}

test::ChildRoutineRegistration g_takeNumbers("take-journal-numbers", TakeNumbersUntilKilled);

TEST_F(JournalNumbersTest, FileIsReadAndWrittenWhenForcedOrShared)
{
    // Forced or in multi-user mode only; a missing file gives 1000 for both.
    NextJournalProgressive = 7;
    LoadNumProgrPNota(false);
    EXPECT_EQ(NextJournalProgressive, 7);
    LoadNumProgrPNota(true);
    EXPECT_EQ(NextJournalProgressive, 1000);
    EXPECT_EQ(NextStatementProgressive, 1000);

    // A second number of 0 reads as the first.
    writeFile("Dati/Archivi/NumPrgPN.dat", "1500\r\n0\r\n");
    LoadNumProgrPNota(true);
    EXPECT_EQ(NextJournalProgressive, 1500);
    EXPECT_EQ(NextStatementProgressive, 1500);

    NextStatementProgressive = 42;
    SaveNumProgrPNota(false);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1500\r\n0\r\n");
    SaveNumProgrPNota(true);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1500\r\n42\r\n");

    // A line that is no number in range is corrected past what is stored, with a warning, and the
    // file written back; with nothing stored that is the default.
    const std::tuple<const char*, int, int, int> damaged[] = {{"abc\r\n12\r\n", 1000, 12, 1},
                                                              {"1200\r\nx\r\n", 1200, 1000, 1},
                                                              {"1300", 1300, 1300, 0},
                                                              {"", 1000, 1000, 1},
                                                              {"-5\r\n-7\r\n", 1000, 1000, 2},
                                                              {"2147483647\r\n0\r\n", 1000, 1000, 1},
                                                              {"99999999999\r\n2000\r\n", 1000, 2000, 1}};
    for (const auto& [bytes, journal, statement, warnings] : damaged) {
        writeFile("Dati/Archivi/NumPrgPN.dat", bytes);
        dialogs().Clear();
        LoadNumProgrPNota(true);
        EXPECT_EQ(NextJournalProgressive, journal) << bytes;
        EXPECT_EQ(NextStatementProgressive, statement) << bytes;
        // An empty file (what a power cut leaves of one just made) is told as such, once.
        const QString told = dialogs().texts().join("\n");
        EXPECT_EQ(int(told.count("non è valido") + told.count("NumPrgPN.dat è vuoto")), warnings) << bytes;
        if (warnings > 0) {
            EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"),
                      QByteArray::number(journal) + "\r\n" + QByteArray::number(statement) + "\r\n");
        }
    }
}

TEST_F(JournalNumbersTest, ADamagedCounterIsCorrectedPastTheStoredNumbers)
{
    // A sheet whose highest registration is 4321 and a statement whose highest operation is 2500
    // (a deleted record of 9000 does not count).
    writeFile("Dati/Archivi/M0300002.24", "1012112\r\n 1.25000000000000E+0001\r\nUno\r\nE0001|4321\r\n"
                                         "1012113\r\n 1.00000000000000E+0000\r\nDue|tre\r\nU0001|17\r\n");
    writeFile("Dati/Archivi/Msc00003.Unc", "1012112\r\n 1.0E+0000\r\nTre\r\nE0001|4000\r\n");
    writeFile("Dati/Archivi/Altro.24", "1\r\n2\r\n3\r\nE0001|9999\r\n");
    QByteArray statement;
    for (const auto& [number, status] : {std::pair{2500, 'N'}, std::pair{9000, 'A'}}) {
        RecStatementOperation operation;
        operation.Description = QStringLiteral("Fattura");
        operation.ProgressiveNumber = number;
        statement += EncodeStatementRecord(operation, kStatementNone, 1, status);
    }
    writeFile("Dati/Archivi/EstCon1.ARC", statement);

    writeFile("Dati/Archivi/NumPrgPN.dat", "-2147483648\r\n2147483647\r\n");
    LoadNumProgrPNota(true);
    EXPECT_EQ(NextJournalProgressive, 4322);
    EXPECT_EQ(NextStatementProgressive, 2501);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().first().contains("corretto in 4322")) << dialogs().texts().first().toStdString();
    EXPECT_TRUE(dialogs().texts().first().contains("corretto in 2501"));
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "4322\r\n2501\r\n");

    // Several stations: corrected under the lock as the number is taken.
    MultiUserMode = true;
    dialogs().Clear();
    writeFile("Dati/Archivi/NumPrgPN.dat", "x\r\n0\r\n");
    EXPECT_EQ(TakeNextProgressiveNumber(true), 4322);
    EXPECT_EQ(dialogs().texts().size(), 1);
    // The statement line 0 reads as the journal number.
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "4323\r\n4322\r\n");
}

// A file with no count in it, as a power cut leaves a file just made (empty, or zeros), or a journal
// count lost whose statement count was the journal's: each series starts past its own numbers
// stored, the statements' past theirs even when the journal's are fewer.
TEST_F(JournalNumbersTest, ACountLostToAPowerCutStartsEachSeriesPastItsStoredNumbers)
{
    writeFile("Dati/Archivi/M0300002.24", "1012112\r\n 1.25000000000000E+0001\r\nUno\r\nE0001|1500\r\n");
    RecStatementOperation operation;
    operation.Description = QStringLiteral("Fattura");
    operation.ProgressiveNumber = 2500;
    writeFile("Dati/Archivi/EstCon1.ARC", EncodeStatementRecord(operation, kStatementNone, 1, 'N'));
    struct Case {
        bool shared;
        QByteArray file;
        int journal;
        int statement;
        const char* told;  // a part of the one warning shown
    };
    const Case cases[] = {
        {false, QByteArray(), 1501, 2501, "NumPrgPN.dat è vuoto"},
        {true, QByteArray(), 1501, 2501, "NumPrgPN.dat è vuoto"},
        {false, QByteArray(12, '\0'), 1501, 2501, "prima nota da 1501, estratti conto da 2501"},
        {true, QByteArray(12, '\0'), 1501, 2501, "prima nota da 1501, estratti conto da 2501"},
        {false, "\r\n\r\n", 1501, 2501, "NumPrgPN.dat è vuoto"},
        {false, "x\r\n0\r\n", 1501, 2501, "corretto in 2501"},
        {true, "x\r\n\r\n", 1501, 2501, "corretto in 2501"},
        // A count's end zeroed: the line is told as far as it can be read, without the zeros.
        {false, QByteArray("1600\r\n25\0\0\0\0", 12), 1600, 2501, "(\"25\") del file NumPrgPN.dat non è valido"},
        {false, "1600\r\n" + QByteArray(5000, 'x') + "\r\n", 1600, 2501, "(\"xxxxxxxxxxxxxxxxxxxx...\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toHex().toStdString() + (c.shared ? " shared" : " alone"));
        MultiUserMode = c.shared;
        dialogs().Clear();
        writeFile("Dati/Archivi/NumPrgPN.dat", c.file);
        if (c.shared) {
            EXPECT_EQ(TakeNextProgressiveNumber(false), c.statement);
            EXPECT_EQ(TakeNextProgressiveNumber(true), c.journal);
            EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"),
                      QByteArray::number(c.journal + 1) + "\r\n" + QByteArray::number(c.statement + 1) + "\r\n");
        } else {
            LoadNumProgrPNota(true);
            EXPECT_EQ(NextJournalProgressive, c.journal);
            EXPECT_EQ(NextStatementProgressive, c.statement);
            EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"),
                      QByteArray::number(c.journal) + "\r\n" + QByteArray::number(c.statement) + "\r\n");
        }
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts().first().contains(QString::fromUtf8(c.told))) << dialogs().texts().first().toStdString();
        EXPECT_FALSE(dialogs().texts().first().contains(QChar(0)));
    }
    MultiUserMode = false;
}

// A kill or a power cut at any point of a take (outside a posting and within one, one station or
// several, the file there or not; names kept without their bytes, writes torn, renames reordered):
// the next opening starts each series past the numbers stored, when the file is found, and past
// every number the take gave, when it returned.
TEST_F(JournalNumbersTest, ATakeCutAtAnyPointNeverLeadsToANumberGivenAgain)
{
    writeFile("Dati/Archivi/M0300002.24", "1012112\r\n 1.25000000000000E+0001\r\nUno\r\nE0001|1500\r\n");
    RecStatementOperation operation;
    operation.Description = QStringLiteral("Fattura");
    operation.ProgressiveNumber = 2500;
    writeFile("Dati/Archivi/EstCon1.ARC", EncodeStatementRecord(operation, kStatementNone, 1, 'N'));
    const QString data = path("Dati");
    const quint64 seed = test::CrashSeed();
    test::CrashStateKinds kinds;
    kinds.tornWrites = true;
    kinds.namesWithoutBytes = true;
    kinds.renamesReorderedAlways = true;
    struct Case {
        bool shared;
        bool inPosting;
        const char* file;  // nullptr: no file yet
    };
    const Case cases[] = {
        {false, false, "1501\r\n2501\r\n"}, {false, false, nullptr}, {true, false, "1501\r\n2501\r\n"},
        {true, false, nullptr},           {false, true, "1501\r\n2501\r\n"}, {false, true, nullptr},
        {true, true, "1501\r\n2501\r\n"},  {true, true, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.file ? "file" : "no file") + (c.shared ? " shared" : " alone")
                                 + (c.inPosting ? " in a posting" : "");
        SCOPED_TRACE(what);
        MultiUserMode = c.shared;
        if (c.file)
            writeFile("Dati/Archivi/NumPrgPN.dat", c.file);
        else
            QFile::remove(path("Dati/Archivi/NumPrgPN.dat"));
        QFile::remove(path("Dati/Archivi/NumPrgPN.dat.Lck"));
        LoadNumProgrPNota(true);
        const int journalBefore = NextJournalProgressive, statementBefore = NextStatementProgressive;
        const test::FolderFiles before = test::ReadFolderFiles(data);
        int journal = 0, statement = 0;
        test::FileOperationLog log;
        if (c.inPosting) {
            PostingTransaction transaction;
            journal = TakeNextProgressiveNumbers(true, 3, &transaction);
            statement = TakeNextProgressiveNumbers(false, 1, &transaction);
            EXPECT_TRUE(transaction.Finish());
        } else {
            journal = TakeNextProgressiveNumbers(true, 3);
            statement = TakeNextProgressiveNumbers(false, 1);
        }
        log.Stop();
        ASSERT_GT(journal, 0);
        ASSERT_GT(statement, 0);
        const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed, 24, {}, kinds);
        const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 40);
        test::PrintCrashStates(what.c_str(), crash, checked, seed, {QStringLiteral("Archivi/NumPrgPN.dat.Lck")});
        int failures = 0;
        for (const std::size_t s : checked) {
            if (failures >= 3)
                break;
            SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
            test::WriteFolderFiles(data, crash.states[s]);
            dialogs().Clear();
            LoadNumProgrPNota(true);
            // A file found without its count (made, its bytes lost) is corrected past the numbers
            // stored; a missing one gives the first numbers of a new folder.
            const auto file = crash.states[s].find(QStringLiteral("Archivi/NumPrgPN.dat"));
            const QByteArray counts = file != crash.states[s].end() ? file->second : QByteArray("(none)");
            const bool blank = file != crash.states[s].end() && QByteArray(counts).replace('\0', "").trimmed().isEmpty();
            const bool last = s + 1 == crash.states.size();
            const int journalLeast = last ? journal + 3 : std::max(journalBefore, blank ? 1501 : 0);
            const int statementLeast = last ? statement + 1 : std::max(statementBefore, blank ? 2501 : 0);
            if (NextJournalProgressive < journalLeast || NextStatementProgressive < statementLeast) {
                ++failures;
                ADD_FAILURE() << "next " << NextJournalProgressive << " and " << NextStatementProgressive
                              << ", at least " << journalLeast << " and " << statementLeast << " from \""
                              << counts.toHex().toStdString() << '"';
            }
        }
    }
    MultiUserMode = false;
}

TEST_F(JournalNumbersTest, TheLastNumbersOfTheSeriesAreNotPassed)
{
    // No overflow at the end of the range: the series gives its last number, then none.
    NextJournalProgressive = 999999997;
    EXPECT_EQ(TakeNextProgressiveNumbers(true, 2), 999999997);
    EXPECT_TRUE(dialogs().texts().isEmpty());
    EXPECT_EQ(TakeNextProgressiveNumber(true), 0);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().first().contains("Numeri progressivi di prima nota esauriti: ne servono 1, ne restano 0"))
        << dialogs().texts().first().toStdString();
    EXPECT_EQ(NextJournalProgressive, 999999999);
    dialogs().Clear();
    LoadNumProgrPNota(true);
    EXPECT_EQ(NextJournalProgressive, 999999999);
    EXPECT_TRUE(dialogs().texts().isEmpty());
    MultiUserMode = true;
    writeFile("Dati/Archivi/NumPrgPN.dat", "999999998\r\n0\r\n");
    EXPECT_EQ(TakeNextProgressiveNumbers(true, 2), 0);
    EXPECT_EQ(TakeNextProgressiveNumber(true), 999999998);
    EXPECT_EQ(TakeNextProgressiveNumber(true), 0);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "999999999\r\n999999998\r\n");
}

TEST_F(JournalNumbersTest, NumbersAreTakenFromMemoryOrFromTheSharedFile)
{
    // One station: the counters in memory, the file kept ahead of them.
    NextJournalProgressive = 1500;
    NextStatementProgressive = 1500;
    EXPECT_EQ(TakeNextProgressiveNumber(true), 1500);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1601\r\n1500\r\n");
    EXPECT_EQ(TakeNextProgressiveNumber(true), 1501);
    EXPECT_EQ(TakeNextProgressiveNumber(false), 1500);
    EXPECT_EQ(FillProgressiveNumberIfBlank(" ", true), "1502");
    EXPECT_EQ(FillProgressiveNumberIfBlank("77", true), "77");
    EXPECT_EQ(NextJournalProgressive, 1503);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1601\r\n1601\r\n");
    // A run of numbers past the reserve moves the file again; the close writes the counters.
    EXPECT_EQ(TakeNextProgressiveNumbers(true, 150), 1503);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1753\r\n1601\r\n");
    SaveNumProgrPNota(true);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1653\r\n1501\r\n");

    // Several stations: every number is read from the file and written back.
    MultiUserMode = true;
    writeFile("Dati/Archivi/NumPrgPN.dat", "2000\r\n0\r\n");
    EXPECT_EQ(TakeNextProgressiveNumber(true), 2000);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2001\r\n2000\r\n");
    writeFile("Dati/Archivi/NumPrgPN.dat", "2100\r\n3000\r\n");
    EXPECT_EQ(TakeNextProgressiveNumber(false), 3000);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2100\r\n3001\r\n");
}

// Numbers taken within a posting: the counters are written over the file where it stands, in one
// write that the posting's flush takes to the disk (never a new name a power cut could keep without
// its bytes); counters that would leave old bytes behind them are saved whole.
TEST_F(JournalNumbersTest, NumbersTakenWithinAPostingAreWrittenWhereTheFileStands)
{
    struct Case {
        bool shared;
        const char* before;  // nullptr: no file yet
        const char* after;
        bool inPlace;
        bool inPosting;
    };
    // Outside a posting the count is flushed before the number is given; a missing file is made
    // under its own name (a share may lose a rename behind a later one, and with it the numbers).
    const Case cases[] = {
        {true, "2000\r\n3000\r\n", "2001\r\n3000\r\n", true, true},
        {true, "999\r\n3000\r\n", "1000\r\n3000\r\n", true, true},
        {true, "2000\r\n3000\r\n\r\n", "2001\r\n3000\r\n", false, true},
        {false, "2000\r\n3000\r\n", "2101\r\n3000\r\n", true, true},
        {true, "2000\r\n3000\r\n", "2001\r\n3000\r\n", true, false},
        {false, "2000\r\n3000\r\n", "2101\r\n3000\r\n", true, false},
        {true, nullptr, "1001\r\n1000\r\n", true, false},
        {false, nullptr, "1101\r\n1000\r\n", true, false},
        {false, nullptr, "1101\r\n1000\r\n", true, true},
    };
    const QString counters = QStringLiteral("Dati/Archivi/NumPrgPN.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before ? c.before : "no file") + (c.shared ? " shared" : " alone")
                     + (c.inPosting ? " in a posting" : ""));
        MultiUserMode = c.shared;
        if (c.before)
            writeFile(counters, c.before);
        else
            QFile::remove(path(counters));
        LoadNumProgrPNota(true);
        test::FileOperationLog log;
        if (c.inPosting) {
            PostingTransaction transaction;
            EXPECT_GT(TakeNextProgressiveNumbers(true, 1, &transaction), 0);
            EXPECT_TRUE(transaction.pending());
            EXPECT_TRUE(transaction.Finish());
        } else {
            EXPECT_GT(TakeNextProgressiveNumbers(true, 1), 0);
        }
        log.Stop();
        EXPECT_EQ(readFile(counters), c.after);
        bool renamed = false, flushed = false, named = false;
        for (const FileOperation& op : log.operations()) {
            renamed = renamed || (op.kind == FileOperation::Rename && op.target.endsWith(QStringLiteral("NumPrgPN.dat")));
            flushed = flushed || (op.kind == FileOperation::FlushFile && op.path.endsWith(QStringLiteral("NumPrgPN.dat")));
            named = named || (flushed && op.kind == FileOperation::FlushFolder);
        }
        EXPECT_EQ(renamed, !c.inPlace);
        EXPECT_TRUE(flushed);
        if (!c.before) {
            EXPECT_TRUE(named);
        }
    }
    MultiUserMode = false;
}

// The counters' file named in another letter case is written and flushed where it stands, within a
// posting and outside one (a flush of our own spelling would flush nothing); a link in its place, to
// a file or to none, is never written through.
TEST_F(JournalNumbersTest, TheCountersAreFlushedWhereTheyStandAndNeverWrittenThroughALink)
{
    struct Case {
        const char* name;    // what stands in the archive folder
        const char* target;  // a link's target, from the data folder; nullptr: a file
        bool shared;
        bool inPosting;
    };
    const Case cases[] = {
        {"NUMPRGPN.DAT", nullptr, false, false}, {"NUMPRGPN.DAT", nullptr, true, false},
        {"NUMPRGPN.DAT", nullptr, false, true},  {"NUMPRGPN.DAT", nullptr, true, true},
        {"NumPrgPN.dat", "Altro.dat", false, false}, {"NumPrgPN.dat", "Altro.dat", true, true},
        {"NumPrgPN.dat", "Nessuno.dat", false, false}, {"NumPrgPN.dat", "Nessuno.dat", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.target ? c.target : "") + (c.shared ? " shared" : " alone")
                     + (c.inPosting ? " in a posting" : ""));
        MultiUserMode = c.shared;
        for (const QString& name : QDir(path("Dati/Archivi")).entryList(QDir::Files | QDir::System))
            QFile::remove(path("Dati/Archivi/") + name);
        QFile::remove(path("Dati/Altro.dat"));
        QFile::remove(path("Dati/Nessuno.dat"));
        const QString stands = path("Dati/Archivi/") + QString::fromLatin1(c.name);
        if (c.target) {
            if (QByteArray(c.target) == "Altro.dat")
                writeFile("Dati/Altro.dat", "2000\r\n3000\r\n");
            ASSERT_TRUE(QFile::link(path("Dati/") + QString::fromLatin1(c.target), stands));
        } else {
            writeFile(QStringLiteral("Dati/Archivi/") + QString::fromLatin1(c.name), "2000\r\n3000\r\n");
        }
        LoadNumProgrPNota(true);
        test::FileOperationLog log;
        int number = 0;
        if (c.inPosting) {
            PostingTransaction transaction;
            number = TakeNextProgressiveNumbers(true, 1, &transaction);
            EXPECT_TRUE(transaction.Finish());
        } else {
            number = TakeNextProgressiveNumbers(true, 1);
        }
        log.Stop();
        const int expected = c.target && QByteArray(c.target) == "Nessuno.dat" ? 1000 : 2000;
        EXPECT_EQ(number, expected);
        if (c.target) {
            // The link's target as it was; the count saved in a file of its own, never through it.
            EXPECT_EQ(fileExists("Dati/Nessuno.dat"), false);
            if (QByteArray(c.target) == "Altro.dat") {
                EXPECT_EQ(readFile("Dati/Altro.dat"), "2000\r\n3000\r\n");
            }
            EXPECT_FALSE(QFileInfo(stands).isSymLink());
        } else {
            EXPECT_FALSE(QFileInfo::exists(path("Dati/Archivi/NumPrgPN.dat")));
        }
        // Whatever stood there, the count that is read next is flushed past the number given:
        // written where it stands, or (in place of a link) saved whole and renamed there.
        bool flushed = false;
        for (const FileOperation& op : log.operations())
            flushed = flushed
                      || (op.kind == FileOperation::FlushFile && QDir::cleanPath(op.path) == QDir::cleanPath(stands))
                      || (op.kind == FileOperation::Rename && c.target
                          && QDir::cleanPath(op.target) == QDir::cleanPath(stands));
        EXPECT_TRUE(flushed);
        LoadNumProgrPNota(true);
        EXPECT_GT(NextJournalProgressive, number);
    }
    MultiUserMode = false;
}

// Several stations: a station saving its counters (the workspace's close) never sets back a count
// another station moved since this one last read or wrote it; a count set by hand is written as set.
TEST_F(JournalNumbersTest, ASavingStationNeverSetsBackTheNumbersAnotherTook)
{
    MultiUserMode = true;
    struct Case {
        bool takes;        // this station takes a journal number first
        const char* other;  // the file as another station left it after
        int byHand;        // both counts set by hand before the save; 0 none
        const char* after;
    };
    const Case cases[] = {
        {false, "2050\r\n3010\r\n", 0, "2050\r\n3010\r\n"},
        {true, "2050\r\n3000\r\n", 0, "2050\r\n3000\r\n"},
        {false, "2050\r\n3010\r\n", 5000, "5000\r\n5000\r\n"},
        {false, "2050\r\n3010\r\n", 1500, "1500\r\n1500\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.other) + (c.takes ? " taken" : "") + " " + std::to_string(c.byHand));
        writeFile("Dati/Archivi/NumPrgPN.dat", "2000\r\n3000\r\n");
        LoadNumProgrPNota(true);
        if (c.takes) {
            EXPECT_EQ(TakeNextProgressiveNumber(true), 2000);
        }
        writeFile("Dati/Archivi/NumPrgPN.dat", c.other);
        if (c.byHand != 0) {
            NextJournalProgressive = c.byHand;
            NextStatementProgressive = c.byHand;
        }
        SaveNumProgrPNota(true);
        EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), c.after);
    }
    MultiUserMode = false;
}

// A power cut may keep a posting's record, with the statement numbers it took, and take back the
// count saved with it: the completion moves the count past them before it posts, so that no other
// operation takes them; a count already past stays where it is.
TEST_F(JournalNumbersTest, AStatementNumberARecordHoldsIsNeverHandedOutAgain)
{
    struct Case {
        bool shared;
        const char* file;  // the counters as the power cut left them
        int recorded;      // the highest number the record holds; 0 none
        int next;          // the statement number handed out next
    };
    const Case cases[] = {
        {true, "2000\r\n3000\r\n", 3004, 3005},
        {true, "2000\r\n3010\r\n", 3004, 3010},
        {true, "2000\r\n3000\r\n", 0, 3000},
        {false, "2000\r\n3000\r\n", 3004, 3005},
        {false, "2000\r\n3010\r\n", 3004, 3010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.recorded) + (c.shared ? " shared" : " alone"));
        MultiUserMode = c.shared;
        writeFile("Dati/Archivi/NumPrgPN.dat", c.file);
        LoadNumProgrPNota(true);
        EXPECT_TRUE(KeepStatementCounterPast(c.recorded));
        EXPECT_EQ(TakeNextProgressiveNumber(false), c.next);
        // The journal's count is left as it was.
        EXPECT_EQ(TakeNextProgressiveNumber(true), 2000);
    }
    MultiUserMode = false;
}

TEST_F(JournalNumbersTest, ANumberIsNeverGivenWithoutTheLock)
{
    MultiUserMode = true;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/NumPrgPN.dat", "2000\r\n0\r\n");
    // Another station holds the counters through every attempt.
    auto other = std::make_unique<SharedFile>(SharedFile::LockOn::Companion);
    ASSERT_TRUE(other->LockOnly(GetNumProgrPNotaPath()));
    TakeIOResult();

    // No to the retry question: no number, the file as it was.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(TakeNextProgressiveNumber(true), 0);
    EXPECT_TRUE(dialogs().last().request.text.startsWith("Archivio occupato, riprovare"));
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(FillProgressiveNumberIfBlank("", false), "");
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2000\r\n0\r\n");

    // Yes once the other station has let go: the number is taken under the lock.
    dialogs().QueueScript([&other](const DomandRequest&) {
        other.reset();
        return DomandResult{kAnswerYes, false};
    });
    EXPECT_EQ(TakeNextProgressiveNumber(true), 2000);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2001\r\n2000\r\n");

    // A completion moving the count past its rows waits for the other station as well, instead of
    // leaving the posting unfinished at the first busy moment.
    other = std::make_unique<SharedFile>(SharedFile::LockOn::Companion);
    ASSERT_TRUE(other->LockOnly(GetNumProgrPNotaPath()));
    TakeIOResult();
    const int asked = int(dialogs().texts().size());
    dialogs().QueueScript([&other](const DomandRequest&) {
        other.reset();
        return DomandResult{kAnswerYes, false};
    });
    EXPECT_TRUE(KeepStatementCounterPast(2500));
    EXPECT_EQ(dialogs().texts().size(), asked + 1);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2001\r\n2501\r\n");
}

// Two stations at once, the file there (its count growing a digit as it is written in place) or
// made by the first take of either.
TEST_F(JournalNumbersTest, TwoStationsNeverTakeTheSameNumber)
{
    MultiUserMode = true;
    SetWaitSecondsHandler([](double seconds) { ::usleep(useconds_t(seconds * 1e6)); });
    for (const int first : {990, 1000}) {
        SCOPED_TRACE(first);
        if (first == 1000)
            QFile::remove(path("Dati/Archivi/NumPrgPN.dat"));
        else
            writeFile("Dati/Archivi/NumPrgPN.dat", QByteArray::number(first) + "\r\n0\r\n");
        constexpr int kTakes = 60;
        int numbers[2], go[2];
        ASSERT_EQ(::pipe(numbers), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(numbers[0]);
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);
            for (int i = 0; i < kTakes; ++i) {
                const int n = TakeNextProgressiveNumber(true);
                (void)!::write(numbers[1], &n, sizeof n);
            }
            ::_exit(0);
        }
        ::close(numbers[1]);
        ::close(go[0]);
        ::close(go[1]);  // both start now

        QSet<int> seen;
        for (int i = 0; i < kTakes; ++i)
            seen.insert(TakeNextProgressiveNumber(true));
        int n = 0;
        int fromChild = 0;
        while (::read(numbers[0], &n, sizeof n) == sizeof n) {
            seen.insert(n);
            ++fromChild;
        }
        ::close(numbers[0]);
        int status = 0;
        ::waitpid(child, &status, 0);

        EXPECT_EQ(fromChild, kTakes);
        EXPECT_EQ(seen.size(), 2 * kTakes);
        EXPECT_TRUE(seen.contains(first));
        EXPECT_TRUE(seen.contains(first + 2 * kTakes - 1));
        EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"),
                  QByteArray::number(first + 2 * kTakes) + "\r\n" + QByteArray::number(first) + "\r\n");
    }
}

TEST_F(JournalNumbersTest, ASingleStationKilledAfterTakingNumbersNeverGivesThemAgain)
{
    // Every run opens the folder as the program does, takes numbers and is killed at a random moment
    // (the seed, printed, replays the moments); the numbers of all runs and of the opening after the
    // last one are all different.
    test::KillMoments moments;
    SCOPED_TRACE("ZEL_KILL_SEED=" + std::to_string(moments.seed()));
    QSet<QString> given;
    int shared = 0;
    const int trials = test::CrashTrials(8);
    for (int trial = 0; trial < trials; ++trial) {
        test::ChildProcess child;
        ASSERT_TRUE(child.Start("take-journal-numbers", {base(), QString::number(moments.Next(1 << 30))}));
        ASSERT_TRUE(child.WaitForReports(1 + moments.Next(400), 60000)) << "the child took no number";
        struct timespec pause {0, long(moments.Next(5000)) * 1000};
        ::nanosleep(&pause, nullptr);
        child.Kill();
        for (const QString& number : child.Reports()) {
            if (given.contains(number))
                ++shared;
            given.insert(number);
        }
    }
    // The next opening.
    UseJournalFolder(base());
    LoadNumProgrPNota(true);
    for (const bool journal : {true, false}) {
        for (int i = 0; i < 50; ++i) {
            const QString number = QStringLiteral("%1 %2").arg(journal ? u'J' : u'S').arg(TakeNextProgressiveNumber(journal));
            if (given.contains(number))
                ++shared;
            given.insert(number);
        }
    }
    EXPECT_EQ(shared, 0) << "in " << given.size() << " numbers after " << trials << " kills";
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
    std::cout << "[ kills ] " << trials << " kills, " << given.size() << " numbers, " << shared << " shared, seed "
              << moments.seed() << std::endl;
}

}  // namespace
}  // namespace zel
