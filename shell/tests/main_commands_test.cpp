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
#include "core/shared_dialogs.h"
#include "core/shared_names.h"
#include "shell/main_commands_services.h"
#include "shell/main_window.h"
#include "shell/menus_by_rights.h"
#include "shell/outlook_bar.h"
#include "shell/startup_actions.h"
#include "shell/startup_state.h"
#include "shell/system_settings.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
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

struct Call {
    QString id;
    int tag;
    bool operator==(const Call&) const = default;
};

class MainCommandsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        StartupActions().LogMainEvent = [this](const QString& text, int code) {
            logLines << QStringLiteral("<%1> %2").arg(code, 3, 10, QLatin1Char('0')).arg(text);
        };
        CommandRefreshes() = [this](TForm1&, CommandRefresh refresh) { refreshes.push_back(refresh); };
        form = std::make_unique<TForm1>();
    }

    // Every command of the list records its identifier and tag instead of running.
    void Substitute(const QStringList& ids)
    {
        for (const QString& id : ids) {
            ASSERT_TRUE(MainCommands().count(id)) << id.toStdString();
            MainCommands()[id].run = [this, id](TForm1&, int tag) { calls.push_back({id, tag}); };
        }
    }

    std::unique_ptr<TForm1> form;
    std::vector<Call> calls;
    std::vector<CommandRefresh> refreshes;
    QStringList logLines;
};

TEST_F(MainCommandsTest, MenuItemToolButtonAndOutlookButtonRunTheSameCommandAndItsRefresh)
{
    struct Row {
        const char* id;
        int page;
        int group;
        int button;
        int outlookButton;
        CommandRefresh refresh;
    };
    const Row rows[] = {
        {"cli.nuovo", PageAnagrafica, 0, 0, 1, CommandRefresh::None},
        {"art.stampa", PageAnagrafica, 2, 3, 14, CommandRefresh::None},
        {"fat.riepilogo", PageVendite, 3, 3, 21, CommandRefresh::AfterCommand},
        {"pre.nuovo", PageVendite, 0, 0, 3, CommandRefresh::AfterCommand},
        {"ven.dettaglio", PageVendite, 4, 0, 0, CommandRefresh::JournalAndRetailSlots},
        {"acq.carico", PageAcquisti, 3, 0, 0, CommandRefresh::JournalAndLoadingSlots},
        {"faa.importafe", PageAcquisti, 2, 0, 14, CommandRefresh::None},
        {"for.ec.regmov", PageEConto, 1, 5, 13, CommandRefresh::MainLayout},
        {"mag.rotazione", PageMagazzino, 0, 3, 3, CommandRefresh::None},
        {"pn.saldi", PagePNota, 1, 0, 9, CommandRefresh::ActiveAccount},
        {"sc.inscadenza", PageScadenze, 1, 3, 6, CommandRefresh::None},
        {"art.analisi", PageAnalisi, 1, 2, 5, CommandRefresh::None},
    };
    QStringList ids;
    for (const Row& row : rows)
        ids << QString::fromLatin1(row.id);
    Substitute(ids);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const QString id = QString::fromLatin1(row.id);
        calls.clear();
        refreshes.clear();
        QAction* item = form->Item(id);
        ASSERT_NE(item, nullptr);
        item->trigger();
        QAction* button = form->ToolPages[row.page].groups[row.group].actions.at(row.button);
        EXPECT_EQ(form->ToolCommands[button], id);
        button->trigger();
        form->OutlookButtonClick(row.page, row.outlookButton);
        const std::vector<Call> expected(3, Call{id, 0});
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(refreshes, std::vector<CommandRefresh>(3, row.refresh));
    }
}

TEST_F(MainCommandsTest, EverySurfaceNamesACommandAndEveryCommandHasAMenuItem)
{
    std::set<QString> bound;
    for (const auto& [id, items] : form->CommandItems) {
        EXPECT_TRUE(MainCommands().count(id)) << "menu item of " << id.toStdString();
        EXPECT_FALSE(items.empty());
        bound.insert(id);
    }
    for (const auto& [action, id] : form->ToolCommands)
        EXPECT_TRUE(form->Item(id)) << "tool button of " << id.toStdString();
    for (const auto& [place, id] : form->OutlookCommands)
        EXPECT_TRUE(form->Item(id)) << "outlook button " << place.first << "/" << place.second << " of "
                                    << id.toStdString();
    for (const auto& [id, command] : MainCommands())
        EXPECT_TRUE(bound.count(id)) << "no menu item runs " << id.toStdString();
    // Each outlook button sits on a real, non-title button.
    for (const auto& [place, id] : form->OutlookCommands) {
        const auto& buttons = form->OutlookBar1->pages()[place.first].buttons;
        ASSERT_LT(place.second, static_cast<int>(buttons.size())) << id.toStdString();
        EXPECT_FALSE(buttons[place.second].title) << id.toStdString();
    }
}

TEST_F(MainCommandsTest, AClickOnTheOutlookBarReappliesTheRightsBeforeTheButtonRuns)
{
    Substitute({"cli.nuovo"});
    form->OutlookBar1->resize(170, 600);
    form->OutlookBar1->setActivePage(PageAnagrafica);
    VisibleAreas[3] = false;
    const QPointF at = form->OutlookBar1->buttonRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->OutlookBar1, &press);
    QCoreApplication::sendEvent(form->OutlookBar1, &release);
    EXPECT_FALSE(form->AreaMenus[3]->menuAction()->isVisible());
    EXPECT_EQ(calls, (std::vector<Call>{{"cli.nuovo", 0}}));
}

TEST_F(MainCommandsTest, OperatorSlotItemsPassTheirNumber)
{
    Substitute({"ven.utente", "acq.utente"});
    form->RetailUserItems[4]->trigger();
    form->LoadingUserItems[29]->trigger();
    EXPECT_EQ(calls, (std::vector<Call>{{"ven.utente", 5}, {"acq.utente", 30}}));
    EXPECT_EQ(refreshes, (std::vector<CommandRefresh>{CommandRefresh::JournalAndRetailSlots,
                                                      CommandRefresh::JournalAndLoadingSlots}));
}

TEST_F(MainCommandsTest, RecordEditorLinesOnlyWhenSavedAndQuickModifyLinesAlways)
{
    bool saved = false;
    for (const char* id : {"cli.nuovo", "for.modifica", "art.cancella"})
        MainCommands()[QString::fromLatin1(id)].run = [&saved](TForm1&, int) { RecordEditorSaved = saved; };
    for (const char* id : {"cli.rapida", "art.serie", "per.ordina", "for.parametri"})
        MainCommands()[QString::fromLatin1(id)].run = [](TForm1&, int) {};

    RecordEditorSaved = true;  // left over from an earlier edit: must not count
    for (const char* id : {"cli.nuovo", "for.modifica", "art.cancella"})
        RunMainCommand(*form, QString::fromLatin1(id));
    EXPECT_TRUE(logLines.isEmpty());

    saved = true;
    for (const char* id : {"cli.nuovo", "for.modifica", "art.cancella", "cli.rapida", "art.serie", "per.ordina",
                           "for.parametri"})
        RunMainCommand(*form, QString::fromLatin1(id));
    EXPECT_EQ(logLines, (QStringList{"<068> Inserisci Cliente", "<072> Modifica Fornitore", "<073> Cancella Articoli",
                                     "<002> Modifica Rapida Cliente", "<001> Modifica Rapida Articoli in Serie",
                                     "<014> Ordina Arch. Pers.", "<009> Parametri Fornitore"}));
    EXPECT_EQ(refreshes.back(), CommandRefresh::ArchiveMenus);
}

TEST_F(MainCommandsTest, DeleteAndQuickModifyNeedRight26)
{
    AccessControlOn = true;
    LoggedUserName = QStringLiteral("MARIO");
    UserAccounts[1].Name = QStringLiteral("MARIO");
    UserAccounts[1].Rights = QString(25, QLatin1Char('L')) + QLatin1Char('N');
    UpdateDeleteCommands(*form);
    for (const char* id : {"cli.cancella", "for.rapida", "art.serie", "per.cancella", "arc.cancella"})
        EXPECT_FALSE(form->Item(QString::fromLatin1(id))->isEnabled()) << id;
    EXPECT_TRUE(form->Item(QStringLiteral("cli.modifica"))->isEnabled());

    UserAccounts[1].Rights = QString(26, QLatin1Char('L'));
    UpdateDeleteCommands(*form);
    for (const char* id : {"cli.cancella", "for.rapida", "art.serie", "per.cancella", "arc.cancella"})
        EXPECT_TRUE(form->Item(QString::fromLatin1(id))->isEnabled()) << id;

    // A client station keeps the archive deletion off even with the right.
    MultiUserMode = true;
    IsServerStation = false;
    UpdateDeleteCommands(*form);
    EXPECT_FALSE(form->Item(QStringLiteral("arc.cancella"))->isEnabled());
    EXPECT_TRUE(form->Item(QStringLiteral("cli.cancella"))->isEnabled());
}

TEST_F(MainCommandsTest, ClientStationSeesSortDisabledAndArchiveCheckHidden)
{
    UpdateNetworkMenus(*form);
    RefreshArchiveMenus(*form);
    EXPECT_TRUE(form->Item(QStringLiteral("cli.ordina"))->isEnabled());
    EXPECT_TRUE(form->Item(QStringLiteral("ut.controlloarchivi"))->isVisible());
    EXPECT_FALSE(form->Item(QStringLiteral("ut.sblocca"))->isVisible());

    MultiUserMode = true;
    IsServerStation = false;
    UpdateNetworkMenus(*form);
    RefreshArchiveMenus(*form);
    for (const char* id : {"cli.ordina", "for.ordina", "art.ordina", "arc.nuovo", "ut.ripristina", "per.campi.sposta"})
        EXPECT_FALSE(form->Item(QString::fromLatin1(id))->isEnabled()) << id;
    EXPECT_FALSE(form->Item(QStringLiteral("ut.controlloarchivi"))->isVisible());
    EXPECT_TRUE(form->Item(QStringLiteral("ut.sblocca"))->isVisible());

    IsServerStation = true;
    UpdateNetworkMenus(*form);
    RefreshArchiveMenus(*form);
    EXPECT_TRUE(form->Item(QStringLiteral("cli.ordina"))->isEnabled());
    EXPECT_TRUE(form->Item(QStringLiteral("ut.controlloarchivi"))->isVisible());
}

TEST_F(MainCommandsTest, ReservedCommandsDoNothingWhileSwitchedOff)
{
    ReservedCommandsEnabled = false;
    for (const char* id : {"log.1", "log.2", "log.opzioni.precedente", "log.documenti"})
        RunMainCommand(*form, QString::fromLatin1(id));
    ShowAreaLog(QStringLiteral("&Anagrafica"), 1);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(AdministratorVerified);

    RefreshArchiveMenus(*form);
    EXPECT_FALSE(form->MenuOf(QStringLiteral("log"))->menuAction()->isVisible());
    EXPECT_FALSE(form->Item(QStringLiteral("art.importa.articoli"))->isVisible());
    ReservedCommandsEnabled = true;
    RefreshArchiveMenus(*form);
    EXPECT_TRUE(form->MenuOf(QStringLiteral("log"))->menuAction()->isVisible());
    EXPECT_TRUE(form->Item(QStringLiteral("ut.importa.tarni"))->isVisible());
}

TEST_F(MainCommandsTest, HiddenMenuItemsStopTheirButtons)
{
    Substitute({"mag.schedeprod", "mag.invman", "cli.email"});
    ProductionModuleOff = true;
    ApplyUserRightsToMenus(*form);
    form->Item(QStringLiteral("mag.invman"))->setEnabled(false);
    RunMainCommand(*form, QStringLiteral("mag.schedeprod"));
    RunMainCommand(*form, QStringLiteral("mag.invman"));
    RefreshArchiveMenus(*form);  // no archive: no e-mail field, "Email" hidden
    RunMainCommand(*form, QStringLiteral("cli.email"));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(form->OutlookBar1->pages()[PageMagazzino].buttons[10].enabled);

    ProductionModuleOff = false;
    ApplyUserRightsToMenus(*form);
    form->Item(QStringLiteral("mag.invman"))->setEnabled(true);
    RunMainCommand(*form, QStringLiteral("mag.schedeprod"));
    RunMainCommand(*form, QStringLiteral("mag.invman"));
    EXPECT_EQ(calls, (std::vector<Call>{{"mag.schedeprod", 0}, {"mag.invman", 0}}));
}

TEST_F(MainCommandsTest, OutsideProgramsStartByPathOrSayTheyAreMissing)
{
    QStringList started;
    MainCommandServices().StartProgram = [&started](const QString& path) { started << path; };
    RunMainCommand(*form, QStringLiteral("xml.visualizzatore"));
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(dialogs().shown().size(), 1u);

    const QString viewer = GetOutsideViewerProgramPath();
    QDir().mkpath(QFileInfo(viewer).path());
    QFile file(viewer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RunMainCommand(*form, QStringLiteral("xml.visualizzatore"));
    EXPECT_EQ(started, QStringList{viewer});
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(MainCommandsTest, HelpPagesNameTheirMissingFile)
{
    QList<QPair<int, QString>> pages;
    MainCommandServices().ShowInfoPage = [&pages](int page, const QString& message) { pages.append({page, message}); };
    for (const char* id : {"help.telefonica", "help.usb", "help.disinstalla"})
        RunMainCommand(*form, QString::fromLatin1(id));
    EXPECT_EQ(pages, (QList<QPair<int, QString>>{{3, "File \"Assistenza Telefonica\" non trovato"},
                                                 {8, "File \"Come utilizzarlo su una chiavetta USB\" non trovato"},
                                                 {7, "File \"Come disinstallare\" non trovato"}}));
}

TEST_F(MainCommandsTest, CommandsOfPartsStillMissingSaySoOnce)
{
    for (const char* id : {"fat.nuovo", "mag.invman", "ddt.stampa"}) {
        dialogs().Clear();
        RunMainCommand(*form, QString::fromLatin1(id));
        EXPECT_EQ(dialogs().texts(), QStringList{"Funzione non ancora disponibile"}) << id;
    }
}

TEST_F(MainCommandsTest, WorkingYearChangeSetsBothYearsOnlyOnOk)
{
    WorkingYear = 2025;
    CurrentDocumentYear = 2024;
    bool ok = false;
    InstallModalFormRunner([&ok](QDialog& dialog) {
        auto* form = dynamic_cast<TFormLeggiStr*>(&dialog);
        EXPECT_NE(form, nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Anno Contabile");
        EXPECT_EQ(form->Label2->text(), "Anno Contabile su cui si vuole lavorare");
        EXPECT_EQ(form->SpinEdit2->value(), 2025);
        form->SpinEdit2->setValue(2031);
        if (ok)
            form->BitBtn1Click();
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    RunMainCommand(*form, QStringLiteral("anno"));
    EXPECT_EQ(WorkingYear, 2025);
    ok = true;
    RunMainCommand(*form, QStringLiteral("anno"));
    EXPECT_EQ(WorkingYear, 2031);
    EXPECT_EQ(CurrentDocumentYear, 2031);
    InstallModalFormRunner(nullptr);
}

TEST_F(MainCommandsTest, AreaLogsAskTheAdministratorOnceAndTitleTheViewer)
{
    ReservedCommandsEnabled = true;
    QStringList windows;
    InstallModalFormRunner([&windows](QDialog& dialog) {
        if (auto* login = dynamic_cast<TFormPassWord*>(&dialog)) {
            windows << QStringLiteral("password");
            login->BitBtn2Click();
            return int(QDialog::Rejected);
        }
        auto* viewer = dynamic_cast<TFormVisLog*>(&dialog);
        windows << dialog.windowTitle() + (viewer && viewer->JvXPButton2->isVisibleTo(viewer) ? " +" : "");
        return int(QDialog::Rejected);
    });
    // A refused password opens nothing and asks again next time.
    RunMainCommand(*form, QStringLiteral("log.1"));
    EXPECT_EQ(windows, QStringList{"password"});
    EXPECT_FALSE(AdministratorVerified);

    AdministratorVerified = true;
    windows.clear();
    RunMainCommand(*form, QStringLiteral("log.1"));
    RunMainCommand(*form, QStringLiteral("log.2"));
    ShowAreaLog(QStringLiteral("&Magazzino"), 4);
    RunMainCommand(*form, QStringLiteral("log.opzioni.precedente"));
    EXPECT_EQ(windows, (QStringList{"Log Anagrafica", "Log Vendite/Acquisti +", "Log Magazzino",
                                    "Log Opzioni Selezionate - Anno precedente"}));
    InstallModalFormRunner(nullptr);
}

}  // namespace
}  // namespace zel
