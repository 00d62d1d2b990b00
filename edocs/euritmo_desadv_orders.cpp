/*
 * Writes the current document as a Euritmo text file, either a DESADV or an order message, one
 * record per line. The two entry points at the end pass a writer class to WriteMessage, which
 * builds it on the open file and runs its write(). Both writers read the global document header,
 * rows and export settings, and take four configurable data items from their common base. Header
 * records go out first, then one pass over the rows, then the closing count. The pass must come
 * before the count because it also finds the unit code printed there.
 */
#include "edocs/euritmo_export.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"

#include <array>

namespace zel {

namespace {

const Rec_TestFatt2v& EuritmoHeader()
{
    return CurrentDocumentHeader.REC;
}

// The "$" fields of a text, in order; missing ones empty.
template <size_t N>
std::array<QString, N> SplitDollarFields(const QString& text)
{
    // Each turn takes one field off the front of rest, so whatever follows the Nth field is
    // dropped. "A$$" split in three gives "A" and two empty strings.
    std::array<QString, N> fields;
    QString rest = text;
    for (QString& field : fields)
        field = TakeDollarField(rest);
    return fields;
}

// What both messages share: the rows' unit codes, the first unit code for the count, the article
// fields and the points of sale of a split delivery.
class RowMessageWriter {
public:
    // The message's four data items, each read once so that a bad map field is reported once.
    RowMessageWriter(TextFile& file, int messageKind) : file_(file)
    {
        const QString map = EuritmoDataItemMap(messageKind);
        for (int n = 1; n <= 4; ++n)
            items_[size_t(n - 1)] = GetEuritmoDataItem(map, n);
    }

protected:
    // n runs from 1 to 4, as the items are numbered in the map, while items_ counts from 0.
    const QString& item(int n) const { return items_[size_t(n - 1)]; }
    void put(const EuritmoRecord& record) { file_.WriteLine(record.line()); }

    // A blank unit is "PCE" for a row with a quantity; the first one found is kept for CNT.
    QString unitCode(const Rec_DettFatt2v& row)
    {
        // Called for point of sale rows as well as for article lines, so either kind can supply
        // the unit of the final count. With no unit, a quantity of 5 gives "PCE"; a quantity of 0
        // leaves the unit empty, and firstUnit_ then waits for a later row.
        QString unit = EuritmoUnitCode(row.UM3);
        if (unit.isEmpty() && IsNonZero(row.QTA1))
            unit = QStringLiteral("PCE");
        if (firstUnit_.isEmpty())
            firstUnit_ = unit;
        return unit;
    }

    // A row may have no article; the null pointer then gives an empty text instead of reaching the
    // archive lookup.
    static QString articleText(const ELEM* article, int role)
    {
        return article ? GetElementPredefinedValueTrim(ArticlesArchive.get(), article, role) : QString();
    }

    // Free goods are tested first, so such a row stays "L03" even in a credit note.
    static const char* lineType(const Rec_DettFatt2v& row)
    {
        return IsFreeGoodsRow(row.DSCR) ? "L03" : EuritmoHeader().NotaCreditoOk ? "L02" : "L01";
    }

    // The LOC of a "PV.C." or "PV.D." row; none without a code. An unknown point of sale of the
    // customers is reported once and left out.
    void writeLoc(const ARTC* row, EuritmoRowClass rowClass)
    {
        const QString& d = row->REC.DSCR;
        EuritmoPlace place;
        // Here the row supplies only the code and the rest of the place comes from the lookup; in
        // the other case the row's own pipe fields 1 to 8 describe the whole place.
        if (rowClass == EuritmoRowClass::PointOfSaleFromCustomers) {
            const QString code = TrimControlChars(PipeFieldAt(d, 1));
            if (!code.isEmpty())
                place = LookupPointOfSale(code);
        } else {
            const auto field = [&](int n) { return TrimControlChars(PipeFieldAt(d, n)); };
            place.identifier = field(1);
            place.qualifier = field(2);
            // A "$" means that the code carries its own qualifier, which replaces the one just
            // read from field 2.
            if (place.identifier.contains(u'$')) {
                const CodeAndQualifier split = SplitCodeAndQualifier(place.identifier, QStringLiteral("VA"));
                place.identifier = split.code;
                place.qualifier = split.qualifier;
            }
            place.name = field(3);
            place.address = field(4);
            place.town = field(5);
            place.province = field(6);
            place.postalCode = field(7);
            place.country = field(8);
        }
        // This return stands before unitCode(), so a row that writes no LOC cannot set the unit of
        // the final count.
        if (place.identifier.isEmpty())
            return;
        const QString unit = unitCode(row->REC);
        put(AddEuritmoPlaceAddress(EuritmoRecord("LOC").text(place.identifier, 17).text(place.qualifier, 3), place)
                .unsigned123(row->REC.QTA1)
                .text(unit, 3));
    }

    // Held by reference and not owned: the file must stay open for as long as the writer is used.
    TextFile& file_;
    std::array<QString, 4> items_;
    QString firstUnit_;
    int line_ = 0;
};

// The DESADV message. An object serves for one write(), since the line number and the first unit
// are never reset.
class DesadvWriter : public RowMessageWriter {
public:
    explicit DesadvWriter(TextFile& file) : RowMessageWriter(file, kEuritmoDesadv) {}

    void write()
    {
        const Rec_TestFatt2v& h = EuritmoHeader();
        const EuritmoSenderData& s = EuritmoExport.Sender;
        put(EuritmoBgmRecord(SplitCodeAndQualifier(item(1), QStringLiteral("ZZ")))
                .fixed("DESADV", 6)
                .text(GetDocumentNumberText(), 35)
                .date(h.DGG, h.DMM, h.DAA)
                .blanks(4));
        // The document's date is written twice, under the codes 2 and 95, both with the format
        // code 102.
        const QString date = EuritmoDateField(h.DGG, h.DMM, h.DAA);
        put(EuritmoRecord("DTM").fixed("2", 3).text(date, 35).fixed("102", 3));
        put(EuritmoRecord("DTM").fixed("95", 3).text(date, 35).fixed("102", 3));
        // The RFF record needs at least one of the first two fields; a date or a time alone does
        // not produce it.
        const auto reference = SplitDollarFields<4>(NormaliseOrderReference(item(4)));
        if (!reference[0].isEmpty() || !reference[1].isEmpty())
            put(EuritmoRecord("RFF")
                    .text(reference[0], 3)
                    .text(reference[1], 35)
                    .text(reference[2], 8)
                    // "10:30" would lose its last digit in the four places of hhmm.
                    .text(RemoveAllOfChar(reference[3], u':'), 4));

        nad("SU", EuritmoSenderPlace(s));

        // BY and IV carry the same name and address, those of the header's invoicee, and differ
        // only in code and qualifier: item 2 for the first, the supplier code of the export
        // settings for the second.
        EuritmoPlace buyer = invoicee(SplitCodeAndQualifier(item(2), QStringLiteral("VA")));
        nad("BY", buyer);
        nad("IV", invoicee(SplitCodeAndQualifier(EuritmoExport.SupplierCode, QStringLiteral("92"))));
        if (IsNotBlank(h.RISPOSTE3[5])) {
            const EuritmoPlace destination = ParseDeliveryDestination(h.RISPOSTE3[5]);
            if (!destination.identifier.isEmpty())
                nad("UC", destination);
        }
        const auto point = SplitDollarFields<8>(item(3));
        // A qualifier alone is enough for the record. The eight fields fill the place by position,
        // in the same order as in invoicee(), so the order within item 3 matters.
        if (!point[0].isEmpty() || !point[1].isEmpty())
            nad("DP", {point[0], point[1], point[2], point[3], point[4], point[5], point[6], point[7]});

        double packages = 0;
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
            // Added before the row is classified, so packages on rows that write no record are
            // counted too.
            packages += row->REC.Ncolli;
            const EuritmoRowClass rowClass = ClassifyEuritmoRow(row);
            if (rowClass == EuritmoRowClass::PointOfSaleFromCustomers || rowClass == EuritmoRowClass::PointOfSaleInRow)
                writeLoc(row, rowClass);
            else if (rowClass == EuritmoRowClass::Article)
                writeArticle(row);
        }
        // Left out when the rows hold no packages. It must follow the loop, which completes both
        // the total and firstUnit_.
        if (IsNonZero(packages))
            put(EuritmoRecord("CNT").fixed("11", 3).unsigned123(packages).text(firstUnit_, 3));
    }

private:
    // The place built from the header's invoicee under the given code; the country is fixed to
    // "IT".
    static EuritmoPlace invoicee(const CodeAndQualifier& code)
    {
        const Rec_TestFatt2v& h = EuritmoHeader();
        return {code.code,  code.qualifier, h.DestFattNom1 + u' ' + h.DestFattNom2, h.DestFattInd, h.DestFattCit,
                h.Prov,     h.Cap,          QStringLiteral("IT")};
    }

    void nad(const char* party, const EuritmoPlace& place)
    {
        put(AddEuritmoPlaceAddress(
                EuritmoRecord("NAD").fixed(party, 3).text(place.identifier, 35).text(place.qualifier, 3), place)
                .blanks(86));
    }

    void writeArticle(ARTC* row)
    {
        const Rec_DettFatt2v& r = row->REC;
        const ELEM* article = GetRowArticle(row);
        const QString barcode = articleText(article, 2);
        const QString unit = unitCode(r);
        // Raised before use, so the first LIN is number 1. Point of sale rows do not advance it.
        ++line_;
        put(EuritmoRecord("LIN")
                .integer(line_, 6)
                .text(barcode, 35)
                .fixed("EN", 3)
                .blanks(35)
                .text(r.CODART, 35)
                .text(articleText(article, 14), 35)
                .text(r.DSCR, 35)
                .unsigned123(r.QTA1)
                .text(unit, 3)
                .unsigned123(GetArticleNumberField(article, 42))
                .text(unit, 3)
                .fixed(lineType(r), 3)
                .blanks(3)
                .fixed("000000", 6));
        // The optional IMB and CCI records repeat the number of the LIN above them, which ties
        // them to it, so they must be written before the next row raises line_.
        if (IsNotBlank(r.ColAgg[3]))
            put(EuritmoRecord("IMB")
                    .integer(line_, 6)
                    .text(barcode, 35)
                    .fixed("EN", 3)
                    .text(r.ColAgg[3], 35)
                    .unsigned123(r.QTA1)
                    .text(unit, 3)
                    .blanks(15));
        if (IsNotBlank(r.ColAgg[5]))
            put(EuritmoRecord("CCI").integer(line_, 6).fixed("17", 10).text(r.ColAgg[5], 35).blanks(9));
    }
};

// The order message, whose name is chosen by EuritmoMessageName(). Unlike the DESADV, its place
// records NAS and NAB have layouts of their own, and only the delivery place uses NAD.
class OrdersWriter : public RowMessageWriter {
public:
    explicit OrdersWriter(TextFile& file) : RowMessageWriter(file, kEuritmoOrders) {}

    void write()
    {
        const Rec_TestFatt2v& h = EuritmoHeader();
        const QString name = EuritmoMessageName();
        QString confirmation;
        // Only an ORDRSP carries a confirmation, "A" with two empty fields when item 3 is blank.
        // For other names the text stays empty, yet the three fields are still put in the BGM, so
        // its layout does not change.
        if (name == u"ORDRSP")
            confirmation = IsBlank(item(3)) ? QStringLiteral("A$$") : item(3);
        const auto confirm = SplitDollarFields<3>(confirmation);
        put(EuritmoBgmRecord(SplitCodeAndQualifier(item(1), QString()))
                .text(name, 6)
                .text(GetDocumentNumberText(), 35)
                .date(h.DGG, h.DMM, h.DAA)
                .blanks(4)
                .text(confirm[0], 3)
                .text(confirm[1], 3)
                .text(confirm[2], 3));

        put(EuritmoNasRecord(QStringLiteral("VA")).blanks(345));
        const CodeAndQualifier buyer = SplitCodeAndQualifier(item(1), QStringLiteral("VA"));
        put(EuritmoRecord("NAB").text(buyer.code, 17).text(buyer.qualifier, 3).blanks(282));
        if (IsNotBlank(h.RISPOSTE3[5])) {
            const EuritmoPlace place = ParseDeliveryDestination(h.RISPOSTE3[5]);
            if (!place.identifier.isEmpty())
                put(AddEuritmoPlaceAddress(
                        EuritmoRecord("NAD").text(place.identifier, 17).text(place.qualifier, 3), place)
                        .blanks(86));
        }
        const auto delivery = SplitDollarFields<3>(IsBlank(item(4)) ? QStringLiteral("069") : item(4));
        put(EuritmoRecord("DTM").text(delivery[0], 8).text(delivery[1], 4).text(delivery[2], 3).blanks(20));

        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
            const EuritmoRowClass rowClass = ClassifyEuritmoRow(row);
            // Wider than the DESADV: here a row of any class other than the points of sale and
            // Reference becomes a numbered LIN, not just an Article row.
            if (rowClass == EuritmoRowClass::PointOfSaleFromCustomers || rowClass == EuritmoRowClass::PointOfSaleInRow)
                writeLoc(row, rowClass);
            else if (rowClass != EuritmoRowClass::Reference)
                writeLine(row);
        }
        // Written even when the sum is zero, unlike the DESADV's count, and based on quantities
        // instead of packages.
        put(EuritmoRecord("CNT").unsigned123(SumOrdinaryRowQuantities()).text(firstUnit_, 3).blanks(15));
    }

private:
    void writeLine(ARTC* row)
    {
        const Rec_DettFatt2v& r = row->REC;
        const ELEM* article = GetRowArticle(row);
        // The LIN holds a unit price without VAT and after discounts. VAT is divided out first
        // where the document's prices include it, then the discount factor is applied below: with
        // a VAT factor of 1.22 and a discount factor of 0.9, a price of 12.20 becomes 10.00 and is
        // written as 9.00.
        double price = r.PRZ;
        if (PricesIncludeVat())
            price /= PercentToFactor(r.IVA3);
        const QString unit = unitCode(r);
        ++line_;
        put(EuritmoRecord("LIN")
                .integer(line_, 6)
                .text(articleText(article, 2), 35)
                .fixed("EN", 3)
                .blanks(35)
                .text(r.CODART, 35)
                .text(articleText(article, 14), 35)
                .text(r.DSCR, 35)
                .blanks(3)
                .unsigned123(r.QTA1)
                .text(unit, 3)
                .unsigned123(GetDiscountFactor(r.SC1, r.SC2, r.SC_3) * price)
                .fixed("AAA", 3)
                .text(unit, 3)
                .unsigned123(GetArticleNumberField(article, 42))
                .blanks(51));
    }
};

// The writer is created inside the callback, so each file starts with a fresh line number and no
// first unit. The second callback adds the file's path to the end message.
template <class Writer>
bool WriteMessage(const QString& endMessage)
{
    return WriteEuritmoFile([](TextFile& file) { Writer(file).write(); },
                            [&](const QString& path) { return endMessage + QStringLiteral("\r\nsu ") + path; });
}

}  // namespace

bool WriteEuritmoDesadvFile()
{
    return WriteMessage<DesadvWriter>(QStringLiteral("Fine scrittura su file (Euritmo-DESADV) "));
}

// An ORDRSP is written through here as well; the end message says ORDER whatever the message name.
bool WriteEuritmoOrdersFile()
{
    return WriteMessage<OrdersWriter>(QStringLiteral("Fine scrittura su file (Euritmo-ORDER) "));
}

}  // namespace zel
