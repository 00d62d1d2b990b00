// The README's second station, followed word for word on two program folders laid out as
// scripts/run lays them out: the first station's "Dati/Archivi" linked as the second one's before its
// first start, then on each station "Utilità" -> "Dati Sistema" -> "Archivi": "Attivare la
// multiutenza" ticked, the number of stations and a "Codice identificativo utente" of its own. Each
// station is a program of its own (a child process) that opens its folder; from the next start both
// run at once in multi-user mode, and what one posts in the archives the other reads.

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
#include "shell/system_settings.h"
#include "testsupport/child_process.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

namespace zel {
namespace {

// "<folder> [customer] [hold file]": opens the folder as the program does at its start, says in
// which mode, adds the customer when one is named, and tells where its archives are and which
// customers it sees; with a hold file it stays open after posting until the file exists and reads
// the customers then.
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
    test::ChildReport(MultiUserMode ? QStringLiteral("station %1 of %2").arg(StationNumber).arg(StationCount)
                                    : QStringLiteral("single user"));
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
    if (const QString hold = arguments.value(2); !hold.isEmpty()) {
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(hold) && waited.elapsed() < 60000)
            QThread::msleep(20);
    }
    LoadArchive(customers, customers->NOME_ARCH7, false, true);
    QStringList names;
    for (ELEM& element : customers->Elements)
        names << GetElementFieldText(customers, &element, GetPredefinedFieldNumber(customers, FieldRole::PartyName))
                     .trimmed();
    test::ChildReport(QStringLiteral("customers ") + names.join(QLatin1Char('|')));
    CloseWorkspace();
    return test::ChildReportTextsAndDone({});
}

// "<folder> <stations> <station>": opens the folder and, in "Utilità" -> "Dati Sistema", on the page
// "Archivi", ticks "Attivare la multiutenza" and types the number of stations and the station's
// code, then "OK"; tells what the program said.
int StationSettingsRun(const QStringList& arguments)
{
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    InstallProgramServices();
    SetProgramFileFolderOverride(arguments.value(0));
    StartWorkspace();
    if (ExitRequested)
        return test::ChildReportTextsAndDone(host.texts() << QStringLiteral("exit"));
    QString seen;
    test::ScriptModalForm<TFormDatSys>([&](TFormDatSys& form) {
        form.show();
        QCoreApplication::processEvents();
        QTreeWidgetItem* archives = nullptr;
        for (int i = 0; i < form.TreeView1->topLevelItemCount(); ++i)
            if (form.TreeView1->topLevelItem(i)->text(0) == QStringLiteral("Archivi"))
                archives = form.TreeView1->topLevelItem(i);
        if (!archives) {
            seen = QStringLiteral("no page Archivi");
            return form.result();
        }
        form.TreeView1->scrollToItem(archives);
        test::RealClick(form.TreeView1->viewport(), form.TreeView1->visualItemRect(archives).center());
        QCoreApplication::processEvents();
        if (!form.CheckMultiUser->isVisible() || !form.CheckMultiUser->text().startsWith("Attivare la multiutenza")) {
            seen = QStringLiteral("no box on the page ") + form.LabelPagina->text();
            return form.result();
        }
        test::RealClick(form.CheckMultiUser, QPoint(6, form.CheckMultiUser->height() / 2));
        form.EditStationCount->setText(arguments.value(1));
        form.EditStationNumber->setText(arguments.value(2));
        seen = QStringLiteral("page ") + form.LabelPagina->text();
        test::RealClick(form.ButtonOK);
        form.hide();
        return form.result();
    });
    ShowSystemSettings(false, true);
    test::ChildReport(seen);
    CloseWorkspace();
    return test::ChildReportTextsAndDone(host.texts());
}

test::ChildRoutineRegistration g_stationRun("second-station-run", StationRun);
test::ChildRoutineRegistration g_stationSettingsRun("second-station-settings", StationSettingsRun);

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

QStringList SetStation(const QString& folder, int station)
{
    test::ChildProcess settings;
    if (!settings.Start("second-station-settings", {folder, QStringLiteral("2"), QString::number(station)}))
        return {QStringLiteral("not started")};
    if (settings.Wait(120000) != 0)
        return {QStringLiteral("not ended")};
    return settings.Reports();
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
    ASSERT_GE(told.size(), 3) << told.join(" | ").toStdString();
    ASSERT_TRUE(QFileInfo::exists(shared)) << told.join(" | ").toStdString();
    EXPECT_EQ(told[1], "archives " + QFileInfo(shared).canonicalFilePath());
    EXPECT_EQ(told[2], "customers Rossi Srl");
    EXPECT_FALSE(QFileInfo::exists(first + QStringLiteral("Dati/CLIENTI.A1R")));

    // The second one's "Dati/Archivi" is the first one's, linked before its first start in place of
    // the empty one its layout made: each sees what the other wrote.
    ASSERT_TRUE(QDir(second + QStringLiteral("Dati/Archivi")).removeRecursively());
    ASSERT_TRUE(QFile::link(shared, second + QStringLiteral("Dati/Archivi")));
    told = RunStation(second, QStringLiteral("Bianchi Spa"));
    ASSERT_GE(told.size(), 3) << told.join(" | ").toStdString();
    EXPECT_EQ(told[1], "archives " + QFileInfo(shared).canonicalFilePath());
    EXPECT_EQ(told[2], "customers Rossi Srl|Bianchi Spa");
    told = RunStation(first);
    ASSERT_GE(told.size(), 3) << told.join(" | ").toStdString();
    EXPECT_EQ(told[0], "single user");
    EXPECT_EQ(told[2], "customers Rossi Srl|Bianchi Spa");

    // Multi-user mode switched on from the settings on each station, the first the server.
    for (const auto& [folder, station] : {std::pair{first, 1}, std::pair{second, 2}}) {
        told = SetStation(folder, station);
        ASSERT_GE(told.size(), 2) << told.join(" | ").toStdString();
        EXPECT_EQ(told[0], "page Archivi");
        EXPECT_TRUE(told.contains(
            "La multiutenza e il numero di postazioni valgono dal successivo avvio del programma"))
            << told.join(" | ").toStdString();
    }

    // From the next start both stations run at once: the first posts and stays open, the second
    // posts and sees both, then the first reads the second's work.
    const QString go = base() + QStringLiteral("go");
    test::ChildProcess server;
    ASSERT_TRUE(server.Start("second-station-run", {first, QStringLiteral("Verdi Snc"), go}));
    ASSERT_TRUE(server.WaitForReports(2, 120000));
    told = RunStation(second, QStringLiteral("Neri Sas"));
    ASSERT_GE(told.size(), 3) << told.join(" | ").toStdString();
    EXPECT_EQ(told[0], "station 2 of 2");
    EXPECT_EQ(told[1], "archives " + QFileInfo(shared).canonicalFilePath());
    EXPECT_EQ(told[2], "customers Rossi Srl|Bianchi Spa|Verdi Snc|Neri Sas");
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_EQ(server.Wait(120000), 0);
    told = server.Reports();
    ASSERT_GE(told.size(), 3) << told.join(" | ").toStdString();
    EXPECT_EQ(told[0], "station 1 of 2");
    EXPECT_EQ(told[2], "customers Rossi Srl|Bianchi Spa|Verdi Snc|Neri Sas");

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
