#pragma once

// The one entry that prints the current document with a layout file: it loads the layout (the PDF
// twin for PDF output), checks its sheet values and drives the renderer to the preview image, the
// printer (once per copy) or a PDF file.

#include <QString>

namespace zel {

// Replaces PreviewPageBitmap with a white page sized from the screen and the loaded layout.
void PrepareScreenPreview();

// mode: 0 documents, 1 retail counter sale, 2 receipt (the kind is then 1 for the print).
// PrintCopyCount is read for the printer, PdfTargetFileName for a PDF.
void PrintDocumentWithLayout(const QString& layoutName, bool toPreview, bool toPdf, int mode, bool reportErrors);

}  // namespace zel
