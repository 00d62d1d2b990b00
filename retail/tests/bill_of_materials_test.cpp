// The chains of bills of materials bound to document rows: saving a new chain, rewriting it shorter
// or longer with the free records reused, emptying it, reading it back, and the copies a copied
// document's rows get of the chains they still share.

#include "documents/goods/bill_of_materials.h"

#include "archive/archive_model.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "documents/document_records.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

namespace zel {
namespace {

class BillOfMaterialsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
        ArticlesArchive->NUMARCH = 3;
    }

    void TearDown() override
    {
        FreeArchiveDescriptor(ArticlesArchive);
        FreeDetailRows();
        test::ProgramFolderTest::TearDown();
    }

    static void setList(const QStringList& codes)
    {
        FreeBomList();
        double quantity = 1;
        for (const QString& code : codes) {
            ArtcDbase node;
            node.Rec.CodArt = code;
            node.Rec.UM3 = QStringLiteral("pz");
            node.Rec.Qta = quantity++;
            LoadedBom.push_back(node);
        }
    }

    static QStringList loaded(std::int32_t first)
    {
        LoadDocumentRowBom(first);
        QStringList texts;
        for (const ArtcDbase& node : LoadedBom)
            texts << node.Rec.CodArt + u'/' + node.Rec.UM3 + u'/' + QString::number(node.Rec.Qta);
        return texts;
    }

    qint64 records() const { return readFile("Dati/Archivi/DbaseN_3.dbd").size() / kBomRecordSize; }

    // The free chain from record 0.
    QList<int> freeChain() const
    {
        const QByteArray bytes = readFile("Dati/Archivi/DbaseN_3.dbd");
        QList<int> chain;
        std::int32_t n = GetRecordI32(bytes.mid(0, kBomRecordSize), 0);
        while (n >= 1 && n < kNoBomRecord && chain.size() < 100) {
            chain << n;
            n = GetRecordI32(bytes.mid(n * kBomRecordSize, kBomRecordSize), 0);
        }
        return chain;
    }
};

TEST_F(BillOfMaterialsTest, ChainsReuseTheirRecordsAndTheFreeOnes)
{
    EXPECT_EQ(GetBomFilePath("dbd"), path("Dati/Archivi/DbaseN_3.dbd"));
    std::int32_t first = kNoBomRecord;
    setList({"A", "B~x", "", "C"});
    EXPECT_TRUE(SaveDocumentRowBom(first, 7));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(records(), 4);
    // Nodes without a code are not stored; a "~" typed in a code comes back as a blank.
    EXPECT_EQ(loaded(first), (QStringList{"A/pz/1", "B x/pz/2", "C/pz/4"}));
    EXPECT_EQ(LastLoadedBomOwner, 7);
    EXPECT_EQ(loaded(-first), loaded(first));

    // Shorter: the first record stays, the rest is freed.
    setList({"D"});
    EXPECT_FALSE(SaveDocumentRowBom(first, 7));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(loaded(first), QStringList{"D/pz/1"});
    EXPECT_EQ(freeChain(), (QList<int>{2, 3}));

    // A new chain takes the free records before growing the file.
    std::int32_t second = kNoBomRecord;
    setList({"E", "F", "G"});
    EXPECT_TRUE(SaveDocumentRowBom(second, 8));
    EXPECT_EQ(second, 2);
    EXPECT_EQ(records(), 5);
    EXPECT_TRUE(freeChain().isEmpty());
    EXPECT_EQ(loaded(second), (QStringList{"E/pz/1", "F/pz/2", "G/pz/3"}));
    EXPECT_EQ(loaded(first), QStringList{"D/pz/1"});

    // Emptied: every record goes back to the free chain.
    FreeBomList();
    EXPECT_TRUE(SaveDocumentRowBom(second, 8));
    EXPECT_EQ(second, kNoBomRecord);
    EXPECT_EQ(freeChain().size(), 3);
    EXPECT_TRUE(loaded(second).isEmpty());
}

TEST_F(BillOfMaterialsTest, ALinkPastTheFileStartsANewChain)
{
    std::int32_t first = kNoBomRecord;
    setList({"A"});
    EXPECT_TRUE(SaveDocumentRowBom(first, 7));
    // A damaged row names a record the file does not hold: the bill is not lost.
    for (std::int32_t damaged : {std::int32_t(40), std::int32_t(-40)}) {
        std::int32_t link = damaged;
        setList({"B", "C"});
        EXPECT_TRUE(SaveDocumentRowBom(link, 7));
        EXPECT_NE(link, damaged);
        EXPECT_EQ(loaded(link), (QStringList{"B/pz/1", "C/pz/2"}));
    }
    EXPECT_EQ(loaded(first), QStringList{"A/pz/1"});
}

TEST_F(BillOfMaterialsTest, ACopiedDocumentsRowsGetTheirOwnChains)
{
    std::int32_t shared = kNoBomRecord;
    setList({"A", "B"});
    ASSERT_TRUE(SaveDocumentRowBom(shared, 5));

    struct Case {
        std::int32_t link;
        bool ownChain;
        std::int32_t after;  // when it is not a new chain
    };
    const Case cases[] = {
        {-shared, true, 0},
        {0, false, 0},
        {shared, false, shared},
        {-99999, false, kNoBomRecord},  // outside the file: the article's bill
    };
    FreeDetailRows();
    for (const Case& c : cases) {
        ARTC row;
        InitDetailRow(row);
        row.REC.nRecDbase = c.link;
        AppendDetailRow(std::move(row));
    }
    DuplicateRowBomsOfCopiedDocument();
    const ARTC* row = CurrentDocumentRows.head();
    for (const Case& c : cases) {
        ASSERT_TRUE(row);
        if (c.ownChain) {
            EXPECT_NE(row->REC.nRecDbase, shared);
            EXPECT_EQ(loaded(row->REC.nRecDbase), (QStringList{"A/pz/1", "B/pz/2"}));
            EXPECT_EQ(LastLoadedBomOwner, 5);
        } else {
            EXPECT_EQ(row->REC.nRecDbase, c.after) << c.link;
        }
        row = row->Pasucc;
    }
    EXPECT_EQ(loaded(shared), (QStringList{"A/pz/1", "B/pz/2"}));
}

}  // namespace
}  // namespace zel
