#include "core/window_positions.h"

#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/system_settings.h"
#include "core/text_utils.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

struct WindowPlacementState {
    bool AlternativePositionFiles = false;
    bool ForcePrimaryScreenPlacement = false;
    bool PlacingMainWindow = false;
    // Frame decorations seen on the last window saved: a window placed before it is shown does not
    // know its own yet, and applying the outer size needs them.
    QSize LastFrameMargins;
    // Where the client area lay within the last frame seen (left border, title bar): a window
    // shown again whose frame the window manager has not reported yet is measured with it.
    std::optional<QPoint> LastFrameOffset;
};

WindowPlacementState windowPlacementState;

}  // namespace

bool& AlternativePositionFiles = windowPlacementState.AlternativePositionFiles;
bool& ForcePrimaryScreenPlacement = windowPlacementState.ForcePrimaryScreenPlacement;
bool& PlacingMainWindow = windowPlacementState.PlacingMainWindow;
QSize& LastFrameMargins = windowPlacementState.LastFrameMargins;
std::function<std::optional<QRect>()> MainWindowGeometry;

namespace {

constexpr int kMinWidth = 300;
constexpr int kMinHeight = 150;

std::optional<QRect> NoMainWindow()
{
    return std::nullopt;
}

const StateResetRegistration resetWindowPositions([] {
    windowPlacementState = WindowPlacementState();
    MainWindowGeometry = NoMainWindow;
});

int RoundHalfEven(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

}  // namespace

QString GetWindowPositionFileName(const QString& formName)
{
    return JoinSysFolder(formName + (AlternativePositionFiles ? QStringLiteral("-2s.pos") : QStringLiteral(".pos")));
}

bool LoadWindowPosition(const QString& formName, int& width, int& height, int& state, int& left, int& top)
{
    width = height = state = left = top = 0;
    TextFile file;
    file.OpenRead(GetWindowPositionFileName(formName));
    if (!CheckReadIOResult(QString()))
        return false;
    try {
        int* const targets[] = {&width, &height, &top, &left, &state};
        for (int* target : targets)
            *target = ParseIntegerOrZero(file.ReadLine());
    } catch (const IoError&) {
        width = height = state = left = top = 0;
        return false;
    }
    file.Close();
    TakeIOResult();
    return true;
}

void SaveWindowPosition(const QString& formName, int width, int height, int state, int left, int top)
{
    TextFile file;
    file.OpenRewrite(GetWindowPositionFileName(formName));
    if (TakeIOResult() != 0)
        return;
    try {
        for (int value : {width, height, top, left, state})
            file.WriteLine(QString::number(value));
        file.Close();
    } catch (const IoError&) {
        // A position is a convenience: a disk that refuses it costs only the remembered place.
    }
    TakeIOResult();
}

bool ComputeWindowPlacement(const WindowPosition& stored, bool fileRead, int mode, bool placingMainWindow,
                            const ScreenLayout& screens, WindowPosition& placed)
{
    const int waw = screens.workArea.width();
    const int wah = screens.workArea.height();
    // Before the main window exists the screen rules apply; the main window placing itself
    // stands for the whole work area.
    if (!screens.mainWindow && !placingMainWindow && mode != 2)
        mode = 0;
    const QRect main = screens.mainWindow.value_or(QRect(0, 0, waw, wah));
    const int mt = main.top();
    const int ml = main.left();
    const int mw = main.width();
    const int mh = main.height();

    bool result = fileRead;
    int w = stored.width;
    int h = stored.height;
    int top = stored.top;
    int left = stored.left;
    placed.state = stored.state;

    const auto defaultSize = [&] {
        w = std::min(RoundHalfEven(0.99 * waw), 1024);
        h = std::min(RoundHalfEven(0.87 * wah), 768);
    };
    const auto finish = [&](int width, int height) {
        placed.width = width;
        placed.height = height;
        placed.top = top;
        placed.left = left;
        return result;
    };

    if (placingMainWindow) {
        if (mode == 1)
            mode = 2;
        if (w < kMinWidth && h < kMinHeight) {
            w = mw;
            h = mh;
            top = (wah - h) / 2;
            left = (waw - w) / 2;
        }
    } else {
        if (mode == 3 && mt >= 0 && mt < RoundHalfEven(screens.screen.height() - 0.3 * mh) && ml >= 0
            && ml < RoundHalfEven(screens.screen.width() - 0.3 * mw))
            mode = 0;
        if (w < kMinWidth && h < kMinHeight) {
            if (mode == 1) {
                w = mw - 30;
                h = mh - 30;
                top = mt + 8;
                left = ml + 8;
            } else {
                defaultSize();
                top = (wah - h) / 2;
                left = (waw - w) / 2;
            }
        }
    }

    if (mode == 0) {
        const int width = ClampInt(w, kMinWidth, waw);
        const int height = ClampInt(h, kMinHeight, wah);
        left = ClampInt(left, 1, waw - width);
        top = ClampInt(top, 1, wah - 30 - height);
        return finish(width, height);
    }

    const bool mainIsLarge = mw >= 640 && mh >= 480;
    if (mode == 1 && mw >= w && mh >= h) {
        const int width = ClampInt(w, kMinWidth, mw);
        const int height = ClampInt(h, kMinHeight, mh);
        if (top < mt || top + h > mt + mh)
            top = mt + (mh - h) / 2;
        if (left < ml || left + w > ml + mw)
            left = ml + (mw - w) / 2;
        return finish(width, height);
    }
    if (mode == 1 && mainIsLarge) {
        top = mt + 24;
        left = ml + 24;
        result = true;
        return finish(mw - 30, mh - 30);
    }

    if (w < kMinWidth) {
        if (!mainIsLarge) {
            defaultSize();
            top = mt + 8;
            left = ml + 8;
            return finish(w, h);
        }
        if (fileRead || !placingMainWindow) {
            top = mt + 24;
            left = ml + 24;
            return finish(mw - 30, mh - 30);
        }
        top = 3;
        left = 3;
        return finish(ClampInt(mw, kMinWidth, waw), ClampInt(mh, kMinHeight, wah));
    }

    if (mode == 2)
        return finish(w, h);

    const int width = std::max(w, kMinWidth);
    const int height = std::max(h, kMinHeight);
    if (mode == 3) {
        if (!placingMainWindow) {
            const QRect& desktop = screens.desktop;
            if (top < desktop.top() || top > desktop.top() + desktop.height())
                top = mt + 8;
            if (left < desktop.left() || left > desktop.left() + desktop.width())
                left = ml + 8;
        }
    } else if (mode == 4) {
        if (!placingMainWindow) {
            top = mt + 8;
            left = ml + 8;
        }
    } else {
        top = ClampInt(top, 1, wah - 30 - height);
        left = ClampInt(left, 1, waw - width);
    }
    return finish(width, height);
}

ScreenLayout CurrentScreenLayout()
{
    ScreenLayout layout;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        layout.workArea = screen->availableGeometry().size();
        layout.screen = screen->geometry().size();
        layout.desktop = screen->virtualGeometry();
    } else {
        layout.workArea = layout.screen = QSize(1024, 768);
        layout.desktop = QRect(0, 0, 1024, 768);
    }
    if (MainWindowGeometry)
        layout.mainWindow = MainWindowGeometry();
    return layout;
}

int CurrentWindowOpeningMode()
{
    return ForcePrimaryScreenPlacement ? 0 : WindowOpeningMode;
}

bool RestoreWindowPlacement(const QString& formName, int& width, int& height, int& state, int& left, int& top)
{
    WindowPosition stored;
    const bool read = LoadWindowPosition(formName, stored.width, stored.height, stored.state, stored.left, stored.top);
    WindowPosition placed;
    const bool result =
        ComputeWindowPlacement(stored, read, CurrentWindowOpeningMode(), PlacingMainWindow, CurrentScreenLayout(), placed);
    width = placed.width;
    height = placed.height;
    state = placed.state;
    left = placed.left;
    top = placed.top;
    return result;
}

bool LoadWindowPlacement(const QString& formName, int& width, int& height, int& left, int& top)
{
    int state = 0;
    return RestoreWindowPlacement(formName, width, height, state, left, top);
}

bool LoadWindowPlacementIfSaved(const QString& formName, int& width, int& height, int& left, int& top)
{
    return LoadWindowPlacement(formName, width, height, left, top);
}

bool LoadWindowPlacementWithState(const QString& formName, int& width, int& height, int& state, int& left,
                                  int& top)
{
    return RestoreWindowPlacement(formName, width, height, state, left, top);
}

void SaveWindowPositionCore(const QString& formName, int currentWidth, int currentHeight, int oldState,
                            int newState, int keptLeft, int keptTop, int keptHeight, int keptWidth,
                            int currentLeft, int currentTop)
{
    if (keptWidth < kMinWidth || keptHeight < kMinHeight)
        return;
    if (currentWidth != keptWidth || currentHeight != keptHeight || currentTop != keptTop || currentLeft != keptLeft
        || newState != oldState)
        SaveWindowPosition(formName, currentWidth, currentHeight, newState, currentLeft, currentTop);
}

void SaveWindowPositionIfChanged(const QString& formName, int currentWidth, int currentHeight, int keptLeft,
                                 int keptTop, int keptHeight, int keptWidth, int currentLeft, int currentTop)
{
    SaveWindowPositionCore(formName, currentWidth, currentHeight, 0, 0, keptLeft, keptTop, keptHeight, keptWidth,
                           currentLeft, currentTop);
}

namespace {

bool IsDecoratedWindow(const QWidget* window)
{
    return window->isWindow() && !(window->windowFlags() & Qt::FramelessWindowHint)
           && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
}

// The frame the window system reports for the window itself, live; none before the window
// manager has framed it. The widget's own frameGeometry() keeps the frame it saw at its last move
// and reads frameless for a window framed since: measured with it, a window is stored at its
// client position and size and comes back one title bar higher and one frame larger.
QMargins OwnFrameMargins(const QWidget* window)
{
    if (!window->isWindow())
        return {};
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QSize MarginsSize(const QMargins& margins)
{
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void RememberFrame(const QMargins& margins)
{
    windowPlacementState.LastFrameOffset = QPoint(margins.left(), margins.top());
    LastFrameMargins = MarginsSize(margins);
}

}  // namespace

QRect WindowOuterGeometry(const QWidget* window)
{
    const QRect client = window->geometry();
    if (const QMargins own = OwnFrameMargins(window); !own.isNull()) {
        RememberFrame(own);
        return client.marginsAdded(own);
    }
    const QRect frame = window->frameGeometry();
    if (frame != client) {
        windowPlacementState.LastFrameOffset = client.topLeft() - frame.topLeft();
        LastFrameMargins = frame.size() - client.size();
        return frame;
    }
    // A window shown again reads, for a moment, as if it had no frame: taken as it is, its client
    // position would be stored as the frame's and the window would creep down at each opening.
    if (IsDecoratedWindow(window) && windowPlacementState.LastFrameOffset && LastFrameMargins.isValid())
        return QRect(client.topLeft() - *windowPlacementState.LastFrameOffset, client.size() + LastFrameMargins);
    return frame;
}

namespace {

// The decorations of a window not framed yet: those of the last window measured, else those of
// any framed window on screen (normally the main window or the wait window).
QSize ExpectedFrameMargins()
{
    if (LastFrameMargins.isValid() && LastFrameMargins != QSize(0, 0))
        return LastFrameMargins;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !IsDecoratedWindow(window))
            continue;
        const QMargins margins = OwnFrameMargins(window);
        if (!margins.isNull())
            return MarginsSize(margins);
    }
    return QSize(0, 0);
}

// The work area of the screen under the rectangle (a window kept on a second screen stays there),
// else of the window's own screen.
QRect AvailableArea(const QWidget* window, const QRect& outer)
{
    const QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window's own frame once it is framed, else the one expected for it.
QSize FrameMargins(const QWidget* window)
{
    if (const QMargins own = OwnFrameMargins(window); !own.isNull())
        return MarginsSize(own);
    QSize margins = window->frameGeometry().size() - window->size();
    if (margins == QSize(0, 0) && IsDecoratedWindow(window))
        margins = ExpectedFrameMargins();
    return margins;
}

// Places the window's outer frame at the point. A window not created yet takes a move as its
// frame's place. A framed window has its client area placed within the frame the window system
// reports (the widget's own idea of its frame may be older). A window created but not framed
// yet (placed in its show event, before it is mapped) would have its client area put at the
// point by a move, and come back one title bar lower than asked and be stored one higher at each
// close: the window system is told that the point is the frame's.
void MoveWindowFrame(QWidget* window, const QPoint& topLeft)
{
    const QMargins own = OwnFrameMargins(window);
    if (!own.isNull()) {
        window->setGeometry(QRect(topLeft + QPoint(own.left(), own.top()), window->size()));
        return;
    }
    window->move(topLeft);
    if (QWindow* handle = window->isWindow() ? window->windowHandle() : nullptr)
        handle->setFramePosition(topLeft);
}

}  // namespace

QRect FitRectToArea(const QRect& outer, const QRect& available)
{
    if (!available.isValid())
        return outer;
    QRect fitted(outer.topLeft(), QSize(std::min(outer.width(), available.width()),
                                        std::min(outer.height(), available.height())));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return fitted;
}

namespace {

// A window placed before its own frame was known took its client size from the frame it was
// expected to have (or, with none known, from the whole outer size). Once the window manager has
// framed it, the window is set to the outer rectangle it was given, once.
class FrameCorrection : public QObject {
public:
    FrameCorrection(QWidget* window, const QRect& outer) : QObject(window), window_(window), outer_(outer)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || done_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint:
        case QEvent::UpdateRequest:
            break;
        case QEvent::Close:
        case QEvent::Hide:
            // Closed before it was framed: nothing to mend.
            Finish();
            return false;
        default:
            return false;
        }
        if (!window_->isVisible())
            return false;
        const QMargins margins = OwnFrameMargins(window_);
        if (margins.isNull())
            return false;
        done_ = true;
        // Not inside the window's own event: the correction is a resize and a move of it.
        QTimer::singleShot(0, this, [this] { Correct(); });
        return false;
    }

    // A newer placement takes over.
    void Cancel()
    {
        cancelled_ = true;
        Finish();
    }

private:
    void Correct()
    {
        if (cancelled_)
            return;
        const QMargins own = OwnFrameMargins(window_);
        if (!own.isNull() && !window_->isMaximized() && !window_->isFullScreen()) {
            RememberFrame(own);
            const QSize margins = MarginsSize(own);
            const QRect outer = FitRectToArea(outer_, AvailableArea(window_, outer_));
            if (WindowOuterGeometry(window_) != outer) {
                window_->resize(std::max(1, outer.width() - margins.width()),
                                std::max(1, outer.height() - margins.height()));
                MoveWindowFrame(window_, outer.topLeft());
            }
        }
        Finish();
    }

    void Finish()
    {
        if (finished_)
            return;
        finished_ = true;
        done_ = true;
        window_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    QRect outer_;
    bool done_ = false;
    bool cancelled_ = false;
    bool finished_ = false;
};

}  // namespace

void ApplyWindowOuterGeometry(QWidget* window, int width, int height, int left, int top)
{
    const bool framed = !OwnFrameMargins(window).isNull();
    const QSize margins = FrameMargins(window);
    const QRect wanted(left, top, std::max(1, width), std::max(1, height));
    // Before any window has been framed the decorations are unknown; room is kept for a title bar
    // and borders, so that the framed window still lies on the screen.
    QSize unknownFrame(0, 0);
    if (margins == QSize(0, 0) && IsDecoratedWindow(window))
        unknownFrame = QSize(8, 32);
    const QRect area = AvailableArea(window, wanted);
    QRect outer = FitRectToArea(wanted.adjusted(0, 0, unknownFrame.width(), unknownFrame.height()), area);
    outer.setSize(outer.size() - unknownFrame);
    window->resize(std::max(1, outer.width() - margins.width()), std::max(1, outer.height() - margins.height()));
    // The window may have refused the size (its contents need more): placed by the size it took.
    const QSize taken = window->size() + margins;
    outer = FitRectToArea(QRect(outer.topLeft(), taken + unknownFrame), area);
    outer.setSize(taken);
    MoveWindowFrame(window, outer.topLeft());
    for (QObject* child : window->children()) {
        if (auto* pending = dynamic_cast<FrameCorrection*>(child))
            pending->Cancel();
    }
    // Not framed yet: its frame may not be the one expected; mended once it is known.
    if (!framed && IsDecoratedWindow(window))
        new FrameCorrection(window, outer);
}

void FitWindowToScreen(QWidget* window)
{
    const QSize margins = FrameMargins(window);
    const QRect outer = WindowOuterGeometry(window);
    const QRect measured = outer.size() == window->size() ? QRect(outer.topLeft(), window->size() + margins) : outer;
    const QRect fitted = FitRectToArea(measured, AvailableArea(window, measured));
    if (fitted == measured)
        return;
    window->resize(std::max(1, fitted.width() - margins.width()), std::max(1, fitted.height() - margins.height()));
    MoveWindowFrame(window, fitted.topLeft());
}

namespace {

// Fits each window to its screen's work area as it is shown: a form laid out for a larger screen,
// or shown where it was left on a larger one, never opens with part of it off the screen.
class WindowsKeptOnScreen : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A show the window system sends (a window brought back from the task bar) is the user's own
        // window where the user left it: only the program's own shows are fitted.
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || widget->isMaximized() || widget->isFullScreen())
            return false;
        switch (widget->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool: {
            // A window the program has not placed is still placed by its own rules after this (a
            // dialog centred over its parent, within the screen): only its size is taken here.
            const bool placed = widget->testAttribute(Qt::WA_Moved);
            FitWindowToScreen(widget);
            if (!placed)
                widget->setAttribute(Qt::WA_Moved, false);
            break;
        }
        default:
            break;
        }
        return false;
    }
};

}  // namespace

void KeepWindowsOnScreen(QApplication& app)
{
    static const QString kName = QStringLiteral("zel-windows-kept-on-screen");
    if (app.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new WindowsKeptOnScreen(&app);
    filter->setObjectName(kName);
    app.installEventFilter(filter);
}

bool KeptWindowPlacement::Restore(QWidget* form)
{
    const bool result = LoadWindowPlacement(form->objectName(), width, height, left, top);
    ApplyWindowOuterGeometry(form, width, height, left, top);
    return result;
}

void KeptWindowPlacement::Save(const QWidget* form) const
{
    const QRect outer = WindowOuterGeometry(form);
    SaveWindowPositionIfChanged(form->objectName(), outer.width(), outer.height(), left, top, height, width,
                                outer.left(), outer.top());
}

}  // namespace zel
