/*
 * Checks what a change of company does to the program folder, the shared settings and the main
 * window. The fixture builds two companies in a scratch folder and replaces the start-up services
 * with hooks that append to one event list, so a test can compare the order of closing, starting
 * and logging in. Some tests call the data switch directly and look at the files it saves,
 * restores or erases. The others script the answer of the company list and run the whole command,
 * which adds the login, the log lines and the remembered choice. The hooks and archive settings
 * are program-wide, so each test relies on the set-up running first.
 */
#include "shell/company_switch.h"
#include "accounting/quick_edit_registrations.h"
#include "documents/goods/goods_services.h"
#include "retail/counter/counter_sale_options.h"
#include "retail/counter/counter_sale_state.h"
#include "retail/production/production_run_form.h"
#include "warehouse/goods_loading_rows.h"

#include "archive/parameter_files.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "shell/company_list_form.h"
#include "shell/main_window.h"
#include "shell/startup_actions.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QComboBox>
#include <QDir>

namespace zel {
namespace {

// One entry is 24 lines: name, folder, 21 empty lines and the fixed closing line. The entries
// follow each other without a separator, so a wrong number of empty lines would shift the start of
// the next company.
QByteArray EntryBytes(const QByteArray& name, const QByteArray& folder)
{
    QByteArray bytes = name + "\r\n" + folder + "\r\n\r\n";
    for (int i = 0; i < 20; ++i)
        bytes += "\r\n";
    return bytes + "ScNfilVx9Ukj\r\n";
}

class CompanySwitchTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        ArchiveRootFolder = ".Archivi";
        QDir().mkpath(path("Dati/Archivi"));
        QDir().mkpath(path("Dati/Archivi_01"));
        StartupActionServiceHooks& hooks = StartupActionServices();
        // The hooks note the archive folder at the moment they are called. That is how a test sees
        // that closing still runs under the old company and starting already under the new one.
        hooks.StartWorkspace = [this] {
            events << "start " + ArchiveRootFolder;
            // The workspace reads the company parameters as it opens.
            LoadCompanyParameters();
        };
        hooks.CloseWorkspace = [this] { events << "close " + ArchiveRootFolder; };
        hooks.LogMainEvent = [this](const QString& text, int code) { events << QString::number(code) + " " + text; };
        hooks.FlushLogs = [this] { events << "flush"; };
        hooks.Login = [this](bool) {
            events << "login";
            return loginAccepted;
        };
        // The leading 2 is the number of entries. Beta has an empty folder, yet choosing it must
        // lead to .Archivi_01, so the switch has to work out the folder from the position.
        writeFile("Dati/Sys/Aziende.Dat", "2\r\n" + EntryBytes("Alfa", ".Archivi") + EntryBytes("Beta", ""));
    }
    void TearDown() override
    {
        // Drops the scripted answers, whose lambdas belong to this test, before the next one
        // starts.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // The company list answers with the company at that position, or is closed (-1).
    void chooseInList(int position)
    {
        test::ScriptModalForm<TFormMultAz>([position](TFormMultAz& form) {
            if (position < 0)
                return int(QDialog::Rejected);
            form.ComboBoxAziende->setCurrentIndex(position);
            return int(QDialog::Accepted);
        });
    }

    // The clock is fixed at 9:00 so that the window does not depend on the time of the run. Tests
    // clear the events after this call to leave out whatever the creation recorded.
    std::unique_ptr<TForm1> mainWindow()
    {
        auto form = std::make_unique<TForm1>();
        StartInfo info;
        info.executablePath = base() + "zel10";
        info.lockFolder = base();
        info.timeOfDay = [] { return QTime(9, 0); };
        form->FormCreate(info);
        return form;
    }

    QStringList events;
    bool loginAccepted = true;
};

TEST_F(CompanySwitchTest, EachCompanyKeepsItsOwnArchiveSettings)
{
    writeFile("Dati/Sys/CLIENTI_m.dat", "settings of Alfa");
    writeFile("Dati/Sys/zeSys.dat", "system of Alfa");

    SwitchCompanyData(nullptr, ".Archivi_01", true);
    EXPECT_EQ(events, QStringList({"close .Archivi", "start .Archivi_01"}));
    // The settings being left are saved in the folder of the company being left. The _01 in the
    // name is not Alfa's number: it marks a copy apart from the plain ones, which serve every
    // station.
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI_m_01.dat"), "settings of Alfa");
    EXPECT_EQ(readFile("Dati/Archivi/zeSys_01.dat"), "system of Alfa");
    // Beta has no copies yet: the settings that were there stay.
    EXPECT_EQ(readFile("Dati/Sys/CLIENTI_m.dat"), "settings of Alfa");
    EXPECT_TRUE(readFile("Dati/3Dir_Sys.dat").contains(".Archivi_01"));

    writeFile("Dati/Sys/CLIENTI_m.dat", "settings of Beta");
    writeFile("Dati/Sys/zeSys.dat", "system of Beta");
    // Going back must first save Beta's settings and only then bring in Alfa's. In the other order
    // Beta's text would be lost, and the third switch below would show it.
    SwitchCompanyData(nullptr, ".Archivi", true);
    EXPECT_EQ(readFile("Dati/Sys/CLIENTI_m.dat"), "settings of Alfa");
    EXPECT_EQ(readFile("Dati/Sys/zeSys.dat"), "system of Alfa");
    SwitchCompanyData(nullptr, ".Archivi_01", true);
    EXPECT_EQ(readFile("Dati/Sys/CLIENTI_m.dat"), "settings of Beta");
    EXPECT_EQ(readFile("Dati/Sys/zeSys.dat"), "system of Beta");
}

TEST_F(CompanySwitchTest, SharedPersonalisationStaysAndPlainCopiesServeEveryStation)
{
    writeFile("Dati/Sys/zeSys.dat", "shared system");
    writeFile("Dati/Sys/zeultima.dat", "shared personalisation");
    writeFile("Dati/Archivi_01/FORNITOR_m.dat", "Beta for all stations");
    // With false as the last argument zeSys.dat is neither saved nor restored, so this decoy must
    // not replace the shared one. FORNITOR_m.dat still changes, taken from the plain copy because
    // no numbered one exists.
    writeFile("Dati/Archivi_01/zeSys.dat", "never taken");
    SwitchCompanyData(nullptr, ".Archivi_01", false);
    EXPECT_EQ(readFile("Dati/Sys/zeSys.dat"), "shared system");
    EXPECT_EQ(readFile("Dati/Sys/zeultima.dat"), "shared personalisation");
    EXPECT_FALSE(fileExists("Dati/Archivi/zeSys_01.dat"));
    EXPECT_EQ(readFile("Dati/Sys/FORNITOR_m.dat"), "Beta for all stations");
}

TEST_F(CompanySwitchTest, TemporaryFilesOfTheClosedCompanyGo)
{
    // These temporary files are looked for in the current directory, so it is moved to the program
    // folder for the switch and put back before the checks.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(base());
    for (const char* name : {"AppUscVd.tmp", "AppUscSm.tmp", "AppUscSM.tmp", "AppUscCp.tmp", "AppUscIv.tmp", "Other.tmp"})
        writeFile(name, "x");
    SwitchCompanyData(nullptr, ".Archivi_01", true);
    QDir::setCurrent(saved);
    for (const char* name : {"AppUscVd.tmp", "AppUscSm.tmp", "AppUscSM.tmp", "AppUscCp.tmp", "AppUscIv.tmp"})
        EXPECT_FALSE(fileExists(name)) << name;
    EXPECT_TRUE(fileExists("Other.tmp"));
}

// The windows keep their suspended work in the program's temporary folder, one file per mode and
// operator: a switch leaves none of it to the next company. The names are asked of the windows
// that write them.
TEST_F(CompanySwitchTest, SuspendedWorkInTheTemporaryFolderGoesWithTheClosedCompany)
{
    ASSERT_TRUE(QDir().mkpath(TempFolder));
    QStringList gone = {GetSuspendedSalePath(), GetProductionSuspendFilePath(), GetProductionTempListPath(),
                        GetQuickEditTablePath(), JoinTempFolder("ArtcRegCas.tmp")};
    // Nine loading files, three modes by three slots; slot 12 covers a number of two digits.
    for (int mode = 0; mode < 3; ++mode)
        for (int slot : {0, 1, 12})
            gone << GetSuspendedLoadingPath(mode, slot);
    for (bool retail : {true, false})
        for (int operatorNumber : {0, 3}) {
            // The path is built from the global CounterSale, so its fields must be set before each
            // call. Two modes by two operators give four names.
            CounterSale.FromDocument = false;
            CounterSale.RetailMode = retail;
            CounterSale.Operator = operatorNumber;
            gone << GetCounterSuspendFilePath();
        }
    // Near misses of the erased names: three digits instead of two, an unrelated name, and a
    // further extension after .tmp. They catch a pattern that is too wide.
    const QStringList kept = {JoinTempFolder("AppUscVd123.tmp"), JoinTempFolder("Other.tmp"),
                              JoinTempFolder("AppUscVd03.tmp.bak")};
    for (const QString& file : gone + kept)
        ASSERT_TRUE(ReplaceFileContents(file, "x")) << file.toStdString();
    SwitchCompanyData(nullptr, ".Archivi_01", true);
    for (const QString& file : gone)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    for (const QString& file : kept)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

TEST_F(CompanySwitchTest, SelectingTheOtherCompanySwitchesAndShowsItsName)
{
    auto form = mainWindow();
    events.clear();
    chooseInList(1);
    EXPECT_TRUE(SelectCompanyCommand(*form, false));
    // The end of the old company is logged and flushed before its workspace closes; the start of
    // the new one is logged only after the login has succeeded.
    EXPECT_EQ(events, QStringList({"998 Fine Cambio Azienda", "flush", "close .Archivi", "start .Archivi_01", "login",
                                   "79 Avvio altra Azienda"}));
    EXPECT_EQ(CurrentCompanyName, "Beta");
    EXPECT_EQ(CurrentCompanyIndex, 1);
    EXPECT_TRUE(form->windowTitle().contains("Azienda: Beta"));
    // The next start finds the company it left.
    EXPECT_EQ(readFile("Dati/Sys/ParamAziende.Dat"), "\r\n1\r\n\r\n\r\nBeta\r\n");

    // Logged in with access control: the next switch asks again unless told not to.
    AccessControlOn = true;
    SkipLoginOnCompanySwitch = true;
    const QString current = ArchiveRootFolder;
    // SaveUserFile writes for the current archive folder, so both companies are given the same
    // access settings. Otherwise the outcome would depend on which company the switch lands in.
    for (const char* folder : {".Archivi", ".Archivi_01"}) {
        ArchiveRootFolder = folder;
        ASSERT_TRUE(SaveUserFile());
    }
    ArchiveRootFolder = current;
    UserWasLoggedIn = true;
    events.clear();
    chooseInList(0);
    EXPECT_TRUE(SelectCompanyCommand(*form, false));
    EXPECT_FALSE(events.contains("login"));
    EXPECT_EQ(CurrentCompanyName, "Alfa");
    events.clear();
    chooseInList(1);
    // True asks for the login even though SkipLoginOnCompanySwitch is still on.
    EXPECT_TRUE(SelectCompanyCommand(*form, true));
    EXPECT_TRUE(events.contains("login"));
    EXPECT_FALSE(form->HasClosed());
}

TEST_F(CompanySwitchTest, ACancelledListChangesNothing)
{
    auto form = mainWindow();
    events.clear();
    chooseInList(-1);
    // True means that the program goes on, not that the company changed; only a refused login
    // gives false.
    EXPECT_TRUE(SelectCompanyCommand(*form, false));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(ArchiveRootFolder, ".Archivi");
    EXPECT_FALSE(fileExists("Dati/Sys/ParamAziende.Dat"));
}

TEST_F(CompanySwitchTest, AFailedLoginEndsTheProgram)
{
    auto form = mainWindow();
    loginAccepted = false;
    chooseInList(1);
    EXPECT_FALSE(SelectCompanyCommand(*form, true));
    EXPECT_TRUE(form->HasClosed());
    EXPECT_FALSE(events.contains("79 Avvio altra Azienda"));
}

}  // namespace
}  // namespace zel
