// The parts the counter sale and the goods loading share: the rows a posting takes, the header
// marks, the place fields as a posting record stores them, and the record of a posting under way.

#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/program_folders.h"
#include "documents/document_posting_record.h"
#include "testsupport/program_folder_fixture.h"
#include "warehouse/article_rows_editor.h"

#include <QDataStream>
#include <QIODevice>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <vector>

namespace zel {
namespace {

// Exercises the helpers on bare grids, in-memory streams and one file in a temporary folder,
// without opening a window. In the grid tests row 0 holds the headings and articles start at row
// 1. The stream test builds the same bytes along two routes and reads back the hand-made ones. The
// last test is a sequence on a single path, from no file through a whole record to a rejected one,
// so its steps depend on their order.
class ArticleRowsEditorTest : public test::ProgramFolderTest {};

constexpr int kCode = 1;
constexpr int kCopy = 3;

// A grid of rows 1..n with the codes given ("" for an unused row) and the copy marks given.
void fill(QTableWidget& grid, const std::vector<const char*>& codes, const std::vector<int>& marked)
{
    // Two rows more than the codes: row 0 for the headings and an empty one at the end. Four codes
    // give rows 0 to 5, with the codes in rows 1 to 4.
    grid.setRowCount(int(codes.size()) + 2);
    grid.setColumnCount(4);
    for (int row = 1; row <= int(codes.size()); ++row)
        SetGridCellText(&grid, row, kCode, QString::fromLatin1(codes[size_t(row - 1)]));
    for (int row : marked)
        SetGridCellText(&grid, row, kCopy, QStringLiteral("X"));
}

TEST_F(ArticleRowsEditorTest, APostingTakesTheUsedRowsAndOnlyTheMarkedOnesWhenAsked)
{
    struct Case {
        const char* name;
        std::vector<int> marked;
        bool markedOnly;
        std::vector<int> expected;
    };
    // Row 3 has no code in each case. The last case shows that the fallback to all used rows
    // depends on there being no mark at all: a mark on unused row 3 alone gives an empty result,
    // not rows 1, 2 and 4.
    const Case cases[] = {
        {"no mark, all used rows", {}, false, {1, 2, 4}},
        {"no mark, marked asked: all used rows", {}, true, {1, 2, 4}},
        {"marks not asked for", {2}, false, {1, 2, 4}},
        {"the marked used rows", {2, 4}, true, {2, 4}},
        {"a marked unused row is not posted", {3}, true, {}},
    };
    for (const Case& c : cases) {
        QTableWidget grid;
        fill(grid, {"A1", "B2", "", "C3"}, c.marked);
        // The helper gets the last row to look at, 4, which is included, and leaves it to the
        // callback to say whether a row is used.
        const std::vector<int> rows = ArticleRowsToPost(&grid, 4, kCopy, c.markedOnly, [&](int row) {
            return !GridCellText(&grid, row, kCode).isEmpty();
        });
        EXPECT_EQ(rows, c.expected) << c.name;
    }
}

TEST_F(ArticleRowsEditorTest, TheHeaderMarksTheCopyColumnAndTheTypeUpToColumnOnce)
{
    QTableWidget grid(2, 5);
    SetGridCellText(&grid, 0, 2, QStringLiteral("Quantità"));
    MarkArticleGridHeaders(&grid, 4, 2, 5);
    // The repeated call is the point: the heading must keep a single asterisk, not become
    // "**Quantità".
    MarkArticleGridHeaders(&grid, 4, 2, 5);
    EXPECT_EQ(GridCellText(&grid, 0, 4), QStringLiteral("Copia"));
    EXPECT_EQ(GridCellText(&grid, 0, 2), QStringLiteral("*Quantità"));
    // Outside the grid's columns nothing is marked.
    MarkArticleGridHeaders(&grid, 4, 5, 5);
    // With five columns, 0 to 4, column 5 is the first one outside; column 0 is refused as well.
    MarkArticleGridHeaders(&grid, 4, 0, 5);
    EXPECT_EQ(GridCellText(&grid, 0, 1), QString());
}

TEST_F(ArticleRowsEditorTest, ThePlaceIsStoredFieldByFieldAsRecordsWrittenBeforeHoldIt)
{
    PostedRowsPlace place;
    place.day = 14;
    place.month = 12;
    place.year = 2026;
    place.category[0] = 3;
    // 250 does not fit a signed byte and -1 needs a sign, so the pair would expose a narrowed or
    // unsigned field.
    place.category[1] = 250;
    place.category[2] = -1;
    place.province = QStringLiteral("MI");
    place.postalCode = QStringLiteral("20100");
    place.zone = QStringLiteral("Nord");
    place.town = QStringLiteral("Milano");
    place.newParty = true;

    QByteArray shared;
    {
        QDataStream out(&shared, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // The trailing text is a sentinel: it reads back correctly only if reading the place
        // consumes exactly the bytes that belong to it.
        out << place << QStringLiteral("after");
    }
    // The order and the widths the counter and the goods loading wrote field by field.
    QByteArray byHand;
    {
        QDataStream out(&byHand, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // The casts pin each number to four bytes, 24 for the six, and the flag takes one.
        // Changing a width or the order in the operators breaks this comparison, and with it the
        // reading of records already on disk.
        out << qint32(14) << qint32(12) << qint32(2026) << qint32(3) << qint32(250) << qint32(-1)
            << QStringLiteral("MI") << QStringLiteral("20100") << QStringLiteral("Nord") << QStringLiteral("Milano")
            << true << QStringLiteral("after");
    }
    EXPECT_EQ(shared, byHand);

    QDataStream in(byHand);
    in.setVersion(QDataStream::Qt_6_0);
    PostedRowsPlace read;
    QString after;
    in >> read >> after;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(read.day, 14);
    EXPECT_EQ(read.month, 12);
    EXPECT_EQ(read.year, 2026);
    EXPECT_EQ(read.category[1], 250);
    EXPECT_EQ(read.category[2], -1);
    EXPECT_EQ(read.town, QStringLiteral("Milano"));
    EXPECT_TRUE(read.newParty);
    EXPECT_EQ(after, QStringLiteral("after"));
}

TEST_F(ArticleRowsEditorTest, ARecordThatIsNotWholeIsRemovedAndAWholeOneIsRead)
{
    const QString path = JoinTempFolder(QStringLiteral("under_way.PsC"));
    DocumentPostingRecord record;
    // No file exists yet, and that counts as no posting under way.
    EXPECT_EQ(int(ReadPostingUnderWay(path, record, [](const QByteArray&) { return true; }).state),
              int(PostingUnderWay::State::None));

    DocumentPostingRecord written;
    // Two parts intended and only the stock done: a posting stopped halfway, which the read must
    // report as one to complete.
    written.intended = kPostedStock | kPostedJournal;
    written.done = kPostedStock;
    written.payload = QByteArrayLiteral("request");
    ASSERT_TRUE(WriteDocumentPostingRecord(path, written));

    QByteArray seen;
    ASSERT_TRUE(ReadPostingUnderWay(path, record, [&](const QByteArray& payload) {
                    seen = payload;
                    return true;
                }).toComplete());
    EXPECT_EQ(seen, QByteArrayLiteral("request"));
    EXPECT_EQ(record.done, kPostedStock);
    // Accepting a record leaves its file in place, which also gives the next call something to
    // reject.
    EXPECT_TRUE(FileExists(path));

    // A request that does not read: written before anything was posted.
    EXPECT_EQ(int(ReadPostingUnderWay(path, record, [](const QByteArray&) { return false; }).state),
              int(PostingUnderWay::State::None));
    EXPECT_FALSE(FileExists(path));
}

}  // namespace
}  // namespace zel
