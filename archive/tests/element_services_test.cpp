/*
 * Checks services built around archive elements: photo paths, free archive numbers, reserved
 * archive names, category filters, article cost history and changes to one field of many elements.
 * The cost tests load five articles into the shared ArticlesArchive and cut fields out of
 * 160-character records by their definitions. A purchase changes a record text in memory, while
 * production and the bulk setters also save to the record file. The bulk setters start at the
 * cursor PElemtr and change only elements with ValidoSel set, so a test prepares both before the
 * call.
 */
#include "archive/element_photos.h"
#include "archive/archive_numbers.h"
#include "archive/category_filters.h"
#include "archive/article_costs.h"
#include "archive/element_field_updates.h"
#include "archive/field_writes.h"

#include "archive/archive_load.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/clock.h"
#include "core/format_codes.h"
#include "core/random_source.h"

#include <deque>
#include <optional>

namespace zel {
namespace {

using PhotosAndNumbersTest = test::ArchiveFolderTest;

TEST_F(PhotosAndNumbersTest, PhotoNamesFollowArchiveNumberAndCode)
{
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, AArticoli78, "ARTICOLI");
    archive->NUMARCH = 7;
    ELEM element;
    element.CodiceInt = 123;
    // The archive number is padded to three digits and the code to nine, so 7 and 123 give
    // F007_000000123. Without an element the path is that of a fixed picture, Null.jpg.
    EXPECT_EQ(GetElementPhotoPath(archive.get(), &element),
              QDir::toNativeSeparators(path("Dati/Archivi/Dati/d3/F007_000000123.jpg")));
    EXPECT_EQ(GetElementPhotoPath(archive.get(), nullptr), QDir::toNativeSeparators(path("Dati/Archivi/Null.jpg")));
    EXPECT_EQ(GetTempPhotoPath(), QDir::toNativeSeparators(path("Altri/Tmp/FotoTemp.jpg")));
}

class FreeNumberTest : public PhotosAndNumbersTest {
protected:
    // Writes one structure file for each number in the range, both ends included. The number
    // stands on the third line of the file.
    void useNumbers(int from, int to)
    {
        for (int n = from; n <= to; ++n)
            writeFile(QStringLiteral("Dati/Archivi/A%1.A1K").arg(n), QStringLiteral("0\r\n1\r\n%1\r\n1\r\n").arg(n).toLatin1());
    }
};

TEST_F(FreeNumberTest, DrawsUntilANumberNoStructureUses)
{
    // Numbers 1 to 3 are taken, and 4 as well, since the extension counts in small letters too.
    // The 5 in a .txt file doesn't count, so the draws 2, 4 and 1 are refused and 5 is accepted.
    useNumbers(1, 3);
    writeFile("Dati/Archivi/minuscolo.a1k", "0\r\n1\r\n4\r\n");
    writeFile("Dati/Archivi/altro.txt", "0\r\n1\r\n5\r\n");
    std::deque<int> draws = {2, 4, 1, 5};
    // Replaces the random source with a fixed list of draws. The list must last until a free
    // number comes up, because front() may not be called on an empty deque.
    SetRandomSource([&](int low, int high) {
        EXPECT_EQ(low, 1);
        EXPECT_EQ(high, 998);
        const int next = draws.front();
        draws.pop_front();
        return next;
    });
    EXPECT_EQ(FindFreeArchiveNumber(), 5);
    // An empty list shows that drawing went on up to the fourth number.
    EXPECT_TRUE(draws.empty());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(FreeNumberTest, AFullFolderGives999OnlyWhenNobodyHasIt)
{
    useNumbers(1, 998);
    // All the numbers from 1 to 998 that can be drawn are taken, so 999 is the last resort, and a
    // message tells the user.
    EXPECT_EQ(FindFreeArchiveNumber(), 999);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Errore: ATTENZIONE 998 archivi su disco");

    useNumbers(999, 999);
    PinClock(QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
    AdvancePinnedClock(10000);
    // Zero means that no number is left, now that 999 has a structure as well.
    EXPECT_EQ(FindFreeArchiveNumber(), 0);
}

TEST(MainArchiveNames, TheThreeMainArchivesInAnyCaseAndFolder)
{
    // Folder, extension and case are ignored, but the name must match as a whole: CLIENTI2 is not
    // CLIENTI.
    EXPECT_TRUE(IsMainArchiveName("C:\\X\\clienti.a1k", false));
    EXPECT_TRUE(IsMainArchiveName("FORNITOR", false));
    EXPECT_TRUE(IsMainArchiveName("Articoli.A1R", false));
    EXPECT_FALSE(IsMainArchiveName("CONTATTI", false));
    EXPECT_FALSE(IsMainArchiveName("CLIENTI2", false));
}

TEST_F(PhotosAndNumbersTest, RefusingAMainArchiveNameSaysWhich)
{
    // The second argument adds the message and leaves the answer the same.
    EXPECT_TRUE(IsMainArchiveName("C:\\X\\clienti.a1k", true));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Errore: Non \u00e8 possibile selezionare l'archivio Clienti"));
}

TEST(CategoryFilters, LettersAfterHashOrAll)
{
    // A letter counts only when a hash stands before it, in either case, so "a c" matches nothing.
    // "#t" lets any category through, here Q, while an empty filter lets none through.
    EXPECT_TRUE(CategoryFilterMatches('A', "#a#c"));
    EXPECT_TRUE(CategoryFilterMatches('C', "#a#c"));
    EXPECT_FALSE(CategoryFilterMatches('B', "#a#c"));
    EXPECT_FALSE(CategoryFilterMatches('A', "a c"));
    EXPECT_TRUE(CategoryFilterMatches('Q', "#t"));
    EXPECT_FALSE(CategoryFilterMatches('A', ""));
    EXPECT_EQ(GetPartyCategoryFilterHint(),
              "E' possibile utilizzare il filtro sulle categorie relative ai \r\nClienti/Fornitori solo se "
              "precedentemente sono state impostate le stesse \r\ndal menu Analisi > Categorie Clienti/ Fornitori");
}

// An articles archive whose cost roles have fields:
// 23 Fornitori, 24-26 the dates, 28-30 the costs, 60 the cost before discounts, 35 a quantity.
class ArticleCostTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        // Each field gives its first column, counted from 1, and then its width. The fields follow
        // each other without gaps, and the last one ends at 151 + 10 - 1 = 160, the length that
        // record() builds.
        writeStructure("ARTICOLI",
                       {{"Codice", 1, 10},
                        {"Fornitori", 11, 32},
                        {"Data Ultima Fornitura", 43, 20, 2},
                        {"Data Penultimo Costo", 63, 20, 2},
                        {"Data Terzultimo Costo", 83, 20, 2},
                        {"Costo Ultimo", 103, 12, 1, 12},
                        {"Costo Penultimo", 115, 12, 1, 12},
                        {"Costo Terzultimo", 127, 12, 1, 12},
                        {"Costo senza Sconto", 139, 12, 1, 12},
                        {"Quantita", 151, 10, 1, 12}},
                       7, 4);
        // The quantities cover the cases for clearing negatives: two below zero, a zero, a
        // positive number and a text.
        writeRecords("ARTICOLI", 4,
                     {{1, record("A1", "-5")}, {2, record("A2", "0")}, {3, record("A3", "7")},
                      {4, record("A4", "abc")}, {5, record("A5", "-1")}});
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, "ARTICOLI");
        ASSERT_TRUE(LoadArchive(articles(), "ARTICOLI", false, true));
        // Pairs of role and field number. A role left out, such as 99, has no field, which the
        // test for missing fields relies on.
        const std::pair<int, int> roles[] = {{1, 1},  {23, 2}, {24, 3}, {25, 4},  {26, 5},
                                             {28, 6}, {29, 7}, {30, 8}, {60, 9}, {35, 10}};
        for (auto [role, field] : roles)
            articles()->DAT.CorrCampiDef3[role] = field;
        LinkLastCostsToSuppliers = true;
    }

    // Replaces as many characters as it writes, so the text stays 160 long. Offset 150 is column
    // 151, where the quantity begins.
    static QString record(const QString& code, const QString& quantity)
    {
        QString text(160, QLatin1Char(' '));
        text.replace(0, code.size(), code);
        text.replace(150, quantity.size(), quantity);
        return text;
    }

    RecArchivio* articles() { return ArticlesArchive.get(); }

    // InizioCampo counts from 1 and mid() from 0, hence the minus one. The result is trimmed, so a
    // blank field compares equal to "".
    QString field(const QString& text, int n) const
    {
        const INF_CAMPI& f = ArticlesArchive->DatiCampi[n];
        return text.mid(f.InizioCampo - 1, f.LunghCampo).trimmed();
    }

    // Blanks fill the value up to the field width, which also wipes what stood there before. A
    // value wider than the field would lengthen the record and move the fields after it, so it has
    // to fit.
    void put(QString& text, int n, const QString& value) const
    {
        const INF_CAMPI& f = ArticlesArchive->DatiCampi[n];
        text.replace(f.InizioCampo - 1, f.LunghCampo, value.leftJustified(f.LunghCampo));
    }

    static QString cost(double value) { return FormatNumber(12, false, value); }

    // An article that cost 10,00 on 01/03/2026, 9,50 and 9,00 before, from NERI, BIANCHI, VERDI.
    QString history() const
    {
        QString text = record("A9", "");
        put(text, 2, "NERI/BIANCHI/VERDI");
        put(text, 3, "01/03/2026");
        put(text, 4, "01/02/2026");
        put(text, 5, "01/01/2026");
        put(text, 6, cost(10));
        put(text, 7, cost(9.5));
        put(text, 8, cost(9));
        return text;
    }
};

TEST_F(ArticleCostTest, ANewCostMovesTheHistoryBackOnePlace)
{
    QString text = history();
    // 11 differs from the last cost of 10, so 10 and 9.5 each move back one place and 9 drops out.
    // Dates and suppliers move with them, and VERDI is lost. The cost before discounts takes the
    // new cost too.
    RegisterArticlePurchase(text, "ROSSI", "", 2026, 4, 15, 11);
    EXPECT_EQ(field(text, 6), cost(11));
    EXPECT_EQ(field(text, 7), cost(10));
    EXPECT_EQ(field(text, 8), cost(9.5));
    EXPECT_EQ(field(text, 9), cost(11));
    EXPECT_EQ(field(text, 3), "15/04/2026");
    EXPECT_EQ(field(text, 4), "01/03/2026");
    EXPECT_EQ(field(text, 5), "01/02/2026");
    EXPECT_EQ(field(text, 2), "ROSSI/NERI/BIANCHI");
    EXPECT_EQ(text.size(), 160);
}

TEST_F(ArticleCostTest, TheSameCostOnlyReplacesTheFirstSupplierAndTheDate)
{
    QString text = history();
    // A difference of 0.0000005 counts as the same cost. Nothing moves back: 01/03/2026 is
    // overwritten and does not become the second date, and ROSSI takes the place of NERI.
    RegisterArticlePurchase(text, "ROSSI", "", 2026, 4, 15, 10.0000005);
    EXPECT_EQ(field(text, 6), cost(10));
    EXPECT_EQ(field(text, 7), cost(9.5));
    EXPECT_EQ(field(text, 8), cost(9));
    EXPECT_EQ(field(text, 4), "01/02/2026");
    EXPECT_EQ(field(text, 2), "ROSSI/BIANCHI/VERDI");
    EXPECT_EQ(field(text, 3), "15/04/2026");
}

TEST_F(ArticleCostTest, SuppliersStayWithoutTheLinkAndALastCostThatIsNoNumberKeepsTheHistory)
{
    LinkLastCostsToSuppliers = false;
    QString text = history();
    // A last cost that can't be read as a number is not moved back: field 7 keeps 9.5, and 11
    // simply replaces the text.
    put(text, 6, "n.d.");
    RegisterArticlePurchase(text, "ROSSI", "", 2026, 4, 15, 11);
    EXPECT_EQ(field(text, 2), "NERI/BIANCHI/VERDI");
    EXPECT_EQ(field(text, 7), cost(9.5));
    EXPECT_EQ(field(text, 6), cost(11));
}

TEST_F(ArticleCostTest, TheFirstSupplierIsCutOnlyWithTheSetting)
{
    struct Case {
        int setting;
        QString first;
    };
    // The Fornitori field is 32 wide: (32 - 2) div 3 = 10, raised to the setting when smaller.
    const Case cases[] = {{0, "SUPERMERCATI UNITI"}, {4, "SUPERMERCA"}, {12, "SUPERMERCATI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        LastSupplierMaxChars = c.setting;
        QString text = history();
        // The cost equals the last one, so only the first supplier changes. Setting 0 cuts
        // nothing, 4 is raised to 10 characters and 12 is used as it is. The uncut name with the
        // other two suppliers fills the 32 characters exactly.
        RegisterArticlePurchase(text, "SUPERMERCATI UNITI", "", 2026, 4, 15, 10);
        EXPECT_EQ(field(text, 2), (c.first + "/BIANCHI/VERDI").left(32));
    }
}

TEST_F(ArticleCostTest, TheDocumentFollowsTheDateOnlyInALongDateField)
{
    QString text = history();
    // An empty supplier leaves the supplier list alone even though the costs move. The date with
    // the document takes 17 characters and fits the field of 20.
    RegisterArticlePurchase(text, "", "DDT 12", 2026, 4, 15, 11);
    EXPECT_EQ(field(text, 3), "15/04/2026-DDT 12");
    EXPECT_EQ(field(text, 2), "NERI/BIANCHI/VERDI");
    // Narrows the loaded definition to 12 characters, enough for the date of 10 but not for the
    // document after it.
    articles()->DatiCampi[3].LunghCampo = 12;
    RegisterArticlePurchase(text, "", "DDT 12", 2026, 4, 16, 11);
    EXPECT_EQ(field(text, 3), "16/04/2026");
}

TEST_F(ArticleCostTest, BulkSettersWalkTheSelectedElementsFromTheCursorReadingFromDisk)
{
    RecArchivio* archive = articles();
    ELEM* second = archive->PE()->Psucc;
    // Selects all but code 3. With the cursor on the second element, the setter should change
    // codes 2, 4 and 5.
    for (ELEM& element : archive->Elements)
        element.ValidoSel = element.CodiceInt != 3;
    archive->PElemtr = second;
    // Another station changed element 4 on disk since the load.
    QString changed = record("A4-NUOVO", "abc");
    // The file has to be open for the update and is closed again before the setter runs. Position
    // 3 counts from zero and belongs to code 4, whose element in memory still says "A4".
    ASSERT_TRUE(ApriArchivio(archive, true, false));
    UpdateArchiveRecord(archive, 3, changed, true, 4);
    CHIUDI_ARC_REC(archive);

    ASSERT_TRUE(SetFieldForSelectedElements(archive, 60, "1,23", true));
    const std::vector<ArchiveRecord> disk = recordsOnDisk("ARTICOLI.A1R", 4);
    EXPECT_EQ(field(disk[0].text, 9), "");  // before the cursor
    EXPECT_EQ(field(disk[1].text, 9), "1,23");
    EXPECT_EQ(field(disk[2].text, 9), "");  // not selected
    EXPECT_EQ(field(disk[3].text, 9), "1,23");
    // The new name is still there, so the setter changed the record as read from disk and did not
    // write back the older text in memory.
    EXPECT_EQ(field(disk[3].text, 1), "A4-NUOVO");
    EXPECT_EQ(field(disk[4].text, 9), "1,23");
    // The element in memory gets the value too, not just the file.
    EXPECT_EQ(field(second->STR_ELEM.text(), 9), "1,23");
    EXPECT_TRUE(dialogs().shown().empty());
}

// A value the field cannot hold: the selected elements keep their records whole, and once the file is
// let go the window that ran the change names them, the field and the value (a run's report names
// them in its own closing message instead).
TEST_F(ArticleCostTest, BulkSettersLeaveAnElementWhoseFieldCannotTakeTheValueAndNameIt)
{
    RecArchivio* archive = articles();
    // Leaves out A2, so the messages must count four elements and name the other four.
    for (ELEM& element : archive->Elements)
        element.ValidoSel = element.CodiceInt != 2;
    const QByteArray before = readFile("Dati/Archivi/ARTICOLI.A1R");
    struct Case {
        const char* value;
        bool inReport;
        const char* told;  // the text that names them; none when the value is stored
    };
    // The first value has 13 characters for a field of 12. "inf" would fit but is refused as a
    // number. In the last case the caller has a report open.
    const Case cases[] = {
        {"1234567890123", false,
         "Aggiornamento del campo \"Costo senza Sconto\" con \"1234567890123\":\nValore non memorizzato perché non "
         "entra nel campo \"Costo senza Sconto\" o non è un numero: 4 elementi (A1, A3, A4, A5)"},
        {"inf", false, "4 elementi (A1, A3, A4, A5)"},
        {"1234567890123", true,
         "Valore non memorizzato perché non entra nel campo \"Costo senza Sconto\" o non è un numero: 4 elementi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each turn starts without old messages and with the cursor back on the first element, so
        // the single message expected below belongs to this turn.
        dialogs().Clear();
        archive->PElemtr = archive->PE();
        // While a report exists, the refused values are collected in it and no window opens. The
        // optional creates it only for the case that needs it and ends it with the turn.
        std::optional<FieldWriteReport> report;
        if (c.inReport)
            report.emplace();
        ASSERT_TRUE(SetFieldForSelectedElements(archive, 60, QString::fromLatin1(c.value), true));
        // The file must be the same byte for byte: a refused value may not leave a partly changed
        // record behind.
        EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), before);
        for (const ELEM& element : archive->Elements)
            EXPECT_EQ(field(element.STR_ELEM.text(), 9), "");
        if (c.inReport) {
            EXPECT_TRUE(dialogs().texts().isEmpty());
            EXPECT_TRUE(report->Message().contains(QString::fromUtf8(c.told))) << report->Message().toStdString();
            continue;
        }
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts().first().contains(QString::fromUtf8(c.told)))
            << dialogs().texts().first().toStdString();
    }
}

TEST_F(ArticleCostTest, ClearingNegativesLeavesZeroPositivesAndTextsAlone)
{
    RecArchivio* archive = articles();
    for (ELEM& element : archive->Elements)
        element.ValidoSel = true;
    archive->PElemtr = archive->PE();
    ASSERT_TRUE(ClearNegativeFieldForSelected(archive, 35, true));
    QStringList quantities;
    for (const ArchiveRecord& record : recordsOnDisk("ARTICOLI.A1R", 4))
        quantities << field(record.text, 10);
    // The -5 and the -1 become blank, not zero. The text "abc" can't be compared with zero and
    // stays.
    EXPECT_EQ(quantities, QStringList({"", "0", "7", "abc", ""}));
}

TEST_F(ArticleCostTest, BulkSettersNeedAFieldAndACursor)
{
    RecArchivio* archive = articles();
    const QByteArray before = readFile("Dati/Archivi/ARTICOLI.A1R");
    // A role without a field gives false. This call, with false as its last argument, shows no
    // message, while the next one passes true and reports the undefined field.
    EXPECT_FALSE(SetFieldForSelectedElements(archive, 99, "x", false));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(ClearNegativeFieldForSelected(archive, 99, true));
    EXPECT_EQ(dialogs().last().request.text, "Errore: Campo anagrafica non definito");
    // Without a cursor the walk has no start, so nothing is written although all the elements are
    // selected. That still counts as success and returns true.
    archive->PElemtr = nullptr;
    for (ELEM& element : archive->Elements)
        element.ValidoSel = true;
    EXPECT_TRUE(SetFieldForSelectedElements(archive, 60, "x", true));
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), before);
}

TEST_F(ArticleCostTest, ProductionRegistersFromTheRecordOnDiskAndSavesIt)
{
    RecArchivio* archive = articles();
    ELEM* element = archive->PE();
    RegisterArticleProduction(archive, element, 4.5);
    const std::vector<ArchiveRecord> disk = recordsOnDisk("ARTICOLI.A1R", 4);
    EXPECT_EQ(field(disk[0].text, 6), cost(4.5));
    // The article had no suppliers, so the two older places stay empty between the slashes.
    EXPECT_EQ(field(disk[0].text, 2), "Produzione//");
    EXPECT_EQ(field(element->STR_ELEM.text(), 6), cost(4.5));
    // With no element the call only has to return, so no check follows.
    RegisterArticleProduction(archive, nullptr, 1);
}

}  // namespace
}  // namespace zel
