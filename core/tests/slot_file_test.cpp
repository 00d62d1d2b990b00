/*
 * Drives InfoMu.dat, a row of 32-bit little-endian records through which stations take and release
 * archives, tell each other of changes and register themselves. Taking a free slot leaves 1 for
 * reading or 10000 for writing, and releasing a write take can set a changed flag for the other
 * stations. Tests play several stations by switching StationNumber, and use slot and setSlot to
 * read or plant records directly. Random numbers, waits and dialogs are replaced by recorders, and
 * the onWait hook lets a test change the situation between two tries. The last part adds the owner
 * file and checks the order of disk operations.
 */
#include "core/slot_file.h"

#include "core/busy_questions.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/shared_file.h"
#include "core/station_alive.h"
#include "testsupport/crash_states.h"
#include "testsupport/lock_holder_process.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtEndian>

#include <vector>

namespace zel {
namespace {

// What the replaced random source hands out as a station's token, so that a registered station can
// be recognised in the file.
constexpr int kToken = 123456;
// Relative to the fixture's folder: readFile and writeFile take it as it is, while Qt calls and
// the program's functions need path().
const QString kInfoMu = QStringLiteral("Dati/Archivi/InfoMu.dat");

// A multi-user installation of three stations, seen from station 2, with a pinned token, recorded
// waits and tracing on.
class SlotFileTest : public test::ProgramFolderTest {
protected:
    // The settings come before CreaRecMultiUt, because the file's place follows from
    // ArchiveRootFolder and its size from StationCount.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        MultiUserMode = true;
        TraceEnabled = true;
        StationCount = 3;
        StationNumber = 2;
        RetryLimit = 5;
        SetRandomSource([this](int low, int high) {
            drawRanges.emplace_back(low, high);
            return kToken;
        });
        SetWaitSecondsHandler([this](double seconds) {
            // Recorded before the hook runs, so the hook's count is 1 at the first wait. Clearing
            // waits in a test also restarts this count.
            waits.push_back(seconds);
            if (onWait)
                onWait(int(waits.size()));
        });
        ASSERT_TRUE(CreaRecMultiUt());
    }

    // Record n occupies the four bytes from 4 * n. For a record past the end, -999 is returned,
    // which no test expects, so a file that is too short makes the comparison fail.
    qint32 slot(int record) const
    {
        const QByteArray bytes = readFile(kInfoMu);
        if ((record + 1) * 4 > bytes.size())
            return -999;
        return qFromLittleEndian<qint32>(bytes.constData() + record * 4);
    }

    void setSlot(int record, qint32 value)
    {
        QFile file(path(kInfoMu));
        // ReadWrite keeps the other records; WriteOnly alone would truncate the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(record * 4));
        char bytes[4];
        qToLittleEndian<qint32>(value, bytes);
        file.write(bytes, 4);
    }

    QString traces() const { return QString::fromLatin1(readFile("Dati/Sys/ErrDebug.dat")); }

    std::vector<double> waits;
    std::vector<std::pair<int, int>> drawRanges;
    // Left unset by tests that do not need it, hence the check before the call in SetUp.
    std::function<void(int waitCount)> onWait;
};

TEST_F(SlotFileTest, SingleUserModeSucceedsWithoutAnyFile)
{
    // Removed first, so that the check near the end proves that none of these calls creates it.
    QFile::remove(path(kInfoMu));
    MultiUserMode = false;
    bool flag = true;
    EXPECT_TRUE(CreaRecMultiUt());
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 0);
    EXPECT_EQ(UnlockMultiUserSlot(kSlotCustomers, true, true), 0);
    EXPECT_EQ(TestAndClearSlotChanged(kSlotCustomers), 0);
    EXPECT_EQ(CheckStationIdentity(flag), 0);
    // Record 999 lies outside the file and still succeeds, because in single-user mode no range is
    // checked.
    EXPECT_EQ(GestFileMultiUt(999, 0, false, flag), 0);
    EXPECT_TRUE(ListConnectedStations().isEmpty());
    ClearOwnConnectedStation();
    WarnOtherStationsConnected();
    EXPECT_FALSE(RejectIfNotServer());
    EXPECT_FALSE(fileExists(kInfoMu));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(SlotFileTest, CreationLeavesExactly1644ZeroBytesEvenOverALongerFile)
{
    // Longer than the result and filled with other bytes, so a creation that merely overwrote the
    // start would be noticed. The right size is 411 records of 4 bytes, 1644.
    writeFile(kInfoMu, QByteArray(3000, char(0x7F)));
    ASSERT_TRUE(CreaRecMultiUt());
    EXPECT_EQ(readFile(kInfoMu), QByteArray(1644, '\0'));
}

TEST_F(SlotFileTest, CreationFailureShowsTheErrorWithThePath)
{
    // The folder does not exist, so creating the file fails and the message must name the full
    // path.
    ArchiveRootFolder = path("Dati/Missing/");
    InfoMuDayState = 0;
    EXPECT_FALSE(CreaRecMultiUt());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Apertura file " + path("Dati/Missing/InfoMu.dat")));
}

TEST_F(SlotFileTest, ReadTakeHoldsOneAndEveryFurtherTakeIsBusy)
{
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, true), 0);
    EXPECT_EQ(slot(kSlotCustomers), 1);
    EXPECT_TRUE(waits.empty());

    for (bool forReading : {true, false}) {
        waits.clear();
        dialogs().QueueAnswer(kAnswerNo);
        EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, forReading), 1);
        // With RetryLimit 5 there are six tries, and each failure is followed by a wait 0.12
        // seconds longer than the last, up to 6 * 0.12 = 0.72. Only then is the user asked.
        EXPECT_EQ(waits, (std::vector<double>{0.12, 0.24, 0.36, 0.48, 0.60, 0.72}));
        EXPECT_EQ(dialogs().last().request.text, "Archivio occupato, riprovare");
        // Still 1 rather than 2: a read take keeps out further readers as well as writers.
        EXPECT_EQ(slot(kSlotCustomers), 1);
    }
    EXPECT_EQ(dialogs().shown().size(), 2u);  // busy slot: no exit question
    EXPECT_FALSE(ExitRequested);

    // Notice is requested, but a read take changed nothing, so the flags checked below stay at 0.
    EXPECT_EQ(UnlockMultiUserSlot(kSlotCustomers, true, false), 0);
    EXPECT_EQ(slot(kSlotCustomers), 0);
    for (int station = 1; station <= 3; ++station)
        EXPECT_EQ(slot(SlotChangedFlagRecord(kSlotCustomers, station)), 0);
}

TEST_F(SlotFileTest, WithThreeRetriesTheUserIsAskedAfterFourAttempts)
{
    RetryLimit = 3;
    // Planted directly, as if another station held the slot for writing.
    setSlot(kSlotArticles, 10000);
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 1);
    // The number of tries is RetryLimit + 1, and the last of them is followed by a wait too.
    EXPECT_EQ(waits, (std::vector<double>{0.12, 0.24, 0.36, 0.48}));
}

TEST_F(SlotFileTest, ReleaseCases)
{
    struct Case {
        const char* name;
        qint32 before;
        bool notify;
        bool clearOwnFlag;
        qint32 after;
        qint32 flagStation1, flagStation2, flagStation3;  // 5 stands for "untouched"
    };
    // In these cases the others' flags are set, to 3, just when a write take is released with
    // notice. The station's own flag is cleared on request and otherwise left alone. A free slot
    // stays at 0 instead of going negative.
    const Case cases[] = {
        {"write take with notify", 10000, true, false, 0, 3, 5, 3},
        {"write take, notify, own flag cleared", 10000, true, true, 0, 3, 0, 3},
        {"write take without notify", 10000, false, false, 0, 5, 5, 5},
        {"three read takes", 3, true, false, 2, 5, 5, 5},
        {"read take, own flag cleared", 1, false, true, 0, 5, 0, 5},
        {"free slot", 0, true, false, 0, 5, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSlot(kSlotCustomers, c.before);
        // 5 is neither the value of a set flag nor that of a cleared one, so a flag nobody wrote
        // can be told apart.
        for (int station = 1; station <= 3; ++station)
            setSlot(SlotChangedFlagRecord(kSlotCustomers, station), 5);
        EXPECT_EQ(UnlockMultiUserSlot(kSlotCustomers, c.notify, c.clearOwnFlag), 0);
        EXPECT_EQ(slot(kSlotCustomers), c.after);
        // The record numbers are written out to fix the file's layout: the flag of station n lies
        // at slot + 140 + 10 * n, so at 150, 160 and 170 past the slot.
        EXPECT_EQ(slot(kSlotCustomers + 150), c.flagStation1);
        EXPECT_EQ(slot(kSlotCustomers + 160), c.flagStation2);
        EXPECT_EQ(slot(kSlotCustomers + 170), c.flagStation3);
    }
    // Only the release of the free slot was traced.
    EXPECT_EQ(traces().count("@06 Chiusura file = 51"), 1);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(SlotFileTest, ChangedFlagIsReportedOnceAndCleared)
{
    setSlot(kSlotCustomers + 140 + 10 * 2, 3);
    EXPECT_EQ(TestAndClearSlotChanged(kSlotCustomers), 1);
    EXPECT_EQ(slot(kSlotCustomers + 160), 0);
    // Reading the flag also clears it, so one notice is seen once.
    EXPECT_EQ(TestAndClearSlotChanged(kSlotCustomers), 0);
}

TEST_F(SlotFileTest, RecordPastTheClassicFileIsRefusedAndCountsAsChanged)
{
    // The customers' slot is 51, so the flag would be record 51 + 140 + 10 * 22 = 411, one past
    // the last record, 410.
    StationNumber = 22;  // a station number that only fits a larger installation
    bool unused = false;
    // A refused read answers 1, the same as a set flag, so the station takes the archive as
    // changed.
    EXPECT_EQ(GestFileMultiUt(kSlotCustomers, 2, false, unused), 1);
    EXPECT_TRUE(traces().contains("@05 ContrMaxRecMultiUt = 411"));
    EXPECT_EQ(LockMultiUserSlot(411, false), 1);
    // True means out of range here: -1 is refused and 410, the last record, is accepted.
    EXPECT_TRUE(CheckMultiUserSlotIndex(-1));
    EXPECT_FALSE(CheckMultiUserSlotIndex(410));
    // The range is checked ahead of the retries, so a bad record costs neither a wait nor a
    // question.
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(SlotFileTest, MoreThanElevenStationsKeepRecordsAndFlagsApartFromLockSlots)
{
    StationCount = 22;
    StationNumber = 1;
    ASSERT_TRUE(CreaRecMultiUt());
    // The 411 records of the small layout are kept, and eleven more are added for each of the 22
    // stations.
    EXPECT_EQ(readFile(kInfoMu).size(), (411 + 22 * 11) * 4);
    // Every station record and flag of the notifying slots lies past the lock slots, all distinct.
    std::vector<int> used;
    // Collects seven record numbers per station, 154 in all; after sorting, two equal neighbours
    // would mean two uses of one record.
    for (int n = 1; n <= 22; ++n) {
        used.push_back(ConnectedStationRecord(n));
        for (int s : {51, 52, 53, 54, 55, 58})
            used.push_back(SlotChangedFlagRecord(s, n));
    }
    std::sort(used.begin(), used.end());
    EXPECT_EQ(std::adjacent_find(used.begin(), used.end()), used.end());
    EXPECT_GT(used.front(), 410);
    EXPECT_LT(used.back(), MultiUserRecordCount());
    // Slot 70 has no changed flags, which is reported as -1.
    EXPECT_EQ(SlotChangedFlagRecord(70, 3), -1);

    // Station 1 writes the customers; station 22 hears of it, station 12 too, station 1 not.
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 0);
    EXPECT_EQ(UnlockMultiUserSlot(kSlotCustomers, true, false), 0);
    EXPECT_EQ(slot(SlotChangedFlagRecord(kSlotCustomers, 12)), 3);
    EXPECT_EQ(slot(SlotChangedFlagRecord(kSlotCustomers, 1)), 0);
    // From here on the same process speaks as station 22.
    StationNumber = 22;
    EXPECT_EQ(TestAndClearSlotChanged(kSlotCustomers), 1);
    EXPECT_EQ(TestAndClearSlotChanged(kSlotCustomers), 0);
    // Lock slots stay untouched by all of it.
    for (int record = 1; record <= 410; ++record)
        ASSERT_EQ(slot(record), 0) << record;

    // A pending token makes the check register the station instead of comparing.
    bool pending = true;
    EXPECT_EQ(CheckStationIdentity(pending), 0);
    EXPECT_EQ(slot(ConnectedStationRecord(22)), kToken);
    EXPECT_EQ(ListConnectedStations(), "22");
}

TEST_F(SlotFileTest, IdentityCheckWritesComparesAndWaitsFiveMinutes)
{
    PinClock(QDateTime(QDate(2024, 5, 10), QTime(10, 0, 0)));
    EXPECT_TRUE(IdentityTokenPending);
    // First check of the run: a new token, at once.
    EXPECT_EQ(CheckStationIdentity(IdentityTokenPending), 0);
    EXPECT_FALSE(IdentityTokenPending);
    EXPECT_EQ(StationIdentityToken, kToken);
    EXPECT_EQ(slot(2), kToken);
    ASSERT_EQ(drawRanges.size(), 1u);
    // The draw starts at 1 because 0 in the record means that no station is registered.
    EXPECT_EQ(drawRanges[0], std::make_pair(1, 2147483637));
    EXPECT_EQ(NextIdentityCheckTime, 0);

    // Right after: compares at once.
    AdvancePinnedClock(1000);
    EXPECT_EQ(CheckStationIdentity(IdentityTokenPending), 0);
    // A comparison that succeeds sets the time of the next one; until then the calls return 0
    // without noticing a change.
    EXPECT_GT(NextIdentityCheckTime, 0);

    // Another station takes number 2: not seen for 300 seconds, then reported.
    setSlot(2, 777);
    // Eleven seconds after the start the foreign token goes unnoticed. The next step arrives 305
    // seconds after the last comparison, past the 300 that have to go by.
    AdvancePinnedClock(10 * 1000);
    EXPECT_EQ(CheckStationIdentity(IdentityTokenPending), 0);
    AdvancePinnedClock(295 * 1000);
    EXPECT_EQ(CheckStationIdentity(IdentityTokenPending), 1);
    // A foreign token is reported but not overwritten, so the other station keeps its
    // registration.
    EXPECT_EQ(slot(2), 777);

    // After the server's restart the record is 0 again: a new token is written.
    setSlot(2, 0);
    // Makes the next comparison due at once instead of after the waiting time.
    NextIdentityCheckTime = 0;
    EXPECT_EQ(CheckStationIdentity(IdentityTokenPending), 0);
    EXPECT_EQ(slot(2), kToken);
    EXPECT_EQ(drawRanges.size(), 2u);
}

TEST_F(SlotFileTest, IdentityCheckNearMidnightChecksAgainAfterMidnight)
{
    IdentityTokenPending = false;
    StationIdentityToken = kToken;
    setSlot(2, kToken);
    // 300 seconds from 23:58 would end after midnight, where the time of day starts again from
    // zero. So no next time is set, and the first call of the new day compares at once.
    PinClock(QDateTime(QDate(2024, 5, 10), QTime(23, 58, 0)));
    EXPECT_EQ(CheckStationIdentity(IdentityTokenPending), 0);
    EXPECT_EQ(NextIdentityCheckTime, 0);
    PinClock(QDateTime(QDate(2024, 5, 11), QTime(0, 0, 5)));
    setSlot(2, 777);
    EXPECT_EQ(CheckStationIdentity(IdentityTokenPending), 1);
}

TEST_F(SlotFileTest, ConnectedStationsAndTheWarningLeaveThisStationOut)
{
    StationCount = 12;
    StationNumber = 1;
    // Made again because the file from SetUp was laid out for three stations.
    ASSERT_TRUE(CreaRecMultiUt());
    setSlot(ConnectedStationRecord(1), 42);
    // This station alone is registered, so nobody has to be warned about, although the list itself
    // does contain it.
    WarnOtherStationsConnected();
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(ListConnectedStations(), "1");

    setSlot(ConnectedStationRecord(12), 43);
    EXPECT_EQ(ListConnectedStations(), "1  - 12");
    WarnOtherStationsConnected();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    // The warning names 12 alone, while the list above also shows station 1, from which the call
    // is made.
    EXPECT_EQ(dialogs().last().request.text,
              "Attenzione! Per questioni di integrità dei dati fare uscire dal programma gli altri Utenti "
              "(utenti collegati 12)");

    ClearOwnConnectedStation();
    EXPECT_EQ(slot(ConnectedStationRecord(1)), 0);
    EXPECT_EQ(ListConnectedStations(), "12");
}

TEST_F(SlotFileTest, StationListOnlyReadsRecordsInsideTheFile)
{
    // Eight bytes of 1 make two non-zero records. Stations 2 and 3 belong to the installation but
    // lie past the end of the file, so they are neither listed nor written.
    writeFile(kInfoMu, QByteArray(4 * 2, char(1)));  // station records 0 and 1 only
    EXPECT_EQ(ListConnectedStations(), "1");
    ClearOwnConnectedStation();                       // station 2 lies outside: nothing written
    EXPECT_EQ(readFile(kInfoMu).size(), 8);
}

TEST_F(SlotFileTest, OnlyTheServerMayUseServerOptions)
{
    // True means refused. Station 2 is turned away with a message, and station 1 is let through
    // silently.
    EXPECT_TRUE(RejectIfNotServer());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Opzione utilizzabile solo dal Server"));
    StationNumber = 1;
    EXPECT_FALSE(RejectIfNotServer());
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(SlotFileTest, MissingFileAsksForTheNetworkAndMayEndTheProgram)
{
    QFile::remove(path(kInfoMu));
    // The first answer declines another round of tries, and that brings up the second question.
    dialogs().QueueAnswer(kAnswerNo);   // "Rete non disponibile, riprovare (1)"
    dialogs().QueueAnswer(kAnswerYes);  // leave the program
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 1);
    EXPECT_EQ(dialogs().texts(), (QStringList{"Rete non disponibile, riprovare (1)",
                                              "La rete potrebbe essere non attiva. Vuoi uscire dal programma"}));
    EXPECT_EQ(waits.size(), 6u);
    EXPECT_TRUE(ExitRequested);
    // Error 2 is a file that was not found, while a file held by someone else is traced as 32
    // further down.
    EXPECT_TRUE(traces().contains("@ read GestFileMultiUt  Errore IO  = 2"));

    // From now on everything refuses at once.
    writeFile(kInfoMu, QByteArray(1644, '\0'));
    // The file is whole again, so these refusals come from the exit request alone. Nothing is
    // written to the slot and no further question appears.
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 1);
    EXPECT_EQ(UnlockMultiUserSlot(kSlotCustomers, false, false), 1);
    EXPECT_EQ(ListConnectedStations(), "");
    EXPECT_EQ(slot(kSlotCustomers), 0);
    EXPECT_EQ(dialogs().shown().size(), 2u);
}

TEST_F(SlotFileTest, RetryingAfterTheQuestionGoesOnUntilTheFileOpens)
{
    QFile::remove(path(kInfoMu));
    dialogs().QueueAnswer(kAnswerYes);  // retry
    // Six waits belong to the first round. The eighth is thus the second wait after the question,
    // and the file appears just before the try that follows it.
    onWait = [this](int count) {
        if (count == 8)
            writeFile(kInfoMu, QByteArray(1644, '\0'));
    };
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 0);
    // Answering yes starts a fresh round, so the delays begin again at 0.12.
    EXPECT_EQ(waits, (std::vector<double>{0.12, 0.24, 0.36, 0.48, 0.60, 0.72, 0.12, 0.24}));
    EXPECT_EQ(dialogs().texts(), QStringList{"Rete non disponibile, riprovare (1)"});
    EXPECT_FALSE(ExitRequested);
}

// Freeing a slot of a file not made yet in a folder that is there frees nothing and asks nothing; a
// folder that is not there is still the network's.
TEST_F(SlotFileTest, FreeingASlotOfAFileNotMadeYetNeitherWaitsNorAsks)
{
    QFile::remove(path(kInfoMu));
    // Returns 0 because a file that does not exist holds no take, and the call does not create it
    // either.
    EXPECT_EQ(UnlockMultiUserSlot(kSlotCustomers, true, false), 0);
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(dialogs().texts().isEmpty());
    EXPECT_FALSE(QFile::exists(path(kInfoMu)));

    // With the folder gone as well, the same call counts as a network failure and goes through the
    // full round of six waits.
    ASSERT_TRUE(QDir(QFileInfo(path(kInfoMu)).path()).removeRecursively());
    dialogs().QueueAnswer(kAnswerNo);   // "Rete non disponibile, riprovare (1)"
    dialogs().QueueAnswer(kAnswerNo);   // stay in the program
    EXPECT_EQ(UnlockMultiUserSlot(kSlotCustomers, true, false), 1);
    EXPECT_EQ(dialogs().texts().value(0), "Rete non disponibile, riprovare (1)");
    EXPECT_EQ(waits.size(), 6u);
}

TEST_F(SlotFileTest, ASecondDescriptorHoldingTheFileCountsAsNetworkFailure)
{
    // The slot functions lock a companion of the file, so the holder must do the same to get in
    // their way.
    SharedFile holder(SharedFile::LockOn::Companion);
    ASSERT_TRUE(holder.OpenReadWrite(path(kInfoMu)));
    dialogs().QueueAnswer(kAnswerNo);
    dialogs().QueueAnswer(kAnswerNo);  // stay in the program
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 1);
    // The network question appears and not the busy one, because the slot's record could not be
    // read at all.
    EXPECT_EQ(dialogs().texts(), (QStringList{"Rete non disponibile, riprovare (1)",
                                              "La rete potrebbe essere non attiva. Vuoi uscire dal programma"}));
    EXPECT_FALSE(ExitRequested);
    EXPECT_TRUE(traces().contains("@ read GestFileMultiUt  Errore IO  = 32"));
    holder.Close();
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 0);
}

TEST_F(SlotFileTest, AnotherProcessHoldingTheFileCountsAsNetworkFailure)
{
    // Locks the companion path from a separate process, which covers the case of two programs; the
    // test before uses a second descriptor in this one.
    test::LockHolderProcess other(CompanionLockPath(path(kInfoMu)));
    ASSERT_TRUE(other.locked());
    dialogs().QueueAnswer(kAnswerYes);  // retry once more
    dialogs().QueueAnswer(kAnswerNo);
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 1);
    EXPECT_EQ(dialogs().texts(), (QStringList{"Rete non disponibile, riprovare (1)",
                                              "Rete non disponibile, riprovare (1)",
                                              "La rete potrebbe essere non attiva. Vuoi uscire dal programma"}));
    // One yes makes two rounds of six waits. The slot is still 0 afterwards, so giving up leaves
    // no take behind.
    EXPECT_EQ(waits.size(), 12u);
    EXPECT_EQ(slot(kSlotCustomers), 0);

    // Once the other process lets go, the take succeeds.
    waits.clear();
    onWait = [&other](int count) {
        if (count == 2)
            other.release();
    };
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 0);
    EXPECT_EQ(slot(kSlotCustomers), 10000);
}

// A posting that holds its record, locks or transaction asks nobody about a busy slot or an absent
// network: after the quiet retries it gives up, as a user answering no would.
TEST_F(SlotFileTest, AWithheldQuestionGivesUpAfterTheQuietRetriesWithoutAsking)
{
    // Station 1 takes the slot for writing, so that station 2 finds it busy inside the block.
    StationNumber = 1;
    ASSERT_EQ(LockMultiUserSlot(kSlotCustomers, false), 0);
    StationNumber = 2;
    {
        // Questions are withheld for as long as this object lives, that is to the end of the
        // block.
        const BusyQuestionsWithheld withheld;
        waits.clear();
        EXPECT_NE(LockMultiUserSlot(kSlotCustomers, false), 0);
        EXPECT_EQ(waits, (std::vector<double>{0.12, 0.24, 0.36, 0.48, 0.60, 0.72}));
        // Repeats the call with the folder missing, which would otherwise raise the network
        // question and the one about leaving the program.
        ArchiveRootFolder = path("Dati/Missing/");
        EXPECT_NE(LockMultiUserSlot(kSlotCustomers, false), 0);
    }
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(ExitRequested);
}

TEST_F(SlotFileTest, SecondStationIsToldTheArchiveIsBusyAndTakesItOnceReleased)
{
    StationNumber = 1;
    ASSERT_EQ(LockMultiUserSlot(kSlotCustomers, false), 0);

    StationNumber = 2;
    dialogs().QueueAnswer(kAnswerYes);  // "Archivio occupato, riprovare": yes
    // While station 2 waits after the question, station 1 finishes and releases with notice.
    onWait = [](int count) {
        // Waits 1 to 6 come before the question, so the seventh is the first after it. The station
        // number is switched for the release and then put back, because the interrupted call
        // continues as station 2.
        if (count == 7) {
            StationNumber = 1;
            UnlockMultiUserSlot(kSlotCustomers, true, false);
            StationNumber = 2;
        }
    };
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 0);
    EXPECT_EQ(dialogs().texts(), QStringList{"Archivio occupato, riprovare"});
    EXPECT_EQ(slot(kSlotCustomers), 10000);
    EXPECT_EQ(waits.size(), 7u);
    // Station 2 was also told that station 1 wrote the customers.
    EXPECT_EQ(TestAndClearSlotChanged(kSlotCustomers), 1);
}

TEST_F(SlotFileTest, TruncatedFileIsReportedOnAStationThatMayNotRecreateItAndLeavesNothingOpen)
{
    // 100 bytes hold records 0 to 24, while the customers' slot 51 would begin at byte 204.
    writeFile(kInfoMu, QByteArray(100, '\0'));
    EXPECT_EQ(LockMultiUserSlot(kSlotCustomers, false), 1);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("InfoMu.dat"));
    // No busy cursor may remain once the call has given up.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The file was closed: another open succeeds at once.
    SharedFile probe(SharedFile::LockOn::Companion);
    // Succeeds only if the failed call let go of its lock.
    EXPECT_TRUE(probe.OpenReadWrite(path(kInfoMu)));
    EXPECT_EQ(readFile(kInfoMu).size(), 100);
}

TEST_F(SlotFileTest, DayStateIsTakenOnceFromTheFileDate)
{
    // The real date is used because creating the file stamps it with the system's time, which has
    // to fall on the pinned day.
    PinClock(QDateTime(QDate::currentDate(), QTime(9, 0)));
    IsServerStation = true;
    StationNumber = 1;
    {
        QFile file(path(kInfoMu));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate::currentDate().addDays(-1), QTime(18, 0)),
                                     QFileDevice::FileModificationTime));
    }
    // 0 means not determined yet. Asking for the file's path then settles the state from the
    // file's date: yesterday's file gives 1, the first start of the day.
    InfoMuDayState = 0;
    GetMultiUserInfoFilePath();
    EXPECT_EQ(InfoMuDayState, 1);
    EXPECT_TRUE(IsServerFirstStartOfDay());
    ASSERT_TRUE(CreaRecMultiUt());  // written today, but the state of this run stays
    EXPECT_EQ(InfoMuDayState, 1);

    // Classified anew, the file is now today's and gives 2; a file that does not exist gives 2 as
    // well.
    EXPECT_EQ(ClassifyMultiUserInfoFileDate(path(kInfoMu)), 2);
    EXPECT_EQ(ClassifyMultiUserInfoFileDate(path("Dati/Archivi/none.dat")), 2);
    // The day state is still 1, so the answer changes because of the station's role alone.
    IsServerStation = false;
    EXPECT_FALSE(IsServerFirstStartOfDay());
}

TEST(SlotMap, SlotNumbersOfLedgersAndDocumentSeries)
{
    // 2030 comes back to 60, below the 64 of 2024, so ledger slots are used again as the years go
    // on.
    EXPECT_EQ(StockLedgerSlot(2024), 64);
    EXPECT_EQ(StockLedgerSlot(2030), 60);
    struct Case {
        int kind, series, year, slot;
    };
    // A slot is the kind's base plus twice the series, plus one in an odd year, which keeps two
    // consecutive years apart. Kind 30, series 11, 2025 gives 70 + 22 + 1 = 93. Some kinds share a
    // base: 3 and 4 both come to 160 + 4 + 1 = 165.
    const Case cases[] = {
        {1, 0, 2024, 70},  {30, 11, 2025, 93}, {2, 0, 2025, 101}, {3, 2, 2025, 165},
        {4, 2, 2025, 165}, {5, 0, 2024, 310},  {6, 1, 2024, 342}, {7, 11, 2025, 393},
        {12, 0, 2024, 130}, {99, 11, 2025, 153},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentSeriesSlot(c.kind, c.series, c.year), c.slot) << c.kind << " " << c.series;
}

// A station that holds its alive lock takes a slot by putting its number in the owner file and
// having it reach the disk before the slot's value is written, so no power cut keeps a taken value
// with a lost or stale owner; a release writes the value alone. A slot found taken with no owner on
// record (a power cut that kept an earlier program's value and lost its owner) is taken back.
TEST_F(SlotFileTest, TheOwnerReachesTheDiskBeforeTheValueAndASlotWithoutOwnerIsTakenBack)
{
    // Holding the alive lock is what lets this station judge whether an owner is still running.
    ASSERT_TRUE(TakeStationAliveLock());
    const QString owners = QStringLiteral("Dati/Archivi/InfoMuSt.dat");
    // Reads the owner file at the same record number as the slot. A missing or short file reads as
    // 0, the same as an unknown owner.
    const auto owner = [&](int record) {
        const QByteArray bytes = readFile(owners);
        return (record + 1) * 4 > bytes.size() ? 0 : qFromLittleEndian<qint32>(bytes.constData() + record * 4);
    };
    struct Case {
        const char* what;
        int ownerBefore;  // -1: no owner file
        bool takenBack;
    };
    const Case cases[] = {
        {"no owner file", -1, true},
        {"owner unknown", 0, true},
        {"owner a station not running", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from zeroed slots, without the owner file the previous case left.
        ASSERT_TRUE(CreaRecMultiUt());
        QFile::remove(path(owners));
        if (c.ownerBefore >= 0) {
            QByteArray bytes(MultiUserRecordCount() * 4, '\0');
            qToLittleEndian<qint32>(c.ownerBefore, bytes.data() + kSlotArticles * 4);
            writeFile(owners, bytes);
        }
        // A write take left behind with no running owner; the lock below has to take it back
        // without asking.
        setSlot(kSlotArticles, 10000);
        // Started after the preparation, so it holds the operations of this one take.
        test::FileOperationLog log;
        EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 0);
        log.Stop();
        EXPECT_TRUE(dialogs().texts().isEmpty());
        EXPECT_EQ(slot(kSlotArticles), 10000);
        EXPECT_EQ(owner(kSlotArticles), 2);
        // The owner's flush comes before the value's write.
        std::size_t ownerFlushed = 0, valueWritten = 0;
        // Positions are stored as i + 1, which leaves 0 to mean not found. The first flush of the
        // owner file is kept and the last matching write of the value.
        for (std::size_t i = 0; i < log.operations().size(); ++i) {
            const FileOperation& op = log.operations()[i];
            if (op.kind == FileOperation::FlushFile && op.path.endsWith(QStringLiteral("InfoMuSt.dat")) && !ownerFlushed)
                ownerFlushed = i + 1;
            // 10000 is 0x2710, stored with the lowest byte first as 10 27 00 00. The name test
            // does not match InfoMuSt.dat, whose ending differs.
            if (op.kind == FileOperation::Write && op.path.endsWith(QStringLiteral("InfoMu.dat"))
                && op.offset == kSlotArticles * 4 && op.bytes == QByteArray("\x10\x27\0\0", 4))
                valueWritten = i + 1;
        }
        EXPECT_NE(ownerFlushed, 0U);
        // Also fails if the value was never written, since valueWritten would then still be 0.
        EXPECT_LT(ownerFlushed, valueWritten);

        // Released with one write: the owner stays, and the next take waits for no disk.
        test::FileOperationLog again;
        EXPECT_EQ(UnlockMultiUserSlot(kSlotArticles, false, false), 0);
        EXPECT_EQ(slot(kSlotArticles), 0);
        // The number stays after the release, so when the same station takes the slot again the
        // owner is already on disk and needs neither a write nor a flush.
        EXPECT_EQ(owner(kSlotArticles), 2);
        EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 0);
        EXPECT_EQ(UnlockMultiUserSlot(kSlotArticles, false, false), 0);
        again.Stop();
        // Covers the release, the second take and its release together.
        for (const FileOperation& op : again.operations()) {
            EXPECT_NE(op.kind, FileOperation::FlushFile) << op.path.toStdString();
            EXPECT_FALSE(op.path.endsWith(QStringLiteral("InfoMuSt.dat")) && op.kind == FileOperation::Write);
        }
    }
    // A station that cannot tell the living from the dead leaves a slot without owner as it is.
    ReleaseStationAliveLock();
    // With the owner file removed, the planted take again has no owner, as in the first case; just
    // the alive lock is different.
    QFile::remove(path(owners));
    setSlot(kSlotArticles, 10000);
    // Leaves one try before the question, so the refusal is reached directly.
    RetryLimit = 0;
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 1);
    EXPECT_EQ(dialogs().texts(), QStringList{"Archivio occupato, riprovare"});
}

}  // namespace
}  // namespace zel
