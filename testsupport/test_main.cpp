// Test programs run offscreen with a QApplication, and never in the user's home. Started with
// --zel-child they run a child routine of a test instead (testsupport/child_process.h).
#include "core/hook_defaults.h"
#include "core/program_locale.h"
#include "testsupport/child_process.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + "/zel10-home-XXXXXX");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toLocal8Bit());
    QDir(home.path()).mkpath("runtime");
    QFile::setPermissions(home.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toLocal8Bit());

    // The offscreen screen is the 1280 x 800 display that every form must fit.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = home.path() + "/screen.json";
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1280, "height": 800,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            file.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
        }
    }

    QApplication app(argc, argv);
    // As the programs start: Italian dates and Qt dialogs.
    zel::UseItalianLocale(app);
    const int childResult = zel::test::RunChildRoutineIfAsked(argc, argv);
    if (childResult >= 0)
        return childResult;
    ::testing::InitGoogleMock(&argc, argv);
    // A hook's default that runs is a hook its owner (or the test) left uninstalled.
    zel::SetUnsetHookReporter([](const QString& hook) {
        ADD_FAILURE() << "The hook " << hook.toStdString() << " was used before its owner installed it";
    });
    return RUN_ALL_TESTS();
}
