/*
 * Turns the current document into an accounting registration and appends it as fixed-width text
 * records to a journal file and a party file. ComputeAccountingCategorySlots sums the document
 * rows by category, and ProposeAccountingRegistration combines those sums with the document
 * header, the party's data and the accounts read by LoadParametri. AppendAccountingRegistration
 * then checks the registration and writes the strings made by the Build functions. The document
 * header and rows are shared state, so the document must be current before the first two steps
 * run. Amounts travel inside the registration as text and are parsed again when they are checked
 * or written.
 */
#include "printing/accounting_export.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "archive/system_parameters.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "masterdata/category_tables.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Separates the four leading values of a parameter file from its category list. LoadParametri
// compares the whole line, so with another marker the categories of existing files would no longer
// be read.
const QString kParametersMarker = QStringLiteral("VxNxcj");
// Padding written between the leading values and the marker. The reader searches for the marker
// instead of counting these lines, so the number may change as long as it stays below
// kMarkerSearchLimit.
constexpr int kParametersBlankLines = 60;
constexpr int kMarkerSearchLimit = 1001;

// Shared personalisation lines of the company's accounting data.
constexpr int kCompanyCodeLine = 64;
constexpr int kCompanyFiscalCodeLine = 65;
constexpr int kCompanyVatNumberLine = 66;
constexpr int kActivityCodeLine = 67;
constexpr int kLinkCategoryLine = 68;
constexpr int kFixedAccountLengthLine = 69;

QString textOrDefault(const QString& text, const QString& fallback)
{
    return IsBlank(text) ? fallback : text;
}

// Blank text counts as zero and does not reach the parser.
double amountOf(const QString& text)
{
    return IsBlank(text) ? 0 : ParseNumberOrWarn(text, AmountFormatCode);
}

// Formats with the same code that amountOf parses with; the two must change together, because
// amounts go back and forth between them.
QString amountText(double value)
{
    return FormatNumber(AmountFormatCode, true, value);
}

}  // namespace

// Gathers the fixed texts and codes that differ between sales and purchases. Which account goes to
// dare and which to avere is decided later, in ProposeAccountingRegistration, from the sales flag.
AccountingExportSide AccountingSide(bool sales)
{
    AccountingExportSide s;
    s.sales = sales;
    s.partyLabel = sales ? QStringLiteral("Cliente") : QStringLiteral("Fornitore");
    s.descriptionPrefix = sales ? QStringLiteral("Fattura di vendita") : QStringLiteral("Fattura di acquisto");
    s.partyKind = sales ? QStringLiteral("C") : QStringLiteral("F");
    s.sideDigit = sales ? QStringLiteral("2") : QStringLiteral("1");
    s.kindCode = sales ? QStringLiteral("FV") : QStringLiteral("FA");
    s.parameterFile = sales ? QStringLiteral("Par_Cli.dat") : QStringLiteral("Par_For.dat");
    return s;
}

QString AccountingMovementCode(const AccountingExportParameterSet& p)
{
    return textOrDefault(p.movementCode, QStringLiteral("3"));
}

// The party code is appended directly to this prefix, so the separator must be part of it: "03/"
// and code "123" give the account "03/123".
QString AccountingPartyAccountPrefix(const AccountingExportParameterSet& p)
{
    return textOrDefault(p.partyAccountPrefix, QStringLiteral("03/"));
}

QString AccountingVatAccount(const AccountingExportParameterSet& p)
{
    return textOrDefault(p.vatAccount, QStringLiteral("02/10/001"));
}

QString AccountingVatAccountDescription(const AccountingExportParameterSet& p)
{
    return textOrDefault(p.vatAccountDescription, QStringLiteral("Iva Vendite"));
}

QString AccountingParameterFilePath(const AccountingExportSide& side)
{
    return BuildFilePath(ArchiveRootFolder, side.parameterFile);
}

// Reads by position: four values, then a search for the marker, then two lines per category. A
// file that cannot be opened gives an unfilled set, and the accessors above replace blank values
// with their defaults.
AccountingExportParameterSet LoadParametri(const QString& path)
{
    AccountingExportParameterSet p;
    TextFile file;
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QStringLiteral("LoadParametri"));
        return p;
    }
    p.movementCode = TrimControlChars(file.ReadLine());
    p.partyAccountPrefix = TrimControlChars(file.ReadLine());
    p.vatAccount = TrimControlChars(file.ReadLine());
    p.vatAccountDescription = TrimControlChars(file.ReadLine());
    bool marker = false;
    // The limit stops the search in a long file that has no marker. In that case the category
    // arrays keep their initial contents.
    for (int n = 0; n < kMarkerSearchLimit && !file.AtEnd(); ++n) {
        if (file.ReadLine() == kParametersMarker) {
            marker = true;
            break;
        }
    }
    if (marker) {
        // Categories count from 1, so element 0 of both arrays is not filled. A file that ends
        // early leaves the remaining categories as they were.
        for (int c = 1; c <= kAccountingCategoryCount && !file.AtEnd(); ++c) {
            p.categoryAccounts[std::size_t(c)] = file.ReadLine().left(30);
            p.categoryDescriptions[std::size_t(c)] = file.ReadLine().left(50);
        }
    }
    file.Close();
    TakeIOResult();
    return p;
}

bool SalvaParametri(const QString& path, const AccountingExportParameterSet& p)
{
    TextFile file;
    if (!file.OpenRewrite(path)) {
        CheckWriteIOResult(QStringLiteral("SalvaParametri"));
        return false;
    }
    // Control characters are trimmed because one value must stay on one line; a line break inside
    // it would move the values after it.
    for (const QString* value : {&p.movementCode, &p.partyAccountPrefix, &p.vatAccount, &p.vatAccountDescription})
        file.WriteLine(TrimControlChars(*value));
    for (int n = 0; n < kParametersBlankLines; ++n)
        file.WriteLine(QString());
    file.WriteLine(kParametersMarker);
    for (int c = 1; c <= kAccountingCategoryCount; ++c) {
        file.WriteLine(TrimControlChars(p.categoryAccounts[std::size_t(c)]).left(30));
        file.WriteLine(TrimControlChars(p.categoryDescriptions[std::size_t(c)]).left(50));
    }
    // The single writes are not checked one by one; success is judged from the result of Close.
    const bool saved = file.Close();
    CheckWriteIOResult(QStringLiteral("SalvaParametri"));
    return saved;
}

// This accessor and those below return references into the shared personalisation lines, so
// assigning to the result changes the shared value.
QString& AccountingCompanyCode()
{
    return SharedPersonalisationText(kCompanyCodeLine);
}

QString& AccountingCompanyFiscalCode()
{
    return SharedPersonalisationText(kCompanyFiscalCodeLine);
}

QString& AccountingCompanyVatNumber()
{
    return SharedPersonalisationText(kCompanyVatNumberLine);
}

QString& AccountingActivityCode()
{
    return SharedPersonalisationText(kActivityCodeLine);
}

bool& AccountingLinkArticleCategory()
{
    return SharedPersonalisationFlag(kLinkCategoryLine);
}

int& AccountingFixedAccountLength()
{
    return SharedPersonalisationInteger(kFixedAccountLengthLine);
}

// The values are matched to the members of AccountingCompanyData by position. They are all
// strings, so a swapped pair would still compile.
AccountingCompanyData CurrentAccountingCompany()
{
    return {AccountingCompanyCode(), AccountingCompanyFiscalCode(), AccountingCompanyVatNumber(),
            AccountingActivityCode()};
}

// Trims, pads on the right with spaces and cuts what is too long. For width 4, "AB" becomes "AB"
// plus two spaces and "ABCDE" becomes "ABCD", so the field has the exact width for any text.
QString AccountingTextField(const QString& text, int width)
{
    return text.trimmed().leftJustified(width, u' ', true);
}

// Pads on the left with zeros: "42" at width 5 gives "00042". Longer text loses its last
// characters, so "123456" would become "12345", a different number; AccountingRegistrationMisfits
// refuses such values before they are written.
QString AccountingZeroField(const QString& text, int width)
{
    return text.rightJustified(width, u'0').left(width);
}

// Day, month and year without separators: 5 March 2024 gives "05032024", and an invalid date gives
// eight zeros. The year is not padded, so the field is eight wide only for four-digit years, which
// AccountingRegistrationMisfits requires.
QString AccountingDateField(const QDate& date)
{
    if (!date.isValid())
        return QString(8, u'0');
    return QString::number(date.day()).rightJustified(2, u'0') + QString::number(date.month()).rightJustified(2, u'0')
           + QString::number(date.year());
}

// Rounds to cents just as AccountingAmountField does, so that both agree on amounts near the
// limit. Infinite values and NaN do not fit.
bool AccountingAmountFits(double amount)
{
    // Compared before any conversion to an integer, which a huge amount would overflow.
    return std::isfinite(amount) && std::round(std::fabs(amount) * 100) < double(kAccountingAmountCentsLimit);
}

// Writes twelve whole digits, a comma, two decimals and a trailing sign, 16 characters in total:
// -12.5 becomes "000000000012,50-".
QString AccountingAmountField(double amount)
{
    // An amount that does not fit fills the field with asterisks, which keeps the later fields in
    // place and cannot be read as a number.
    if (!AccountingAmountFits(amount))
        return QString(kAccountingAmountWidth, u'*');
    // Rounded to cents first, so that 999.999 becomes 1000,00 rather than 999 with 100 cents.
    const qint64 cents = std::llround(std::fabs(amount) * 100);
    const QString whole = QString::number(cents / 100).rightJustified(12, u'0');
    const QString fraction = QString::number(cents % 100).rightJustified(2, u'0');
    // The sign depends on the rounded cents as well, so -0.001 is written as zero with "+".
    return whole + u',' + fraction + (amount < 0 && cents != 0 ? u'-' : u'+');
}

QString AccountingProgramIdentifier()
{
    return QStringLiteral("ZEL-10");
}

// Fields have no separators, so a field's position follows from the widths before it: 1 + 20 + 2 +
// 1 + 4 + 4 characters put the fiscal code at character 33. With valid dates and amounts that fit,
// the record is 1010 characters long. Changing one width moves all later fields.
QString BuildAccountingHeaderRecord(const AccountingExportSide& side, const AccountingCompanyData& company,
                                    const AccountingRegistration& r)
{
    const QString year = r.documentDate.isValid() ? QString::number(r.documentDate.year()) : QString();
    QString t = QStringLiteral("T");
    t += AccountingTextField(AccountingProgramIdentifier(), 20);
    t += side.kindCode;
    t += u' ';
    t += AccountingZeroField(year, 4);
    t += AccountingZeroField(company.code, 4);
    t += AccountingTextField(company.fiscalCode, 16);
    t += AccountingTextField(company.vatNumber, 20);
    t += AccountingTextField(r.movementCode, 30);
    t += AccountingTextField(r.description, 40);
    // The description is written twice, 40 characters wide and then as a short form of its first
    // 20.
    t += AccountingTextField(r.description.left(20), 20);
    t += AccountingDateField(r.documentDate);
    t += AccountingDateField(r.vatDate);
    t += AccountingDateField(r.registrationDate);
    t += AccountingTextField(r.originalNumber, 30);
    t += QString(30, u' ');
    // Trimmed before padding, because a leading space would count towards the width and end up
    // among the zeros.
    t += AccountingZeroField(r.protocolNumber.trimmed(), 5);
    t += u'0';
    t += side.partyKind;
    t += AccountingTextField(r.partyCode, 30);
    t += AccountingTextField(r.partyName, 40);
    t += AccountingTextField(r.fiscalCode, 16);
    t += AccountingTextField(r.vatNumber, 20);
    t += AccountingAmountField(amountOf(r.documentTotal));
    t += AccountingAmountField(amountOf(r.linesTotal));
    t += u'3';
    t += QString(16, u' ');
    t += AccountingAmountField(0);
    t += AccountingAmountField(0);
    t += QString(200, u' ');
    t += year;
    // The movement code, dates, protocol and document total appear a second time from here on.
    // Both copies come from the same registration and so agree.
    t += AccountingTextField(r.movementCode, 30);
    t += AccountingDateField(r.documentDate);
    t += AccountingDateField(r.vatDate);
    t += AccountingDateField(r.registrationDate);
    t += QString(30, u' ');
    t += AccountingZeroField(r.protocolNumber.trimmed(), 5);
    t += u'0';
    t += AccountingAmountField(amountOf(r.documentTotal));
    t += u'3';
    t += AccountingTextField(company.activityCode, 5);
    t += side.sideDigit;
    t += QStringLiteral("0000");
    t += QStringLiteral("00");
    t += QStringLiteral("00");
    t += QString(249, u' ');
    return t;
}

// Gives one record of 179 characters for each line that has an account in dare or avere. A line
// with neither is skipped even if it has an amount.
QStringList BuildAccountingMovementRecords(const AccountingExportSide& side, const AccountingRegistration& r)
{
    QStringList records;
    for (int l = 0; l < kAccountingLineCount; ++l) {
        const AccountingLine& line = r.lines[std::size_t(l)];
        if (IsBlank(line.dare) && IsBlank(line.avere))
            continue;
        // Dare wins when both accounts are filled; avere is used only if dare is blank.
        const bool dare = !IsBlank(line.dare);
        QString m = QStringLiteral("M");
        m += l == 0 ? side.partyKind : QStringLiteral("G");
        m += AccountingTextField(dare ? line.dare : line.avere, 30);
        m += AccountingTextField(r.partyCode, 30);
        m += AccountingTextField(line.accountDescription, 50);
        m += dare ? u'D' : u'A';
        m += AccountingAmountField(amountOf(line.amount));
        m += AccountingTextField(line.movementDescription, 50);
        records << m;
    }
    return records;
}

// Gives one record of 150 characters per VAT bucket. A bucket is skipped only when taxable amount
// and code are both blank; with one of them present, a blank amount is written as zero.
QStringList BuildAccountingVatRecords(const AccountingRegistration& r)
{
    QStringList records;
    for (const AccountingVatBucket& b : r.vat) {
        if (IsBlank(b.taxable) && IsBlank(b.code))
            continue;
        QString i = QStringLiteral("I");
        i += AccountingAmountField(amountOf(b.taxable));
        i += AccountingTextField(b.code, 30);
        i += AccountingTextField(b.description, 40);
        i += AccountingAmountField(amountOf(b.tax));
        i += u' ';
        i += QStringLiteral("00000,00");
        i += QStringLiteral("00000,00");
        i += QString(30, u' ');
        records << i;
    }
    return records;
}

// One record of 647 characters with the party's data. It goes to the party file, not the journal,
// and one is written for every exported registration.
QString BuildAccountingPartyRecord(const AccountingRegistration& r)
{
    QString p = AccountingTextField(AccountingProgramIdentifier(), 20);
    p += AccountingTextField(r.partyCode, 30);
    p += AccountingTextField(r.partyName, 30);
    p += AccountingTextField(r.address, 30);
    p += AccountingTextField(r.city, 25);
    p += AccountingTextField(r.province, 2);
    p += AccountingZeroField(r.postalCode.trimmed(), 5);
    p += AccountingTextField(r.fiscalCode, 16);
    p += AccountingTextField(r.vatNumber, 20);
    // The clamp keeps this a single digit, so the flags after it stay in place: 0 is written as 1
    // and 9 as 6.
    p += QString::number(std::clamp(r.subjectType, 1, 6));
    p += r.withholding ? u'X' : u' ';
    p += r.dl335 ? u'X' : u' ';
    p += r.otherPension ? u'X' : u' ';
    p += QString(465, u' ');
    return p;
}

// Slots 0 to 3 go to the first four different categories in order of arrival, and slot 4 collects
// the rest. A negative category marks a free slot.
void AddToAccountingCategorySlots(AccountingCategorySlots& categorySlots, int category, double amount, bool linkCategories)
{
    // A zero amount must not occupy one of the few slots.
    if (IsZero(amount))
        return;
    // Keeps the category usable as an index into the account arrays: 0 becomes 1, and a number
    // above the last category becomes the last.
    category = std::clamp(category, 1, kAccountingCategoryCount);
    // Without the link to article categories the whole amount goes to slot 0 under category 1.
    if (!linkCategories) {
        categorySlots[0].category = 1;
        categorySlots[0].sum += amount;
        return;
    }
    for (int s = 0; s < 4; ++s) {
        AccountingCategorySlot& slot = categorySlots[std::size_t(s)];
        if (slot.category < 0 || slot.category == category) {
            slot.category = category;
            slot.sum += amount;
            return;
        }
    }
    // From the fifth category on, amounts share this slot, so none is lost. After 7, 2, 9 and 4
    // have filled the first four, amounts for 5 and then 6 are summed here under category 6, the
    // last one added.
    categorySlots[4].category = category;
    categorySlots[4].sum += amount;
}

// Walks the rows of the current document and adds each row's net amount to the slot of its
// category. The result is the input for the category lines in ProposeAccountingRegistration.
AccountingCategorySlots ComputeAccountingCategorySlots(bool sales, bool linkCategories)
{
    AccountingCategorySlots categorySlots;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The header discounts apply to the whole document, so they become one multiplier for all
    // rows; it stays 1 when the setting is off.
    const double headerFactor =
        AddHeaderDiscountsToRowDiscounts ? GetDiscountFactor(h.ScontoPerc1, h.SCONTO2PERC, h.SCONTO3PERC) : 1;
    const bool vatIncluded = SidePricesIncludeVat(sales);
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        // Must stay ahead of the read of Importo3 on the next line.
        ComputeRowAmount(*row);
        double amount = row->Importo3 * headerFactor;
        // With VAT included in the prices, the tax is divided out using the row's own rate: with a
        // factor of 1.22, 122 becomes 100.
        if (vatIncluded)
            amount /= PercentToFactor(row->REC.IVA3);
        AddToAccountingCategorySlots(categorySlots, row->REC.CodProd0, amount, linkCategories);
    }
    return categorySlots;
}

AccountingRegistration ProposeAccountingRegistration(const AccountingExportSide& side,
                                                     const AccountingExportParameterSet& parameters,
                                                     RecArchivio* archive, const ELEM* party,
                                                     const AccountingCategorySlots& categorySlots)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    AccountingRegistration r;
    // Reads one of the party's predefined values by number; without an archive or a party the
    // result is empty.
    const auto role = [&](int n) {
        return archive && party ? GetElementPredefinedValue(archive, party, n).trimmed() : QString();
    };
    r.partyCode = role(8);
    r.partyName = role(1);
    r.movementCode = AccountingMovementCode(parameters);
    r.description = side.descriptionPrefix + u' ' + r.partyName;
    // QDate rejects impossible dates, such as an unfilled 0/0/0 or 31 February, and the current
    // date is then used for all three dates.
    const QDate date(h.DAA, h.DMM, h.DGG);
    r.documentDate = r.vatDate = r.registrationDate = date.isValid() ? date : QDate::currentDate();
    r.originalNumber = r.protocolNumber = GetDocumentNumberText();
    // The numbers stored in the document take precedence; the party's own data fill in when those
    // are blank.
    r.vatNumber = IsBlank(h.PartitaIva) ? role(9) : h.PartitaIva.trimmed();
    r.fiscalCode = IsBlank(h.CodiceFisc) ? role(10) : h.CodiceFisc.trimmed();
    r.address = h.DestFattInd.left(30);
    r.city = h.DestFattCit.left(25);
    r.province = h.Prov;
    r.postalCode = h.Cap;
    r.documentTotal = amountText(h.TOT_FATTURA);
    double taxable = 0, tax = 0;
    for (int b = 0; b < kAccountingVatBucketCount; ++b) {
        AccountingVatBucket& v = r.vat[std::size_t(b)];
        const double rate = h.ALQ_IVA[std::size_t(b)];
        v.taxable = amountText(h.TOTALI_IMP[std::size_t(b)]);
        v.code = GetVatCodeLabel(rate);
        v.rate = rate > 0 ? FormatNumber(10, false, rate) : QString();
        // The same figure goes into the bucket's text and into the sum for the VAT line, so the
        // line's amount matches the buckets.
        const double bucketTax = GetVatBucketTaxWithCentFix(b);
        v.tax = amountText(bucketTax);
        v.description = IsBlank(v.code) && IsBlank(v.rate) ? QString() : GetVatCodeDescription(rate);
        taxable += h.TOTALI_IMP[std::size_t(b)];
        tax += bucketTax;
    }
    r.linesTotal = r.documentTotal;
    AccountingLine& partyLine = r.lines[0];
    (side.sales ? partyLine.dare : partyLine.avere) = AccountingPartyAccountPrefix(parameters) + r.partyCode;
    partyLine.accountDescription = r.partyName;
    partyLine.amount = r.documentTotal;
    partyLine.movementDescription = r.description;
    // Holds the tax of all buckets together; the split by rate is found only in the VAT records.
    AccountingLine& vatLine = r.lines[1];
    (side.sales ? vatLine.avere : vatLine.dare) = AccountingVatAccount(parameters);
    vatLine.accountDescription = AccountingVatAccountDescription(parameters);
    vatLine.amount = amountText(tax);
    vatLine.movementDescription = r.description;
    for (int s = 0; s < 5; ++s) {
        const AccountingCategorySlot& slot = categorySlots[std::size_t(s)];
        // Skips unused slots, and also categories whose amounts cancel out to zero.
        if (IsZero(slot.sum) || slot.category < 1)
            continue;
        AccountingLine& line = r.lines[std::size_t(s + 2)];
        (side.sales ? line.avere : line.dare) = parameters.categoryAccounts[std::size_t(slot.category)];
        QString description = parameters.categoryDescriptions[std::size_t(slot.category)];
        if (IsBlank(description))
            description = FormatCategoryEntry(2, slot.category, 2);
        line.accountDescription = description;
        line.amount = amountText(slot.sum);
        line.movementDescription = r.description;
    }
    (void)taxable;
    return r;
}

// Returns document total minus taxable amounts minus tax, or an empty string when they balance. A
// total of 122 with 100 taxable and 22 tax gives an empty string; a total of 123 gives a
// difference of 1. It works on the registration's texts, so it reflects changes made to them after
// the proposal.
QString AccountingImbalanceText(const AccountingRegistration& r)
{
    double taxable = 0, tax = 0;
    for (const AccountingVatBucket& v : r.vat) {
        taxable += amountOf(v.taxable);
        tax += amountOf(v.tax);
    }
    const double imbalance = amountOf(r.documentTotal) - taxable - tax;
    return IsNonZero(imbalance) ? FormatNumber(AmountFormatCode, false, imbalance) : QString();
}

// Collects every value that does not fit instead of stopping at the first, so that one message can
// name them all. Plain text fields are not checked, because AccountingTextField cuts them without
// moving the others.
QStringList AccountingRegistrationMisfits(const AccountingRegistration& r, const AccountingCompanyData& company)
{
    QStringList misfits;
    const auto amount = [&](const QString& name, const QString& text) {
        if (!AccountingAmountFits(amountOf(text)))
            misfits << name + QStringLiteral(" \"") + text.trimmed() + QStringLiteral("\" (al massimo 12 cifre intere)");
    };
    const auto digits = [&](const QString& name, const QString& text, int width) {
        if (text.trimmed().size() > width)
            misfits << name + QStringLiteral(" \"") + text.trimmed() + QStringLiteral("\" (al massimo ") +
                           QString::number(width) + QStringLiteral(" caratteri)");
    };
    digits(QStringLiteral("Codice ditta"), company.code, 4);
    digits(QStringLiteral("Protocollo"), r.protocolNumber, 5);
    digits(QStringLiteral("CAP"), r.postalCode, 5);
    // Invalid dates pass because they are written as eight zeros. A year such as 999 would give
    // seven characters and shift the record.
    for (const QDate& date : {r.documentDate, r.vatDate, r.registrationDate})
        if (date.isValid() && (date.year() < 1000 || date.year() > 9999))
            misfits << QStringLiteral("Data \"") + date.toString(QStringLiteral("dd/MM/yyyy")) +
                           QStringLiteral("\" (anno di 4 cifre)");
    amount(QStringLiteral("Totale documento"), r.documentTotal);
    amount(QStringLiteral("Totale righe"), r.linesTotal);
    for (int l = 0; l < kAccountingLineCount; ++l) {
        const AccountingLine& line = r.lines[std::size_t(l)];
        // Same condition as in BuildAccountingMovementRecords: only lines that will be written can
        // block the export. Keep the two in step.
        if (!IsBlank(line.dare) || !IsBlank(line.avere))
            amount(QStringLiteral("Importo della riga %1").arg(l + 1), line.amount);
    }
    for (std::size_t v = 0; v < r.vat.size(); ++v) {
        const AccountingVatBucket& b = r.vat[v];
        // Mirrors the skip rule of BuildAccountingVatRecords, so an unused bucket is not checked.
        if (IsBlank(b.taxable) && IsBlank(b.code))
            continue;
        amount(QStringLiteral("Imponibile IVA %1").arg(v + 1), b.taxable);
        amount(QStringLiteral("Imposta IVA %1").arg(v + 1), b.tax);
    }
    return misfits;
}

// A blank folder means the data folder. The file name is fixed, so registrations exported to the
// same folder accumulate in one file.
QString AccountingJournalFilePath(const QString& folder)
{
    return BuildFilePath(IsBlank(folder) ? DataFolder : ResolveFolderOrDataFolder(folder), QStringLiteral("IMPMGX.txt"));
}

QString AccountingPartyFilePath(const QString& folder)
{
    return BuildFilePath(IsBlank(folder) ? DataFolder : ResolveFolderOrDataFolder(folder), QStringLiteral("IMPCFMGX.txt"));
}

namespace {

// Opens for appending, creating the file when it does not exist; three attempts.
bool openForAppend(TextFile& file, const QString& path)
{
    // The error is shown after each failed attempt, before the next one starts, so a path that
    // stays unavailable shows it three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (file.OpenAppendOrCreate(path)) {
            TakeIOResult();
            return true;
        }
        TakeIOResult();
        ShowErrorWithDetail(QStringLiteral("scrittura su "), path);
    }
    return false;
}

}  // namespace

bool AppendAccountingRegistration(const AccountingExportSide& side, const AccountingRegistration& r,
                                  const QString& folder)
{
    const QString journalPath = AccountingJournalFilePath(folder);
    const QString partyPath = AccountingPartyFilePath(folder);
    // A value its field cannot hold would shift every field after it, or be cut to another number:
    // the registration is written whole or not at all.
    if (const QStringList misfits = AccountingRegistrationMisfits(r, CurrentAccountingCompany()); !misfits.isEmpty()) {
        ShowError(QStringLiteral("Registrazione non esportata: i valori seguenti non entrano nei campi del tracciato: ") +
                  misfits.join(QStringLiteral("; ")));
        return false;
    }
    TextFile journal;
    if (!openForAppend(journal, journalPath))
        return false;
    TextFile party;
    // Both files are opened before anything is written, so a party file that cannot be opened
    // leaves no records in the journal.
    if (!openForAppend(party, partyPath)) {
        journal.Close();
        TakeIOResult();
        return false;
    }
    // The header record comes first, followed by its movement records and then its VAT records.
    // They carry no registration number, so this order is what ties them to their header.
    journal.WriteLine(BuildAccountingHeaderRecord(side, CurrentAccountingCompany(), r));
    for (const QString& record : BuildAccountingMovementRecords(side, r))
        journal.WriteLine(record);
    for (const QString& record : BuildAccountingVatRecords(r))
        journal.WriteLine(record);
    party.WriteLine(BuildAccountingPartyRecord(r));
    const bool journalWritten = journal.Close();
    TakeIOResult();
    // Both files are closed before either result is reported, so a failure on the journal does not
    // leave the party file open.
    const bool partyWritten = party.Close();
    TakeIOResult();
    if (!journalWritten)
        ShowErrorWithDetail(QStringLiteral("scrittura su "), journalPath);
    if (!partyWritten)
        ShowErrorWithDetail(QStringLiteral("scrittura su "), partyPath);
    return journalWritten && partyWritten;
}

}  // namespace zel
