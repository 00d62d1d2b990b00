/*
 * Writes the current document for an accounting program, either as tab-separated lines with a
 * second file for the parties, or as fixed records of 7000 characters. Both forms read the global
 * current header, kind and number, so the document must be loaded before a call. The settings
 * translate document kinds, series, VAT labels and answers into the codes of the target. runState
 * joins the documents of one run: it remembers the parties already written and the text of the
 * exported numbers, so StartAccountingExportRun belongs before the first document. The append
 * argument decides whether a file is continued or started anew.
 */
#include "documents/accounting_export.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "documents/accounting_export_settings.h"

#include <QStringList>

#include <cmath>

namespace zel {

namespace {

constexpr int kDocumentLineFields = 55;
constexpr int kPartyLineFields = 56;
constexpr int kFixedRecordLength = 7000;
// The limit is tested before a number is added, so the text can grow somewhat past it.
constexpr int kNumbersTextLimit = 44;

AccountingExportRunState runState;
const StateResetRegistration resetRun([] { runState = AccountingExportRunState(); });

Rec_TestFatt2v& H()
{
    return CurrentDocumentHeader.REC;
}

// A tab or line break inside a value would split its line.
QString clean(const QString& text)
{
    // Control characters are replaced one for one, so the length of the text doesn't change.
    QString t = text;
    for (QChar& c : t) {
        if (c.unicode() < 32)
            c = u' ';
    }
    return t;
}

QString integerField(qint64 n)
{
    // Zero is written as an empty field; a field that needs a visible "0" is set with a literal
    // instead.
    return n == 0 ? QString() : QString::number(n);
}

QString flagField(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

QString dateField(int day, int month, int year)
{
    // Day 0 means no date. Day 5, month 3 of 2024 gives 05/03/2024.
    if (day == 0)
        return {};
    return QStringLiteral("%1/%2/%3").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

QString amountField(double value)
{
    if (value == 0)
        return {};
    QString text = FormatNumber(10, false, value);
    text.remove(u' ');
    return text;
}

QString textField(const QString& text, int length)
{
    return clean(text).left(length);
}

// One line: every field followed by a tab.
class TabLine {
public:
    // Fields that are not set stay empty but keep their tab, so the position of the others holds.
    explicit TabLine(int count) : fields_(count) {}
    // Field numbers count from 1 and must not exceed the count given to the constructor.
    void set(int field, const QString& value) { fields_[field - 1] = value; }
    QString text() const
    {
        QString line;
        for (const QString& field : fields_)
            line += field + u'\t';
        return line;
    }

private:
    QStringList fields_;
};

bool openExportFile(TextFile& file, const QString& path, bool append)
{
    // The outcome is carried by opened alone; the value of TakeIOResult is not used.
    const bool opened = append ? file.OpenAppendOrCreate(path) : file.OpenRewrite(path);
    TakeIOResult();
    return opened;
}

bool isSales()
{
    return !IsPurchaseDocumentKind(CurrentDocumentKind);
}

QString sideLetter()
{
    return isSales() ? QStringLiteral("V") : QStringLiteral("A");
}

QString documentDescription()
{
    const bool sales = isSales();
    if (H().NotaCreditoOk)
        return sales ? QStringLiteral("Nota di Credito emessa") : QStringLiteral("Nota di Credito su acquisti");
    return sales ? QStringLiteral("Fattura emessa") : QStringLiteral("Fattura acquisti");
}

QString partyKey()
{
    // The key is the VAT number, else the tax code, else the name, in capitals so that a
    // difference of case doesn't write a party twice. It is empty when all three are missing.
    const Rec_TestFatt2v& h = H();
    QString key = h.PartitaIva.trimmed();
    if (key.isEmpty())
        key = h.CodiceFisc.trimmed();
    if (key.isEmpty())
        key = (h.DestFattNom1 + h.DestFattNom2).trimmed();
    return UpperCaseText(key);
}

// --- Fixed records -------------------------------------------------------------------------------------

class FixedRecord {
public:
    // The record starts as blanks, so positions that are not written stay blank.
    FixedRecord() : text_(kFixedRecordLength, u' ') {}
    const QString& text() const { return text_; }

    // Positions count from 1. The value is cut or padded to exactly the width, which keeps the
    // record at its length and the later fields in place: width 32 at position 13 fills 13 to 44.
    void put(int position, int width, const QString& value)
    {
        text_.replace(position - 1, width, value.left(width).leftJustified(width, u' '));
    }
    void right(int position, int width, const QString& value)
    {
        put(position, width, clean(value).trimmed().left(width).rightJustified(width, u' '));
    }
    void left(int position, int width, const QString& value) { put(position, width, clean(value).trimmed()); }
    // "123" in width 5 becomes "00123", and an empty value becomes all zeros, unlike integer() and
    // amount(), which leave blanks for zero. A value that is too long keeps its first characters.
    void zeros(int position, int width, const QString& value)
    {
        put(position, width, clean(value).rightJustified(width, u'0', true));
    }
    void integer(int position, int width, qint64 n)
    {
        if (n != 0)
            put(position, width, QString::number(n).rightJustified(width, u'0', true));
    }
    void date(int position, int day, int month, int year)
    {
        if (day != 0)
            put(position, 8,
                QStringLiteral("%1%2%3").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0')));
    }
    void amount(int position, int width, double value)
    {
        if (value == 0)
            return;
        // Only the digits are kept, so the decimal separator is implied and the format code fixes
        // the decimals. With digits "12345" and width 12, a positive value gives "000000012345"
        // and a negative one "-00000012345": the minus sign takes the first place.
        const QString digits = KeepDigits(FormatNumber(12, false, std::fabs(value)));
        if (value < 0)
            put(position, width, u'-' + digits.rightJustified(width - 1, u'0', true));
        else
            put(position, width, digits.rightJustified(width, u'0', true));
    }

private:
    QString text_;
};

QString kindAccount(bool sales)
{
    const Rec_TestFatt2v& h = H();
    QString code;
    // The credit note is tested first, so it wins over the document type. When the code found has
    // no account, the general "rv" or "ra" account is tried.
    if (h.NotaCreditoOk)
        code = sales ? QStringLiteral("nv") : QStringLiteral("na");
    else if (h.TipoDocForn2 == 2 || h.TipoDocForn2 == 10)
        code = sales ? QStringLiteral("dv") : QStringLiteral("da");
    else
        code = sales ? QStringLiteral("iv") : QStringLiteral("ia");
    QString account = MapAccountingCode(code);
    if (account.isEmpty())
        account = MapAccountingCode(sales ? QStringLiteral("rv") : QStringLiteral("ra"));
    return account;
}

}  // namespace

// The public name refers to the same object, and resets assign into it, so the reference stays
// valid.
AccountingExportRunState& AccountingExportRun = runState;

void StartAccountingExportRun()
{
    runState = AccountingExportRunState();
}

QString MapAccountingCode(const QString& code)
{
    const AccountingExportSettingsSet& s = AccountingExportSettings;
    // Only digits survive, so an account written "10.20.30" becomes "102030". A code without an
    // account gives an empty text.
    return KeepDigits(LookupParallelListValue(code, s.DocumentCodes, s.Accounts));
}

QString MapSeriesCode()
{
    const AccountingExportSettingsSet& s = AccountingExportSettings;
    return LookupParallelListValue(QString::number(GetCurrentSeriesIndex()), s.SeriesIndexes, s.SeriesCodes);
}

QString MapVatCodeForAccounting(double rate)
{
    const AccountingExportSettingsSet& s = AccountingExportSettings;
    const QString label = GetVatCodeLabel(rate);
    const QString code = LookupParallelListValue(label, s.VatLabels, s.VatCodes);
    // A VAT label without a code in the settings is written as it stands.
    return code.isEmpty() ? label : code;
}

QString GetAnswerByQuestionNumber(int field)
{
    if (field < 1 || field > kExportDataFieldCount)
        return {};
    // Two steps lead to the answer: the export field 1.. picks a question number from the
    // settings, and question 1..33 picks the answer. A number outside its range gives an empty
    // text.
    const int question = AccountingExportSettings.ExportDataQuestions[std::size_t(field - 1)];
    if (question < 1 || question > 33)
        return {};
    return H().RISPOSTE3[std::size_t(question - 1)];
}

double GetDocumentGrossTotal()
{
    const Rec_TestFatt2v& h = H();
    // With split payment the tax is added to the document total: 1000 and 220 of tax give 1220.
    return h.TOT_FATTURA + (h.SplitPaymentOk ? h.TOT_IMPOSTA : 0);
}

double GetAccountingDocumentTotal()
{
    // Withholding and the contribution to deduct are added back: a document total of 1020 with 200
    // withheld gives 1220.
    return GetDocumentGrossTotal() + H().TotaleRitAcc + GetContributionToDeduct();
}

void AppendExportedNumberRange(bool final)
{
    QString& text = runState.ExportedNumbers;
    const int number = CurrentDocumentNumber;
    if (!final) {
        // Numbers are joined with dashes until the text passes the limit, then a single " ..."
        // marks those left out. The final call adds the last number exported, and only when
        // something was left out, so it must come once, after the last document.
        if (text.size() <= kNumbersTextLimit) {
            if (!IsBlank(text))
                text += QStringLiteral(" -");
            text += FormatInteger(number);
        } else if (!text.contains(QStringLiteral(" ..."))) {
            text += QStringLiteral(" ...");
        }
    } else if (text.contains(QStringLiteral(" ...")) && runState.LastExportedNumber > 0) {
        text += FormatInteger(runState.LastExportedNumber);
    }
    runState.LastExportedNumber = number;
}

bool ExportDocumentToAccounting(RecArchivio* /*partyArchive*/, const QString& documentPath, const QString& partyPath,
                                int sequence, bool append)
{
    // Returns false only when the document file can't be opened. A party file that can't be opened
    // still gives true, and the party stays unmarked, so the next document of that party tries
    // again.
    const Rec_TestFatt2v& h = H();
    const QString side = sideLetter();
    const QString numberText = GetDocumentNumberText();
    TextFile file;
    if (!openExportFile(file, documentPath, append))
        return false;
    // The document line is number 1; the VAT lines take 2 to 5 without gaps, as the counter
    // advances only for those written.
    int lineNumber = 1;
    TabLine document(kDocumentLineFields);
    document.set(1, integerField(sequence));
    document.set(2, integerField(lineNumber));
    document.set(3, (side + QStringLiteral("05")).left(4));
    document.set(4, QStringLiteral("0"));
    document.set(5, flagField(false));
    document.set(6, dateField(h.RgG, h.RgM, h.RgA));
    document.set(9, dateField(h.DGG, h.DMM, h.DAA));
    document.set(10, textField(numberText, 10));
    document.set(12, textField(documentDescription(), 40));
    document.set(14, flagField(h.TpIvaPerCassa != 0));
    document.set(15, h.TpIvaPerCassa != 0 ? QStringLiteral("0") : QString());
    document.set(19, flagField(false));
    document.set(20, textField(numberText + u'|' + QString::number(h.DAA), 15));
    document.set(21, textField(FormatInstalmentsPipe(h.sScadDoc), 100));
    document.set(23, side + u'1');
    document.set(26, !isSales() && h.SplitPaymentOk ? QStringLiteral("V1") : QString());
    document.set(27, amountField(h.TotaleRitAcc));
    document.set(28, amountField(GetContributionToDeduct()));
    document.set(35, QStringLiteral("0"));
    document.set(36, textField(GetAnswerByQuestionNumber(1), 12));
    document.set(37, textField(GetAnswerByQuestionNumber(2), 8));
    document.set(38, textField(IsBlank(h.PartitaIva) ? h.CodiceFisc : h.PartitaIva, 16));
    document.set(40, amountField(GetAccountingDocumentTotal()));
    // The counter-accounts repeat in turn when there are fewer of them than VAT lines.
    QString counterAccounts;
    const QString accounts = GetAnswerByQuestionNumber(3);
    // The answer may list several accounts separated by '$'. "A$B" repeated four times serves up
    // to four VAT lines as A, B, A, B; a skipped VAT line uses up no account.
    for (int i = 0; i < 4; ++i)
        counterAccounts += accounts + u'$';
    file.WriteLine(document.text());
    for (int i = 1; i <= 4; ++i) {
        const double taxable = h.TOTALI_IMP[std::size_t(i - 1)];
        if (taxable == 0)
            continue;
        const double code = h.ALQ_IVA[std::size_t(i - 1)];
        TabLine vat(kDocumentLineFields);
        vat.set(1, integerField(sequence));
        vat.set(2, integerField(++lineNumber));
        vat.set(3, (side + QStringLiteral("05")).left(4));
        vat.set(6, dateField(h.RgG, h.RgM, h.RgA));
        vat.set(35, QStringLiteral("2"));
        vat.set(36, textField(TakeDollarField(counterAccounts), 12));
        vat.set(40, amountField(taxable));
        // The tax is worked out from the rate, 1000 at 22 giving 220, while the fixed record takes
        // it from GetVatBucketTax.
        vat.set(41, amountField(taxable * GetVatCodeRatePart(code) / 100));
        vat.set(45, textField(GetVatCodeLabel(code), 4));
        file.WriteLine(vat.text());
    }
    file.Close();
    TakeIOResult();
    AppendExportedNumberRange(false);

    const QString key = partyKey();
    // The bars on both sides make the whole key match, so "123" is not found inside "1234".
    if (key.isEmpty() || runState.ExportedParties.contains(u'|' + key + u'|'))
        return true;
    TextFile parties;
    if (!openExportFile(parties, partyPath, append))
        return true;
    QString nature = GetAnswerByQuestionNumber(5);
    // The answer holds two numbers separated by '$', the type first. Text that is not a number
    // reads as 0, which leaves the field empty and takes the first branch below.
    const int type = TakeDollarField(nature).trimmed().toInt();
    const int naturePart = TakeDollarField(nature).trimmed().toInt();
    TabLine party(kPartyLineFields);
    party.set(1, textField(GetAnswerByQuestionNumber(4), 8));
    party.set(2, textField(h.CodiceFisc, 16));
    party.set(3, flagField(false));
    party.set(4, flagField(false));
    party.set(5, flagField(false));
    party.set(6, integerField(type));
    if (type <= 3) {
        party.set(7, textField(h.DestFattNom1, 40));
        party.set(8, textField(h.DestFattNom2, 20));
    } else {
        party.set(9, textField(h.DestFattNom1 + u' ' + h.DestFattNom2, 60));
        party.set(16, textField(h.PartitaIva, 11));
    }
    party.set(18, integerField(naturePart));
    party.set(19, textField(h.DestFattInd, 89));
    party.set(21, textField(h.DestFattCit, 62));
    party.set(22, textField(h.Prov, 2));
    party.set(24, textField(h.Cap, 5));
    parties.WriteLine(party.text());
    parties.Close();
    TakeIOResult();
    // The party is marked after its line is written, so that later documents of the run skip it.
    runState.ExportedParties += key + u'|';
    return true;
}

QString BuildAccountingMainRecord(RecArchivio* partyArchive)
{
    const bool sales = isSales();
    // The element stays null when no archive is given or no code matches; the party values are
    // then empty and the record is still built.
    const ELEM* element = nullptr;
    if (partyArchive) {
        for (const ELEM& e : partyArchive->Elements) {
            if (e.CodiceInt == H().NOMECLIFATT) {
                element = &e;
                break;
            }
        }
    }
    // Takes the role of a customer field and that of the matching supplier field, and picks by the
    // side of the document.
    const auto party = [&](int customerRole, int supplierRole) {
        return element ? GetElementPredefinedValue(partyArchive, element, sales ? customerRole : supplierRole).trimmed()
                       : QString();
    };
    // Comes before NUM_FATT is read, so that a number it derives is the one written.
    DeriveDocumentNumberFromText();
    const Rec_TestFatt2v& h = H();
    const double total = GetAccountingDocumentTotal();
    const double contribution = GetContributionToDeduct();
    FixedRecord r;
    r.right(1, 5, AccountingExportSettings.CompanyCode);
    r.put(6, 1, QStringLiteral("3"));
    r.put(7, 1, QStringLiteral("0"));
    r.zeros(8, 5, party(60, 43));
    QString name = party(59, 42);
    if (name.isEmpty())
        name = (party(1, 1) + u' ' + party(2, 2)).trimmed();
    const bool person = party(49, 41).startsWith(u'S', Qt::CaseInsensitive);
    // The split turns a '*' marking it into a blank of the name.
    const QString split = person ? FindNameSplitPositionText(name) : QStringLiteral("00");
    r.left(13, 32, name);
    r.left(45, 30, party(3, 3));
    r.right(75, 5, party(6, 6));
    r.left(80, 25, party(4, 4));
    r.left(105, 2, party(5, 5));
    r.left(107, 16, party(10, 10));
    r.right(123, 11, party(9, 9));
    r.left(134, 1, person ? QStringLiteral("S") : QStringLiteral("N"));
    r.zeros(135, 2, split);
    r.right(268, 3, sales ? QStringLiteral("001") : QStringLiteral("011"));
    QString description;
    if (h.NotaCreditoOk)
        description = sales ? QStringLiteral("N.C. a Cliente") : QStringLiteral("N.C.a Fornitore");
    else
        description = sales ? QStringLiteral("Fat. di Vendita") : QStringLiteral("Fat. d'Acqisto");
    r.left(271, 15, description);
    r.date(372, h.RgG, h.RgM, h.RgA);
    r.date(380, h.DGG, h.DMM, h.DAA);
    // The field has five places and a longer number would be cut, so from 100000 on it stays
    // blank; the six-place field at 6283 carries the number.
    if (h.NUM_FATT < 100000)
        r.integer(396, 5, h.NUM_FATT);
    r.right(401, 2, MapSeriesCode());
    for (int i = 1; i <= 4; ++i) {
        // Each VAT group takes 31 places: the taxable amounts start at 475, 506, 537 and 568. The
        // tax at 495 with width 11 ends at 505, just before the next group.
        const int shift = 31 * (i - 1);
        const double taxable = h.TOTALI_IMP[std::size_t(i - 1)];
        r.amount(475 + shift, 12, taxable);
        if (taxable != 0)
            r.right(487 + shift, 3, MapVatCodeForAccounting(h.ALQ_IVA[std::size_t(i - 1)]));
        r.amount(495 + shift, 11, GetVatBucketTax(i));
    }
    r.amount(723, 12, total);
    r.zeros(735, 7, kindAccount(sales));
    // What remains is the amount before tax and contributions. The contribution to deduct is
    // subtracted because the total includes it. With total 1268.80, tax 228.80, TotaleContrb 40
    // and nothing to deduct, 1000 is written.
    r.amount(742, 12, total - h.TOT_IMPOSTA - h.TotaleContrb - contribution);
    // Without the test, zeros() would fill the account with zeros where blanks belong.
    if (h.TotaleContrb != 0) {
        r.zeros(754, 7, MapAccountingCode(sales ? QStringLiteral("cv") : QStringLiteral("ca")));
        r.amount(761, 12, h.TotaleContrb);
    }
    r.integer(6283, 6, h.NUM_FATT);
    r.put(6289, 1, QStringLiteral("S"));
    if (!sales && h.TotaleRitAcc != 0)
        r.right(6290, 1, h.PercRitAcc == 4 ? QStringLiteral("3") : QStringLiteral("1"));
    r.amount(6466, 12, h.TotaleRitAcc);
    r.amount(6478, 12, contribution);
    if (h.TotaleRitAcc != 0)
        r.zeros(6740, 7, MapAccountingCode(sales ? QStringLiteral("av") : QStringLiteral("aa")));
    if (h.TotaleContrb != 0)
        r.zeros(6747, 7, MapAccountingCode(sales ? QStringLiteral("pv") : QStringLiteral("pa")));
    r.put(6783, 1, QStringLiteral("N"));
    // Split payment is tested first, so it wins when cash VAT is set as well.
    r.right(6962, 1, h.SplitPaymentOk ? QStringLiteral("4") : h.TpIvaPerCassa != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    return r.text();
}

QString BuildAccountingWithholdingRecord()
{
    const Rec_TestFatt2v& h = H();
    FixedRecord r;
    r.right(1, 5, AccountingExportSettings.CompanyCode);
    r.put(6, 1, QStringLiteral("3"));
    r.put(7, 1, QStringLiteral("1"));
    r.right(1912, 1, QStringLiteral("1"));
    // The base is worked back from the tax: 200 withheld at 20 percent gives 1000. A rate of 0
    // would divide by zero, so the field is left blank instead.
    r.amount(1913, 11, h.PercRitAcc == 0 ? 0 : h.TotaleRitAcc * 100 / h.PercRitAcc);
    r.zeros(1924, 4, KeepDigits(FormatNumber(12, false, h.PercRitAcc)));
    r.amount(1928, 10, h.TotaleRitAcc);
    r.amount(1938, 11, h.TotaleContrb);
    return r.text();
}

bool ExportDocumentToAccountingFixed(RecArchivio* partyArchive, const QString& path, bool append)
{
    TextFile file;
    if (!openExportFile(file, path, append))
        return false;
    // The withholding record follows the main record of its document directly, and only when there
    // is an amount withheld.
    file.WriteLine(BuildAccountingMainRecord(partyArchive));
    if (H().TotaleRitAcc != 0)
        file.WriteLine(BuildAccountingWithholdingRecord());
    file.Close();
    TakeIOResult();
    AppendExportedNumberRange(false);
    return true;
}

}  // namespace zel
