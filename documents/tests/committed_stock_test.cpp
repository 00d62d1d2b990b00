#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"

namespace zel {
namespace {

// Articles with a committed (47) and an ordered (49) quantity, kept in their record file.
class CommittedStockTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Impegnata", 10, 1, 14}, {"In arrivo", 10, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        a->DAT.CorrCampiDef3[1] = 1;
        a->DAT.CorrCampiDef3[47] = 2;
        a->DAT.CorrCampiDef3[49] = 3;
        test::WriteRecordFile(a, 3, {});
        add({{1, "A"}, {2, "2"}, {3, "0"}});
        add({{1, "B"}, {2, "molti"}});
        CommittedIncomingQuantitiesOn = true;
        ClearDocumentHeader();
        for (const char* code : {"A", "B", "NESSUNO"}) {
            ARTC row;
            row.REC.CODART = QString::fromLatin1(code);
            row.REC.QTA1 = 5;
            AppendDetailRow(row);
        }
    }
    void TearDown() override
    {
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    static void add(std::initializer_list<std::pair<int, QString>> values)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, values);
        ELEM element;
        element.STR_ELEM.set(text);
        std::int32_t number = NextInternalCode(a);
        element.CodiceInt = number;
        element.NUM_REC = AppendRecordToArchive(a, text, number);
        a->Elements.append(element);
    }

    static double committedOf(const char* code, int role)
    {
        return GetArticleNumberField(FindArticle(QString::fromLatin1(code), 1), role);
    }
};

TEST_F(CommittedStockTest, OrdersMoveTheCommittedQuantityAndSkipFieldsThatAreNotNumbers)
{
    CurrentDocumentKind = 3;
    EXPECT_TRUE(OrderUpdatesCommitted());
    EXPECT_EQ(UpdateCommittedQuantities(47, 1), 1);  // B does not read, NESSUNO has no article
    EXPECT_EQ(committedOf("A", 47), 7);
    EXPECT_EQ(GetElementFieldValueTrim(ArticlesArchive.get(), FindArticle("B", 1), 2), QStringLiteral("molti"));
    DecrementCommittedForOrder();
    DecrementCommittedForOrder();
    EXPECT_EQ(committedOf("A", 47), -3);

    // Stored: the record file holds the new value.
    RecArchivio* a = ArticlesArchive.get();
    ASSERT_TRUE(ApriArchivio(a, true, true));
    REC_254 record;
    ReadArchiveRecord(a, FindArticle("A", 1)->NUM_REC, record);
    ASSERT_TRUE(CHIUDI_ARC_REC(a));
    double stored = 0;
    ASSERT_TRUE(GetArchiveFieldAsNumber(a, stored, record.s, 2));
    EXPECT_EQ(stored, -3);

    CurrentDocumentKind = 7;
    IncrementCommittedForOrder();
    EXPECT_EQ(committedOf("A", 49), 5);
    EXPECT_EQ(committedOf("A", 47), -3);

    CurrentDocumentKind = 1;
    EXPECT_FALSE(OrderUpdatesCommitted());
    IncrementCommittedForOrder();
    EXPECT_EQ(committedOf("A", 49), 5);
    CommittedIncomingQuantitiesOn = false;
    CurrentDocumentKind = 3;
    EXPECT_FALSE(OrderUpdatesCommitted());
}

TEST_F(CommittedStockTest, MissingFieldsAskWhetherToKeepCommittedStock)
{
    // No available-quantity field: No switches the setting off for the run.
    dialogs().QueueAnswer(kAnswerNo);
    CheckCommittedStockFields();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.startsWith(QStringLiteral("Attenzione! Non è assegnato il campo \"")));
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("\".  Vuoi continuare a gestire l’impegnato")));
    EXPECT_FALSE(CommittedIncomingQuantitiesOn);
    CheckCommittedStockFields();
    EXPECT_EQ(dialogs().shown().size(), 1u);

    // Available field assigned, committed and ordered not: Yes keeps it.
    CommittedIncomingQuantitiesOn = true;
    ArticlesArchive->DAT.CorrCampiDef3[68] = 1;
    ArticlesArchive->DAT.CorrCampiDef3[47] = 0;
    ArticlesArchive->DAT.CorrCampiDef3[49] = 0;
    dialogs().QueueAnswer(kAnswerYes);
    CheckCommittedStockFields();
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(dialogs().last().request.text.startsWith(QStringLiteral("Attenzione! Non sono assegnati correttamente i campi \"")));
    EXPECT_TRUE(CommittedIncomingQuantitiesOn);
    EXPECT_FALSE(HasCommittedField());
}

// A recorded change of a committed quantity, planned from the rows, is written once: a fresh one
// takes the field as found (and is recorded before its write); a rerun writes only where the field
// still holds the text from before, leaves it where it holds the text after, and names an article
// another station changed meanwhile without touching it.
TEST_F(CommittedStockTest, ARecordedChangeIsWrittenOnceAndNamesAFieldChangedMeanwhile)
{
    std::vector<CommittedQuantityChange> changes = PlanCommittedQuantities(-1);
    ASSERT_EQ(changes.size(), 2u);  // A and B; NESSUNO has no article
    int recorded = 0;
    QStringList unsure;
    ASSERT_TRUE(ApplyCommittedQuantities(47, changes, [&] { return ++recorded > 0; }, unsure));
    EXPECT_EQ(recorded, 1);
    EXPECT_TRUE(unsure.isEmpty());
    EXPECT_EQ(committedOf("A", 47), -3);
    EXPECT_TRUE(changes[0].begun);
    EXPECT_FALSE(changes[1].begun);  // "molti" does not read: nothing to write

    struct Case {
        const char* stored;  // the field when the rerun comes
        double after;
        bool unsure;
    };
    const Case cases[] = {{"2", -3, false}, {"-3", -3, false}, {"4", 4, true}};
    RecArchivio* a = ArticlesArchive.get();
    ELEM* article = FindArticle("A", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QString text = article->STR_ELEM.text();
        SetArchiveFieldText(a, text, QString::fromLatin1(c.stored), 2);
        ASSERT_TRUE(SaveElementRecord(a, article, text));
        std::vector<CommittedQuantityChange> rerun = changes;
        unsure.clear();
        recorded = 0;
        ASSERT_TRUE(ApplyCommittedQuantities(47, rerun, [&] { return ++recorded > 0; }, unsure));
        EXPECT_EQ(recorded, 0);
        EXPECT_EQ(committedOf("A", 47), c.after);
        EXPECT_EQ(unsure, c.unsure ? QStringList{QStringLiteral("A")} : QStringList());
    }
}

}  // namespace
}  // namespace zel
