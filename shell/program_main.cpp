#include "shell/program_main.h"

#include "core/program_locale.h"
#include "core/window_positions.h"
#include "core/slot_file.h"
#include "core/startup_forms.h"
#include "core/wait_window.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "shell/startup_state.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace zel {

namespace {

// The main window is the program: once it has closed, the program ends, whatever other window (the
// wait window, a form kept for the whole run) is still on the screen.
class EndWithMainWindow : public QObject {
public:
    explicit EndWithMainWindow(TForm1& form) : form_(form) { form.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &form_ && event->type() == QEvent::Hide && form_.HasClosed()) {
            HideWaitWindow();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    TForm1& form_;
};

}  // namespace

int ProgramMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zel10"));
    UseItalianLocale(app);
    KeepWindowsOnScreen(app);
    InstallProgramServices();

    StartInfo info;
    info.executablePath = QApplication::applicationFilePath();
    info.arguments = QApplication::arguments().mid(1);
    return RunProgram(info);
}

int RunProgram(const StartInfo& info)
{
    TForm1 form;
    form.FormCreate(info);
    // A start refused before the window is shown (another copy, an archive folder open in the other
    // mode) ends here: nothing stays on the screen or in the process table.
    if (ExitRequested) {
        HideWaitWindow();
        return 0;
    }
    EndWithMainWindow endWithMainWindow(form);
    // No application display name: the desktop would add it to every caption, the main window's
    // already beginning with it ("ZEL 10 - ... — ZEL 10").

    for (const StartupForm& shared : StartupForms())
        shared.create();

    form.show();
    if (form.HasClosed()) {
        HideWaitWindow();
        return 0;
    }
    return QApplication::exec();
}

}  // namespace zel
