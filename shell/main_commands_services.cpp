#include "shell/main_commands_services.h"

#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/shared_names.h"
#include "shell/startup_state.h"

#include <QProcess>

namespace zel {

namespace {

MainCommandServiceHooks DefaultServices()
{
    MainCommandServiceHooks hooks;
    hooks.StartProgram = [](const QString& path) {
        if (!QProcess::startDetached(path, {}))
            ShowError(QStringLiteral("Impossibile avviare il programma ") + path);
    };
    hooks.ShowCalculator = [] {
        // pending: the calculator of the core services is not in the program yet.
    };
    hooks.ShowInfoPage = [](int /*page*/, const QString& /*missingMessage*/) {
        // pending: the information pages of the core services are not in the program yet.
    };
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

void RestoreDefaultMainCommandServices()
{
    Installed() = DefaultServices();
}

QString ManualPdfPath()
{
    return GetHelpPagesFolderFile(MainEditionBranding ? QStringLiteral("Manuale.pdf") : QStringLiteral("ManualeO.pdf"));
}

QString ProductSheetPdfPath()
{
    return GetHelpPagesFolderFile(MainEditionBranding ? QStringLiteral("CaratteristicheZel.pdf")
                                                      : QStringLiteral("CaratteristicheOlvo.pdf"));
}

}  // namespace zel
