/*
 * Checks printed modules from their layout file to the drawn page. A layout holds up to 250 rows
 * of caption, value and positions, and is kept in a .mdl file compared here byte for byte.
 * ComputeModuleValues merges a record into the rows, UpdateModuleAmount then sets rows 1 and 2 to
 * the amount in figures and in words, and RenderModulePage draws the result. The functions that
 * take a bare name work on the global ModuleLayout and on ArchiveRootFolder, while those that take
 * a path are given their layout.
 */
#include "output/module_layout.h"

#include "archive/personalisation.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zel {
namespace {

class ModuleLayoutTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The layouts live in the archive folder: this test's own, never the working directory.
        ArchiveRootFolder = base();
    }
    // Reads without text translation, so the CR LF line ends are compared as they are. A file that
    // cannot be opened gives an empty array, which then fails the comparison.
    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file is closed when the helper returns, so the bytes are on disk before the test reads
    // them.
    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// One empty position as the file keeps it: integers "0", fonts and reals empty.
const QByteArray kEmptyPosition = "0\r\n\r\n0\r\n0\r\n0\r\n\r\n\r\n";

TEST_F(ModuleLayoutTest, ResetLayoutIsWrittenWithZeroLinesAndReadBack)
{
    ResetModuleLayout();
    ASSERT_TRUE(WriteModuleLayoutFile(QStringLiteral("Vuoto")));
    const QByteArray bytes = ReadBytes(ArchiveRootFolder + QStringLiteral("Vuoto.mdl"));
    // One row of the file: two empty lines followed by three positions of seven lines each, 23
    // lines in all.
    const QByteArray entry = "\r\n\r\n" + kEmptyPosition + kEmptyPosition + kEmptyPosition;
    QByteArray expected = "File modulo per Zel win\r\n288\r\n200\r\n0\r\n0\r\n";
    // The rows are not stored in one run. Rows 1 to 90 come first, then a block of general
    // settings, then rows 91 to 250; a reader that expected them together would take settings for
    // row texts.
    for (int i = 1; i <= 90; ++i)
        expected += entry;
    expected += "0\r\n\r\n\r\n0\r\n200\r\n0\r\n288\r\n";
    for (int i = 91; i <= 250; ++i)
        expected += entry;
    expected += "\r\n\r\n60\r\n";
    EXPECT_EQ(bytes, expected);

    // Moves the global layout away from its reset state, so that the final comparison holds only
    // if the file was really read.
    ModuleLayout.ModulePageHeight = 1;
    ASSERT_TRUE(ReadModuleLayoutFile(QStringLiteral("Vuoto")));
    EXPECT_EQ(ModuleLayout, ModuleLayoutData());
}

TEST_F(ModuleLayoutTest, FilledLayoutKeepsUntrimmedTextsPositionsAndFlags)
{
    ModuleLayoutData m;
    m.ModulePageHeight = 100;
    m.ModuleLeftSpace = -3;
    m.ModuleConstants[1] = QStringLiteral("Importo in cifre");
    // Blanks at both ends and an accented letter must come back unchanged, so neither writing nor
    // reading may trim a text.
    m.ModuleValues[5] = QStringLiteral("  [RAGIONE SOCIALE] è ");
    m.ModuleConstants[250] = QStringLiteral(" ultima ");
    m.ModulePositions[5][2] = {QStringLiteral("Liberation Serif"), 40, 5, 21, 12, 255, 10.25, 33.5};
    // Row 91 is the first one after the settings block and row 250 the last of the file, so a
    // reader out of step by one line would show here. The small real checks that the written form
    // of such a number can be read again.
    m.ModulePositions[91][0] = {QString(), 7, 0, 0, 9, 0, 0, 1e-3};
    m.AmountWordsStyle = 3;
    m.BackgroundFile = QStringLiteral("f24.bmp");
    m.BackgroundInsert = true;
    m.BackgroundHidden = true;
    m.AmountCommaRemoved = true;
    m.LongTextLineLength = 80;
    const QString path = ArchiveRootFolder + QStringLiteral("Pieno.mdl");
    ASSERT_TRUE(WriteModuleLayoutPath(path, m));
    ModuleLayoutData back;
    ASSERT_TRUE(ReadModuleLayoutPath(path, back));
    EXPECT_EQ(back, m);
    EXPECT_EQ(ReadBytes(path), ModuleLayoutBytes(m));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(ModuleLayoutTest, BadFilesAreReported)
{
    // A missing file is an ordinary failure, without a message. A file whose first line is not the
    // expected title also fails, but is reported.
    EXPECT_FALSE(ReadModuleLayoutFile(QStringLiteral("Manca")));
    EXPECT_TRUE(dialogs().texts().isEmpty());

    WriteBytes(ArchiveRootFolder + QStringLiteral("Altro.mdl"), "File parametri\r\n288\r\n");
    EXPECT_FALSE(ReadModuleLayoutFile(QStringLiteral("Altro")));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("File parametri errato")));

    // A short file reads as empty lines; a bad number reads as 0 and is reported once.
    WriteBytes(ArchiveRootFolder + QStringLiteral("Corto.mdl"), "File modulo per Zel win\r\n150\r\n1..2\r\n");
    // Reading succeeds although the file stops after three lines: the height 150 is taken, "1..2"
    // becomes 0, and the lines that are not there count as empty and give 0 as well.
    EXPECT_TRUE(ReadModuleLayoutFile(QStringLiteral("Corto")));
    EXPECT_EQ(ModuleLayout.ModulePageHeight, 150);
    EXPECT_EQ(ModuleLayout.ModulePageWidth, 0);
    EXPECT_EQ(ModuleLayout.LongTextLineLength, 0);
    // The messages add up over the test: the first is from "Altro", the second from "Corto".
    ASSERT_EQ(dialogs().texts().size(), 2);
    EXPECT_TRUE(dialogs().texts()[1].contains(QStringLiteral("Dati numerici errati")));
    EXPECT_TRUE(dialogs().texts()[1].contains(QStringLiteral("Corto.mdl")));
}

TEST_F(ModuleLayoutTest, SlotsOfEachFamilyAndTheirNamesReducedToBaseNames)
{
    SetPersonalisationDefaults();
    ArchiveDescriptor customers = test::MakeTestArchive({{"Nome"}}, AClienti7);
    ArchiveDescriptor articles = test::MakeTestArchive({{"Nome"}}, AArticoli78);
    // Each family has its own range of slots. Customers start after 20, so their first slot is 21,
    // and articles start after 0.
    EXPECT_EQ(ModuleSlotBase(customers.get()), 20);
    EXPECT_EQ(ModuleSlotBase(articles.get()), 0);
    EXPECT_EQ(ModuleSlotName(21), QStringLiteral("F24"));
    // ModuleSlotName returns a reference, so a slot is set by assignment. Normalising removes the
    // blanks, the folder and the extension, and writes the result back into the slot as well as
    // into the list.
    ModuleSlotName(22) = QStringLiteral(" C:\\Moduli\\Bonifico.mdl ");
    const QStringList names = NormaliseModuleSlotNames(customers.get());
    ASSERT_EQ(names.size(), 20);
    // The list counts from 0 and the slots from base + 1, so slot 22 of the customers is entry 1.
    EXPECT_EQ(names[1], QStringLiteral("Bonifico"));
    EXPECT_EQ(ModuleSlotName(22), QStringLiteral("Bonifico"));
}

class ModuleValuesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        archive_ = test::MakeTestArchive({{"Ragione Sociale", 20}, {"Saldo", 12, 1, 12}, {"Sconto", 6, 1, 2}});
        // "Sconto" is left unfilled on purpose, to see what an empty numeric field gives, and the
        // name holds a percent sign to see what merging does with it.
        record_ = test::MakeTestRecord(*archive_, {{1, QStringLiteral("Rossi 10% srl")}, {2, QStringLiteral("1234.5")}});
    }
    ArchiveDescriptor archive_;
    QString record_;
};

TEST_F(ModuleValuesTest, TokensAreMergedInAnyCaseAndNumbersNormalised)
{
    ModuleLayoutData m;
    m.ModuleConstants[3] = QStringLiteral("Cliente");
    // Tokens match the field name in any case. The percent sign of the record is dropped, so both
    // give "Rossi 10 srl".
    m.ModuleValues[3] = QStringLiteral("[RAGIONE SOCIALE] / [ragione sociale]");
    m.ModuleValues[4] = QStringLiteral("Sconto [Sconto]");
    m.ModuleValues[5] = QStringLiteral("senza campi");
    // A token that names no field stays in the text as it is.
    m.ModuleValues[6] = QStringLiteral("[Ignoto]");
    // Row 1 holds the amount. A text without a field token does not replace what the form already
    // has there, whereas row 5 takes its plain text.
    m.ModuleValues[1] = QStringLiteral("non un campo");
    ModuleFormValues form;
    form.values[1] = QStringLiteral("tenuto");
    ComputeModuleValues(m, archive_.get(), record_, form);
    EXPECT_EQ(form.values[1], QStringLiteral("tenuto"));
    EXPECT_EQ(form.values[3], QStringLiteral("Rossi 10 srl / Rossi 10 srl"));
    EXPECT_EQ(form.values[4], QStringLiteral("Sconto 0"));
    EXPECT_EQ(form.values[5], QStringLiteral("senza campi"));
    EXPECT_EQ(form.values[6], QStringLiteral("[Ignoto]"));
    EXPECT_EQ(form.captions[3], QStringLiteral("Cliente"));

    // The typed amount replaces row 1: "12,5" is completed to "12,50" and row 2 gets "dodici/50".
    // The layout has no caption of its own for row 1, so the standard ones appear.
    QString box = QStringLiteral("12,5");
    UpdateModuleAmount(m, form, box);
    EXPECT_EQ(form.values[1], QStringLiteral("12,50"));
    EXPECT_EQ(form.values[2], QStringLiteral("dodici/50"));
    EXPECT_EQ(form.captions[1], QStringLiteral("Importo in cifre"));
    EXPECT_EQ(form.captions[2], QStringLiteral("Importo in lettere"));
}

TEST_F(ModuleValuesTest, MergedRowOneGivesTheAmountAndItsWords)
{
    struct Case {
        int style;
        bool commaRemoved;
        const char* figures;
        const char* words;
    };
    // Both cases start from 1234.5. Removing the comma changes only the figures, "1234,50" to
    // "123450"; the words follow the style and may still contain a comma.
    const Case cases[] = {
        {0, false, "1234,50", "milleduecentotrentaquattro/50"},
        {1, true, "123450", "milleduecentotrentaquattro,cinquanta"},
    };
    for (const Case& c : cases) {
        ModuleLayoutData m;
        m.ModuleConstants[1] = QStringLiteral("Totale");
        m.ModuleValues[1] = QStringLiteral("[saldo]");
        m.AmountWordsStyle = c.style;
        m.AmountCommaRemoved = c.commaRemoved;
        ModuleFormValues form;
        ComputeModuleValues(m, archive_.get(), record_, form);
        // Starts empty: the amount comes from the merged row 1, and the call fills the box from
        // it.
        QString box;
        UpdateModuleAmount(m, form, box);
        EXPECT_EQ(form.values[1], QString::fromUtf8(c.figures)) << c.style;
        EXPECT_EQ(form.values[2], QString::fromUtf8(c.words)) << c.style;
        EXPECT_EQ(form.captions[1], QStringLiteral("Totale"));
        EXPECT_FALSE(box.isEmpty());
    }
}

TEST_F(ModuleValuesTest, LongTextIsCutAtBlanksIntoQuotedRows)
{
    // Lengths below 15 are replaced by 60; 15 is the shortest that is used as given.
    EXPECT_EQ(EffectiveLongTextLineLength(14), 60);
    EXPECT_EQ(EffectiveLongTextLineLength(15), 15);
    // With 8 characters to a line, "uno due" takes 7 and "tre" no longer fits. "tre quattro" would
    // take 11, so it is cut too.
    EXPECT_EQ(CutLongTextLines(QStringLiteral("uno due tre quattro"), 8),
              (QStringList{QStringLiteral("uno due"), QStringLiteral("tre"), QStringLiteral("quattro")}));
    ModuleFormValues form;
    // A caption that starts with a quotation mark marks a continuation row. The first line goes to
    // row 10, the next ones to rows 11 and 13, and row 12 is passed over because it has no mark.
    // The fourth line finds no marked row left.
    form.captions[11] = QStringLiteral("\"seguito");
    form.captions[13] = QStringLiteral("\"ancora");
    SpreadLongTextLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, 10,
                        form);
    EXPECT_EQ(form.values[10], QStringLiteral("a"));
    EXPECT_EQ(form.values[11], QStringLiteral("b"));
    EXPECT_TRUE(form.values[12].isEmpty());
    EXPECT_EQ(form.values[13], QStringLiteral("c"));
}

// The first and last columns of dark pixels in a row band.
std::pair<int, int> InkColumns(const QImage& image, int top, int bottom)
{
    // Both stay at -1 when the band holds no dark pixel, which the callers can tell from a real
    // column.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                // One dark pixel is enough for a column, so the scan moves on to the next; last
                // therefore ends on the rightmost inked column.
                break;
            }
    return {first, last};
}

TEST_F(ModuleLayoutTest, PositionsAreDrawnWithSpacingAndAlignment)
{
    // The tens digit of the code is the number of blanks put after each character, the last one
    // included, and the units digit is the alignment: 0 left, 1 centred, 2 right. So 21 is two
    // blanks and centred, 12 is one blank and right-aligned, and 2 adds no blanks.
    EXPECT_EQ(SpaceModuleText(QStringLiteral("AB"), 21), QStringLiteral("A  B  "));
    EXPECT_EQ(SpaceModuleText(QStringLiteral("AB"), 12), QStringLiteral("A B "));
    EXPECT_EQ(SpaceModuleText(QStringLiteral("AB"), 2), QStringLiteral("AB"));

    ModuleLayoutData m;
    m.ModulePageWidth = 100;
    m.ModulePageHeight = 100;
    m.ModuleLeftSpace = 5;
    // Row 3 left in the first band, row 4 right-aligned with spacing, row 5 centred.
    m.ModulePositions[3][0] = {QString(), 60, 0, 0, 10, 0, 10, 10};
    m.ModulePositions[4][1] = {QString(), 60, 0, 12, 10, 0, 10, 40};
    m.ModulePositions[5][2] = {QString(), 60, 1, 21, 10, 0, 10, 70};
    ModuleFormValues form;
    form.values[3] = QStringLiteral("III");
    form.values[4] = QStringLiteral("III");
    form.values[5] = QStringLiteral("III");
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    ModuleRenderTarget target;
    // Four pixels to a layout unit, so the page of 100 by 100 fills the image of 400 by 400
    // exactly.
    target.xScale = target.yScale = 4;
    target.baseFont = QFont(QStringLiteral("Liberation Sans"), 8);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        RenderModulePage(painter, m, form, target);
    }
    // The left space is added to the position: (10 + 5) * 4 = 60, and a width of 60 units ends the
    // box at 300. Its centre is at 180, which the right-aligned row must stay beyond.
    const int boxLeft = (10 + 5) * 4;
    const int boxRight = boxLeft + 60 * 4;
    // Each band reaches 15 pixels above and below the row's scaled position: row 3 at 10 * 4 = 40
    // gives 25 to 55, and rows 4 and 5 follow at 160 and 280. The bands do not overlap, so each
    // one measures a single row.
    const auto [leftFirst, leftLast] = InkColumns(image, 25, 55);
    EXPECT_GE(leftFirst, boxLeft);
    EXPECT_LE(leftFirst, boxLeft + 6);
    const auto [rightFirst, rightLast] = InkColumns(image, 145, 175);
    EXPECT_GT(rightFirst, boxLeft + 120);
    EXPECT_LE(rightLast, boxRight);
    const auto [midFirst, midLast] = InkColumns(image, 265, 295);
    EXPECT_GT(midFirst, boxLeft + 40);
    EXPECT_LT(midLast, boxRight - 40);
    // The trailing blanks count in the width, so centred ink sits left of the box centre.
    EXPECT_LT((midFirst + midLast) / 2, (boxLeft + boxRight) / 2);
}

TEST_F(ModuleLayoutTest, MissingBackgroundIsReportedAndThePageDrawnWithoutIt)
{
    ModuleLayoutData m;
    m.BackgroundInsert = true;
    m.BackgroundFile = QStringLiteral("manca.bmp");
    m.ModulePositions[3][0] = {QString(), 50, 0, 0, 10, 0, 10, 10};
    ModuleFormValues form;
    form.values[3] = QStringLiteral("X");
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    ModuleRenderTarget target;
    target.baseFont = QFont(QStringLiteral("Liberation Sans"), 8);
    target.xScale = target.yScale = 1.5;
    {
        QPainter painter(&image);
        RenderModulePage(painter, m, form, target);
    }
    // The message gives the full path, built from the archive folder and the bare name in the
    // layout.
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("File immagine \"") + ArchiveRootFolder +
                                              QStringLiteral("manca.bmp\" non trovato")));
    // The row lies at 10 * 1.5 = 15 pixels. A first column of 0 or more means that ink was found,
    // so the missing picture did not stop the texts from being drawn.
    EXPECT_GE(InkColumns(image, 5, 25).first, 0);
}

}  // namespace
}  // namespace zel
