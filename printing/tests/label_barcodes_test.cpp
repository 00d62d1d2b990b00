#include "printing/label_barcodes.h"

#include "printing/label_layout.h"
#include "testsupport/program_folder_fixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zel {
namespace {

using LabelBarcodeTest = test::ProgramFolderTest;

// A white label canvas of scale pixels per mm.
struct LabelImage {
    QImage image;
    QPainter painter;
    LabelCanvas canvas;

    LabelImage(int width, int height, double scale) : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        canvas.painter = &painter;
        canvas.map.ScaleX = canvas.map.ScaleY = scale;
    }
    const QImage& done()
    {
        painter.end();
        return image;
    }
};

bool IsBlack(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The black and white runs of one pixel row from x = from on, as "1"/"0" per pixel.
QString PixelRow(const QImage& image, int y, int from, int to)
{
    QString row;
    for (int x = from; x < to; ++x)
        row += IsBlack(image, x, y) ? QLatin1Char('1') : QLatin1Char('0');
    return row;
}

// A module string at whole pixels per module.
QString Widen(const QString& modules, int pixels)
{
    QString row;
    for (QChar c : modules)
        row += QString(pixels, c);
    return row;
}

bool IsWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsBlack(image, x, y))
                return false;
    return true;
}

TEST_F(LabelBarcodeTest, Code128BarsFollowTheModulesAtTheLabelOrigin)
{
    // 10 pixels per mm, module 0.5 mm: 5 pixels per module; label origin 2 mm, offset 3 pixels.
    LabelImage label(800, 200, 10);
    label.canvas.map.LeftSpace = 2;
    label.canvas.map.TopSpace = 1;
    label.canvas.map.DeviceOffset = 3;
    DrawCode128Symbol(label.canvas, QStringLiteral("abc"), 0, 0.5, 8, 4, 1);
    const QImage& image = label.done();
    const QString modules = Code128ModuleString(QStringLiteral("abc"));
    ASSERT_EQ(Code128CheckValue(QStringLiteral("abc")), 81);
    // X(1) = round(3 * 10) + 3, Y(4) = 53, Y(12) = 133.
    const int left = 33;
    EXPECT_EQ(PixelRow(image, 53, left, left + 5 * int(modules.size())), Widen(modules, 5));
    EXPECT_EQ(PixelRow(image, 132, left, left + 5 * int(modules.size())), Widen(modules, 5));
    EXPECT_FALSE(IsBlack(image, left, 52));
    EXPECT_FALSE(IsBlack(image, left, 133));
    EXPECT_FALSE(IsBlack(image, left - 1, 60));
}

TEST_F(LabelBarcodeTest, Code128AccentedLetterPrintsAsQuestionMark)
{
    LabelImage accented(600, 60, 10);
    DrawCode128Symbol(accented.canvas, QStringLiteral("\u00e9"), 0, 0.5, 4, 1, 1);
    LabelImage question(600, 60, 10);
    DrawCode128Symbol(question.canvas, QStringLiteral("?"), 0, 0.5, 4, 1, 1);
    EXPECT_EQ(accented.done(), question.done());
}

TEST_F(LabelBarcodeTest, ModuleReductionNarrowsBarsAndWidensSpaces)
{
    // 100 pixels per mm, module 0.3 mm = 30 pixels; 30 % takes 0.09 mm = 9 pixels from every bar.
    LabelImage label(1900, 40, 100);
    DrawCode128Symbol(label.canvas, QStringLiteral("A"), 30, 0.3, 0.2, 0.05, 0.1);
    const QImage& image = label.done();
    const QString row = PixelRow(image, 10, 10, 10 + 57 * 30);
    // Start B "211214": bar 2, space 1, bar 1, space 2, bar 1, space 4.
    QString expected = QString(51, '1') + QString(39, '0') + QString(21, '1') + QString(69, '0') + QString(21, '1') +
                       QString(129, '0');
    EXPECT_EQ(row.left(expected.size()), expected);
}

TEST_F(LabelBarcodeTest, NothingIsDrawnWithoutHeightModuleOrValue)
{
    struct Case {
        QString value;
        double module, height;
    };
    const Case cases[] = {{"abc", 0.5, 0}, {"abc", 0, 5}, {"  ", 0.5, 5}, {"abc", -1, 5}};
    for (const Case& c : cases) {
        LabelImage label(400, 100, 10);
        DrawCode128Symbol(label.canvas, c.value, 0, c.module, c.height, 1, 1);
        EXPECT_TRUE(IsWhite(label.done())) << c.value.toStdString() << c.module << c.height;
    }
}

// EAN at 10 pixels per mm with a 0.5 mm module: 5 pixels per module from X(EAN left).
class LabelEanTest : public LabelBarcodeTest {
protected:
    void SetUp() override
    {
        LabelBarcodeTest::SetUp();
        ResetLabelLayout();
        LabelLayout.Module = 0.5;
        LabelLayout.EanLeft = 5;
        LabelLayout.EanTop = 2;
        LabelLayout.EanHeight = 20;
        LabelLayout.PrintEanDigits = false;
    }
};

TEST_F(LabelEanTest, ValueLengthDecidesTheSymbol)
{
    struct Case {
        QString value;
        QString asPrinted;  // empty: nothing drawn
    };
    const Case cases[] = {
        {"400638133393", "0400638133393"},  // 12 digits: a leading 0, EAN-13
        {"4006381333931", "4006381333931"},
        {"40063813339318", "4006381333931"},  // the first 13 digits
        {"1234567", "12345670"},              // 7 digits: EAN-8 with 0 as the eighth
        {"96385074", "96385074"},
        {"123456", ""},
        {"12345a78", ""},
    };
    for (const Case& c : cases) {
        LabelImage label(800, 300, 10);
        DrawEanSymbol(label.canvas, c.value);
        const QImage& image = label.done();
        if (c.asPrinted.isEmpty()) {
            EXPECT_TRUE(IsWhite(image)) << c.value.toStdString();
            continue;
        }
        EanSymbol symbol;
        ASSERT_TRUE(BuildEanModuleString(c.asPrinted, symbol));
        const QString modules = symbol.modules.left(symbol.ean13 ? 95 : 67);
        EXPECT_EQ(symbol.ean13, c.asPrinted.size() == 13);
        EXPECT_EQ(PixelRow(image, 100, 50, 50 + 5 * int(modules.size())), Widen(modules, 5)) << c.value.toStdString();
    }
}

TEST_F(LabelEanTest, GuardBarsReachBelowTheOthersOnlyWithDigits)
{
    // Column of the first guard bar (module 1) and of a data bar of "0" in set A ("0001101",
    // modules 4..10: bar at module 8).
    const int guardX = 50 + 2;
    const int dataX = 50 + 7 * 5 + 2;
    auto lowestBlack = [](const QImage& image, int x) {
        int lowest = -1;
        for (int y = 0; y < image.height(); ++y)
            if (IsBlack(image, x, y))
                lowest = y;
        return lowest;
    };

    LabelImage plain(800, 300, 10);
    DrawEanSymbol(plain.canvas, QStringLiteral("0000000000000"));
    const QImage& without = plain.done();
    EXPECT_EQ(lowestBlack(without, guardX), 219);  // Y(2 + 20) - 1
    EXPECT_EQ(lowestBlack(without, dataX), 219);

    LabelLayout.PrintEanDigits = true;
    LabelImage digits(800, 300, 10);
    DrawEanSymbol(digits.canvas, QStringLiteral("0000000000000"));
    const QImage& with = digits.done();
    const int guardBottom = lowestBlack(with, guardX);
    const int dataBottom = lowestBlack(with, dataX);
    EXPECT_LT(dataBottom, 219);
    EXPECT_GT(guardBottom, dataBottom);
    // The digits stand in the band below the data bars: something is written there between the
    // guard bars.
    bool written = false;
    for (int x = 50 + 15; x < 50 + 45 * 5 && !written; ++x)
        for (int y = dataBottom + 2; y < 220 && !written; ++y)
            written = IsBlack(with, x, y);
    EXPECT_TRUE(written);
}

TEST_F(LabelEanTest, DigitBoxesAreOutlinedOnlyWhenAsked)
{
    LabelLayout.PrintEanDigits = true;
    auto boxTopEdgeAt = [](bool frames) {
        LabelImage label(800, 300, 10);
        label.canvas.map.Frames = frames;
        DrawEanSymbol(label.canvas, QStringLiteral("96385074"));
        const QImage& image = label.done();
        // Digit 1 box runs from module 3 to 10: its top edge is a black line across the space
        // modules 4..6 of set A's "9" ("0001011"), just above the digit band.
        int longest = 0;
        for (int y = 0; y < image.height(); ++y) {
            int run = 0;
            for (int x = 50 + 15; x < 50 + 50; ++x) {
                run = IsBlack(image, x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    EXPECT_GE(boxTopEdgeAt(true), 35);
    EXPECT_LT(boxTopEdgeAt(false), 35);
}

}  // namespace
}  // namespace zel
