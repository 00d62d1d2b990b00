// Stations as separate processes on one archive folder: two stations modifying the same element
// in turn lose no update, and a station killed while it holds a named lock and a slot does not keep
// them from the others.

#include "archive/archive_load.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_logs.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "testsupport/child_process.h"
#include "testsupport/kill_trials.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace zel {
namespace {

const QString kArchiveName = QStringLiteral("ARTICOLI");
const QString kElementLock = QStringLiteral("RecArc0-1");

void BecomeStation(const QString& base, int station)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerYes);
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    MultiUserMode = true;
    StationCount = 10;
    StationNumber = station;
    StationName = QStringLiteral("Postazione%1").arg(station);
    RetryLimit = 5;
}

// The editor's order: the element's named lock, then its record, then the save.
bool AddOneUnderLock(RecArchivio* archive)
{
    while (!TakeNamedLock(kElementLock)) {
        if (NamedLockUnavailable)
            return false;
        WaitSeconds(0.002);
    }
    ELEM* element = archive->Elements.first();
    REC_254 record;
    const bool read = ReadLockedElement(archive, element, record);
    if (read) {
        const int count = record.s.mid(20, 10).trimmed().toInt();
        record.s = record.s.left(20) + QString::number(count + 1).leftJustified(10);
        if (!ApriArchivio(archive, true, false))
            return false;
        UpdateArchiveRecord(archive, element->NUM_REC, record.s, true, element->CodiceInt);
        CHIUDI_ARC_REC(archive);
    }
    ReleaseNamedLock(kElementLock);
    return read;
}

int ModifyingStation(const QStringList& arguments)
{
    BecomeStation(arguments.value(0), arguments.value(1).toInt());
    if (!TakeStationAliveLock())
        return 3;
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, AArticoli78, kArchiveName);
    if (!LoadArchive(archive.get(), kArchiveName, false, true))
        return 2;
    const int times = arguments.value(2).toInt();
    for (int i = 0; i < times; ++i)
        if (!AddOneUnderLock(archive.get()))
            return 4;
    return 0;
}

int LockHoldingStation(const QStringList& arguments)
{
    BecomeStation(arguments.value(0), arguments.value(1).toInt());
    if (!TakeStationAliveLock() || !TakeNamedLock(kElementLock) || LockMultiUserSlot(kSlotArticles, false) != 0)
        return 3;
    test::ChildReport(QStringLiteral("held"));
    for (;;)
        WaitSeconds(1);
}

// Takes and gives back the articles' slot in a loop, reporting each round, until killed.
int SlotTakingStation(const QStringList& arguments)
{
    BecomeStation(arguments.value(0), arguments.value(1).toInt());
    if (!TakeStationAliveLock())
        return 3;
    for (int i = 1;; ++i) {
        if (LockMultiUserSlot(kSlotArticles, false) != 0)
            return 4;
        UnlockMultiUserSlot(kSlotArticles, false, false);
        test::ChildReport(QString::number(i));
    }
}

test::ChildRoutineRegistration g_modifying("modifying-station", ModifyingStation);
test::ChildRoutineRegistration g_slotTaking("slot-taking-station", SlotTakingStation);
test::ChildRoutineRegistration g_holding("lock-holding-station", LockHoldingStation);

// A routine that ends well and leaves blocks of memory nothing points to: with the argument "leak",
// else freed.
volatile char* g_dropped = nullptr;
[[gnu::noinline]] void DropBlocks(bool leak)
{
    for (int i = 0; i < 64; ++i) {
        auto* block = new char[4096];
        block[0] = char(i);
        g_dropped = block;
        if (!leak)
            delete[] block;
    }
    g_dropped = nullptr;
}
int DroppingRoutine(const QStringList& arguments)
{
    DropBlocks(arguments.value(0) == QLatin1String("leak"));
    test::ChildReport(QStringLiteral("done"));
    return 0;
}
test::ChildRoutineRegistration g_dropping("dropping-routine", DroppingRoutine);

class StationProcessesTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        writeStructure(kArchiveName, {{"Codice", 1, 20}, {"Contatore", 21, 10}}, 7, 2);
        writeRecords(kArchiveName, 2, {{1, QStringLiteral("A1").leftJustified(20) + QStringLiteral("0")}});
        BecomeStation(base(), 1);
        ASSERT_TRUE(test::MakeSharedFiles());
        // This station's retries on what a running station holds fail however long it waits: it
        // does not wait between them (the stations it starts wait as the program does).
        SetWaitSecondsHandler([](double) {});
    }
    void TearDown() override
    {
        SetWaitSecondsHandler(nullptr);
        ArchiveFolderTest::TearDown();
    }
};

// ZEL_STATION_PROCESSES sets how many stations take part (scripts/crash-saves runs eight).
TEST_F(StationProcessesTest, StationsModifyingTheSameElementInTurnLoseNoUpdate)
{
    const int stations = std::clamp(qEnvironmentVariableIntValue("ZEL_STATION_PROCESSES"), 2, 9);
    constexpr int kEach = 40;
    std::vector<std::unique_ptr<test::ChildProcess>> children;
    for (int n = 0; n < stations; ++n) {
        children.push_back(std::make_unique<test::ChildProcess>());
        ASSERT_TRUE(children.back()->Start("modifying-station", {base(), QString::number(n + 2), QString::number(kEach)}));
    }
    for (auto& child : children)
        EXPECT_EQ(child->Wait(600000), 0);

    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, AArticoli78, kArchiveName);
    ASSERT_TRUE(LoadArchive(archive.get(), kArchiveName, false, true));
    ASSERT_EQ(archive->Elements.size(), 1);
    EXPECT_EQ(archive->Elements.first()->STR_ELEM.text().mid(20, 10).trimmed().toInt(), stations * kEach);
}

TEST_F(StationProcessesTest, ALockOfAKilledStationIsTakenOverWithALogLine)
{
    ASSERT_TRUE(TakeStationAliveLock());
    test::ChildProcess holder;
    ASSERT_TRUE(holder.Start("lock-holding-station", {base(), "2"}));
    ASSERT_TRUE(holder.WaitForReports(1, 60000));

    // While station 2 runs, its locks hold.
    EXPECT_TRUE(IsStationAlive(2));
    EXPECT_FALSE(TakeNamedLock(kElementLock));
    EXPECT_EQ(LastNamedLockHolder, QStringLiteral("2 - Postazione2"));
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerNo);
    EXPECT_NE(LockMultiUserSlot(kSlotArticles, false), 0);

    holder.Kill();
    EXPECT_FALSE(IsStationAlive(2));
    EXPECT_TRUE(TakeNamedLock(kElementLock));
    EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 0);
    // A station that never took part keeps what it holds: nobody can tell it is gone.
    EXPECT_TRUE(IsStationAlive(1));

    FlushAllSessionLogs();
    QString log;
    for (const QString& name : QDir(ArchiveRootFolder).entryList({"ZEL10_OpzS*"}, QDir::Files)) {
        QFile file(ArchiveRootFolder + name);
        if (file.open(QIODevice::ReadOnly))
            log += QString::fromLatin1(file.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Blocco \"RECARC0-1\" della postazione 2 non attiva ripreso dalla postazione 1")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Blocco 53 della postazione 2 non attiva")));
}

// A station killed at any moment of taking or giving back a slot leaves it free or taken over by
// the next station, never taken by nobody. ZEL_CRASH_TRIALS sets the kills.
TEST_F(StationProcessesTest, ASlotTakeKilledAtAnyMomentIsNeverLeftWithoutOwner)
{
    ASSERT_TRUE(TakeStationAliveLock());
    const int trials = std::max(qEnvironmentVariableIntValue("ZEL_CRASH_TRIALS"), 6);
    test::KillMoments random;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("kill " + std::to_string(trial));
        test::ChildProcess taker;
        ASSERT_TRUE(taker.Start("slot-taking-station", {base(), "2"}));
        ASSERT_TRUE(taker.WaitForReports(1 + random.Next(3), 60000));
        struct timespec pause {0, long(random.Next(3000)) * 1000};
        ::nanosleep(&pause, nullptr);
        taker.Kill();
        test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
        host.SetDefaultAnswer(kAnswerNo);
        EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 0);
        EXPECT_TRUE(host.texts().isEmpty()) << host.texts().join(" | ").toStdString();
        UnlockMultiUserSlot(kSlotArticles, false, false);
    }
}

// The server's start keeps the names of running stations: a third station does not take a name
// that station 2 holds beside it. Names whose holder is gone are cleared.
TEST_F(StationProcessesTest, TheServersStartClearsOnlyTheNamesOfStationsThatAreGone)
{
    test::ChildProcess holder;
    ASSERT_TRUE(holder.Start("lock-holding-station", {base(), "2"}));
    ASSERT_TRUE(holder.WaitForReports(1, 60000));
    // Names left by a station 4 that was killed earlier, and a free one.
    BecomeStation(base(), 4);
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("GSCA0001.DAT")));
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("LISTINO 7")));
    ASSERT_TRUE(ReleaseNamedLock(QStringLiteral("LISTINO 7")));

    const auto names = [this] {
        QStringList held;
        const QByteArray bytes = readFile("Dati/Archivi/InfoMuCf.dat");
        for (qsizetype at = 0; at + kNamedLockRecordSize <= bytes.size(); at += kNamedLockRecordSize)
            held << QString::number(uchar(bytes[at + 1])) + ":" + QString::fromLatin1(bytes.mid(at + 102, uchar(bytes[at + 101])))
                        + (bytes[at] ? "" : " libero");
        return held;
    };
    BecomeStation(base(), 1);
    ASSERT_TRUE(TakeStationAliveLock());
    ResetNamedLocksOnServer();
    EXPECT_EQ(names(), (QStringList{"2:RECARC0-1", "1:INIZIO"}));
    BecomeStation(base(), 3);
    ASSERT_TRUE(TakeStationAliveLock());
    EXPECT_FALSE(TakeNamedLock(kElementLock));
    EXPECT_EQ(LastNamedLockHolder, QStringLiteral("2 - Postazione2"));

    holder.Kill();
    BecomeStation(base(), 1);
    ASSERT_TRUE(TakeStationAliveLock());
    ResetNamedLocksOnServer();
    EXPECT_EQ(names(), (QStringList{"1:INIZIO"}));
}

TEST_F(StationProcessesTest, WithoutItsOwnAliveLockAStationTakesNothingOver)
{
    test::ChildProcess holder;
    ASSERT_TRUE(holder.Start("lock-holding-station", {base(), "2"}));
    ASSERT_TRUE(holder.WaitForReports(1, 60000));
    holder.Kill();
    EXPECT_FALSE(TakeNamedLock(kElementLock));
}

TEST_F(StationProcessesTest, ARestartedStationLetsGoWhatItsKilledRunHeld)
{
    test::ChildProcess holder;
    ASSERT_TRUE(holder.Start("lock-holding-station", {base(), "2"}));
    ASSERT_TRUE(holder.WaitForReports(1, 60000));
    holder.Kill();

    BecomeStation(base(), 2);
    ASSERT_TRUE(TakeStationAliveLock());
    ReleaseSlotsLeftByThisStation();
    ReleaseNamedLocksLeftByThisStation();
    BecomeStation(base(), 3);
    EXPECT_TRUE(TakeNamedLock(kElementLock));
    EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 0);
}

// The postings a child runs whole run nowhere else: a child that ends well is checked for leaks, as
// the test program is, and one that leaves memory unreachable fails.
using ChildLeakTest = test::ProgramFolderTest;

TEST_F(ChildLeakTest, AChildThatLeavesMemoryUnreachableFails)
{
#if defined(__SANITIZE_ADDRESS__)
    if (!qEnvironmentVariable("ASAN_OPTIONS").contains(QLatin1String("detect_leaks=1")))
        GTEST_SKIP() << "leak checks are off";
    for (const bool leak : {false, true}) {
        test::ChildProcess child;
        ASSERT_TRUE(child.Start(QStringLiteral("dropping-routine"), {leak ? QStringLiteral("leak") : QString()}));
        const int status = child.Wait(60000);
        EXPECT_TRUE(child.Reports().contains(QStringLiteral("done")));
        EXPECT_EQ(status, leak ? 23 : 0) << (leak ? "leaking" : "freeing");
    }
#else
    GTEST_SKIP() << "no leak checker in this build";
#endif
}

}  // namespace
}  // namespace zel
