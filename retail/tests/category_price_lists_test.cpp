// The price lists per merchandise category: the lookup of the document editor with its cache, the
// customer's "LixCat_<code>.Lxc" written and read back, and the form of the customer's record editor
// typed into with real keys.

#include "retail/prices/category_price_list_form.h"
#include "documents/goods/category_price_lists.h"

#include "archive/masterdata_hooks.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/system_parameters.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/text_preview.h"
#include "core/users_rights.h"
#include "documents/detail_prices.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "masterdata/tests/category_file.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// Column 0 holds the category number; these two are the name and the list, the only cell the tests
// type into.
enum { kNameColumn = 1, kListColumn = 2 };

// Each customer has a small text file in which line n is the list of category n. The tests write
// and read that file directly, to check the program's reader, writer and form against it.
class CategoryPriceListsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        // The folder ends with a slash because file names are joined straight onto it.
        ArchiveRootFolder = path("Dati/Archivi/");
        CategoryPriceListsOn = true;
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }
    // Relative to the test's base folder, so it serves readFile() and writeFile() as it is and
    // needs path() for QFile.
    static QString file(int customer) { return "Dati/Archivi/LixCat_" + QString::number(customer) + ".Lxc"; }
    void writeLines(int customer, const QStringList& lines) const
    {
        // The last line ends with a line break too, as the program's own files do.
        writeFile(file(customer), (lines.join("\r\n") + "\r\n").toLatin1());
    }
    // Checks the closing line break, then drops the empty piece that the split leaves after it.
    QStringList lines(int customer) const
    {
        const QByteArray bytes = readFile(file(customer));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        return QString::fromLatin1(bytes).split("\r\n", Qt::SkipEmptyParts);
    }
    int shown(const QString& text) const { return int(dialogs().texts().filter(text).size()); }
    static QString cell(const TFormLixCat& f, int row, int column) { return GridCellText(f.StringGrid1, row, column); }
    // Types into a "Listino" cell as the user does and presses Enter.
    static void type(TFormLixCat& f, int row, const QString& text)
    {
        // The form has to be shown first. Enter matters: it is what makes the form check the cell
        // and move down.
        f.StringGrid1->setFocus();
        f.StringGrid1->setCurrentCell(row, kListColumn);
        test::RealKeyClicks(f.StringGrid1, text);
        test::RealKeyClick(f.StringGrid1, Qt::Key_Return);
    }
};

TEST_F(CategoryPriceListsTest, LookupsOutsideTheFeatureOrItsRangesAnswerNone)
{
    // Category 1 has list 2, categories 2 and 3 have none, and category 4 has list 7.
    writeLines(5, {"2", "0", "0", "7", "FineFormLixCat"});
    struct Case {
        bool on;
        int customer, category, wanted;
    };
    // Two different answers for "nothing": 6 when the feature is off or a code is out of range, 0
    // when the request is valid but no list is assigned. Both ends of each range are tried from
    // outside.
    const Case cases[] = {
        {false, 5, 1, 6}, {false, 5, 4, 6},                      // the feature off, also with a file
        {true, 0, 1, 6},  {true, 99999999, 1, 6},                // codes outside 1..99999998
        {true, 5, 0, 6},  {true, 5, 251, 6},                     // categories outside 1..250
        {true, 5, 1, 2},  {true, 5, 2, 0},   {true, 5, 4, 7},    // the file's numbers
        {true, 5, 250, 0},                                       // past the last line: none
        {true, 6, 1, 0},                                         // no file: none
    };
    for (const Case& c : cases) {
        CategoryPriceListsOn = c.on;
        EXPECT_EQ(GetCategoryPriceListNumber(c.customer, c.category), c.wanted)
            << c.on << " " << c.customer << " " << c.category;
    }
    // A customer without a file is normal and must not raise a message.
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(CategoryPriceListsTest, TheFileIsReadUpToItsEndLineAndItsFirst250Numbers)
{
    // 300 numbers without an end line: reading has to stop at 250. The pattern n % 7 + 1 gives 2
    // for category 1 and 6 for category 250.
    QStringList many;
    for (int n = 1; n <= 300; ++n)
        many << QString::number(n % 7 + 1);
    writeLines(1, many);
    LoadCategoryPriceLists(1);
    EXPECT_EQ(CategoryPriceListTable.customerCode, 1);
    EXPECT_EQ(CategoryPriceListTable.lists[1], 2);
    EXPECT_EQ(CategoryPriceListTable.lists[250], 250 % 7 + 1);
    EXPECT_TRUE(dialogs().texts().isEmpty());

    // Nothing after the end line counts; a line that is no number gives 0 and one message.
    writeLines(2, {"3", "x", "abc", "5", "FineFormLixCat", "4"});
    LoadCategoryPriceLists(2);
    EXPECT_EQ(CategoryPriceListTable.lists[1], 3);
    EXPECT_EQ(CategoryPriceListTable.lists[2], 0);
    EXPECT_EQ(CategoryPriceListTable.lists[3], 0);
    EXPECT_EQ(CategoryPriceListTable.lists[4], 5);
    EXPECT_EQ(CategoryPriceListTable.lists[5], 0);
    // Two lines are no numbers, "x" and "abc", yet there is a single message, and the 5 after them
    // is still read.
    EXPECT_EQ(shown("Dati numerici errati"), 1);
    EXPECT_EQ(shown("Leggi Listini per Categoria"), 1);
}

TEST_F(CategoryPriceListsTest, TheFileStopsAtTheLastAssignedCategory)
{
    struct Case {
        std::vector<std::pair<int, int>> assigned;
        QStringList wanted;
    };
    // A list on the last category forces all 249 zeros before it to be written.
    QStringList upTo250(249, "0");
    upTo250 << "5" << "FineFormLixCat";
    // Zeros after the last assigned category are left out, but a table without lists still writes
    // one "0" before the end line.
    const Case cases[] = {
        {{}, {"0", "FineFormLixCat"}},
        {{{1, 2}, {4, 7}}, {"2", "0", "0", "7", "FineFormLixCat"}},
        {{{250, 5}}, upTo250},
    };
    for (const Case& c : cases) {
        // SaveCategoryPriceLists has no argument: the customer code in the shared table names the
        // file, so it is set after the reset.
        CategoryPriceListTable = CategoryPriceLists();
        CategoryPriceListTable.customerCode = 9;
        for (const auto& [category, list] : c.assigned)
            CategoryPriceListTable.lists[size_t(category)] = list;
        ASSERT_TRUE(SaveCategoryPriceLists());
        EXPECT_EQ(lines(9), c.wanted);
        // Read back by the program's own reader.
        const CategoryPriceLists saved = CategoryPriceListTable;
        // Loading overwrites the shared table, which is why a copy was taken to compare with.
        LoadCategoryPriceLists(9);
        EXPECT_EQ(CategoryPriceListTable.lists, saved.lists);
    }
}

TEST_F(CategoryPriceListsTest, TheTableIsReloadedOnlyForAnotherCustomer)
{
    writeLines(1, {"2", "FineFormLixCat"});
    writeLines(2, {"3", "FineFormLixCat"});
    EXPECT_EQ(GetCategoryPriceListNumber(1, 1), 2);
    // Another station's change is seen only after the table served another customer.
    writeLines(1, {"4", "FineFormLixCat"});
    EXPECT_EQ(GetCategoryPriceListNumber(1, 1), 2);
    // The table holds one customer at a time, so asking for customer 2 pushes out customer 1, and
    // the next question about customer 1 reads the file again and finds 4.
    EXPECT_EQ(GetCategoryPriceListNumber(2, 1), 3);
    EXPECT_EQ(GetCategoryPriceListNumber(1, 1), 4);
}

TEST_F(CategoryPriceListsTest, TheFormKeepsOnlyListDigitsAndSavesTheTypedLists)
{
    // The merchandise categories are on file; the form reads them afresh as it opens.
    ASSERT_TRUE(test::LoadTestCategories({}, {{6, {"Ferramenta", "", "", "Colori"}}}));
    // The names are wiped from memory after the file is made, so "Colori" can appear in the form
    // only if it reads them again.
    CategoryNames[6] = {};
    writeLines(7, {"1", "0", "0", "0", "0", "0", "0", "2", "FineFormLixCat"});
    // This puts customer 7 in the table before the form opens, so the lookups at the end also show
    // that saving renews it.
    EXPECT_EQ(GetCategoryPriceListNumber(7, 8), 2);
    int runs = 0;
    test::ScriptModalForm<TFormLixCat>([&](TFormLixCat& f) {
        ++runs;
        f.show();
        EXPECT_EQ(f.windowTitle(), "Listino per Categorie");
        EXPECT_EQ(f.Label1->text(), "di:  Rossi Srl");
        // The title row and 250 categories.
        EXPECT_EQ(f.StringGrid1->rowCount(), 251);
        EXPECT_EQ(cell(f, 0, 0), "N.");
        EXPECT_EQ(cell(f, 0, kNameColumn), "Cat. Merceologica");
        EXPECT_EQ(cell(f, 0, kListColumn), "Listino");
        EXPECT_EQ(cell(f, 4, 0), " 4");
        EXPECT_EQ(cell(f, 10, 0), "10");
        EXPECT_EQ(cell(f, 4, kNameColumn), "Colori");
        EXPECT_EQ(cell(f, 1, kListColumn), "1");
        // A 0 in the file appears as an empty cell.
        EXPECT_EQ(cell(f, 2, kListColumn), "");
        EXPECT_EQ(cell(f, 8, kListColumn), "2");
        EXPECT_EQ(f.StringGrid1->currentRow(), 1);

        struct Typed {
            int row;
            const char* text;
            const char* wanted;
        };
        // Surrounding blanks are dropped, then the first character decides: "12" passes for its 1,
        // "6" and "x5" are emptied. "+" copies the 7 that the line before it put in row 4, so the
        // order of these entries matters.
        const Typed typed[] = {
            {2, "6", ""},     // no list 6: emptied
            {3, "12", "12"},  // only the first character is looked at
            {4, "7", "7"},
            {5, "+", "7"},    // the row above
            {6, "x5", ""},
            {1, "  3 ", "3"},
        };
        for (const Typed& t : typed) {
            type(f, t.row, QString::fromLatin1(t.text));
            EXPECT_EQ(cell(f, t.row, kListColumn), t.wanted) << t.text;
            // Enter moves down one row, also when the text was refused.
            EXPECT_EQ(f.StringGrid1->currentRow(), t.row + 1) << t.text;
        }
        // The last row stays current.
        type(f, 250, "4");
        EXPECT_EQ(f.StringGrid1->currentRow(), 250);
        test::RealClick(f.BitBtnOk);
        return f.result();
    });
    OpenCategoryPriceListForm(7, "Rossi Srl");
    EXPECT_EQ(runs, 1);
    // Row by row: the typed 3, the emptied 6, 12, 7 and its copy, the emptied "x5", the untouched
    // row 7, and the 2 that was in the file from the start.
    QStringList wanted{"3", "0", "12", "7", "7", "0", "0", "2"};
    while (wanted.size() < 249)
        wanted << "0";
    wanted << "4" << "FineFormLixCat";
    EXPECT_EQ(lines(7), wanted);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join("|").toStdString();
    // The table took the new numbers with the file: no reading needed for the same customer.
    QFile::remove(path(file(7)));
    EXPECT_EQ(GetCategoryPriceListNumber(7, 3), 12);
    EXPECT_EQ(GetCategoryPriceListNumber(7, 250), 4);
}

TEST_F(CategoryPriceListsTest, ADocumentRowOfChoice8TakesTheListOfItsCategory)
{
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Prezzo 1", 8}, {"Prezzo 2", 8}, {"Prezzo 3", 8},
                                             {"Prezzo 4", 8}, {"Prezzo 5", 8}, {"Costo Ultimo", 8}},
                                            AArticoli78, QStringLiteral("ARTICOLI"));
    RecArchivio* a = ArticlesArchive.get();
    // Roles 6 to 10 are the five prices, in fields 2 to 6; role 28 is the last cost, in field 7.
    for (int role = 6; role <= 10; ++role)
        a->DAT.CorrCampiDef3[size_t(role)] = role - 4;
    a->DAT.CorrCampiDef3[28] = 7;
    // Each price has a value of its own, so the result tells which field it came from.
    ELEM* screw = test::AppendTestElement(
        *a, 1, test::MakeTestRecord(*a, {{1, "VITE"}, {2, "1,10"}, {3, "1,20"}, {4, "1,30"}, {5, "1,40"}, {6, "1,50"}, {7, "0,70"}}));
    CurrentDocumentKind = 1;
    CurrentDocumentHeader.REC.NOMECLIFATT = 12;
    CacheArticleRecord(screw);
    // No list for the category yet: no price.
    EXPECT_EQ(GetArticleListPrice(8, "1", "4-Colori", false), "");
    test::ScriptModalForm<TFormLixCat>([&](TFormLixCat& f) {
        f.show();
        // Category 4 gets list 3, so its price is "Prezzo 3", 1,30. Category 5 gets list 7, which
        // gives the last cost, 0,70. The number at the start of "4-Colori" is enough to find the
        // category.
        type(f, 4, "3");
        type(f, 5, "7");
        test::RealClick(f.BitBtnOk);
        return f.result();
    });
    // The first lookup already loaded customer 12 without lists, so the next one works only if
    // saving the form renews the table.
    OpenCategoryPriceListForm(12, "Rossi Srl");
    EXPECT_EQ(GetArticleListPrice(8, "1", "4-Colori", false), "1,30");
    EXPECT_EQ(GetArticleListPrice(8, "1", "5", false), "0,70");
    EXPECT_EQ(GetArticleListPrice(8, "1", "6", false), "");
    // Another customer has lists of his own.
    CurrentDocumentHeader.REC.NOMECLIFATT = 13;
    EXPECT_EQ(GetArticleListPrice(8, "1", "4-Colori", false), "");
    // The cached article belongs to the archive, so the cache is emptied before the archive is
    // freed.
    CacheArticleRecord(nullptr);
    FreeArchiveDescriptor(ArticlesArchive);
}

TEST_F(CategoryPriceListsTest, TheFormReportsBadNumbersAndSavesTheRest)
{
    test::ScriptModalForm<TFormLixCat>([&](TFormLixCat& f) {
        // Typed without Enter, so nothing cleaned the cell.
        SetGridCellText(f.StringGrid1, 2, kListColumn, "abc");
        SetGridCellText(f.StringGrid1, 3, kListColumn, "5");
        f.BitBtnOkClick();
        return f.result();
    });
    OpenCategoryPriceListForm(3, "Bianchi");
    EXPECT_EQ(shown("Dati numerici errati"), 1);
    EXPECT_EQ(shown("Listini"), 1);
    // The unreadable cell is saved as 0 and does not keep the good 5 in row 3 from being stored.
    EXPECT_EQ(lines(3), (QStringList{"0", "0", "5", "FineFormLixCat"}));
}

TEST_F(CategoryPriceListsTest, AFileThatCannotBeWrittenIsNamedAndTheFormStaysOpen)
{
    writeLines(4, {"2", "FineFormLixCat"});
    const QString folder = ArchiveRootFolder;
    const QString missing = base() + "Manca/";
    int runs = 0;
    bool stayed = false;
    // The script clicks OK while the folder is missing, notes whether the form is still open and
    // unsaved, and leaves with Annulla.
    test::ScriptModalForm<TFormLixCat>([&](TFormLixCat& f) {
        ++runs;
        f.show();
        SetGridCellText(f.StringGrid1, 1, kListColumn, "3");
        // The archive folder gone while the form is open.
        ArchiveRootFolder = missing;
        test::RealClick(f.BitBtnOk);
        stayed = f.isVisible() && !f.Saved();
        // The folder is put back before leaving, so that the checks below read the customer's real
        // file.
        ArchiveRootFolder = folder;
        test::RealClick(f.BitBtnAnnulla);
        return f.result();
    });
    OpenCategoryPriceListForm(4, "Verdi");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(shown("Impossibile scrivere il file " + missing + "LixCat_4.Lxc"), 1);
    EXPECT_EQ(lines(4), (QStringList{"2", "FineFormLixCat"}));
    // What was not stored is not served either.
    EXPECT_EQ(GetCategoryPriceListNumber(4, 1), 2);
}

TEST_F(CategoryPriceListsTest, AnnullaWritesNothingAndPrintingTitlesTheCustomer)
{
    PreviewModeFlags = QString(40, u'N');  // the text preview on every slot
    QString printed;
    // The price list, and the preview of its print.
    test::ScriptModalFormSequence(test::On<TFormLixCat>([&](TFormLixCat& f) {
                                      f.show();
                                      // Something is typed before leaving, so the missing file
                                      // proves that Annulla drops changes and does not merely have
                                      // none to write.
                                      type(f, 3, "5");
                                      test::RealClick(f.BitBtnStampa);
                                      test::RealClick(f.BitBtnAnnulla);
                                  }),
                                  test::On<TFormAnteprimaSt>([&](TFormAnteprimaSt& preview) {
                                      // The preview is the second form of the sequence: it opens
                                      // from the print click while the price list is still open.
                                      printed = preview.PlainText();
                                      return QDialog::Rejected;
                                  }));
    OpenCategoryPriceListForm(8, "Neri");
    EXPECT_FALSE(fileExists(file(8)));
    EXPECT_TRUE(printed.contains("Listino per Categorie di:  Neri")) << printed.toStdString() << "|"
                                                                      << dialogs().texts().join("|").toStdString();
    EXPECT_TRUE(printed.contains("Cat. Merceologica"));
}

TEST_F(CategoryPriceListsTest, NothingOpensWithoutTheRightOrACustomer)
{
    // From here a form that opens fails the test, until the script further down takes its place.
    test::ExpectNoModalForm();
    OpenCategoryPriceListForm(0, "Nessuno");
    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    // Sixty rights, of which just the first is "N"; that one alone must keep the form shut.
    UserAccounts[2].Rights = "N" + QString(59, u'L');
    OpenCategoryPriceListForm(5, "Rossi");
    // One message in all, for the missing right: the call with customer 0 before it returned
    // without a word.
    EXPECT_EQ(dialogs().texts().size(), 1);
    UserAccounts[2].Rights = QString(60, u'L');
    int runs = 0;
    test::ScriptModalForm<TFormLixCat>([&](TFormLixCat&) {
        ++runs;
        return QDialog::Rejected;
    });
    OpenCategoryPriceListForm(5, "Rossi");
    EXPECT_EQ(runs, 1);
    // A program-wide switch, turned off again so that it does not reach other tests.
    AccessControlOn = false;
}

}  // namespace
}  // namespace zel
