/*
 * Drives the backup dialog through simulated clicks and checks what a save leaves behind: files on
 * disk, message dialogs shown and the global settings. The fixture lays out a small data folder
 * and pins the clock, so names and dates come out the same on every run. Most tests go through
 * runDialog, which stores the globals, scripts the user's part and then calls ShowBackupFolders,
 * so globals must be set before that call. Tests of pure control state or folder names build the
 * form directly and call PrepareBackupDialog instead.
 */
#include "shell/backup_dialog.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace zel {
namespace {

// Settings live in globals shared by all tests, so SetUp puts the defaults back first and each
// test then changes just what it needs.
class BackupDialogTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        ArchiveRootFolder = ".Archivi";
        writeFile("Dati/Archivi/Clienti.Dat", "clienti");
        writeFile("Dati/Archivi/Clienti.A1R", "records");
        // The clock must be pinned before InitTodayAndFormatGeneration runs, since today's date is
        // taken there; the expected folder name with 10-12-2026 and the last-backup keys depend on
        // it.
        PinClock(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        InitTodayAndFormatGeneration();
    }
    void TearDown() override
    {
        // The modal runner and the pinned clock outlive a single test unless they are taken away
        // here.
        InstallModalFormRunner(nullptr);
        UnpinClock();
        test::ProgramFolderTest::TearDown();
    }

    // Stores the settings as the dialog reads them again, opens it for real and lets the runner play
    // the user's part.
    void runDialog(const std::function<void(TFormSavPer&)>& user)
    {
        SaveSystemParameters();
        // Reset on each call because some tests run the dialog repeatedly in a loop; a true left
        // from an earlier pass would hide a dialog that was refused.
        opened = false;
        test::ScriptModalFormIfShown<TFormSavPer>([&](TFormSavPer& form) {
            opened = true;
            // Qt reports isVisible as false for children of a hidden form, so the form is shown
            // before the user's part checks visibility or clicks.
            form.show();
            // The fixed folders of the exchange lie in the test's folder.
            form.MakerFolder = path("Daro/");
            form.ExchangeFolder = path("Daro/Scambio/");
            // The two folders were replaced after the form had filled its controls, so the
            // controls are refreshed here; otherwise the edit would still hold the earlier
            // exchange folder.
            form.UpdateBackupModeControls();
            user(form);
            form.hide();
            return form.result();
        });
        ShowBackupFolders();
    }

    // Boxes and radio buttons take clicks on their mark.
    static void clickMark(QAbstractButton* button) { test::RealClick(button, QPoint(6, button->height() / 2)); }
    static void clickBox(QCheckBox* box) { clickMark(box); }
    static void clickChoice(QRadioButton* choice) { clickMark(choice); }
    // The mode number is the button's id in its group. QButtonGroup returns null for an unknown id
    // and clickMark dereferences the result, so pass existing ids only; the same holds for
    // clickNewFolder.
    static void clickMode(TFormSavPer& form, int mode) { clickMark(form.ModeList->buttons()->button(mode)); }
    static void clickNewFolder(TFormSavPer& form, int choice) { clickMark(form.NewFolderChoice->buttons()->button(choice)); }
    static int key(int d, int m, int y) { return MakeDateKey35(d, m, y); }

    // Set inside the script, so it stays false when ShowBackupFolders returns without showing the
    // form.
    bool opened = false;
};

// Opened and saved with what it proposes: the exchange folder is a folder of the program folder,
// made when missing, and the copy goes there.
TEST_F(BackupDialogTest, TheProposedFolderLiesInTheProgramFolderAndTakesTheCopy)
{
    // Repeats the steps of runDialog by hand, because runDialog overwrites MakerFolder and
    // ExchangeFolder, the very values checked here.
    SaveSystemParameters();
    QString proposed;
    test::ScriptModalForm<TFormSavPer>([&](TFormSavPer& form) {
        form.show();
        EXPECT_EQ(form.MakerFolder, ProgramFolder);
        EXPECT_EQ(form.ExchangeFolder, JoinProgramFolder("Scambio") + "/");
        proposed = form.FolderEdits[0]->text();
        test::RealClick(form.SaveButton);
        form.hide();
        return form.result();
    });
    ShowBackupFolders();
    EXPECT_EQ(proposed, JoinProgramFolder("Scambio") + "/");
    // No colon means no drive letter has found its way into the proposed path.
    EXPECT_FALSE(proposed.contains(':')) << proposed.toStdString();
    EXPECT_EQ(readFile("Scambio/Clienti.Dat"), "clienti");
    // ASSERT rather than EXPECT, because the next line reads the last dialog and needs one to
    // exist; the texts are printed on failure to show which messages came instead.
    ASSERT_EQ(dialogs().shown().size(), 1u) << dialogs().texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs().last().request.text, "Salvataggio Dati terminato");
}

// The new-folder choice is fixed at index 1 and disabled in this mode, yet it still takes effect:
// the files land in the "Salvataggio ZEL" subfolder, not directly in Daro/Scambio.
TEST_F(BackupDialogTest, ExchangeModeWithDefaultChoicesCreatesTheFixedFolders)
{
    runDialog([this](TFormSavPer& form) {
        EXPECT_EQ(form.DescriptionLabel->text(),
                  "Consente di effettuare delle copie di salvataggio (backup) dei dati del programma");
        clickMode(form, kDataExchangeMode);
        EXPECT_EQ(form.DescriptionLabel->text(),
                  "Consente di effettuare lo scambio dei dati fra programmi attraverso un’opportuna cartella");
        EXPECT_TRUE(form.FolderChoices[0]->isChecked());
        EXPECT_EQ(form.FolderEdits[0]->text(), path("Daro/Scambio/"));
        EXPECT_EQ(form.NewFolderChoice->itemIndex(), 1);
        EXPECT_FALSE(form.NewFolderChoice->isEnabled());
        EXPECT_FALSE(form.ShowPeriodicFoldersBox->isVisible());
        test::RealClick(form.SaveButton);
    });
    // Without this check a dialog that never opened would skip every expectation in the script
    // unnoticed.
    ASSERT_TRUE(opened);
    EXPECT_TRUE(QDir(path("Daro")).exists());
    EXPECT_EQ(readFile("Daro/Scambio/Salvataggio ZEL/Clienti.Dat"), "clienti");
    EXPECT_TRUE(fileExists("Daro/Scambio/Salvataggio ZEL/Clienti.A1R"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Salvataggio Dati terminato");
}

TEST_F(BackupDialogTest, NewFolderNamesAndTheDatedFolder)
{
    EXPECT_EQ(NewBackupFolderName(), "Salvataggio ZEL");
    EXPECT_EQ(DatedBackupFolderName(), "Salvataggio ZEL 13430 10-12-2026");

    TFormSavPer form;
    form.PrepareBackupDialog();
    EXPECT_EQ(form.NewFolderChoice->items(),
              (QStringList{"No", "Si, crea la cartella \"Salvataggio ZEL\"",
                           "Si, crea la cartella \"Salvataggio ZEL 13430 10-12-2026\""}));
    struct Case {
        int choice;
        const char* folder;
        const char* expected;
    };
    // Choice 0 trims the blanks and leaves the backslash alone. Choices 1 and 2 append a name and
    // turn the separators to slashes, and a trailing backslash gives the same result as none, so
    // no doubled separator appears.
    const Case cases[] = {
        {0, "  D:\\Copie ", "D:\\Copie"},
        // The separator is added through the core's path routine, in the platform's form.
        {1, "D:\\Copie", "D:/Copie/Salvataggio ZEL"},
        {2, "D:\\Copie", "D:/Copie/Salvataggio ZEL 13430 10-12-2026"},
        {2, "D:\\Copie\\", "D:/Copie/Salvataggio ZEL 13430 10-12-2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        form.NewFolderChoice->setItemIndex(c.choice);
        EXPECT_EQ(form.BackupFolderWithNewSubfolder(QString::fromLatin1(c.folder)), QString::fromLatin1(c.expected));
    }

    // The dated folder for real, in a periodic folder shown by the box.
    QDir().mkpath(path("Copie"));
    BackupFolders[1] = path("Copie");
    runDialog([](TFormSavPer& form) {
        clickBox(form.ShowPeriodicFoldersBox);
        // A failed ASSERT leaves only this lambda; runDialog still hides the form and returns its
        // result, so the modal call ends properly.
        ASSERT_TRUE(form.FolderChoices[1]->isVisible());
        clickChoice(form.FolderChoices[1]);
        clickNewFolder(form, 2);
        test::RealClick(form.SaveButton);
    });
    EXPECT_TRUE(fileExists("Copie/Salvataggio ZEL 13430 10-12-2026/Clienti.Dat"));
    EXPECT_EQ(dialogs().last().request.text, "Salvataggio Dati terminato");
}

// Each slot gets its own value, so a setting lost or swapped between slots while being stored and
// read again would show.
TEST_F(BackupDialogTest, SecondCompanyWritesWithoutSuffixAndEverySettingComesBack)
{
    CurrentCompanyIndex = 1;
    CompanyNumberInBackupFolders = true;
    AutomaticBackupOn = false;
    ConfirmBeforeBackup = true;
    BackupChangedDataOnly = true;
    BackupFolderIntervalDays = {3, 5, 7};
    // Folder 1 is switched off here, and the save by hand is still expected to write to it.
    BackupFolderEnabled = {false, true, false};
    BackupFolders = {QStringLiteral(".Salva1"), QStringLiteral(".Salva2"), QStringLiteral(".Salva3")};
    LastBackupDays = {key(1, 12, 2026), key(2, 12, 2026), key(3, 12, 2026)};

    runDialog([](TFormSavPer& form) {
        // Unticked at every opening, whatever the setting.
        EXPECT_FALSE(form.OptimiseBox->isChecked());
        EXPECT_EQ(form.FolderDateLabels[1]->text(), "02/12/2026");
        clickBox(form.ShowPeriodicFoldersBox);
        EXPECT_EQ(form.FolderEdits[0]->text(), ".Salva1");
        test::RealClick(form.SaveButton);
    });
    EXPECT_TRUE(fileExists("Altri/Salva1/Clienti.Dat"));
    // Company index 1 would give the suffix _02, and CompanyNumberInBackupFolders is on, yet the
    // dialog must write to the plain folder.
    EXPECT_FALSE(QDir(path("Altri/Salva1_02")).exists());

    EXPECT_EQ(CurrentCompanyIndex, 1);
    EXPECT_FALSE(AutomaticBackupOn);
    EXPECT_TRUE(ConfirmBeforeBackup);
    EXPECT_TRUE(BackupChangedDataOnly);
    EXPECT_EQ(BackupFolderIntervalDays, (std::array<int, 3>{3, 5, 7}));
    EXPECT_EQ(BackupFolderEnabled, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(BackupFolders[0], ".Salva1");
    EXPECT_EQ(BackupFolders[1], ".Salva2");
    EXPECT_EQ(BackupFolders[2], ".Salva3");
    // Only the used folder's last backup moved to today.
    EXPECT_EQ(LastBackupDays, (std::array<int, 3>{key(10, 12, 2026), key(2, 12, 2026), key(3, 12, 2026)}));
}

// Covers a folder that is not due and one that cannot be written. In both, the last-backup day
// must stay as it was, because a day moved without a copy would make the next backup look
// unnecessary.
TEST_F(BackupDialogTest, NothingSavedEndsWithAWarning)
{
    struct Case {
        const char* name;
        int lastBackup;
        const char* folder;
        QStringList messages;
    };
    const Case cases[] = {
        // Clock set back: the folder is not due, nothing is copied.
        {"not due", key(11, 12, 2026), "Copie", {"Attenzione: Nessun dato salvato"}},
        {"unreachable", 0, "missing/Copie",
         {"Errore: Non si riesce a salvare su: %1", "Attenzione: Nessun dato salvato"}},
    };
    // Only Copie is created; the parent folder "missing" is left out so that the second case fails
    // to save.
    QDir().mkpath(path("Copie"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up across passes, and the whole list is compared below.
        dialogs().Clear();
        BackupFolders[0] = path(QString::fromLatin1(c.folder));
        LastBackupDays[0] = c.lastBackup;
        runDialog([](TFormSavPer& form) {
            // Without this click folder 1 would hold the exchange folder instead of the path under
            // test.
            clickBox(form.ShowPeriodicFoldersBox);
            test::RealClick(form.SaveButton);
        });
        QStringList expected = c.messages;
        // The case with two messages is the one carrying a %1, filled here with the full path in
        // the test's folder; the lone warning has no placeholder.
        if (expected.size() > 1)
            expected[0] = expected[0].arg(path(QString::fromLatin1(c.folder)));
        EXPECT_EQ(dialogs().texts(), expected);
        EXPECT_FALSE(fileExists(QString::fromLatin1(c.folder) + "/Clienti.Dat"));
        EXPECT_EQ(LastBackupDays[0], c.lastBackup);
    }
}

// The steps build on each other: the third folder is chosen before the mode changes, so the return
// to folder 1 is a real change and not the starting state.
TEST_F(BackupDialogTest, StateRulesOfModesAndChoices)
{
    BackupFolders[0] = QStringLiteral(".Salva1");
    TFormSavPer form;
    form.PrepareBackupDialog();
    form.show();
    // Mode 0 without the periodic folders: folder 1 only, holding the exchange folder.
    EXPECT_TRUE(form.FolderChoices[0]->isChecked());
    EXPECT_EQ(form.FolderEdits[0]->text(), BackupExchangeFolder());
    EXPECT_FALSE(form.FolderChoices[1]->isVisible());
    EXPECT_FALSE(form.FolderChoices[2]->isVisible());
    EXPECT_FALSE(form.FolderEdits[2]->isVisible());
    EXPECT_FALSE(form.FolderDateLabels[0]->isVisible());
    EXPECT_TRUE(form.BrowseButtons[0]->isVisible());
    EXPECT_TRUE(form.SaveButton->isEnabled());

    clickBox(form.ShowPeriodicFoldersBox);
    EXPECT_EQ(form.FolderEdits[0]->text(), ".Salva1");
    EXPECT_TRUE(form.FolderChoices[2]->isVisible());
    EXPECT_TRUE(form.FolderDateLabels[0]->isVisible());
    clickChoice(form.FolderChoices[2]);
    // The browse button follows the chosen folder, so picking the third hides the first one's.
    EXPECT_FALSE(form.BrowseButtons[0]->isVisible());
    EXPECT_TRUE(form.BrowseButtons[2]->isVisible());

    // The exchange mode hides the choices again and takes folder 1.
    clickMode(form, kDataExchangeMode);
    EXPECT_TRUE(form.FolderChoices[0]->isChecked());
    EXPECT_FALSE(form.FolderChoices[2]->isVisible());
    EXPECT_FALSE(form.ShowPeriodicFoldersBox->isVisible());
    EXPECT_EQ(form.FolderEdits[0]->text(), BackupExchangeFolder());
}

TEST_F(BackupDialogTest, ReadOnlyRightOpensAndNoRightRefuses)
{
    AccessControlOn = true;
    LoggedUserName = QStringLiteral("MARIO");
    // The account name must equal LoggedUserName, as it ties the rights below to the logged user.
    UserAccounts[1].Name = QStringLiteral("MARIO");
    for (const char letter : {'N', 'X'}) {
        SCOPED_TRACE(letter);
        // The string has 16 + 1 + 9 = 26 letters, and only the one at index 16 varies, so the
        // different outcomes come from that position alone.
        UserAccounts[1].Rights = QString(16, QLatin1Char('L')) + QLatin1Char(letter) + QString(9, QLatin1Char('L'));
        dialogs().Clear();
        runDialog([](TFormSavPer& form) { test::RealClick(form.CloseButton); });
        EXPECT_EQ(opened, letter == 'N');
        // With N the form opens and closing it unsaved shows no message; with X the script never
        // runs and a single message appears.
        EXPECT_EQ(dialogs().shown().size(), letter == 'N' ? 0u : 1u);
    }
}

}  // namespace
}  // namespace zel
