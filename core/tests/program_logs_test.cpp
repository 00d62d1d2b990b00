/*
 * Checks the session logs, from the building of an entry to the trimming of files that have grown
 * too large. An entry gets a stamp and an actor and waits in a memory buffer for its area, closed
 * by a vertical bar; when the buffer passes 3000 characters or all logs are flushed, the entries
 * are appended to the area's file as lines. Events with a code are also entered in the main log.
 * File names, actor and trimming depend on globals such as ArchiveRootFolder, MultiUserMode and
 * StationNumber, which the tests set before each call.
 */
#include "core/program_logs.h"

#include "core/clock.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/slot_file.h"
#include "core/users_rights.h"
#include "testsupport/program_folder_fixture.h"

#include <QFileInfo>
#include <QLocale>
#include <QDir>
#include <QStringList>

#include <vector>

namespace zel {
namespace {

// The pinned clock of SetUp written in the Italian format. Changing either the pinned time or the
// default locale breaks every entry compared with it.
const QString kStamp = QStringLiteral("12/12/2026 09:30:00");

// Logs in the archive folder Dati/Archivi of a single station 1, the clock pinned.
class ProgramLogsTest : public test::ProgramFolderTest {
protected:
    // The base setup runs first because it prepares the test folder in which the archive folder is
    // then made. The dot in the archive root refers to the data folder.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = QStringLiteral(".Archivi");
        PinClock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }

    // The lines of a file of the archive folder.
    QStringList lines(const QString& name) const
    {
        // Each line on disk ends with CR LF, so the split leaves an empty last piece, which is
        // removed. An empty file gives an empty list.
        QStringList result = QString::fromLatin1(readFile("Dati/Archivi/" + name)).split("\r\n");
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

    static QString entry(const QString& actor, const QString& text)
    {
        // The form an entry has in memory and on disk without its end: a vertical bar follows it
        // in the buffer, CR LF in the file.
        return kStamp + " ->  - [" + actor + "] " + text;
    }
};

TEST_F(ProgramLogsTest, FileNamesPerArea)
{
    const QString folder = QDir::toNativeSeparators(path("Dati/Archivi/"));
    EXPECT_EQ(GetSessionLogFileName(kLogAreaMasterData), folder + "ZEL10_Anag.dat");
    EXPECT_EQ(GetSessionLogFileName(kLogAreaQuantities), folder + "ZEL10_QtAt.dat");
    EXPECT_EQ(GetSessionLogFileName(kLogAreaMain), folder + "ZEL10_OpzS2026.dat");
    // Numbers such as 0 and 10 that have no area still give a name, with nothing after the
    // underscore.
    EXPECT_EQ(GetSessionLogFileName(0), folder + "ZEL10_.dat");
    EXPECT_EQ(GetSessionLogFileName(10), folder + "ZEL10_.dat");
}

TEST_F(ProgramLogsTest, ActorOfTheEntries)
{
    struct Case {
        const char* what;
        bool multiUser;
        bool accessControl;
        int userNumber;
        QString user;
        QString stationName;
        QString expected;
    };
    // The logged user comes first, when access control is on and the user number is not 0. Next
    // comes the station name, in multi-user mode and if not blank. Otherwise it is "P." and the
    // station number, so station 3 gives P.3.
    const std::vector<Case> cases = {
        {"single station", false, false, 0, "MARIO", "CASSA", "P.3"},
        {"named station", true, false, 0, "MARIO", "CASSA", "CASSA"},
        {"station without name", true, false, 0, "MARIO", " ", "P.3"},
        {"logged user", true, true, 4, "MARIO", "CASSA", "MARIO"},
        {"access control, nobody logged", false, true, 0, "MARIO", "", "P.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MultiUserMode = c.multiUser;
        AccessControlOn = c.accessControl;
        CurrentUserNumber = c.userNumber;
        LoggedUserName = c.user;
        StationName = c.stationName;
        StationNumber = 3;
        EXPECT_EQ(GetStationDisplayName(), c.expected);
    }

    // A blank actor leaves the actor part out.
    AccessControlOn = true;
    CurrentUserNumber = 4;
    // With a user logged in, an empty name does not fall back to the station; the brackets and the
    // dash before them disappear as well.
    LoggedUserName.clear();
    QString buffer;
    AppendSessionLogLine(buffer, "Testo");
    EXPECT_EQ(buffer, kStamp + " -> Testo|");
}

// The stamp is written in the date and time format of the locale in force at each entry: a
// locale set between two entries changes the next one, and the earlier one comes back with it.
TEST_F(ProgramLogsTest, TheStampFollowsTheLocaleSetBetweenEntries)
{
    struct Case {
        QLocale locale;
        QString stamp;
    };
    // The default locale belongs to the whole process, so it is put back after the loop. The
    // checks in between do not end the test, so the restore is reached even when one fails.
    const QLocale saved;
    const std::vector<Case> cases = {
        {QLocale(QLocale::Italian, QLocale::Italy), kStamp},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "2026-12-12 09:30:00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/12/2026 9:30:00 AM"},
        {QLocale(QLocale::German, QLocale::Germany), "12.12.2026 09:30:00"},
        {QLocale(QLocale::Italian, QLocale::Italy), kStamp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        QString buffer;
        AppendSessionLogLine(buffer, "Testo");
        EXPECT_EQ(buffer.section(QStringLiteral(" -> "), 0, 0), c.stamp);
    }
    QLocale::setDefault(saved);
}

TEST_F(ProgramLogsTest, EntriesWaitInMemoryUntilTheBufferPassesTheThreshold)
{
    const QString text100(100, QLatin1Char('a'));
    LogSessionEvent(kLogAreaSales, text100, 0);
    EXPECT_FALSE(fileExists("Dati/Archivi/ZEL10_Vend.dat"));
    EXPECT_EQ(GetSessionLogBuffer(kLogAreaSales), entry("P.1", text100) + "|");

    // An entry that brings the buffer to exactly 3000 characters stays in memory too.
    const QString first = GetSessionLogBuffer(kLogAreaSales);
    // The length of an entry without its text, plus one for the closing bar: 32 + 1 = 33. The
    // first entry takes 133 characters, which leaves 2867, so a text of 2834 fills the buffer to
    // exactly 3000.
    const int fixed = int(entry("P.1", "").size()) + 1;
    const int roomLeft = 3000 - int(first.size());
    LogSessionEvent(kLogAreaSales, QString(roomLeft - fixed, QLatin1Char('b')), 0);
    EXPECT_EQ(GetSessionLogBuffer(kLogAreaSales).size(), 3000);
    EXPECT_FALSE(fileExists("Dati/Archivi/ZEL10_Vend.dat"));

    // One character more and the whole buffer is written at once, the new entry included.
    SetSessionLogBuffer(kLogAreaSales, first);
    const QString longer(roomLeft - fixed + 1, QLatin1Char('c'));
    LogSessionEvent(kLogAreaSales, longer, 0);
    EXPECT_TRUE(GetSessionLogBuffer(kLogAreaSales).isEmpty());
    EXPECT_EQ(lines("ZEL10_Vend.dat"), (QStringList{entry("P.1", text100), entry("P.1", longer)}));
}

TEST_F(ProgramLogsTest, CodedEventsAlsoGoToTheMainLog)
{
    // The bar separates entries in the buffer, so one inside the text is turned into a space. The
    // tab is dropped without a space, which joins the two words.
    LogSessionEvent(kLogAreaMasterData, "Modifica | campi\tarticoli", kEventFieldDefinitionEditor);
    LogSessionEvent(kLogAreaMasterData, "Senza codice", 0);
    // The file name passed here has no effect: the entry goes to the file of its area, and
    // LancProd.log is never created.
    LogSessionEventNamed(kLogAreaStockLedger, "LancProd.log", "Lancio", kEventProductionRunPosting);
    LogMainSessionEvent("Avvio programma", kEventProgramStart);
    // An empty text writes nothing, even with a code, so the main log ends with three entries and
    // not four.
    LogMainSessionEvent("", kEventProgramExit);
    FlushAllSessionLogs();

    EXPECT_EQ(lines("ZEL10_Anag.dat"),
              (QStringList{entry("P.1", "Modifica   campiarticoli"), entry("P.1", "Senza codice")}));
    EXPECT_EQ(lines("ZEL10_PnMg.dat"), QStringList{entry("P.1", "Lancio")});
    // Only the main log shows the code, padded to three digits. The event with code 0 is absent
    // here.
    EXPECT_EQ(lines("ZEL10_OpzS2026.dat"),
              (QStringList{entry("P.1", "<040> Modifica   campiarticoli"), entry("P.1", "<026> Lancio"),
                           entry("P.1", "<001> Avvio programma")}));
    EXPECT_FALSE(fileExists("Dati/Archivi/LancProd.log"));
    for (int area = 1; area <= kLogAreaCount; ++area)
        EXPECT_TRUE(GetSessionLogBuffer(area).isEmpty());

    // Later batches are appended.
    LogSessionEvent(kLogAreaMasterData, "Dopo", 0);
    FlushAllSessionLogs();
    EXPECT_EQ(lines("ZEL10_Anag.dat").size(), 3);
}

TEST_F(ProgramLogsTest, UnwritableLogStaysInMemory)
{
    ArchiveRootFolder = path("Dati/Manca/");
    LogSessionEvent(kLogAreaDueDates, "Scadenza", 0);
    // The folder is missing, so the write fails and the buffer has to survive unchanged for a
    // later flush.
    FlushAllSessionLogs();
    EXPECT_EQ(GetSessionLogBuffer(kLogAreaDueDates), entry("P.1", "Scadenza") + "|");

    ASSERT_TRUE(QDir().mkpath(path("Dati/Manca")));
    FlushAllSessionLogs();
    EXPECT_TRUE(GetSessionLogBuffer(kLogAreaDueDates).isEmpty());
    EXPECT_EQ(QString::fromLatin1(readFile("Dati/Manca/ZEL10_Scad.dat")), entry("P.1", "Scadenza") + "\r\n");
}

// Nine lines, the first one padded so that the file has the given size.
QByteArray NineLines(qint64 size)
{
    // The last eight lines are built first because their length, 64 bytes, decides how much
    // padding the first one needs.
    QByteArray tail;
    for (int i = 2; i <= 9; ++i)
        tail += "riga " + QByteArray::number(i) + "\r\n";
    // Built in place: the files are megabytes.
    QByteArray lines = "riga 1 ";
    lines.reserve(size);
    // The 2 stands for the line end added next. For 2000001 bytes the padding is 2000001 - 64 - 7
    // - 2 = 1999928, so the size must be at least 73.
    lines.append(size - tail.size() - lines.size() - 2, 'x');
    lines += "\r\n";
    lines += tail;
    return lines;
}

TEST_F(ProgramLogsTest, TrimKeepsTheNewerHalfOfTheLines)
{
    const QByteArray whole = NineLines(2000001);
    writeFile("Dati/Archivi/log.dat", whole);
    // The limit counts millions of bytes, so this file is one byte above it. Of nine lines the
    // four oldest go and five stay, while the whole file is kept under the extension BAK.
    TrimTextFileKeepNewestHalf(path("Dati/Archivi/log.dat"), 2);
    EXPECT_EQ(readFile("Dati/Archivi/log.BAK"), whole);
    EXPECT_EQ(readFile("Dati/Archivi/log.dat"), "riga 5\r\nriga 6\r\nriga 7\r\nriga 8\r\nriga 9\r\n");

    // At the limit nothing happens; a missing file neither.
    writeFile("Dati/Archivi/pari.dat", NineLines(2000000));
    TrimTextFileKeepNewestHalf(path("Dati/Archivi/pari.dat"), 2);
    EXPECT_EQ(QFileInfo(path("Dati/Archivi/pari.dat")).size(), 2000000);
    EXPECT_FALSE(fileExists("Dati/Archivi/pari.BAK"));
    // Even with a limit of 0 a missing file is passed over, and no backup appears.
    TrimTextFileKeepNewestHalf(path("Dati/Archivi/manca.dat"), 0);
    EXPECT_FALSE(fileExists("Dati/Archivi/manca.BAK"));
}

TEST_F(ProgramLogsTest, OccasionalTrimDependsOnTheDrawAndTheStation)
{
    int draws = 0;
    int drawn = 9;
    // The source replaces chance with a value the test picks. It holds the locals by reference, so
    // setting drawn before a call decides that call's outcome.
    SetRandomSource([&](int low, int high) {
        ++draws;
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 299);
        return drawn;
    });
    // Each content made once, written at each preparation.
    const QByteArray errors = NineLines(1000001);
    // The sizes sit around the limits: one byte above 3 million has to be trimmed, exactly 3
    // million has to stay.
    const QByteArray overThree = NineLines(3000001);
    const QByteArray three = NineLines(3000000);
    const QByteArray access = NineLines(12000001);
    auto prepare = [&] {
        writeFile("Dati/Sys/ErrorNumGlobal.tmp", errors);
        writeFile("Dati/Archivi/ZEL10_Anag.dat", overThree);
        writeFile("Dati/Archivi/ZEL10_QtAt.dat", three);
        writeFile("Dati/Archivi/ZEL10_OpzS2026.dat", overThree);
        writeFile("Dati/Archivi/ZelLog.dat", access);
    };
    const QByteArray trimmed = "riga 5\r\nriga 6\r\nriga 7\r\nriga 8\r\nriga 9\r\n";

    // A client station never trims, whatever the draw.
    prepare();
    MultiUserMode = true;
    StationNumber = 2;
    IsServerStation = false;
    drawn = 0;
    EXPECT_FALSE(TrimLogFilesOccasionally());
    EXPECT_EQ(QFileInfo(path("Dati/Archivi/ZEL10_Anag.dat")).size(), 3000001);

    // The server on a draw of 10 does not either.
    StationNumber = 1;
    IsServerStation = true;
    // The files were left whole by the client station, so they need no new preparation. A draw of
    // 10 is the first value that does not trim, as 9 below does.
    drawn = 10;
    EXPECT_FALSE(TrimLogFilesOccasionally());
    EXPECT_FALSE(fileExists("Dati/Archivi/ZEL10_Anag.BAK"));

    // On 9: the error list, the area logs above 3 MB and the access log; never the main log.
    drawn = 9;
    EXPECT_TRUE(TrimLogFilesOccasionally());
    EXPECT_EQ(readFile("Dati/Sys/ErrorNumGlobal.tmp"), trimmed);
    EXPECT_EQ(readFile("Dati/Archivi/ZEL10_Anag.dat"), trimmed);
    EXPECT_EQ(QFileInfo(path("Dati/Archivi/ZEL10_QtAt.dat")).size(), 3000000);
    // The main log is above 3 million bytes too, yet it keeps its size: it is left out by its
    // area, not by its length.
    EXPECT_EQ(QFileInfo(path("Dati/Archivi/ZEL10_OpzS2026.dat")).size(), 3000001);
    EXPECT_EQ(readFile("Dati/Archivi/ZelLog.dat"), trimmed);
    // One draw for each of the three calls, so the client station draws as well although it never
    // trims.
    EXPECT_EQ(draws, 3);

    // A single station trims too.
    prepare();
    // Outside multi-user mode the server flag does not matter: the draw is still 9 and the trim
    // goes ahead with the flag off.
    MultiUserMode = false;
    IsServerStation = false;
    EXPECT_TRUE(TrimLogFilesOccasionally());
    EXPECT_EQ(readFile("Dati/Archivi/ZEL10_Anag.dat"), trimmed);
}

}  // namespace
}  // namespace zel
