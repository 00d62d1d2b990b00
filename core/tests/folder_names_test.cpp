#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/program_folders.h"
#include "testsupport/hostile_names.h"
#include "testsupport/program_folder_fixture.h"

#include <QFileInfo>

namespace zel {
namespace {

using FolderNamesTest = test::ProgramFolderTest;

// Every hostile name is refused by the one routine, and a path built from it is none or stays in the
// folder; nothing is made anywhere by asking.
TEST_F(FolderNamesTest, HostileNamesAreRefusedAndNeverLeaveTheFolder)
{
    const QString folder = path("Dati/Archivi");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = QFileInfo(QDir(base()).absolutePath()).absolutePath();
    // The error counter the first refusal lays down.
    EXPECT_FALSE(CheckNameInsideFolder(QStringLiteral("PRN")));
    const QStringList before = test::FolderTree(outside);
    for (const QString& name : test::HostileFileNames(outside)) {
        SCOPED_TRACE(test::Printable(name));
        EXPECT_FALSE(FolderNameRefusal(name).isEmpty());
        EXPECT_FALSE(IsNameInsideFolder(name));
        EXPECT_EQ(PathInsideFolder(folder, name), QString());
        EXPECT_EQ(PathInsideFolder(folder, name, QStringLiteral(".A1K")), QString());
        // Kept inside: the last part when that is a name of the folder, else "_".
        const QString kept = NameKeptInsideFolder(name);
        EXPECT_TRUE(IsNameInsideFolder(kept)) << test::Printable(kept);
        EXPECT_EQ(QFileInfo(BuildFilePath(folder, kept)).absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_EQ(FileNameInsideFolder(name), kept);
        // The refusal is shown with the name.
        dialogs().Clear();
        EXPECT_EQ(CheckedPathInsideFolder(folder, name), QString());
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts().first().contains("Nome file \"" + name + "\" non valido"))
            << dialogs().texts().first().toStdString();
    }
    EXPECT_EQ(test::TreeChanges(before, test::FolderTree(outside)), "");
}

TEST_F(FolderNamesTest, NamesOfTheFolderAreKept)
{
    const QString folder = path("Dati/Archivi");
    for (const QString& name : {QStringLiteral("CLIENTI"), QStringLiteral("Fattura.Pdp"), QStringLiteral("A_Categoria A"),
                                QStringLiteral("x.y"), QStringLiteral("IT01234567890_00A1B.xml"), QStringLiteral("Console"),
                                QStringLiteral("CONTATTI"), QStringLiteral("COM10"), QStringLiteral("LPT"),
                                QStringLiteral("Nulla.txt"), QStringLiteral(".Archivi"), QString(255, QLatin1Char('a'))}) {
        SCOPED_TRACE(test::Printable(name));
        EXPECT_EQ(FolderNameRefusal(name), QString());
        EXPECT_EQ(PathInsideFolder(folder, name), BuildFilePath(folder, name));
        EXPECT_EQ(NameKeptInsideFolder(name), name);
    }
    // Blanks around a name are not part of it; a blank name is none.
    EXPECT_EQ(PathInsideFolder(folder, QStringLiteral(" CLIENTI ")), BuildFilePath(folder, QStringLiteral("CLIENTI")));
    EXPECT_EQ(PathInsideFolder(folder, QStringLiteral("CLIENTI"), QStringLiteral(".A1R")),
              BuildFilePath(folder, QStringLiteral("CLIENTI.A1R")));
    EXPECT_EQ(PathInsideFolder(folder, QStringLiteral("   ")), QString());
    // A name of 255 characters is refused once its extension makes it longer.
    EXPECT_EQ(PathInsideFolder(folder, QString(255, QLatin1Char('a')), QStringLiteral(".A1K")), QString());
    // A name read with a folder keeps its last part.
    EXPECT_EQ(NameKeptInsideFolder(QStringLiteral("../../../evilarch")), QStringLiteral("evilarch"));
    EXPECT_EQ(NameKeptInsideFolder(QStringLiteral("C:\\Ditta\\CLIENTI.A1K")), QStringLiteral("CLIENTI.A1K"));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

// No path is no file: the file layer opens and makes nothing for it, in no folder.
TEST_F(FolderNamesTest, TheFileLayerMakesNothingAtNoPath)
{
    const QStringList before = test::FolderTree(QDir::currentPath());
    {
        TextFile text;
        EXPECT_FALSE(text.OpenRewrite(QString()));
        EXPECT_EQ(TakeIOResult(), kIoPathNotFound);
        EXPECT_FALSE(text.OpenAppendOrCreate(QString()));
        EXPECT_EQ(TakeIOResult(), kIoPathNotFound);
        BinaryFile binary;
        EXPECT_FALSE(binary.Create(QString()));
        EXPECT_EQ(TakeIOResult(), kIoPathNotFound);
        FileReplacement replacement;
        EXPECT_FALSE(replacement.Open(QString()));
        EXPECT_EQ(TakeIOResult(), kIoPathNotFound);
        EXPECT_FALSE(ReplaceFileContents(QString(), "x"));
        TakeIOResult();
    }
    EXPECT_EQ(test::TreeChanges(before, test::FolderTree(QDir::currentPath())), "");
}

}  // namespace
}  // namespace zel
