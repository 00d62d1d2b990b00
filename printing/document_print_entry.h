#pragma once

// The one entry that prints the current document with a layout file: it loads the layout (the PDF
// twin for PDF output), checks its sheet values and drives the renderer to the preview image, the
// printer (once per copy) or a PDF file.

#include <QString>

namespace zel {

struct ARTC;

// Replaces PreviewPageBitmap with a white page sized from the screen and the loaded layout.
void PrepareScreenPreview();

// mode: 0 documents, 1 retail counter sale, 2 receipt (the kind is then 1 for the print).
// PrintCopyCount is read for the printer, PdfTargetFileName for a PDF. A PDF that was not written
// (render failed or the file could not be replaced) leaves PdfCancelled set. True when every page
// was rendered (and the PDF written); false when the layout was missing or unusable or drawing failed.
bool PrintDocumentWithLayout(const QString& layoutName, bool toPreview, bool toPdf, int mode, bool reportErrors);
// The print dialog on the document printer; true when the user chose to print.
bool ChooseDocumentPrinter();
// The preview of the pages just rendered, with the layout's edit command and the page count.
void ShowRenderedDocumentPreview();

// With "Evidenziare lo sconto merci nella stampa del dettaglio", the two note rows of the value of
// the rows given at 100 % discount, appended to the current rows (in memory only, for the print).
void AddGoodsDiscountNote();
// A new row with every field cleared and a VAT rate of 0.
void InitPrintRow(ARTC& row);
// Appends a row that prints only the text as its description.
void AppendTextRow(const QString& text);

}  // namespace zel
