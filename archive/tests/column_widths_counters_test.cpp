/*
 * Checks two small stores on disk: the search column widths with one extra value, and the numbered
 * counters shared by several stations. The width tests fill global variables, save them and load
 * them back. The counter tests use take(), which hands out a number and leaves the next one in the
 * file, so they check both. The last two bring in a second process, because only there could a
 * number be given twice or a lock be held by someone else.
 */
#include "archive/column_widths_counters.h"

#include "archive/workspace.h"
#include "core/format_codes.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "testsupport/lock_holder_process.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QSet>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace zel {
namespace {

using test::ProgramFolderTest;

class ColumnWidthsTest : public ProgramFolderTest {};

TEST_F(ColumnWidthsTest, FileNameFollowsTheIntegerDisplay)
{
    EXPECT_EQ(GetColumnWidthFileName(0), "LarCol.DAT");
    EXPECT_EQ(GetColumnWidthFileName(3), "LarCol3.DAT");
    // The number goes into the name in its display form, so with this mode 1200 brings a thousands
    // dot with it.
    ThousandsSeparatorMode = 0;
    EXPECT_EQ(GetColumnWidthFileName(1200), "LarCol1.200.DAT");
}

TEST_F(ColumnWidthsTest, DefaultRealNotation)
{
    // A blank or minus, one digit, 14 decimals and a signed four-digit exponent make 23 characters
    // for each of these values.
    EXPECT_EQ(FormatRealDefaultNotation(250), " 2.50000000000000E+0002");
    EXPECT_EQ(FormatRealDefaultNotation(0), " 0.00000000000000E+0000");
    EXPECT_EQ(FormatRealDefaultNotation(-0.125), "-1.25000000000000E-0001");
    EXPECT_EQ(FormatRealDefaultNotation(1234567), " 1.23456700000000E+0006");
}

TEST_F(ColumnWidthsTest, SaveAndLoadRoundTripWithTheExtraValueInScientificNotation)
{
    for (int i = 0; i < kSearchColumnWidthCount; ++i)
        SearchColumnWidths[i] = i * 7;
    SearchGridExtraValue = 250;
    SaveLarghColSG(2);

    const QList<QByteArray> lines = readFile("Dati/Sys/LarCol2.DAT").split('\n');
    ASSERT_EQ(lines.size(), 93);  // 92 lines and the empty rest after the last CR LF
    EXPECT_EQ(lines[0], "0\r");  // zero written as "0"
    EXPECT_EQ(lines[90], "630\r");
    EXPECT_EQ(lines[91], " 2.50000000000000E+0002\r");

    ClearColumnWidths();
    EXPECT_TRUE(LoadLarghColSG(2));
    EXPECT_EQ(SearchColumnWidths[0], 0);
    EXPECT_EQ(SearchColumnWidths[45], 315);
    EXPECT_EQ(SearchColumnWidths[90], 630);
    EXPECT_EQ(SearchGridExtraValue, 250.0);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ColumnWidthsTest, ExtraValueIsRoundedToAWholeNumber)
{
    SearchGridExtraValue = 99.6;
    SaveLarghColSG(1);
    ASSERT_TRUE(LoadLarghColSG(1));
    EXPECT_EQ(SearchGridExtraValue, 100.0);
}

TEST_F(ColumnWidthsTest, ShortFileLoadsItsLinesAndZeros)
{
    QByteArray text;
    for (int i = 1; i <= 10; ++i)
        text += QByteArray::number(i * 10) + "\r\n";
    writeFile("Dati/Sys/LarCol5.DAT", text);
    // Values from before the loading must not survive: what the file does not give becomes 0, and
    // a short file still counts as loaded.
    SearchColumnWidths.fill(99);
    SearchGridExtraValue = 5;

    EXPECT_TRUE(LoadLarghColSG(5));
    EXPECT_EQ(SearchColumnWidths[0], 10);
    EXPECT_EQ(SearchColumnWidths[9], 100);
    for (int i = 10; i < kSearchColumnWidthCount; ++i)
        EXPECT_EQ(SearchColumnWidths[i], 0) << i;
    EXPECT_EQ(SearchGridExtraValue, 0.0);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ColumnWidthsTest, MissingFileGivesZerosAndFalse)
{
    SearchColumnWidths.fill(12);
    SearchGridExtraValue = 3;
    EXPECT_FALSE(LoadLarghColSG(7));
    for (const int width : SearchColumnWidths)
        EXPECT_EQ(width, 0);
    EXPECT_EQ(SearchGridExtraValue, 0.0);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ColumnWidthsTest, NonNumericLineReadsZeroWithOneError)
{
    // Two lines are bad but one message is expected. A bad line still takes its place, so 40 stays
    // at index 3.
    writeFile("Dati/Sys/LarCol4.DAT", "12\r\nabc\r\nxyz\r\n40\r\n");
    EXPECT_TRUE(LoadLarghColSG(4));
    EXPECT_EQ(SearchColumnWidths[0], 12);
    EXPECT_EQ(SearchColumnWidths[1], 0);
    EXPECT_EQ(SearchColumnWidths[3], 40);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().shown()[0].request.text.contains("LarCol4.DAT"));
}

class ProgressiveCounterTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The counters are kept in the first working folder, so it is pointed at Archivi/ inside
        // the folder of the test.
        SetWorkingFolders(path("Archivi/"), {}, {}, {}, {});
        QDir().mkpath(path("Archivi"));
    }
    int take(const QString& name)
    {
        // -1 is no number a counter gives, so it would show that the reference was left unset.
        int number = -1;
        LoadNumProgMulti(number, name);
        return number;
    }
};

TEST_F(ProgressiveCounterTest, AbsentCounterStartsAtOneAndThenGivesTwo)
{
    // The file holds the number to give next, not the last one given: an absent file gives 1 and
    // leaves 2.
    EXPECT_EQ(take("NP_Ric2026"), 1);
    EXPECT_EQ(readFile("Archivi/NP_Ric2026.dat"), "2\r\n");
    EXPECT_EQ(take("NP_Ric2026"), 2);
    EXPECT_EQ(readFile("Archivi/NP_Ric2026.dat"), "3\r\n");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ProgressiveCounterTest, ExtensionIsReplacedAndSaveSetsTheNextNumber)
{
    // An extension in the name is replaced by .dat, so the three names here are one counter, and
    // the number saved is the first one taken.
    SaveNumProgMulti(41, "Contatore.txt");
    EXPECT_EQ(readFile("Archivi/Contatore.dat"), "41\r\n");
    EXPECT_EQ(take("Contatore.xyz"), 41);
    EXPECT_EQ(take("Contatore"), 42);
    // A longer number written earlier leaves nothing behind when a shorter one replaces it.
    SaveNumProgMulti(7, "Contatore");
    EXPECT_EQ(readFile("Archivi/Contatore.dat"), "7\r\n");
}

TEST_F(ProgressiveCounterTest, CounterOutsideItsRangeIsCorrectedWithAWarningNeverHandedOutAsIs)
{
    // No number, below 1, the last ones, and past the last: there the counter stops, giving no
    // number (never 1 again, given long ago) until it is set by hand.
    struct Case {
        const char* name;
        QByteArray content;
        int taken;
        QByteArray after;
        bool warned;
    };
    // 999999999 is the last number given, and the 1000000000 then left in the file marks the
    // counter as used up. Twenty nines do not fit a 64-bit integer and restart at 1 like a missing
    // number, while 2147483647 is read as a number past the last and stops the counter.
    const Case cases[] = {
        {"Rotto", "dodici\r\n", 1, "2\r\n", true},
        {"Rotto", "0\r\n", 1, "2\r\n", true},
        {"Rotto", "-5\r\n", 1, "2\r\n", true},
        {"Rotto", "99999999999999999999\r\n", 1, "2\r\n", true},
        {"Rotto", "999999998\r\n", 999999998, "999999999\r\n", false},
        {"Rotto", "999999999\r\n", 999999999, "1000000000\r\n", false},
        {"Rotto", "1000000000\r\n", 0, "1000000000\r\n", true},
        {"Finito", "2147483647\r\n", 0, "2147483647\r\n", true},
    };
    // The dialogs are not cleared between cases, so their count grows by one with each case that
    // warns.
    std::size_t warnings = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const QString name = QString::fromLatin1(c.name);
        writeFile("Archivi/" + name + ".dat", c.content);
        EXPECT_EQ(take(name), c.taken);
        warnings += c.warned ? 1 : 0;
        ASSERT_EQ(dialogs().shown().size(), warnings);
        if (c.warned) {
            EXPECT_TRUE(dialogs().shown().back().request.text.contains(name + ".dat"));
            EXPECT_EQ(dialogs().shown().back().request.text.contains("ha esaurito i numeri"), c.taken == 0);
        }
        EXPECT_EQ(readFile("Archivi/" + name + ".dat"), c.after);
    }
    // A number set by hand is kept within the range.
    SaveNumProgMulti(-3, "Rotto");
    EXPECT_EQ(readFile("Archivi/Rotto.dat"), "1\r\n");
}

// A number without its CR LF may be only the start of a longer one, so "12" is not used and the
// counter restarts at 1.
TEST_F(ProgressiveCounterTest, DamagedCounterRestartsAtOneWithAWarning)
{
    // Empty, cut inside its line, overwritten with zeros.
    const QByteArray cases[] = {QByteArray(), QByteArrayLiteral("12"), QByteArray("1\0\0\0\r\n", 6)};
    std::size_t warnings = 0;
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toHex().toStdString());
        writeFile("Archivi/Rotto.dat", content);
        EXPECT_EQ(take("Rotto"), 1);
        ASSERT_EQ(dialogs().shown().size(), ++warnings);
        EXPECT_TRUE(dialogs().shown().back().request.text.contains("Contatore danneggiato"));
        EXPECT_EQ(readFile("Archivi/Rotto.dat"), "2\r\n");
    }
}

TEST_F(ProgressiveCounterTest, CounterHeldElsewhereIsWaitedFor)
{
    writeFile("Archivi/Tenuto.dat", "5\r\n");
    // Stations lock the counter's companion file, which its replacement never touches.
    writeFile("Archivi/Tenuto.dat.Lck", {});
    test::LockHolderProcess holder(CompanionLockPath(path("Archivi/Tenuto.dat")));
    ASSERT_TRUE(holder.locked());
    int waits = 0;
    // Takes the place of real waiting: the third wait frees the lock, so a count of 3 shows that
    // take() kept waiting until then.
    SetWaitSecondsHandler([&](double) {
        if (++waits == 3)
            holder.release();
    });
    EXPECT_EQ(take("Tenuto"), 5);
    // The handler refers to locals of this test and must not stay installed.
    SetWaitSecondsHandler(nullptr);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(readFile("Archivi/Tenuto.dat"), "6\r\n");
}

TEST_F(ProgressiveCounterTest, TwoProcessesTakingAtOnceNeverGetTheSameNumber)
{
    constexpr int kTakes = 40;
    // The first pipe carries the child's numbers to the parent. The second is the start signal:
    // nothing is written to it, and closing it ends the child's read.
    int numbers[2], go[2];
    ASSERT_EQ(::pipe(numbers), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child closes its own copies of the ends it does not use. With go[1] still open here, its
    // read would never see the end of the pipe.
    if (child == 0) {
        ::close(numbers[0]);
        ::close(go[1]);
        char c;
        (void)!::read(go[0], &c, 1);
        for (int i = 0; i < kTakes; ++i) {
            int n = 0;
            LoadNumProgMulti(n, QStringLiteral("NP_Ric2026"));
            (void)!::write(numbers[1], &n, sizeof n);
        }
        ::_exit(0);
    }
    ::close(numbers[1]);
    ::close(go[0]);
    ::close(go[1]);  // both start now

    // A number given twice would be stored once, so 80 entries mean 80 different numbers.
    QSet<int> seen;
    for (int i = 0; i < kTakes; ++i)
        seen.insert(take("NP_Ric2026"));
    int n = 0;
    int fromChild = 0;
    // The loop ends when the child exits, which works only because the parent has closed its own
    // copy of numbers[1].
    while (::read(numbers[0], &n, sizeof n) == sizeof n) {
        seen.insert(n);
        ++fromChild;
    }
    ::close(numbers[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    EXPECT_EQ(fromChild, kTakes);
    EXPECT_EQ(seen.size(), 2 * kTakes);
    // With 1 and 80 among the 80 different numbers and 81 left in the file, none was skipped
    // either.
    EXPECT_TRUE(seen.contains(1));
    EXPECT_TRUE(seen.contains(2 * kTakes));
    EXPECT_EQ(readFile("Archivi/NP_Ric2026.dat"), QByteArray::number(2 * kTakes + 1) + "\r\n");
}

}  // namespace
}  // namespace zel
