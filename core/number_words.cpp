// Amounts in Italian words, for receipts and printed documents.

#include "core/expression_evaluator.h"

#include "core/format_codes.h"

#include <cmath>

namespace zel {

namespace {

// The four tables are indexed directly by digit. An empty entry stands for a digit that adds no
// word, and AppendNumberWord skips it.
const char* const kHundreds[] = {"",           "cento",     "duecento",  "trecento",
                                 "quattrocento", "cinquecento", "seicento", "settecento",
                                 "ottocento",  "novecento"};
const char* const kTeens[] = {"dieci",       "undici",   "dodici",     "tredici",   "quattordici",
                              "quindici",    "sedici",   "diciassette", "diciotto", "diciannove"};
const char* const kTens[] = {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta",
                             "settanta", "ottanta", "novanta"};
const char* const kUnits[] = {"", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto",
                              "nove"};

// Knows lower-case unaccented vowels only, which is enough for the words in the tables above.
bool IsVowel(QChar c)
{
    return QStringLiteral("aeiou").contains(c);
}

// A group word ends a group: the next group starts without dropping a vowel ("duemilaotto").
bool EndsWithGroupWord(const QString& text)
{
    static const char* const kGroupWords[] = {"miliardi", "milioni", "mila",
                                              "miliardo", "milione", "mille"};
    for (const char* word : kGroupWords) {
        if (text.endsWith(QLatin1String(word)))
            return true;
    }
    return false;
}

// "venti" + "uno" gives "ventuno", "cento" + "otto" "centotto".
void AppendNumberWord(QString& text, const QString& word)
{
    if (word.isEmpty())
        return;
    // The last vowel goes only when the new word also starts with one: "venti" and "due" stay
    // whole as "ventidue". A leading "-" is not a vowel, so the sign is kept.
    if (!text.isEmpty() && !EndsWithGroupWord(text) && IsVowel(text.back()) && IsVowel(word.front()))
        text.chop(1);
    text += word;
}

// group must be 0 to 999, since group / 100 indexes kHundreds. For 118 it appends "cento" and then
// "diciotto" from kTeens; for 121 it appends "cento", "venti" and "uno", giving "centoventuno".
void AppendHundredsInWords(QString& text, int group)
{
    AppendNumberWord(text, QLatin1String(kHundreds[group / 100]));
    const int lastTwo = group % 100;
    if (lastTwo >= 10 && lastTwo <= 19) {
        AppendNumberWord(text, QLatin1String(kTeens[lastTwo - 10]));
        return;
    }
    AppendNumberWord(text, QLatin1String(kTens[lastTwo / 10]));
    AppendNumberWord(text, QLatin1String(kUnits[lastTwo % 10]));
}

// The decimal digits of the code's family; 0 for codes without decimals.
int DecimalDigitsOfCode(int code)
{
    if ((code >= 10 && code <= 12) || code == 20)
        return 2;
    if (code == 21 || code == 22)
        return 1;
    if ((code >= 13 && code <= 15) || code == 23)
        return 3;
    if ((code >= 16 && code <= 18) || code == 24)
        return 4;
    if (code >= 25 && code <= 28)
        return 6;
    if (code >= 29 && code <= 32)
        return 8;
    return 0;
}

// The zero decimals that the fixed-decimal codes still write.
QString ZeroPartOfCode(int code)
{
    // Only some of the codes with decimals are listed: code 12 gives "00", while codes 10 and 11,
    // also with two decimals, give an empty text, so a whole amount gets no decimal part.
    switch (code) {
    case 12:
    case 20:
        return QStringLiteral("00");
    case 15:
        return QStringLiteral("000");
    case 18:
        return QStringLiteral("0000");
    case 22:
        return QStringLiteral("0");
    case 27:
        return QStringLiteral("000000");
    case 31:
        return QStringLiteral("00000000");
    default:
        return QString();
    }
}

}  // namespace

// Drops the decimals, then takes the billions, millions and thousands off in turn and spells what
// is left below 1000. For 21008 the thousands give "ventunomila" and the rest "otto", joined as
// "ventunomilaotto".
QString NumberToItalianWords(double value)
{
    const double whole = std::trunc(std::fabs(value));
    // The limit keeps the count of billions at 999 or less, as AppendHundredsInWords needs.
    // Written as a negated test, it also turns away NaN, for which every comparison is false.
    if (!(whole < 1e12))
        return QString();
    qint64 rest = static_cast<qint64>(whole);
    QString text;
    // The sign waits for a whole part above zero, so -0.4 gives "zero" without a minus.
    if (value < 0 && rest > 0)
        text = QStringLiteral("-");
    struct Group {
        qint64 size;
        const char* plural;
        const char* single;  // the word for a group of exactly one
    };
    static const Group kGroups[] = {{1000000000, "miliardi", "unmiliardo"},
                                    {1000000, "milioni", "unmilione"},
                                    {1000, "mila", "mille"}};
    for (const Group& group : kGroups) {
        const int count = static_cast<int>(rest / group.size);
        // The product is computed in 64 bits because size is a qint64; 999 billions would not fit
        // in an int.
        rest -= count * group.size;
        if (count == 0)
            continue;
        // Only a group of exactly one takes the special word: 21000 stays "ventunomila".
        if (count == 1) {
            AppendNumberWord(text, QLatin1String(group.single));
        } else {
            AppendHundredsInWords(text, count);
            AppendNumberWord(text, QLatin1String(group.plural));
        }
    }
    if (rest > 0)
        AppendHundredsInWords(text, static_cast<int>(rest));
    if (text.isEmpty())
        return QStringLiteral("zero");
    return text;
}

// Style 1 writes the decimals in words after a comma, 2 in digits after a comma, 3 in words after
// a slash, and any other value in digits after a slash. With code 10, 1234.5 gives
// "milleduecentotrentaquattro,cinquanta" in style 1 and "milleduecentotrentaquattro,50" in style
// 2.
QString AmountInWords(int code, int style, double value)
{
    double whole = std::trunc(value);
    const int digits = DecimalDigitsOfCode(code);
    qint64 decimals = 0;
    // A code without decimals drops the fraction without rounding: 7.9 gives "sette".
    if (digits > 0) {
        const double scale = std::pow(10.0, digits);
        const double half = 0.5 / scale;
        // Adding half a unit before the cast rounds to the nearest: with two digits, 0.256 becomes
        // 0.261 * 100, cut to 26.
        const double f = std::fabs(FractionalPart(value));
        if (f >= half)
            decimals = static_cast<qint64>((f + half) * scale);
        // A fraction within half a unit of 1 carries into the integer part.
        if (decimals >= static_cast<qint64>(scale)) {
            decimals = 0;
            // The carry moves away from zero: with two digits, 1.996 becomes 2 and -1.996 becomes
            // -2.
            whole += value < 0 ? -1 : 1;
        }
    }
    QString text = NumberToItalianWords(whole);
    const bool inWords = style == 1 || style == 3;
    const QString mark = style == 1 || style == 2 ? QStringLiteral(",") : QStringLiteral("/");
    if (decimals > 0) {
        QString wordPrefix;
        QString digitPrefix;
        qint64 limit = 10;
        // Each leading zero the number itself would lose is put back. With three digits, a
        // decimals value of 5 is below both 10 and 100, so it is written "005" or
        // "zerozerocinque".
        for (int i = 1; i < digits; ++i, limit *= 10) {
            if (decimals < limit) {
                wordPrefix += QStringLiteral("zero");
                digitPrefix += QLatin1Char('0');
            }
        }
        if (inWords)
            text += mark + wordPrefix + NumberToItalianWords(static_cast<double>(decimals));
        else
            text += mark + digitPrefix + QString::number(decimals);
        return text;
    }
    const QString zeros = ZeroPartOfCode(code);
    if (!zeros.isEmpty())
        text += mark + (inWords ? QStringLiteral("zero") : zeros);
    return text;
}

}  // namespace zel
