#pragma once

// The sweep of a form's commands: every enabled, visible action of its menus and bars triggered and
// every enabled button the form shows clicked, one after the other, with the answers of the scripted
// dialog host. It tells which of them answered "Funzione non ancora disponibile", the message of the
// parts of the program not built yet, so that a test can hold them to the list that docs/limitations.md gives.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zel::test {

class ScriptedDialogHost;

struct CommandSweep {
    QStringList swept;         // the caption of every command run, in order
    QStringList notAvailable;  // those that answered "Funzione non ancora disponibile"
};

// Runs every command of the form except those whose caption is in skip, each after before (which
// can put the form back where the commands should find it). A command's caption is its text
// without "&", else its tool tip, else its object name. Modal forms the commands open are the
// installed modal runner's business; the caller refuses them.
CommandSweep SweepFormCommands(QWidget* form, const ScriptedDialogHost& host, const QStringList& skip = {},
                               const std::function<void()>& before = {});

}  // namespace zel::test
