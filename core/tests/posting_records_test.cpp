// A posting's record written in place, carrying the new content of each file the posting replaces
// whole: the opening writes that content again where a rename was lost, leaves a file that holds it
// or was changed since, writes nothing of a posting cut off before its renames began, and gives the
// same files however often it runs.

#include "core/file_io.h"
#include "core/posting_records.h"
#include "core/program_folders.h"
#include "core/posting_transaction.h"
#include "core/record_frames.h"
#include "testsupport/program_folder_fixture.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <optional>

namespace zel {
namespace {

class PostingRecordsTest : public test::ProgramFolderTest {
protected:
    std::optional<QByteArray> contentOf(const QString& relative) const
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    void putContent(const QString& relative, const std::optional<QByteArray>& bytes) const
    {
        QFile::remove(path(relative));
        if (!bytes)
            return;
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
    }
};

using Files = std::map<QString, std::optional<QByteArray>>;

TEST_F(PostingRecordsTest, AFileSavedWholeIsWrittenAgainFromTheRecordOnlyWhereItsRenameWasLost)
{
    const Files before{{"list.dat", "old list"}, {"book.dat", "old book"}, {"made.dat", std::nullopt}};
    const Files after{{"list.dat", "new list, saved twice"}, {"book.dat", "new book"}, {"made.dat", "made new"}};
    for (const auto& [name, bytes] : before)
        putContent(name, bytes);
    const QString record = path("posting.rec");
    QByteArray cutOffBeforeItsFlush;
    {
        PostingTransaction transaction;
        // Saves made while the record waits for its flush are renamed after it.
        ASSERT_TRUE(transaction.WriteRecordFirst(record, FramedRecordState("the posting's state")));
        ASSERT_TRUE(ReplaceFileContents(path("list.dat"), "new list", Durability::KillSafe));
        ASSERT_TRUE(ReplaceFileContents(path("book.dat"), "new book", Durability::KillSafe));
        cutOffBeforeItsFlush = contentOf("posting.rec").value_or(QByteArray());
        ASSERT_TRUE(transaction.Flush());
        // Saves made after it, one of a file the posting saved before, one of a file made new.
        ASSERT_TRUE(ReplaceFileContents(path("list.dat"), "new list, saved twice", Durability::KillSafe));
        ASSERT_TRUE(ReplaceFileContents(path("made.dat"), "made new", Durability::KillSafe));
        ASSERT_TRUE(transaction.Finish());
    }
    for (const auto& [name, bytes] : after)
        ASSERT_EQ(contentOf(name), bytes) << name.toStdString();
    const QByteArray carried = contentOf("posting.rec").value_or(QByteArray());
    // The record's state reads as it was saved, whatever it carries beside it.
    const RecordFrames frames = ReadRecordFrames(carried);
    EXPECT_EQ(frames.lastState(carried), "the posting's state");
    EXPECT_EQ(frames.tail, RecordFrames::Tail::None);

    struct Case {
        const char* what;
        QByteArray record;
        Files found;
        Files expected;
        // The file named in the archive's error log: left as another station made it.
        const char* named = nullptr;
    };
    const Case cases[] = {
        {"every rename lost", carried, before, after},
        {"every rename kept", carried, after, after},
        {"the first save of a file kept, its second lost",
         carried,
         {{"list.dat", "new list"}, {"book.dat", "new book"}, {"made.dat", "made new"}},
         after},
        {"a later rename kept, an earlier one lost",
         carried,
         {{"list.dat", "old list"}, {"book.dat", "new book"}, {"made.dat", "made new"}},
         after},
        {"a file changed since by another station",
         carried,
         {{"list.dat", "another station's list"}, {"book.dat", "old book"}, {"made.dat", std::nullopt}},
         {{"list.dat", "another station's list"}, {"book.dat", "new book"}, {"made.dat", "made new"}},
         "list.dat"},
        {"cut off before its flush: no rename had begun", cutOffBeforeItsFlush, before, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putContent("posting.rec", c.record);
        for (const auto& [name, bytes] : c.found)
            putContent(name, bytes);
        QFile::remove(NativePath(JoinTempFolder("ErrArch.txt")));
        // Written again at every opening that finds the record: the same files each time.
        for (int opening = 0; opening < 2; ++opening) {
            ASSERT_TRUE(ReplayCarriedReplacements(record));
            for (const auto& [name, bytes] : c.expected)
                EXPECT_EQ(contentOf(name), bytes) << name.toStdString() << " at opening " << opening + 1;
        }
        EXPECT_EQ(contentOf("posting.rec"), c.record) << "the record is the opening's to remove";
        QFile log(NativePath(JoinTempFolder("ErrArch.txt")));
        const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        if (c.named)
            EXPECT_TRUE(logged.contains(c.named)) << logged.toStdString();
        else
            EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
    }
}

// A record's later state is appended in place after the last whole one; a record of the previous
// release (no frame) or one whose tail is damaged is written over from its start.
TEST_F(PostingRecordsTest, ARecordIsWrittenInPlaceItsLaterStatesAppended)
{
    const QString record = path("posting.rec");
    const QByteArray first = FramedRecordState("first");
    const QByteArray second = FramedRecordState("second state");
    struct Case {
        const char* what;
        std::optional<QByteArray> onDisk;
        QByteArray written;
        QByteArray expected;
    };
    const Case cases[] = {
        {"made new", std::nullopt, first, first},
        {"a later state", first, second, first + second},
        {"the same state again", first + second, second, first + second},
        {"over a later state a power cut tore", first + QByteArray(second.size() + 20, '\0'), second, first + second},
        {"over the previous release's record", QByteArray("unframed record of the previous release"), first, first},
        {"over a damaged record", first + "garbage after it", second, second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putContent("posting.rec", c.onDisk);
        ASSERT_TRUE(WritePostingRecordInPlace(record, c.written));
        const QByteArray bytes = contentOf("posting.rec").value_or(QByteArray());
        // A torn tail longer than the new state is zeroed past it: read as nothing more.
        EXPECT_EQ(bytes.left(c.expected.size()), c.expected);
        EXPECT_TRUE(bytes.mid(c.expected.size()).count('\0') == bytes.size() - c.expected.size());
        const RecordFrames frames = ReadRecordFrames(bytes);
        EXPECT_NE(frames.tail, RecordFrames::Tail::Damaged);
        EXPECT_EQ(frames.lastState(bytes), ReadRecordFrames(c.written).lastState(c.written));
    }
}

// A record that stays from one posting to the next (the counter's last sale) never grows with the
// postings made: each reads back as the last, and the file stays within a few states' size.
TEST_F(PostingRecordsTest, ARecordKeptFromPostingToPostingNeverGrowsWithThem)
{
    const QString record = path("posting.rec");
    qsizetype largest = 0;
    for (int sale = 1; sale <= 200; ++sale) {
        const QByteArray state = FramedRecordState("sale " + QByteArray::number(sale) + QByteArray(800, 'x'));
        ASSERT_TRUE(WritePostingRecordInPlace(record, state));
        const QByteArray bytes = contentOf("posting.rec").value_or(QByteArray());
        largest = std::max(largest, bytes.size());
        const RecordFrames frames = ReadRecordFrames(bytes);
        ASSERT_EQ(frames.tail, RecordFrames::Tail::None) << sale;
        ASSERT_EQ(frames.lastState(bytes), "sale " + QByteArray::number(sale) + QByteArray(800, 'x'));
    }
    EXPECT_LE(largest, 20 * 1024);
}

// A carried frame as a hostile hand would write it: the place, whether the file was there, a check of
// what it held and the new content.
QByteArray HostileCarriedFrame(const QString& place, const QByteArray& before, const QByteArray& content)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << qint32(1) << place << true << QCryptographicHash::hash(before, QCryptographicHash::Sha256) << content;
    return FramedRecordCarriage(payload);
}

QByteArray HostileDueMark()
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << qint32(2);
    return FramedRecordCarriage(payload);
}

// The place a record carries is input: one outside the record's folder, by name or through a link
// to a folder elsewhere, is refused, and the file there is never written.
TEST_F(PostingRecordsTest, ACarriedPlaceOutsideTheRecordsFolderIsNeverWritten)
{
    ASSERT_TRUE(QDir().mkpath(path("Dati/inner")));
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    const QByteArray old = "what the file held";
    const char* const places[] = {"../outside.dat", "inner/../../outside.dat", "/outside.dat"};
    for (const char* place : places) {
        SCOPED_TRACE(place);
        putContent("outside.dat", old);
        putContent("elsewhere/outside.dat", old);
        QString target = QString::fromLatin1(place);
        if (target.startsWith('/'))
            target = path("outside.dat");
        putContent("Dati/posting.rec", FramedRecordState("a state") + HostileCarriedFrame(target, old, "hostile")
                                           + HostileDueMark());
        EXPECT_FALSE(ReplayCarriedReplacements(path("Dati/posting.rec")));
        EXPECT_EQ(contentOf("outside.dat"), old);
        EXPECT_EQ(contentOf("elsewhere/outside.dat"), old);
    }
}

}  // namespace
}  // namespace zel
