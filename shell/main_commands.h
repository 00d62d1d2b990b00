#pragma once

// The commands of the main window. Every menu item, tool button and outlook button names a command
// by its typed identifier; the table holds the rows every subsystem registers at start (see
// core/command_registry.h) and maps each identifier to the one handler that runs it, the refresh
// that follows and the program-log line it writes. Tests substitute the handlers.

#include "core/command_registry.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zel {

class TForm1;

// The table in use; the state reset brings back the rows the subsystems register.
CommandTable& MainCommands();
void RestoreDefaultMainCommands();
// The rows of every subsystem, and the faults of their registration.
CommandRegistry ProgramCommands();

// The row's name of a command ("cli.nuovo"); "?" and the numbers for one without a row.
QString CommandName(CommandId id);

// What is wrong with the commands the window places: a placed identifier without a row, or a
// fault of the registration. The start refuses to go on with any.
QStringList CheckPlacedCommands(const TForm1& form);

// The refresh that follows a command; tests watch it through their own.
using CommandRefreshRunner = std::function<void(TForm1& form, CommandRefresh refresh)>;
CommandRefreshRunner& CommandRefreshes();
void RunCommandRefresh(TForm1& form, CommandRefresh refresh);

// Runs a command: guard, handler, log line, refresh.
void RunMainCommand(TForm1& form, CommandId id, int tag = 0);

// Writes text with its code into the program log when RecordEditorSaved is set.
void LogMenuCommand(bool flag, const QString& text, int code);

}  // namespace zel
