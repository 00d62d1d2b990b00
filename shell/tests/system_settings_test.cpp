#include "shell/system_settings.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "shell/main_layout.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QWindow>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>

namespace zel {
namespace {

class SystemSettingsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        ArchiveRootFolder = ".Archivi";
        BackupFolderIntervalDays = {3, 5, 7};
        // No other station: a retried open (the connected stations' file, missing here) waits for nobody.
        SetWaitSecondsHandler([](double) {});
    }
    void TearDown() override
    {
        SetWaitSecondsHandler(nullptr);
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // The form as the dialog opens it, shown so that visibility rules apply.
    std::unique_ptr<TFormDatSys> open(bool networkOnly = false, bool fullTree = true)
    {
        auto form = std::make_unique<TFormDatSys>();
        form->BuildSystemSettingsTree(networkOnly, fullTree);
        form->LoadSystemSettingsPages();
        form->show();
        return form;
    }

    // Opens the dialog for real; the runner plays the user's part.
    void runDialog(const std::function<void(TFormDatSys&)>& user)
    {
        test::ScriptModalForm<TFormDatSys>([&](TFormDatSys& form) {
            form.show();
            user(form);
            form.hide();
            return form.result();
        });
        ShowSystemSettings(false, true);
    }

    // Lets a page just shown lay itself out, as the event loop does between two clicks.
    static void showPage(TFormDatSys& form, int code)
    {
        form.ShowSettingsPage(code);
        QCoreApplication::processEvents();
    }

    // A click where the user clicks a check box: on its mark, not in the middle of a wide row.
    static void clickBox(QWidget* box) { test::RealClick(box, QPoint(6, box->height() / 2)); }

    static QStringList topLevelTexts(const TFormDatSys& form)
    {
        QStringList texts;
        for (int i = 0; i < form.TreeView1->topLevelItemCount(); ++i)
            texts << form.TreeView1->topLevelItem(i)->text(0);
        return texts;
    }
};

TEST_F(SystemSettingsTest, TreeModes)
{
    auto full = open(false, true);
    EXPECT_EQ(topLevelTexts(*full),
              QStringList({"Archivi", "Arrotondamenti", "Automatismi", "Menu", "Personalizza", "Prima Nota Contabile",
                           "Stampante Fiscale", "Salvataggio (backup)"}));
    EXPECT_EQ(full->TreeView1->currentItem()->text(0), "Personalizza");
    EXPECT_EQ(full->currentPage, 90);

    auto network = open(true, false);
    EXPECT_EQ(topLevelTexts(*network), QStringList({"Multiutenza"}));
    EXPECT_EQ(network->TreeView1->currentItem()->text(0), "Cartelle");
    EXPECT_EQ(network->LabelPagina->text(), "Cartelle");
    EXPECT_EQ(network->currentPage, 41);
    EXPECT_TRUE(network->EditFolders[3]->isVisible());

    auto printer = open(false, false);
    EXPECT_EQ(topLevelTexts(*printer), QStringList({"Stampante Fiscale"}));
    EXPECT_EQ(printer->currentPage, 20);
    EXPECT_TRUE(printer->CheckFiscalPrinter->isVisible());

    // Pages without a node of their own are never shown.
    EXPECT_EQ(GetSystemSettingsPageCaption(101), "Misure -> Calcolo Quantità");
    EXPECT_EQ(GetSystemSettingsPageCaption(55), "");
    EXPECT_FALSE(printer->ShowSettingsPage(55));
}

TEST_F(SystemSettingsTest, SearchFindsTheBackupPages)
{
    auto form = open();
    test::RealClick(form->PageControlSx->tabBar(), form->PageControlSx->tabBar()->tabRect(1).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(form->PageControlSx->currentIndex(), 1);
    form->activateWindow();
    form->EditCerca->setFocus();
    test::RealKeyClicks(form->EditCerca, "backup");
    ASSERT_EQ(form->ListBoxCerca->count(), 2);
    EXPECT_EQ(form->ListBoxCerca->item(0)->text(),
              "Parametri per le copie periodiche di salvataggio (backup) degli archivi del programma  ");
    EXPECT_TRUE(form->searchTwins[1].endsWith("|  51"));
    form->ListBoxCercaClick(0);
    EXPECT_EQ(form->currentPage, 50);
    EXPECT_EQ(form->LabelPagina->text(), "Salvataggio (backup)");
    EXPECT_TRUE(form->CheckBackupEnabled->isVisible());

    // Hidden controls are not found: without backups the "Salvare" group is out of the index.
    form->CheckBackupEnabled->click();
    form->EditCerca->setText("Salvare");
    for (int i = 0; i < form->ListBoxCerca->count(); ++i)
        EXPECT_NE(form->ListBoxCerca->item(i)->text().trimmed(), "Salvare");
}

TEST_F(SystemSettingsTest, StoreStepRules)
{
    StationCount = 3;
    auto form = open();
    struct Case {
        const char* typed;
        int stored;
        bool server;
    };
    const Case cases[] = {{"7", 3, false}, {"1", 1, true}, {"2", 2, false}, {"0", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        form->EditStationNumber->setText(c.typed);
        form->StoreSystemSettingsPages();
        EXPECT_EQ(StationNumber, c.stored);
        EXPECT_EQ(IsServerStation, c.server);
    }
    EXPECT_TRUE(dialogs().shown().empty());

    // The integrity check is kept only in a network installation; "metri,000" gives the dimensions 15.
    form->CheckIntegrity->setChecked(true);
    MultiUserMode = false;
    form->DimensionUnitGroup->button(1)->setChecked(true);
    form->formatCodes[11] = 11;
    form->StoreSystemSettingsPages();
    EXPECT_FALSE(ArchiveIntegrityCheck);
    EXPECT_EQ(DimensionFormatCode, 15);
    // The unit chosen in the same store counts, not the one stored before.
    form->DimensionUnitGroup->button(0)->setChecked(true);
    form->StoreSystemSettingsPages();
    EXPECT_EQ(DimensionFormatCode, 11);
    EXPECT_EQ(DimensionUnit, 0);

    // Unreadable numbers store 0 and give one error at the end.
    form->GridDepartments->item(1, 1)->setText("dieci");
    form->EditHour->setText("x");
    form->StoreSystemSettingsPages();
    EXPECT_EQ(VatDepartments[1], 0);
    EXPECT_EQ(BackupHour, 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Dati numerici errati"));
}

TEST_F(SystemSettingsTest, MenuLettersTickTheLists)
{
    HorizontalCommandFlags = "NNNNNN";
    VerticalCommandFlags = "";
    TransferChoiceText = "SNS";
    auto form = open();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(form->ListCommands[0]->item(i)->checkState(), Qt::Unchecked) << i;
    for (int list : {1, 2, 3, 5})
        for (int i = 0; i < form->ListCommands[list]->count(); ++i)
            EXPECT_EQ(form->ListCommands[list]->item(i)->checkState(), Qt::Checked) << list << " " << i;
    EXPECT_EQ(form->ListCommands[4]->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form->ListCommands[4]->item(0)->text(), "Preventivi -> Ordini");

    form->StoreSystemSettingsPages();
    EXPECT_EQ(HorizontalCommandFlags, "NNNNNNSSSSS");
    EXPECT_EQ(VerticalCommandFlags, "SSSSSSSSSSSS");
    EXPECT_EQ(TransferChoiceText, "SNSSSSSSS");

    // The horizontal groups follow "Orizzontale".
    showPage(*form, 11);
    clickBox(form->CheckOrizzontale);
    EXPECT_FALSE(form->CheckOrizzontale->isChecked());
    showPage(*form, 12);
    EXPECT_EQ(form->GroupCommands[0]->isVisible(), form->CheckOrizzontale->isChecked());
}

TEST_F(SystemSettingsTest, PrinterKindRules)
{
    FiscalPrinterKind = 40;  // outside the list: the nearest end
    auto form = open(false, false);
    EXPECT_EQ(form->ComboPrinterKind->currentIndex(), 2);
    form->ComboPrinterKind->setCurrentIndex(1);
    emit form->ComboPrinterKind->activated(1);
    EXPECT_TRUE(form->EditFiscalFolder->isVisible());
    EXPECT_TRUE(form->CheckReceiptCents->isVisible());
    EXPECT_FALSE(form->EditComPort->isVisible());
    EXPECT_FALSE(form->GroupComInit->isVisible());
    form->ComboPrinterKind->setCurrentIndex(0);
    emit form->ComboPrinterKind->activated(0);
    EXPECT_FALSE(form->EditFiscalFolder->isVisible());
    EXPECT_TRUE(form->EditComPort->isVisible());
    EXPECT_TRUE(form->GroupComInit->isVisible());
    form->StoreSystemSettingsPages();
    EXPECT_EQ(FiscalPrinterKind, 10);

    // The length field shows with its box; the box names the code while the code is printed.
    EXPECT_FALSE(form->EditReceiptLength->isVisible());
    clickBox(form->CheckReceiptLength);
    EXPECT_TRUE(form->EditReceiptLength->isVisible());
    clickBox(form->CheckReceiptCode);
    EXPECT_EQ(form->CheckReceiptLength->text(), "Modificare il numero di caratteri del Codice");
}

TEST_F(SystemSettingsTest, ModificaLockAndBackupRules)
{
    LastBackupDays = {MakeDateKey35(3, 2, 2026), 0, 0};
    auto form = open();
    EXPECT_FALSE(form->CheckBoxModifica->isChecked());
    EXPECT_FALSE(form->CheckAreas[0]->isEnabled());
    EXPECT_FALSE(form->CheckTruncateDecimals->isEnabled());
    clickBox(form->CheckBoxModifica);
    EXPECT_TRUE(form->CheckAreas[0]->isEnabled());
    EXPECT_TRUE(form->CheckTruncateDecimals->isEnabled());

    showPage(*form, 51);
    EXPECT_TRUE(form->DateLastBackup[0]->isVisible());
    EXPECT_FALSE(form->DateLastBackup[1]->isVisible());
    EXPECT_FALSE(form->LabelBlocked->isVisible());
    // A moved date is stored; a hidden one leaves its key.
    form->DateLastBackup[0]->setDate(QDate(2026, 2, 20));
    form->DateLastBackup[1]->setDate(QDate(2026, 2, 21));
    form->StoreSystemSettingsPages();
    EXPECT_EQ(LastBackupDays[0], MakeDateKey35(20, 2, 2026));
    EXPECT_EQ(LastBackupDays[1], 0);

    clickBox(form->CheckFolders[2]);
    EXPECT_FALSE(form->EditBackupFolders[2]->isVisible());
    EXPECT_FALSE(form->CheckMonthly->isVisible());
    showPage(*form, 50);
    clickBox(form->CheckBackupEnabled);
    EXPECT_FALSE(form->GroupSave->isVisible());
    showPage(*form, 51);
    EXPECT_TRUE(form->LabelBlocked->isVisible());
    EXPECT_FALSE(form->GroupBackupFolders->isEnabled());
}

TEST_F(SystemSettingsTest, OkWritesTheFilesAndAnnullaReadsThemBack)
{
    BackupHour = 7;
    SaveSystemParameters();
    SavePersonalisationFile();

    // Ripristina then Annulla: the files' values stand.
    ReservedCommandsEnabled = true;
    dialogs().QueueAnswer(kAnswerYes);
    runDialog([](TFormDatSys& form) {
        ASSERT_TRUE(form.ButtonRipristina->isVisible());
        test::RealClick(form.ButtonRipristina);
        EXPECT_EQ(form.EditHour->text(), "13");
        test::RealClick(form.ButtonAnnulla);
    });
    EXPECT_EQ(dialogs().last().request.text, "Confermi \"Ripristino\" parametri di default");
    EXPECT_EQ(BackupHour, 7);

    // OK stores and saves: the values come back from the files.
    runDialog([](TFormDatSys& form) {
        form.EditHour->setText("21");
        form.EditBackupFolders[0]->setText("  .Copie  ");
        test::RealClick(form.ButtonOK);
    });
    EXPECT_EQ(BackupHour, 21);
    SetSystemParameterDefaults();
    LoadSystemParameters();
    EXPECT_EQ(BackupHour, 21);
    EXPECT_EQ(BackupFolders[0], ".Copie");
}

// Multi-user mode and the number of stations are set here and stored for the next start (the
// running program keeps its mode: its folder lock and shared files were taken for it); the station
// number is stored at once, within the stations the next start will have.
TEST_F(SystemSettingsTest, MultiUserModeAndTheStationAreSetForTheNextStart)
{
    SaveSystemParameters();
    runDialog([](TFormDatSys& form) {
        showPage(form, 40);
        EXPECT_FALSE(form.CheckMultiUser->isChecked());
        EXPECT_FALSE(form.EditStationNumber->isEnabled());
        clickBox(form.CheckMultiUser);
        ASSERT_TRUE(form.CheckMultiUser->isChecked());
        EXPECT_TRUE(form.EditStationNumber->isEnabled());
        EXPECT_TRUE(form.EditStationCount->isEnabled());
        form.EditStationCount->setText("3");
        form.EditStationNumber->setText("2");
        form.EditStationName->setText("MAGAZZINO");
        test::RealClick(form.ButtonOK);
    });
    EXPECT_EQ(dialogs().texts().last(), "La multiutenza e il numero di postazioni valgono dal successivo avvio del programma");
    EXPECT_FALSE(MultiUserMode);
    EXPECT_EQ(StationNumber, 2);

    // The next start.
    LoadInstallationSettings();
    EXPECT_TRUE(MultiUserMode);
    EXPECT_EQ(StationCount, 3);
    SetSystemParameterDefaults();
    LoadSystemParameters();
    EXPECT_EQ(StationNumber, 2);
    EXPECT_EQ(StationName, "MAGAZZINO");
    EXPECT_FALSE(IsServerStation);

    // Opened again: the stored mode shows; a number above the stations is kept within them; nothing
    // changed in the mode says nothing.
    dialogs().Clear();
    runDialog([](TFormDatSys& form) {
        EXPECT_TRUE(form.CheckMultiUser->isChecked());
        EXPECT_EQ(form.EditStationCount->text(), "3");
        form.EditStationNumber->setText("9");
        test::RealClick(form.ButtonOK);
    });
    EXPECT_EQ(StationNumber, 3);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join("|").toStdString();

    // Switched off again.
    runDialog([](TFormDatSys& form) {
        showPage(form, 40);
        clickBox(form.CheckMultiUser);
        test::RealClick(form.ButtonOK);
    });
    EXPECT_FALSE(ReadInstallationChoice().multiUser);
    EXPECT_EQ(ReadInstallationChoice().stationCount, 3);
}

TEST_F(SystemSettingsTest, DefaultFoldersChangeTheJournalFolderWithOneMessage)
{
    JournalFolder = ".PrimaNota";
    auto form = open(true, false);
    test::RealClick(form->ButtonDefaultFolders);
    EXPECT_EQ(form->EditFolders[1]->text(), ".Archivi");
    form->StoreSystemSettingsPages();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Uscire e rientrare nel programma per consentire il caricamento dei dati");
    EXPECT_EQ(JournalFolder, ".Archivi");
}

}  // namespace
}  // namespace zel
