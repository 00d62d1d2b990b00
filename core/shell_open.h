#pragma once

// Hand-offs to the desktop: files, folders, web addresses and programs opened by the user's default
// programs.

#include <QString>
#include <QUrl>

#include <functional>

namespace zel {

// Hands a file, folder or web address to the user's default program (the shell's "open" and
// "explore"); replaceable so that tests see what would be opened.
using ShellOpenHandler = std::function<bool(const QUrl& url)>;
void InstallShellOpenHandler(ShellOpenHandler handler);  // null brings back QDesktopServices
bool ShellOpenUrl(const QUrl& url);
// Opens a local file or folder with its default program.
bool ShellOpenPath(const QString& path);
// Starts a program through the shell. A word processor named as the program is replaced by the
// default program of the document given as parameter.
void ShellRunProgram(const QString& program, const QString& parameters, const QString& folder);

}  // namespace zel
