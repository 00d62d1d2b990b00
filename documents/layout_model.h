#pragma once

// The document layout model: where and how every printable datum of a document goes on the sheet.
// Exactly one model lives in memory; loading a layout file replaces it, the layout editor fills its
// pages from it and the renderer draws from it. Slot numbers are 1-based everywhere outside this
// struct (files, grids, catalogues): slot n is index n - 1 of its array.

#include <QString>

#include <array>

namespace zel {

// One printable datum with two independent print positions, a barcode box and a prefix and suffix.
struct RecParDoc2 {
    QString Cart1;      // font of position 1; empty leaves it to the renderer
    QString Cart2;
    int Alln1 = 0;      // units digit 0 default, 1 left, 2 centred, 3 right; + 100 prints the caption too
    int Alln2 = 0;
    int Styl1t = 0;     // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    int Styl2t = 0;
    int Size1 = 0;      // points; 0 leaves the size to the renderer
    int Size2 = 0;
    int Colr1 = 0;      // Windows RGB value (red in the low byte)
    int Colr2 = 0;
    double Lung1 = 0;   // width of position 1; above zero switches it on
    double Lung2 = 0;
    double x1 = 0;
    double x2 = 0;
    double y1 = 0;
    double y2 = 0;
    double xCodBar = 0;
    double yCodBar = 0;
    double hCodBar = 0;  // above zero asks for a barcode of the value in the box
    double sCodBar = 0;
    bool DisCodBarOk = false;
    bool DisParamOk = false;  // "Disattiva": kept but not printed
    QString Prefisso;
    QString Suffisso;

    bool operator==(const RecParDoc2&) const = default;
};

// One line or rectangle of the drawing page.
struct LayoutFigure {
    int Shape = 0;       // 0 none, 1..6 as ShapeCaption
    int LineColour = 0;  // Windows RGB
    int FillColour = 0;
    int Thickness = 1;
    double X1 = 0;
    double X2 = 0;
    double Y1 = 0;
    double Y2 = 0;

    bool operator==(const LayoutFigure&) const = default;
};

struct LayoutImage {
    bool Insert = false;
    QString FileName;
    int X1 = 0;
    int X2 = 0;  // 0: automatic size
    int Y1 = 0;
    int Y2 = 0;  // 0: automatic size
    bool CentreX = true;
    bool CentreY = true;

    bool operator==(const LayoutImage&) const = default;
};

inline constexpr int kLayoutHeaderSlots = 60;
inline constexpr int kLayoutExtraDataSlots = 33;
inline constexpr int kLayoutRowSlots = 60;
inline constexpr int kLayoutTotalsSlots = 60;
inline constexpr int kLayoutPartySlots = 240;
inline constexpr int kLayoutConstantSlots = 240;
inline constexpr int kLayoutFigureSlots = 180;
inline constexpr int kLayoutNameSlots = 90;
inline constexpr int kLayoutArticleSlots = 240;
inline constexpr int kLayoutEInvoiceSlots = 240;
inline constexpr int kLayoutImageSlots = 4;

// The whole model; the member values are the values after a reset.
struct DocumentLayout {
    QString Annotation;  // "Annotazioni": the model's own description
    int SheetHeight = 0;
    int SheetWidth = 0;
    int DetailStartY = 0;
    int DetailEndY = 0;
    int RowPitch = 0;
    int TopSpace = 0;
    int LeftSpace = 0;
    // Reserved values: kept as read and written back, no effect on printing.
    bool Reserved1 = false;
    int Reserved2 = 1;
    int Reserved3 = 279;
    QString ExtraRowField;  // article field printed as detail slot 18
    bool DoubleVertical = false;
    bool StretchDraw = false;
    bool DoubleHorizontal = false;
    bool SeriesAfterNumber = false;
    bool VatInclusiveRows = false;
    bool PhotoInsert = false;
    int PhotoX1 = 0;
    int PhotoX2 = 0;
    int PhotoSpaceAbove = 0;
    int PhotoHeight = 0;
    bool CodeWithoutLot = false;
    bool SeparatorLine = false;
    double SeparatorX1 = 0;
    double SeparatorX2 = 0;
    double SeparatorSpace = 0;
    int SeparatorColour = 0;
    int FontSizeDelta = 0;
    int CategoryPrint = 0;  // 0 number, 1 description, 2 both
    bool YearAfterNumber = false;
    bool NBeforeNumber = false;
    int NumberMinDigits = 0;
    bool RowBarcode = false;
    bool RowBarcodeDigits = false;
    double RowBarcodeX = 0;
    double RowBarcodeAbove = 0;
    double RowBarcodeHeight = 0;
    double RowBarcodeThickness = 0;
    int BarcodeReduction = 0;
    bool AutoFontReduce = true;
    double BarcodeModule = 0;
    int BarcodeMaxLength = 0;
    int AnnotationPitch = 3;
    bool AnnotationOwnPitch = false;
    bool MultiColumn = false;
    int ColumnCount = 0;
    double ColumnWidth = 0;
    bool OnlyExemptVatDecoded = true;
    bool SplitLongDescriptions = true;
    bool Reserved4 = false;
    bool SeparatorOnlyNonZero = false;
    int SplitPaymentConstantRow = 0;
    bool SeparatorAfter = false;
    bool PhotoOwnPitch = false;
    double PhotoPitch = 16;
    bool ExtraLastPage = false;
    int StripeColour = 0;
    double StripeX1 = 0;
    double StripeX2 = 0;
    bool Stripes = false;
    bool SeparatorOnlyEmptyRows = false;
    int PdfFontSizeDelta = 0;
    int ExchangeRateExtraRow = 0;  // 0: the fixed euro-lira rate

    std::array<RecParDoc2, kLayoutHeaderSlots> HeaderFields{};
    std::array<RecParDoc2, kLayoutExtraDataSlots> ExtraDataFields{};
    std::array<QString, kLayoutExtraDataSlots> ExtraDataCaptions{};
    std::array<RecParDoc2, kLayoutRowSlots> RowFields{};
    std::array<RecParDoc2, kLayoutTotalsSlots> TotalsFields{};
    std::array<RecParDoc2, kLayoutPartySlots> PartyFields{};
    std::array<RecParDoc2, kLayoutConstantSlots> ConstantFields{};
    std::array<QString, kLayoutConstantSlots> ConstantTexts{};
    std::array<LayoutFigure, kLayoutFigureSlots> Figures{};
    std::array<QString, kLayoutFigureSlots> FigureNotes{};
    std::array<RecParDoc2, kLayoutNameSlots> NameFields{};
    std::array<QString, kLayoutNameSlots> NameTexts{};
    std::array<RecParDoc2, kLayoutArticleSlots> ArticleFields{};
    std::array<RecParDoc2, kLayoutEInvoiceSlots> EInvoiceFields{};
    std::array<LayoutImage, kLayoutImageSlots> Images{};

    bool operator==(const DocumentLayout&) const = default;
};

// The one model of the program.
extern DocumentLayout& LayoutModel;

// The editor's mode, which the catalogues follow: 0 documents, 1 retail sales, 2 collection receipts.
extern int& LayoutEditorMode;

void ResetLayoutModel();

// Not switched off and with at least one position switched on.
bool FieldIsPrintable(const RecParDoc2& field);
// "1-Rettangolo" .. "6-Rettangolo arrotondato pieno"; empty for any other shape.
QString ShapeCaption(int shape);
// The digit the text starts with, 0 when it does not start with a digit.
int ParseShapeText(const QString& text);
// Each of "[RigaInd1]".."[RigaInd8]" (first occurrence) replaced by that company header line.
QString ReplaceCompanyLineTags(const QString& text);

}  // namespace zel
