/*
 * Lays out one grid document in millimetres and draws it through a GridPrintCanvas, so preview,
 * counting, printer and PDF share one set of page breaks and drawing steps. PrintGridPages picks
 * the canvas and runs a GridPageRenderer, which prints the header block, table chunks until the
 * rows are used up, and then the footer lines. Input, settings and run state live in one set of
 * globals reached through references. The renderer continues from the PageNumber and
 * PreviewPageOffset it finds there, so a caller sets them before a run. A failed drawing step is
 * thrown as DrawingFailure and becomes a message and a false result.
 */
#include "output/grid_page_layout.h"

#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "output/print_preview.h"

#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zel {

namespace {

// One object holds the state behind the global references defined further down, so a reset is a
// single assignment.
struct LayoutGlobals {
    GridPrintSettings PrintSettings;
    GridPageDocument GridPageInput;
    GridPageState GridPages;
    QPrinter* GridPrintPrinter = nullptr;
    GridPdfDocument* GridPrintPdf = nullptr;
};

LayoutGlobals layoutGlobals;
// The reset assigns in place rather than creating a new object, so PrintSettings, GridPages and
// the other references stay bound to live members.
StateResetRegistration resetLayout([] { layoutGlobals = LayoutGlobals(); });

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToInt(double value)
{
    return static_cast<int>(std::lround(value));
}

// A drawing failure: the run stops, the job is aborted.
struct DrawingFailure {};

// The font properties last applied to the target.
struct FontCache {
    QString name;
    int colour = 0;
    int style = 0;
    int size = 0;
};

// Outcome of fitting a block on the page. overflow says that the whole block did not fit; fits
// says that at least one line does. Both are true when part of the block goes here and the rest
// must follow on another page. bottom is in millimetres below the top margin.
struct FitResult {
    bool fits = false;
    bool overflow = false;
    double bottom = 0;
};

// Performs one run for one target. It keeps references to the globals, so page numbers and column
// boundaries it writes are visible to callers afterwards. Positions are millimetres from the
// margins, and currentY_ is where the next block starts.
class GridPageRenderer {
public:
    GridPageRenderer(GridPrintTarget target, GridPrintCanvas& canvas)
        : target_(target), canvas_(canvas), doc_(GridPageInput), settings_(PrintSettings), state_(GridPages)
    {
    }

    void Run();

private:
    // A counting run skips the drawing but still measures text and advances pages, which is what
    // makes its page number usable for the preview.
    bool counting() const { return target_ == GridPrintTarget::Counting; }
    bool onPaper() const { return target_ == GridPrintTarget::Printer || target_ == GridPrintTarget::Pdf; }

    void SetPageGeometry();
    void StartPageGeometry();
    // x is measured from the left margin: with a margin of 7 and 10 pixels per millimetre, x = 1
    // gives pixel 80.
    int MmToDeviceX(double x) const { return roundToInt((settings_.LeftMargin + x) * pxX_); }
    int MmToDeviceY(double y) const
    {
        // The offset grows by one sheet height for each new preview page, because the preview
        // pages lie one below the other on a single image. Printer and PDF pages do not add to it.
        return roundToInt((settings_.TopMargin + y + state_.PreviewPageOffset) * pxY_);
    }
    void Line(double x1, double y1, double x2, double y2);
    void Rectangle(double x1, double y1, double x2, double y2);
    double TextHeightMm(const QString& text);
    void ApplyFontName(const QString& name);
    void ApplyFontSize(int size);
    void ApplyFontStyle(int style);
    void ApplyFontColour(int colour);
    void PutFontOnTarget(const PrintFont& font);
    void SetGridFontOnTarget() { PutFontOnTarget(doc_.gridFont); }
    void DrawCellText(const QString& text, int alignment, const QString& fontName, double x, double y, double width,
                      int style, int size, int colour);
    void ComputeColumnBoundaries();
    FitResult FitLinesOnPage(bool border, double lineHeight, double extra, int first, int& last);
    FitResult RenderTableChunk(int& first, double lh);
    void PrintHeaderBlock();
    FitResult PrintFooterBlock(int& first);
    void AdvancePrintPosition(double y);
    void DrawPreviewPageFrame();
    void ResetFontCacheForPage();
    QColor lineColour() const { return ColourFromBgr(std::max(settings_.LineColour, 0)); }

    GridPrintTarget target_;
    GridPrintCanvas& canvas_;
    const GridPageDocument& doc_;
    GridPrintSettings& settings_;
    GridPageState& state_;

    int maxChars_ = 75;
    double sheetW_ = 210;
    double sheetH_ = 297;
    QSize device_;
    double pxX_ = 0;
    double pxY_ = 0;
    double PW_ = 0;
    double PH_ = 0;
    double currentY_ = 0;
    FontCache cache_;
    bool gridLinesForced_ = true;
    int columns_ = 0;
    std::vector<double> x_;
    int numberedPage_ = 0;  // the last page whose number is printed
};

// Chooses the A4 sheet in millimetres and the page in pixels. Preview and counting use the same
// pixel size, so that both break the pages at the same rows. Must run before StartPageGeometry,
// which derives the scale from these values.
void GridPageRenderer::SetPageGeometry()
{
    const bool landscape = settings_.Orientation == 1;
    sheetW_ = landscape ? 297 : 210;
    sheetH_ = landscape ? 210 : 297;
    if (target_ == GridPrintTarget::Preview || target_ == GridPrintTarget::Counting)
        device_ = PreviewPageSize(doc_.zoom, settings_.Orientation);
    else
        device_ = canvas_.PageSize();
}

// Derives pixels per millimetre and the usable area, and puts the position at the top. With the
// default margins a portrait sheet gives a width of 210 - 7 - 7 - 1 = 195 and a height of 297 - 7
// - 9 - 10 = 271.
void GridPageRenderer::StartPageGeometry()
{
    pxX_ = sheetW_ == 0 ? 0 : device_.width() / sheetW_;
    pxY_ = sheetH_ == 0 ? 0 : device_.height() / sheetH_;
    PW_ = sheetW_ - settings_.LeftMargin - settings_.RightMargin - 1;
    PH_ = sheetH_ - settings_.TopMargin - settings_.BottomMargin - 10;
    state_.PrintableWidth = PW_;
    state_.PrintableHeight = PH_;
    currentY_ = 0;
    cache_ = FontCache();
    // With separatorRow at its default of -3 the line under the column titles follows
    // printGridLines; with another value that line is drawn in any case.
    gridLinesForced_ = doc_.separatorRow == -3 ? doc_.printGridLines : true;
}

// Sets values that no request in DrawCellText can equal, since it compares only styles and colours
// from 0 up, sizes above 0 and names that are not empty. The next cell therefore sends its font
// properties to the canvas again.
void GridPageRenderer::ResetFontCacheForPage()
{
    cache_.name.clear();
    cache_.colour = -1;
    cache_.style = -1;
    cache_.size = 0;
}

void GridPageRenderer::Line(double x1, double y1, double x2, double y2)
{
    if (counting())
        return;
    canvas_.DrawLine(QPoint(MmToDeviceX(x1), MmToDeviceY(y1)), QPoint(MmToDeviceX(x2), MmToDeviceY(y2)),
                     lineColour());
}

void GridPageRenderer::Rectangle(double x1, double y1, double x2, double y2)
{
    if (counting())
        return;
    const int extra = target_ == GridPrintTarget::Pdf ? 2 : 0;
    const QPoint topLeft(MmToDeviceX(x1), MmToDeviceY(y1));
    const QPoint bottomRight(MmToDeviceX(x2) + extra, MmToDeviceY(y2) + extra);
    canvas_.DrawFrame(QRect(topLeft, bottomRight), lineColour());
}

// Converts the canvas's line height to millimetres in the font now set, so the caller must set the
// font first. Empty text is replaced by a sample with tall and descending letters, which gives the
// height of a full line.
double GridPageRenderer::TextHeightMm(const QString& text)
{
    const int pixels = canvas_.TextHeight(text.isEmpty() ? QStringLiteral("QWjgp") : text);
    return pxY_ == 0 ? 0 : pixels / pxY_;
}

void GridPageRenderer::ApplyFontName(const QString& name)
{
    cache_.name = name;
    canvas_.SetFontName(IsBlank(name) ? QStringLiteral("Arial") : name);
}

// The cache keeps the requested size, not the adjusted one, so that DrawCellText compares like
// with like. With an adjustment of 2, size 7 is applied as 9 on paper and as 7 in the preview; a
// result of zero or less becomes 8.
void GridPageRenderer::ApplyFontSize(int size)
{
    cache_.size = size;
    int applied = onPaper() ? size + settings_.SizeAdjustment : size;
    if (applied <= 0)
        applied = 8;
    canvas_.SetFontSize(applied);
}

void GridPageRenderer::ApplyFontStyle(int style)
{
    cache_.style = style;
    canvas_.SetFontStyle(std::clamp(style, 0, 15));
}

void GridPageRenderer::ApplyFontColour(int colour)
{
    cache_.colour = colour;
    canvas_.SetFontColour(std::max(colour, 0));
}

// The font set on the canvas directly, whatever the cache says.
void GridPageRenderer::PutFontOnTarget(const PrintFont& font)
{
    // The cache is left as it was. Header and footer lines rely on the font set here by passing an
    // empty name, -1 and 0 to DrawCellText, which then changes no property.
    canvas_.SetFontName(IsBlank(font.name) ? QStringLiteral("Arial") : font.name);
    int size = onPaper() ? font.size + settings_.SizeAdjustment : font.size;
    if (size <= 0)
        size = 8;
    canvas_.SetFontSize(size);
    canvas_.SetFontStyle(std::clamp(font.style, 0, 15));
    canvas_.SetFontColour(std::max(font.colour, 0));
}

// Draws one line of text clipped to its cell, with y as the vertical centre of the line. Alignment
// 1 is right, 2 is centred, and other values are left. A negative style or colour, a size of 0 or
// an empty font name keeps what the canvas has. Blank text and cells narrower than 1 mm are
// skipped.
void GridPageRenderer::DrawCellText(const QString& text, int alignment, const QString& fontName, double x, double y,
                                    double width, int style, int size, int colour)
{
    if (counting() || IsBlank(text) || width < 1 || y < 1)
        return;
    if (style >= 0 && style != cache_.style)
        ApplyFontStyle(style);
    if (colour >= 0 && colour != cache_.colour)
        ApplyFontColour(colour);
    if (!fontName.isEmpty() && fontName != cache_.name)
        ApplyFontName(fontName);
    if (size > 0 && size != cache_.size)
        ApplyFontSize(size);

    const int left = MmToDeviceX(x);
    const int w = roundToInt(width * pxX_);
    const int right = left + w;
    int t = canvas_.TextWidth(text);
    if (!doc_.truncate && size > 0 && t > w) {
        // Text that is too wide shrinks one point at a time down to about half its size: size 7
        // has the limit 4, so 6, 5 and 4 are tried. What is still too wide gets clipped. The cache
        // then holds the reduced size, so the next cell of normal size sets its own again.
        const int least = std::min(std::max(roundToInt(size * 0.5), 3), size);
        do {
            --size;
            ApplyFontSize(size);
            t = canvas_.TextWidth(text);
        } while (!(t <= w || size <= least));
    }
    // Measured after the shrinking, so that smaller text stays centred on y.
    const int h = canvas_.TextHeight(text);
    const int top = MmToDeviceY(y) - h / 2;
    const int bottom = top + h;
    int start;
    // Right-aligned text keeps a gap of up to 3 pixels from the edge and left-aligned text up to
    // 2. With a cell of 100 pixels, text of 40 leaves 3 at the right, while text of 98 leaves the
    // 2 that remain. Text that fills the cell or more starts at the left edge, so its end is what
    // gets cut.
    if (t < w && alignment == 1)
        start = right - t - std::min(3, w - t);
    else if (t < w && alignment == 2)
        start = left + (w - t) / 2;
    else
        start = w - t > 0 ? left + std::min(2, w - t) : left;
    // A QRect built from two points includes both corners, hence the -1 on the right and at the
    // bottom.
    canvas_.DrawText(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), start, top, text);
}

// Turns the measured text widths into boundaries that fill the printable width. It puts the grid
// font on the canvas first, and Run measures the table's line height right after it in that same
// font. Row 0, the column titles, takes no part in the measuring. Needs at least one column, which
// Run checks.
void GridPageRenderer::ComputeColumnBoundaries()
{
    SetGridFontOnTarget();
    const int n = columns_;
    std::vector<double> widest(n, 6);
    std::vector<double> sum(n, 0);
    for (int r = 1; r <= doc_.rowCount && r < static_cast<int>(doc_.grid.size()); ++r) {
        const QStringList& row = doc_.grid[r];
        for (int i = 0; i < n; ++i) {
            // Cut to maxChars_ before measuring, so one very long value cannot claim the whole
            // page.
            const QString cell = i < row.size() ? row[i].left(maxChars_) : QString();
            const int t = cell.isEmpty() ? 0 : canvas_.TextWidth(cell);
            if (t >= 3) {
                sum[i] += t + 3;
                widest[i] = std::max(widest[i], static_cast<double>(t + 3));
            } else {
                sum[i] += 6;
            }
        }
    }
    x_.assign(n + 1, 0);
    x_[0] = 1;
    // The first boundary is at 1 and the last at PW_ - 0.3, so this is the distance between them:
    // 193.7 mm when PW_ is 195.
    const double avail = PW_ - 1.3;
    double total = 0;
    for (double a : widest)
        total += a;
    const auto toMm = [this](double pixels) { return pxX_ == 0 ? 0 : pixels / pxX_; };
    // When the widest texts fit, or averaging is off, each column gets a share in proportion to
    // its widest text. Widths of 100 and 300 pixels over 193.7 mm put the inner boundary at 1 +
    // 48.4 = 49.4.
    if (toMm(total) <= avail || !doc_.averageColumns) {
        for (int i = 0; i + 1 < n; ++i)
            x_[i + 1] = x_[i] + (total == 0 ? 0 : widest[i] * avail / total);
    } else {
        std::vector<double> average(n);
        std::vector<bool> numeric(n);
        double numW = 0, txtA = 0, txtC = 0;
        for (int i = 0; i < n; ++i) {
            average[i] = doc_.rowCount > 0 ? std::floor(sum[i] / doc_.rowCount) : 0;
            numeric[i] = IsNumericColumn(doc_, i);
            if (numeric[i]) {
                numW += widest[i];
            } else {
                txtA += widest[i];
                txtC += average[i];
            }
        }
        // The numeric columns alone are too wide, so all columns are squeezed. A numeric column
        // counts its widest text twice, while a text column counts its widest plus its average,
        // which favours the numbers.
        if (toMm(numW) > avail) {
            double allC = 0;
            for (int i = 0; i < n; ++i) {
                if (numeric[i])
                    average[i] = widest[i];
                allC += average[i];
            }
            for (int i = 0; i + 1 < n; ++i)
                x_[i + 1] = x_[i] + (widest[i] + average[i]) * avail / (total + allC);
        } else {
            // Numeric columns keep their full width and the text columns share what is left,
            // weighted by widest plus average. Text columns with 300 and 100, and with 500 and
            // 300, weigh 400 and 800, so they take one third and two thirds.
            const double rest = avail - toMm(numW + 1);
            for (int i = 0; i + 1 < n; ++i) {
                if (numeric[i])
                    x_[i + 1] = x_[i] + toMm(widest[i]);
                else
                    x_[i + 1] =
                        x_[i] + (txtA + txtC == 0 ? 0 : (widest[i] + average[i]) * rest / (txtA + txtC));
            }
        }
    }
    // Set directly rather than accumulated, so the last column ends at the same place whichever
    // way the widths were shared.
    x_[n] = PW_ - 0.3;
    state_.ColumnX = x_;
}

// Finds how many of the lines first..last fit below currentY_, lowering last in the caller, and
// draws the border around those that fit. extra is the height, in line steps, that the block needs
// beyond the distance between its first and last line. A lineHeight of 0 asks for the height of
// the current font.
FitResult GridPageRenderer::FitLinesOnPage(bool border, double lineHeight, double extra, int first, int& last)
{
    if (lineHeight <= 0)
        lineHeight = TextHeightMm(QString());
    const auto bottomFor = [&] { return ((last - first) + extra) * lineHeight * settings_.LineSpacing + currentY_; };
    FitResult result;
    result.bottom = bottomFor();
    result.overflow = result.bottom > PH_;
    // With steps of 4.5 mm, extra 3.5, a page of 271 mm and rows 1..60, the first bottom is 62.5 *
    // 4.5 = 281.25. Dropping rows reaches 267.75 at row 57, so rows 58 to 60 wait for the next
    // page. If not even one line fits, last ends below first and fits is false.
    while (result.bottom > PH_ && first <= last) {
        --last;
        result.bottom = bottomFor();
    }
    result.fits = result.bottom <= PH_ && last >= first;
    if (result.fits && border)
        Rectangle(1, currentY_, PW_, result.bottom);
    return result;
}

// Prints the frame, the title, the column titles and as many rows as the page holds, then moves
// first past the last printed row. When no row fits, nothing is drawn and first is unchanged. Run
// calls it again after each page change.
FitResult GridPageRenderer::RenderTableChunk(int& first, double lh)
{
    int last = doc_.rowCount;
    // The 3.5 steps cover the title, the column titles and the first row: the row's centre lies
    // 1.26 + 0.525 + 1 steps below the top and its lower edge at 3.285, which leaves a little room
    // above the frame.
    const FitResult fit = FitLinesOnPage(true, lh, 3.5, first, last);
    if (!fit.fits)
        return fit;
    const PrintFont& font = doc_.gridFont;
    const double p1 = 1.05 * lh * settings_.LineSpacing;
    Line(1, currentY_ + 1.2 * p1, PW_, currentY_ + 1.2 * p1);
    if (gridLinesForced_)
        Line(1, currentY_ + 2.2 * p1, PW_, currentY_ + 2.2 * p1);

    QString title;
    InterleaveSeparator(doc_.title, QStringLiteral(" "), title);
    // A spaced title above 120 characters gives way to the plain one.
    if (title.size() > 120)
        title = doc_.title;
    title += PageNumberText(state_.PageNumber, state_.PageCount);
    DrawCellText(title, 2, font.name, 2, currentY_ + 0.5 * p1, PW_ - 2.5, 1, font.size + 1, font.colour);
    // Tells PrintFooterBlock that this page has its number. It is set in a counting run too, so
    // that the footer takes the same height there.
    numberedPage_ = state_.PageNumber;

    // Moves to the bottom of the title band, so the column lines below start under the title. The
    // frame is at least 3.5 steps high and was found to fit, so this move of 1.26 steps does not
    // start a page.
    AdvancePrintPosition(currentY_ + 1.2 * p1);

    const int n = columns_;
    for (int i = 1; i < n; ++i)
        Line(x_[i], currentY_, x_[i], fit.bottom);

    // Columns marked 'S' go left; others, including those beyond the end of the mask, go right.
    const auto alignment = [this](int i) { return i < doc_.alignMask.size() && doc_.alignMask[i] == u'S' ? 0 : 1; };
    const auto cell = [this](int r, int i) {
        if (r >= static_cast<int>(doc_.grid.size()) || i >= doc_.grid[r].size())
            return QString();
        return doc_.grid[r][i];
    };
    double centre = currentY_ + 0.5 * p1;
    // Column titles are bold and, when the line under them is drawn, two points smaller than the
    // data: 5 for a grid font of 7.
    const int titleSize = gridLinesForced_ ? font.size - 2 : font.size;
    for (int i = 0; i < n; ++i)
        DrawCellText(cell(0, i), alignment(i), font.name, x_[i] + 0.5, centre, x_[i + 1] - x_[i] - 0.9, 1, titleSize,
                     font.colour);

    const double p = lh * settings_.LineSpacing;
    for (int r = first; r <= last; ++r) {
        centre += p;
        for (int i = 0; i < n; ++i) {
            QString text = cell(r, i);
            if (doc_.shorten && maxChars_ > 0)
                text = ShortenWithEllipsis(text, maxChars_);
            DrawCellText(text, alignment(i), font.name, x_[i] + 0.5, centre, x_[i + 1] - x_[i] - 0.9, font.style,
                         font.size, font.colour);
        }
        // The last row of a chunk needs no grid line, as the frame closes it, but the separator
        // row gets its line even there.
        if (r == doc_.separatorRow || (doc_.printGridLines && r != last))
            Line(x_[0], centre + p / 2, x_[n], centre + p / 2);
    }
    first = last + 1;
    return fit;
}

// Draws the free text at the top and moves currentY_ below it. Four lines with steps of 4.5 mm
// take 4.3 * 4.5 = 19.35, and with the default block spacing the next block starts at 21.35.
void GridPageRenderer::PrintHeaderBlock()
{
    if (!doc_.headerOn || doc_.headerLines.isEmpty())
        return;
    PutFontOnTarget(doc_.headerFont);
    const double lh = TextHeightMm(QString());
    const double p = lh * settings_.LineSpacing;
    const double bottom = (doc_.headerLines.size() + 0.3) * p + currentY_;
    if (doc_.headerBorder)
        Rectangle(1, currentY_, PW_, bottom);
    for (int i = 0; i < doc_.headerLines.size(); ++i)
        DrawCellText(doc_.headerLines[i], 0, QString(), 2, currentY_ + 0.7 * p + i * p, PW_ - 3, -1, 0, -1);
    currentY_ = bottom + settings_.BlockSpacing;
}

// Prints the page number if the table has not done so, then as many footer lines as fit, and moves
// first past them. With the footer off it reports no overflow, which ends the loop in Run. It sets
// its font on each call, because a page change may have put another one on the canvas.
FitResult GridPageRenderer::PrintFooterBlock(int& first)
{
    FitResult fit;
    if (!doc_.footerOn)
        return fit;
    PutFontOnTarget(doc_.footerFont);
    // A page that no table title numbered carries its number on a line of its own, above the notes.
    if (numberedPage_ != state_.PageNumber) {
        const double lh = TextHeightMm(QString());
        const double step = lh * settings_.LineSpacing;
        // The number line itself needs a new page. fits stays false, so Run gives up if this
        // happens again on a fresh page.
        if (currentY_ + step > PH_) {
            fit.overflow = true;
            return fit;
        }
        DrawCellText(PageNumberText(state_.PageNumber, state_.PageCount).trimmed(), 1, QString(), 2,
                     currentY_ + 0.75 * lh, PW_ - 2.5, -1, 0, -1);
        numberedPage_ = state_.PageNumber;
        currentY_ += step;
    }
    int last = static_cast<int>(doc_.footerLines.size()) - 1;
    // Zero asks for the height of the footer font set above.
    fit = FitLinesOnPage(doc_.footerBorder, 0, 1.1, first, last);
    if (!fit.fits)
        return fit;
    const double lh = TextHeightMm(QString());
    for (int j = first; j <= last; ++j)
        DrawCellText(doc_.footerLines[j], 0, QString(), 2, currentY_ + 0.75 * lh + (j - first) * lh * settings_.LineSpacing,
                     PW_ - 2.5, -1, 0, -1);
    first = last + 1;
    return fit;
}

// Moves to y, or starts a new page when y lies beyond the printable height; a y equal to PH_ still
// stays on the page. The page number rises first, so that a header or title drawn afterwards
// belongs to the new page.
void GridPageRenderer::AdvancePrintPosition(double y)
{
    if (y <= PH_) {
        currentY_ = y;
        return;
    }
    ++state_.PageNumber;
    currentY_ = 0;
    switch (target_) {
    case GridPrintTarget::Preview:
        state_.PreviewPageOffset += sheetH_;
        DrawPreviewPageFrame();
        break;
    case GridPrintTarget::Printer:
    case GridPrintTarget::Pdf:
        if (!canvas_.NewPage(settings_.Orientation == 1))
            throw DrawingFailure();
        break;
    case GridPrintTarget::Counting:
        break;
    }
    // The cache no longer describes the font on the canvas once a page has changed and a header
    // may have been printed, so the cells must set theirs again.
    ResetFontCacheForPage();
    if (doc_.headerEveryPage) {
        PrintHeaderBlock();
        // The header block leaves its own font on the canvas, and the table continues in the grid
        // font.
        SetGridFontOnTarget();
    }
}

// Draws the sheet's outline and a black shadow of 6 pixels at its right and lower edges. It works
// from the sheet's corner, not from the margins, so it does not use MmToDeviceX and MmToDeviceY.
void GridPageRenderer::DrawPreviewPageFrame()
{
    if (target_ != GridPrintTarget::Preview)
        return;
    const double offset = state_.PreviewPageOffset;
    const int left = roundToInt(1 * pxX_);
    const int top = roundToInt((offset + 1) * pxY_);
    const int right = roundToInt(sheetW_ * pxX_);
    const int bottom = roundToInt((offset + sheetH_ - 9) * pxY_);
    canvas_.DrawFrame(QRect(QPoint(left, top), QPoint(right, bottom)), QColor(0x80, 0x80, 0x80));
    canvas_.FillRect(QRect(left + 6, bottom + 1, right - left, 6), Qt::black);
    canvas_.FillRect(QRect(right + 1, top + 6, 6, bottom - top), Qt::black);
}

// Drives the run in a fixed order: the job begins before fonts are set, because a printer's
// painter is not active until then, and the page geometry is known before anything is placed.
void GridPageRenderer::Run()
{
    maxChars_ = doc_.maxChars < 1 ? 75 : doc_.maxChars;
    if (target_ == GridPrintTarget::Printer && !canvas_.BeginJob())
        throw DrawingFailure();
    if (target_ == GridPrintTarget::Pdf && PdfScaleFactor < 0.01)
        PdfScaleFactor = 1.332;
    SetPageGeometry();
    PutFontOnTarget(doc_.headerFont);
    StartPageGeometry();
    DrawPreviewPageFrame();
    PrintHeaderBlock();

    const bool footerFollows = doc_.footerOn && !doc_.footerLines.isEmpty();
    // The title row decides how many columns there are; data rows may be shorter, and their
    // missing cells print empty.
    columns_ = std::min(static_cast<int>(doc_.grid.empty() ? 0 : doc_.grid[0].size()), kMaxPrintedColumns);
    if (doc_.columnMask.contains(u'S') && doc_.rowCount > 0 && columns_ > 0) {
        int first = 1;
        ComputeColumnBoundaries();
        // Measured once, while the grid font set by ComputeColumnBoundaries is on the canvas, and
        // reused for the chunks on later pages.
        const double lh = TextHeightMm(QString());
        bool freshPage = false;
        for (;;) {
            const FitResult chunk = RenderTableChunk(first, lh);
            if (chunk.overflow) {
                // Not one row fits on a new page: no later page would hold it either.
                if (!chunk.fits && freshPage)
                    throw DrawingFailure();
                // A chunk that printed rows leaves currentY_ above zero, so this sum exceeds PH_
                // and forces a new page. If nothing was printed at the very top, the position goes
                // to the page end and the next attempt fails through freshPage.
                AdvancePrintPosition(currentY_ + PH_);
                freshPage = true;
                if (first > doc_.rowCount)
                    break;
                continue;
            }
            // A block spacing past the page would start a page that nothing fills.
            if (footerFollows)
                AdvancePrintPosition(chunk.bottom + settings_.BlockSpacing);
            break;
        }
    }

    // Works like the table loop: each pass prints what fits, and an overflow continues with the
    // remaining lines on a new page.
    if (!doc_.footerLines.isEmpty()) {
        int first = 0;
        bool freshPage = false;
        for (;;) {
            const FitResult block = PrintFooterBlock(first);
            if (block.overflow) {
                if (!block.fits && freshPage)
                    throw DrawingFailure();
                AdvancePrintPosition(currentY_ + PH_);
                freshPage = true;
                if (first >= doc_.footerLines.size())
                    break;
                continue;
            }
            break;
        }
    }

    if (target_ == GridPrintTarget::Printer && !canvas_.EndJob())
        throw DrawingFailure();
    // Cleared only once the run has reached its end; GridPdfDocument::Finish discards the document
    // while the flag is set.
    if (target_ == GridPrintTarget::Pdf)
        state_.PdfErrorFlag = false;
}

}  // namespace

GridPrintSettings& PrintSettings = layoutGlobals.PrintSettings;
GridPageDocument& GridPageInput = layoutGlobals.GridPageInput;
GridPageState& GridPages = layoutGlobals.GridPages;
QPrinter*& GridPrintPrinter = layoutGlobals.GridPrintPrinter;
GridPdfDocument*& GridPrintPdf = layoutGlobals.GridPrintPdf;

// The low byte is red, unlike in QRgb: 0x008000 is a medium green and 0x0000FF is pure red.
QColor ColourFromBgr(int colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The leading spaces separate the number from the title it is appended to; the footer trims them.
// Without a total, a page of 0 or less gives an empty text.
QString PageNumberText(int page, int count)
{
    if (count < 2)
        return page <= 0 ? QString() : QStringLiteral("   Pag. ") + QString::number(page);
    return QStringLiteral("   Pag. ") + QString::number(page) + QLatin1Char('/') + QString::number(count);
}

// A cell may hold digits, spaces, commas, points, hyphens and slashes, so "12/03" passes and "12
// kg" does not. Empty cells are ignored, and a column with nothing but empty cells counts as text.
bool IsNumericColumn(const GridPageDocument& document, int i)
{
    bool any = false;
    for (size_t r = 2; r < document.grid.size(); ++r) {
        const QStringList& row = document.grid[r];
        if (i >= row.size())
            continue;
        const QString cell = TrimControlChars(row[i]);
        if (cell.isEmpty())
            continue;
        any = true;
        for (QChar c : cell) {
            if (!(c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/' || (c >= u'0' && c <= u'9')))
                return false;
        }
    }
    return any;
}

// Each zoom step adds a tenth of the base width, which is 92% of GetMaxReportWidth. For 1000 that
// gives 920 x 1301 in portrait at zoom 0 and a width of 1380 at zoom 5.
QSize PreviewPageSize(int zoom, int orientation)
{
    const double sheetW = orientation == 1 ? 297 : 210;
    const double sheetH = orientation == 1 ? 210 : 297;
    const int w = roundToInt(GetMaxReportWidth() * 0.92 * (zoom / 10.0 + 1));
    int h = roundToInt(w * sheetH / sheetW);
    if (h == 0)
        h = w;
    return QSize(w, h);
}

// The image is 2% larger than the pages in both directions. The old bitmap is released before the
// new one is allocated, so that two large images are not held at once.
void CreatePreviewBitmap(int pages)
{
    const QSize page = PreviewPageSize(GridPageInput.zoom, PrintSettings.Orientation);
    PreviewPageBitmap.reset();
    auto image = std::make_unique<QImage>(roundToInt(page.width() * 1.02),
                                          roundToInt(page.height() * 1.02 * std::max(pages, 1)), QImage::Format_RGB32);
    // A screen's resolution, so that point sizes look as on the screen.
    image->setDotsPerMeterX(3780);
    // 3780 dots per metre are about 96 per inch.
    image->setDotsPerMeterY(3780);
    image->fill(Qt::white);
    PreviewPageBitmap = std::move(image);
}

// --- Canvases ---------------------------------------------------------------------------------------

PainterGridCanvas::PainterGridCanvas(QPainter& painter) : painter_(painter)
{
}

QSize PainterGridCanvas::PageSize()
{
    const QPaintDevice* device = painter_.device();
    return device ? QSize(device->width(), device->height()) : QSize();
}

void PainterGridCanvas::SetFontName(const QString& name)
{
    QFont font = painter_.font();
    font.setFamily(name);
    painter_.setFont(font);
}

void PainterGridCanvas::SetFontSize(int points)
{
    QFont font = painter_.font();
    // Qt accepts only point sizes above zero.
    font.setPointSize(std::max(points, 1));
    painter_.setFont(font);
}

void PainterGridCanvas::SetFontStyle(int style)
{
    QFont font = painter_.font();
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    painter_.setFont(font);
}

// The colour is kept here instead of being set as the pen, because DrawLine and DrawFrame replace
// the pen; DrawText puts it back for each text.
void PainterGridCanvas::SetFontColour(int colour)
{
    textColour_ = ColourFromBgr(colour);
}

int PainterGridCanvas::TextWidth(const QString& text)
{
    return painter_.fontMetrics().horizontalAdvance(text);
}

// The font's line height, the same for any text, so rows stay evenly spaced.
int PainterGridCanvas::TextHeight(const QString& text)
{
    Q_UNUSED(text);
    return painter_.fontMetrics().height();
}

// QPainter places text by its baseline, so the ascent is added to the top. Clipping is switched
// off afterwards, otherwise the next lines and frames would be cut to this cell.
void PainterGridCanvas::DrawText(const QRect& clip, int x, int top, const QString& text)
{
    painter_.setClipRect(clip);
    painter_.setPen(textColour_);
    painter_.drawText(QPoint(x, top + painter_.fontMetrics().ascent()), text);
    painter_.setClipping(false);
}

void PainterGridCanvas::DrawLine(QPoint from, QPoint to, const QColor& colour)
{
    // A pen of width 0 is one pixel wide at any resolution.
    painter_.setPen(QPen(colour, 0));
    painter_.drawLine(from, to);
}

void PainterGridCanvas::DrawFrame(const QRect& rect, const QColor& colour)
{
    painter_.setPen(QPen(colour, 0));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(rect);
}

void PainterGridCanvas::FillRect(const QRect& rect, const QColor& colour)
{
    painter_.fillRect(rect, colour);
}

namespace {

// The printer: one job per run.
class PrinterGridCanvas : public PainterGridCanvas {
public:
    // The base class only binds a reference to ownPainter_, which is constructed after it; the
    // painter must not be used before BeginJob has started it.
    explicit PrinterGridCanvas(QPrinter& printer) : PainterGridCanvas(ownPainter_), printer_(printer) {}
    QSize PageSize() override
    {
        return printer_.pageLayout().paintRectPixels(printer_.resolution()).size();
    }
    bool BeginJob() override
    {
        if (!ownPainter_.begin(&printer_))
            return false;
        ownPainter_.setBrush(Qt::NoBrush);
        return true;
    }
    bool NewPage(bool) override { return printer_.newPage(); }
    bool EndJob() override { return ownPainter_.end(); }
    // Aborts before ending the painter, since ending it would complete the job. The painter may be
    // inactive when BeginJob itself failed.
    void AbortJob() override
    {
        printer_.abort();
        if (ownPainter_.isActive())
            ownPainter_.end();
    }

private:
    QPainter ownPainter_;
    QPrinter& printer_;
};

// A PDF page: pixels are points times the PDF scale factor.
class PdfGridCanvas : public PainterGridCanvas {
public:
    explicit PdfGridCanvas(GridPdfDocument& document) : PainterGridCanvas(document.painter()), document_(document) {}
    QSize PageSize() override
    {
        // An A4 portrait page of 595 x 842 points becomes about 793 x 1122 pixels at the factor
        // 1.332, which matches the writer's resolution of 96.
        const QSizeF points = document_.writer().pageLayout().fullRect(QPageLayout::Point).size();
        return QSize(roundToInt(points.width() * PdfScaleFactor), roundToInt(points.height() * PdfScaleFactor));
    }
    bool NewPage(bool landscape) override
    {
        // The orientation must be set before newPage, as it applies to the page that is about to
        // start.
        document_.writer().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        return document_.writer().newPage();
    }

private:
    GridPdfDocument& document_;
};

}  // namespace

// The page layout is set before the painter begins, because beginning opens the first page. If
// that fails, painter_ is empty and isOpen returns false; check isOpen before calling painter().
GridPdfDocument::GridPdfDocument(const QString& path, bool landscape) : path_(path)
{
    if (PdfScaleFactor < 0.01)
        PdfScaleFactor = 1.332;
    // Written beside the target and renamed over it only when the document is whole.
    writer_ = std::make_unique<QPdfWriter>(path_ + QStringLiteral(".tmp~"));
    writer_->setResolution(std::max(1, roundToInt(72 * PdfScaleFactor)));
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    writer_->setCreator(QStringLiteral("zel10"));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get()))
        painter_.reset();
}

// A document that was never finished leaves nothing behind: the painter is ended while its writer
// still exists, then the temporary file is removed.
GridPdfDocument::~GridPdfDocument()
{
    if (!finished_) {
        if (painter_ && painter_->isActive())
            painter_->end();
        QFile::remove(path_ + QStringLiteral(".tmp~"));
    }
}

bool GridPdfDocument::isOpen() const
{
    return painter_ && painter_->isActive();
}

// Ends the painter first, so that the PDF is complete before it takes the target's name. On a
// drawing error or a failed rename the temporary file is removed. A second call returns false,
// because the painter is no longer active.
bool GridPdfDocument::Finish()
{
    finished_ = true;
    const QString temporary = path_ + QStringLiteral(".tmp~");
    const bool ended = painter_ && painter_->isActive() && painter_->end();
    if (!ended || GridPages.PdfErrorFlag) {
        QFile::remove(temporary);
        return false;
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path_).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// The one place where DrawingFailure is caught. A printer job is aborted, while a PDF is only
// flagged, leaving it to Finish to discard the file.
bool PrintGridPages(GridPrintTarget target, GridPrintCanvas& canvas)
{
    try {
        GridPageRenderer(target, canvas).Run();
        return true;
    } catch (const DrawingFailure&) {
        if (target == GridPrintTarget::Printer)
            canvas.AbortJob();
        if (target == GridPrintTarget::Pdf)
            GridPages.PdfErrorFlag = true;
        ShowError(QStringLiteral("Durante la stampa"));
        return false;
    }
}

// Counting draws nothing but still needs a painter for text measures, so it shares the preview's
// image and with it the preview's page breaks. A missing bitmap is created for one page; a longer
// preview needs CreatePreviewBitmap with its page count beforehand.
bool PrintGridPages(GridPrintTarget target)
{
    switch (target) {
    case GridPrintTarget::Preview:
    case GridPrintTarget::Counting: {
        if (!PreviewPageBitmap)
            CreatePreviewBitmap(1);
        QPainter painter(PreviewPageBitmap.get());
        PainterGridCanvas canvas(painter);
        return PrintGridPages(target, canvas);
    }
    case GridPrintTarget::Printer: {
        if (!GridPrintPrinter) {
            ShowError(QStringLiteral("Durante la stampa"));
            return false;
        }
        PrinterGridCanvas canvas(*GridPrintPrinter);
        return PrintGridPages(target, canvas);
    }
    case GridPrintTarget::Pdf: {
        // A document whose painter could not begin is not open; setting the flag here makes a
        // later Finish fail as well.
        if (!GridPrintPdf || !GridPrintPdf->isOpen()) {
            GridPages.PdfErrorFlag = true;
            ShowError(QStringLiteral("Durante la stampa"));
            return false;
        }
        PdfGridCanvas canvas(*GridPrintPdf);
        return PrintGridPages(target, canvas);
    }
    }
    return false;
}

}  // namespace zel
