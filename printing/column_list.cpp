/*
 * Prepares the cells, column order and widths of a list and joins them into the text of an export
 * file. ColumnListCellText converts single values, the two width functions produce the widths that
 * ColumnListFileText uses in fixed-width mode, and ColumnListFilePath gives the target path. Row 0
 * of the rows holds the headings and the data starts at row 1. The checked flags and the widths
 * are both indexed by column, so they must describe the same columns.
 */
#include "printing/column_list.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/lookup_tables.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "output/grid_export.h"

#include <QFileInfo>

#include <algorithm>

namespace zel {

namespace {

// The order must follow the case numbers of ColumnListSeparator, since one index selects both the
// caption and the separator.
const char* const kDelimiterCaptions[kColumnListDelimiterCount] = {
    "niente", ", virgola", "  tabulazione", "; punto e virgola", ": due punti", "  spazio",
    "$ dollaro", "# cancelletto", "@ chiocciola", "|  barra", "invio", "Altro"};

}  // namespace

QString ColumnListDelimiterCaption(int index)
{
    return index >= 0 && index < kColumnListDelimiterCount ? QString::fromUtf8(kDelimiterCaptions[index]) : QString();
}

QString ColumnListSeparator(int index, const QString& otherText)
{
    switch (index) {
    case 1: return QStringLiteral(",");
    case 2: return QStringLiteral("\t");
    case 3: return QStringLiteral(";");
    case 4: return QStringLiteral(":");
    case 5: return QStringLiteral(" ");
    case 6: return QStringLiteral("$");
    case 7: return QStringLiteral("#");
    case 8: return QStringLiteral("@");
    case 9: return QStringLiteral("|");
    case kColumnListOtherDelimiter: return otherText;
    // Index 0 and the new line choice end here with an empty separator; ColumnListFileText writes
    // the line ends itself.
    default: return {};
    }
}

QString ColumnListCellText(const RecArchivio* archive, int field, const QString& text, int tableDisplay,
                           int numberTransform)
{
    // Fields count from 1 up to Arita; for a field outside that range the text comes back
    // untouched.
    if (text.isEmpty() || !archive || field < 1 || field > archive->Arita)
        return text;
    const INF_CAMPI& info = archive->DatiCampi[std::size_t(field)];
    QString cell = text;
    if (tableDisplay > 0 && info.EsisteTabOk && !IsBlank(info.NFTAB)) {
        const QString path = GetLookupTablePath(info.NFTAB, false);
        if (QFileInfo::exists(path)) {
            // The table has to be loaded first, because LookupTableComment is not told which table
            // to search.
            LoadLookupTable(path, true);
            QString comment;
            LookupTableComment(QString(), cell, QString(), comment);
            // Mode 2 shows the comment in place of the code; if the comment is blank the code is
            // kept, so the cell does not lose its value.
            if (tableDisplay == 2 && !IsBlank(comment))
                cell = comment;
            else
                cell += PrefixWithBlank(QStringLiteral(" -> "), comment);
        }
    }
    if (numberTransform > 0 && info.NUMOK == 1) {
        cell.remove(u' ');
        // The dots go before the comma is turned into a point, otherwise the new decimal point
        // would be removed too. "1.234,50" becomes "1234,50" with transform 1 and "1234.50" with
        // 2.
        cell.remove(u'.');
        if (numberTransform == 2)
            cell.replace(u',', u'.');
    }
    return cell;
}

std::vector<int> ColumnOrderFromList(const QString& list, int rowCount, int fieldCount)
{
    const QStringList parts = list.split(u'|');
    std::vector<int> order(std::size_t(std::max(rowCount, 0)));
    for (int r = 1; r <= rowCount; ++r) {
        const int position = r - 1 < parts.size() ? ParseIntegerOrZero(parts[r - 1].trimmed()) : 0;
        // A missing or out-of-range entry falls back to the row's own number. "3|9" with 3 rows
        // and 5 fields gives 3, 2, 3; repeated positions are kept.
        order[std::size_t(r - 1)] = position < 1 || position > fieldCount ? r : position;
    }
    return order;
}

QString ColumnOrderToList(const std::vector<int>& order)
{
    QString list;
    for (const int position : order)
        list += QString::number(position) + u'|';
    return list;
}

std::vector<int> ColumnListMinimisedWidths(const ColumnListRows& rows, const std::vector<bool>& checked,
                                           bool withHeadings)
{
    const int columns = std::min(int(checked.size()), kColumnListWidthColumns);
    std::vector<int> widths(checked.size(), 0);
    for (int c = 0; c < columns; ++c) {
        if (!checked[std::size_t(c)])
            continue;
        // No checked column gets narrower than 3. Unchecked columns, and those from
        // kColumnListWidthColumns on, stay at 0.
        int width = 3;
        for (std::size_t r = withHeadings ? 0 : 1; r < rows.size(); ++r)
            width = std::max(width, int(rows[r].value(c).size()));
        widths[std::size_t(c)] = width;
    }
    return widths;
}

std::vector<int> ColumnListFieldWidths(const std::vector<int>& fieldLengths, const std::vector<bool>& checked)
{
    std::vector<int> widths(checked.size(), 0);
    const int columns = std::min(int(checked.size()), kColumnListWidthColumns);
    for (int c = 0; c < columns; ++c) {
        if (!checked[std::size_t(c)])
            continue;
        // Column 0 is no archive field and has a fixed width, so the length of column c is found
        // at c - 1.
        if (c == 0)
            widths[0] = 5;
        else if (c <= int(fieldLengths.size()))
            widths[std::size_t(c)] = fieldLengths[std::size_t(c - 1)];
    }
    return widths;
}

QString ColumnListFileText(const ColumnListRows& rows, const std::vector<bool>& checked,
                           const std::vector<int>& widths, const ColumnListFileOptions& options)
{
    static const QString lineEnd = QStringLiteral("\r\n");
    const bool newLine = options.delimiter == kColumnListNewLineDelimiter;
    const QString separator = newLine ? QString() : ColumnListSeparator(options.delimiter, options.otherDelimiter);
    const QString qualifier = options.qualifier == 1 ? QStringLiteral("'")
                              : options.qualifier == 2 ? QStringLiteral("\"")
                                                       : QString();
    // Without a qualifier a separator inside a cell would read as a column break, so it is
    // replaced by a blank. With a blank as separator the replacement would change nothing.
    const bool cleanSeparator = !separator.isEmpty() && separator != QStringLiteral(" ") && qualifier.isEmpty();
    QString text;
    for (std::size_t r = options.fieldNames ? 0 : 1; r < rows.size(); ++r) {
        // Spacing 2 puts one empty line before each row, the first included.
        for (int blank = 1; blank < options.lineSpacing; ++blank)
            text += lineEnd;
        for (std::size_t c = 0; c < checked.size(); ++c) {
            if (!checked[c])
                continue;
            QString cell = rows[r].value(int(c));
            if (cleanSeparator)
                cell.replace(separator, QStringLiteral(" "));
            if (options.fixedWidth) {
                const int width = c < widths.size() ? widths[c] : 0;
                // Longer text is cut and shorter text padded: at width 4 "abcdef" gives "abcd" and
                // "ab" gets two blanks. Width 0 leaves nothing of the cell, and no qualifier is
                // written in this mode.
                cell = cell.trimmed().leftJustified(width, u' ', true);
            } else {
                cell = qualifier + cell + qualifier;
            }
            text += cell;
            // Follows the last column as well, so a row ends with a separator.
            text += newLine ? lineEnd : separator;
        }
        // In new line mode the last cell has already ended its line; another line end would add an
        // empty one between rows.
        if (!options.singleLine && !newLine)
            text += lineEnd;
    }
    return text;
}

QString ColumnListFilePath(const QString& fileName)
{
    // The file goes to the exchange folder: a name that is no file of it has no path.
    if (!IsNameInsideFolder(fileName))
        return QString();
    return PathInsideFolder(GetExchangeFolder(), WithTextExtension(fileName.trimmed()));
}

}  // namespace zel
