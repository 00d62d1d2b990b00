#include "testsupport/form_check.h"

#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QDialog>
#include <QMainWindow>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace zel::test {

namespace {

QString Describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char(' ') + widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        text += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    return text;
}

// Records the press and release that reach a button, and keeps the release from it, so that the
// check proves the click would arrive without running what the button does.
class ClickCatcher : public QObject {
public:
    bool pressed = false;
    bool released = false;
    bool downAtRelease = false;
    bool releaseInside = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = static_cast<QAbstractButton*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressed = true;
            return false;
        case QEvent::MouseButtonRelease:
            released = true;
            downAtRelease = button->isDown();
            releaseInside = button->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        default:
            return false;
        }
    }
};

// A button clipped by a scrolled view is reached by scrolling, not at once.
bool InsideScrolledView(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return true;
    }
    return false;
}

// Whether a signal of the button has a receiver; the test asks what only the object itself may.
struct SignalProbe : QObject {
    static bool Connected(const QObject* object, const QMetaMethod& signal)
    {
        return (object->*(&SignalProbe::isSignalConnected))(signal);
    }
};

bool HasHandler(QAbstractButton* button)
{
    if (button->isCheckable() || button->group())
        return true;  // a state read by the form, not a command
    if (auto* push = qobject_cast<QPushButton*>(button); push && push->menu())
        return true;
    if (auto* tool = qobject_cast<QToolButton*>(button); tool && (tool->defaultAction() || tool->menu()))
        return true;
    for (const QMetaMethod& signal :
         {QMetaMethod::fromSignal(&QAbstractButton::clicked), QMetaMethod::fromSignal(&QAbstractButton::pressed),
          QMetaMethod::fromSignal(&QAbstractButton::released), QMetaMethod::fromSignal(&QAbstractButton::toggled)}) {
        if (SignalProbe::Connected(button, signal))
            return true;
    }
    return false;
}

// Where a user clicks the button: its centre, or for a check box or radio button the middle of
// its box and label, the part that takes the click when the button is wider than its text.
QPoint ClickPoint(QAbstractButton* button)
{
    const bool check = qobject_cast<QCheckBox*>(button);
    if (!check && !qobject_cast<QRadioButton*>(button))
        return button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect area = button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, button);
    return (area.isValid() ? area.intersected(button->rect()) : button->rect()).center();
}

QStringList ButtonFaults(QWidget* form, QAbstractButton* button)
{
    QStringList faults;
    const QString name = Describe(button);
    const QPoint centre = button->mapTo(form, ClickPoint(button));

    for (const QWidget* widget = button; widget; widget = widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            faults << name + QStringLiteral(": ") + Describe(widget) + QStringLiteral(" is transparent for the mouse");
            return faults;
        }
        if (widget == form)
            break;
    }

    QWidget* found = form->childAt(centre);
    if (found != button && !button->isAncestorOf(found)) {
        if (InsideScrolledView(button))
            return faults;
        faults << name + QStringLiteral(": the widget at its centre (%1,%2 in a %3 x %4 window) is ")
                             .arg(centre.x())
                             .arg(centre.y())
                             .arg(form->width())
                             .arg(form->height()) +
                      Describe(found);
        return faults;
    }

    if (!HasHandler(button))
        faults << name + QStringLiteral(": nothing handles its click");

    // A button with a menu opens it on the press, in a loop of its own; being the widget under
    // the point is what the check can prove for it.
    const auto* push = qobject_cast<QPushButton*>(button);
    const auto* tool = qobject_cast<QToolButton*>(button);
    if ((push && push->menu()) || (tool && tool->menu()) ||
        (tool && tool->defaultAction() && tool->defaultAction()->menu()))
        return faults;

    QWindow* window = form->windowHandle();
    if (!window) {
        faults << name + QStringLiteral(": the form has no window");
        return faults;
    }
    // An auto-repeating button (a tab bar's scroll arrow) repeats its click while held; on a busy
    // machine the repeat can scroll it to the end and disable it before the release arrives.
    const bool repeats = button->autoRepeat();
    button->setAutoRepeat(false);
    ClickCatcher catcher;
    button->installEventFilter(&catcher);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre);
    button->removeEventFilter(&catcher);
    button->setAutoRepeat(repeats);
    if (button->isDown())
        button->setDown(false);
    if (!catcher.pressed || !catcher.released)
        faults << name + QStringLiteral(": a real click does not reach it");
    else if (!catcher.downAtRelease || !catcher.releaseInside)
        faults << name + QStringLiteral(": a real click does not press it");
    return faults;
}

QRect ScreenArea(const QWidget* form)
{
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    QRect area(0, 0, kCheckScreenWidth, kCheckScreenHeight);
    if (screen)
        area = area.intersected(screen->availableGeometry());
    return area;
}

std::vector<ListedForm>& Listing()
{
    static std::vector<ListedForm> forms;
    return forms;
}

}  // namespace

QStringList FormCheckFaults(QWidget* form)
{
    QStringList faults;
    if (!form)
        return {QStringLiteral("no form")};
    form = form->window();
    if (!form->isVisible())
        form->show();
    if (!QTest::qWaitForWindowExposed(form))
        faults << Describe(form) + QStringLiteral(": the window is not shown");

    const QRect area = ScreenArea(form);
    const QRect frame = form->frameGeometry();
    if (frame.width() > area.width() || frame.height() > area.height())
        faults << QStringLiteral("%1: %2 x %3 does not fit the %4 x %5 screen")
                      .arg(Describe(form))
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(area.width())
                      .arg(area.height());
    else if (!area.contains(frame))
        faults << QStringLiteral("%1: placed at %2,%3, off the screen")
                      .arg(Describe(form))
                      .arg(frame.x())
                      .arg(frame.y());

    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        // A tool bar puts the buttons that do not fit into its extension menu: they are hidden there
        // (flagged hidden while still marked visible) and reached through the extension button.
        if (!button->isVisible() || button->isHidden() || !button->isEnabled() || button->window() != form)
            continue;
        if (button->width() <= 0 || button->height() <= 0)
            continue;
        faults << ButtonFaults(form, button);
        if (!form->isVisible())
            break;
    }
    return faults;
}

FormListing::FormListing(std::initializer_list<ListedForm> forms)
{
    for (const ListedForm& form : forms)
        Listing().push_back(form);
}

FormListing::FormListing(const std::vector<ListedForm>& forms)
{
    for (const ListedForm& form : forms)
        Listing().push_back(form);
}

const std::vector<ListedForm>& ListedForms()
{
    return Listing();
}

void RealClick(QWidget* widget, QPoint pos, Qt::MouseButton button)
{
    if (pos.isNull())
        pos = widget->rect().center();
    QWidget* form = widget->window();
    QTest::mouseClick(form->windowHandle(), button, Qt::NoModifier, widget->mapTo(form, pos));
}

void RealDoubleClick(QWidget* widget, QPoint pos)
{
    if (pos.isNull())
        pos = widget->rect().center();
    QWidget* form = widget->window();
    const QPoint at = widget->mapTo(form, pos);
    // A press after a click within the double-click time is what the system reports as a double click.
    QTest::mousePress(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at, 1);
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at, 1);
}

void RealKeyClick(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget->window()->windowHandle(), key, modifiers);
}

void RealKeyClicks(QWidget* widget, const QString& text)
{
    QWindow* window = widget->window()->windowHandle();
    for (const QChar c : text) {
        const Qt::Key key = c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key(c.unicode());
        QTest::sendKeyEvent(QTest::Click, window, key, QString(c), Qt::NoModifier);
    }
}

namespace {

class ListedFormCheck : public ProgramFolderTest, public ::testing::WithParamInterface<int> {};

TEST_P(ListedFormCheck, ButtonsTakeRealClicksAndTheWindowFitsTheScreen)
{
    const ListedForm& listed = ListedForms().at(static_cast<std::size_t>(GetParam()));
    SCOPED_TRACE(listed.name.toStdString());
    QWidget* form = listed.open();
    if (!form)
        GTEST_SKIP() << listed.name.toStdString() << " is not built or not checked yet";
    QPointer<QWidget> shown = form->window();
    const QStringList faults = FormCheckFaults(shown);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    if (shown)
        shown->hide();
    if (shown && !listed.shared && !shown->parent())
        delete shown.data();
}

std::vector<int> ListedFormIndexes()
{
    std::vector<int> indexes;
    for (std::size_t i = 0; i < ListedForms().size(); ++i)
        indexes.push_back(static_cast<int>(i));
    return indexes;
}

std::string ListedFormTestName(const ::testing::TestParamInfo<int>& info)
{
    QString name = ListedForms().at(static_cast<std::size_t>(info.param)).name;
    for (QChar& c : name) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    return name.toStdString();
}

}  // namespace

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ListedFormCheck);
INSTANTIATE_TEST_SUITE_P(EveryListedForm, ListedFormCheck, ::testing::ValuesIn(ListedFormIndexes()),
                         ListedFormTestName);

void CheckFormsLeftOpen()
{
    static std::vector<QPointer<QWidget>> checked;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !(qobject_cast<QDialog*>(widget) || qobject_cast<QMainWindow*>(widget)))
            continue;
        if (std::find(checked.begin(), checked.end(), widget) != checked.end())
            continue;
        checked.emplace_back(widget);
        const QStringList faults = FormCheckFaults(widget);
        EXPECT_TRUE(faults.isEmpty()) << "form left open: " << faults.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace zel::test
