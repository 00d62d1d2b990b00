/*
 * Ties the shell's menu commands to the code that carries them out. RegisterShellCommands adds the
 * rows to the registry, with a name, a caption and a handler, plus a right, a shortcut or a
 * refresh where one is set; the handlers run later, when a command is chosen. Longer handlers are
 * the functions above it, and they bring the main window up to date after a dialog may have
 * changed settings or archives. Some handlers switch a global such as EditionCode or TodayYear for
 * the length of one call and put it back afterwards. Commands that replace the archives end by
 * closing the main window.
 */
#include "shell/shell_command_list.h"

#include "shell/main_commands.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_forms.h"
#include "archive/field_correspondence_editor.h"
#include "archive/field_definition_editor.h"
#include "archive/file_dialogs.h"
#include "archive/parameter_search.h"
#include "archive/workspace.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/shell_open.h"
#include "core/information_pages.h"
#include "core/document_hooks.h"
#include "archive/system_parameters.h"
#include "core/log_viewer.h"
#include "core/login.h"
#include "archive/program_login.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/text_file_window.h"
#include "core/about_box.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "docflow/document_flow.h"
#include "docflow/ecommerce_export.h"
#include "output/output_commands.h"
#include "printing/print_commands.h"
#include "shell/archive_duplicate.h"
#include "shell/archive_parameters.h"
#include "shell/backup_dialog.h"
#include "shell/company_switch.h"
#include "shell/conversions.h"
#include "shell/data_copy.h"
#include "shell/integrity_check.h"
#include "shell/main_commands_services.h"
#include "shell/main_window.h"
#include "shell/menus_by_rights.h"
#include "shell/new_archive.h"
#include "shell/startup_actions.h"
#include "shell/startup_state.h"
#include "shell/support_folder.h"
#include "shell/system_settings.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace zel {

namespace {

// Ends at once when no sheet is chosen, leaving the window as it was. Otherwise the active account
// is refreshed before the editor opens, and the month buttons are updated after the editor call
// returns.
void OpenJournalMonthSheet(TForm1& form, bool /*unused*/)
{
    if (!ChooseJournalSheet(QString(), true))
        return;
    RefreshActiveAccount(form);
    OpenMonthlySheetEditor();
    UpdateJournalMonthButtons(form);
}


void ConvertOldBomCommand()
{
    if (!AskYesNo(QStringLiteral("Confermi la trasformazione delle distinte basi precedenti al 2011")))
        return;
    // Cleared as soon as the user agrees, before the conversion and whatever it returns; answering
    // no leaves the flag as it was. The closing message appears only when the conversion reports
    // success.
    OldBillsOfMaterialsPending = false;
    if (ConvertOldBillOfMaterials())
        ShowInfo(QStringLiteral("Trasformazione terminata"));
}

// The menu rows pass 1 to rename, 2 to duplicate and 3 to copy elements. After a completed rename
// or duplicate the parameters of ContactsArchive are opened; the copy of elements stops with its
// own dialog.
void DuplicateArchiveCommand(int mode)
{
    if (!ShowArchiveDuplicate(mode) || mode == 3)
        return;
    ShowArchiveParameters(ContactsArchive.get());
}

// Each step depends on the one before: the two field editors open only when the parameters were
// accepted, and nothing opens when the first dialog is cancelled. The outcome is not returned, so
// the caller does its own refresh in either case.
void NewArchiveCommand()
{
    if (!ShowNewArchiveDialog())
        return;
    RecArchivio* archive = ContactsArchive.get();
    if (ShowArchiveParameters(archive)) {
        ShowFieldDefinitionsEditor(archive, true);
        ShowFieldCorrespondenceEditor(archive);
    }
}

// Both numbers are used only as zero or not zero. After the dialog, the parts of the window that
// depend on the settings are rebuilt one by one, because any of them may have been changed there.
void ShowSystemSettingsCommand(TForm1& form, int page, int mode)
{
    form.SaveToolbarChoice();
    ShowSystemSettings(page != 0, mode != 0);
    form.UpdateMainStatusBar();
    form.UpdateMainLayout();
    RefreshArchiveMenus(form);
    // A true result ends the command here: the network menus, the backup timer, the account, the
    // toolbar headers and the colours are then not updated.
    if (ApplyUserRightsToMenus(form))
        return;
    UpdateNetworkMenus(form);
    // Armed again from the current BackupDaily, so switching the daily backup on or off in the
    // dialog takes effect without a restart.
    form.ArmDailyBackupTimer(BackupDaily);
    RefreshActiveAccount(form);
    form.LayoutToolbarHeaders();
    form.UpdateMainStatusBar();
    form.ApplyWindowColours();
}

// The menus are disabled before the login is asked for, so no menu command can be used while the
// program is paused. A successful login enables them again; a failed one closes the window without
// the exit question. The delete commands are updated last, once the menus have been switched as a
// whole.
void PauseCommand(TForm1& form)
{
    EnableMainMenus(form, false);
    if (StartupActionServices().Login(true)) {
        EnableMainMenus(form, true);
    } else {
        form.CloseWithoutConfirmation();
    }
    UpdateDeleteCommands(form);
}

void ShowWindowPosition(TForm1& form)
{
    // A window not yet tied to a screen falls back to the primary one; with no screen at all
    // nothing is shown.
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    auto sizeText = [](const QRect& r) { return QString::number(r.width()) + QStringLiteral("x") + QString::number(r.height()); };
    auto placeText = [](const QRect& r) {
        return QStringLiteral(" Top=") + QString::number(r.top()) + QStringLiteral(" Left=") + QString::number(r.left());
    };
    // The work area is the screen without taskbars and docks, the desktop spans all the screens of
    // the virtual desktop, and the window is measured with its frame. On a 1920x1080 screen with a
    // 40 pixel bar at the bottom the second line reads "WorkArea = 1920x1040 Top=0 Left=0". With
    // an equal screen on its left, the desktop is 3840x1080 with Left=-1920, so negative values
    // are normal.
    const QRect work = screen->availableGeometry();
    const QRect desktop = screen->virtualGeometry();
    const QRect window = form.frameGeometry();
    const QString text = QStringLiteral("Schermo = ") + sizeText(screen->geometry()) + QLatin1Char('\n')
        + QStringLiteral("WorkArea = ") + sizeText(work) + placeText(work) + QLatin1Char('\n')
        + QStringLiteral("Desktop = ") + sizeText(desktop) + placeText(desktop) + QLatin1Char('\n')
        + QStringLiteral("Form = ") + sizeText(window) + placeText(window);
    ShowInfoRaw(text);
}

void OnlineUpdateCommand(TForm1& form)
{
    // The answer is kept and acted on at the end, after the download page has been opened.
    // Answering no still opens the page and leaves the program running.
    const bool close = AskYesNo(QStringLiteral("Chiudo il programma per poter effettuare gli aggiornamenti"));
    const bool main = EditionCode != 2;
    // The update goes into the folder this program runs from.
    CheckUpdateFolder(ProgramFolder);
    ShellOpenUrl(QUrl(main ? kZelUpdateDownloadUrl : kOlvoUpdateDownloadUrl));
    if (close)
        form.CloseWithoutConfirmation();
}

// Closes the program only when the restore returns true; otherwise the session goes on with its
// archives as they are.
void RestoreCommand(TForm1& form)
{
    if (RestoreArchivesCommand())
        form.CloseWithoutConfirmation();
}

void OpenFileIfExists(const QString& path, const QString& missingMessage)
{
    // The path that was found is the one opened, while the error shows the path that was asked
    // for, so the user can see where the file was expected.
    const QString found = FindExistingPath(path);
    if (FileExists(found))
        ShellOpenPath(found);
    else
        ShowError(missingMessage + QStringLiteral(" ") + path);
}

// The outside programs of the help folder: started by path, no arguments, nothing waited for.
void StartOutsideProgram(const QString& path)
{
    const QString found = FindExistingPath(path);
    if (!FileExists(found)) {
        ShowError(QStringLiteral("Programma non installato: ") + path);
        return;
    }
    MainCommandServices().StartProgram(found);
}


}  // namespace

// Asks for the administrator until the check succeeds once, then returns true without asking again
// while the flag stays set. A refusal is not remembered, so the next reserved command asks again.
bool VerifyAdministratorOnce()
{
    if (AdministratorVerified)
        return true;
    if (!RequireAdministrator())
        return false;
    AdministratorVerified = true;
    return true;
}

void ShowAreaLog(const QString& title, int area)
{
    // Done before the file is opened, so that entries still held in memory are part of what the
    // viewer shows. It also happens when the checks below then refuse the log.
    FlushAllSessionLogs();
    if (!ReservedCommandsEnabled)
        return;
    if (!VerifyAdministratorOnce())
        return;
    QString caption = title;
    // Menu captions carry "&" to mark the shortcut letter, which has no place in a window title.
    caption.remove(QLatin1Char('&'));
    // For area 9 the year inside this name is then replaced. With today's date in 2025 and
    // TodayYear set to 2024, "OpzS2025" becomes "OpzS2024"; when both years are equal the name
    // stays as it is. Other areas use the name unchanged.
    QString path = GetSessionLogFileName(area);
    // The options log is yearly: its year is today's, which the "Opzioni Selezionate" items move.
    if (area == 9)
        path.replace(QStringLiteral("OpzS") + QString::number(CurrentDate().year()).rightJustified(4, u'0'),
                     QStringLiteral("OpzS") + QString::number(TodayYear).rightJustified(4, u'0'));
    ShowLogFileViewer(QStringLiteral("Log ") + caption, path, QString(), QString(), area == 2);
}

void ExportDocumentsCommand(int kind)
{
    OpenDocumentDispatch(kind, 0);
}

// Runs the normal restore with EditionCode set to the edition the archives come from, so code that
// reads it during the restore sees that edition. The program's own code is put back whatever the
// result, and before the window closes, so the closing work runs under the right edition.
void ImportFromEditionCommand(TForm1& form, int source)
{
    const int saved = EditionCode;
    EditionCode = source;
    const bool restored = RestoreArchivesCommand();
    EditionCode = saved;
    if (restored)
        form.CloseWithoutConfirmation();
}


// Add returns the new row, and the right or the key is set on it straight away; no row reference
// is used after the next Add. Rows that set no right keep the default of CommandRow. Handlers
// wrapped in Call need neither the main window nor the number passed to a handler.
void RegisterShellCommands(CommandRegistry& r)
{
    using enum ShellCommand;
    const auto shown = CommandRight::Shown;
    r.Add(Cmd(JournalSheet), "pn.apri", "&Apri Scheda di P.N.",
          [](TForm1& form, int) { OpenJournalMonthSheet(form, false); });
    r.Add(Cmd(JournalRegistrations), "pn.registrazioni", "Registrazioni di P.N.", [](TForm1& form, int) {
        OpenMultiAccountPostingForm();
        form.ActiveAccountComboChange();
    });
    r.Add(Cmd(JournalAccounts), "pn.conti", "&Conti", [](TForm1& form, int) {
        if (!OpenAccountListEditor())
            return;
        // The box is filled again before the refresh, so the active account is worked out from the
        // edited list. When the editor returns false, neither step is done.
        FillAccountComboBox(form.ActiveAccountCombo, true);
        RefreshActiveAccount(form);
    });
    r.Add(Cmd(BomConversion), "mag.trasformadb", "Trasforma D.B. prec. al 2011", Call([] { ConvertOldBomCommand(); }))
        .right = CommandRight::ReservedProduction;
    r.Add(Cmd(EInvoiceViewer), "xml.visualizzatore", "Visualizzatore Fatture Elettroniche",
          Call([] { StartOutsideProgram(GetOutsideViewerProgramPath()); }))
        .right = shown;
    r.Add(Cmd(Calculator), "calcolatrice", "&Calcolatrice", Call([] { MainCommandServices().ShowCalculator(); }));

    // "A&rchivi".
    r.Add(Cmd(ArchiveDuplicate), "arc.duplica", "Duplica  Archivio", Call([] { DuplicateArchiveCommand(2); }),
          CommandRefresh::ArchiveMenus)
        .right = CommandRight::Server;
    r.Add(Cmd(ArchiveRename), "arc.rinomina", "Rinomina  Archivio", Call([] { DuplicateArchiveCommand(1); }),
          CommandRefresh::ArchiveMenus)
        .right = CommandRight::Server;
    r.Add(Cmd(ArchiveCopy), "arc.copia", "Copia Elementi", Call([] { DuplicateArchiveCommand(3); }),
          CommandRefresh::ArchiveMenus)
        .right = CommandRight::Server;
    // The new archive is loaded after the menus show its name.
    r.Add(Cmd(ArchiveNew), "arc.nuovo", "Crea Nuovo  Archivio", [](TForm1& form, int) {
         NewArchiveCommand();
         // Runs even after a cancelled dialog, since NewArchiveCommand does not report its
         // outcome.
         RefreshArchiveMenus(form);
         ReloadUserArchive();
     }).right = CommandRight::Server;
    r.Add(Cmd(ArchiveDelete), "arc.cancella", "Cancella Archivio", Call([] { DeleteUserArchive(); }),
          CommandRefresh::ArchiveMenus)
        .right = CommandRight::ServerMassChange;

    // "&Utilità".
    r.Add(Cmd(ImportSystemData), "par.importa.sistema", "Dati Sistema", Call([] { ImportParameterFile(true); }));
    r.Add(Cmd(ImportPersonalisation), "par.importa.personalizzazione", "Personalizzazione",
          Call([] { ImportParameterFile(false); }), CommandRefresh::MainLayout);
    // Page 0 and mode 1 reach ShowSystemSettings as false and true, whereas the duplicate-station
    // check opens the same dialog with both true.
    r.Add(Cmd(SystemData), "ut.datisistema", "&Dati Sistema",
          [](TForm1& form, int) { ShowSystemSettingsCommand(form, 0, 1); });
    r.Add(Cmd(CompanyData), "ut.datiazienda", "Dati Azienda", Call([] { ShowCompanySettingsCommand(0, 0); }));
    CommandRow& company = r.Add(Cmd(SelectCompany), "ut.selezionaazienda", "Seleziona Azienda",
                                [](TForm1& form, int) { SelectCompanyCommand(form, false); });
    company.key = QKeySequence(Qt::Key_F5);
    company.right = shown;
    // Shares its dialog with the company data command above, but passes 1 instead of 0 as first
    // argument, and only after the user has accepted the loss of data already entered.
    r.Add(Cmd(InitialConfiguration), "ut.configurazione", "Configurazione Iniziale del Programma", Call([] {
             if (AskYesNo(QStringLiteral("Attenzione! Confermi una nuova configurazione iniziale del programma con la "
                                         "cancellazione di eventuali dati già inseriti")))
                 ShowCompanySettingsCommand(1, 0);
         })).right = CommandRight::Reserved;
    r.Add(Cmd(Language), "ut.lingua", "Scegli Lingua", Call([] { ShowLanguageSettings(false); })).right = shown;
    r.Add(Cmd(CustomLanguage), "ut.personalizzalingua", "Personalizza Lingua", Call([] { ShowLanguageSettings(true); }))
        .right = shown;
    r.Add(Cmd(WordProcessor), "ut.word", "Word Interno", Call([] { OpenLetterEditorOnFile(QString()); }));
    r.Add(Cmd(DueDateCodes), "ut.codiciscadenze", "&Codici Scadenze", Call([] {
              QString code;
              // Opened from the menu, the builder has no field to fill, so the code it produces is
              // dropped when the handler ends.
              ShowPaymentTermsCodeBuilder(QString(), false, code);
          }));
    const char* const areaTitles[7] = {"Anagrafica", "Vendite/Acquisti", "Estratti Conto", "Magazzino",
                                       "Prima Nota", "Scadenze", "Quantità Attuale"};
    // Runs in parallel with areaTitles, so a title and its area must stay at the same index. The
    // numbers are not continuous: index 6 is "Quantità Attuale" with area 8, giving the row name
    // "log.8". Area 9, the options log, has its own three rows below.
    const int areas[7] = {1, 2, 3, 4, 5, 6, 8};
    for (int i = 0; i < 7; ++i)
        r.Add(Cmd(AreaLog, areas[i]), QStringLiteral("log.%1").arg(areas[i]), areaTitles[i],
              Call([title = QString::fromUtf8(areaTitles[i]), area = areas[i]] { ShowAreaLog(title, area); }));
    r.Add(Cmd(OptionsLogThisYear), "log.opzioni.corrente", "Anno in corso",
          Call([] { ShowAreaLog(QStringLiteral("Opzioni Selezionate - Anno in corso"), 9); }));
    // ShowAreaLog takes the year of the options log from TodayYear, so the year is moved back for
    // that one call: with 2025 the handler sets 2024, shows that file and restores 2025. The
    // restore comes before InitTodayAndFormatGeneration, which must not run on the borrowed year.
    r.Add(Cmd(OptionsLogLastYear), "log.opzioni.precedente", "Anno precedente", Call([] {
              const int year = TodayYear;
              TodayYear = year - 1;
              ShowAreaLog(QStringLiteral("Opzioni Selezionate - Anno precedente"), 9);
              TodayYear = year;
              InitTodayAndFormatGeneration();
          }));
    // Same borrowing of TodayYear as in the previous row, here with the accounting year in
    // WorkingYear, which may be any distance from today's.
    r.Add(Cmd(OptionsLogWorkingYear), "log.opzioni.contabile", "Anno Contabile", Call([] {
              const int year = TodayYear;
              TodayYear = WorkingYear;
              ShowAreaLog(QStringLiteral("Opzioni Selezionate - Anno Contabile"), 9);
              TodayYear = year;
              InitTodayAndFormatGeneration();
          }));
    r.Add(Cmd(ProductionSheetsLog), "log.schedeprod", "Schede di Produzione", Call([] {
              ShowRecordHistory(QStringLiteral("Schede di Produzione"), QStringLiteral("SchedaProd.log"));
          }));
    // Does not go through ShowAreaLog, so it makes the same two checks itself, in the same order:
    // reserved commands enabled, then the administrator.
    r.Add(Cmd(DocumentsLog), "log.documenti", "Documenti", Call([] {
              if (!ReservedCommandsEnabled || !VerifyAdministratorOnce())
                  return;
              ShowDocumentFileDiagnostics();
          }));
    r.Add(Cmd(WindowPosition), "log.posizione", "Posizione Finestra", [](TForm1& form, int) { ShowWindowPosition(form); });
    r.Add(Cmd(ErrorList), "ut.listaerrori", "Lista Errori", Call([] {
              ShowLogFileViewer(QStringLiteral("Lista Errori"), GetErrorListFileName(), QString(), QString(), false);
          }));
    // The pause command makes sense only with access control on, so its menu items are shown or
    // hidden as soon as the settings return, without waiting for a restart.
    r.Add(Cmd(AccessControlSettings), "ut.controlloaccessi", "Controllo Accessi", [](TForm1& form, int) {
        ShowAccessControlSettings();
        for (QAction* pause : form.Items(Cmd(Pause)))
            pause->setVisible(AccessControlOn);
    });
    CommandRow& pause =
        r.Add(Cmd(Pause), "ut.pausa", "Metti in Pausa", [](TForm1& form, int) { PauseCommand(form); });
    pause.key = QKeySequence(Qt::CTRL | Qt::Key_Z);
    pause.right = CommandRight::AccessControl;
    r.Add(Cmd(Backup), "ut.salvataggio", "&Salvataggio Dati", Call([] { ShowBackupFolders(); }));
    r.Add(Cmd(ExportArchives), "ut.esporta", "Esporta Archivi", Call([] { ExportArchivesCommand(); }));
    r.Add(Cmd(RestoreArchives), "ut.ripristina", "Importa e Ripristina Archivi",
          [](TForm1& form, int) { RestoreCommand(form); })
        .right = CommandRight::Server;
    // The last value is the EditionCode that ImportFromEditionCommand sets during the restore.
    // Each handler captures its own copy of it, because the handler runs long after the loop has
    // ended.
    const std::tuple<ShellCommand, const char*, const char*, int> editions[3] = {
        {ImportBrisola, "ut.importa.brisola", "Importa da ... Brisola", 5},
        {ImportKestrale, "ut.importa.kestrale", "Importa da ... Kestrale", 4},
        {ImportTarni, "ut.importa.tarni", "Importa da ... Tarni", 3},
    };
    for (const auto& [id, name, caption, source] : editions)
        r.Add(Cmd(id), name, caption, [source](TForm1& form, int) { ImportFromEditionCommand(form, source); }).right =
            CommandRight::Reserved;
    r.Add(Cmd(ConvertPreviousVersion), "ut.converti", "Converti Dati Versione Precedente", Call([] {
             if (AskYesNo(QStringLiteral("Confermi la trasformazione dei dati della versione precedente del programma "
                                         "per poterli utilizzare in questa versione")))
                 ConvertPreviousVersionData(false);
         })).right = CommandRight::Reserved;
    r.Add(Cmd(UnlockArchives), "ut.sblocca", "Sblocca Archivi", Call([] { UnlockMultiUserArchives(); })).right =
        CommandRight::MultiUser;
    // The station is checked when the command is run, in addition to the right on the row: a true
    // result from RejectIfNotServer stops the check of the archives before it starts.
    r.Add(Cmd(ArchiveCheck), "ut.controlloarchivi", "Controllo Archivi", Call([] {
             if (!RejectIfNotServer())
                 ShowArchiveIntegrityCheck(1);
         })).right = CommandRight::ServerShown;
    // The timer is armed from the value left by the settings form, so turning the automatic export
    // on or off applies to the running session.
    r.Add(Cmd(EcommerceExport), "ut.ecommerce", "Esportazione Dati per E-commerce", [](TForm1& form, int) {
         OpenEcommerceExportSettings();
         form.ArmEcommerceTimer(EcommerceAutoExport);
     }).right = shown;
    // Each row holds a function rather than a path, so the folder is read when the command is
    // chosen and a folder changed after registration is followed. For the level above, cleanPath
    // first removes a trailing slash: "C:/apps/zel10/" gives "C:/apps", while without it path()
    // would return the program folder itself.
    const std::tuple<ShellCommand, const char*, const char*, QString (*)()> folders[4] = {
        {FolderAbove, "dir.superiore", "Livello superiore",
         [] { return QFileInfo(QDir::cleanPath(ProgramFolder)).path(); }},
        {FolderOfProgram, "dir.programma", "Programma", [] { return ProgramFolder; }},
        {FolderOfArchives, "dir.archivi", "Archivi", [] { return ArchiveRootFolder; }},
        {FolderOfExchange, "dir.scambio", "di Scambio (Pdf)", [] { return ExchangeFolder; }},
    };
    for (const auto& [id, name, caption, folder] : folders)
        r.Add(Cmd(id), name, caption, Call([folder] { ExploreFolder(folder()); })).right = shown;

    // "&Help".
    CommandRow& manual = r.Add(Cmd(Manual), "help.manuale", "Manuale", Call([] { OpenHelpIndex(); }));
    manual.key = QKeySequence(Qt::CTRL | Qt::Key_M);
    manual.right = shown;
    r.Add(Cmd(ManualPdf), "help.manualepdf", "Manuale in \"PDF\"", Call([] {
              OpenFileIfExists(GetManualPdfPath(), QStringLiteral("File non trovato:"));
          }));
    r.Add(Cmd(ParameterSearch), "ut.cercaparametro", "Cerca Parametro", Call([] { ShowParameterFinder(); }));
    r.Add(Cmd(VideoCourses), "help.video", "Video Corsi su YouTube", Call([] { ShellOpenUrl(QUrl(InfoVideoCoursesUrl)); }))
        .right = shown;
    // The tool is looked for each time the command is used, so one put in place while the program
    // is running is found without a restart.
    r.Add(Cmd(RemoteAssistance), "help.teleassistenza", "Avvia Teleassistenza",
          Call([] { StartOutsideProgram(GetRemoteAssistanceToolPath()); }));
    r.Add(Cmd(RemoteAssistanceDownload), "help.scaricateleassistenza", "Scarica software per Teleassistenza",
          Call([] { ShellOpenUrl(QUrl(kRemoteAssistanceDownloadUrl)); }));
    r.Add(Cmd(PhoneAssistance), "help.telefonica", "Informazioni", Call([] {
             MainCommandServices().ShowInfoPage(3, QStringLiteral("File \"Assistenza Telefonica\" non trovato"));
         })).right = shown;
    r.Add(Cmd(SupportData), "help.invio", "Invio Dati in Assistenza", Call([] { ShowSupportDataFolder(); })).right =
        shown;
    r.Add(Cmd(OnlineUpdates), "help.aggiornamenti", "Aggiornamenti online",
          [](TForm1& form, int) { OnlineUpdateCommand(form); })
        .right = shown;
    // The file name is delivered through the path argument, then resolved to an existing path
    // before the text window opens it.
    r.Add(Cmd(UpdateList), "help.elenco", "Elenco Aggiornamenti", Call([] {
             QString path;
             ShowWhatsNewFileName(path);
             StartupActionServices().ShowRichTextFile(QStringLiteral("Aggiornamenti"), FindExistingPath(path));
         })).right = shown;
    r.Add(Cmd(UsbStick), "help.usb", "Come utilizzarlo su una chiavetta USB", Call([] {
             MainCommandServices().ShowInfoPage(8, QStringLiteral("File \"Come utilizzarlo su una chiavetta USB\" non trovato"));
         })).right = shown;
    r.Add(Cmd(Uninstall), "help.disinstalla", "Come disinstallare il Programma", Call([] {
             MainCommandServices().ShowInfoPage(7, QStringLiteral("File \"Come disinstallare\" non trovato"));
         })).right = shown;
    r.Add(Cmd(FatturaPaSpecification), "help.fatturapa", "Specifiche Tecniche FatturaPA", Call([] {
             OpenFileIfExists(GetHelpFolderFile(GetFatturaPaSpecPdfName()), QStringLiteral("File non trovato:"));
         })).right = shown;
    r.Add(Cmd(ProductSheet), "help.caratteristiche", "Caratteristiche del programma", Call([] {
              OpenFileIfExists(GetProductSheetPdfPath(), QStringLiteral("File non trovato:"));
          }));
    r.Add(Cmd(Version), "help.versione", "&Versione", Call([] {
             ShowWaitMessage(QStringLiteral("Versione"));
             HideWaitWindow();
             StartupActionServices().ShowAboutBox();
         })).right = shown;
}

}  // namespace zel
