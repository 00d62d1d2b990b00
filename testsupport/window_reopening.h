#pragma once

// A window opened and closed again and again, as its user does: where its frame lies at each
// opening, measured as the window system reports it (offscreen, a frame of 2 pixels all round).

#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QWidget;

namespace zel::test {

// How the user closes the window.
using WindowCloser = std::function<void(QWidget& window)>;

// A real click on the button the window finds in itself (its "Fine", "Chiudi", "Ok").
WindowCloser ClickToClose(std::function<QAbstractButton*(QWidget& window)> button);
// The close button of the title bar: the window system's close request.
WindowCloser CloseFromTitleBar();
// Esc pressed in the window.
WindowCloser PressEscape();

class ScriptedDialogHost;

// A window that asks before it closes (unsaved changes): `change` makes the change, then `close`
// is tried twice. The first question is cancelled: the window stays open, asked once, its place
// file as it was. The second is answered `answer` and the window closes, asked once more.
WindowCloser CloseAfterACancelledQuestion(ScriptedDialogHost& host, std::function<void(QWidget& window)> change,
                                          WindowCloser close, int answer);

struct WindowReopening {
    // Makes the window, shown or not; a window not shown is shown.
    std::function<std::unique_ptr<QWidget>()> open;
    WindowCloser close;
    // Each opening a new run of the program: no frame seen yet.
    bool newRun = false;
    // The program keeps the window for the whole run: `open` hands the same one each time and it
    // is never deleted here.
    bool keptByTheProgram = false;
};

// The frame at each of `times` openings, each measured once the window is framed and settled. At
// the first opening the user moves and resizes the window to `movedTo` (a frame rectangle) when
// it is valid.
std::vector<QRect> FramesOverReopenings(const WindowReopening& reopening, int times, const QRect& movedTo = {});

}  // namespace zel::test
