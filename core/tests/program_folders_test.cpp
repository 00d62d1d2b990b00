/*
 * Checks the helpers that join, split and resolve file and folder names, and those that rename,
 * copy, append to and find files on disk. Stored Windows paths go in with backslashes and come out
 * of the joining helpers with forward slashes, and a folder that starts with a dot is resolved
 * against the data folder. The expected values are built from the folder globals that the fixture
 * points inside its test folder, so each test depends on that setup having run. Warnings and beeps
 * are recorded by dialogs(), which lets a test check that a call stayed silent as well as what it
 * returned.
 */
#include "core/clock.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

namespace zel {
namespace {

using ProgramFoldersTest = test::ProgramFolderTest;

TEST_F(ProgramFoldersTest, FixtureSetsTheFolderGlobalsInsideTheTestFolder)
{
    // Each of these globals ends with a slash, which is why the tests can append a bare name to
    // them, as in DataFolder + "Temp".
    EXPECT_EQ(BaseFolder, base());
    EXPECT_EQ(ProgramFolder, base());
    EXPECT_EQ(DataFolder, base() + "Dati/");
    EXPECT_EQ(SysFolder, base() + "Dati/Sys/");
    EXPECT_EQ(OtherFilesFolder, base() + "Altri/");
    EXPECT_EQ(TempFolder, base() + "Altri/Tmp/");
    EXPECT_TRUE(QDir(SysFolder).exists());
    EXPECT_TRUE(QDir(TempFolder).exists());
}

TEST_F(ProgramFoldersTest, BuildFilePathJoinsAsStoredWindowsPathsExpect)
{
    struct Case {
        QString folder;
        QString name;
        QString expected;  // "@" stands for the data folder
    };
    // With an empty folder the name goes under the data folder unless it is already full: a drive
    // path, a server path or one with a leading slash comes back alone. With a folder given, the
    // name is always appended, and exactly one slash is put between the two whether or not the
    // folder already ends in a separator.
    const Case cases[] = {
        {"", "Clienti.A1R", "@Clienti.A1R"},
        {"", "C:\\x\\y.txt", "C:/x/y.txt"},
        {"", "\\\\server\\x.txt", "//server/x.txt"},
        {"", "/abs/y.txt", "/abs/y.txt"},
        {"", "Sub\\Clienti.A1R", "@Sub/Clienti.A1R"},
        {".Archivi", "Clienti.A1R", "@Archivi/Clienti.A1R"},
        {".Archivi\\Pdf", "a.pdf", "@Archivi/Pdf/a.pdf"},
        {"C:\\Ditta\\", "a.txt", "C:/Ditta/a.txt"},
        {"C:\\Ditta", "a.txt", "C:/Ditta/a.txt"},
        {"C:\\Ditta", "Sub\\a.txt", "C:/Ditta/Sub/a.txt"},
        // A folder never lets a full file name through: the name is appended as it stands.
        {"C:\\Ditta", "D:\\b.txt", "C:/Ditta/D:/b.txt"},
    };
    for (const Case& c : cases) {
        QString expected = c.expected;
        // The data folder is known only at run time, so the mark is replaced here. Cases without
        // the mark pass through unchanged and expect an absolute path.
        expected.replace("@", DataFolder);
        EXPECT_EQ(BuildFilePath(c.folder, c.name), expected) << c.folder.toStdString() << " + " << c.name.toStdString();
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ProgramFoldersTest, BlankFileNameWarnsOnceAndBecomesTemp)
{
    // A name of spaces only counts as blank. The path uses forward slashes, but the warning quotes
    // the folder just as it was passed, backslash included.
    EXPECT_EQ(BuildFilePath("C:\\Ditta", "  "), "C:/Ditta/Temp");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Attenzione: Nome File Vuoto \"C:\\Ditta\"");
    EXPECT_EQ(dialogs().last().request.picture, DomandPicture::Warning);
    EXPECT_EQ(dialogs().beeps(), 1);

    dialogs().Clear();
    EXPECT_EQ(BuildFilePath("", ""), DataFolder + "Temp");
    // A lone dot leaves nothing after the data folder mark, so it is treated like a blank name: it
    // gives Temp and brings the second of the two warnings counted below.
    EXPECT_EQ(ResolveDataRelativePath("."), DataFolder + "Temp");
    EXPECT_EQ(dialogs().shown().size(), 2u);

    dialogs().Clear();
    // This variant reports a blank name through its empty result, so the caller has to check for
    // it; no dialog appears.
    EXPECT_EQ(BuildFilePathOrEmpty("C:\\Ditta", " "), "");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ProgramFoldersTest, KeepFullNameDiffersOnlyForSeparatorsAndColons)
{
    // A name that holds a separator is returned alone and the folder is dropped, whereas
    // BuildFilePath would give C:/Ditta/Sub/a.txt.
    EXPECT_EQ(BuildFilePathKeepFullName("C:\\Ditta", "Sub\\a.txt"), "Sub/a.txt");
    EXPECT_EQ(BuildFilePathKeepFullName("C:\\Ditta", "a.txt"), "C:/Ditta/a.txt");
    // A colon without a separator does not make the name full here, so it still goes under the
    // data folder.
    EXPECT_EQ(BuildFilePathKeepFullName("", "C:a.txt"), DataFolder + "C:a.txt");
    EXPECT_EQ(BuildFilePathKeepFullName("", "a.txt"), DataFolder + "a.txt");
    EXPECT_EQ(BuildFilePathKeepFullName(".Archivi", "a.txt"), DataFolder + "Archivi/a.txt");
    // The relative folder stays relative, and this blank name is the only call in the test that
    // warns.
    EXPECT_EQ(BuildFilePathKeepFullName("x", " "), "x/Temp");
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(ProgramFoldersTest, DataRelativePathsRoundTrip)
{
    EXPECT_EQ(MakeDataRelativePathAlways(DataFolder + "Archivi"), ".Archivi");
    EXPECT_EQ(MakeDataRelativePathAlways(DataFolder + "Archivi/Pdf"), ".Archivi/Pdf");
    EXPECT_EQ(ResolveDataRelativePath(".Archivi"), DataFolder + "Archivi");
    // The data folder is matched ignoring case, while the rest of the path keeps its own letters.
    EXPECT_EQ(MakeDataRelativePathAlways(DataFolder.toUpper() + "Archivi"), ".Archivi");
    // The data folder itself becomes an empty string and not a lone dot, which would resolve to
    // the Temp file with a warning.
    EXPECT_EQ(MakeDataRelativePathAlways(DataFolder), "");
    EXPECT_EQ(MakeDataRelativePathAlways("/altrove/Archivi"), "/altrove/Archivi");
    EXPECT_EQ(MakeDataRelativePath(DataFolder + "Archivi", false), DataFolder + "Archivi");

    DataFolder.clear();  // before the workspace start nothing is made relative
    // An empty data folder is a prefix of every string, so without a special case this path would
    // come back with a dot in front.
    EXPECT_EQ(MakeDataRelativePathAlways("/altrove/Archivi"), "/altrove/Archivi");
}

TEST_F(ProgramFoldersTest, FolderJoinsAndParts)
{
    EXPECT_EQ(JoinFolderAndName("", "a.txt"), "a.txt");
    EXPECT_EQ(JoinFolderAndName("C:\\x", "a.txt"), "C:/x/a.txt");
    EXPECT_EQ(JoinSysFolder("zeSys.dat"), SysFolder + "zeSys.dat");
    // Empty stays empty; adding the slash anyway would turn "no folder" into the root folder.
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("Dati\\"), "Dati/");
    EXPECT_EQ(AddTrailingBackslash("Dati"), "Dati/");
    EXPECT_EQ(ParentFolderOf("C:\\a\\b"), "C:/a/");
    // A trailing separator does not count as a level: both spellings of the folder have the same
    // parent.
    EXPECT_EQ(ParentFolderOf("C:\\a\\b\\"), "C:/a/");
    EXPECT_EQ(ParentFolderOf("file.txt"), "");
    EXPECT_EQ(JoinSubfolderName(".Archivi", "Pdf"), DataFolder + "Archivi/Pdf");
    EXPECT_EQ(JoinSubfolderName("", "Pdf"), "Pdf");
    EXPECT_EQ(JoinSubfolderName("C:\\x\\", "\\Pdf"), "C:/x//Pdf");
    EXPECT_EQ(GetXmlSubfolder("C:\\x"), "C:/x/Xml");
    EXPECT_EQ(ResolveFolderOrDataFolder(" "), DataFolder);
    EXPECT_EQ(GetSysFolderResolved(), SysFolder);
    // The folder of the file wins over the folder argument, which is used only when the file name
    // is empty. When both are empty the data folder is the last resort.
    EXPECT_EQ(ResolveFileFolder(".Archivi", "C:\\y\\f.txt"), "C:/y/");
    EXPECT_EQ(ResolveFileFolder(".Archivi", ""), DataFolder + "Archivi");
    EXPECT_EQ(ResolveFileFolder("", ""), DataFolder);
    EXPECT_EQ(FolderOfFileOrDefault("", "D"), "D");
    // The default serves only an empty file name. A name without a folder means the data folder,
    // not the default.
    EXPECT_EQ(FolderOfFileOrDefault("f.txt", "D"), DataFolder);
    // The check is made on the resolved folder, Dati/Sys/, but the result is the text as it was
    // passed, with its dot, so it can still be stored in relative form.
    EXPECT_EQ(FolderIfExists(".Sys", "D"), ".Sys");
    EXPECT_EQ(FolderIfExists(".Manca", "D"), "D");
    EXPECT_EQ(ExtractFileNamePart("C:\\a\\b.txt"), "b.txt");
    EXPECT_EQ(ExtractFolderPart("C:\\a\\b.txt"), "C:/a");
    // The slash of the root is kept, since cutting it off would leave an empty folder.
    EXPECT_EQ(ExtractFolderPart("/b.txt"), "/");
    EXPECT_EQ(BuildViewerHtmlName("C:\\a\\IT01.xml", "P"), "C:/a/Visualizza_P _IT01.html");
    EXPECT_EQ(BuildViewerHtmlName("IT01.xml", ""), DataFolder + "Visualizza_IT01.html");
    // Only the base name of the second argument is used: its folder C:/a and its extension txt are
    // both dropped.
    EXPECT_EQ(BuildFilePathWithExtension(".Archivi", "C:\\a\\Listino.txt", "tab"), DataFolder + "Archivi/Listino.tab");
}

TEST_F(ProgramFoldersTest, ExtensionRule)
{
    struct Case {
        QString name;
        // The position of the dot counted from 1, with 0 for no extension. In "Conti.Dat" the dot
        // is the sixth character.
        int dot;
        QString extension;
        QString withoutExtension;
    };
    // An extension has at most 7 characters: "1234567" is accepted, while "estensione", with 10,
    // leaves the name whole. A final dot is found and removed although the extension after it is
    // empty.
    const Case cases[] = {
        {"Archivio.Clienti.A1R", 17, "A1R", "Archivio.Clienti"},
        {"Conti.Dat", 6, "Dat", "Conti"},
        {"nome.estensione", 0, "", "nome.estensione"},
        {"nome.1234567", 5, "1234567", "nome"},
        {"abc", 0, "", "abc"},
        {"abc.", 4, "", "abc"},
        {"", 0, "", ""},
        // Only the last path component can hold the extension.
        {"C:\\a.b\\file", 0, "", "C:\\a.b\\file"},
        {"C:/a.b/file", 0, "", "C:/a.b/file"},
        {"C:\\a.b\\file.txt", 12, "txt", "C:\\a.b\\file"},
        {"a.b\\.x", 5, "x", "a.b\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindExtensionDot(c.name), c.dot) << c.name.toStdString();
        EXPECT_EQ(GetExtension(c.name), c.extension) << c.name.toStdString();
        EXPECT_EQ(RemoveExtension(c.name), c.withoutExtension) << c.name.toStdString();
    }
    EXPECT_EQ(GetExtensionOrDefault("abc", "txt"), "txt");
    EXPECT_EQ(ReplaceExtension("Fattura.xml", "html"), "Fattura.html");
    EXPECT_EQ(ReplaceExtension("Fattura", "html"), "Fattura.html");
    // A blank name never gains an extension, and spaces come back as an empty string, so no file
    // called just ".html" can result.
    EXPECT_EQ(ReplaceExtension("", "html"), "");
    EXPECT_EQ(ReplaceExtension("  ", "html"), "");
    EXPECT_EQ(AddExtensionIfMissing("Listino", "tab"), "Listino.tab");
    EXPECT_EQ(AddExtensionIfMissing("Listino.tab", "txt"), "Listino.tab");
    EXPECT_EQ(AddExtensionIfMissing("", "tab"), "");
    // The platform's rule looks past the 7-character limit but not past a folder.
    EXPECT_EQ(ChangeExtension("nome.estensione", "txt"), "nome.txt");
    EXPECT_EQ(ChangeExtension("C:\\a.b\\nome", "txt"), "C:\\a.b\\nome.txt");
    EXPECT_EQ(ExtractBaseName("C:\\a\\Clienti.A1R"), "Clienti");
    EXPECT_EQ(ExtractBaseName("Arch.Clienti.A1R"), "Arch.Clienti");
    EXPECT_EQ(ExtractBaseName("C:\\a.b\\file"), "file");
    EXPECT_EQ(ExtractBaseName("C:\\Ditta.2024\\Fattura"), "Fattura");
    EXPECT_EQ(ReplaceExtension("C:\\a.b\\file", "pdf"), "C:\\a.b\\file.pdf");
    EXPECT_EQ(BuildFilePathWithExtension("C:\\x", "C:\\a.b\\file", "tab"), "C:/x/file.tab");
    // Both extensions go, not just the last, and the accented letter is dropped rather than
    // replaced by a plain one.
    EXPECT_EQ(ExtractBaseNameClean("C:\\a\\Città Nuova.tar.gz"), "Citt Nuova");
    // Spaces at the ends are removed but inner ones are not merged: dropping the ampersand leaves
    // two spaces between the words.
    EXPECT_EQ(KeepFileNameChars("  Rossi & Figli, s.r.l. è_ok-1 \t"), "Rossi  Figli srl _ok-1");
}

TEST_F(ProgramFoldersTest, RenameRefusesNamesEqualIgnoringCase)
{
    writeFile("Dati/a.txt", "uno\r\n");
    // File lookups ignore case, so the two names stand for one file. The rename is refused and the
    // file keeps its name and content.
    EXPECT_FALSE(RenameFileReplacing(JoinDataFolder("a.txt"), JoinDataFolder("A.TXT")));
    EXPECT_EQ(readFile("Dati/a.txt"), "uno\r\n");
    EXPECT_FALSE(fileExists("Dati/A.TXT"));

    writeFile("Dati/b.txt", "due\r\n");
    // An existing target is no obstacle: its content "due" is replaced by that of the source.
    EXPECT_TRUE(RenameFileReplacing(JoinDataFolder("a.txt"), JoinDataFolder("b.txt")));
    EXPECT_FALSE(fileExists("Dati/a.txt"));
    EXPECT_EQ(readFile("Dati/b.txt"), "uno\r\n");

    EXPECT_FALSE(RenameFileReplacing(JoinDataFolder("manca.txt"), JoinDataFolder("c.txt")));
    EXPECT_TRUE(RenameFileExtension(JoinDataFolder("b.txt"), "bak"));
    EXPECT_TRUE(fileExists("Dati/b.bak"));
}

TEST_F(ProgramFoldersTest, CopyTextFileLinesNeverTruncatesItsSource)
{
    // The mixed line ends and the unfinished last line show that the copy works by lines: each one
    // is written with CR LF, the last included.
    writeFile("Dati/a.txt", "uno\r\ndue\nlast");
    const QString source = JoinDataFolder("a.txt");
    // The names are compared without outer spaces and ignoring case, so this counts as copying a
    // file onto itself and is refused.
    EXPECT_FALSE(CopyTextFileLines(source, " " + source.toUpper() + " "));
    EXPECT_EQ(readFile("Dati/a.txt"), "uno\r\ndue\nlast");

    // The same file under another spelling is read before it is rewritten.
    EXPECT_TRUE(CopyTextFileLines(source, DataFolder + "./a.txt"));
    EXPECT_EQ(readFile("Dati/a.txt"), "uno\r\ndue\r\nlast\r\n");

    EXPECT_TRUE(CopyTextFileLines(source, JoinDataFolder("b.txt")));
    EXPECT_EQ(readFile("Dati/b.txt"), "uno\r\ndue\r\nlast\r\n");
    EXPECT_FALSE(CopyTextFileLines(JoinDataFolder("manca.txt"), JoinDataFolder("c.txt")));
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(fileExists("Dati/c.txt"));
    EXPECT_FALSE(CopyTextFileLines(source, base() + "Manca/c.txt"));
    EXPECT_EQ(TakeIOResult(), 0);  // the copy leaves no pending code behind
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ProgramFoldersTest, AppendLineWritesWindows1252WithStampAndStaysSilentOnFailure)
{
    // The stamp comes from the program clock, so it has to be pinned for the bytes to be
    // predictable.
    PinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
    const QString file = JoinSysFolder("Lista.txt");
    AppendLineToTextFile(QString::fromUtf8("€ àèéìòù"), file, false);
    AppendLineToTextFile("riga", file, true);
    // In Windows-1252 the euro sign is byte 0x80; Latin-1 has no code for it, so this character
    // tells the two encodings apart.
    EXPECT_EQ(readFile("Dati/Sys/Lista.txt"),
              QByteArray("\x80 \xE0\xE8\xE9\xEC\xF2\xF9\r\n05/03/2024 09:07:03 - riga\r\n"));

    // The folder does not exist and is not created. The line is lost without a dialog or a pending
    // code, so callers get no sign of it.
    AppendLineToTextFile("x", base() + "Manca/Lista.txt", false);
    EXPECT_FALSE(fileExists("Manca/Lista.txt"));
    EXPECT_EQ(TakeIOResult(), 0);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ProgramFoldersTest, ExistingFilesAreFoundIgnoringCase)
{
    // The names on disk are upper case while the path asked for is mixed, in the folder as well as
    // in the file.
    writeFile("Dati/ARCHIVI/CLIENTI.A1R", "abc");
    const QString asked = BuildFilePath(".Archivi", "Clienti.A1R");
    EXPECT_TRUE(FileExists(asked));
    EXPECT_EQ(GetFileSizeByName(asked), 3);
    // A missing file has size 0, so this result alone cannot tell it from an empty one.
    EXPECT_EQ(GetFileSizeByName(JoinDataFolder("manca")), 0);
    EXPECT_FALSE(GetFileDateText(asked).isEmpty());
    EXPECT_EQ(GetFileDateText(JoinDataFolder("manca")), "");

    // A rewrite of an existing file keeps its name on disk rather than making a twin.
    TextFile out;
    ASSERT_TRUE(out.OpenRewrite(asked));
    out.WriteLine("nuovo");
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(readFile("Dati/ARCHIVI/CLIENTI.A1R"), "nuovo\r\n");
    EXPECT_FALSE(fileExists("Dati/ARCHIVI/Clienti.A1R"));

    // A new file is created with the exact name asked for, in the existing folder.
    ASSERT_TRUE(out.OpenRewrite(BuildFilePath(".Archivi", "Fornitori.A2R")));
    ASSERT_TRUE(out.Close());
    EXPECT_TRUE(fileExists("Dati/ARCHIVI/Fornitori.A2R"));

    DeleteFileIfExists(asked);
    EXPECT_FALSE(fileExists("Dati/ARCHIVI/CLIENTI.A1R"));
}

TEST_F(ProgramFoldersTest, CheckUpdateFolderWarnsOnlyForAnotherFolder)
{
    CheckUpdateFolder(base());
    // Neither letter case nor a missing final slash makes it another folder.
    CheckUpdateFolder(base().chopped(1).toUpper());
    EXPECT_TRUE(dialogs().shown().empty());
    CheckUpdateFolder("/altrove");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    // The message names the program's own folder, the one to be chosen, not the folder that was
    // passed.
    EXPECT_EQ(dialogs().last().request.text,
              QString::fromUtf8("Attenzione: Selezionare la seguente cartella durante l’aggiornamento: ") + base());
}

}  // namespace
}  // namespace zel
