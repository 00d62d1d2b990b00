// Visualizza: the read-only browser of the preserved electronic invoices.
#include "core/program_locale.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Visualizza");
    zel::UseItalianLocale(app);

    QMainWindow window;
    window.setWindowTitle("Visualizza");
    window.resize(900, 600);
    window.show();
    return app.exec();
}
