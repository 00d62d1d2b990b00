/*
 * Checks how a pending I/O code is turned into a yes or no, which of the diagnostic files receives
 * a line, and when a missing archive may be created. The checks consume the pending code, so each
 * case sets it anew before calling. The clock is pinned wherever a line carries a timestamp, which
 * lets the files be compared byte for byte.
 */
#include "core/clock.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace {

using IoChecksTest = test::ProgramFolderTest;

TEST_F(IoChecksTest, ChecksReadAndClearThePendingCode)
{
    TraceEnabled = true;
    PinClock(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)));
    // Reading and writing differ on code 2: a read fails and leaves a trace, while a write accepts
    // it silently.
    struct Case {
        bool write;
        int code;
        bool expected;
        const char* trace;  // nullptr: nothing traced
    };
    const Case cases[] = {
        {false, 0, true, nullptr},
        {false, 2, false, "@ read CaricaDa Errore IO  = 2"},
        {true, 0, true, nullptr},
        {true, 2, true, nullptr},
        {true, 5, false, "@ write CaricaDa Errore IO  = 5"},
        {false, 32, false, "@ read CaricaDa Errore IO  = 32"},
    };
    QStringList expectedTrace;
    for (const Case& c : cases) {
        SetIOResult(c.code);
        const bool result = c.write ? CheckWriteIOResult("CaricaDa") : CheckReadIOResult("CaricaDa");
        EXPECT_EQ(result, c.expected) << c.write << " " << c.code;
        EXPECT_EQ(TakeIOResult(), 0);  // the check cleared it
        // With the code already consumed, a repeated check succeeds and adds no line, which the
        // exact comparison of the file below confirms.
        EXPECT_TRUE(c.write ? CheckWriteIOResult("CaricaDa") : CheckReadIOResult("CaricaDa"));
        if (c.trace)
            expectedTrace << QString("05/03/2024 08:00:01 - ") + c.trace;
    }
    // Only the three failing cases appear, in the order they ran, each line ended by CR LF.
    EXPECT_EQ(QString::fromLatin1(readFile("Dati/Sys/ErrDebug.dat")), expectedTrace.join("\r\n") + "\r\n");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(IoChecksTest, EmptyTagAndTracingOffLeaveNoTrace)
{
    TraceEnabled = true;
    SetIOResult(5);
    // The check still fails without a tag; only the trace line is left out.
    EXPECT_FALSE(CheckWriteIOResult(""));
    TraceEnabled = false;
    SetIOResult(5);
    EXPECT_FALSE(CheckWriteIOResult("SalvaIn"));
    AppendDebugTrace3("x");
    EXPECT_FALSE(fileExists("Dati/Sys/ErrDebug.dat"));
    EXPECT_FALSE(fileExists("Dati/Sys/ErrDebug3.dat"));
}

TEST_F(IoChecksTest, RealOpenFailureIsTraced)
{
    TraceEnabled = true;
    PinClock(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)));
    TextFile file;
    // The folder Manca does not exist, so the open fails and leaves code 3 pending for the check
    // that follows.
    EXPECT_FALSE(file.OpenRewrite(DataFolder + "Manca/a.txt"));
    EXPECT_FALSE(CheckWriteIOResult("SalvaIn"));
    EXPECT_EQ(readFile("Dati/Sys/ErrDebug.dat"), "05/03/2024 08:00:01 - @ write SalvaIn Errore IO  = 3\r\n");
}

TEST_F(IoChecksTest, DiagnosticFiles)
{
    PinClock(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)));
    LogDebugMessage("Attenzione! Il tipo documento non corrisponde (T=9 n=4)");
    // Tracing has not been switched on yet, so the text goes to the temporary archive error file
    // but not to ErrDebug3.dat.
    LogArchiveError("Codice doppio");
    EXPECT_EQ(readFile("Dati/Sys/DebugMess.dat"),
              "05/03/2024 08:00:01 - Attenzione! Il tipo documento non corrisponde (T=9 n=4)\r\n");
    EXPECT_EQ(GetArchiveErrorFileName(), TempFolder + "ErrArch.txt");
    EXPECT_EQ(readFile("Altri/Tmp/ErrArch.txt"), "Codice doppio\r\n");
    EXPECT_FALSE(fileExists("Dati/Sys/ErrDebug3.dat"));

    TraceEnabled = true;
    LogArchiveError("Altro");
    // A code of 0 is written as nothing after the equals sign, while the 2 of the next call is
    // printed.
    TraceDebugEvent(kTraceArchiveOpenAgain, 0);
    TraceDebugEvent(QString(kTraceArchiveOpenFailed) + "Clienti", 2);
    EXPECT_EQ(readFile("Dati/Sys/ErrDebug3.dat"), "Altro\r\n");
    EXPECT_EQ(readFile("Dati/Sys/ErrDebug.dat"),
              "05/03/2024 08:00:01 - @01 Apertura Arch = \r\n05/03/2024 08:00:01 - @08 Apertura ArchClienti = 2\r\n");

    // Unwritable diagnostic files are skipped without a word.
    SysFolder = base() + "Manca/";
    // The system folder now points to a directory that does not exist; the calls must neither
    // create it nor show a message.
    LogDebugMessage("perso");
    TraceDebugEvent("perso", 1);
    EXPECT_FALSE(fileExists("Manca"));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(IoChecksTest, ConfirmCreateMissingFile)
{
    writeFile("Dati/esiste.dat", "x");
    const QString missing = JoinDataFolder("manca.dat");
    const QString existing = JoinDataFolder("esiste.dat");

    // In multi-user mode only code 2 leads to creation, and only if the file is really absent: the
    // existing file is refused even with that code.
    MultiUserMode = true;
    EXPECT_FALSE(ConfirmCreateMissingFile(32, missing, "Archivio", true));
    EXPECT_FALSE(ConfirmCreateMissingFile(5, missing, "Archivio", true));
    EXPECT_TRUE(ConfirmCreateMissingFile(2, missing, "Archivio", true));
    EXPECT_FALSE(ConfirmCreateMissingFile(2, existing, "Archivio", true));

    MultiUserMode = false;
    // With multi-user mode off, code 32 on a missing file is accepted as well.
    EXPECT_TRUE(ConfirmCreateMissingFile(32, missing, "Archivio", true));
    EXPECT_TRUE(dialogs().shown().empty());

    // The last argument decides whether the user is asked: true creates silently, false shows the
    // question. The answer has to be queued before the call because the dialog is answered while
    // the call runs.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ConfirmCreateMissingFile(2, missing, "Archivio Estratti Conto", false));
    EXPECT_EQ(dialogs().last().request.text, "Archivio Estratti Conto vuoto, lo creo?");
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(ConfirmCreateMissingFile(2, missing, "Archivio Estratti Conto", false));
}

}  // namespace
}  // namespace zel
