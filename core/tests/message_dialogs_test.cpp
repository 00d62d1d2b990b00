/*
 * Drives the message, error and question helpers against a scripted dialog host and reads back the
 * requests, texts and beeps it recorded. A test queues answers or scripts, calls a helper, then
 * inspects what the host saw, so queueing has to come before the call that uses it. Error tests
 * also pin the clock, because both the three-second suppression and the timestamps in
 * Dati/Sys/ErrorNumGlobal.tmp depend on it. A queued script runs while its box counts as open,
 * which is how calls nested inside a dialog are exercised.
 */
#include "core/clock.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

#include <stdexcept>

namespace zel {
namespace {

using MessageDialogsTest = test::ProgramFolderTest;

// Splits the error list into entries at CRLF. Each entry ends with a terminator, so the split
// leaves one empty piece at the end, which is dropped: "a\r\nb\r\n" gives two lines. Empty input
// gives an empty list, and blank lines elsewhere are kept so that they fail a comparison.
QStringList ErrorListLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split("\r\n");
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

TEST_F(MessageDialogsTest, WrappersComposeTheirTextsWithoutSeparators)
{
    ShowInfoRaw("a");
    ShowInfo("b");
    ShowInfoWithDetail("c", "d");
    ShowInfoAround("e", "f", "g");
    ShowWarningRaw("h");
    ShowWarning("i");
    ShowWarningWithDetail("j", "k");
    ShowWarningAround("l", "m", "n");
    // The pieces are joined exactly as passed, so any space between them must come from the
    // caller. Warnings put their prefix in front of the joined text.
    EXPECT_EQ(dialogs().texts(), (QStringList{"a", "b", "cd", "efg", "Attenzione: h", "Attenzione: i",
                                              "Attenzione: jk", "Attenzione: lmn"}));
    for (const auto& shown : dialogs().shown()) {
        EXPECT_EQ(shown.request.caption, "");
        EXPECT_EQ(shown.request.si.caption, "&Ok");
        EXPECT_FALSE(shown.request.no.visible);
        EXPECT_FALSE(shown.request.readBoxVisible);
        EXPECT_FALSE(shown.request.dontShowAgainVisible);
    }
    // Only warnings beep.
    EXPECT_EQ(dialogs().shown()[4].beepsBefore, 1);
    // Index 3 is the last information box and index 4 the first warning, so the step from 0 to 1
    // shows that the beep sounds before its box opens.
    EXPECT_EQ(dialogs().shown()[3].beepsBefore, 0);
    EXPECT_EQ(dialogs().beeps(), 4);
}

// The picture is picked from words in the text, so an information box can carry the error or
// warning picture. It stays an information box all the same: no beep and no entry in the error
// list.
TEST_F(MessageDialogsTest, PictureFollowsTheTextWithoutMakingItAnError)
{
    ShowInfo("Si è verificato un errore di stampa");
    ShowInfo("Attenzione al disco");
    ShowInfo("Tutto bene");
    ASSERT_EQ(dialogs().shown().size(), 3u);
    EXPECT_EQ(dialogs().shown()[0].request.picture, DomandPicture::Error);
    EXPECT_EQ(dialogs().shown()[1].request.picture, DomandPicture::Warning);
    EXPECT_EQ(dialogs().shown()[2].request.picture, DomandPicture::Information);
    EXPECT_EQ(dialogs().beeps(), 0);
    EXPECT_FALSE(fileExists("Dati/Sys/ErrorNumGlobal.tmp"));
}

TEST_F(MessageDialogsTest, SameErrorWithinThreeSecondsIsShownAndListedOnce)
{
    // Two seconds before midnight, so the three-second window runs into the next day and a
    // comparison of times without dates would fail.
    const QDateTime start(QDate(2024, 3, 5), QTime(23, 59, 58));
    PinClock(start);
    ShowError("Disco pieno");
    AdvancePinnedClock(2999);
    ShowError("Disco pieno");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_EQ(dialogs().last().request.caption, "Errore");
    EXPECT_EQ(dialogs().last().request.text, "Errore: Disco pieno");
    EXPECT_EQ(dialogs().last().request.picture, DomandPicture::Error);

    // The suppression counts from the first box, not from the suppressed one; across midnight too.
    AdvancePinnedClock(1);
    // Exactly 3000 ms have passed since the first box, and the window no longer covers that
    // instant. Had the suppressed call restarted it, only 1 ms would have passed and this error
    // would stay hidden.
    ShowError("Disco pieno");
    // A different text is not held back, even with no time passed since the previous error.
    ShowErrorWithDetail("Archivio ", "Clienti");
    EXPECT_EQ(dialogs().texts(), (QStringList{"Errore: Disco pieno", "Errore: Disco pieno", "Errore: Archivio Clienti"}));
    EXPECT_EQ(dialogs().beeps(), 3);
    // The list holds the bare message without the "Errore: " prefix, and the suppressed call left
    // no line.
    EXPECT_EQ(ErrorListLines(readFile("Dati/Sys/ErrorNumGlobal.tmp")),
              (QStringList{"05/03/2024 23:59:58 - Disco pieno", "06/03/2024 00:00:01 - Disco pieno",
                           "06/03/2024 00:00:01 - Archivio Clienti"}));
}

TEST_F(MessageDialogsTest, ErrorTimeIsTakenWhenTheBoxIsClosed)
{
    PinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
    dialogs().QueueScript([](const DomandRequest&) {
        AdvancePinnedClock(60000);  // the user reads the box for a minute
        return DomandResult{kAnswerYes, false};
    });
    // The box opens at 10:00:00 and closes at 10:01:00. The repeat comes at 10:01:02, which is 62
    // seconds after opening but 2 after closing, so it is suppressed only if the window starts at
    // the close.
    ShowError("Lento");
    AdvancePinnedClock(2000);
    ShowError("Lento");
    EXPECT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(ErrorListLines(readFile("Dati/Sys/ErrorNumGlobal.tmp")), QStringList{"05/03/2024 10:01:00 - Lento"});
}

TEST_F(MessageDialogsTest, NothingOpensWhileADialogIsOpenButErrorsAreStillListed)
{
    int nestedAnswer = -1;
    bool nestedYes = true;
    dialogs().QueueScript([&](const DomandRequest&) {
        EXPECT_TRUE(IsDomandOpen());
        nestedAnswer = AskQuestionDialog("c", "nested", true, true);
        nestedYes = AskYesNo("nested yes/no");
        ShowInfo("nested info");
        ShowError("nested error");
        return DomandResult{kAnswerNo, false};
    });
    // With Yes as the default, a nested question that reached the host would come back as Yes. The
    // Cancel and false checked below must therefore come from the open-dialog guard.
    dialogs().SetDefaultAnswer(kAnswerYes);
    EXPECT_EQ(AskSaveChanges(), kAnswerNo);
    EXPECT_EQ(nestedAnswer, kAnswerCancel);
    EXPECT_FALSE(nestedYes);
    EXPECT_EQ(dialogs().texts(), QStringList{"Salvare le modifiche"});
    EXPECT_EQ(dialogs().beeps(), 1);  // the nested error still beeps
    EXPECT_EQ(ErrorListLines(readFile("Dati/Sys/ErrorNumGlobal.tmp")).size(), 1);
    EXPECT_FALSE(IsDomandOpen());
}

TEST_F(MessageDialogsTest, TheSameErrorRaisedWhileItsBoxIsOpenIsListedOnce)
{
    // A field checked once more as the box takes the focus, and a different error meanwhile.
    dialogs().QueueScript([&](const DomandRequest&) {
        ShowErrorRaw("Campo errato");
        ShowErrorRaw("Altro errore");
        return DomandResult{kAnswerYes, false};
    });
    ShowErrorRaw("Campo errato");
    const QStringList lines = ErrorListLines(readFile("Dati/Sys/ErrorNumGlobal.tmp"));
    ASSERT_EQ(lines.size(), 2);
    // The different error is listed at once, while the outer one is written when its box closes,
    // so the nested error comes first. The nested repeat of the outer text adds no line.
    EXPECT_TRUE(lines[0].endsWith(" - Altro errore"));
    EXPECT_TRUE(lines[1].endsWith(" - Campo errato"));
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

// The open flag has to be reset on the exception path too, otherwise every later dialog would be
// refused as nested. The second question proves this by reaching its queued Yes.
TEST_F(MessageDialogsTest, OpenFlagIsClearedWhenTheDialogThrows)
{
    dialogs().QueueScript([](const DomandRequest&) -> DomandResult { throw std::runtime_error("boom"); });
    EXPECT_THROW(AskYesNo("x"), std::runtime_error);
    EXPECT_FALSE(IsDomandOpen());
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(AskYesNo("y"));
}

// Queued answers are used up in call order. The yes/no helpers reduce the answer to a bool, while
// AskQuestionDialog and AskSaveChanges return the answer code itself.
TEST_F(MessageDialogsTest, QuestionsReturnTheAnswers)
{
    dialogs().QueueAnswer(kAnswerYes);
    dialogs().QueueAnswer(kAnswerNo);
    dialogs().QueueAnswer(kAnswerAll);
    dialogs().QueueAnswer(kAnswerCancel);
    EXPECT_TRUE(AskYesNoWithDetail("Cancello ", "a.txt"));
    EXPECT_FALSE(AskYesNoAround("Copio ", "a", " qui?"));
    EXPECT_EQ(AskQuestionDialog("Titolo", "Tutti?", true, true), kAnswerAll);
    EXPECT_EQ(AskSaveChanges(), kAnswerCancel);  // also the window closed
    EXPECT_EQ(dialogs().texts(), (QStringList{"Cancello a.txt", "Copio a qui?", "Tutti?", "Salvare le modifiche"}));
    EXPECT_EQ(dialogs().shown()[2].request.caption, "Titolo");
    EXPECT_EQ(dialogs().shown()[0].request.picture, DomandPicture::Question);
    EXPECT_EQ(dialogs().beeps(), 0);

    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(ConfirmDeleteAllRows());
    EXPECT_EQ(dialogs().last().request.text, "Confermi la cancellazione di tutte le righe");
}

TEST_F(MessageDialogsTest, ConfirmOverwriteAsksOnlyForAnExistingFile)
{
    // A missing file counts as confirmed without opening a box.
    EXPECT_TRUE(ConfirmOverwriteFile(JoinDataFolder("nuovo.txt")));
    EXPECT_TRUE(dialogs().shown().empty());
    writeFile("Dati/c.txt", "x");
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ConfirmOverwriteFile(JoinDataFolder("c.txt")));
    EXPECT_EQ(dialogs().last().request.text, "Confermi riscrittura " + JoinDataFolder("c.txt"));
}

TEST_F(MessageDialogsTest, QuestionButtonLayouts)
{
    struct Case {
        bool withAll;
        bool withCancel;
        int noLeft;
        int tuttiLeft;
    };
    // Yes stays at 28 and Cancel at 286. No takes the right-hand place when it is the only other
    // button, moves to 162 when one more is shown, and to 114 when both are.
    const Case cases[] = {{false, false, 286, 200}, {false, true, 162, 200}, {true, false, 162, 286}, {true, true, 114, 200}};
    for (const Case& c : cases) {
        const DomandRequest r = MakeQuestionRequest("", "?", c.withAll, c.withCancel);
        EXPECT_EQ(r.tutti.visible, c.withAll);
        EXPECT_EQ(r.annulla.visible, c.withCancel);
        EXPECT_EQ(r.no.left, c.noLeft) << c.withAll << c.withCancel;
        EXPECT_EQ(r.tutti.left, c.tuttiLeft) << c.withAll << c.withCancel;
        EXPECT_EQ(r.si.left, 28);
        EXPECT_EQ(r.annulla.left, 286);
        EXPECT_FALSE(r.readBoxVisible);
        EXPECT_TRUE(r.readBoxTicked);
    }
}

// The caller's flag is changed only by an answer whose box is ticked, so the first call leaves it
// true and the second turns it false.
TEST_F(MessageDialogsTest, WarningWithOptionClearsTheFlagOnlyWhenTicked)
{
    bool showAgain = true;
    dialogs().QueueAnswer(kAnswerYes, false);
    ShowWarningWithOption("Scorte basse", showAgain);
    EXPECT_TRUE(showAgain);
    EXPECT_TRUE(dialogs().last().request.dontShowAgainVisible);
    dialogs().QueueAnswer(kAnswerYes, true);
    ShowWarningWithOptionText("Scorte ", "basse", showAgain);
    EXPECT_FALSE(showAgain);
    EXPECT_EQ(dialogs().last().request.text, "Attenzione: Scorte basse");
    EXPECT_EQ(dialogs().beeps(), 2);
}

TEST_F(MessageDialogsTest, MessageDialogWithReadBox)
{
    bool showAgain = true;
    ShowMessageDialog("Avviso", "Leggere", true, showAgain, false);
    const DomandRequest& r = dialogs().last().request;
    EXPECT_EQ(r.caption, "Avviso");
    EXPECT_TRUE(r.readBoxVisible);
    EXPECT_FALSE(r.readBoxTicked);
    // The single button is centred, and integer division drops the half: 311 / 2 gives 155.
    EXPECT_EQ(r.si.left, (392 - 81) / 2);
}

TEST_F(MessageDialogsTest, UnwritableErrorListIsSkippedSilently)
{
    // Points the list at a folder that does not exist. The error must still be shown, and the
    // failed write must not create the folder.
    SysFolder = base() + "Manca/";
    ShowError("x");
    EXPECT_EQ(dialogs().shown().size(), 1u);
    EXPECT_FALSE(fileExists("Manca"));
}

}  // namespace
}  // namespace zel
