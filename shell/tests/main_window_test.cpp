/*
 * Runs the main window through whole program starts and ends, with the services it calls replaced
 * by hooks that count or record. A test sets the global settings, builds a window through Start,
 * then calls FormShow, FormActivate or a close by hand, as the program would in that order. The
 * results are read from the counters, the scripted dialogs, the files in the program folder and
 * the globals the window changes. Settings that steer creation must be in place before Start, and
 * those that steer the start-of-day work before FormShow. A second fixture near the end checks the
 * one-time set-up of the quantity files with the same hooks.
 */
#include "shell/main_window.h"

#include "accounting/due_date_books.h"
#include "archive/archive_model.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/long_description_form.h"
#include "testsupport/modal_script.h"
#include "core/about_box.h"
#include "core/system_settings.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/grid_helpers.h"
#include "archive/table_window.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "core/startup_forms.h"
#include "core/window_positions.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/file_io.h"
#include "docflow/archive_export.h"
#include "docflow/ecommerce_export.h"
#include "shell/header_bar.h"
#include "shell/main_layout.h"
#include "shell/outlook_bar.h"
#include "shell/program_services.h"
#include "shell/startup_actions.h"
#include "shell/startup_state.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/window_reopening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QTableWidget>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace zel {
namespace {

// What the start asked of the other Parts.
struct StartCalls {
    int workspaceOpened = 0;
    int workspaceClosed = 0;
    int logins = 0;
    int integrityChecks = 0;
    int backups = 0;
    int exports = 0;
    // One entry per call of the due date hook, so the size also counts the calls.
    QList<int> dueDateFilters;
    // Kept in call order and compared as whole lists, so an extra or missing line fails a test as
    // well as a wrong one.
    QStringList logLines;
};

// The hooks capture this fixture, so the windows that call them are locals of the test bodies and
// are gone before the counters are.
class MainWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // What the workspace opening would have loaded.
        SetSystemParameterDefaults();
        // Settings are process-wide globals that the tests change freely, so the defaults are put
        // back before each test.
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        // This is a reference to the hooks the program itself calls. A test can therefore replace
        // a single hook later and keep the other ones set here.
        StartupActionServiceHooks& hooks = StartupActionServices();
        hooks.StartWorkspace = [this] { ++calls.workspaceOpened; };
        hooks.CloseWorkspace = [this] { ++calls.workspaceClosed; };
        hooks.LogMainEvent = [this](const QString& text, int code) {
            // The code is padded to three digits: code 1 with "Avvio programma" becomes "<001>
            // Avvio programma".
            calls.logLines << QStringLiteral("<%1> %2").arg(code, 3, 10, QLatin1Char('0')).arg(text);
        };
        // The answer is read when the login is asked, so a test can still change loginAccepted
        // after SetUp.
        hooks.Login = [this](bool) {
            ++calls.logins;
            return loginAccepted;
        };
        hooks.IntegrityCheck = [this](int) { ++calls.integrityChecks; };
        hooks.PeriodicBackup = [this](int) { ++calls.backups; };
        hooks.EcommerceExport = [this](bool, bool) {
            ++calls.exports;
            return true;
        };
        hooks.DueDateBook = [this](bool, bool, int filter) { calls.dueDateFilters << filter; };
        // Does nothing, so an activation opens no version window unless a test installs its own
        // hook.
        hooks.ShowAboutBox = [] {};
        hooks.RewriteParameterFiles = [] {};
        hooks.RewriteDueDateBooks = [] {};
    }

    // Creates a window as the program start does but does not show it. The caller runs FormShow
    // itself, which lets a test look at the state between the two steps or change a setting there.
    std::unique_ptr<TForm1> Start(const QStringList& arguments = {}, const QString& executable = "zel10",
                                  QTime now = QTime(9, 0))
    {
        auto form = std::make_unique<TForm1>();
        StartInfo info;
        // The executable name selects the edition: "zel10" gives the title "ZEL 10" and "x-olvo-y"
        // the Olvo title and colours.
        info.executablePath = base() + executable;
        info.arguments = arguments;
        // The windows of one test share this folder, so a second Start with the same executable
        // meets the lock of the first.
        info.lockFolder = base();
        // The time is captured by value and stands still for the life of the window, which makes
        // the backup timer's decision independent of when the test runs.
        info.timeOfDay = [now] { return now; };
        form->FormCreate(info);
        return form;
    }

    // Tells whether a closing stored the window layout. The batch, reminder and refused runs must
    // leave this file unwritten.
    bool PositionFileWritten() const { return fileExists("Dati/Sys/Form1.pos"); }

    StartCalls calls;
    bool loginAccepted = true;
};

TEST_F(MainWindowTest, WindowHasItsPagesBarsAndEditionCaption)
{
    auto form = Start();
    ASSERT_EQ(form->PageControl1->count(), 8);
    const QStringList tabs = {"Anagrafica", "Vendite", "Acquisti", "E/Conto", "Magazzino", "P.nota", "Scadenze", "Analisi"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(form->PageControl1->tabText(i), tabs[i]);
    EXPECT_EQ(form->OutlookBar1->pageCount(), 8);
    EXPECT_EQ(form->OutlookBar1->pages()[3].caption, "E s t r a t t i   C o n t o");
    EXPECT_EQ(form->EndButton->text(), "F i n e");
    EXPECT_EQ(form->ToolPages[PageVendite].header->sectionTitle(1), "Preventivi");
    // No company yet: nothing after the product, and no empty dashes.
    EXPECT_EQ(form->windowTitle(), "ZEL 10");
    EXPECT_EQ(calls.workspaceOpened, 1);

    // The status texts are built from the globals at the moment of the call, so each change of
    // folder needs another UpdateMainStatusBar before the panels are read.
    ArchiveRootFolder = base() + "Dati/.Archivi/";
    form->UpdateMainStatusBar();
    EXPECT_TRUE(form->StatusPanels[0]->text().startsWith("ZEL aggiornato al "));
    EXPECT_EQ(form->StatusPanels[1]->text(), " Origine: " + ProgramFolder);
    EXPECT_EQ(form->StatusPanels[2]->text(), " Lavoro: " + ArchiveRootFolder);
    // The settings' own form of the archive folder shown with this system's separator.
    ArchiveRootFolder = ".Archivi\\";
    form->UpdateMainStatusBar();
    EXPECT_EQ(form->StatusPanels[2]->text(), " Lavoro: " + NativePath(".Archivi/"));
    // A panel wider than its bare label has room for at least part of the folder text.
    EXPECT_GT(form->StatusPanels[1]->width(), form->StatusPanels[1]->fontMetrics().horizontalAdvance(" Origine: "));

    form.reset();
    // The edition word stands in the middle of the name, so finding it anywhere in the name has to
    // be enough.
    auto olvo = Start({}, "x-olvo-y");
    EXPECT_EQ(olvo->windowTitle(), "Olvo 7 - Gestione Azienda");
    EXPECT_EQ(olvo->OutlookBar1->colours().pageButtonFrom, QColor(190, 0, 0));
    EXPECT_EQ(olvo->palette().color(QPalette::Window), WindowsColour(15793151));
}

TEST_F(MainWindowTest, SecondCopyFromTheSamePathIsRefused)
{
    // This window has to stay alive for the refusal to happen. Tests that restart the program
    // normally destroy the old window first.
    auto first = Start();
    EXPECT_FALSE(ExitRequested);
    auto second = Start();
    EXPECT_TRUE(ExitRequested);
    // An assertion that stops the test, because the next line reads the first dialog.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().texts().first(), "Esiste già una copia in esecuzione");
    EXPECT_EQ(calls.workspaceOpened, 1);  // the second never opens the workspace

    // The refusal only sets ExitRequested during creation; the window closes itself here. The log
    // then holds no start line even though the first window was created normally, because that
    // line is written on showing and the first window was never shown.
    second->FormShow();
    EXPECT_TRUE(second->HasClosed());
    // Only the exit line is written.
    EXPECT_EQ(calls.logLines, QStringList{"<999> Fine uscita"});
    EXPECT_EQ(calls.workspaceClosed, 0);
    EXPECT_FALSE(PositionFileWritten());
    EXPECT_EQ(calls.logins, 0);
}

TEST_F(MainWindowTest, BatchExportRunsWithoutTheLockAndSavesNothing)
{
    // Holds the lock for the same executable, so the batch start below succeeds only because its
    // argument bypasses the refusal.
    auto running = Start();
    EcommerceAutoExport = true;
    EcommerceInBatch = true;
    // The argument is in lower case here and in capitals in the next test: both spellings must
    // select the batch run.
    auto batch = Start({"ecom"});
    EXPECT_FALSE(ExitRequested);
    batch->FormShow();
    EXPECT_EQ(calls.logins, 1);  // the login is still asked
    EXPECT_EQ(calls.exports, 1);
    EXPECT_TRUE(batch->HasClosed());
    // The start line is there without an exit line: a batch run closes without the end-of-day
    // work, so the workspace stays open and no layout is stored over that of the running copy.
    EXPECT_EQ(calls.logLines, QStringList{"<001> Avvio programma"});
    EXPECT_EQ(calls.workspaceClosed, 0);
    EXPECT_FALSE(PositionFileWritten());
}

TEST_F(MainWindowTest, BatchRunWritesTheArticlesFileFromTheDefaultSpecificationAndCloses)
{
    // The export works with these global folders, so they are pointed into the test's own program
    // folder before anything is saved or written.
    SysFolder = path("Dati/Sys/");
    ExchangeFolder = path("Scambio/");
    ASSERT_TRUE(QDir().mkpath(ExchangeFolder));
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}}, AArticoli78, QStringLiteral("ARTICOLI"));
    // This name returns in the name of the exported file, "Dati Articoli.txt", which is opened
    // below.
    ArticlesArchive->DAT.NomeElementi2p = QStringLiteral("Articoli");
    for (const char* code : {"A1", "B2"})
        test::AppendTestElement(*ArticlesArchive, int(ArticlesArchive->Elements.size()) + 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, QString::fromLatin1(code)}}));
    // The specification is first prepared for this archive and only then edited, so that row 1 for
    // the field "Codice" exists. It is marked for export in position 1 and saved under the default
    // file name, from which the unattended run takes it.
    ArchiveExportSpecification spec;
    PrepareArchiveExportSpecification(spec, ArticlesArchive.get());
    spec.Fields.at(1, kFieldPosition) = QStringLiteral("1");
    spec.Fields.at(1, kFieldExport) = QStringLiteral("S");
    spec.Parameters.Delimiter = 0;
    ASSERT_TRUE(SaveArchiveExportConfiguration(ArchiveExportDefaultFile(1), spec));
    // Puts the real export in place of the counting hook, because this test checks the file it
    // writes. The counter of exports stays at 0.
    StartupActionServices().EcommerceExport = [](bool warn, bool ask) { return RunEcommerceExport(warn, ask); };
    EcommerceAutoExport = true;
    EcommerceInBatch = true;
    EcommerceArticles = true;

    auto batch = Start({"ECOM"});
    batch->FormShow();
    EXPECT_TRUE(batch->HasClosed());
    TextFile file;
    ASSERT_TRUE(file.OpenRead(ExchangeFolder + "Dati Articoli.txt"));
    QStringList lines;
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    // The first line is the field name, then comes one line per article in archive order.
    EXPECT_EQ(lines, (QStringList{"Codice", "A1", "B2"}));
    // Nobody is there to answer during a batch run, so a single message would already be a
    // failure.
    EXPECT_TRUE(dialogs().shown().empty());
    // The archive is a program global and would outlive the test, so it is released here.
    FreeArchiveDescriptor(ArticlesArchive);
}

TEST_F(MainWindowTest, DueDateReminderShowsTheListAndCloses)
{
    // The function returns a reference, so the setting is switched on by assigning to the call.
    DueDateReminderOnly() = true;
    // Switched on to show that a run which closes itself does not ask for confirmation.
    ConfirmMainWindowClose = true;
    // Mixed case, while the next test passes capitals. The argument starts the reminder only
    // together with the setting above.
    auto form = Start({"Scad"});
    form->FormShow();
    EXPECT_TRUE(DueDateReminderMode);
    EXPECT_EQ(calls.dueDateFilters, QList<int>{kDueDateFilterStartUp});
    // The list of due dates is shown without a login, unlike the batch export, which still asks
    // for one.
    EXPECT_EQ(calls.logins, 0);
    EXPECT_TRUE(form->HasClosed());
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(calls.workspaceClosed, 0);
    EXPECT_FALSE(PositionFileWritten());
}

TEST_F(MainWindowTest, ScadWithoutTheReminderSettingStartsNormally)
{
    // The reminder setting is left at its default, so the argument has no effect: the login is
    // asked and the window stays open.
    auto form = Start({"SCAD"});
    form->FormShow();
    EXPECT_FALSE(DueDateReminderMode);
    EXPECT_FALSE(form->HasClosed());
    EXPECT_EQ(calls.logins, 1);
    // The start-of-day list of due dates.
    EXPECT_EQ(calls.dueDateFilters, QList<int>{kDueDateFilterStartUp});
}

TEST_F(MainWindowTest, RefusedLoginEndsWithoutAskingEvenWithConfirmExit)
{
    ConfirmMainWindowClose = true;
    // Takes effect in FormShow, where the login is asked; creation has already opened the
    // workspace by then.
    loginAccepted = false;
    auto form = Start();
    form->FormShow();
    EXPECT_TRUE(form->HasClosed());
    EXPECT_TRUE(dialogs().shown().empty());
    // The end-of-day tasks still run.
    EXPECT_EQ(calls.workspaceClosed, 1);
    EXPECT_TRUE(PositionFileWritten());
    // The start-of-day work comes after the login, so a refusal skips it.
    EXPECT_EQ(calls.integrityChecks, 0);
}

TEST_F(MainWindowTest, ConfirmExitAsksAndNoKeepsTheProgram)
{
    ConfirmMainWindowClose = true;
    auto form = Start();
    form->FormShow();
    // The answer must be queued before the question is asked, because the scripted dialog takes it
    // from the queue instead of waiting for a user.
    dialogs().QueueAnswer(kAnswerNo);
    // FormCloseQuery only tells whether closing may go on. It closes nothing itself, so the same
    // window can be asked twice.
    EXPECT_FALSE(form->FormCloseQuery());
    EXPECT_EQ(dialogs().texts().last(), "Confermi uscita dal programma");
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(form->FormCloseQuery());
}

TEST_F(MainWindowTest, FirstStartPrimesTheIntegrityCheckAndTheSecondRunsIt)
{
    auto form = Start();
    form->FormShow();
    EXPECT_EQ(calls.integrityChecks, 0);
    EXPECT_TRUE(IntegrityCheckPrimed);
    // The first run is ended completely before the flag is cleared in memory, so the value loaded
    // afterwards can only come from the stored parameters.
    form->CloseWithoutConfirmation();
    form.reset();

    // The next start is a new process: it knows the flag only from the system parameters.
    IntegrityCheckPrimed = false;
    ASSERT_TRUE(LoadSystemParameters());
    EXPECT_TRUE(IntegrityCheckPrimed);
    form = Start();
    form->FormShow();
    // The count is 0 after the first run and 1 now: the first start only sets the flag, and a
    // later one finds it and runs the check.
    EXPECT_EQ(calls.integrityChecks, 1);
}

TEST_F(MainWindowTest, StartOfDayTasksInOrderAndNoCheckOnAClientStation)
{
    // Several users and not the server make this a client station. The check is already primed, so
    // the kind of station is the only thing left to hold it back.
    MultiUserMode = true;
    IsServerStation = false;
    IntegrityCheckPrimed = true;
    BackupAtStart = true;
    EcommerceAutoExport = true;
    EcommerceAtStart = true;
    auto form = Start();
    form->FormShow();
    EXPECT_EQ(calls.integrityChecks, 0);
    EXPECT_EQ(calls.exports, 1);
    EXPECT_EQ(calls.backups, 1);
    EXPECT_EQ(calls.dueDateFilters.size(), 1);
    // Put back by hand so that the tests after this one start as a single station again.
    MultiUserMode = false;
}

TEST_F(MainWindowTest, ClosingStoresLayoutAndTheNextStartRestoresIt)
{
    // With 0 the window opens on the page stored at the last closing. A value above 0 would win
    // over it, as StartPageSettingWins shows.
    StartPageSetting = 0;
    auto form = Start();
    form->FormShow();
    form->resize(640, 480);
    form->move(40, 30);
    form->PageControl1->setCurrentIndex(PageMagazzino);
    // A different number from the tab page, so that a mix-up of the two stored values would show.
    form->OutlookBar1->setActivePage(6);
    form->CloseWithoutConfirmation();
    EXPECT_EQ(calls.workspaceClosed, 1);
    EXPECT_EQ(calls.logLines, (QStringList{"<001> Avvio programma", "<999> Fine uscita"}));
    EXPECT_TRUE(PositionFileWritten());
    // The tab page is stored counting from 1, so Magazzino at index 4 becomes 5. The outlook page
    // below is stored as its plain index, 6.
    EXPECT_EQ(StartPage, 5);
    EXPECT_EQ(OutlookPageIndex, 6);
    // Measured with the window frame, because the position file holds the outer size and place and
    // not those of the client area.
    const QRect outer = WindowOuterGeometry(form.get());
    // The state starts at -1, so the 0 expected below must have been read from the file.
    int width = 0, height = 0, state = -1, left = 0, top = 0;
    ASSERT_TRUE(LoadWindowPosition("Form1", width, height, state, left, top));
    EXPECT_EQ(QRect(left, top, width, height), outer);
    EXPECT_EQ(state, 0);
    form.reset();

    // The pages are already restored after creation, while MainWindowRestored is checked only
    // after FormShow.
    auto again = Start();
    EXPECT_EQ(again->PageControl1->currentIndex(), PageMagazzino);
    EXPECT_EQ(again->OutlookBar1->activePage(), 6);
    again->FormShow();
    EXPECT_TRUE(MainWindowRestored);
}

// Five starts closed with "Fine" and five with the title bar's close button: the main window comes
// back where it was, at its size, each time, and the file keeps what it held.
TEST_F(MainWindowTest, TheWindowComesBackWhereItWasHoweverClosed)
{
    // A confirmation question would stand between the click and the closing.
    ConfirmMainWindowClose = false;
    const QRect stored(60, 40, 900, 600);
    const struct {
        const char* how;
        test::WindowCloser close;
    } closes[] = {
        {"Fine", test::ClickToClose([](QWidget& form) { return static_cast<TForm1&>(form).EndButton; })},
        {"title bar", test::CloseFromTitleBar()},
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.how);
        // The lines of the file are width, height, top, left and state: 900, 600, 40, 60, 0 stand
        // for the rectangle at left 60, top 40. The file is rewritten for each way of closing, so
        // the second series does not start from the results of the first.
        writeFile("Dati/Sys/Form1.pos", "900\r\n600\r\n40\r\n60\r\n0\r\n");
        const test::WindowReopening reopening{[this] { return std::unique_ptr<QWidget>(Start()); }, close.close,
                                              true};
        const std::vector<QRect> frames = test::FramesOverReopenings(reopening, 5);
        // Stops the test on a wrong number, because the loop indexes five frames.
        ASSERT_EQ(frames.size(), 5u);
        // Each start is compared with the first stored rectangle and not with the start before it,
        // so a drift of a few pixels per closing cannot build up unnoticed.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], stored) << "start " << i + 1;
        int width = 0, height = 0, state = 0, left = 0, top = 0;
        ASSERT_TRUE(LoadWindowPosition("Form1", width, height, state, left, top));
        EXPECT_EQ(QRect(left, top, width, height), stored);
    }
}

TEST_F(MainWindowTest, StartPageSettingWins)
{
    // The setting counts pages from 1, so 3 means index 2 in both the tabs and the outlook bar.
    StartPageSetting = 3;
    auto form = Start();
    EXPECT_EQ(form->PageControl1->currentIndex(), PageAcquisti);
    EXPECT_EQ(form->OutlookBar1->activePage(), 2);
}

TEST_F(MainWindowTest, DailyBackupTimerArmedBeforeItsTimeOrWhenTodaysCopyIsMissing)
{
    BackupDaily = true;
    BackupHour = 13;
    BackupMinute = 30;
    // 13:00 is before the backup time of 13:30, so the timer waits for it on the same day.
    auto early = Start({}, "zel10", QTime(13, 0));
    EXPECT_TRUE(early->DailyBackupArmed());
    EXPECT_TRUE(early->Timer1->isActive());
    // 300000 milliseconds are five minutes between two looks at the clock.
    EXPECT_EQ(early->Timer1->interval(), 300000);
    early.reset();
    // Started after its time with no copy of today: the missed backup is made up.
    LastBackupDays = {0, 0, 0};
    auto late = Start({}, "zel10", QTime(14, 0));
    EXPECT_TRUE(late->DailyBackupArmed());
    late.reset();
    // With today's copy it waits for tomorrow, its timer running for the change of day.
    const QDate today = CurrentDate();
    // Today's key goes into the middle one of the three slots, so looking at the first slot alone
    // would not find today's copy.
    LastBackupDays[1] = MakeDateKey35(today.day(), today.month(), today.year());
    auto done = Start({}, "zel10", QTime(14, 0));
    // The hour is 14:00 as in the case before. Only the stored key of today makes the difference
    // between armed and waiting.
    EXPECT_FALSE(done->DailyBackupArmed());
    EXPECT_TRUE(done->Timer1->isActive());
}

TEST_F(MainWindowTest, EcommerceTimerNeedsAScheduleAndTheAutomaticExport)
{
    // The automatic export alone starts no timer; it also takes a schedule, here EcommerceRepeat.
    EcommerceAutoExport = true;
    auto without = Start();
    EXPECT_FALSE(without->Timer_Ecom->isActive());
    without.reset();
    EcommerceRepeat = true;
    auto with = Start();
    EXPECT_TRUE(with->EcommerceTimerArmed());
    EXPECT_TRUE(with->Timer_Ecom->isActive());
    // 60000 milliseconds: the schedule is looked at once a minute.
    EXPECT_EQ(with->Timer_Ecom->interval(), 60000);
}

TEST_F(MainWindowTest, ToolbarChoiceTicksGroupsAndTheOutlookSalesPage)
{
    auto form = Start();
    // Letter i belongs to choice item i. Only four letters are given, so items 0 to 3 are unticked
    // and items 4 to 10, which have no letter, count as ticked.
    HorizontalCommandFlags = "NNNN";
    VerticalMenuOn = true;
    VerticalCommandFlags = "NNNN";
    form->ApplyToolbarChoice();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(form->HorizontalChoiceItems[i]->isChecked()) << i;
    for (int i = 4; i < 11; ++i)
        EXPECT_TRUE(form->HorizontalChoiceItems[i]->isChecked()) << i;
    // The quotes group is hidden, the DdT group shown.
    EXPECT_FALSE(form->ToolPages[PageVendite].groups[0].visible());
    EXPECT_TRUE(form->ToolPages[PageVendite].groups[2].visible());

    // A disabled outlook button keeps its place, without caption or picture.
    const auto& sales = form->OutlookBar1->pages()[PageVendite].buttons;
    // The count must hold before single buttons are read by index. It also shows that switched-off
    // buttons stay in the list, so the indexes of the later ones do not move.
    ASSERT_EQ(sales.size(), 22u);
    EXPECT_EQ(sales[0].caption, "");
    EXPECT_EQ(sales[0].image, -1);
    EXPECT_EQ(sales[3].caption, "");
    EXPECT_EQ(sales[12].caption, "D  D  T");
    EXPECT_EQ(sales[13].caption, "Nuovo");
    EXPECT_EQ(sales[13].image, 41);
    const auto& purchases = form->OutlookBar1->pages()[PageAcquisti].buttons;
    EXPECT_EQ(purchases[14].caption, "Importa F.E.");
    EXPECT_EQ(purchases[14].image, 193);

    // Saving rebuilds 11 and 12 letters and leaves the transfer text alone.
    TransferChoiceText = "NSN";
    form->SaveToolbarChoice();
    // The four N given plus an S for each of the seven missing letters make 11. The vertical
    // string below gets eight S and is 12 long.
    EXPECT_EQ(HorizontalCommandFlags, "NNNNSSSSSSS");
    EXPECT_EQ(VerticalCommandFlags, "NNNNSSSSSSSS");
    EXPECT_EQ(TransferChoiceText, "NSN");
}

// On a screen 1024 pixels wide every button of every page's toolbar is on the bar itself, none
// behind the overflow arrow.
TEST_F(MainWindowTest, EveryToolbarButtonIsOnTheBarAt1024PixelsWide)
{
    auto form = Start();
    form->resize(1024, 700);
    form->show();
    QCoreApplication::processEvents();
    // Laid out again after the events of showing have run, because the final sizes are known only
    // then.
    form->LayoutPageControl();
    for (int p = 0; p < form->PageControl1->count(); ++p) {
        form->PageControl1->setCurrentIndex(p);
        QCoreApplication::processEvents();
        QToolBar* bar = form->ToolPages[p].toolBar;
        for (const auto& group : form->ToolPages[p].groups)
            for (QAction* action : group.actions) {
                // Actions of groups that are switched off have no place on the bar and are not
                // counted as missing.
                if (!action->isVisible())
                    continue;
                const QWidget* button = bar->widgetForAction(action);
                ASSERT_TRUE(button);
                const QWidget* page = form->ToolPages[p].page;
                // A button's own geometry is relative to its parent, so it is mapped to the page
                // before it is compared with the page's rectangle.
                const QRect onPage(button->mapTo(page, QPoint(0, 0)), button->size());
                // Both halves are needed: a button behind the overflow arrow is not visible, and a
                // visible one could still reach past the page's edge.
                EXPECT_TRUE(button->isVisible() && page->rect().contains(onPage))
                    << form->PageControl1->tabText(p).toStdString() << ": " << action->text().toStdString() << " at "
                    << onPage.left() << ".." << onPage.right() << " of " << page->width();
            }
    }
}

// From the second start as at the first, every tool button keeps its caption whole with room
// around it, and no two buttons of a bar overlap.
TEST_F(MainWindowTest, ToolButtonCaptionsStayApartAfterARestart)
{
    ConfirmMainWindowClose = false;
    // Width 1024, height 700, top 40, left 60. Written once before the loop, so the second start
    // uses what the first closing stored.
    writeFile("Dati/Sys/Form1.pos", "1024\r\n700\r\n40\r\n60\r\n0\r\n");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        auto form = Start();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        for (int p = 0; p < form->PageControl1->count(); ++p) {
            form->PageControl1->setCurrentIndex(p);
            QCoreApplication::processEvents();
            QToolBar* bar = form->ToolPages[p].toolBar;
            std::vector<std::pair<QString, QRect>> shown;
            for (QAction* action : bar->actions()) {
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
                // Separators and other widgets on the bar give a null pointer from the cast and
                // are passed over.
                if (!button || !button->isVisible())
                    continue;
                const QString caption = action->text();
                // Blanks around the caption do not count as text. The button must be at least four
                // pixels wider than the rest, so a text of 50 pixels needs 54.
                const int textWidth = button->fontMetrics().horizontalAdvance(caption.trimmed());
                EXPECT_GE(button->width(), textWidth + 4)
                    << form->PageControl1->tabText(p).toStdString() << ": \"" << caption.toStdString() << "\" cut";
                // Each button is compared with the ones already seen on its bar, which covers
                // every pair once.
                for (const auto& [other, rect] : shown)
                    EXPECT_FALSE(rect.intersects(button->geometry()))
                        << form->PageControl1->tabText(p).toStdString() << ": \"" << other.toStdString() << "\" over \""
                        << caption.toStdString() << "\"";
                shown.emplace_back(caption, button->geometry());
            }
        }
        form->EndButton->click();
        // Closing may finish in events that are still queued, so up to ten rounds are given before
        // the check below fails.
        for (int i = 0; i < 10 && form->isVisible(); ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(form->isVisible());
    }
}

TEST_F(MainWindowTest, UntickingEverySalesGroupHidesTheHeaderAndRaisesThePageControl)
{
    PageControlHeight = 0;
    auto form = Start();
    form->resize(1000, 560);
    form->show();  // lays the window out
    QCoreApplication::processEvents();
    form->LayoutPageControl();
    // Asks whether the header would show if its page did. A plain visibility check would fail for
    // a page that is not the current tab.
    EXPECT_TRUE(form->ToolPages[PageVendite].header->isVisibleTo(form->ToolPages[PageVendite].page));
    EXPECT_EQ(form->PageControl1->height(), 90);
    // The staff group is hidden here: the registry page keeps the captions of the groups it shows.
    EXPECT_TRUE(form->ToolPages[PageAnagrafica].header->isVisibleTo(form->ToolPages[PageAnagrafica].page));
    EXPECT_EQ(form->ToolPages[PageAnagrafica].header->sectionTitle(1), "Clienti");
    EXPECT_GT(form->ToolPages[PageAnagrafica].header->sectionWidth(1), 100);

    // The first six letters stand for the sales groups, all unticked here. The five S that follow
    // keep the groups of the other pages, so the purchases header must remain.
    HorizontalCommandFlags = "NNNNNNSSSSS";
    form->ApplyToolbarChoice();
    EXPECT_FALSE(form->ToolPages[PageVendite].header->isVisibleTo(form->ToolPages[PageVendite].page));
    // The height goes from 90 to 111, 21 pixels more, when the sales header disappears.
    EXPECT_EQ(form->PageControl1->height(), 111);
    EXPECT_TRUE(form->ToolPages[PageAcquisti].header->isVisibleTo(form->ToolPages[PageAcquisti].page));
}

TEST_F(MainWindowTest, OutlookBarNeedsVerticalMenuAndAHighTopPanel)
{
    auto form = Start();
    VerticalMenuOn = true;
    // The vertical menu is on in both halves, so height alone decides: 201 is still too low and
    // 202 is enough.
    form->TopPanel->resize(600, 201);
    // Resizing a panel in a window that was not shown sends no resize event yet, so the layout is
    // run by hand.
    form->UpdateMainLayout();
    EXPECT_FALSE(form->OutlookPanel->isVisibleTo(form.get()));
    form->TopPanel->resize(600, 202);
    form->UpdateMainLayout();
    EXPECT_TRUE(form->OutlookPanel->isVisibleTo(form.get()));
}

TEST_F(MainWindowTest, FirstActivationShowsWhatsNewOnlyForANewProgramDate)
{
    QStringList shown;
    QList<QUrl> opened;
    StartupActionServices().ShowRichTextFile = [&](const QString& caption, const QString&) { shown << caption; };
    StartupActionServices().OpenUrl = [&](const QUrl& url) { opened << url; };
    int completions = 0;
    StartupActionServices().CompleteStationPostings = [&] { ++completions; };
    // The presence of this file makes the first activation open one page. The file is removed
    // then, so the page comes up once.
    writeFile("Altri/PgBenvenuto.txt", "x");
    auto form = Start();
    form->FormShow();
    // The test program has no what's-new file dated like it: nothing is shown.
    form->FormActivate();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(fileExists("Altri/PgBenvenuto.txt"));
    EXPECT_FALSE(FirstActivationPending);
    // The station's postings cut short are completed at the first activation.
    EXPECT_EQ(completions, 1);
    // Only the first activation does this.
    writeFile("Altri/PgBenvenuto.txt", "x");
    // The welcome file is back, so the cleared FirstActivationPending is what must keep the page
    // and the postings from being handled again.
    form->FormActivate();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(MainWindowTest, VersionWindowAtFirstActivationKeepsTheUsersChoice)
{
    // The real version window, answered by unticking its start switch.
    const StartupActionServiceHooks scripted = StartupActionServices();
    RestoreDefaultStartupActionServices();
    const auto realAboutBox = StartupActionServices().ShowAboutBox;
    StartupActionServices() = scripted;
    StartupActionServices().ShowAboutBox = realAboutBox;
    int shown = 0;
    // Runs in place of the user when the window opens. The value it returns becomes the result of
    // the dialog.
    test::ScriptModalForm<TAboutBox>([&shown](TAboutBox& about) {
        ++shown;
        EXPECT_TRUE(about.CheckBox1->isChecked());
        about.CheckBox1->setChecked(false);
        return int(QDialog::Rejected);
    });

    // The window opens only with this switch on, so the test has no meaning if the default is off.
    ASSERT_TRUE(ShowAboutAtStart);
    auto form = Start();
    form->FormShow();
    form->FormActivate();
    EXPECT_EQ(shown, 1);
    // Closing stores the main window's settings; the choice made in the window survives them.
    form->CloseWithoutConfirmation();
    // Flag 230 holds the choice. Were the main window to store an older value when closing, the
    // flag would be on again here.
    EXPECT_FALSE(PersonalisationFlag(230));
    form.reset();

    auto again = Start();
    again->FormShow();
    FirstActivationPending = true;  // as in a new run
    again->FormActivate();
    // Still 1: the second activation was due, and the stored choice alone kept the window away.
    EXPECT_EQ(shown, 1);
}

TEST_F(MainWindowTest, OnlyAClickOnTheLogoPictureOpensTheVersionWindow)
{
    int versionShown = 0;
    StartupActionServices().ShowAboutBox = [&versionShown] { ++versionShown; };
    ShowAboutAtStart = false;  // the version window of the first activation is another matter
    auto form = Start();
    form->resize(1000, 700);
    form->show();
    // The clicks below need a window that is really on screen with its final layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->ProductLogo->isVisibleTo(form.get()));

    // No picture in the program folder: the panel's middle, where the logo would stand, is background.
    ASSERT_TRUE(form->ProductLogo->pixmap().isNull());
    test::RealClick(form->TopPanel);
    test::RealClick(form->TopPanel, QPoint(form->TopPanel->width() / 3, form->TopPanel->height() / 2));
    EXPECT_EQ(versionShown, 0);

    QImage picture(240, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    for (const char* name : {"Zel-1.png", "Zel-3.png"})
        ASSERT_TRUE(picture.save(path(name)));
    // The window was created when the folder held no picture, so the logo has to be loaded again
    // after the files are written.
    form->LoadEditionLogo(1);
    ASSERT_FALSE(form->ProductLogo->pixmap().isNull());
    test::RealClick(form->ProductLogo);
    EXPECT_EQ(versionShown, 1);

    // Beside the picture, on the same line, is still the background.
    const QRect logo = form->ProductLogo->geometry();
    test::RealClick(form->TopPanel, QPoint(logo.left() - 20, logo.center().y()));
    test::RealClick(form->TopPanel, QPoint(logo.center().x(), logo.bottom() + 10));
    // Still 1: neither the point 20 pixels left of the logo nor the one 10 pixels below it counts
    // as a click on the picture.
    EXPECT_EQ(versionShown, 1);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(MainWindowTest, CustomWindowColoursNeedTheSwitchAndALightColour)
{
    auto form = Start();
    form->TopPanel->resize(400, 300);
    const auto topColours = [&form] {
        // The panel alone: its labels and buttons would cover the gradient.
        QImage image(form->TopPanel->size(), QImage::Format_RGB32);
        form->TopPanel->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // The first pixel row shows the start of the gradient and the last row its end. Column 2
        // lies just inside the left edge.
        return std::pair{image.pixelColor(2, 0), image.pixelColor(2, image.height() - 1)};
    };
    // Copied by value, so it still holds the edition's colours after the bar has been recoloured.
    const OutlookColours edition = form->OutlookBar1->colours();
    EXPECT_EQ(edition.pageFrom, WindowsColour(16245453));
    EXPECT_EQ(topColours().first, WindowsColour(16443866));

    // A chosen pair without the switch, and the switch with a light colour of 10 or less, change nothing.
    const int light = 0x40C0FF;
    const int dark = 0x004080;
    WindowGradientStartColour = light;
    WindowGradientEndColour = dark;
    form->ApplyWindowColours();
    EXPECT_EQ(form->OutlookBar1->colours().pageFrom, edition.pageFrom);
    CustomWindowColour = true;
    // 10 is the highest value that is still refused, which tests the limit itself.
    WindowGradientStartColour = 10;
    form->ApplyWindowColours();
    EXPECT_EQ(form->OutlookBar1->colours().pageFrom, edition.pageFrom);
    EXPECT_EQ(topColours().first, WindowsColour(16443866));

    WindowGradientStartColour = light;
    form->ApplyWindowColours();
    const OutlookColours custom = form->OutlookBar1->colours();
    EXPECT_EQ(custom.pageFrom, WindowsColour(light));
    EXPECT_EQ(custom.pageTo, WindowsColour(dark));
    // The page buttons start from the light colour shifted by -15, so they stand out from the
    // page, and end in the same dark colour. The header keeps the edition's colour.
    EXPECT_EQ(custom.pageButtonFrom, WindowsColour(ShiftColourBrightness(light, -15)));
    EXPECT_EQ(custom.pageButtonTo, WindowsColour(dark));
    EXPECT_EQ(custom.headerFrom, edition.headerFrom);
    EXPECT_EQ(topColours().first, WindowsColour(light));
    EXPECT_EQ(topColours().second, WindowsColour(dark));

    // Switched off again: back to the edition's colours.
    CustomWindowColour = false;
    form->ApplyWindowColours();
    EXPECT_EQ(form->OutlookBar1->colours().pageFrom, edition.pageFrom);
    EXPECT_EQ(form->OutlookBar1->colours().pageButtonFrom, edition.pageButtonFrom);
    EXPECT_EQ(topColours().first, WindowsColour(16443866));
}

TEST_F(MainWindowTest, GridBaseFontSizeComesFromTheTableForm)
{
    InstallProgramServices();
    // Creates the shared forms as the program start does, before the table form is used and before
    // the main window reads its font.
    for (const StartupForm& shared : StartupForms())
        shared.create();
    // The widget returns its font as a constant, so a copy is changed and set back.
    QFont font = TableWindow().StringGrid1_Vis->font();
    font.setPointSize(13);
    TableWindow().StringGrid1_Vis->setFont(font);
    auto form = Start();
    form->FormShow();
    // The size is taken over while the window is shown; 13 can only come from the grid changed
    // above.
    EXPECT_EQ(BaseGridFontSize, 13);
}

TEST_F(MainWindowTest, SubsystemsRegisterTheSharedFormsInTheirCreationOrder)
{
    InstallProgramServices();
    QStringList names;
    for (const StartupForm& shared : StartupForms())
        names << shared.name;
    // Comparing the lists checks the order as well as the names, so adding, removing or moving a
    // shared form needs a change here.
    EXPECT_EQ(names, (QStringList{"TFormInser", "TFormRicer", "TFormMfat1", "TFormModPdP", "TFormMfat3",
                                  "TFormAnteprimaSt", "TFormInsMis", "TFormFtDesc", "TFormCanPnM", "TFormTabell",
                                  "TEditorMainForm", "TFormConXml", "TFormAcqXml", "TFormDocXml"}));
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// Tests InitQuantityFilesOnce without a window: the inventory computation is replaced by a hook
// that records its arguments.
class InitQuantityFilesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        StartupActionServices().InventoryComputation = [this](int mode, bool skipSearch, bool preset, bool realign) {
            // The switches are stored as numbers, false as 0 and true as 1, so one list holds a
            // whole call.
            runs << QList<int>{mode, skipSearch, preset, realign};
            // Noted during the call, because the setting is put back before InitQuantityFilesOnce
            // returns.
            searchDuringRun = ArticleSearchInWarehouseMenu;
        };
        Prepare();
    }

    // Builds a state in which all conditions for the run are met. It can be called again in the
    // same test to start afresh with no recorded runs.
    void Prepare()
    {
        runs.clear();
        ArchiveRootFolder = base();
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, "ARTICOLI");
        // Four articles are enough for the run, while three are too few, as one of the spoilers
        // below shows.
        for (int i = 0; i < 4; ++i)
            ArticlesArchive->Elements.append();
        TodayYear = 2014;
        ArticleSearchInWarehouseMenu = true;
        QuantityFilesInitPending = true;
    }

    QList<QList<int>> runs;
    // Starts as true, so the false expected later can only come from inside a run.
    bool searchDuringRun = true;
};

TEST_F(InitQuantityFilesTest, RunsOnceUnattendedWithTheArticleSearchOff)
{
    InitQuantityFilesOnce();
    ASSERT_EQ(runs.size(), 1);
    // Mode 1, search not skipped, preset on, no realignment.
    EXPECT_EQ(runs[0], (QList<int>{1, 0, 1, 0}));
    EXPECT_FALSE(searchDuringRun);
    EXPECT_TRUE(ArticleSearchInWarehouseMenu);
    EXPECT_FALSE(QuantityFilesInitPending);
    // The flag was cleared by the first call, so this one does nothing although all other
    // conditions still hold.
    InitQuantityFilesOnce();
    EXPECT_EQ(runs.size(), 1);
}

TEST_F(InitQuantityFilesTest, EachConditionStopsItAndTheFlagIsClearedAnyway)
{
    // Each entry breaks one condition of the state built by Prepare, so a run that still happens
    // points to that condition. With TodayYear 2014, the endings a13 and a14 match the year before
    // and the current one.
    const std::function<void()> spoilers[] = {
        [] { TodayYear = 2015; },
        [] { TodayYear = 2012; },
        [] { ArticlesArchive->Elements.remove(ArticlesArchive->PE()); },  // only 3 articles
        [this] { writeFile("PnotaMag_.a13", "x"); },
        [this] { writeFile("PnotaMag_.a14", "x"); },
        [] {
            MultiUserMode = true;
            IsServerStation = false;
        },
    };
    for (const auto& spoil : spoilers) {
        Prepare();
        spoil();
        InitQuantityFilesOnce();
        EXPECT_TRUE(runs.isEmpty());
        // The flag goes even when nothing was run, so a stopped set-up is not tried again at a
        // later call.
        EXPECT_FALSE(QuantityFilesInitPending);
        // Whatever the spoiler left behind is undone here. A remaining file or the network setting
        // would stop the next case for the wrong reason, since Prepare does not reset them.
        MultiUserMode = false;
        QFile::remove(path("PnotaMag_.a13"));
        QFile::remove(path("PnotaMag_.a14"));
    }
    // The server of a network runs it.
    Prepare();
    MultiUserMode = true;
    IsServerStation = true;
    InitQuantityFilesOnce();
    EXPECT_EQ(runs.size(), 1);
    MultiUserMode = false;
}

}  // namespace
}  // namespace zel
