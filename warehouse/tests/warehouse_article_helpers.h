#pragma once

// Articles for the warehouse tests: a record appended to the articles' record file with its
// element in their list, and a field read back as it is stored.

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"

#include <gtest/gtest.h>

namespace zel::test {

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

}  // namespace zel::test
