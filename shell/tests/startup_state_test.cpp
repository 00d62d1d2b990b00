/*
 * Checks the decisions taken while the program starts: what the command line asks for, whether
 * another copy runs, which edition's names and colours apply, whether the daily backup is armed
 * and which page opens. Several are functions of their arguments alone, run over tables of cases.
 * ApplyEdition instead writes globals that are read back afterwards, so the order of its calls
 * matters within a test. The lock test makes its lock files under the fixture's base folder.
 */
#include "shell/startup_state.h"

#include "core/shared_names.h"
#include "core/window_colours.h"
#include "testsupport/program_folder_fixture.h"

#include <QLockFile>

namespace zel {
namespace {

using StartupStateTest = test::ProgramFolderTest;

// A word counts only when it matches whole: "02" and " 2" are not "2", so the argument is neither
// read as a number nor trimmed. With "x" in front, the "ECOM" after it is ignored, and an empty
// list leaves the four flags false.
TEST_F(StartupStateTest, CommandLineLooksOnlyAtTheFirstArgument)
{
    struct Case {
        QStringList arguments;
        bool twoScreens, ignorePlacement, ecommerce, dueDates;
    };
    const Case cases[] = {
        {{"ECOM"}, false, false, true, false},
        {{"ecom"}, false, false, true, false},
        {{"SCAD"}, false, false, false, true},
        {{"scad"}, false, false, false, true},
        {{"2"}, true, false, false, false},
        {{"0"}, false, true, false, false},
        {{"02"}, false, false, false, false},
        {{" 2"}, false, false, false, false},
        {{}, false, false, false, false},
        {{"x", "ECOM"}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(',').toStdString());
        const CommandLineMode mode = ParseCommandLineMode(c.arguments);
        EXPECT_EQ(mode.twoScreens, c.twoScreens);
        EXPECT_EQ(mode.ignorePlacement, c.ignorePlacement);
        EXPECT_EQ(mode.ecommerceBatch, c.ecommerce);
        EXPECT_EQ(mode.dueDateReminder, c.dueDates);
    }
}

// The lock name is the executable's path without slashes, backslashes, colons, dots and tildes;
// letters, digits, spaces, underscores and hyphens stay.
TEST_F(StartupStateTest, SingleInstanceLockIsPerExecutablePath)
{
    EXPECT_EQ(SingleInstanceLockName("/opt/zel 10/bin/zel10.exe~"), "optzel 10binzel10exe");
    EXPECT_EQ(SingleInstanceLockName("C:\\Programmi\\Zel_10-b\\Zel.exe"), "CProgrammiZel_10-bZelexe");

    // The pointer owns the lock, and QLockFile releases it when destroyed, so first has to stay
    // alive for the second attempt to be refused.
    std::unique_ptr<QLockFile> first;
    ASSERT_EQ(AcquireSingleInstanceLock("/opt/zel/zel10", first, base()), InstanceLockResult::Acquired);
    ASSERT_TRUE(first);
    std::unique_ptr<QLockFile> second;
    EXPECT_EQ(AcquireSingleInstanceLock("/opt/zel/zel10", second, base()), InstanceLockResult::AnotherCopyRuns);
    EXPECT_FALSE(second);
    // Another path gives another lock name, so this lock is held beside the first one in the same
    // folder.
    std::unique_ptr<QLockFile> other;
    EXPECT_EQ(AcquireSingleInstanceLock("/opt/zel2/zel10", other, base()), InstanceLockResult::Acquired);
    // Once the first copy ends, a new one starts.
    first.reset();
    EXPECT_EQ(AcquireSingleInstanceLock("/opt/zel/zel10", second, base()), InstanceLockResult::Acquired);
    // A lock that cannot even be made (no folder) does not stop the start.
    std::unique_ptr<QLockFile> broken;
    EXPECT_EQ(AcquireSingleInstanceLock("/opt/zel/zel10", broken, base() + "missing/folder"),
              InstanceLockResult::LockFailed);
}

// "olvo" is looked for anywhere in the file name, in either case; the names without it give
// edition 1.
TEST_F(StartupStateTest, EditionComesFromTheExecutableName)
{
    EXPECT_EQ(EditionFromExecutableName("/usr/bin/zel10"), 1);
    EXPECT_EQ(EditionFromExecutableName("/usr/bin/OLVO7"), 2);
    EXPECT_EQ(EditionFromExecutableName("/home/olvo/zel10"), 1);  // the folder does not count
    EXPECT_EQ(EditionFromExecutableName("x-olvo-y"), 2);

    ApplyEdition(2);
    EXPECT_EQ(EditionCode, 2);
    EXPECT_FALSE(MainEditionBranding);
    EXPECT_EQ(ProductDisplayName, "Olvo");
    EXPECT_EQ(ProductVersionText, "7");
    EXPECT_EQ(ProductSubtitle, "Gestione Azienda");
    EXPECT_EQ(SplashBitmapName, "Olvo_v.bmp");
    EXPECT_EQ(CurrentPalette.windowBackground, 15793151);
    EXPECT_EQ(CurrentPalette.topPanelTo, 128);
    EXPECT_EQ(WindowFormColour, 15793151);
    EXPECT_EQ(WindowGradientEndColour, 128);

    // Applied after edition 2, this shows that each call overwrites what the previous edition set.
    ApplyEdition(1);
    EXPECT_TRUE(MainEditionBranding);
    EXPECT_EQ(ProductDisplayName, "ZEL");
    EXPECT_EQ(ProductVersionText, "10");
    EXPECT_EQ(ProductSubtitle, "");
    EXPECT_EQ(SplashBitmapName, "Zel_v.bmp");
    EXPECT_EQ(CurrentPalette.windowBackground, 15854571);
    EXPECT_EQ(CurrentPalette.outlookButtonFrom, 13665116);
}

// Blue is the high byte, green the middle one and red the low one: 15793151 is F0FBFF in
// hexadecimal, so blue 240, green 251 and red 255.
TEST_F(StartupStateTest, WindowsColourNumbersAreBlueGreenRed)
{
    EXPECT_EQ(WindowsColour(255), QColor(255, 0, 0));
    EXPECT_EQ(WindowsColour(8388608), QColor(0, 0, 128));
    EXPECT_EQ(WindowsColour(128), QColor(128, 0, 0));
    EXPECT_EQ(WindowsColour(15793151), QColor(255, 251, 240));
    EXPECT_TRUE(WindowsColour(kSystemButtonFaceColour).isValid());
    EXPECT_TRUE(WindowsColour(kSystemTooltipBackgroundColour).isValid());
}

// The set time is 13:30 and still counts as not passed at 13:30:00; one second later the backup is
// armed only if today's copy is missing. When switched off it is not armed, even with no copy made
// today.
TEST_F(StartupStateTest, DailyBackupIsArmedUpToItsTimeAndAfterItWhenTodaysCopyIsMissing)
{
    struct Case {
        bool on;
        QTime now;
        bool backedUpToday;
        bool armed;
    };
    const Case cases[] = {
        {true, QTime(13, 0), true, true},
        {true, QTime(13, 30), true, true},
        {true, QTime(13, 30, 1), true, false},
        {true, QTime(14, 0), true, false},
        {true, QTime(13, 30, 1), false, true},  // missed while closed: made up
        {true, QTime(23, 59), false, true},
        {false, QTime(13, 0), false, false},
        {false, QTime(14, 0), false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldArmDailyBackupAtStart(c.on, c.now, 13, 30, c.backedUpToday), c.armed)
            << c.now.toString().toStdString() << " " << c.backedUpToday;
}

// A setting other than 0 gives the page itself and the Outlook index one below it: 5 gives page 5
// and index 4.
TEST_F(StartupStateTest, StartPageSettingSetsPageAndOutlookIndex)
{
    int page = 3, outlook = 6;
    ApplyStartPageSetting(5, 8, page, outlook);
    EXPECT_EQ(page, 5);
    EXPECT_EQ(outlook, 4);
    // "Ultimo" keeps the values stored at the last exit.
    page = 3, outlook = 6;
    ApplyStartPageSetting(0, 8, page, outlook);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(outlook, 6);
    // An outlook index out of range becomes 1.
    for (int bad : {-1, 8, 40}) {
        // With 8 passed as the limit, 8 itself is already out of range, while the 6 used above is
        // kept.
        page = 2, outlook = bad;
        ApplyStartPageSetting(0, 8, page, outlook);
        EXPECT_EQ(outlook, 1);
    }
}

// The first name is asked before any ApplyEdition in this test, so it depends on the edition the
// fixture starts with.
TEST_F(StartupStateTest, WhatsNewFileFollowsTheEdition)
{
    QString path;
    ShowWhatsNewFileName(path);
    EXPECT_TRUE(path.endsWith("zeAggior.rtf"));
    ApplyEdition(2);
    ShowWhatsNewFileName(path);
    EXPECT_TRUE(path.endsWith("zeAggiorO.rtf"));
}

}  // namespace
}  // namespace zel
