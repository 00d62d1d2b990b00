// The archive-wide generators and tests of code_checks.h: automatic codes and barcodes, duplicate keys.

#include "archive/code_checks.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_values.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <algorithm>

namespace zel {

namespace {

bool IsArchiveField(const RecArchivio* archive, int n)
{
    return n >= 1 && n <= archive->Arita;
}

// Uniqueness of VAT number and fiscal code: the fields with these numbers.
constexpr int kVatNumberField = 9;
constexpr int kFiscalCodeField = 10;

QString KeyOfElement(const RecArchivio* archive, const ELEM* element)
{
    if (archive->DAT.ContrDuplPivaCodFiscOk) {
        const QString vat = TrimUpperCase(GetElementFieldText(archive, element, kVatNumberField));
        const QString fiscal = TrimUpperCase(GetElementFieldText(archive, element, kFiscalCodeField));
        // The value given to ExistsDuplicateKeyValue must be joined the same way: 123 and 123 give
        // 123, while 123 and ABC give 123ABC.
        return vat == fiscal ? vat : vat + fiscal;
    }
    return TrimUpperCase(GetElementFieldText(archive, element, archive->DAT.CAMPO_EL_CONTR));
}

}  // namespace

bool NextAutomaticBarcode(RecArchivio* archive, double& lastBarcode)
{
    if (!archive || !archive->DAT.InsCodBarAutoOk || !IsArchiveField(archive, archive->DAT.NumCCodBarAuto))
        return false;
    // The top value of each length is left out: 99999998 may still move to 99999999, but 99999999
    // would grow to nine digits.
    const bool eightDigits = lastBarcode >= 10000000.0 && lastBarcode < 99999999.0;
    const bool thirteenDigits = lastBarcode >= 1e12 && lastBarcode < 9999999999999.0;
    if (!eightDigits && !thirteenDigits)
        return false;
    // Another station may have given barcodes since: a caller passing the archive's own
    // UltimoCodBar then starts from the last one given.
    if (MultiUserMode)
        LoadDatiArchMulti(archive);
    NextValidEanNumber(lastBarcode);
    // Near the top of a length the walk can run into longer numbers and use up its 100 steps, so
    // the result is tested again. lastBarcode has moved even when this gives false.
    return IsValidEanNumber(lastBarcode);
}

double NextAutomaticCode(RecArchivio* archive, int maxDigits)
{
    if (!archive || !IsArchiveField(archive, archive->DAT.NUMC_CODICE_AUT))
        return 0;
    if (maxDigits < 2 || maxDigits > 8)
        maxDigits = 12;
    double highest = 0;
    for (ELEM& element : archive->Elements) {
        // NumCodAuto caches the parsed number, and the field text is read only while it is 0 or
        // less. A code changed later therefore counts here only once NumCodAuto is changed too.
        if (element.NumCodAuto <= 0) {
            const QString digits =
                LeadingDigitsOnly(GetElementFieldText(archive, &element, archive->DAT.NUMC_CODICE_AUT));
            // A longer code is not parsed and falls to 1 below, so it cannot push the sequence up:
            // 7, 12 and 123456789 with maxDigits 8 give 13.
            if (digits.size() <= maxDigits)
                ParseNumber(digits, element.NumCodAuto, 1);
            if (element.NumCodAuto <= 0)
                element.NumCodAuto = 1;
        }
        highest = std::max(highest, element.NumCodAuto);
    }
    return highest + 1;
}

bool ExistsDuplicateKeyValue(const RecArchivio* archive, const QString& value, const ELEM* except)
{
    const QString key = TrimUpperCase(value);
    if (!archive || key.isEmpty())
        return false;
    if (!archive->DAT.ContrDuplPivaCodFiscOk && !IsArchiveField(archive, archive->DAT.CAMPO_EL_CONTR))
        return false;
    // Elements are told apart by address, so except must point into archive->Elements; a copy
    // would leave the element to be found as its own duplicate.
    for (const ELEM& element : archive->Elements)
        if (&element != except && KeyOfElement(archive, &element) == key)
            return true;
    return false;
}

}  // namespace zel
