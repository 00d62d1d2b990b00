#pragma once

// The element rules of the FatturaPA writer. The XML is built as text lines, not through an XML
// library: every value is folded to Basic Latin and Latin-1, escaped, trimmed and checked against the
// (min, max) length of its element, and every problem becomes a line of the run's error list while
// the run goes on, so that one run reports everything wrong with a document.

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace zel {

// One run of the writer.
struct FatturaPAWriterState {
    QStringList xmlLines;
    QStringList errorLines;
    int errorCount = 0;
    // The section of the block opened last; a closing line does not restore the previous one.
    QString currentSection;
    bool naturaWritten = false;
    int lineNumber = 0;
    // The document row being written (1 for the first row of the list), which messages name; 0
    // outside the rows.
    int documentRow = 0;
    double fallbackVatRate = 0;
    double unitPrice = 0;
    double lineTotal = 0;
    // The header discounts carried into every detail line, as percentages and as one factor.
    std::vector<double> headerDiscounts;
    double headerDiscountFactor = 1;
    // The sum of the written PrezzoTotale of each VAT code, in the order the codes first appear.
    std::vector<std::pair<double, double>> lineSums;
    // The codes of the taxed detail rows, which the document's totals must keep.
    std::vector<double> taxedRowCodes;
    // The VAT table's descriptions read in this run: every line and summary asks for one.
    std::map<double, QString> vatDescriptions;
};

void AddXmlLine(FatturaPAWriterState& state, int indent, const QString& text);
void OpenXmlSection(FatturaPAWriterState& state, int indent, const QString& line, const QString& section);
// count -> section - message
void AddXmlError(FatturaPAWriterState& state, const QString& message);
// Attenzione! -> section - message; not counted.
void AddXmlWarning(FatturaPAWriterState& state, const QString& message);
// message -> tag (value) [min...max]
void AddXmlValueError(FatturaPAWriterState& state, const QString& message, const QString& tag, const QString& value,
                      int min, int max);

// à a', è é e', ì i, ò o', ù u', capitals alike (À A'); the other characters of Basic Latin and
// Latin-1, which the schema takes, as they are, controls as blanks; any other character as its plain
// text ("€" EUR, typographic quotes and dashes, "..." for the ellipsis, a letter without its accent),
// a blank when it has none (the writers warn of those, naming where they stood).
QString FoldAccentedVowels(const QString& text);
// The characters of the text that the file cannot carry, which the folding turns into blanks: each
// once, in their order; empty when every character is carried.
QString CharactersNotCarried(const QString& text);
// The postcode of a party outside Italy: its own when it has the five digits the schema takes, else
// "00000" as the exchange system asks.
QString ForeignPostcode(const QString& postcode);
// "&" first, then "<" and ">".
QString EscapeXmlText(const QString& text);
// Cleans the value in place and checks its length (counting the escaped text); an empty value is
// never checked. Characters the file cannot carry are named in a warning with the element (and the
// document row, inside a row), since the cleaning writes them as blanks.
void CheckXmlValueLength(FatturaPAWriterState& state, const QString& tag, QString& value, int min, int max);
// The first max characters of a cleaned value, never cutting inside an entity.
QString CutXmlValue(const QString& value, int max);
// An empty value is "Dato obbligatorio -> " + tag and an empty element.
void WriteMandatoryXmlElement(FatturaPAWriterState& state, int indent, const QString& tag, QString value, int min,
                              int max);
// Nothing for an empty value.
void WriteOptionalXmlElement(FatturaPAWriterState& state, int indent, const QString& tag, QString value, int min,
                             int max);

// FormatNumber without thousands separators, blanks removed and "." as the decimal mark. The codes
// used: 0 integer, 12 two decimals, 32 two to eight decimals.
QString FormatFatturaPANumber(int formatCode, bool blankIfZero, double value);
// Two decimals; a value outside 0..100 is an error showing the text.
QString CheckXmlPercent(FatturaPAWriterState& state, bool blankIfZero, double value);
// "yyyy-mm-dd"; empty for a blank or invalid date.
QString FormatFatturaPADate(const QString& dateText);
// A date element from a date text: a blank text is a missing value (mandatory: "Dato obbligatorio",
// optional: nothing); a text that is no real day ("31/02/2026") is the error "Data inesistente"
// naming the element and the text, and no date is written for it (a mandatory element is written
// empty, as for a missing value).
void WriteXmlDateElement(FatturaPAWriterState& state, int indent, const QString& tag, const QString& dateText,
                         bool mandatory);
// An optional date and time element (DataOraRitiro, DataOraConsegna): nothing for a blank date; a
// date that is no real day, or an hour above 23 or a minute above 59, is an error naming the element.
void WriteXmlDateTimeElement(FatturaPAWriterState& state, int indent, const QString& tag, const QString& dateText,
                             const QString& hourText, const QString& minuteText);
// "yyyy-mm-ddThh:mm:00", with "Z" in version 1.0; empty for a blank date.
QString FormatXmlDateTime(const QString& dateText, const QString& hourText, const QString& minuteText);
// 0 and "Valore numerico errato" when the text is not a number.
double ParseXmlNumber(FatturaPAWriterState& state, const QString& text);
// The first n characters of a choice item, trimmed: "TD01    fattura" and 4 give "TD01".
QString XmlChoiceCode(const QString& choiceText, int n);
// The first value for version 1.0, the second for later versions.
QString FatturaPAGenerationValue(const QString& version10Value, const QString& laterValue);
// "Dati Fiscali errati" for an Italian code that is neither a fiscal code nor a VAT number.
bool IsWrongItalianFiscalData(const QString& country, const QString& code);
void CheckItalianFiscalData(FatturaPAWriterState& state, const QString& country, const QString& code);
// Empties the name fields that the kind of party does not use and reports the missing ones.
void CheckPartyNameFields(FatturaPAWriterState& state, bool naturalPerson, QString& firstName, QString& surname,
                          QString& companyName, const QString& partyWords);

}  // namespace zel
