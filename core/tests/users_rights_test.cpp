/*
 * Checks the user file, the login and the access rights derived from it. User data lives in the
 * global UserAccounts table, which SaveUserFile writes as scrambled lines and LoadUserFile fills
 * again. The access checks combine that table with the logged name, the user number and the access
 * control switches, so most tests fill an entry, log a user in and then ask. Refusals are read
 * back from the fixture's recorded dialogs. Smaller tests cover stamps, module numbers and names,
 * and the access log.
 */
#include "core/users_rights.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/shared_names.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

namespace zel {
namespace {

class UsersRightsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the folder creation and DataFolder below
        // depend on it.
        test::ProgramFolderTest::SetUp();
        QDir(base()).mkpath("Dati/Archivi");
        ArchiveRootFolder = DataFolder + "Archivi/";
    }

    QByteArray userFile() const { return readFile("Dati/Archivi/ZelPkey.dat"); }

    static void AddUser(int n, const QString& name, const QString& password, const QString& rights,
                        bool active = true)
    {
        UserAccounts[n].Name = name;
        UserAccounts[n].Password = password;
        UserAccounts[n].Rights = rights;
        UserAccounts[n].Active = active;
    }

    // Access control in force with a logged user.
    static void LogIn(const QString& name, int number)
    {
        // Sets the globals directly without going through CheckLogin, so neither the password nor
        // the active flag is examined. The number must match the entry whose rights the test
        // relies on.
        AccessControlOn = true;
        LoggedUserName = name;
        CurrentUserNumber = number;
    }
};

// Each character is combined by XOR with a key character. Where the result would be a control code
// the character is left alone, and the second pass leaves it alone for the same reason, so
// applying the routine twice restores the line.
TEST_F(UsersRightsTest, ScramblingUndoesItselfAndLeavesControlResultsAlone)
{
    // '3' XOR '3' and '0' XOR '0' would be 0: those characters stay as they are.
    const QString line = "30819 ROSSI àèé {~}";
    const QString scrambled = ScrambleUserFileLine(line);
    EXPECT_NE(scrambled, line);
    EXPECT_EQ(scrambled.left(2), "30");
    EXPECT_EQ(ScrambleUserFileLine(scrambled), line);
    // The key restarts on each line and wraps after 13 characters.
    const QString long14 = "AAAAAAAAAAAAAA";
    const QString s = ScrambleUserFileLine(long14);
    // Positions 0 and 13 meet the same key character, so equal letters there scramble to equal
    // results.
    EXPECT_EQ(s.at(0), s.at(13));
}

TEST_F(UsersRightsTest, SaveLoadSaveGivesTheSameBytes)
{
    AddUser(1, "ROSSI", "PW1", "LLLPNBLLLLLLLLLLLLLLLLLLLN");
    UserAccounts[1].Notes = "3081925507614 magazzino";  // every character XORs to 0 or a control code
    UserAccounts[1].PartialAccess = "P01-P03 DOC";
    AddUser(2, "VERDI", "X", "", false);
    UserAccounts[3].Notes = "Caffè € città";
    AdministratorPassword = "segreta";
    AccessControlOn = true;
    SkipLoginOnCompanySwitch = true;
    ASSERT_TRUE(SaveUserFile());
    const QByteArray first = userFile();
    // Scrambling must not create or lose a line break: the file is read by line position, so one
    // extra line would shift every value after it.
    EXPECT_EQ(first.count("\r\n"), kUserFileLineCount);
    EXPECT_FALSE(first.contains("ROSSI"));
    EXPECT_FALSE(first.contains("VERDI"));

    // Memory is cleared so that the values checked below can only come from the file.
    UserAccounts[1] = RecUserAccount{};
    AdministratorPassword.clear();
    AccessControlOn = false;
    LoadUserFile();
    EXPECT_EQ(UserAccounts[1].Name, "ROSSI");
    EXPECT_EQ(UserAccounts[1].Notes, "3081925507614 magazzino");
    EXPECT_EQ(UserAccounts[1].PartialAccess, "P01-P03 DOC");
    EXPECT_FALSE(UserAccounts[2].Active);
    EXPECT_TRUE(UserAccounts[4].Active);
    EXPECT_EQ(UserAccounts[3].Notes, "Caffè € città");
    EXPECT_EQ(AdministratorPassword, "segreta");
    EXPECT_TRUE(AccessControlOn);
    EXPECT_FALSE(AllowDocumentsForLockedCustomers);
    EXPECT_TRUE(SkipLoginOnCompanySwitch);
    ASSERT_TRUE(SaveUserFile());
    EXPECT_EQ(userFile(), first);
}

// Control characters are dropped, not replaced, so the tab leaves no gap between a and b. The
// blanks at both ends go as well.
TEST_F(UsersRightsTest, ControlCharactersAreRemovedBeforeWriting)
{
    UserAccounts[5].Notes = " a\tb\x01 ";
    SaveUserFile();
    LoadUserFile();
    EXPECT_EQ(UserAccounts[5].Notes, "ab");
}

// With no file, old values in memory are replaced by defaults: access control off, the built-in
// administrator password, empty names and active users.
TEST_F(UsersRightsTest, MissingFileGivesDefaultsWithoutMessage)
{
    AccessControlOn = true;
    UserAccounts[1].Name = "X";
    LoadUserFile();
    EXPECT_FALSE(AccessControlOn);
    EXPECT_EQ(AdministratorPassword, "DARO ZEL");
    EXPECT_TRUE(UserAccounts[1].Name.isEmpty());
    EXPECT_TRUE(UserAccounts[100].Active);
    EXPECT_TRUE(dialogs().shown().empty());
}

// A file that exists but ends early gets no defaults, unlike a missing one. Absent texts read as
// empty and absent flags as false, so users become inactive and even the administrator password is
// empty.
TEST_F(UsersRightsTest, ShortFileReadsMissingLinesEmptyAndFalse)
{
    AddUser(1, "ROSSI", "A", "L");
    SaveUserFile();
    QByteArray bytes = userFile();
    bytes.truncate(bytes.indexOf("\r\n") + 2);  // the rights line of user 1 only
    writeFile("Dati/Archivi/ZelPkey.dat", bytes);
    LoadUserFile();
    EXPECT_TRUE(UserAccounts[1].Name.isEmpty());
    EXPECT_FALSE(UserAccounts[1].Active);
    EXPECT_FALSE(UserAccounts[50].Active);
    EXPECT_TRUE(AdministratorPassword.isEmpty());
}

TEST_F(UsersRightsTest, UnwritableUserFileIsReported)
{
    // This folder does not exist, so the write fails. The caller gets false and one message naming
    // the file, and the table in memory keeps its data.
    ArchiveRootFolder = DataFolder + "Missing/";
    UserAccounts[1].Name = "ROSSI";
    EXPECT_FALSE(SaveUserFile());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("ZelPkey.dat"));
    EXPECT_EQ(UserAccounts[1].Name, "ROSSI");
}

TEST_F(UsersRightsTest, OldRightsStringsTakeTheLettersOfTheOlderModules)
{
    //                      modules 1..18
    const QString old18 = "ABCDEFGHIJKLMNOPQR";
    // Modules 19 to 26 are filled from older ones. With the letters A to R standing for modules 1
    // to 18, "DIIQAIRA" shows the sources: module 19 copies 4, 20 and 21 copy 9, 22 copies 17, 23
    // copies 1, 24 copies 9, 25 copies 18 and 26 copies 1.
    EXPECT_EQ(MigrateRightsString(old18), old18 + "DIIQAIRA");
    // A letter already there stays; trailing blanks go.
    EXPECT_EQ(MigrateRightsString(old18 + "Z"), old18 + "ZIIQAIRA");
    // An empty string stays empty: there are no older letters to copy.
    EXPECT_EQ(MigrateRightsString(""), "");

    AddUser(1, "ROSSI", "A", old18);
    SaveUserFile();
    LoadUserFile();
    EXPECT_EQ(UserAccounts[1].Rights, old18 + "DIIQAIRA");
}

TEST_F(UsersRightsTest, CheckLoginCases)
{
    AddUser(1, "ROSSI", "PW", "L");
    AddUser(2, "BIANCHI", "PW", "L", false);
    AddUser(100, "ULTIMO", "Z", "L");
    struct Case {
        QString name, password;
        bool result;
        int user;
        QString message;
    };
    // The order of the checks shows in the messages: the name first, then the active flag, then
    // the password. BIANCHI is inactive and gets the same refusal with a right or a wrong
    // password. The administrator's name needs no entry in the table and gives number 99.
    const std::vector<Case> cases{
        {"", "PW", false, 0, "Errore: Nome inesistente"},
        {"NESSUNO", "PW", false, 0, "Errore: Nome inesistente"},
        {"ROSSI", "NO", false, 0, "Errore: Password non corretta"},
        {"BIANCHI", "NO", false, 0, "Errore: Utente non autorizzato"},
        {"BIANCHI", "PW", false, 0, "Errore: Utente non autorizzato"},
        {"ROSSI", "PW", true, 1, ""},
        {"ULTIMO", "Z", true, 100, ""},
        {"AMMINISTRATORE", "DARO ZEL", true, 99, ""},
        {"AMMINISTRATORE", "X", false, 0, "Errore: Password non corretta"},
    };
    for (const Case& c : cases) {
        dialogs().Clear();
        // Starts from a number no case expects, so a failed login must really reset it to 0 and
        // not just leave it alone.
        CurrentUserNumber = 7;
        PinClock(CurrentDateTime().addSecs(10));  // no repeat suppression between cases
        EXPECT_EQ(CheckLogin(c.name, c.password, true), c.result) << c.name.toStdString();
        EXPECT_EQ(CurrentUserNumber, c.user) << c.name.toStdString();
        EXPECT_EQ(dialogs().texts().join("|"), c.message) << c.name.toStdString();
    }
}

// Both the stored and the typed password are compared without regard to case, but the whole word
// must match: "NUOV" is refused.
TEST_F(UsersRightsTest, AdministratorPasswordIgnoresCase)
{
    AdministratorPassword = "nuova";  // stored as typed by the administration window
    EXPECT_TRUE(CheckLogin("AMMINISTRATORE", "NUOVA", false));
    EXPECT_TRUE(IsAdministratorPassword("Nuova"));
    EXPECT_FALSE(IsAdministratorPassword("NUOV"));
}

TEST_F(UsersRightsTest, ModuleChecksFollowTheRightsLetters)
{
    // Without access control everything is free.
    EXPECT_TRUE(CheckModuleAccess(ModuleJournal, true, true));

    // One letter per module, by position: module 1 has L, module 2 has N and module 3 has B. N
    // passes a check for reading and fails when the second argument asks for modification; B fails
    // both.
    AddUser(1, "ROSSI", "PW", "LNB");
    LogIn("ROSSI", 1);
    EXPECT_TRUE(CheckModuleAccess(1, true, true));
    EXPECT_TRUE(CheckModuleAccess(2, false, true));
    EXPECT_FALSE(CheckModuleAccess(2, true, false));
    EXPECT_FALSE(CheckModuleAccess(3, false, false));
    EXPECT_FALSE(CheckModuleAccess(4, false, false));   // beyond the string
    EXPECT_FALSE(CheckModuleAccess(27, false, false));  // no such module
    EXPECT_TRUE(dialogs().shown().empty());
    // The third argument decides whether a refusal is shown. The refusals above passed false and
    // left no dialog.
    EXPECT_FALSE(CheckModuleAccess(ModuleJournal, false, true));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Errore: Accesso \"Prima Nota\" non autorizzato");

    // The shared copy of the switch is enough.
    AccessControlOn = false;
    SharedAccessControlOn = true;
    EXPECT_FALSE(CheckModuleAccess(3, false, false));
    // Nobody logged: nothing allowed.
    LoggedUserName.clear();
    EXPECT_FALSE(CheckModuleAccess(1, false, false));
}

TEST_F(UsersRightsTest, AdministratorBoxPassesEveryCheckTypedNameUsesEntry99)
{
    AddUser(99, "", "", "B");
    LogIn("AMMINISTRATORE", 99);
    // Typing the administrator's name is not enough by itself: entry 99 is then judged by its own
    // letters, here B for module 1. Only the AdministratorLogin flag skips the letters.
    EXPECT_FALSE(CheckModuleAccess(1, false, false));
    AdministratorLogin = true;
    EXPECT_TRUE(CheckModuleAccess(1, true, false));
    EXPECT_EQ(GetUserName(99), "Amministratore");
}

TEST_F(UsersRightsTest, JournalAccountsOfThePartialAccess)
{
    AddUser(1, "ROSSI", "PW", "LLLLLLLLLLLLB");
    // The text is a list of accounts, not a range: P01 and P03 are allowed, while P02, which lies
    // between them, is refused.
    UserAccounts[1].PartialAccess = "P01-P03";
    LogIn("ROSSI", 1);
    EXPECT_TRUE(CheckJournalAccountAccess(8, true, true, "P03"));
    EXPECT_FALSE(CheckJournalAccountAccess(8, true, false, "P02"));
    EXPECT_FALSE(CheckJournalAccountAccess(8, true, false, "P0"));  // too short to be an account
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(CheckJournalAccountAccess(8, true, true, "P02"));
    EXPECT_EQ(dialogs().last().request.text, "Errore: Accesso \"Incassi e Pagamenti\" non autorizzato");
}

TEST_F(UsersRightsTest, DocumentOwnerRestriction)
{
    EXPECT_EQ(DocumentServices().GetCurrentDocumentCreator(), 0);  // no documents subsystem yet
    int creator = 5;
    // The hook refers to the local variable, so assigning creator later changes its answer without
    // installing it again.
    DocumentServices().GetCurrentDocumentCreator = [&creator] { return creator; };
    AddUser(2, "ROSSI", "PW", "L");
    LogIn("ROSSI", 2);
    EXPECT_TRUE(CheckDocumentOwner(true));  // no "DOC": any document
    // "DOC" limits the user to documents of their own. User 2 is refused while the creator is 5
    // and accepted once it is 2.
    UserAccounts[2].PartialAccess = "DOC";
    EXPECT_FALSE(CheckDocumentOwner(true));
    EXPECT_EQ(dialogs().last().request.text, "Errore: Accesso al documento non autorizzato");
    EXPECT_FALSE(CheckDocumentOwnerRestriction(false));
    creator = 2;
    EXPECT_TRUE(IsDocumentOwnerSilent());
    // This mark locks customers against editing, but it counts only while access control is on, as
    // the last check shows.
    UserAccounts[2].PartialAccess = "BLOC";
    EXPECT_TRUE(HasEditLockOnCustomers());
    AccessControlOn = false;
    EXPECT_FALSE(HasEditLockOnCustomers());
}

TEST_F(UsersRightsTest, StampsAndDisplayNames)
{
    EXPECT_EQ(GetCurrentUserStampId(), 0);
    MultiUserMode = true;
    StationCount = 60;
    StationNumber = 3;
    // Without access control the stamp identifies the station as 200 plus its number, so station 3
    // gives 203. The plain identifier on the next line has no such offset.
    EXPECT_EQ(GetCurrentUserStampId(), 203);
    EXPECT_EQ(GetCurrentUserOrStationId(), 3);
    // Station 56 would give 256; the stamp is 0 instead, the same as for no user at all.
    StationNumber = 56;
    EXPECT_EQ(GetCurrentUserStampId(), 0);
    // Only AccessControlOn counts here, not the shared copy.
    SharedAccessControlOn = true;
    EXPECT_EQ(GetCurrentUserStampId(), 0);
    AccessControlOn = true;
    CurrentUserNumber = 4;
    EXPECT_EQ(GetCurrentUserStampId(), 4);

    UserAccounts[4].Name = "ROSSI";
    UserAccounts[4].Notes = "Magazzino";
    EXPECT_EQ(GetUserName(4), "ROSSI");
    EXPECT_EQ(GetUserNotes(4), "Magazzino");
    EXPECT_EQ(GetUserName(203), "P.3");
    // 261 would mean station 61, beyond the 60 set above, so it has no name. Station names also
    // vanish when multi-user mode is off.
    EXPECT_EQ(GetUserName(261), "");
    MultiUserMode = false;
    EXPECT_EQ(GetUserName(203), "");
    EXPECT_EQ(GetUserScopedFileName("SysFat.dat"), "SysFat_4.dat");
}

// The lookup by name also sets CurrentUserNumber, so asking for the index changes shared state.
TEST_F(UsersRightsTest, CurrentUserIndexComesFromTheLoggedName)
{
    UserAccounts[7].Name = "NERI";
    UserAccounts[7].Rights = "LPN";
    UserAccounts[7].PartialAccess = "DOC";
    LoggedUserName = "NERI";
    EXPECT_EQ(GetCurrentUserIndex(), 7);
    EXPECT_EQ(CurrentUserNumber, 7);
    // The 78 blanks are appended whatever the length, so a caller can read positions past the
    // stored text and find a blank there. With no matching user only the blanks remain.
    EXPECT_EQ(GetCurrentUserRights(), "LPN" + QString(78, ' '));
    EXPECT_EQ(GetCurrentUserPartialAccess(), "DOC" + QString(78, ' '));
    LoggedUserName = " ";
    EXPECT_EQ(GetCurrentUserRights(), QString(78, ' '));
}

TEST_F(UsersRightsTest, ModulesOfArchivesAndDocuments)
{
    EXPECT_EQ(ModuleForArchiveKind(AArticoli78), 3);
    EXPECT_EQ(ModuleForArchiveKind(AClienti7), 1);
    EXPECT_EQ(ModuleForArchiveKind(AFornitori7), 2);
    EXPECT_EQ(ModuleForArchiveKind(APersonale78), 23);
    EXPECT_EQ(StatementModuleForArchiveKind(AClienti7), 10);
    EXPECT_EQ(StatementModuleForArchiveKind(AFornitori7), 11);
    EXPECT_EQ(StatementModuleForArchiveKind(AArtCli7), 23);
    const std::vector<int> expected{6, 5, 19, 4, 9, 21, 20};
    for (int kind = 1; kind <= 7; ++kind)
        EXPECT_EQ(ModuleForDocumentType(kind), expected[kind - 1]);
    // The seven known kinds must not have logged anything; the file appears only after the unknown
    // kind 30, which falls back to module 4 and leaves a trace.
    EXPECT_FALSE(fileExists("Dati/Sys/DebugMess.dat"));
    CurrentDocumentKind = 30;
    EXPECT_EQ(ModuleForDocumentType(30), 4);
    EXPECT_TRUE(readFile("Dati/Sys/DebugMess.dat").contains("(T=30 n=4)"));
}

TEST_F(UsersRightsTest, ModuleAndLevelNames)
{
    EXPECT_EQ(GetModuleName(25), "Modifica Distina Base");
    EXPECT_EQ(GetModuleName(4), "Preventivi");
    // Valid module numbers run from 1 to 26; the values just outside give an empty name instead of
    // an error.
    EXPECT_EQ(GetModuleName(0), "");
    EXPECT_EQ(GetModuleName(27), "");
    // Without the archives their elements have no names (archive/tests/role_accessors_test.cpp has
    // them); the user's names of the document kinds.
    EXPECT_EQ(GetModuleName(1), "Anagrafica ");
    EXPECT_EQ(GetModuleName(6), "Fatture ");
    QuotesModuleTitle = "Offerte";
    EXPECT_EQ(GetModuleName(4), "Offerte");
    EXPECT_EQ(GetAccessLevelName("l"), "Libero");
    // Only the first letter counts, in either case, so a full level name works as well as its
    // letter. Empty or unknown input reads as "Bloccato", the level that grants nothing.
    EXPECT_EQ(GetAccessLevelName("Protetto"), "Protetto");
    EXPECT_EQ(GetAccessLevelName("N"), "No modifica");
    EXPECT_EQ(GetAccessLevelName(""), "Bloccato");
    EXPECT_EQ(GetAccessLevelName("X"), "Bloccato");
}

TEST_F(UsersRightsTest, AccessLogLine)
{
    PinClock(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)));
    InitTodayAndFormatGeneration();
    StationNumber = 0;
    AppendAccessLog("Inizio:  P.0");
    StationNumber = 12;
    AppendAccessLog("ERRORE: X");
    // Lines end in CR LF, so splitting at the line feed leaves the carriage return on each one,
    // which the expected texts include. Station 0 is written as empty brackets.
    const QList<QByteArray> lines = readFile("Dati/Archivi/ZelLog.dat").split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "05/03/2026 09:07:03 - [] Inizio:  P.0\r");
    EXPECT_EQ(lines[1], "05/03/2026 09:07:03 - [12] ERRORE: X\r");
}

}  // namespace
}  // namespace zel
