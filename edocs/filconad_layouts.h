#pragma once

// The custom FILCONAD record layouts: the list "ListaNfPfc.dat" (entry n is record type 100 + n),
// the layout files ".pfc" with their header, detail and totals field lists, the field catalogues,
// the formatting of one field, and the export of the current document with a layout.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

// The columns of a field row.
enum FilconadLayoutColumn {
    kPfcName,       // "Nome Campo": code, two blanks, name
    kPfcStart,      // "Pos.Iniziale" (computed)
    kPfcEnd,        // "Pos.Finale" (computed)
    kPfcLength,     // "Lunghezza"
    kPfcType,       // "Tipo Dato": "A", "N", "D", "NO"
    kPfcConversion, // "Arr/Trasf": decimals, date form or text transform
    kPfcAlignment,  // "Allinea": empty, "1" left, "2" centred, "3" right
    kPfcFill,       // "Riempi con"
    kPfcDefault,    // "Default"
    kPfcPrefix,     // "Prefisso"
    kPfcSuffix,     // "Suffisso"
    kPfcNote,       // "Note"
    kPfcColumnCount
};
using FilconadFieldRow = std::array<QString, kPfcColumnCount>;

enum FilconadRecordKind { kPfcHeader, kPfcDetail, kPfcTotals, kPfcRecordKindCount };

struct FilconadLayout {
    int NumericOption = 0;  // 0 as is, 1 no thousands dots, 2 "." decimal point, 3 no separators
    std::array<bool, kPfcRecordKindCount> Used{};
    std::array<std::vector<FilconadFieldRow>, kPfcRecordKindCount> Fields;
};

// The rows up to the last one whose length cell is not empty.
int FilconadUsedRowCount(const std::vector<FilconadFieldRow>& rows);
// Start and end of every row with a positive length; empty for the others. Sets errorFlag when a
// length is not a number.
void ComputeFilconadPositions(std::vector<FilconadFieldRow>& rows, bool& errorFlag);

// --- Catalogues -----------------------------------------------------------------------------------------

struct FilconadCatalogueEntry {
    int code = 0;
    QString name;                 // "301  Tipo Record"
    std::array<QString, 9> spec;  // the columns "Lunghezza" to "Note"; "P" keeps the row's value
};
struct FilconadCatalogue {
    std::vector<FilconadCatalogueEntry> header;  // also the totals catalogue
    std::vector<FilconadCatalogueEntry> detail;
};
const FilconadCatalogue& FilconadDefaultFieldCatalogue();
// The code in the first three characters of a name cell; errorFlag set when they are no number.
int FilconadFieldCode(const QString& nameCell, bool& errorFlag);

// --- Files -----------------------------------------------------------------------------------------------

// False when the file cannot be opened (the layout is left empty). Numeric errors are shown with
// the file name after reading.
bool LoadFilconadLayout(const QString& path, FilconadLayout& layout);
bool SaveFilconadLayout(const QString& path, const FilconadLayout& layout);

// Names of the entries; entry n (from 1) is record type 100 + n. False when there is no list.
bool LoadFilconadLayoutList(QStringList& names);
// The count written is that of the last entry with a name.
bool SaveFilconadLayoutList(const QStringList& names);

// With the list flag every entry as "type  name|"; otherwise the name of the record type's entry
// (empty for 100 or below and beyond the list).
QString DammiNf_Lista_TpRecordFilconad(bool list, int recordType);
QString ChooseFilconadCustomLayout();
// The entries' names, each closed by "|", for the record-type list of the dispatch dialog.
QString FilconadCustomLayoutNames();
// The .pfc path of the record type's entry, or empty.
QString GetCustomFilconadLayoutFile(int recordType);

// --- Export ----------------------------------------------------------------------------------------------

// One field as the row describes it; errorFlag set for a date that cannot be read.
QString FormatCustomFilconadField(const QString& value, const FilconadFieldRow& row, int numericOption,
                                  bool& errorFlag);

void ExportDocumentCustomFilconad(const QString& documentTag, const QString& supplierCode, const QString& secondField,
                                  int recordType);
void WriteCustomFilconadRecords(const QString& documentTag, const QString& supplierCode, const QString& secondField,
                                int recordType, const QString& layoutFile, const FilconadLayout& layout);

}  // namespace zel
