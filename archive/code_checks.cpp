/*
 * Checks and builds master-data values from their text or number alone, without reading an archive
 * or keeping state between calls. VAT numbers, fiscal codes and EAN barcodes end in a check
 * character computed from the ones before it, while the program's own codes carry their check
 * letter in front. CheckLetterOf serves both the making and the testing of those codes, so the two
 * stay in step. The region lookup walks a constant table and takes the first row that fits.
 */
#include "archive/code_checks.h"

#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace zel {

namespace {

// A plain range test, so accented and non-Latin letters do not count as a country prefix.
bool IsUpperAsciiLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// The check letter of a trimmed text; none when it cannot be computed.
std::optional<QChar> CheckLetterOf(const QString& trimmed)
{
    if (trimmed.isEmpty())
        return std::nullopt;
    int sum = 0;
    if (!FiscalCodeCheckSum(trimmed, true, sum))
        return std::nullopt;
    // The remainder keeps the sum's sign, so a negative sum gives a character below 'A'.
    return QChar(u'A' + sum % 26);
}

// Both letter texts are sets of single characters, not whole codes: the row {"KL", "IU"} fits LI
// and LU, and {"R", "IM"} fits RI and RM.
struct RegionRow {
    const char* firstLetters;
    const char* secondLetters;
    const char* region;
};

// The first character of a province code picks the rows, the second the region.
constexpr RegionRow kRegionRows[] = {
    {"A", "G", "SICILIA"},
    {"A", "LT", "PIEMONTE"},
    {"A", "NP", "MARCHE"},
    {"A", "O", "VALLE D'AOSTA"},
    {"A", "Q", "ABRUZZO"},
    {"A", "R", "TOSCANA"},
    {"A", "V", "CAMPANIA"},
    {"B", "ART", "PUGLIA"},
    {"B", "GS", "LOMBARDIA"},
    {"B", "I", "PIEMONTE"},
    {"B", "L", "VENETO"},
    {"B", "N", "CAMPANIA"},
    {"B", "O", "EMILIA ROMAGNA"},
    {"B", "Z", "TRENTINO ALTO ADIGE"},
    {"C", "AI", "SARDEGNA"},
    {"C", "B", "MOLISE"},
    {"C", "E", "CAMPANIA"},
    {"C", "H", "ABRUZZO"},
    {"C", "LT", "SICILIA"},
    {"C", "N", "PIEMONTE"},
    {"C", "OR", "LOMBARDIA"},
    {"C", "SZ", "CALABRIA"},
    {"EF", "CEO", "EMILIA ROMAGNA"},
    {"EF", "G", "PUGLIA"},
    {"EF", "I", "TOSCANA"},
    {"EF", "M", "MARCHE"},
    {"EF", "N", "SICILIA"},
    {"EF", "R", "LAZIO"},
    {"GI", "EM", "LIGURIA"},
    {"GI", "O", "FRIULI VENEZIA GIULIA"},
    {"GI", "R", "TOSCANA"},
    {"GI", "S", "MOLISE"},
    {"KL", "CO", "LOMBARDIA"},
    {"KL", "E", "PUGLIA"},
    {"KL", "IU", "TOSCANA"},
    {"KL", "R", "CALABRIA"},
    {"KL", "T", "LAZIO"},
    {"M", "BIN", "LOMBARDIA"},
    {"M", "C", "MARCHE"},
    {"M", "E", "SICILIA"},
    {"M", "O", "EMILIA ROMAGNA"},
    {"M", "S", "TOSCANA"},
    {"M", "T", "BASILICATA"},
    {"N", "A", "CAMPANIA"},
    {"N", "O", "PIEMONTE"},
    {"N", "U", "SARDEGNA"},
    {"O", "GRT", "SARDEGNA"},
    {"P", "A", "SICILIA"},
    {"P", "CR", "EMILIA ROMAGNA"},
    {"P", "D", "VENETO"},
    {"P", "E", "ABRUZZO"},
    {"P", "G", "UMBRIA"},
    {"P", "IOT", "TOSCANA"},
    {"P", "N", "FRIULI VENEZIA GIULIA"},
    {"P", "SU", "MARCHE"},
    {"P", "V", "LOMBARDIA"},
    {"P", "Z", "BASILICATA"},
    {"R", "AEN", "EMILIA ROMAGNA"},
    {"R", "C", "CALABRIA"},
    {"R", "G", "SICILIA"},
    {"R", "IM", "LAZIO"},
    {"R", "O", "VENETO"},
    {"S", "A", "CAMPANIA"},
    {"S", "I", "TOSCANA"},
    {"S", "O", "LOMBARDIA"},
    {"S", "PV", "LIGURIA"},
    {"S", "R", "SICILIA"},
    {"S", "SU", "SARDEGNA"},  // SU: Sud Sardegna, the province of 2016
    {"T", "A", "PUGLIA"},
    {"T", "E", "ABRUZZO"},
    {"T", "N", "TRENTINO ALTO ADIGE"},
    {"T", "O", "PIEMONTE"},
    {"T", "P", "SICILIA"},
    {"T", "R", "UMBRIA"},
    {"T", "S", "FRIULI VENEZIA GIULIA"},
    {"T", "V", "VENETO"},
    {"UV", "A", "LOMBARDIA"},
    {"UV", "BC", "PIEMONTE"},
    {"UV", "D", "FRIULI VENEZIA GIULIA"},
    {"UV", "EIR", "VENETO"},
    {"UV", "S", "SARDEGNA"},
    {"UV", "T", "LAZIO"},
    {"UV", "V", "CALABRIA"},
};

bool IsInLetters(QChar c, const char* letters)
{
    // The cast to char keeps only the low byte, so without the limit U+0141 would pass for 'A'.
    // strchr also finds the closing zero of the set, hence the test for 0.
    return c.unicode() < 128 && c.unicode() != 0 && std::strchr(letters, char(c.unicode())) != nullptr;
}

}  // namespace

// --- VAT number ------------------------------------------------------------------------------------------

bool IsValidVatNumber(const QString& text)
{
    QString number = UpperCaseText(RemoveBlanksTrimmed(text));
    bool foreign = false;
    if (number.size() >= 2 && IsUpperAsciiLetter(number.at(0)) && IsUpperAsciiLetter(number.at(1))) {
        // A foreign prefix settles the result on its own; IT is cut off and the rest goes through
        // both Italian tests.
        foreign = number.left(2) != QLatin1String("IT");
        number = number.mid(2);
    }
    return foreign || (IsValidVatDigits(number) && IsValidVatOfficeCode(number));
}

bool IsValidVatDigits(const QString& text)
{
    // A blank passes here, but IsValidVatNumber still refuses it because the office code test
    // wants digits.
    if (IsBlank(text))
        return true;
    // The eleventh character needs no digit test, as it is compared with a computed digit at the
    // end.
    if (text.size() != 11 || !IsAllDigits(text.left(10)))
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int digit = text.at(i).unicode() - u'0';
        if (i % 2 == 1) {  // even positions, counting from 1
            digit *= 2;
            // Taking off 9 equals adding the two digits of the product: 8 doubled is 16, which
            // counts as 7.
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    // For 1234567890 the sum is 25 + 22 = 47, so the check digit is 3. The outer % 10 turns 10
    // into 0 when the sum is a multiple of ten.
    const int check = (10 - sum % 10) % 10;
    return text.at(10) == QChar(u'0' + check);
}

bool IsValidVatOfficeCode(const QString& text)
{
    const QString office = text.mid(7, 3);
    // Texts shorter than eight characters have no office part and fail here.
    if (office.isEmpty() || !IsAllDigits(office))
        return false;
    const int code = office.toInt();
    return (code >= 1 && code <= 100) || code == 120 || code == 121 || code == 888 || code == 999;
}

QString StripVatCountryPrefix(const QString& text)
{
    const QString number = RemoveBlanksTrimmed(text);
    const auto isLetter = [](QChar c) { return IsUpperAsciiLetter(c) || (c >= u'a' && c <= u'z'); };
    // Nothing is upper-cased here, so both cases are accepted: "it 123" gives "123", while "IT
    // 12A" comes back whole, blank included.
    if (number.size() > 2 && isLetter(number.at(0)) && isLetter(number.at(1)) &&
        IsAllDigits(number.mid(2)))
        return number.mid(2);
    return text;
}

// --- Fiscal code ----------------------------------------------------------------------------------------------

QChar ComputeFiscalCodeCheckChar(const QString& text)
{
    if (IsBlank(text) || text.size() < 15)
        return u'*';
    int sum = 0;
    if (!FiscalCodeCheckSum(text.left(15), false, sum))
        return u'*';
    // A sum of 28 leaves 2, which gives 'C'.
    return QChar(u'A' + sum % 26);
}

bool IsValidFiscalCode(const QString& text)
{
    return text.size() == 16 && text.at(15) == ComputeFiscalCodeCheckChar(text);
}

// --- EAN barcodes ----------------------------------------------------------------------------------------------

bool IsValidEan(const QString& text)
{
    const QByteArray code = EncodeWindows1252(text);
    if (code.size() != 8 && code.size() != 13)
        return false;
    // Characters count as their distance from '0' without being tested to be digits.
    const auto count = [&code](int position) {
        return static_cast<unsigned char>(code.at(position - 1)) - '0';
    };
    int sum = 0;
    // Weight 3 falls on the digit next to the check digit and on every second one before it, which
    // means odd positions in EAN-8 and even ones in EAN-13. 12345670 sums to 48 + 12 = 60, check
    // 0; 1234567890128 sums to 26 + 66 = 92, check 8.
    if (code.size() == 8) {
        sum = 3 * (count(1) + count(3) + count(5) + count(7)) + count(2) + count(4) + count(6);
    } else {
        for (int position = 1; position <= 12; ++position)
            sum += position % 2 == 0 ? 3 * count(position) : count(position);
    }
    const int remainder = sum % 10;
    const int check = remainder <= 0 ? remainder : 10 - remainder;
    return count(int(code.size())) == check;
}

bool IsValidEanNumber(double number)
{
    // Beyond this no text could have 13 characters; it also keeps the conversion defined.
    if (!std::isfinite(number) || std::fabs(number) >= 1e15)
        return false;
    return IsValidEan(QString::number(static_cast<qint64>(std::nearbyint(number))));
}

void NextValidEanNumber(double& number)
{
    // The number moves before it is tested, so a valid start is left behind: 12345670 leads to
    // 12345687. The limit ends the walk for numbers whose length fits no EAN.
    for (int step = 0; step < 100; ++step) {
        number += 1;
        if (IsValidEanNumber(number))
            return;
    }
}

// --- Codes with a check letter ---------------------------------------------------------------------------------

QChar ComputeCodeCheckLetter(const QString& text)
{
    return CheckLetterOf(TrimControlChars(text)).value_or(u'*');
}

QString MakeCheckedCodeFromNumber(int number)
{
    // 0 stands for no code; the parsers below likewise give 0 for an empty text.
    if (number == 0)
        return QString();
    const QString digits = QString::number(number);
    return ComputeCodeCheckLetter(digits) + digits;
}

bool HasValidCheckLetter(const QString& text)
{
    const QString code = TrimControlChars(text);
    if (code.isEmpty())
        return true;
    // A rest without a check letter is never valid, even behind a leading '*'.
    const std::optional<QChar> letter = CheckLetterOf(TrimControlChars(code.mid(1)));
    return letter && *letter == code.at(0);
}

int ParseCheckedCodeNumber(const QString& text, bool& errorFlag)
{
    const QString code = TrimControlChars(text);
    // An empty text passes HasValidCheckLetter, so it is tested apart. On a wrong letter errorFlag
    // stays as the caller left it, so a 0 alone does not tell the cause.
    if (code.isEmpty() || !HasValidCheckLetter(code))
        return 0;
    return ParseIntegerFlag(code.mid(1), errorFlag);
}

int CheckedCodeToNumber(const QString& text)
{
    const QString code = TrimControlChars(text);
    if (code.isEmpty() || !HasValidCheckLetter(code))
        return 0;
    return ParseIntegerOrWarn(code.mid(1));
}

// --- Provinces ---------------------------------------------------------------------------------------------------

QString GetRegionOfProvince(const QString& code)
{
    const QString province = UpperCaseText(code);
    // Tested before the table, where EE would match the row {"EF", "CEO"} and come out as EMILIA
    // ROMAGNA.
    if (province == QLatin1String("EE") || province == QLatin1String("ST"))
        return QStringLiteral("STATO ESTERO");
    if (province.size() < 2)
        return QString();
    for (const RegionRow& row : kRegionRows)
        if (IsInLetters(province.at(0), row.firstLetters) && IsInLetters(province.at(1), row.secondLetters))
            return QString::fromLatin1(row.region);
    // A pair that fits no row gives an empty text.
    return QString();
}

}  // namespace zel
