/*
 * Exercises SharedFile, which opens a file together with a lock, so that a second open is refused
 * while the first lasts, even inside one program. Outcomes are checked through the return value
 * and mostly also through TakeIOResult, which tells a held file from a missing file or a missing
 * folder. The fixture supplies one existing file and records the waits, so the retry test can
 * compare delays without spending them.
 */
#include "core/shared_file.h"

#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QFile>

#include <vector>

namespace zel {
namespace {

class SharedFileTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Retries call this handler instead of sleeping. It captures the fixture, so it may be
        // used just as long as the test object lives.
        SetWaitSecondsHandler([this](double seconds) { waits.push_back(seconds); });
        writeFile("Dati/shared.dat", "content");
        file = path("Dati/shared.dat");
    }
    QString file;
    std::vector<double> waits;
};

TEST_F(SharedFileTest, ASecondOpenInThisProgramIsRefusedUntilTheFirstCloses)
{
    SharedFile first;
    ASSERT_TRUE(first.OpenReadWrite(file));
    EXPECT_EQ(TakeIOResult(), 0);

    SharedFile second;
    // Both objects belong to one process, so a lock owned by the process as a whole would let this
    // open through.
    EXPECT_FALSE(second.OpenReadWrite(file));
    EXPECT_EQ(TakeIOResult(), kIoSharingViolation);
    EXPECT_FALSE(second.isOpen());

    // Closing some other descriptor of the same file does not drop the lock.
    {
        QFile other(file);
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        other.close();
    }
    // POSIX fcntl locks vanish when the process closes any descriptor of the file, so with them
    // this open would succeed.
    EXPECT_FALSE(second.OpenReadWrite(file));
    EXPECT_EQ(TakeIOResult(), kIoSharingViolation);

    first.Close();
    EXPECT_TRUE(second.OpenReadWrite(file));
    EXPECT_EQ(second.file().Read(7), QByteArray("content"));
}

TEST_F(SharedFileTest, CreateNewMakesOnlyMissingFilesAndLocksThem)
{
    SharedFile creator;
    // The refusal must come before anything is written, as the unchanged content below shows.
    EXPECT_FALSE(creator.CreateNew(path("dati/SHARED.DAT")));  // exists under another case
    EXPECT_EQ(TakeIOResult(), kIoFileExists);
    EXPECT_EQ(readFile("Dati/shared.dat"), QByteArray("content"));

    ASSERT_TRUE(creator.CreateNew(path("Dati/new.dat")));
    EXPECT_EQ(TakeIOResult(), 0);
    EXPECT_TRUE(fileExists("Dati/new.dat"));
    SharedFile other;
    EXPECT_FALSE(other.OpenReadWrite(path("Dati/new.dat")));
    EXPECT_EQ(TakeIOResult(), kIoSharingViolation);

    EXPECT_FALSE(other.CreateNew(path("Dati/Manca/new.dat")));
    EXPECT_EQ(TakeIOResult(), kIoPathNotFound);
}

TEST_F(SharedFileTest, RewriteNeverEmptiesAFileHeldElsewhere)
{
    SharedFile holder;
    ASSERT_TRUE(holder.OpenReadWrite(file));
    SharedFile writer;
    // The lock has to be won before the file is cut to zero length; truncating while opening would
    // destroy the holder's content and only then fail.
    EXPECT_FALSE(writer.Rewrite(file));
    EXPECT_EQ(TakeIOResult(), kIoSharingViolation);
    EXPECT_EQ(readFile("Dati/shared.dat"), QByteArray("content"));
    holder.Close();

    ASSERT_TRUE(writer.Rewrite(file));
    EXPECT_EQ(writer.file().Size(), 0);
    writer.file().Write(QByteArray("new"));
    writer.Close();
    EXPECT_EQ(readFile("Dati/shared.dat"), QByteArray("new"));
}

TEST_F(SharedFileTest, RewriteCreatesAMissingFileAndReportsAMissingFolder)
{
    SharedFile created;
    ASSERT_TRUE(created.Rewrite(path("Dati/fresh.dat")));
    created.Close();
    EXPECT_TRUE(fileExists("Dati/fresh.dat"));

    SharedFile nowhere;
    EXPECT_FALSE(nowhere.Rewrite(path("Dati/none/fresh.dat")));
    EXPECT_EQ(TakeIOResult(), kIoPathNotFound);
    // A missing file in an existing folder gives another code than a missing folder, and
    // OpenReadWrite does not create the file.
    EXPECT_FALSE(nowhere.OpenReadWrite(path("Dati/missing.dat")));
    EXPECT_EQ(TakeIOResult(), kIoFileNotFound);
}

TEST_F(SharedFileTest, QuietRetriesWaitLongerEachTimeAndTraceEachFailure)
{
    TraceEnabled = true;
    SharedFile holder;
    ASSERT_TRUE(holder.OpenReadWrite(file));
    SharedFile retried;
    // Three tries make two waits, 0.12 and 0.24 seconds, since nothing follows the last failure.
    // Each failed try leaves a trace line, hence the count of three.
    EXPECT_FALSE(OpenSharedFileWithRetries(retried, file, 3, "Prova"));
    EXPECT_EQ(waits, (std::vector<double>{0.12, 0.24}));
    EXPECT_EQ(QString::fromLatin1(readFile("Dati/Sys/ErrDebug.dat")).count("@ read Prova Errore IO  = 32"), 3);

    holder.Close();
    // Cleared so that the check below sees this call alone: the first try succeeds and asks for no
    // wait.
    waits.clear();
    EXPECT_TRUE(OpenSharedFileWithRetries(retried, file, 3, "Prova"));
    EXPECT_TRUE(waits.empty());
}

}  // namespace
}  // namespace zel
