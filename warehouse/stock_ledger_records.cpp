/*
 * Turns a stock movement into its fixed 361-byte record and back. On the way out the nine texts
 * are cleaned and joined into one field of 255 characters, while the numbers go to fixed offsets;
 * on the way in the same offsets and the same text order are read again. Nothing but this layout
 * ties the two directions together, so an offset or an order changed on one side must change on
 * the other, and files already written keep the old one.
 */
#include "warehouse/stock_ledger_records.h"

#include "core/record_bytes.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <algorithm>
#include <cstring>

namespace zel {

QString PackStockMovementTexts(const REC_PNOT2v& m)
{
    // The first three texts with their separators take at most 36 + 161 + 13 = 210 characters, so
    // at least 45 are left for the document reference and what follows it. The limits of 300
    // exceed the whole field: there the final cut to 255 decides.
    const std::array<std::pair<const QString*, int>, 9> texts = {{
        {&m.CodArt3, 35}, {&m.Descr3, 160}, {&m.UM, 12}, {&m.nBolFat, 300}, {&m.ForCli, 300},
        {&m.PnCitta, 300}, {&m.PnProv, 300}, {&m.PnCap, 300}, {&m.PnZona, 300},
    }};
    // Each text as AppendTildeFieldLimited makes it (control characters out, trimmed, cut to its
    // limit, trimmed again, "~" turned into a blank, then the separator), built in place: the ledger
    // writes one record per movement.
    QString joined;
    joined.reserve(kStockMovementTextCapacity + 16);
    for (const auto& [text, limit] : texts) {
        const qsizetype start = joined.size();
        for (const QChar c : *text) {
            if (c.unicode() < 32 || (c == u' ' && joined.size() == start))
                continue;
            if (joined.size() - start == limit)
                break;
            joined.append(c);
        }
        while (joined.size() > start && joined.back() == u' ')
            joined.chop(1);
        // A "~" left inside a text would be read back as a separator and shift the texts after it
        // by one field. This runs after the trimming, so "A~" is stored as "A" and a blank.
        for (qsizetype i = start; i < joined.size(); ++i)
            if (joined.at(i) == u'~')
                joined[i] = u' ';
        joined.append(u'~');
        if (joined.size() >= kStockMovementTextCapacity)
            break;
    }
    joined.truncate(kStockMovementTextCapacity);
    return joined;
}

QByteArray StockMovementToDiskRecord(const REC_PNOT2v& m)
{
    QByteArray r(kStockMovementRecordSize, '\0');
    PutRecordI32(r, 0, m.NumPN);
    PutRecordU16(r, 4, m.TpMovPN);
    PutRecordU16(r, 6, m.PNG);
    PutRecordU16(r, 8, m.PNM);
    PutRecordU16(r, 10, m.PNA);
    PutRecordF64(r, 12, m.QTA);
    PutRecordF64(r, 20, m.PnImporto);
    PutRecordF64(r, 28, m.PnCosto);
    PutRecordF64(r, 36, m.PnSconto);
    // PnCodProd0 is stored after PnCodProd3, not before PnCodProd1, and the reading side lists the
    // same order. The seven codes fill bytes 44 to 71.
    const std::int32_t codes[7] = {m.PnCodProd1, m.PnCodProd2, m.PnCodProd3, m.PnCodProd0,
                                   m.PnCodCli1,  m.PnCodCli2,  m.PnCodCli3};
    for (int i = 0; i < 7; ++i)
        PutRecordI32(r, 44 + 4 * i, codes[i]);
    PutRecordU8(r, 72, m.PnNuovoCli ? 1 : 0);
    PutRecordText(r, 73, kStockMovementTextCapacity, PackStockMovementTexts(m));
    PutRecordF32(r, 356, m.PnIva);
    r[360] = 'N';
    return r;
}

void StockMovementNumbersFromDiskRecord(const QByteArray& r, REC_PNOT2v& m)
{
    m.NumPN = GetRecordI32(r, 0);
    m.TpMovPN = GetRecordU16(r, 4);
    m.PNG = GetRecordU16(r, 6);
    m.PNM = GetRecordU16(r, 8);
    m.PNA = GetRecordU16(r, 10);
    m.QTA = GetRecordF64(r, 12);
    m.PnImporto = GetRecordF64(r, 20);
    m.PnCosto = GetRecordF64(r, 28);
    m.PnSconto = GetRecordF64(r, 36);
    std::int32_t* codes[7] = {&m.PnCodProd1, &m.PnCodProd2, &m.PnCodProd3, &m.PnCodProd0,
                              &m.PnCodCli1,  &m.PnCodCli2,  &m.PnCodCli3};
    for (int i = 0; i < 7; ++i)
        *codes[i] = GetRecordI32(r, 44 + 4 * i);
    m.PnNuovoCli = GetRecordU8(r, 72) != 0;
    m.PnIva = GetRecordF32(r, 356);
}

QString StockMovementCodeFromDiskRecord(const char* r)
{
    // "~" is one byte of the code page that no other byte decodes to: the code ends at its byte.
    const int length = std::min<int>(static_cast<unsigned char>(r[73]), kStockMovementTextCapacity);
    const char* text = r + 74;
    // In "A12~Vite~" the first "~" is at 3, so three bytes are decoded. Without a separator the
    // whole stored length is the code.
    const auto* tilde = static_cast<const char*>(std::memchr(text, '~', size_t(length)));
    return TrimControlChars(DecodeWindows1252(text, tilde ? int(tilde - text) : length));
}

REC_PNOT2v StockMovementFromDiskRecord(const QByteArray& r)
{
    REC_PNOT2v m;
    StockMovementNumbersFromDiskRecord(r, m);
    QString text = GetRecordText(r, 73, kStockMovementTextCapacity);
    for (QString* field : {&m.CodArt3, &m.Descr3, &m.UM, &m.nBolFat, &m.ForCli, &m.PnCitta, &m.PnProv, &m.PnCap,
                           &m.PnZona})
        *field = TakeTildeField(text);
    return m;
}

}  // namespace zel
