/*
 * Tests the login at start and after a pause, the confirmation of protected modules, the
 * administrator check and the window that edits users and rights. The fixture pins the clock and
 * scripts the login dialog: answers come from a queue, and the name and box the dialog opened with
 * are recorded. Users are set in global tables and saved to the user file where the tested code
 * loads them from there. The administration tests then work on the window directly, editing cells,
 * changing pages and saving; changing the page is what moves data between the user list and the
 * module list.
 */
#include "archive/program_login.h"

#include "archive/access_admin_form.h"
#include "archive/archive_options.h"
#include "archive/personalisation.h"
#include "core/grid_helpers.h"
#include "core/login.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/io_checks.h"
#include "core/login_form.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/users_rights.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include "core/radio_group.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <deque>
#include <optional>

namespace zel {
namespace {

// What the user does in one login dialog.
struct LoginAnswer {
    bool ok = true;
    std::optional<QString> name;  // typed over the preset name when given
    QString password;
    // Left empty, the box stays as the dialog prepared it.
    std::optional<bool> administratorBox;
};

class LoginTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The access log and the user file live here, so the folder must exist before a login
        // writes to it.
        QDir(base()).mkpath("Dati/Archivi");
        ArchiveRootFolder = DataFolder + "Archivi/";
        // A fixed time lets the tests compare whole log lines, date and hour included.
        PinClock(QDateTime(QDate(2026, 3, 5), QTime(8, 30, 0)));
        // Called after the pin, so that what it takes from the clock is the fixed date.
        InitTodayAndFormatGeneration();
        test::ScriptModalFormIfShown<TFormPassWord>([this](TFormPassWord& login) {
            TFormPassWord* form = &login;
            // Recorded before an answer is applied: these are the values the dialog opened with.
            presets_.push_back(form->Edit1->text());
            administratorBoxes_.push_back(form->CheckBox1->isChecked());
            if (answers_.empty()) {
                // Fails the test but also cancels the dialog, so a login that keeps asking cannot
                // run on for ever.
                ADD_FAILURE() << "login dialog without an answer";
                form->BitBtn2Click();
                return int(QDialog::Rejected);
            }
            const LoginAnswer answer = answers_.front();
            answers_.pop_front();
            if (answer.administratorBox) {
                // setChecked does not emit clicked, so the handler is called by hand.
                form->CheckBox1->setChecked(*answer.administratorBox);
                form->CheckBox1Click();
            }
            // Set after the box, whose handler rewrites this same field.
            if (answer.name)
                form->Edit1->setText(*answer.name);
            form->Edit2->setText(answer.password);
            if (answer.ok)
                form->BitBtn1Click();
            else
                form->BitBtn2Click();
            return form->result();
        });
    }

    void Answer(const QString& name, const QString& password) { answers_.push_back({true, name, password, {}}); }
    void Cancel() { answers_.push_back({false, {}, {}, {}}); }

    QStringList accessLog() const
    {
        QStringList lines = QString::fromLatin1(readFile("Dati/Archivi/ZelLog.dat")).split("\r\n");
        // The last line ends with a line break too, which leaves an empty piece after the split.
        lines.removeAll(QString());
        return lines;
    }

    static void AddUser(int n, const QString& name, const QString& password, const QString& rights)
    {
        UserAccounts[n].Name = name;
        UserAccounts[n].Password = password;
        UserAccounts[n].Rights = rights;
    }

    // Users and the switch as the administration window leaves them: in the user file.
    static void SaveUsersWithControl()
    {
        AccessControlOn = true;
        // ASSERT leaves only this helper; the calling test goes on after a failed save.
        ASSERT_TRUE(SaveUserFile());
    }

    std::deque<LoginAnswer> answers_;
    QStringList presets_;
    std::vector<bool> administratorBoxes_;
};

TEST_F(LoginTest, SuccessfulLoginLogsTheStartAndKeepsTheFileScrambled)
{
    AddUser(1, "ROSSI", "PW", "L");
    SaveUsersWithControl();
    MultiUserMode = true;
    StationNumber = 1;
    // Blanks around name and password and the case of the letters do not matter; the log below
    // shows the stored name.
    Answer(" rossi ", "pw ");
    EXPECT_TRUE(LoginAtStartOrPause(false));
    EXPECT_EQ(LoggedUserName, "ROSSI");
    EXPECT_EQ(CurrentUserNumber, 1);
    EXPECT_EQ(accessLog(), QStringList{"05/03/2026 08:30:00 - [1] Inizio: ROSSI"});
    const QByteArray file = readFile("Dati/Archivi/ZelPkey.dat");
    // The number of lines is fixed: one user is set, and the file still has 604.
    EXPECT_EQ(file.count("\r\n"), 604);
    // The name must not be readable in the file as plain text.
    EXPECT_FALSE(file.contains("ROSSI"));
}

TEST_F(LoginTest, WithoutAccessControlNoDialog)
{
    StationNumber = 2;
    EXPECT_TRUE(LoginAtStartOrPause(false));
    EXPECT_TRUE(presets_.isEmpty());
    // There is no user name to log, so the station identifies the start: both [2] and P.2.
    EXPECT_EQ(accessLog(), QStringList{"05/03/2026 08:30:00 - [2] Inizio:  P.2"});
}

TEST_F(LoginTest, MissingUserFileStillAsksWhenTheSharedSwitchIsOn)
{
    // No user file has been saved in this test, so the shared switch alone brings up the dialog.
    SharedAccessControlOn = true;
    Answer("AMMINISTRATORE", "DARO ZEL");
    EXPECT_TRUE(LoginAtStartOrPause(false));
    EXPECT_EQ(presets_.size(), 1);
    // 99 is the number given to the administrator, who has no row in the user table.
    EXPECT_EQ(CurrentUserNumber, 99);
}

TEST_F(LoginTest, FiveFailuresGiveFiveErrorLinesAndFalse)
{
    AddUser(1, "ROSSI", "PW", "L");
    SaveUsersWithControl();
    // A known name with a wrong password comes first, then four times an unknown name; both kinds
    // count as failures. A sixth dialog would find no answer and fail the test.
    for (int i = 0; i < 5; ++i)
        Answer(i == 0 ? "ROSSI" : "ROSSO", "NO");
    EXPECT_FALSE(LoginAtStartOrPause(false));
    const QStringList log = accessLog();
    ASSERT_EQ(log.size(), 5);
    EXPECT_TRUE(log[0].endsWith("ERRORE: ROSSI"));
    EXPECT_TRUE(log[4].endsWith("ERRORE: ROSSO"));
    // The next dialog shows the name last typed.
    EXPECT_EQ(presets_[1], "ROSSI");
    EXPECT_EQ(dialogs().shown().size(), 2u);  // the same error within 3 seconds is shown once
}

TEST_F(LoginTest, CancelAtStartLogsNothing)
{
    AddUser(1, "ROSSI", "PW", "L");
    SaveUsersWithControl();
    // A single cancel is enough: a second dialog would find the queue empty and fail the test.
    Cancel();
    EXPECT_FALSE(LoginAtStartOrPause(false));
    EXPECT_TRUE(accessLog().isEmpty());
}

TEST_F(LoginTest, PauseLogsPauseAndRemembersTheName)
{
    AddUser(1, "ROSSI", "PW", "L");
    SaveUsersWithControl();
    // With RememberLastUser on, the pause dialog opens with this name; with it off, further down,
    // the field is empty.
    LoggedUserName = "ROSSI";
    RememberLastUser = true;
    Answer("ROSSI", "PW");
    EXPECT_TRUE(LoginAtStartOrPause(true));
    EXPECT_EQ(presets_[0], "ROSSI");
    // A login after a pause is logged as Pausa instead of Inizio.
    EXPECT_TRUE(accessLog().last().endsWith("] Pausa: ROSSI"));

    RememberLastUser = false;
    Cancel();
    EXPECT_FALSE(LoginAtStartOrPause(true));
    EXPECT_EQ(presets_[1], "");
}

TEST_F(LoginTest, ProtectedModuleIsConfirmedByTheLoggedUserOrTheAdministrator)
{
    // The letter's position is the module number: P in first place makes module 1 protected for
    // this user, while the next user has it free.
    AddUser(1, "ROSSI", "PW", "P");
    AddUser(2, "VERDI", "PW2", "L");
    AccessControlOn = true;
    // Name and number are set by hand, as a login would leave them, so no dialog is used up before
    // the check.
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 1;
    // Another user is ignored without a message; then the logged user confirms.
    Answer("VERDI", "PW2");
    Answer("ROSSI", "PW");
    EXPECT_TRUE(CheckModuleAccess(1, true, true));
    // The second dialog opens with the name typed in the first, although that user was turned
    // down.
    EXPECT_EQ(presets_, (QStringList{"ROSSI", "VERDI"}));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(CurrentUserNumber, 1);

    Answer("AMMINISTRATORE", "DARO ZEL");
    EXPECT_TRUE(CheckModuleAccess(1, true, true));
    // The administrator's confirmation changes the current number but leaves the logged name
    // alone.
    EXPECT_EQ(CurrentUserNumber, 99);
    EXPECT_EQ(LoggedUserName, "ROSSI");

    NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
    // Giving up counts as a refusal, this time with a message naming the module.
    Cancel();
    EXPECT_FALSE(CheckModuleAccess(1, true, true));
    EXPECT_EQ(dialogs().last().request.text, "Errore: Accesso \"Anagrafica Clienti\" non autorizzato");
}

TEST_F(LoginTest, RequireAdministratorRestoresTheLoggedUser)
{
    // Differs from the administrator's 99, so the check below shows that the number was put back.
    CurrentUserNumber = 4;
    AdministratorLogin = false;
    // No name is typed: the dialog must open with the administrator already filled in and the box
    // ticked.
    answers_.push_back({true, {}, "daro zel", {}});
    EXPECT_TRUE(RequireAdministrator());
    EXPECT_TRUE(administratorBoxes_[0]);
    EXPECT_EQ(CurrentUserNumber, 4);
    EXPECT_FALSE(AdministratorLogin);

    // Unticking the box and typing another name is refused.
    answers_.push_back({true, QString("ROSSI"), "DARO ZEL", false});
    // The right password is not enough when the name is another user's.
    EXPECT_FALSE(RequireAdministrator());
    EXPECT_EQ(dialogs().last().request.text, "Errore: Accesso consentito al solo Amministratore");
    EXPECT_EQ(CurrentUserNumber, 4);
}

TEST_F(LoginTest, AdministratorBoxFillsAndRestoresTheName)
{
    MultiUserMode = true;
    StationNumber = 3;
    StationCount = 12;
    // Too long for the label, which must shorten it and end in dots.
    StationName = QString(50, 'C');
    TFormPassWord form;
    form.Prepare("ROSSI");
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.Edit1->text(), "ROSSI");
    form.CheckBox1->setChecked(true);
    // Ticking puts in the administrator's name and locks the field; unticking brings back the name
    // that was there and unlocks it.
    form.CheckBox1Click();
    EXPECT_EQ(form.Edit1->text(), "AMMINISTRATORE");
    EXPECT_FALSE(form.Edit1->isEnabled());
    form.CheckBox1->setChecked(false);
    form.CheckBox1Click();
    EXPECT_EQ(form.Edit1->text(), "ROSSI");
    EXPECT_TRUE(form.Edit1->isEnabled());
    EXPECT_TRUE(form.Label_Ut->text().startsWith("Ut 3-12 CCCC"));
    EXPECT_TRUE(form.Label_Ut->text().endsWith("..."));

    TFormPassWord administrator;
    administrator.Prepare("AMMINISTRATORE");
    EXPECT_TRUE(administrator.CheckBox1->isChecked());
    administrator.CheckBox1->setChecked(false);
    administrator.CheckBox1Click();
    // Prepared for the administrator there is no earlier name to bring back, so unticking leaves
    // the field empty.
    EXPECT_EQ(administrator.Edit1->text(), "");
}

TEST_F(LoginTest, CostFieldsFollowTheLoggedUsersRight)
{
    // Users 1 and 3 may see purchase costs (module 24), user 2 may not.
    const QString withRight = QString(23, 'L') + "L";
    const QString withoutRight = QString(23, 'L') + "B";
    AddUser(1, "ROSSI", "A", withRight);
    AddUser(2, "VERDI", "B", withoutRight);
    AddUser(3, "NERI", "C", withRight);
    SaveUsersWithControl();
    NewArchiveDescriptor(ArticlesArchive, AArticoli78, "ARTICOLI");
    RecArchivio& articles = *ArticlesArchive;
    articles.Arita = 3;
    articles.DAT.TipoArchArticoliOk = true;
    // Ties the last cost to field 2, the one the checks below expect to vanish.
    articles.DAT.CorrCampiDef3[28] = 2;  // last cost
    for (int i = 1; i <= 3; ++i) {
        // Both window modes start active, in the default set and in the current one, so whatever
        // is off later was hidden by the login.
        articles.DatiCampi[i].CampoAttivoOk_0Ana1Ric_Def = {true, true};
        articles.DatiCampi[i].CampoAttivoOk_0Ana1Ric_Att = {true, true};
    }

    Answer("ROSSI", "A");
    ASSERT_TRUE(LoginAtStartOrPause(false));
    EXPECT_EQ(CostFieldHidingState, 0);
    EXPECT_TRUE(articles.DatiCampi[2].CampoAttivoOk_0Ana1Ric_Att[kSearchMode]);

    Answer("VERDI", "B");
    // The user changes through a pause, with no new load of the archive structure in between.
    ASSERT_TRUE(LoginAtStartOrPause(true));
    EXPECT_EQ(CostFieldHidingState, 2);
    EXPECT_FALSE(articles.DatiCampi[2].CampoAttivoOk_0Ana1Ric_Def[kRecordWindowMode]);
    EXPECT_FALSE(articles.DatiCampi[2].CampoAttivoOk_0Ana1Ric_Att[kSearchMode]);
    // Of the three fields two remain active, so position 2 in the search window now leads to field
    // 3.
    EXPECT_EQ(articles.AritaAtt2_0Ana1Ric[kSearchMode], 2);
    EXPECT_EQ(articles.DatiCampi[2].CorrDaAttANum21_0Ana1Ric[kSearchMode], 3);

    // The next load of the structure hides them again while the state stays 2.
    HideCostFieldsWithoutRight(&articles);
    EXPECT_EQ(CostFieldHidingState, 2);

    Answer("NERI", "C");
    ASSERT_TRUE(LoginAtStartOrPause(true));
    EXPECT_EQ(CostFieldHidingState, 0);
    // Hidden fields come back only with the next structure load.
    EXPECT_FALSE(articles.DatiCampi[2].CampoAttivoOk_0Ana1Ric_Att[kSearchMode]);
}

// --- The administration window --------------------------------------------------------------------

class AccessAdminTest : public LoginTest {
protected:
    QString cell(int row, int column) const
    {
        return GridCellText(form->StringGridUtente, row, column);
    }
    void setCell(int row, int column, const QString& text) const
    {
        SetGridCellText(form->StringGridUtente, row, column, text);
    }
    QString state(int module) const { return GridCellText(form->StringGridStato, module, 1); }

    // Loading replaces the accounts in memory, so a test must save its users first. The grid is
    // filled last, from the accounts just read, and a window from an earlier call is destroyed.
    void Open()
    {
        LoadUserFile();
        form = std::make_unique<TFormDatiPassword>();
        form->FillUserGrid();
    }

    std::unique_ptr<TFormDatiPassword> form;
};

TEST_F(AccessAdminTest, PlusCopiesTheCellAboveAndColumnsAreCleaned)
{
    AddUser(4, "ROSSI", "PW", "LLL");
    UserAccounts[4].PartialAccess = "DOC";
    SaveUserFile();
    Open();
    EXPECT_EQ(cell(4, 0), "04");
    EXPECT_EQ(cell(4, 4), "S");
    // "+" takes the text of the same column one row up, so row 5 gets the DOC of row 4.
    setCell(5, kUserGridPartialColumn, "+");
    form->CleanUserGridCell(5, kUserGridPartialColumn);
    EXPECT_EQ(cell(5, kUserGridPartialColumn), "DOC");
    setCell(1, kUserGridPartialColumn, "+");
    form->CleanUserGridCell(1, kUserGridPartialColumn);  // row 1 has nothing above it
    EXPECT_EQ(cell(1, kUserGridPartialColumn), "+");

    // The active column is reduced to S or N, and what is neither becomes empty. Names are trimmed
    // and put in upper case, notes only trimmed.
    const struct {
        int column;
        QString typed, stored;
    } cases[] = {
        {kUserGridActiveColumn, " si", "S"}, {kUserGridActiveColumn, "no", "N"},
        {kUserGridActiveColumn, "x", ""},    {kUserGridNameColumn, " bianchi\t", "BIANCHI"},
        {kUserGridNotesColumn, " Ufficio ", "Ufficio"},
    };
    for (const auto& c : cases) {
        setCell(6, c.column, c.typed);
        form->CleanUserGridCell(6, c.column);
        EXPECT_EQ(cell(6, c.column), c.stored) << c.typed.toStdString();
    }
}

TEST_F(AccessAdminTest, ModuleStatesGoBackIntoTheRightsString)
{
    // Four letters for modules 1 to 4; a module past the end of the string, such as 5, shows as
    // locked.
    AddUser(2, "ROSSI", "PW", "LPNB");
    SaveUserFile();
    Open();
    form->StringGridUtente->setCurrentCell(2, 2);
    // Changing to this page fills the module list for the user row selected before, so the order
    // matters.
    form->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(form->Label2->text(), "ROSSI");
    EXPECT_EQ(state(1), "Libero");
    EXPECT_EQ(state(2), "Protetto");
    EXPECT_EQ(state(3), "No modifica");
    EXPECT_EQ(state(5), "Bloccato");
    form->StringGridStatoClick(3);
    EXPECT_EQ(form->RadioGroup1->itemIndex(), 3);
    // Choice 2 is "Bloccato" while 3, shown before it, is "No modifica". It applies to module 3,
    // the row last clicked.
    form->RadioGroup1Click(2);
    EXPECT_EQ(state(3), "Bloccato");
    // An empty state is written back as L, so module 4 turns from B into L.
    SetGridCellText(form->StringGridStato, 4, 1, "");  // emptied by hand
    form->Edit4->setText("P01");
    // Leaving the page writes the states back as letters and takes over the partial access text.
    form->PageControl1->setCurrentIndex(0);
    // Modules 23 and 26 took the letter of module 1 when the short string was loaded.
    EXPECT_EQ(cell(2, kUserGridRightsColumn), "LPBL" + QString(18, 'B') + "LBBL");
    EXPECT_EQ(cell(2, kUserGridPartialColumn), "P01");

    form->PageControl1->setCurrentIndex(1);
    // Frees all 26 modules at once; saving straight from this page must include them without a
    // change of page.
    form->JvXPButton1Click();
    EXPECT_EQ(form->RadioGroup1->itemIndex(), 0);
    form->BitBtn1Click();
    LoadUserFile();
    EXPECT_EQ(UserAccounts[2].Rights, QString(26, 'L'));
}

TEST_F(AccessAdminTest, ControlledAccessAlsoSetsTheSharedSwitch)
{
    Open();
    EXPECT_EQ(form->RadioGroup2->itemIndex(), 0);
    form->RadioGroup2->setItemIndex(1);
    form->CheckBox1->setChecked(true);
    form->BitBtn1Click();
    EXPECT_TRUE(AccessControlOn);
    EXPECT_TRUE(SharedAccessControlOn);
    const QList<QByteArray> shared = readFile("Dati/Archivi/zeuMulti.dat").split('\n');
    ASSERT_GE(shared.size(), 25);
    // Splitting at the line feed leaves the carriage return on the value.
    EXPECT_EQ(shared[24], "1\r");
    // Cleared in memory first, so the value checked after the load can only come from the file.
    SharedAccessControlOn = false;
    LoadSharedPersonalisationFile();
    EXPECT_TRUE(SharedAccessControlOn);
    AccessControlOn = false;
    LoadUserFile();
    EXPECT_TRUE(AccessControlOn);
    EXPECT_TRUE(AllowDocumentsForLockedCustomers);
}

TEST_F(AccessAdminTest, AdministratorPasswordChange)
{
    Open();
    form->PageControl1->setCurrentIndex(2);
    form->CheckBox2->setChecked(true);
    // The password fields appear only once this box is ticked.
    form->CheckBox2Click();
    EXPECT_FALSE(form->Edit1->isHidden());
    form->Edit1->setText("sbagliata");
    form->Edit2->setText("nuova");
    form->Edit3->setText("nuova");
    // Leaving the page runs the check, and the old password is compared first.
    form->PageControl1->setCurrentIndex(0);
    EXPECT_EQ(dialogs().last().request.text, "Errore: Password non riconosciuta");
    // Saving after the refused change must still leave the old password in force.
    form->BitBtn1Click();
    EXPECT_EQ(AdministratorPassword, "DARO ZEL");

    Open();
    form->CheckBox2->setChecked(true);
    // The old password is accepted in lower case.
    form->Edit1->setText("daro zel");
    form->Edit2->setText("nuova");
    // Differs from the field above by one capital: the two new entries must match exactly, unlike
    // the login, which ignores case.
    form->Edit3->setText("Nuova");
    form->PageControl1->setCurrentIndex(2);
    form->PageControl1->setCurrentIndex(0);
    EXPECT_EQ(dialogs().last().request.text, "Errore: Le nuove password non coincidono");
    form->Edit3->setText("nuova");
    // After the correction the save itself accepts the change; no further page change is needed.
    form->BitBtn1Click();
    LoadUserFile();
    EXPECT_EQ(AdministratorPassword, "nuova");
    // Typed in any case at the login.
    EXPECT_TRUE(CheckLogin("AMMINISTRATORE", "NUOVA", false));
}

TEST_F(AccessAdminTest, AccessLogIsDeletedAfterConfirmation)
{
    // Creates the log file, so that there is something to delete.
    AppendAccessLog("Inizio: X");
    Open();
    form->CheckBox3->setChecked(true);
    form->CheckBox3Click();
    EXPECT_FALSE(form->Button2->isHidden());
    // A No must keep the file; the same button with a Yes then removes it.
    dialogs().QueueAnswer(kAnswerNo);
    form->Button2Click();
    EXPECT_TRUE(fileExists("Dati/Archivi/ZelLog.dat"));
    dialogs().QueueAnswer(kAnswerYes);
    form->Button2Click();
    EXPECT_EQ(dialogs().last().request.text, "Confermi cancellazione archivio Accessi");
    EXPECT_FALSE(fileExists("Dati/Archivi/ZelLog.dat"));
}

TEST_F(AccessAdminTest, WindowPlacementIsKept)
{
    Open();
    form->show();
    form->resize(form->width() + 40, form->height() + 30);
    // Closing without saving the users still stores the window's placement.
    form->BitBtn2Click();
    EXPECT_TRUE(QFileInfo::exists(GetWindowPositionFileName(form->objectName())));
}

TEST_F(AccessAdminTest, SettingsAskTheAdministratorFirst)
{
    AddUser(1, "ROSSI", "PW", "L");
    SaveUserFile();
    // Answers the administrator's login that comes first; once it is cancelled, the error is the
    // last message.
    Cancel();
    ShowAccessControlSettings();
    EXPECT_EQ(dialogs().last().request.text, "Errore: Accesso consentito al solo Amministratore");
}

}  // namespace
}  // namespace zel
