/*
 * Checks that a registered global returns to its start value and that the fixture works in a
 * folder of its own, which disappears when the test ends.
 */
#include "core/global_state.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace zel {
namespace {

int g_counter = 0;
// Registered during static initialisation; ResetRegisteredState runs the lambda later.
StateResetRegistration g_counterReset([] { g_counter = 0; });

using GlobalStateTest = test::ProgramFolderTest;

TEST_F(GlobalStateTest, FixtureGivesAFreshFolderAndResetsState)
{
    EXPECT_EQ(g_counter, 0);
    g_counter = 5;
    writeFile("Dati/sample.dat", "abc\r\n");
    EXPECT_EQ(readFile("Dati/sample.dat"), QByteArray("abc\r\n"));
    // The folder is the test's working folder, and its temporary folder is its own, beside it.
    EXPECT_EQ(QDir::currentPath() + "/", base());
    EXPECT_NE(QDir::tempPath() + "/", base());
    // QDir drops the trailing slash of base(); with it, QFileInfo would give the folder itself
    // instead of its parent.
    EXPECT_EQ(QFileInfo(QDir::tempPath()).absolutePath(), QFileInfo(QDir(base()).absolutePath()).absolutePath());
    ResetRegisteredState();
    EXPECT_EQ(g_counter, 0);
}

TEST(GlobalStateFixture, FolderIsRemovedAfterTheTest)
{
    QString kept;
    {
        // TestBody is pure virtual in the base, so a stub is needed to create the object; start
        // and finish open up the protected steps.
        struct Probe : test::ProgramFolderTest {
            void TestBody() override {}
            void start() { SetUp(); }
            void finish() { TearDown(); }
            QString folder() const { return base(); }
        } probe;
        probe.start();
        kept = probe.folder();
        EXPECT_TRUE(QFileInfo(kept).isDir());
        probe.finish();
    }
    EXPECT_FALSE(QFileInfo(kept).exists());
}

}  // namespace
}  // namespace zel
