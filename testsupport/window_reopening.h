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

struct WindowReopening {
    // Makes the window, shown or not; a window not shown is shown.
    std::function<std::unique_ptr<QWidget>()> open;
    WindowCloser close;
    // Each opening a new run of the program: no frame seen yet.
    bool newRun = false;
};

// The frame at each of `times` openings, each measured once the window is framed and settled. At
// the first opening the user moves and resizes the window to `movedTo` (a frame rectangle) when
// it is valid.
std::vector<QRect> FramesOverReopenings(const WindowReopening& reopening, int times, const QRect& movedTo = {});

}  // namespace zel::test
