/*
 * Turns values into the indented lines of a FatturaPA file, collected in a shared
 * FatturaPAWriterState together with the errors and warnings met on the way. A text value goes
 * through CheckXmlValueLength, which folds and escapes it and records length errors, and then
 * through CutXmlValue into a line with its tags. Dates and numbers are first turned into text by
 * their own functions. Errors do not stop the writing; they carry the section last set by
 * OpenXmlSection, so a section has to be opened before its elements are written. Date-times also
 * depend on the global FatturaPAFormatGeneration.
 */
#include "edocs/fatturapa_element_writer.h"

#include "archive/code_checks.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/shared_names.h"
#include "core/text_utils.h"

#include <algorithm>

namespace zel {

namespace {

// Every line is built in one allocation: a few hundred of them make an invoice.
QString IndentedLine(int indent, qsizetype length)
{
    QString line;
    line.reserve(indent + length);
    // fill() resizes the string to the indent and keeps the reserved room, so the appends that
    // follow need no new allocation.
    line.fill(QLatin1Char(' '), indent);
    return line;
}

}  // namespace

// The text goes in as it is, without escaping or length check, so it must already be finished
// markup.
void AddXmlLine(FatturaPAWriterState& state, int indent, const QString& text)
{
    QString line = IndentedLine(indent, text.size());
    line.append(text);
    state.xmlLines.append(std::move(line));
}

// The section name does not reach the file: it heads the errors and warnings recorded from here
// until the next call.
void OpenXmlSection(FatturaPAWriterState& state, int indent, const QString& line, const QString& section)
{
    AddXmlLine(state, indent, line);
    state.currentSection = section;
}

// The number in front is the running error count, as in "3 -> section - message".
void AddXmlError(FatturaPAWriterState& state, const QString& message)
{
    ++state.errorCount;
    state.errorLines.append(QString::number(state.errorCount) + QStringLiteral(" -> ") + state.currentSection +
                            QStringLiteral(" - ") + message);
}

// Shares the list with the errors but leaves errorCount alone, so a document with warnings only
// still counts zero errors.
void AddXmlWarning(FatturaPAWriterState& state, const QString& message)
{
    state.errorLines.append(QStringLiteral("Attenzione! -> ") + state.currentSection + QStringLiteral(" - ") +
                            message);
}

// Ends with the value and its allowed range, as in "tag (value) [1...20]".
void AddXmlValueError(FatturaPAWriterState& state, const QString& message, const QString& tag, const QString& value,
                      int min, int max)
{
    AddXmlError(state, message + QStringLiteral(" -> ") + tag + QStringLiteral(" (") + value + QStringLiteral(") [") +
                           QString::number(min) + QStringLiteral("...") + QString::number(max) + QLatin1Char(']'));
}

namespace {

// The plain text of a character beyond Latin-1: the usual typographic signs by table, a letter
// without its accent or ligature by its compatibility decomposition, a blank when nothing is left
// (the file carries no other letters).
QString PlainEquivalent(char32_t c)
{
    switch (c) {
    case 0x20AC: return QStringLiteral("EUR");
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x2039: case 0x203A:
        return QStringLiteral("'");
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
        return QStringLiteral("\"");
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: case 0x2022:
        return QStringLiteral("-");
    case 0x2026: return QStringLiteral("...");
    case 0x2122: return QStringLiteral("TM");
    // These letters have no Unicode decomposition, so without the table they would end as a blank
    // below.
    case 0x0152: return QStringLiteral("OE");
    case 0x0153: return QStringLiteral("oe");
    case 0x0141: return QStringLiteral("L");
    case 0x0142: return QStringLiteral("l");
    case 0x0110: return QStringLiteral("D");
    case 0x0111: return QStringLiteral("d");
    default: break;
    }
    if ((c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000)
        return QStringLiteral(" ");
    // The ligature U+FB01 becomes "fi", and a c with caron becomes "c" plus a combining mark,
    // which the loop drops.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QString plain;
    for (const QChar d : decomposed) {
        const char16_t u = d.unicode();
        // One part that is neither a carried character nor a non-spacing mark turns the whole
        // result into a blank, so no half-converted character is written.
        if ((u >= 32 && u <= 126) || (u >= 160 && u <= 255))
            plain += d;
        else if (d.category() != QChar::Mark_NonSpacing)
            return QStringLiteral(" ");
    }
    return plain.isEmpty() ? QStringLiteral(" ") : plain;
}

}  // namespace

// The text can grow: "perché" becomes "perche'", one character longer. Lengths therefore have to
// be measured on the result, not on the input.
QString FoldAccentedVowels(const QString& text)
{
    const auto plain = [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 126; };
    if (std::all_of(text.begin(), text.end(), plain))
        return text;
    // A vowel and its accent written as two characters are one letter to fold.
    const bool marks = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isMark(); });
    const QString composed = marks ? text.normalized(QString::NormalizationForm_C) : text;
    QString out;
    out.reserve(composed.size() + 8);
    for (qsizetype i = 0; i < composed.size(); ++i) {
        const char16_t u = composed.at(i).unicode();
        switch (u) {
        case 0xE0: out += QLatin1String("a'"); break;
        case 0xC0: out += QLatin1String("A'"); break;
        case 0xE8:
        case 0xE9: out += QLatin1String("e'"); break;
        case 0xC8:
        case 0xC9: out += QLatin1String("E'"); break;
        // Unlike the other vowels, the i with a grave accent loses it without gaining an
        // apostrophe.
        case 0xEC: out += QLatin1Char('i'); break;
        case 0xCC: out += QLatin1Char('I'); break;
        case 0xF2: out += QLatin1String("o'"); break;
        case 0xD2: out += QLatin1String("O'"); break;
        case 0xF9: out += QLatin1String("u'"); break;
        case 0xD9: out += QLatin1String("U'"); break;
        default:
            // Control characters, tabs and line breaks among them, become blanks so that the words
            // around them stay apart.
            if (u < 32 || (u >= 127 && u < 160)) {
                out += QLatin1Char(' ');
            } else if (u <= 255) {
                // The rest of Latin-1, such as "ü" or "ñ", is carried unchanged.
                out += QChar(u);
            } else if (QChar::isHighSurrogate(u) && i + 1 < composed.size() && composed.at(i + 1).isLowSurrogate()) {
                out += PlainEquivalent(QChar::surrogateToUcs4(u, composed.at(i + 1).unicode()));
                // Skips the low half, already used in the code point above; otherwise it would be
                // converted a second time.
                ++i;
            } else if (QChar::category(char32_t(u)) != QChar::Mark_NonSpacing) {
                // A combining mark that composition could not join to its letter is dropped
                // without leaving a blank.
                out += PlainEquivalent(u);
            }
        }
    }
    return out;
}

// Gives each character that folding would reduce to a blank, once and in order of first
// appearance, for the warning to the user.
QString CharactersNotCarried(const QString& text)
{
    QString lost;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Latin-1 is not reported, and for spaces and combining marks a blank or nothing is the
        // expected result, not a loss.
        if (c.unicode() < 256 || c.isSpace() || c.isMark())
            continue;
        // A letter past the basic plane (an emoji) is one character of two halves.
        const qsizetype width =
            c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, width);
        if (FoldAccentedVowels(one).trimmed().isEmpty() && !lost.contains(one))
            lost += one;
        // Together with the loop's own increment this steps over both halves of a pair.
        i += width - 1;
    }
    return lost;
}

// Only five plain digits are kept: " 75008 " gives "75008", while "SW1A 1AA" gives "00000". The
// explicit range also refuses digits of other scripts, which isDigit() would accept.
QString ForeignPostcode(const QString& postcode)
{
    const QString code = postcode.trimmed();
    const bool digits = code.size() == 5 && std::all_of(code.begin(), code.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return digits ? code : QStringLiteral("00000");
}

// To be applied once to a value: a second pass would turn "&amp;" into "&amp;amp;". Quotes stay as
// they are, so the result suits element text, not attribute values.
QString EscapeXmlText(const QString& text)
{
    // One pass gives what replacing "&" first, then "<" and ">", gives.
    const auto special = [](QChar c) { return c == u'&' || c == u'<' || c == u'>'; };
    if (std::none_of(text.begin(), text.end(), special))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

// Rewrites value in place into the form the file carries; callers must write that and not their
// original text. A wrong length is recorded but the value is kept.
void CheckXmlValueLength(FatturaPAWriterState& state, const QString& tag, QString& value, int min, int max)
{
    // Has to look at the original text: after folding, the lost characters are ordinary blanks.
    if (const QString lost = CharactersNotCarried(value); !lost.isEmpty()) {
        const QString words = QStringLiteral("caratteri che la Fattura Elettronica non ammette, scritti come spazi: ");
        if (state.documentRow > 0)
            AddXmlWarning(state, QStringLiteral("La riga %1 del documento ha ").arg(state.documentRow) + words + lost +
                                     QStringLiteral(" -> ") + tag);
        else
            AddXmlWarning(state, QStringLiteral("Il dato ") + tag + QStringLiteral(" ha ") + words + lost);
    }
    // Folding comes before escaping because it can produce special characters: a full-width
    // ampersand decomposes to a plain "&", which would otherwise reach the file unescaped.
    value = TrimControlChars(EscapeXmlText(FoldAccentedVowels(value)));
    // An empty value is no length error, whatever min is; whether it may be missing is for the
    // mandatory or optional writer to decide.
    if (value.isEmpty())
        return;
    // The length is that of the escaped text, so an "&" counts as five characters, the same
    // measure CutXmlValue uses.
    const int length = int(value.size());
    if (length < min)
        AddXmlValueError(state, QStringLiteral("Dimensione minima errata"), tag, value, min, max);
    if (length > max)
        AddXmlValueError(state, QStringLiteral("Dimensione max errata"), tag, value, min, max);
    // This points to wrong limits passed by the caller, not to a wrong value.
    if (min > max)
        AddXmlValueError(state, QStringLiteral("Dimensioni min > max"), tag, value, min, max);
}

QString CutXmlValue(const QString& value, int max)
{
    if (max < 0)
        return {};
    if (value.size() <= max)
        return value;
    // An entity cut in two would leave the file malformed: the cut moves before its "&".
    const qsizetype amp = value.lastIndexOf(QLatin1Char('&'), max - 1);
    if (amp >= 0) {
        // "AB&amp;C" cut at 4 would end inside the entity, whose ";" is at position 6, so "AB" is
        // left. Cut at 7 the entity is complete and stays.
        const qsizetype end = value.indexOf(QLatin1Char(';'), amp);
        if (end >= max)
            return value.left(amp);
    }
    return value.left(max);
}

namespace {

void WriteXmlElementLine(FatturaPAWriterState& state, int indent, const QString& tag, const QString& value, int max)
{
    const QString content = CutXmlValue(value, max);
    // The tag appears twice, and the 5 are the characters of "<", ">", "</" and ">".
    QString line = IndentedLine(indent, 2 * tag.size() + content.size() + 5);
    line.append(QLatin1Char('<')).append(tag).append(QLatin1Char('>')).append(content);
    line.append(QLatin1String("</")).append(tag).append(QLatin1Char('>'));
    state.xmlLines.append(std::move(line));
}

}  // namespace

// An empty value is an error, yet the element is still written, empty, so the file keeps its
// structure. The value is taken by copy because the check rewrites it.
void WriteMandatoryXmlElement(FatturaPAWriterState& state, int indent, const QString& tag, QString value, int min,
                              int max)
{
    CheckXmlValueLength(state, tag, value, min, max);
    if (value.isEmpty())
        AddXmlError(state, QStringLiteral("Dato obbligatorio -> ") + tag);
    WriteXmlElementLine(state, indent, tag, value, max);
}

// The emptiness test follows the check, so it judges the cleaned value; an empty one leaves no
// line and no error.
void WriteOptionalXmlElement(FatturaPAWriterState& state, int indent, const QString& tag, QString value, int min,
                             int max)
{
    CheckXmlValueLength(state, tag, value, min, max);
    if (!value.isEmpty())
        WriteXmlElementLine(state, indent, tag, value, max);
}

namespace {

// Keeps the thousands separator off for one call, whatever the call does.
class NoThousandsSeparator {
public:
    // The mode is a global shared with the rest of the program; the destructor restores it even
    // when the call throws.
    NoThousandsSeparator() : saved_(ThousandsSeparatorMode) { ThousandsSeparatorMode = 2; }
    ~NoThousandsSeparator() { ThousandsSeparatorMode = saved_; }
    // A copy would restore the saved mode a second time, at a moment of its own.
    NoThousandsSeparator(const NoThousandsSeparator&) = delete;
    NoThousandsSeparator& operator=(const NoThousandsSeparator&) = delete;

private:
    int saved_;
};

}  // namespace

QString FormatFatturaPANumber(int formatCode, bool blankIfZero, double value)
{
    QString text;
    {
        // A thousands point would survive the replacement below: "1.234,50" would become
        // "1.234.50", which is not a number. The inner block restores the mode as soon as the
        // number is formatted.
        const NoThousandsSeparator guard;
        text = FormatNumber(formatCode, blankIfZero, value);
    }
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

QString CheckXmlPercent(FatturaPAWriterState& state, bool blankIfZero, double value)
{
    const QString text = FormatFatturaPANumber(12, blankIfZero, value);
    // The figure the file holds is judged: 100.004 is written 100.00, a valid percentage.
    const double written = text.isEmpty() ? 0 : text.toDouble();
    // Both 0 and 100 are accepted, and a blank text counts as 0. The text is returned even when it
    // is out of range, with the error recorded.
    if (written > 100 || written < 0)
        AddXmlError(state, QStringLiteral("Valore della percentuale errato (") + text + QLatin1Char(')'));
    return text;
}

QString FormatFatturaPADate(const QString& dateText)
{
    if (IsBlank(dateText))
        return {};
    return DateTextToIsoText(dateText);
}

namespace {

// Blank, non-numeric and negative parts all give 0, so a missing hour or minute reads as midnight
// or the full hour. Values that are too large pass through, for the caller to refuse.
int TimePartValue(const QString& text)
{
    bool ok = false;
    const int n = TrimControlChars(text).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// "7" gives "07" and an empty part gives "00".
QString TwoDigitTimePart(const QString& text)
{
    const int n = TimePartValue(text);
    return n < 10 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
}

void AddXmlDateError(FatturaPAWriterState& state, const QString& tag, const QString& text)
{
    AddXmlError(state, QStringLiteral("Data inesistente o errata -> ") + tag + QStringLiteral(" (") +
                           TrimControlChars(text) + QLatin1Char(')'));
}

}  // namespace

void WriteXmlDateElement(FatturaPAWriterState& state, int indent, const QString& tag, const QString& dateText,
                         bool mandatory)
{
    const QString iso = FormatFatturaPADate(dateText);
    // Text that is there but gives no date is a wrong date, not a missing one. The empty element
    // is written directly, because WriteMandatoryXmlElement would add a second error for the same
    // field.
    if (iso.isEmpty() && !IsBlank(dateText)) {
        AddXmlDateError(state, tag, dateText);
        if (mandatory)
            WriteXmlElementLine(state, indent, tag, QString(), 10);
        return;
    }
    // A blank date also arrives here, with empty text: the mandatory writer reports it as missing,
    // the optional one writes nothing.
    if (mandatory)
        WriteMandatoryXmlElement(state, indent, tag, iso, 10, 10);
    else
        WriteOptionalXmlElement(state, indent, tag, iso, 10, 10);
}

void WriteXmlDateTimeElement(FatturaPAWriterState& state, int indent, const QString& tag, const QString& dateText,
                             const QString& hourText, const QString& minuteText)
{
    // Without a date the element is left out silently, even if an hour is given.
    if (IsBlank(dateText))
        return;
    if (FormatFatturaPADate(dateText).isEmpty()) {
        AddXmlDateError(state, tag, dateText);
        return;
    }
    const int hour = TimePartValue(hourText);
    const int minute = TimePartValue(minuteText);
    // TimePartValue never gives a negative number, so only the upper limits need a test.
    if (hour > 23 || minute > 59) {
        AddXmlError(state, QStringLiteral("Ora errata -> ") + tag + QStringLiteral(" (") + TrimControlChars(hourText) +
                               QLatin1Char(':') + TrimControlChars(minuteText) + QLatin1Char(')'));
        return;
    }
    // The limits follow the two forms of FormatXmlDateTime: "2024-05-01T09:30:00Z" has 20
    // characters, "2024-05-01T09:30:00" has 19.
    const int min = FatturaPAFormatGeneration <= 0 ? 16 : 19;
    const int max = FatturaPAFormatGeneration <= 0 ? 20 : 19;
    WriteOptionalXmlElement(state, indent, tag, FormatXmlDateTime(dateText, hourText, minuteText), min, max);
}

// Puts the parts together without judging them: an hour of 25 would be written as 25. The date and
// the ranges have to be checked first, as WriteXmlDateTimeElement does.
QString FormatXmlDateTime(const QString& dateText, const QString& hourText, const QString& minuteText)
{
    if (IsBlank(dateText))
        return {};
    return DateTextToIsoText(dateText) + QLatin1Char('T') + TwoDigitTimePart(hourText) + QLatin1Char(':') +
           TwoDigitTimePart(minuteText) + FatturaPAGenerationValue(QStringLiteral(":00Z"), QStringLiteral(":00"));
}

// The 0 returned for a wrong text looks like a real zero; the failure shows only in the recorded
// error.
double ParseXmlNumber(FatturaPAWriterState& state, const QString& text)
{
    bool error = false;
    const double value = ParseFloatAllowExponent(text, error);
    if (error) {
        AddXmlError(state, QStringLiteral("Valore numerico errato"));
        return 0;
    }
    return value;
}

// For choices that begin with their code: "TD01 Fattura" with n = 4 gives "TD01".
QString XmlChoiceCode(const QString& choiceText, int n)
{
    return TrimControlChars(choiceText.left(n));
}

// A generation of 0 or less selects the first value, any higher one the second.
QString FatturaPAGenerationValue(const QString& version10Value, const QString& laterValue)
{
    return FatturaPAFormatGeneration <= 0 ? version10Value : laterValue;
}

namespace {

// An Italian VAT number, with or without "IT" before it. The general check takes any other two
// letters as a foreign prefix and accepts the number, which would let every fiscal code with a wrong
// check character ("RSSMRA...") through as a "foreign VAT number".
bool IsItalianVatNumber(const QString& code)
{
    QString number = code;
    number.remove(QLatin1Char(' '));
    if (number.startsWith(QLatin1String("IT"), Qt::CaseInsensitive))
        number = number.mid(2);
    // Eleven characters must remain once blanks and "IT" are gone, so a personal fiscal code of 16
    // stops here.
    if (number.size() != 11)
        return false;
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return IsValidVatNumber(number);
}

}  // namespace

// A code is wrong only if it is valid neither as a fiscal code nor as an Italian VAT number. A
// blank code, or a country other than exactly "IT", is never reported here.
bool IsWrongItalianFiscalData(const QString& country, const QString& code)
{
    return country == QLatin1String("IT") && !IsBlank(code) && !IsValidFiscalCode(code) && !IsItalianVatNumber(code);
}

void CheckItalianFiscalData(FatturaPAWriterState& state, const QString& country, const QString& code)
{
    if (IsWrongItalianFiscalData(country, code))
        AddXmlError(state, QStringLiteral("Dati Fiscali errati"));
}

// Besides reporting missing names, this clears the caller's fields that do not belong to the kind
// of party, so a person is left without a company name and a company without first name and
// surname. It has to run before those fields are written.
void CheckPartyNameFields(FatturaPAWriterState& state, bool naturalPerson, QString& firstName, QString& surname,
                          QString& companyName, const QString& partyWords)
{
    if (naturalPerson) {
        companyName.clear();
        if (IsBlank(firstName))
            AddXmlError(state, QStringLiteral("Inserire il Nome ") + partyWords);
        if (IsBlank(surname))
            AddXmlError(state, QStringLiteral("Inserire il Cognome ") + partyWords);
        return;
    }
    firstName.clear();
    surname.clear();
    if (IsBlank(companyName))
        AddXmlError(state, QStringLiteral("Inserire la Denominazione ") + partyWords);
}

}  // namespace zel
