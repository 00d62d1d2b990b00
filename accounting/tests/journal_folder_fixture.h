#pragma once

// The fixture of the journal tests: a program folder with its archive folder, which also holds the
// journal, and the system parameters at their defaults.

#include "archive/system_parameters.h"
#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

namespace zel::test {

class JournalFolderTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
    }
};

}  // namespace zel::test
