// Visualizza: the read-only browser of the preserved electronic invoices of one year folder.
#include "core/program_locale.h"
#include "core/window_positions.h"
#include "viewer/viewer_files.h"
#include "viewer/viewer_main_window.h"
#include "viewer/viewer_messages.h"

#include <QApplication>

// In the checked build undefined behaviour traps where it happens: the sanitizer reports the trap
// with the stack that reached it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "handle_sigill=1";
}
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Visualizza");
    zel::UseItalianLocale(app);
    zel::KeepWindowsOnScreen(app);
    zel::viewer::InstallViewerMessages();
    zel::viewer::ViewerProgramPath = QApplication::applicationFilePath();

    zel::viewer::TForm1 window;
    window.show();
    return app.exec();
}
