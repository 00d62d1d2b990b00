#pragma once

// A new program folder that the workspace opens as the program opens it: the archive folder of
// ArchiveFolderTest, the test folder as the program's own, and the workspace closed at the end.

#include "archive/tests/archive_folder_helpers.h"
#include "archive/workspace.h"

namespace zel::test {

class WorkspaceFolderTest : public ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        SetProgramFileFolderOverride(base());
    }

    void TearDown() override
    {
        CloseWorkspace();
        SetProgramFileFolderOverride(QString());
        ArchiveFolderTest::TearDown();
    }
};

}  // namespace zel::test
