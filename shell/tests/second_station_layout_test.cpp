// The README's second station, followed word for word on two program folders laid out as
// scripts/run lays them out: the first station's "Dati/Archivi" linked as the second one's before its
// first start. Each station is a program of its own (a child process) that opens its folder; what one
// writes in the archives the other reads.

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/archive_load.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "shell/program_services.h"
#include "testsupport/child_process.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace zel {
namespace {

// "<folder> [customer]": opens the folder as the program does at its start, adds the customer when
// one is named, and tells where its archives are and which customers it sees.
int StationRun(const QStringList& arguments)
{
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    InstallProgramServices();
    SetProgramFileFolderOverride(arguments.value(0));
    StartWorkspace();
    if (ExitRequested || !CustomersArchive)
        return test::ChildReportTextsAndDone(host.texts() << QStringLiteral("exit"));
    RecArchivio* customers = CustomersArchive.get();
    const QString name = arguments.value(1);
    if (!name.isEmpty() && ApriArchivio(customers, true, false)) {
        QString record(kBlankRecordLength, QLatin1Char(' '));
        SetArchiveFieldText(customers, record, name, GetPredefinedFieldNumber(customers, FieldRole::PartyName));
        std::int32_t number = 0;
        AppendArchiveRecord(customers, record, number, MultiUserMode);
        CHIUDI_ARC_REC(customers);
    }
    test::ChildReport(QStringLiteral("archives ")
                      + QFileInfo(NativePath(ResolveFolderOrDataFolder(ArchiveRootFolder))).canonicalFilePath());
    LoadArchive(customers, customers->NOME_ARCH7, false, true);
    QStringList names;
    for (ELEM& element : customers->Elements)
        names << GetElementFieldText(customers, &element, GetPredefinedFieldNumber(customers, FieldRole::PartyName))
                     .trimmed();
    test::ChildReport(QStringLiteral("customers ") + names.join(QLatin1Char('|')));
    CloseWorkspace();
    return test::ChildReportTextsAndDone({});
}

test::ChildRoutineRegistration g_stationRun("second-station-run", StationRun);

using SecondStationLayoutTest = test::ProgramFolderTest;

QString ScriptPath(const char* name)
{
    // The sources' scripts folder, beside the build folder that holds this test program.
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../scripts/") + QString::fromLatin1(name))
        .absoluteFilePath();
}

QStringList RunStation(const QString& folder, const QString& customer = {})
{
    test::ChildProcess station;
    if (!station.Start("second-station-run", {folder, customer}))
        return {QStringLiteral("not started")};
    if (station.Wait(120000) != 0)
        return {QStringLiteral("not ended")};
    return station.Reports();
}

TEST_F(SecondStationLayoutTest, TheReadmesSecondStationSharesTheFirstOnesArchiveFolder)
{
    const QString first = base() + QStringLiteral("prima/");
    const QString second = base() + QStringLiteral("seconda/");
    for (const QString& folder : {first, second}) {
        QProcess layout;
        layout.start(QStringLiteral("bash"), {ScriptPath("lay-out-program-folder"), folder});
        ASSERT_TRUE(layout.waitForFinished(30000));
        ASSERT_EQ(layout.exitCode(), 0) << layout.readAllStandardError().toStdString();
    }

    // The first station's first start lays its archives in "Dati/Archivi" (".Archivi" in the
    // settings: a folder of the data folder).
    const QString shared = QFileInfo(first + QStringLiteral("Dati/Archivi")).absoluteFilePath();
    QStringList told = RunStation(first, QStringLiteral("Rossi Srl"));
    ASSERT_GE(told.size(), 2) << told.join(" | ").toStdString();
    ASSERT_TRUE(QFileInfo::exists(shared)) << told.join(" | ").toStdString();
    EXPECT_EQ(told[0], "archives " + QFileInfo(shared).canonicalFilePath());
    EXPECT_EQ(told[1], "customers Rossi Srl");
    EXPECT_FALSE(QFileInfo::exists(first + QStringLiteral("Dati/CLIENTI.A1R")));

    // The second one's "Dati/Archivi" is the first one's, linked before its first start: each sees
    // what the other wrote.
    ASSERT_TRUE(QFile::link(shared, second + QStringLiteral("Dati/Archivi")));
    told = RunStation(second, QStringLiteral("Bianchi Spa"));
    ASSERT_GE(told.size(), 2) << told.join(" | ").toStdString();
    EXPECT_EQ(told[0], "archives " + QFileInfo(shared).canonicalFilePath());
    EXPECT_EQ(told[1], "customers Rossi Srl|Bianchi Spa");
    told = RunStation(first);
    ASSERT_GE(told.size(), 2) << told.join(" | ").toStdString();
    EXPECT_EQ(told[1], "customers Rossi Srl|Bianchi Spa");

    // Laid out again (scripts/run at each update), the folders keep what they have.
    QFile file(first + QStringLiteral("Dati/3Dir_Sys.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray folders = file.readAll();
    file.close();
    QProcess again;
    again.start(QStringLiteral("bash"), {ScriptPath("lay-out-program-folder"), first});
    ASSERT_TRUE(again.waitForFinished(30000));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), folders);
}

}  // namespace
}  // namespace zel
