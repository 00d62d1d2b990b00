#include "shell/company_switch.h"

#include "accounting/journal_accounts.h"
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/parameter_files.h"
#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "shell/company_data.h"
#include "shell/company_list.h"
#include "shell/company_list_form.h"
#include "shell/company_settings.h"
#include "shell/main_layout.h"
#include "shell/main_window.h"
#include "shell/menus_by_rights.h"
#include "shell/shell_command_list.h"
#include "shell/startup_actions.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zel {

namespace {

struct CompanySwitchState {
    bool UserWasLoggedIn = false;
};

CompanySwitchState companySwitchState;

}  // namespace

bool& UserWasLoggedIn = companySwitchState.UserWasLoggedIn;

namespace {

StateResetRegistration resetCompanySwitch([] { companySwitchState = CompanySwitchState(); });

// Left in the working folder by the retail and print runs of the company that is closed.
constexpr const char* kCompanyTemporaryFiles[] = {"AppUscVd.tmp", "AppUscSm.tmp", "AppUscCp.tmp", "AppUscIv.tmp",
                                                  "AppUscSM.tmp"};

// The suspended work that the windows keep in the program's temporary folder: the counter's sales
// (retail and unload, one per operator) and its hand-over from the document editor, the goods
// loading's three modes (one per operator), the suspended production run, the production list
// handed over by the documents, the quick edit of the journal's registrations and the counter's
// last receipt. Each holds codes, quantities and prices of the company that is closed, and would
// come back in the next company's windows as its own.
bool IsSuspendedWorkFile(const QString& name)
{
    static const QRegularExpression perOperator(QStringLiteral("^AppUsc(Vd|Sm|SM|Cp|Iv|Sp)([0-9][0-9])?\\.tmp$"));
    static const QStringList single = {QStringLiteral("AppUscDL.tmp"), QStringLiteral("AppVendDett.tmp"),
                                       QStringLiteral("NfDisLav.tmp"), QStringLiteral("Tab_pModDaa.tmp"),
                                       QStringLiteral("ArtcRegCas.tmp")};
    return perOperator.match(name).hasMatch() || single.contains(name);
}

void RemoveSuspendedRunsOfTheClosedCompany()
{
    if (IsBlank(TempFolder))
        return;
    const QDir folder(FindExistingPath(TempFolder));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (IsSuspendedWorkFile(name))
            QFile::remove(folder.filePath(name));
}

QString SettingsFilePath(const QString& folder, const QString& name)
{
    return AddTrailingBackslash(ResolveDataRelativePath(folder)) + name + QStringLiteral(".dat");
}

}  // namespace

QStringList CompanySettingsFileNames(bool keepPersonalisationApart)
{
    QStringList names;
    if (keepPersonalisationApart)
        names << QStringLiteral("zeSys") << QStringLiteral("zeultima");
    const QString userArchive = IsNameInsideFolder(UserArchiveName) ? UserArchiveName.trimmed() : QStringLiteral("CONTATTI");
    names << QStringLiteral("CLIENTI_m") << QStringLiteral("FORNITOR_m") << QStringLiteral("ARTICOLI_m")
          << userArchive + QStringLiteral("_m");
    return names;
}

void CopyCompanySettingsFile(const QString& folder, const QString& name)
{
    const QString source = FindExistingPath(SettingsFilePath(folder, name));
    if (!QFile::exists(source))
        return;
    CopyFileReplacing(source, SettingsFilePath(ArchiveRootFolder, name + GetStationFileSuffix()));
    TakeIOResult();
}

void RestoreCompanySettingsFile(const QString& folder, const QString& name, const QString& newFolder)
{
    QString source = FindExistingPath(SettingsFilePath(newFolder, name + GetStationFileSuffix()));
    if (!QFile::exists(source))
        source = FindExistingPath(SettingsFilePath(newFolder, name));
    if (!QFile::exists(source))
        return;
    CopyFileReplacing(source, SettingsFilePath(folder, name));
    TakeIOResult();
}

void SwitchCompanyData(TForm1* form, const QString& newFolder, bool keepPersonalisationApart)
{
    if (IsBlank(newFolder))
        return;
    if (form)
        form->SaveToolbarChoice();
    StartupActionServices().CloseWorkspace();
    // Gone before the next company's windows can meet them.
    RemoveSuspendedRunsOfTheClosedCompany();

    // The user archive's name is that of the company being closed.
    const QStringList names = CompanySettingsFileNames(keepPersonalisationApart);
    for (const QString& name : names)
        CopyCompanySettingsFile(SysFolder, name);

    SetWorkingFoldersFromDataFolder(newFolder);
    SaveFoldersFile();

    for (const QString& name : names)
        RestoreCompanySettingsFile(SysFolder, name, ArchiveRootFolder);

    StartupActionServices().StartWorkspace();
    if (!SameHeaderForAllCompanies)
        LoadCompanyData();

    if (form) {
        UpdateCategoryMenuCaptions(*form);
        FillAccountComboBox(form->ActiveAccountCombo, true);
        UpdateJournalMonthCaptions(*form);
        form->UpdateMainLayout();
        RefreshActiveAccount(*form);
        ActivateAccountFromText(form->ActiveAccountCombo->currentText());
        UpdateStatementMenus(*form);
        form->UpdateMainStatusBar();
    }
    HideWaitWindow();
    // The company opened may hold a conversion or restore cut short.
    if (StartupActionServices().CheckWorkLeftUnderWay)
        StartupActionServices().CheckWorkLeftUnderWay();
    if (StartupActionServices().CompleteStationPostings)
        StartupActionServices().CompleteStationPostings();
    // Bare names, as the programs that leave them write them: on Linux the two spellings are two files.
    for (const char* name : kCompanyTemporaryFiles)
        QFile::remove(QString::fromLatin1(name));
    if (form)
        RefreshArchiveMenus(*form);
}

bool SelectCompanyCommand(TForm1& form, bool atStart)
{
    // 1.
    const QAction* item = form.Item(Cmd(ShellCommand::SelectCompany));
    if ((item && !item->isVisible()) || !ShowCompanyList() || IsBlank(CurrentCompanyFolder))
        return true;

    // 2.
    StartupActionServices().LogMainEvent(QStringLiteral("Fine Cambio Azienda"), kEventCompanyChangeEnd);
    StartupActionServices().FlushLogs();

    // 3. The chosen number and name are stored first: the workspace reads them again as it opens,
    // and the next start opens this company as the folder file does.
    SaveCompanyParameters();
    SwitchCompanyData(&form, CurrentCompanyFolder, !SamePersonalisationForAllCompanies);

    // 4.
    ApplyUserRightsToMenus(form);
    LoadUserFile();
    form.ApplyWindowColours();

    // 5.
    bool result = true;
    const bool skipLogin = !atStart && UserWasLoggedIn && SkipLoginOnCompanySwitch;
    if (skipLogin || StartupActionServices().Login(false)) {
        StartupActionServices().LogMainEvent(QStringLiteral("Avvio altra Azienda"), kEventOtherCompanyStart);
        form.UpdateMainCaption();
    } else {
        form.CloseWithoutConfirmation();
        result = false;
    }

    // 6.
    if (AccessControlOn)
        UserWasLoggedIn = true;
    UpdateDeleteCommands(form);
    return result;
}

void ShowCompanySettingsCommand(int mode, int page)
{
    const bool horizontal = HorizontalMenuOn;
    const bool vertical = VerticalMenuOn;
    ShowCompanySettings(mode == 1, page != 0, false);

    TForm1* form = MainForm();
    if (!form)
        return;
    form->LayoutToolbarHeaders();
    form->UpdateMainCaption();
    if (horizontal != HorizontalMenuOn || vertical != VerticalMenuOn)
        form->UpdateMainLayout();

    if (ActivityConfigurationApplied) {
        form->ApplyToolbarChoice();
        form->UpdateMainLayout();
        for (ArchiveDescriptor* descriptor : {&CustomersArchive, &SuppliersArchive, &ArticlesArchive}) {
            if (*descriptor)
                LoadArchive(descriptor->get(), (*descriptor)->NOME_ARCH7, false, true);
        }
        if (ContactsArchive)
            LoadArchive(ContactsArchive.get(), ContactsArchive->NOME_ARCH7, false, false);
        RefreshArchiveMenus(*form);
    }
}

}  // namespace zel
