// The customers' personal price lists: key records, chains saved over shorter and longer stored
// chains with the free records reused, the merge of a document's rows by update mode and date, and
// the lookups of the document editor.

#include "documents/goods/custom_price_lists.h"

#include "archive/archive_model.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "core/shared_names.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "documents/goods/price_list_bom_files.h"
#include "retail/retail_services.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

namespace zel {
namespace {

constexpr std::int32_t kNoRecord = 99999999;

class CustomPriceListsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        CurrentDocumentKind = 1;
        ResetDocumentParameters();
        ProductionModuleOn = false;
    }
    void TearDown() override
    {
        FreeArchiveDescriptor(CustomersArchive);
        FreeDetailRows();
        test::ProgramFolderTest::TearDown();
    }
    static void save(int customer, const QStringList& codes)
    {
        FreeCustomPriceList();
        double price = 1;
        for (const QString& code : codes) {
            RecCustomPriceItem& item = AppendCustomPriceItem();
            item.articleCode = code;
            item.price = price++;
        }
        SaveCustomPriceList(customer);
    }
    static QStringList loaded(int customer)
    {
        LoadCustomPriceList(customer);
        QStringList codes;
        for (const RecCustomPriceItem& item : CustomPriceItems)
            codes << item.articleCode;
        return codes;
    }
    QByteArray detail() const { return readFile("Dati/Archivi/ARTCL_1.DTT"); }
    std::int32_t next(int record) const { return GetRecordI32(detail().mid(record * kCustomPriceRecordSize, 4), 0); }
    qint64 records() const { return detail().size() / kCustomPriceRecordSize; }
    QList<int> freeChain() const
    {
        QList<int> chain;
        for (std::int32_t n = next(0); n >= 1 && n < kNoRecord && chain.size() < 100; n = next(n))
            chain << n;
        return chain;
    }
    static void row(const char* code, double quantity, double price, double discount1, int discount2 = 0)
    {
        ARTC r;
        r.REC.CODART = QString::fromLatin1(code);
        r.REC.QTA1 = quantity;
        r.REC.PRZ = price;
        r.REC.SC1 = discount1;
        r.REC.SC2 = discount2;
        AppendDetailRow(r);
    }
};

TEST_F(CustomPriceListsTest, ChainsReuseTheirRecordsAndTheFreeOnes)
{
    EXPECT_EQ(GetPriceListFilePath("KEY"), path("Dati/Archivi/ARTCL_1.KEY"));
    // Nothing stored: no list, and loading opens no detail file.
    EXPECT_FALSE(HasCustomPriceList(5));
    EXPECT_TRUE(loaded(5).isEmpty());

    save(5, {"A", "", "B", "C"});
    EXPECT_EQ(loaded(5), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(HasCustomPriceList(5));
    EXPECT_EQ(ReadPriceListKeyRecord(5, false), 1);
    // The key file grew to record 5, the records before it naming no list.
    EXPECT_EQ(readFile("Dati/Archivi/ARTCL_1.KEY").size(), 6 * 4);
    EXPECT_EQ(ReadPriceListKeyRecord(2, false), kNoRecord);
    EXPECT_EQ(ReadPriceListKeyRecord(9, false), kNoRecord);
    save(8, {"X", "Y"});
    EXPECT_EQ(records(), 6);

    // Five items over three: the three records again, then two at the end.
    save(5, {"A", "B", "C", "D", "E"});
    EXPECT_EQ(loaded(5), QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(next(3), 6);
    EXPECT_EQ(records(), 8);
    EXPECT_EQ(loaded(8), QStringList({"X", "Y"}));

    // Two over five: the last three in front of the free chain, in their order.
    save(5, {"A", "B"});
    EXPECT_EQ(loaded(5), QStringList({"A", "B"}));
    EXPECT_EQ(next(2), kNoRecord);
    EXPECT_EQ(freeChain(), QList<int>({3, 6, 7}));
    // A new list takes the free records before the file grows.
    save(9, {"P", "Q", "R", "S"});
    EXPECT_EQ(ReadPriceListKeyRecord(9, false), 3);
    EXPECT_EQ(records(), 9);
    EXPECT_EQ(loaded(9), QStringList({"P", "Q", "R", "S"}));
    EXPECT_TRUE(freeChain().isEmpty());

    // Emptied: the whole chain is free and the key names no list.
    save(8, {});
    EXPECT_FALSE(HasCustomPriceList(8));
    EXPECT_EQ(freeChain(), QList<int>({4, 5}));
    EXPECT_EQ(loaded(5), QStringList({"A", "B"}));

    DeleteCustomPriceListFiles();
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/ARTCL_1.DTT")));
    EXPECT_FALSE(HasCustomPriceList(5));
}

TEST_F(CustomPriceListsTest, DocumentsMergeByModeAndNeverMoveADateBack)
{
    row("vite", 2, 1.5, 10, 5);
    row("chiodo", 0, 3, 0);  // no amount
    row("", 1, 4, 0);        // no code
    // "No", or "only an existing list" for a customer without one: nothing stored.
    for (int mode : {0, 1}) {
        DocumentParameters.PersonalPriceListUpdate = mode;
        UpdateCustomPriceListFromDocument(7, 10, 3, 2024);
        EXPECT_FALSE(HasCustomPriceList(7)) << mode;
    }
    DocumentParameters.PersonalPriceListUpdate = 2;
    UpdateCustomPriceListFromDocument(7, 10, 3, 2024);
    EXPECT_TRUE(CustomPriceItems.empty());
    LoadCustomPriceList(7);
    ASSERT_EQ(CustomPriceItems.size(), 1u);
    const RecCustomPriceItem item = CustomPriceItems.front();
    EXPECT_EQ(item.articleCode, "VITE");
    EXPECT_EQ(std::tuple(item.price, item.discount1, int(item.discount2)), std::tuple(1.5, 10.0, 5));
    EXPECT_EQ(std::tuple(int(item.day), int(item.month), int(item.year)), std::tuple(10, 3, 2024));

    // An older document changes nothing; a newer one in mode 1 updates the existing list.
    FreeDetailRows();
    row("VITE", 1, 2, 0);
    DocumentParameters.PersonalPriceListUpdate = 1;
    UpdateCustomPriceListFromDocument(7, 9, 3, 2024);
    LoadCustomPriceList(7);
    EXPECT_EQ(CustomPriceItems.front().price, 1.5);
    UpdateCustomPriceListFromDocument(7, 1, 4, 2024);
    LoadCustomPriceList(7);
    EXPECT_EQ(CustomPriceItems.front().price, 2);
    EXPECT_EQ(CustomPriceItems.front().discount1, 0);
    EXPECT_EQ(CustomPriceItems.front().month, 4);

    // With the production module a variant finds its article's entry.
    ProductionModuleOn = true;
    EXPECT_TRUE(SameArticleCode(QStringLiteral("VITE+ROSSA"), QStringLiteral("VITE")));
    ProductionModuleOn = false;
    EXPECT_FALSE(SameArticleCode(QStringLiteral("VITE+ROSSA"), QStringLiteral("VITE")));
}

TEST_F(CustomPriceListsTest, TheEditorsLookupsReadTheLoadedList)
{
    FreeCustomPriceList();
    RecCustomPriceItem& item = AppendCustomPriceItem();
    item.articleCode = QStringLiteral("VITE");
    item.price = 12.5;
    item.discount1 = 10;
    item.discount3 = 5;
    item.day = 3;
    item.month = 4;
    item.year = 2024;
    EXPECT_EQ(DescribeCustomPrice(QStringLiteral("vite")), "12,50 03/04/2024 (10+5)");
    EXPECT_EQ(GetCustomPriceText(QStringLiteral("VITE"), QStringLiteral("1,00")), "12,50");
    EXPECT_EQ(GetCustomPriceText(QStringLiteral("CHIODO"), QStringLiteral("1,00")), "1,00");
    EXPECT_EQ(GetCustomDiscountText(QStringLiteral("CHIODO"), QStringLiteral("3")), "3");
    item.discount1 = 0;
    item.discount3 = 0;
    EXPECT_EQ(DescribeCustomPrice(QStringLiteral("VITE")), "12,50 03/04/2024");
    EXPECT_EQ(GetCustomDiscountText(QStringLiteral("VITE"), QStringLiteral("3")), "");
    EXPECT_EQ(DescribeCustomPrice(QStringLiteral("CHIODO")), "");
}

}  // namespace
}  // namespace zel
