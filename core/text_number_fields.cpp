// The text routines that read numbers: they rest on the number parser.

#include "core/text_utils.h"

#include "core/format_codes.h"
#include "core/number_parsing.h"

namespace zel {

QString NormaliseDecimalPoint(const QString& text)
{
    // Only with the point as thousands separator: in the other modes the parser takes the last
    // point followed by 1 to 7 characters as the decimal mark.
    if (ThousandsSeparatorMode == 1 || ThousandsSeparatorMode == 2 || !text.contains(QLatin1Char('.')))
        return text;
    QString s = text;
    if (s.contains(QLatin1Char(','))) {
        s.remove(QLatin1Char('.'));
        return s;
    }
    const int n = s.size();
    if (s.startsWith(QLatin1Char('.')))
        s = QStringLiteral("0,") + s.mid(1);
    else if (s.startsWith(QLatin1String("0.")))
        s[1] = QLatin1Char(',');
    else if (s.startsWith(QLatin1String("-0.")))
        s[2] = QLatin1Char(',');
    else if (n > 2 && s.at(n - 2) == QLatin1Char('.'))
        s[n - 2] = QLatin1Char(',');
    else if (n > 3 && s.at(n - 3) == QLatin1Char('.'))
        s[n - 3] = QLatin1Char(',');
    s.remove(QLatin1Char('.'));
    return s;
}

int TakePipeInteger(QString& line)
{
    return ParseIntegerOrZero(TakePipeField(line));
}

int TakePipeIntegerOrDefault(QString& line, int defaultValue)
{
    const int value = TakePipeInteger(line);
    return value == 0 ? defaultValue : value;
}

bool CompareCellValues(bool numeric, bool ascending, const QString& a, const QString& b)
{
    if (numeric) {
        double x = 0;
        double y = 0;
        if (ParseNumber(a, x, 17) && ParseNumber(b, y, 17))
            return ascending ? x < y : x > y;
    }
    const QString keyA = MakeSortKey(a);
    const QString keyB = MakeSortKey(b);
    return ascending ? keyA < keyB : keyA > keyB;
}

}  // namespace zel
