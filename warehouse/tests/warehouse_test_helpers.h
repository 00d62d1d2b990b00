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

}  // namespace zel::test
