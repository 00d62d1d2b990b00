// Names that come from a file or from the user, of every kind that becomes a path: a hostile one is
// refused (or kept in its folder) before anything is made, and nothing appears outside the folder.
#include "archive/archive_load.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/folder_names.h"
#include "core/program_folders.h"
#include "documents/layout_file.h"
#include "output/module_layout.h"
#include "printing/column_list.h"
#include "printing/label_layout.h"
#include "shell/archive_duplicate.h"
#include "shell/article_import.h"
#include "shell/new_archive.h"
#include "testsupport/hostile_names.h"

#include <QFileInfo>

namespace zel {
namespace {

class HostileNameKindsTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        writeStructure("RUBRICA", {{"Nome", 1, 20}, {"Citta", 21, 20}}, 7, GetRecordClassOfLength(40));
        writeRecords("RUBRICA", GetRecordClassOfLength(40), {{1, "Rossi               Milano              "}},
                     APersonale78);
        writeFile("Dati/Archivi/RUBRICA.NCD", "ruoli\r\n");
        writeFile("Dati/Archivi/RUBRICA.DAT", "opzioni\r\n");
    }
    void TearDown() override
    {
        ContactsArchive.reset();
        ArchiveFolderTest::TearDown();
    }

    // A path that is none, or a file of the folder.
    static bool NoneOrInside(const QString& built, const QString& folder)
    {
        return built.isEmpty() || QFileInfo(built).absolutePath() == QFileInfo(folder).absoluteFilePath();
    }
};

TEST_F(HostileNameKindsTest, NoKindOfNameMakesAFileOutsideItsFolder)
{
    const QString archives = path("Dati/Archivi");
    const QString outside = QFileInfo(QDir(base()).absolutePath()).absolutePath();
    // The error counter the first refusal lays down.
    EXPECT_FALSE(CheckNameInsideFolder("PRN"));
    const QStringList before = test::FolderTree(outside);
    for (const QString& name : test::HostileFileNames(outside)) {
        SCOPED_TRACE(test::Printable(name));
        // Archive and structure names: a typed one is refused before a file is moved or made.
        EXPECT_FALSE(RenameUserArchive("RUBRICA", name));
        QString made;
        EXPECT_FALSE(DuplicateUserArchive("RUBRICA", name, true, made));
        EXPECT_FALSE(CreateUserArchive(name, {{"Nome", 20}}));
        EXPECT_TRUE(NoneOrInside(StructureFilePath(name), archives));
        EXPECT_TRUE(NoneOrInside(ArchiveRecordFilePath(name), archives));
        // Layout, form and label names: none, or kept in the layout folder.
        EXPECT_TRUE(NoneOrInside(LayoutFilePath(name, "Pdp"), archives)) << LayoutFilePath(name, "Pdp").toStdString();
        EXPECT_EQ(ModuleLayoutPath(name), QString());
        EXPECT_FALSE(WriteModuleLayoutFile(name));
        EXPECT_EQ(LabelLayoutFilePath(name), QString());
        EXPECT_FALSE(WriteLabelLayoutFile(name));
        // Export targets and the import settings named by the user.
        EXPECT_EQ(ColumnListFilePath(name), QString());
        EXPECT_EQ(ArticleImportParameterPath(name), QString());
        EXPECT_FALSE(SaveArticleImportParameters(ArticleImportParameterPath(name), ArticleImportSetup{}));
    }
    EXPECT_EQ(test::TreeChanges(before, test::FolderTree(outside)), "");
    EXPECT_EQ(QDir(archives).entryList(QDir::Files, QDir::Name).join(u',').toStdString(),
              "RUBRICA.A1K,RUBRICA.A1R,RUBRICA.DAT,RUBRICA.NCD");
}

}  // namespace
}  // namespace zel
