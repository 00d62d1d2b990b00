#include "core/file_io.h"
#include "core/folder_listings.h"
#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel {
namespace {

// Each case runs with the folders followed by the kernel's reports (a local disk) and by their change
// times alone (a network drive).
class FolderListingsTest : public test::ProgramFolderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        FollowFoldersByReports(GetParam());
        folder = DataFolder + "Archivi/";
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        FollowFoldersByReports(true);
        test::ProgramFolderTest::TearDown();
    }

    // Runs change in another process and waits for it.
    static void InAnotherProcess(const std::function<bool()>& change)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(change() ? 0 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    static bool Touch(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }

    QString folder;
};

// Another program makes, removes and renames files while this one has the folder listed: each
// lookup answers as a fresh listing would, names copied from Windows in any case included.
TEST_P(FolderListingsTest, LookupsFollowAnotherProgramsChanges)
{
    ASSERT_TRUE(Touch(folder + "ALFA.DAT"));
    ASSERT_TRUE(Touch(folder + "Conto.dat"));
    for (int n = 0; n < 200; ++n)
        ASSERT_TRUE(Touch(folder + QStringLiteral("M%1.MOV").arg(n)));
    EXPECT_EQ(FindExistingPath(folder + "alfa.dat"), folder + "ALFA.DAT");
    EXPECT_FALSE(FileExists(folder + "beta.dat"));
    EXPECT_EQ(FindExistingPath(folder + "m7.mov"), folder + "M7.MOV");

    const struct {
        const char* what;
        std::function<bool(const QString&)> change;
        const char* asked;
        const char* found;  // "" when nothing is found
    } cases[] = {
        {"made", [](const QString& f) { return Touch(f + "BETA.DAT"); }, "beta.dat", "BETA.DAT"},
        {"removed", [](const QString& f) { return QFile::remove(f + "ALFA.DAT"); }, "alfa.dat", ""},
        {"renamed away", [](const QString& f) { return QFile::rename(f + "BETA.DAT", f + "Gamma.Dat"); }, "BETA.dat",
         ""},
        {"renamed to", [](const QString&) { return true; }, "GAMMA.DAT", "Gamma.Dat"},
        {"a second spelling earlier in name order", [](const QString& f) { return Touch(f + "CONTO.DAT"); },
         "conto.DAT", "CONTO.DAT"},
        {"the earlier spelling removed", [](const QString& f) { return QFile::remove(f + "CONTO.DAT"); }, "CONTO.dat",
         "Conto.dat"},
        {"a folder made", [](const QString& f) { return QDir().mkdir(f + "Pdf"); }, "PDF", "Pdf"},
        {"one of many removed", [](const QString& f) { return QFile::remove(f + "M7.MOV"); }, "m7.mov", ""},
        {"made again in another case", [](const QString& f) { return Touch(f + "m7.Mov"); }, "M7.MOV", "m7.Mov"},
    };
    for (const auto& c : cases) {
        InAnotherProcess([&] { return c.change(folder); });
        const QString expected = *c.found ? folder + c.found : folder + c.asked;
        EXPECT_EQ(FindExistingPath(folder + c.asked), expected) << c.what;
        EXPECT_EQ(FileExists(folder + c.asked) || DirectoryExists(folder + c.asked), *c.found != 0) << c.what;
        // Asked again, now that the folder's change has been taken in.
        EXPECT_EQ(FindExistingPath(folder + c.asked), expected) << c.what;
    }
}

// Names copied from Windows differ in case in every part of a path; a new file is made with its
// own name inside the folders found ignoring case.
TEST_P(FolderListingsTest, EveryPartOfAPathIsFoundIgnoringCase)
{
    ASSERT_TRUE(QDir().mkpath(DataFolder + "DOCUMENTI/Anno2024"));
    ASSERT_TRUE(Touch(DataFolder + "DOCUMENTI/Anno2024/FT_A.TST"));
    EXPECT_EQ(FindExistingPath(DataFolder + "documenti\\ANNO2024\\ft_a.tst"), DataFolder + "DOCUMENTI/Anno2024/FT_A.TST");
    ASSERT_TRUE(ReplaceFileContents(DataFolder + "documenti/anno2024/Ft_A.Key", "k"));
    EXPECT_TRUE(QFile::exists(DataFolder + "DOCUMENTI/Anno2024/Ft_A.Key"));
    EXPECT_EQ(FindExistingPath(DataFolder + "Documenti/anno2024/FT_A.KEY"), DataFolder + "DOCUMENTI/Anno2024/Ft_A.Key");
    ASSERT_TRUE(ReplaceFileContents(DataFolder + "documenti/anno2024/FT_A.tst", "t"));
    EXPECT_EQ(QDir(DataFolder + "DOCUMENTI/Anno2024").entryList(QDir::Files).size(), 2);
}

// A folder is read whole once: this program's own files made and removed, and the lookups of names
// that are missing, are answered from its table, however many files the folder holds.
TEST_P(FolderListingsTest, OwnChangesNeverListTheFolderAgain)
{
    for (int n = 0; n < 300; ++n)
        ASSERT_TRUE(Touch(folder + QStringLiteral("F%1.DAT").arg(n)));
    // Changed long ago: by change times, a folder changed in the last instant may change again unseen
    // in the same instant, so that it is listed again until its time has passed.
    const timespec past[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), past, 0), 0);
    // Two names asked: the folder is listed (by change times, the second name lists it).
    EXPECT_EQ(FindExistingPath(folder + "f1.dat"), folder + "F1.DAT");
    EXPECT_EQ(FindExistingPath(folder + "f2.dat"), folder + "F2.DAT");
    const long before = FolderReadings();
    for (int n = 0; n < 40; ++n) {
        const QString record = folder + QStringLiteral("Vendita%1.rec").arg(n);
        EXPECT_FALSE(FileExists(folder + "CHIAVE.KEY"));
        EXPECT_FALSE(RemoveFile(record));
        ASSERT_TRUE(ReplaceFileContents(record, "r"));
        EXPECT_EQ(FindExistingPath(folder + QStringLiteral("VENDITA%1.REC").arg(n)), record);
        EXPECT_TRUE(RemoveFile(record));
        EXPECT_FALSE(FileExists(record));
        EXPECT_EQ(FindExistingPath(folder + "f299.dat"), folder + "F299.DAT");
    }
    EXPECT_EQ(FolderReadings(), before);
}

// A child forked from this program (as a trial run is) looks up names on its own: the parent still
// learns of every change made in the folder afterwards.
TEST_P(FolderListingsTest, AForkedChildLeavesTheParentsTableCurrent)
{
    ASSERT_TRUE(Touch(folder + "UNO.DAT"));
    EXPECT_EQ(FindExistingPath(folder + "uno.dat"), folder + "UNO.DAT");
    EXPECT_FALSE(FileExists(folder + "due.dat"));
    InAnotherProcess([&] {
        // The child's own lookups, and its own change.
        return FindExistingPath(folder + "uno.dat") == folder + "UNO.DAT" && !FileExists(folder + "due.dat")
               && Touch(folder + "DUE.DAT") && FindExistingPath(folder + "due.dat") == folder + "DUE.DAT";
    });
    EXPECT_EQ(FindExistingPath(folder + "due.dat"), folder + "DUE.DAT");
    InAnotherProcess([&] { return QFile::remove(folder + "UNO.DAT"); });
    EXPECT_FALSE(FileExists(folder + "uno.dat"));
}

// A folder removed and made again under the same name is another folder: nothing of the old one's
// table is kept.
TEST_P(FolderListingsTest, AFolderMadeAnewIsListedAnew)
{
    const QString year = DataFolder + "Anno";
    ASSERT_TRUE(QDir().mkpath(year));
    ASSERT_TRUE(Touch(year + "/VECCHIO.TXT"));
    EXPECT_EQ(FindExistingPath(year + "/vecchio.txt"), year + "/VECCHIO.TXT");
    InAnotherProcess([&] { return QDir(year).removeRecursively() && QDir().mkpath(year) && Touch(year + "/NUOVO.TXT"); });
    EXPECT_FALSE(FileExists(year + "/vecchio.txt"));
    EXPECT_EQ(FindExistingPath(year + "/nuovo.txt"), year + "/NUOVO.TXT");
}

INSTANTIATE_TEST_SUITE_P(ByReportsAndByChangeTimes, FolderListingsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ByReports") : std::string("ByChangeTimes");
                         });

}  // namespace
}  // namespace zel
