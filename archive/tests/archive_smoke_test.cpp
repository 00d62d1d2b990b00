#include "testsupport/program_folder_fixture.h"

#include <QFileInfo>

namespace zel {
namespace {

using ArchiveFolderTest = test::ProgramFolderTest;

// The archive test program runs in its own folder like every other.
TEST_F(ArchiveFolderTest, EachTestHasItsOwnProgramFolder)
{
    writeFile("Dati/Archivi/probe.txt", "x");
    EXPECT_TRUE(QFileInfo(path("Dati/Archivi/probe.txt")).isFile());
}

}  // namespace
}  // namespace zel
