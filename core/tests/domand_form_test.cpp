/*
 * Drives TFormDomand, the question and message box, through its public widgets and checks what the
 * user would see and which answer comes back. Each check builds a request with MakeQuestionRequest
 * or MakeMessageRequest, hands it to Prepare, shows the form, and then uses keys, mouse or close()
 * before reading answer(). Prepare has to come before show, because the request decides which
 * buttons, images and check boxes appear. The form is shown without a modal loop, so the test
 * keeps control and can look at it while it is open.
 */
#include "core/domand_form.h"
#include "core/window_colours.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace zel {
namespace {

using DomandFormTest = test::ProgramFolderTest;

// The state of one button, used both for the expected table and for what the form really did. A
// button's left edge counts only when visible is true.
struct Shown {
    bool visible;
    int left;
};

// isVisibleTo tells whether the button would show once the form does, so a button hidden on
// purpose is told apart from one whose window is not yet up. x() is measured from the button's
// parent, not from the screen.
Shown Place(const TFormDomand& form, const QPushButton* button)
{
    return {button->isVisibleTo(&form), button->x()};
}

TEST_F(DomandFormTest, QuestionButtonsStandWhereTheLayoutPutsThem)
{
    // The left values of hidden buttons only fill the table: {false, 200} for tutti in the first
    // row is never compared.
    struct Case {
        bool withAll;
        bool withCancel;
        Shown si, no, tutti, annulla;
        const char* focused;
    };
    // The outermost visible buttons stay at 28 and 286 and the others share the room between. With
    // all four the step is 86: 28, 114, 200, 286. With three the middle one stands at 162, whether
    // the third is Tutti or Annulla. Focus goes to Annulla when it is there, otherwise to Si.
    const Case cases[] = {
        {false, false, {true, 28}, {true, 286}, {false, 200}, {false, 286}, "&Si"},
        {false, true, {true, 28}, {true, 162}, {false, 200}, {true, 286}, "&Annulla"},
        {true, false, {true, 28}, {true, 162}, {true, 286}, {false, 286}, "&Si"},
        {true, true, {true, 28}, {true, 114}, {true, 200}, {true, 286}, "&Annulla"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "withAll " << c.withAll << " withCancel " << c.withCancel);
        TFormDomand form;
        form.Prepare(MakeQuestionRequest("Domanda", "Procedo?", c.withAll, c.withCancel));
        form.show();
        // Focus is given by the window system once the window is up, so the focus checks below
        // would be unreliable without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.windowTitle(), "Domanda");
        EXPECT_EQ(form.Label1->text(), "Procedo?");
        for (auto [button, expected] : {std::pair{form.Button1_si, c.si}, std::pair{form.Button2_no, c.no},
                                        std::pair{form.Button3_tutti, c.tutti},
                                        std::pair{form.Button4_annulla, c.annulla}}) {
            const Shown actual = Place(form, button);
            EXPECT_EQ(actual.visible, expected.visible) << button->text().toStdString();
            if (expected.visible) {
                EXPECT_EQ(actual.left, expected.left) << button->text().toStdString();
            }
            // No button is the default by design; the focused one takes Enter.
            EXPECT_EQ(button->isDefault(), button->hasFocus()) << button->text().toStdString();
        }
        EXPECT_TRUE(form.Image1_pi->isVisibleTo(&form));
        EXPECT_FALSE(form.Image_Er->isVisibleTo(&form));
        // The 48 wide image is centred in the 392 wide box, at 172.
        EXPECT_EQ(form.Image1_pi->x(), (392 - 48) / 2);
        EXPECT_FALSE(form.CheckBox1->isVisibleTo(&form));
        EXPECT_FALSE(form.CheckBox2->isVisibleTo(&form));
        EXPECT_TRUE(form.Button1_si->isEnabled());
        // The focus widget is asked of the whole application and may be null; the assertion ends
        // the test before the next line uses it.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget())->text(), c.focused);
        form.close();
    }
}

TEST_F(DomandFormTest, RealKeysAnswerEnterWithTheFocusedButtonAndEscCancels)
{
    // The keys are sent in order and the last one must close the form with the given answer.
    struct Case {
        bool withAll;
        bool withCancel;
        std::vector<Qt::Key> keys;
        int answer;
    };
    // Return and Enter are two key codes in Qt, the main key and the keypad one, so both are
    // tried. With four buttons focus starts on Annulla, and Tab goes to Si, Tutti, No, which is
    // not the order from left to right: two Tabs and Return give kAnswerAll. Esc gives
    // kAnswerCancel even when no Annulla button is shown.
    const Case cases[] = {
        {false, false, {Qt::Key_Return}, kAnswerYes},
        {false, false, {Qt::Key_Enter}, kAnswerYes},
        {true, true, {Qt::Key_Return}, kAnswerCancel},
        {true, true, {Qt::Key_Tab, Qt::Key_Return}, kAnswerYes},
        {true, true, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, kAnswerAll},
        {true, true, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter}, kAnswerNo},
        {false, false, {Qt::Key_Escape}, kAnswerCancel},
        {true, true, {Qt::Key_Tab, Qt::Key_Escape}, kAnswerCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "withAll " << c.withAll << " withCancel " << c.withCancel << " keys "
                                        << c.keys.size() << " last " << c.keys.back());
        TFormDomand form;
        form.Prepare(MakeQuestionRequest("Domanda", "Procedo?", c.withAll, c.withCancel));
        form.Button1_si->setFocus();  // the answer must come from the focus the form gives on show
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (Qt::Key key : c.keys)
            test::RealKeyClick(&form, key);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.answer(), c.answer);
    }

    // A message box: its one button answers Enter.
    TFormDomand message;
    DomandRequest request = MakeQuestionRequest("Avviso", "Fatto.", false, false);
    // The question request brings Si and No; hiding No leaves the single button of a message.
    request.no.visible = false;
    message.Prepare(request);
    message.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&message));
    test::RealKeyClick(&message, Qt::Key_Return);
    EXPECT_FALSE(message.isVisible());
    EXPECT_EQ(message.answer(), kAnswerYes);
}

TEST_F(DomandFormTest, ButtonsAnswerAndClose)
{
    // Pointers to members name a button without needing a form, so the table can be built once and
    // applied to each new form with form.*member.
    const std::pair<int, QPushButton* TFormDomand::*> buttons[] = {
        {kAnswerYes, &TFormDomand::Button1_si},
        {kAnswerNo, &TFormDomand::Button2_no},
        {kAnswerAll, &TFormDomand::Button3_tutti},
        {kAnswerCancel, &TFormDomand::Button4_annulla},
    };
    for (const auto& [answer, member] : buttons) {
        TFormDomand form;
        // Both flags are true so that all four buttons are on show and can be clicked.
        form.Prepare(MakeQuestionRequest("", "?", true, true));
        form.show();
        QTest::mouseClick(form.*member, Qt::LeftButton);
        EXPECT_EQ(form.answer(), answer);
        EXPECT_FALSE(form.isVisible());
    }
    TFormDomand closed;
    closed.Prepare(MakeQuestionRequest("", "?", false, true));
    closed.show();
    closed.close();  // the system menu's close: Annulla
    EXPECT_EQ(closed.answer(), kAnswerCancel);
}

TEST_F(DomandFormTest, OkStaysDisabledUntilMessageReadIsTicked)
{
    // With both flags true the message shows Image_fr and two check boxes, and the only button
    // starts disabled.
    TFormDomand form;
    form.Prepare(MakeMessageRequest("", "Leggere con attenzione", true, true));
    form.show();
    EXPECT_EQ(form.Button1_si->text(), "&Ok");
    // Integer division: (392 - 81) / 2 is 155.
    EXPECT_EQ(form.Button1_si->x(), (392 - 81) / 2);
    EXPECT_FALSE(form.Button2_no->isVisibleTo(&form));
    EXPECT_TRUE(form.Image_fr->isVisibleTo(&form));
    EXPECT_FALSE(form.Image1_pi->isVisibleTo(&form));
    EXPECT_TRUE(form.CheckBox1->isVisibleTo(&form));
    EXPECT_TRUE(form.CheckBox2->isVisibleTo(&form));
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.Button1_si->isEnabled());

    // Ticking, clearing and ticking again shows that the button follows the box both ways. The
    // third click also matters for the end: a disabled button ignores the mouse, so no answer
    // would come.
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(form.Button1_si->isEnabled());
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    EXPECT_FALSE(form.Button1_si->isEnabled());
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    QTest::mouseClick(form.Button1_si, Qt::LeftButton);
    EXPECT_EQ(form.answer(), kAnswerYes);
}

TEST_F(DomandFormTest, ShowingAppliesTheWindowColours)
{
    // The lowest byte is red, so 0x0000FF must arrive as QColor(255, 0, 0), not as blue.
    WindowPanelColour = 0x0000FF;  // red
    TFormDomand form;
    form.Prepare(MakeMessageRequest("", "x", false, false));
    form.show();
    EXPECT_EQ(form.JvGradient1->startColour(), QColor(0xCC, 0xE1, 0xF7));
    EXPECT_EQ(form.JvGradient1->endColour(), QColor(0x0D, 0x3E, 0x93));
    EXPECT_EQ(form.Panel1n->palette().color(QPalette::Window), QColor(255, 0, 0));
}

// A long text is never cut: the box grows to it up to the screen, then the text scrolls whole.
TEST_F(DomandFormTest, ALongTextGrowsTheBoxAndScrollsBeyondTheScreen)
{
    // scrolls tells whether the text is expected to be taller than the room the box can get on the
    // test screen.
    struct Case {
        int lines;
        bool scrolls;
    };
    for (const Case c : {Case{1, false}, Case{12, false}, Case{200, true}}) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines");
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i)
            lines << QStringLiteral("Riga %1 dell'avviso di importazione: l'importo del file differisce").arg(i);
        TFormDomand form;
        form.Prepare(MakeMessageRequest(QStringLiteral("Attenzione"), lines.join(QChar('\n')), false, false));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_LE(form.height(), test::kCheckScreenHeight);
        EXPECT_LE(form.width(), test::kCheckScreenWidth);
        const QScrollBar* bar = form.TextScroll->verticalScrollBar();
        // A scroll bar's maximum is the part of the content that does not fit, so 0 means nothing
        // is hidden.
        if (c.scrolls) {
            EXPECT_GT(bar->maximum(), 0);
        } else {
            EXPECT_EQ(bar->maximum(), 0);
            // The whole text stands in the box.
            EXPECT_GE(form.TextScroll->viewport()->height(), form.Label1->heightForWidth(form.Label1->width()));
        }
        // One line needs no growth, so the box must keep its basic size.
        if (c.lines == 1) {
            EXPECT_EQ(form.size(), QSize(392, 230));
        }
        // The buttons stay centred in the box as it grows.
        EXPECT_NEAR(form.Button1_si->x() + form.Button1_si->width() / 2, form.width() / 2, 1);
        // The second call only builds the failure text; it runs when the list of faults is not
        // empty.
        EXPECT_TRUE(test::FormCheckFaults(&form).isEmpty()) << test::FormCheckFaults(&form).join('\n').toStdString();
        form.close();
    }
}

}  // namespace
}  // namespace zel
