#pragma once

// Articles and ledger movements for the warehouse tests: the articles' record file written empty,
// a record appended to it with its element in their list, a field read back as it is stored, and
// movements appended to a year's ledger and read back.

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/posting_file_guard.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace zel::test {

// The articles' record file written empty, of the class that holds their fields.
inline void WriteEmptyArticlesFile()
{
    RecArchivio* a = ArticlesArchive.get();
    int length = 0;
    for (int n = 1; n <= a->Arita; ++n)
        length += a->DatiCampi[n].LunghCampo;
    WriteRecordFile(a, GetRecordClassOfLength(length), {});
}

inline ELEM* AppendTestArticle(const QString& record, bool selected = false)
{
    RecArchivio* a = ArticlesArchive.get();
    ELEM element;
    element.STR_ELEM.set(record);
    std::int32_t number = NextInternalCode(a);
    element.CodiceInt = number;
    element.NUM_REC = AppendRecordToArchive(a, record, number);
    element.ValidoSel = selected;
    return a->Elements.append(element);
}

inline QString StoredArticleField(const ELEM* element, int field)
{
    RecArchivio* a = ArticlesArchive.get();
    REC_254 record;
    EXPECT_TRUE(ApriArchivio(a, true, true));
    ReadElementRecord(a, element, record);
    CHIUDI_ARC_REC(a);
    return GetArchiveFieldValue(a, record.s, field);
}

// A movement of an article: its type and quantity on a day.
inline REC_PNOT2v LedgerMovement(const char* code, int type, double quantity, int day, int month, int year)
{
    REC_PNOT2v r;
    r.CodArt3 = QString::fromLatin1(code);
    r.TpMovPN = std::uint16_t(type);
    r.QTA = quantity;
    r.PNG = std::uint16_t(day);
    r.PNM = std::uint16_t(month);
    r.PNA = std::uint16_t(year);
    return r;
}

inline void WriteLedgerMovements(int year, const std::vector<REC_PNOT2v>& movements)
{
    const PostingFileWritesOutsideTransaction testData("the test's own movements");
    ASSERT_TRUE(OpenStockLedger(year, false, false));
    for (REC_PNOT2v movement : movements)
        WriteStockMovementAtEnd(movement);
    ASSERT_TRUE(ChiudiPnot(year));
}

// The movements of the year's ledger (or its quantity-change file) by number; none when it does not
// open.
inline std::vector<REC_PNOT2v> ReadLedgerMovements(int year, bool quantityFile)
{
    std::vector<REC_PNOT2v> list;
    if (!OpenStockLedger(year, true, quantityFile))
        return list;
    REC_PNOT2v m;
    for (int n = 1; ReadStockMovement(m, n); ++n)
        list.push_back(m);
    ChiudiPnot(year);
    return list;
}

// What a cut leaves of a year's file of movements: its last movement or a middle one zeroed (the
// file extended before the data reached the disk), or its last one cut short.
struct LedgerDamageCase {
    const char* name;
    // The movement zeroed, counted from the end (1 the last); 0: the last one cut short; -1: none.
    int zeroedFromEnd;
    // What the reader is told of it.
    const char* told;
    // The bytes zeroed at the zeroed movement's end (the whole of it, or the part after a disk block).
    int zeroedBytes = kStockMovementRecordSize;
    // The bytes zeroed at its start instead (its first disk block lost, the state byte kept).
    bool atStart = false;
};
inline const LedgerDamageCase kLedgerDamageCases[] = {
    {"zeroed last movement", 1, "azzerato"},
    {"zeroed middle movement", 2, "azzerato"},
    {"last movement zeroed after its start", 1, "azzerato", 100},
    {"torn last movement", 0, "troncato"},
    {"middle movement zeroed up to a disk block, its state kept", 2, "azzerato", 200, true},
};

// Damages the year's file, whole as `whole`, as the case says; the number of the movement damaged.
inline int DamageLedgerFile(int year, bool quantityFile, const QByteArray& whole, const LedgerDamageCase& c)
{
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    file.write(whole);
    const qint64 movements = file.size() / kStockMovementRecordSize - 1;
    if (c.zeroedFromEnd < 0)
        return 0;
    if (c.zeroedFromEnd == 0) {
        file.resize(file.size() - 100);
        return int(movements);
    }
    const qint64 place = movements + 1 - c.zeroedFromEnd;
    file.seek(c.atStart ? place * kStockMovementRecordSize : (place + 1) * kStockMovementRecordSize - c.zeroedBytes);
    file.write(QByteArray(c.zeroedBytes, '\0'));
    return int(place);
}

// The bytes of the year's file.
inline QByteArray LedgerFileBytes(int year, bool quantityFile)
{
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The message naming the damaged movement as every reader tells it.
inline QString LedgerDamageText(int year, bool quantityFile, int place, const LedgerDamageCase& c)
{
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    return QStringLiteral("il movimento ") + QString::number(place) + QStringLiteral(" del file ") + path
           + QStringLiteral(" è danneggiato (") + QString::fromUtf8(c.told) + u')';
}

}  // namespace zel::test
