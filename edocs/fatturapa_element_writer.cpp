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
    line.fill(QLatin1Char(' '), indent);
    return line;
}

}  // namespace

void AddXmlLine(FatturaPAWriterState& state, int indent, const QString& text)
{
    QString line = IndentedLine(indent, text.size());
    line.append(text);
    state.xmlLines.append(std::move(line));
}

void OpenXmlSection(FatturaPAWriterState& state, int indent, const QString& line, const QString& section)
{
    AddXmlLine(state, indent, line);
    state.currentSection = section;
}

void AddXmlError(FatturaPAWriterState& state, const QString& message)
{
    ++state.errorCount;
    state.errorLines.append(QString::number(state.errorCount) + QStringLiteral(" -> ") + state.currentSection +
                            QStringLiteral(" - ") + message);
}

void AddXmlWarning(FatturaPAWriterState& state, const QString& message)
{
    state.errorLines.append(QStringLiteral("Attenzione! -> ") + state.currentSection + QStringLiteral(" - ") +
                            message);
}

void AddXmlValueError(FatturaPAWriterState& state, const QString& message, const QString& tag, const QString& value,
                      int min, int max)
{
    AddXmlError(state, message + QStringLiteral(" -> ") + tag + QStringLiteral(" (") + value + QStringLiteral(") [") +
                           QString::number(min) + QStringLiteral("...") + QString::number(max) + QLatin1Char(']'));
}

QString FoldAccentedVowels(const QString& text)
{
    const auto plain = [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 126; };
    if (std::all_of(text.begin(), text.end(), plain))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0xE0:
            out += QLatin1String("a'");
            break;
        case 0xE8:
        case 0xE9:
            out += QLatin1String("e'");
            break;
        case 0xEC:
            out += QLatin1Char('i');
            break;
        case 0xF2:
            out += QLatin1String("o'");
            break;
        case 0xF9:
            out += QLatin1String("u'");
            break;
        default:
            out += c.unicode() < 32 || c.unicode() > 126 ? QChar(u' ') : c;
        }
    }
    return out;
}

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

void CheckXmlValueLength(FatturaPAWriterState& state, const QString& tag, QString& value, int min, int max)
{
    value = TrimControlChars(EscapeXmlText(FoldAccentedVowels(value)));
    if (value.isEmpty())
        return;
    const int length = int(value.size());
    if (length < min)
        AddXmlValueError(state, QStringLiteral("Dimensione minima errata"), tag, value, min, max);
    if (length > max)
        AddXmlValueError(state, QStringLiteral("Dimensione max errata"), tag, value, min, max);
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
    QString line = IndentedLine(indent, 2 * tag.size() + content.size() + 5);
    line.append(QLatin1Char('<')).append(tag).append(QLatin1Char('>')).append(content);
    line.append(QLatin1String("</")).append(tag).append(QLatin1Char('>'));
    state.xmlLines.append(std::move(line));
}

}  // namespace

void WriteMandatoryXmlElement(FatturaPAWriterState& state, int indent, const QString& tag, QString value, int min,
                              int max)
{
    CheckXmlValueLength(state, tag, value, min, max);
    if (value.isEmpty())
        AddXmlError(state, QStringLiteral("Dato obbligatorio -> ") + tag);
    WriteXmlElementLine(state, indent, tag, value, max);
}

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
    NoThousandsSeparator() : saved_(ThousandsSeparatorMode) { ThousandsSeparatorMode = 2; }
    ~NoThousandsSeparator() { ThousandsSeparatorMode = saved_; }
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
    if (value > 100 || value < 0)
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

QString TwoDigitTimePart(const QString& text)
{
    bool ok = false;
    const int n = TrimControlChars(text).toInt(&ok);
    if (!ok || n <= 0)
        return QStringLiteral("00");
    return n < 10 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
}

}  // namespace

QString FormatXmlDateTime(const QString& dateText, const QString& hourText, const QString& minuteText)
{
    if (IsBlank(dateText))
        return {};
    return DateTextToIsoText(dateText) + QLatin1Char('T') + TwoDigitTimePart(hourText) + QLatin1Char(':') +
           TwoDigitTimePart(minuteText) + FatturaPAGenerationValue(QStringLiteral(":00Z"), QStringLiteral(":00"));
}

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

QString XmlChoiceCode(const QString& choiceText, int n)
{
    return TrimControlChars(choiceText.left(n));
}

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
    if (number.size() != 11)
        return false;
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return IsValidVatNumber(number);
}

}  // namespace

bool IsWrongItalianFiscalData(const QString& country, const QString& code)
{
    return country == QLatin1String("IT") && !IsBlank(code) && !IsValidFiscalCode(code) && !IsItalianVatNumber(code);
}

void CheckItalianFiscalData(FatturaPAWriterState& state, const QString& country, const QString& code)
{
    if (IsWrongItalianFiscalData(country, code))
        AddXmlError(state, QStringLiteral("Dati Fiscali errati"));
}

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
