// zel10: the management program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("zel10");

    QMainWindow window;
    window.setWindowTitle("zel10");
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
