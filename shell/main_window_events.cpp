// The life cycle of the main window: creation, first showing, first activation and closing.

#include "shell/main_window.h"

#include "accounting/due_date_books.h"
#include "accounting/journal_accounts.h"
#include "archive/archive_model.h"
#include "core/grid_helpers.h"
#include "archive/parameter_files.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_logs.h"
#include "core/program_folders.h"
#include "core/about_box.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/wait_window.h"
#include "core/window_positions.h"
#include "docflow/ecommerce_export.h"
#include "shell/company_switch.h"
#include "shell/main_layout.h"
#include "shell/menus_by_rights.h"
#include "shell/outlook_bar.h"
#include "shell/startup_actions.h"
#include "shell/startup_state.h"
#include "warehouse/warehouse_services.h"

#include <QApplication>
#include <QTableWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

#include <algorithm>

namespace zel {

namespace {

// True for every installation outside multi-user mode and, within it, for the server station
// alone. It gates the jobs that work on shared data: the integrity check, the quantity files and
// the conversion of old bills of materials.
bool SingleUserOrServer()
{
    return !MultiUserMode || IsServerStation;
}

}  // namespace

// An early return leaves ExitRequested set, and the later handlers rely on that flag: FormShow
// then closes the window, FormActivate and FormResize do nothing more, and FormClose skips the
// saving of settings that were not loaded.
void TForm1::FormCreate(const StartInfo& info)
{
    timeOfDay_ = info.timeOfDay;
    // The callback holds a bare pointer to this window, so it may be called only while the window
    // exists.
    MainWindowGeometry = [this]() -> std::optional<QRect> { return WindowOuterGeometry(this); };

    // 1. Command line.
    const CommandLineMode mode = ParseCommandLineMode(info.arguments);
    // Kept for FormShow, which turns it into DueDateReminderMode only when DueDateReminderOnly()
    // agrees.
    dueDateArgument_ = mode.dueDateReminder;
    if (!info.arguments.isEmpty())
        ApplyCommandLineMode(mode);

    // 2. One copy per executable path; the batch export may run beside the open program.
    if (!EcommerceBatchMode) {
        // The lock goes into a member, not a local variable, because it has to outlast this
        // function and hold off other copies for the whole run.
        if (AcquireSingleInstanceLock(info.executablePath, instanceLock_, info.lockFolder)
            == InstanceLockResult::AnotherCopyRuns) {
            ShowInfo(QStringLiteral("Esiste già una copia in esecuzione"));
            ExitRequested = true;
            return;
        }
    }

    // 3-4. Edition and colours.
    ApplyEdition(EditionFromExecutableName(info.executablePath));
    HasInstallMarker();
    if (!MainEditionBranding)
        EndButton->setIcon(QIcon());
    ApplyWindowColours();

    // 5. The workspace.
    ShowWaitMessage(QStringLiteral("Avvio programma"));
    // Opening the workspace can itself set ExitRequested, so the flag is tested again before any
    // setting is read.
    StartupActionServices().StartWorkspace();
    if (ExitRequested)
        return;
    LoadMainWindowSettings();
    LoadLayoutSettings();

    // 6.
    UpdateCategoryMenuCaptions(*this);

    // 7. Timers.
    const QDate today = CurrentDate();
    // Built in the same key form as the entries of LastBackupDays, so that a plain search tells
    // whether today's backup is already done.
    const int todayKey = MakeDateKey35(today.day(), today.month(), today.year());
    const bool backedUpToday =
        std::find(LastBackupDays.begin(), LastBackupDays.end(), todayKey) != LastBackupDays.end();
    ArmDailyBackupTimer(
        ShouldArmDailyBackupAtStart(BackupDaily, TimeOfDay(), BackupHour, BackupMinute, backedUpToday));
    ArmEcommerceTimer(EcommerceAutoExport && (EcommerceAtHours || EcommerceRepeat));

    // 8. Start page.
    ApplyStartPageSetting(StartPageSetting, OutlookBar1->pageCount(), StartPage, OutlookPageIndex);
    // StartPage counts from 1 and the tabs from 0: a value of 3 opens tab 2. The value 1, and
    // anything outside 2 to 8, falls back to the first tab.
    PageControl1->setCurrentIndex(StartPage >= 2 && StartPage <= 8 ? StartPage - 1 : 0);
    OutlookBar1->setActivePage(OutlookPageIndex);

    // 9.
    TopPanel->setAttribute(Qt::WA_OpaquePaintEvent);
    RefreshArchiveMenus(*this);
    UpdateMainCaption();
}

// Runs once, from the first show event. The order matters: rights and folders come first, then the
// display, then login or company choice, and only after that the jobs that work on data. Each
// return skips all the later steps.
void TForm1::FormShow()
{
    // 1.
    if (ExitRequested || ApplyUserRightsToMenus(*this) || !CheckWorkingFoldersExist()) {
        // ApplyUserRightsToMenus may already have asked for the close. The repeat does no harm,
        // because closed_ keeps FormClose from running twice.
        CloseWithoutConfirmation();
        return;
    }

    // 2.
    StartupActionServices().LogMainEvent(QStringLiteral("Avvio programma"), kEventProgramStart);
    // The shared table form's grid gives the base size; a pixel-sized font keeps the application's.
    const int tableGridSize = TableWindow().StringGrid1_Vis->font().pointSize();
    // QFont::pointSize() gives -1 for a font whose size was set in pixels, hence the test for a
    // positive value.
    BaseGridFontSize = tableGridSize > 0 ? tableGridSize : QApplication::font().pointSize();

    // 3.
    RestoreMainWindowPosition();
    LayoutPageControl();

    // 4. Help items only when their files exist.
    const auto present = [](const QString& path) { return QFile::exists(FindExistingPath(path)); };
    ManualPdfItem->setVisible(present(GetHelpPagesFolderFile(MainEditionBranding ? "Manuale.pdf" : "ManualeO.pdf")));
    ParameterSearchItem->setVisible(present(GetSearchMemoFileName(3)));
    ProductSheetItem->setVisible(
        present(GetHelpPagesFolderFile(MainEditionBranding ? "CaratteristicheZel.pdf" : "CaratteristicheOlvo.pdf")));

    // 5.
    PlaceLogoButton();
    // The box must be filled before RefreshActiveAccount picks an entry in it and before
    // ActivateAccountFromText reads the text then selected.
    FillAccountComboBox(ActiveAccountCombo, true);
    UpdateJournalMonthCaptions(*this);
    RefreshArchiveMenus(*this);
    UpdateMainLayout();
    RefreshActiveAccount(*this);
    ActivateAccountFromText(ActiveAccountCombo->currentText());
    UpdateJournalMonthButtons(*this);
    UpdateStatementMenus(*this);
    UpdateMainStatusBar();
    HideWaitWindow();

    // 6. Due-date reminder: the list, then the end.
    DueDateReminderMode = DueDateReminderOnly() && dueDateArgument_;
    // The flag is already set when the window closes, so FormCloseQuery asks nothing and FormClose
    // writes neither the log entry nor the settings.
    if (DueDateReminderMode) {
        StartupActionServices().DueDateBook(true, false, kDueDateFilterStartUp);
        CloseWithoutConfirmation();
        return;
    }

    // 7. Company or login.
    if (IsMultiCompanyActive() && InstallationType == 1) {
        // A refused or abandoned choice ends the start here, and the steps below do not run.
        if (!StartupActionServices().SelectCompany(*this, true))
            return;
    } else {
        // The menus stay grey while the login is open and come back only after it succeeds. The
        // delete commands are set after that, since they depend on the rights of the user who has
        // just logged in.
        EnableMainMenus(*this, false);
        if (!StartupActionServices().Login(false)) {
            CloseWithoutConfirmation();
            return;
        }
        EnableMainMenus(*this, true);
        UpdateDeleteCommands(*this);
    }
    UpdateMainCaption();

    // 8. Integrity check, never on the very first start.
    if (SingleUserOrServer()) {
        if (IntegrityCheckPrimed) {
            StartupActionServices().IntegrityCheck(0);
        } else {
            // Written at once: the next start must find it whatever happens to this run.
            IntegrityCheckPrimed = true;
            SaveSystemParameters();
        }
    }

    // 9. Batch export.
    if (EcommerceBatchMode) {
        // The batch run closes the program even when one of the two settings is off and nothing is
        // exported. The second argument is false here, where the exports at start and exit pass
        // EcommerceAskConfirmation.
        if (EcommerceInBatch && EcommerceAutoExport)
            StartupActionServices().EcommerceExport(true, false);
        CloseWithoutConfirmation();
        return;
    }

    // 10. Start of the day.
    if (EcommerceAtStart && EcommerceAutoExport)
        StartupActionServices().EcommerceExport(true, EcommerceAskConfirmation);
    if (BackupAtStart)
        StartupActionServices().PeriodicBackup(0);
    if (ShowDueDatesAtStart())
        StartupActionServices().DueDateBook(true, false, kDueDateFilterStartUp);

    // 11. First run.
    if (InstallationType == 2) {
        StartupActionServices().RewriteParameterFiles();
        StartupActionServices().RewriteDueDateBooks();
    }

    // 12.
    InitQuantityFilesOnce();
    StartupActionServices().TrimLogs();

    // 13.
    UpdateUserSlotMenus(*this, 2);
    UpdateHelpMenus(*this);
}

// Makes one attempt per pending flag: the flag is cleared at the end whether the computation ran
// or not. The computation needs a current year of 2013 or 2014, a single-user or server station,
// no stock ledger for either year and more than three article elements.
void InitQuantityFilesOnce()
{
    if (QuantityFilesInitPending && (TodayYear == 2013 || TodayYear == 2014) && SingleUserOrServer()) {
        bool ledgerFound = false;
        for (int year : {2013, 2014}) {
            QString path;
            BuildStockLedgerFileName(year, false, path);
            if (QFile::exists(FindExistingPath(path)))
                ledgerFound = true;
        }
        const bool enoughArticles = ArticlesArchive && ArticlesArchive->Elements.size() > 3;
        if (!ledgerFound && enoughArticles) {
            // The setting is switched off only while the computation runs, then gets back the
            // value it had, not simply true.
            const bool search = ArticleSearchInWarehouseMenu;
            ArticleSearchInWarehouseMenu = false;
            StartupActionServices().InventoryComputation(1, false, true, false);
            ArticleSearchInWarehouseMenu = search;
        }
    }
    QuantityFilesInitPending = false;
}

// Called at each activation of the window. The part above the FirstActivationPending test
// refreshes menus each time; the part below it runs once.
void TForm1::FormActivate()
{
    UpdateCategoryMenuCaptions(*this);
    if (ExitRequested || ApplyUserRightsToMenus(*this))
        return;
    UpdateNetworkMenus(*this);
    if (!FirstActivationPending)
        return;
    // Cleared before the work starts, because the dialogs opened below hand activation back to
    // this window when they close, and that would start the whole sequence again.
    FirstActivationPending = false;
    ShowWaitMessage(QStringLiteral("Inizio"));
    HideWaitWindow();

    // Before anything else works on the data: a conversion or restore that an earlier run left
    // half done.
    if (StartupActionServices().CheckWorkLeftUnderWay)
        StartupActionServices().CheckWorkLeftUnderWay();
    if (OldBillsOfMaterialsPending && SingleUserOrServer()) {
        OldBillsOfMaterialsPending = false;
        StartupActionServices().ConvertOldBillOfMaterials();
    }
    // Then what a kill left of this station's postings, before the user works on the data again.
    if (StartupActionServices().CompleteStationPostings)
        StartupActionServices().CompleteStationPostings();

    const QString programDate = GetProgramFileDateText();
    const QString userData = FindExistingPath(JoinOtherFilesFolder(QStringLiteral("DatiUtente.txt")));
    // The file acts as a one-time request: its presence opens the company settings, and it is
    // removed afterwards so that the next start takes the other branch.
    if (QFile::exists(userData)) {
        StartupActionServices().CompanySettings(1, 0);
        QFile::remove(userData);
    } else {
        QString whatsNew;
        ShowWhatsNewFileName(whatsNew);
        // The text is shown only if the program's date differs from the stored stamp, could be
        // read, and equals the date of the text file. A new program with an older text file
        // therefore shows nothing.
        if (ProgramDateStamp != programDate && !programDate.isEmpty()
            && GetFileDateText(whatsNew) == programDate)
            StartupActionServices().ShowRichTextFile(QStringLiteral("Ultimi aggiornamenti"),
                                                     FindExistingPath(whatsNew));
    }
    // Taken in both branches, so a text passed over because the user-data file was there counts as
    // seen for this program date.
    ProgramDateStamp = programDate;

    if (ShowAboutAtStart)
        StartupActionServices().ShowAboutBox();

    const QString welcome = FindExistingPath(JoinOtherFilesFolder(QStringLiteral("PgBenvenuto.txt")));
    if (QFile::exists(welcome)) {
        StartupActionServices().OpenUrl(QUrl(kWelcomePageUrl));
        QFile::remove(welcome);
    }
}

// The unattended modes and a forced close come first, so they win over the user's wish to be
// asked.
bool TForm1::FormCloseQuery()
{
    if (EcommerceBatchMode || DueDateReminderMode || SkipExitConfirmation)
        return true;
    if (ConfirmMainWindowClose)
        return AskYesNo(QStringLiteral("Confermi uscita dal programma"));
    return true;
}

void TForm1::FormClose()
{
    // Both timers stop before anything else, so that no timed backup or export starts while the
    // program is closing.
    Timer1->stop();
    Timer_Ecom->stop();
    if (EcommerceBatchMode || DueDateReminderMode)
        return;
    StartupActionServices().LogMainEvent(QStringLiteral("Fine uscita"), kEventProgramExit);
    StartupActionServices().FlushLogs();
    // The start may have been cut short before the settings were loaded, and saving now would
    // overwrite them with values that were never read.
    if (ExitRequested)
        return;

    // The export and the backup run before CloseWorkspace, while the workspace is still open.
    if (EcommerceAtExit && EcommerceAutoExport)
        StartupActionServices().EcommerceExport(true, EcommerceAskConfirmation);
    if (BackupAtExit)
        StartupActionServices().PeriodicBackup(0);

    // The shared values must take the current height and pages from the controls before the two
    // Store calls.
    SaveToolbarChoice();
    PageControlHeight = PageControl1->height();
    StartPage = ActivePageNumber();
    OutlookPageIndex = OutlookBar1->activePage();
    StoreLayoutSettings();
    StoreMainWindowSettings();

    StartupActionServices().CloseWorkspace();
    SaveMainWindowPosition();
}

void TForm1::FormResize()
{
    if (ExitRequested)
        return;
    LayoutPageControl();
    PlaceLogoButton();
    UpdateLogoSize();
}

// Works for a visible and for a hidden window. A visible one gets a queued close() and goes
// through closeEvent; a hidden one runs the same query and FormClose directly, with closed_
// guarding against a second pass.
void TForm1::CloseWithoutConfirmation()
{
    SkipExitConfirmation = true;
    if (isVisible()) {
        // Not inside the show or activation event itself.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    if (!closed_ && FormCloseQuery()) {
        closed_ = true;
        FormClose();
    }
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        // Set before FormShow, which may open dialogs and move the window: events arriving
        // meanwhile must not start it again.
        shown_ = true;
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Set before FormClose, whose export or backup can return activation to this window; event()
    // then no longer calls FormActivate, and a second close is simply accepted.
    closed_ = true;
    FormClose();
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resizes that come before the first showing are skipped; FormShow does the layout itself.
    if (shown_)
        FormResize();
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && shown_ && !closed_)
        FormActivate();
    return QMainWindow::event(event);
}

}  // namespace zel
