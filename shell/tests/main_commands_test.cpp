/*
 * Commands are run through the main window's menu items, tool buttons, outlook bar and direct
 * calls, and the tests compare what ran, which refresh followed and what was logged. A command id
 * leads to a row in the global command table; the window keeps its own maps from buttons to ids,
 * so both sides are checked against each other. Tests overwrite a row's `run` to record the call,
 * while the surrounding steps, such as availability, logging and refresh, stay real. Rights,
 * network mode and reserved commands are global flags, and after changing one the matching update
 * function must run before the menus show it.
 */
#include "shell/main_commands.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "core/users_rights.h"
#include "masterdata/record_editor.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/log_viewer.h"
#include "core/login_form.h"
#include "core/modal_forms.h"
#include "core/text_input_form.h"
#include "core/shared_names.h"
#include "accounting/accounting_command_list.h"
#include "analyses/analyses_command_list.h"
#include "analyses/turnover_variation_form.h"
#include "docflow/document_command_list.h"
#include "edocs/edocs_command_list.h"
#include "masterdata/masterdata_command_list.h"
#include "retail/retail_command_list.h"
#include "shell/main_commands_services.h"
#include "shell/shell_command_list.h"
#include "warehouse/warehouse_command_list.h"
#include "shell/main_window.h"
#include "shell/menus_by_rights.h"
#include "shell/outlook_bar.h"
#include "shell/startup_actions.h"
#include "shell/startup_state.h"
#include "shell/system_settings.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <set>
#include <QFile>
#include <QFileInfo>

namespace zel {
namespace {

// One recorded call. The defaulted comparison lets whole lists of calls be compared, order and
// tags included.
struct Ran {
    QString id;
    int tag;
    bool operator==(const Ran&) const = default;
};

// The fixture catches log lines and refreshes before the window is built, and holds the recorded
// calls that `Substitute` produces.
class MainCommandsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        // The code is padded with zeros to three digits, so code 68 with its text reads "<068>
        // Inserisci Cliente" in the expected lists.
        StartupActionServices().LogMainEvent = [this](const QString& text, int code) {
            logLines << QStringLiteral("<%1> %2").arg(code, 3, 10, QLatin1Char('0')).arg(text);
        };
        // The refresh is recorded instead of carried out, so a test sees which one was asked for
        // without its effect on the menus.
        CommandRefreshes() = [this](TForm1&, CommandRefresh refresh) { refreshes.push_back(refresh); };
        form = std::make_unique<TForm1>();
    }

    // Every command of the list records its name and tag instead of running.
    void Substitute(std::initializer_list<CommandId> ids)
    {
        for (const CommandId id : ids) {
            // A missing row must stop here, since indexing the table below would silently add an
            // empty one. The assertion leaves this helper but not the test that called it.
            ASSERT_TRUE(MainCommands().count(id)) << CommandName(id).toStdString();
            // Just `run` is replaced; name, caption and refresh remain those of the registered
            // row. The id is captured by value because the loop variable is gone when the command
            // runs.
            MainCommands()[id].run = [this, id](TForm1&, int tag) { calls.push_back({CommandName(id), tag}); };
        }
    }

    std::unique_ptr<TForm1> form;
    std::vector<Ran> calls;
    std::vector<CommandRefresh> refreshes;
    QStringList logLines;
};

// Takes commands from several families and reaches each by three routes, which must give the same
// call and the same refresh.
TEST_F(MainCommandsTest, MenuItemToolButtonAndOutlookButtonRunTheSameCommandAndItsRefresh)
{
    // A place is given by position: page, group and button in the tool bar, and the button's index
    // in the outlook page of the same number. Moving a button means changing its row.
    struct Row {
        CommandId id;
        int page;
        int group;
        int button;
        int outlookButton;
        CommandRefresh refresh;
    };
    const Row rows[] = {
        {Cmd(ArchiveCommand::New, MasterArchive::Customers), PageAnagrafica, 0, 0, 1, CommandRefresh::None},
        {Cmd(ArchiveCommand::Print, MasterArchive::Articles), PageAnagrafica, 2, 3, 14, CommandRefresh::None},
        {Cmd(DocumentCommand::Summary, DocumentKind::Invoices), PageVendite, 3, 3, 21, CommandRefresh::AfterCommand},
        {Cmd(DocumentCommand::New, DocumentKind::Quotes), PageVendite, 0, 0, 3, CommandRefresh::AfterCommand},
        {Cmd(RetailCommand::CounterSale), PageVendite, 4, 0, 0, CommandRefresh::JournalAndRetailSlots},
        {Cmd(WarehouseCommand::GoodsLoading), PageAcquisti, 3, 0, 0, CommandRefresh::JournalAndLoadingSlots},
        {Cmd(DocumentCommand::ImportEInvoice, DocumentKind::PurchaseInvoices), PageAcquisti, 2, 0, 14,
         CommandRefresh::None},
        {Cmd(StatementCommand::RegisterMovement, MasterArchive::Suppliers), PageEConto, 1, 5, 13,
         CommandRefresh::MainLayout},
        {Cmd(WarehouseCommand::Rotation), PageMagazzino, 0, 3, 3, CommandRefresh::None},
        {Cmd(AccountingCommand::MonthlyBalances), PagePNota, 1, 0, 9, CommandRefresh::ActiveAccount},
        {Cmd(AccountingCommand::DueComing), PageScadenze, 1, 3, 6, CommandRefresh::None},
        {Cmd(ArchiveCommand::Analysis, MasterArchive::Articles), PageAnalisi, 1, 2, 5, CommandRefresh::None},
    };
    // The rows are substituted before the first click, so none of the real commands opens a
    // window.
    for (const Row& row : rows)
        Substitute({row.id});
    for (const Row& row : rows) {
        const CommandId id = row.id;
        SCOPED_TRACE(CommandName(id).toStdString());
        calls.clear();
        refreshes.clear();
        QAction* item = form->Item(id);
        ASSERT_NE(item, nullptr);
        // A trigger of the menu item, then of the tool button, then the outlook click: three calls
        // in all, none with a number of its own, hence tag 0.
        item->trigger();
        QAction* button = form->ToolPages[row.page].groups[row.group].actions.at(row.button);
        EXPECT_EQ(form->ToolCommands[button], id);
        button->trigger();
        form->OutlookButtonClick(row.page, row.outlookButton);
        const std::vector<Ran> expected(3, Ran{CommandName(id), 0});
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(refreshes, std::vector<CommandRefresh>(3, row.refresh));
    }
}

// Goes through the maps in both directions, from the surfaces to the menu items and from the
// command table to the menu.
TEST_F(MainCommandsTest, EverySurfaceNamesACommandAndEveryCommandHasAMenuItem)
{
    EXPECT_EQ(CheckPlacedCommands(*form), QStringList());
    for (const auto& [id, items] : form->CommandItems)
        EXPECT_FALSE(items.empty());
    // A button depends on its command's menu item, whose hidden or disabled state also stops the
    // button, so a button without one is reported.
    for (const auto& [action, id] : form->ToolCommands)
        EXPECT_TRUE(form->Item(id)) << "tool button of " << CommandName(id).toStdString();
    for (const auto& [place, id] : form->OutlookCommands)
        EXPECT_TRUE(form->Item(id)) << "outlook button " << place.first << "/" << place.second << " of "
                                    << CommandName(id).toStdString();
    // The reverse direction: a row in the table that no menu item runs.
    for (const auto& [id, command] : MainCommands())
        EXPECT_TRUE(form->CommandItems.count(id)) << "no menu item runs " << command.name.toStdString();
    // Each outlook button sits on a real, non-title button.
    for (const auto& [place, id] : form->OutlookCommands) {
        // The key of the map is a pair, page first and button index second.
        const auto& buttons = form->OutlookBar1->pages()[place.first].buttons;
        // The index is checked first, with an assertion that ends the test, because the next line
        // reads the list at that place.
        ASSERT_LT(place.second, static_cast<int>(buttons.size())) << CommandName(id).toStdString();
        // Titles sit in the same list as the buttons and take up an index, so an index off by one
        // can land on a title.
        EXPECT_FALSE(buttons[place.second].title) << CommandName(id).toStdString();
    }
}

// The first part breaks the link between surfaces and table, the second registers conflicting
// rows.
TEST_F(MainCommandsTest, APlacedCommandWithoutARowOrATwiceRegisteredOneIsReported)
{
    // The window is already built, so its surfaces still hold the ids of the rows erased here.
    MainCommands().erase(Cmd(WarehouseCommand::Rotation));
    MainCommands().erase(Cmd(ArchiveCommand::Email, MasterArchive::Contacts));
    const QStringList faults = CheckPlacedCommands(*form);
    // The menu item, the tool button and the outlook button of the rotation, the menu item of the e-mail.
    EXPECT_EQ(faults.size(), 4) << faults.join('\n').toStdString();
    EXPECT_EQ(faults.filter("has no row").size(), 4);

    // A separate registry keeps the faults out of the program's own. The first two rows share an
    // id, the last two share a name, so three rows give two faults; adding a conflicting row is
    // recorded rather than refused at once.
    CommandRegistry registry;
    registry.Add(Cmd(WarehouseCommand::Rotation), "mag.rotazione", "Rotazione", Call([] {}));
    registry.Add(Cmd(WarehouseCommand::Rotation), "mag.rotazione2", "Rotazione", Call([] {}));
    registry.Add(Cmd(WarehouseCommand::Search), "mag.rotazione2", "Ricerca", Call([] {}));
    EXPECT_EQ(registry.faults(), (QStringList{"two rows for mag.rotazione and mag.rotazione2",
                                              "two commands named mag.rotazione2"}));
    // The program's own registration has to come out without such conflicts.
    EXPECT_TRUE(ProgramCommands().faults().isEmpty());
}

// Changes a right behind the window's back and clicks a button: the menus must follow the change
// although no update function was called by the test.
TEST_F(MainCommandsTest, AClickOnTheOutlookBarReappliesTheRightsBeforeTheButtonRuns)
{
    Substitute({Cmd(ArchiveCommand::New, MasterArchive::Customers)});
    // The bar needs a size and an active page first, since the click position is worked out from
    // the button's rectangle.
    form->OutlookBar1->resize(170, 600);
    form->OutlookBar1->setActivePage(PageAnagrafica);
    // Just the flag changes here; the area menu is still in its earlier state until the click.
    VisibleAreas[3] = false;
    const QPointF at = form->OutlookBar1->buttonRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Press and release go straight to the widget, so the bar's own mouse handling is exercised
    // without the window being shown.
    QCoreApplication::sendEvent(form->OutlookBar1, &press);
    QCoreApplication::sendEvent(form->OutlookBar1, &release);
    EXPECT_FALSE(form->AreaMenus[3]->menuAction()->isVisible());
    // The hidden area is not the one this command belongs to, so the command still runs, once.
    EXPECT_EQ(calls, (std::vector<Ran>{{"cli.nuovo", 0}}));
}

// The items are counted from 0 and the slots from 1: item 4 passes 5, item 29 passes 30. The
// number arrives as the tag of a single shared command.
TEST_F(MainCommandsTest, OperatorSlotItemsPassTheirNumber)
{
    Substitute({Cmd(RetailCommand::CounterSaleBySlot), Cmd(WarehouseCommand::GoodsLoadingBySlot)});
    form->RetailUserItems[4]->trigger();
    form->LoadingUserItems[29]->trigger();
    EXPECT_EQ(calls, (std::vector<Ran>{{"ven.utente", 5}, {"acq.utente", 30}}));
    EXPECT_EQ(refreshes, (std::vector<CommandRefresh>{CommandRefresh::JournalAndRetailSlots,
                                                      CommandRefresh::JournalAndLoadingSlots}));
}

// Separates two groups: inserting, editing and deleting log a line when the editor reports a save,
// the others log without that condition.
TEST_F(MainCommandsTest, RecordEditorLinesOnlyWhenSavedAndQuickModifyLinesAlways)
{
    using enum ArchiveCommand;
    using enum MasterArchive;
    bool saved = false;
    const CommandId editor[3] = {Cmd(New, Customers), Cmd(Edit, Suppliers), Cmd(Delete, Articles)};
    const CommandId others[4] = {Cmd(QuickEdit, Customers), Cmd(QuickEditSeries, Articles), Cmd(Sort, Contacts),
                                 Cmd(Parameters, Suppliers)};
    // The substitute reports its outcome through the same global the record editor uses. `saved`
    // is captured by reference, so one set of substitutes serves both rounds.
    for (CommandId id : editor)
        MainCommands()[id].run = [&saved](TForm1&, int) { RecordEditorSaved = saved; };
    for (CommandId id : others)
        MainCommands()[id].run = [](TForm1&, int) {};

    RecordEditorSaved = true;  // left over from an earlier edit: must not count
    for (CommandId id : editor)
        RunMainCommand(*form, id);
    // Three editor commands ran without a save, so the log must still be empty before the second
    // round.
    EXPECT_TRUE(logLines.isEmpty());

    saved = true;
    for (CommandId id : editor)
        RunMainCommand(*form, id);
    for (CommandId id : others)
        RunMainCommand(*form, id);
    // The lines follow the order of the two loops, three from the editors and then four from the
    // others. Code and wording depend on both the command and the archive.
    EXPECT_EQ(logLines, (QStringList{"<068> Inserisci Cliente", "<072> Modifica Fornitore", "<073> Cancella Articoli",
                                     "<002> Modifica Rapida Cliente", "<001> Modifica Rapida Articoli in Serie",
                                     "<014> Ordina Arch. Pers.", "<009> Parametri Fornitore"}));
    // The last command run was the suppliers' parameters, which asks for the archive menus to be
    // refreshed.
    EXPECT_EQ(refreshes.back(), CommandRefresh::ArchiveMenus);
}

// Checks the right itself and then the network mode, which can still turn off the archive deletion
// when the right is granted.
TEST_F(MainCommandsTest, DeleteAndQuickModifyNeedRight26)
{
    AccessControlOn = true;
    // The rights are looked up by the logged user's name, so it has to match the account filled in
    // below.
    LoggedUserName = QStringLiteral("MARIO");
    UserAccounts[1].Name = QStringLiteral("MARIO");
    // Twenty-five L and then N put the refusal in the 26th place, index 25; the rights before it
    // are granted.
    UserAccounts[1].Rights = QString(25, QLatin1Char('L')) + QLatin1Char('N');
    using enum ArchiveCommand;
    using enum MasterArchive;
    const CommandId archiveDelete = Cmd(ShellCommand::ArchiveDelete);
    const CommandId massChanges[5] = {Cmd(Delete, Customers), Cmd(QuickEdit, Suppliers), Cmd(QuickEditSeries, Articles),
                                      Cmd(Delete, Contacts), archiveDelete};
    // Changing the rights string does not touch the menu by itself; the states asserted below come
    // from this call, which is therefore repeated after each change.
    UpdateDeleteCommands(*form);
    for (CommandId id : massChanges)
        EXPECT_FALSE(form->Item(id)->isEnabled()) << CommandName(id).toStdString();
    // Editing a record is not tied to this right and stays enabled.
    EXPECT_TRUE(form->Item(Cmd(Edit, Customers))->isEnabled());

    // Twenty-six L: the same string with the last place granted.
    UserAccounts[1].Rights = QString(26, QLatin1Char('L'));
    UpdateDeleteCommands(*form);
    for (CommandId id : massChanges)
        EXPECT_TRUE(form->Item(id)->isEnabled()) << CommandName(id).toStdString();

    // A client station keeps the archive deletion off even with the right.
    MultiUserMode = true;
    IsServerStation = false;
    UpdateDeleteCommands(*form);
    EXPECT_FALSE(form->Item(archiveDelete)->isEnabled());
    // The network limit concerns the archive deletion; deleting a single customer remains possible
    // on a client.
    EXPECT_TRUE(form->Item(Cmd(Delete, Customers))->isEnabled());
}

// Goes through single station, client and server in turn. The menus are brought up to date by two
// functions, so both are called after each change of mode.
TEST_F(MainCommandsTest, ClientStationSeesSortDisabledAndArchiveCheckHidden)
{
    using enum MasterArchive;
    const CommandId sortCustomers = Cmd(ArchiveCommand::Sort, Customers);
    const CommandId archiveCheck = Cmd(ShellCommand::ArchiveCheck);
    const CommandId unlock = Cmd(ShellCommand::UnlockArchives);
    UpdateNetworkMenus(*form);
    RefreshArchiveMenus(*form);
    EXPECT_TRUE(form->Item(sortCustomers)->isEnabled());
    EXPECT_TRUE(form->Item(archiveCheck)->isVisible());
    // Unlocking is of use on a network client, so on a single station its item is hidden.
    EXPECT_FALSE(form->Item(unlock)->isVisible());

    MultiUserMode = true;
    IsServerStation = false;
    UpdateNetworkMenus(*form);
    RefreshArchiveMenus(*form);
    // These are disabled but stay in the menu, unlike the archive check, which disappears.
    for (CommandId id : {sortCustomers, Cmd(ArchiveCommand::Sort, Suppliers), Cmd(ArchiveCommand::Sort, Articles),
                         Cmd(ShellCommand::ArchiveNew), Cmd(ShellCommand::RestoreArchives),
                         Cmd(ArchiveCommand::FieldMove, Contacts)})
        EXPECT_FALSE(form->Item(id)->isEnabled()) << CommandName(id).toStdString();
    EXPECT_FALSE(form->Item(archiveCheck)->isVisible());
    EXPECT_TRUE(form->Item(unlock)->isVisible());

    // The server keeps the network mode on yet gets sorting and the archive check back, so the
    // limits come from being a client, not from the network.
    IsServerStation = true;
    UpdateNetworkMenus(*form);
    RefreshArchiveMenus(*form);
    EXPECT_TRUE(form->Item(sortCustomers)->isEnabled());
    EXPECT_TRUE(form->Item(archiveCheck)->isVisible());
}

// The switch is tested at two levels, running the commands and showing their menu entries.
TEST_F(MainCommandsTest, ReservedCommandsDoNothingWhileSwitchedOff)
{
    ReservedCommandsEnabled = false;
    for (CommandId id : {Cmd(ShellCommand::AreaLog, 1), Cmd(ShellCommand::AreaLog, 2),
                         Cmd(ShellCommand::OptionsLogLastYear), Cmd(ShellCommand::DocumentsLog)})
        RunMainCommand(*form, id);
    // Called directly, past the command table, to show that the function looks at the switch
    // itself.
    ShowAreaLog(QStringLiteral("&Anagrafica"), 1);
    // No message and no password request either: a reserved command ends silently while switched
    // off.
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(AdministratorVerified);

    RefreshArchiveMenus(*form);
    EXPECT_FALSE(form->MenuOf(QStringLiteral("log"))->menuAction()->isVisible());
    EXPECT_FALSE(form->Item(Cmd(MasterDataCommand::ImportArticles))->isVisible());
    ReservedCommandsEnabled = true;
    RefreshArchiveMenus(*form);
    EXPECT_TRUE(form->MenuOf(QStringLiteral("log"))->menuAction()->isVisible());
    EXPECT_TRUE(form->Item(Cmd(ShellCommand::ImportTarni))->isVisible());
}

// The three commands are blocked in three ways: by a module switched off, by a disabled item and
// by an item hidden for lack of an e-mail field. Running by id must respect each of them.
TEST_F(MainCommandsTest, HiddenMenuItemsStopTheirButtons)
{
    const CommandId sheets = Cmd(RetailCommand::ProductionSheets);
    const CommandId inventory = Cmd(WarehouseCommand::ManualInventory);
    const CommandId email = Cmd(ArchiveCommand::Email, MasterArchive::Customers);
    Substitute({sheets, inventory, email});
    ProductionModuleOff = true;
    ApplyUserRightsToMenus(*form);
    // Disabled by hand after the rights have been applied, so that pass cannot decide the state
    // tested here.
    form->Item(inventory)->setEnabled(false);
    RunMainCommand(*form, sheets);
    RunMainCommand(*form, inventory);
    RefreshArchiveMenus(*form);  // no archive: no e-mail field, "Email" hidden
    RunMainCommand(*form, email);
    EXPECT_TRUE(calls.empty());
    // Applying the rights also greys the button on the outlook bar, not just the menu item.
    EXPECT_FALSE(form->OutlookBar1->pages()[PageMagazzino].buttons[10].enabled);

    ProductionModuleOff = false;
    ApplyUserRightsToMenus(*form);
    form->Item(inventory)->setEnabled(true);
    RunMainCommand(*form, sheets);
    RunMainCommand(*form, inventory);
    // Two calls, one for each command made available again, so the earlier attempts were dropped
    // and not kept for later.
    EXPECT_EQ(calls, (std::vector<Ran>{{"mag.schedeprod", 0}, {"mag.invman", 0}}));
}

// Runs the same command before and after the program file exists.
TEST_F(MainCommandsTest, OutsideProgramsStartByPathOrSayTheyAreMissing)
{
    QStringList started;
    // The path is recorded and no process is started.
    MainCommandServices().StartProgram = [&started](const QString& path) { started << path; };
    RunMainCommand(*form, Cmd(ShellCommand::EInvoiceViewer));
    EXPECT_TRUE(started.isEmpty());
    // Without the file the user gets one message.
    ASSERT_EQ(dialogs().shown().size(), 1u);

    const QString viewer = GetOutsideViewerProgramPath();
    // An empty file at the expected path is enough, as the command looks at its presence and not
    // its content. The folder has to be made first, or opening the file for writing fails.
    QDir().mkpath(QFileInfo(viewer).path());
    QFile file(viewer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RunMainCommand(*form, Cmd(ShellCommand::EInvoiceViewer));
    EXPECT_EQ(started, QStringList{viewer});
    // Still the one message from the first attempt, so the successful start added none.
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(MainCommandsTest, HelpPagesNameTheirMissingFile)
{
    QList<QPair<int, QString>> pages;
    MainCommandServices().ShowInfoPage = [&pages](int page, const QString& message) { pages.append({page, message}); };
    for (ShellCommand id : {ShellCommand::PhoneAssistance, ShellCommand::UsbStick, ShellCommand::Uninstall})
        RunMainCommand(*form, Cmd(id));
    // Page number and message travel together, in the order of the loop: 3, 8 and 7. The message
    // is handed over along with the page, ready for a missing file.
    EXPECT_EQ(pages, (QList<QPair<int, QString>>{{3, "File \"Assistenza Telefonica\" non trovato"},
                                                 {8, "File \"Come utilizzarlo su una chiavetta USB\" non trovato"},
                                                 {7, "File \"Come disinstallare\" non trovato"}}));
}

// Runs the whole family of analyses with windows closed at once and questions answered no, looking
// for the "not available" message.
TEST_F(MainCommandsTest, NoAnalysisCommandIsStillMissing)
{
    test::CloseEveryModalForm();
    dialogs().SetDefaultAnswer(kAnswerNo);
    QStringList swept;
    for (auto& [id, row] : MainCommands()) {
        if (id.family != CommandFamily::Analyses)
            continue;
        // Cleared before each run so that a message found belongs to the command named in the
        // failure.
        dialogs().Clear();
        RunMainCommand(*form, id);
        swept << row.caption;
        EXPECT_FALSE(dialogs().texts().contains("Funzione non ancora disponibile")) << CommandName(id).toStdString();
    }
    InstallModalFormRunner(nullptr);
    // Also guards against a sweep that matched no row and so passed without checking anything.
    EXPECT_TRUE(swept.contains("Variazione sui Documenti")) << swept.join(" | ").toStdString();
}

TEST_F(MainCommandsTest, DocumentVariationOpensTheTurnoverAnalysisOnTheInvoices)
{
    // Starts from another kind on purpose: inside the window it must be 1, the invoices, and
    // afterwards 3 again.
    CurrentDocumentKind = 3;
    QString shown;
    test::ScriptModalForm<TurnoverVariationForm>([&shown](TurnoverVariationForm& variation) {
        shown = variation.ComboBox_Tp12345->currentText();
        EXPECT_EQ(CurrentDocumentKind, 1);
        return int(QDialog::Rejected);
    });
    RunMainCommand(*form, Cmd(AnalysisCommand::DocumentVariation));
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(shown, GetInvoiceNamePlural());
    EXPECT_EQ(CurrentDocumentKind, 3);
}

TEST_F(MainCommandsTest, WorkingYearChangeSetsBothYearsOnlyOnOk)
{
    // Two different years, so setting both to 2031 cannot be mistaken for one of them having been
    // right already.
    WorkingYear = 2025;
    CurrentDocumentYear = 2024;
    bool ok = false;
    // `ok` is captured by reference, so this script serves the cancelled run and the confirmed
    // one.
    test::ScriptModalForm<TFormLeggiStr>([&ok](TFormLeggiStr& form) {
        EXPECT_EQ(form.windowTitle(), "Anno Contabile");
        EXPECT_EQ(form.Label2->text(), "Anno Contabile su cui si vuole lavorare");
        EXPECT_EQ(form.SpinEdit2->value(), 2025);
        // The new year is typed in both runs; after the cancelled one it must be ignored and 2025
        // kept.
        form.SpinEdit2->setValue(2031);
        if (ok)
            form.BitBtn1Click();
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    RunMainCommand(*form, Cmd(DocumentsCommand::AccountingYear));
    EXPECT_EQ(WorkingYear, 2025);
    ok = true;
    RunMainCommand(*form, Cmd(DocumentsCommand::AccountingYear));
    EXPECT_EQ(WorkingYear, 2031);
    EXPECT_EQ(CurrentDocumentYear, 2031);
    InstallModalFormRunner(nullptr);
}

// First a password that is not accepted, then a run with the administrator already verified, to
// show that the request is skipped.
TEST_F(MainCommandsTest, AreaLogsAskTheAdministratorOnceAndTitleTheViewer)
{
    ReservedCommandsEnabled = true;
    QStringList windows;
    // The script has an answer for the password window alone; the viewer is not expected to open.
    test::ScriptModalFormSequence(test::On<TFormPassWord>([&windows](TFormPassWord& login) {
        windows << QStringLiteral("password");
        login.BitBtn2Click();
        return int(QDialog::Rejected);
    }));
    // A refused password opens nothing and asks again next time.
    RunMainCommand(*form, Cmd(ShellCommand::AreaLog, 1));
    EXPECT_EQ(windows, QStringList{"password"});
    EXPECT_FALSE(AdministratorVerified);

    // Set by hand in place of a successful login, so the second half does not depend on a
    // password.
    AdministratorVerified = true;
    windows.clear();
    test::ScriptModalForm<TFormVisLog>([&windows](TFormVisLog& viewer) {
        // The viewer is scripted without being shown, so `isVisible` would be false for its
        // children. `isVisibleTo` tells whether the button would appear with the window; the " +"
        // in the title records it.
        windows << viewer.windowTitle() + (viewer.JvXPButton2->isVisibleTo(&viewer) ? " +" : "");
        return int(QDialog::Rejected);
    });
    RunMainCommand(*form, Cmd(ShellCommand::AreaLog, 1));
    RunMainCommand(*form, Cmd(ShellCommand::AreaLog, 2));
    ShowAreaLog(QStringLiteral("&Magazzino"), 4);
    RunMainCommand(*form, Cmd(ShellCommand::OptionsLogLastYear));
    // Four windows for four calls, with no password among them. The mark "&" of the menu caption
    // is dropped from the title, and area 2 is the one with the extra button.
    EXPECT_EQ(windows, (QStringList{"Log Anagrafica", "Log Vendite/Acquisti +", "Log Magazzino",
                                    "Log Opzioni Selezionate - Anno precedente"}));
    InstallModalFormRunner(nullptr);
}

}  // namespace
}  // namespace zel
