#pragma once

// Window position files: a form remembers its outer size and position in SysFolder +
// its component name + ".pos" and opens again there, within the screen, the main window or the
// virtual desktop as the setting "Apertura delle finestre" (WindowOpeningMode) says.
// A file holds five lines: width, height, top, left, window state (forms write 0).

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QApplication;
class QWidget;

namespace zel {

// Command line "2": the alternative set of position files ("-2s.pos").
extern bool& AlternativePositionFiles;
// Command line "0": every placement uses mode 0 whatever the setting.
extern bool& ForcePrimaryScreenPlacement;
// Set by the main window around its own placement, so that the rules that refer to the main
// window do not refer to itself.
extern bool& PlacingMainWindow;

// The main window's current outer geometry; installed by the shell once the main window exists.
// Default: none, and placement follows the screen rules.
extern std::function<std::optional<QRect>()> MainWindowGeometry;

// The five values of a position file (and of a placement).
struct WindowPosition {
    int width = 0;
    int height = 0;
    int state = 0;
    int left = 0;
    int top = 0;

    bool operator==(const WindowPosition&) const = default;
};

// What the placement rules look at: the primary screen's work area (only its width and height
// count), the full screen size, the virtual desktop and the main window when there is one.
struct ScreenLayout {
    QSize workArea;
    QSize screen;
    QRect desktop;
    std::optional<QRect> mainWindow;
};

QString GetWindowPositionFileName(const QString& formName);
// False (all values 0) when the file cannot be opened; a missing or non-numeric line reads 0.
bool LoadWindowPosition(const QString& formName, int& width, int& height, int& state, int& left, int& top);
// Rewrites the file; nothing, and no message, when it cannot be created.
void SaveWindowPosition(const QString& formName, int width, int height, int state, int left, int top);

// The placement rules over the stored values, as a pure function. fileRead is whether the stored
// values came from a file; the result is that flag, which a main window too large for a form turns
// true. mode is the opening mode already chosen (WindowOpeningMode, or 0 when forced).
bool ComputeWindowPlacement(const WindowPosition& stored, bool fileRead, int mode, bool placingMainWindow,
                            const ScreenLayout& screens, WindowPosition& placed);

// The layout of the screens now: QScreen values and MainWindowGeometry.
ScreenLayout CurrentScreenLayout();
// The opening mode now: WindowOpeningMode, or 0 with ForcePrimaryScreenPlacement.
int CurrentWindowOpeningMode();

bool RestoreWindowPlacement(const QString& formName, int& width, int& height, int& state, int& left, int& top);
bool LoadWindowPlacement(const QString& formName, int& width, int& height, int& left, int& top);
bool LoadWindowPlacementIfSaved(const QString& formName, int& width, int& height, int& left, int& top);
bool LoadWindowPlacementWithState(const QString& formName, int& width, int& height, int& state, int& left,
                                  int& top);

void SaveWindowPositionCore(const QString& formName, int currentWidth, int currentHeight, int oldState,
                            int newState, int keptLeft, int keptTop, int keptHeight, int keptWidth,
                            int currentLeft, int currentTop);
void SaveWindowPositionIfChanged(const QString& formName, int currentWidth, int currentHeight, int keptLeft,
                                 int keptTop, int keptHeight, int keptWidth, int currentLeft, int currentTop);

// --- Forms -----------------------------------------------------------------------------------------

// The outer frame of a window (position and size with the decorations), the measure that is both
// stored and applied so that a window neither creeps nor grows from one opening to the next.
QRect WindowOuterGeometry(const QWidget* window);
// Places the window's outer frame; a size larger than the screen's work area is cut to it and a
// position that leaves part of the window off the work area is moved back on.
void ApplyWindowOuterGeometry(QWidget* window, int width, int height, int left, int top);
// The outer rectangle moved and cut so that it lies within the available area.
QRect FitRectToArea(const QRect& outer, const QRect& available);
// Cuts and moves a window so that its outer frame lies on its screen's work area.
void FitWindowToScreen(QWidget* window);
// From now on every window the application shows is fitted to its screen's work area as it opens
// (FitWindowToScreen). Once per application, however often it is called.
void KeepWindowsOnScreen(QApplication& app);

// The four numbers a form applied when shown, kept until it closes.
struct KeptWindowPlacement {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;

    // LoadWindowPlacement with the form's component name (objectName), applied and kept.
    bool Restore(QWidget* form);
    // SaveWindowPositionIfChanged with the form's current outer geometry.
    void Save(const QWidget* form) const;
};

}  // namespace zel
