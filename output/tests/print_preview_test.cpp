/*
 * Tests the print preview window: turning a click into layout coordinates, asking for an edit,
 * copying and saving the page, and stretching a bitmap onto a painter. Data passes through
 * globals: a test puts a page in PreviewPageBitmap, Open shows the window and runs the test's
 * actions while it is up, and the results are read from PreviewPointX, PreviewPointY,
 * PreviewEditRequested or PreviewImageFileName afterwards. The page stays in place after the
 * window closes, so one page serves several openings.
 */
#include "output/print_preview.h"

#include "archive/file_dialogs.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

// TearDown removes the form runner, the file chooser and the page, because all three are global
// and would otherwise reach the next test.
class PrintPreviewTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        PreviewPageBitmap.reset();
        ProgramFolderTest::TearDown();
    }

    // A page as a test renderer draws it: white with a red block.
    static std::unique_ptr<QImage> TestPage()
    {
        auto page = std::make_unique<QImage>(120, 80, QImage::Format_RGB32);
        page->fill(Qt::white);
        // The painter is destroyed after the return value is built. That works because the image
        // lives on the heap and keeps its address when the unique_ptr moves.
        QPainter painter(page.get());
        painter.fillRect(10, 10, 30, 20, Qt::red);
        return page;
    }

    // Opens the preview and acts on the window while it is "modal".
    void Open(bool edit, double scale, double offset, double edge, const std::function<void(TFormAntpSt&)>& act)
    {
        // One test opens without a page and expects no window, so the script must accept that act
        // never runs.
        test::ScriptModalFormIfShown<TFormAntpSt>([&](TFormAntpSt& form) {
            act(form);
            return form.result();
        });
        // Both axes get the same scale and the same offset.
        ShowPrintPreviewImage(edit, QString(), scale, scale, offset, offset, edge);
    }
};

TEST_F(PrintPreviewTest, ClickGivesLayoutCoordinatesWithTheHint)
{
    struct Case {
        double scale, offset, edge;
        int x, y, expectedX, expectedY;
    };
    // The expected value is click / scale - offset - edge, with halves rounded up. In the second
    // case 101 / 2 - 0 - 1 = 49.5 gives 50, and 51 / 2 - 0 - 1 = 24.5 gives 25.
    const Case cases[] = {
        {1, 1, 0, 101, 51, 100, 50},   // the grid print's mapping
        {2, 0, 3, 101, 51, 50, 25},    // edge 3 stored as 1: 50.5 - 1 and 25.5 - 1, rounded
        {2, 0, 1, 100, 50, 49, 24},    // edge 1 kept
        {0, 0, 0, 100, 50, 0, 0},      // no scale: quotient 0
    };
    PreviewPageBitmap = TestPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Open(false, c.scale, c.offset, c.edge, [&](TFormAntpSt& form) {
            // The release alone sets the point, with no press before it, and the right button
            // counts too.
            QTest::mouseRelease(form.Image1, Qt::RightButton, {}, QPoint(c.x, c.y));
            EXPECT_EQ(form.Image1->toolTip(),
                      QString::number(c.expectedX) + QLatin1Char(',') + QString::number(c.expectedY));
        });
        // The point outlives the window, so the caller can read it after closing.
        EXPECT_EQ(PreviewPointX, c.expectedX);
        EXPECT_EQ(PreviewPointY, c.expectedY);
    }
}

TEST_F(PrintPreviewTest, PointCoordinatesMessageAndEditRequest)
{
    PreviewPageBitmap = TestPage();
    Open(true, 1, 1, 0, [&](TFormAntpSt& form) {
        EXPECT_TRUE(form.ModificaModulo1->isVisible());
        // Sets the point that the message reports: 101 - 1 = 100 and 51 - 1 = 50. The double click
        // comes last, since it sends mouse releases of its own that would move the point.
        form.Image1MouseUp(101, 51);
        form.CoordinatePunto1Click();
        QTest::mouseDClick(form.Image1, Qt::LeftButton, {}, QPoint(5, 5));
    });
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Le coordinate del punto sono: x = 100     y = 50"));
    EXPECT_TRUE(PreviewEditRequested);

    // Hidden edit command: a double click does nothing; the next opening clears the request.
    Open(false, 1, 1, 0, [&](TFormAntpSt& form) {
        EXPECT_FALSE(form.ModificaModulo1->isVisible());
        QTest::mouseDClick(form.Image1, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(form.result(), 0);
    });
    EXPECT_FALSE(PreviewEditRequested);

    // No page: nothing shown, no request.
    PreviewPageBitmap.reset();
    // Set by hand so that the check below proves the request is cleared even when no window opens.
    PreviewEditRequested = true;
    bool shown = false;
    Open(true, 1, 1, 0, [&](TFormAntpSt&) { shown = true; });
    EXPECT_FALSE(shown);
    EXPECT_FALSE(PreviewEditRequested);
}

TEST_F(PrintPreviewTest, CopyPutsTheImageOnTheClipboard)
{
    PreviewPageBitmap = TestPage();
    Open(false, 1, 1, 0, [&](TFormAntpSt& form) { form.CopiaInAppunti1Click(); });
    const QImage copied = QGuiApplication::clipboard()->image();
    // The copy has the page's own size, and (15, 15) lies inside the red block, which starts at
    // (10, 10).
    ASSERT_EQ(copied.size(), QSize(120, 80));
    EXPECT_EQ(copied.pixelColor(15, 15), QColor(Qt::red));
}

TEST_F(PrintPreviewTest, EverySaveWritesABitmapOfItsDepthUnderTheBmpName)
{
    PreviewPageBitmap = TestPage();
    const QString chosen = path(QStringLiteral("x.jpg"));
    std::vector<FileDialogRequest> asked;
    // The chooser refers to locals of this test, so it must not stay installed after the test
    // ends. It answers with a .jpg name each time, while the file is expected under .bmp.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        asked.push_back(request);
        return chosen;
    });
    PreviewImageFileName = QStringLiteral("Fattura 12-16");
    const int depths[] = {1, 8, 16, 32};
    for (int bits : depths) {
        SCOPED_TRACE(bits);
        // Removed in each round, so that a file left by the previous depth cannot satisfy the
        // checks.
        QFile::remove(path(QStringLiteral("x.bmp")));
        Open(false, 1, 1, 0, [&](TFormAntpSt& form) { form.SaveImage(bits); });
        EXPECT_FALSE(fileExists(QStringLiteral("x.jpg")));
        const QByteArray bytes = readFile(QStringLiteral("x.bmp"));
        // A BMP starts with a 14-byte file header and a 40-byte info header, so anything up to 54
        // bytes holds no pixels.
        ASSERT_GT(bytes.size(), 54);
        EXPECT_TRUE(bytes.startsWith("BM"));
        // Bits per pixel stand at offset 28, that is 14 bytes into the info header.
        EXPECT_EQ(quint8(bytes[28]), bits);
        const QImage read = QImage::fromData(bytes, "BMP");
        ASSERT_EQ(read.size(), QSize(120, 80));
        if (bits > 1) {
            // With 16 bits, red keeps 5 bits: 255 becomes 31, and 31 * 8 = 248. Colours are not
            // compared at 1 bit, where only two are available.
            EXPECT_EQ(read.pixelColor(15, 15).red(), bits == 16 ? 248 : 255);
            EXPECT_EQ(read.pixelColor(100, 70), QColor(bits == 16 ? QColor(248, 248, 248) : QColor(Qt::white)));
        }
    }
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].fileName, QStringLiteral("Fattura 12-16"));
    EXPECT_EQ(asked[0].folder, GetExchangeFolder());
    // The first save offers the preset name; later ones offer the name last chosen, still with its
    // .jpg ending.
    EXPECT_EQ(asked[1].fileName, chosen);
    EXPECT_EQ(PreviewImageFileName, chosen);

    // Cancelled: nothing written, the name kept.
    QFile::remove(path(QStringLiteral("x.bmp")));
    InstallFileDialogChooser([](const FileDialogRequest&) -> std::optional<QString> { return std::nullopt; });
    Open(false, 1, 1, 0, [&](TFormAntpSt& form) { form.SaveImage(8); });
    EXPECT_FALSE(fileExists(QStringLiteral("x.bmp")));
    EXPECT_EQ(PreviewImageFileName, chosen);
}

TEST_F(PrintPreviewTest, StretchDrawsTheWholeBitmapIntoTheRectangle)
{
    QImage target(200, 200, QImage::Format_RGB32);
    target.fill(Qt::white);
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter painter(&target);
    StretchBitmapToPrinter(painter, 50, 60, 100, 40, picture);
    // Ends the drawing before the pixels are read.
    painter.end();
    EXPECT_EQ(target.pixelColor(50, 60), QColor(Qt::blue));
    // The rectangle covers x 50 to 149 and y 60 to 99, as 50 + 100 and 60 + 40 are already
    // outside. The four points are its first and last pixels and their diagonal neighbours.
    EXPECT_EQ(target.pixelColor(149, 99), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(150, 100), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(49, 59), QColor(Qt::white));
}

}  // namespace
}  // namespace zel
