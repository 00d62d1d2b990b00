#include "core/file_io.h"
#include "core/file_links.h"
#include "core/folder_listings.h"
#include "core/file_leftovers.h"
#include "core/own_file_contents.h"
#include "core/program_folders.h"
#include "core/windows1252.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel {
namespace {

using FileIoTest = test::ProgramFolderTest;

TEST(Windows1252, EveryByteDecodesAndEncodesBack)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = DecodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));  // euro, not a Latin-1 control character
    EXPECT_EQ(text[0x92], QChar(0x2019));
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[undefined], QChar(undefined)) << undefined;
    EXPECT_EQ(text[0xE0], QChar(0xE0));
    EXPECT_EQ(EncodeWindows1252(text), all);
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    const QString text = QString::fromUtf8("a\u0142b\U0001F600c€");
    EXPECT_EQ(EncodeWindows1252(text), QByteArray("a?b?c\x80"));
    EXPECT_EQ(EncodeWindows1252(QString(QChar(0xD800)) + "x"), QByteArray("?x"));
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("€ àèéìòù")), QByteArray("\x80 \xE0\xE8\xE9\xEC\xF2\xF9"));
}

// Every character of the Basic Multilingual Plane is written as the system's converter writes it.
TEST(Windows1252, EveryCharacterEncodesAsTheConverterDoes)
{
    iconv_t converter = iconv_open("WINDOWS-1252", "UTF-16LE");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    QString text;
    QByteArray expected;
    for (char32_t unit = 0x80; unit <= 0xFFFF; ++unit) {
        if (QChar::isSurrogate(unit))
            continue;
        char16_t in16 = char16_t(unit);
        char* in = reinterpret_cast<char*>(&in16);
        size_t inLeft = 2;
        char byte = 0;
        char* out = &byte;
        size_t outLeft = 1;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const bool converted = iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1) && outLeft == 0;
        const bool undefined = unit == 0x81 || unit == 0x8D || unit == 0x8F || unit == 0x90 || unit == 0x9D;
        text += QChar(char16_t(unit));
        expected += converted ? byte : undefined ? char(unit) : '?';
    }
    iconv_close(converter);
    EXPECT_EQ(EncodeWindows1252(text), expected);
    EXPECT_EQ(StorableWindows1252Text(QString::fromUtf8("d\u2019acciaio \u0142 \U0001F600")), QString::fromUtf8("d\u2019acciaio ? ?"));
}

TEST_F(FileIoTest, OpensReportTheWindowsCodes)
{
    TextFile file;
    EXPECT_FALSE(file.OpenRead(DataFolder + "manca.txt"));
    EXPECT_EQ(TakeIOResult(), kIoFileNotFound);
    EXPECT_EQ(TakeIOResult(), 0);  // reading clears it

    EXPECT_FALSE(file.OpenRead(DataFolder + "Manca/x.txt"));
    EXPECT_EQ(TakeIOResult(), kIoPathNotFound);

    // Linux says ENOENT for a create in a missing folder; the write check would take 2 as success.
    EXPECT_FALSE(file.OpenRewrite(DataFolder + "Manca/x.txt"));
    EXPECT_EQ(TakeIOResult(), kIoPathNotFound);
    BinaryFile binary;
    EXPECT_FALSE(binary.Create(DataFolder + "Manca/x.dat"));
    EXPECT_EQ(TakeIOResult(), kIoPathNotFound);

    EXPECT_FALSE(file.OpenRead(SysFolder));  // a folder is not a file
    EXPECT_EQ(TakeIOResult(), kIoAccessDenied);

    EXPECT_FALSE(file.OpenAppend(DataFolder + "manca.txt"));
    EXPECT_EQ(TakeIOResult(), kIoFileNotFound);

    ASSERT_TRUE(file.OpenAppendOrCreate(DataFolder + "nuovo.txt"));
    EXPECT_EQ(TakeIOResult(), 0);
}

// Root ignores file permissions, so as root the attempt runs in a child that has given up root. A
// writable file beside the read-only one shows that the child reaches the folder at all.
TEST_F(FileIoTest, ReadOnlyFileGivesAccessDenied)
{
    writeFile("Dati/ro.txt", "x");
    writeFile("Dati/rw.txt", "x");
    ::chmod(path("Dati/ro.txt").toLocal8Bit().constData(), 0444);
    ::chmod(path("Dati/rw.txt").toLocal8Bit().constData(), 0666);
    const auto attempt = [this] {
        TextFile writable;
        if (!writable.OpenRewrite(DataFolder + "rw.txt") || TakeIOResult() != 0)
            return 3;
        writable.Close();
        TextFile file;
        const bool opened = file.OpenRewrite(DataFolder + "ro.txt");
        return !opened && TakeIOResult() == kIoAccessDenied ? 0 : 1;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(attempt(), 0);
        return;
    }
    for (const char* folder : {"", "Dati"})
        ::chmod(path(folder).toLocal8Bit().constData(), 0755);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no privilege drop, 3: the folder is out of reach, 1: not access denied";
}

TEST_F(FileIoTest, TextLinesAcceptCrLfAndLoneLf)
{
    writeFile("Dati/t.txt", QByteArray("uno\r\ndue\n\r\nquattro\rx\r\n\x80nd"));
    TextFile file;
    ASSERT_TRUE(file.OpenRead(DataFolder + "t.txt"));
    QStringList lines;
    while (!file.AtEnd())
        lines << file.ReadLine();
    EXPECT_EQ(lines, (QStringList{"uno", "due", "", "quattro\rx", QString::fromUtf8("€nd")}));
    EXPECT_EQ(file.ReadLine(), "");

    writeFile("Dati/vuoto.txt", "");
    ASSERT_TRUE(file.OpenRead(DataFolder + "vuoto.txt"));
    EXPECT_TRUE(file.AtEnd());
}

TEST_F(FileIoTest, LongFilesCrossTheBuffer)
{
    TextFile out;
    ASSERT_TRUE(out.OpenRewrite(DataFolder + "lungo.txt"));
    for (int i = 0; i < 20000; ++i)
        out.WriteLine(QString("riga %1 àè").arg(i));
    ASSERT_TRUE(out.Close());
    TextFile in;
    ASSERT_TRUE(in.OpenRead(DataFolder + "lungo.txt"));
    int count = 0;
    while (!in.AtEnd()) {
        ASSERT_EQ(in.ReadLine(), QString("riga %1 àè").arg(count));
        ++count;
    }
    EXPECT_EQ(count, 20000);
}

// A line longer than many reads comes whole, and so do the lines around it; the last line without
// an end is a line; a small file is read as a large one.
TEST_F(FileIoTest, ALongLineIsReadWhole)
{
    const QByteArray longLine(300000, 'x');
    writeFile("Dati/lunga.txt", "prima\r\n" + longLine + "\r\nmezzo\n" + longLine + "\nultima");
    TextFile in;
    ASSERT_TRUE(in.OpenRead(DataFolder + "lunga.txt"));
    EXPECT_EQ(in.ReadRawLine(), "prima");
    EXPECT_EQ(in.ReadRawLine(), longLine);
    EXPECT_EQ(in.ReadLine(), "mezzo");
    EXPECT_EQ(in.ReadRawLine(), longLine);
    EXPECT_EQ(in.ReadLine(), "ultima");
    EXPECT_TRUE(in.AtEnd());

    writeFile("Dati/corta.txt", "uno\r\ndue");
    ASSERT_TRUE(in.OpenRead(DataFolder + "corta.txt"));
    EXPECT_EQ(in.ReadLine(), "uno");
    EXPECT_EQ(in.ReadLine(), "due");
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(FileIoTest, FailuresAfterTheOpenThrowAndTheFileIsClosed)
{
    writeFile("Dati/r.dat", "12345678");
    int fd = -1;
    try {
        BinaryFile file;
        ASSERT_TRUE(file.OpenReadWrite(DataFolder + "r.dat"));
        fd = file.handle();
        EXPECT_EQ(file.Size(), 8);
        file.Seek(4);
        EXPECT_EQ(file.Read(4), "5678");
        file.Seek(6);
        file.Read(4);  // past the end
        FAIL() << "no exception";
    } catch (const IoError& error) {
        EXPECT_EQ(error.path(), DataFolder + "r.dat");
    }
    struct stat st;
    EXPECT_NE(::fstat(fd, &st), 0);  // closed on the way out

    TextFile text;
    ASSERT_TRUE(text.OpenRead(DataFolder + "r.dat"));
    EXPECT_THROW(text.WriteLine("x"), IoError);
}

TEST_F(FileIoTest, BinaryWriteTruncateAndClose)
{
    BinaryFile file;
    ASSERT_TRUE(file.Create(DataFolder + "b.dat"));
    file.Write(QByteArray("abcdef"));
    file.Seek(2);
    file.Write(QByteArray("XY"));
    file.Truncate();
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(TakeIOResult(), 0);
    EXPECT_EQ(readFile("Dati/b.dat"), "abXY");
}

TEST_F(FileIoTest, PathMappingAndCaseInsensitiveLookup)
{
    EXPECT_EQ(NativePath("Dati\\Sys\\a.txt"), "Dati/Sys/a.txt");
    writeFile("Dati/Archivi/CLIENTI.A1R", "x");
    writeFile("Dati/Archivi/Città_Perù.Txt", "y");
    EXPECT_EQ(FindExistingPath(DataFolder + "archivi\\clienti.a1r"), DataFolder + "Archivi/CLIENTI.A1R");
    // Letters beyond ASCII are matched ignoring case as well.
    EXPECT_EQ(FindExistingPath(DataFolder + "archivi/CITTÀ_PERÙ.TXT"), DataFolder + "Archivi/Città_Perù.Txt");
    EXPECT_EQ(FindExistingPath(DataFolder + "archivi\\manca.a1r"), DataFolder + "archivi/manca.a1r");
    EXPECT_TRUE(FileExists(DataFolder + "ARCHIVI/clienti.A1R"));
    EXPECT_FALSE(FileExists(DataFolder + "Archivi"));
    EXPECT_TRUE(DirectoryExists(DataFolder + "ARCHIVI"));
    EXPECT_FALSE(DirectoryExists(""));
    EXPECT_FALSE(FileExists("C:\\Ditta\\a.txt"));

    TextFile file;
    ASSERT_TRUE(file.OpenRead(DataFolder + "archivi/Clienti.a1r"));
    EXPECT_EQ(file.path(), DataFolder + "Archivi/CLIENTI.A1R");
}

// The folder listing behind the case-insensitive lookup is made once and kept current: by this
// program's own new files, and by files that another program makes, renames or removes at once.
TEST_F(FileIoTest, CaseInsensitiveLookupFollowsEveryChangeOfTheFolder)
{
    const QString folder = DataFolder + "Archivi/";
    writeFile("Dati/Archivi/ALFA.DAT", "1");
    EXPECT_EQ(FindExistingPath(folder + "alfa.dat"), folder + "ALFA.DAT");
    EXPECT_FALSE(FileExists(folder + "beta.dat"));

    // Made by another program in the same instant as the lookups.
    writeFile("Dati/Archivi/BETA.DAT", "2");
    EXPECT_EQ(FindExistingPath(folder + "beta.dat"), folder + "BETA.DAT");
    ASSERT_TRUE(QFile::rename(folder + "BETA.DAT", folder + "Gamma.Dat"));
    EXPECT_FALSE(FileExists(folder + "beta.dat"));
    EXPECT_EQ(FindExistingPath(folder + "GAMMA.DAT"), folder + "Gamma.Dat");

    // Made by this program, one after the other: each is found in any case, and a name that exists
    // in another case is replaced, not doubled.
    for (int n = 0; n < 20; ++n) {
        const QString name = QStringLiteral("Nuovo%1.xml").arg(n);
        ASSERT_TRUE(ReplaceFileContents(folder + name, "x"));
        EXPECT_EQ(FindExistingPath(folder + name.toUpper()), folder + name);
    }
    ASSERT_TRUE(ReplaceFileContents(folder + "alfa.dat", "3"));
    EXPECT_EQ(readFile("Dati/Archivi/ALFA.DAT"), "3");
    EXPECT_FALSE(QFile::exists(folder + "alfa.dat"));

    ASSERT_TRUE(QFile::remove(folder + "ALFA.DAT"));
    EXPECT_FALSE(FileExists(folder + "alfa.dat"));
    writeFile("Dati/Archivi/alfa.DAT", "4");
    EXPECT_EQ(FindExistingPath(folder + "ALFA.dat"), folder + "alfa.DAT");
}

// The first lookup in a folder looks for its one name, a second name lists the folder: both find
// the same entries, the first in name order for names that differ only in case.
TEST_F(FileIoTest, ALookupFindsTheSameEntryBeforeAndAfterTheFolderIsListed)
{
    const QString folder = DataFolder + "Scansione/";
    writeFile("Dati/Scansione/doppio.TXT", "1");
    writeFile("Dati/Scansione/DOPPIO.txt", "2");
    writeFile("Dati/Scansione/Città.Txt", "3");
    writeFile("Dati/Scansione/M2024_1.Mov", "4");
    // Changed long ago, so that what is learnt of it is kept; a new time makes it another state.
    const QByteArray scanned = QFile::encodeName(path("Dati/Scansione"));
    const auto changedLongAgo = [&](int seconds) {
        const timespec past[2] = {{::time(nullptr) - seconds, 123456789}, {::time(nullptr) - seconds, 123456789}};
        return ::utimensat(AT_FDCWD, scanned.constData(), past, 0) == 0;
    };
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"DOPPIO.TXT", "DOPPIO.txt"},
        {"cittÀ.txt", "Città.Txt"},
        {"m2024_1.mov", "M2024_1.Mov"},
        {"manca.txt", "manca.txt"},
    };
    // Each case first alone in the folder's state, then once the folder is listed.
    int seconds = 3600;
    for (const auto& c : cases) {
        ASSERT_TRUE(changedLongAgo(++seconds));
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(FindExistingPath(folder + c.asked), folder + c.found) << c.asked << again;
    }
    for (const auto& c : cases)
        EXPECT_EQ(FindExistingPath(folder + c.asked), folder + c.found) << c.asked;
    // Made by this program after a lookup that found nothing: found at once.
    ASSERT_TRUE(ReplaceFileContents(folder + "Manca.txt", "5"));
    EXPECT_EQ(FindExistingPath(folder + "MANCA.TXT"), folder + "Manca.txt");
}

// A shared folder that keeps its times in whole seconds (or two) shows no change of another station
// made within the same second: what a lookup learnt of it is never trusted, however old the time.
TEST_F(FileIoTest, CoarseFolderTimesNeverVouchForALookup)
{
    const QString folder = DataFolder + "Condivisa/";
    writeFile("Dati/Condivisa/Conti.Dat", "1");
    const QByteArray shared = QFile::encodeName(path("Dati/Condivisa"));
    const time_t second = ::time(nullptr) - 3600;
    struct {
        long fraction;  // of the folder's times: whole seconds, two seconds (FAT), milliseconds
        const char* made;
        const char* asked;
    } cases[] = {{0, "NUOVO.DAT", "nuovo.dat"}, {0, "ALTRO.Dat", "altro.dat"}, {250000000, "TERZO.DAT", "terzo.dat"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        const time_t at = c.fraction == 0 && c.made[0] == 'A' ? second - second % 2 : second;
        const timespec times[2] = {{at, c.fraction}, {at, c.fraction}};
        // Looked up (and not found) twice, so that the folder is listed and its state learnt.
        ASSERT_EQ(::utimensat(AT_FDCWD, shared.constData(), times, 0), 0);
        EXPECT_FALSE(FileExists(folder + c.asked));
        EXPECT_FALSE(FileExists(folder + "conti.dat.bak"));
        EXPECT_EQ(FindExistingPath(folder + "CONTI.DAT"), folder + "Conti.Dat");
        // Another station makes the file within the same tick: the folder's time does not move.
        writeFile(QStringLiteral("Dati/Condivisa/") + c.made, "2");
        ASSERT_EQ(::utimensat(AT_FDCWD, shared.constData(), times, 0), 0);
        EXPECT_EQ(FindExistingPath(folder + c.asked), folder + c.made);
    }
}

TEST_F(FileIoTest, OnlyTheLeftoversOfDeadSavesAreRemoved)
{
    // A save killed long ago, one of another run with a longer name, a save going on in this
    // program, and files that only look alike.
    writeFile("Dati/Conti.Dat.~4242-7.tmp", "dead");
    writeFile("Dati/Fatture.~01.~99999-0.tmp", "dead too");
    writeFile("Dati/note.tmp", "mine");
    writeFile("Dati/Conti.Dat.~abc-1.tmp", "not ours");
    writeFile("Dati/Conti.Dat", "old");
    FileReplacement live;
    ASSERT_TRUE(live.Open(path("Dati/Conti.Dat")));
    TakeIOResult();
    live.Write(QByteArray("new"));

    EXPECT_EQ(RemoveLeftoverReplacements(path("Dati")), 2);
    EXPECT_FALSE(fileExists("Dati/Conti.Dat.~4242-7.tmp"));
    EXPECT_FALSE(fileExists("Dati/Fatture.~01.~99999-0.tmp"));
    EXPECT_TRUE(fileExists("Dati/note.tmp"));
    EXPECT_TRUE(fileExists("Dati/Conti.Dat.~abc-1.tmp"));
    EXPECT_TRUE(QFile::exists(live.temporaryPath()));

    // The save going on ends as it would have.
    EXPECT_TRUE(live.Commit());
    EXPECT_EQ(readFile("Dati/Conti.Dat"), "new");
    EXPECT_EQ(RemoveLeftoverReplacements(path("Dati")), 0);
}

TEST_F(FileIoTest, ASaveGoingOnInAnotherProcessIsNotRemoved)
{
    writeFile("Dati/Conti.Dat", "old");
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileReplacement save;
        const bool opened = save.Open(path("Dati/Conti.Dat"));
        save.Write(QByteArray("new"));
        (void)!::write(ready[1], "x", 1);
        char c;
        (void)!::read(go[0], &c, 1);
        ::_exit(opened && save.Commit() ? 0 : 1);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(RemoveLeftoverReplacements(path("Dati")), 0);
    (void)!::write(go[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile("Dati/Conti.Dat"), "new");
}

// What each existence check answers for a name as it is written, in another case, in a folder
// written in another case, missing, a folder, one of two spellings, a link (to a file or to none),
// or through "..": the same whether the folder was listed before.
TEST_F(FileIoTest, ExistenceChecksAnswerForEverySpelling)
{
    writeFile("Dati/Controlli/Dentro/Scheda.Dat", "1");
    const QString folder = DataFolder + "Controlli/Dentro/";
    // Two spellings of one name, a link to a file outside and a link to none.
    writeFile("Dati/Controlli/Altri/conto.dat", "2");
    writeFile("Dati/Controlli/Altri/CONTO.DAT", "3");
    writeFile("Fuori/esterno.dat", "4");
    const QString others = DataFolder + "Controlli/Altri/";
    ASSERT_TRUE(QFile::link(path("Fuori/esterno.dat"), others + "Esterno.lnk"));
    ASSERT_TRUE(QFile::link(path("Fuori/manca.dat"), others + "Vuoto.lnk"));
    struct Case {
        const char* name;
        bool file;      // FileExists
        bool own;       // OwnFileExists
        QString found;  // FindExistingPath
    };
    const std::vector<Case> cases = {
        {"Controlli/Dentro/Scheda.Dat", true, true, folder + "Scheda.Dat"},
        {"Controlli/Dentro/SCHEDA.DAT", true, false, folder + "Scheda.Dat"},
        {"CONTROLLI/dentro/Scheda.Dat", true, true, folder + "Scheda.Dat"},
        {"controlli/DENTRO/scheda.dat", true, false, folder + "Scheda.Dat"},
        {"Controlli/Dentro/Manca.Dat", false, false, folder + "Manca.Dat"},
        {"controlli/Manca/Scheda.Dat", false, false, DataFolder + "controlli/Manca/Scheda.Dat"},
        {"controlli/dentro", false, false, DataFolder + "Controlli/Dentro"},
        {"Controlli/Dentro/", false, false, folder},
        {"Controlli/Altri/Conto.Dat", true, false, others + "CONTO.DAT"},  // the first in name order
        {"Controlli/Altri/conto.dat", true, true, others + "conto.dat"},
        {"Controlli/Altri/esterno.LNK", true, false, others + "Esterno.lnk"},
        {"Controlli/Altri/VUOTO.LNK", false, false, others + "Vuoto.lnk"},
        {"Controlli/Altri/Vuoto.lnk", false, false, others + "Vuoto.lnk"},
        {"Controlli/Dentro/../Dentro/SCHEDA.DAT", true, false, folder + "../Dentro/Scheda.Dat"},
        {"controlli/../Controlli/Dentro/Scheda.Dat", true, true, DataFolder + "Controlli/../Controlli/Dentro/Scheda.Dat"},
        {"Controlli/Dentro/../Manca/Scheda.Dat", false, false, folder + "../Manca/Scheda.Dat"},
    };
    for (const bool listedBefore : {false, true}) {
        if (listedBefore) {
            // A second name looked for lists the folder.
            EXPECT_TRUE(FindEntryIgnoringCase(DataFolder + "Controlli/Dentro", "altro.dat").isEmpty());
            EXPECT_TRUE(FindEntryIgnoringCase(DataFolder + "Controlli/Dentro", "ancora.dat").isEmpty());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (listedBefore ? " (listed)" : ""));
            EXPECT_EQ(FileExists(DataFolder + c.name), c.file);
            EXPECT_EQ(OwnFileExists(DataFolder + c.name), c.own);
            EXPECT_EQ(FindExistingPath(DataFolder + c.name), c.found);
        }
    }
}

// This program's own removals and marks keep the listing current, and the lookups still answer as
// a fresh listing would: the first spelling in name order, the other one once the first is gone.
TEST_F(FileIoTest, OwnRemovalsAndMarksKeepTheLookupsTrue)
{
    const QString folder = DataFolder + "Archivi/";
    writeFile("Dati/Archivi/Conto.dat", "1");
    writeFile("Dati/Archivi/CONTO.DAT", "2");
    writeFile("Dati/Archivi/Solo.dat", "3");
    EXPECT_EQ(FindExistingPath(folder + "conto.dat"), folder + "CONTO.DAT");
    EXPECT_TRUE(RemoveFile(folder + "CONTO.DAT"));
    EXPECT_EQ(FindExistingPath(folder + "conto.dat"), folder + "Conto.dat");
    EXPECT_TRUE(RemoveFile(folder + "solo.DAT"));
    EXPECT_FALSE(FileExists(folder + "solo.dat"));
    EXPECT_FALSE(QFile::exists(folder + "Solo.dat"));
    EXPECT_FALSE(RemoveFile(folder + "solo.dat"));

    // A mark by its exact name, in a folder whose own name differs in case.
    const QString mark = DataFolder + "ARCHIVI/Conto.dat.sld";
    EXPECT_FALSE(OwnFileExists(mark));
    EXPECT_TRUE(CreateOwnFile(mark));
    EXPECT_EQ(TakeIOResult(), 0);
    EXPECT_TRUE(QFile::exists(folder + "Conto.dat.sld"));
    EXPECT_TRUE(OwnFileExists(mark));
    EXPECT_FALSE(OwnFileExists(DataFolder + "ARCHIVI/CONTO.DAT.SLD"));  // its exact name only
    EXPECT_EQ(FindExistingPath(folder + "conto.DAT.sld"), folder + "Conto.dat.sld");
    EXPECT_TRUE(RemoveFile(mark));
    EXPECT_FALSE(OwnFileExists(mark));
    EXPECT_FALSE(FileExists(folder + "conto.dat.sld"));

    // Another program's entry made beside this program's changes is still found.
    writeFile("Dati/Archivi/Altro.dat", "4");
    EXPECT_TRUE(CreateOwnFile(folder + "Mio.sld"));
    EXPECT_TRUE(RemoveFile(folder + "Mio.sld"));
    EXPECT_EQ(FindExistingPath(folder + "ALTRO.DAT"), folder + "Altro.dat");
}

// A whole-file save of a file this program names itself goes by its exact name (its folder still
// found ignoring case), never over another spelling of it; a second save replaces the first.
TEST_F(FileIoTest, AnOwnFileIsReplacedByItsExactName)
{
    const QString folder = DataFolder + "Archivi/";
    writeFile("Dati/Archivi/it01_00001.XML", "other");
    const QString own = DataFolder + "ARCHIVI/IT01_00001.xml";
    EXPECT_TRUE(ReplaceOwnFileContents(own, "first"));
    EXPECT_EQ(TakeIOResult(), 0);
    EXPECT_EQ(readFile("Dati/Archivi/IT01_00001.xml"), "first");
    EXPECT_EQ(readFile("Dati/Archivi/it01_00001.XML"), "other");
    EXPECT_TRUE(ReplaceOwnFileContents(own, "second"));
    EXPECT_EQ(readFile("Dati/Archivi/IT01_00001.xml"), "second");
    EXPECT_EQ(QDir(path("Dati/Archivi")).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(ReplaceOwnFileContents(DataFolder + "Manca/IT01_00002.xml", "x"));
    EXPECT_NE(TakeIOResult(), 0);
}

// No write of the file layer goes through a link planted in the data folder: a link to a file outside,
// a link to no file (never made at its target), in place of a file of the program or of a mark it
// makes. The outside file keeps its bytes; the write fails with access denied, or a whole-file save
// puts its own file in the link's place.
TEST_F(FileIoTest, NoWriteGoesThroughALink)
{
    struct Write {
        const char* what;
        std::function<bool(const QString&)> write;
        bool replacesLink;  // a whole-file save renames its new file over the link
    };
    const Write writes[] = {
        {"append", [](const QString& p) { TextFile f; return f.OpenAppend(p) && (f.WriteLine("x"), f.Close()); }, false},
        {"append or create",
         [](const QString& p) { TextFile f; return f.OpenAppendOrCreate(p) && (f.WriteLine("x"), f.Close()); }, false},
        {"binary create", [](const QString& p) { BinaryFile f; return f.Create(p) && (f.Write(QByteArray("x")), f.Close()); }, false},
        {"binary read-write",
         [](const QString& p) { BinaryFile f; return f.OpenReadWrite(p) && (f.WriteAt(0, "x", 1), f.Close()); }, false},
        {"a mark", [](const QString& p) { return CreateOwnFile(p); }, false},
        {"whole-file save", [](const QString& p) { return ReplaceFileContents(p, "x"); }, true},
        {"text rewrite", [](const QString& p) { TextFile f; return f.OpenRewrite(p) && (f.WriteLine("x"), f.Close()); }, true},
    };
    struct Link {
        const char* what;
        bool dangling;
    };
    const Link links[] = {{"to a file outside", false}, {"to no file", true}};
    ASSERT_TRUE(QDir().mkpath(path("Fuori")));
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    for (const Write& w : writes) {
        for (const Link& l : links) {
            SCOPED_TRACE(std::string(w.what) + ", " + l.what);
            const QString target = path(l.dangling ? "Fuori/nuovo.dat" : "Fuori/esterno.dat");
            QFile::remove(target);
            if (!l.dangling)
                writeFile("Fuori/esterno.dat", "contenuto esterno");
            const QString link = path("Dati/Archivi/Giornale.dat");
            QFile::remove(link);
            ASSERT_TRUE(QFile::link(target, link));
            EXPECT_TRUE(IsLinkedFile(link));
            EXPECT_EQ(FirstLinkedFile({path("Dati/Archivi/altro.dat"), link}), link);
            const bool written = w.write(link);
            const int code = TakeIOResult();
            if (l.dangling)
                EXPECT_FALSE(QFileInfo::exists(target)) << "made at the link's target";
            else
                EXPECT_EQ(readFile("Fuori/esterno.dat"), "contenuto esterno");
            if (w.replacesLink) {
                EXPECT_TRUE(written);
                EXPECT_FALSE(QFileInfo(link).isSymLink());
            } else {
                EXPECT_FALSE(written);
                EXPECT_EQ(code, kIoAccessDenied);
                EXPECT_TRUE(QFileInfo(link).isSymLink());
            }
        }
    }
    // A file that is no link is written as ever.
    QFile::remove(path("Dati/Archivi/Giornale.dat"));
    EXPECT_FALSE(IsLinkedFile(path("Dati/Archivi/Giornale.dat")));
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        writeFile("Dati/Archivi/Giornale.dat", "y");
        EXPECT_TRUE(w.write(path("Dati/Archivi/Giornale.dat")));
        EXPECT_EQ(TakeIOResult(), 0);
    }
}

}  // namespace
}  // namespace zel
