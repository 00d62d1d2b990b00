/*
 * Writes the current document, taken from the shared header and row list, as XML for an outside
 * program. The export function opens the file and hands a line writer to the head, document,
 * payment and row writers in turn. Texts are folded to plain ASCII and numbers given a decimal
 * point on the way, and an element whose value is blank is left out, so a zero amount simply
 * disappears. Several documents can share one file through the phases of the export, which must
 * come in order: 1 for the first document, 2 for each further one, 3 to close; 0 does it all for a
 * single document.
 */
#include "documents/easyfatt_xml_export.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "documents/accounting_export.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "documents/document_parameters.h"

#include <QStringList>

#include <cmath>

namespace zel {

namespace {

// Counted on the cleaned text, where one accented letter may have become two characters. A
// maxLength of 0 selects this limit.
constexpr int kDefaultElementLength = 600;
// The outside program's schema, named without an address.
constexpr char kSchemaLocation[] = "easyfatt-xml.xsd";

Rec_TestFatt2v& H()
{
    return CurrentDocumentHeader.REC;
}

// Day 0 stands for no date and gives an empty text, so the element is left out. Day 5, month 3,
// year 2024 gives 2024-03-05.
QString isoDate(int day, int month, int year)
{
    if (day == 0)
        return {};
    return QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// Neither answer is blank, so a false flag is written out, unlike a zero amount.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Rounded to the decimals of the totals; 0 comes back empty and drops its element.
QString amountText(double value)
{
    return FormatXmlDecimal(DocumentTotalsFormatCode, value);
}

// Percentages as the user reads them (decimal comma), unlike the amounts.
QString shownPercent(double value)
{
    return FormatNumber(PercentPlusFormatCode, true, value).trimmed();
}

// Puts out one line at a time with its indent. It holds a reference to the file and neither opens
// nor closes it, so the file must outlive the writer.
class XmlWriter {
public:
    explicit XmlWriter(TextFile& file) : file_(file) {}

    // The text goes out as it is: cleaning is done by element(), because here it would destroy the
    // tags.
    void line(int indent, const QString& text)
    {
        file_.WriteLine(QString(indent, u' ') + text);
        ++lineCounter_;
    }
    void element(int indent, int maxLength, const QString& tag, const QString& value)
    {
        // This is what makes elements optional: callers pass empty texts and zero amounts without
        // testing them first.
        if (IsBlank(value))
            return;
        if (IsBlank(tag))
            ShowError(QStringLiteral("<Flag> vuoto nella riga ") + QString::number(lineCounter_));
        // Cleaned before it is cut, so the limit holds for what is really written.
        const QString text = CleanXmlText(value).left(maxLength > 0 ? maxLength : kDefaultElementLength);
        line(indent, u'<' + tag + u'>' + text + QStringLiteral("</") + tag + u'>');
    }
    void element(int indent, const QString& tag, const QString& value) { element(indent, 0, tag, value); }

private:
    TextFile& file_;
    // The number of the line about to be written, counted from the start of this writer, for the
    // error message.
    int lineCounter_ = 1;
};

// Leaves the root and the Documents element open; the export closes them in phase 0 or 3, after
// the last document.
void writeHead(XmlWriter& w)
{
    const CompanySenderRecord& c = CompanySenderData;
    const auto value = [&c](const char* key) { return c.value(QString::fromLatin1(key)).trimmed(); };
    w.line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    w.line(0, QStringLiteral("<EasyfattDocuments xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xsi:noNamespaceSchemaLocation=\"")
                  + QString::fromLatin1(kSchemaLocation) + QStringLiteral("\">"));
    w.line(2, QStringLiteral("<Company>"));
    // A natural person has surname and first name in place of a company name. The trim further
    // down removes the joining blank when one of the two is missing.
    const QString name = c.flag(QStringLiteral("PersonaFisica"))
                             ? value("CedentePrestatore/Anagrafica/Cognome") + u' ' + value("CedentePrestatore/Anagrafica/Nome")
                             : value("CedentePrestatore/Anagrafica/Denominazione");
    w.element(4, QStringLiteral("Name"), name.trimmed());
    w.element(4, QStringLiteral("Address"),
              (value("CedentePrestatore/Sede/Indirizzo") + u' ' + value("CedentePrestatore/Sede/NumeroCivico")).trimmed());
    w.element(4, QStringLiteral("Postcode"), value("CedentePrestatore/Sede/CAP"));
    w.element(4, QStringLiteral("City"), value("CedentePrestatore/Sede/Comune"));
    w.element(4, QStringLiteral("Province"), value("CedentePrestatore/Sede/Provincia"));
    w.element(4, QStringLiteral("FiscalCode"), value("CedentePrestatore/CodiceFiscale"));
    w.element(4, QStringLiteral("VatCode"), value("CedentePrestatore/IdFiscaleIVA/IdCodice"));
    w.element(4, QStringLiteral("Tel"), value("CedentePrestatore/Contatti/Telefono"));
    w.element(4, QStringLiteral("Email"), value("CedentePrestatore/Contatti/Email"));
    w.line(2, QStringLiteral("</Company>"));
    w.line(2, QStringLiteral("<Documents>"));
}

// Finds the header's party in the archive by its internal code and returns one of its predefined
// values, number 43 for purchase documents and 60 for the others. A null archive, a negative code
// or a party not found gives an empty text, and CustomerCode is left out.
QString partyExportCode(RecArchivio* archive)
{
    const int code = H().NOMECLIFATT;
    if (!archive || code < 0)
        return {};
    for (const ELEM& element : archive->Elements) {
        if (element.CodiceInt == code)
            return GetElementPredefinedValue(archive, &element, IsPurchaseDocumentKind(CurrentDocumentKind) ? 43 : 60)
                .trimmed();
    }
    return {};
}

// What follows the first run of digits in the alphanumeric number: "12/A" gives "/A", and so does
// "FT12/A". A text without digits sends the first loop to its end and gives nothing.
QString numberingSuffix()
{
    if (!DocumentParameters.AlphanumericNumbering)
        return {};
    const QString text = H().ALFN_FATT2;
    qsizetype at = 0;
    while (at < text.size() && !text.at(at).isDigit())
        ++at;
    while (at < text.size() && text.at(at).isDigit())
        ++at;
    return text.mid(at).trimmed().left(100);
}

// Lists 1 to 5 are named by number and 7 is the purchase list; other values give no name, hence no
// element.
QString priceListName()
{
    const int list = H().Listino;
    if (list >= 1 && list <= 5)
        return QStringLiteral("Listino ") + QString::number(list);
    return list == 7 ? QStringLiteral("Listino Acquisto") : QString();
}

// Reads the due dates from one text of the header: a count, then a date and an amount for each
// entry.
void writePayments(XmlWriter& w)
{
    // A copy, because each field taken is removed from the text and the header must keep its own.
    QString list = H().sScadDoc;
    const int count = TakePipeFieldTrimmed(list).toInt();
    // A missing or unreadable count converts to 0, and the whole Payments group is left out.
    if (count <= 0)
        return;
    const bool invoice = CurrentDocumentKind == 1 || CurrentDocumentKind == 5;
    w.line(6, QStringLiteral("<Payments>"));
    for (int k = 1; k <= count; ++k) {
        const QString date = TakePipeFieldTrimmed(list);
        // Both fields are taken before either is tested, so that a skipped entry does not shift
        // the ones after it.
        const QString amountField = TakePipeFieldTrimmed(list);
        double amount = 0;
        if (IsBlank(date) || !ParseNumber(amountField, amount, AmountFormatCode) || amount == 0)
            continue;
        w.line(8, QStringLiteral("<Payment>"));
        // Decided by position in the list: with three entries the first two are written as true
        // and the third as false.
        w.element(10, QStringLiteral("Advance"), boolText(k < count));
        w.element(10, QStringLiteral("Date"), DateTextToIsoText(date));
        w.element(10, QStringLiteral("Amount"), amountText(amount));
        // One flag of the header for the whole document, so its payments share the same answer;
        // outside kinds 1 and 5 it is false.
        w.element(10, QStringLiteral("Paid"), boolText(invoice && H().TrasfIncass));
        w.line(8, QStringLiteral("</Payment>"));
    }
    w.line(6, QStringLiteral("</Payments>"));
}

// Follows the linked list of rows in document order. With no rows not even the enclosing Rows
// element is written.
void writeRows(XmlWriter& w, bool withholding)
{
    if (CurrentDocumentRows.empty())
        return;
    w.line(6, QStringLiteral("<Rows>"));
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const Rec_DettFatt2v& r = row->REC;
        w.line(8, QStringLiteral("<Row>"));
        w.element(10, QStringLiteral("Code"), r.CODART);
        w.element(10, QStringLiteral("Description"), r.DSCR);
        w.element(10, QStringLiteral("Qty"), FormatXmlDecimal(QuantityFormatCode, r.QTA1));
        w.element(10, QStringLiteral("Um"), r.UM3);
        w.element(10, QStringLiteral("Price"), FormatXmlDecimal(GetPriceFormatCode(), r.PRZ));
        QString discounts;
        if (r.SC1 != 0) {
            discounts = shownPercent(r.SC1);
            if (r.SC2 != 0) {
                discounts += u'+' + QString::number(r.SC2);
                if (r.SC_3 != 0)
                    discounts += u'+' + QString::number(r.SC_3);
            }
        }
        w.element(10, QStringLiteral("Discounts"), discounts);
        w.element(10, QStringLiteral("VatCode"), GetVatCodeLabel(r.IVA3));
        // The discounts compound, each on what the previous one left: 10 and 5 give 0.9 × 0.95 =
        // 0.855, so 3 pieces at 20 come to 51.30 and not to the 51.00 of a flat 15 percent.
        const double factor = (1 - r.SC1 / 100) * (1 - r.SC2 / 100.0) * (1 - r.SC_3 / 100.0);
        w.element(10, QStringLiteral("Total"), amountText(r.PRZ * r.QTA1 * factor));
        if (withholding && IsExportableVatCode(r.IVA3))
            w.element(10, QStringLiteral("WithholdingTax"), QStringLiteral("true"));
        // A row with an article code counts as moving stock; a purely descriptive row does not.
        w.element(10, QStringLiteral("Stock"), boolText(!IsBlank(r.CODART)));
        // The trim makes a row whose additional columns are all empty lose the element, since the
        // joining blanks alone remain.
        w.element(10, QStringLiteral("Notes"), QStringList(r.ColAgg.begin(), r.ColAgg.end()).join(u' ').trimmed());
        w.line(8, QStringLiteral("</Row>"));
    }
    w.line(6, QStringLiteral("</Rows>"));
}

// Writes one complete Document element from the current header, with payments and rows nested
// inside. It changes nothing in the header, and the caller must have made the wanted document
// current beforehand.
void writeDocument(XmlWriter& w, RecArchivio* partyArchive)
{
    const Rec_TestFatt2v& h = H();
    // Percentage and amount must both be there, so that the two elements appear together or not at
    // all. The result also decides whether rows are marked for withholding.
    const bool withholding = h.PercRitAcc != 0 && h.TotaleRitAcc != 0;
    const bool contribution = h.PercContrb3 != 0 && h.TotaleContrb != 0;
    w.line(4, QStringLiteral("<Document>"));
    w.element(6, QStringLiteral("DocumentType"), GetExportDocumentType());
    w.element(6, QStringLiteral("CustomerCode"), partyExportCode(partyArchive));
    w.element(6, QStringLiteral("CustomerName"),
              h.DestFattNom1 + (IsBlank(h.DestFattNom2) ? QString() : u' ' + h.DestFattNom2));
    w.element(6, QStringLiteral("CustomerAddress"), h.DestFattInd);
    w.element(6, QStringLiteral("CustomerPostcode"), h.Cap);
    w.element(6, QStringLiteral("CustomerCity"), h.DestFattCit);
    w.element(6, QStringLiteral("CustomerProvince"), h.Prov);
    w.element(6, QStringLiteral("CustomerFiscalCode"), h.CodiceFisc);
    w.element(6, QStringLiteral("CustomerVatCode"), h.PartitaIva);
    w.element(6, QStringLiteral("DeliveryName"), h.DestMercNom);
    w.element(6, QStringLiteral("DeliveryAddress"), h.DestMercInd);
    QString postcode, city, province;
    // The header keeps the delivery town as a single text, while the invoice address has its own
    // fields for postcode and province.
    SplitDeliveryTown(h.DestMercCit, postcode, city, province);
    w.element(6, QStringLiteral("DeliveryPostcode"), postcode);
    w.element(6, QStringLiteral("DeliveryCity"), city);
    w.element(6, QStringLiteral("DeliveryProvince"), province);
    w.element(6, QStringLiteral("Date"), isoDate(h.DGG, h.DMM, h.DAA));
    // Format code 0 is passed for the number; a document numbered 0 gets no Number element.
    w.element(6, QStringLiteral("Number"), FormatXmlDecimal(0, h.NUM_FATT));
    w.element(6, QStringLiteral("Numbering"), numberingSuffix());
    // Only one cost group: other expenses before transport.
    if (h.SPEVARIE != 0) {
        w.element(6, QStringLiteral("CostDescription"), QStringLiteral("Spese Varie"));
        w.element(6, QStringLiteral("CostVatCode"), GetVatCodeLabel(h.IVAVARIE));
        w.element(6, QStringLiteral("CostAmount"), amountText(h.SPEVARIE));
    } else if (h.TotTrasportoDoc != 0) {
        w.element(6, QStringLiteral("CostDescription"), QStringLiteral("Spese di Trasporto"));
        w.element(6, QStringLiteral("CostVatCode"), GetVatCodeLabel(h.IVATRASP));
        w.element(6, QStringLiteral("CostAmount"), amountText(h.TotTrasportoDoc));
    }
    w.element(6, QStringLiteral("TotalWithoutTax"), amountText(h.TOT_IMPONIBILE));
    w.element(6, QStringLiteral("VatAmount"), amountText(h.TOT_IMPOSTA));
    w.element(6, QStringLiteral("Total"), amountText(GetAccountingDocumentTotal()));
    w.element(6, QStringLiteral("PricesIncludeVat"), QStringLiteral("false"));
    if (withholding) {
        w.element(6, QStringLiteral("WithholdingTaxPerc"), shownPercent(h.PercRitAcc));
        w.element(6, QStringLiteral("WithholdingTaxAmount"), amountText(h.TotaleRitAcc));
    }
    if (contribution) {
        // The percentage may carry a minus sign in the header; it is written without it, while the
        // amount keeps its own sign.
        w.element(6, QStringLiteral("ContribPerc"), shownPercent(std::fabs(h.PercContrb3)));
        w.element(6, QStringLiteral("ContribAmount"), amountText(h.TotaleContrb));
        w.element(6, QStringLiteral("ContribVatCode"), FormatXmlDecimal(0, h.IvaContrb3));
    }
    w.element(6, QStringLiteral("PriceList"), priceListName());
    w.element(6, QStringLiteral("PaymentName"), h.RISPOSTE3[0]);
    w.element(6, QStringLiteral("PaymentBank"), h.RISPOSTE3[1]);
    writePayments(w);
    w.element(6, QStringLiteral("FootNotes"), h.RISPOSTE3[2]);
    w.element(6, QStringLiteral("SalesAgent"), h.RISPOSTE3[3]);
    w.element(6, QStringLiteral("DelayedVat"), boolText(h.SplitPaymentOk));
    writeRows(w, withholding);
    w.line(4, QStringLiteral("</Document>"));
}

}  // namespace

// Reduces a text to printable ASCII without markup, so that no escaping is needed. Accented vowels
// of the switch become plain letters, mostly with an apostrophe; other characters outside 32 to
// 126, line breaks and tabs included, become blanks, which keeps a value on one line. "Caffè & Tè"
// gives "Caffe' E Te'".
QString CleanXmlText(const QString& text)
{
    QString folded;
    folded.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0xE0: folded += QStringLiteral("a'"); break;
        case 0xE8:
        case 0xE9: folded += QStringLiteral("e'"); break;
        case 0xEC: folded += u'i'; break;
        case 0xF2: folded += QStringLiteral("o'"); break;
        case 0xF9: folded += QStringLiteral("u'"); break;
        default: folded += (c.unicode() < 32 || c.unicode() > 126) ? QChar(u' ') : c; break;
        }
    }
    // The ampersand becomes the Italian "e" for "and", in capitals; angle brackets turn into
    // blanks. The result can therefore neither open a tag nor start an entity.
    folded.replace(u'&', u'E');
    folded.replace(u'<', u' ');
    folded.replace(u'>', u' ');
    return folded;
}

// Turns the program's own number format into an XML decimal; 0 gives an empty text, which the
// writer leaves out.
QString FormatXmlDecimal(int code, double value)
{
    if (value == 0)
        return {};
    QString text = FormatNumber(code, true, value);
    text.remove(u' ');
    // Thousands points go before the comma becomes a point: 1.234,50 gives 1234.50, while the
    // opposite order would lose the decimals' separator and give 123450.
    text.remove(u'.');
    text.replace(u',', u'.');
    return text;
}

// The type letter, from the document's kind and, for kinds 1 and 5, from finer tests in order of
// precedence. A kind not listed gives an empty text, and the element is left out.
QString GetExportDocumentType()
{
    const Rec_TestFatt2v& h = H();
    switch (CurrentDocumentKind) {
    case 1:
    case 5: {
        // Tested first, so a credit note stays "N" whatever name the document bears.
        if (h.NotaCreditoOk)
            return QStringLiteral("N");
        QString name = h.NomeDoc;
        // Blanks and case are removed so that "Ricevuta Fiscale" meets its keyword. A keyword may
        // stand anywhere in the name, and the first match in table order wins.
        name.remove(u' ');
        name = UpperCaseText(name);
        const std::pair<const char*, const char*> keywords[] = {
            {"PARCELLA", "P"}, {"RICEVUTAFISCALE", "R"}, {"AUTOFATTURA", "M"}, {"ADDEBITO", "O"}};
        for (const auto& [keyword, letter] : keywords) {
            if (name.contains(QLatin1String(keyword)))
                return QString::fromLatin1(letter);
        }
        return h.TipoDocForn2 == 2 || h.TipoDocForn2 == 10 ? QStringLiteral("I") : QStringLiteral("F");
    }
    case 2: return QStringLiteral("D");
    case 3: return QStringLiteral("C");
    case 4: return QStringLiteral("Q");
    case 6: return QStringLiteral("H");
    case 7: return QStringLiteral("E");
    case 30: return QStringLiteral("B");
    default: return {};
    }
}

// Tells which rows may carry the withholding mark. Code 0 and the ranges 200 to 299 and 400 to
// 499, with either sign, are excluded; other positive codes pass, and other negative ones depend
// on the document parameters. So 22 passes, 222 does not, and -22 follows the parameter.
bool IsExportableVatCode(double code)
{
    const double magnitude = std::fabs(code);
    if (code == 0 || (magnitude >= 200 && magnitude <= 299) || (magnitude >= 400 && magnitude <= 499))
        return false;
    return code > 0 || DocumentParameters.WithholdingOnNegativeVatCodes;
}

// Expects the postcode first and the province last: "20100 Milano MI" gives 20100, Milano and MI.
// A single word is taken as the city, and of "20100 Milano" the province stays empty.
void SplitDeliveryTown(const QString& text, QString& postcode, QString& city, QString& province)
{
    const QString t = text.trimmed();
    // Cleared because some paths below do not set them; the city is assigned on every path.
    postcode.clear();
    province.clear();
    const qsizetype blank = t.indexOf(u' ');
    if (blank < 0) {
        city = t;
        return;
    }
    postcode = t.left(blank).trimmed();
    const QString rest = t.mid(blank).trimmed();
    // With the text trimmed, no blank found means one word after the postcode, which is the city.
    const qsizetype last = rest.lastIndexOf(u' ');
    if (last > 0) {
        province = rest.mid(last).trimmed();
        city = rest.left(last).trimmed();
    } else {
        city = rest;
    }
}

// Phase 0 writes a whole file with one document, 1 the head and the first document, 2 one more
// document, 3 just the closing tags, for which partyArchive is not used. The file is closed after
// each call, so the caller can make another document current in between. False means that the file
// could not be opened, and nothing has been written then.
bool ExportDocumentToEasyfattXml(RecArchivio* partyArchive, const QString& path, int phase)
{
    TextFile file;
    // Phases 0 and 1 start the file afresh and discard its former content; 2 and 3 must continue
    // what the earlier calls wrote.
    const bool opened = phase <= 1 ? file.OpenRewrite(path) : file.OpenAppendOrCreate(path);
    TakeIOResult();
    if (!opened)
        return false;
    XmlWriter writer(file);
    if (phase == 0 || phase == 1)
        writeHead(writer);
    if (phase <= 2)
        writeDocument(writer, partyArchive);
    if (phase == 0 || phase == 3) {
        writer.line(2, QStringLiteral("</Documents>"));
        writer.line(0, QStringLiteral("</EasyfattDocuments>"));
    }
    file.Close();
    TakeIOResult();
    // Recorded once per document written; phase 3 adds none, so it must not count the last
    // document twice.
    if (phase <= 2)
        AppendExportedNumberRange(false);
    return true;
}

}  // namespace zel
