/*
 * Builds the paths of the price-list and bill-of-materials files and converts their records
 * between structs and fixed-size byte blocks. Each encoder has a decoder that reads the same
 * offsets with the same widths, so the two must change together. Moving an offset would also make
 * records already on disk unreadable. Both path functions go through one helper that takes the
 * number from the archive concerned.
 */
#include "documents/goods/price_list_bom_files.h"

#include "archive/archive_model.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "core/text_utils.h"

namespace zel {

namespace {

// Without an open archive the number falls back to 0, giving for example "ARTCL_0.KEY".
QString archiveFilePath(const QString& stem, const ArchiveDescriptor& archive, const QString& extension)
{
    const int number = archive ? archive->NUMARCH : 0;
    return BuildFilePath(ArchiveRootFolder, stem + QString::number(number) + u'.' + extension);
}

}  // namespace

QString GetPriceListFilePath(const QString& extension)
{
    return archiveFilePath(QStringLiteral("ARTCL_"), CustomersArchive, extension);
}

// Fields are packed without alignment: the one-byte status at 8 is followed directly by the
// eight-byte price at 9, and the day starts at 17. Copying the struct as a whole would not give
// this layout. Bytes that no field covers keep the zero fill.
QByteArray EncodeCustomPriceRecord(const CustomPriceFileRecord& item)
{
    QByteArray r(kCustomPriceRecordSize, '\0');
    PutRecordI32(r, 0, item.next);
    PutRecordI32(r, 4, item.customerCode);
    PutRecordU8(r, 8, item.status);
    PutRecordF64(r, 9, item.price);
    PutRecordU16(r, 17, item.day);
    PutRecordU16(r, 19, item.month);
    PutRecordU16(r, 21, item.year);
    PutRecordF64(r, 23, item.discount1);
    PutRecordU8(r, 31, item.discount2);
    PutRecordU8(r, 32, item.discount3);
    PutRecordText(r, 33, kCustomPriceCodeCapacity, item.articleCode);
    return r;
}

// Expects a whole record of kCustomPriceRecordSize bytes, as the offsets are fixed and the length
// is not checked here.
CustomPriceFileRecord DecodeCustomPriceRecord(const QByteArray& r)
{
    CustomPriceFileRecord item;
    item.next = GetRecordI32(r, 0);
    item.customerCode = GetRecordI32(r, 4);
    item.status = GetRecordU8(r, 8);
    item.price = GetRecordF64(r, 9);
    item.day = GetRecordU16(r, 17);
    item.month = GetRecordU16(r, 19);
    item.year = GetRecordU16(r, 21);
    item.discount1 = GetRecordF64(r, 23);
    item.discount2 = GetRecordU8(r, 31);
    item.discount3 = GetRecordU8(r, 32);
    item.articleCode = GetRecordText(r, 33, kCustomPriceCodeCapacity);
    return item;
}

QString GetBomFilePath(const QString& extension)
{
    return archiveFilePath(QStringLiteral("DbaseN_"), ArticlesArchive, extension);
}

QString GetDocumentBomExtension()
{
    return QStringLiteral("dbd");
}

// Each part carries its own closing tilde, so an empty part still holds its place: code "A" alone
// gives "A~~~".
QString PackBomFormulaText(const QString& code, const QString& unit, const QString& formula)
{
    return AppendTildeFieldLimited(code, 35) + AppendTildeFieldLimited(unit, 12) + AppendTildeFieldLimited(formula, 300);
}

// The four doubles run from 13 to 44 (13 + 4 * 8 = 45), which puts the print type at 45 and the
// text at 46.
QByteArray EncodeBomRecord(const BomFileRecord& row)
{
    QByteArray r(kBomRecordSize, '\0');
    PutRecordI32(r, 0, row.next);
    PutRecordI32(r, 4, row.component);
    PutRecordI32(r, 8, row.owner);
    PutRecordU8(r, 12, row.state);
    PutRecordF64(r, 13, row.quantity);
    PutRecordF64(r, 21, row.scrap);
    PutRecordF64(r, 29, row.cost);
    // Written back as it was decoded, so reading a record, changing it and storing it keeps this
    // slot.
    PutRecordF64(r, 37, row.number);
    PutRecordU8(r, 45, row.printType);
    PutRecordText(r, 46, kBomTextCapacity, row.text);
    return r;
}

BomFileRecord DecodeBomRecord(const QByteArray& r)
{
    BomFileRecord row;
    row.next = GetRecordI32(r, 0);
    row.component = GetRecordI32(r, 4);
    row.owner = GetRecordI32(r, 8);
    row.state = GetRecordU8(r, 12);
    row.quantity = GetRecordF64(r, 13);
    row.scrap = GetRecordF64(r, 21);
    row.cost = GetRecordF64(r, 29);
    row.number = GetRecordF64(r, 37);
    row.printType = GetRecordU8(r, 45);
    row.text = GetRecordText(r, 46, kBomTextCapacity);
    return row;
}

}  // namespace zel
