/*
 * Reads a text file holding a title and then pairs of label and value lines, and spreads the
 * points over a fixed ring of chart series. A load takes the next series in the ring; with a group
 * size it moves on to a further series after each full group. Labels of the form "point.series"
 * are split at the first dot to name both. Mark texts for the points are formatted here too.
 */
#include "output/chart_data.h"

#include "core/number_parsing.h"
#include "core/windows1252.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

constexpr int kChartValueFormatCode = 1;

// An empty line counts as blank as well.
bool isBlankLine(const QString& line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

bool ChartData::hasNegative() const
{
    return std::any_of(points.begin(), points.end(), [](const ChartPoint& p) { return p.value < 0; });
}

ChartData ReadChartDataFile(const QString& path)
{
    ChartData data;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return data;
    data.opened = true;
    QStringList lines = DecodeWindows1252(file.readAll()).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (lines.isEmpty())
        return data;
    // The first line is the title even when blank; an empty file still yields one empty line,
    // hence an empty title and no points.
    data.title = lines.front();
    qsizetype i = 1;
    while (true) {
        // Blanks and line ends before a pair are skipped, as is the end of the file after them.
        while (i < lines.size() && isBlankLine(lines[i]))
            ++i;
        if (i >= lines.size())
            break;
        ChartPoint point;
        point.label = lines[i].trimmed();
        ++i;
        // The line right after a label is taken as its value without skipping blanks. A label on
        // the last line keeps its point, and text that does not parse gives 0.
        if (i < lines.size()) {
            double value = 0;
            point.value = ParseNumber(lines[i].trimmed(), value, kChartValueFormatCode) ? value : 0;
            ++i;
        }
        data.points.push_back(point);
    }
    return data;
}

QString ChartPointLabel(const QString& label)
{
    // "Nord.2020.b" gives the point label "Nord" and the series label "2020.b"; without a dot both
    // functions return the whole text.
    const qsizetype dot = label.indexOf(u'.');
    return dot < 0 ? label : label.left(dot);
}

QString ChartSeriesLabel(const QString& label)
{
    const qsizetype dot = label.indexOf(u'.');
    return dot < 0 ? label : label.mid(dot + 1);
}

void MultiSeriesChart::Reset()
{
    for (ChartSeries& s : series_)
        s = ChartSeries();
    // -1 makes the next Advance land on series 0.
    index_ = -1;
}

void MultiSeriesChart::Advance()
{
    index_ = (index_ + 1) % kChartSeriesCount;
    series_[std::size_t(index_)].points.clear();
    series_[std::size_t(index_)].negative = false;
}

void MultiSeriesChart::Load(const ChartData& data, bool firstLoad, int groupSize)
{
    // Comes before the check for an opened file, so a failed read still takes up a series and
    // leaves it empty.
    Advance();
    if (!data.opened)
        return;
    if (firstLoad && index_ == 0)
        chartTitle_ = data.title;
    if (groupSize <= 0)
        series_[std::size_t(index_)].title = data.title;
    int position = 0;
    bool firstPair = true;
    for (const ChartPoint& point : data.points) {
        ++position;
        // With a group size of 3, seven points fill two series; the fourth and the seventh each
        // start a new one at position 1.
        if (groupSize > 0 && position > groupSize) {
            Advance();
            series_[std::size_t(index_)].title = ChartSeriesLabel(point.label).left(titleLimit_);
            position = 1;
        } else if (groupSize > 0 && firstPair && index_ == 0) {
            series_[std::size_t(index_)].title = ChartSeriesLabel(point.label).left(titleLimit_);
        }
        firstPair = false;
        ChartSeries& s = series_[std::size_t(index_)];
        s.points.push_back({groupSize > 0 ? ChartPointLabel(point.label) : point.label, point.value});
        if (point.value < 0)
            s.negative = true;
    }
    if (groupSize > 0 && position > 0) {
        ChartSeries& s = series_[std::size_t(index_)];
        // The last group is filled up to full size: a seventh point alone in its group of 3 gets
        // two "*" points of value 0. Without points nothing is added.
        for (; position < groupSize; ++position)
            s.points.push_back({QStringLiteral("*"), 0});
    }
}

QString ChartMarkText(int mode, const ChartPoint& point, double total)
{
    const auto number = [](double x, int decimals) {
        QString text = QString::number(x, 'f', decimals);
        // Zeros are cut only behind a decimal point, so "100.00" becomes "100" and not "1";
        // "12.50" becomes "12,5".
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        return text.replace(u'.', u',');
    };
    switch (mode) {
    // A value of 1 in a total of 3 gives "33,33 %"; a total of 0 gives "0 %" instead of a division
    // by zero.
    case 1: return number(total != 0 ? point.value / total * 100 : 0, 2) + QStringLiteral(" %");
    case 2: return point.label;
    default: return number(point.value, 6);
    }
}

}  // namespace zel
