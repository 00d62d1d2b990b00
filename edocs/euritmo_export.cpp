/*
 * Turns the current document into fixed-width text records and appends them to an exchange file;
 * the INVOIC message is built here in full. WriteEuritmoMessage picks a writer by
 * EuritmoExport.MessageKind, and the INVOIC one hands a callback to WriteEuritmoFile, which names
 * and opens the file, runs the callback and closes it. InvoicWriter reads the live document header
 * and rows and puts out one record per line. Sender data, supplier code and mode come from the
 * shared EuritmoExport state, so they must be set before a write starts. The document number joins
 * the exported range after a successful close, not before.
 */
#include "edocs/euritmo_export.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/accounting_export.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "edocs/filconad_export.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"

#include <cmath>

namespace zel {

namespace {

EuritmoExportState euritmoExport;
// The reset assigns a fresh value to the same object, so the public reference EuritmoExport stays
// valid across it.
const StateResetRegistration resetEuritmoExport([] { euritmoExport = EuritmoExportState(); });

// Gives a reference to the live header, not a copy: a change of current document shows through it
// at once.
const Rec_TestFatt2v& H()
{
    return CurrentDocumentHeader.REC;
}

// The document-kind part of a per-document file name. Kinds 1 and 30 share one code, and a kind
// without its own case falls to "PRE".
QString KindCode(int kind)
{
    switch (kind) {
    case 1:
    case 30: return QStringLiteral("FAT");
    case 2: return QStringLiteral("DDT");
    case 3: return QStringLiteral("ORC");
    case 5: return QStringLiteral("FTF");
    case 6: return QStringLiteral("DTF");
    case 7: return QStringLiteral("ORF");
    default: return QStringLiteral("PRE");
    }
}

// A code counts as reported only as a whole entry: "12" is not hidden by an earlier "123".
bool IsReportedPointOfSale(const QString& code)
{
    // Each entry is stored with a dash on both sides, so codes 12 and 123 make "-12--123-", where
    // a search for "-1-" finds nothing.
    return EuritmoExport.ReportedPointsOfSale.contains(u'-' + code + u'-');
}

}  // namespace

EuritmoExportState& EuritmoExport = euritmoExport;

QString EuritmoSenderData::senderQualifier() const
{
    // The stored index is a position in this array, so reordering it changes what an existing
    // choice means. The bounds test keeps the default -1 away from the array.
    static const char* const codes[] = {"ZZ", "EN", "14"};
    return SenderQualifierIndex >= 0 && SenderQualifierIndex < 3 ? QString::fromLatin1(codes[SenderQualifierIndex])
                                                                 : QStringLiteral("ZZ");
}

QString EuritmoSenderData::partyQualifier() const
{
    static const char* const codes[] = {"14", "VA", "91", "92", "ZZ"};
    return PartyQualifierIndex >= 0 && PartyQualifierIndex < 5 ? QString::fromLatin1(codes[PartyQualifierIndex])
                                                               : QStringLiteral("14");
}

QString EuritmoMessageName()
{
    switch (EuritmoExport.MessageKind) {
    // A credit note is the same message kind as an invoice; the header flag changes just the name
    // written in the BGM record.
    case kEuritmoInvoic: return H().NotaCreditoOk ? QStringLiteral("NOTACC") : QStringLiteral("INVOIC");
    case kEuritmoDesadv: return QStringLiteral("DESADV");
    default: break;
    }
    const QString name = TrimControlChars(GetEuritmoDataItem(EuritmoDataItemMap(kEuritmoOrders), 2));
    return name.isEmpty() ? QStringLiteral("ORDERS") : name;
}

QString EuritmoFolder()
{
    return GetExchangeFileName1();
}

QString EuritmoFileName()
{
    const int kind = EuritmoExport.MessageKind;
    QString name = kind == kEuritmoInvoic   ? QStringLiteral("EDI_INVOIC")
                   : kind == kEuritmoDesadv ? QStringLiteral("EDI_DESADV")
                                            : QStringLiteral("EDI_ORDERS");
    if (!FilconadSettings.PerDocumentCodes)
        name += u'-' + QString::number(FilconadSettings.RecordType);
    // In single-file mode the name holds nothing of the document, so successive documents of one
    // message kind and record type reach the same path.
    if (FilconadSettings.SingleFile) {
        name += u'.';
    } else {
        // The number is padded on the left to five characters, so 12 becomes three blanks and
        // "12", and names of one series sort by number.
        QString text = PdfExportPrefix + u' ' + KindCode(CurrentDocumentKind) + u'_'
                       + QString::number(CurrentDocumentYear) + u'_' + GetCurrentSeriesLetter() + u'_'
                       + GetDocumentNumberText().rightJustified(5, u' ');
        if (IsNotBlank(DocumentParameters.EdiFileSuffix))
            text += u' ' + DocumentParameters.EdiFileSuffix;
        text += u'_' + H().DestFattNom1;
        // This replaces the EDI_ name built above, so that name and its record-type suffix appear
        // in single-file mode alone. The whole text is filtered because the recipient's name is
        // free text.
        name = KeepFileNameChars(text) + u'.';
    }
    // The dot is already in the name; without the option it ends there, as in "EDI_INVOIC.".
    if (FilconadSettings.TxtExtension)
        name += QStringLiteral("txt");
    return BuildFilePath(EuritmoFolder(), name);
}

// Splits the header's free-text town line by position. "20100 Milano (MI)" gives postal code
// 20100, then town Milano from the text before the bracket, province MI from inside it, and
// country IT because nothing follows the bracket.
EuritmoPlace ParseDeliveryDestination(const QString& codeText)
{
    EuritmoPlace place;
    const CodeAndQualifier split = SplitCodeAndQualifier(codeText, QStringLiteral("92"));
    // Without a code the place stays wholly empty, and writeNad takes an empty identifier as a
    // sign to write no record.
    if (split.code.isEmpty())
        return place;
    const Rec_TestFatt2v& h = H();
    place.identifier = split.code;
    place.qualifier = split.qualifier;
    place.name = h.DestMercNom;
    place.address = h.DestMercInd;
    QString town = TrimControlChars(h.DestMercCit);
    const qsizetype blank = town.indexOf(u' ');
    // The first word is a postal code only if it is all digits, so "San Donato" stays whole. A
    // line without a blank is also left as the town.
    if (blank > 0 && IsAllDigits(town.left(blank))) {
        place.postalCode = town.left(blank);
        town = TrimControlChars(town.mid(blank + 1));
    }
    const qsizetype open = town.indexOf(u'(');
    // The closing bracket is sought after the opening one. If either is missing, the town keeps
    // its text and the province stays empty.
    const qsizetype close = open >= 0 ? town.indexOf(u')', open + 1) : -1;
    if (close > open && open >= 0) {
        place.province = TrimControlChars(town.mid(open + 1, close - open - 1));
        place.country = TrimControlChars(town.mid(close + 1, 99));
        town = TrimControlChars(town.left(open));
    }
    place.town = town;
    if (IsBlank(place.country))
        place.country = QStringLiteral("IT");
    return place;
}

EuritmoPlace LookupPointOfSale(const QString& code)
{
    EuritmoPlace place;
    RecArchivio* customers = CustomersArchive.get();
    // The hit is read from the archive's current element, PElemtr, so nothing may move that
    // position between this search and the reads below.
    FindElementByFieldValue(customers, code, 56);
    const ELEM* element = customers ? customers->PElemtr : nullptr;
    if (element == nullptr) {
        // Several articles can carry the same unknown code; the list keeps the message box from
        // coming up again for a code already shown since the file was opened.
        if (!IsReportedPointOfSale(code)) {
            ShowErrorAround(QStringLiteral("Punto Vendita (PV=\""), code,
                            QStringLiteral("\") non trovato nell'anagrafica Clienti"));
            EuritmoExport.ReportedPointsOfSale += u'-' + code + u'-';
        }
        return place;
    }
    const auto value = [&](int role) { return GetElementPredefinedValueTrim(customers, element, role); };
    // The archive field may hold a qualifier after the code, so it is split again here; "92"
    // serves when it has none.
    const CodeAndQualifier split = SplitCodeAndQualifier(value(56), QStringLiteral("92"));
    if (split.code.isEmpty())
        return place;
    place.identifier = split.code;
    place.qualifier = split.qualifier;
    place.name = value(1) + u' ' + value(2);
    place.address = value(3);
    place.town = value(4);
    place.province = value(5);
    place.postalCode = value(6);
    place.country = value(50);
    if (IsBlank(place.country))
        place.country = QStringLiteral("IT");
    return place;
}

// Unlike the two destination lookups, this puts in no default country. EuritmoNasRecord uses just
// the name and address from it and writes the supplier code in place of the identifier.
EuritmoPlace EuritmoSenderPlace(const EuritmoSenderData& sender)
{
    EuritmoPlace place;
    place.identifier = sender.text(kEdiCodNad);
    place.qualifier = sender.partyQualifier();
    place.name = sender.text(kRagSocF);
    place.address = sender.text(kIndirF);
    place.town = sender.text(kCittaF);
    place.province = sender.text(kProvF);
    place.postalCode = sender.text(kCapF);
    place.country = sender.text(kNazioF);
    return place;
}

// Adds 196 characters (70 + 70 + 35 + 9 + 9 + 3). The identifier and qualifier are left to the
// caller, which must write them first; the same record is returned so that the chain can go on.
EuritmoRecord& AddEuritmoPlaceAddress(EuritmoRecord& record, const EuritmoPlace& place)
{
    return record.text(place.name, 70)
        .text(place.address, 70)
        .text(place.town, 35)
        .text(place.province, 9)
        .text(place.postalCode, 9)
        .text(place.country, 3);
}

// Sender and recipient take 53 characters each (35 + 4 + 14), so what a caller appends starts at
// the same position whatever the codes are.
EuritmoRecord EuritmoBgmRecord(const CodeAndQualifier& recipient)
{
    const EuritmoSenderData& s = EuritmoExport.Sender;
    EuritmoRecord record("BGM");
    record.text(s.text(kEdiMitt1), 35)
        .text(s.senderQualifier(), 4)
        .blanks(14)
        .text(recipient.code, 35)
        .text(recipient.qualifier, 4)
        .blanks(14);
    return record;
}

EuritmoRecord EuritmoNasRecord(const QString& defaultQualifier)
{
    const CodeAndQualifier supplier = SplitCodeAndQualifier(EuritmoExport.SupplierCode, defaultQualifier);
    EuritmoRecord record("NAS");
    // The chained calls change record in place and return a reference to it, so the result of the
    // call needs no assignment.
    AddEuritmoPlaceAddress(record.text(supplier.code, 17).text(supplier.qualifier, 3),
                           EuritmoSenderPlace(EuritmoExport.Sender));
    return record;
}

QString EuritmoChargeLabel(int n)
{
    // The flag keeps the shared file from being read again for each label. It has to be cleared
    // for changed labels to be picked up.
    if (!EuritmoExport.ChargeLabelsRead) {
        LoadSharedPersonalisationFile();
        EuritmoExport.ChargeLabelsRead = true;
    }
    const QString label = PipeFieldAt(EuritmoChargeLabelList(IsSalesDocument()), n);
    // A blank entry in the personalised list counts as missing and falls back to the fixed text
    // below.
    if (IsNotBlank(label))
        return label;
    switch (n) {
    case 1: return QStringLiteral("Trasporto");
    // Must follow the same test as the charge code in writeAlt, or the label and code of one ALT
    // record would disagree.
    case 2: return IsConaiByWeight() ? QStringLiteral("Contr. CONAI") : QStringLiteral("Spese Varie");
    case 3: return QStringLiteral("Spese bolli");
    case 4: return QStringLiteral("Ritenuta d'Acc.");
    case 5: return QStringLiteral("Contributi");
    default: return {};
    }
}

bool OpenEuritmoFile(TextFile& file, const QString& path)
{
    // Cleared at every opening, so an unknown point of sale is reported again for the next file or
    // the next document appended to one.
    EuritmoExport.ReportedPointsOfSale.clear();
    return OpenExchangeOutputFile(file, path);
}

bool EndEuritmoFile(TextFile& file, const QString& endMessage)
{
    // The path is taken while the file is still open, for use in the error text after the close.
    const QString path = file.path();
    const bool closed = file.Close();
    // The result is dropped: success is judged by what Close returned.
    TakeIOResult();
    if (!closed) {
        ShowErrorWithDetail(QStringLiteral("Scrittura su "), path);
        return false;
    }
    if (EuritmoExport.ExportMode != 2)
        ShowInfo(endMessage);
    // Reached only after a good close, so a failed write does not mark the document as exported.
    // Silent mode skips the message but still records the number.
    AppendExportedNumberRange(false);
    return true;
}

// Runs write between opening and ending the file. The end message is asked for after the records
// are written, and a false return means that the document number was not recorded.
bool WriteEuritmoFile(const std::function<void(TextFile&)>& write,
                      const std::function<QString(const QString& path)>& endMessage)
{
    const QString path = EuritmoFileName();
    TextFile file;
    if (!OpenEuritmoFile(file, path))
        return false;
    try {
        write(file);
    } catch (const IoError& error) {
        // The early return skips EndEuritmoFile, so there is neither an end message nor an
        // exported number. Exceptions other than IoError pass on to the caller.
        ShowError(QString::fromLocal8Bit(error.what()));
        return false;
    }
    return EndEuritmoFile(file, endMessage(path));
}

bool WriteEuritmoMessage()
{
    switch (EuritmoExport.MessageKind) {
    case kEuritmoInvoic: return WriteEuritmoInvoicFile();
    case kEuritmoDesadv: return WriteEuritmoDesadvFile();
    default: return WriteEuritmoOrdersFile();
    }
}

// --- INVOIC ---------------------------------------------------------------------------------------------

namespace {

// Writes one INVOIC message. The constructor reads the data items, then write() puts out the
// header records, the rows and the closing totals in the order of the calls. Reference and
// delivery-note rows write nothing themselves: they leave state that later article rows use. Make
// a new object for each message, since the line counter and pending values are not reset.
class InvoicWriter {
public:
    explicit InvoicWriter(TextFile& file) : file_(file)
    {
        const QString map = EuritmoDataItemMap(kEuritmoInvoic);
        // Each item once per message, so a bad map field is reported once, not per record.
        for (int n = 1; n <= 10; ++n)
            items_[size_t(n - 1)] = GetEuritmoDataItem(map, n);
        // The order reference of the NAD records, the same for every one of them.
        QString order = NormaliseOrderReference(item(10));
        // Each call takes the next field off the front of the text, so the order of the calls
        // matters: "ON$123$D" gives type ON, number 123 and date D. With another type, number and
        // date stay empty.
        const QString type = TakeDollarField(order);
        if (type == u"ON" || type == u"VN") {
            orderNumber_ = TakeDollarField(order);
            orderDate_ = TakeDollarField(order);
        }
    }

    void write()
    {
        const Rec_TestFatt2v& h = H();
        // A point of sale in the header rules the whole message: it is written once, and those
        // named by delivery notes are ignored. Without one, each delivery note can set its own.
        headerPointOfSale_ = IsNotBlank(h.RISPOSTE3[5]);
        pendingPointOfSale_ = h.RISPOSTE3[5];
        writeBgm();
        writeNas();
        writeNai();
        put(EuritmoRecord("FTX").fixed("EUR", 3).text(item(3), 350));
        writePat();
        // Rows are taken in document order because a reference or delivery-note row applies to the
        // articles after it.
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
            switch (ClassifyEuritmoRow(row)) {
            case EuritmoRowClass::Reference: {
                const QString& d = row->REC.DSCR;
                // Kept until the next article writes it as an RFN record. A second reference
                // before that article replaces the first.
                reference_ = {TrimControlChars(PipeFieldAt(d, 1)), TrimControlChars(PipeFieldAt(d, 2)),
                              TrimControlChars(PipeFieldAt(d, 3))};
                referencePending_ = true;
                break;
            }
            case EuritmoRowClass::DeliveryNote: readDeliveryNote(row->REC.DSCR); break;
            case EuritmoRowClass::Article: writeArticle(row); break;
            default: break;
            }
        }
        // The record is left out when the item is empty. The search for CONAI ignores case and
        // decides between the two subject codes.
        const QString conai = TrimControlChars(item(8));
        if (!conai.isEmpty())
            put(EuritmoRecord("FTT")
                    .fixed(conai.toUpper().contains(QStringLiteral("CONAI")) ? "AAI" : "ZZZ", 3)
                    .text(conai, 350));
        writeAlt();
        writeIva();
        // The first amount adds the advances back: with TOT_FATTURA 1000 and TotaleAcconti 200 it
        // is 1200, while the sixth stays 1000.
        put(EuritmoRecord("TMA")
                .signed123(h.TOT_FATTURA + h.TotaleAcconti)
                .signed123(h.TOT_IMPOSTA)
                .signed123(h.TOT_IMPONIBILE)
                .signed123(h.TotaleMerce)
                .signed123(h.TotaleAcconti)
                .signed123(h.TOT_FATTURA)
                .fixed("EUR", 3)
                .blanks(115)
                .signed123(h.TotaleRitAcc));
    }

private:
    // Item numbers run from 1 and the array from 0, so n must lie in 1 to 10; nothing checks it.
    const QString& item(int n) const { return items_[size_t(n - 1)]; }
    void put(const EuritmoRecord& record) { file_.WriteLine(record.line()); }

    void writeBgm()
    {
        const Rec_TestFatt2v& h = H();
        // The default qualifier is empty here, so a recipient code without one leaves that field
        // blank.
        put(EuritmoBgmRecord(SplitCodeAndQualifier(item(9), QString()))
                .text(EuritmoMessageName(), 6)
                .text(GetDocumentNumberText(), 35)
                .date(h.DGG, h.DMM, h.DAA)
                .blanks(10));
    }

    void writeNas()
    {
        const EuritmoSenderData& s = EuritmoExport.Sender;
        // The calls follow the record's layout, not the order of EuritmoSenderText: kCodFisc comes
        // before kPivaInt here.
        put(EuritmoNasRecord(QStringLiteral("92"))
                .text(s.text(kPivaNazF), 35)
                .text(s.text(kTribunale), 35)
                .text(s.text(kLicImpExp), 35)
                .text(s.text(kCciaa), 35)
                .text(s.text(kCapSoc), 35)
                .text(s.text(kCodFisc), 35)
                .text(s.text(kPivaInt), 35)
                .text(s.text(kTelefono), 25)
                .text(s.text(kTelefax), 25)
                .text(s.text(kTelex), 25)
                .text(s.text(kEmail), 70)
                .blanks(67));
    }

    void writeNai()
    {
        const Rec_TestFatt2v& h = H();
        // The VAT number goes in twice, first as the party's identifier with qualifier VA, then in
        // a field of its own.
        put(EuritmoRecord("NAI")
                .text(h.PartitaIva, 17)
                .fixed("VA", 3)
                .text(h.DestFattNom1 + u' ' + h.DestFattNom2, 70)
                .text(h.DestFattInd, 70)
                .text(h.DestFattCit, 35)
                .text(h.Prov, 9)
                .text(h.Cap, 9)
                .fixed("IT", 3)
                .text(h.PartitaIva, 35)
                .blanks(35)
                .text(h.CodiceFisc, 35));
    }

    void writePat()
    {
        // The list is a count followed by date and amount pairs. In "2|D1|A1|D2|A2" the first pass
        // reads fields 2 and 3, the second 4 and 5. A count that is not a number gives zero and no
        // PAT record.
        const QString& list = H().sScadDoc;
        const int count = ParseIntegerOrZero(PipeFieldAt(list, 1));
        // Blanks go first, so that the length test counts the account's own characters and not the
        // grouping of a printed IBAN.
        QString account = RemoveAllOfChar(item(6), u' ');
        // An IBAN does not fit: its last 12 characters are the account number.
        if (account.size() > 24)
            account = account.right(12);
        const QString means = TrimControlChars(item(7));
        for (int i = 1; i <= count; ++i) {
            const QString date = PipeFieldAt(list, 2 * i);
            const QString amount = PipeFieldAt(list, 2 * i + 1);
            // A pair with both parts empty ends the loop even if the count promises more; a pair
            // with one part is still written.
            if (date.isEmpty() && amount.isEmpty())
                break;
            // Items 4 and 5, the account and the two dashes together fill 35 characters (5 + 1 + 5
            // + 1 + 23). Payment means "10" is preceded by code 1, any other value, even an empty
            // one, by 35.
            put(EuritmoRecord("PAT")
                    .fixed("10E", 3)
                    .zeros(DateTextToYyyyMmDd(date), 8)
                    .fixed("5", 3)
                    .blanks(3)
                    .fixed("D", 3)
                    .blanks(3)
                    .signed123(ParseNumberOrZero(amount, AmountFormatCode))
                    .fixed("EUR", 3)
                    .blanks(7)
                    .text(item(1), 35)
                    .text(RemoveAllOfChar(item(4), u' '), 5)
                    .fixed("-", 1)
                    .text(RemoveAllOfChar(item(5), u' '), 5)
                    .fixed("-", 1)
                    .text(account, 23)
                    .text(item(2), 35)
                    .blanks(35)
                    .text(means == u"10" ? QStringLiteral("1") : QStringLiteral("35"), 3)
                    .text(means, 3));
        }
    }

    // Reads the row by position. After the first six characters, "123 del DATE PV 77" has its
    // first blank at 3, so the number is 123 and the date starts at 3 + 5 = 8, past the
    // three-letter word. "PV" then splits off point of sale 77.
    void readDeliveryNote(const QString& description)
    {
        // Double blanks are collapsed before the cut, because the offsets here and below count on
        // single ones.
        const QString text = TrimControlChars(CollapseDoubleBlanks(description).mid(6));
        const qsizetype blank = text.indexOf(u' ');
        deliveryNumber_ = KeepDigits(blank >= 0 ? text.left(blank) : text);
        QString date = blank >= 0 ? text.mid(blank + 5, 100) : QString();
        const qsizetype pv = date.toUpper().indexOf(QStringLiteral("PV"));
        if (pv >= 0) {
            // With a header point of sale, the PV part is still cut from the date but its code is
            // not used.
            if (!headerPointOfSale_)
                pendingPointOfSale_ = TrimControlChars(date.mid(pv + 2, 60));
            date = TrimControlChars(date.left(pv));
        }
        deliveryDate_ = DateTextToYyyyMmDd(date);
    }

    // Writes the records of one article: DET and DES, RFN if a reference is waiting, TAX, ALD if
    // there is a discount or surcharge, and NAD if a point of sale is pending.
    void writeArticle(ARTC* row)
    {
        const Rec_TestFatt2v& h = H();
        const Rec_DettFatt2v& r = row->REC;
        const ELEM* article = GetRowArticle(row);
        // A row need not have an article in the archive; its archive codes are then written as
        // blanks.
        const auto articleText = [&](int role) {
            return article ? GetElementPredefinedValueTrim(ArticlesArchive.get(), article, role) : QString();
        };
        // The file carries net prices: where prices include VAT, 122 at 22 becomes 100.
        double price = r.PRZ;
        if (PricesIncludeVat())
            price /= PercentToFactor(r.IVA3);
        // Rounded before the multiplication, so that amount agrees with the price shown in the
        // record. At two decimals 1.006 becomes 1.01, and three pieces make 3.03, not 3.018.
        price = RoundByFormatCode(GetPriceFormatCode(), false, price);
        // Stays gross of the row discounts: TAX applies the factor itself and ALD states the
        // difference.
        const double amount = price * r.QTA1;
        const double factor = GetDiscountFactor(r.SC1, r.SC2, r.SC_3);
        const QString unit = EuritmoUnitCode(r.UM3);
        // Free goods are tested first, so such a row keeps L03 even in a credit note.
        const char* lineType = IsFreeGoodsRow(r.DSCR) ? "L03" : h.NotaCreditoOk ? "L02" : "L01";

        // Counts article rows only, from 1, so reference and delivery-note rows leave no gaps.
        ++line_;
        put(EuritmoRecord("DET")
                .integer(line_, 6)
                .blanks(9)
                .text(articleText(2), 35)
                .fixed("EN", 3)
                .blanks(35)
                .text(r.CODART, 35)
                .text(articleText(14), 35)
                .fixed(lineType, 3)
                .signed123(r.QTA1)
                .text(unit, 3)
                .signed123(r.QTA1)
                .text(unit, 3)
                .signed123(GetArticleNumberField(article, 42))
                .text(unit, 3)
                .signed123(price)
                .fixed("AAA", 3)
                .text(unit, 3)
                .blanks(22)
                .signed123(amount)
                .fixed("EUR", 3)
                .blanks(28));
        put(EuritmoRecord("DES").text(r.DSCR, 175));
        if (referencePending_) {
            put(EuritmoRecord("RFN")
                    .text(reference_[0], 3)
                    .text(reference_[1], 35)
                    .zeros(reference_[2], 8));
            referencePending_ = false;
        }
        // The tax is on the discounted amount: 100 with factor 0.9 at 22 gives 19.8. The field
        // before it holds the VAT code as stored, while the sum uses the rate part of that code.
        put(EuritmoRecord("TAX")
                .fixed("VAT", 3)
                .text(EuritmoVatDescription(r.IVA3), 35)
                .text(EuritmoVatSign(r.IVA3), 3)
                .unsigned34(r.IVA3)
                .signed123(factor * amount * GetVatCodeRatePart(r.IVA3) / 100));
        // The tolerance absorbs floating-point error, so a row without discount gets no ALD
        // record. On an amount of 100, factor 0.9 gives "A", 10 and 10 percent; factor 1.05 gives
        // "C" and 5.
        if (std::fabs(1 - factor) > 9e-7) {
            const double off = std::fabs(1 - factor);
            put(EuritmoRecord("ALD")
                    .fixed(factor < 1 ? "A" : "C", 3)
                    .blanks(38)
                    .fixed("TD", 6)
                    .signed123(amount * off)
                    .unsigned34(off * 100)
                    .blanks(3));
        }
        if (IsNotBlank(pendingPointOfSale_)) {
            writeNad();
            // A header point of sale is spent after the first article, even if writeNad wrote
            // nothing. One from a delivery note stays and is repeated for each article under it.
            if (headerPointOfSale_)
                pendingPointOfSale_.clear();
        }
    }

    void writeNad()
    {
        // The rows of one delivery note share their point of sale: it is looked up once.
        if (!placeRead_ || placeCode_ != pendingPointOfSale_) {
            // The header text is parsed with the address held in the header, while a delivery
            // note's bare code needs the customer archive.
            place_ = headerPointOfSale_ ? ParseDeliveryDestination(pendingPointOfSale_)
                                        : LookupPointOfSale(TrimControlChars(pendingPointOfSale_));
            // The code is remembered even when the place came back empty, so a failed lookup is
            // not repeated for the following rows.
            placeCode_ = pendingPointOfSale_;
            placeRead_ = true;
        }
        const EuritmoPlace& place = place_;
        if (place.identifier.isEmpty())
            return;
        // The record is a temporary that lives until put returns, so the reference passed along
        // the chain must not be kept beyond this statement.
        put(AddEuritmoPlaceAddress(EuritmoRecord("NAD")
                                       .text(place.identifier, 17)
                                       .text(place.qualifier.isEmpty() ? QStringLiteral("92") : place.qualifier, 3),
                                   place)
                .text(deliveryNumber_, 35)
                .text(deliveryDate_, 8)
                .text(orderNumber_, 35)
                .text(orderDate_, 8));
    }

    // Indicator "C" marks the charges and "A" the discounts. Callers pass 0 for the amount or
    // percentage that does not apply.
    void alt(const char* indicator, const QString& description, const char* code, double amount, double percent)
    {
        put(EuritmoRecord("ALT")
                .fixed(indicator, 3)
                .text(description, 35)
                .fixed("000", 3)
                .fixed(code, 6)
                .signed123(amount)
                .unsigned34(percent));
    }

    void writeAlt()
    {
        const Rec_TestFatt2v& h = H();
        if (IsNonZero(h.TotTrasportoDoc))
            alt("C", EuritmoChargeLabel(1), "FG", h.TotTrasportoDoc, 0);
        if (IsNonZero(h.SPEVARIE))
            alt("C", EuritmoChargeLabel(2), IsConaiByWeight() ? "VEJ" : "SER", h.SPEVARIE, 0);
        if (IsNonZero(h.SPEBOLLI))
            alt("C", EuritmoChargeLabel(3), "FI", h.SPEBOLLI, 0);
        // The withholding and the contribution below each need both an amount and a percentage,
        // and are left out if one is zero.
        if (IsNonZero(h.TotaleRitAcc) && IsNonZero(h.PercRitAcc))
            alt("C", EuritmoChargeLabel(4), "X13", h.TotaleRitAcc, h.PercRitAcc);
        if (IsNonZero(h.TotaleContrb) && IsNonZero(h.PercContrb3))
            alt("C", EuritmoChargeLabel(5), "", h.TotaleContrb, std::fabs(h.PercContrb3));
        if (IsNonZero(h.ScontoPercAgg))
            alt("A", QStringLiteral("Sconto Aggiuntivo"), "TD", 0, h.ScontoPercAgg);
        // Written only when the header discounts are spread over the rows. They are merged into
        // one percentage: a single discount of 10 gives factor 0.9 and (1 - 0.9) * 100 = 10.
        if (AddHeaderDiscountsToRowDiscounts && IsNonZero(h.ScontoPerc1 + h.SCONTO2PERC + h.SCONTO3PERC)) {
            const double percent = (1 - GetDiscountFactor(h.ScontoPerc1, h.SCONTO2PERC, h.SCONTO3PERC)) * 100;
            if (IsNonZero(percent))
                alt("A", QStringLiteral("Sconto incondizionato"), "DI", 0, percent);
        }
    }

    void writeIva()
    {
        const Rec_TestFatt2v& h = H();
        bool written = false;
        for (size_t i = 0; i < 4; ++i) {
            const double code = h.ALQ_IVA[i];
            const double taxable = h.TOTALI_IMP[i];
            // A message has at least one IVA record: the last bucket stands in when none is used.
            if (!IsNonZero(code) && !IsNonZero(taxable) && (written || i < 3))
                continue;
            // Worked out again from the taxable total and rounded as the document totals are: at
            // two decimals, 22 percent of 100.03 is 22.0066, written as 22.01.
            const double tax = RoundByFormatCode(DocumentTotalsFormatCode, false,
                                                 GetVatCodeRatePart(code) * taxable / 100);
            put(EuritmoRecord("IVA")
                    .fixed("VAT", 3)
                    .text(EuritmoVatDescription(code), 35)
                    .text(EuritmoVatSign(code), 3)
                    .unsigned34(code)
                    .signed123(taxable)
                    .signed123(tax));
            written = true;
        }
    }

    // Borrowed from the caller, so the open file must outlive the writer.
    TextFile& file_;
    std::array<QString, 10> items_;
    bool headerPointOfSale_ = false;
    // The point of sale still to be written after an article; blank means no NAD record.
    QString pendingPointOfSale_;
    std::array<QString, 3> reference_;
    bool referencePending_ = false;
    // Number and date of the last delivery-note row, used by the NAD records until the next such
    // row replaces them.
    QString deliveryNumber_;
    QString deliveryDate_;
    QString orderNumber_;
    QString orderDate_;
    bool placeRead_ = false;
    // The text that place_ was read from, compared with the pending one to see whether the place
    // can be used again.
    QString placeCode_;
    EuritmoPlace place_;
    int line_ = 0;
};

}  // namespace

bool WriteEuritmoInvoicFile()
{
    // The writer is created inside the callback, so the data items are read only once the file is
    // open.
    return WriteEuritmoFile([](TextFile& file) { InvoicWriter(file).write(); },
                            [](const QString&) { return QStringLiteral("Fine scrittura su file (Euritmo-INVOIC)"); });
}

}  // namespace zel
