/*
 * Converts the header, key and row records of the document files between structures and
 * fixed-layout bytes, and builds the files' names. Numbers sit at fixed offsets, while texts are
 * joined with "~" and stored behind length bytes, so each encoder and its decoder must agree on
 * offsets and field order. The full decoders fill whole structures; the glance decoders read the
 * numbers and a few texts through a RecordTextPool, which reuses texts already decoded. Encoding a
 * header also sets the shared flag DocumentHeaderTextTooLong, which has to be read before the next
 * header is encoded.
 */
#include "documents/document_files.h"

#include "archive/archive_model.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "core/text_utils.h"
#include "core/windows1252.h"
#include "documents/document_glance.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace zel {

bool DocumentHeaderTextTooLong = false;

namespace {

StateResetRegistration resetDocumentFiles([] { DocumentHeaderTextTooLong = false; });

const QString kHeaderMarker = QStringLiteral("#$*!");
constexpr int kKeyFillerLength = 21;

// The "~"-separated fields of a text taken one after the other as TakeTildeField takes them, null
// and empty alike, without moving the rest of the text at every field: a header holds some
// hundred of them.
class TildeFields {
public:
    explicit TildeFields(const QString& text) : text_(text) {}

    // What is left, as TakeTildeField would have left the text.
    QString rest() const
    {
        if (cut_)
            return QString();
        return at_ == 0 ? text_ : text_.mid(at_);
    }
    // True after a last field without "~" and also when a closing "~" was the last character, so a
    // loop on it stops in both cases.
    bool atEnd() const { return cut_ || at_ >= text_.size(); }
    QString take()
    {
        if (cut_)
            return QString();
        // For "A~B" the first call returns "A" and moves at_ to 2; the second finds no "~",
        // returns "B" and sets cut_; later calls return null.
        const qsizetype tilde = text_.indexOf(u'~', at_);
        if (tilde < 0) {
            // The last field: the text is cleared after it.
            QString field = rest();
            cut_ = true;
            return TrimControlChars(field);
        }
        QString field = text_.mid(at_, tilde - at_);
        at_ = tilde + 1;
        return TrimControlChars(field);
    }

private:
    // Held by reference: the text must outlive the reader and stay unchanged, because at_ is a
    // position in it.
    const QString& text_;
    qsizetype at_ = 0;
    bool cut_ = false;
};

// The 17 texts of a header in their stored order.
template <typename Header>
std::array<decltype(&std::declval<Header&>().DestFattNom1), 17> headerTexts(Header& h)
{
    // Writer and reader both walk this list, so its order is the file format: moving an entry
    // would put stored texts into the wrong fields. The element type follows Header, giving
    // pointers to const for a const header and writable ones otherwise.
    return {&h.DestFattNom1, &h.DestFattNom2, &h.DestMercNom, &h.DestFattInd, &h.DestFattCit, &h.DestMercInd,
            &h.DestMercCit,  &h.TipoIncasso,  &h.Prov,        &h.Cap,         &h.Zona,        &h.NomeDoc,
            &h.ALFN_FATT2,   &h.PartitaIva,   &h.CodiceFisc,  &h.sRegPnotaDoc, &h.sScadDoc};
}

// A row text's "~" is the record's separator: it is stored as the code page's small tilde, which a
// row never holds otherwise, so that a supplier's "~" comes back as written.
constexpr char16_t kSmallTilde = 0x02DC;

QString KeepRowTilde(const QString& text)
{
    return text.contains(u'~') ? QString(text).replace(u'~', QChar(kSmallTilde)) : text;
}

QString ReadRowTilde(const QString& text)
{
    return text.contains(QChar(kSmallTilde)) ? QString(text).replace(QChar(kSmallTilde), u'~') : text;
}

}  // namespace

QString GetPartyArchiveNumberText()
{
    const ArchiveDescriptor& archive = IsPurchaseDocumentKind(CurrentDocumentKind) ? SuppliersArchive : CustomersArchive;
    return QString::number(archive ? archive->NUMARCH : 0);
}

QString BuildDocumentFileName(const QString& extension, bool mirror)
{
    // Works on a copy, since the mirror changes the letter at index 2: "DAT" becomes "DA_". An
    // extension with fewer than three letters has nothing to replace and stays as it is.
    QString ext = extension;
    if (mirror && ext.size() >= 3)
        ext[2] = u'_';
    return BuildFilePath(ArchiveRootFolder, GetDocumentFileStem() + FormatTwoDigitsMod100(CurrentDocumentYear)
                                                + GetCurrentSeriesLetter() + GetPartyArchiveNumberText() + u'.' + ext);
}

// --- Header ----------------------------------------------------------------------------------------

QString JoinHeaderTexts(const Rec_TestFatt2v& header)
{
    const Rec_TestFatt2v& h = header;
    // Saved several times in every posting: the text is made in one string, and the many empty
    // fields add their separator alone.
    QString text;
    text.reserve(kHeaderTextCapacity + h.sFattutaPa.size());
    const auto add = [&text](const QString& field) {
        if (field.isEmpty())
            text += u'~';
        else
            text += AppendTildeFieldDefault(field);
    };
    for (const QString* field : headerTexts(h))
        add(*field);
    for (int i = 0; i < 33; ++i) {
        add(h.DOMANDE3[size_t(i)]);
        add(h.RISPOSTE3[size_t(i)]);
    }
    add(QString());
    // The marker tells the decoder where the e-invoice data begins, whatever number of fields
    // comes before it.
    add(kHeaderMarker);
    // Appended last and without a separator: the decoder takes the whole rest after the marker, so
    // this data may itself contain "~".
    return text + h.sFattutaPa;
}

void PutHeaderImageText(QByteArray& image, const QString& text)
{
    // The length test and the slicing both use the converted text, so they measure what is really
    // stored.
    const QString stored = StorableWindows1252Text(text);
    DocumentHeaderTextTooLong = stored.size() > kHeaderTextCapacity;
    // A slice takes 255 bytes, a length byte and 254 characters, so the 18 slices fill offsets 275
    // to 4864. A text of 300 characters puts 254 in the first slice and 46 in the second; the
    // others are stored empty.
    for (int i = 0; i < kHeaderTextSlices; ++i)
        PutRecordText(image, 275 + i * 255, kHeaderTextSliceLength, stored.mid(i * kHeaderTextSliceLength, kHeaderTextSliceLength));
}

QByteArray EncodeHeaderImage(const Rec_TestFatt2v& h)
{
    // Starting from zeros gives the bytes no field covers, such as 4873 to 5087, a fixed value.
    QByteArray r(kHeaderImageSize, '\0');
    PutRecordI32(r, 0, h.NumDoc);
    PutRecordI32(r, 4, h.NUM_FATT);
    // These codes keep 16 unsigned bits, so a value comes back unchanged only between 0 and 65535.
    PutRecordU16(r, 8, std::uint16_t(h.CodCli1));
    PutRecordU16(r, 10, std::uint16_t(h.CodCli2));
    PutRecordU16(r, 12, std::uint16_t(h.CodCli3));
    PutRecordU16(r, 14, std::uint16_t(h.SCONTO2PERC));
    PutRecordU16(r, 16, std::uint16_t(h.SCONTO3PERC));
    PutRecordI32(r, 18, h.NOMECLIFATT);
    PutRecordI32(r, 22, h.COPASC9);
    PutRecordU16(r, 26, std::uint16_t(h.Listino));
    const std::uint16_t dates[6] = {h.DGG, h.DMM, h.DAA, h.IncG, h.IncM, h.IncA};
    for (int i = 0; i < 6; ++i)
        PutRecordU16(r, 28 + 2 * i, dates[i]);
    // The array order is the stored order: amount i lies at 40 + 8 * i, so TotTrasportoDoc, at
    // index 13, lies at 144. A new amount cannot be inserted without shifting the ones after it.
    const double amounts[15] = {h.ImpIncasso,   h.SPEBOLLI,       h.SPEVARIE,    h.TrasportoDoc, h.TOT_NON_SOGG,
                                h.TotaleRitAcc, h.TOT_IMPONIBILE, h.TOT_IMPOSTA, h.TOT_SCONTOF,  h.TOT_FATTURA,
                                h.TotaleMerce,  h.TotaleContrb,   h.TotalePeso,  h.TotTrasportoDoc, h.TotaleAcconti};
    for (int i = 0; i < 15; ++i)
        PutRecordF64(r, 40 + 8 * i, amounts[i]);
    // These seven are stored in single precision, so values such as 12.35 come back only
    // approximately equal.
    const float singles[7] = {float(h.ScontoPerc1), float(h.ScontoForf3), h.IVAVARIE,  h.IVATRASP,
                              h.PercRitAcc,         h.PercContrb3,        h.IvaContrb3};
    for (int i = 0; i < 7; ++i)
        PutRecordF32(r, 160 + 4 * i, singles[i]);
    // One loop fills two separate blocks: the four taxable totals at 188 to 219 and the four rates
    // at 220 to 251.
    for (int i = 0; i < 4; ++i) {
        PutRecordF64(r, 188 + 8 * i, h.TOTALI_IMP[size_t(i)]);
        PutRecordF64(r, 220 + 8 * i, h.ALQ_IVA[size_t(i)]);
    }
    const std::uint8_t bytes[11] = {std::uint8_t(h.NuovoCli), h.StampatoDoc3, std::uint8_t(h.TrasfIncass),
                                    h.ScaricatoMag, std::uint8_t(h.NotaCreditoOk), h.TipoDocForn2,
                                    h.NumUtenteIns5, h.RgG, h.RgM, h.CpG, h.CpM};
    for (int i = 0; i < 11; ++i)
        PutRecordU8(r, 252 + i, bytes[i]);
    PutRecordU16(r, 263, h.RgA);
    PutRecordU16(r, 265, h.CpA);
    PutRecordU8(r, 267, h.TpIvaPerCassa);
    PutRecordU8(r, 268, h.TpBloccaTot);
    // Three flags share one byte as bits 1, 2 and 4: FatturaPaOk together with BloccaScadOk is
    // stored as 5.
    PutRecordU8(r, 269, std::uint8_t((h.FatturaPaOk ? 1 : 0) | (h.SplitPaymentOk ? 2 : 0) | (h.BloccaScadOk ? 4 : 0)));
    PutRecordU16(r, 270, h.TipoLavDoc);
    PutRecordU16(r, 272, h.NumFaseDoc);
    PutRecordU8(r, 274, h.FaseDocFineOk ? 1 : 0);
    PutHeaderImageText(r, JoinHeaderTexts(h));
    PutRecordF32(r, 4865, h.PercEsenzCONAI);
    PutRecordF32(r, 4869, h.TotLordoCONAI);
    PutRecordF64(r, 5088, h.TotaleOmaggio);
    PutRecordF32(r, 5096, float(h.ScontoPercAgg));
    for (int i = 0; i < 4; ++i)
        PutRecordF32(r, 5100 + 4 * i, h.ArrotVentIva[size_t(i)]);
    PutRecordF32(r, 5116, h.ArrotTotDoc);
    PutRecordU8(r, 5120, h.NumUtenteMod5);
    return r;
}

QByteArray EncodeHeaderFileRecord(const FileRec_TestFatt2v& record)
{
    QByteArray r = EncodeHeaderImage(record.REC);
    // The bytes added by resize are not initialised; the number (4 bytes) and the state (1 byte)
    // written next cover all five of them.
    r.resize(DocumentHeaderRecordSize);
    PutRecordI32(r, kHeaderImageSize, record.NumDoc);
    r[kHeaderImageSize + 4] = record.Stato2;
    return r;
}

namespace {

// Every field of the image but the texts.
void decodeHeaderNumbers(const QByteArray& r, Rec_TestFatt2v& h)
{
    h.NumDoc = GetRecordI32(r, 0);
    h.NUM_FATT = GetRecordI32(r, 4);
    h.CodCli1 = GetRecordU16(r, 8);
    h.CodCli2 = GetRecordU16(r, 10);
    h.CodCli3 = GetRecordU16(r, 12);
    h.SCONTO2PERC = GetRecordU16(r, 14);
    h.SCONTO3PERC = GetRecordU16(r, 16);
    h.NOMECLIFATT = GetRecordI32(r, 18);
    h.COPASC9 = GetRecordI32(r, 22);
    h.Listino = GetRecordU16(r, 26);
    std::uint16_t* dates[6] = {&h.DGG, &h.DMM, &h.DAA, &h.IncG, &h.IncM, &h.IncA};
    for (int i = 0; i < 6; ++i)
        *dates[i] = GetRecordU16(r, 28 + 2 * i);
    // Same order as in the encoder. The null entry holds the place of TotTrasportoDoc, which is
    // read separately below because it needs a conversion to float; removing it would shift
    // TotaleAcconti to the wrong offset.
    double* amounts[15] = {&h.ImpIncasso,   &h.SPEBOLLI,       &h.SPEVARIE,    &h.TrasportoDoc, &h.TOT_NON_SOGG,
                           &h.TotaleRitAcc, &h.TOT_IMPONIBILE, &h.TOT_IMPOSTA, &h.TOT_SCONTOF,  &h.TOT_FATTURA,
                           &h.TotaleMerce,  &h.TotaleContrb,   &h.TotalePeso,  nullptr,         &h.TotaleAcconti};
    for (int i = 0; i < 15; ++i)
        if (amounts[i])
            *amounts[i] = GetRecordF64(r, 40 + 8 * i);
    h.TotTrasportoDoc = float(GetRecordF64(r, 144));
    h.ScontoPerc1 = GetRecordF32(r, 160);
    h.ScontoForf3 = GetRecordF32(r, 164);
    h.IVAVARIE = GetRecordF32(r, 168);
    h.IVATRASP = GetRecordF32(r, 172);
    h.PercRitAcc = GetRecordF32(r, 176);
    h.PercContrb3 = GetRecordF32(r, 180);
    h.IvaContrb3 = GetRecordF32(r, 184);
    for (int i = 0; i < 4; ++i) {
        h.TOTALI_IMP[size_t(i)] = GetRecordF64(r, 188 + 8 * i);
        h.ALQ_IVA[size_t(i)] = GetRecordF64(r, 220 + 8 * i);
    }
    h.NuovoCli = GetRecordU8(r, 252) != 0;
    h.StampatoDoc3 = GetRecordU8(r, 253);
    h.TrasfIncass = GetRecordU8(r, 254) != 0;
    h.ScaricatoMag = GetRecordU8(r, 255);
    h.NotaCreditoOk = GetRecordU8(r, 256) != 0;
    h.TipoDocForn2 = GetRecordU8(r, 257);
    h.NumUtenteIns5 = GetRecordU8(r, 258);
    h.RgG = GetRecordU8(r, 259);
    h.RgM = GetRecordU8(r, 260);
    h.CpG = GetRecordU8(r, 261);
    h.CpM = GetRecordU8(r, 262);
    h.RgA = GetRecordU16(r, 263);
    h.CpA = GetRecordU16(r, 265);
    h.TpIvaPerCassa = GetRecordU8(r, 267);
    h.TpBloccaTot = GetRecordU8(r, 268);
    const std::uint8_t flags = GetRecordU8(r, 269);
    h.FatturaPaOk = flags & 1;
    h.SplitPaymentOk = flags & 2;
    h.BloccaScadOk = flags & 4;
    h.TipoLavDoc = GetRecordU16(r, 270);
    h.NumFaseDoc = GetRecordU16(r, 272);
    h.FaseDocFineOk = GetRecordU8(r, 274) != 0;
    h.PercEsenzCONAI = GetRecordF32(r, 4865);
    h.TotLordoCONAI = GetRecordF32(r, 4869);
    h.TotaleOmaggio = GetRecordF64(r, 5088);
    h.ScontoPercAgg = GetRecordF32(r, 5096);
    // A stored value beyond 1000 in either direction is dropped for 0; exactly 1000 or -1000 is
    // kept.
    if (h.ScontoPercAgg < -1000 || h.ScontoPercAgg > 1000)
        h.ScontoPercAgg = 0;
    for (int i = 0; i < 4; ++i)
        h.ArrotVentIva[size_t(i)] = GetRecordF32(r, 5100 + 4 * i);
    h.ArrotTotDoc = GetRecordF32(r, 5116);
    h.NumUtenteMod5 = GetRecordU8(r, 5120);
}

}  // namespace

Rec_TestFatt2v DecodeHeaderImage(const QByteArray& r)
{
    Rec_TestFatt2v h;
    decodeHeaderNumbers(r, h);
    QString text;
    // The slices are joined before splitting, because a field can begin in one slice and end in
    // the next.
    for (int i = 0; i < kHeaderTextSlices; ++i)
        text += GetRecordText(r, 275 + i * 255, kHeaderTextSliceLength);
    // The length of the whole joined text, separators, marker and e-invoice data included.
    h.LungStrDoc = int(text.size());
    TildeFields fields(text);
    for (QString* field : headerTexts(h))
        *field = fields.take();
    for (int i = 0; i < 33; ++i) {
        h.DOMANDE3[size_t(i)] = fields.take();
        h.RISPOSTE3[size_t(i)] = fields.take();
    }
    // The condition does the work: it takes fields up to and including the marker, normally the
    // empty field and then the marker itself. Without a marker the loop ends with the text, and
    // sFattutaPa is left empty.
    while (!fields.atEnd() && fields.take() != kHeaderMarker) {
    }
    h.sFattutaPa = fields.rest();
    return h;
}

// Returns the decoded text of the trimmed bytes from the small table of recent texts if it is
// there, else from the map, which decodes it on first use. Equal bytes thus share one text, and
// the caller gets a reference into the pool, not a copy of its own.
const QString& RecordTextPool::Text(std::string_view bytes)
{
    // Blanks and control characters are the bytes up to 32 in the code page as in the text.
    while (!bytes.empty() && static_cast<unsigned char>(bytes.front()) <= 32)
        bytes.remove_prefix(1);
    while (!bytes.empty() && static_cast<unsigned char>(bytes.back()) <= 32)
        bytes.remove_suffix(1);
    // A cheap hash of the length and the first, last and middle bytes. "AB" gives 2 * 31 + 65 * 7
    // + 66 + 66 * 131 = 9229, taken modulo the table size. Empty bytes keep slot 0, as they have
    // no first byte to read.
    std::size_t slot = bytes.size();
    if (!bytes.empty())
        slot = slot * 31 + static_cast<unsigned char>(bytes.front()) * 7 + static_cast<unsigned char>(bytes.back())
               + static_cast<unsigned char>(bytes[bytes.size() / 2]) * 131;
    Recent& recent = recent_[slot % recent_.size()];
    // Different texts can share a slot, so the bytes are compared in full. The pointer test
    // rejects an unused slot, whose empty view would otherwise match empty bytes.
    if (recent.text && recent.bytes == bytes)
        return *recent.text;
    auto known = texts_.find(bytes);
    if (known == texts_.end()) {
        QString text = DecodeWindows1252(bytes.data(), qsizetype(bytes.size()));
        // Converted once, when the text enters the map. The setting belongs to the pool, so row
        // texts need a pool that has it on, and every text of that pool is treated alike.
        if (rowTilde_)
            text = ReadRowTilde(text);
        known = texts_.emplace(std::string(bytes), std::move(text)).first;
    }
    // The slot takes over the newest text. It views the map's own key, not the caller's bytes,
    // which may be gone by the next call; the map's entries must therefore stay in place while the
    // slot refers to them.
    recent = {std::string_view(known->first), &known->second};
    return known->second;
}

namespace {

// The first `count` "~"-separated fields of the bytes, as TildeFields takes them: the last one
// without its "~" is the rest, and the fields after it are null.
// Only the fields whose bit is set in `wanted` are written.
template <std::size_t N>
void takeTildeFields(std::string_view rest, const std::array<QString*, N>& fields, int count, std::uint32_t wanted,
                     RecordTextPool& pool)
{
    bool cut = false;
    // Unwanted fields are still stepped over, so that the later ones keep their position: "A~B~C"
    // with wanted 5 (bits 0 and 2) writes "A" and "C" and leaves the second field as it was.
    for (int f = 0; f < count && f < int(N); ++f) {
        const bool taken = (wanted >> f) & 1;
        QString& field = *fields[std::size_t(f)];
        if (cut) {
            // A wanted field beyond the end is cleared, so a structure used again does not show
            // the text of the previous record.
            if (taken)
                field = QString();
            continue;
        }
        const std::size_t tilde = rest.find('~');
        if (tilde == std::string_view::npos) {
            if (taken)
                field = pool.Text(rest);
            cut = true;
            continue;
        }
        if (taken)
            field = pool.Text(rest.substr(0, tilde));
        rest.remove_prefix(tilde + 1);
    }
}

}  // namespace

// Fills the numbers and, among the first `texts` header texts, those whose bit is set in `wanted`.
// The questions, the e-invoice data and LungStrDoc are not touched. The record must hold the whole
// header image, since the slices are read straight from its bytes.
void DecodeHeaderGlance(const QByteArray& record, int texts, RecordTextPool& pool, Rec_TestFatt2v& header,
                        std::uint32_t wanted)
{
    decodeHeaderNumbers(record, header);
    // The slices joined up to the one that ends the texts asked for: the first few are short.
    char joined[kHeaderTextCapacity];
    std::size_t size = 0;
    int tildes = 0;
    // Stops once enough separators are seen: for 3 texts, a first slice with two "~" and a second
    // with one make two slices sufficient. Counting "~" works because every finished field ends
    // with one.
    for (int i = 0; i < kHeaderTextSlices && tildes < texts; ++i) {
        const int at = 275 + i * 255;
        // A length byte can say 255, one more than a slice holds. The cap keeps the copy inside
        // the slice and the total within the 4572 bytes of the buffer.
        const int length = std::min<int>(GetRecordU8(record, at), kHeaderTextSliceLength);
        const char* bytes = record.constData() + at + 1;
        tildes += int(std::count(bytes, bytes + length, '~'));
        std::memcpy(joined + size, bytes, std::size_t(length));
        size += std::size_t(length);
    }
    takeTildeFields(std::string_view(joined, size), headerTexts(header), texts, wanted, pool);
}

FileRec_TestFatt2v DecodeHeaderFileRecord(const QByteArray& record)
{
    FileRec_TestFatt2v decoded;
    decoded.REC = DecodeHeaderImage(record);
    decoded.NumDoc = GetRecordI32(record, kHeaderImageSize);
    // Reads the byte at offset 5125 directly, so the record must be complete;
    // DescribeDocumentHeaderRecord checks the size before it calls this function.
    decoded.Stato2 = record.at(kHeaderImageSize + 4);
    return decoded;
}

// --- Key -------------------------------------------------------------------------------------------

QByteArray EncodeKeyRecord(const FILEKEY_TESTFATT2f& key)
{
    QByteArray r(DocumentKeyRecordSize, '\0');
    PutRecordI32(r, 0, key.NumDocu);
    PutRecordI32(r, 4, key.NumFatt);
    PutRecordI32(r, 8, key.DataDoc);
    PutRecordU8(r, 12, key.StampatoDoc3);
    PutRecordU8(r, 13, key.TrasfIncass);
    PutRecordU8(r, 14, key.ScaricatoMag);
    r[15] = key.STATO1;
    PutRecordI32(r, 16, key.NUMRECTEST);
    PutRecordI32(r, 20, key.NUMRECDETT3);
    PutRecordI32(r, 24, key.NOMECLIFATT);
    // The filler closes the record: offset 28, a length byte and 21 characters make 50 bytes.
    PutRecordText(r, 28, kKeyFillerLength, key.Filler);
    return r;
}

FILEKEY_TESTFATT2f DecodeKeyRecordBytes(const QByteArray& r)
{
    FILEKEY_TESTFATT2f key;
    key.NumDocu = GetRecordI32(r, 0);
    key.NumFatt = GetRecordI32(r, 4);
    key.DataDoc = GetRecordI32(r, 8);
    key.StampatoDoc3 = GetRecordU8(r, 12);
    key.TrasfIncass = GetRecordU8(r, 13);
    key.ScaricatoMag = GetRecordU8(r, 14);
    key.STATO1 = r.at(15);
    key.NUMRECTEST = GetRecordI32(r, 16);
    key.NUMRECDETT3 = GetRecordI32(r, 20);
    key.NOMECLIFATT = GetRecordI32(r, 24);
    key.Filler = GetRecordText(r, 28, kKeyFillerLength);
    return key;
}

// --- Rows ------------------------------------------------------------------------------------------

QString JoinDetailRowTexts(const QString& code, const QString& description, const QString& unit,
                           const TColAggDoc& extraColumns, bool* overflow)
{
    // Each limit excludes the "~", and the sum can pass the record's 162 characters even when each
    // field is within its own. Code 10, description 140 and unit 2 make 11 + 141 + 3 = 155 and
    // fit; a description of 150 makes 165 and does not.
    QString text = AppendTildeFieldLimited(KeepRowTilde(code), 35)
                   + AppendTildeFieldLimited(KeepRowTilde(description), kDetailDescriptionLength)
                   + AppendTildeFieldLimited(KeepRowTilde(unit), 12);
    // Finds how many columns must be written. With only the first and fourth filled, last is 4:
    // the blank second and third still get their "~" to hold their places, and the fifth and sixth
    // cost no space.
    int last = 0;
    for (int i = 0; i < 6; ++i)
        if (!IsBlank(extraColumns[size_t(i)]))
            last = i + 1;
    for (int i = 0; i < last; ++i)
        text += AppendTildeFieldLimited(KeepRowTilde(extraColumns[size_t(i)]), 160);
    // Only reported here: the text is returned whole, and it is cut when EncodeDetailImage stores
    // it.
    if (overflow)
        *overflow = text.size() > kDetailTextCapacity;
    return text;
}

QByteArray EncodeDetailImage(const Rec_DettFatt2v& row, bool* overflow)
{
    QByteArray r(kDetailImageSize, '\0');
    // The numbers fill the image without gaps: six doubles from 0, seven integers from 48, four
    // doubles from 76, then the text at 108. decodeDetailNumbers repeats these lists, so a change
    // of order has to be made in both.
    const double head[6] = {row.QTA1, row.Ncolli, row.PRZ, row.CstUlt, row.IVA3, row.SC1};
    for (int i = 0; i < 6; ++i)
        PutRecordF64(r, 8 * i, head[i]);
    const std::int32_t ints[7] = {row.SC2, row.SC_3, row.CodProd1, row.CodProd2, row.CodProd3, row.CodProd0, row.nRecDbase};
    for (int i = 0; i < 7; ++i)
        PutRecordI32(r, 48 + 4 * i, ints[i]);
    const double sizes[4] = {row.Numero, row.Larghezza, row.Altezza3, row.Profondita};
    for (int i = 0; i < 4; ++i)
        PutRecordF64(r, 76 + 8 * i, sizes[i]);
    bool cut = false;
    const QString text = JoinDetailRowTexts(row.CODART, row.DSCR, row.UM3, row.ColAgg, &cut);
    // The length byte and 162 characters end at offset 270; the rest of the 350 bytes stays zero.
    PutRecordText(r, kDetailTextOffset, kDetailTextCapacity, text);
    if (overflow)
        *overflow = cut;
    return r;
}

namespace {

// The numbers of a row image that starts at `image` within `r`.
void decodeDetailNumbers(const QByteArray& r, int image, Rec_DettFatt2v& row)
{
    // All offsets are relative to `image`, so the same code reads a separate image (0) and one
    // inside a file record (9).
    double* head[6] = {&row.QTA1, &row.Ncolli, &row.PRZ, &row.CstUlt, &row.IVA3, &row.SC1};
    for (int i = 0; i < 6; ++i)
        *head[i] = GetRecordF64(r, image + 8 * i);
    std::int32_t* ints[7] = {&row.SC2, &row.SC_3, &row.CodProd1, &row.CodProd2, &row.CodProd3, &row.CodProd0, &row.nRecDbase};
    for (int i = 0; i < 7; ++i)
        *ints[i] = GetRecordI32(r, image + 48 + 4 * i);
    double* sizes[4] = {&row.Numero, &row.Larghezza, &row.Altezza3, &row.Profondita};
    for (int i = 0; i < 4; ++i)
        *sizes[i] = GetRecordF64(r, image + 76 + 8 * i);
}

}  // namespace

Rec_DettFatt2v DecodeDetailImage(const QByteArray& r)
{
    Rec_DettFatt2v row;
    decodeDetailNumbers(r, 0, row);
    const QString text = GetRecordText(r, kDetailTextOffset, kDetailTextCapacity);
    TildeFields fields(text);
    // The small tilde is turned back after the split; done earlier, it would become a separator
    // and push the following fields out of place.
    row.CODART = ReadRowTilde(fields.take());
    row.DSCR = ReadRowTilde(fields.take());
    row.UM3 = ReadRowTilde(fields.take());
    // Columns left out by the encoder lie past the end of the text and come back empty.
    for (QString& column : row.ColAgg)
        column = ReadRowTilde(fields.take());
    return row;
}

QByteArray EncodeDetailFileRecord(const FileRec_DettFatt2v& record, bool* overflow)
{
    QByteArray r(DocumentDetailRecordSize, '\0');
    PutRecordI32(r, 0, record.NREC_SUCC);
    PutRecordI32(r, 4, record.NumDoc);
    r[8] = record.Stato3;
    PutRecordBytes(r, kDetailImageOffset, EncodeDetailImage(record.REC_F, overflow), 0, kDetailImageSize);
    return r;
}

FileRec_DettFatt2v DecodeDetailFileRecord(const QByteArray& r)
{
    // The raw view used below borrows the bytes of r without owning them, so it must not be kept
    // beyond this call; the decoded row does not refer to it.
    FileRec_DettFatt2v record;
    record.NREC_SUCC = GetRecordI32(r, 0);
    record.NumDoc = GetRecordI32(r, 4);
    record.Stato3 = r.at(8);
    // The image in place when the record is whole: a row is decoded without copying it first.
    record.REC_F = DecodeDetailImage(r.size() >= kDetailImageOffset + kDetailImageSize
                                         ? QByteArray::fromRawData(r.constData() + kDetailImageOffset, kDetailImageSize)
                                         : r.mid(kDetailImageOffset, kDetailImageSize));
    return record;
}

// Reads the link, the number, the row's numbers, its code and its description straight from the
// record. The state, unit and additional columns are not read, so a reused row keeps its old unit
// and columns.
void DecodeDetailGlance(const QByteArray& r, RecordTextPool& pool, std::int32_t& next, std::int32_t& number,
                        Rec_DettFatt2v& row)
{
    next = GetRecordI32(r, 0);
    number = GetRecordI32(r, 4);
    constexpr int image = kDetailImageOffset;
    decodeDetailNumbers(r, image, row);
    const int at = image + kDetailTextOffset;
    // Capped like the header slices, so a larger length byte does not carry the text past its 162
    // characters.
    const int length = std::min<int>(GetRecordU8(r, at), kDetailTextCapacity);
    takeTildeFields(std::string_view(r.constData() + at + 1, std::size_t(length)),
                    std::array<QString*, 2>{&row.CODART, &row.DSCR}, 2, 0xFFFFFFFF, pool);
}

Rec_DettFatt2v ClearDetailImage()
{
    Rec_DettFatt2v row;
    ClearDetailRowData(row);
    return row;
}

// --- What the diagnostic lists show ------------------------------------------------------------------

std::optional<DocumentKeyRecord> DescribeDocumentKeyRecord(const QByteArray& record)
{
    // Checked first because the decoder reads at fixed offsets; a longer record is accepted and
    // its extra bytes are ignored.
    if (record.size() < DocumentKeyRecordSize)
        return std::nullopt;
    const FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(record);
    DocumentKeyRecord d;
    d.NumDocu = key.NumDocu;
    d.NumFatt = key.NumFatt;
    d.DataDoc = key.DataDoc;
    d.StampatoDoc3 = QString::number(key.StampatoDoc3);
    d.TrasfIncass = QString::number(key.TrasfIncass);
    d.ScaricatoMag = QString::number(key.ScaricatoMag);
    // The state is one raw byte, turned into a one-character text by its Latin-1 value.
    d.STATO1 = QString(QChar::fromLatin1(key.STATO1));
    d.NUMRECTEST = key.NUMRECTEST;
    d.NUMRECDETT3 = key.NUMRECDETT3;
    d.NOMECLIFATT = QString::number(key.NOMECLIFATT);
    return d;
}

std::optional<DocumentHeaderRecord> DescribeDocumentHeaderRecord(const QByteArray& record)
{
    if (record.size() < DocumentHeaderRecordSize)
        return std::nullopt;
    const FileRec_TestFatt2v header = DecodeHeaderFileRecord(record);
    DocumentHeaderRecord d;
    // This is the number written after the image, not the copy at the image's start, so the list
    // shows what the file record itself carries.
    d.DocumentNumber = header.NumDoc;
    d.State = QString(QChar::fromLatin1(header.Stato2));
    d.PartyName = header.REC.DestFattNom1;
    d.VatNumber = header.REC.PartitaIva;
    d.Day = header.REC.DGG;
    d.Month = header.REC.DMM;
    d.Year = header.REC.DAA;
    d.Creator = header.REC.NumUtenteIns5;
    return d;
}

std::optional<DocumentDetailRecord> DescribeDocumentDetailRecord(const QByteArray& record)
{
    if (record.size() < DocumentDetailRecordSize)
        return std::nullopt;
    // Uses the full row decoder, so a "~" in the code or description already appears as it was
    // written.
    const FileRec_DettFatt2v row = DecodeDetailFileRecord(record);
    DocumentDetailRecord d;
    d.NREC_SUCC = row.NREC_SUCC;
    d.NumDoc = row.NumDoc;
    d.Stato3 = QString(QChar::fromLatin1(row.Stato3));
    d.ArticleCode = row.REC_F.CODART;
    d.Description = row.REC_F.DSCR;
    d.Quantity = row.REC_F.QTA1;
    d.Price = row.REC_F.PRZ;
    d.Cost = row.REC_F.CstUlt;
    return d;
}

}  // namespace zel
