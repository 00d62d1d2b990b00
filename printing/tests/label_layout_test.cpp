#include "printing/label_layout.h"

#include "core/program_folders.h"
#include "core/shared_names.h"
#include "printing/tests/layout_samples.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace zel {
namespace {

using test::JoinLines;
using test::SplitLines;

// SetUp prepares the folder but does not itself reset LabelLayout, so a test must bring the layout
// to a known state before it writes.
class LabelLayoutTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
    }

    QStringList written(const QString& name = QStringLiteral("AProva"))
    {
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(WriteLabelLayoutFile(name));
        return SplitLines(readFile("Dati/Archivi/" + name + ".etc"));
    }
    // Overwrites the file that written() produces by default, so that the next read of "AProva"
    // gets the edited lines.
    void writeLines(const QStringList& lines) { writeFile("Dati/Archivi/AProva.etc", JoinLines(lines)); }
};

// A layout with a value in every slot, each different, so that a line out of place shows.
TLabelLayout FilledLayout()
{
    TLabelLayout m;
    m.PageHeight = 287.5;
    m.PageWidth = 1210.25;
    m.InitialSpace = 4.5;
    m.LeftSpace = 2;
    // More than one label on the sheet is needed here. On a 1 by 1 sheet the first margins would
    // be folded into the spaces on the way through the file, and the comparison would fail.
    m.Columns = 2;
    m.Rows = 7;
    m.PitchAcross = 99.125;
    m.PitchDown = 38.1;
    m.Reserved = {1.5, 2, 0.75, 9};
    m.Copies = 4;
    m.CopiesField = 12;
    m.EanField = 7;
    m.PrintEan = true;
    m.EanFromValue = true;
    m.CopiesMode = 3;
    m.EanValue = QStringLiteral("8001234567890");
    m.EanLeft = 5;
    m.EanTop = 6;
    m.EanHeight = 15;
    m.Module = 0.33;
    m.ModuleReduction = 15;
    // Derives the values of an item from its seed. The callers start at 0, 1000, 2000 and 3000, so
    // a number found in the file tells its block: a length of 1001 belongs to constant 1.
    auto fill = [](RecParEtc2& item, int seed) {
        item.Cart1 = QStringLiteral("Font %1").arg(seed);
        item.Lung1 = seed + 1;
        item.Styl1 = seed % 16;
        item.Size1 = 6 + seed % 20;
        item.Colr1 = seed * 1000;
        item.x1 = seed + 0.5;
        item.y1 = seed + 0.25;
        item.Alln1 = 100 + seed % 4;
        item.xCodBar = seed + 1.5;
        item.yCodBar = seed + 2.5;
        item.hCodBar = 3 + seed % 5;
        item.sCodBar = 0.25;
        item.DisCodBarOk = seed % 2 == 0;
        item.DisParamOk = seed % 3 == 0;
        item.Prefisso = QStringLiteral("Pre%1").arg(seed);
        // The accented letter makes the round trip cover the text encoding as well.
        item.Suffisso = QStringLiteral("Suf\u00e8%1").arg(seed);
    };
    for (int n = 0; n < kLabelFieldItems; ++n)
        fill(m.Fields[n], n);
    for (int n = 0; n < kLabelItems; ++n) {
        fill(m.Constants[n], 1000 + n);
        m.ConstantTexts[n] = QStringLiteral("Costante %1").arg(n + 1);
        fill(m.HeaderItems[n], 2000 + n);
        fill(m.RowItems[n], 3000 + n);
    }
    // Only even indexes are inserted, so pictures 1 and 3 are on, 2 and 4 off.
    for (int i = 0; i < kLabelPictures; ++i)
        m.Pictures[i] = {i + 1, i + 20, i + 2, i + 30, QStringLiteral("logo%1.png").arg(i), i % 2 == 0};
    m.PrintEanDigits = false;
    m.DefaultAlignmentIndex = 2;
    // Has to agree with the index above: reading derives the alignment from the stored index, and
    // 2 gives Right. Any other value here would not compare equal afterwards.
    m.DefaultAlignment = LabelTextAlignment::Right;
    for (int j = 0; j < kLabelMargins; ++j) {
        m.ColumnMargins[j] = j + 1;
        m.RowMargins[j] = 50 + j;
    }
    m.PrintHeaderNames = false;
    m.PrintRowNames = false;
    m.Photo = {10, 40, 5, 0, QString(), true};
    m.StretchPictures = true;
    m.BarcodeLengthLimit = 13;
    m.PrintFactor = 11.8;
    m.NoPageFeed = true;
    return m;
}

TEST_F(LabelLayoutTest, FreshLayoutWritesItsDefaultsLineForLine)
{
    ResetLabelLayout();
    QStringList expected;
    for (int i = 0; i < kLabelLayoutFileLines; ++i)
        expected << QString();
    // Takes line numbers from 1. Whatever is not named below is expected to be empty.
    auto at = [&expected](int line, const char* value) { expected[line - 1] = QString::fromLatin1(value); };
    at(1, kLabelLayoutFileHeader);
    at(2, "288");
    at(3, "200");
    at(6, "3");
    at(7, "8");
    at(8, "70");
    at(9, "37");
    at(10, "4");
    at(11, "3");
    at(12, "4");
    at(13, "3");
    at(14, "1");
    at(21, "3");
    at(22, "3");
    at(23, "12");
    at(24, "0,3");
    at(3442, "1");  // header and row data names
    at(3443, "1");
    // Line 1760 holds "digits off": empty while they are printed.
    EXPECT_EQ(written(), expected);
    // Comparing the bytes also covers the line ends, which are lost once the text is split.
    EXPECT_EQ(readFile("Dati/Archivi/AProva.etc"), JoinLines(expected));
}

TEST_F(LabelLayoutTest, EveryBlockLandsOnItsLineAndComesBack)
{
    const TLabelLayout filled = FilledLayout();
    LabelLayout = filled;
    const QStringList lines = written();
    // An ASSERT, since line() indexes without a check and a shorter file would be read past its
    // end.
    ASSERT_EQ(lines.size(), kLabelLayoutFileLines);
    auto line = [&lines](int n) { return lines[n - 1]; };
    EXPECT_EQ(line(2), "287,5");
    EXPECT_EQ(line(3), "1 210,25");  // thousands as the setting says, read back the same
    EXPECT_EQ(line(20), "8001234567890");
    EXPECT_EQ(line(26), "1");             // field 1 Lung1
    EXPECT_EQ(line(27), "Font 0");
    EXPECT_EQ(line(35), "1001");          // constant 1 Lung1
    EXPECT_EQ(line(44), "Costante 1");
    // Constants lie 19 lines apart, between the first 90 fields: 44 + 19 x 89 = 1735.
    EXPECT_EQ(line(1735), "Costante 90");
    EXPECT_EQ(line(1736), "1");           // picture 1 X1
    EXPECT_EQ(line(1740), "logo0.png");
    EXPECT_EQ(line(1759), "");            // picture 4 not inserted
    EXPECT_EQ(line(1760), "1");           // digits off
    EXPECT_EQ(line(1761), "2");
    EXPECT_EQ(line(1762), "1");
    EXPECT_EQ(line(1763), "50");
    EXPECT_EQ(line(1822), "2001");        // header item 1 Lung1
    EXPECT_EQ(line(1831), "3001");        // row item 1 Lung1
    EXPECT_EQ(line(3444), "1");           // photo inserted
    EXPECT_EQ(line(3448), "");            // photo Y2
    // The fields beyond the first 90 follow here, 9 lines each: 3449 + 150 x 9 = 4799, the stretch
    // line. Field 91 has seed 90, hence the length 91.
    EXPECT_EQ(line(3449), "91");          // field 91 Lung1
    EXPECT_EQ(line(4799), "1");           // stretch
    EXPECT_EQ(line(4800), "100");         // field 1 Alln1
    EXPECT_EQ(line(4805), "100");         // constant 1 Alln1
    EXPECT_EQ(line(4806), "3");           // constant 1 hCodBar
    // The later additions are again grouped by item: 10 lines for each of 90 field and constant
    // pairs from 4800 lead to 5700, then 5 lines for each of 150 fields lead to 6450. The seed 90
    // gives 100 + 90 % 4 = 102.
    EXPECT_EQ(line(5700), "102");         // field 91 Alln1
    EXPECT_EQ(line(6450), "100");         // header item 1 Alln1
    EXPECT_EQ(line(7350), "13");
    EXPECT_EQ(line(7351), "Pre1000");
    EXPECT_EQ(line(7531), "Pre0");
    // Prefix and suffix pairs of the 240 fields start at 7531, so the last suffix is on 7531 + 480
    // - 1 = 8010.
    EXPECT_EQ(line(8010), QString::fromUtf8("Suf\u00e8239"));
    EXPECT_EQ(line(8011), "Pre2000");
    EXPECT_EQ(line(8013), "Pre3000");
    EXPECT_EQ(line(8371), "11,8");
    EXPECT_EQ(line(8372), "1");

    // Without this reset the comparison would pass on what is still in memory, even if the reader
    // filled nothing.
    ResetLabelLayout();
    ASSERT_TRUE(ReadLabelLayoutFile(QStringLiteral("AProva")));
    EXPECT_TRUE(LabelLayout == filled);
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(LabelLayoutTest, ZeroLayoutIsMostlyEmptyLinesAndReadsBackIdentical)
{
    TLabelLayout zero;
    // Clears the members that do not start at zero; the rest of a new layout already gives empty
    // lines.
    zero.PageHeight = zero.PageWidth = 0;
    zero.Columns = zero.Rows = 0;
    zero.PitchAcross = zero.PitchDown = 0;
    zero.Reserved = {0, 0, 0, 0};
    zero.Copies = 0;
    zero.EanLeft = zero.EanTop = zero.EanHeight = 0;
    zero.Module = 0;
    zero.PrintEanDigits = false;
    zero.PrintHeaderNames = zero.PrintRowNames = false;
    LabelLayout = zero;
    const QStringList lines = written();
    ASSERT_EQ(lines.size(), kLabelLayoutFileLines);
    EXPECT_EQ(lines.count(QString()), kLabelLayoutFileLines - 2);  // the header and "digits off"
    ResetLabelLayout();
    ASSERT_TRUE(ReadLabelLayoutFile(QStringLiteral("AProva")));
    EXPECT_TRUE(LabelLayout == zero);
}

TEST_F(LabelLayoutTest, ReservedRealsOfAnOlderFileAreWrittenBackAsRead)
{
    ResetLabelLayout();
    QStringList lines = written();
    lines[9] = "2,5";
    lines[10] = "";
    lines[11] = "7";
    lines[12] = "1,25";
    lines[23] = "0,254";  // nominal module
    lines[1759] = "2";     // any number above 0 switches the digits off
    writeLines(lines);
    ASSERT_TRUE(ReadLabelLayoutFile(QStringLiteral("AProva")));
    EXPECT_EQ(LabelLayout.Reserved, (std::array<double, 4>{2.5, 0, 7, 1.25}));
    EXPECT_DOUBLE_EQ(LabelLayout.Module, 0.254);
    EXPECT_FALSE(LabelLayout.PrintEanDigits);
    // The file held 2, but only the on or off state survives reading, so it is written back as 1.
    // The other edited lines must return unchanged, the empty one included.
    lines[1759] = "1";
    EXPECT_EQ(written(), lines);
}

// The reader's quick route for plain decimals must give exactly what the shared parser gives.
TEST_F(LabelLayoutTest, RealsReadAsTheSharedParserReadsThem)
{
    ResetLabelLayout();
    QStringList lines = written();
    // Goes from plain decimals to digit grouping, a missing digit on either side of the comma, an
    // exponent, and an integer with more digits than a double holds exactly.
    const char* const texts[] = {"0,3",          "0,1",   "287,5",  "0,33", "12,34567891", "-4,75", "99,125",
                                 "1 234,5",      ",5",    "5,",     "7",    "1,5E3",       "0,000000000000001",
                                 "123456789012345678"};
    for (const char* text : texts) {
        lines[23] = QString::fromLatin1(text);
        writeLines(lines);
        dialogs().Clear();
        ASSERT_TRUE(ReadLabelLayoutFile(QStringLiteral("AProva")));
        bool error = false;
        const double expected = ParseFloatAllowExponent(QString::fromLatin1(text), error);
        // Compared exactly, because EXPECT_DOUBLE_EQ would accept a difference in the last bits
        // between the two routes.
        EXPECT_EQ(LabelLayout.Module, expected) << text;
        EXPECT_EQ(dialogs().texts().isEmpty(), !error) << text;
    }
}

TEST_F(LabelLayoutTest, OneLabelSheetFoldsItsFirstMarginsIntoTheSpaces)
{
    struct Case {
        int columns, rows;
        double leftSpace, initialSpace;
        int columnMargin, rowMargin;
    };
    // Folding adds the first margins to the spaces and clears them: 2 + 5 = 7 on the left and 4 +
    // 2 = 6 at the top. The second margin stays 9 in both cases.
    const Case cases[] = {
        {1, 1, 7, 6, 0, 0},  // folded
        {2, 1, 2, 4, 5, 2},  // more than one label: margins stay
    };
    for (const Case& c : cases) {
        ResetLabelLayout();
        LabelLayout.Columns = c.columns;
        LabelLayout.Rows = c.rows;
        LabelLayout.LeftSpace = 2;
        LabelLayout.InitialSpace = 4;
        LabelLayout.ColumnMargins[0] = 5;
        LabelLayout.RowMargins[0] = 2;
        LabelLayout.ColumnMargins[1] = 9;
        written();
        ASSERT_TRUE(ReadLabelLayoutFile(QStringLiteral("AProva")));
        EXPECT_EQ(LabelLayout.LeftSpace, c.leftSpace) << c.columns;
        EXPECT_EQ(LabelLayout.InitialSpace, c.initialSpace) << c.columns;
        EXPECT_EQ(LabelLayout.ColumnMargins[0], c.columnMargin) << c.columns;
        EXPECT_EQ(LabelLayout.RowMargins[0], c.rowMargin) << c.columns;
        EXPECT_EQ(LabelLayout.ColumnMargins[1], 9);
    }
}

TEST_F(LabelLayoutTest, StoredAlignmentIndexGivesTheEffectiveDefault)
{
    // An empty line reads as 0, which is Left. The indexes outside 0 to 2 come out Centred, like
    // 1.
    const std::pair<const char*, LabelTextAlignment> cases[] = {
        {"", LabelTextAlignment::Left},       {"1", LabelTextAlignment::Centred},
        {"2", LabelTextAlignment::Right},     {"3", LabelTextAlignment::Centred},
        {"-1", LabelTextAlignment::Centred},
    };
    ResetLabelLayout();
    QStringList lines = written();
    for (const auto& [index, alignment] : cases) {
        lines[1760] = QString::fromLatin1(index);
        writeLines(lines);
        ASSERT_TRUE(ReadLabelLayoutFile(QStringLiteral("AProva")));
        EXPECT_EQ(LabelLayout.DefaultAlignment, alignment) << index;
    }
}

TEST_F(LabelLayoutTest, FaultyFilesAreReportedAndLeaveTheDefaults)
{
    const QString file = path("Dati/Archivi/AProva.etc");
    // Missing file; a blank name reads nothing and says nothing.
    LabelLayout.Columns = 5;
    // A failed read still replaces the layout: the 5 columns set just before are gone and the
    // defaults are back.
    EXPECT_FALSE(ReadLabelLayoutFile(QStringLiteral("AProva")));
    EXPECT_TRUE(LabelLayout == TLabelLayout());
    LabelLayout.Columns = 5;
    EXPECT_FALSE(ReadLabelLayoutFile(QStringLiteral("  ")));
    EXPECT_TRUE(LabelLayout == TLabelLayout());
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: File parametri " + file + " non trovato"});

    // Wrong header.
    QStringList lines = written();
    // The header is checked before anything is taken over, so the 150 on the next line never
    // arrives and the page height stays at its default of 288.
    lines[0] = "File parametri documento per Zel win";
    lines[1] = "150";
    writeLines(lines);
    dialogs().Clear();
    EXPECT_FALSE(ReadLabelLayoutFile(QStringLiteral("AProva")));
    EXPECT_EQ(LabelLayout.PageHeight, 288);
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: File parametri errato"});

    // Unreadable numbers read 0, the rest is read, one message with the path.
    lines[0] = QString::fromLatin1(kLabelLayoutFileHeader);
    lines[1] = "abc";
    lines[5] = "x2";
    lines[6] = "4";
    writeLines(lines);
    dialogs().Clear();
    // Unreadable numbers do not make the read fail. Both bad lines become 0, not their defaults,
    // and share a single message.
    EXPECT_TRUE(ReadLabelLayoutFile(QStringLiteral("AProva")));
    EXPECT_EQ(LabelLayout.PageHeight, 0);
    EXPECT_EQ(LabelLayout.Columns, 0);
    EXPECT_EQ(LabelLayout.Rows, 4);
    EXPECT_EQ(LabelLayout.PageWidth, 200);
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Dati numerici errati -> " + file});

    // A file cut short reads the missing lines as empty.
    writeLines(lines.mid(0, 9));
    dialogs().Clear();
    EXPECT_TRUE(ReadLabelLayoutFile(QStringLiteral("AProva")));
    EXPECT_EQ(LabelLayout.Rows, 4);
    EXPECT_EQ(LabelLayout.Copies, 0);
    EXPECT_TRUE(LabelLayout.PrintEanDigits);
    EXPECT_FALSE(LabelLayout.PrintHeaderNames);
}

TEST_F(LabelLayoutTest, FilePathTakesTheArchiveFolderAndTheExtension)
{
    EXPECT_EQ(LabelLayoutFilePath("AProva"), path("Dati/Archivi/AProva.etc"));
    // A given extension is replaced, not extended to "AProva.txt.etc".
    EXPECT_EQ(LabelLayoutFilePath("AProva.txt"), path("Dati/Archivi/AProva.etc"));
    // A layout lives in the archive folder: a name with a folder has no path.
    EXPECT_EQ(LabelLayoutFilePath(path("Altri/CProva")), QString());
}

TEST_F(LabelLayoutTest, FailedWriteIsReportedAndKeepsTheOldLayout)
{
    ResetLabelLayout();
    written();
    const QByteArray before = readFile("Dati/Archivi/AProva.etc");
    // Makes the layout differ from the saved file, so that a write getting through would show in
    // the final comparison.
    LabelLayout.PageWidth = 210;

    const QString missing = path("Dati/Manca/AProva");
    EXPECT_FALSE(WriteLabelLayoutFile(missing));
    EXPECT_EQ(dialogs().texts(),
              QStringList{"Errore: Impossibile salvare il file parametri etichette " + missing + ".etc"});

    // Root may write in spite of the permission bits, so the read-only case cannot be provoked
    // under that user.
    if (::geteuid() != 0) {
        const QString file = path("Dati/Archivi/AProva.etc");
        QFile::setPermissions(file, QFileDevice::ReadOwner);
        dialogs().Clear();
        EXPECT_FALSE(WriteLabelLayoutFile(QStringLiteral("AProva")));
        EXPECT_EQ(dialogs().texts().size(), 1);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(readFile("Dati/Archivi/AProva.etc"), before);
    }
}

}  // namespace
}  // namespace zel
