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

// A relative path read from a file or a record (a posting's sheet, a list) stays in its folder by the
// same rule, whatever the separators; a link in a file's own place that leads out of the folder is
// refused as ".." is, while a linked folder on the way (a second station's archives) is followed.
TEST_F(FolderNamesTest, RelativePathsFromDataStayInTheirFolder)
{
    const QString folder = path("Dati");
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/Anno_2025")));
    ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    writeFile("Fuori/x.dat", "fuori");
    const QString outside = QFileInfo(path("Fuori")).absoluteFilePath();
    ASSERT_TRUE(QFile::link(outside, path("Dati/Archivi/Uscita")));
    ASSERT_TRUE(QFile::link(outside + "/x.dat", path("Dati/Archivi/Legato.dat")));
    ASSERT_TRUE(QFile::link(outside + "/nuovo.dat", path("Dati/Archivi/Pendente.dat")));
    struct Case {
        QString relative;
        const char* landsAt;  // "" when refused
    };
    std::vector<Case> cases = {
        {"Archivi/Anno_2025/Giornale.dat", "Dati/Archivi/Anno_2025/Giornale.dat"},
        {"Archivi\\Anno_2025\\Giornale.dat", "Dati/Archivi/Anno_2025/Giornale.dat"},
        {"Archivi\\\\Nuovo.dat", "Dati/Archivi/Nuovo.dat"},
        {"Archivi/Nuova cartella/x.dat", "Dati/Archivi/Nuova cartella/x.dat"},
        {"Archivi\\..\\..\\..\\x", ""},
        {"Archivi/../../../x", ""},
        {"Archivi/./x", ""},
        {"..\\x", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share\\x", ""},
        {"C:\\Zel\\Dati\\x", ""},
        {"C:x", ""},
        {"Archivi/" + QString(300, QLatin1Char('a')), ""},
        {"Archivi/CON", ""},
        {"Archivi/Uscita/x.dat", "Dati/Archivi/Uscita/x.dat"},
        {"Archivi/Uscita/nuovo.dat", "Dati/Archivi/Uscita/nuovo.dat"},
        {"Archivi/Uscita/../x.dat", ""},
        {"Archivi/Legato.dat", ""},
        {"Archivi/Pendente.dat", ""},
        {"", ""},
    };
    for (const QString& name : test::HostileFileNames(outside))
        cases.push_back({name, ""});
    const QStringList before = test::FolderTree(base());
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Printable(c.relative));
        QString refusal;
        const QString found = RelativePathInsideFolder(folder, c.relative, &refusal);
        if (*c.landsAt) {
            EXPECT_EQ(found, NativePath(path(c.landsAt)));
            EXPECT_EQ(refusal, QString());
        } else {
            EXPECT_EQ(found, QString());
            EXPECT_FALSE(refusal.isEmpty());
        }
    }
    // A refusal is logged by the file, the field and the value.
    EXPECT_EQ(CheckedRelativePath(folder, "Archivi\\..\\..\\x", "Prova.PsN", "Foglio"), QString());
    const QString log = QString::fromLatin1(readFile("Altri/Tmp/ErrArch.txt"));
    EXPECT_TRUE(log.contains("Prova.PsN") && log.contains("Foglio") && log.contains("Archivi\\..\\..\\x"))
        << log.toStdString();
    // Names of one folder: a link out of it is refused and shown by name.
    dialogs().Clear();
    EXPECT_EQ(CheckedPathInsideFolder(path("Dati/Archivi"), "Legato.dat"), QString());
    EXPECT_EQ(dialogs().texts().size(), 1);
    EXPECT_EQ(CheckedNameInFolder(path("Dati/Archivi"), "Legato.dat", "ListaNfPfc.dat", "Nome"), QString());
    EXPECT_EQ(CheckedNameInFolder(path("Dati/Archivi"), "Tracciato.pfc", "ListaNfPfc.dat", "Nome"),
              BuildFilePath(path("Dati/Archivi"), "Tracciato.pfc"));
    // Nothing made anywhere by asking; the outside file as it was.
    // (but the log and the error counter the messages lay down)
    QStringList after = test::FolderTree(base());
    QStringList expected = before;
    for (const char* laid : {"Altri/Tmp/ErrArch.txt", "Dati/Sys/ErrorNumGlobal.tmp"}) {
        after.removeAll(laid);
        expected.removeAll(laid);
    }
    EXPECT_EQ(test::TreeChanges(expected, after), "");
    EXPECT_EQ(readFile("Fuori/x.dat"), "fuori");
}

// A second station's archive folder is the first one's, linked; the whole folder may be reached
// through a link (a linked home): its files are its files, and only a link in a file's own place
// that leads out is refused.
TEST_F(FolderNamesTest, LinkedArchiveAndDataFoldersKeepTheirFiles)
{
    ASSERT_TRUE(QDir().mkpath(path("Prima/Dati/Archivi/Anno_2025")));
    ASSERT_TRUE(QDir().mkpath(path("Seconda/Dati")));
    writeFile("Prima/Dati/Archivi/Anno_2025/Giornale.dat", "righe");
    writeFile("Fuori.dat", "fuori");
    const QString shared = QFileInfo(path("Prima/Dati/Archivi")).absoluteFilePath();
    ASSERT_TRUE(QFile::link(shared, path("Seconda/Dati/Archivi")));
    ASSERT_TRUE(QFile::link(QFileInfo(path("Seconda")).absoluteFilePath(), path("Casa")));
    ASSERT_TRUE(QFile::link(QFileInfo(path("Fuori.dat")).absoluteFilePath(), path("Prima/Dati/Archivi/Legato.dat")));
    for (const char* data : {"Seconda/Dati", "Casa/Dati"}) {
        SCOPED_TRACE(data);
        const QString folder = path(data);
        for (const char* relative : {"Archivi/Anno_2025/Giornale.dat", "Archivi\\Anno_2025\\Nuovo.dat", "Archivi/Nuovo.dat"}) {
            SCOPED_TRACE(relative);
            QString refusal;
            EXPECT_EQ(RelativePathInsideFolder(folder, relative, &refusal),
                      NativePath(folder + "/" + QString::fromLatin1(relative).replace(u'\\', u'/')));
            EXPECT_EQ(refusal, QString());
        }
        EXPECT_EQ(RelativePathInsideFolder(folder, "Archivi/Legato.dat"), QString());
        EXPECT_EQ(CheckedPathInsideFolder(folder + "/Archivi", "Anno_2025"), BuildFilePath(folder + "/Archivi", "Anno_2025"));
        EXPECT_EQ(CheckedNameInFolder(folder, "Archivi", "Prova", "Nome"), BuildFilePath(folder, "Archivi"));
    }
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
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
