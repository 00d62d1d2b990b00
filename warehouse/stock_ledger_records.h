#pragma once

// The yearly stock-ledger files: one layout of 361-byte records for the ledger (".a") and for the
// current-quantity movements (".q"), and the packing of a movement's nine texts.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace zel {

inline constexpr int kStockMovementRecordSize = 361;
inline constexpr int kStockMovementTextCapacity = 255;

// A movement in memory.
struct REC_PNOT2v {
    QString CodArt3;
    QString nBolFat;
    QString ForCli;
    QString PnCitta;
    QString Descr3;
    QString UM;
    QString PnProv;
    QString PnCap;
    QString PnZona;
    std::int32_t NumPN = 0;
    std::uint16_t TpMovPN = 0;
    std::uint16_t PNG = 0;
    std::uint16_t PNM = 0;
    std::uint16_t PNA = 0;
    double QTA = 0;
    double PnImporto = 0;
    double PnCosto = 0;
    double PnSconto = 0;
    std::int32_t PnCodProd1 = 0;
    std::int32_t PnCodProd2 = 0;
    std::int32_t PnCodProd3 = 0;
    std::int32_t PnCodProd0 = 0;
    std::int32_t PnCodCli1 = 0;
    std::int32_t PnCodCli2 = 0;
    std::int32_t PnCodCli3 = 0;
    bool PnNuovoCli = false;
    float PnIva = 0;
};

// The nine texts joined with "~" in the stored order (code, description, unit, document reference,
// party, town, province, postal code, zone), each cleaned and cut to its limit; the whole cut to
// the 255 characters of the record.
QString PackStockMovementTexts(const REC_PNOT2v& movement);
// The 361-byte record of a movement, state "N".
QByteArray StockMovementToDiskRecord(const REC_PNOT2v& movement);
// The movement of a record (texts unpacked in the stored order).
REC_PNOT2v StockMovementFromDiskRecord(const QByteArray& record);
// Every field of the record but the texts, which the movement keeps as they were: for a reader that
// reads no text, which then decodes none.
void StockMovementNumbersFromDiskRecord(const QByteArray& record, REC_PNOT2v& movement);
// The article code of a record (the first of its texts) as StockMovementFromDiskRecord gives it, the
// other texts left undecoded.
QString StockMovementCodeFromDiskRecord(const char* record);

}  // namespace zel
