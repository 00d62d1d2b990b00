#pragma once

// The label layout: one sheet of adhesive labels and what each label prints (archive fields,
// constants, document header and row data, one EAN code, pictures and the element's photo). One
// model lives in memory; it is read from and written to a ".etc" text file of the archive folder,
// one value per line in a fixed order (Windows-1252, CR LF). Item n is index n - 1 of its array.

#include <QString>

#include <array>

namespace zel {

inline constexpr char kLabelLayoutFileHeader[] = "File etichette per Zel win";
inline constexpr int kLabelFieldItems = 240;
inline constexpr int kLabelItems = 90;  // constants, header data, row data
inline constexpr int kLabelPictures = 4;
inline constexpr int kLabelMargins = 30;
// Lines of a layout file, the header included.
inline constexpr int kLabelLayoutFileLines = 8372;

// One printable item of a label.
struct RecParEtc2 {
    QString Cart1;        // font face
    int Lung1 = 0;        // box width, mm; below 1 the text is not printed
    int Styl1 = 0;        // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    int Size1 = 0;        // points
    int Colr1 = 0;        // Windows RGB value
    double x1 = 0;        // left edge of the box, mm from the label's left
    double y1 = 0;        // middle of the text line, mm from the label's top
    int Alln1 = 0;        // 0 layout default, 1 left, 2 centred, 3 right; + 100 is ignored when printing
    double xCodBar = 0;   // Code 128 symbol: left, top, bar height (0 none) and module (mm)
    double yCodBar = 0;
    double hCodBar = 0;
    double sCodBar = 0;   // 0.01 or less takes the layout's nominal module
    bool DisCodBarOk = false;
    bool DisParamOk = false;
    QString Prefisso;
    QString Suffisso;

    bool operator==(const RecParEtc2&) const = default;
};

// A picture or the photo: a box in whole mm of the label.
struct LabelPicture {
    int X1 = 0;
    int X2 = 0;
    int Y1 = 0;
    int Y2 = 0;
    QString FileName;  // not used by the photo
    bool Insert = false;

    bool operator==(const LabelPicture&) const = default;
};

// The effective default alignment of the texts.
enum class LabelTextAlignment { Left, Centred, Right };

struct TLabelLayout {
    double PageHeight = 288;
    double PageWidth = 200;
    double InitialSpace = 0;  // above the first row
    double LeftSpace = 0;     // left of the first column
    int Columns = 3;
    int Rows = 8;
    double PitchAcross = 70;
    double PitchDown = 37;
    std::array<double, 4> Reserved{4, 3, 4, 3};  // no control: read and written back as they are
    int Copies = 1;
    int CopiesField = 0;
    int EanField = 0;
    bool PrintEan = false;
    bool EanFromValue = false;  // the fixed value, else the EAN field
    int CopiesMode = 0;         // 0 exact count, 1 archive field, 2 row quantity, 3 row packages
    QString EanValue;
    int EanLeft = 3;  // mm
    int EanTop = 3;
    int EanHeight = 12;
    double Module = 0.3;      // nominal module, mm
    int ModuleReduction = 0;  // %
    std::array<RecParEtc2, kLabelFieldItems> Fields;
    std::array<RecParEtc2, kLabelItems> Constants;
    std::array<QString, kLabelItems> ConstantTexts;
    std::array<RecParEtc2, kLabelItems> HeaderItems;
    std::array<RecParEtc2, kLabelItems> RowItems;
    std::array<LabelPicture, kLabelPictures> Pictures;
    bool PrintEanDigits = true;
    int DefaultAlignmentIndex = 0;  // 0 left, 1 centred, 2 right
    std::array<int, kLabelMargins> ColumnMargins{};
    std::array<int, kLabelMargins> RowMargins{};
    bool PrintHeaderNames = true;
    bool PrintRowNames = true;
    LabelPicture Photo;
    bool StretchPictures = false;
    int BarcodeLengthLimit = 0;  // characters, 0 no limit
    double PrintFactor = 0;      // pixels per mm, 0 from the printer
    bool NoPageFeed = false;

    // Derived from DefaultAlignmentIndex when a layout is loaded, reset or stored.
    LabelTextAlignment DefaultAlignment = LabelTextAlignment::Left;

    bool operator==(const TLabelLayout&) const = default;
};

extern TLabelLayout& LabelLayout;
// Set while the layout on the form should be written back by StoreLabelForm.
extern bool& LabelLayoutChanged;

// Every value to its default, every item, text and margin cleared.
void ResetLabelLayout();
// 0 left, 1 centred, 2 right, anything else centred.
LabelTextAlignment LabelAlignmentOfIndex(int index);

// The layout name with the extension "etc" in the archive folder; "" when the name is no file of that
// folder (a folder part, a drive, a device name).
QString LabelLayoutFilePath(const QString& name);

// Resets the model, then loads the layout (nothing more for a blank name). A missing file, a wrong
// header and unreadable numbers are reported; the first two leave the defaults. Afterwards, a
// one-column, one-row layout takes its column-1 and row-1 margins into the spaces. False when the
// file could not be read or had a wrong header.
bool ReadLabelLayoutFile(const QString& name);
// Replaces the file whole with the model. A file that cannot be written is reported with its path
// and gives false; the old file then stays as it was.
bool WriteLabelLayoutFile(const QString& name);

// The bytes of the file for the model (for the writer and the tests).
QByteArray LabelLayoutFileBytes(const TLabelLayout& layout);

}  // namespace zel
