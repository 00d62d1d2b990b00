#include "accounting/journal_numbers.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/slot_file.h"

#include <QDir>
#include <QSet>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace zel {
namespace {

class JournalNumbersTest : public test::JournalFolderTest {};

TEST_F(JournalNumbersTest, FileIsReadAndWrittenWhenForcedOrShared)
{
    // Forced or in multi-user mode only; a missing file gives 1000 for both.
    NextJournalProgressive = 7;
    LoadNumProgrPNota(false);
    EXPECT_EQ(NextJournalProgressive, 7);
    LoadNumProgrPNota(true);
    EXPECT_EQ(NextJournalProgressive, 1000);
    EXPECT_EQ(NextStatementProgressive, 1000);

    // A second number of 0 reads as the first.
    writeFile("Dati/Archivi/NumPrgPN.dat", "1500\r\n0\r\n");
    LoadNumProgrPNota(true);
    EXPECT_EQ(NextJournalProgressive, 1500);
    EXPECT_EQ(NextStatementProgressive, 1500);

    NextStatementProgressive = 42;
    SaveNumProgrPNota(false);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1500\r\n0\r\n");
    SaveNumProgrPNota(true);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1500\r\n42\r\n");

    // Lines that are no numbers leave the defaults.
    const std::tuple<const char*, int, int> damaged[] = {
        {"abc\r\n12\r\n", 1000, 1000}, {"1200\r\nx\r\n", 1200, 1000}, {"1300", 1300, 1300}, {"", 1000, 1000}};
    for (const auto& [bytes, journal, statement] : damaged) {
        writeFile("Dati/Archivi/NumPrgPN.dat", bytes);
        LoadNumProgrPNota(true);
        EXPECT_EQ(NextJournalProgressive, journal) << bytes;
        EXPECT_EQ(NextStatementProgressive, statement) << bytes;
    }
}

TEST_F(JournalNumbersTest, NumbersAreTakenFromMemoryOrFromTheSharedFile)
{
    // One station: the counters in memory, the file untouched.
    NextJournalProgressive = 1500;
    NextStatementProgressive = 1500;
    EXPECT_EQ(TakeNextProgressiveNumber(true), 1500);
    EXPECT_EQ(TakeNextProgressiveNumber(true), 1501);
    EXPECT_EQ(TakeNextProgressiveNumber(false), 1500);
    EXPECT_EQ(FillProgressiveNumberIfBlank(" ", true), "1502");
    EXPECT_EQ(FillProgressiveNumberIfBlank("77", true), "77");
    EXPECT_EQ(NextJournalProgressive, 1503);
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/NumPrgPN.dat")));

    // Several stations: every number is read from the file and written back.
    MultiUserMode = true;
    writeFile("Dati/Archivi/NumPrgPN.dat", "2000\r\n0\r\n");
    EXPECT_EQ(TakeNextProgressiveNumber(true), 2000);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2001\r\n2000\r\n");
    writeFile("Dati/Archivi/NumPrgPN.dat", "2100\r\n3000\r\n");
    EXPECT_EQ(TakeNextProgressiveNumber(false), 3000);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2100\r\n3001\r\n");
}

TEST_F(JournalNumbersTest, ANumberIsNeverGivenWithoutTheLock)
{
    MultiUserMode = true;
    SetWaitSecondsHandler([](double) {});
    writeFile("Dati/Archivi/NumPrgPN.dat", "2000\r\n0\r\n");
    // Another station holds the counters through every attempt.
    auto other = std::make_unique<SharedFile>(SharedFile::LockOn::Companion);
    ASSERT_TRUE(other->LockOnly(GetNumProgrPNotaPath()));
    TakeIOResult();

    // No to the retry question: no number, the file as it was.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(TakeNextProgressiveNumber(true), 0);
    EXPECT_TRUE(dialogs().last().request.text.startsWith("Archivio occupato, riprovare"));
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(FillProgressiveNumberIfBlank("", false), "");
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2000\r\n0\r\n");

    // Yes once the other station has let go: the number is taken under the lock.
    dialogs().QueueScript([&other](const DomandRequest&) {
        other.reset();
        return DomandResult{kAnswerYes, false};
    });
    EXPECT_EQ(TakeNextProgressiveNumber(true), 2000);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2001\r\n2000\r\n");
}

TEST_F(JournalNumbersTest, TwoStationsNeverTakeTheSameNumber)
{
    MultiUserMode = true;
    SetWaitSecondsHandler([](double seconds) { ::usleep(useconds_t(seconds * 1e6)); });
    writeFile("Dati/Archivi/NumPrgPN.dat", "1000\r\n0\r\n");
    constexpr int kTakes = 60;
    int numbers[2], go[2];
    ASSERT_EQ(::pipe(numbers), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(numbers[0]);
        ::close(go[1]);
        char c;
        (void)!::read(go[0], &c, 1);
        for (int i = 0; i < kTakes; ++i) {
            const int n = TakeNextProgressiveNumber(true);
            (void)!::write(numbers[1], &n, sizeof n);
        }
        ::_exit(0);
    }
    ::close(numbers[1]);
    ::close(go[0]);
    ::close(go[1]);  // both start now

    QSet<int> seen;
    for (int i = 0; i < kTakes; ++i)
        seen.insert(TakeNextProgressiveNumber(true));
    int n = 0;
    int fromChild = 0;
    while (::read(numbers[0], &n, sizeof n) == sizeof n) {
        seen.insert(n);
        ++fromChild;
    }
    ::close(numbers[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    EXPECT_EQ(fromChild, kTakes);
    EXPECT_EQ(seen.size(), 2 * kTakes);
    EXPECT_TRUE(seen.contains(1000));
    EXPECT_TRUE(seen.contains(1000 + 2 * kTakes - 1));
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), QByteArray::number(1000 + 2 * kTakes) + "\r\n1000\r\n");
}

}  // namespace
}  // namespace zel
