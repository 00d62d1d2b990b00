// The detail editor's commands on the rows' articles: the bill of materials bound to a row, a new
// production-batch article inserted as a row, the photo-catalogue selection and the personal
// price-list update.

#include "archive/archive_options.h"
#include "archive/code_checks.h"
#include "archive/element_list.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/grid_helpers.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "documents/article_lookup.h"
#include "documents/detail_article_tools.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_records.h"
#include "documents/documents_masterdata_calls.h"
#include "documents/lot_dialog.h"
#include "documents/document_parameters.h"
#include "documents/goods/custom_price_lists.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/tests/record_editor_test_helpers.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// Runs the article commands of the detail editor against the shared detail grid and the global
// archives, then checks cells, selection marks and price-list items. The fixture rebuilds that
// shared state before a test: a document dated 3 April 2024, two in-memory archives and a grid cut
// back to its first row. Tests write cells by column letter, place the cursor on a row and call a
// command, which works from the current row or from the whole grid. Windows and questions are
// answered by callbacks, window scripts or queued answers, so these have to be in place before the
// command is called.
enum ToolsLetter { kTA = 1, kTB, kTC, kTD, kTE, kTF };
// Column letters are numbered from A = 1, which makes N 14. Like the enum values it is a letter
// number, not a grid position: DetailColumnPosition does the translation.
constexpr int kTN = 14;

// The archives, header, parameters and form are globals that outlive a test. A test may put
// another archive in their place, as the batch test does, provided the global still owns it when
// TearDown runs.
class DetailArticleToolsTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        // Kind 5 works with the supplier: the batch test expects the supplier's prefix under it
        // and none under kind 1.
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2024;
        ClearDocumentHeader();
        // A reference into the global header, so the assignments below change the current document
        // itself. The date returns later as the batch name 030424 and as day 3 of the price-list
        // item.
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.DGG = 3;
        h.DMM = 4;
        h.DAA = 2024;
        // The party's internal code. The supplier below and the customer of the price-list test
        // are both appended with code 7 to match it.
        h.NOMECLIFATT = 7;
        ResetDocumentParameters();
        // Computes the letter positions that set and get depend on, so it comes before any cell is
        // written.
        ResetDetailColumnOrder();
        // Drops the rows a previous test left in the shared grid; row 0 stays and the document's
        // rows start at 1.
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
        DetailFormState.EditPermission = true;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Ricarico", 8, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        // Pairs of role and field number: the code is found through role 1, the description
        // through 3 and the mark-up through 15, wherever the fields stand in the record.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {15, 3}})
            ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
        // Only SEDIA has a mark-up. 50 means half as much again, so a cost of 12,00 gives a price
        // of 18,00; the other two articles have none to apply.
        article(1, "SEDIA", "Sedia", "50");
        article(2, "TAVOLO", "Tavolo", "");
        article(3, "VITE", "Vite", "");
        SuppliersArchive = test::MakeTestArchive({{"Nome", 30}, {"Prefisso Lotti", 6}}, AFornitori7,
                                                 QStringLiteral("FORNITORI"));
        // Role 37 leads to the batch prefix, here the supplier's second field.
        SuppliersArchive->DAT.CorrCampiDef3[37] = 2;
        SuppliersArchive->PElemtr = test::AppendTestElement(
            *SuppliersArchive, 7, test::MakeTestRecord(*SuppliersArchive, {{1, "Legnami"}, {2, "LG"}}));
    }
    void TearDown() override
    {
        // The editor session is closed while the archive it was opened on still exists; the base
        // fixture is taken down last, in the reverse order of SetUp.
        test::CloseRecordEditorSession();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::ArchiveFolderTest::TearDown();
    }
    static ELEM* article(int code, const char* id, const char* name, const char* markUp)
    {
        return test::AppendTestElement(
            *ArticlesArchive, code, test::MakeTestRecord(*ArticlesArchive, {{1, id}, {2, name}, {3, markUp}}));
    }
    static QTableWidget* grid() { return DetailFormInstance().JvSg; }
    // Writes the text straight into the cell without committing it, so no article is looked up and
    // no amount is worked out until a command does so.
    static void set(int row, int letter, const QString& text)
    {
        SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
    }
    // Trimmed, so that padding around a cell's text does not count in comparisons.
    static QString get(int row, int letter) { return GridCellText(grid(), row, DetailColumnPosition(letter)).trimmed(); }
};

TEST_F(DetailArticleToolsTest, TheRowKeepsItsBillAndTakesItsCostAndMarkedUpPrice)
{
    struct Case {
        const char* code;
        int link;              // the row's bill before, 0 none
        bool saved;
        int number;            // the editor's number after
        const char* cost;      // the bill's cost text
        bool takeCost, price;  // the editor's two preferences
        int wantedIn;          // the number the editor receives; 0 not called
        int wantedLink;        // the row's bill after, 0 none
        const char* wantedCost;
        const char* wantedPrice;
    };
    // On a sale the cost column does not follow the price.
    CurrentDocumentKind = 1;
    // 99999999 means "no bill" in both directions: the editor receives it for a row without a
    // link, and a saved editor that hands it back leaves the link empty. The second case shows
    // that the two preferences are independent: the cost stays at 1,00 while the price still
    // becomes 18,00 from the bill's 12,00.
    const Case cases[] = {
        // A new bill: cost taken, price = 12 x 1.5 (mark-up 50).
        {"SEDIA", 0, true, 41, "12,00", true, true, 99999999, 41, "12,00", "18,00"},
        {"SEDIA", 5, true, 5, "12,00", false, true, 5, 5, "1,00", "18,00"},
        {"SEDIA", 5, true, 5, "12,00", true, false, 5, 5, "12,00", "3,00"},
        // No mark-up: the price stays.
        {"TAVOLO", 0, true, 9, "12,00", true, true, 99999999, 9, "12,00", "3,00"},
        // Emptied: the row loses its bill.
        {"SEDIA", 5, true, 99999999, "", true, true, 5, 0, "1,00", "3,00"},
        // Not saved, or no article: nothing changes.
        {"SEDIA", 5, false, 8, "12,00", true, true, 5, 5, "1,00", "3,00"},
        {"NESSUNO", 5, true, 8, "12,00", true, true, 0, 5, "1,00", "3,00"},
    };
    // The row is written afresh for each case, because the case before may have changed its link,
    // cost and price.
    for (const Case& c : cases) {
        set(1, kTA, QString::fromLatin1(c.code));
        set(1, kTB, QStringLiteral("Riga"));
        set(1, kTC, QStringLiteral("2"));
        set(1, kTE, QStringLiteral("3,00"));
        set(1, kTN, QStringLiteral("1,00"));
        // The link is kept as a checked code made from the number, not as plain digits, and as
        // empty text when there is no bill.
        SetGridCellText(grid(), 1, kBomColumn, c.link ? MakeCheckedCodeFromNumber(c.link) : QString());
        grid()->setCurrentCell(1, DetailColumnPosition(kTA));
        // Stays 0 if the editor is never called, which is what the case with the unknown article
        // expects.
        int received = 0;
        // Stands in for the bill editor. It gets the number by reference and leaves its cost text
        // and preferences in globals, which the command can use only after the callback returns;
        // the returned value says whether the bill was saved.
        EditRowBillOfMaterials([&](RecArchivio*, ELEM* element, int& number) {
            EXPECT_EQ(element, FindArticle(QString::fromLatin1(c.code), 1));
            received = number;
            number = c.number;
            BomEditorTotalCostText = QString::fromLatin1(c.cost);
            BomRowCostPreference = c.takeCost;
            BomRowPricePreference = c.price;
            return c.saved;
        });
        const QString label = QString::fromLatin1(c.code) + QString::number(c.link) + QString::number(c.number);
        EXPECT_EQ(received, c.wantedIn) << label.toStdString();
        EXPECT_EQ(GridCellText(grid(), 1, kBomColumn), c.wantedLink ? MakeCheckedCodeFromNumber(c.wantedLink) : QString())
            << label.toStdString();
        EXPECT_EQ(get(1, kTN), c.wantedCost) << label.toStdString();
        EXPECT_EQ(get(1, kTE), c.wantedPrice) << label.toStdString();
    }
    // The amount follows the new price.
    set(1, kTA, QStringLiteral("SEDIA"));
    // The row still has quantity 2 from the loop and only its code was changed. Cost 10,00 with
    // mark-up 50 gives the price 15,00, and twice that the amount 30,00.
    EditRowBillOfMaterials([](RecArchivio*, ELEM*, int& number) {
        number = 3;
        BomEditorTotalCostText = QStringLiteral("10,00");
        BomRowCostPreference = BomRowPricePreference = true;
        return true;
    });
    EXPECT_EQ(get(1, kTE), "15,00");
    EXPECT_EQ(get(1, kTF), "30,00");
}

TEST_F(DetailArticleToolsTest, TheArticleOfANewBatchIsInsertedWithTheSuppliersPrefixAndTheDocumentDate)
{
    // The command opens nothing while this is off, as the last step of the test checks.
    ProductionModuleOn = true;
    // Articles kept in their record file, every field in the record editor, the batch in field 4.
    FreeArchiveDescriptor(ArticlesArchive);
    // Replaces the fixture's archive, since the batch needs a field of its own. TearDown releases
    // this one through the same global.
    ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}, {"Ricarico", 8, 1, 14}, {"Lotto", 10}},
                                            AArticoli78, QStringLiteral("ARTICOLI"));
    RecArchivio* a = ArticlesArchive.get();
    a->NUMARCH = 1;
    a->DAT.TipoArchArticoliOk = true;
    // The quick search is kept and no article is marked for it: the batch search opens the window.
    a->DAT.GestRicercaRapidaOk = true;
    for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {15, 3}, {63, 4}})
        a->DAT.CorrCampiDef3[size_t(role)] = field;
    // Field data is numbered from 1 to Arita inclusive. The flags are set before
    // BuildActiveFieldMaps, which builds its maps from the active fields.
    for (int n = 1; n <= a->Arita; ++n)
        a->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
    BuildActiveFieldMaps(a);
    // Creates the record file without records, so that the appends below have a file to go to.
    test::WriteRecordFile(a, 3, {});
    for (const auto& [code, name] : {std::pair{"SEDIA", "Sedia"}, {"VITE", "Vite"}}) {
        const QString text = test::MakeTestRecord(*a, {{1, code}, {2, name}});
        ELEM element;
        element.STR_ELEM.set(text);
        element.CodiceInt = NextInternalCode(a);
        // The record goes to the file first and its number is kept in the element, so the list
        // entry added next can find its record again.
        element.NUM_REC = AppendRecordToArchive(a, text, element.CodiceInt);
        a->Elements.append(element);
    }
    InstallDocumentMasterDataCalls();
    // The user looks for the article of the last batch and, in its editor, makes a new batch named
    // "L1", "L2", ... in the batch window (which proposes its name), or closes the editor.
    bool create = true;
    test::SearchWindowSeen search;
    QString proposed;
    int batches = 0;
    // The windows nest: the search leads to the article's editor, and the editor's batch command
    // opens the batch window. The same three scripts answer all the calls below and report back
    // through the captured variables.
    test::ScriptModalForms(test::On<TFormRicer>([&](TFormRicer& window) {
                               test::PlaySearchWindow(window, search, test::ElementsWithField(*a, 1, "SEDIA"));
                               return window.result();
                           }),
                           test::On<TFormInser>([&](TFormInser& editor) {
                               editor.show();
                               if (create)
                                   CreateProductionLot();
                               // Making the batch may already have closed the editor. If it is
                               // still open, the modified mark is cleared first so that closing it
                               // finds no unsaved changes.
                               if (editor.isVisible()) {
                                   EditorSession.modified = false;
                                   editor.close();
                               }
                               // Rejected is returned whether or not a batch was made, so the row
                               // expected below cannot depend on an accepted result.
                               return int(QDialog::Rejected);
                           }),
                           test::On<TFormLeggiLotto>([&](TFormLeggiLotto& lot) {
                               lot.show();
                               // The proposed name is read before the next line overwrites it.
                               proposed = lot.LabeledEdit1_Nome->text();
                               lot.LabeledEdit1_Nome->setText(QStringLiteral("L") + QString::number(++batches));
                               test::RealClick(lot.BitBtn1);
                               return lot.result();
                           }));
    set(1, kTA, QStringLiteral("VITE"));
    set(1, kTB, QStringLiteral("Vite"));
    grid()->setCurrentCell(2, DetailColumnPosition(kTA));
    InsertArticleWithNewLot();
    EXPECT_EQ(search.shows, 1);
    EXPECT_EQ(search.caption, GetElementNameSingular(a) + QStringLiteral(" precedente lotto"));
    // The supplier's prefix before the document's date.
    EXPECT_EQ(proposed, "LG030424");
    // Prefix and date are lent to the batch window through globals for one call. Left set, they
    // would also shape the name of a batch made elsewhere.
    EXPECT_TRUE(LotNamePrefix.isEmpty());
    EXPECT_EQ(LotReferenceDate, 0);
    EXPECT_EQ(get(1, kTA), "VITE");
    // The new code is the chosen article's code, a plus sign and the batch name. Row 1 is checked
    // as well, to show that the row above the cursor is left alone.
    EXPECT_EQ(get(2, kTA), "SEDIA+L1");
    EXPECT_EQ(get(2, kTB), "Sedia");

    // On the sales side no supplier prefix; nothing created: no row written.
    CurrentDocumentKind = 1;
    grid()->setCurrentCell(3, DetailColumnPosition(kTA));
    InsertArticleWithNewLot();
    EXPECT_EQ(proposed, "030424");
    EXPECT_EQ(get(3, kTA), "SEDIA+L2");
    create = false;
    grid()->setCurrentCell(4, DetailColumnPosition(kTA));
    InsertArticleWithNewLot();
    EXPECT_TRUE(get(4, kTA).isEmpty());
    // The search did open a third time: giving up in the editor, not a missing search, is what
    // left row 4 empty.
    EXPECT_EQ(search.shows, 3);

    // Without the production module nothing opens.
    ProductionModuleOn = false;
    InsertArticleWithNewLot();
    EXPECT_EQ(search.shows, 3);
}

TEST_F(DetailArticleToolsTest, ThePhotoCatalogueSelectsAndShowsOnlyTheRowsArticles)
{
    // Everything starts marked and the last element is current, so the checks also prove that old
    // marks are cleared and that the current element moves.
    for (ELEM& e : ArticlesArchive->Elements)
        e.ValidoSel = e.ValidoGrd = true;
    ArticlesArchive->PElemtr = ArticlesArchive->Elements.last();
    const char* rows[] = {"VITE", "NESSUNO", "", "SEDIA", "VITE"};
    for (int r = 0; r < 5; ++r) {
        set(r + 1, kTA, QString::fromLatin1(rows[r]));
        set(r + 1, kTB, QStringLiteral("Riga"));
    }
    // Counts articles, not rows: VITE stands in two rows but counts once, and the unknown code and
    // the empty row add nothing.
    EXPECT_EQ(SelectDetailArticlesInArchive(), 2);
    for (const ELEM& e : ArticlesArchive->Elements) {
        // Compares element addresses, so the marks must be on the very elements the lookup finds;
        // TAVOLO is the one left unmarked.
        const bool wanted = &e == FindArticle(QStringLiteral("VITE"), 1) || &e == FindArticle(QStringLiteral("SEDIA"), 1);
        EXPECT_EQ(e.ValidoSel, wanted);
        EXPECT_EQ(e.ValidoGrd, wanted);
    }
    EXPECT_EQ(ArticlesArchive->PElemtr, ArticlesArchive->PE());

    // No row names an article: nothing is selected and the catalogue stays closed.
    grid()->setRowCount(1);
    EnsureDetailGridRows(0);
    set(1, kTA, QStringLiteral("NESSUNO"));
    ShowDetailPhotoCatalogue();
    for (const ELEM& e : ArticlesArchive->Elements)
        EXPECT_FALSE(e.ValidoSel);
}

TEST_F(DetailArticleToolsTest, ThePersonalListUpdateAsksForcesTheModeAndPutsItBack)
{
    CurrentDocumentKind = 1;
    CustomersArchive = test::MakeTestArchive({{"Nome", 30}}, AClienti7, QStringLiteral("CLIENTI"));
    // The customer is made current and has the code the header names; without a current customer
    // the command asks nothing, as checked further down.
    CustomersArchive->PElemtr = test::AppendTestElement(*CustomersArchive, 7,
                                                        test::MakeTestRecord(*CustomersArchive, {{1, "Rossi"}}));
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    ArchiveRootFolder = path("Dati/Archivi/");
    // Only lists that exist would be updated, and the rows look prices up in the party's list.
    DocumentParameters.PersonalPriceListUpdate = 1;
    DocumentParameters.PersonalPriceListUse = 1;
    TFormMfat3& f = DetailFormInstance();
    f.AggiornaListinoPersonale1->setVisible(true);
    set(1, kTA, QStringLiteral("SEDIA"));
    set(1, kTB, QStringLiteral("Sedia"));
    set(1, kTC, QStringLiteral("1"));
    set(1, kTE, QStringLiteral("40,00"));

    // The answer is queued before the call, because the question is asked and answered inside it.
    dialogs().QueueAnswer(kAnswerNo);
    UpdatePersonalPriceList();
    EXPECT_EQ(dialogs().last().request.text,
              QStringLiteral("Confermi l\u2019aggiornamento del Listino Personale con i prezzi e gli sconti presenti in "
                             "questo documento"));
    // Refusing stops the command before it takes the rows from the grid into the document's
    // records.
    EXPECT_EQ(CountDetailRows(), 0);

    dialogs().QueueAnswer(kAnswerYes);
    UpdatePersonalPriceList();
    // The rows were taken from the grid into a new list, which is loaded again; the kind's mode is back.
    ASSERT_EQ(CountDetailRows(), 1);
    // Mode 1 alone would not have created a list, so the command works in another mode for the
    // time of the update and then restores this one.
    EXPECT_EQ(DocumentParameters.PersonalPriceListUpdate, 1);
    // Stops the test here if the list is empty, since front() on an empty container is undefined.
    ASSERT_EQ(CustomPriceItems.size(), 1u);
    EXPECT_EQ(CustomPriceItems.front().articleCode, "SEDIA");
    EXPECT_EQ(CustomPriceItems.front().price, 40);
    EXPECT_EQ(CustomPriceItems.front().day, 3);

    // Another party current, or the entry hidden: no question.
    dialogs().Clear();
    // The two conditions are tried one at a time: first no current customer with the entry
    // visible, then the customer restored with the entry hidden.
    CustomersArchive->PElemtr = nullptr;
    UpdatePersonalPriceList();
    CustomersArchive->PElemtr = CustomersArchive->PE();
    f.AggiornaListinoPersonale1->setVisible(false);
    UpdatePersonalPriceList();
    EXPECT_TRUE(dialogs().shown().empty());
    // TearDown does not release the customers, so the test that made them does.
    FreeArchiveDescriptor(CustomersArchive);
}

}  // namespace
}  // namespace zel
