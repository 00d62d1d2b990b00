/*
 * Keeps a summary's tab choices in a small text file and uses them to lay out its columns. The
 * file has a fixed number of lines, each known only by its position, so the loader and the saver
 * must agree on the order. Laying out builds the default columns first, since their flags form
 * part of the file name, then loads the choices and rebuilds the columns if a custom order was
 * stored. The order travels as a list of numbers separated by bars.
 */
#include "docflow/summary_settings.h"

#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"

#include <array>

namespace zel {

namespace {

constexpr int kSettingsLines = 16;

// An empty line is 0; anything else must be a whole number.
int ReadChoice(const QString& line, bool& error)
{
    if (IsBlank(line))
        return 0;
    return ParseIntegerFlag(line.trimmed(), error);
}

// Only a number above zero is on, so an empty line, "0" and "-1" all read as off.
bool ReadFlag(const QString& line)
{
    bool ignored = false;
    return !IsBlank(line) && ParseIntegerFlag(line.trimmed(), ignored) > 0;
}

QString FlagLine(bool on)
{
    return on ? QStringLiteral("1") : QString();
}

// Zero is written as an empty line, which ReadChoice turns back into 0.
QString NumberLine(int n)
{
    return n == 0 ? QString() : QString::number(n);
}

}  // namespace

// Each combination of kind, book, mode and column flags has its own settings. Kind 1, series "AB",
// mode 0 with Withholding and Conai gives "Pst__1B_0_R_C": the last chosen letter counts, and the
// suffixes follow a fixed order. Changing any part of the name leaves existing settings unfound.
QString SummarySettingsFileName(const DocumentSummary& summary)
{
    QString letter = summary.Selection.Series.trimmed().right(1);
    if (letter.isEmpty())
        letter = GetCurrentSeriesLetter();
    const SummaryColumnFlags& f = summary.Layout.Flags;
    QString name = QStringLiteral("Pst__") + QString::number(summary.Kind) + letter + u'_' + QString::number(summary.Mode);
    if (f.Withholding)
        name += QStringLiteral("_R");
    if (f.Conai)
        name += QStringLiteral("_C");
    if (f.ConaiExemption)
        name += QStringLiteral("_E");
    if (f.PerRate)
        name += QStringLiteral("_I");
    return GetCompanyScopedSysFile(name, QStringLiteral("dat"));
}

bool LoadDatiStAnag(const QString& path, SummaryTabChoices& choices)
{
    // Cleared before any early return, so a failed load leaves no old column order behind; the
    // other choices then keep the values they had.
    choices.OrderList.clear();
    if (IsBlank(path))
        return false;
    TextFile file;
    file.OpenRead(path);
    if (!CheckReadIOResult(QStringLiteral("LoadDatiStAnag")))
        return false;
    std::array<QString, kSettingsLines> line;
    // A file with fewer lines gives empty strings for the rest, which read as off, 0 or no text.
    for (QString& l : line)
        l = file.AtEnd() ? QString() : file.ReadLine();
    file.Close();
    TakeIOResult();

    bool error = false;
    choices.CustomOrder = ReadFlag(line[1]);
    choices.AutoWidth = ReadFlag(line[2]);
    choices.PrintTotals = ReadFlag(line[3]);
    choices.PrintChoice = ReadChoice(line[4], error);
    choices.Division = ReadChoice(line[5], error);
    choices.Values = ReadChoice(line[6], error);
    choices.OrderList = line[7].trimmed();
    SummaryCommissionChoices& c = choices.Commission;
    c.OnTaxable = ReadFlag(line[8]);
    c.OnCollected = ReadFlag(line[9]);
    c.FixedRate = line[10].trimmed();
    c.Margin = ReadFlag(line[11]);
    c.ExcludeExpenses = ReadFlag(line[12]);
    c.Method = ReadChoice(line[13], error);
    c.AgentChoice = ReadChoice(line[14], error);
    c.Question = ReadChoice(line[15], error);
    // At least one commission basis is set after a load, so a file with both lines empty means
    // taxable. Both may be on together.
    if (!c.OnTaxable && !c.OnCollected)
        c.OnTaxable = true;
    choices.Loaded = true;
    // An older file may hold other things on its lines: taken as they read, without complaint.
    if (line[0] == QLatin1String(kSummarySettingsMarker))
        ReportNumericError(error, path);
    return true;
}

bool SaveDatiStAnag(const QString& path, const SummaryTabChoices& choices)
{
    if (IsBlank(path))
        return false;
    const SummaryCommissionChoices& c = choices.Commission;
    // The position in this array is the index the loader reads. Text values are stripped of
    // control characters because a line break inside one would shift every later value.
    const QString lines[kSettingsLines] = {
        QLatin1String(kSummarySettingsMarker),
        FlagLine(choices.CustomOrder),
        FlagLine(choices.AutoWidth),
        FlagLine(choices.PrintTotals),
        NumberLine(choices.PrintChoice),
        NumberLine(choices.Division),
        NumberLine(choices.Values),
        TrimAndRemoveControlChars(choices.OrderList),
        FlagLine(c.OnTaxable),
        FlagLine(c.OnCollected),
        TrimAndRemoveControlChars(c.FixedRate),
        FlagLine(c.Margin),
        FlagLine(c.ExcludeExpenses),
        NumberLine(c.Method),
        NumberLine(c.AgentChoice),
        NumberLine(c.Question),
    };
    TextFile file;
    file.OpenRewrite(path);
    if (!CheckWriteIOResult(QStringLiteral("SaveDatiStAnag")))
        return false;
    for (const QString& l : lines)
        file.WriteLine(l);
    file.Close();
    // Checked again after closing, so a failure while writing the lines also makes the save return
    // false.
    return CheckWriteIOResult(QStringLiteral("SaveDatiStAnag"));
}

// Gives one number for each row from 1 to rowCount - 1, row 0 being left out. A missing,
// unreadable or out-of-range entry falls back to the row's own number: "3||9" with rowCount 4
// gives 3, 2, 3. Duplicates are kept, as here.
std::vector<int> ApplyColumnOrderList(const QString& orderList, int rowCount)
{
    std::vector<int> numbers;
    const QStringList fields = orderList.split(u'|');
    for (int k = 1; k < rowCount; ++k) {
        int n = k - 1 < fields.size() ? fields[k - 1].trimmed().toInt() : 0;
        if (n <= 0 || n >= rowCount)
            n = k;
        numbers.push_back(n);
    }
    return numbers;
}

// Each number is followed by a bar, the last one too: 3, 1, 2 becomes "3|1|2|".
QString GetColumnOrderList(const std::vector<int>& numbers)
{
    QString list;
    for (int n : numbers)
        list += QString::number(n) + u'|';
    return list;
}

// Empty fields are dropped, so later numbers move up: "3||2" gives 3, 2, whereas
// ApplyColumnOrderList keeps the gap's position. A field that is not a number becomes 0.
std::vector<int> ColumnOrderNumbers(const QString& orderList)
{
    std::vector<int> numbers;
    const QStringList fields = orderList.split(u'|', Qt::SkipEmptyParts);
    for (const QString& field : fields)
        numbers.push_back(field.trimmed().toInt());
    return numbers;
}

void LayOutSummaryColumns(DocumentSummary& summary)
{
    const SummaryColumnFlags flags = CurrentSummaryColumnFlags(summary.Kind, summary.Mode, summary.Selection.Vat);
    // Must come before the settings are loaded, because SummarySettingsFileName reads these flags
    // from the layout.
    summary.Layout = BuildSummaryColumns(flags);
    summary.Tab = SummaryTabChoices();
    // Modes 2 and 3 keep the default columns and choices, whatever a settings file holds.
    if (summary.Mode == 2 || summary.Mode == 3)
        return;
    LoadDatiStAnag(SummarySettingsFileName(summary), summary.Tab);
    if (summary.Tab.CustomOrder && !IsBlank(summary.Tab.OrderList))
        summary.Layout = BuildSummaryColumns(flags, ColumnOrderNumbers(summary.Tab.OrderList));
}

// Builds a separate layout from the same flags without an order list, so the summary's own custom
// order stays untouched.
QStringList DefaultSummaryColumnTitles(const DocumentSummary& summary)
{
    return BuildSummaryColumns(summary.Layout.Flags).Titles;
}

}  // namespace zel
