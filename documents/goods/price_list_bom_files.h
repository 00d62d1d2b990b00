#pragma once

// The shared files of the customers' custom price lists and of the bills of materials: their names
// and their record layouts. Both live in the archive root folder.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace zel {

// "ARTCL_" + the customers archive's number + "." + extension ("KEY" or "DTT").
QString GetPriceListFilePath(const QString& extension);

inline constexpr int kCustomPriceRecordSize = 104;
inline constexpr int kCustomPriceCodeCapacity = 45;

// One record of the price-list detail file.
struct CustomPriceFileRecord {
    std::int32_t next = 0;
    std::int32_t customerCode = 0;
    std::uint8_t status = 0;
    double price = 0;
    std::uint16_t day = 0;
    std::uint16_t month = 0;
    std::uint16_t year = 0;
    double discount1 = 0;
    std::uint8_t discount2 = 0;
    std::uint8_t discount3 = 0;
    QString articleCode;
};

QByteArray EncodeCustomPriceRecord(const CustomPriceFileRecord& item);
CustomPriceFileRecord DecodeCustomPriceRecord(const QByteArray& record);

// "DbaseN_" + the articles archive's number + "." + extension ("KEY", "DTT" or "dbd").
QString GetBomFilePath(const QString& extension);
// The extension of the row-bound bills of materials.
QString GetDocumentBomExtension();

inline constexpr int kBomRecordSize = 300;
inline constexpr int kBomTextCapacity = 216;

// code + "~" + unit + "~" + formula + "~", each cleaned and cut to 35, 12 and 300 characters.
QString PackBomFormulaText(const QString& code, const QString& unit, const QString& formula);

// One record of a bill-of-materials chain file.
struct BomFileRecord {
    std::int32_t next = 0;
    std::int32_t component = 0;
    std::int32_t owner = 0;
    std::uint8_t state = 0;
    double quantity = 0;
    double scrap = 0;
    double cost = 0;
    double number = 0;  // the slot after the cost, which the engine itself leaves alone
    std::uint8_t printType = 0;
    QString text;  // the packed component text
};

QByteArray EncodeBomRecord(const BomFileRecord& row);
BomFileRecord DecodeBomRecord(const QByteArray& record);

}  // namespace zel
