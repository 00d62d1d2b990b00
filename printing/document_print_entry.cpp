/*
 * Runs one print of the current document, from loading the layout to drawing on a preview bitmap,
 * the printer or a PDF. PrintDocumentWithLayout drives the work, and its settings and results
 * travel through shared globals such as LayoutModel, CurrentDocumentRows and PdfCancelled. The
 * order matters: the layout must be loaded before the discount note is priced and before the
 * preview bitmap is sized. The preview window is opened separately, from the scale and offset
 * values held in globals.
 */
#include "printing/document_print_entry.h"

#include "archive/archive_model.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "output/print_preview.h"
#include "printing/barcodes.h"
#include "printing/document_field_values.h"
#include "documents/document_parameters.h"
#include "printing/document_renderer.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>

#include <cmath>
#include <memory>

namespace zel {

namespace {

// Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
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

const QString kGoodsDiscountValue = QStringLiteral("Sconto merce per un valore di Euro ");
const QString kGoodsDiscountVat = QStringLiteral("IVA esclusa art. 15 n. 2 D.P.R. 26/10/72 n. 633.");

// The description is not looked at, so callers must compare DSCR themselves; a row with a code,
// quantity or price never counts as text.
bool isTextRow(const ARTC* row)
{
    const Rec_DettFatt2v& r = row->REC;
    return IsBlank(r.CODART) && IsZero(r.QTA1) && IsZero(r.PRZ);
}

// The note rows a previous print of this same document left at its tail: they are replaced, so
// that printing or previewing twice does not print the note twice.
void removePreviousGoodsDiscountNote()
{
    ARTC* last = CurrentDocumentRows.tail();
    if (!last || !last->Paprec || !isTextRow(last) || last->REC.DSCR != kGoodsDiscountVat)
        return;
    // Both rows must match before either is deleted. The value row is compared by prefix because
    // the amount after it can differ between prints.
    ARTC* value = last->Paprec;
    if (!isTextRow(value) || !value->REC.DSCR.startsWith(kGoodsDiscountValue))
        return;
    DeleteDetailRow(last);
    DeleteDetailRow(value);
}

// The PDF is drawn in memory and written whole through the replacement routine, so that a failed
// run leaves no file and an old one stays as it was. A PDF not written is marked cancelled.
void printToPdf()
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    bool rendered = false;
    {
        // The inner block destroys the writer before the buffer is read, and the shared pointer to
        // it is cleared first so that it never dangles.
        QPdfWriter writer(&bytes);
        // At 72 dots per inch one device unit is one point, which makes an A4 page about 595 by
        // 842 units.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageOrientation(LayoutModel.DoubleHorizontal ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setCreator(QStringLiteral("zel10"));
        SetRenderPdfWriter(&writer);
        rendered = RenderDocumentPages();
        SetRenderPdfWriter(nullptr);
    }
    if (!rendered)
        PdfCancelled = true;
    if (PdfCancelled)
        return;
    bool saved = false;
    try {
        // A blank target name skips the write and is reported like a failed one.
        saved = !IsBlank(PdfTargetFileName) && ReplaceFileContents(PdfTargetFileName, bytes.data());
    } catch (const IoError&) {
        saved = false;
    }
    TakeIOResult();
    if (!saved) {
        PdfCancelled = true;
        ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), PdfTargetFileName);
    }
}

}  // namespace

void PrepareScreenPreview()
{
    const DocumentLayout& m = LayoutModel;
    const int w = GetMaxReportWidth();
    // A sheet 210 wide takes 92% of the report width. With a width of 1000 and a 210 by 297 sheet,
    // b is 920, h is 1301 and the bitmap becomes 938 by 1327.
    const int b = m.SheetWidth > 0 ? roundEven(w * 0.92 * m.SheetWidth / 210.0) : roundEven(w * 0.92);
    // Without a usable sheet size the height falls back to A4 proportions.
    int h = m.SheetHeight > 1 && m.SheetWidth > 0 ? roundEven(double(b) * m.SheetHeight / m.SheetWidth)
                                                   : roundEven(b * 297.0 / 210.0);
    if (h == 0)
        h = b;
    PreviewPageBitmap = std::make_unique<QImage>(std::max(1, roundEven(b * 1.02)), std::max(1, roundEven(h * 1.02)),
                                                 QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the page must be filled before drawing.
    PreviewPageBitmap->fill(Qt::white);
}

// When both flags are set, toPdf chooses the layout but toPreview decides where the pages are
// drawn. reportErrors silences only the messages for a missing or unusable layout; barcode and PDF
// errors are still shown.
bool PrintDocumentWithLayout(const QString& layoutName, bool toPreview, bool toPdf, int mode, bool reportErrors)
{
    const int kind = CurrentDocumentKind;
    // Cleared before the first return, so errors from an earlier print are not carried over.
    BarcodeErrorFlags = BarcodeErrors();
    if (IsBlank(layoutName)) {
        if (reportErrors)
            ShowError(QStringLiteral("File parametri documento non definito"));
        return false;
    }
    // The kind comes back on every path from here.
    struct KindRestore {
        int kind;
        ~KindRestore() { CurrentDocumentKind = kind; }
    } restoreKind{kind};

    SetHeaderExpenseCaptions();
    LayoutEditorMode = mode;
    if (mode != 0)
        CurrentDocumentKind = 1;
    PrintToPreview = toPreview;
    PrintToPrinter = !toPdf;

    if (toPdf) {
        // For a base name of Fattura this tries Fattura_PDF.Pdp, then FatturaPDF.Pdp, then the
        // layout name as given, stopping at the first with usable sheet values.
        const QString base = ExtractBaseName(layoutName);
        loadLayout(ReplaceExtension(base + QStringLiteral("_PDF"), QStringLiteral("Pdp")));
        if (!sheetValuesUsable())
            loadLayout(ReplaceExtension(base + QStringLiteral("PDF"), QStringLiteral("Pdp")));
        if (!sheetValuesUsable())
            loadLayout(layoutName);
    } else {
        loadLayout(layoutName);
    }
    // The note prices its rows as the layout prints them, so it follows the layout just loaded
    // rather than whichever one was loaded before. It stays appended when the layout is unusable.
    AddGoodsDiscountNote();
    if (!sheetValuesUsable()) {
        if (reportErrors)
            ShowErrorWithDetail(QStringLiteral("Parametri foglio non definiti ("), layoutName + QLatin1Char(')'));
        return false;
    }

    // A borrowed pointer: the archive objects keep ownership, and it remains set after the print.
    PrintPartyArchive = IsSalesDocument() ? CustomersArchive.get() : SuppliersArchive.get();
    bool rendered = true;
    {
        WaitCursor wait;
        if (toPreview) {
            PrepareScreenPreview();
            rendered = RenderDocumentPages();
        } else if (!toPdf) {
            // The correction is made in the shared counter itself, so it outlasts this call.
            if (PrintCopyCount <= 0)
                PrintCopyCount = 1;
            // The first copy that fails ends the run.
            for (int copy = 0; copy < PrintCopyCount && rendered; ++copy)
                rendered = RenderDocumentPages();
        } else {
            PdfCancelled = false;
            printToPdf();
            rendered = !PdfCancelled;
        }
    }
    // Shown once the wait cursor is gone. A barcode error does not change the returned result, and
    // a digit error hides a symbol error.
    if (BarcodeErrorFlags.digit)
        ShowError(QStringLiteral("Nella stampa del codice a barre (num)"));
    else if (BarcodeErrorFlags.symbol)
        ShowError(QStringLiteral("Nella stampa del codice a barre (Code)"));
    return rendered;
}

void InitPrintRow(ARTC& row)
{
    // Must come first, so that the zero set below is not overwritten by the general
    // initialisation.
    InitDetailRow(row);
    row.REC.IVA3 = 0;
}

void AppendTextRow(const QString& text)
{
    ARTC row;
    InitPrintRow(row);
    row.REC.DSCR = text;
    AppendDetailRow(row);
}

void AddGoodsDiscountNote()
{
    if (!DocumentParameters.HighlightGoodsDiscount)
        return;
    // The old note goes before the sum is tested, so a document that no longer has discounted
    // goods loses it.
    removePreviousGoodsDiscountNote();
    double sum = 0;
    // Only rows whose first discount is 100 count: 3 pieces at a unit price of 12.50 add 37.50.
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        if (IsZero(row->REC.SC1 - 100))
            sum += RowUnitPrice(*row) * row->REC.QTA1;
    if (!IsNonZero(sum))
        return;
    // The value row must come directly before the VAT row, since removePreviousGoodsDiscountNote
    // looks for that pair at the tail.
    AppendTextRow(kGoodsDiscountValue + FormatNumber(GetAmountFormatCode(), false, sum));
    AppendTextRow(kGoodsDiscountVat);
}

bool ChooseDocumentPrinter()
{
    // The dialog works on the shared printer object, so accepted choices apply to later prints
    // through it.
    QPrintDialog dialog(&DocumentPrinter());
    return ShowFormModal(dialog) == QDialog::Accepted;
}

void ShowRenderedDocumentPreview()
{
    ShowPrintPreviewImage(true, PreviewPageCountCaption(), RenderScaleX, RenderScaleY, LayoutModel.LeftSpace,
                          LayoutModel.TopSpace, RenderDeviceOffset);
}

}  // namespace zel
