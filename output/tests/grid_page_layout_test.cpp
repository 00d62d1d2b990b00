/*
 * Drives the grid page layout with a canvas that paints nothing and records the texts, strokes and
 * page changes asked of it. Tests fill the global GridPageInput, start a run and then read what it
 * left in GridPages or what the canvas kept. These globals outlive a run, so the page counters
 * have to be set before the next one, and a preview can show a page total only after a counting
 * run has found it. The last two tests leave the recording canvas for the preview bitmap, a
 * printer and PDF files.
 */
#include "output/grid_page_layout.h"

#include "archive/system_parameters.h"
#include "output/print_preview.h"
#include "testsupport/program_folder_fixture.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <cmath>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

// Text is as wide as its characters times the font size and twice the size high, so every width
// and page break follows from the numbers.
class MeasuringCanvas : public GridPrintCanvas {
public:
    // One DrawText call with the page and font in force at that moment, since the canvas goes on
    // changing them afterwards.
    struct Drawn {
        QString text;
        int page = 0;
        int size = 0;
        int style = 0;
        QRect clip;
        int x = 0;
    };

    QSize pageSize{942, 1332};
    std::vector<Drawn> texts;
    // Starts at 1 because NewPage is counted between pages; after one run it equals the number of
    // sheets.
    int pages = 1;
    int frames = 0;
    int fills = 0;
    int lines = 0;

    QSize PageSize() override { return pageSize; }
    void SetFontName(const QString&) override {}
    void SetFontSize(int points) override { size_ = points; }
    void SetFontStyle(int style) override { style_ = style; }
    void SetFontColour(int) override {}
    int TextWidth(const QString& text) override { return static_cast<int>(text.size()) * size_; }
    int TextHeight(const QString&) override { return 2 * size_; }
    void DrawText(const QRect& clip, int x, int, const QString& text) override
    {
        texts.push_back({text, pages, size_, style_, clip, x});
    }
    void DrawLine(QPoint, QPoint, const QColor&) override { ++lines; }
    void DrawFrame(const QRect&, const QColor&) override { ++frames; }
    void FillRect(const QRect&, const QColor&) override { ++fills; }
    // Reports success each time, so a run on this canvas that returns false was stopped by the
    // layout and not by the device.
    bool NewPage(bool) override
    {
        ++pages;
        return true;
    }

    QStringList TextsContaining(const QString& part) const
    {
        QStringList found;
        for (const Drawn& d : texts)
            if (d.text.contains(part))
                found << d.text;
        return found;
    }

private:
    int size_ = 0;
    int style_ = 0;
};

class GridPageLayoutTest : public ProgramFolderTest {
protected:
    // A table of rows rows of two columns: a number and a word.
    static void SetTable(int rows)
    {
        GridPageDocument& doc = GridPageInput;
        doc.grid.clear();
        doc.grid.push_back({QStringLiteral("N."), QStringLiteral("Nome")});
        for (int r = 1; r <= rows; ++r)
            doc.grid.push_back({QString::number(r), QStringLiteral("riga")});
        doc.rowCount = rows;
        // One letter per column: S prints it. In the alignment mask S sets the words to the left,
        // while the number column has N.
        doc.columnMask = QStringLiteral("SS");
        doc.alignMask = QStringLiteral("NS");
    }

    // The run as the grid print dialog starts it.
    static bool Run(GridPrintTarget target, GridPrintCanvas& canvas)
    {
        // A run leaves PageNumber on its last page, so it has to go back to 1 here. PageCount
        // stays as the caller set it, because it decides between "Pag. 1" and "Pag. 1/7".
        GridPages.PageNumber = 1;
        GridPages.PreviewPageOffset = 0;
        return PrintGridPages(target, canvas);
    }
};

TEST_F(GridPageLayoutTest, ColumnsShareTheWidthByTheirWidestText)
{
    // 942 pixels over 210 mm; printable width 195 mm, 193.7 mm to share.
    const double pxX = 942.0 / 210;
    struct Case {
        const char* name;
        int fontSize;
        bool average;
    };
    for (const Case& c : {Case{"fits", 7, true}, Case{"too wide, no averages", 30, false}}) {
        SCOPED_TRACE(c.name);
        GridPageInput = GridPageDocument();
        GridPageInput.grid = {{"A", "B"}, {"abc", "abcdef"}, {"ab", "abcdefgh"}};
        GridPageInput.rowCount = 2;
        GridPageInput.columnMask = QStringLiteral("SS");
        GridPageInput.gridFont.size = c.fontSize;
        GridPageInput.averageColumns = c.average;
        MeasuringCanvas canvas;
        ASSERT_TRUE(Run(GridPrintTarget::Printer, canvas));
        // At size 7 the widest texts need 3 * 7 + 3 = 24 and 8 * 7 + 3 = 59 pixels, which puts the
        // inner edge at 1 + 24 * 193.7 / 83, about 57.01 mm. At size 30, with 93 and 243 pixels,
        // it lies near 54.61 mm.
        const double widest0 = 3 * c.fontSize + 3;
        const double widest1 = 8 * c.fontSize + 3;
        ASSERT_EQ(GridPages.ColumnX.size(), 3u);
        EXPECT_DOUBLE_EQ(GridPages.ColumnX[0], 1);
        EXPECT_NEAR(GridPages.ColumnX[1], 1 + widest0 * 193.7 / (widest0 + widest1), 1e-9);
        EXPECT_DOUBLE_EQ(GridPages.ColumnX[2], 195 - 0.3);
        Q_UNUSED(pxX);
    }
}

TEST_F(GridPageLayoutTest, NumericColumnKeepsItsWidthWhenAveragesShareTheRest)
{
    const double pxX = 942.0 / 210;
    GridPageInput.gridFont.size = 20;
    // The 75 letters alone need 1503 pixels, about 335 mm, so the columns cannot all have the
    // width of their widest text.
    GridPageInput.grid = {{"Importo", "Descrizione", "Note"},
                          {"1.234,56", QString(75, u'x'), "breve"},
                          {"12,00", "corta", QString(60, u'y')}};
    GridPageInput.rowCount = 2;
    GridPageInput.columnMask = QStringLiteral("SSS");
    MeasuringCanvas canvas;
    ASSERT_TRUE(Run(GridPrintTarget::Printer, canvas));
    const std::vector<double>& x = GridPages.ColumnX;
    ASSERT_EQ(x.size(), 4u);
    // The widest number, 8 characters of 20 pixels and 3 more.
    EXPECT_NEAR(x[1] - x[0], (8 * 20 + 3) / pxX, 1e-9);
    // The text columns share the rest by widest plus average width.
    const double a1 = 75 * 20 + 3, c1 = std::floor((75 * 20 + 3 + 5 * 20 + 3) / 2.0);
    // The averages cover the two data rows without the heading: (1503 + 103) / 2 = 803 and (103 +
    // 1203) / 2 = 653. The text columns therefore get 2306 and 1856 of 4162 parts.
    const double a2 = 60 * 20 + 3, c2 = std::floor((5 * 20 + 3 + 60 * 20 + 3) / 2.0);
    const double rest = 193.7 - (8 * 20 + 3 + 1) / pxX;
    EXPECT_NEAR(x[2] - x[1], (a1 + c1) * rest / (a1 + c1 + a2 + c2), 1e-9);
    EXPECT_DOUBLE_EQ(x[3], 194.7);

    // Without the averages the number column shrinks with the others.
    GridPageInput.averageColumns = false;
    ASSERT_TRUE(Run(GridPrintTarget::Printer, canvas));
    // Shared by widest text alone, as in the test above, 163 of 2869 pixels would give the numbers
    // about 11 mm instead of 36.3 mm.
    EXPECT_LT(GridPages.ColumnX[1] - GridPages.ColumnX[0], (8 * 20 + 3) / pxX);
}

TEST_F(GridPageLayoutTest, NumericColumnsHoldOnlyNumbersAndDatesFromTheirSecondRow)
{
    GridPageDocument doc;
    doc.grid = {{"T", "T", "T", "T"},
                {"testo", "1", "", "x"},
                {"12/05/2024", "abc", " ", "1,5"},
                {"-3.000,10", "2", "", ""}};
    EXPECT_TRUE(IsNumericColumn(doc, 0));  // row 1 is not scanned
    EXPECT_FALSE(IsNumericColumn(doc, 1));
    EXPECT_FALSE(IsNumericColumn(doc, 2));  // blanks only
    // The "x" stands in the skipped row 1, and blanks do not count against the "1,5". One text
    // such as "abc" further down rules a column out.
    EXPECT_TRUE(IsNumericColumn(doc, 3));
}

TEST_F(GridPageLayoutTest, PreviewPagesCarryTheCountAndPrintedPagesBareNumbers)
{
    // 55 rows fill a preview page of this table: 360 rows make 7 pages.
    SetTable(360);
    GridPageInput.title = QStringLiteral("Prova");
    MeasuringCanvas counting;
    // PageCount is 1 while the total is unknown. Counting lays out the rows without drawing a
    // text, and its result is the page number it stops on.
    GridPages.PageCount = 1;
    ASSERT_TRUE(Run(GridPrintTarget::Counting, counting));
    EXPECT_TRUE(counting.texts.empty());
    EXPECT_EQ(GridPages.PageNumber, 7);

    GridPages.PageCount = GridPages.PageNumber;
    MeasuringCanvas preview;
    ASSERT_TRUE(Run(GridPrintTarget::Preview, preview));
    // A short title gets a blank after each letter and the page number brings three more, hence
    // the four before "Pag.".
    QStringList expected;
    for (int page = 1; page <= 7; ++page)
        expected << QStringLiteral("P r o v a    Pag. %1/7").arg(page);
    EXPECT_EQ(preview.TextsContaining(QStringLiteral("Pag.")), expected);
    // Every preview page has its frame and its two shadow strips.
    EXPECT_EQ(preview.fills, 14);

    // Back to 1, since the total left from the preview would otherwise be printed too.
    GridPages.PageCount = 1;
    MeasuringCanvas printer;
    ASSERT_TRUE(Run(GridPrintTarget::Printer, printer));
    expected.clear();
    for (int page = 1; page <= 7; ++page)
        expected << QStringLiteral("P r o v a    Pag. %1").arg(page);
    EXPECT_EQ(printer.TextsContaining(QStringLiteral("Pag.")), expected);
    EXPECT_EQ(printer.pages, 7);
    EXPECT_EQ(printer.fills, 0);
}

TEST_F(GridPageLayoutTest, LongTitlesArePrintedAsTyped)
{
    // 60 characters is the longest title still spread out: it grows to 120 with its blanks, while
    // one of 61 stays as it is.
    for (int length : {60, 61}) {
        SetTable(3);
        GridPageInput.title = QString(length, u't');
        MeasuringCanvas canvas;
        ASSERT_TRUE(Run(GridPrintTarget::Printer, canvas));
        const QStringList titles = canvas.TextsContaining(QStringLiteral("Pag."));
        ASSERT_EQ(titles.size(), 1);
        const QString expected = length > 60 ? QString(length, u't') : QString(length, u't').replace(u't', "t ");
        EXPECT_EQ(titles[0], expected + QStringLiteral("   Pag. 1")) << length;
    }
}

TEST_F(GridPageLayoutTest, WideTextShrinksToHalfItsSizeButNotBelowThreeUnlessTruncated)
{
    // The title is drawn at the grid size + 1 over 192.5 mm, 863 pixels.
    struct Case {
        int gridSize;
        bool truncate;
        int drawnSize;
    };
    // The title and its page number have 309 characters, 3708 pixels at size 12 and still 1854 at
    // size 6, so shrinking ends at the limit. From grid size 3 the title starts at 4, whose half
    // would be 2, and the lower limit holds it at 3. With truncate it keeps size 12 and the clip
    // cuts it.
    for (const Case& c : {Case{11, false, 6}, Case{3, false, 3}, Case{11, true, 12}}) {
        SetTable(1);
        GridPageInput.title = QString(300, u'w');
        GridPageInput.gridFont.size = c.gridSize;
        GridPageInput.truncate = c.truncate;
        MeasuringCanvas canvas;
        ASSERT_TRUE(Run(GridPrintTarget::Printer, canvas));
        ASSERT_FALSE(canvas.texts.empty());
        const MeasuringCanvas::Drawn& title = canvas.texts.front();
        EXPECT_EQ(title.size, c.drawnSize) << c.gridSize;
        // Clipped to the cell from its left edge: 9 mm margin and 2 mm in.
        EXPECT_EQ(title.clip.left(), qRound(9 * 942.0 / 210));
        EXPECT_EQ(title.clip.width(), qRound(192.5 * 942.0 / 210));
        EXPECT_EQ(title.x, title.clip.left());
    }
}

TEST_F(GridPageLayoutTest, FooterContinuesOnTheNextPageAfterTheRepeatedHeader)
{
    GridPageInput.headerOn = true;
    GridPageInput.headerEveryPage = true;
    GridPageInput.headerLines = {QStringLiteral("Intestazione")};
    GridPageInput.footerOn = true;
    for (int i = 1; i <= 80; ++i)
        GridPageInput.footerLines << QStringLiteral("nota %1").arg(i);
    GridPageInput.columnMask = QStringLiteral("S");
    MeasuringCanvas canvas;
    ASSERT_TRUE(Run(GridPrintTarget::Printer, canvas));
    ASSERT_EQ(canvas.pages, 2);
    QStringList page2;
    int lastOnPage1 = 0;
    // Texts come in drawing order, so the last note met on page 1 is the one before the break;
    // mid(5) drops "nota " and leaves its number.
    for (const MeasuringCanvas::Drawn& d : canvas.texts) {
        if (d.page == 2)
            page2 << d.text;
        else if (d.text.startsWith(QStringLiteral("nota ")))
            lastOnPage1 = d.text.mid(5).toInt();
    }
    ASSERT_GE(page2.size(), 3);
    EXPECT_EQ(page2[0], QStringLiteral("Intestazione"));
    // No table numbers these pages: the number stands above the notes.
    EXPECT_EQ(page2[1], QStringLiteral("Pag. 2"));
    // The notes go on with the next number: none is lost at the break and none is printed twice.
    EXPECT_EQ(page2[2], QStringLiteral("nota %1").arg(lastOnPage1 + 1));
    EXPECT_EQ(page2.last(), QStringLiteral("nota 80"));
    EXPECT_EQ(canvas.TextsContaining(QStringLiteral("Pag.")), QStringList({"Pag. 1", "Pag. 2"}));
}

TEST_F(GridPageLayoutTest, ALastPageOfTheFooterAloneCarriesItsNumber)
{
    SetTable(3);
    GridPageInput.title = QStringLiteral("Prova");
    GridPageInput.footerOn = true;
    for (int i = 1; i <= 80; ++i)
        GridPageInput.footerLines << QStringLiteral("nota %1").arg(i);
    MeasuringCanvas counting;
    GridPages.PageCount = 1;
    ASSERT_TRUE(Run(GridPrintTarget::Counting, counting));
    ASSERT_EQ(GridPages.PageNumber, 2);
    GridPages.PageCount = 2;
    MeasuringCanvas preview;
    ASSERT_TRUE(Run(GridPrintTarget::Preview, preview));
    // Page 1 has the number in its title line. Page 2 has no table to carry it, so the number
    // stands alone, without the leading blanks.
    EXPECT_EQ(preview.TextsContaining(QStringLiteral("Pag.")), QStringList({"P r o v a    Pag. 1/2", "Pag. 2/2"}));
}

TEST_F(GridPageLayoutTest, RowThatFitsNoPageStopsTheRunWithAnError)
{
    SetTable(5);
    GridPageInput.gridFont.size = 400;  // one line is taller than the page
    MeasuringCanvas canvas;
    EXPECT_FALSE(Run(GridPrintTarget::Printer, canvas));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Durante la stampa")));
    // The run has to give up soon instead of turning page after page in search of room for the
    // row.
    EXPECT_LE(canvas.pages, 2);
}

TEST_F(GridPageLayoutTest, OnlyTheFirstHundredAndOneColumnsArePrinted)
{
    GridPageInput.grid.assign(3, QStringList());
    for (int c = 0; c < 150; ++c)
        for (QStringList& row : GridPageInput.grid)
            row << QString::number(c);
    GridPageInput.rowCount = 2;
    // The mask has one letter for 150 columns; columns past its end are printed too.
    GridPageInput.columnMask = QStringLiteral("S");
    MeasuringCanvas canvas;
    ASSERT_TRUE(Run(GridPrintTarget::Printer, canvas));
    // n columns have n + 1 edges, so the size of ColumnX tells how many were laid out.
    EXPECT_EQ(GridPages.ColumnX.size(), static_cast<size_t>(kMaxPrintedColumns + 1));
}

TEST_F(GridPageLayoutTest, PageNumberText)
{
    // A count of 1 leaves the total out and page 0 gives no text at all. The three blanks set the
    // number off from a title before it.
    EXPECT_EQ(PageNumberText(3, 1), QStringLiteral("   Pag. 3"));
    EXPECT_EQ(PageNumberText(0, 1), QString());
    EXPECT_EQ(PageNumberText(2, 5), QStringLiteral("   Pag. 2/5"));
}

// The same document on the real devices: the preview image, a printer writing a file, a PDF.
TEST_F(GridPageLayoutTest, RealTargetsDrawTheDocument)
{
    SetTable(120);
    GridPageInput.title = QStringLiteral("Elenco");
    GridPages.PageCount = 1;
    // One page is enough until the counting run has told how many the preview needs; the bitmap is
    // then made again at full length.
    CreatePreviewBitmap(1);
    ASSERT_TRUE(PrintGridPages(GridPrintTarget::Counting));
    const int pages = GridPages.PageNumber;
    EXPECT_GE(pages, 2);
    GridPages.PageCount = pages;
    GridPages.PageNumber = 1;
    CreatePreviewBitmap(pages);
    ASSERT_TRUE(PrintGridPages(GridPrintTarget::Preview));
    const QSize page = PreviewPageSize(0, 0);
    // The pages share one bitmap, one below the other, with 2 percent of the height added for
    // each: 3 pages of 1000 pixels make 3060.
    EXPECT_EQ(PreviewPageBitmap->height(), qRound(page.height() * 1.02 * pages));
    // The shadow below the first page's frame is black.
    EXPECT_EQ(PreviewPageBitmap->pixelColor(page.width() / 2, qRound((297 - 9) * page.height() / 297.0) + 3),
              QColor(Qt::black));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("stampa.pdf")));
    // The global only points at the local printer, so it is cleared again before the printer goes
    // out of scope. The PDF pointer below follows the same rule.
    GridPrintPrinter = &printer;
    GridPages.PageNumber = 1;
    GridPages.PageCount = 1;
    ASSERT_TRUE(PrintGridPages(GridPrintTarget::Printer));
    EXPECT_TRUE(readFile(QStringLiteral("stampa.pdf")).startsWith("%PDF"));
    GridPrintPrinter = nullptr;

    {
        GridPdfDocument pdf(path(QStringLiteral("elenco.pdf")), false);
        GridPrintPdf = &pdf;
        GridPages.PageNumber = 1;
        // Set beforehand to show that a good run clears it.
        GridPages.PdfErrorFlag = true;
        ASSERT_TRUE(PrintGridPages(GridPrintTarget::Pdf));
        EXPECT_FALSE(GridPages.PdfErrorFlag);
        EXPECT_TRUE(pdf.Finish());
        GridPrintPdf = nullptr;
    }
    const QByteArray bytes = readFile(QStringLiteral("elenco.pdf"));
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after the name keeps the page tree's "/Type /Pages" out of the count. The PDF
    // must have as many pages as the counting run found.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), pages);
}

TEST_F(GridPageLayoutTest, FailedPdfIsNotKeptAndTheOldFileStays)
{
    writeFile(QStringLiteral("vecchio.pdf"), "vecchio");
    SetTable(3);
    GridPageInput.gridFont.size = 2000;
    {
        GridPdfDocument pdf(path(QStringLiteral("vecchio.pdf")), true);
        GridPrintPdf = &pdf;
        EXPECT_FALSE(PrintGridPages(GridPrintTarget::Pdf));
        EXPECT_TRUE(GridPages.PdfErrorFlag);
        // After a failed run Finish returns false, the old file keeps its content and no temporary
        // file is left beside it.
        EXPECT_FALSE(pdf.Finish());
        GridPrintPdf = nullptr;
    }
    EXPECT_EQ(readFile(QStringLiteral("vecchio.pdf")), QByteArray("vecchio"));
    EXPECT_FALSE(fileExists(QStringLiteral("vecchio.pdf.tmp~")));
}

}  // namespace
}  // namespace zel
