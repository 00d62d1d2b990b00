#include "shell/program_main.h"

#include "core/program_locale.h"
#include "core/startup_forms.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "shell/startup_state.h"

#include <QApplication>

namespace zel {

int ProgramMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zel10"));
    UseItalianLocale(app);
    InstallProgramServices();

    TForm1 form;
    StartInfo info;
    info.executablePath = QApplication::applicationFilePath();
    info.arguments = QApplication::arguments().mid(1);
    form.FormCreate(info);
    // No application display name: the desktop would add it to every caption, the main window's
    // already beginning with it ("ZEL 10 - ... — ZEL 10").

    for (const StartupForm& shared : StartupForms())
        shared.create();

    form.show();
    if (form.HasClosed())
        return 0;
    return app.exec();
}

}  // namespace zel
