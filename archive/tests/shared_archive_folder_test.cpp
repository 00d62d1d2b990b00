// Programs as separate processes on one archive folder, each from a program folder of its own (a
// second station installed beside the first): a single-user program has the folder alone, the
// stations of a multi-user installation share it, and a program refused writes nothing there. The
// folder's lock dies with the process that held it.

#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "testsupport/child_process.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <map>
#include <unistd.h>

namespace zel {
namespace {

// A program folder of its own (Dati/Sys, Altri/Tmp) whose archive folder is `archives`, installed
// in the mode given as station `station`, as the settings dialog leaves it.
void InstallProgram(const QString& folder, const QString& archives, bool multiUser, int station)
{
    ResetRegisteredState();
    QDir().mkpath(folder + "Dati/Sys");
    QDir().mkpath(folder + "Altri/Tmp");
    QDir().mkpath(archives);
    SetProgramFileFolderOverride(folder);
    SetProgramFolders();
    SetSystemParameterDefaults();
    SetWorkingFoldersUnder(archives);
    StationNumber = station;
    StationName = QStringLiteral("Postazione%1").arg(station);
    SaveSystemParameters();
    ASSERT_TRUE(SaveInstallationChoice({multiUser, 5}));
    ResetRegisteredState();
}

// Opens the workspace of the program folder as the program does; reports "open" and stays, or
// what it was told and "done" when its start was refused.
int ProgramOnTheFolder(const QStringList& arguments)
{
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    SetProgramFileFolderOverride(arguments.value(0));
    StartWorkspace();
    if (ExitRequested)
        return test::ChildReportTextsAndDone(host.texts());
    test::ChildReport(QStringLiteral("open"));
    for (;;)
        ::pause();
}

test::ChildRoutineRegistration g_program("program-on-the-folder", ProgramOnTheFolder);

// Every file under the folder with its bytes.
std::map<QString, QByteArray> FolderBytes(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files[file.fileName()] = file.readAll();
    }
    return files;
}

class SharedArchiveFolderTest : public test::ProgramFolderTest {
protected:
    void TearDown() override
    {
        CloseWorkspace();
        SetProgramFileFolderOverride(QString());
        ProgramFolderTest::TearDown();
    }

    QString shared() const { return base() + "Comune/"; }
    QString first() const { return base() + "Prima/"; }
    QString second() const { return base() + "Seconda/"; }
};

TEST_F(SharedArchiveFolderTest, AFolderInUseIsRefusedUnlessBothAreStations)
{
    struct Case {
        const char* what;
        bool firstMulti;
        int firstStation;
        bool secondMulti;
        int secondStation;
        const char* refusal;  // empty: the second program opens
    };
    const Case cases[] = {
        {"two single-user programs", false, 1, false, 1, "due programmi in modalità monoutente"},
        {"a single-user program beside stations", true, 1, false, 1, "in uso da postazioni in multiutenza"},
        {"a station beside a single-user program", false, 1, true, 2, "in uso da un altro programma in modalità"},
        {"two stations", true, 1, true, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(shared()).removeRecursively();
        InstallProgram(first(), shared(), c.firstMulti, c.firstStation);
        InstallProgram(second(), shared(), c.secondMulti, c.secondStation);
        test::ChildProcess program;
        ASSERT_TRUE(program.Start("program-on-the-folder", {first()}));
        ASSERT_TRUE(program.WaitForReports(1, 120000));
        ASSERT_EQ(program.Reports(), QStringList{"open"});
        const auto before = FolderBytes(shared());

        ResetRegisteredState();
        test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
        host.SetDefaultAnswer(kAnswerNo);
        SetWaitSecondsHandler([](double) {});
        SetProgramFileFolderOverride(second());
        StartWorkspace();
        const QString told = host.texts().join(" | ");
        if (*c.refusal) {
            EXPECT_TRUE(ExitRequested);
            ASSERT_EQ(host.texts().size(), 1) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.refusal))) << told.toStdString();
            EXPECT_TRUE(told.contains("Utilità -> Dati Sistema -> Archivi (Multiutenza)")) << told.toStdString();
            EXPECT_TRUE(told.contains("\"Attivare la multiutenza\"")) << told.toStdString();
            // Not a byte of the other program's folder was written.
            EXPECT_TRUE(FolderBytes(shared()) == before);
        } else {
            EXPECT_FALSE(ExitRequested) << told.toStdString();
            EXPECT_TRUE(host.texts().isEmpty()) << told.toStdString();
            CloseWorkspace();
        }

        // The first program dies without closing anything: its lock goes with it.
        program.Kill();
        ResetRegisteredState();
        test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerNo);
        SetWaitSecondsHandler([](double) {});
        SetProgramFileFolderOverride(second());
        StartWorkspace();
        EXPECT_FALSE(ExitRequested);
        CloseWorkspace();
    }
}

// A second program started with the number of a running station opens nothing of the shared
// multi-user state: the server's slot file and register stay as the running server keeps them, and
// the clash is known at once.
TEST_F(SharedArchiveFolderTest, ASecondProgramWithTheServersNumberLeavesTheSharedFilesAlone)
{
    InstallProgram(first(), shared(), true, 1);
    InstallProgram(second(), shared(), true, 1);
    test::ChildProcess server;
    ASSERT_TRUE(server.Start("program-on-the-folder", {first()}));
    ASSERT_TRUE(server.WaitForReports(1, 120000));
    ASSERT_EQ(server.Reports(), QStringList{"open"});
    const auto before = FolderBytes(shared());
    ASSERT_TRUE(before.count(shared() + "InfoMuCf.dat"));

    ResetRegisteredState();
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerNo);
    SetWaitSecondsHandler([](double) {});
    SetProgramFileFolderOverride(second());
    StartWorkspace();
    EXPECT_FALSE(HoldsStationAliveLock());
    EXPECT_TRUE(StationNumberHeldElsewhere());
    for (const char* name : {"InfoMu.dat", "InfoMuCf.dat", "InfoMuSt.dat"}) {
        const QString file = shared() + name;
        if (before.count(file)) {
            EXPECT_EQ(FolderBytes(shared())[file], before.at(file)) << name;
        }
    }
    server.Kill();
    EXPECT_FALSE(StationNumberHeldElsewhere());
}

// The first station to start on a new archive folder creates the standard archives before the
// shared slot file exists: closing them frees slots in no file, which neither waits for the network
// nor asks about it.
TEST_F(SharedArchiveFolderTest, AStationsFirstStartOnANewFolderNeitherWaitsNorAsks)
{
    InstallProgram(first(), shared(), true, 1);
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    double waited = 0;
    SetWaitSecondsHandler([&waited](double seconds) { waited += seconds; });
    SetProgramFileFolderOverride(first());
    StartWorkspace();
    EXPECT_FALSE(ExitRequested);
    EXPECT_TRUE(host.texts().isEmpty()) << host.texts().join(" | ").toStdString();
    EXPECT_EQ(waited, 0);
    EXPECT_TRUE(QFile::exists(shared() + "InfoMu.dat"));
}

}  // namespace
}  // namespace zel
