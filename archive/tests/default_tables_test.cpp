#include "archive/default_tables.h"

#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/tests/standard_archives_fixture.h"

#include <QFile>

namespace zel {
namespace {

// A new archive folder with the standard archives, as the first run leaves it before the tables.
class DefaultTablesTest : public test::StandardArchivesTest {
protected:
    // The archive as the program loads it, with its value-table flags as the workspace sets them.
    RecArchivio* load(Tarchivio kind, const QString& name)
    {
        RecArchivio* archive = loadArchive(kind, name);
        CheckAllFieldTablesExist(archive->DatiCampi);
        return archive;
    }
};

TEST_F(DefaultTablesTest, TheFieldsOfTheStandardArchivesFindTheirTables)
{
    EXPECT_GT(InstallDefaultTables(), 0);
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" / ").toStdString();

    struct Case {
        Tarchivio kind;
        const char* archive;
        int role;
        const char* value;  // a value the table must hold
    };
    const Case cases[] = {
        {AArticoli78, "ARTICOLI", 5, "22"},         {AArticoli78, "ARTICOLI", 4, "PZ"},
        {AClienti7, "CLIENTI", 19, "102"},          {AFornitori7, "FORNITOR", 19, "102"},
        {AClienti7, "CLIENTI", 37, "Ri.Ba. 30/60 gg d.f.f.m."},
        {AFornitori7, "FORNITOR", 29, "Bonifico bancario 30 gg d.f.f.m."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " role " + std::to_string(c.role));
        RecArchivio* archive = load(c.kind, c.archive);
        const int n = GetPredefinedFieldNumber(archive, c.role);
        ASSERT_GT(n, 0);
        EXPECT_TRUE(archive->DatiCampi[size_t(n)].EsisteTabOk);
        EXPECT_EQ(rowsOf(archive->DatiCampi[size_t(n)].NFTAB).count(QString::fromUtf8(c.value)), 1u);
    }

    // The VAT table: the rates in force and the codes without VAT, each with its Natura.
    RecArchivio* articles = load(AArticoli78, "ARTICOLI");
    const auto vat = rowsOf(articles->DatiCampi[size_t(GetPredefinedFieldNumber(articles, 5))].NFTAB);
    for (const char* rate : {"22", "10", "5", "4"})
        EXPECT_EQ(vat.count(rate), 1u) << rate;
    for (const auto& [code, naturaStart] : std::map<QString, QString>{
             {"-11", "N1 "}, {"-21", "N2.1 "}, {"-13", "N2.2 "}, {"-35", "N3.5 "}, {"-40", "N4 "}, {"-63", "N6.3 "},
             {"-70", "N7 "}}) {
        ASSERT_EQ(vat.count(code), 1u) << code.toStdString();
        EXPECT_TRUE(vat.at(code).startsWith(naturaStart)) << vat.at(code).toStdString();
    }
}

TEST_F(DefaultTablesTest, ATableTheUserHasIsNeverWrittenOver)
{
    // The user's own tables: a VAT table edited by hand and a transport table kept under the twin name.
    RecArchivio* articles = load(AArticoli78, "ARTICOLI");
    const QString vatTable = articles->DatiCampi[size_t(GetPredefinedFieldNumber(articles, 5))].NFTAB;
    const QString unitTable = articles->DatiCampi[size_t(GetPredefinedFieldNumber(articles, 4))].NFTAB;
    const QByteArray own = "21\r\nAliquota della casa\r\n-2\r\nN2 non soggette\r\n";
    writeFile("Dati/Archivi/" + vatTable.toUpper() + ".TAB", own);
    writeFile("Dati/Archivi/Tab2193.tad", "Conto visione\r\n\r\n");

    const int first = InstallDefaultTables();
    EXPECT_GT(first, 0);
    EXPECT_EQ(readFile("Dati/Archivi/" + vatTable.toUpper() + ".TAB"), own);
    EXPECT_FALSE(fileExists("Dati/Archivi/" + vatTable + ".tab"));
    EXPECT_FALSE(fileExists("Dati/Archivi/Tab2193.tab"));

    // A second start writes only what went missing meanwhile.
    const QByteArray units = readFile("Dati/Archivi/" + unitTable + ".tab");
    ASSERT_FALSE(units.isEmpty());
    writeFile("Dati/Archivi/" + unitTable + ".tab", "PZ\r\nPezzi della casa\r\n");
    ASSERT_TRUE(QFile::remove(path("Dati/Archivi/Tab_242_1.tab")));
    EXPECT_EQ(InstallDefaultTables(), 1);
    EXPECT_EQ(readFile("Dati/Archivi/" + unitTable + ".tab"), QByteArray("PZ\r\nPezzi della casa\r\n"));
    EXPECT_EQ(rowsOf("Tab_242_1").count("MP23"), 1u);
    EXPECT_EQ(InstallDefaultTables(), 0);
    EXPECT_EQ(readFile("Dati/Archivi/" + vatTable.toUpper() + ".TAB"), own);
}

}  // namespace
}  // namespace zel
