/*
 * Checks where windows open and what is kept of them when they close, first as plain arithmetic
 * and then with windows on the screen. The table feeds stored positions, opening modes and screen
 * layouts to ComputeWindowPlacement; the next tests read and write the .pos files under Dati/Sys;
 * the last ones restore, show, move, save and reopen widgets. A form's object name picks its file,
 * and the same KeptWindowPlacement must serve Restore and then Save, since an unmoved window is
 * not written again. The files hold width, height, top, left and state, while the functions take
 * left before top, so literals for the same place differ in order.
 */
#include "core/help_viewer.h"
#include "core/long_description_form.h"
#include "core/manual_document_form.h"
#include "core/program_folders.h"
#include "core/text_file_window.h"
#include "core/text_preview.h"
#include "core/system_settings.h"
#include "core/window_positions.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/window_reopening.h"

#include <QDialog>
#include <QFile>
#include <QTextEdit>
#include <QTreeWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QTest>
#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <vector>

namespace zel {

// The decorations of the last window framed (window_positions.cpp): a new run knows none.
extern QSize& LastFrameMargins;

namespace {

using WindowPositionsTest = test::ProgramFolderTest;

QString Text(const QByteArray& bytes)
{
    // Latin-1 turns each byte into one character, so the comparisons see the exact file content,
    // carriage returns included.
    return QString::fromLatin1(bytes);
}

// --- The placement rules -----------------------------------------------------------------------------

struct PlacementCase {
    const char* what;
    // The braces in the table give width, height, state, left, top, which is not the order of the
    // lines in the file.
    WindowPosition stored;
    // Says whether the stored position came from a file; it is passed in, so no row needs a file
    // on disk.
    bool fileRead;
    int mode;
    bool placingMain;
    QSize workArea;
    // Empty stands for no main window yet; the rules that lean on it must then fall back on the
    // screen.
    std::optional<QRect> mainWindow;
    QRect desktop;
    WindowPosition expected;
    // Not simply a copy of fileRead: the mode 1 row with a window too large for the main one
    // passes false and expects true.
    bool expectedResult;
};

TEST(WindowPlacementRules, Table)
{
    // The work area is 40 pixels lower than the 1080 of the screen, so a row that measured against
    // the wrong one of the two would give another top.
    const QSize wa1920(1920, 1040);
    const QRect oneScreen(0, 0, 1920, 1080);
    const QRect twoScreens(0, 0, 3840, 1080);
    // Worked examples: the default size is centred at (1920 - 1024) / 2 = 448 and (1040 - 768) / 2
    // = 136. In mode 1 a 600 x 400 window goes to 100 + (1200 - 600) / 2 = 400 and 50 + (900 -
    // 400) / 2 = 300. The main window less 30 turns 1200 x 900 into 1170 x 870. Docking adds 8 to
    // the main window's corner, so 50, 60 gives 58, 68. In mode 3 on the second screen, a left of
    // -50 becomes 1920 + 8 = 1928 while the top of 100 stays.
    const PlacementCase cases[] = {
        {"no file, mode 0: default size centred", {}, false, 0, false, wa1920, QRect(0, 0, 1200, 900), oneScreen,
         {1024, 768, 0, 448, 136}, false},
        {"default size on a small work area", {}, false, 0, false, QSize(1000, 700), std::nullopt, oneScreen,
         {990, 609, 0, 5, 45}, false},
        {"too wide in mode 0: the work-area width at left 1", {2000, 900, 0, 300, 50}, true, 0, false,
         QSize(1280, 1000), std::nullopt, oneScreen, {1280, 900, 0, 1, 50}, true},
        {"mode 0 keeps the top above the task bar", {800, 600, 0, 100, 2000}, true, 0, false, wa1920, std::nullopt,
         oneScreen, {800, 600, 0, 100, 410}, true},
        {"mode 2 keeps values outside the screen", {800, 600, 3, 5000, -500}, true, 2, false, wa1920,
         QRect(0, 0, 1200, 900), oneScreen, {800, 600, 3, 5000, -500}, true},
        {"mode 1 within the main window, recentred", {600, 400, 0, 10, 10}, true, 1, false, wa1920,
         QRect(100, 50, 1200, 900), oneScreen, {600, 400, 0, 400, 300}, true},
        {"mode 1 without a file: the main window less 30", {}, false, 1, false, wa1920, QRect(100, 50, 1200, 900),
         oneScreen, {1170, 870, 0, 108, 58}, false},
        {"mode 1 too large for the main window: fills it, result true", {1500, 400, 0, 0, 0}, false, 1, false,
         wa1920, QRect(100, 50, 1200, 900), oneScreen, {1170, 870, 0, 124, 74}, true},
        {"mode 1 with a small main window: the screen clamps", {800, 600, 0, 3000, -10}, true, 1, false, wa1920,
         QRect(0, 0, 600, 400), oneScreen, {800, 600, 0, 1120, 1}, true},
        {"mode 3 with the main window on the primary screen acts as mode 0", {800, 600, 0, 100, 2000}, true, 3,
         false, wa1920, QRect(0, 0, 1200, 900), oneScreen, {800, 600, 0, 100, 410}, true},
        {"mode 3 on the second screen: only a top off the desktop moves", {800, 600, 0, 2500, 2000}, true, 3, false,
         wa1920, QRect(1920, 0, 1200, 900), twoScreens, {800, 600, 0, 2500, 8}, true},
        {"mode 3 on the second screen: a left off the desktop moves", {800, 600, 0, -50, 100}, true, 3, false,
         wa1920, QRect(1920, 0, 1200, 900), twoScreens, {800, 600, 0, 1928, 100}, true},
        {"mode 4 docks to the main window", {800, 600, 0, 100, 100}, true, 4, false, wa1920,
         QRect(50, 60, 1200, 900), oneScreen, {800, 600, 0, 58, 68}, true},
        {"mode 4 leaves the main window where it was", {1000, 700, 0, 100, 100}, true, 4, true, wa1920,
         QRect(50, 60, 1200, 900), oneScreen, {1000, 700, 0, 100, 100}, true},
        {"mode 4 without a size: the default size docked", {200, 100, 0, 100, 100}, true, 4, false, wa1920,
         QRect(50, 60, 1200, 900), oneScreen, {1024, 768, 0, 58, 68}, true},
        {"mode 4 raises a small height to the minimum", {400, 100, 0, 100, 100}, true, 4, false, wa1920,
         QRect(50, 60, 1200, 900), oneScreen, {400, 150, 0, 58, 68}, true},
        {"main window without a file: its own size centred", {}, false, 0, true, wa1920, QRect(0, 0, 800, 600),
         oneScreen, {800, 600, 0, 560, 220}, false},
        {"main window in mode 1 is placed freely", {900, 700, 2, -20, -30}, true, 1, true, wa1920,
         QRect(0, 0, 800, 600), oneScreen, {900, 700, 2, -20, -30}, true},
        {"narrow stored width: the main window less 30", {200, 500, 0, 0, 0}, true, 2, false, wa1920,
         QRect(0, 0, 1200, 900), oneScreen, {1170, 870, 0, 24, 24}, true},
        {"narrow stored width, small main window: the default size", {200, 500, 0, 0, 0}, true, 2, false, wa1920,
         QRect(10, 20, 600, 400), oneScreen, {1024, 768, 0, 18, 28}, true},
        {"narrow main window without a file: the main size at 3, 3", {0, 500, 0, 0, 0}, false, 2, true, wa1920,
         QRect(0, 0, 1300, 2000), oneScreen, {1300, 1040, 0, 3, 3}, false},
        {"no main window yet: mode 1 follows the screen rules", {}, false, 1, false, wa1920, std::nullopt, oneScreen,
         {1024, 768, 0, 448, 136}, false},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The order is work area, whole primary screen, desktop over all screens, main window.
        // Only the screen size is the same for every row.
        const ScreenLayout screens{c.workArea, QSize(1920, 1080), c.desktop, c.mainWindow};
        // Declared inside the loop, so a field the function failed to set could not pass on a
        // value left by the row before.
        WindowPosition placed;
        EXPECT_EQ(ComputeWindowPlacement(c.stored, c.fileRead, c.mode, c.placingMain, screens, placed),
                  c.expectedResult);
        EXPECT_EQ(placed.width, c.expected.width);
        EXPECT_EQ(placed.height, c.expected.height);
        EXPECT_EQ(placed.left, c.expected.left);
        EXPECT_EQ(placed.top, c.expected.top);
        EXPECT_EQ(placed.state, c.expected.state);
    }
}

// Covers the main window without a file, which is centred at its own size: a difference below zero
// must be halved by integer division and not by a shift or a floor.
TEST(WindowPlacementRules, HalvesTruncateTowardsZero)
{
    // The main window larger than the work area: (1000 - 1301) / 2 is -150, not -151.
    const ScreenLayout screens{QSize(1000, 700), QSize(1000, 768), QRect(0, 0, 1000, 768), QRect(0, 0, 1301, 901)};
    WindowPosition placed;
    ComputeWindowPlacement({}, false, 2, true, screens, placed);
    EXPECT_EQ(placed.left, -150);
    // (700 - 901) / 2 is -100.5, cut to -100; rounding down would give -101.
    EXPECT_EQ(placed.top, -100);
}

// --- The files -----------------------------------------------------------------------------------------

TEST_F(WindowPositionsTest, FileNamesFollowTheCommandLineChoice)
{
    EXPECT_EQ(GetWindowPositionFileName("FormHelpHtml"), JoinSysFolder("FormHelpHtml.pos"));
    AlternativePositionFiles = true;
    // The suffix goes before the extension, so both sets live side by side in the same folder.
    EXPECT_EQ(GetWindowPositionFileName("FormHelpHtml"), JoinSysFolder("FormHelpHtml-2s.pos"));
}

TEST_F(WindowPositionsTest, FiveLinesWrittenAndReadBack)
{
    // The arguments are width, height, state, left, top; the five different values make any swap
    // in the file or in the reading show up.
    SaveWindowPosition("FormProva", 800, 600, 2, 20, 10);
    EXPECT_EQ(Text(readFile("Dati/Sys/FormProva.pos")), "800\r\n600\r\n10\r\n20\r\n2\r\n");
    int w = -1, h = -1, state = -1, left = -1, top = -1;
    EXPECT_TRUE(LoadWindowPosition("FormProva", w, h, state, left, top));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(left, 20);
    EXPECT_EQ(top, 10);
}

TEST_F(WindowPositionsTest, MissingFileShortFileAndBadLines)
{
    int w = -1, h = -1, state = -1, left = -1, top = -1;
    EXPECT_FALSE(LoadWindowPosition("Nessuno", w, h, state, left, top));
    // A failed load still clears all its outputs: had it left them alone, the sum would be -5.
    EXPECT_EQ(w + h + state + left + top, 0);

    // Three lines only: width, a height that is no number, and top. The bad line reads as 0 and so
    // do the missing left and state, yet the load counts as successful because the file exists.
    writeFile("Dati/Sys/Corto.pos", "640\r\nabc\r\n-5\r\n");
    EXPECT_TRUE(LoadWindowPosition("Corto", w, h, state, left, top));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(top, -5);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(state, 0);
}

TEST_F(WindowPositionsTest, UnwritableFileSavesNothingSilently)
{
    writeFile("Dati/Sys/Cartella.pos/x", "");  // a folder where the file should be
    SaveWindowPosition("Cartella", 800, 600, 0, 1, 1);
    // Failing to keep a position must not bother the user with a message box.
    EXPECT_TRUE(dialogs().shown().empty());
    int w, h, state, left, top;
    EXPECT_FALSE(LoadWindowPosition("Cartella", w, h, state, left, top));
}

// The two groups of numbers are not in the same order: the kept values come as width, height,
// left, top, and the current ones as height, width, left, top. So 600, 800 in the second group is
// the same size as 800, 600 in the first, and the 149 and 299 below are a height and a width.
TEST_F(WindowPositionsTest, SaveOnlyWhenTheGeometryOrStateChanged)
{
    // Unchanged: nothing is written.
    SaveWindowPositionIfChanged("FormProva", 800, 600, 20, 10, 600, 800, 20, 10);
    EXPECT_FALSE(fileExists("Dati/Sys/FormProva.pos"));
    // Kept size below 300 x 150: never saved.
    SaveWindowPositionIfChanged("FormProva", 800, 600, 20, 10, 149, 800, 21, 10);
    SaveWindowPositionIfChanged("FormProva", 800, 600, 20, 10, 600, 299, 21, 10);
    EXPECT_FALSE(fileExists("Dati/Sys/FormProva.pos"));
    // One pixel moved: rewritten with state 0.
    SaveWindowPositionIfChanged("FormProva", 800, 600, 20, 10, 600, 800, 21, 10);
    // The left written is 21, from the second group: the current place is saved, not the kept one.
    EXPECT_EQ(Text(readFile("Dati/Sys/FormProva.pos")), "800\r\n600\r\n10\r\n21\r\n0\r\n");
    // Only the state changed (the main window).
    SaveWindowPositionCore("FormMain", 800, 600, 0, 2, 20, 10, 600, 800, 20, 10);
    // The core function also takes the old and the new state, here 0 and 2; the geometry is equal
    // on both sides, so the state alone causes the write.
    EXPECT_EQ(Text(readFile("Dati/Sys/FormMain.pos")), "800\r\n600\r\n10\r\n20\r\n2\r\n");
}

TEST_F(WindowPositionsTest, AlternativeSetLeavesTheOrdinaryFileAlone)
{
    writeFile("Dati/Sys/FormProva.pos", "700\r\n500\r\n1\r\n2\r\n0\r\n");
    AlternativePositionFiles = true;
    int w, h, state, left, top;
    // There is no fallback: with the alternative set chosen and its file missing, the ordinary
    // file is not read in its place.
    EXPECT_FALSE(LoadWindowPosition("FormProva", w, h, state, left, top));
    SaveWindowPositionIfChanged("FormProva", 800, 600, 0, 0, 600, 800, 30, 40);
    EXPECT_EQ(Text(readFile("Dati/Sys/FormProva-2s.pos")), "800\r\n600\r\n40\r\n30\r\n0\r\n");
    EXPECT_EQ(Text(readFile("Dati/Sys/FormProva.pos")), "700\r\n500\r\n1\r\n2\r\n0\r\n");
    EXPECT_TRUE(LoadWindowPosition("FormProva", w, h, state, left, top));
    // 800 comes from the -2s file just written; the ordinary file would have given 700.
    EXPECT_EQ(w, 800);
}

TEST_F(WindowPositionsTest, CommandLineZeroForcesModeZero)
{
    WindowOpeningMode = 2;
    writeFile("Dati/Sys/FormProva.pos", "500\r\n400\r\n-900\r\n-900\r\n0\r\n");
    int w, h, left, top;
    EXPECT_TRUE(LoadWindowPlacement("FormProva", w, h, left, top));
    // Mode 2 takes the stored place as it is, even off the screen.
    EXPECT_EQ(left, -900);
    ForcePrimaryScreenPlacement = true;
    EXPECT_TRUE(LoadWindowPlacement("FormProva", w, h, left, top));
    // The forced mode 0 wins over WindowOpeningMode, still 2 here, and brings both -900
    // coordinates to 1.
    EXPECT_EQ(left, 1);
    EXPECT_EQ(top, 1);
}

TEST_F(WindowPositionsTest, FormClosedAfterAMoveReopensThere)
{
    const QSize work = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The window is put at 40, 50 with a size of 420 x 300, so it reaches 460 across and 350 down;
    // on a smaller work area it could be moved or cut and the figures below would not hold.
    ASSERT_GE(work.width(), 600);
    ASSERT_GE(work.height(), 400);
    {
        QDialog form;
        form.setObjectName("FormProva");
        KeptWindowPlacement kept;
        // False because no file exists yet, but the call is still needed: it gives Save the
        // geometry to compare with.
        EXPECT_FALSE(kept.Restore(&form));
        form.show();
        // The user moves and resizes the window.
        ApplyWindowOuterGeometry(&form, 420, 300, 40, 50);
        kept.Save(&form);
        form.close();
    }
    const QStringList lines = Text(readFile("Dati/Sys/FormProva.pos")).split("\r\n", Qt::SkipEmptyParts);
    // Top 50 comes before left 40 in the file, and the size is that of the window with its frame.
    EXPECT_EQ(lines, QStringList({"420", "300", "50", "40", "0"}));

    QDialog again;
    // The name must be set before Restore, which finds the file by it.
    again.setObjectName("FormProva");
    KeptWindowPlacement kept;
    EXPECT_TRUE(kept.Restore(&again));
    again.show();
    EXPECT_EQ(WindowOuterGeometry(&again), QRect(40, 50, 420, 300));
    // Closed unmoved: the file is not rewritten.
    writeFile("Dati/Sys/FormProva.pos", "420\r\n300\r\n50\r\n40\r\n0\r\nmarca\r\n");
    kept.Save(&again);
    // The sixth line is a marker: writing the position again would leave five lines and drop it,
    // even if the values were the same.
    EXPECT_TRUE(Text(readFile("Dati/Sys/FormProva.pos")).endsWith("marca\r\n"));
}

}  // namespace
// A window placed as its show event runs, as the main window places itself.
class PlacedWhenShown : public QMainWindow {
public:
    void showEvent(QShowEvent* event) override
    {
        // The base class runs first; the placement comes after it, when the window is already
        // being shown.
        QMainWindow::showEvent(event);
        int width = 0, height = 0, state = 0, left = 0, top = 0;
        // Raised for this one restore and lowered straight after, so that no other window is
        // placed by the main window's rules.
        PlacingMainWindow = true;
        RestoreWindowPlacement(objectName(), width, height, state, left, top);
        PlacingMainWindow = false;
        ApplyWindowOuterGeometry(this, width, height, left, top);
    }
};

// Five starts of the program, each a new run that has seen no window frame yet: a window opens
// where it was closed, at its size, every time, and a window closed unmoved rewrites nothing.
TEST_F(WindowPositionsTest, FiveStartsKeepTheSameGeometry)
{
    // Top 60 and left 80, so the frame expected at every start is QRect(80, 60, 700, 500).
    const QString stored = QStringLiteral("700\r\n500\r\n60\r\n80\r\n0\r\n");
    for (const bool mainWindow : {false, true}) {
        SCOPED_TRACE(mainWindow ? "placed in its show event" : "placed before it is shown");
        const QString name = mainWindow ? QStringLiteral("Form1") : QStringLiteral("FormCinque");
        writeFile("Dati/Sys/" + name + ".pos", stored.toLatin1());
        std::vector<QRect> seen;
        for (int start = 0; start < 5; ++start) {
            // An invalid size puts the margins back to unknown. Without it only the first start
            // would have to open a window before its frame has been measured.
            LastFrameMargins = QSize();
            std::unique_ptr<QWidget> window;
            if (mainWindow)
                window = std::make_unique<PlacedWhenShown>();
            else
                window = std::make_unique<QDialog>();
            // Set before the restore and before the show, since the main window case reads its
            // name inside the show event.
            window->setObjectName(name);
            KeptWindowPlacement kept;
            // The main window restores itself in its show event, so here only the dialog goes
            // through kept.
            if (!mainWindow)
                kept.Restore(window.get());
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            // The frame is known once shown: the correction runs from the event loop.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            seen.push_back(WindowOuterGeometry(window.get()));
            if (mainWindow) {
                const QRect outer = WindowOuterGeometry(window.get());
                // Written at every start, moved or not, so an error of a few pixels in the frame
                // would be carried into the next start and add up over the five.
                SaveWindowPosition(name, outer.width(), outer.height(), 0, outer.left(), outer.top());
            } else {
                kept.Save(window.get());
            }
            window->close();
        }
        for (int start = 0; start < 5; ++start)
            EXPECT_EQ(seen[start], QRect(80, 60, 700, 500)) << "start " << start + 1;
        // For the dialog this shows that nothing changed; for the main window, that each rewrite
        // gave the same five lines.
        EXPECT_EQ(Text(readFile("Dati/Sys/" + name + ".pos")), stored);
    }
}

TEST_F(WindowPositionsTest, RestoredWindowsFitTheScreenAndComeBackOnIt)
{
    const QRect area(0, 0, 1280, 770);
    // Size is settled before place. In the second row 1843 is cut to 1280, which leaves 0 as the
    // only possible left. In the third the size fits, so only the corner moves: 1280 - 400 = 880
    // and 770 - 300 = 470.
    const struct {
        QRect stored;
        QRect placed;
    } cases[] = {
        {QRect(40, 50, 420, 300), QRect(40, 50, 420, 300)},       // on the screen: kept
        {QRect(100, 20, 1843, 700), QRect(0, 20, 1280, 700)},     // too wide: cut and moved in
        {QRect(1500, 900, 400, 300), QRect(880, 470, 400, 300)},  // off to the bottom right
        {QRect(-600, -40, 400, 300), QRect(0, 0, 400, 300)},      // off to the top left
        {QRect(10, 10, 2000, 1200), area},                        // larger both ways
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitRectToArea(c.stored, area), c.placed) << c.stored.x() << "," << c.stored.y();

    // Through a form and its stored file.
    writeFile("Dati/Sys/FormFuori.pos", "700\r\n400\r\n2400\r\n3000\r\n0\r\n");
    QDialog form;
    form.setObjectName("FormFuori");
    KeptWindowPlacement kept;
    kept.Restore(&form);
    form.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect outer = WindowOuterGeometry(&form);
    EXPECT_TRUE(screen.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                        << outer.height() << " on " << screen.width() << "x" << screen.height();
}

// A form that keeps no place of its own, laid out for a larger screen or placed off this one, still
// opens within the screen's work area: every window is fitted as it is shown.
TEST_F(WindowPositionsTest, AWindowLargerThanTheScreenOrOffItOpensWithinIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The first is too large both ways. The second fits but sticks out: it starts 100 pixels
    // before the last column and is 500 wide. The third lies wholly to the left of and above the
    // origin.
    const QRect asked[] = {QRect(20, 20, screen.width() + 300, screen.height() + 200),
                           QRect(screen.right() - 100, screen.bottom() - 50, 500, 400), QRect(-700, -300, 400, 300)};
    for (const QRect& rect : asked) {
        QDialog form;
        form.setGeometry(rect);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The geometry asked for leaves the frame out, while the check includes it: the title bar
        // and borders must be within the work area too.
        const QRect outer = WindowOuterGeometry(&form);
        EXPECT_TRUE(screen.contains(outer)) << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                                            << rect.height() << " opened at " << outer.x() << "," << outer.y() << " "
                                            << outer.width() << "x" << outer.height();
        form.hide();
    }
}

// Only the windows the program opens are fitted: a window the user left partly off the screen stays
// there when brought back from the task bar, and popups, tooltips and splash windows are placed by
// whoever shows them. A window that cannot be made as small as the screen opens at its top left.
TEST_F(WindowPositionsTest, OnlyTheWindowsTheProgramOpensAreFitted)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    QDialog left;
    left.resize(400, 300);
    left.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&left));
    // Only a corner of about 150 x 100 pixels stays in view, so a fitting on return from the task
    // bar would visibly move the window.
    const QPoint moved(screen.right() - 150, screen.bottom() - 100);
    left.move(moved);
    QTest::qWait(20);
    // Read back after the wait instead of trusting the point asked for, so the later comparison is
    // between two measured places.
    const QRect before = WindowOuterGeometry(&left);
    left.showMinimized();
    QTest::qWait(20);
    left.showNormal();
    QTest::qWait(20);
    EXPECT_EQ(WindowOuterGeometry(&left), before) << "brought back from the task bar";

    const struct {
        const char* what;
        Qt::WindowType type;
    } untouched[] = {{"popup", Qt::Popup}, {"tooltip", Qt::ToolTip}, {"splash", Qt::SplashScreen}};
    for (const auto& row : untouched) {
        QWidget window(nullptr, row.type);
        const QRect asked(screen.right() - 100, screen.bottom() - 50, 300, 200);
        // With 300 x 200 at this corner most of the window is off the screen; a fitting would have
        // to change the geometry.
        window.setGeometry(asked);
        window.show();
        EXPECT_EQ(window.geometry(), asked) << row.what;
        window.hide();
    }

    QDialog large;
    // The minimum size wins over any attempt to shrink, so the window overhangs to the right and
    // below, and only its top left corner can be checked.
    large.setMinimumSize(screen.width() + 200, screen.height() + 100);
    large.move(300, 200);
    large.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&large));
    const QRect outer = WindowOuterGeometry(&large);
    EXPECT_EQ(outer.topLeft(), screen.topLeft()) << outer.x() << "," << outer.y();
}

// A dialog the program does not place is still placed by its own rule, centred over its parent:
// the fitting as it is shown takes only its size.
TEST_F(WindowPositionsTest, ADialogNotPlacedIsStillCentredOverItsParent)
{
    QWidget parent;
    parent.setGeometry(200, 150, 800, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QDialog dialog(&parent);
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint offset = dialog.frameGeometry().center() - parent.frameGeometry().center();
    // The offset is the sum of both distances, with a little slack for the frames. A dialog
    // dropped at the screen's origin instead would be about 450 + 300 = 750 away.
    EXPECT_LE(offset.manhattanLength(), 30) << offset.x() << "," << offset.y();
    dialog.hide();
    parent.hide();
}

// A form that places itself as it is shown and keeps its place when it ends, by "Ok", by Esc or
// by the title bar's close button, as the program's dialogs do.
class PlacedOnShowForm : public QDialog {
public:
    PlacedOnShowForm()
    {
        // Must match the FormRitorno.pos that the test below writes and reads back.
        setObjectName("FormRitorno");
        Ok = new QPushButton("Ok", this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Ok);
        connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    }

    void showEvent(QShowEvent* event) override
    {
        // Restoring after the base class means that the form's own place has the last word over
        // the one QDialog gives it when shown.
        QDialog::showEvent(event);
        placement.Restore(this);
    }

    // The single point where all the closings meet: accept() calls it, and Esc and the close
    // button reach it through reject(). Saving in a handler of one button would miss the other
    // two.
    void done(int code) override
    {
        // Saved before the base class hides the window, while its frame is still there to be
        // measured.
        placement.Save(this);
        QDialog::done(code);
    }

    QPushButton* Ok;
    KeptWindowPlacement placement;
};

// Five openings for each way of closing: the frame comes back where it was closed, at its size,
// each time; the first time as stored, or where the user moved it.
TEST_F(WindowPositionsTest, FormsComeBackWhereTheyWereHoweverClosed)
{
    const QRect stored(80, 60, 700, 500);
    const QRect moved(130, 95, 640, 420);
    // The cast in the click closer holds because the factory below builds nothing but
    // PlacedOnShowForm.
    const struct {
        const char* how;
        test::WindowCloser close;
    } closes[] = {
        {"Ok", test::ClickToClose([](QWidget& form) { return static_cast<PlacedOnShowForm&>(form).Ok; })},
        {"title bar", test::CloseFromTitleBar()},
        {"Esc", test::PressEscape()},
    };
    for (const auto& close : closes) {
        for (const bool userMoves : {false, true}) {
            SCOPED_TRACE(std::string(close.how) + (userMoves ? ", moved at the first opening" : ""));
            LastFrameMargins = QSize();
            // Written again for each combination, so the place left by the one before cannot
            // decide the result.
            writeFile("Dati/Sys/FormRitorno.pos", "700\r\n500\r\n60\r\n80\r\n0\r\n");
            const test::WindowReopening reopening{[] { return std::make_unique<PlacedOnShowForm>(); }, close.close};
            const QRect expected = userMoves ? moved : stored;
            // The rectangle is where the user moves the form at the first opening; a null one
            // means no move, and then the stored place must come back five times.
            const std::vector<QRect> frames =
                test::FramesOverReopenings(reopening, 5, userMoves ? moved : QRect());
            ASSERT_EQ(frames.size(), 5u);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(frames[i], expected) << "opening " << i + 1;
            int width = 0, height = 0, state = 0, left = 0, top = 0;
            ASSERT_TRUE(LoadWindowPosition("FormRitorno", width, height, state, left, top));
            // The frames on the screen could agree while the file had drifted, so the last saved
            // values are checked as well.
            EXPECT_EQ(QRect(left, top, width, height), expected);
        }
    }
}

// The program's own small windows, moved at their first opening, then closed five times with
// Esc and five times with the title bar's close button: each comes back where it was moved.
TEST_F(WindowPositionsTest, TheSmallWindowsComeBackAfterEscAndTheCloseButton)
{
    const QRect moved(110, 85, 660, 470);
    const struct {
        const char* form;
        std::function<std::unique_ptr<QWidget>()> open;
    } forms[] = {
        {"FormAgg", [] { return std::make_unique<TFormAgg>(); }},
        {"FormFtDesc", [] { return std::make_unique<TFormFtDesc>(); }},
        {"FormVisMan", [] { return std::make_unique<TFormVisMan>(); }},
        {"FormAnteprimaSt", [] { return std::make_unique<TFormAnteprimaSt>(); }},
        {"FormAnteprimaSt3", [] { return std::make_unique<TFormAnteprimaSt3>(); }},
        {"FormHelpHtml", [] { return std::make_unique<TFormHelpHtml>(false, QString()); }},
    };
    for (const auto& form : forms) {
        for (const auto& [how, close] : {std::pair{"Esc", test::PressEscape()},
                                         std::pair{"title bar", test::CloseFromTitleBar()}}) {
            SCOPED_TRACE(std::string(form.form) + ", " + how);
            // The place kept by the previous way of closing is the very one expected; left on
            // disk, it would let a closing that saves nothing pass.
            QFile::remove(GetWindowPositionFileName(form.form));
            const std::vector<QRect> frames = test::FramesOverReopenings({form.open, close}, 5, moved);
            ASSERT_EQ(frames.size(), 5u);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
        }
    }
}

// The windows that ask before they go (an edited text, an edited help index), moved at their first
// opening and closed five times for each way: a cancelled question keeps the window and writes no
// place, "No" lets it go, asked once each time, and it comes back where it was moved.
TEST_F(WindowPositionsTest, WindowsThatAskComeBackWhereTheyWereHoweverClosed)
{
    // Two entries, since the change made to the index is to drag the second onto the first.
    writeFile("Manuale/IndiceHelp.txt", "1|Uno|uno.html\r\n2|Due|due.html\r\n");
    const QRect moved(95, 60, 700, 500);
    const QString index = path("Manuale/IndiceHelp.txt");
    const struct {
        const char* form;
        std::function<std::unique_ptr<QWidget>()> open;
        std::function<void(QWidget&)> change;
        test::WindowCloser menu;
    } forms[] = {
        {"FormAnteprimaSt",
         [] {
             auto form = std::make_unique<TFormAnteprimaSt>();
             form->SetEditable(true);
             return std::unique_ptr<QWidget>(std::move(form));
         },
         [](QWidget& window) {
             auto& form = static_cast<TFormAnteprimaSt&>(window);
             form.RichEdit1->setFocus();
             test::RealKeyClicks(form.RichEdit1, QStringLiteral("x"));
         },
         [](QWidget& window) { static_cast<TFormAnteprimaSt&>(window).Close1Click(); }},
        {"FormHelpHtml", [index] { return std::make_unique<TFormHelpHtml>(true, index); },
         [](QWidget& window) {
             auto& viewer = static_cast<TFormHelpHtml&>(window);
             // An ASSERT macro returns from the enclosing function, so it needs a lambda that
             // returns nothing, and a failure here ends only the lambda, not the test.
             ASSERT_EQ(viewer.TreeView1->topLevelItemCount(), 2);
             ASSERT_TRUE(viewer.TreeView1DragDrop(viewer.TreeView1->topLevelItem(1), viewer.TreeView1->topLevelItem(0)));
         },
         {}},
    };
    for (const auto& form : forms) {
        std::vector<std::pair<const char*, test::WindowCloser>> closes = {{"Esc", test::PressEscape()},
                                                                          {"title bar", test::CloseFromTitleBar()}};
        // The help viewer's row leaves this function empty, and calling an empty std::function
        // throws, so the third way is added only where there is one.
        if (form.menu)
            closes.emplace_back("Chiudi", form.menu);
        for (const auto& [how, close] : closes) {
            SCOPED_TRACE(std::string(form.form) + ", " + how);
            QFile::remove(GetWindowPositionFileName(form.form));
            // The edit is handed over together with the way of closing because each opening builds
            // a new window, which has nothing to ask about until it is changed again.
            const test::WindowCloser closer = test::CloseAfterACancelledQuestion(dialogs(), form.change, close, kAnswerNo);
            const std::vector<QRect> frames = test::FramesOverReopenings({form.open, closer}, 5, moved);
            ASSERT_EQ(frames.size(), 5u);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
        }
    }
    // Every drag was answered with "No", so after all the closings the index must still have its
    // original bytes.
    EXPECT_EQ(readFile("Manuale/IndiceHelp.txt"), QByteArray("1|Uno|uno.html\r\n2|Due|due.html\r\n"));
}

}  // namespace zel
