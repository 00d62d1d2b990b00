/*
 * Passes files, folders, web addresses and programs to the desktop through one chain:
 * ShellRunProgram picks a path, ShellOpenPath makes it a file URL, and ShellOpenUrl gives that to
 * the installed handler or, without one, to QDesktopServices.
 */
#include "core/shell_open.h"


#include "core/clock.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/rtf_document.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

#include <set>

namespace zel {

namespace {

ShellOpenHandler g_shellOpenHandler;

// A state reset drops the installed handler, so later opens reach the real desktop again.
StateResetRegistration g_shellOpenReset([] { g_shellOpenHandler = nullptr; });

}  // namespace

void InstallShellOpenHandler(ShellOpenHandler handler)
{
    g_shellOpenHandler = std::move(handler);
}

bool ShellOpenUrl(const QUrl& url)
{
    // An installed handler decides alone: when it returns false, the desktop is not tried.
    if (g_shellOpenHandler)
        return g_shellOpenHandler(url);
    return QDesktopServices::openUrl(url);
}

bool ShellOpenPath(const QString& path)
{
    return ShellOpenUrl(QUrl::fromLocalFile(FindExistingPath(path)));
}

void ShellRunProgram(const QString& program, const QString& parameters, const QString& folder)
{
    // The shell opens the document with its default program; without one the program itself.
    QString target = IsBlank(parameters) ? program : parameters;
    // Only a relative target uses the folder, or the current directory when that is blank; an
    // absolute one ignores both.
    if (QFileInfo(NativePath(target)).isRelative()) {
        const QString base = IsBlank(folder) ? QDir::currentPath() : folder;
        target = JoinFolderAndName(base, target);
    }
    // The result is dropped, so callers do not learn of a failed open.
    ShellOpenPath(target);
}

}  // namespace zel
