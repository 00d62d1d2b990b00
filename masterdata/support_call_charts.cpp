/*
 * Turns support call result rows into chart data in steps that must run in order.
 * GroupSupportCalls adds up one value column per label and appends a total row,
 * SortSupportCallGroups can then reorder the groups, BuildSupportCallChartData turns the marked
 * groups into text lines, and WriteSupportCallChartData puts those lines in the chart's temporary
 * file. Between the steps, groupCount tells the real groups from the total row that follows them.
 * Numbers travel as text and are parsed again wherever they are calculated with.
 */
#include "masterdata/support_call_charts.h"

#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "masterdata/support_call_search.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// A grouping's number is its index here plus one, so "Codice" at index 8 is grouping 9. Moving an
// entry renames groupings both in the list of choices and in SupportCallGroupingName.
const char* const kGroupingNames[kGroupingCount] = {
    "Totali x Mese", "gg Settimana", "Giorni", "Quindicina", "Mese",       "Trimestre", "Semestre",
    "Anno",          "Codice",       "Descrizione", "Programma", "Tp Ass.", "Consulente"};

// GroupSupportCalls seeds its weekday rows with these texts and finds them again by exact label,
// so they have to equal what WeekdayFullName returns; a different spelling would start a second
// row for the same day.
const char* const kWeekdays[7] = {"Lunedi", "Martedi", "Mercoledi", "Giovedi", "Venerdi", "Sabato", "Domenica"};

double ValueOf(const QString& text)
{
    return ParseNumberOrZero(text, 10);
}

QString Integer(double x)
{
    return FormatNumber(0, false, std::nearbyint(x));
}

}  // namespace

QStringList SupportCallGroupingEntries()
{
    QStringList entries;
    for (int g = 1; g <= kGroupingCount; ++g)
        entries << FormatTwoDigits(g) + u' ' + QString::fromLatin1(kGroupingNames[g - 1]);
    return entries;
}

QString SupportCallGroupingName(int grouping)
{
    return grouping >= 1 && grouping <= kGroupingCount ? QString::fromLatin1(kGroupingNames[grouping - 1]) : QString();
}

QStringList SupportCallChartValueCaptions()
{
    return {QStringLiteral("Durata"),     QStringLiteral("Interventi"), QStringLiteral("Min. Regalati"),
            QStringLiteral("Ricariche"),  QStringLiteral("Addebitati"), QStringLiteral("Gratis")};
}

// An unlisted value falls back to the duration column, just as SupportCallChartValueHeader falls
// back to the duration header; the two switches have to stay in step or a column would appear
// under the wrong title.
int SupportCallChartValueColumn(int value)
{
    switch (value) {
    case kValueCalls: return kResultCalls;
    case kValueGiven: return kResultGiven;
    case kValueBought: return kResultBought;
    case kValueCharged: return kResultCharged;
    case kValueGratis: return kResultGratis;
    default: return kResultDuration;
    }
}

QString SupportCallChartValueHeader(int value)
{
    switch (value) {
    case kValueCalls: return QStringLiteral("Interventi");
    case kValueGiven: return QStringLiteral("Min. Regalati");
    case kValueBought: return QStringLiteral("Min. Ricariche");
    case kValueCharged: return QStringLiteral("Min. Addebitati");
    case kValueGratis: return QStringLiteral("Min. Gratis");
    default: return QStringLiteral("Durata Min.");
    }
}

// The text groupings return their column as it stands and need no date. The others need a valid
// date and give an empty label without one, which GroupSupportCalls collects under "- Altro".
QString SupportCallGroupLabel(const QStringList& row, int grouping, bool fourDigitYears)
{
    switch (grouping) {
    case kGroupingCode: return row.value(kResultCode);
    case kGroupingDescription: return row.value(kResultDescription);
    case kGroupingProgram: return row.value(kResultProgram);
    case kGroupingType: return row.value(kResultType);
    case kGroupingConsultant: return row.value(kResultConsultant);
    default: break;
    }
    const QString dateText = row.value(kResultDate);
    int d = 0, m = 0, y = 0;
    double value = 0;
    // The order of the tests matters: ParseDateText fills d, m and y before TryEncodeDate checks
    // them. The encoded value itself is not used.
    if (IsBlank(dateText) || !ParseDateText(dateText, d, m, y) || !TryEncodeDate(d, m, y, value))
        return {};
    // With two digits, years a century apart share a label: 1924 and 2024 both end in 24 and would
    // be added together.
    const QString year = fourDigitYears ? QString::number(y) : FormatTwoDigits(y % 100);
    switch (grouping) {
    // Month totals and weekdays carry no year, so calls of different years fall into the same
    // group.
    case kGroupingMonthTotals: return MonthFullName(m);
    case kGroupingWeekday: return WeekdayFullName(d, m, y);
    case kGroupingDay: return FormatTwoDigits(d) + u'/' + FormatTwoDigits(m) + u'/' + year;
    // The 20th of March 2024 gives "2.3/24" with two-digit years: second half, month 3.
    case kGroupingFortnight:
        return QString(d <= 15 ? u'1' : u'2') + u'.' + QString::number(m) + u'/' + year;
    case kGroupingMonth: return MonthShortName(m) + u'.' + year;
    // Integer division maps months 1-3 to 0 and 4-6 to 1 before the 1 is added, so April gives (4
    // - 1) / 3 + 1 = 2.
    case kGroupingQuarter: return QString::number((m - 1) / 3 + 1) + u'.' + year;
    case kGroupingHalfYear: return QString(m <= 6 ? u'1' : u'2') + u'.' + year;
    case kGroupingYear: return year;
    default: return {};
    }
}

SupportCallChartGroups GroupSupportCalls(const std::vector<QStringList>& resultRows,
                                         const SupportCallGroupingOptions& o)
{
    SupportCallChartGroups groups;
    std::vector<SupportCallChartRow>& rows = groups.rows;
    // Months and weekdays appear in calendar order, the empty ones too.
    if (o.grouping == kGroupingMonthTotals) {
        for (int m = 1; m <= 12; ++m)
            rows.push_back({MonthFullName(m), QStringLiteral("0"), {}, {}, {}});
    } else if (o.grouping == kGroupingWeekday) {
        for (const char* name : kWeekdays)
            rows.push_back({QString::fromLatin1(name), QStringLiteral("0"), {}, {}, {}});
    }
    // Finds the last row that has a code. Rows after it are ignored, while rows without a code
    // before it still count; when no row has one, last stays 0 and nothing is added up.
    int last = 0;
    for (int r = int(resultRows.size()); r >= 1; --r) {
        if (!IsBlank(resultRows[r - 1].value(kResultCode))) {
            last = r;
            break;
        }
    }
    const int column = SupportCallChartValueColumn(o.value);
    for (int r = 0; r < last; ++r) {
        const QStringList& row = resultRows[r];
        // Only the duration chart leaves these calls out. The description is put in upper case
        // first, so the words are found however they were typed.
        if (o.value == kValueDuration) {
            const QString description = UpperCaseText(row.value(kResultDescription));
            if (description.contains(QStringLiteral("AZZERATI")) || description.contains(QStringLiteral("SCADUTA")))
                continue;
        }
        // Skipping the row before its label is looked up keeps a call without a value from
        // creating a group.
        const QString value = TrimControlChars(row.value(column));
        if (value.isEmpty())
            continue;
        QString label = SupportCallGroupLabel(row, o.grouping, o.fourDigitYears);
        if (label.isEmpty())
            label = QStringLiteral("- Altro");
        // Labels are compared exactly, and a new one goes to the end, so groups that were not
        // seeded stand in the order they are first met.
        auto it = std::find_if(rows.begin(), rows.end(), [&](const SupportCallChartRow& g) { return g.label == label; });
        if (it == rows.end())
            rows.push_back({label, AddNumberTexts(QString(), value, 0), {}, {}, {}});
        else
            it->value = AddNumberTexts(it->value, value, 0);
    }
    // Taken before the total row is added, so that sorting and charting, which stop at this count,
    // leave the total out.
    groups.groupCount = int(rows.size());

    if (o.divide) {
        // A wrong divisor is warned about and the division skipped.
        double divisor = 0;
        if (!IsBlank(o.divisor) && !ParseNumber(o.divisor, divisor, 10)) {
            ShowWarningAround(QStringLiteral("Valore numerico errato ("), o.divisor, QStringLiteral(")"));
            divisor = 0;
        }
        // A blank divisor also ends up here as 0 and skips the division, but without the warning.
        if (IsNonZero(divisor)) {
            for (SupportCallChartRow& g : rows)
                g.value = FormatNumber(10, true, ValueOf(g.value) / divisor);
        }
    }
    // Summed after the division and from the formatted texts, so the total agrees with the values
    // shown. Groups of 30 and 10 give 40, hence 75 and 25 percent; a zero total gives 0 percent
    // instead of dividing by zero.
    double total = 0;
    for (const SupportCallChartRow& g : rows)
        total += ValueOf(g.value);
    for (int i = 0; i < int(rows.size()); ++i) {
        SupportCallChartRow& g = rows[i];
        g.percent = FormatNumber(PercentMinusFormatCode, true, IsZero(total) ? 0 : ValueOf(g.value) / total * 100);
        g.chart = QStringLiteral("Si");
        // The position before any sorting. SortSupportCallGroups does not renumber, so its default
        // order can bring this sequence back.
        g.number = QString::number(i + 1);
    }
    rows.push_back({QString::fromLatin1(kChartTotalLabel), FormatNumber(10, false, total),
                    FormatNumber(PercentMinusFormatCode, true, IsZero(total) ? 0 : 100), {}, {}});
    return groups;
}

// Reorders the groups in place, the total row staying last. The order also affects the chart,
// because the running mean, cumulative and moving mean modes work through the groups in sequence.
// When ConfirmLongSort returns true, nothing is moved.
void SortSupportCallGroups(SupportCallChartGroups& groups, int order, bool ascending, int gridRows)
{
    if (ConfirmLongSort(gridRows))
        return;
    const int count = std::min<int>(groups.groupCount, int(groups.rows.size()));
    auto first = groups.rows.begin();
    auto end = first + count;
    // Whole rows move; equal keys keep their order, as the bubble sort left them.
    std::stable_sort(first, end, [&](const SupportCallChartRow& a, const SupportCallChartRow& b) {
        // Descending order swaps the comparison to ">" rather than negating "<": a negated test
        // would be true for equal keys, which std::stable_sort does not allow. The number order
        // ignores the direction.
        switch (order) {
        case kOrderLabel: return CompareCellValues(false, ascending, a.label, b.label);
        case kOrderValue: return ascending ? ValueOf(a.value) < ValueOf(b.value) : ValueOf(a.value) > ValueOf(b.value);
        case kOrderPercent:
            return ascending ? ValueOf(a.percent) < ValueOf(b.percent) : ValueOf(a.percent) > ValueOf(b.percent);
        default: return a.number.toInt() < b.number.toInt();
        }
    });
}

QStringList SupportCallChartModeCaptions()
{
    return {QStringLiteral("normale"), QStringLiteral("valori medi"), QStringLiteral("cumulativo"),
            QStringLiteral("con media"), QStringLiteral("media ...")};
}

QString SupportCallChartModeLabel(int mode)
{
    switch (mode) {
    case kChartRunningMean: return QStringLiteral("Grafico a valori medi");
    case kChartCumulative: return QStringLiteral("Grafico cumulativo");
    case kChartWithMean: return QStringLiteral("Grafico + media");
    case kChartMovingMean: return QStringLiteral("Grafico con media rel.");
    default: return {};
    }
}

// The lines are the title followed by pairs, a label line and then a value line. Blank labels
// become "*" and blank values "0", so a pair keeps both its lines filled.
SupportCallChartData BuildSupportCallChartData(const SupportCallChartGroups& groups,
                                               const SupportCallChartOptions& o)
{
    SupportCallChartData data;
    data.lines << o.title;
    // The pointers refer to rows inside groups, which must stay unchanged while they are in use.
    std::vector<const SupportCallChartRow*> marked;
    for (int i = 0; i < groups.groupCount && i < int(groups.rows.size()); ++i) {
        if (groups.rows[i].chart == QStringLiteral("Si"))
            marked.push_back(&groups.rows[i]);
    }
    // Cutting affects only the written text. Two groups whose shortened labels coincide remain
    // separate pairs.
    const bool cut = o.cutLabels
                     && (o.grouping == kGroupingDescription || o.grouping == kGroupingProgram
                         || o.grouping == kGroupingConsultant);
    const auto label = [&](const QString& text) {
        const QString shown = cut ? TrimControlChars(text.left(std::max(o.maxCharacters, 0))) : text;
        return shown.isEmpty() ? QStringLiteral("*") : shown;
    };
    const auto valueText = [](const QString& text) { return IsBlank(text) ? QStringLiteral("0") : text; };
    const bool seriesBlock = o.multiBar && (o.mode == kChartRunningMean || o.mode == kChartMovingMean);
    // In these two modes a multi-bar chart gets the plain values first, as a block of their own,
    // and the loop below adds the calculated values under the same labels.
    if (seriesBlock) {
        for (const SupportCallChartRow* row : marked)
            data.lines << label(row->label) << valueText(row->value);
    }

    double overallMean = 0;
    for (const SupportCallChartRow* row : marked)
        overallMean += std::nearbyint(ValueOf(row->value));
    overallMean = marked.empty() ? 0 : overallMean / double(marked.size());
    // Only the three modes with a mean use the difference; the cumulative and normal modes ignore
    // it.
    const bool difference = o.difference && !o.multiBar;
    // The lower limit of 1 guarantees at least one sum, so sums[0] exists even for a count of 0 or
    // less.
    const int n = std::clamp(o.movingCount, 1, 100);
    // n running sums, started one value apart; each restarts once it has n values.
    std::vector<double> sums(n, 0);
    std::vector<int> counts(n, 0);
    double runningSum = 0;
    int index = 0;
    for (const SupportCallChartRow* row : marked) {
        const double v = std::nearbyint(ValueOf(row->value));
        runningSum += v;
        ++index;
        QString written;
        switch (o.mode) {
        case kChartRunningMean: {
            const double mean = runningSum / index;
            written = Integer(difference ? v - mean : mean);
            break;
        }
        case kChartCumulative:
            written = Integer(runningSum);
            break;
        case kChartWithMean:
            written = Integer(difference ? v - overallMean : v);
            break;
        case kChartMovingMean: {
            for (int k = 0; k < n; ++k) {
                // Sum k starts with value k + 1, which staggers the sums so that one fills up at
                // each step from the n-th on.
                if (index - 1 >= k) {
                    sums[k] += v;
                    ++counts[k];
                }
            }
            // The full sum holds the last n values; while there are fewer, the first holds them all.
            int used = 0;
            // With n = 3 and the values 3, 6, 9, 12, the third step finds sum 0 full with 18, mean
            // 6, and clears it; the fourth finds sum 1 full with 6 + 9 + 12 = 27, mean 9.
            for (int k = 0; k < n; ++k) {
                if (counts[k] == n) {
                    used = k;
                    break;
                }
            }
            const double mean = counts[used] > 0 ? sums[used] / counts[used] : v;
            // Clearing the full sum after its mean is taken lets it collect the next n values;
            // otherwise its count would pass n and it would never be found full again.
            if (counts[used] == n) {
                sums[used] = 0;
                counts[used] = 0;
            }
            written = Integer(difference ? v - mean : mean);
            break;
        }
        default:
            written = valueText(row->value);
            break;
        }
        data.lines << label(row->label) << written;
        // Counts only the pairs of this loop, not those of the series block or the closing "Media"
        // pair.
        ++data.rowsWritten;
    }
    if (o.mode == kChartWithMean && !o.difference)
        data.lines << QStringLiteral("Media") << Integer(overallMean);

    // With a series block, the count is the number of pairs in it. Otherwise it is the number of
    // periods in a year for the groupings whose labels carry a year, and 0 for the rest.
    if (seriesBlock) {
        data.seriesCount = int(marked.size());
    } else {
        switch (o.grouping) {
        case kGroupingFortnight: data.seriesCount = 24; break;
        case kGroupingMonth: data.seriesCount = 12; break;
        case kGroupingQuarter: data.seriesCount = 4; break;
        case kGroupingHalfYear: data.seriesCount = 2; break;
        default: data.seriesCount = 0; break;
        }
    }
    return data;
}

bool WriteSupportCallChartData(const SupportCallChartData& data)
{
    TextFile file;
    if (!file.OpenRewrite(GetChartTempFileName())) {
        TakeIOResult();
        return false;
    }
    for (const QString& line : data.lines)
        file.WriteLine(line);
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

}  // namespace zel
