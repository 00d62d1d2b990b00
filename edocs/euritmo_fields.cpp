/*
 * Lays values out at fixed widths in one-line records and works out the values that go there. A
 * record is built by chained calls on EuritmoRecord, each appending one field, so the order and
 * widths of the calls are the layout and one wrong width moves the fields after it. The other
 * functions turn units, VAT codes, order references and document rows into what the messages need,
 * and resolve a map field to an answer of the current document's header. The maps and charge
 * labels are shared personalisation texts handed out by reference, so callers work on the same
 * text.
 */
#include "edocs/euritmo_fields.h"

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "documents/document_records.h"
#include "documents/vat_code_lookup.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// The lines of zeuMulti.dat that keep the Euritmo settings.
constexpr int kFirstDataItemMapLine = 118;  // INVOIC, DESADV, ORDERS
constexpr int kSalesChargeLabelsLine = 133;
constexpr int kPurchaseChargeLabelsLine = 134;

// A number written beyond its width would shift every later field; the record keeps its layout.
QString FitWidth(const QString& text, int n)
{
    // Only shortens: a shorter text comes back as it is, so padding to n has to be done before.
    return text.size() > n ? text.left(n) : text;
}

// The position is the item number less one. The lengths of the three lists are repeated by hand in
// EuritmoDataItemCount (10, 4, 4), which must change with them.
const char* const kInvoicCaptions[] = {
    "Condizioni Pag.(f-PAT 53)",   "Banca Appoggio (f-PAT 123)",      "Annotazioni (f-FTX 7)",
    "Codice ABI (f-PAT 88)",       "Codice CAB (f-PAT 88)",           "Numero c/c (f-PAT 88)",
    "Mezzo di Pag.(f-PAT 196)",    "Note Es.CONAI (f-FTT 4)",         "Destinatario$Tp (odf-BGM 57-92)",
    "Tp$Num$Data$Ora (d-RFF f-NAD)",
};
const char* const kDesadvCaptions[] = {
    "Destinatario$Tp (odf-BGM 57-92)",
    "Dest.gruppo$Tp (d-NADBY 7-42)",
    "P.Cons$Tp$Nome$... (d-NADDP)",
    "Tp$Num$Data$Ora (d-RFF)",
};
const char* const kOrdersCaptions[] = {
    "Destinatario$Tp (odf-BGM 57-92)",
    "Tipo documento (o-BGM 110)",
    "Conferma Cod$Flag$Tp (o-BGM 163-6-9)",
    "Consegna Data$Ora$Tp (o-DTM 4-12-16)",
};

}  // namespace

// --- Field forms ---------------------------------------------------------------------------------------

namespace {

// Appends the text trimmed of blanks and control characters at both ends, control characters
// inside as blanks, padded and cut to n: one pass, no temporaries (a large message writes a
// hundred thousand fields).
void AppendTextField(QString& line, QStringView text, int n)
{
    // Trace with n = 6: a tab, "AB", a line break, "C" and a blank are trimmed to four characters,
    // the break becomes a blank and two blanks are added, giving "AB C  ".
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].unicode() <= 32)
        ++from;
    while (to > from && text[to - 1].unicode() <= 32)
        --to;
    const qsizetype take = std::min<qsizetype>(to - from, std::max(n, 0));
    const qsizetype start = line.size();
    line.append(text.mid(from, take));
    // Starts at the new field, so what earlier calls put on the line is not touched.
    for (qsizetype i = start; i < line.size(); ++i)
        if (line[i].unicode() < 32)
            line[i] = u' ';
    line.resize(start + std::max(n, 0), u' ');
}

}  // namespace

QString EuritmoTextField(const QString& text, int n)
{
    QString field;
    AppendTextField(field, text, n);
    return field;
}

QString EuritmoZeroPaddedField(const QString& text, int n)
{
    return PadLeftZerosCut(text, n);
}

QString EuritmoIntegerField(qint64 value, int n)
{
    // The value passes through a double, which holds whole numbers exactly up to 2^53, about 9 x
    // 10^15.
    return FitWidth(FormatFixedPointDigits(false, n, 0, double(value)), n);
}

QString EuritmoSignedField(double value)
{
    // The decimal point takes no place of its own: 12.5 becomes "+000000000012500", a sign and 15
    // digits.
    return FitWidth(FormatFixedPointDigits(true, 12, 3, value), 16);
}

QString EuritmoUnsignedField(double value, int a, int d)
{
    return FitWidth(FormatFixedPointDigits(false, a, d, std::fabs(value)), a + d);
}

QString EuritmoDateField(int day, int month, int year)
{
    return PadLeftZerosCut(FormatDateYyyyMmDd(day, month, year), 8);
}

EuritmoRecord::EuritmoRecord(const char* tag) : line_(QString::fromLatin1(tag))
{
    // Room for a long record, to spare regrowing the text while fields are appended; it is not a
    // limit.
    line_.reserve(700);
}

EuritmoRecord& EuritmoRecord::text(const QString& value, int n)
{
    AppendTextField(line_, value, n);
    return *this;
}

EuritmoRecord& EuritmoRecord::zeros(const QString& value, int n)
{
    line_ += EuritmoZeroPaddedField(value, n);
    return *this;
}

EuritmoRecord& EuritmoRecord::fixed(const char* literal, int n)
{
    // Unlike text(), this keeps leading blanks of the literal and does not replace control
    // characters; it just cuts and pads.
    const qsizetype start = line_.size();
    line_.append(QLatin1StringView(literal).left(std::max(n, 0)));
    line_.resize(start + std::max(n, 0), u' ');
    return *this;
}

EuritmoRecord& EuritmoRecord::blanks(int n)
{
    line_.resize(line_.size() + std::max(n, 0), u' ');
    return *this;
}

EuritmoRecord& EuritmoRecord::date(int day, int month, int year)
{
    line_ += EuritmoDateField(day, month, year);
    return *this;
}

EuritmoRecord& EuritmoRecord::integer(qint64 value, int n)
{
    line_ += EuritmoIntegerField(value, n);
    return *this;
}

EuritmoRecord& EuritmoRecord::signed123(double value)
{
    line_ += EuritmoSignedField(value);
    return *this;
}

EuritmoRecord& EuritmoRecord::unsignedNumber(double value, int a, int d)
{
    line_ += EuritmoUnsignedField(value, a, d);
    return *this;
}

// --- Codes -------------------------------------------------------------------------------------------

QString EuritmoUnitCode(const QString& unit)
{
    const QString u = TrimUpperCase(unit);
    struct Pair {
        const char16_t* unit;
        const char16_t* code;
    };
    // Several spellings share a code: M, ML and MT give MTR. The whole text is compared, so "KG."
    // matches nothing and goes out unchanged.
    static const Pair table[] = {
        {u"PZ", u"PCE"}, {u"KG", u"KGM"}, {u"M", u"MTR"},  {u"ML", u"MTR"}, {u"MT", u"MTR"}, {u"MQ", u"MTK"},
        {u"M2", u"MTK"}, {u"L", u"LTR"},  {u"LT", u"LTR"}, {u"CM", u"CMT"}, {u"G", u"GRM"},  {u"MM", u"MLT"},
        {u"%", u"P1"},   {u"HL", u"HLT"},
    };
    for (const Pair& p : table)
        if (u == QStringView(p.unit))
            return QString::fromUtf16(p.code);
    return u;
}

CodeAndQualifier SplitCodeAndQualifier(const QString& text, const QString& defaultQualifier)
{
    QString rest = text;
    CodeAndQualifier result;
    // Takes the code off the front of rest, so the qualifier must be read afterwards: "ABC$zz"
    // gives ABC and ZZ, while "ABC" alone gives ABC and the default.
    result.code = TakeDollarField(rest);
    result.qualifier = TrimUpperCase(rest);
    if (IsBlank(result.qualifier))
        result.qualifier = defaultQualifier;
    return result;
}

QString NormaliseOrderReference(const QString& text)
{
    if (text.contains(u'$') || !text.contains(u' ') || !text.contains(u'/'))
        return text;
    // A double blank would otherwise leave an empty date. What follows the second blank is kept
    // whole as the last part; when nothing follows, the result ends in "$".
    QString rest = CollapseDoubleBlanks(TrimControlChars(text));
    const QString number = TakeFieldBefore(rest, QStringLiteral(" "));
    const QString date = TakeFieldBefore(rest, QStringLiteral(" "));
    return QStringLiteral("ON$") + number + u'$' + DateTextToYyyyMmDd(date) + u'$' + rest;
}

QString EuritmoVatDescription(double code)
{
    if (IsZero(code))
        return QStringLiteral("Esente");
    return GetVatCodeDescription(code);
}

QString EuritmoVatSign(double code)
{
    if (IsZero(code))
        return QStringLiteral("X");
    return code > 0 ? QStringLiteral("S") : QStringLiteral("G");
}

EuritmoRowClass ClassifyEuritmoRow(const ARTC* row)
{
    // The special code decides first, so a row that has one is not judged by its description. The
    // row must not be null, as its description is read next.
    switch (ClassifySpecialRowCode(row)) {
    case 1: return EuritmoRowClass::PointOfSaleFromCustomers;
    case 2: return EuritmoRowClass::PointOfSaleInRow;
    case 3: return EuritmoRowClass::Reference;
    default: break;
    }
    const QString description = CollapseDoubleBlanks(UpperCaseText(row->REC.DSCR));
    if (description.startsWith(u"DDT N.") || description.startsWith(u"DOC N."))
        return EuritmoRowClass::DeliveryNote;
    return EuritmoRowClass::Article;
}

// --- Data-item maps --------------------------------------------------------------------------------------

QString& EuritmoDataItemMap(int messageKind)
{
    // An unknown kind counts as INVOIC, which keeps the line number within 118 to 120.
    const int kind = messageKind == kEuritmoDesadv || messageKind == kEuritmoOrders ? messageKind : kEuritmoInvoic;
    return SharedPersonalisationText(kFirstDataItemMapLine + kind);
}

QString DefaultEuritmoDataItemMap(int messageKind)
{
    // The order matches the captions: the "Destinatario$Tp" item is ninth for INVOIC and first for
    // the other two, and 20 stands at those places.
    switch (messageKind) {
    case kEuritmoDesadv: return QStringLiteral("20|21|25|26|");
    case kEuritmoOrders: return QStringLiteral("20|22|23|24|");
    default: return QStringLiteral("1|2|3|15|16|17|18|19|20|26|");
    }
}

int EuritmoDataItemCount(int messageKind)
{
    return messageKind == kEuritmoDesadv || messageKind == kEuritmoOrders ? 4 : 10;
}

QString EuritmoDataItemCaption(int messageKind, int item)
{
    if (item < 1 || item > EuritmoDataItemCount(messageKind))
        return {};
    const char* const* captions = messageKind == kEuritmoDesadv   ? kDesadvCaptions
                                  : messageKind == kEuritmoOrders ? kOrdersCaptions
                                                                  : kInvoicCaptions;
    return QString::fromLatin1(captions[item - 1]);
}

QString GetEuritmoDataItem(const QString& map, int n)
{
    const QString field = PipeFieldAt(map, n);
    if (IsBlank(field))
        return {};
    // Answers are numbered from 1 and stored from 0, so 33 reads index 32; a number outside 1 to
    // 33 gives an empty text.
    const int answer = ParseIntegerOrWarn(field);
    if (answer < 1 || answer > 33)
        return {};
    return CurrentDocumentHeader.REC.RISPOSTE3[size_t(answer - 1)];
}

QString& EuritmoChargeLabelList(bool sales)
{
    return SharedPersonalisationText(sales ? kSalesChargeLabelsLine : kPurchaseChargeLabelsLine);
}

}  // namespace zel
