/*
 * Rounds numbers and writes them as text under an integer format code. A code leads either to a
 * multiple, through IntegerMultipleOf, or to a table row, through DecimalCodeOf, and rounding,
 * tolerance and both writers read these same two sources. FormatNumber builds its text in a stack
 * buffer and hands over to FormatNumberGeneral when the buffer route does not suit, so a change to
 * the digit arithmetic has to be made in both. The settings sit in one struct that other code
 * reaches through references. The amount and padding helpers further down are thin layers over
 * these writers.
 */
#include "core/format_codes.h"

#include "core/global_state.h"
#include "core/text_utils.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// The one store behind the public references below. They are bound to its fields for the whole
// run, so it may be assigned to but not replaced by another object.
FormatSettings formatCodeSettings;

}  // namespace

int& ThousandsSeparatorMode = formatCodeSettings.ThousandsSeparatorMode;
bool& RoundToDisplayedDecimals = formatCodeSettings.RoundToDisplayedDecimals;
int& SalesPriceFormatCode = formatCodeSettings.SalesPriceFormatCode;
int& DocumentTotalsFormatCode = formatCodeSettings.DocumentTotalsFormatCode;
int& JournalAmountFormatCode = formatCodeSettings.JournalAmountFormatCode;
int& SecondCurrencyFormatCode = formatCodeSettings.SecondCurrencyFormatCode;
int& StatementAmountFormatCode = formatCodeSettings.StatementAmountFormatCode;
int& DueDateAmountFormatCode = formatCodeSettings.DueDateAmountFormatCode;
int& QuantityFormatCode = formatCodeSettings.QuantityFormatCode;
int& PercentPlusFormatCode = formatCodeSettings.PercentPlusFormatCode;
int& PercentMinusFormatCode = formatCodeSettings.PercentMinusFormatCode;
int& AmountFormatCode = formatCodeSettings.AmountFormatCode;
int& PurchaseCostFormatCode = formatCodeSettings.PurchaseCostFormatCode;
int& DimensionFormatCode = formatCodeSettings.DimensionFormatCode;


namespace {

// Assigns a fresh struct into the existing object, so the references stay bound and show the start
// values at once.
StateResetRegistration g_formatSettingsReset([] {
    formatCodeSettings = FormatSettings();
});

const QString kFormatError = QStringLiteral("Errore...");
// Below this the fast writer's buffer holds every text it can make.
constexpr double kFastFormatLimit = 1e17;

// KeepTwo drops zeros only beyond the second decimal: 1.5 with four decimals is ",50", where
// TrailingZeros gives ",5".
enum class Strip { None, TrailingZeros, KeepTwo };

// A decimal family of codes: half of its last unit (h), the last unit (u), the scale (s), the
// digits written after the mark, and per code what is written when the decimals round to zero
// and how trailing zeros are dropped.
struct DecimalCode {
    double half;
    double unit;
    double scale;
    int digits;
    const char* zeroText;
    Strip strip;
};

// Each table starts at the first code of its family and is indexed by the distance from it, so the
// order of the rows is part of the code's meaning: code 17 is four[1], four decimals as needed.
// Returns null for a code without decimals, which callers use as the test for that.
const DecimalCode* DecimalCodeOf(int code)
{
    static const DecimalCode two[] = {
        {0.005, 0.01, 100, 2, "", Strip::None},
        {0.005, 0.01, 100, 2, "", Strip::TrailingZeros},
        {0.005, 0.01, 100, 2, ",00", Strip::None},
    };
    static const DecimalCode three[] = {
        {0.0005, 0.001, 1000, 3, "", Strip::None},
        {0.0005, 0.001, 1000, 3, "", Strip::TrailingZeros},
        {0.0005, 0.001, 1000, 3, ",000", Strip::None},
    };
    static const DecimalCode four[] = {
        {0.00005, 0.0001, 10000, 4, "", Strip::None},
        {0.00005, 0.0001, 10000, 4, "", Strip::TrailingZeros},
        {0.00005, 0.0001, 10000, 4, ",0000", Strip::None},
    };
    // The fraction here is a part of an hour: the writers multiply it by 60, while
    // RoundByFormatCode still uses the scale of 100 and so rounds to hundredths of an hour.
    static const DecimalCode minutes = {0.005, 0.01, 100, 2, ":00", Strip::None};
    static const DecimalCode one[] = {
        {0.05, 0.1, 10, 1, "", Strip::TrailingZeros},
        {0.05, 0.1, 10, 1, ",0", Strip::None},
    };
    static const DecimalCode atLeastTwo[] = {
        {0.0005, 0.001, 1000, 3, ",00", Strip::KeepTwo},
        {0.00005, 0.0001, 10000, 4, ",00", Strip::KeepTwo},
    };
    static const DecimalCode six[] = {
        {5e-7, 1e-6, 1000000, 6, "", Strip::None},
        {5e-7, 1e-6, 1000000, 6, "", Strip::TrailingZeros},
        {5e-7, 1e-6, 1000000, 6, ",000000", Strip::None},
        {5e-7, 1e-6, 1000000, 6, ",00", Strip::KeepTwo},
    };
    static const DecimalCode eight[] = {
        {5e-9, 1e-8, 100000000, 8, "", Strip::None},
        {5e-9, 1e-8, 100000000, 8, "", Strip::TrailingZeros},
        {5e-9, 1e-8, 100000000, 8, ",00000000", Strip::None},
        {5e-9, 1e-8, 100000000, 8, ",00", Strip::KeepTwo},
    };
    if (code >= 10 && code <= 12)
        return &two[code - 10];
    if (code >= 13 && code <= 15)
        return &three[code - 13];
    if (code >= 16 && code <= 18)
        return &four[code - 16];
    if (code == 20)
        return &minutes;
    if (code == 21 || code == 22)
        return &one[code - 21];
    if (code == 23 || code == 24)
        return &atLeastTwo[code - 23];
    if (code >= 25 && code <= 28)
        return &six[code - 25];
    if (code >= 29 && code <= 32)
        return &eight[code - 29];
    return nullptr;
}

// The multiple the integer codes round to; 0 for the codes that do not.
double IntegerMultipleOf(int code)
{
    // Codes 5 to 8 share the multiples of 1 to 4. Codes 1 and 5 fall to the default and give 0, so
    // callers handle plain integers separately.
    switch (code) {
    case 2:
    case 6:
        return 10;
    case 3:
    case 7:
        return 100;
    case 4:
    case 8:
        return 1000;
    default:
        // Converting to double before negating keeps the smallest int from overflowing.
        return code < 0 ? -double(code) : 0;
    }
}

QString ThousandsSeparator()
{
    switch (ThousandsSeparatorMode) {
    case 1:
        return QStringLiteral(" ");
    case 2:
        return {};
    default:
        return QStringLiteral(".");
    }
}

QString WholeNumberText(double x)
{
    return QString::number(x, 'f', 0);
}

}  // namespace

bool IsZero(double x)
{
    return x >= -9e-7 && x <= 9e-7;
}

bool IsNonZero(double x)
{
    return !IsZero(x);
}

double RoundToInteger(double x)
{
    // The small addend makes halves go up and hides binary error: 2.5 becomes 2.50001 and gives 3,
    // while -2.5 becomes -2.49999 and gives -2.
    if (x > -2147483647.0 && x < 2147483648.0)
        return std::nearbyint(x + 0.00001);
    // Here an exact half is dropped instead: 3000000000.5 plus 0.49999 truncates to 3000000000.
    return x > 0 ? std::trunc(x + 0.49999) : std::trunc(x - 0.49999);
}

double IntegerToFloat(qint64 n)
{
    return double(n);
}

// The divisor comes first, the reverse of DivideIntOrZero; swapping the arguments compiles without
// complaint.
double DivideOrZero(double divisor, double dividend)
{
    return divisor == 0 ? 0.0 : dividend / divisor;
}

int DivideIntOrZero(int dividend, int divisor)
{
    if (divisor == 0)
        return 0;
    // Dividing in 64 bits keeps the smallest int divided by -1 from overflowing in the division.
    // The quotient is cut towards zero, so -7 by 2 is -3.
    return static_cast<int>(qint64(dividend) / divisor);
}

double FractionalPart(double x)
{
    const double f = x - std::trunc(x);
    // A fraction this close to one is binary noise from a whole number. The caller gets 0, and the
    // integer part of x is not raised here.
    return f > 0.9999999 ? 0.0 : f;
}

double RoundByFormatCode(int code, bool force, double x)
{
    // With the setting off and no force, the value passes through untouched whatever the code.
    if (!force && !RoundToDisplayedDecimals)
        return x;
    if (code == 0 || code == 1 || code == 5)
        return RoundToInteger(x);
    // Rounds the count of multiples, then scales back: 1250 under code 3 is 12.5, which rounds to
    // 13 and gives 1300.
    if (const double multiple = IntegerMultipleOf(code); multiple > 0)
        return RoundToInteger(x / multiple) * multiple;
    // 1.005 under code 12 becomes roughly 100.49999999999999 when scaled; the addend in
    // RoundToInteger lifts it past the half, so the result is 1.01 and not 1.
    if (const DecimalCode* decimal = DecimalCodeOf(code))
        return RoundToInteger(x * decimal->scale) / decimal->scale;
    return x;
}

double DecimalRoundingScale(int code)
{
    if (code == 0 || code == 1 || code == 5 || IntegerMultipleOf(code) > 0)
        return 0;
    const DecimalCode* decimal = DecimalCodeOf(code);
    return decimal ? decimal->scale : 0;
}

double GetFormatCodeTolerance(int code)
{
    if (code == 0 || code == 1 || code == 5)
        return 0.4;
    // The range keeps negative codes out, although they have a multiple too. Code 3 gives 40, code
    // 12 further down 0.004.
    if (code >= 2 && code <= 8)
        return 0.4 * IntegerMultipleOf(code);
    if (const DecimalCode* decimal = DecimalCodeOf(code))
        return 0.4 * decimal->unit;
    return 0;
}

// The general writer, kept for what the fast one below leaves to it: values beyond its buffer and
// texts that reach the 24-character limit.
QString FormatNumberGeneral(int code, bool blankIfZero, double x)
{
    if (blankIfZero && IsZero(x))
        return {};
    // The digit loop below would never finish on these.
    if (!std::isfinite(x))
        return kFormatError;

    const bool negative = x < 0;
    double v = std::fabs(x);
    QString t;

    // The sign has been set aside, so negative values round by the same steps as positive ones.
    if (const double multiple = IntegerMultipleOf(code); multiple > 0)
        v = RoundToInteger(v / multiple) * multiple;

    if (const DecimalCode* decimal = DecimalCodeOf(code)) {
        // Adding half a unit first means that truncating the fraction later rounds it. For 2.345
        // under code 12, w is about 0.35, the digits are 35 and the text is ",35".
        const double w = FractionalPart(v + decimal->half);
        if (w < decimal->unit) {
            t = QString::fromLatin1(decimal->zeroText);
        } else {
            const bool minutes = code == 20;
            // The small addends stop a product that falls just short of a whole number from losing
            // a unit in the truncation. For minutes, 8.25 hours gives w of 0.255, times 60 is
            // 15.3, so 15 is written.
            const double digits = minutes ? std::trunc(w * 60 + 0.0017) : std::trunc(w * decimal->scale + 0.001);
            const double full = minutes ? 60 : decimal->scale;
            if (digits >= full) {
                // The decimals rounded up to a whole unit: carry it into the integer part
                // rather than writing one digit too many (2,10 for 2.94995 with one decimal).
                t = QString::fromLatin1(decimal->zeroText);
                v = v - w + 1;
            } else {
                const QString mark = minutes ? QStringLiteral(":") : QStringLiteral(",");
                t = mark + PadLeftZeros(WholeNumberText(digits), decimal->digits);
                // w includes the added half unit, so v ends slightly below the whole number: 2.345
                // leaves 1.995. The rounding in the digit loop brings it back to 2.
                v -= w;
                if (decimal->strip == Strip::TrailingZeros)
                    t = StripTrailingZeros(t);
                else if (decimal->strip == Strip::KeepTwo)
                    t = StripTrailingZerosKeepTwo(t);
            }
        }
    }

    // Tested after rounding as well, because 9.997 hours is still below 10 but has to be written
    // as 10:00, without a padding zero.
    const double hours = std::round(v);
    if (code == 20 && v < 10 && hours < 10) {
        t = u'0' + QString::number(static_cast<int>(hours)) + t;
    } else {
        const QString separator = ThousandsSeparator();
        bool useSeparators = code != 0;
        int group = 0;
        do {
            // Separators are given up before the number is. Under code 27, 12345678901234 has
            // reached 24 characters after thirteen digits, four separators and ",000000"; the
            // separators go and the text ends as 12345678901234,000000. If there are none to
            // remove, the error text is the result.
            if (useSeparators && t.size() == 24) {
                if (!separator.isEmpty())
                    t.remove(separator);
                useSeparators = false;
                if (t.size() == 24) {
                    t = kFormatError;
                    break;
                }
            }
            // Adding 0.05 puts half a unit under the digit being cut off, which rounds v on the
            // first pass and keeps later digits clear of binary error. For 1234, q is 123.45: the
            // digit is 4 and 123 goes on to the next pass.
            const double q = v / 10 + 0.05;
            v = std::trunc(q);
            const int digit = std::clamp(static_cast<int>((q - v) * 10), 0, 9);
            t.prepend(QChar(u'0' + digit));
            if (useSeparators) {
                ++group;
                // The test on v prevents a leading separator: 123456 stops after its second group.
                if (group == 3 && v > 0) {
                    t.prepend(separator);
                    group = 0;
                }
            }
        } while (v != 0);
    }

    // A negative value that rounds away, such as -0.3 under code 1, is written as 0 without a
    // sign.
    if (negative && t != u"0")
        t.prepend(u'-');
    // Catches values that pass the zero test but round to nothing: 0.2 under code 1 becomes blank.
    // It has to come before ",00" is appended, since the comparison is with a bare 0.
    if (blankIfZero && t == u"0")
        t.clear();
    if (code >= 5 && code <= 8 && !t.isEmpty())
        t.append(QStringLiteral(",00"));
    return t;
}

QString FormatNumber(int code, bool blankIfZero, double x)
{
    if (blankIfZero && IsZero(x))
        return {};
    // The digit loop below would never finish on these.
    if (!std::isfinite(x))
        return kFormatError;
    const bool negative = x < 0;
    double v = std::fabs(x);
    // Below the limit the integer part has at most 18 digits, which fit to the left of the
    // starting point even with separators and a sign.
    if (v >= kFastFormatLimit)
        return FormatNumberGeneral(code, blankIfZero, x);

    // The same steps and the same arithmetic as the general writer, on a buffer filled from the
    // right: [begin, end) is the text so far, with room after it for ",00".
    char16_t buffer[96];
    // Decimals are written to the right of this point and advance end; integer digits, separators
    // and sign go to the left and move begin down.
    int end = 48;
    int begin = end;
    auto put = [&](const char* text) {
        for (const char* c = text; *c; ++c)
            buffer[end++] = char16_t(*c);
    };

    if (const double multiple = IntegerMultipleOf(code); multiple > 0)
        v = RoundToInteger(v / multiple) * multiple;

    if (const DecimalCode* decimal = DecimalCodeOf(code)) {
        const double w = FractionalPart(v + decimal->half);
        if (w < decimal->unit) {
            put(decimal->zeroText);
        } else {
            const bool minutes = code == 20;
            const double digits = minutes ? std::trunc(w * 60 + 0.0017) : std::trunc(w * decimal->scale + 0.001);
            const double full = minutes ? 60 : decimal->scale;
            if (digits >= full) {
                put(decimal->zeroText);
                v = v - w + 1;
            } else {
                buffer[end++] = minutes ? u':' : u',';
                // digits is a whole number below full, at most decimal->digits characters.
                auto n = static_cast<std::int64_t>(digits);
                end += decimal->digits;
                // Fills the places from the right, so leading zeros come by themselves: 5 with
                // three digits is written as 005.
                for (int k = 1; k <= decimal->digits; ++k) {
                    buffer[end - k] = char16_t(u'0' + n % 10);
                    n /= 10;
                }
                v -= w;
                // The number of characters that must remain: the mark alone, or the mark and two
                // digits. -1 switches stripping off.
                const int keep = decimal->strip == Strip::TrailingZeros ? 1 : decimal->strip == Strip::KeepTwo ? 3 : -1;
                if (keep > 0)
                    while (end - begin > keep && buffer[end - 1] == u'0')
                        --end;
            }
        }
    }

    const double hours = std::round(v);
    if (code == 20 && v < 10 && hours < 10) {
        buffer[--begin] = char16_t(u'0' + static_cast<int>(hours));
        buffer[--begin] = u'0';
    } else {
        const char16_t separator = ThousandsSeparatorMode == 1 ? u' ' : ThousandsSeparatorMode == 2 ? 0 : u'.';
        const bool useSeparators = code != 0;
        int group = 0;
        do {
            // Starts again from the original x, because v has been used up by now and the
            // separators in the buffer would have to be taken out.
            if (useSeparators && end - begin == 24)
                return FormatNumberGeneral(code, blankIfZero, x);
            const double q = v / 10 + 0.05;
            v = std::trunc(q);
            const int digit = std::clamp(static_cast<int>((q - v) * 10), 0, 9);
            buffer[--begin] = char16_t(u'0' + digit);
            if (useSeparators) {
                ++group;
                if (group == 3 && v > 0) {
                    if (separator)
                        buffer[--begin] = separator;
                    group = 0;
                }
            }
        } while (v != 0);
    }

    const bool zero = end - begin == 1 && buffer[begin] == u'0';
    if (negative && !zero)
        buffer[--begin] = u'-';
    // Leaves before ",00" is added, so that a blank zero under codes 5 to 8 does not become a lone
    // ",00".
    if (blankIfZero && zero)
        return {};
    if (code >= 5 && code <= 8)
        put(",00");
    // QChar wraps one 16-bit unit, which allows the cast, and QString copies the characters, so
    // the buffer may go out of scope.
    return QString(reinterpret_cast<const QChar*>(buffer + begin), end - begin);
}

// The caller's variable changes too, so later sums use the figure that was shown. With
// RoundToDisplayedDecimals off, only the text is rounded.
QString RoundAndFormatNumber(double& value, int code, bool blankIfZero)
{
    value = RoundByFormatCode(code, false, value);
    return FormatNumber(code, blankIfZero, value);
}

// Meant for the decimal part alone, with its mark in front. A whole number passed here would lose
// digits: "100" would become "1".
QString StripTrailingZeros(const QString& text)
{
    QString t = text;
    while (t.size() > 1 && t.endsWith(u'0'))
        t.chop(1);
    return t;
}

QString StripTrailingZerosKeepTwo(const QString& text)
{
    QString t = text;
    // The three characters kept are the mark and two digits.
    while (t.size() > 3 && t.endsWith(u'0'))
        t.chop(1);
    return t;
}

QString FormatFixedPointDigits(bool isSigned, int a, int d, double x)
{
    // Blanks fill the full field width, sign included, so the following fields of the record keep
    // their position.
    const QString blanks = RepeatBlanks(a + std::max(d, 0) + (isSigned ? 1 : 0));
    if (IsZero(x) || !std::isfinite(x))
        return blanks;
    QString sign;
    if (isSigned)
        sign = x < 0 ? QStringLiteral("-") : QStringLiteral("+");
    // A field without a sign cannot show one: writing "-" inside the digits would shift the record.
    x = std::fabs(x);
    // PadLeftZeros does not shorten, so a must have room for the whole part; the same holds for
    // the return with decimals.
    if (d <= 0)
        return sign + PadLeftZeros(WholeNumberText(std::nearbyint(x)), a);

    double whole = std::trunc(x);
    double scaled = x - whole;
    double scale = 1;
    for (int i = 0; i < d; ++i) {
        scaled *= 10;
        scale *= 10;
    }
    double decimals = std::nearbyint(scaled);
    // A fraction that rounds to a whole unit carries: 2.996 with two decimals is 3 and 00, never
    // 2 and 100, which would widen the field.
    if (decimals >= scale) {
        decimals -= scale;
        whole += 1;
    }
    // For a signed field with a of 5 and d of 2, -12.5 splits into 12 and 50 and gives -0001250.
    return sign + PadLeftZeros(WholeNumberText(whole), a) + PadLeftZeros(WholeNumberText(decimals), d);
}

QString FormatFixedWidthText(const QString& text, int n, bool zeroPad, bool strip)
{
    QString t = text;
    // Separators are removed before the cut, so they do not use up places of the field.
    if (strip)
        t = RemoveBlanksTrimmed(RemoveDots(t));
    // The lower bound matters because left() with a negative count returns the whole string.
    // Without zeroPad, a shorter text stays shorter than n.
    t = TrimControlChars(t).left(std::max(n, 0));
    return zeroPad ? PadLeftZerosCut(t, n) : t;
}

namespace {

QString WithoutDecimalMark(QString t, const char* zeros)
{
    if (t.contains(u','))
        t.remove(u',');
    else
        t.append(QLatin1String(zeros));
    return t;
}

}  // namespace

// Codes 22, 12 and 15 in these three functions write their decimals even when zero, which keeps
// the number of implied decimals constant.
QString FormatAmountDigits1(double x)
{
    return WithoutDecimalMark(FormatNumber(22, false, x), "0");
}

QString FormatAmountDigits2(double x)
{
    return WithoutDecimalMark(FormatNumber(12, false, x), "00");
}

QString FormatAmountDigits3(double x)
{
    return WithoutDecimalMark(FormatNumber(15, false, x), "000");
}

QString FormatAmountDigits5(double x)
{
    QString t = FormatNumber(27, false, x);
    // The value was rounded to six decimals and the sixth is then cut off, so the fifth is not
    // rounded: 0.123456 gives 012345.
    t.chop(1);
    return WithoutDecimalMark(t, "00000");
}

QString FormatInteger(qint64 n)
{
    return FormatNumber(1, false, double(n));
}

QString FormatIntegerBlankZero(qint64 n)
{
    return FormatNumber(1, true, double(n));
}

QString FormatIntegerPlainBlankZero(qint64 n)
{
    return FormatNumber(0, true, double(n));
}

QString FormatIntegerBlankPadded(qint64 n)
{
    const QString t = FormatIntegerBlankZero(n);
    // Zero arrives here as an empty text and leaves as a single blank.
    return (n >= 0 && n <= 9) ? u' ' + t : t;
}

QString FormatTwoDigits(qint64 n)
{
    const QString t = FormatInteger(n);
    return (n >= 0 && n <= 9) ? u'0' + t : t;
}

// Writes no thousands separators, unlike FormatTwoDigits, which goes through code 1.
QString IntToTwoDigits(qint64 n)
{
    const QString t = QString::number(n);
    return (n >= 0 && n <= 9) ? u'0' + t : t;
}

QString FormatTwoDigitsPositive(qint64 n)
{
    if (n <= 0)
        return QStringLiteral("00");
    return n <= 9 ? u'0' + QString::number(n) : QString::number(n);
}

QString FormatTwoDigitsMod100(qint64 n)
{
    // The remainder keeps the sign of n, so 2005 gives 05 and negative numbers give 00.
    return FormatTwoDigitsPositive(n % 100);
}

QString FormatIntZeroPadded(qint64 n, int width)
{
    // Code 0 keeps separators out of the field. A number longer than width keeps its leading
    // digits: 12345 in four places is 1234.
    return PadLeftZerosCut(FormatNumber(0, false, double(n)), width);
}

QString FormatIntFourDigits(qint64 n)
{
    return FormatIntZeroPadded(n, 4);
}

QString PadLeftZeros(const QString& text, int n)
{
    const qsizetype missing = n - text.size();
    return missing > 0 ? QString(missing, u'0') + text : text;
}

QString PadLeftZerosCut(const QString& text, int n)
{
    return PadLeftZeros(text, n).left(std::max(n, 0));
}

QString PadSingleDigitWithZero(const QString& text)
{
    // "0" is left as it is; only 1 to 9 get the extra zero.
    if (text.size() == 1 && text.at(0) >= u'1' && text.at(0) <= u'9')
        return u'0' + text;
    return text;
}

QString AlignRightInWidth(const QString& text, int n)
{
    const qsizetype missing = n - text.size();
    const QString t = missing > 0 ? QString(missing, u' ') + text : text;
    // A text that is too long loses its right end, not its left.
    return t.left(std::max(n, 0));
}

}  // namespace zel
