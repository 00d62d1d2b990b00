/*
 * Exercises the due-date book chooser from the choice of a book to the editor, the reminders or
 * the deletion it leads to. Books are written as files, and the chooser and editor are driven by
 * hooks that run inside the modal call, so a test sets its hooks and queued answers before it
 * opens the chooser. Results are read from what the editor showed, from the dialogs and from the
 * files left on disk. Books, dates, user and station are global program state; tests play a second
 * station by switching StationNumber for a moment and must switch it back.
 */
#include "accounting/due_date_book_chooser.h"
#include "accounting/due_date_books.h"
#include "accounting/due_date_posting.h"
#include "accounting/due_dates_form.h"
#include "accounting/journal_sheets.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zel {
namespace {

// One due date of a book. The tests fill it by position, so the order of the members matters.
struct Due {
    int day, month, year;
    QString description;
    QString type;
    bool paid;
    QString notes;
};

// Fixes today at 28/02/2025, on which the reminder tests base their dates, and defines two books,
// Clienti and Fornitori. Its modal runner hands the chooser to `onChooser` and the editor to
// `runEditor`.
class DueDateBookChooserTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        // The trailing slash is part of the value, unlike in the folder created just above.
        ArchiveRootFolder = path("Dati/Archivi/");
        TodayDay = 28;
        TodayMonth = 2;
        TodayYear = 2025;
        // Book 1 for everyone with the reminder on (3 days ahead, 1 back), book 2 for user 3.
        writeFile("Dati/Archivi/GSCACODS.DAT", "312\r\n1\r\nClienti\r\n1\r\n3\r\n1\r\n0\r\n"
                                               "2\r\nFornitori\r\n1\r\n3\r\n1\r\n3\r\n");
        test::ScriptModalForms(test::OnIfShown<TFormScScad>([this](TFormScScad& chooser) {
                                   if (onChooser)
                                       onChooser(chooser);
                               }),
                               test::OnIfShown<TFormScaden>([this](TFormScaden& editor) { runEditor(editor); }));
    }

    void TearDown() override
    {
        // The runner's lambdas hold this fixture, so they go before it is torn down.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Writes a book as a header line and nine lines for each due date; an empty list gives a book
    // with the header alone. The amount is 100 throughout, as the tests select by date, text, type
    // and payment.
    void writeBook(const QString& digits, const std::vector<Due>& dues)
    {
        QByteArray text = "311\r\n";
        // The numbers are filled in one by one, but the texts go in through a single call, which
        // replaces its markers in one pass: a per cent sign in a description cannot be taken for a
        // marker.
        for (const Due& d : dues)
            text += QStringLiteral("%1\r\n%2\r\n%3\r\n%4\r\n%5\r\n%6\r\n%7\r\n0\r\n%8\r\n")
                        .arg(d.day)
                        .arg(d.month)
                        .arg(d.year)
                        .arg(FormatJournalAmount(100), d.description, d.type, d.paid ? "P" : " ", d.notes)
                        .toLatin1();
        writeFile("Dati/Archivi/GSCA" + digits + ".DAT", text);
    }

    // Reads the book back from disk, paid due dates included. It replaces the global DueDateList
    // and the current book number, so call it once the chooser has finished.
    QStringList bookDescriptions(const QString& digits)
    {
        CurrentDueDateBookNumber = digits;
        LoadDueDateBook();
        QStringList texts;
        for (const RecGSCA& due : DueDateList)
            texts << due.Annotz;
        return texts;
    }

    // The chooser's dialog gets `onChooser`; the editor records what it shows (book, due dates not
    // hidden) and then goes on ("Avanti") or is closed.
    void runEditor(TFormScaden& editor)
    {
        // Valid just while the editor runs; the pointer is there for `onEditor` and is not cleared
        // afterwards.
        openEditor = &editor;
        QStringList shown;
        for (const RecGSCA& due : DueDateList)
            if (!due.Nascondi3)
                shown << due.Annotz;
        // Recorded before `onEditor` runs, so changes made by that hook do not appear in the list.
        editorShows << CurrentDueDateBookName + ": " + shown.join(u',');
        if (onEditor)
            onEditor();
        if (editorGoesOn)
            editor.BitBtnSalvaClick();
        else
            editor.reject();
    }

    // Left empty, it does nothing to the chooser, which suits calls that need no choice from the
    // user.
    std::function<void(TFormScScad&)> onChooser;
    std::function<void()> onEditor;
    TFormScaden* openEditor = nullptr;
    // False closes the editor, which also ends a round of reminders at its first book; true saves
    // and lets the round reach the next one.
    bool editorGoesOn = false;
    QStringList editorShows;
};

// The phrase "rossi" is sought without regard to case and in the notes as well: "Rata Rossi" goes,
// and so does "Rata Bianchi" for its note "sollecito rossi". "Rata Rossi pagata" matches but is
// paid, so it stays.
TEST_F(DueDateBookChooserTest, DeletionRemovesExactlyTheUnpaidDueDatesWithThePhraseAfterYes)
{
    const std::vector<Due> dues = {{10, 1, 2025, "Rata Rossi", "", false, ""},
                                   {11, 1, 2025, "Rata Rossi pagata", "", true, ""},
                                   {12, 1, 2025, "Rata Bianchi", "", false, "sollecito rossi"},
                                   {13, 1, 2025, "Rata Verdi", "", false, ""}};
    for (const bool yes : {false, true}) {
        // Both passes start from the same full book, and the bytes kept here prove that a No
        // leaves the file untouched.
        writeBook("0001", dues);
        const QByteArray before = readFile("Dati/Archivi/GSCA0001.DAT");
        onChooser = [](TFormScScad& form) {
            EXPECT_EQ(form.windowTitle(), "Cancella Scadenze");
            EXPECT_EQ(form.ButtonOk->text(), "Cancella");
            form.show();
            test::RealClick(form.ButtonOk);
        };
        // The question comes up inside the call below, so its answer has to be waiting beforehand.
        dialogs().QueueAnswer(yes ? kAnswerYes : kAnswerNo);
        OpenDueDateBookChooser(true, true, false, QStringLiteral("rossi"), 1, 2, kDueDateFilterNone);
        ASSERT_FALSE(dialogs().shown().empty());
        EXPECT_EQ(dialogs().last().request.text, "Confermi cancellazione scadenze");
        if (yes) {
            EXPECT_EQ(bookDescriptions("0001"), QStringList({"Rata Rossi pagata", "Rata Verdi"}));
            // Session log entries may still be in memory; they are written out before the file is
            // read.
            FlushAllSessionLogs();
            QFile log(GetSessionLogFileName(6));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains("Cancella Scadenze su Clienti"));
        } else {
            EXPECT_EQ(readFile("Dati/Archivi/GSCA0001.DAT"), before);
        }
        // Deletion works on the book directly and does not pass through the editor, whatever the
        // answer.
        EXPECT_TRUE(editorShows.empty());
    }
}

TEST_F(DueDateBookChooserTest, TypeSelectionWithAndWithoutDiverso)
{
    writeBook("0001", {{10, 1, 2025, "Saldo", "SALDO", false, ""},
                       {11, 1, 2025, "Acconto", "ACC.", false, ""},
                       {12, 1, 2025, "Saldo minuscolo", "saldo", false, ""}});
    // The type is compared without regard to case, so "SALDO" also takes "saldo". With "diverso"
    // both drop out and "Acconto" is what remains.
    for (const bool different : {true, false}) {
        onChooser = [different](TFormScScad& form) {
            form.CheckTipo->setChecked(true);
            form.EditTipo->setText("SALDO");
            form.CheckDiverso->setChecked(different);
            form.ButtonOkClick();
        };
        editorShows.clear();
        ChooseDueDateBook(true, false, kDueDateFilterNone);
        EXPECT_EQ(editorShows, QStringList(different ? "Clienti: Acconto" : "Clienti: Saldo,Saldo minuscolo"));
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DueDateBookChooserTest, RemindersSkipTheBooksOfOtherUsersOnlyWhenUsersAreDefined)
{
    writeBook("0001", {{1, 3, 2025, "Cliente", "", false, ""}});
    writeBook("0002", {{1, 3, 2025, "Fornitore", "", false, ""}});
    CurrentUserNumber = 5;
    // The first pass expects two books, and closing the editor on Clienti would end the round
    // before Fornitori.
    editorGoesOn = true;
    for (const bool usersDefined : {false, true}) {
        // User 5 is not the owner of book 2, which belongs to user 3. With access control off the
        // owner does not count and both books remind.
        AccessControlOn = usersDefined;
        SharedAccessControlOn = usersDefined;
        AdministratorLogin = true;  // module rights are not what this is about
        editorShows.clear();
        ChooseDueDateBook(true, false, kDueDateFilterComing);
        const QStringList expected = usersDefined ? QStringList({"Clienti: Cliente"})
                                                  : QStringList({"Clienti: Cliente", "Fornitori: Fornitore"});
        EXPECT_EQ(editorShows, expected) << usersDefined;
    }
    // These switches are global, so they are put back for the tests that follow.
    AccessControlOn = false;
    SharedAccessControlOn = false;
}

TEST_F(DueDateBookChooserTest, NothingDueIsSilentAtStartOnly)
{
    // Neither due date may remind: 20 March is beyond the three days ahead, and the one of today
    // is already paid. The second book is empty.
    writeBook("0001", {{20, 3, 2025, "Lontana", "", false, ""}, {28, 2, 2025, "Pagata", "", true, ""}});
    writeBook("0002", {});
    const struct {
        int mode;
        bool message;
    } cases[] = {{kDueDateFilterStartUp, false}, {kDueDateFilterToday, true}, {kDueDateFilterComing, true}};
    for (const auto& c : cases) {
        dialogs().Clear();
        ChooseDueDateBook(true, false, c.mode);
        EXPECT_TRUE(editorShows.empty());
        if (c.message) {
            // One message for the whole round, not one for each book without due dates.
            ASSERT_EQ(dialogs().shown().size(), 1u) << c.mode;
            EXPECT_EQ(dialogs().last().request.text, "Non vi sono scadenze");
        } else {
            EXPECT_TRUE(dialogs().shown().empty());
        }
    }
}

TEST_F(DueDateBookChooserTest, ReminderWindowsAndTheRoundStopsWhenTheEditorIsClosed)
{
    // Today is 28/02/2025.
    writeBook("0001", {{27, 2, 2025, "27feb", "", false, ""},
                       {28, 2, 2025, "28feb", "", false, ""},
                       {3, 3, 2025, "3mar", "", false, ""},
                       {6, 3, 2025, "6mar", "", false, ""},
                       {7, 3, 2025, "7mar", "", false, ""},
                       {27, 3, 2025, "27mar", "", false, ""},
                       {28, 3, 2025, "28mar", "", false, ""}});
    writeBook("0002", {{28, 2, 2025, "fornitore", "", false, ""}});
    // The week counts today as its first day: from 28 February it reaches 6 March and leaves out
    // the 7th. The month ends on the day before the same date, so 27 March is in and 28 March is
    // not. Neither goes back to 27 February.
    const struct {
        int mode;
        QString shown;
    } cases[] = {
        {kDueDateFilterToday, "Clienti: 28feb"},
        {kDueDateFilterWeek, "Clienti: 28feb,3mar,6mar"},
        {kDueDateFilterMonth, "Clienti: 28feb,3mar,6mar,7mar,27mar"},
        // The book's window: one day back, three ahead.
        {kDueDateFilterComing, "Clienti: 27feb,28feb,3mar"},
    };
    // Closing the first editor ends the round before "Fornitori".
    for (const auto& c : cases) {
        editorShows.clear();
        ChooseDueDateBook(true, false, c.mode);
        EXPECT_EQ(editorShows, QStringList(c.shown)) << c.mode;
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DueDateBookChooserTest, ModifyHoldsTheBookLockWhileTheEditorIsOpen)
{
    MultiUserMode = true;
    StationCount = 5;
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    StationNumber = 1;
    StationName = "SERVER";
    writeBook("0001", {{10, 1, 2025, "Uno", "", false, ""}});
    const QString lockName = path("Dati/Archivi/GSCA0001.DAT");
    bool heldWhileOpen = false;
    onChooser = [](TFormScScad& form) { form.ButtonOkClick(); };
    // Runs while the editor is open. Station 3 tries for the lock and must fail; the number goes
    // back to 1 at once, so that the editor closes as the station that holds the lock.
    onEditor = [&] {
        StationNumber = 3;
        heldWhileOpen = !TakeNamedLock(lockName);
        StationNumber = 1;
    };
    // The editor is closed without saving, so the release checked below cannot depend on a save.
    editorGoesOn = false;
    ChooseDueDateBook(false, false, kDueDateFilterNone);
    EXPECT_EQ(editorShows, QStringList("Clienti: Uno"));
    EXPECT_TRUE(heldWhileOpen);
    StationNumber = 3;
    // Station 3 gets the lock now, which shows that station 1 let it go when the editor closed.
    EXPECT_TRUE(TakeNamedLock(lockName));
    StationNumber = 1;
}

TEST_F(DueDateBookChooserTest, DeletionWaitsForTheBookLockAndAnUnknownBookDeletesNothing)
{
    MultiUserMode = true;
    StationCount = 5;
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    writeBook("0001", {{10, 1, 2025, "Uno", "", false, ""}});
    writeBook("0002", {{10, 1, 2025, "Due", "", false, ""}});
    const QByteArray first = readFile("Dati/Archivi/GSCA0001.DAT");
    const QByteArray second = readFile("Dati/Archivi/GSCA0002.DAT");

    // Another station appends to book 1: the deletion does not start.
    StationNumber = 3;
    StationName = "CASSA";
    // Taken in the name of station 3; the station is switched back afterwards so that the chooser
    // meets a lock that is not its own.
    ASSERT_TRUE(TakeNamedLock(path("Dati/Archivi/GSCA0001.DAT")));
    StationNumber = 1;
    StationName = "SERVER";
    onChooser = [](TFormScScad& form) { form.ButtonOkClick(); };
    dialogs().QueueAnswer(kAnswerNo);  // no retry
    ChooseDueDateBook(true, true, kDueDateFilterNone);
    // Just the message about the busy book: the confirmation of the deletion must not have been
    // reached.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Scadenze"));

    // A book that is not in the list: the error, and no deletion from the book chosen before.
    dialogs().Clear();
    // Book 2 is left as the current one. Were the missing choice ignored, the deletion would fall
    // on it.
    CurrentDueDateBookNumber = "0002";
    onChooser = [](TFormScScad& form) {
        form.ComboBox1->setCurrentIndex(-1);
        form.ButtonOkClick();
    };
    // Keeps the chooser from proposing the last book used, so the empty selection made in the hook
    // stands.
    RestoreLastBookPending = false;
    ChooseDueDateBook(true, true, kDueDateFilterNone);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Scadenzario non definito"));
    // Compared byte by byte, so even a rewrite with different contents would show.
    EXPECT_EQ(readFile("Dati/Archivi/GSCA0001.DAT"), first);
    EXPECT_EQ(readFile("Dati/Archivi/GSCA0002.DAT"), second);
}

TEST_F(DueDateBookChooserTest, TheLastBookChosenIsProposedAgain)
{
    writeBook("0002", {{10, 1, 2025, "Due", "", false, ""}});
    // The chooser must propose this book rather than Clienti, the first of the list.
    SetLastDueDateBook("0002", "Fornitori");
    onChooser = [](TFormScScad& form) {
        EXPECT_EQ(form.ComboBox1->currentText(), "Fornitori");
        EXPECT_TRUE(form.RadioQualsiasi->isChecked());
        form.ButtonOkClick();
    };
    ChooseDueDateBook(true, false, kDueDateFilterNone);
    EXPECT_EQ(editorShows, QStringList("Fornitori: Due"));
    // The proposal is used up by one opening.
    EXPECT_FALSE(RestoreLastBookPending);

    // The collections open the chooser silently on a book position, not paid only.
    editorShows.clear();
    writeBook("0001", {{10, 1, 2025, "Rossi uno", "", false, ""}, {11, 1, 2025, "Rossi due", "", true, ""}});
    // With no hook to press the button, the editor can be reached only if the chooser goes on by
    // itself.
    onChooser = nullptr;
    OpenDueDateBookChooser(false, false, true, QStringLiteral("rossi"), 1, 2, kDueDateFilterNone);
    // The call decides the book, not the earlier choice of Fornitori, and of the two due dates
    // with the phrase the paid one is left out. The book reached this way becomes the last one
    // chosen.
    EXPECT_EQ(editorShows, QStringList("Clienti: Rossi uno"));
    EXPECT_EQ(LastDueDateBookNumber, "0001");
}

TEST_F(DueDateBookChooserTest, WithoutABookListTheDefaultBookIsOffered)
{
    // Removes the list that SetUp wrote. The chooser must then offer a single book, Clienti, kept
    // in GSCA0001.DAT.
    QFile::remove(path("Dati/Archivi/GSCACODS.DAT"));
    writeBook("0001", {{10, 1, 2025, "Fattura 1", "", false, ""}});
    onChooser = [](TFormScScad& form) {
        EXPECT_EQ(form.ComboBox1->count(), 1);
        form.ButtonOkClick();
    };
    ChooseDueDateBook(false, false, kDueDateFilterNone);
    EXPECT_EQ(editorShows, QStringList("Clienti: Fattura 1"));
    EXPECT_TRUE(dialogs().shown().empty());
    // Offering the default book must not create the list on disk.
    EXPECT_FALSE(fileExists("Dati/Archivi/GSCACODS.DAT"));
}

// A posting made by the same station while its editor holds the book has to get through the lock,
// leave it in place and survive the editor's later save.
TEST_F(DueDateBookChooserTest, TheUsersOwnOpenBookDoesNotBlockItsPostingAndKeepsIt)
{
    MultiUserMode = true;
    StationCount = 5;
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    StationNumber = 1;
    StationName = "SERVER";
    writeBook("0001", {{10, 1, 2025, "Uno", "", false, ""}});
    const QString lockName = path("Dati/Archivi/GSCA0001.DAT");
    bool posted = false;
    bool otherStationKeptOut = false;
    onChooser = [](TFormScScad& form) { form.ButtonOkClick(); };
    onEditor = [&] {
        // An edit not yet saved: it and the posting below must both be in the book at the end.
        SetGridCellText(openEditor->StringGrid1, 1, 2, "Uno modificata");
        const PostingFileWritesOutsideTransaction meanwhile("a posting's due dates, the routine alone");
        // One instalment of 60 due on 15/04/2025 for document 7 of 9 March, which yields the text
        // "1/1 F 7 del 09/03/2025 Rossi".
        posted = PostDocumentDueDates("1|15/04/2025|60|", "Rossi", "7", "", "", 1, 9, 3, 2025, true, false, 1, 0);
        StationNumber = 3;
        // Tried after the posting, so it also shows that the posting did not release the lock the
        // editor still needs.
        otherStationKeptOut = !TakeNamedLock(lockName);
        StationNumber = 1;
    };
    // The editor saves this time. Writing back just the rows it had loaded would lose the posted
    // due date.
    editorGoesOn = true;
    ChooseDueDateBook(false, false, kDueDateFilterNone);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(otherStationKeptOut);
    EXPECT_FALSE(HoldsNamedLock(lockName));
    // The station must not be told that its own book is busy.
    for (const QString& text : dialogs().texts())
        EXPECT_FALSE(text.contains("occupato")) << text.toStdString();
    // Read from disk: the edited row first, then the posted one.
    EXPECT_EQ(bookDescriptions("0001"), QStringList({"Uno modificata", "1/1 F 7 del 09/03/2025 Rossi"}));
    MultiUserMode = false;
}

}  // namespace
}  // namespace zel
