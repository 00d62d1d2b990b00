/*
 * Supplies the default routines behind the main window's outside services and keeps the installed
 * set, which callers reach by reference and may replace hook by hook.
 */
#include "shell/main_commands_services.h"

#include "core/calculator.h"
#include "core/global_state.h"
#include "core/information_pages.h"
#include "core/message_dialogs.h"
#include "core/shared_names.h"

#include <QProcess>

namespace zel {

namespace {

MainCommandServiceHooks DefaultServices()
{
    MainCommandServiceHooks hooks;
    hooks.StartProgram = [](const QString& path) {
        // startDetached returns false when the program could not be started; the user then sees
        // the path that failed.
        if (!QProcess::startDetached(path, {}))
            ShowError(QStringLiteral("Impossibile avviare il programma ") + path);
    };
    hooks.ShowCalculator = [] { ShowCalculator(QString(), false); };
    hooks.ShowInfoPage = [](int page, const QString& missingMessage) { ShowInfoPage(page, missingMessage); };
    return hooks;
}

MainCommandServiceHooks& Installed()
{
    static MainCommandServiceHooks hooks = DefaultServices();
    return hooks;
}

StateResetRegistration resetServices([] { RestoreDefaultMainCommandServices(); });

}  // namespace

MainCommandServiceHooks& MainCommandServices()
{
    return Installed();
}

// Replaces all the hooks at once, including those a test left untouched.
void RestoreDefaultMainCommandServices()
{
    Installed() = DefaultServices();
}

}  // namespace zel
