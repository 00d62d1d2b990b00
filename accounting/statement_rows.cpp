// The rules of the statement editor's rows that need no window: an operation as cells and back,
// the duplicate rows, the document a row names, the clipboard file.

#include "accounting/statement_editor.h"

#include "accounting/statement_archive.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"

#include <QTableWidget>

#include <algorithm>

namespace zel {

// The column constants are shared with StatementOperationFromCells, which reads the same cells
// back, so a column's content and its parsing must change together.
StatementRowCells StatementOperationCells(const RecStatementOperation& operation)
{
    StatementRowCells cells;
    cells[kStatementDateColumn] = FormatDateText(operation.Day, operation.Month, operation.Year);
    cells[kStatementReferenceColumn] = operation.Reference;
    cells[kStatementDescriptionColumn] = operation.Description;
    cells[kStatementDareColumn] = FormatNumber(StatementAmountFormatCode, true, operation.Dare);
    cells[kStatementAvereColumn] = FormatNumber(StatementAmountFormatCode, true, operation.Avere);
    // A zero document number, and likewise a zero year, gives an empty cell.
    // StatementDocumentOfRow tests for a number above 0 before it uses this column.
    cells[kStatementNumberColumn] = operation.DocumentNumber ? FormatInteger(operation.DocumentNumber) : QString();
    cells[kStatementYearColumn] = operation.DocumentYear ? FormatTwoDigitsPositive(operation.DocumentYear) : QString();
    cells[kStatementBookColumn] = QString(SeriesLetterFromIndex(operation.Book));
    cells[kStatementProgressiveColumn] = FormatNumber(0, true, operation.ProgressiveNumber);
    return cells;
}

// A wrong cell raises error but does not stop the reading: the remaining cells are still parsed
// and an operation is returned. The caller must therefore test error before using the result.
// DateKey is not filled here.
RecStatementOperation StatementOperationFromCells(const StatementRowCells& cells, bool& error)
{
    RecStatementOperation operation;
    // A blank date is accepted and leaves day, month and year at their defaults; only a non-blank
    // text that cannot be read as a date is an error.
    if (IsNotBlank(cells[kStatementDateColumn])) {
        int d = 0, m = 0, y = 0;
        if (ParseDateText(cells[kStatementDateColumn], d, m, y)) {
            operation.Day = quint16(d);
            operation.Month = quint16(m);
            operation.Year = quint16(y);
        } else {
            error = true;
        }
    }
    // Trimming comes before the cut, so leading blanks do not use up the stored length.
    operation.Reference = cells[kStatementReferenceColumn].trimmed().left(kStatementReferenceLength);
    operation.Description = cells[kStatementDescriptionColumn].trimmed().left(kStatementDescriptionLength);
    operation.Avere = ParseNumberFlag(cells[kStatementAvereColumn], StatementAmountFormatCode, error);
    operation.Dare = ParseNumberFlag(cells[kStatementDareColumn], StatementAmountFormatCode, error);
    operation.DocumentNumber = ParseIntegerFlag(cells[kStatementNumberColumn], error);
    // The clamp comes before the narrowing to 16 bits, which would otherwise turn 65536 into 0 and
    // -1 into 65535.
    operation.DocumentYear = quint16(std::clamp(ParseIntegerFlag(cells[kStatementYearColumn], error), 0, 65535));
    operation.ProgressiveNumber = ParseIntegerFlag(cells[kStatementProgressiveColumn], error);
    operation.Book = quint8(std::max(0, SeriesIndexFromLetter(cells[kStatementBookColumn])));
    return operation;
}

// Compares the displayed texts of the chosen columns, from row 1 up to and including lastRow, and
// returns the first equal pair, lower row first. With rows 2, 5 and 7 alike the result is {2, 5};
// {-1, -1} means no pair. With no column chosen nothing can differ, so rows 1 and 2 count as
// equal.
std::pair<int, int> FindDuplicateStatementRows(const QTableWidget* grid, int lastRow,
                                               const std::array<bool, kStatementColumnCount>& columns)
{
    std::vector<int> compared;
    for (int c = 0; c < kStatementColumnCount; ++c)
        if (columns[size_t(c)])
            compared.push_back(c);
    for (int i = 1; i <= lastRow; ++i)
        for (int j = i + 1; j <= lastRow; ++j) {
            bool same = true;
            for (int c : compared)
                if (GridCellText(grid, i, c) != GridCellText(grid, j, c)) {
                    same = false;
                    break;
                }
            if (same)
                return {i, j};
        }
    return {-1, -1};
}

// A positive number cell decides that year and book come from their own columns. Otherwise all
// three change source together: the number is read from the reference, the year from the row's
// date, and the book is 0.
StatementRowDocument StatementDocumentOfRow(const StatementRowCells& cells)
{
    StatementRowDocument document;
    document.number = ParseIntegerOrZero(cells[kStatementNumberColumn]);
    if (document.number > 0) {
        document.year = ParseIntegerOrZero(cells[kStatementYearColumn]);
        document.book = std::max(0, SeriesIndexFromLetter(cells[kStatementBookColumn]));
    } else {
        document.number = ParseIntegerOrZero(cells[kStatementReferenceColumn]);
        document.year = YearOfDateText(cells[kStatementDateColumn]);
        document.book = 0;
    }
    return document;
}

QString StatementClipboardPath()
{
    return GetExchangeFolderFile(QStringLiteral("AppEstC.tmp"));
}

}  // namespace zel
