#pragma once

// The field-specification export engine: grids of fields, each with an output position, a length,
// a prefix and suffix, a data type with its transform, an alignment and a fill character, gathered
// by position into an export layout and written as one text line per record (delimited or fixed
// width). Shared by the summary export and the archive export; the forms only hold the grids.
// Also the saved configuration: parameter lines, then grid blocks between end markers.

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace zel {

class TextFile;

// Columns of a field table.
enum FieldTableColumn : int {
    kFieldNumber = 0,  // "N."
    kFieldName,        // "Campo"
    kFieldPosition,    // "Pos"
    kFieldExport,      // "Exp S/N"
    kFieldLength,      // "Lungh"
    kFieldPrefix,      // "Prefisso"
    kFieldSuffix,      // "Suffisso"
    kFieldType,        // "Tp1"
    kFieldTransform,   // "Tp2"
    kFieldAlign,       // "Allinea"
    kFieldFill,        // "Riempi con"
    kFieldTableColumns
};
// Columns of the specification list: "Pos.", "Nome Campo", the example value.
enum SpecificationListColumn : int { kSpecNumber = 0, kSpecName, kSpecExample, kSpecColumns };

QStringList FieldTableTitles();
QStringList SpecificationListTitles();
QStringList ExportLayoutTitles();

// A grid as the forms show it: row 0 the titles, column 0 the row numbers, data from row 1.
struct ExportGrid {
    int Rows = 0;
    int Columns = 0;
    std::vector<QString> Cells;

    // Keeps the cells that stay inside; new cells are empty.
    void resize(int rows, int columns);
    QString& at(int row, int column) { return Cells[std::size_t(row * Columns + column)]; }
    const QString& at(int row, int column) const { return Cells[std::size_t(row * Columns + column)]; }
    // Blank outside the grid.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Empties the columns first.. of the data rows.
    void clearData(int firstColumn);
    // Column 0 of the data rows becomes 1, 2, ...
    void renumber();
    // The last data row whose column cell is not blank; 0 when none.
    int lastUsedRow(int column) const;
};

// A field table as the layout scans it: its number (1..5) and tab caption.
struct ExportFieldTable {
    int Number = 0;
    QString Caption;
    const ExportGrid* Grid = nullptr;
};

// One output position of the layout; Table 0 when no field holds the position.
struct ExportLayoutRow {
    int Position = 0;
    QString Name;  // the specification list's name of the position
    QString Field;
    int Table = 0;
    int Row = 0;
    QString Export, Length, Prefix, Suffix, Type, Transform, Align, Fill;
};
using ExportLayout = std::vector<ExportLayoutRow>;

// Row n of the layout grid "Riepilogo" (14 columns).
QStringList ExportLayoutCells(const ExportLayoutRow& row);

// quiet: no layout message and no numeric report, and a position held twice takes its first field
// (the unattended archive export). Otherwise duplicates leave the position empty, and the messages
// and the numeric report ("Nella colonna Posizione") are shown.
ExportLayout BuildExportLayout(const std::vector<ExportFieldTable>& tables, const ExportGrid* specificationList,
                               bool quiet);
// The highest "Pos" of the rows exported ("Exp S/N" starting with S); 0 when none.
int HighestExportPosition(const std::vector<ExportFieldTable>& tables, bool& numericError);

// Delimiter list: 0 none, 1 ",", 2 tab, 3 ";", 4 ":", 5 blank, 6 "$", 7 "#", 8 "@", 9 "|", 10 "*",
// 11 "invio" (each field on its own line).
inline constexpr int kDelimiterNewLine = 11;
QStringList ExportDelimiterItems();
// The text written between fields: blank for 0, 11 and anything outside the list.
QString ExportDelimiterText(int index);
QStringList ExportQualifierItems();
QString ExportQualifierText(int index);

struct ExportLineOptions {
    int LineKind = 0;  // 0 delimited, 1 fixed width
    int Qualifier = 0;
    int Delimiter = 2;
    int NumberTransform = 0;  // 0 none, 1 blanks and "." removed, 2 also "," to "."
};

// The summary export adds prefix and suffix before the date is read; the archive export formats
// the value alone, then adds them and cuts the whole.
enum class ExportFieldOrder { Summary, Archive };

// Value of field row of table: the caller's catalogues.
using ExportValueSource = std::function<QString(int table, int row)>;
// Placeholder tags and the table each one reads, in the order they are replaced.
using PlaceholderTags = std::vector<std::pair<QString, int>>;
// "CE" party, "TS" header, "TD" extra data, "TT" totals.
PlaceholderTags SummaryPlaceholderTags();

// Dates read as dd/mm/yyyy; codes 2-9 rebuild them with the separator, 1 keeps the text, others
// leave it unread. A text that is not a date gives "**Errore**" and sets the flag.
QString TransformExportDate(const QString& text, int code, const QString& separator, bool& numericError);

// A value that its field's set length cannot hold, prefix and suffix included: the field's name,
// its length and the whole text that would have been written. An export never cuts a value: the
// record that holds one is left out and named.
struct ExportFieldOverflow {
    QString Field;
    int Length = 0;
    QString Text;
};
using ExportFieldOverflows = std::vector<ExportFieldOverflow>;

// "campo <Field> (lunghezza <n>): <Text>".
QString DescribeExportOverflow(const ExportFieldOverflow& overflow);

// The text of one layout row; names: the field-names line. A text longer than the row's length is
// kept whole and added to overflows.
QString FormatExportField(const ExportLayoutRow& row, bool names, const ExportValueSource& value,
                          int numberTransform, ExportFieldOrder order, bool& numericError,
                          ExportFieldOverflows* overflows = nullptr);

// "[" tag n "]" replaced by field n of the tag's table, tag by tag; trimmed.
QString SubstituteFieldPlaceholders(const QString& text, const PlaceholderTags& tags, const ExportValueSource& value);

// One record (or the field-names line) with its line ends ("\r\n").
// Every field that does not fit its length is added to overflows; the caller leaves the record out.
QString BuildExportRecordText(const ExportLayout& layout, bool names, const ExportValueSource& value,
                              const ExportLineOptions& options, ExportFieldOrder order, const PlaceholderTags& tags,
                              bool& numericError, ExportFieldOverflows* overflows = nullptr);

// --- Editing aids and the specification list --------------------------------------------------------

// After Tab or Enter in a field table: "*" in "Pos" takes the next free position (over all tables)
// and exports the row; "+" below the first row copies the cell above; any other cell is cleaned.
// Then the row's "Pos" and "Lungh" are written again as integers ("Valore numerico errato" for
// a non-number, which keeps its text), "Exp S/N" becomes S, N or blank, "Tp1" upper case, and a row
// with a position and no flag is exported.
void ApplyFieldEditingAid(const std::vector<const ExportGrid*>& tables, ExportGrid& grid, int row, int column);

// " Importa le colonne ": 0 names, 1 examples, 2 names from line 1 and examples from line 2.
inline constexpr int kSplitNames = 0;
inline constexpr int kSplitExamples = 1;
inline constexpr int kSplitBoth = 2;
// Cuts the text by the delimiter and qualifier into the list (delimiter 11: one row per line).
// Filling the names empties the list first; the list grows by 30 rows as needed; rows renumbered.
void SplitSpecificationText(const QString& text, int columns, int delimiter, int qualifier, ExportGrid& list);

// --- Saved configuration ---------------------------------------------------------------------------

inline constexpr char kExportConfigurationMarker[] = "ScNfilVx9Ukj";

// One grid block of a configuration file. Saved: the row count written (title row included).
// Loaded: with growRows >= 0 the grid is first sized to the saved row count + growRows rows.
struct ExportGridBlock {
    ExportGrid* Grid = nullptr;
    int SavedRows = 0;
    int GrowRows = -1;
};

// The row count saved for a list whose length follows its content: one more than the last row whose
// column-1 cell is not blank.
int ExportGridContentRows(const ExportGrid& grid);

// Parameter lines, 60 empty lines and the marker, then the blocks. A whole-file save; false (traced
// under "SalvaIn") when it could not be written.
bool SaveExportConfiguration(const QString& path, const QStringList& parameterLines,
                             const std::vector<ExportGridBlock>& blocks);
// Reads parameterCount lines, skips to the marker, then the blocks into existing rows and columns
// (every grid emptied first from column 1). False (traced under "CaricaDa") when the file could not
// be opened; then nothing changes. Unreadable counts set the flag.
bool LoadExportConfiguration(const QString& path, int parameterCount, QStringList& parameterLines,
                             const std::vector<ExportGridBlock>& blocks, bool& numericError);

// Parameter lines: integers written empty for 0, flags "1" or empty.
QString ExportIntegerLine(int value);
QString ExportFlagLine(bool value);
int ReadExportIntegerLine(const QString& line, bool& numericError);
bool ReadExportFlagLine(const QString& line);
// Trimmed, control characters removed.
QString CleanExportCell(const QString& text);

}  // namespace zel
