#include "core/clock.h"
#include "core/dialog_parts.h"
#include "core/domand_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/wait_window.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QWindow>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace zel {
namespace {

using WaitWindowTest = test::ProgramFolderTest;

QString Message()
{
    return WaitWindowForm()->LabelMessaggio->text();
}

int Bar()
{
    return WaitWindowForm()->ProgressBar1->value();
}

bool BarShown()
{
    return WaitWindowForm()->ProgressBar1->isVisibleTo(WaitWindowForm());
}

TEST_F(WaitWindowTest, OneWindowCreatedOnFirstUseAndReused)
{
    EXPECT_EQ(WaitWindowForm(), nullptr);
    ShowWaitWindow("Caricamento", true);
    TFormMessaggio* form = WaitWindowForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IsWaitWindowShown());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Messaggio");
    EXPECT_EQ(Message(), "Caricamento");
    EXPECT_TRUE(BarShown());
    EXPECT_TRUE(form->Timer_Crono->isActive());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    UpdateWaitProgress("x", 30, 100);
    ShowWaitMessageWithSuffix("Ordinamento", " Clienti");  // replaces, resets the bar
    EXPECT_EQ(WaitWindowForm(), form);
    EXPECT_EQ(Message(), "Ordinamento Clienti");
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(Bar(), 0);

    HideWaitWindow();  // one hide whatever number of shows came before
    EXPECT_FALSE(IsWaitWindowShown());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Timer_Crono->isActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WaitWindowForm(), form);

    FreeWaitWindow();
    EXPECT_EQ(WaitWindowForm(), nullptr);
    HideWaitWindow();  // nothing shown: only the cursor
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WaitWindowTest, ProgressMovesTheBarAndTheMessageTogether)
{
    ShowWaitWindow("Inizio", true);
    UpdateWaitProgress("Elemento 50", 50, 200);
    EXPECT_EQ(Bar(), 25);
    EXPECT_EQ(Message(), "Elemento 50");

    UpdateWaitProgress("Elemento 51", 51, 200);  // 25.5 rounds to the even 26
    EXPECT_EQ(Bar(), 26);
    UpdateWaitProgress("Elemento 52", 52, 200);  // 26: unchanged, so the message stays
    EXPECT_EQ(Message(), "Elemento 51");

    UpdateWaitProgress("Solo testo", 7, 0);
    EXPECT_EQ(Message(), "Solo testo");
    EXPECT_EQ(Bar(), 26);

    UpdateWaitProgress("Oltre", 300, 100);
    EXPECT_EQ(Bar(), 100);
    UpdateWaitProgress("Indietro", -5, 100);
    EXPECT_EQ(Bar(), 0);

    SetWaitText("Testo");
    EXPECT_EQ(Message(), "Testo");
}

TEST_F(WaitWindowTest, RoundingIsHalfToEven)
{
    ShowWaitWindow("", true);
    UpdateWaitProgress("a", 1, 8);  // 12.5
    EXPECT_EQ(Bar(), 12);
    UpdateWaitProgress("b", 3, 8);  // 37.5
    EXPECT_EQ(Bar(), 38);
}

TEST_F(WaitWindowTest, ProgressOnlyNeverMovesBack)
{
    ShowWaitWindow("Copia", true);
    UpdateWaitProgressOnly(60, 100);
    EXPECT_EQ(Bar(), 60);
    UpdateWaitProgressOnly(40, 100);
    EXPECT_EQ(Bar(), 60);
    UpdateWaitProgressOnly(90, 0);
    EXPECT_EQ(Bar(), 60);
    UpdateWaitProgressOnly(500, 100);
    EXPECT_EQ(Bar(), 100);
    EXPECT_EQ(Message(), "Copia");
}

TEST_F(WaitWindowTest, AnUpdateWhileHiddenShowsTheWindowAgain)
{
    ShowWaitWindow("Primo", true);
    UpdateWaitProgress("a", 50, 100);
    QTest::mouseClick(WaitWindowForm()->LabelMessaggio, Qt::LeftButton);  // a click hides it
    EXPECT_FALSE(IsWaitWindowShown());
    EXPECT_FALSE(WaitWindowForm()->isVisible());

    UpdateWaitProgress("Ancora", 70, 100);
    EXPECT_TRUE(IsWaitWindowShown());
    EXPECT_EQ(Message(), "Ancora");
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(Bar(), 0);  // shown afresh, the position comes with the next update

    HideWaitWindow();
    UpdateWaitProgress("Senza barra", 1, 0);
    EXPECT_TRUE(IsWaitWindowShown());
    EXPECT_FALSE(BarShown());

    HideWaitWindow();
    UpdateWaitProgressOnly(5, 10);
    EXPECT_EQ(Message(), "");
    EXPECT_TRUE(BarShown());
}

TEST_F(WaitWindowTest, ClockShowsNowAndTheElapsedTimeAcrossMidnight)
{
    PinClock(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30)));
    ShowWaitMessage("Attesa");
    AdvancePinnedClock(95 * 1000);
    WaitWindowForm()->Timer_CronoTimer();
    EXPECT_EQ(WaitWindowForm()->LabelTitolo->text(), "Attendere ... 00:01:05 - 00:01:35");

    // A new show restarts the clock.
    ShowWaitMessage("Di nuovo");
    AdvancePinnedClock(2000);
    WaitWindowForm()->Timer_CronoTimer();
    EXPECT_EQ(WaitWindowForm()->LabelTitolo->text(), "Attendere ... 00:01:07 - 00:00:02");
    EXPECT_EQ(WaitWindowForm()->Timer_Crono->interval(), 1000);
}

// A wait shown by a posting run from a menu, inside the message loop, as at the start before it:
// when the work goes on the window is on the screen with its lines drawn, never empty.
TEST_F(WaitWindowTest, TheWindowIsShownAndDrawnBeforeTheWorkGoesOn)
{
    for (const bool insideTheLoop : {false, true}) {
        SCOPED_TRACE(insideTheLoop ? "inside the message loop" : "before it");
        FreeWaitWindow();
        bool exposed = false;
        QString title;
        const auto show = [&] {
            ShowWaitMessage("Registrazione");
            // The work goes on from here without returning to the loop.
            exposed = WaitWindowForm()->windowHandle() && WaitWindowForm()->windowHandle()->isExposed();
            title = WaitWindowForm()->LabelTitolo->text();
        };
        if (insideTheLoop) {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                show();
                loop.quit();
            });
            loop.exec();
        } else {
            show();
        }
        EXPECT_TRUE(exposed);
        EXPECT_TRUE(title.startsWith("Attendere ... ")) << title.toStdString();
        EXPECT_EQ(Message(), "Registrazione");
        HideWaitWindow();
    }
}

// A question asked during a long run: the wait window is off the screen and the cursor an arrow
// while the real question box takes a mouse click; both come back for the rest of the run.
TEST_F(WaitWindowTest, AQuestionDuringAWaitIsAnsweredWithTheMouseAndTheWaitComesBack)
{
    ShowWaitMessage("Contabilizzazione in corso");
    bool waitOnScreen = true;
    bool hourglass = true;
    QWidget* underTheMouse = nullptr;
    dialogs().QueueScript([&](const DomandRequest& request) {
        waitOnScreen = WaitWindowForm()->isVisible();
        hourglass = QApplication::overrideCursor() != nullptr;
        TFormDomand box;
        box.Prepare(request);
        box.show();
        QApplication::processEvents();
        underTheMouse = QApplication::widgetAt(box.Button2_no->mapToGlobal(box.Button2_no->rect().center()));
        test::RealClick(box.Button2_no);
        return DomandResult{box.answer(), false};
    });
    EXPECT_FALSE(AskYesNo("Confermi la contabilizzazione"));
    EXPECT_FALSE(waitOnScreen);
    EXPECT_FALSE(hourglass);
    EXPECT_NE(underTheMouse, static_cast<QWidget*>(WaitWindowForm()));
    EXPECT_EQ(dialogs().last().result.answer, kAnswerNo);
    EXPECT_TRUE(WaitWindowForm()->isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // A form asked for meanwhile as well; a wait ended inside does not come back.
    test::ScriptModalForm<QDialog>([&](QDialog&) {
        waitOnScreen = WaitWindowForm()->isVisible();
        HideWaitWindow();
        return QDialog::Accepted;
    });
    QDialog form;
    ShowFormModal(form);
    InstallModalFormRunner(nullptr);
    EXPECT_FALSE(waitOnScreen);
    EXPECT_FALSE(WaitWindowForm()->isVisible());
    EXPECT_FALSE(IsWaitWindowShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WaitWindowTest, AWaitCursorGivesBackOnlyItsOwnCursor)
{
    // A cursor of another owner below: no release, however repeated, may take it away.
    QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        WaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        wait.release();
        wait.release();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        wait.resume();
        wait.resume();
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace zel
