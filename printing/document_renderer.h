#pragma once

// The document renderer: the current document drawn with the loaded layout model onto the preview
// page image, the printer or a PDF page. All three are painted through QPainter on one surface
// interface, so that they share the geometry; the differences (font resolution, the PDF text-width
// factor and rectangle edges, the preview offset) follow the target.

#include <QSizeF>
#include <QString>

#include <functional>

class QPaintDevice;
class QPdfWriter;
class QPrinter;

namespace zel {

struct RecArchivio;

enum class RenderTarget { Preview, Printer, Pdf };

// The print state shared by the print entry and the renderer (one print at a time).
extern bool& PrintToPreview;
extern bool& PrintToPrinter;
extern int& PrintCopyCount;         // printer copies; the print entry raises 0 or less to 1
extern QString& PdfTargetFileName;  // the PDF the print entry writes
extern bool& PdfCancelled;          // the render failed: the PDF must not be saved
extern RecArchivio*& PrintPartyArchive;
// Frames mode: every box outlined and empty texts shown as "...", for test prints.
extern bool& ShowFieldFrames;
// "Rilevare le dimensioni del foglio di stampa": for the run only, never stored in the layout.
extern bool& DetectPrintSheetSize;
// The model list's thumbnails ask for lines 2 pixels thicker on the preview.
extern bool& ThickPreviewLines;

// What the callers read after a preview render to map image pixels back to layout units.
extern double& RenderScaleX;
extern double& RenderScaleY;
extern int& RenderDeviceOffset;
// The estimated page count of the last preview render.
extern int& PreviewPageCount;

// The device a render draws on. The printer and the PDF surfaces add pages; the preview has one.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual QPaintDevice* Device() = 0;
    // The page size in the painter's units, from which the scale is set up.
    virtual QSizeF PageSize() const = 0;
    // The logical resolution of the painter's units, for font sizes in points.
    virtual double LogicalDpi() const = 0;
    // The painter's scale onto the device (the PDF writer's resolution is an integer).
    virtual double PainterScale() const { return 1; }
    // Starts the next page; false when the device refused.
    virtual bool NewPage(bool landscape) = 0;
    // A failed printer job is dropped.
    virtual void Abort() {}
};

// Surfaces over the three real devices; each painter of the render is opened on Device().
class ImageRenderSurface : public RenderSurface {
public:
    explicit ImageRenderSurface(QPaintDevice* image, QSizeF size);
    QPaintDevice* Device() override { return image_; }
    QSizeF PageSize() const override { return size_; }
    double LogicalDpi() const override { return 96; }
    bool NewPage(bool) override { return true; }

private:
    QPaintDevice* image_;
    QSizeF size_;
};

class PrinterRenderSurface : public RenderSurface {
public:
    explicit PrinterRenderSurface(QPrinter& printer) : printer_(printer) {}
    QPaintDevice* Device() override;
    QSizeF PageSize() const override;
    double LogicalDpi() const override;
    bool NewPage(bool landscape) override;
    void Abort() override;

private:
    QPrinter& printer_;
};

// The writer runs at 72 dpi; the painter draws in units of 1 / PdfScaleFactor points.
class PdfRenderSurface : public RenderSurface {
public:
    explicit PdfRenderSurface(QPdfWriter& writer) : writer_(writer) {}
    QPaintDevice* Device() override;
    QSizeF PageSize() const override;
    double LogicalDpi() const override;
    double PainterScale() const override;
    bool NewPage(bool landscape) override;

private:
    QPdfWriter& writer_;
};

// The printer the print entry prints on (created on first use).
QPrinter& DocumentPrinter();

// Renders the current document once onto the target chosen by PrintToPreview and PrintToPrinter:
// PreviewPageBitmap, DocumentPrinter(), or the PDF writer the print entry opened
// (SetRenderPdfWriter). False when drawing failed; true otherwise, also when the user declined the
// page-size question.
bool RenderDocumentPages();
// The same onto any surface, as the given target.
bool RenderDocumentPagesOn(RenderSurface& surface, RenderTarget target);
void SetRenderPdfWriter(QPdfWriter* writer);
// The printer target drawn on another surface (tests record it); null goes back to the printer.
void SetRenderPrinterSurface(RenderSurface* surface);

// "Anteprima di Stampa (Totale Pagine n)" after a preview of 2 or more pages, else empty.
QString PreviewPageCountCaption();

// Each token "[" + code + n + "]" replaced by value(n), as the renderer expands texts: codes are
// found in any case, a code stops at its first bad token, at most 301 replacements per code.
QString ExpandLayoutToken(QString text, const QString& code, const std::function<QString(int)>& value);
// The tokens of a field text (TS, TD, TT, EL).
QString ExpandLayoutTokens(const QString& text);

}  // namespace zel
