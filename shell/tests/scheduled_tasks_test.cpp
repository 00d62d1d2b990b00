#include "shell/scheduled_tasks.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/slot_file.h"
#include "docflow/ecommerce_export.h"
#include "shell/main_commands.h"
#include "shell/shell_command_list.h"
#include "shell/main_window.h"
#include "shell/startup_actions.h"
#include "shell/system_settings.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtEndian>

namespace zel {
namespace {

// --- The e-commerce schedule, tick by tick ---------------------------------------------------------

// Runs the minute ticks of one day from a start time to 23:59 and lists the times of the exports.
struct ScheduleRun {
    QStringList exports;
    QStringList disarms;
};

ScheduleRun RunDay(EcommerceSchedule& schedule, QTime start, QTime until = QTime(23, 59))
{
    ScheduleRun run;
    bool armed = true;
    for (QTime now = start; armed && now <= until; now = now.addSecs(60)) {
        EcommerceSchedule::Actions actions;
        actions.disarm = [&] {
            armed = false;
            run.disarms << now.toString("HH:mm");
        };
        actions.runExport = [&] { run.exports << now.toString("HH:mm"); };
        schedule.RunScheduledEcommerceExport(DayMilliseconds(now), actions);
        if (now == QTime(23, 59))
            break;
    }
    return run;
}

class EcommerceScheduleTest : public test::ProgramFolderTest {
protected:
    void setTimes(std::initializer_list<std::pair<int, int>> times)
    {
        EcommerceHours = {0, 0, 0, 0};
        EcommerceMinutes = {0, 0, 0, 0};
        int i = 0;
        for (const auto& [hour, minute] : times) {
            EcommerceHours[i] = hour;
            EcommerceMinutes[i] = minute;
            ++i;
        }
    }
};

TEST_F(EcommerceScheduleTest, FixedTimesExportOncePerWindowFromTheFirstNotPassed)
{
    EcommerceAtHours = true;
    setTimes({{9, 0}, {15, 0}});
    EcommerceSchedule schedule;
    const ScheduleRun run = RunDay(schedule, QTime(12, 0));
    // 9:00 passed while the program was closed: made up at the first tick.
    EXPECT_EQ(run.exports, QStringList({"12:00", "15:00"}));
    EXPECT_TRUE(run.disarms.isEmpty());
    // Slot 3 is 0:00: no window is left and nothing more happens.
    EXPECT_EQ(schedule.EcommerceSlotIndex, 3);
    EXPECT_EQ(schedule.EcommerceWindowStart, -1);
}

TEST_F(EcommerceScheduleTest, FourTimesExportEachAndTheLastDisarms)
{
    EcommerceAtHours = true;
    setTimes({{8, 0}, {10, 30}, {14, 5}, {18, 0}});
    EcommerceSchedule schedule;
    const ScheduleRun run = RunDay(schedule, QTime(7, 0));
    EXPECT_EQ(run.exports, QStringList({"08:00", "10:30", "14:05", "18:00"}));
    EXPECT_EQ(run.disarms, QStringList({"18:00"}));
}

TEST_F(EcommerceScheduleTest, SlotsAtMidnightOrAllPassedEndTheSchedule)
{
    EcommerceAtHours = true;
    setTimes({{13, 30}});
    EcommerceSchedule once;
    EXPECT_EQ(RunDay(once, QTime(13, 0)).exports, QStringList({"13:30"}));

    // Started after every time: the times missed while the program was closed are made up by one
    // export on the first tick, and the slots run out at 5.
    setTimes({{9, 0}, {10, 0}});
    EcommerceSchedule late;
    const ScheduleRun lateRun = RunDay(late, QTime(11, 0));
    EXPECT_EQ(lateRun.exports, QStringList({"11:00"}));
    EXPECT_EQ(lateRun.disarms, QStringList({"11:00"}));
    EXPECT_EQ(late.EcommerceSlotIndex, 5);

    // Started between two times: the missed one at once, the next one in its window.
    EcommerceSchedule between;
    EXPECT_EQ(RunDay(between, QTime(9, 30)).exports, QStringList({"09:30", "10:00"}));

    // A window is entered up to its ninth minute; after it, the time is a missed one.
    EcommerceSchedule inside;
    setTimes({{9, 0}});
    EXPECT_EQ(RunDay(inside, QTime(9, 9)).exports, QStringList({"09:09"}));
    EcommerceSchedule after;
    EXPECT_EQ(RunDay(after, QTime(9, 10)).exports, QStringList({"09:10"}));

    // At the change of day nothing is missed: the day's windows are placed again.
    after.StartNewDay();
    EXPECT_EQ(RunDay(after, QTime(0, 0)).exports, QStringList({"09:00"}));
}

TEST_F(EcommerceScheduleTest, RepeatWithFixedTimesStartsAMinuteAfterTheStartThenEveryInterval)
{
    EcommerceAtHours = true;
    EcommerceRepeat = true;
    setTimes({{9, 0}, {15, 0}});
    EcommerceRepeatHours = 1;
    EcommerceRepeatMinutes = 30;
    EcommerceSchedule schedule;
    const ScheduleRun run = RunDay(schedule, QTime(10, 0), QTime(15, 0));
    EXPECT_EQ(run.exports, QStringList({"10:01", "11:31", "13:01", "14:31"}));

    // Started before the first time, the fixed time comes first, then the interval.
    EcommerceSchedule early;
    EXPECT_EQ(RunDay(early, QTime(8, 50), QTime(12, 0)).exports, QStringList({"09:00", "10:30", "12:00"}));
}

TEST_F(EcommerceScheduleTest, RepeatAloneStartsOneIntervalAfterTheStartAndStopsAtMidnight)
{
    EcommerceRepeat = true;
    EcommerceRepeatHours = 2;
    EcommerceRepeatMinutes = 0;
    EcommerceSchedule schedule;
    EXPECT_EQ(RunDay(schedule, QTime(17, 0)).exports, QStringList({"19:00", "21:00", "23:00"}));
    EXPECT_EQ(schedule.EcommerceSlotIndex, 0);
    // The next window would start after midnight: it is a time of day past the end of the day.
    EXPECT_GT(schedule.EcommerceWindowStart, DayMilliseconds(23, 59));
    EXPECT_TRUE(RunDay(schedule, QTime(0, 0), QTime(23, 59)).exports.isEmpty());
}

TEST_F(EcommerceScheduleTest, DefaultTimeFromTheStartOfTheProgram)
{
    // The default times 13:30, 0:00, 0:00, 0:00: one export in the window from 13:30 to 13:39 when
    // started before it, one at the start when started after it, and nothing more that day.
    struct Case {
        QTime from;  // the program starts, and the timer ticks, from here
        QStringList exports;
    };
    const Case cases[] = {
        {QTime(9, 0), {"13:30"}},
        {QTime(13, 35), {"13:35"}},
        {QTime(14, 0), {"14:00"}},  // missed while closed: made up at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString("HH:mm").toStdString());
        EcommerceAtHours = true;
        EcommerceRepeat = false;
        setTimes({{13, 30}});
        EcommerceSchedule schedule;
        EXPECT_EQ(RunDay(schedule, c.from).exports, c.exports);
    }
}

TEST_F(EcommerceScheduleTest, WindowRules)
{
    struct Case {
        int hour, minute;
        qint64 base;
        qint64 start;
    };
    const Case cases[] = {
        {13, 30, 0, DayMilliseconds(13, 30)},
        {0, 1, DayMilliseconds(10, 0), DayMilliseconds(10, 1)},
        {0, 0, 0, -1},
        {-1, 30, 0, -1},
        {5, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1:%2").arg(c.hour).arg(c.minute).toStdString());
        EcommerceSchedule schedule;
        schedule.SetEcommerceWindow(c.hour, c.minute, c.base);
        EXPECT_EQ(schedule.EcommerceWindowStart, c.start);
        EXPECT_EQ(schedule.EcommerceWindowEnd, c.start < 0 ? -1 : c.start + DayMilliseconds(0, 9));
    }
}

// --- The main window's timers ------------------------------------------------------------------------

class MainWindowTimersTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        StartupActionServiceHooks& hooks = StartupActionServices();
        hooks.StartWorkspace = [] {};
        hooks.CloseWorkspace = [] {};
        hooks.LogMainEvent = [](const QString&, int) {};
        hooks.Login = [](bool) { return true; };
        hooks.IntegrityCheck = [](int) {};
        hooks.PeriodicBackup = [this](int) { backups << CurrentDateTime().time().toString("HH:mm"); };
        hooks.EcommerceExport = [this](bool warn, bool ask) {
            exports << CurrentDateTime().time().toString("HH:mm");
            EXPECT_TRUE(warn);
            EXPECT_EQ(ask, EcommerceAskConfirmation);
            return true;
        };
        hooks.DueDateBook = [](bool, bool, int) {};
        hooks.ShowAboutBox = [] {};
        hooks.RewriteParameterFiles = [] {};
        hooks.RewriteDueDateBooks = [] {};
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }

    // The program started at a time of day on the pinned clock.
    std::unique_ptr<TForm1> startAt(QTime time)
    {
        PinClock(QDateTime(QDate(2026, 3, 2), time));
        auto form = std::make_unique<TForm1>();
        StartInfo info;
        info.executablePath = base() + "zel10";
        info.lockFolder = base();
        form->FormCreate(info);
        return form;
    }

    // The timer's ticks (its handler while it runs) as the clock moves on to the given time.
    static void tickUntil(QTimer* timer, const std::function<void()>& handler, QTime until)
    {
        const int interval = timer->interval();
        while (CurrentDateTime().time() < until) {
            AdvancePinnedClock(interval);
            if (timer->isActive())
                handler();
        }
    }

    QStringList backups;
    QStringList exports;
};

TEST_F(MainWindowTimersTest, DailyBackupRunsOnceAtTheFirstTickAfterItsTime)
{
    BackupDaily = true;
    BackupHour = 13;
    BackupMinute = 32;
    auto form = startAt(QTime(12, 0));
    ASSERT_TRUE(form->Timer1->isActive());
    tickUntil(form->Timer1, [&] { form->Timer1Timer(); }, QTime(18, 0));
    // Ticks every five minutes from 12:00: 13:35 is the first at or after 13:32.
    EXPECT_EQ(backups, QStringList({"13:35"}));
    EXPECT_FALSE(form->DailyBackupArmed());
    // The timer goes on for the next day.
    EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(MainWindowTimersTest, DailyBackupMissedAtStartIsMadeUpUnlessTodaysCopyExists)
{
    BackupDaily = true;
    BackupHour = 13;
    BackupMinute = 30;
    SaveSystemParameters();
    LastBackupDays = {0, 0, 0};
    auto form = startAt(QTime(14, 0));
    EXPECT_TRUE(form->DailyBackupArmed());
    tickUntil(form->Timer1, [&] { form->Timer1Timer(); }, QTime(15, 0));
    EXPECT_EQ(backups, QStringList({"14:05"}));
    form.reset();

    // Today's copy written: the start waits for tomorrow, until "Dati Sistema" arms it again.
    backups.clear();
    LastBackupDays[0] = MakeDateKey35(2, 3, 2026);
    form = startAt(QTime(14, 0));
    EXPECT_FALSE(form->DailyBackupArmed());
    tickUntil(form->Timer1, [&] { form->Timer1Timer(); }, QTime(15, 0));
    EXPECT_TRUE(backups.isEmpty());

    test::ScriptModalForm<TFormDatSys>([](TFormDatSys& settings) {
        settings.show();
        test::RealClick(settings.ButtonAnnulla);
        return settings.result();
    });
    RunMainCommand(*form, Cmd(ShellCommand::SystemData));
    EXPECT_TRUE(form->DailyBackupArmed());
    ASSERT_TRUE(form->Timer1->isActive());
    tickUntil(form->Timer1, [&] { form->Timer1Timer(); }, QTime(15, 30));
    EXPECT_EQ(backups, QStringList({"15:05"}));
}

TEST_F(MainWindowTimersTest, TheBackupAndTheEcommerceScheduleArmAgainAtTheChangeOfDay)
{
    BackupDaily = true;
    BackupHour = 13;
    BackupMinute = 30;
    EcommerceAutoExport = true;
    EcommerceAtHours = true;
    EcommerceRepeat = false;
    EcommerceHours = {9, 0, 0, 0};
    EcommerceMinutes = {0, 0, 0, 0};
    auto form = startAt(QTime(8, 0));
    // A program left running from 8:00 to 14:00 of the next day, its timers ticking.
    const QDateTime until(QDate(2026, 3, 3), QTime(14, 0));
    while (CurrentDateTime() < until) {
        AdvancePinnedClock(60 * 1000);
        if (form->Timer_Ecom->isActive())
            form->Timer_EcomTimer();
        if (CurrentDateTime().time().minute() % 5 == 0 && form->Timer1->isActive())
            form->Timer1Timer();
    }
    EXPECT_EQ(exports, QStringList({"09:00", "09:00"}));
    EXPECT_EQ(backups, QStringList({"13:30", "13:30"}));
}

TEST_F(MainWindowTimersTest, EcommerceTimerExportsOnceInEachWindow)
{
    EcommerceAutoExport = true;
    EcommerceAtHours = true;
    EcommerceAskConfirmation = true;
    EcommerceHours = {9, 15, 0, 0};
    EcommerceMinutes = {0, 0, 0, 0};
    auto form = startAt(QTime(12, 0));
    ASSERT_TRUE(form->Timer_Ecom->isActive());
    EXPECT_EQ(form->Timer_Ecom->interval(), 60000);
    tickUntil(form->Timer_Ecom, [&] { form->Timer_EcomTimer(); }, QTime(23, 0));
    // 9:00 passed while the program was closed: made up at the first tick.
    EXPECT_EQ(exports, QStringList({"12:01", "15:00"}));

    // Disarmed, the ticks do nothing.
    form->ArmEcommerceTimer(false);
    EXPECT_FALSE(form->Timer_Ecom->isActive());
    form->Timer_EcomTimer();
    EXPECT_EQ(exports.size(), 2);
}

// The last run is kept in the station's folder: a restart on the same day neither makes up a time
// that already ran nor runs a window again; the next day's times run as usual.
TEST_F(MainWindowTimersTest, EcommerceTimesThatRanBeforeARestartAreNotRunAgain)
{
    EcommerceAutoExport = true;
    EcommerceAtHours = true;
    EcommerceHours = {9, 15, 0, 0};
    EcommerceMinutes = {0, 0, 0, 0};
    struct Step {
        QDate day;
        QTime start, until;
        QStringList exports;
    };
    const QDate monday(2026, 3, 2);
    const Step steps[] = {
        {monday, QTime(12, 0), QTime(12, 20), {"12:01"}},  // 9:00 missed while closed: made up
        {monday, QTime(12, 30), QTime(14, 0), {}},          // restarted: 9:00 already made up
        {monday, QTime(14, 0), QTime(15, 2), {"15:00"}},
        {monday, QTime(15, 3), QTime(16, 0), {}},           // restarted inside the 15:00 window
        {monday.addDays(1), QTime(8, 0), QTime(9, 5), {"09:00"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.start.toString().toStdString());
        exports.clear();
        PinClock(QDateTime(step.day, step.start));
        auto form = std::make_unique<TForm1>();
        StartInfo info;
        info.executablePath = base() + "zel10";
        info.lockFolder = base();
        form->FormCreate(info);
        ASSERT_TRUE(form->Timer_Ecom->isActive());
        tickUntil(form->Timer_Ecom, [&] { form->Timer_EcomTimer(); }, step.until);
        EXPECT_EQ(exports, step.exports);
    }
    EXPECT_EQ(LoadLastEcommerceRun(), QDateTime(monday.addDays(1), QTime(9, 0)));
}

// --- The duplicate-station check --------------------------------------------------------------------

class DuplicateStationTest : public MainWindowTimersTest {
protected:
    void SetUp() override
    {
        MainWindowTimersTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        MultiUserMode = true;
        StationCount = 3;
        StationNumber = 2;
        SetRandomSource([](int, int) { return 4242; });
        ASSERT_TRUE(CreaRecMultiUt());
        // The settings the dialog reads back when it opens.
        SaveSystemParameters();
        PinClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        // This station's first check writes its token.
        CheckWorkstationIdentity();
        ASSERT_FALSE(IdentityTokenPending);
        // Another station starts with number 2 and writes its own token there.
        setStationRecord(2, 777);
        AdvancePinnedClock(301 * 1000);
    }

    void setStationRecord(int station, qint32 value)
    {
        QFile file(path("Dati/Archivi/InfoMu.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(ConnectedStationRecord(station) * 4));
        char bytes[4];
        qToLittleEndian<qint32>(value, bytes);
        file.write(bytes, 4);
    }

    // The user's part in the station page: the number typed, then OK.
    void answerStationPage(const QString& typed)
    {
        test::ScriptModalForm<TFormDatSys>([this, typed](TFormDatSys& settings) {
            settings.show();
            pagesShown << settings.currentPage;
            settings.EditStationNumber->setText(typed);
            test::RealClick(settings.ButtonOK);
            return settings.result();
        });
    }

    QList<int> pagesShown;
};

TEST_F(DuplicateStationTest, CorrectedNumberContinues)
{
    answerStationPage("3");
    CheckWorkstationIdentity();
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().shown().front().request.text.contains("Codice identificativo utente duplicato"));
    EXPECT_EQ(pagesShown, QList<int>({41}));
    EXPECT_EQ(StationNumber, 3);
    EXPECT_FALSE(ExitRequested);
}

TEST_F(DuplicateStationTest, UncorrectedNumberClosesTheWindowWithoutAsking)
{
    ConfirmMainWindowClose = true;
    answerStationPage("2");
    // The start applies the rights, which checks the station.
    auto form = startAt(CurrentDateTime().time());
    QCoreApplication::processEvents();
    EXPECT_EQ(pagesShown, QList<int>({41}));
    EXPECT_TRUE(ExitRequested);
    EXPECT_TRUE(form->HasClosed());
    for (const auto& shown : dialogs().shown())
        EXPECT_NE(shown.request.text, "Confermi uscita dal programma");

    // Once ending, a later check closes at once without asking anything.
    const size_t asked = dialogs().shown().size();
    pagesShown.clear();
    NextIdentityCheckTime = 0;
    CheckWorkstationIdentity();
    EXPECT_TRUE(pagesShown.isEmpty());
    EXPECT_EQ(dialogs().shown().size(), asked);
}

TEST_F(DuplicateStationTest, SingleUserModeOrNoStationFileNeverLooks)
{
    MultiUserMode = false;
    CheckWorkstationIdentity();
    EXPECT_TRUE(dialogs().shown().empty());
    MultiUserMode = true;
    ASSERT_TRUE(QFile::remove(path("Dati/Archivi/InfoMu.dat")));
    CheckWorkstationIdentity();
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(ExitRequested);
}

}  // namespace
}  // namespace zel
