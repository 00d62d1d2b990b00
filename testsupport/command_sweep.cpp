#include "testsupport/command_sweep.h"

#include "core/hook_defaults.h"
#include "testsupport/scripted_dialog_host.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace zel::test {

namespace {

QString CaptionOf(const QString& text, const QString& toolTip, const QString& objectName)
{
    QString caption = QString(text).remove(QLatin1Char('&')).simplified();
    if (caption.isEmpty())
        caption = toolTip.simplified();
    if (caption.isEmpty())
        caption = objectName;
    return caption;
}

bool AnsweredNotAvailable(const ScriptedDialogHost& host, std::size_t from)
{
    for (std::size_t i = from; i < host.shown().size(); ++i)
        if (host.shown()[i].request.text.contains(QLatin1String("Funzione non ancora disponibile")))
            return true;
    return false;
}

}  // namespace

CommandSweep SweepFormCommands(QWidget* form, const ScriptedDialogHost& host, const QStringList& skip,
                               const std::function<void()>& before)
{
    CommandSweep result;
    // The sweep looks for placeholders: a window of an owner above that this test program lacks
    // stays its hook's stand-in, quietly.
    QuietHookStandIns();
    // Taken first: a command may rebuild menus or delete widgets, which then are passed over.
    std::vector<QPointer<QAction>> actions;
    for (QAction* action : form->findChildren<QAction*>())
        if (!action->menu() && !action->isSeparator())
            actions.emplace_back(action);
    std::vector<QPointer<QAbstractButton>> buttons;
    // Qt's own buttons and those that only drop down a menu (whose actions are run above) are left
    // alone: their click waits in the menu's own loop.
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (button->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->menu())
            continue;
        if (auto* push = qobject_cast<QPushButton*>(button); push && push->menu())
            continue;
        buttons.emplace_back(button);
    }

    auto run = [&](const QString& caption, auto&& command) {
        if (caption.isEmpty() || skip.contains(caption))
            return;
        if (before)
            before();
        const std::size_t shown = host.shown().size();
        // Names each command before it runs, to find one that never returns.
        if (qEnvironmentVariableIsSet("ZEL_SWEEP_TRACE"))
            fprintf(stderr, "sweep: %s\n", qPrintable(caption));
        command();
        QApplication::processEvents();
        result.swept << caption;
        if (AnsweredNotAvailable(host, shown))
            result.notAvailable << caption;
    };
    for (const QPointer<QAction>& action : actions) {
        if (!action || !action->isEnabled() || !action->isVisible())
            continue;
        run(CaptionOf(action->text(), action->toolTip(), action->objectName()), [&] {
            if (action)
                action->trigger();
        });
    }
    for (const QPointer<QAbstractButton>& button : buttons) {
        // What the user can reach: a hidden button is no command of the form as it stands.
        if (!button || !button->isEnabled() || !button->isVisibleTo(form))
            continue;
        run(CaptionOf(button->text(), button->toolTip(), button->objectName()), [&] {
            if (button)
                button->click();
        });
    }
    result.notAvailable.removeDuplicates();
    return result;
}

}  // namespace zel::test
