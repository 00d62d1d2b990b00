// The posting transaction told of every file operation of its thread: what a posting writes through
// the file layer is flushed without being named, a durable save within it is flushed by it before
// the next write, a file removed within it goes only once what was written before is flushed, a
// transaction opened within another joins it, and nothing is followed once the outermost ends.

#include "core/file_io.h"
#include "core/posting_transaction.h"
#include "testsupport/crash_states.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <thread>
#include <vector>

namespace zel {
namespace {

class PostingTransactionTest : public test::ProgramFolderTest {
protected:
    // The operations of the log as "<kind> <file name>", flushes of folders as "folder".
    static QStringList steps(const std::vector<FileOperation>& operations)
    {
        QStringList list;
        for (const FileOperation& op : operations) {
            const QString name = QFileInfo(op.kind == FileOperation::Rename ? op.target : op.path).fileName();
            switch (op.kind) {
            case FileOperation::Write: list << QStringLiteral("write ") + name; break;
            case FileOperation::Truncate: list << QStringLiteral("truncate ") + name; break;
            case FileOperation::Create: list << QStringLiteral("create ") + name; break;
            case FileOperation::Rename: list << QStringLiteral("rename ") + name; break;
            case FileOperation::Remove: list << QStringLiteral("remove ") + name; break;
            case FileOperation::FlushFile: list << QStringLiteral("flush ") + name; break;
            case FileOperation::FlushFolder: list << QStringLiteral("folder"); break;
            }
        }
        // A save's temporary file by the name it is saved under, and "~".
        list.replaceInStrings(QRegularExpression(QStringLiteral("\\.~\\d+-\\d+\\.tmp$")), QStringLiteral("~"));
        return list;
    }

    void appendTo(const QString& relative, const QByteArray& bytes) const
    {
        BinaryFile file;
        ASSERT_TRUE(file.OpenReadWrite(path(relative)));
        file.WriteAt(file.Size(), bytes.constData(), bytes.size());
        ASSERT_TRUE(file.Close());
    }
};

// Each way of writing, with no file named to the transaction: every file written is flushed (with
// the folders of the files made or renamed) before the record goes, and the waits are the record's
// and the end's.
TEST_F(PostingTransactionTest, EveryFileWrittenWithinIsFlushedBeforeTheRecordGoes)
{
    struct Case {
        const char* name;
        std::function<void()> write;
        QStringList flushed;  // besides the record's
    };
    writeFile("ledger.dat", "0123");
    writeFile("totals.dat", "aaaa");
    const std::vector<Case> cases{
        {"in place and appended", [&] {
             BinaryFile file;
             ASSERT_TRUE(file.OpenReadWrite(path("totals.dat")));
             file.WriteAt(1, "b", 1);
             ASSERT_TRUE(file.Close());
             appendTo("ledger.dat", "45");
         },
         {"flush totals.dat", "flush ledger.dat"}},
        {"a text appended to, a file replaced", [&] {
             TextFile text;
             ASSERT_TRUE(text.OpenAppendOrCreate(path("history.log")));
             text.WriteLine(QStringLiteral("una riga"));
             ASSERT_TRUE(text.Close());
             ASSERT_TRUE(ReplaceFileContents(path("list.dat"), "new", Durability::KillSafe));
         },
         {"flush history.log", "flush list.dat", "folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FileOperationLog log;
        {
            PostingTransaction transaction;
            ASSERT_TRUE(transaction.WriteRecord(path("posting.rec"), "record"));
            c.write();
            transaction.RemoveAfterFlush(path("posting.rec"));
            ASSERT_TRUE(transaction.Finish());
            EXPECT_EQ(transaction.flushes(), 2);
        }
        log.Stop();
        const QStringList done = steps(log.operations());
        const qsizetype removed = done.indexOf(QStringLiteral("remove posting.rec"));
        ASSERT_GE(removed, 0) << done.join(u'|').toStdString();
        for (const QString& flush : c.flushed) {
            EXPECT_GE(done.indexOf(flush), 0) << flush.toStdString() << ": " << done.join(u'|').toStdString();
            EXPECT_LT(done.indexOf(flush), removed) << done.join(u'|').toStdString();
        }
        EXPECT_EQ(test::CountFlushWaits(log.operations()), 2) << done.join(u'|').toStdString();
        EXPECT_FALSE(QFile::exists(path("posting.rec")));
    }
}

// A save asked to be durable within a transaction has its bytes flushed, with everything written
// before it, before its rename (a power cut never keeps the new name without its bytes); its name
// reaches the disk with the transaction's next flush, which comes before the next write of a file
// in place (a save's temporary file relies on nothing and waits for no flush), so that the saves
// keep their order and nothing written after one is on disk before it.
TEST_F(PostingTransactionTest, ADurableSaveWithinIsFlushedByTheTransactionBeforeTheNextWrite)
{
    writeFile("ledger.dat", "0123");
    test::FileOperationLog log;
    {
        PostingTransaction transaction;
        ASSERT_TRUE(ReplaceFileContents(path("marks.dat"), "mark", Durability::Durable));
        ASSERT_TRUE(ReplaceFileContents(path("count.dat"), "7", Durability::Durable));
        appendTo("ledger.dat", "45");
        ASSERT_TRUE(transaction.Finish());
        // The saves' waits, as they would have made them, then the posting's.
        EXPECT_EQ(transaction.flushes(), 1);
        EXPECT_EQ(test::CountFlushWaits(log.operations()), 4);
    }
    log.Stop();
    const QStringList done = steps(log.operations());
    EXPECT_EQ(done, (QStringList{"create marks.dat~", "write marks.dat~", "flush marks.dat~", "folder",
                                 "rename marks.dat", "create count.dat~", "write count.dat~", "flush marks.dat",
                                 "flush count.dat~", "folder", "rename count.dat", "flush count.dat", "folder",
                                 "write ledger.dat", "flush ledger.dat"}))
        << done.join(u'|').toStdString();
}

// A file replaced whole within a transaction never has its new name before its bytes are on disk:
// saved while the record saved first waits for its flush, one flush takes both and the file is
// renamed after it (two waits in all); saved later, its bytes are flushed before its rename.
TEST_F(PostingTransactionTest, AFileReplacedWithinHasItsBytesOnDiskBeforeItsNewName)
{
    struct Case {
        const char* name;
        bool recordFirst;
        QStringList steps;
        int waits;
    };
    const std::vector<Case> cases{
        {"before the record's flush", true,
         {"create posting.rec", "write posting.rec", "create list.dat~", "write list.dat~",
          "flush posting.rec", "flush list.dat~", "folder", "rename list.dat", "write ledger.dat", "flush list.dat",
          "flush ledger.dat", "folder", "remove posting.rec"},
         2},
        {"after the record's flush", false,
         {"create posting.rec", "write posting.rec", "flush posting.rec", "folder",
          "write ledger.dat", "create list.dat~", "write list.dat~", "flush ledger.dat", "flush list.dat~", "folder",
          "rename list.dat", "flush list.dat", "folder", "remove posting.rec"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("ledger.dat", "0123");
        writeFile("list.dat", "old list");
        test::FileOperationLog log;
        {
            PostingTransaction transaction;
            if (c.recordFirst) {
                ASSERT_TRUE(transaction.WriteRecordFirst(path("posting.rec"), "record"));
                ASSERT_TRUE(ReplaceFileContents(path("list.dat"), "new list", Durability::KillSafe));
                appendTo("ledger.dat", "45");
            } else {
                ASSERT_TRUE(transaction.WriteRecord(path("posting.rec"), "record"));
                appendTo("ledger.dat", "45");
                ASSERT_TRUE(ReplaceFileContents(path("list.dat"), "new list", Durability::KillSafe));
            }
            transaction.RemoveAfterFlush(path("posting.rec"));
            ASSERT_TRUE(transaction.Finish());
        }
        log.Stop();
        const QStringList done = steps(log.operations());
        EXPECT_EQ(done, c.steps) << done.join(u'|').toStdString();
        EXPECT_EQ(test::CountFlushWaits(log.operations()), c.waits);
        EXPECT_EQ(readFile("list.dat"), "new list");
    }
}

// Whole-file saves made while the record saved first waits for its flush write their temporary
// files at once; the record's one flush takes them all along, then they are renamed in the order
// they were saved, and their names go with the end flush: two waits, whatever the number of saves.
// A read of such a file before the flush finds the new content (the flush and the renames made
// first).
TEST_F(PostingTransactionTest, SavesMadeBeforeTheRecordsFlushAreRenamedAfterItTakenAlongByItsOneWait)
{
    const QStringList saved{"create posting.rec", "write posting.rec", "create list.dat~",
                            "write list.dat~", "create book.dat~", "write book.dat~", "create list.dat~",
                            "write list.dat~"};
    const QStringList recordFlush{"flush posting.rec", "flush list.dat~", "flush book.dat~", "flush list.dat~",
                                  "folder"};
    const QStringList renamed{"rename list.dat", "rename book.dat", "rename list.dat"};
    struct Case {
        const char* name;
        std::function<void()> then;  // after the saves
        QStringList steps;           // after the saves
    };
    const std::vector<Case> cases{
        {"then a write in place", [&] { appendTo("ledger.dat", "45"); },
         recordFlush + renamed
             + QStringList{"write ledger.dat", "flush list.dat", "flush book.dat", "flush ledger.dat", "folder",
                           "remove posting.rec"}},
        {"then a read of a file saved",
         [&] {
             BinaryFile file;
             ASSERT_TRUE(file.OpenRead(path("book.dat")));
             EXPECT_EQ(file.Read(file.Size()), "new book");
             file.Close();
         },
         recordFlush + renamed + QStringList{"flush list.dat", "flush book.dat", "folder", "remove posting.rec"}},
        {"then nothing more", [] {},
         recordFlush + renamed + QStringList{"flush list.dat", "flush book.dat", "folder", "remove posting.rec"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("ledger.dat", "0123");
        writeFile("list.dat", "old list");
        writeFile("book.dat", "old book");
        test::FileOperationLog log;
        {
            PostingTransaction transaction;
            ASSERT_TRUE(transaction.WriteRecordFirst(path("posting.rec"), "record"));
            ASSERT_TRUE(ReplaceFileContents(path("list.dat"), "first list", Durability::KillSafe));
            ASSERT_TRUE(ReplaceFileContents(path("book.dat"), "new book", Durability::KillSafe));
            ASSERT_TRUE(ReplaceFileContents(path("list.dat"), "new list", Durability::KillSafe));
            // Nothing renamed yet: the files hold their old content until the record's flush.
            EXPECT_EQ(readFile("list.dat"), "old list");
            c.then();
            transaction.RemoveAfterFlush(path("posting.rec"));
            ASSERT_TRUE(transaction.Finish());
        }
        log.Stop();
        const QStringList done = steps(log.operations());
        EXPECT_EQ(done, saved + c.steps) << done.join(u'|').toStdString();
        EXPECT_EQ(test::CountFlushWaits(log.operations()), 2);
        EXPECT_EQ(readFile("list.dat"), "new list");
        EXPECT_EQ(readFile("book.dat"), "new book");
        EXPECT_EQ(QDir(path(".")).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }
    // A file made new the same way: not there until the record's flush, found by a look for it.
    test::FileOperationLog log;
    {
        PostingTransaction transaction;
        ASSERT_TRUE(transaction.WriteRecordFirst(path("posting.rec"), "record"));
        ASSERT_TRUE(ReplaceFileContents(path("new.dat"), "new", Durability::KillSafe));
        EXPECT_FALSE(QFileInfo::exists(path("new.dat")));
        EXPECT_TRUE(FileExists(path("new.dat")));
        transaction.RemoveAfterFlush(path("posting.rec"));
        ASSERT_TRUE(transaction.Finish());
    }
    log.Stop();
    const QStringList done = steps(log.operations());
    EXPECT_EQ(done, (QStringList{"create posting.rec", "write posting.rec", "create new.dat~",
                                 "write new.dat~", "flush posting.rec", "flush new.dat~", "folder", "rename new.dat",
                                 "flush new.dat", "folder", "remove posting.rec"}))
        << done.join(u'|').toStdString();
}

// A file removed within a transaction goes once everything written before is flushed; a flush
// asked of the file layer is the transaction's, of everything it holds; a transaction opened within
// another joins it; once the outermost has ended, nothing is followed any more.
TEST_F(PostingTransactionTest, RemovalsFlushesAndInnerTransactionsWithinFollowTheOutermost)
{
    writeFile("ledger.dat", "0123");
    writeFile("mark.dat", "m");
    writeFile("other.dat", "o");
    test::FileOperationLog log;
    {
        PostingTransaction outer;
        {
            PostingTransaction inner;
            EXPECT_TRUE(inner.joined());
            EXPECT_EQ(&inner.outermost(), &outer);
            EXPECT_NE(ThreadFileOperationObserver(), nullptr);
            appendTo("ledger.dat", "45");
            EXPECT_TRUE(inner.pending());
            EXPECT_TRUE(outer.pending());
        }
        EXPECT_TRUE(outer.pending());
        EXPECT_TRUE(RemoveFile(path("mark.dat")));
        EXPECT_FALSE(outer.pending());
        appendTo("other.dat", "p");
        EXPECT_TRUE(FlushFilesToDisk({}, {}));
        EXPECT_FALSE(outer.pending());
        // The flush asked by another routine is its own wait, not one of the posting's.
        EXPECT_EQ(outer.flushes(), 1);
    }
    EXPECT_EQ(ThreadFileOperationObserver(), nullptr);
    appendTo("ledger.dat", "6");
    log.Stop();
    const QStringList done = steps(log.operations());
    EXPECT_EQ(done, (QStringList{"write ledger.dat", "flush ledger.dat", "remove mark.dat", "write other.dat",
                                 "flush other.dat", "write ledger.dat"}))
        << done.join(u'|').toStdString();
}

// What a posting's writers ask of it is asked of the transaction they are handed, or of the one it
// joined: writes it is told are unlinked do not wait for its record saved first (the others do),
// only while the setting lives and only for that posting; a stretch within which a routine ends the
// posting has it follow its thread's writes again afterwards; a save held until the record's flush
// is found by its new content's name.
TEST_F(PostingTransactionTest, SettingsAndQuestionsOfAPostingAreThoseOfItsTransaction)
{
    // Whether the record saved first reached the disk before the ledger's append.
    const auto recordFlushedBeforeAppend = [&](const std::function<void(PostingTransaction&)>& append) {
        writeFile("ledger.dat", "0123");
        test::FileOperationLog log;
        {
            PostingTransaction transaction;
            EXPECT_TRUE(transaction.WriteRecordFirst(path("posting.rec"), "record"));
            append(transaction);
            transaction.RemoveAfterFlush(path("posting.rec"));
            EXPECT_TRUE(transaction.Finish());
        }
        log.Stop();
        const QStringList done = steps(log.operations());
        return done.indexOf("flush posting.rec") < done.indexOf("write ledger.dat");
    };
    struct UnlinkedCase {
        const char* name;
        std::function<void(PostingTransaction&)> append;
        bool recordFirst;
    };
    const std::vector<UnlinkedCase> unlinkedCases{
        {"a linked write", [&](PostingTransaction&) { appendTo("ledger.dat", "45"); }, true},
        {"an unlinked write",
         [&](PostingTransaction& t) {
             const PostingTransaction::UnlinkedWrites unlinked(t);
             appendTo("ledger.dat", "45");
         },
         false},
        {"unlinked through a transaction joined to it",
         [&](PostingTransaction&) {
             PostingTransaction inner;
             const PostingTransaction::UnlinkedWrites unlinked(inner);
             appendTo("ledger.dat", "45");
         },
         false},
        {"a write after the unlinked ones",
         [&](PostingTransaction& t) {
             { const PostingTransaction::UnlinkedWrites unlinked(t); }
             appendTo("ledger.dat", "45");
         },
         true},
        {"no posting named", [&](PostingTransaction&) {
             const PostingTransaction::UnlinkedWrites unlinked(nullptr);
             appendTo("ledger.dat", "45");
         },
         true},
    };
    for (const UnlinkedCase& c : unlinkedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordFlushedBeforeAppend(c.append), c.recordFirst);
    }

    // A routine within the stretch ends the posting; after the stretch its thread's writes are the
    // posting's again, flushed by its end.
    writeFile("ledger.dat", "0123");
    test::FileOperationLog log;
    {
        PostingTransaction transaction;
        EXPECT_TRUE(transaction.following());
        {
            const PostingTransaction::GoesOnAfter goesOn(transaction);
            PostingTransaction inner;
            EXPECT_TRUE(transaction.Finish());
            EXPECT_FALSE(inner.following());
        }
        EXPECT_TRUE(transaction.following());
        appendTo("ledger.dat", "45");
        EXPECT_TRUE(transaction.pending());
        EXPECT_TRUE(transaction.Finish());
    }
    log.Stop();
    EXPECT_EQ(steps(log.operations()), (QStringList{"write ledger.dat", "flush ledger.dat"}));

    // A save held until the record's flush, seen by the transaction and by one joined to it.
    writeFile("book.dat", "old book");
    {
        PostingTransaction transaction;
        ASSERT_TRUE(transaction.WriteRecordFirst(path("posting.rec"), "record"));
        ASSERT_TRUE(ReplaceFileContents(path("book.dat"), "new book", Durability::KillSafe));
        const QString held = transaction.heldContentOf(path("book.dat"));
        EXPECT_FALSE(held.isEmpty());
        EXPECT_EQ(PostingTransaction().heldContentOf(path("book.dat")), held);
        EXPECT_TRUE(transaction.heldContentOf(path("ledger.dat")).isEmpty());
        ASSERT_TRUE(transaction.Flush());
        EXPECT_TRUE(transaction.heldContentOf(path("book.dat")).isEmpty());
        transaction.RemoveAfterFlush(path("posting.rec"));
        EXPECT_TRUE(transaction.Finish());
    }
    EXPECT_EQ(readFile("book.dat"), "new book");
}

// A flush of many files at once (more than are started together) and of a folder: each one flushed
// is followed in the order given, a file removed since it was written fails nothing, and one file or
// folder that cannot be flushed fails the whole flush, wherever it stands among the others.
TEST_F(PostingTransactionTest, AFlushOfManyFilesFailsWhenAnyOneCannotBeFlushed)
{
    QStringList files;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("f%1.dat").arg(i);
        writeFile(name, "x");
        files << path(name);
        expected << QStringLiteral("flush ") + name;
    }
    struct Case {
        const char* what;
        QStringList files;
        QStringList folders;
        bool flushed;
    };
    const Case cases[] = {
        {"every file and the folder", files, {path(QString())}, true},
        {"a file removed since", files + QStringList{path("gone.dat")}, {}, true},
        {"a file under a file, among the last", QStringList(files).mid(0, 35) + QStringList{path("f0.dat/x")}
                                                    + files.mid(35),
         {}, false},
        {"a folder not there", files, {path("missing")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FileOperationLog log;
        EXPECT_EQ(FlushFilesToDisk(c.files, c.folders), c.flushed);
        log.Stop();
        QStringList done = steps(log.operations());
        if (!c.folders.isEmpty() && c.flushed) {
            ASSERT_FALSE(done.isEmpty());
            EXPECT_EQ(done.takeLast(), QStringLiteral("folder"));
        }
        EXPECT_EQ(done, expected) << done.join(u'|').toStdString();
    }
}

// Flushes asked from several threads at once share the flush workers: each returns only once
// every one of its own files was flushed, and none waits on another's.
TEST_F(PostingTransactionTest, FlushesFromSeveralThreadsAtOnceEachFlushTheirOwnFiles)
{
    constexpr int kThreads = 4;
    std::vector<QStringList> files(kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < 6; ++i) {
            const QString name = QStringLiteral("t%1-%2.dat").arg(t).arg(i);
            writeFile(name, "x");
            files[std::size_t(t)] << path(name);
        }
    const QStringList folder{path(QString())};
    std::vector<int> flushed(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round)
                flushed[std::size_t(t)] += FlushFilesToDisk(files[std::size_t(t)], folder) ? 1 : 0;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(flushed, std::vector<int>(kThreads, 10));
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// The states of a power cut keep what a disk can keep: a write within a sector a later kept write
// of the same file shares reaches the disk with it, and writes to sectors of their own are lost or
// kept each on its own.
TEST_F(PostingTransactionTest, APowerCutNeverKeepsALaterWriteOfASectorWithoutTheEarlierOne)
{
    struct Case {
        const char* name;
        qint64 secondAt;
        bool secondAloneCanBeKept;
    };
    const QString folder = path(QStringLiteral("cut"));
    const QString file = folder + QStringLiteral("/R.PsC");
    for (const Case& c : {Case{"the same sector", 54, false}, Case{"the next sector", 512, true},
                          Case{"a sector further", 1024, true}}) {
        SCOPED_TRACE(c.name);
        const QByteArray first(54, 'A');
        const QByteArray second(100, 'B');
        std::vector<FileOperation> operations;
        operations.push_back({FileOperation::Create, file, {}, -1, {}});
        operations.push_back({FileOperation::Write, file, {}, 0, first});
        operations.push_back({FileOperation::Write, file, {}, c.secondAt, second});
        operations.push_back({FileOperation::FlushFile, file, {}, -1, {}});
        operations.push_back({FileOperation::FlushFolder, folder, {}, -1, {}});
        const test::CrashStates crash = test::BuildCrashStates(folder, {}, operations, 1);
        bool secondAlone = false;
        bool firstAlone = false;
        for (std::size_t s = 0; s < crash.states.size(); ++s) {
            const auto found = crash.states[s].find(QStringLiteral("R.PsC"));
            if (found == crash.states[s].end())
                continue;
            const QByteArray& bytes = found->second;
            const bool hasFirst = bytes.startsWith(first);
            const bool hasSecond = bytes.size() >= c.secondAt + second.size() && bytes.mid(c.secondAt, second.size()) == second;
            secondAlone |= hasSecond && !hasFirst;
            firstAlone |= hasFirst && !hasSecond;
        }
        EXPECT_EQ(secondAlone, c.secondAloneCanBeKept);
        EXPECT_TRUE(firstAlone);
    }
}

// A lost append followed by a kept one leaves what a disk leaves: the lost one's own sectors as a
// hole of zeros, a sector it shares with the kept one as that one wrote it, and the kept bytes at
// their own offset, never moved down over the lost ones.
TEST_F(PostingTransactionTest, APowerCutKeepsOnlyTheSharedSectorOfALostAppendAndTheLaterOneInItsPlace)
{
    struct Case {
        const char* name;
        qsizetype firstSize;
    };
    const QString folder = path(QStringLiteral("appends"));
    const QString file = folder + QStringLiteral("/L.log");
    for (const Case& c : {Case{"ending within a sector", 600}, Case{"ending on a sector's boundary", 512}}) {
        SCOPED_TRACE(c.name);
        const QByteArray first(c.firstSize, 'A');
        const QByteArray second(100, 'B');
        std::vector<FileOperation> operations;
        operations.push_back({FileOperation::Create, file, {}, -1, {}});
        operations.push_back({FileOperation::FlushFolder, folder, {}, -1, {}});
        operations.push_back({FileOperation::Write, file, {}, -1, first});
        operations.push_back({FileOperation::Write, file, {}, -1, second});
        operations.push_back({FileOperation::FlushFile, file, {}, -1, {}});
        const test::CrashStates crash = test::BuildCrashStates(folder, {}, operations, 1);
        const QByteArray hole = QByteArray(512, '\0') + first.mid(512) + second;
        bool holeFound = false;
        for (std::size_t s = 0; s < crash.states.size(); ++s) {
            const auto found = crash.states[s].find(QStringLiteral("L.log"));
            if (found == crash.states[s].end())
                continue;
            const QByteArray& bytes = found->second;
            EXPECT_FALSE(bytes.startsWith('B')) << "state " << s << ": the later append moved down";
            const bool secondKept = bytes.size() >= c.firstSize + 100 && bytes.mid(c.firstSize, 100) == second;
            if (secondKept) {
                EXPECT_EQ(bytes.mid(512, c.firstSize - 512), first.mid(512))
                    << "state " << s << ": the shared sector without the first";
            }
            holeFound = holeFound || bytes == hole;
        }
        EXPECT_TRUE(holeFound) << "no state keeps the later append alone";
    }
}

}  // namespace
}  // namespace zel
