#pragma once

// The statistics of the listed support calls: groups by period or field, one value summed per group
// with its percentage, and the chart data file the chart windows draw.

#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

// SupportCallGrouping: 1 "Totali x Mese" .. 13 "Consulente".
inline constexpr int kGroupingMonthTotals = 1;
inline constexpr int kGroupingWeekday = 2;
inline constexpr int kGroupingDay = 3;
inline constexpr int kGroupingFortnight = 4;
inline constexpr int kGroupingMonth = 5;
inline constexpr int kGroupingQuarter = 6;
inline constexpr int kGroupingHalfYear = 7;
inline constexpr int kGroupingYear = 8;
inline constexpr int kGroupingCode = 9;
inline constexpr int kGroupingDescription = 10;
inline constexpr int kGroupingProgram = 11;
inline constexpr int kGroupingType = 12;
inline constexpr int kGroupingConsultant = 13;
inline constexpr int kGroupingCount = 13;
inline constexpr int kDefaultGrouping = kGroupingMonth;
// The combo's entries: the number in two digits, a blank and the name.
QStringList SupportCallGroupingEntries();
QString SupportCallGroupingName(int grouping);

// The value analysed: the result column it sums and the grid's header.
enum SupportCallChartValue { kValueDuration = 0, kValueCalls, kValueGiven, kValueBought, kValueCharged, kValueGratis };
QStringList SupportCallChartValueCaptions();
int SupportCallChartValueColumn(int value);
QString SupportCallChartValueHeader(int value);

// The label of a listed call (a result row) under a grouping; "" when its date cannot be read.
QString SupportCallGroupLabel(const QStringList& resultRow, int grouping, bool fourDigitYears);

inline constexpr char kChartTotalLabel[] = "-   Totale";

struct SupportCallChartRow {
    QString label;
    QString value;
    QString percent;
    QString chart;   // "Si" when the row goes into the chart
    QString number;  // the position after grouping
};
struct SupportCallChartGroups {
    std::vector<SupportCallChartRow> rows;  // the groups, then the total row
    int groupCount = 0;
};
struct SupportCallGroupingOptions {
    int grouping = kDefaultGrouping;
    int value = kValueDuration;
    bool fourDigitYears = true;
    bool divide = false;     // "Dividere i risultati per il valore"
    QString divisor;
};
// Groups the listed calls (the result rows up to the last one with a code).
SupportCallChartGroups GroupSupportCalls(const std::vector<QStringList>& resultRows,
                                         const SupportCallGroupingOptions& options);

// " Ordinare per ... ".
enum SupportCallGroupOrder { kOrderNone = 0, kOrderLabel, kOrderValue, kOrderPercent };
// Sorts the group rows (never the total row). The user is asked first from 1500 rows.
void SortSupportCallGroups(SupportCallChartGroups& groups, int order, bool ascending, int gridRows);

// Chart modes (" Grafico ").
enum SupportCallChartMode { kChartNormal = 0, kChartRunningMean, kChartCumulative, kChartWithMean, kChartMovingMean };
QStringList SupportCallChartModeCaptions();
// The label naming the mode: none for "normale".
QString SupportCallChartModeLabel(int mode);

struct SupportCallChartOptions {
    QString title;
    int mode = kChartNormal;
    bool difference = false;    // "Diff."
    int movingCount = 3;        // values of the moving mean
    bool multiBar = false;      // the two multi-bar charts
    bool cutLabels = false;     // "Utilizza nei grafici un numero max di caratteri"
    int maxCharacters = 10;
    int grouping = kDefaultGrouping;
};
struct SupportCallChartData {
    QStringList lines;
    int rowsWritten = 0;
    int seriesCount = 0;  // for the multi-bar charts
};
SupportCallChartData BuildSupportCallChartData(const SupportCallChartGroups& groups,
                                               const SupportCallChartOptions& options);
// Rewrites the chart data file; false when it could not be written.
bool WriteSupportCallChartData(const SupportCallChartData& data);

}  // namespace zel
