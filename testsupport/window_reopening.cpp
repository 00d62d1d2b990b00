/*
 * Opens and closes a window repeatedly and collects the frame reported at each opening, so that a
 * test can compare them. FramesOverReopenings runs the loop with the caller's open and close
 * functions; the other public functions build closers for it, one of which wraps another closer
 * and runs it twice. Events are let through before state is read, because showing, moving and
 * closing take effect partly through queued events. A failed assertion inside a closer ends that
 * closer only, not the loop.
 */
#include "testsupport/window_reopening.h"

#include "core/window_positions.h"
#include "testsupport/scripted_dialog_host.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace zel {

extern QSize& LastFrameMargins;

namespace test {

namespace {

void Settle()
{
    // Handling one event can post others, so a single pass may not be enough.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QRect ReportedFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    // Without a native window there is no frame to report, and the result is a null rectangle.
    return handle ? handle->frameGeometry() : QRect();
}

}  // namespace

WindowCloser ClickToClose(std::function<QAbstractButton*(QWidget& window)> button)
{
    return [button](QWidget& window) {
        // Looked up at each close, since every opening may bring a new window object.
        QAbstractButton* target = button(window);
        ASSERT_TRUE(target && target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
    };
}

WindowCloser CloseFromTitleBar()
{
    return [](QWidget& window) {
        ASSERT_TRUE(window.windowHandle());
        window.windowHandle()->close();
    };
}

WindowCloser PressEscape()
{
    return [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); };
}

WindowCloser CloseAfterACancelledQuestion(ScriptedDialogHost& host, std::function<void(QWidget& window)> change,
                                          WindowCloser close, int answer)
{
    // The host is captured by reference and must outlive the closer.
    return [&host, change, close, answer](QWidget& window) {
        change(window);
        Settle();
        QFile file(GetWindowPositionFileName(window.objectName()));
        const bool existed = file.exists();
        const QByteArray kept = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        // Counted from here, as the host may hold earlier dialogs: with 2 shown before, the
        // cancelled close must bring 3 and the second close 4.
        const std::size_t asked = host.shown().size();

        host.QueueAnswer(kAnswerCancel);
        close(window);
        Settle();
        EXPECT_TRUE(window.isVisible()) << "closed although the question was cancelled";
        EXPECT_EQ(host.shown().size(), asked + 1) << "questions at the cancelled close";
        EXPECT_EQ(file.exists(), existed) << "place file made at a cancelled close";
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(file.readAll(), kept) << "place file written at a cancelled close";
            file.close();
        }

        host.QueueAnswer(answer);
        // The window may be deleted by this close, so it is not touched afterwards.
        close(window);
        Settle();
        EXPECT_EQ(host.shown().size(), asked + 2) << "questions at the close";
        // A question that was never asked would leave its answer queued for some later dialog.
        EXPECT_EQ(host.pendingAnswers(), 0u);
    };
}

std::vector<QRect> FramesOverReopenings(const WindowReopening& reopening, int times, const QRect& movedTo)
{
    std::vector<QRect> frames;
    for (int opening = 0; opening < times; ++opening) {
        if (reopening.newRun)
            LastFrameMargins = QSize();
        std::unique_ptr<QWidget> window = reopening.open();
        // The caller sees a failed opening as fewer frames than times.
        if (!window)
            return frames;
        // A kept window is given back to the program however the opening ends.
        struct GiveBack {
            std::unique_ptr<QWidget>& window;
            bool kept;
            ~GiveBack()
            {
                // giveBack is declared after window and so destroyed first: the release comes
                // before the pointer could delete the window.
                if (kept)
                    window.release();
            }
        } giveBack{window, reopening.keptByTheProgram};
        if (!window->isVisible())
            window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return frames;
        Settle();
        // Only the first opening is moved; the later frames show where the window comes back by
        // itself.
        if (opening == 0 && movedTo.isValid()) {
            ApplyWindowOuterGeometry(window.get(), movedTo.width(), movedTo.height(), movedTo.left(), movedTo.top());
            Settle();
        }
        frames.push_back(ReportedFrame(*window));
        // The client area lies within the frame, the frame's margins around it.
        const QMargins margins = window->windowHandle()->frameMargins();
        // For example, a frame at 100,100 of 800 x 600 with margins of 20 at the top and 1
        // elsewhere leaves a client area at 101,120 of 798 x 579.
        EXPECT_EQ(window->geometry(), frames.back().marginsRemoved(margins)) << "opening " << opening + 1;
        window->activateWindow();
        window->setFocus();
        Settle();
        // Becomes null if closing deletes the window, which keeps the checks below from reading
        // freed memory.
        QPointer<QWidget> closing = window.get();
        reopening.close(*window);
        // Waits up to 50 times 5 ms for a close that finishes late.
        for (int i = 0; i < 50 && closing && closing->isVisible(); ++i)
            QTest::qWait(5);
        EXPECT_TRUE(!closing || !closing->isVisible()) << "opening " << opening + 1 << ": not closed";
        // The window is already deleted, so the owning pointer must let go or it would delete it a
        // second time.
        if (!closing)
            window.release();
    }
    return frames;
}

}  // namespace test
}  // namespace zel
