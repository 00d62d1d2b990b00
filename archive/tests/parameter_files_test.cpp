/*
 * Checks parameter files: plain text with one value per line and no names or types, so reads must
 * follow the order of the writes. The tests cover how the line kinds are encoded, how files are
 * opened with fallback copies, backups, warnings and a lock between stations, and two users of
 * these lines: the folders file and tables of ParameterLine entries. Read functions return a
 * neutral value for bad input and raise a numericError flag that the caller owns. Installation
 * type, separator mode and folder paths are globals shared with the code under test.
 */
#include "archive/parameter_files.h"

#include "core/clock.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel {
namespace {

class ParameterFilesTest : public test::ProgramFolderTest {
protected:
    QStringList messages() const { return dialogs().texts(); }

    QStringList sysFiles() const
    {
        return QDir(SysFolder).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(ParameterFilesTest, LineKindsRoundTripAtTheirEdgeValues)
{
    const QString file = path("Dati/kinds.dat");
    {
        ParameterFile out;
        ASSERT_TRUE(OpenParameterFileForWrite(out, false, file));
        // Zero is written as an empty line, as are empty text, false and a zero real. A missing
        // line therefore reads the same as a stored zero.
        WriteIntegerLine(out, 0);
        WriteIntegerLine(out, -37);
        WriteIntegerLine(out, 2147483647);
        WriteTextLine(out, QString());
        // Outer blanks and control characters are removed, including the line break that would
        // split the value, which leaves abcd. The literal is in two parts because "\x01c" would be
        // taken as one hexadecimal escape.
        WriteTextLine(out, QStringLiteral(" \t a\tb\x01" "c\r\nd \x1f"));
        WriteFlagLine(out, false);
        WriteFlagLine(out, true);
        // The inverted kind stores true as an empty line and false as 1, so settings missing from
        // older files read as true.
        WriteInvertedFlagLine(out, true);
        WriteInvertedFlagLine(out, false);
        WriteRealLine(out, 0);
        WriteRealLine(out, -1234.5);
        WriteRealLine(out, 0.00000125);
        out.close();
    }
    EXPECT_EQ(readFile("Dati/kinds.dat"),
              QByteArray("\r\n-37\r\n2147483647\r\n\r\nabcd\r\n\r\n1\r\n\r\n1\r\n\r\n")
                  + FormatNumber(30, true, -1234.5).toLatin1() + "\r\n"
                  + FormatNumber(30, true, 0.00000125).toLatin1() + "\r\n");

    ParameterFile in;
    bool found = false;
    ASSERT_TRUE(OpenParameterFileForRead(in, found, file, false));
    EXPECT_TRUE(found);
    bool numericError = false;
    EXPECT_EQ(ReadIntegerLine(in, numericError), 0);
    EXPECT_EQ(ReadIntegerLine(in, numericError), -37);
    EXPECT_EQ(ReadIntegerLine(in, numericError), 2147483647);
    EXPECT_EQ(ReadTextLine(in), QString());
    EXPECT_EQ(ReadTextLine(in), QStringLiteral("abcd"));
    EXPECT_FALSE(ReadFlagLine(in, numericError));
    EXPECT_TRUE(ReadFlagLine(in, numericError));
    EXPECT_TRUE(ReadInvertedFlagLine(in, numericError));
    EXPECT_FALSE(ReadInvertedFlagLine(in, numericError));
    EXPECT_EQ(ReadRealLine(in, numericError), 0);
    EXPECT_DOUBLE_EQ(ReadRealLine(in, numericError), -1234.5);
    EXPECT_NEAR(ReadRealLine(in, numericError), 0.00000125, 1e-12);
    EXPECT_FALSE(numericError);
    // Past the end every kind reads as an empty line.
    EXPECT_EQ(ReadIntegerLine(in, numericError), 0);
    EXPECT_FALSE(ReadFlagLine(in, numericError));
    EXPECT_TRUE(ReadInvertedFlagLine(in, numericError));
    EXPECT_EQ(ReadTextLine(in), QString());
    EXPECT_EQ(ReadRealLine(in, numericError), 0);
    EXPECT_FALSE(numericError);
}

TEST_F(ParameterFilesTest, TextLinesAreReadAsTheyStand)
{
    writeFile("Dati/t.dat", "  padded  \r\nnext\r\n");
    ParameterFile in;
    bool found = false;
    ASSERT_TRUE(OpenParameterFileForRead(in, found, path("Dati/t.dat"), false));
    // Trimming happens on writing only; a reader gets the outer blanks of a file made elsewhere.
    EXPECT_EQ(ReadTextLine(in), QStringLiteral("  padded  "));
    EXPECT_EQ(ReadTextLine(in), QStringLiteral("next"));
}

TEST_F(ParameterFilesTest, RealWrittenWithPointSeparatorsReadsWithBlankSeparators)
{
    // The mode decides how thousands are grouped in the written text. A file must stay readable
    // after the setting changes, so reading in mode 1 has to accept what mode 0 wrote.
    ThousandsSeparatorMode = 0;
    const QString file = path("Dati/r.dat");
    {
        ParameterFile out;
        ASSERT_TRUE(OpenParameterFileForWrite(out, false, file));
        WriteRealLine(out, 1234567.125);
    }
    ThousandsSeparatorMode = 1;
    ParameterFile in;
    bool found = false;
    ASSERT_TRUE(OpenParameterFileForRead(in, found, file, false));
    bool numericError = false;
    EXPECT_DOUBLE_EQ(ReadRealLine(in, numericError), 1234567.125);
    EXPECT_FALSE(numericError);
}

TEST_F(ParameterFilesTest, ScientificNotationAndMalformedNumbers)
{
    // One line per situation: exponent with decimal comma, no number at all, digits followed by a
    // letter, a number between blanks, and a value too large for an int.
    writeFile("Dati/n.dat", "1,2345678901E-05\r\nabc\r\n12a\r\n 7 \r\n99999999999\r\n");
    ParameterFile in;
    bool found = false;
    ASSERT_TRUE(OpenParameterFileForRead(in, found, path("Dati/n.dat"), false));
    bool numericError = false;
    EXPECT_NEAR(ReadRealLine(in, numericError), 1.2345678901e-05, 1e-16);
    EXPECT_FALSE(numericError);
    EXPECT_EQ(ReadIntegerLine(in, numericError), 0);
    EXPECT_TRUE(numericError);
    // The test clears the flag by hand before the next read, so that each result can be told
    // apart.
    numericError = false;
    EXPECT_FALSE(ReadFlagLine(in, numericError));
    EXPECT_TRUE(numericError);
    numericError = false;
    EXPECT_EQ(ReadIntegerLine(in, numericError), 7);
    EXPECT_FALSE(numericError);
    // Beyond the int range: a numeric error, not a silent 2147483647.
    EXPECT_EQ(ReadIntegerLine(in, numericError), 0);
    EXPECT_TRUE(numericError);
}

TEST_F(ParameterFilesTest, ReadFallsBackToTheOldCopyAndReportsItWasNotFoundDirectly)
{
    writeFile("Dati/Sys/zeSys.Old", "copy\r\n");
    ParameterFile in;
    // Starts as true so that the false below must come from the call. The return value says
    // whether something was opened, found whether it was the file asked for.
    bool found = true;
    ASSERT_TRUE(OpenParameterFileForRead(in, found, path("Dati/Sys/zeSys.dat"), true));
    EXPECT_FALSE(found);
    EXPECT_EQ(ReadTextLine(in), QStringLiteral("copy"));
    // The warning was requested, but a usable copy was opened, so nothing is shown.
    EXPECT_TRUE(messages().empty());
}

TEST_F(ParameterFilesTest, MissingFileWarningOnlyOnASetUpInstallationAndWhenAsked)
{
    struct Case {
        bool installed;
        bool warn;
        bool expectWarning;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        // Zero makes the installation type be worked out again. Otherwise the value kept from the
        // previous case would decide this one.
        InstallationType = 0;
        dialogs().Clear();
        QFile::remove(path("Dati/D_Install.txt"));
        if (c.installed)
            writeFile("Dati/D_Install.txt", "T:01/01/2026\r\n");
        ParameterFile in;
        bool found = true;
        EXPECT_FALSE(OpenParameterFileForRead(in, found, path("Dati/Sys/zeSys.dat"), c.warn));
        EXPECT_FALSE(found);
        if (c.expectWarning) {
            ASSERT_EQ(messages().size(), 1);
            // The message gives the name without folder and extension.
            EXPECT_EQ(messages()[0], QStringLiteral("Attenzione! File parametri \"zeSys\" non trovato"));
        } else {
            EXPECT_TRUE(messages().empty()) << c.installed << c.warn;
        }
    }
}

TEST_F(ParameterFilesTest, InstallationTypeIsComputedOnce)
{
    EXPECT_EQ(InstallationType, 0);
    EXPECT_FALSE(HasInstallMarker());
    // Zero means not yet determined; after a look without a marker file the value is 2. The marker
    // created next has no effect, because the stored value is used from then on.
    EXPECT_EQ(InstallationType, 2);
    writeFile("Dati/D_Install.txt", "T:\r\n");
    EXPECT_FALSE(HasInstallMarker());
    EXPECT_EQ(InstallationType, 2);
}

TEST_F(ParameterFilesTest, DateStampFileHoldsTodaysDate)
{
    WriteDateStampFile(path("Dati/D_Install.txt"));
    // The stamp is "T:" followed by today's date as FormatSystemDate gives it.
    EXPECT_EQ(readFile("Dati/D_Install.txt"), ("T:" + FormatSystemDate(CurrentDate()) + "\r\n").toLatin1());
    // A file that cannot be created is skipped quietly.
    WriteDateStampFile(path("Dati/missing/D_Install.txt"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ParameterFilesTest, SavesOfAFoundFileKeepOneOldCopyAndAtMostTenGenerations)
{
    // Every digit comes up, some of them more than once.
    int draw = 0;
    // For ten digits the formula yields 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and then repeats, so 25 draws
    // cover the whole range and make later saves overwrite earlier generations.
    SetRandomSource([&draw](int low, int high) { return low + (draw++ * 7) % (high - low + 1); });
    const QString file = path("Dati/Sys/zeSys.dat");
    QByteArray previous;
    for (int i = 0; i < 25; ++i) {
        // Read before the save opens the file, so after the loop it holds the content from the
        // 24th save. The writer goes out of scope at the end of each pass, which completes the
        // file for the next read.
        previous = readFile("Dati/Sys/zeSys.dat");
        ParameterFile out;
        ASSERT_TRUE(OpenParameterFileForWrite(out, true, file));
        WriteIntegerLine(out, i + 1);
    }
    EXPECT_EQ(readFile("Dati/Sys/zeSys.Old"), previous);
    EXPECT_EQ(readFile("Dati/Sys/zeSys.dat"), QByteArray("25\r\n"));
    QStringList generations = QDir(SysFolder).entryList({QStringLiteral("zeSys.Sv*")}, QDir::Files, QDir::Name);
    QStringList expected;
    for (int digit = 0; digit <= 9; ++digit)
        expected << QStringLiteral("zeSys.Sv") + QString::number(digit);
    EXPECT_EQ(generations, expected);
    // The generation of the last draw holds the content before the last save.
    EXPECT_EQ(readFile("Dati/Sys/zeSys.Sv" + QByteArray::number((24 * 7) % 10)), previous);
}

TEST_F(ParameterFilesTest, SaveWithoutBackupsLeavesTheCopiesAlone)
{
    writeFile("Dati/Sys/zeSys.dat", "old\r\n");
    writeFile("Dati/Sys/zeSys.Old", "copy\r\n");
    ParameterFile out;
    ASSERT_TRUE(OpenParameterFileForWrite(out, false, path("Dati/Sys/zeSys.dat")));
    WriteTextLine(out, QStringLiteral("new"));
    out.close();
    EXPECT_EQ(readFile("Dati/Sys/zeSys.Old"), QByteArray("copy\r\n"));
    // No generation file has appeared. The sort is case-sensitive, so "Old" comes before "dat".
    EXPECT_EQ(sysFiles(), QStringList({QStringLiteral("zeSys.Old"), QStringLiteral("zeSys.dat")}));
}

TEST_F(ParameterFilesTest, AFileThatCannotBeCreatedIsReportedOnceAndWritesNothing)
{
    // A folder in the way of the file: every create fails.
    QDir().mkpath(path("Dati/Sys/zeSys.dat"));
    ParameterFile out;
    EXPECT_FALSE(OpenParameterFileForWrite(out, false, path("Dati/Sys/zeSys.dat")));
    // After the failure the file object stays closed, and the one message names the file.
    EXPECT_FALSE(out.isOpen());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Errore: "))) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("zeSys.dat")));
}

TEST_F(ParameterFilesTest, SharedFilesAreReadAndWrittenUnderTheLockAndWaitedFor)
{
    std::vector<double> waits;
    // Records the requested pauses instead of sleeping, which keeps the test fast and lets it
    // check their lengths.
    SetWaitSecondsHandler([&waits](double seconds) { waits.push_back(seconds); });
    const QString file = path("Dati/zeuMulti.dat");
    {
        ParameterFile out;
        ASSERT_TRUE(OpenSharedParameterFileForWrite(out, false, file));
        WriteTextLine(out, QStringLiteral("€ uno"));
        WriteIntegerLine(out, 0);
        WriteIntegerLine(out, 5);
        // The companion lock is held for the whole write.
        SharedFile other;
        // The lock is a separate file derived from the data file's path. While the writer is alive
        // a second station cannot open it; leaving the scope releases it.
        EXPECT_FALSE(other.OpenOrCreate(SharedParameterLockPath(file)));
    }
    // The euro sign is the single byte 0x80, as in Windows-1252, not a UTF-8 sequence.
    EXPECT_EQ(readFile("Dati/zeuMulti.dat"), QByteArray("\x80 uno\r\n\r\n5\r\n"));

    SharedFile otherStation;
    // Plays another station that holds the lock, although the data file itself exists and is
    // complete.
    ASSERT_TRUE(otherStation.OpenOrCreate(SharedParameterLockPath(file)));
    {
        ParameterFile in;
        bool found = true;
        EXPECT_FALSE(OpenSharedParameterFileForRead(in, found, file));
        EXPECT_FALSE(found);
        // Four attempts on the file; the missing .Old copy is not waited for.
        EXPECT_EQ(waits, (std::vector<double>{0.12, 0.24, 0.36}));
    }
    // The lock must be released before the last part, or that read would fail like the previous
    // one.
    otherStation.Close();

    ParameterFile in;
    bool found = false;
    ASSERT_TRUE(OpenSharedParameterFileForRead(in, found, file));
    EXPECT_TRUE(found);
    bool numericError = false;
    EXPECT_EQ(ReadTextLine(in), QStringLiteral("€ uno"));
    EXPECT_EQ(ReadIntegerLine(in, numericError), 0);
    EXPECT_EQ(ReadIntegerLine(in, numericError), 5);
    EXPECT_FALSE(numericError);
}

TEST_F(ParameterFilesTest, AlternateCopyOnlyForTheKnownExtensions)
{
    writeFile("src/Conti.Key", "k");
    writeFile("src/Note.txt", "t");
    writeFile("src/Tab.TAB", "u");
    QDir().mkpath(path("dst"));
    CopyFileWithAlternateExtension(path("src/Conti.Key"), path("dst/Conti.Key"));
    CopyFileWithAlternateExtension(path("src/Note.txt"), path("dst/Note.txt"));
    // Known extensions are recognised regardless of case. The second copy gets the extension with
    // a dash as its last character: Conti.Key gives Conti.Ke-, and Tab.TAB gives Tab.Ta-.
    CopyFileWithAlternateExtension(path("src/Tab.TAB"), path("dst/Tab.TAB"));
    // A missing source leaves nothing in the destination, neither the file nor its alternate.
    CopyFileWithAlternateExtension(path("src/missing.Dat"), path("dst/missing.Dat"));
    EXPECT_EQ(QDir(path("dst")).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("Conti.Ke-"), QStringLiteral("Conti.Key"), QStringLiteral("Note.txt"),
                           QStringLiteral("Tab.TAB"), QStringLiteral("Tab.Ta-")}));
    EXPECT_EQ(readFile("dst/Conti.Ke-"), QByteArray("k"));
}

TEST_F(ParameterFilesTest, CopyOverwriteReplacesTheDestination)
{
    writeFile("a.dat", "new");
    // The old content is longer than the new one, so a copy that failed to truncate would leave a
    // visible tail.
    writeFile("b.dat", "older and longer");
    CopyFileOverwrite(path("a.dat"), path("b.dat"));
    EXPECT_EQ(readFile("b.dat"), QByteArray("new"));
}

TEST_F(ParameterFilesTest, FoldersFileWithFiveLinesGetsTheXmlSubfolder)
{
    const QString root = path("Ditta/");
    // Five folders and a sixth line of blanks: such a line counts as no XML folder, and the
    // default below the archive folder takes its place.
    writeFile("Dati/3Dir_Sys.dat",
              (root + "\r\n.Journal\r\n.PdfDoc\r\n.Scambio\r\n.Fiscale\r\n  \r\n").toLatin1());
    LoadFoldersFile();
    EXPECT_EQ(ArchiveRootFolder, root);
    EXPECT_EQ(JournalFolder, QStringLiteral(".Journal"));
    EXPECT_EQ(DocPdfFolder, QStringLiteral(".PdfDoc"));
    EXPECT_EQ(ExchangeFolder, QStringLiteral(".Scambio"));
    EXPECT_EQ(FiscalPrinterExchangeFolder, QStringLiteral(".Fiscale"));
    EXPECT_EQ(XmlFolder, GetXmlSubfolder(root));
    // Loading also creates the default folder on disk, so later exports find it.
    EXPECT_TRUE(QFileInfo(ResolveDataRelativePath(XmlFolder)).isDir());

    // A blank archive folder is the data folder.
    writeFile("Dati/3Dir_Sys.dat", "\r\n\r\n\r\n\r\n\r\n");
    LoadFoldersFile();
    // The global keeps the empty text; only the XML folder is worked out from DataFolder, and its
    // folder is created there.
    EXPECT_EQ(ArchiveRootFolder, QString());
    EXPECT_EQ(XmlFolder, GetXmlSubfolder(DataFolder));
    EXPECT_TRUE(QFileInfo(path("Dati/Xml")).isDir());
}

TEST_F(ParameterFilesTest, FoldersFileRoundTripsSixLinesAndIgnoresAnOldCopy)
{
    ArchiveRootFolder = QStringLiteral(".Archivi");
    JournalFolder = QStringLiteral(".Archivi");
    DocPdfFolder = QStringLiteral(".Archivi\\DocPdf");
    ExchangeFolder = QStringLiteral("Scambio");
    FiscalPrinterExchangeFolder = QStringLiteral("Ecr");
    XmlFolder = QStringLiteral(".Archivi\\Xml");
    SaveFoldersFile();
    // The order of the six lines is the file format: archive, journal, PDF documents, exchange,
    // fiscal printer, XML. Paths are written as they stand, without being resolved.
    EXPECT_EQ(readFile("Dati/3Dir_Sys.dat"),
              QByteArray(".Archivi\r\n.Archivi\r\n.Archivi\\DocPdf\r\nScambio\r\nEcr\r\n.Archivi\\Xml\r\n"));

    QFile::rename(path("Dati/3Dir_Sys.dat"), path("Dati/3Dir_Sys.Old"));
    ArchiveRootFolder = QStringLiteral("keep");
    // Unlike the general open for reading, this load does not fall back to the .Old copy; with the
    // file gone, the globals stay as they were.
    LoadFoldersFile();
    EXPECT_EQ(ArchiveRootFolder, QStringLiteral("keep"));
}

TEST_F(ParameterFilesTest, TableDrivenLinesSetDefaultsWriteAndReadBack)
{
    int number = 5;
    bool flag = false;
    bool inverted = false;
    QString text;
    double real = 0;
    // One table serves defaults, writing and reading. Entries point to the caller's variables,
    // which must outlive it, and their order is the line order in the file. The reserved entry has
    // no variable but keeps its line, so the entries after it stay in place.
    const ParameterLine lines[] = {IntegerLine(&number, 12), FlagLine(&flag, true),
                                   InvertedFlagLine(&inverted, true), ReservedLine(ParameterLineKind::Integer),
                                   TextLine(&text, QStringLiteral("EIF01")), RealLine(&real, 1.5)};
    SetParameterLineDefaults(lines);
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(inverted);
    EXPECT_EQ(text, QStringLiteral("EIF01"));
    EXPECT_EQ(real, 1.5);

    {
        ParameterFile out;
        ASSERT_TRUE(OpenParameterFileForWrite(out, false, path("Dati/t.dat")));
        WriteParameterLines(out, lines);
    }
    // The third line is the inverted flag, empty because it is true; the fourth is the reserved
    // one.
    EXPECT_EQ(readFile("Dati/t.dat"),
              QByteArray("12\r\n1\r\n\r\n\r\nEIF01\r\n") + FormatNumber(30, true, 1.5).toLatin1() + "\r\n");

    // The variables are wiped to values unlike the defaults, so the checks below can succeed only
    // through the file.
    number = 0;
    flag = false;
    inverted = false;
    text.clear();
    real = 0;
    ParameterFile in;
    bool found = false;
    ASSERT_TRUE(OpenParameterFileForRead(in, found, path("Dati/t.dat"), false));
    bool numericError = false;
    ReadParameterLines(in, lines, numericError);
    EXPECT_FALSE(numericError);
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(inverted);
    EXPECT_EQ(text, QStringLiteral("EIF01"));
    EXPECT_EQ(real, 1.5);
}

}  // namespace
}  // namespace zel
