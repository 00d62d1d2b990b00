#include "core/resource_register.h"
#include "core/shared_file.h"

#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "testsupport/lock_holder_process.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace zel {
namespace {

const QString kRegister = QStringLiteral("Dati/Archivi/InfoMuCf.dat");

// A multi-user installation seen from station 1 "SERVER", with recorded waits and an existing, empty
// register.
class ResourceRegisterTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        MultiUserMode = true;
        StationCount = 5;
        RetryLimit = 5;
        becomeStation(1, QStringLiteral("SERVER"));
        SetWaitSecondsHandler([this](double seconds) { waits.push_back(seconds); });
        writeFile(kRegister, {});
    }

    static void becomeStation(int number, const QString& name)
    {
        StationNumber = number;
        StationName = name;
    }

    int recordCount() const { return int(readFile(kRegister).size() / kNamedLockRecordSize); }

    QByteArray recordBytes(int index) const
    {
        return readFile(kRegister).mid(index * kNamedLockRecordSize, kNamedLockRecordSize);
    }

    // State, station, holder and name of a stored record.
    RecNamedLock record(int index) const
    {
        const QByteArray bytes = recordBytes(index);
        RecNamedLock r;
        r.State = uchar(bytes[0]);
        r.Station = uchar(bytes[1]);
        r.Holder = QString::fromLatin1(bytes.mid(3, uchar(bytes[2])));
        r.Name = QString::fromLatin1(bytes.mid(102, uchar(bytes[101])));
        return r;
    }

    std::vector<double> waits;
};

TEST_F(ResourceRegisterTest, LocksDoNotApplyOutsideMultiUserWork)
{
    QFile::remove(path(kRegister));
    struct Case {
        const char* what;
        bool multiUser;
        bool exitRequested;
        int station;
        QString name;
    };
    const std::vector<Case> cases = {
        {"single user", false, false, 1, "GSCA0001.DAT"},
        {"exit requested", true, true, 1, "GSCA0001.DAT"},
        {"no station number", true, false, 0, "GSCA0001.DAT"},
        {"blank name", true, false, 1, " \t "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MultiUserMode = c.multiUser;
        ExitRequested = c.exitRequested;
        StationNumber = c.station;
        EXPECT_TRUE(TakeNamedLock(c.name));
        EXPECT_TRUE(TakeNamedLock(c.name));
        EXPECT_TRUE(ReleaseNamedLock(c.name));
        EXPECT_TRUE(TakeNamedLockWithPrompt(c.name, {}));
        EXPECT_FALSE(NamedLockUnavailable);
    }
    EXPECT_FALSE(fileExists(kRegister));
    EXPECT_TRUE(dialogs().shown().empty());

    QString name = QStringLiteral("  fattura 12\t");
    MultiUserMode = true;
    ExitRequested = false;
    StationNumber = 1;
    EXPECT_FALSE(PrepareNamedLockName(name));
    EXPECT_EQ(name, "FATTURA 12");
}

TEST_F(ResourceRegisterTest, FilePathsCountByTheirFileNameOnly)
{
    EXPECT_TRUE(TakeNamedLock(QStringLiteral("c:\\dati\\gsca0001.dat")));
    ASSERT_EQ(recordCount(), 1);
    EXPECT_EQ(record(0).Name, "GSCA0001.DAT");
    EXPECT_EQ(record(0).State, 1);

    becomeStation(2, QStringLiteral("CASSA"));
    EXPECT_FALSE(TakeNamedLock(QStringLiteral("GSCA0001.DAT")));
    EXPECT_EQ(LastNamedLockHolder, "1 - SERVER");
    EXPECT_FALSE(NamedLockUnavailable);
    EXPECT_FALSE(TakeNamedLock(QStringLiteral("\\\\srv\\altro\\GSCA0001.DAT")));
    EXPECT_EQ(recordCount(), 1);
    // A path of this machine, as BuildFilePath makes it, names the same file.
    EXPECT_FALSE(TakeNamedLock(QStringLiteral("/mnt/server/Dati/Archivi/gsca0001.dat")));
    EXPECT_EQ(recordCount(), 1);
    // A name with "\" but no "." is a plain name.
    EXPECT_TRUE(TakeNamedLock(QStringLiteral("A\\B")));
    EXPECT_EQ(record(1).Name, "A\\B");
}

TEST_F(ResourceRegisterTest, HeldNameIsBusyEvenForItsOwnStation)
{
    EXPECT_TRUE(TakeNamedLock(QStringLiteral("Fattura 2026 A 15")));
    EXPECT_FALSE(TakeNamedLock(QStringLiteral("FATTURA 2026 A 15")));
    EXPECT_EQ(LastNamedLockHolder, "1 - SERVER");
    EXPECT_EQ(recordCount(), 1);

    // A request that meets no record names no holder.
    EXPECT_TRUE(TakeNamedLock(QStringLiteral("ALTRO")));
    EXPECT_EQ(LastNamedLockHolder, "");
}

TEST_F(ResourceRegisterTest, ReleasedRecordIsReusedByTheNextTaker)
{
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("LISTINO 7")));
    ASSERT_TRUE(ReleaseNamedLock(QStringLiteral("LISTINO 7")));
    EXPECT_EQ(record(0).State, 0);
    EXPECT_EQ(LastNamedLockHolder, "1 - SERVER");

    becomeStation(3, QStringLiteral("MAGAZZINO"));
    EXPECT_TRUE(TakeNamedLock(QStringLiteral("listino 7")));
    ASSERT_EQ(recordCount(), 1);
    const RecNamedLock r = record(0);
    EXPECT_EQ(r.State, 1);
    EXPECT_EQ(r.Station, 3);
    EXPECT_EQ(r.Holder, "MAGAZZINO");
    EXPECT_EQ(r.Name, "LISTINO 7");

    // Releasing a name never taken appends a free record. A name another station holds (taken over
    // from this one while it was thought gone) stays that station's: this one gives back nothing.
    becomeStation(2, QStringLiteral("CASSA"));
    EXPECT_TRUE(ReleaseNamedLock(QStringLiteral("MAI PRESO")));
    EXPECT_EQ(recordCount(), 2);
    EXPECT_EQ(record(1).State, 0);
    EXPECT_TRUE(ReleaseNamedLock(QStringLiteral("LISTINO 7")));
    EXPECT_EQ(record(0).State, 1);
    EXPECT_EQ(record(0).Station, 3);
    EXPECT_FALSE(TakeNamedLock(QStringLiteral("LISTINO 7")));
    EXPECT_EQ(LastNamedLockHolder, "3 - MAGAZZINO");

    // Its holder gives it back.
    becomeStation(3, QStringLiteral("MAGAZZINO"));
    EXPECT_TRUE(ReleaseNamedLock(QStringLiteral("LISTINO 7")));
    EXPECT_EQ(record(0).State, 0);
}

// Another station's register as it may look after an empty and a refill: the names in another
// order than this program met them.
TEST_F(ResourceRegisterTest, NamesAreFoundWhereTheRegisterNowHoldsThem)
{
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("A")));
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("B")));
    const auto stored = [](int state, int station, const char* holder, const char* name) {
        QByteArray bytes(kNamedLockRecordSize, '\0');
        bytes[0] = char(state);
        bytes[1] = char(station);
        bytes[2] = char(qstrlen(holder));
        bytes.replace(3, int(qstrlen(holder)), holder);
        bytes[101] = char(qstrlen(name));
        bytes.replace(102, int(qstrlen(name)), name);
        return bytes;
    };
    writeFile(kRegister, stored(1, 3, "MAGAZZINO", "B") + stored(0, 3, "MAGAZZINO", "A"));

    EXPECT_FALSE(TakeNamedLock(QStringLiteral("B")));
    EXPECT_EQ(LastNamedLockHolder, "3 - MAGAZZINO");
    EXPECT_TRUE(TakeNamedLock(QStringLiteral("A")));
    ASSERT_EQ(recordCount(), 2);
    EXPECT_EQ(record(1).State, 1);
    EXPECT_EQ(record(1).Station, 1);
    EXPECT_EQ(record(0).Station, 3);

    // A name another station added meanwhile is met, not added twice.
    writeFile(kRegister, readFile(kRegister) + stored(1, 4, "UFFICIO", "C"));
    EXPECT_FALSE(TakeNamedLock(QStringLiteral("C")));
    EXPECT_EQ(LastNamedLockHolder, "4 - UFFICIO");
    EXPECT_EQ(recordCount(), 3);
}

TEST_F(ResourceRegisterTest, RecordLayoutIsByteExact)
{
    becomeStation(200, QStringLiteral("Però"));
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("città")));
    const QByteArray bytes = readFile(kRegister);
    ASSERT_EQ(bytes.size(), 200);
    EXPECT_EQ(uchar(bytes[0]), 1);
    EXPECT_EQ(uchar(bytes[1]), 200);  // unsigned
    EXPECT_EQ(uchar(bytes[2]), 4);
    EXPECT_EQ(bytes.mid(3, 4), QByteArray("Per\xF2"));  // Windows-1252
    EXPECT_EQ(uchar(bytes[101]), 5);
    EXPECT_EQ(bytes.mid(102, 5), QByteArray("CITT\xC0"));
}

TEST_F(ResourceRegisterTest, LongNamesAreComparedAndStoredCut)
{
    const QString common(98, QLatin1Char('X'));
    ASSERT_TRUE(TakeNamedLock(common + "ONE"));
    EXPECT_EQ(record(0).Name, common);

    becomeStation(2, QStringLiteral("CASSA"));
    EXPECT_FALSE(TakeNamedLock(common + "TWO"));
    EXPECT_EQ(LastNamedLockHolder, "1 - SERVER");

    becomeStation(1, QStringLiteral("SERVER"));
    EXPECT_TRUE(ReleaseNamedLock(common + "ONE"));
    EXPECT_EQ(recordCount(), 1);
    EXPECT_EQ(record(0).State, 0);
}

// Names with characters the code page lacks are stored with a '?' each; the same name asked again
// must meet that record, or the lock would exclude nobody.
TEST_F(ResourceRegisterTest, NamesOutsideTheCodePageStillExclude)
{
    struct Case {
        QString name;
        QByteArray stored;
    };
    const Case cases[] = {
        {QStringLiteral("ORDINE \U0001F600 1"), QByteArray("ORDINE ? 1")},
        {QStringLiteral("\u4E2D\u6587 €"), QByteArray("?? \x80")},
        {QStringLiteral("\u03A9MEGA"), QByteArray("?MEGA")},
        // 60 emoji are 120 UTF-16 units but 60 bytes: nothing is cut.
        {QStringLiteral("\U0001F4A1").repeated(60), QByteArray(60, '?')},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.constData());
        becomeStation(1, QStringLiteral("SERVER"));
        ASSERT_TRUE(TakeNamedLock(c.name));
        const QByteArray bytes = recordBytes(index);
        EXPECT_EQ(bytes.mid(102, uchar(bytes[101])), c.stored);

        becomeStation(2, QStringLiteral("CASSA"));
        EXPECT_FALSE(TakeNamedLock(c.name));
        EXPECT_EQ(LastNamedLockHolder, "1 - SERVER");

        becomeStation(1, QStringLiteral("SERVER"));
        EXPECT_TRUE(ReleaseNamedLock(c.name));
        EXPECT_EQ(recordCount(), index + 1);  // the release met the same record
        EXPECT_EQ(record(index).State, 0);
        ++index;
    }
}

TEST_F(ResourceRegisterTest, MissingRegisterIsCreatedAfterSevenQuietAttempts)
{
    QFile::remove(path(kRegister));
    EXPECT_TRUE(TakeNamedLock(QStringLiteral("GSCA0003.DAT")));
    EXPECT_EQ(waits, (std::vector<double>{0, 0.12, 0.24, 0.36, 0.48, 0.60, 0.72}));
    ASSERT_EQ(recordCount(), 1);
    EXPECT_EQ(record(0).Name, "GSCA0003.DAT");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ResourceRegisterTest, PromptNamesTheHoldingStationAndRetries)
{
    becomeStation(3, QStringLiteral("CASSA"));
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("GSCA0001.DAT")));
    becomeStation(1, QStringLiteral("SERVER"));

    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(TakeArchiveNamedLock(QStringLiteral("GSCA0001.DAT"), QStringLiteral("Scadenze")));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text,
              "L'Archivio Scadenze risulta occupato dalla postazione N° 3 - CASSA. Riprovare");

    // "Sì" tries again; meanwhile station 3 lets go.
    dialogs().QueueScript([](const DomandRequest&) {
        const int number = StationNumber;
        const QString name = StationName;
        becomeStation(3, QStringLiteral("CASSA"));
        ReleaseNamedLock(QStringLiteral("GSCA0001.DAT"));
        becomeStation(number, name);
        return DomandResult{kAnswerYes, false};
    });
    EXPECT_TRUE(TakeNamedLockWithPrompt(QStringLiteral("GSCA0001.DAT"), {}));
    EXPECT_EQ(dialogs().last().request.text,
              "L'Archivio risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
    EXPECT_EQ(record(0).Station, 1);
    EXPECT_EQ(record(0).State, 1);
}

// A station without a name is named by its number alone: no " - " with nothing after it.
TEST_F(ResourceRegisterTest, TheHolderOfAStationWithoutANameIsItsNumber)
{
    struct Case {
        QString name;
        QString holder;
    };
    const std::vector<Case> cases = {{"CASSA", "3 - CASSA"}, {"", "3"}, {"   ", "3"}, {" UFFICIO ", "3 - UFFICIO"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QFile::remove(path(kRegister));
        becomeStation(3, c.name);
        ASSERT_TRUE(TakeNamedLock(QStringLiteral("KEYFAT2026A2")));
        becomeStation(1, QStringLiteral("SERVER"));
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerNo);
        EXPECT_FALSE(TakeNamedLockWithPrompt(QStringLiteral("KEYFAT2026A2"), QStringLiteral("La Fattura N.2.")));
        EXPECT_EQ(LastNamedLockHolder, c.holder);
        EXPECT_EQ(dialogs().last().request.text,
                  "La Fattura N.2. risulta occupato dalla postazione N° " + c.holder + ". Riprovare");
    }
}

TEST_F(ResourceRegisterTest, RegisterHeldElsewhereIsNeverTruncatedAndTheUserDecides)
{
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("DOC 1")));
    const QByteArray before = readFile(kRegister);
    test::LockHolderProcess other(CompanionLockPath(path(kRegister)));
    ASSERT_TRUE(other.locked());
    waits.clear();

    dialogs().QueueAnswer(kAnswerNo);  // "Rete non disponibile, riprovare"
    dialogs().QueueAnswer(kAnswerNo);  // stay in the program
    EXPECT_FALSE(TakeNamedLock(QStringLiteral("DOC 2")));
    EXPECT_TRUE(NamedLockUnavailable);
    EXPECT_FALSE(ExitRequested);
    EXPECT_EQ(readFile(kRegister), before);
    EXPECT_EQ(dialogs().texts(), (QStringList{"Rete non disponibile, riprovare",
                                              "La rete potrebbe essere non attiva. Vuoi uscire dal programma"}));
    // Only the quiet attempts waited: the first failure after them asks at once.
    EXPECT_EQ(waits.size(), 7u);

    // The prompting take does not ask again about a busy name after the network question.
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerNo);
    dialogs().QueueAnswer(kAnswerYes);  // leave the program
    EXPECT_FALSE(TakeNamedLockWithPrompt(QStringLiteral("DOC 2"), QStringLiteral("Il conto 12 di Prima Nota")));
    EXPECT_TRUE(ExitRequested);
    EXPECT_EQ(dialogs().shown().size(), 2u);

    // "Sì" goes on trying with growing waits until the other station lets go.
    ExitRequested = false;
    dialogs().Clear();
    waits.clear();
    dialogs().QueueScript([&other](const DomandRequest&) {
        other.release();
        return DomandResult{kAnswerYes, false};
    });
    EXPECT_TRUE(TakeNamedLock(QStringLiteral("DOC 2")));
    EXPECT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(recordCount(), 2);
    EXPECT_EQ(record(0).Name, "DOC 1");
}

// Station 2 is not running (nobody holds its alive lock): the server's start empties the register
// of its names. Names of running stations stay theirs (archive/tests/station_processes_test.cpp).
TEST_F(ResourceRegisterTest, ServerStartLeavesOnlyItsInizioRecord)
{
    becomeStation(2, QStringLiteral("CASSA"));
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("A")));
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("B")));
    ASSERT_TRUE(ReleaseNamedLock(QStringLiteral("B")));
    becomeStation(1, QStringLiteral("SERVER"));
    // A server that cannot tell the living from the dead keeps every held name.
    ResetNamedLocksOnServer();
    ASSERT_EQ(recordCount(), 2);
    EXPECT_EQ(record(0).Name, "A");
    EXPECT_EQ(record(0).State, 1);
    EXPECT_EQ(record(1).Name, "INIZIO");
    EXPECT_EQ(record(1).State, 1);

    ASSERT_TRUE(TakeStationAliveLock());
    ResetNamedLocksOnServer();
    ASSERT_EQ(recordCount(), 1);
    EXPECT_EQ(record(0).Name, "INIZIO");
    EXPECT_EQ(record(0).State, 1);
    EXPECT_EQ(record(0).Station, 1);

    MultiUserMode = false;
    writeFile(kRegister, QByteArray(400, 'x'));
    ResetNamedLocksOnServer();
    EXPECT_EQ(readFile(kRegister).size(), 400);
}

}  // namespace
}  // namespace zel
