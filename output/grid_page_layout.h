#pragma once

// The page layout of the grid print: one document (a free-text header block, the table of the chosen
// columns over as many pages as it needs, a free-text footer block) drawn in millimetres on the
// preview image, on a printer or on PDF pages, and a counting pass that gives the preview its page
// count. Every drawing goes through GridPrintCanvas, so tests measure text with metrics of their own.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPdfWriter;
class QPrinter;

namespace zel {

enum class GridPrintTarget { Preview, Counting, Printer, Pdf };

// The page values of the grid print; they live for the whole run and a settings file overwrites them.
struct GridPrintSettings {
    int LeftMargin = 7;
    int RightMargin = 7;
    int TopMargin = 7;
    int BottomMargin = 9;
    int Copies = 1;
    int LineColour = 0x008000;  // 0x00BBGGRR
    double LineSpacing = 1.5;
    int BlockSpacing = 2;
    int SizeAdjustment = 0;
    int Orientation = 0;  // 1 landscape
    QString ColumnMask;
    QString TotalsMask;
    QString TotalsRounding;
    QString SavedColumnOrder;
};
extern GridPrintSettings& PrintSettings;

// A font as the settings keep it; style bits 1 bold, 2 italic, 4 underline, 8 strike-out.
struct PrintFont {
    QString name;
    int style = 0;
    int size = 0;
    int colour = 0;  // 0x00BBGGRR
};

// What the grid print dialog hands to the layout: its options and the rendering grid (row 0 the
// column titles, rows 1..rowCount the data, only the chosen columns).
struct GridPageDocument {
    PrintFont gridFont{QStringLiteral("Arial"), 0, 7, 0};
    PrintFont headerFont{QStringLiteral("Courier New"), 3, 9, 0};
    PrintFont footerFont{QStringLiteral("Courier New"), 0, 8, 0};
    QStringList headerLines;  // memo 1 then memo 2
    QStringList footerLines;
    bool printGridLines = true;  // "Stampa griglia"
    bool truncate = false;       // "Tronca dati"
    bool shorten = false;        // "Taglia"
    bool averageColumns = true;  // "Media colonne"
    bool headerOn = false;       // "Stampare "
    bool headerEveryPage = false;
    bool headerBorder = false;
    bool footerOn = false;
    bool footerBorder = false;
    int maxChars = 0;  // "Max car. colonna"
    int zoom = 0;
    QString title;
    std::vector<QStringList> grid;
    QString alignMask;  // "S" left-aligned, one character per rendering column
    int rowCount = 0;
    int separatorRow = -3;
    QString columnMask;
};
extern GridPageDocument& GridPageInput;

// The state of a run; the page number reached stays readable after a counting pass.
struct GridPageState {
    int PageNumber = 1;
    int PageCount = 1;
    double PreviewPageOffset = 0;  // mm
    bool PdfErrorFlag = false;
    // As computed by the last run.
    double PrintableWidth = 0;
    double PrintableHeight = 0;
    std::vector<double> ColumnX;  // boundaries in mm, ColumnX[0] .. ColumnX[n]
};
extern GridPageState& GridPages;

// The most columns printed; further checked columns are left out.
inline constexpr int kMaxPrintedColumns = 101;

// What the layout draws on, in device pixels. Font properties are set one by one, as the layout
// changes only those that differ.
class GridPrintCanvas {
public:
    virtual ~GridPrintCanvas() = default;
    // The page in device pixels (printer and PDF; the preview's comes from CreatePreviewBitmap).
    virtual QSize PageSize() = 0;
    virtual void SetFontName(const QString& name) = 0;
    virtual void SetFontSize(int points) = 0;
    virtual void SetFontStyle(int style) = 0;
    virtual void SetFontColour(int colour) = 0;
    virtual int TextWidth(const QString& text) = 0;
    virtual int TextHeight(const QString& text) = 0;
    // The text with its top-left corner at (x, top), clipped to clip.
    virtual void DrawText(const QRect& clip, int x, int top, const QString& text) = 0;
    virtual void DrawLine(QPoint from, QPoint to, const QColor& colour) = 0;
    virtual void DrawFrame(const QRect& rect, const QColor& colour) = 0;
    virtual void FillRect(const QRect& rect, const QColor& colour) = 0;
    // A print job; false when the device refuses.
    virtual bool BeginJob() { return true; }
    virtual bool NewPage(bool landscape) { Q_UNUSED(landscape); return true; }
    virtual bool EndJob() { return true; }
    virtual void AbortJob() {}
};

// A canvas over a QPainter on any device (image, printer, PDF writer).
class PainterGridCanvas : public GridPrintCanvas {
public:
    explicit PainterGridCanvas(QPainter& painter);
    QSize PageSize() override;
    void SetFontName(const QString& name) override;
    void SetFontSize(int points) override;
    void SetFontStyle(int style) override;
    void SetFontColour(int colour) override;
    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    void DrawText(const QRect& clip, int x, int top, const QString& text) override;
    void DrawLine(QPoint from, QPoint to, const QColor& colour) override;
    void DrawFrame(const QRect& rect, const QColor& colour) override;
    void FillRect(const QRect& rect, const QColor& colour) override;

protected:
    QPainter& painter_;
    QColor textColour_ = Qt::black;
};

// A PDF being written: created with its first page, landscape when asked; Finish writes the file
// and keeps it only when no drawing failed.
class GridPdfDocument {
public:
    GridPdfDocument(const QString& path, bool landscape);
    ~GridPdfDocument();
    bool isOpen() const;
    QPdfWriter& writer() { return *writer_; }
    QPainter& painter() { return *painter_; }
    // Ends the document; the file is removed when the error flag is set. True when the file is kept.
    bool Finish();

private:
    QString path_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    bool finished_ = false;
};

// The devices of the printer and PDF targets for PrintGridPages (target).
extern QPrinter*& GridPrintPrinter;
extern GridPdfDocument*& GridPrintPdf;

// The preview page size in pixels for the zoom and orientation of the input.
QSize PreviewPageSize(int zoom, int orientation);
// Replaces PreviewPageBitmap by a white image for pages pages one below the other.
void CreatePreviewBitmap(int pages);

// Draws the whole document of GridPageInput on the target; false after an error, which is shown as
// "Durante la stampa".
bool PrintGridPages(GridPrintTarget target);
bool PrintGridPages(GridPrintTarget target, GridPrintCanvas& canvas);

// "   Pag. " + number, with "/" + count when the count is 2 or more.
QString PageNumberText(int page, int count);
// Column i of the rendering grid holds only numbers and dates (scanned from row 2).
bool IsNumericColumn(const GridPageDocument& document, int i);
// The colour 0x00BBGGRR.
QColor ColourFromBgr(int colour);

}  // namespace zel
