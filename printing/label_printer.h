#pragma once

// Printing the labels of the label layout: one label set per selected archive element, or per row
// of the current document with an article, placed on the sheets by column and row and drawn (texts
// fitted to their boxes, codes substituted, Code 128 and EAN symbols, pictures and the photo, guides)
// on the preview page image or on the printer, which feeds pages and pauses every n sheets.

#include <QString>

#include <array>
#include <vector>

class QPainter;

namespace zel {

struct ARTC;
struct ELEM;
struct RecArchivio;
class RenderSurface;

// One line of the copies grid: the copies of a document row and its three notes.
struct LabelCopiesRow {
    int copies = 0;
    std::array<QString, 3> notes;
};

// The options of the form's "Stampa" tab for one run.
struct LabelPrintOptions {
    bool FirstSheetPartlyUsed = false;  // "Primo foglio etichette utilizzato in parte"
    int UsedLabels = 0;
    bool ShowDataBoxes = false;  // "Lo spazio dei dati"
    bool ShowCutLines = true;    // "Il taglio delle etichette"
    bool ShowPageSize = true;    // "Dimensione utile pagina"
    bool AlsoOnPrinter = false;  // "anche in stampa"
    bool PauseSheets = false;    // "Pausa inserimento fogli:  ogni"
    int PauseEvery = 10;
    bool TruncateTexts = false;  // "Tronca i dati che non rientrano nel loro spazio"
    bool NoPageFeed = false;     // "Blocca il salto pagina della stampante"
    int CopiesMode = 0;          // 0 exact, 1 archive field, 2 row quantity, 3 row packages
    int ExactCopies = 1;
    int CopiesField = 0;
    bool EditedCopies = false;   // "Modifica N. copie e/o Note": counts and notes from the rows below
    std::vector<LabelCopiesRow> CopiesRows;
};

// What the run prints: the archive of the labels, whether the labels stand for document rows, and
// whether only the first selected element counts.
struct LabelPrintSource {
    RecArchivio* archive = nullptr;
    bool documentRows = false;
    bool singleElement = false;
};

// The position of label n on the sheet and its origin in mm; n is first brought into
// 1 .. columns x rows.
struct LabelPlace {
    int n = 1;
    int column = 1;
    int row = 1;
    double x = 0;
    double y = 0;
};
LabelPlace PlaceLabel(int n);

// The copies of a document row's quantity or packages: the nearest integer, halves to even.
int RoundLabelCopies(double value);

// "[CE" n "]" (archive field n of the element), "[TS" n "]" (header value n), "[DT" n "]" (row value
// n), in that order, at most 30 of each; codes in capitals only. TS and DT are empty without a row.
QString SubstituteLabelCodes(const QString& text, const RecArchivio* archive, const ELEM* element, const ARTC* row);
// The header value n (1..47) of the current document and the value n (1..30) of a row, with their
// names before them when the layout asks.
QString LabelHeaderValue(int n);
QString LabelRowValue(int n, const ARTC* row);

// The bottom of a picture box without one: Y1 + the image's height at the box width.
int PictureBottom(int y1, int x1, int x2, int imageWidth, int imageHeight);

// The run on a surface, as a preview (one sheet) or on the printer. Returns the pages begun.
int RenderLabelSheets(RenderSurface& surface, bool preview, const LabelPrintSource& source,
                      const LabelPrintOptions& options);

// The preview page image and its window, or the print dialog and the printer; barcode errors are
// reported afterwards. A printer that fails is told with "Durante la stampa" and its job aborted.
void PrintLabels(bool preview, const LabelPrintSource& source, const LabelPrintOptions& options);
// The printer target drawn on another surface (tests record it); null goes back to the printer.
void SetLabelPrinterSurface(RenderSurface* surface);

}  // namespace zel
