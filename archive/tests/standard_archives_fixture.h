#pragma once

// An archive folder with the standard archives a new installation creates, one of them loaded as
// the program loads it, and the rows of a value table through the program's reader.

#include "archive/archive_load.h"
#include "archive/lookup_tables.h"
#include "archive/standard_archives.h"
#include "archive/tests/archive_folder_helpers.h"

#include <map>

namespace zel::test {

class StandardArchivesTest : public ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        ASSERT_EQ(CreateMissingStandardArchives(), 4);
    }

    void TearDown() override
    {
        FreeArchiveDescriptor(loaded);
        ArchiveFolderTest::TearDown();
    }

    // The archive of that kind and name loaded afresh into `loaded`.
    RecArchivio* loadArchive(Tarchivio kind, const QString& name)
    {
        FreeArchiveDescriptor(loaded);
        NewArchiveDescriptor(loaded, kind, name);
        EXPECT_TRUE(LoadArchive(loaded.get(), name, false, true));
        return loaded.get();
    }

    // The rows of a table: value -> comment.
    static std::map<QString, QString> rowsOf(const QString& table)
    {
        LoadLookupTable(GetLookupTablePath(table, false), false);
        const LookupTableModel& model = LoadedLookupTable();
        std::map<QString, QString> rows;
        for (int row = 1; row <= model.lastUsedRow(); ++row)
            rows[model.value(row)] = model.comment(row);
        return rows;
    }

    ArchiveDescriptor loaded;
};

}  // namespace zel::test
