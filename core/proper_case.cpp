// Proper case for names typed in capitals: "VIA DEL CORSO" -> "Via del Corso".

#include "core/expression_evaluator.h"

#include "core/text_utils.h"

namespace zel {

namespace {

// The point belongs to the word, so "S.R.L." is one run and becomes "S.r.l."; an apostrophe ends
// it, so "D'ANGELO" becomes "D'Angelo".
bool IsWordChar(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('.');
}

QChar LowerAscii(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
}

// Runs of A-Z and "." are words; a word of two or more characters keeps its first character and
// has the other letters lower-cased. Every other character ends a word and is copied.
QString CapitaliseWordRuns(const QString& upper, bool keepRomanNumerals)
{
    // The text must arrive in capitals: a lower-case letter is not a word character, so it would
    // be copied and the next capital would start a new word.
    QString result;
    result.reserve(upper.size());
    int i = 0;
    while (i < upper.size()) {
        if (!IsWordChar(upper.at(i))) {
            result += upper.at(i++);
            continue;
        }
        int end = i;
        while (end < upper.size() && IsWordChar(upper.at(end)))
            ++end;
        const QString word = upper.mid(i, end - i);
        // With the flag set, "VIA XX SETTEMBRE" gives "Via XX Settembre"; without it, "Via Xx
        // Settembre".
        if (word.size() == 1 || (keepRomanNumerals && IsRomanNumeralWord(word))) {
            result += word;
        } else {
            result += word.front();
            for (int k = 1; k < word.size(); ++k)
                result += LowerAscii(word.at(k));
        }
        i = end;
    }
    return result;
}

bool IsLowerLetterForCapital(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           QStringLiteral("\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9").contains(c);
}

bool StartsWordAgain(QChar c)
{
    return QStringLiteral(" ,-._").contains(c);
}

}  // namespace

// Looks at the letters only, not at their order, and an empty text counts as true;
// CapitaliseWordRuns passes words of two or more characters.
bool IsRomanNumeralWord(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('I') && c != QLatin1Char('V') && c != QLatin1Char('X'))
            return false;
    }
    return true;
}

// Each search includes both blanks, so the first and last words keep their capital: "Il Gatto E Il
// Cane" becomes "Il Gatto e il Cane".
QString LowerCaseItalianArticles(const QString& text, bool keepI)
{
    static const char* const kWords[] = {" Il ",  " Lo ",  " La ",  " I ",   " Gli ", " Le ",  " Di ",
                                         " A ",   " Da ",  " In ",  " Con ", " Su ",  " Per ", " Tra ",
                                         " Fra ", " Un ",  " Una ", " Uno ", " E ",   " O ",   " U ",
                                         " Dal ", " Dai ", " Del ", " Dagli ", " Degli "};
    QString result = text;
    for (const char* word : kWords) {
        const QString search = QLatin1String(word);
        // Beside kept Roman numerals a lone "I" may be the number one, so ProperCaseText leaves it
        // as it is.
        if (keepI && search == QLatin1String(" I "))
            continue;
        result = ReplaceAllText(result, search, search.toLower());
    }
    return result;
}

QString ProperCaseText(const QString& text)
{
    return LowerCaseItalianArticles(CapitaliseWordRuns(UpperCaseAscii(text), true), true);
}

QString ProperCaseAllWords(const QString& text)
{
    return LowerCaseItalianArticles(CapitaliseWordRuns(UpperCaseText(text), false), false);
}

QString CapitaliseWords(const QString& text)
{
    QString result = LowerCaseText(text);
    bool wordStart = true;
    // The last character is never changed.
    for (int i = 0; i + 1 < result.size(); ++i) {
        const QChar c = result.at(i);
        // The first letter after a separator uses up the word start even when it is not raised, so
        // "rossi-bianchi" becomes "Rossi-bianchi".
        if (wordStart && IsLowerLetterForCapital(c)) {
            wordStart = false;
            const bool atStart = i == 0;
            // Reading the character at i + 1 is within range because the loop stops before the
            // last one. A single letter between blanks stays small.
            const bool betweenBlankAndText =
                i > 0 && result.at(i - 1) == QLatin1Char(' ') && result.at(i + 1) != QLatin1Char(' ');
            if ((atStart || betweenBlankAndText) && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                result[i] = QChar(c.unicode() - 32);
        } else if (StartsWordAgain(c)) {
            wordStart = true;
        }
    }
    return LowerCaseItalianArticles(result, false);
}

}  // namespace zel
