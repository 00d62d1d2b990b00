#include "core/number_parsing.h"

#include "core/expression_evaluator.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/text_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <limits>

namespace zel {

namespace {

struct NumberParsingSettings {
    bool AllowExpressionInNumbers = true;
};

NumberParsingSettings numberParsingSettings;

}  // namespace

bool& AllowExpressionInNumbers = numberParsingSettings.AllowExpressionInNumbers;

namespace {

StateResetRegistration g_allowExpressionReset([] { numberParsingSettings = NumberParsingSettings(); });

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString KeepPrintableAscii(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 128)
            result += c;
    }
    return result;
}

// "20%" -> "20/100" for the evaluator; a "%" after an operator is the evaluator's own rule.
QString RewritePercentAsDivision(const QString& text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    for (const char op : {'+', '-', '/', '*'}) {
        if (text.contains(QLatin1Char(op)))
            return text;
    }
    QString result = text;
    result.replace(QLatin1String("%"), QLatin1String("/100"));
    return result;
}

// The plain reading of a prepared text (no expression). value is the partial value on failure.
bool ReadPlainNumber(const QString& prepared, double& value, int code)
{
    value = 0;
    QString s = prepared;
    if (s.isEmpty())
        return true;
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    // "5+" is 5000: the zeros come before the decimal mark is looked for, so "1,5+" stays 1.5.
    int plusCount = 0;
    while (s.endsWith(QLatin1Char('+'))) {
        s.chop(1);
        ++plusCount;
    }
    s += QString(plusCount * 3, QLatin1Char('0'));
    if (code == 20)
        s.replace(QLatin1Char(':'), QLatin1Char(','));
    if (code >= 0)
        s = NormaliseDecimalPoint(s);

    // The decimal mark: the last "," or "." with 1 to 7 characters after it.
    int mark = -1;
    for (int after = 1; after <= 6 && mark < 0; ++after) {
        const int i = s.size() - 1 - after;
        if (i < 0)
            break;
        if (s.at(i) == QLatin1Char(',') || s.at(i) == QLatin1Char('.'))
            mark = i;
    }
    if (mark < 0) {
        const int i = s.size() - 8;
        if (i >= 0 && (s.at(i) == QLatin1Char(',') || s.at(i) == QLatin1Char('.')))
            mark = i;
    }

    double fraction = 0;
    QString integerPart = s;
    if (mark >= 0) {
        const QString decimals = s.mid(mark + 1);
        double d = 0;
        for (const QChar c : decimals) {
            if (!IsDigit(c))
                return false;
            d = d * 10 + (c.unicode() - '0');
        }
        if (code == 20)
            d = std::nearbyint(d * 100 / 60);
        fraction = d / std::pow(10.0, decimals.size());
        integerPart = s.left(mark);
    }
    value = fraction;

    // From the right: digits, with one blank or "." allowed after every three digits, never as
    // the first character.
    double whole = 0;
    double unit = 1;
    int digits = 0;
    for (int i = integerPart.size() - 1; i >= 0; --i) {
        const QChar c = integerPart.at(i);
        if (!IsDigit(c)) {
            value = fraction + whole;
            if (negative)
                value = -value;
            return false;
        }
        whole += (c.unicode() - '0') * unit;
        unit *= 10;
        ++digits;
        if (digits % 3 == 0 && i - 1 > 0) {
            const QChar before = integerPart.at(i - 1);
            if (before == QLatin1Char(' ') || before == QLatin1Char('.'))
                --i;
        }
    }
    value = RoundByFormatCode(code, false, whole + fraction);
    if (negative)
        value = -value;
    return true;
}

// The plain reading of ReadPlainNumber, on a prepared text held in a buffer: the same steps and the
// same arithmetic without the copies. The text has no ":" (so code 20 has nothing to replace) and
// the buffer has room for three zeros per character after `size`.
// 10^n for the at most seven decimals after the mark: exact, so equal to what std::pow gives.
constexpr double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
// Values in last units below this round by std::nearbyint in RoundToInteger, with room to spare.
constexpr double kExactRoundingLimit = 2147483000.0;

class PlainNumberReader {
public:
    static constexpr int kMaxText = 64;

    // Takes the prepared text (trimmed, printable ASCII only) into the reader's buffer, its "-"
    // apart. False when the text is long or has one of the characters that the time-range and
    // percent rewriting look at.
    bool Prepare(const QString& text)
    {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
        qsizetype first = 0;
        qsizetype last = text.size();
        while (first < last && units[first] <= 32)
            ++first;
        while (last > first && units[last - 1] <= 32)
            --last;
        n_ = 0;
        negative_ = false;
        hasDot_ = false;
        hasComma_ = false;
        int kept = 0;
        for (qsizetype i = first; i < last; ++i) {
            const char16_t c = units[i];
            if (c < 32 || c > 128)
                continue;
            if (c == u':' || c == u'%' || kept == kMaxText)
                return false;
            if (kept++ == 0 && c == u'-') {
                negative_ = true;
                continue;
            }
            hasDot_ |= c == u'.';
            hasComma_ |= c == u',';
            s_[n_++] = c;
        }
        return true;
    }

    bool Read(double& value, int code)
    {
        value = 0;
        if (n_ == 0 && !negative_)
            return true;
        int plusCount = 0;
        while (n_ > 0 && s_[n_ - 1] == u'+') {
            --n_;
            ++plusCount;
        }
        for (int i = 0; i < plusCount * 3; ++i)
            s_[n_++] = u'0';
        if (code >= 0)
            NormaliseDecimalPoint();

        int mark = -1;
        for (int after = 1; after <= 6 && mark < 0; ++after) {
            const int i = n_ - 1 - after;
            if (i < 0)
                break;
            if (s_[i] == u',' || s_[i] == u'.')
                mark = i;
        }
        if (mark < 0) {
            const int i = n_ - 8;
            if (i >= 0 && (s_[i] == u',' || s_[i] == u'.'))
                mark = i;
        }

        // The decimals as a whole number d of `decimals` digits; the fraction d / 10^decimals is
        // worked out only where it is needed.
        double d = 0;
        int decimals = 0;
        int integerSize = n_;
        if (mark >= 0) {
            for (int i = mark + 1; i < n_; ++i) {
                if (!IsDigit(s_[i]))
                    return false;
                d = d * 10 + (s_[i] - u'0');
            }
            if (code == 20)
                d = std::nearbyint(d * 100 / 60);
            decimals = n_ - mark - 1;
            integerSize = mark;
        }

        double whole = 0;
        double unit = 1;
        int untilGroup = 3;
        for (int i = integerSize - 1; i >= 0; --i) {
            const char16_t c = s_[i];
            if (!IsDigit(c)) {
                value = d / kPowersOfTen[decimals] + whole;
                if (negative_)
                    value = -value;
                return false;
            }
            whole += (c - u'0') * unit;
            unit *= 10;
            if (--untilGroup == 0) {
                untilGroup = 3;
                if (i - 1 > 0 && (s_[i - 1] == u' ' || s_[i - 1] == u'.'))
                    --i;
            }
        }
        value = RoundedValue(code, whole, d, decimals);
        if (negative_)
            value = -value;
        return true;
    }

private:
    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    // RoundByFormatCode(code, false, whole + d / 10^decimals). When the code rounds to at least
    // as many decimals as were written and the value in its last units stays well inside the
    // range where RoundToInteger takes the nearest integer, that integer is exactly
    // m = whole * scale + d * scale / 10^decimals (every term a whole number below 2^53, and
    // the rounding errors of the long way far below its 0.00001 nudge), so one division gives
    // the same double.
    static double RoundedValue(int code, double whole, double d, int decimals)
    {
        const double scale = RoundToDisplayedDecimals ? DecimalRoundingScale(code) : 0;
        if (scale >= kPowersOfTen[decimals]) {
            const double m = whole * scale + d * (scale / kPowersOfTen[decimals]);
            if (m < kExactRoundingLimit)
                return m / scale;
        }
        return RoundByFormatCode(code, false, whole + d / kPowersOfTen[decimals]);
    }

    void Remove(char16_t removed)
    {
        int kept = 0;
        for (int i = 0; i < n_; ++i)
            if (s_[i] != removed)
                s_[kept++] = s_[i];
        n_ = kept;
    }

    bool StartsWith(std::u16string_view prefix) const
    {
        return std::u16string_view(s_, size_t(n_)).substr(0, prefix.size()) == prefix;
    }

    // As NormaliseDecimalPoint of the text routines.
    void NormaliseDecimalPoint()
    {
        if (ThousandsSeparatorMode == 1 || ThousandsSeparatorMode == 2 || !hasDot_)
            return;
        if (hasComma_) {
            Remove(u'.');
            return;
        }
        const int n = n_;
        if (StartsWith(u".")) {
            std::copy_backward(s_ + 1, s_ + n_, s_ + n_ + 1);
            s_[0] = u'0';
            s_[1] = u',';
            ++n_;
        } else if (StartsWith(u"0.")) {
            s_[1] = u',';
        } else if (n > 2 && s_[n - 2] == u'.') {
            s_[n - 2] = u',';
        } else if (n > 3 && s_[n - 3] == u'.') {
            s_[n - 3] = u',';
        }
        Remove(u'.');
    }

    char16_t s_[kMaxText * 4 + 1];
    int n_ = 0;
    bool negative_ = false;
    bool hasDot_ = false;
    bool hasComma_ = false;
};

// The prepared text (trimmed, printable ASCII only) in a buffer, when it is short and has none of
// the characters that the time-range and percent rewriting look at.
bool PrepareSimpleText(const QString& text, char16_t* buffer, int& size)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && units[first] <= 32)
        ++first;
    while (last > first && units[last - 1] <= 32)
        --last;
    size = 0;
    for (qsizetype i = first; i < last; ++i) {
        const char16_t c = units[i];
        if (c < 32 || c > 128)
            continue;
        if (c == u':' || c == u'%' || size == PlainNumberReader::kMaxText)
            return false;
        buffer[size++] = c;
    }
    return true;
}

// Half to even, saturating at the int range.
int RoundToInt(double value)
{
    const double rounded = std::nearbyint(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

double ParseWholeNumberFlag(const QString& text, bool& errorFlag)
{
    return std::nearbyint(ParseNumberFlag(text, 0, errorFlag));
}

}  // namespace

QString ConvertTimeRangeToHours(const QString& text)
{
    if (!text.contains(QLatin1Char(':')) || !text.contains(QLatin1Char('-')))
        return text;
    QString rest = text;
    const QString h1 = TakeFieldBefore(rest, QStringLiteral(":"));
    const QString m1 = TakeFieldBefore(rest, QStringLiteral("-"));
    const QString h2 = TakeFieldBefore(rest, QStringLiteral(":"));
    const QString m2 = rest;
    // An empty part would count as 0 and turn "-1:30" into a range giving +1.5.
    if (IsBlank(h1) || IsBlank(m1) || IsBlank(h2) || IsBlank(m2))
        return text;
    bool error = false;
    const qint64 startHours = ParseIntegerFlag(h1, error);
    const int startMinutes = ParseIntegerFlag(m1, error);
    qint64 endHours = ParseIntegerFlag(h2, error);
    const int endMinutes = ParseIntegerFlag(m2, error);
    if (error)
        return text;
    auto hundredths = [](int minutes) {
        return PadLeftZeros(QString::number(std::lround(minutes * 100.0 / 60)), 2);
    };
    if (endHours < startHours)
        endHours += 24;
    return QString::number(endHours) + QLatin1Char(',') + hundredths(endMinutes) + QLatin1Char('-') +
           QString::number(startHours) + QLatin1Char(',') + hundredths(startMinutes);
}

namespace {

// A number read is a real amount: a text whose value lies beyond any double ("1e999", 400 digits, an
// expression that overflows) is no number, never an infinity handed on to be stored.
bool Finite(bool read, double& value)
{
    if (read && !std::isfinite(value)) {
        value = 0;
        return false;
    }
    return read;
}

bool ParseNumberUnchecked(const QString& text, double& value, int code);

}  // namespace

bool ParseNumber(const QString& text, double& value, int code)
{
    return Finite(ParseNumberUnchecked(text, value, code), value);
}

namespace {

bool ParseNumberUnchecked(const QString& text, double& value, int code)
{
    PlainNumberReader reader;
    if (!reader.Prepare(text))
        return ParseNumberGeneral(text, value, code);
    if (reader.Read(value, code))
        return true;
    if (!AllowExpressionInNumbers)
        return false;
    // The reader has changed its copy: the evaluator takes the prepared text again.
    char16_t simple[PlainNumberReader::kMaxText];
    int simpleSize = 0;
    PrepareSimpleText(text, simple, simpleSize);
    int errorCode = 0;
    value = EvaluateExpression(QString(reinterpret_cast<const QChar*>(simple), simpleSize), errorCode);
    return errorCode == 0;
}

bool ParseNumberGeneralUnchecked(const QString& text, double& value, int code);

}  // namespace

bool ParseNumberGeneral(const QString& text, double& value, int code)
{
    return Finite(ParseNumberGeneralUnchecked(text, value, code), value);
}

namespace {

bool ParseNumberGeneralUnchecked(const QString& text, double& value, int code)
{
    QString prepared = KeepPrintableAscii(TrimControlChars(text));
    prepared = ConvertTimeRangeToHours(prepared);
    prepared = RewritePercentAsDivision(prepared);

    if (ReadPlainNumber(prepared, value, code))
        return true;
    if (!AllowExpressionInNumbers)
        return false;
    // The evaluator's result is taken as it comes, not rounded by the code.
    int errorCode = 0;
    value = EvaluateExpression(prepared, errorCode);
    return errorCode == 0;
}

}  // namespace

double ParseNumberOrZero(const QString& text, int code)
{
    double value = 0;
    return ParseNumber(text, value, code) ? value : 0;
}

double ParseNumberFlag(const QString& text, int code, bool& errorFlag)
{
    double value = 0;
    if (ParseNumber(text, value, code))
        return value;
    errorFlag = true;
    return 0;
}

int ParseIntegerOrZero(const QString& text)
{
    return RoundToInt(ParseNumberOrZero(text, 0));
}

int ParseIntegerFlag(const QString& text, bool& errorFlag)
{
    const double value = std::nearbyint(ParseNumberFlag(text, 0, errorFlag));
    // Beyond the int range the number cannot be what was meant: an error, not a silent limit.
    if (!(value >= static_cast<double>(std::numeric_limits<int>::min())
          && value <= static_cast<double>(std::numeric_limits<int>::max()))) {
        errorFlag = true;
        return 0;
    }
    return static_cast<int>(value);
}

QString AddNumberTexts(const QString& a, const QString& b, int code)
{
    return FormatNumber(code, true, ParseNumberOrZero(a, code) + ParseNumberOrZero(b, code));
}

QString AddNumberTextsChecked(const QString& a, const QString& b, int code, bool& errorFlag)
{
    const double first = ParseNumberFlag(a, code, errorFlag);
    const double second = ParseNumberFlag(b, code, errorFlag);
    return FormatNumber(code, true, first + second);
}

QString AddToNumberText(const QString& text, int code, double value)
{
    return FormatNumber(code, true, ParseNumberOrZero(text, code) + value);
}

QString MultiplyNumberText(const QString& text, int code, double factor)
{
    return FormatNumber(code, true, ParseNumberOrZero(text, code) * factor);
}

QString DivideNumberTexts(const QString& a, const QString& b, int code)
{
    return FormatNumber(code, true, DivideOrZero(ParseNumberOrZero(b, code), ParseNumberOrZero(a, code)));
}

double ParseFixedPointDigits(const QString& text, bool signedField, bool& errorFlag, int decimals)
{
    if (IsBlank(text))
        return 0;
    QString s = text;
    double sign = 1;
    if (signedField) {
        if (s.startsWith(QLatin1Char('-')))
            sign = -1;
        s.remove(0, 1);
    }
    const int d = std::max(decimals, 0);
    const int split = std::max(0, static_cast<int>(s.size()) - d);
    // Wider than an int: fixed-width amount fields can hold more than ten integer digits.
    const double whole = ParseWholeNumberFlag(s.left(split), errorFlag);
    const double fraction = ParseWholeNumberFlag(s.mid(split), errorFlag);
    return sign * (whole + fraction / std::pow(10.0, d));
}

QString DoubleFirstAmpersand(const QString& text)
{
    QString result = text;
    const int at = result.indexOf(QLatin1Char('&'));
    if (at >= 0)
        result.insert(at, QLatin1Char('&'));
    return result;
}

QString RemoveAmpersands(const QString& text)
{
    QString result = text;
    result.remove(QLatin1Char('&'));
    return result;
}

bool ParsePlainIntegerLine(QByteArrayView line, int& value)
{
    const qsizetype size = line.size();
    if (size == 0) {
        value = 0;
        return true;
    }
    qsizetype i = line[0] == '-' ? 1 : 0;
    if (i == size || size - i > 9)
        return false;
    int result = 0;
    for (; i < size; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    value = line[0] == '-' ? -result : result;
    return true;
}

bool ParsePlainDecimalLine(QByteArrayView line, double& value)
{
    const qsizetype size = line.size();
    if (size == 0) {
        value = 0;
        return true;
    }
    char buffer[32];
    if (size >= qsizetype(sizeof buffer))
        return false;
    const qsizetype first = line[0] == '-' ? 1 : 0;
    bool digits = false;
    bool comma = false;
    for (qsizetype k = first; k < size; ++k) {
        const char c = line[k];
        if (c >= '0' && c <= '9') {
            digits = true;
            buffer[k] = c;
        } else if (c == ',' && !comma && digits) {
            comma = true;
            buffer[k] = '.';
        } else {
            return false;
        }
    }
    if (!digits || line[size - 1] == ',')
        return false;
    if (first == 1)
        buffer[0] = '-';
    // from_chars rounds correctly, as the general reader does.
    const auto result = std::from_chars(buffer, buffer + size, value);
    return result.ec == std::errc() && result.ptr == buffer + size;
}

}  // namespace zel
