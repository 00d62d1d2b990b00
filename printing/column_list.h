#pragma once

// The column list "Stampa Anagrafica" without its window: the under-stock selection, the cells of a
// record as the list shows them (lookup values with comments, normalised numbers), the custom
// column order, the print widths and the text file of "Stampa su file".

#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

struct RecArchivio;

// Columns 0..241 have print widths.
inline constexpr int kColumnListWidthColumns = 242;
// The delimiters of the file output: 10 "invio" writes a line end, 11 "Altro" the typed text.
inline constexpr int kColumnListDelimiterCount = 12;
inline constexpr int kColumnListNewLineDelimiter = 10;
inline constexpr int kColumnListOtherDelimiter = 11;

QString ColumnListDelimiterCaption(int index);
// The text written after each field; empty for "niente", "invio" and unknown indexes.
QString ColumnListSeparator(int index, const QString& otherText);


// The text of a cell: with tableDisplay 1 the value + " -> " + " " + its lookup comment, with 2 the
// comment alone (the value when it has none); with numberTransform 1 or 2 a numeric field loses
// blanks and "." (2 also turns "," into ".").
QString ColumnListCellText(const RecArchivio* archive, int field, const QString& text, int tableDisplay,
                           int numberTransform);

// The order rows 1..rowCount from a "|" list: a position below 1 or above fieldCount is the row's own.
std::vector<int> ColumnOrderFromList(const QString& list, int rowCount, int fieldCount);
QString ColumnOrderToList(const std::vector<int>& order);

// The rows of the grid as texts: row 0 the headings.
using ColumnListRows = std::vector<QStringList>;

// Minimised widths: 3 for a checked column, raised to its longest cell of rows 1.. (0.. with
// headings); 0 for the others.
std::vector<int> ColumnListMinimisedWidths(const ColumnListRows& rows, const std::vector<bool>& checked,
                                           bool withHeadings);
// Field widths: 5 for column 0, the field length of each checked column's field.
std::vector<int> ColumnListFieldWidths(const std::vector<int>& fieldLengths, const std::vector<bool>& checked);

struct ColumnListFileOptions {
    bool fixedWidth = false;
    int qualifier = 0;  // 0 none, 1 single quote, 2 double quote
    int delimiter = 2;
    QString otherDelimiter;
    bool fieldNames = true;
    bool minimise = false;
    bool singleLine = false;
    int lineSpacing = 1;
};

// The file text with CR LF line ends.
QString ColumnListFileText(const ColumnListRows& rows, const std::vector<bool>& checked,
                           const std::vector<int>& widths, const ColumnListFileOptions& options);
// The file of the name in the exchange folder, ".txt" when it has no extension; "" when the name is no
// file of that folder (a folder part, a drive, a device name).
QString ColumnListFilePath(const QString& fileName);

}  // namespace zel
