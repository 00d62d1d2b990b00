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
#include <QFileInfo>
#include <QMainWindow>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QFocusFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QLayout>
#include <QRegularExpression>
#include <QRubberBand>
#include <QScrollArea>
#include <QSet>
#include <QSizeGrip>
#include <QSplitter>
#include <QStackedLayout>
#include <QWindow>

#include <algorithm>
#include <cstring>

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
    else if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
        text += QStringLiteral(" \"") + label->text().left(40) + QLatin1Char('"');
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

// The layout part of the check. It walks the form's own containers and looks at the controls each
// one shows directly; what a Qt control draws inside itself (a combo box's editor, a table's
// headers and cell editors, a tab bar's arrows, the inside of Qt's own dialogs) is Qt's affair and
// is not walked. What counts, for every visible control of non-empty size:
// - overlapping: two children of one container whose rectangles share at least one pixel. Not
//   counted: a painted background under a control it holds whole (a plain widget or frame with no
//   controls of its own, lower in the stacking order), a panel of controls that the container's
//   layout does not place, raised over a laid-out container (a floating photo), the pages of a
//   stacked layout showing all its pages, a size grip, focus frame or rubber band (they are meant
//   to lie over the form);
// - clipped: a child that reaches outside its container's rectangle, except the content of a
//   scroll area (scrolled by design);
// - cut text: a button whose caption (with its icon) is wider or taller than the part of the
//   button the style gives to it, a label whose text (word-wrapped at its width when it wraps)
//   needs more room than the label has; labels showing a picture are not measured;
// - a push or tool button with no caption, no icon and no arrow (a colour swatch painted by its
//   style sheet shows its colour).
const char* QtClassOf(const QWidget* widget)
{
    for (const QMetaObject* meta = widget->metaObject(); meta; meta = meta->superClass()) {
        const char* name = meta->className();
        if (name[0] == 'Q' && !std::strchr(name, ':'))
            return name;
    }
    return "QWidget";
}

// The Qt classes whose children are the form's own controls, laid out by the form.
bool IsContainer(const QWidget* widget)
{
    static const QSet<QByteArray> containers = {
        "QWidget",    "QFrame",      "QGroupBox", "QDialog",        "QMainWindow", "QDialogButtonBox",
        "QToolBar",   "QStatusBar",  "QSplitter", "QStackedWidget", "QTabWidget",  "QScrollArea"};
    return containers.contains(QByteArray(QtClassOf(widget)));
}

bool Shown(const QWidget* widget)
{
    return !widget->isWindow() && widget->isVisible() && !widget->isHidden() && widget->width() > 0 &&
           widget->height() > 0;
}

// A plain widget or frame with nothing in it, lying under a control it holds whole: a painted
// background (a gradient, a bevel) that the control stands on.
bool Backdrop(const QWidget* under, const QWidget* over)
{
    const QByteArray type = QtClassOf(under);
    if ((type != "QWidget" && type != "QFrame") || !under->geometry().contains(over->geometry()))
        return false;
    for (QObject* child : under->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && Shown(widget))
            return false;
    }
    const QObjectList& stack = under->parentWidget()->children();
    return stack.indexOf(under) < stack.indexOf(over);
}

bool InLayout(const QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && InLayout(item->layout(), widget)))
            return true;
    }
    return false;
}

// A panel of controls placed by hand over a laid-out container and raised above what it covers: a
// floating panel, such as a photo beside a list.
bool FloatingPanel(const QWidget* over, const QWidget* under)
{
    const QWidget* container = over->parentWidget();
    if (!container->layout() || InLayout(container->layout(), over) || !IsContainer(over))
        return false;
    bool holdsControls = false;
    for (QObject* child : over->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && Shown(widget))
            holdsControls = true;
    }
    const QObjectList& stack = container->children();
    return holdsControls && stack.indexOf(over) > stack.indexOf(under);
}

// Widgets that are meant to lie over the others.
bool Overlay(const QWidget* widget)
{
    return qobject_cast<const QSizeGrip*>(widget) || qobject_cast<const QFocusFrame*>(widget) ||
           qobject_cast<const QRubberBand*>(widget);
}

QString Where(const QRect& r)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The protected style options of Qt's buttons, read as the buttons themselves paint.
template <typename Button, typename Option>
struct StyleOptionProbe : Button {
    static void Read(const Button* button, Option* option)
    {
        (button->*(&StyleOptionProbe::initStyleOption))(option);
    }
};

template <typename Button, typename Option>
void ReadOptions(const Button* button, Option* option)
{
    StyleOptionProbe<Button, Option>::Read(button, option);
}

QString PlainCaption(const QString& text)
{
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return plain.trimmed();
}

// The room a caption with an icon needs, as Qt's buttons measure it.
QSize CaptionSize(const QAbstractButton* button, const QString& text, const QIcon& icon, const QSize& iconSize)
{
    QSize size = text.isEmpty() ? QSize() : button->fontMetrics().size(Qt::TextShowMnemonic, text);
    if (!icon.isNull()) {
        size.setWidth(size.width() + iconSize.width() + (text.isEmpty() ? 0 : 4));
        size.setHeight(std::max(size.height(), iconSize.height()));
    }
    return size;
}

QString CutText(const QSize& need, const QRect& room)
{
    return QStringLiteral("its text needs %1 x %2 and has %3 x %4")
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

QStringList ButtonLayoutFaults(QAbstractButton* button)
{
    const QString name = Describe(button);
    auto* push = qobject_cast<QPushButton*>(button);
    auto* tool = qobject_cast<QToolButton*>(button);
    // A colour swatch shows its colour through its own style sheet.
    const bool swatch = button->styleSheet().contains(QLatin1String("background"));
    if ((push || tool) && PlainCaption(button->text()).isEmpty() && button->icon().isNull() &&
        !(tool && tool->arrowType() != Qt::NoArrow) && !swatch)
        return {name + (button->toolTip().isEmpty() ? QString() : QStringLiteral(" (hint \"%1\")").arg(button->toolTip())) +
                QStringLiteral(": a button with no caption and no icon")};
    if (button->text().isEmpty())
        return {};

    QStyle* style = button->style();
    QSize need;
    QRect room;
    if (push) {
        QStyleOptionButton option;
        ReadOptions(push, &option);
        need = CaptionSize(button, option.text, option.icon, option.iconSize);
        room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (push->menu())
            need.rwidth() += style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    } else if (auto* check = qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        ReadOptions(check, &option);
        need = CaptionSize(button, option.text, option.icon, option.iconSize);
        room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else if (auto* radio = qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        ReadOptions(radio, &option);
        need = CaptionSize(button, option.text, option.icon, option.iconSize);
        room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    } else if (tool) {
        QStyleOptionToolButton option;
        ReadOptions(tool, &option);
        const bool textShown = option.toolButtonStyle != Qt::ToolButtonIconOnly || option.icon.isNull();
        if (!textShown)
            return {};
        const bool iconShown = option.toolButtonStyle != Qt::ToolButtonTextOnly && !option.icon.isNull();
        need = button->fontMetrics().size(Qt::TextShowMnemonic, option.text);
        if (iconShown && option.toolButtonStyle == Qt::ToolButtonTextBesideIcon)
            need.rwidth() += option.iconSize.width() + 4;
        else if (iconShown && option.toolButtonStyle == Qt::ToolButtonTextUnderIcon)
            need.rheight() += option.iconSize.height() + 4;
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        room = button->rect().adjusted(frame, frame, -frame, -frame);
        if (tool->menu() || (tool->defaultAction() && tool->defaultAction()->menu()))
            room.setRight(room.right() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
    } else {
        return {};
    }
    if (need.width() > room.width() || need.height() > room.height())
        return {name + QStringLiteral(": ") + CutText(need, room)};
    return {};
}

QStringList LabelLayoutFaults(QLabel* label)
{
    if (label->text().isEmpty() || !label->pixmap().isNull() || label->movie() || !label->picture().isNull())
        return {};
    QSize need = label->minimumSizeHint();
    if (label->wordWrap())
        need = QSize(0, label->heightForWidth(label->width()));
    if (need.width() > label->width() || need.height() > label->height())
        return {Describe(label) + QStringLiteral(": ") + CutText(need, label->rect())};
    return {};
}

// The children of a container that are the form's controls.
QList<QWidget*> Controls(QWidget* container)
{
    QList<QWidget*> controls;
    if (auto* scroll = qobject_cast<QScrollArea*>(container)) {
        if (scroll->widget() && Shown(scroll->widget()))
            controls << scroll->widget();
        return controls;
    }
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && Shown(widget))
            controls << widget;
    }
    return controls;
}

void CollectLayoutFaults(QWidget* container, QStringList& faults)
{
    const QList<QWidget*> controls = Controls(container);
    const bool scrolled = qobject_cast<QScrollArea*>(container);
    auto* stack = qobject_cast<QStackedLayout*>(container->layout());
    const bool stackedAll = stack && stack->stackingMode() == QStackedLayout::StackAll;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* control = controls[i];
        if (!scrolled && !container->rect().contains(control->geometry()))
            faults << QStringLiteral("%1: at %2, outside %3 (%4)")
                          .arg(Describe(control), Where(control->geometry()), Describe(container),
                               Where(container->rect()));
        for (qsizetype j = i + 1; j < controls.size() && !stackedAll; ++j) {
            QWidget* other = controls[j];
            if (Overlay(control) || Overlay(other) || !control->geometry().intersects(other->geometry()) ||
                Backdrop(control, other) || Backdrop(other, control) || FloatingPanel(control, other) ||
                FloatingPanel(other, control))
                continue;
            faults << QStringLiteral("%1 at %2 overlaps %3 at %4")
                          .arg(Describe(control), Where(control->geometry()), Describe(other),
                               Where(other->geometry()));
        }
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            faults << ButtonLayoutFaults(button);
        else if (auto* label = qobject_cast<QLabel*>(control))
            faults << LabelLayoutFaults(label);
        if (IsContainer(control))
            CollectLayoutFaults(control, faults);
    }
}

// The smallest screen the program is used on: every form fits it and shows its fields at a usable
// width there, a text box at least this many characters (or its maximum length when shorter).
constexpr int kSmallScreenWidth = 1024;
constexpr int kSmallScreenHeight = 768;
constexpr int kUsableFieldCharacters = 6;

// What makes a form wider than the small screen: from the form down, the item of each layout whose
// least width is the largest, until a row whose items together make the width (no one of them
// taking most of it); that row is named with the least width of each item.
QString ItemName(QLayoutItem* item)
{
    if (QWidget* widget = item->widget())
        return Describe(widget);
    if (QLayout* layout = item->layout())
        return QString::fromLatin1(layout->metaObject()->className()) + QStringLiteral(" of ")
               + QString::number(layout->count()) + QStringLiteral(" items");
    return QStringLiteral("spacing");
}

int LeastWidth(const QWidget* widget)
{
    return widget->minimumWidth() > 0 ? widget->minimumWidth() : widget->minimumSizeHint().width();
}

QString WidestRow(QWidget* form)
{
    QLayout* layout = form->layout();
    QStringList path;
    for (int depth = 0; layout && depth < 30; ++depth) {
        const int total = layout->totalMinimumSize().width();
        QLayoutItem* widest = nullptr;
        int widestWidth = -1;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (!item || item->isEmpty())
                continue;
            const int width = item->minimumSize().width();
            if (width > widestWidth) {
                widest = item;
                widestWidth = width;
            }
        }
        if (!widest)
            break;
        if (widestWidth * 10 < total * 7) {
            QStringList items;
            for (int i = 0; i < layout->count(); ++i) {
                QLayoutItem* item = layout->itemAt(i);
                if (item && !item->isEmpty())
                    items << QStringLiteral("%1 (%2)").arg(ItemName(item)).arg(item->minimumSize().width());
            }
            path << QStringLiteral("a row %1 wide of: %2").arg(total).arg(items.join(QStringLiteral(", ")));
            break;
        }
        path << QStringLiteral("%1 (%2)").arg(ItemName(widest)).arg(widestWidth);
        if (QWidget* widget = widest->widget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll && scroll->widget())
                widget = scroll->widget();
            // A splitter lays out its panes without a layout: the widest pane is followed.
            while (auto* splitter = qobject_cast<QSplitter*>(widget)) {
                QStringList panes;
                QWidget* widestPane = nullptr;
                for (int i = 0; i < splitter->count(); ++i) {
                    QWidget* pane = splitter->widget(i);
                    if (!pane->isVisibleTo(splitter))
                        continue;
                    const int width = LeastWidth(pane);
                    panes << QStringLiteral("%1 (%2)").arg(Describe(pane)).arg(width);
                    if (!widestPane || width > LeastWidth(widestPane))
                        widestPane = pane;
                }
                path << QStringLiteral("panes ") + panes.join(QStringLiteral(", "));
                if (!widestPane)
                    break;
                widget = widestPane;
            }
            // A tab widget's pages are in its page stack.
            if (auto* tabs = qobject_cast<QTabWidget*>(widget))
                if (auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    widget = stack;
            layout = widget->layout();
        } else {
            layout = widest->layout();
        }
    }
    return path.join(QStringLiteral(" > "));
}

// Where a control sits: its containers up to the form, and the caption of its row when it has one.
QString Placement(QWidget* control)
{
    QStringList chain;
    for (QWidget* up = control->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_")))
            chain.prepend(up->objectName());
    QString caption;
    QWidget* parent = control->parentWidget();
    if (parent) {
        // The label that names it, or the nearest label at its left on its line.
        int nearest = 1 << 30;
        for (auto* label : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->buddy() == control) {
                caption = label->text();
                break;
            }
            const QRect g = label->geometry();
            if (!label->isVisible() || g.right() > control->x() || g.bottom() < control->y()
                || g.top() > control->geometry().bottom())
                continue;
            if (control->x() - g.right() < nearest) {
                nearest = control->x() - g.right();
                caption = label->text();
            }
        }
    }
    QString text = chain.join(QLatin1Char('/'));
    if (!caption.isEmpty())
        text += QStringLiteral(" after \"%1\"").arg(caption.left(40));
    return text;
}

// The width part of the check, on the smallest screen the program is used on (1024 x 768): a form
// larger than that is brought down to it (as the window placement does), and every page of its tab
// widgets is looked at in turn. What counts:
// - a form whose least size does not fit that screen;
// - a text box too narrow for its text: it shows fewer than six characters of the font, or fewer
//   than its maximum length when that is shorter (a two-letter code needs two);
// - a scrolled form page whose content is wider than its view, so that the fields at its right
//   are seen only by scrolling sideways.
int ShownCharacters(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins margins = edit->textMargins();
    // QLineEdit keeps two pixels of its own on either side of the text.
    const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - margins.left()
                     - margins.right() - 4;
    return room / std::max(1, edit->fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

void CollectFieldWidthFaults(QWidget* container, QStringList& faults)
{
    for (QWidget* control : Controls(container)) {
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            const int needed = std::min(edit->maxLength(), kUsableFieldCharacters);
            const int shown = ShownCharacters(edit);
            if (shown < needed)
                faults << QStringLiteral("%1 (%2): %3 pixels wide, it shows %4 of the %5 characters a field needs")
                              .arg(Describe(edit), Placement(edit))
                              .arg(edit->width())
                              .arg(std::max(shown, 0))
                              .arg(needed);
            continue;
        }
        if (auto* scroll = qobject_cast<QScrollArea*>(control); scroll && scroll->widget()) {
            const int content = scroll->widgetResizable() ? scroll->widget()->minimumSizeHint().width()
                                                          : scroll->widget()->width();
            if (scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && content > scroll->viewport()->width())
                faults << QStringLiteral("%1: its content is %2 wide in a view of %3 (widest: %4)")
                              .arg(Describe(scroll))
                              .arg(content)
                              .arg(scroll->viewport()->width())
                              .arg(WidestRow(scroll->widget()));
        }
        if (IsContainer(control))
            CollectFieldWidthFaults(control, faults);
    }
}

void SettleLayouts()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QStringList SmallScreenFaults(QWidget* form)
{
    QStringList faults;
    const QSize small(kSmallScreenWidth, kSmallScreenHeight);
    const QSize frame = form->frameGeometry().size() - form->size();
    const QSize room = small - frame;
    const QSize least = form->minimumSize().expandedTo(form->layout() ? form->layout()->totalMinimumSize() : QSize());
    if (least.width() > room.width() || least.height() > room.height()) {
        faults << QStringLiteral("%1: its least size %2 x %3 does not fit the %4 x %5 screen (widest: %6)")
                      .arg(Describe(form))
                      .arg(least.width() + frame.width())
                      .arg(least.height() + frame.height())
                      .arg(small.width())
                      .arg(small.height())
                      .arg(WidestRow(form));
        return faults;
    }
    const QSize before = form->size();
    const QSize fitted = before.boundedTo(room);
    if (fitted != before) {
        form->resize(fitted);
        SettleLayouts();
    }
    QStringList seen;
    const auto collect = [&] {
        QStringList found;
        CollectFieldWidthFaults(form, found);
        for (const QString& fault : found)
            if (!seen.contains(fault))
                seen << fault;
    };
    collect();
    // ZEL_SMALL_SCREEN_GRABS names a folder for a picture of each form as the small screen shows it.
    if (const QString folder = qEnvironmentVariable("ZEL_SMALL_SCREEN_GRABS"); !folder.isEmpty()) {
        QString name = form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className())
                                                    : form->objectName();
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
        QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = folder + QLatin1Char('/') + name + QLatin1Char('_') + QString::number(n) + QStringLiteral(".png");
        form->grab().save(path);
    }
    // Each page of each tab widget in turn, without its handlers (nothing of the form runs).
    for (QTabWidget* tabs : form->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible() || tabs->window() != form)
            continue;
        // The page stack is turned directly: the tab bar and the form hear nothing of it.
        auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (!stack)
            continue;
        const int current = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            if (i == current || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            stack->setCurrentIndex(i);
            SettleLayouts();
            collect();
        }
        stack->setCurrentIndex(current);
        SettleLayouts();
    }
    faults << seen;
    if (fitted != before) {
        form->resize(before);
        SettleLayouts();
    }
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

QStringList SmallScreenFormFaults(QWidget* form)
{
    form = form->window();
    if (!form->isVisible())
        form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return {Describe(form) + QStringLiteral(": the window is not shown")};
    return SmallScreenFaults(form);
}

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

    // Qt's own dialogs (file, message, colour) are laid out by Qt.
    if (IsContainer(form)) {
        CollectLayoutFaults(form, faults);
        faults << SmallScreenFaults(form);
    }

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

void TypeOverDateField(QWidget* field, const QString& text)
{
    QWidget* window = field->window();
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QLineEdit* line = field->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    RealClick(line, QPoint(line->width() / 2, line->height() / 2));
    EXPECT_EQ(QApplication::focusWidget(), field);
    RealKeyClick(QApplication::focusWidget(), Qt::Key_End);
    RealKeyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
    if (text.isEmpty())
        RealKeyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    RealKeyClicks(QApplication::focusWidget(), text);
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
