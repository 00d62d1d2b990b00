/*
 * Checks Code 128 and EAN barcodes at three stages: the string of modules, where 1 is black and 0
 * white, the bars computed from it, and the pixels painted. The string and placement tests need no
 * painter. The drawing tests paint on a white image at ten pixels per unit and measure the black
 * columns. The last one also goes through the global layout and the articles archive.
 */
#include "printing/barcodes.h"

#include "archive/tests/archive_test_helpers.h"
#include "documents/layout_model.h"
#include "testsupport/program_folder_fixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace zel {
namespace {

using namespace test;

using BarcodeTest = ProgramFolderTest;

// Every Code 128 symbol is 11 modules wide, starts with a bar, ends with a space and differs from
// all others: a wrong digit in the table breaks one of these.
TEST_F(BarcodeTest, Code128TableHoldsElevenModuleSymbolsAllDifferent)
{
    // Values 0 to 94 are the characters from the space to "~", so a text of one character puts
    // each symbol in the data position in turn. A set keeps only different symbols, and its size
    // reveals a duplicate.
    std::set<QString> seen;
    for (int value = 0; value <= 94; ++value) {
        const QString text(QChar(value + 32));
        const QString modules = Code128ModuleString(text);
        // start 11 + FNC1 11 + data 11 + check 11 + stop 13
        ASSERT_EQ(modules.size(), 57) << value;
        // Skips the start symbol and FNC1, eleven modules each.
        const QString symbol = modules.mid(22, 11);
        EXPECT_TRUE(symbol.startsWith(QLatin1Char('1')) && symbol.endsWith(QLatin1Char('0'))) << value;
        seen.insert(symbol);
    }
    EXPECT_EQ(seen.size(), 95u);
    // No printable character has these values, but a check symbol can. The loops try pairs of
    // characters until one gives the wanted check value and stop at the first hit. For 95 that is
    // a space and "b": (206 + 0*2 + 66*3) mod 103 = 95.
    for (int value = 95; value <= 102; ++value) {
        // Reach the remaining symbols through texts whose check value is 95..102.
        QString text;
        for (char16_t a = u' '; a <= u'~' && text.isEmpty(); ++a)
            for (char16_t b = u' '; b <= u'~' && text.isEmpty(); ++b)
                if (Code128CheckValue((QString(QChar(a)) + QChar(b))) == value)
                    text = (QString(QChar(a)) + QChar(b));
        ASSERT_FALSE(text.isEmpty()) << value;
        seen.insert(Code128CheckSymbol(text));
    }
    // The 95 symbols from the data position plus eight check symbols, none of them equal to
    // another.
    EXPECT_EQ(seen.size(), 103u);
    // The encoder reports trouble through these shared flags; none may have been raised on the
    // way.
    EXPECT_FALSE(BarcodeErrorFlags.digit);
    EXPECT_FALSE(BarcodeErrorFlags.symbol);
}

TEST_F(BarcodeTest, Code128ModuleStringsAndCheckValues)
{
    struct Case {
        QString text;
        int check;
        QString dataModules;
    };
    // Start B (104) and FNC1 (102, weight 1) add up to 206, so the first character of the text has
    // weight 2. For "abc" the sum is 802, and 802 - 7*103 = 81.
    const Case cases[] = {
        // (206 + 65*2 + 66*3 + 67*4) mod 103
        {QStringLiteral("abc"), 81, QStringLiteral("100101100001001000011010000101100")},
        // an accented letter counts as "?" (value 31): (206 + 31*2) mod 103
        {QStringLiteral("\u00e9"), 62, QStringLiteral("11011000110")},
        {QStringLiteral("?"), 62, QStringLiteral("11011000110")},
        {QStringLiteral(" "), 0, QStringLiteral("11011001100")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Code128CheckValue(c.text), c.check);
        const QString modules = Code128ModuleString(c.text);
        // Start B and FNC1 come before the text, which therefore begins at module 22.
        EXPECT_TRUE(modules.startsWith(QStringLiteral("11010010000") + QStringLiteral("11110101110")));
        EXPECT_EQ(modules.mid(22, c.dataModules.size()), c.dataModules);
        EXPECT_TRUE(modules.endsWith(Code128CheckSymbol(c.text) + QStringLiteral("1100011101011")));
    }
    // Widths alternate between bar and space, starting with a bar: 2, 1, 1, 2, 1, 4 give 11 0 1 00
    // 1 0000.
    EXPECT_EQ(WidthsToModules(QStringLiteral("211214")), QStringLiteral("11010010000"));
    // value 81 is "121142"
    EXPECT_EQ(Code128CheckSymbol(QStringLiteral("abc")), QStringLiteral("10010111100"));
}

TEST_F(BarcodeTest, EanModuleStrings)
{
    // 5901234123457: parity of 5 is ABBAAB.
    const QString ean13 = QStringLiteral("101") + QStringLiteral("0001011") + QStringLiteral("0100111") +
                          QStringLiteral("0110011") + QStringLiteral("0010011") + QStringLiteral("0111101") +
                          QStringLiteral("0011101") + QStringLiteral("01010") + QStringLiteral("1100110") +
                          QStringLiteral("1101100") + QStringLiteral("1000010") + QStringLiteral("1011100") +
                          QStringLiteral("1001110") + QStringLiteral("1000100") + QStringLiteral("101");
    // Guards, two halves of four digits and the centre take 3 + 28 + 5 + 28 + 3 = 67 modules. The
    // case below expects thirteen zeros after them, 80 in all.
    const QString ean8 = QStringLiteral("101") + QStringLiteral("0001011") + QStringLiteral("0101111") +
                         QStringLiteral("0111101") + QStringLiteral("0110111") + QStringLiteral("01010") +
                         QStringLiteral("1001110") + QStringLiteral("1110010") + QStringLiteral("1000100") +
                         QStringLiteral("1011100") + QStringLiteral("101");
    struct Case {
        QString value;
        bool built;
        bool ean13;
        QString digits;
        QString modules;
    };
    // An empty modules string means that only the size is compared. The value 96385O74 contains
    // the letter O, so it is refused although it has eight characters; 963850 is too short.
    const Case cases[] = {
        {QStringLiteral("5901234123457"), true, true, QStringLiteral("5901234123457"), ean13},
        {QStringLiteral("96385074"), true, false, QStringLiteral("96385074"), ean8 + QString(13, QLatin1Char('0'))},
        // 12 digits: a leading 0, parity AAAAAA.
        {QStringLiteral("012345678905"), true, true, QStringLiteral("0012345678905"), QString()},
        // 7 digits: EAN-8 with 0 as the eighth digit.
        {QStringLiteral("9638507"), true, false, QStringLiteral("96385070"), QString()},
        {QStringLiteral("963850"), false, false, QString(), QString()},
        {QStringLiteral("96385O74"), false, false, QString(), QString()},
        {QString(), false, false, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EanSymbol symbol;
        ASSERT_EQ(BuildEanModuleString(c.value, symbol), c.built);
        if (!c.built)
            continue;
        EXPECT_EQ(symbol.ean13, c.ean13);
        EXPECT_EQ(symbol.digits, c.digits);
        // An EAN-13 has 3 + 42 + 5 + 42 + 3 = 95 modules. The first digit has no modules of its
        // own and shows only in the parity of the left half.
        EXPECT_EQ(symbol.modules.size(), c.ean13 ? 95 : 80);
        if (!c.modules.isEmpty()) {
            EXPECT_EQ(symbol.modules, c.modules);
        }
    }
    EanSymbol leadingZero;
    BuildEanModuleString(QStringLiteral("012345678905"), leadingZero);
    // Module 3 is the first after the start guard, where the second digit begins.
    EXPECT_EQ(leadingZero.modules.mid(3, 7), QStringLiteral("0001101"));  // digit 2 (0) in set A
}

TEST_F(BarcodeTest, ReductionNarrowsEveryBarAndKeepsTheSymbolWidth)
{
    const QString modules = Code128ModuleString(QStringLiteral("abc"));
    const auto plain = BarcodeBars(modules, 0.33, 0, 10);
    // The reduction is a percentage of one module: 30% of 0.33 is 0.099. It comes off the end of
    // each bar, so the starts stay in place and the spaces grow by as much.
    const auto reduced = BarcodeBars(modules, 0.33, 30, 10);
    ASSERT_EQ(plain.size(), reduced.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_DOUBLE_EQ(reduced[i].start, plain[i].start);
        EXPECT_NEAR(plain[i].end - reduced[i].end, 0.099, 1e-9);
    }
    // The stop symbol ends with a bar, so the last bar ends where the symbol does: 79 modules of
    // 0.33 from 10 give 36.07.
    EXPECT_NEAR(plain.back().end, 10 + modules.size() * 0.33, 1e-9);
    // The first bar of start B is two modules.
    EXPECT_NEAR(plain.front().end - plain.front().start, 0.66, 1e-9);
}

class BarcodeDrawingTest : public ProgramFolderTest {
protected:
    QImage page{600, 300, QImage::Format_RGB32};
    LayoutDeviceTransform transform;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // A new QImage has undefined pixels, and stray black ones would be counted as bars.
        page.fill(Qt::white);
        transform.ScaleX = transform.ScaleY = 10;  // pixels per unit
    }
    // The black height of a pixel column.
    int BlackRun(int x) const
    {
        int count = 0;
        // Counts the black pixels of the whole column, joined or not, so a digit printed under a
        // bar adds to the number.
        for (int y = 0; y < page.height(); ++y)
            count += page.pixelColor(x, y) == QColor(Qt::black);
        return count;
    }
    // The lengths of the bars, column by column across the bar area.
    std::set<int> BarLengths(int fromX, int toX) const
    {
        std::set<int> lengths;
        // Columns without black are left out, so the spaces add no 0 and an empty set means that
        // nothing was painted.
        for (int x = fromX; x < toX; ++x)
            if (int run = BlackRun(x))
                lengths.insert(run);
        return lengths;
    }
};

TEST_F(BarcodeDrawingTest, EanWithoutDigitsHasEqualBarsAndWithDigitsLongerGuards)
{
    {
        // The block ends the painter before the page is read, and before another painter opens on
        // the same image.
        QPainter painter(&page);
        DrawEanBarcode(painter, transform, QStringLiteral("5901234123457"), false, 0, 0.5, 10, 2, 5);
    }
    // Left 5 units is pixel 50 and 95 modules of five pixels end at 525. A height of 10 units
    // makes each bar 100 pixels long.
    EXPECT_EQ(BarLengths(50, 50 + 95 * 5), std::set<int>{100});

    page.fill(Qt::white);
    {
        QPainter painter(&page);
        DrawEanBarcode(painter, transform, QStringLiteral("5901234123457"), true, 0, 0.5, 10, 2, 5);
    }
    // Normal bars end at the digit band, guards half a digit lower: two bar lengths in the bars'
    // own area (the first module of the start guard is a guard).
    const int guard = BlackRun(50);
    // With digits even the guards are shorter than the full 100, as part of the height goes to the
    // text.
    EXPECT_LT(guard, 100);
    std::set<int> lengths;
    for (int x = 50; x < 50 + 95 * 5; ++x) {
        const int column = x - 50;
        const int moduleIndex = column / 5;
        // Modules 3 to 44 are the six digits of the left half. The start guard lies before them
        // and the centre guard from 45 on, so the longer guard bars stay out of the set.
        if (moduleIndex >= 3 && moduleIndex < 45 && BlackRun(x) > 0) {
            int top = 0;
            // Finds the top of the bar and follows it to the first pixel that is not black. Unlike
            // BlackRun this stops at the end of the bar, so the digits printed below are not
            // counted.
            while (top < page.height() && page.pixelColor(x, top) != QColor(Qt::black))
                ++top;
            int length = 0;
            while (top + length < page.height() && page.pixelColor(x, top + length) == QColor(Qt::black))
                ++length;
            lengths.insert(length);
        }
    }
    ASSERT_FALSE(lengths.empty());
    EXPECT_LT(*lengths.rbegin(), guard);
}

TEST_F(BarcodeDrawingTest, UnqualifiedValuesDrawNothing)
{
    {
        QPainter painter(&page);
        // Each call has a single reason to draw nothing: a blank text, no module width, no height,
        // six digits, a letter among the digits, a negative module width.
        BuildCode128Barcode(painter, transform, QStringLiteral("  "), 0, 0.5, 10, 2, 5);
        BuildCode128Barcode(painter, transform, QStringLiteral("abc"), 0, 0, 10, 2, 5);
        BuildCode128Barcode(painter, transform, QStringLiteral("abc"), 0, 0.5, 0, 2, 5);
        DrawEanBarcode(painter, transform, QStringLiteral("123456"), true, 0, 0.5, 10, 2, 5);
        DrawEanBarcode(painter, transform, QStringLiteral("12345a78"), true, 0, 0.5, 10, 2, 5);
        DrawEanBarcode(painter, transform, QStringLiteral("12345678"), true, 0, -1, 10, 2, 5);
    }
    EXPECT_EQ(BarLengths(0, page.width()), std::set<int>{});

    {
        QPainter painter(&page);
        BuildCode128Barcode(painter, transform, QStringLiteral("abc"), 0, 0.5, 10, 2, 5);
    }
    // The control: the same kind of call with usable values does paint, so the empty page above is
    // not the fault of the setup.
    EXPECT_EQ(BarLengths(0, page.width()), std::set<int>{100});
    EXPECT_EQ(BlackRun(50), 100);  // the first bar starts at X(left)
    EXPECT_EQ(BlackRun(49), 0);
}

TEST_F(BarcodeTest, RowBarcodePlacement)
{
    struct Case {
        double above, height, thickness, module;
        int pitch;
        double offsetX, offsetY;
        RowBarcodePlacement expected;
    };
    // The top is the row's 30 less 3, plus the space above, plus 1, plus the vertical offset. The
    // first case gives 30 - 3 + 2 + 1 = 30. The second gives 128 and moves to 128.5, its height
    // falling from 8 to 7.5. In the third, 28.5 becomes 29 and the height goes from 10 - 0.5 to 9.
    const Case cases[] = {
        {2, 6, 0.4, 0.3, 8, 0, 0, {30, 6, 0.4, 20}},
        // No height of its own: the pitch below the space above; below one unit of space it moves
        // half a unit down and loses as much; a thickness of 0.01 or less takes the layout's module.
        {0, 0, 0.005, 0.33, 8, 5, 100, {128.5, 7.5, 0.33, 25}},
        {0.5, -1, 0.01, 0.2, 10, 0, 0, {29, 9, 0.2, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above);
        DocumentLayout layout;
        layout.RowBarcodeAbove = c.above;
        layout.RowBarcodeHeight = c.height;
        layout.RowBarcodeThickness = c.thickness;
        layout.BarcodeModule = c.module;
        layout.RowPitch = c.pitch;
        layout.RowBarcodeX = 20;
        const RowBarcodePlacement p = PlaceRowBarcode(layout, 30, c.offsetX, c.offsetY);
        EXPECT_DOUBLE_EQ(p.top, c.expected.top);
        EXPECT_DOUBLE_EQ(p.height, c.expected.height);
        EXPECT_DOUBLE_EQ(p.module, c.expected.module);
        EXPECT_DOUBLE_EQ(p.left, c.expected.left);
    }
}

TEST_F(BarcodeDrawingTest, ArticleBarcodeOnADocumentRow)
{
    ArticlesArchive = MakeTestArchive({{"Codice", 10}, {"Barre", 13}}, AArticoli78, QStringLiteral("ARTICOLI"));
    RecArchivio& a = *ArticlesArchive;
    // Makes the archive's first field the code and its second the barcode, the one the drawing
    // reads.
    a.DAT.CorrCampiDef3[1] = 1;
    a.DAT.CorrCampiDef3[2] = 2;
    // The blank in front of the digits must not keep the barcode from being drawn.
    ELEM* good = AppendTestElement(a, 1, MakeTestRecord(a, {{1, "A"}, {2, " 5901234123457"}}));
    ELEM* shortCode = AppendTestElement(a, 2, MakeTestRecord(a, {{1, "B"}, {2, "123456"}}));
    // The drawing takes its measures from this global layout, not from arguments. A space above of
    // exactly 1 does not trigger the half-unit shift.
    LayoutModel.RowBarcodeX = 5;
    LayoutModel.RowBarcodeAbove = 1;
    LayoutModel.RowBarcodeHeight = 10;
    LayoutModel.RowBarcodeThickness = 0.5;
    {
        QPainter painter(&page);
        // Switched off, no article, or a value that is no EAN: nothing.
        EXPECT_EQ(DrawArticleEanBarcode(painter, transform, good, 3, 0, 0), 0);
        // Switched on only now, so the call before it returned 0 for a good article because of the
        // switch alone.
        LayoutModel.RowBarcode = true;
        EXPECT_EQ(DrawArticleEanBarcode(painter, transform, nullptr, 3, 0, 0), 0);
        EXPECT_EQ(DrawArticleEanBarcode(painter, transform, shortCode, 3, 0, 0), 0);
    }
    EXPECT_EQ(BarLengths(0, page.width()), std::set<int>{});
    {
        QPainter painter(&page);
        // The return value is the height drawn, 10 units here, against 0 when nothing was painted.
        EXPECT_EQ(DrawArticleEanBarcode(painter, transform, good, 3, 0, 0), 10);
    }
    // Top 3 - 3 + 1 + 1 = 2 units, ten units of bars, from X 5.
    EXPECT_EQ(BarLengths(50, 50 + 95 * 5), std::set<int>{100});
    // Top 2 units is pixel 20: black there and white one pixel above fix the upper edge, as the
    // column check does for the left one.
    EXPECT_EQ(page.pixelColor(50, 20), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(50, 19), QColor(Qt::white));
    EXPECT_EQ(BlackRun(49), 0);
    // Releases the shared articles archive, which would otherwise outlive this test.
    FreeArchiveDescriptor(ArticlesArchive);
}

}  // namespace
}  // namespace zel
