/*
 * Turns field tables, in which each row names a value to export and its place in the record, into
 * lines of text, and keeps such tables in a configuration file. The tables are first turned into a
 * layout with one row per position; a record is then built by walking the layout, fetching values
 * through a callback, formatting them and filling in placeholders. The grids share one shape: row
 * 0 holds the headings, column 0 the row numbers. Malformed numbers and dates are noted in a flag
 * the caller passes in, so the work can go on to the end.
 */
#include "docflow/field_export.h"

#include "archive/field_values.h"
#include "archive/parameter_files.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <algorithm>
#include <climits>

namespace zel {

namespace {

// Padding after the parameter lines. It lets LoadExportConfiguration ask for up to 60 more lines
// than were written: with 20 written and 25 wanted, five padding lines are read as empty and the
// marker is still ahead.
constexpr int kEmptyLinesBeforeMarker = 60;
constexpr int kEmptyLinesAfterBlock = 15;
// Bounds the search in a file without the marker; it must stay above the padding lengths.
constexpr int kMarkerSearchLines = 1001;
// A foreign file's row count beyond this is not believed (it would only allocate).
constexpr int kMostSavedRows = 100000;
// The rows the split list starts with and grows by.
constexpr int kSpecificationListStart = 30;

// Just the first letter counts, in either case: "s" and " Si" are exported, an empty cell isn't.
bool isExported(const QString& flag)
{
    return flag.trimmed().startsWith(QLatin1Char('S'), Qt::CaseInsensitive);
}

// An empty text reads 0; anything but an integer sets the flag.
int integerOf(const QString& text, bool& numericError)
{
    if (IsBlank(text))
        return 0;
    return ParseIntegerFlag(text.trimmed(), numericError);
}

QString removeChars(QString text, QChar c)
{
    text.remove(c);
    return text;
}

// Up to the marker line, reading at most kMarkerSearchLines lines.
void skipToMarker(TextFile& file)
{
    for (int i = 0; i < kMarkerSearchLines && !file.AtEnd(); ++i) {
        // The line must equal the marker exactly. When none is found nothing is reported, and
        // reading goes on from wherever the search stopped.
        if (file.ReadLine() == QLatin1String(kExportConfigurationMarker))
            return;
    }
}

}  // namespace

QStringList FieldTableTitles()
{
    return {QStringLiteral("N."),       QStringLiteral("Campo"),    QStringLiteral("Pos"),
            QStringLiteral("Exp S/N"),  QStringLiteral("Lungh"),    QStringLiteral("Prefisso"),
            QStringLiteral("Suffisso"), QStringLiteral("Tp1"),      QStringLiteral("Tp2"),
            QStringLiteral("Allinea"),  QStringLiteral("Riempi con")};
}

QStringList SpecificationListTitles()
{
    return {QStringLiteral("Pos."), QStringLiteral("Nome Campo"), QString()};
}

QStringList ExportLayoutTitles()
{
    // The order must match ExportLayoutCells, which supplies the cells under these 14 titles.
    return {QStringLiteral("N."),       QStringLiteral("Pos"),     QStringLiteral("Nome"),    QStringLiteral("Campo"),
            QStringLiteral("Tabella"),  QStringLiteral("Riga"),    QStringLiteral("Exp S/N"), QStringLiteral("Lungh"),
            QStringLiteral("Prefisso"), QStringLiteral("Suffisso"), QStringLiteral("Tp1"),    QStringLiteral("Tp2"),
            QStringLiteral("Allinea"),  QStringLiteral("Riempi")};
}

// --- ExportGrid ------------------------------------------------------------------------------------

void ExportGrid::resize(int rows, int columns)
{
    // Cells that fit both sizes keep their row and column, the others are dropped, and new ones
    // are empty. Negative sizes count as 0.
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    std::vector<QString> cells(std::size_t(rows) * std::size_t(columns));
    // The new index uses the new column count while at() still needs the old one, so Rows and
    // Columns change after the move. Going from 3 to 5 columns, cell 1,2 moves from index 5 to 7.
    for (int r = 0; r < std::min(rows, Rows); ++r)
        for (int c = 0; c < std::min(columns, Columns); ++c)
            cells[std::size_t(r * columns + c)] = std::move(at(r, c));
    Cells = std::move(cells);
    Rows = rows;
    Columns = columns;
}

// A place outside the grid reads as empty, so callers may ask past the end, as BuildExportLayout
// does for names.
QString ExportGrid::cell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= Rows || column >= Columns)
        return {};
    return at(row, column);
}

// Text for a cell outside the grid is dropped without notice.
void ExportGrid::setCell(int row, int column, const QString& text)
{
    if (row >= 0 && column >= 0 && row < Rows && column < Columns)
        at(row, column) = text;
}

// Keeps the heading row and the columns before firstColumn; clearData(1) thus spares the row
// numbers.
void ExportGrid::clearData(int firstColumn)
{
    for (int r = 1; r < Rows; ++r)
        for (int c = std::max(firstColumn, 0); c < Columns; ++c)
            at(r, c).clear();
}

// Needed after a resize, whose added rows have no number yet.
void ExportGrid::renumber()
{
    if (Columns == 0)
        return;
    for (int r = 1; r < Rows; ++r)
        at(r, 0) = QString::number(r);
}

// Cells with nothing but blanks don't count. The result 0, the heading row, means that no row is
// used.
int ExportGrid::lastUsedRow(int column) const
{
    for (int r = Rows - 1; r >= 1; --r)
        if (!IsBlank(cell(r, column)))
            return r;
    return 0;
}

// --- Layout ----------------------------------------------------------------------------------------

QStringList ExportLayoutCells(const ExportLayoutRow& row)
{
    // Table 0 marks a position that no field fills, so a real table must not be numbered 0. The
    // first column still shows the position, while Pos, Tabella and Riga stay empty.
    const bool held = row.Table != 0;
    return {QString::number(row.Position),
            held ? QString::number(row.Position) : QString(),
            row.Name,
            row.Field,
            held ? QString::number(row.Table) : QString(),
            held ? QString::number(row.Row) : QString(),
            row.Export,
            row.Length,
            row.Prefix,
            row.Suffix,
            row.Type,
            row.Transform,
            row.Align,
            row.Fill};
}

// Rows without a position or not marked for export don't count: 3 and 7 marked S and 9 marked N
// give 7. With no position at all the result is 0.
int HighestExportPosition(const std::vector<ExportFieldTable>& tables, bool& numericError)
{
    bool any = false;
    int highest = 0;
    for (const ExportFieldTable& t : tables) {
        if (!t.Grid)
            continue;
        for (int r = 1; r < t.Grid->Rows; ++r) {
            const QString pos = t.Grid->cell(r, kFieldPosition);
            if (IsBlank(pos) || !isExported(t.Grid->cell(r, kFieldExport)))
                continue;
            const int p = integerOf(pos, numericError);
            // The first position is taken as it is, so a set of negative positions gives a
            // negative result, which BuildExportLayout rejects, and not 0.
            highest = any ? std::max(highest, p) : p;
            any = true;
        }
    }
    return highest;
}

// Makes one row for each position from 1 to the highest, gaps included, so entry p - 1 describes
// position p. Besides silencing the messages, quiet changes what happens to duplicates.
ExportLayout BuildExportLayout(const std::vector<ExportFieldTable>& tables, const ExportGrid* specificationList,
                               bool quiet)
{
    bool numericError = false;
    int n = HighestExportPosition(tables, numericError);
    // Up to 999 positions are accepted. A highest of 1200 gives the message and a layout with
    // position 1 alone; a highest of 0 gives an empty layout.
    if (n < 0 || n >= 1000) {
        if (!quiet)
            ShowError(QStringLiteral("Valore max del campo posizione errato; Max = ") + QString::number(n));
        n = 1;
    }
    ExportLayout layout(std::size_t(std::max(n, 0)));
    for (int p = 1; p <= n; ++p) {
        ExportLayoutRow& out = layout[std::size_t(p - 1)];
        out.Position = p;
        // The position is also the row in the list, whose row 0 holds the headings. A shorter list
        // gives an empty name.
        if (specificationList)
            out.Name = specificationList->cell(p, kSpecName).trimmed();
        const QString wanted = QString::number(p);
        struct Match {
            const ExportFieldTable* table;
            int row;
        };
        std::vector<Match> matches;
        for (const ExportFieldTable& t : tables) {
            if (!t.Grid)
                continue;
            for (int r = 1; r < t.Grid->Rows; ++r) {
                const QString pos = t.Grid->cell(r, kFieldPosition).trimmed();
                if (pos.isEmpty() || !isExported(t.Grid->cell(r, kFieldExport)) || pos != wanted)
                    continue;
                matches.push_back({&t, r});
            }
        }
        // The row stays in the layout with Table 0 and an empty Export, so FormatExportField gives
        // an empty text for it and later positions keep their place.
        if (matches.empty()) {
            if (!quiet)
                ShowError(QStringLiteral("Il campo nella posizione ") + wanted + QStringLiteral(" non è specificato"));
            continue;
        }
        // With messages on, a duplicated position is reported with its first two places and left
        // empty; with quiet, the first match in table order is used.
        if (matches.size() > 1 && !quiet) {
            auto where = [](const Match& m) {
                return QStringLiteral("Tab. ") + m.table->Caption + QStringLiteral(" riga ") + QString::number(m.row);
            };
            ShowError(QStringLiteral("La posizione ") + wanted + QStringLiteral(" è indicata in due campi differenti: ")
                      + where(matches[0]) + QStringLiteral("; ") + where(matches[1]));
            continue;
        }
        const ExportGrid& g = *matches.front().table->Grid;
        const int r = matches.front().row;
        out.Table = matches.front().table->Number;
        out.Row = r;
        out.Field = g.cell(r, kFieldName).trimmed();
        out.Export = g.cell(r, kFieldExport).trimmed();
        out.Length = g.cell(r, kFieldLength).trimmed();
        // Prefix and suffix aren't trimmed, because blanks in them are part of the output.
        out.Prefix = g.cell(r, kFieldPrefix);
        out.Suffix = g.cell(r, kFieldSuffix);
        out.Type = g.cell(r, kFieldType).trimmed();
        out.Transform = g.cell(r, kFieldTransform).trimmed();
        out.Align = g.cell(r, kFieldAlign).trimmed();
        out.Fill = g.cell(r, kFieldFill).trimmed();
    }
    if (!quiet)
        ReportNumericError(numericError, QStringLiteral("Nella colonna Posizione"));
    return layout;
}

// --- Lists -----------------------------------------------------------------------------------------

QStringList ExportDelimiterItems()
{
    // ExportDelimiterText takes the index in this list, so the two must change together. The
    // wording is for the screen: item 2 reads "tabulazione" and stands for a tab.
    return {QStringLiteral("nessuno"), QStringLiteral(","), QStringLiteral("tabulazione"), QStringLiteral(";"),
            QStringLiteral(":"),       QStringLiteral("spazio"), QStringLiteral("$"),         QStringLiteral("#"),
            QStringLiteral("@"),       QStringLiteral("|"),      QStringLiteral("*"),         QStringLiteral("invio")};
}

// Index 0 and the last item, "invio", give an empty text; code that has to break lines tests for
// kDelimiterNewLine instead.
QString ExportDelimiterText(int index)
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
    case 10: return QStringLiteral("*");
    default: return {};
    }
}

QStringList ExportQualifierItems()
{
    return {QStringLiteral("nessuno"), QStringLiteral("'"), QStringLiteral("\"")};
}

// Takes the index in ExportQualifierItems; any other value means no qualifier.
QString ExportQualifierText(int index)
{
    switch (index) {
    case 1: return QStringLiteral("'");
    case 2: return QStringLiteral("\"");
    default: return {};
    }
}

// The number beside a tag is the table asked of the value source: [TD12] fetches row 12 of table
// 2.
PlaceholderTags SummaryPlaceholderTags()
{
    return {{QStringLiteral("CE"), 4}, {QStringLiteral("TS"), 1}, {QStringLiteral("TD"), 2}, {QStringLiteral("TT"), 3}};
}

// --- Field text ------------------------------------------------------------------------------------

QString TransformExportDate(const QString& text, int code, const QString& separator, bool& numericError)
{
    // Other codes mean no date transform. With separator "-", 5 March 2024 gives 05-03-24 for code
    // 2, 2024-03-05 for code 7 and 2024-05-03 for code 9.
    if (code < 1 || code > 9)
        return text;
    // A field left without a date stays empty rather than an error in every line.
    if (IsBlank(text))
        return {};
    int d = 0, m = 0, y = 0;
    double ignored = 0;
    // Both steps must succeed. On failure the mark takes the place of the value in the output and
    // the flag tells the caller.
    if (!ParseDateText(text, d, m, y) || !TryEncodeDate(d, m, y, ignored)) {
        numericError = true;
        return QStringLiteral("**Errore**");
    }
    // Code 1 is a check alone: a valid date keeps the form it came in.
    if (code == 1)
        return text;
    const QString dd = FormatTwoDigitsPositive(d);
    const QString mm = FormatTwoDigitsPositive(m);
    const QString yy = FormatTwoDigitsPositive(y % 100);
    const QString yyyy = QString::number(y);
    QStringList parts;
    switch (code) {
    case 2: parts = {dd, mm, yy}; break;
    case 3: parts = {dd, mm, yyyy}; break;
    case 4: parts = {mm, dd, yy}; break;
    case 5: parts = {mm, dd, yyyy}; break;
    case 6: parts = {yy, mm, dd}; break;
    case 7: parts = {yyyy, mm, dd}; break;
    case 8: parts = {yy, dd, mm}; break;
    default: parts = {yyyy, dd, mm}; break;
    }
    return parts.join(separator);
}

QString DescribeExportOverflow(const ExportFieldOverflow& overflow)
{
    return QStringLiteral("campo %1 (lunghezza %2): %3").arg(overflow.Field).arg(overflow.Length).arg(overflow.Text);
}

namespace {

QString overflowFieldName(const ExportLayoutRow& row)
{
    // Falls back from the field to the column name and then to the position, so a message can
    // point at the field even when both names are blank.
    if (!IsBlank(row.Field))
        return row.Field.trimmed();
    return IsBlank(row.Name) ? QStringLiteral("posizione ") + QString::number(row.Position) : row.Name.trimmed();
}

}  // namespace

QString FormatExportField(const ExportLayoutRow& row, bool names, const ExportValueSource& value,
                          int numberTransform, ExportFieldOrder order, bool& numericError,
                          ExportFieldOverflows* overflows)
{
    // The empty text still counts as a field of the record: BuildExportRecordText adds its
    // delimiter all the same.
    if (!isExported(row.Export))
        return {};
    // For a heading line: the column name, or the field's own name when that is blank. Prefix,
    // suffix and alignment aren't applied.
    if (names)
        return IsBlank(row.Name) ? row.Field : row.Name;
    // A position without a field, or a call without a value source, is formatted as an empty
    // value.
    QString text = row.Table != 0 && value ? value(row.Table, row.Row) : QString();
    const int length = integerOf(row.Length, numericError);
    const QString type = row.Type.trimmed().toUpper();
    const int code = integerOf(row.Transform, numericError);
    // Fill serves twice: here as the separator between the parts of a date, further down as the
    // padding character.
    const QString separator = row.Fill.left(1);

    auto numberSteps = [&] {
        if (!IsBlank(row.Transform))
            text = ReformatNumberOrWarn(text, code);
        // Drops blanks and the dots between thousands; 2 also turns the decimal comma into a dot.
        // 1.234,50 becomes 1234,50 with 1 and 1234.50 with 2. The dots must go first, or the new
        // decimal dot would be removed with them.
        if (numberTransform == 1 || numberTransform == 2) {
            text = removeChars(removeChars(text, QLatin1Char(' ')), QLatin1Char('.'));
            if (numberTransform == 2)
                text.replace(QLatin1Char(','), QLatin1Char('.'));
        }
    };
    // Dates use the code as it is, other texts use code - 1: codes 0 and 1 leave a text alone, and
    // 3 calls TransformTextCase with 2. Numbers are handled by numberSteps.
    auto typeTransform = [&] {
        if (type == QLatin1String("D"))
            text = TransformExportDate(text, code, separator, numericError);
        else if (type != QLatin1String("N") && code - 1 >= 1)
            text = TransformTextCase(text, code - 1);
    };

    // A cut value is a wrong value (a price of 1200 written "EU120"): it is kept whole and told.
    // The summary's length holds the value alone, its prefix and suffix written beside it; the
    // archive's holds them too.
    bool tooLong = false;
    // With length 5, prefix EU and value 1200, the summary measures 4 characters and accepts
    // EU1200; the archive measures 6 and reports it.
    if (order == ExportFieldOrder::Summary) {
        if (type == QLatin1String("N"))
            numberSteps();
        tooLong = length > 0 && text.size() > length;
        text = row.Prefix + text + row.Suffix;
        typeTransform();
    } else {
        if (type == QLatin1String("N"))
            numberSteps();
        typeTransform();
        text = row.Prefix + text + row.Suffix;
        tooLong = length > 0 && text.size() > length;
    }
    // With a null overflows nothing is reported. The entry's text includes prefix and suffix in
    // both orders.
    if (tooLong && overflows)
        overflows->push_back({overflowFieldName(row), length, text});

    // Padding needs align 1, 2 or 3 and a text shorter than its length: 12 with length 6, fill 0
    // and align 3 gives 000012.
    const QString align = row.Align.trimmed();
    if (length > 0 && text.size() < length
        && (align == QLatin1String("1") || align == QLatin1String("2") || align == QLatin1String("3"))) {
        const QChar fill = row.Fill.isEmpty() ? QLatin1Char(' ') : row.Fill.at(0);
        // AlignTextInField: 1 right, 2 centred, anything else left.
        const int mode = align == QLatin1String("3") ? 1 : align == QLatin1String("2") ? 2 : 0;
        text = AlignTextInField(text, length, fill, mode);
    }
    return text;
}

// Replaces each placeholder, an opening bracket, a tag, a row number and a closing bracket, by the
// trimmed value of that row in the tag's table. Without a value source the placeholder is replaced
// by nothing.
QString SubstituteFieldPlaceholders(const QString& text, const PlaceholderTags& tags, const ExportValueSource& value)
{
    QString result = text.trimmed();
    for (const auto& [tag, table] : tags) {
        const QString open = QLatin1Char('[') + tag;
        // The limit ends the loop when an inserted value contains the same placeholder again.
        for (int replaced = 0; replaced < 31; ++replaced) {
            const qsizetype start = result.indexOf(open, 0, Qt::CaseInsensitive);
            const qsizetype close = result.indexOf(QLatin1Char(']'));
            if (start < 0 || close < start + open.size())
                break;
            bool ok = false;
            const int n = result.mid(start + open.size(), close - start - open.size()).trimmed().toInt(&ok);
            const qsizetype exact = result.indexOf(open);
            // A row number that is missing, malformed or below 1 ends the work on this tag and
            // leaves its remaining placeholders as they are.
            if (!ok || n <= 0 || exact < 0 || exact > close)
                break;
            result.replace(exact, close - exact + 1, value ? value(table, n).trimmed() : QString());
        }
    }
    return result.trimmed();
}

QString BuildExportRecordText(const ExportLayout& layout, bool names, const ExportValueSource& value,
                              const ExportLineOptions& options, ExportFieldOrder order, const PlaceholderTags& tags,
                              bool& numericError, ExportFieldOverflows* overflows)
{
    const QString delimiter = ExportDelimiterText(options.Delimiter);
    // LineKind 1 gives fields of fixed width without a qualifier; other kinds put the qualifier on
    // both sides of each field.
    const QString qualifier = options.LineKind == 1 ? QString() : ExportQualifierText(options.Qualifier);
    // The delimiter inside a value would split it: a blank takes its place when no qualifier guards it.
    auto cleanDelimiter = [&](QString& text) {
        if (!IsBlank(text) && !delimiter.isEmpty() && delimiter != QLatin1String(" ")
            && ExportQualifierText(options.Qualifier).isEmpty())
            text.replace(delimiter, QStringLiteral(" "));
    };
    QString out;
    for (const ExportLayoutRow& row : layout) {
        // The overflow count before this field lets the check after the placeholders see whether
        // the field was already reported.
        const size_t told = overflows ? overflows->size() : 0;
        QString text = FormatExportField(row, names, value, options.NumberTransform, order, numericError,
                                         names ? nullptr : overflows);
        if (options.LineKind == 1) {
            cleanDelimiter(text);
            text = SubstituteFieldPlaceholders(text, tags, value).trimmed();
            const int length = integerOf(row.Length, numericError);
            // Placeholders can lengthen a text that fitted before, hence a second check.
            if (!names && length > 0 && text.size() > length && overflows && overflows->size() == told)
                overflows->push_back({overflowFieldName(row), length, text});
            // The last argument lets leftJustified truncate, so names are cut to the width while
            // values stay whole. A field without a length contributes no text here.
            text = length > 0 ? text.leftJustified(length, QLatin1Char(' '), names) : QString();
        } else {
            text = qualifier + text + qualifier;
            cleanDelimiter(text);
            text = SubstituteFieldPlaceholders(text, tags, value);
        }
        out += text;
        // The delimiter follows the last field too. With the new-line delimiter each field ends
        // its own line, so no further line end is added after the loop.
        out += options.Delimiter == kDelimiterNewLine ? QStringLiteral("\r\n") : delimiter;
    }
    if (options.Delimiter != kDelimiterNewLine)
        out += QStringLiteral("\r\n");
    return out;
}

// --- Editing aids ----------------------------------------------------------------------------------

void ApplyFieldEditingAid(const std::vector<const ExportGrid*>& tables, ExportGrid& grid, int row, int column)
{
    // Headings and row numbers are left alone. In the position column "*" takes the number after
    // the highest in use, 8 when that is 7, and marks the row for export. "+" copies the cell
    // above, from row 2 on because row 1 has the headings above it.
    if (row < 1 || row >= grid.Rows || column < 1 || column >= grid.Columns)
        return;
    QString& cell = grid.at(row, column);
    if (column == kFieldPosition && cell.trimmed() == QLatin1String("*")) {
        std::vector<ExportFieldTable> all;
        for (const ExportGrid* g : tables)
            all.push_back({0, QString(), g});
        bool ignored = false;
        cell = QString::number(HighestExportPosition(all, ignored) + 1);
        grid.at(row, kFieldExport) = QStringLiteral("S");
    } else if (row > 1 && cell.trimmed() == QLatin1String("+")) {
        cell = grid.at(row - 1, column);
    } else {
        cell = CleanExportCell(cell);
    }
    // A narrower grid, such as a specification list, lacks the columns used below.
    if (grid.Columns < kFieldTableColumns)
        return;
    for (int c : {int(kFieldPosition), int(kFieldLength)}) {
        QString& number = grid.at(row, c);
        if (!IsBlank(number))
            number = ReformatNumberOrWarn(number.trimmed(), 0);
    }
    QString& flag = grid.at(row, kFieldExport);
    const QChar first = flag.trimmed().isEmpty() ? QChar() : flag.trimmed().at(0).toUpper();
    // Keeps the first letter alone: "si" becomes S, "no" becomes N, anything else is emptied. A
    // row with a position and an empty flag then gets S, so a field that has a position but stays
    // out of the export needs an explicit N.
    flag = first == QLatin1Char('S') || first == QLatin1Char('N') ? QString(first) : QString();
    grid.at(row, kFieldType) = grid.at(row, kFieldType).trimmed().toUpper();
    if (!IsBlank(grid.at(row, kFieldPosition)) && flag.isEmpty())
        flag = QStringLiteral("S");
}

// The columns argument tells what the text fills: names, examples or both, where the first line
// holds the names and the second the examples.
void SplitSpecificationText(const QString& text, int columns, int delimiter, int qualifier, ExportGrid& list)
{
    if (list.Columns < kSpecColumns)
        list.resize(list.Rows, kSpecColumns);
    auto fill = [&](const QString& source, int column) {
        // Names start a new list and clear the old examples as well; examples are set beside the
        // names already there.
        if (column == kSpecName)
            list.clearData(1);
        if (delimiter == kDelimiterNewLine) {
            const QStringList lines = QString(source).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
            // Room for the headings, the lines and ten spare rows. Names set this size even when
            // the list was longer; examples can just enlarge it.
            if (column == kSpecName || list.Rows < int(lines.size()) + 11)
                list.resize(int(lines.size()) + 11, list.Columns);
            for (int i = 0; i < lines.size(); ++i)
                list.at(i + 1, column) = lines[i];
            return;
        }
        if (column == kSpecName)
            list.resize(kSpecificationListStart + 1, list.Columns);
        QString rest = source;
        const QString separator = ExportDelimiterText(delimiter);
        const QString quote = ExportQualifierText(qualifier);
        for (int r = 1; !rest.isEmpty(); ++r) {
            QString field;
            // Without a delimiter the whole text is one field. Otherwise TakeQuotedField has to
            // shorten rest in each round, since the loop ends when it is empty.
            if (separator.isEmpty()) {
                field = rest;
                rest.clear();
            } else {
                TakeQuotedField(rest, separator, quote, field);
            }
            // The list starts with 31 rows, enough for 30 fields; the 31st field makes it 61.
            if (r >= list.Rows)
                list.resize(list.Rows + kSpecificationListStart, list.Columns);
            list.at(r, column) = field.trimmed();
        }
    };
    if (columns == kSplitBoth) {
        const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
        // value() gives an empty string for a line that isn't there, so a text of one line leaves
        // the examples empty.
        fill(lines.value(0), kSpecName);
        fill(lines.value(1), kSpecExample);
    } else {
        fill(text, columns == kSplitExamples ? kSpecExample : kSpecName);
    }
    list.renumber();
}

// --- Configuration ---------------------------------------------------------------------------------

QString ExportIntegerLine(int value)
{
    // Zero becomes an empty line, which ReadExportIntegerLine reads back as 0.
    return value == 0 ? QString() : QString::number(value);
}

QString ExportFlagLine(bool value)
{
    return value ? QStringLiteral("1") : QString();
}

int ReadExportIntegerLine(const QString& line, bool& numericError)
{
    return integerOf(line, numericError);
}

// Anything but 1 is false, including the empty lines LoadExportConfiguration supplies past the end
// of a file.
bool ReadExportFlagLine(const QString& line)
{
    return line.trimmed() == QLatin1String("1");
}

QString CleanExportCell(const QString& text)
{
    return CleanParameterText(text);
}

int ExportGridContentRows(const ExportGrid& grid)
{
    // Counts the heading row, as SavedRows does: an empty table gives 1, one filled down to row 5
    // gives 6. Column 1 alone decides, so rows below its last filled cell aren't counted.
    return grid.lastUsedRow(1) + 1;
}

bool SaveExportConfiguration(const QString& path, const QStringList& parameterLines,
                             const std::vector<ExportGridBlock>& blocks)
{
    // The order written here is the one LoadExportConfiguration reads: parameters, padding and
    // marker, then for each block its row count, column count and rows, each row closed by a
    // marker, and a last padding with its marker.
    TextFile file;
    if (!file.OpenRewrite(path)) {
        CheckWriteIOResult(QStringLiteral("SalvaIn"));
        return false;
    }
    for (const QString& line : parameterLines)
        file.WriteLine(line);
    for (int i = 0; i < kEmptyLinesBeforeMarker; ++i)
        file.WriteLine(QString());
    file.WriteLine(QLatin1String(kExportConfigurationMarker));
    for (const ExportGridBlock& block : blocks) {
        const ExportGrid& grid = *block.Grid;
        // The count includes the heading row, which isn't written: 6 writes rows 1 to 5.
        const int rows = block.SavedRows;
        file.WriteLine(QString::number(rows));
        file.WriteLine(QString::number(grid.Columns));
        for (int r = 1; r < rows; ++r) {
            for (int c = 1; c < grid.Columns; ++c)
                file.WriteLine(CleanExportCell(grid.cell(r, c)));
            // A grid of 11 columns writes ten cells, five empty lines and the marker for each row.
            for (int i = 0; i < std::max(grid.Columns / 2, 2); ++i)
                file.WriteLine(QString());
            file.WriteLine(QLatin1String(kExportConfigurationMarker));
        }
        for (int i = 0; i < kEmptyLinesAfterBlock; ++i)
            file.WriteLine(QString());
        file.WriteLine(QLatin1String(kExportConfigurationMarker));
    }
    // A failure reported at closing makes the whole save fail.
    if (!file.Close()) {
        CheckWriteIOResult(QStringLiteral("SalvaIn"));
        return false;
    }
    TakeIOResult();
    return true;
}

bool LoadExportConfiguration(const QString& path, int parameterCount, QStringList& parameterLines,
                             const std::vector<ExportGridBlock>& blocks, bool& numericError)
{
    TextFile file;
    // When the file can't be opened, the parameters and grids are left as they were.
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QStringLiteral("CaricaDa"));
        return false;
    }
    TakeIOResult();
    parameterLines.clear();
    // A short file gives empty entries, so parameterLines ends up with parameterCount entries in
    // any case.
    for (int i = 0; i < parameterCount; ++i)
        parameterLines.push_back(file.AtEnd() ? QString() : file.ReadLine());
    skipToMarker(file);
    // The grids are cleared before the first block is read, so a file that ends early leaves the
    // remaining ones empty and not with their old contents.
    for (const ExportGridBlock& block : blocks)
        block.Grid->clearData(1);
    for (const ExportGridBlock& block : blocks) {
        ExportGrid& grid = *block.Grid;
        if (file.AtEnd())
            break;
        int rows = integerOf(file.ReadLine(), numericError);
        int columns = integerOf(file.ReadLine(), numericError);
        // Counts out of range set the flag and are clamped, and loading goes on.
        if (rows > kMostSavedRows || rows < 0 || columns < 0 || columns > kMostSavedRows) {
            numericError = true;
            rows = std::clamp(rows, 0, kMostSavedRows);
            columns = std::clamp(columns, 0, kMostSavedRows);
        }
        // A negative GrowRows keeps the grid's size. Otherwise it adds spare rows: 6 saved rows
        // with GrowRows 10 give 16.
        if (block.GrowRows >= 0)
            grid.resize(std::max(rows, 1) + block.GrowRows, grid.Columns);
        for (int r = 1; r < rows && !file.AtEnd(); ++r) {
            for (int c = 1; c < columns && !file.AtEnd(); ++c) {
                const QString line = file.ReadLine();
                // Each saved cell is read even when it lies beyond the grid, where it is dropped;
                // a file with more columns than the grid thus stays in step.
                if (r < grid.Rows && c < grid.Columns)
                    grid.at(r, c) = CleanExportCell(line);
            }
            // Passes the row's padding and marker, so the next row starts in the right place. The
            // call after the loop does the same for the end of the block.
            skipToMarker(file);
        }
        skipToMarker(file);
        grid.renumber();
    }
    file.Close();
    TakeIOResult();
    return true;
}

}  // namespace zel
