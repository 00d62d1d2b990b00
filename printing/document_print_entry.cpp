#include "printing/document_print_entry.h"

#include "archive/archive_model.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "output/print_preview.h"
#include "printing/barcodes.h"
#include "printing/document_renderer.h"
#include "printing/layout_file.h"
#include "printing/layout_model.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cmath>
#include <memory>

namespace zel {

namespace {

int roundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

bool sheetValuesUsable()
{
    const DocumentLayout& m = LayoutModel;
    return m.SheetWidth > 0 && m.DetailStartY > 0 && m.DetailEndY > 0 && m.RowPitch > 0;
}

void loadLayout(const QString& name)
{
    LoadLayoutFile(BuildFilePath(ArchiveRootFolder, name));
}

// The PDF is drawn in memory and written whole through the replacement routine, so that a failed
// run leaves no file and an old one stays as it was.
void printToPdf()
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    bool rendered = false;
    {
        QPdfWriter writer(&bytes);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageOrientation(LayoutModel.DoubleHorizontal ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setCreator(QStringLiteral("zel10"));
        SetRenderPdfWriter(&writer);
        rendered = RenderDocumentPages();
        SetRenderPdfWriter(nullptr);
    }
    if (!rendered || PdfCancelled || IsBlank(PdfTargetFileName))
        return;
    FileReplacement file;
    bool saved = false;
    try {
        saved = file.Open(PdfTargetFileName);
        if (saved) {
            file.Write(bytes.data());
            saved = file.Commit();
        }
    } catch (const IoError&) {
        saved = false;
    }
    if (!saved)
        ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), PdfTargetFileName);
}

}  // namespace

void PrepareScreenPreview()
{
    const DocumentLayout& m = LayoutModel;
    const int w = GetMaxReportWidth();
    const int b = m.SheetWidth > 0 ? roundEven(w * 0.92 * m.SheetWidth / 210.0) : roundEven(w * 0.92);
    int h = m.SheetHeight > 1 && m.SheetWidth > 0 ? roundEven(double(b) * m.SheetHeight / m.SheetWidth)
                                                   : roundEven(b * 297.0 / 210.0);
    if (h == 0)
        h = b;
    PreviewPageBitmap = std::make_unique<QImage>(std::max(1, roundEven(b * 1.02)), std::max(1, roundEven(h * 1.02)),
                                                 QImage::Format_RGB32);
    PreviewPageBitmap->fill(Qt::white);
}

void PrintDocumentWithLayout(const QString& layoutName, bool toPreview, bool toPdf, int mode, bool reportErrors)
{
    const int kind = CurrentDocumentKind;
    BarcodeErrorFlags = BarcodeErrors();
    if (IsBlank(layoutName)) {
        if (reportErrors)
            ShowError(QStringLiteral("File parametri documento non definito"));
        return;
    }
    // The kind comes back on every path from here.
    struct KindRestore {
        int kind;
        ~KindRestore() { CurrentDocumentKind = kind; }
    } restoreKind{kind};

    SetHeaderExpenseCaptions();
    // pending: the goods-discount note rows come with the print and dispatch parameters.
    LayoutEditorMode = mode;
    if (mode != 0)
        CurrentDocumentKind = 1;
    PrintToPreview = toPreview;
    PrintToPrinter = !toPdf;

    if (toPdf) {
        const QString base = ExtractBaseName(layoutName);
        loadLayout(ReplaceExtension(base + QStringLiteral("_PDF"), QStringLiteral("Pdp")));
        if (!sheetValuesUsable())
            loadLayout(ReplaceExtension(base + QStringLiteral("PDF"), QStringLiteral("Pdp")));
        if (!sheetValuesUsable())
            loadLayout(layoutName);
    } else {
        loadLayout(layoutName);
    }
    if (!sheetValuesUsable()) {
        if (reportErrors)
            ShowErrorWithDetail(QStringLiteral("Parametri foglio non definiti ("), layoutName + QLatin1Char(')'));
        return;
    }

    PrintPartyArchive = IsSalesDocument() ? CustomersArchive.get() : SuppliersArchive.get();
    {
        WaitCursor wait;
        if (toPreview) {
            PrepareScreenPreview();
            RenderDocumentPages();
        } else if (!toPdf) {
            if (PrintCopyCount <= 0)
                PrintCopyCount = 1;
            for (int copy = 0; copy < PrintCopyCount; ++copy)
                if (!RenderDocumentPages())
                    break;
        } else {
            PdfCancelled = false;
            printToPdf();
        }
    }
    if (BarcodeErrorFlags.digit)
        ShowError(QStringLiteral("Nella stampa del codice a barre (num)"));
    else if (BarcodeErrorFlags.symbol)
        ShowError(QStringLiteral("Nella stampa del codice a barre (Code)"));
}

}  // namespace zel
