/*
 * Turns a table of cells into rows of text, delimited or fixed-width, and either joins the rows
 * into one string or writes them to a file. Both routes share one row builder: its constructor
 * settles separator, quote, column widths and numeric columns, then its write loop hands each
 * finished row to a callback. The delimiter index links the caption list to the separator switch,
 * so the two must keep the same order.
 */
#include "output/grid_export.h"

#include "core/file_io.h"
#include "core/global_state.h"
#include "core/text_utils.h"

#include <algorithm>

namespace zel {

namespace {

const char* const kDelimiterCaptions[kGridExportDelimiterCount] = {
    "niente",        ", virgola",    "  tabulazione", "; punto e virgola", ": due punti", "  spazio",
    "$ dollaro",     "# cancelletto", "@ chiocciola",  "|  barra",          "* asterisco", "invio",
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Every cell of rows 1..last holds only blanks, '+', ',', '-', '.' and digits, and some hold a digit.
bool isNumericExportColumn(const GridExportTable& table, int column)
{
    // Empty cells do not disqualify a column, but without a digit somewhere it is not numeric.
    // "1.234,50" passes; a single "12 kg" makes the whole column text.
    bool digit = false;
    for (int r = 1; r <= table.lastRow; ++r) {
        const QString cell = table.cell(r, column);
        for (QChar c : cell) {
            if (isDigit(c))
                digit = true;
            else if (!(c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.'))
                return false;
        }
    }
    return digit;
}

// Writes the exported rows one at a time through a sink.
class GridExportRun {
public:
    GridExportRun(const GridExportTable& table, const std::vector<bool>& checked, const GridExportSettings& options)
        : table_(table), options_(options)
    {
        separator_ = options.Delimiter == kGridExportNewLineDelimiter ? QString() : GridExportSeparator(options.Delimiter);
        if (options.Qualifier == 1)
            qualifier_ = QStringLiteral("'");
        else if (options.Qualifier == 2)
            qualifier_ = QStringLiteral("\"");
        // Without a chosen qualifier a field that needs one gets the double quote, as CSV readers expect.
        quote_ = qualifier_.isEmpty() ? QStringLiteral("\"") : qualifier_;
        // Only the fixed-width text still turns the separator inside a text into a blank.
        replaceSeparator_ = options.FixedWidth && !separator_.isEmpty() && separator_ != QLatin1String(" ") &&
                            options.Qualifier == 0;
        firstRow_ = options.FieldNames ? 0 : 1;
        const int columns = std::min(table.columnCount, kGridExportColumnLimit);
        width_.assign(columns, 0);
        numeric_.assign(columns, false);
        for (int c = 0; c < columns; ++c) {
            // A checked list shorter than the table leaves the extra columns out instead of
            // reading past its end.
            if (c >= static_cast<int>(checked.size()) || !checked[c])
                continue;
            // Width 0 marks a column as not exported, so a checked column starts at 3 even when
            // all its cells are empty. Widths are measured before the number change, which can
            // shorten a text but not lengthen it.
            width_[c] = 3;
            if (options.FixedWidth) {
                for (int r = firstRow_; r <= table.lastRow; ++r)
                    width_[c] = std::max(width_[c], static_cast<int>(table.cell(r, c).size()));
            }
            if (options.NumberTransform > 0)
                numeric_[c] = isNumericExportColumn(table, c);
        }
    }

    template <typename Sink>
    void Write(Sink&& sink)
    {
        const bool newLinePerField = options_.Delimiter == kGridExportNewLineDelimiter;
        QString line;
        for (int r = firstRow_; r <= table_.lastRow; ++r) {
            line.clear();
            for (int c = 0; c < static_cast<int>(width_.size()); ++c) {
                if (width_[c] == 0)
                    continue;
                QString text = table_.cell(r, c);
                // Row 0 holds the field names and stays as it is. The dots must go before the
                // comma becomes one, or the new decimal point would be removed too: "1.234,50"
                // becomes "1234,50", then "1234.50" with choice 2.
                if (options_.NumberTransform > 0 && r != 0 && numeric_[c]) {
                    text.remove(u' ');
                    text.remove(u'.');
                    if (options_.NumberTransform == 2)
                        text.replace(u',', u'.');
                }
                // Quoting comes after the number change, because the decimal comma may itself be
                // the separator: with delimiter 1, "1234,50" is written in quotes.
                if (!options_.FixedWidth)
                    text = delimitedField(text);
                if (replaceSeparator_ && text.contains(separator_))
                    text = ReplaceAllText(text, separator_, QStringLiteral(" "));
                if (options_.FixedWidth)
                    line += PadRightBlanksCut(text, width_[c]);
                else
                    line += text;
                // The separator follows the last field too, so two fields with ";" give "a;b;" and
                // the line end.
                if (newLinePerField)
                    line += QStringLiteral("\r\n");
                else
                    line += separator_;
            }
            // With "invio" each field has already ended its own line; another line end here would
            // put an empty line between rows.
            if (!newLinePerField)
                line += QStringLiteral("\r\n");
            // The line buffer is reused for the next row, so the sink must copy or use the text
            // before it returns.
            sink(line);
        }
    }

private:
    // RFC 4180: a field is qualified when the options ask or when it holds the separator, the
    // qualifier or a line break, and a qualifier inside it is doubled, so a CSV reader splits the
    // row where the file does.
    QString delimitedField(const QString& text) const
    {
        const bool needed = !qualifier_.isEmpty() || (!separator_.isEmpty() && text.contains(separator_)) ||
                            text.contains(quote_) || text.contains(u'\n') || text.contains(u'\r');
        if (!needed)
            return text;
        QString inner = text;
        // Inner quotes are doubled before the outer pair is added, so the outer ones stay single.
        // With ";" as separator, a"b;c becomes "a""b;c".
        inner.replace(quote_, quote_ + quote_);
        return quote_ + inner + quote_;
    }

    // Only references are kept: table and options must outlive the run. The callers build and use
    // it within one expression, which also keeps temporary arguments alive.
    const GridExportTable& table_;
    const GridExportSettings& options_;
    QString separator_;
    QString qualifier_;
    QString quote_;
    bool replaceSeparator_ = false;
    int firstRow_ = 1;
    std::vector<int> width_;
    std::vector<bool> numeric_;
};

}  // namespace

QString GridExportDelimiterCaption(int index)
{
    if (index < 0 || index >= kGridExportDelimiterCount)
        return {};
    return QString::fromUtf8(kDelimiterCaptions[index]);
}

QString GridExportSeparator(int index)
{
    // Both 0 and 11 end in the default. Write tells them apart by the index: 0 runs the fields
    // together, 11 puts each on its own line.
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

void ApplyStandardExport(GridExportSettings& options)
{
    // Only these four settings change; field names, folder, file name and column mask stay as the
    // user chose them.
    options.FixedWidth = false;
    options.Qualifier = 0;
    options.Delimiter = 2;
    options.NumberTransform = 1;
}

QString GridExportRowsText(const GridExportTable& table, const std::vector<bool>& checked,
                           const GridExportSettings& options)
{
    QString all;
    GridExportRun(table, checked, options).Write([&](const QString& line) { all += line; });
    return all;
}

bool WriteGridExportFile(const QString& path, const GridExportTable& table, const std::vector<bool>& checked,
                         const GridExportSettings& options)
{
    TextFile file;
    if (!file.OpenRewrite(path))
        return false;
    // Line ends are in the row texts already. Rows go to the file in large pieces: the code-page
    // conversion costs most per call.
    QString pending;
    GridExportRun(table, checked, options).Write([&](const QString& line) {
        pending += line;
        // The size is tested after a whole row is added, so a piece may exceed 32768 characters
        // but does not split a row. The rest is written after the loop.
        if (pending.size() >= 32768) {
            file.Write(pending);
            pending.clear();
        }
    });
    if (!pending.isEmpty())
        file.Write(pending);
    return file.Close();
}

QString WithTextExtension(const QString& fileName)
{
    // A dot counts only after the last slash of either kind: "C:\data.old\list" has its dot in the
    // folder name and gets ".txt", while "list.csv" is kept. With neither dot nor slash both
    // positions are -1, and the extension is added.
    const int slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const int dot = fileName.lastIndexOf(u'.');
    if (dot > slash)
        return fileName;
    return fileName + QStringLiteral(".txt");
}

}  // namespace zel
