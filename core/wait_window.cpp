/*
 * Shows one small window with a running clock, a message and an optional progress bar while long
 * work keeps the program from its message loop. ShowWaitWindow starts a run, the update routines
 * change it (or start it when none is on), and HideWaitWindow ends it. The form, g_shown, the
 * start time and the wait cursor are shared by all of them. Updates handle pending events, so a
 * click can hide the window in the middle of the work; the next update then opens it again.
 */
#include "core/wait_window.h"

#include "core/clock.h"
#include "core/dialog_parts.h"
#include "core/form_holder.h"
#include "core/global_state.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <optional>

namespace zel {

namespace {

constexpr int kClientWidth = 477;
constexpr int kClientHeight = 98;
constexpr int kBarHeight = 22;
constexpr int kClockIntervalMs = 1000;
constexpr int kBarColour = 0x933E0D;  // the gradient end colour
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

FormHolder<TFormMessaggio> g_form;
// Tells whether a run is on, not whether the window is visible: it stays true while
// WaitWindowAside hides the window.
bool g_shown = false;
// Held from the wait window's first show until it is hidden.
std::optional<WaitCursor> g_waitCursor;
// Set anew by every ShowWaitWindow, also when the window is already open, so the elapsed time
// counts from the latest call.
QDateTime g_startTime;

// Calls may repeat: the cursor is taken once however many times a run is shown, and one release
// gives it back.
void SetWaitCursor(bool on)
{
    if (on && !g_waitCursor)
        g_waitCursor.emplace();
    else if (!on)
        g_waitCursor.reset();
}

StateResetRegistration g_waitWindowReset([] { FreeWaitWindow(); });

// round(done * 100 / total), half to even.
int ProgressPosition(int done, int total)
{
    // 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. The product is made in double
    // because done * 100 would overflow an int from about 21.5 million on. total must not be 0;
    // the callers test it first.
    return static_cast<int>(std::nearbyint(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

void ProcessPendingEvents()
{
    QCoreApplication::processEvents();
}

}  // namespace

// ---- TFormMessaggio

TFormMessaggio::TFormMessaggio(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormMessaggio"));
    setWindowTitle(QStringLiteral("Messaggio"));
    setModal(false);
    setFixedSize(kClientWidth, kClientHeight);
    setCursor(Qt::WaitCursor);

    LabelTitolo = new QLabel(this);
    LabelTitolo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelTitolo->setWordWrap(true);
    QPalette titlePalette = LabelTitolo->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::blue);
    LabelTitolo->setPalette(titlePalette);
    LabelTitolo->setGeometry(2, 2, 473, 18);

    LabelMessaggio = new QLabel(this);
    LabelMessaggio->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelMessaggio->setWordWrap(true);
    QFont messageFont = LabelMessaggio->font();
    messageFont.setPixelSize(13);
    LabelMessaggio->setFont(messageFont);
    // The height is 98 - 22 - 22 - 2 = 52, so the message ends at 74, just above the bar that
    // starts at 76.
    LabelMessaggio->setGeometry(2, 22, 473, kClientHeight - 22 - kBarHeight - 2);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(0, kClientHeight - kBarHeight, kClientWidth, kBarHeight);
    ProgressBar1->setVisible(false);

    Timer_Crono = new QTimer(this);
    Timer_Crono->setInterval(kClockIntervalMs);
    connect(Timer_Crono, &QTimer::timeout, this, &TFormMessaggio::Timer_CronoTimer);

    // A press on a label or on the bar reaches the filter first, so a click anywhere inside the
    // window hides it.
    for (QWidget* part : {static_cast<QWidget*>(LabelTitolo), static_cast<QWidget*>(LabelMessaggio),
                          static_cast<QWidget*>(ProgressBar1)})
        part->installEventFilter(this);
}

void TFormMessaggio::FormShow()
{
    SetWidgetBackground(this, WindowFormColour);
    Timer_Crono->start();
    QPalette barPalette = ProgressBar1->palette();
    barPalette.setColor(QPalette::Highlight, ColourFromWindowsValue(kBarColour));
    ProgressBar1->setPalette(barPalette);
    if (IsTranslationActive()) {
        setWindowTitle(TranslateMessage(windowTitle()));
        LabelTitolo->setText(TranslateText(LabelTitolo->text()));
    }
}

void TFormMessaggio::FormClose()
{
    Timer_Crono->stop();
}

void TFormMessaggio::Timer_CronoTimer()
{
    // hide() does not stop the timer, so it can fire while WaitWindowAside keeps the window out of
    // sight.
    if (!isVisible())
        return;
    ShowClockText();
    // Painted at once: an update() would only be queued, and the running work may not get to the
    // queue soon.
    repaint();
    ProcessPendingEvents();
}

void TFormMessaggio::ShowClockText()
{
    // A clock set back during the run would give a negative time, so the elapsed time stops at 0.
    const QDateTime now = CurrentDateTime();
    // Measured on the full date and time, so a run across midnight keeps growing.
    const qint64 elapsed = g_startTime.isValid() ? std::max<qint64>(0, g_startTime.msecsTo(now)) : 0;
    // The remainder keeps the value within an int and within one day: after 25 hours the line
    // shows 1 hour.
    LabelTitolo->setText(QStringLiteral("Attendere ... ") + FormatSystemTime(now.time()) + QStringLiteral(" - ")
                         + FormatSystemTime(QTime(0, 0).addMSecs(static_cast<int>(elapsed % kDayMs))));
}

void TFormMessaggio::FormClick()
{
    HideWaitWindow();
}

void TFormMessaggio::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormMessaggio::closeEvent(QCloseEvent* event)
{
    // Every close passes here, that of HideWaitWindow included, and stops the clock until the next
    // FormShow.
    FormClose();
    QDialog::closeEvent(event);
    // Closed through the system menu: the same as a click.
    g_shown = false;
}

void TFormMessaggio::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    FormClick();
}

bool TFormMessaggio::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        FormClick();
        // The press ends here; passed on to the dialog, it would run FormClick a second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Routines

namespace {

// The work that follows a wait window does not return to the message loop: a window the window
// manager has not mapped yet would stay empty (black) until it does, for the whole start or the
// whole posting. A window just shown is waited for, briefly, taking no input and no timers, at the
// start as within the message loop (a posting run from a menu).
void WaitUntilExposed(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed())
        return;
    QElapsedTimer waited;
    waited.start();
    // Half a second is the limit, so a window that is never exposed cannot hold up the work.
    while (!handle->isExposed() && waited.elapsed() < 500) {
        QGuiApplication::sync();
        QCoreApplication::sendPostedEvents(window);
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        const bool handled = dispatcher
            && dispatcher->processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                         | QEventLoop::X11ExcludeTimers);
        // The events just handled often include the exposure itself: no pause then.
        if (!handled && !handle->isExposed())
            QThread::msleep(5);
    }
}

}  // namespace

// Shows message as it is; the routines below translate it first. With the window already open,
// only the text, the bar and the start time change, and the window keeps its place.
void ShowWaitWindow(const QString& message, bool withProgress)
{
    // Owned by the run, not by a window that may close before it.
    g_form.Get();
    SetWaitCursor(true);
    g_startTime = CurrentDateTime();
    g_form->LabelMessaggio->setText(message);
    g_form->ProgressBar1->setVisible(withProgress);
    g_form->ProgressBar1->setValue(0);
    if (!g_shown) {
        // Never an empty window: the clock line is there from the first paint, not a second later.
        g_form->ShowClockText();
        // Centred on the active window, unless that is the wait window itself. With no active
        // window the position is left as it is.
        if (const QWidget* main = QApplication::activeWindow(); main && main != g_form.Existing())
            g_form->move(main->geometry().center() - g_form->rect().center());
        g_form->show();
        // Set before the wait below, which handles events, so that a call made from there finds
        // the run already on.
        g_shown = true;
        WaitUntilExposed(&g_form.Get());
    }
    g_form->repaint();
}

void ShowWaitMessage(const QString& message)
{
    ShowWaitWindow(TranslateText(message), false);
}

void ShowWaitMessageWithProgress(const QString& message, bool withProgress)
{
    ShowWaitWindow(TranslateText(message), withProgress);
}

// Only message is translated; suffix is added as it is, so it suits text that must not be
// translated, such as a name or a number.
void ShowWaitMessageWithSuffix(const QString& message, const QString& suffix)
{
    ShowWaitWindow(TranslateText(message) + suffix, false);
}

void ShowWaitMessageWithSuffixAndProgress(const QString& message, const QString& suffix)
{
    ShowWaitWindow(TranslateText(message) + suffix, true);
}

void UpdateWaitProgress(const QString& message, int done, int total)
{
    if (!g_shown) {
        // Opens the window with the bar at 0; done is first shown by the next call.
        ShowWaitWindow(message, total > 0);
        return;
    }
    if (total <= 0) {
        g_form->LabelMessaggio->setText(message);
        g_form->repaint();
    } else {
        const int position = ProgressPosition(done, total);
        // Repaints only when the percentage changes, so a loop over 10,000 records can call this
        // for each one and paint about 100 times. A new message also waits for that change.
        if (position != g_form->ProgressBar1->value()) {
            g_form->LabelMessaggio->setText(message);
            g_form->ProgressBar1->setValue(ClampInt(position, 0, 100));
            g_form->repaint();
        }
    }
    // May deliver a click that hides the window, so code after this call must not count on the
    // window still being open.
    ProcessPendingEvents();
}

void UpdateWaitProgressOnly(int done, int total)
{
    if (!g_shown) {
        ShowWaitWindow(QString(), total > 0);
        return;
    }
    if (total <= 0)
        return;
    const int position = ProgressPosition(done, total);
    // The bar only moves forward here: a lower percentage is ignored, while UpdateWaitProgress
    // would move it back.
    if (position > g_form->ProgressBar1->value()) {
        g_form->ProgressBar1->setValue(ClampInt(position, 0, 100));
        g_form->repaint();
        ProcessPendingEvents();
    }
}

void SetWaitText(const QString& message)
{
    // A total of 0 changes the text and leaves the bar alone; with no window open, it opens one
    // without a bar.
    UpdateWaitProgress(message, 0, 0);
}

void SetWaitTextTranslated(const QString& message)
{
    SetWaitText(TranslateText(message));
}

void SetWaitTextTranslatedWithSuffix(const QString& message, const QString& suffix)
{
    SetWaitText(TranslateText(message) + suffix);
}

void HideWaitWindow()
{
    if (g_shown && g_form)
        g_form->close();
    // Outside the test above, because a window closed through the system menu has cleared g_shown
    // but still holds the cursor.
    SetWaitCursor(false);
    g_shown = false;
    ProcessPendingEvents();
}

void FreeWaitWindow()
{
    if (g_form) {
        // Destroying the form does not go through closeEvent, so the timer is stopped by hand
        // first. Unlike HideWaitWindow, this handles no pending events.
        g_form->FormClose();
        g_form.Reset();
    }
    g_shown = false;
    SetWaitCursor(false);
}

// Takes the window and the wait cursor away for the life of this object and notes which of them it
// took. One created while another is alive finds nothing to take and so restores nothing.
WaitWindowAside::WaitWindowAside()
{
    if (g_shown && g_form && g_form->isVisible()) {
        // hide() instead of close(), because closeEvent would clear g_shown and end the run.
        g_form->hide();
        hidden_ = true;
    }
    if (g_waitCursor) {
        SetWaitCursor(false);
        cursor_ = true;
    }
}

WaitWindowAside::~WaitWindowAside()
{
    // If the run ended in the meantime, nothing is brought back. Otherwise the start time is
    // unchanged, so the elapsed time includes the pause.
    if (!g_shown || !g_form)
        return;
    if (cursor_)
        SetWaitCursor(true);
    if (hidden_) {
        g_form->show();
        WaitUntilExposed(&g_form.Get());
        g_form->repaint();
    }
}

TFormMessaggio* WaitWindowForm()
{
    return g_form.Existing();
}

bool IsWaitWindowShown()
{
    return g_shown;
}

}  // namespace zel
