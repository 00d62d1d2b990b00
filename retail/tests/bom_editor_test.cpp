// The bill-of-materials editor: the key file of the articles' bills, the cost of a row, the article
// lists, typing a bill in the grid, the bill bound to a document row (its own chain, a shared one,
// the article's as a start) and the article mode over several articles, and the detail editor's
// round trip through the row-mode editor.

#include "retail/bom_editor.h"
#include "retail/bom_editor_form.h"
#include "retail/bom_tree_form.h"

#include "archive/element_list.h"
#include "archive/element_photos.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/code_checks.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/window_positions.h"
#include "core/record_bytes.h"
#include "documents/article_lookup.h"
#include "documents/detail_article_tools.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "documents/documents_masterdata_calls.h"
#include "documents/goods/bill_of_materials.h"
#include "masterdata/tests/search_window_script.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/window_reopening.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QCheckBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <tuple>

namespace zel {
namespace bom_editor_test {
namespace {

// The personalisation line of the search window's "one only" box.
constexpr int kSearchSingleSelectionLine = 40;

// Field numbers count from 1 and follow the order of the field list that SetUp() passes to
// MakeTestArchive(), so fCode is "Codice" and fMarkUp is "Ricarico". A field added or moved there
// must move here too, or add() and stored() would use the wrong field.
enum Field : int { fCode = 1, fDescription, fUnit, fLastCost, fWeight, fComposed, fMarkUp };

// One bill row as setList() takes it; whatever else a row can hold keeps the defaults of
// ArtcDbase.
struct Component {
    const char* code;
    double quantity;
};

// The fixture has three articles: a product without a bill, and two possible components with a
// cost and a weight. Bills travel through the shared LoadedBom list: setList() fills it, the save
// calls write it out, and the load calls replace its contents before listed() turns them into
// text.
class BomEditorTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        // The base folder fixture comes first, since the archive file and the bill files are
        // written beneath its folder.
        test::ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        // The search window's "one only" box follows the caller alone, not the user's last choice.
        PersonalisationFlag(kSearchSingleSelectionLine) = false;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}, {"U.M.", 4},
                                                 {"Costo Ultimo", 10, 1, 24}, {"Peso", 10, 1, 13}, {"Composto", 1},
                                                 {"Ricarico", 8, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // The tests read the key file by the name DbaseN_3.KEY, which carries this same number.
        a->NUMARCH = 3;
        // Each pair ties a role, the slot number in CorrCampiDef3, to a field of this archive. For
        // example {28, fLastCost} stores 4 in slot 28, so code that asks for role 28 reads "Costo
        // Ultimo".
        for (auto [role, field] : {std::pair{1, fCode}, {3, fDescription}, {4, fUnit}, {28, fLastCost},
                                   {48, fWeight}, {59, fComposed}, {15, fMarkUp}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        // The record file starts empty and must exist before add() appends the first record to it.
        test::WriteRecordFile(a, GetRecordClassOfLength(70), {});
        // The product is added first and so gets internal code 1, which the key file test asserts.
        // It has no cost or weight of its own, and its mark-up of 50 turns a bill cost of 40 into
        // a price of 60 in the round trip test.
        product = add("TAVOLO", "Tavolo", "PZ", "", "", "50");
        // Cost 10 and weight 0,5 for the screw, 4 and 2 for the board: the expected totals below
        // are all worked out from these four numbers.
        screw = add("VITE", "Vite", "PZ", "10", "0,5");
        board = add("ASSE", "Asse", "M", "4", "2");
    }
    void TearDown() override
    {
        // The form script goes first, then the lists, then the archive: bill rows hold pointers to
        // the archive's elements, so the lists are freed while those elements still exist.
        InstallModalFormRunner(nullptr);
        FreeBomList();
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }
    // Stores an article twice, as the program keeps it: the record text goes to the file, and an
    // element with the same text, its internal code and its record number goes to the list in
    // memory. The returned pointer belongs to the archive and is valid until TearDown() frees it.
    static ELEM* add(const char* code, const char* name, const char* unit, const char* cost, const char* weight,
                     const char* markUp = "")
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, {{fCode, code}, {fDescription, name}, {fUnit, unit},
                                                       {fLastCost, cost}, {fWeight, weight}, {fMarkUp, markUp}});
        ELEM element;
        element.STR_ELEM.set(text);
        std::int32_t number = NextInternalCode(a);
        element.CodiceInt = number;
        // The record number is kept in the element because stored() later finds the record on file
        // through it.
        element.NUM_REC = AppendRecordToArchive(a, text, number);
        return a->Elements.append(element);
    }
    // Reads the field back from the record file instead of the element's text in memory, so a
    // check with it proves that a change reached the disk. The archive is opened just for this one
    // read.
    static QString stored(const ELEM* element, int field)
    {
        RecArchivio* a = ArticlesArchive.get();
        REC_254 record;
        EXPECT_TRUE(ApriArchivio(a, true, true));
        ReadElementRecord(a, element, record);
        CHIUDI_ARC_REC(a);
        return GetArchiveFieldValue(a, record.s, field).trimmed();
    }
    // Replaces LoadedBom with the given rows, as if a bill had just been loaded. The old rows are
    // freed first, so two calls in a row don't add up.
    static void setList(std::initializer_list<Component> components)
    {
        FreeBomList();
        for (const Component& c : components) {
            ArtcDbase node;
            node.Rec.CodArt = QString::fromLatin1(c.code);
            node.Rec.Qta = c.quantity;
            node.PArtc = FindArticle(node.Rec.CodArt, 1);
            LoadedBom.push_back(node);
        }
    }
    // The articles whose code is one of these.
    static test::ElementChoice withCodes(QStringList codes)
    {
        // The codes are captured by copy, because the returned choice is called after this
        // function has ended. The field text is trimmed so that padding can't spoil the
        // comparison.
        return [codes](const ELEM& e) { return codes.contains(GetElementFieldText(ArticlesArchive.get(), &e, fCode).trimmed()); };
    }
    // The codes the search window lists as it opens.
    static QStringList listedCodes(const TFormRicer& window)
    {
        QStringList codes;
        // Rows of the window without an element hold null and are skipped.
        for (const ELEM* e : window.Engine.rowElements)
            if (e)
                codes << GetElementFieldText(ArticlesArchive.get(), e, fCode).trimmed();
        return codes;
    }
    // Gives LoadedBom as short texts, code and quantity joined by "x": four screws read "VITEx4".
    // Scrap, unit and formula are not in the text and need a check of their own.
    static QStringList listed()
    {
        QStringList texts;
        for (const ArtcDbase& node : LoadedBom)
            texts << node.Rec.CodArt + u'x' + QString::number(node.Rec.Qta);
        return texts;
    }
    // Loads the article's bill from disk into LoadedBom, so whatever the list held before is lost.
    static QStringList articleBill(const ELEM* article)
    {
        LoadArticleBom(article->CodiceInt, false);
        return listed();
    }
    // The same for a document row's chain, given the number of its first record. It also
    // overwrites LoadedBom.
    static QStringList rowBill(std::int32_t first)
    {
        LoadDocumentRowBom(first);
        return listed();
    }
    // Reads the key file's raw bytes, without the program's own reader. Entries are 4 bytes long
    // and start at code 0, so code 1 lies in bytes 4 to 7 and needs a file of at least 8 bytes. A
    // file too short gives -1, which can't be mistaken for kNoBomRecord, a positive number.
    std::int32_t keyEntry(int code) const
    {
        const QByteArray bytes = readFile("Dati/Archivi/DbaseN_3.KEY");
        return code * 4 + 4 <= bytes.size() ? GetRecordI32(bytes.mid(code * 4, 4), 0) : -1;
    }
    static QString cell(const TFormProduz& f, int row, int column) { return GridCellText(f.StringGrid1, row, column); }
    // Types into a cell as the user does and leaves it with the key.
    static void type(TFormProduz& f, int row, int column, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        // Focus and current cell are set before the keys are sent, so the text lands in the wanted
        // cell. The closing key matters: Return follows the editor's own path through the columns,
        // Tab goes to the next cell. The form has to be shown first.
        f.StringGrid1->setFocus();
        f.StringGrid1->setCurrentCell(row, column);
        test::RealKeyClicks(f.StringGrid1, text);
        test::RealKeyClick(f.StringGrid1, key);
    }
    // Expected texts are made with FormatNumber and the program's format codes, so no check spells
    // out a number of decimals.
    static QString cost(double x) { return FormatNumber(PurchaseCostFormatCode, false, x); }
    static QString quantity(double x) { return FormatNumber(QuantityFormatCode, true, x); }
    // Counts the messages that contain the text since the dialog log was last cleared; a part of
    // the message is enough.
    int shown(const QString& text) const { return int(dialogs().texts().filter(text).size()); }

    ELEM* product = nullptr;
    ELEM* screw = nullptr;
    ELEM* board = nullptr;
};

TEST_F(BomEditorTest, TheKeyFileGivesEachArticleItsBill)
{
    // No key file: no bill.
    EXPECT_FALSE(HasBillOfMaterials(product->CodiceInt));
    // Loading without a key file has to give an empty list and not fail.
    EXPECT_TRUE(articleBill(product).isEmpty());

    // Two rows in a chosen order; the reload below must return them in that same order.
    setList({{"VITE", 4}, {"ASSE", 1}});
    EXPECT_TRUE(SaveArticleBom(product->CodiceInt));
    EXPECT_EQ(articleBill(product), (QStringList{"VITEx4", "ASSEx1"}));
    EXPECT_TRUE(HasBillOfMaterials(product->CodiceInt));
    // The gap before the code reads as "no bill".
    EXPECT_EQ(readFile("Dati/Archivi/DbaseN_3.KEY").size(), (product->CodiceInt + 1) * 4);
    // Entry 0 belongs to no article, yet saving code 1 stretches the file to (1 + 1) * 4 = 8
    // bytes, and the skipped entry must hold the "no bill" value rather than zero bytes.
    EXPECT_EQ(keyEntry(0), kNoBomRecord);
    // No bill was saved for the screw, so it must read as an article without one although the key
    // file now exists.
    EXPECT_FALSE(HasBillOfMaterials(screw->CodiceInt));

    // Codes below 1 use the entry of 1.
    ASSERT_EQ(product->CodiceInt, 1);
    LoadArticleBom(0, false);
    EXPECT_EQ(listed(), (QStringList{"VITEx4", "ASSEx1"}));
    LoadArticleBom(-5, false);
    EXPECT_EQ(listed(), (QStringList{"VITEx4", "ASSEx1"}));

    // Emptied: the key says so and the chain's records are free again.
    FreeBomList();
    // Saving with an empty LoadedBom is how a bill is removed; it counts as a success.
    EXPECT_TRUE(SaveArticleBom(product->CodiceInt));
    EXPECT_EQ(keyEntry(product->CodiceInt), kNoBomRecord);
    EXPECT_FALSE(HasBillOfMaterials(product->CodiceInt));

    // Far past the end: read without a bill, said only when asked; a write is refused with the
    // message and the file stays as it was.
    EXPECT_EQ(ReadBomKeyRecord(GetBomFilePath("KEY"), 200000, false), kNoBomRecord);
    // The last argument of ReadBomKeyRecord decides whether the range message appears: false gives
    // none here, true gives one below. The returned value is the same both times.
    EXPECT_EQ(shown("Codice interno fuori intervallo"), 0);
    EXPECT_EQ(ReadBomKeyRecord(GetBomFilePath("KEY"), 200000, true), kNoBomRecord);
    EXPECT_EQ(shown("Codice interno fuori intervallo"), 1);
    dialogs().Clear();
    // The whole content is compared, not just the size, so a refused write may neither stretch the
    // file nor alter an entry.
    const QByteArray before = readFile("Dati/Archivi/DbaseN_3.KEY");
    EXPECT_FALSE(WriteBomKeyRecord(GetBomFilePath("KEY"), 200000, 5));
    EXPECT_EQ(readFile("Dati/Archivi/DbaseN_3.KEY"), before);
}

TEST_F(BomEditorTest, ADocumentRowReadsItsOwnBillElseItsArticles)
{
    setList({{"VITE", 2}});
    ASSERT_TRUE(SaveArticleBom(product->CodiceInt));
    // SaveDocumentRowBom takes the chain number by reference. Starting from kNoBomRecord asks for
    // a new chain, and the number of that chain comes back in the variable.
    std::int32_t own = kNoBomRecord;
    setList({{"ASSE", 3}});
    ASSERT_TRUE(SaveDocumentRowBom(own, product->CodiceInt));
    struct Case {
        std::int32_t link;
        bool article;
        QStringList wanted;
    };
    // The link decides where the bill comes from. A positive number is the row's own chain and its
    // negative is the same chain used jointly; 0 and kNoBomRecord both fall back to the article's
    // bill, and without an article the result is empty.
    const Case cases[] = {
        {own, true, {"ASSEx3"}},
        {-own, true, {"ASSEx3"}},  // still shared with a copied row
        {0, true, {"VITEx2"}},
        {kNoBomRecord, true, {"VITEx2"}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        ARTC row;
        InitDetailRow(row);
        row.REC.nRecDbase = c.link;
        row.PArtc3 = c.article ? product : nullptr;
        // A row that belongs to none of the bills is left in the list on purpose: each load must
        // drop it, also in the last case, where nothing replaces it.
        setList({{"X", 1}});
        LoadBomForDocumentRow(&row);
        EXPECT_EQ(listed(), c.wanted) << c.link;
    }
}

TEST_F(BomEditorTest, RowCostsAddTheScrapAndBadNumbersAreReportedOnce)
{
    struct Case {
        double quantity, unitCost, scrap, wanted;
    };
    // 2 x 10 with 5% scrap is 20 + 1 = 21. A scrap of 150 gives 30, the result of 50%, and a
    // negative scrap counts as 0. No quantity means no cost, whatever the scrap.
    const Case cases[] = {{2, 10, 5, 21}, {2, 10, 150, 30}, {2, 10, -5, 20}, {0, 10, 5, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(BomRowCost(c.quantity, c.unitCost, c.scrap), c.wanted) << c.scrap;

    QTableWidget grid(10, kBomColumnCount);
    // One good row, one with an unreadable quantity, and one with numbers but no code. They go
    // into rows 1 to 3, since row 0 of the grid holds the titles.
    const QStringList rows[] = {{"VITE", "2", "5", "10", "0,5"}, {"ASSE", "abc", "", "4", "2"}, {"", "9", "", "9", ""}};
    for (int r = 0; r < 3; ++r) {
        SetGridCellText(&grid, r + 1, kBomCodeColumn, rows[r][0]);
        SetGridCellText(&grid, r + 1, kBomQuantityColumn, rows[r][1]);
        SetGridCellText(&grid, r + 1, kBomScrapColumn, rows[r][2]);
        SetGridCellText(&grid, r + 1, kBomUnitCostColumn, rows[r][3]);
        SetGridCellText(&grid, r + 1, kBomWeightColumn, rows[r][4]);
    }
    // Only the first row counts: cost 2 x 10 x 1.05 = 21 and weight 2 x 0.5 = 1, so scrap adds to
    // the cost but not to the weight. "abc" sets numericError and leaves its row cost empty; the 9
    // x 9 of the row without a code is not added.
    const BomCostTotals totals = ComputeBomCosts(&grid, false, {ArticlesArchive.get(), product, 0});
    EXPECT_DOUBLE_EQ(totals.cost, 21);
    EXPECT_DOUBLE_EQ(totals.weight, 1);
    EXPECT_TRUE(totals.numericError);
    EXPECT_EQ(GridCellText(&grid, 1, kBomRowCostColumn), cost(21));
    EXPECT_EQ(GridCellText(&grid, 2, kBomRowCostColumn), "");

    // With refresh the chosen cost and the weight come from the article; the product itself is refused.
    SetGridCellText(&grid, 2, kBomQuantityColumn, "1");
    // The third row now names the product being costed. Its 9 x 9 must stay out of the total,
    // which is 21 plus 1 x 4 for the board.
    SetGridCellText(&grid, 3, kBomCodeColumn, "TAVOLO");
    const BomCostTotals refreshed = ComputeBomCosts(&grid, true, {ArticlesArchive.get(), product, 0});
    EXPECT_DOUBLE_EQ(refreshed.cost, 21 + 4);
    EXPECT_EQ(GridCellText(&grid, 2, kBomUnitCostColumn), cost(4));
    EXPECT_EQ(shown("Articolo Composto da se stesso"), 1);
}

TEST_F(BomEditorTest, ArticleListsCopyAndPasteTheRows)
{
    QTableWidget grid(20, kBomColumnCount);
    // Both rows are filled in each column from 1 on, because the split below drops empty lines and
    // would otherwise shift the positions. Row 2 stays empty.
    for (int c = 1; c < kBomColumnCount; ++c) {
        SetGridCellText(&grid, 1, c, QStringLiteral("a%1").arg(c));
        SetGridCellText(&grid, 3, c, QStringLiteral("b%1").arg(c));
    }
    // Blanks and a tab around the formula must not reach the file, where a cell takes exactly one
    // line.
    SetGridCellText(&grid, 1, kBomFormulaColumn, " 3*2\t");
    const QString file = path("Dati/lista.Ldb");
    ASSERT_TRUE(WriteBomListFile(&grid, file, false));
    // The last argument true appends to the file that the first call wrote afresh.
    ASSERT_TRUE(WriteBomListFile(&grid, file, true));
    const QStringList lines = QString::fromLatin1(readFile("Dati/lista.Ldb")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines[4], "3*2");
    EXPECT_EQ(lines[10], "b1");

    // A last group cut short leaves its cells empty; the grid grows while fewer than 100 rows are left.
    writeFile("Dati/corta.Ldb", "C1\r\nD1\r\n1\r\n\r\nF\r\nPZ\r\n2\r\n\r\n\r\n\r\nC2\r\nD2\r\n5\r\n");
    QTableWidget target(5, kBomColumnCount);
    // Row 1 is already in use, so the rows read from the file must land below it, C1 in row 2 and
    // C2 in row 3.
    SetGridCellText(&target, 1, kBomCodeColumn, "PRIMA");
    EXPECT_EQ(ReadBomListFile(&target, path("Dati/corta.Ldb")), 2);
    EXPECT_GE(target.rowCount(), 100);
    EXPECT_EQ(GridCellText(&target, 2, kBomCodeColumn), "C1");
    EXPECT_EQ(GridCellText(&target, 2, kBomUnitColumn), "PZ");
    EXPECT_EQ(GridCellText(&target, 3, kBomQuantityColumn), "5");
    EXPECT_EQ(GridCellText(&target, 3, kBomScrapColumn), "");
    EXPECT_EQ(GridCellText(&target, 3, kBomReferenceColumn), "");
    // A file that does not exist answers -1.
    EXPECT_EQ(ReadBomListFile(&target, path("Dati/nessuna.Ldb")), -1);
}

TEST_F(BomEditorTest, TypingABillMovesByTheLimitAndKeepsTheTotals)
{
    setList({{"VITE", 2}});
    ASSERT_TRUE(SaveArticleBom(product->CodiceInt));
    int runs = 0;
    // The script runs in place of the user when the editor opens as a modal form; the value it
    // returns is the dialog's result. Nothing in it happens until EditDocumentRowBom is called
    // further down.
    test::ScriptModalForm<TFormProduz>([&](TFormProduz& f) {
        ++runs;
        // Shown explicitly, because the visibility checks and the real key presses need a form on
        // screen.
        f.show();
        EXPECT_EQ(f.windowTitle(), "Distinta di: TAVOLO / Tavolo");
        EXPECT_TRUE(f.PanelRowMode->isVisible());
        EXPECT_EQ(cell(f, 1, kBomCodeColumn), "VITE");
        EXPECT_EQ(cell(f, 1, kBomDescriptionColumn), "Vite");
        // The row has no chain yet, so the editor starts from the article's bill: 2 screws x 10 =
        // 20.
        EXPECT_EQ(f.TotalCostText(), cost(20));
        EXPECT_GE(f.StringGrid1->rowCount(), 1 + 300);
        // Every column title reads whole.
        for (int c = 0; c < kBomColumnCount; ++c) {
            const QTableWidgetItem* title = f.StringGrid1->item(0, c);
            if (!title) {
                // A missing title is reported and skipped, so the loop goes on to the other
                // columns without using a null item.
                ADD_FAILURE() << "no title in column " << c;
                continue;
            }
            QFont font = title->font();
            // Measured in bold, the wider form of the font, with 4 pixels to spare.
            font.setBold(true);
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(title->text()) + 4, f.StringGrid1->columnWidth(c))
                << title->text().toStdString();
        }

        // A typed code brings its article and Enter jumps over the description to "Quantità".
        type(f, 2, kBomCodeColumn, "asse");
        EXPECT_EQ(cell(f, 2, kBomCodeColumn), "ASSE");
        EXPECT_EQ(cell(f, 2, kBomDescriptionColumn), "Asse");
        EXPECT_EQ(cell(f, 2, kBomUnitCostColumn), cost(4));
        EXPECT_EQ(cell(f, 2, kBomQuantityColumn), "1");
        EXPECT_EQ(f.StringGrid1->currentColumn(), kBomQuantityColumn);
        // Typed without type(), which would set the current cell itself; so this also shows that
        // Enter really left the cursor in the quantity cell.
        test::RealKeyClicks(f.StringGrid1, "3");
        test::RealKeyClick(f.StringGrid1, Qt::Key_Return);
        EXPECT_EQ(cell(f, 2, kBomQuantityColumn), quantity(3));
        EXPECT_EQ(f.StringGrid1->currentRow(), 3);
        EXPECT_EQ(f.StringGrid1->currentColumn(), kBomCodeColumn);
        // The board adds 3 x 4 = 12 to the cost and 3 x 2 = 6 to the weight, beside the screws' 20
        // and 1.
        EXPECT_EQ(f.TotalCostText(), cost(20 + 12));
        EXPECT_EQ(f.TotalWeightText(), FormatNumber(WeightFormatCode, false, 1 + 6));

        // Tab moves one cell; "+" takes the cell above from row 2 on; the formula sets the quantity.
        type(f, 2, kBomScrapColumn, "50", Qt::Key_Tab);
        EXPECT_EQ(f.StringGrid1->currentColumn(), kBomFormulaColumn);
        // 50% scrap raises the board's 12 to 18.
        EXPECT_EQ(f.TotalCostText(), cost(20 + 18));
        type(f, 2, kBomUnitColumn, "+", Qt::Key_Tab);
        // The board's own unit is "M"; "+" has replaced it with the "PZ" of the screw's row above.
        EXPECT_EQ(cell(f, 2, kBomUnitColumn), "PZ");
        // Above row 1 are just the titles, so here "+" is kept as plain text. The saved bill is
        // checked for it below.
        type(f, 1, kBomUnitColumn, "+", Qt::Key_Tab);
        EXPECT_EQ(cell(f, 1, kBomUnitColumn), "+");
        type(f, 1, kBomFormulaColumn, "3*2");
        // 3*2 puts 6 into the quantity, and the screws now cost 6 x 10 = 60.
        EXPECT_EQ(cell(f, 1, kBomQuantityColumn), quantity(6));
        EXPECT_EQ(f.TotalCostText(), cost(60 + 18));
        type(f, 1, kBomQuantityColumn, "abc");
        EXPECT_EQ(shown("Valore numerico errato (abc)"), 1);
        // A good number is put back after the rejected one, so that the bill saved is known to
        // hold 6 screws.
        type(f, 1, kBomQuantityColumn, "6");
        EXPECT_TRUE(f.Changed());
        f.OkClick();
        return QDialog::Accepted;
    });
    // Passed by reference: kNoBomRecord says that the row has no chain yet, and the number of the
    // saved chain comes back.
    int number = kNoBomRecord;
    ASSERT_TRUE(EditDocumentRowBom(ArticlesArchive.get(), product, number));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(number >= 1 && number < kNoBomRecord);
    EXPECT_EQ(rowBill(number), (QStringList{"VITEx6", "ASSEx3"}));
    // This reads LoadedBom as the rowBill() call above left it, so it must come before
    // articleBill(), which loads another bill into the same list.
    EXPECT_EQ(LoadedBom.back().Rec.Sfrido, 50);
    EXPECT_EQ(LoadedBom.front().Rec.UM3, "+");
    // The article's own bill stays; the row's cost and weight go to the caller and the product.
    EXPECT_EQ(articleBill(product), QStringList{"VITEx2"});
    EXPECT_EQ(BomEditorTotalCostText, cost(60 + 18));
    EXPECT_TRUE(BomRowCostPreference);
    // The weight is read from the product's record on file: 6 x 0.5 + 3 x 2 = 9, again without the
    // scrap.
    EXPECT_DOUBLE_EQ(ParseNumberOrZero(stored(product, fWeight), WeightFormatCode), 3 + 6);
}

TEST_F(BomEditorTest, ARowGetsAChainOfItsOwnWheneverItSaves)
{
    setList({{"VITE", 2}});
    ASSERT_TRUE(SaveArticleBom(product->CodiceInt));
    // The chain of another document row, with a bill unlike the article's, so that the editor's
    // first rows show which of the two it opened with.
    std::int32_t source = kNoBomRecord;
    setList({{"ASSE", 5}});
    ASSERT_TRUE(SaveDocumentRowBom(source, product->CodiceInt));
    struct Case {
        const char* label;
        int number;           // passed in
        bool ok;              // " OK " or "Esci"
        bool clear;           // every row emptied
        QStringList shown;    // the bill the editor opens with
        bool wantedSaved;
        bool newChain;        // the row ends with another chain than it passed
    };
    // Saving on a shared chain or without a chain must make a new one, and the row's own chain
    // keeps its number. Leaving with Esci changes nothing.
    const Case cases[] = {
        {"no chain, unchanged", kNoBomRecord, true, false, {"VITE"}, true, true},
        {"shared", -source, true, false, {"ASSE"}, true, true},
        {"own", source, true, false, {"ASSE"}, true, false},
        {"left with Esci", kNoBomRecord, false, false, {"VITE"}, false, false},
        {"emptied", kNoBomRecord, true, true, {"VITE"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList seen;
        test::ScriptModalForm<TFormProduz>([&](TFormProduz& f) {
            // The codes are noted before anything is clicked, since emptying the rows would lose
            // them.
            for (int r = 1; r <= LastUsedBomRow(f.StringGrid1); ++r)
                seen << cell(f, r, kBomCodeColumn);
            if (c.clear) {
                // AzzeraClick asks for confirmation, so the answer has to be waiting before the
                // click.
                dialogs().QueueAnswer(kAnswerYes);
                f.AzzeraClick();
            }
            c.ok ? f.OkClick() : f.EsciClick();
            return c.ok ? QDialog::Accepted : QDialog::Rejected;
        });
        // A copy for each case, as the call may write a new number into it.
        int number = c.number;
        EXPECT_EQ(EditDocumentRowBom(ArticlesArchive.get(), product, number), c.wantedSaved);
        EXPECT_EQ(seen, c.shown);
        // Emptying counts as saved, but there is no chain to point to, so the number stays
        // kNoBomRecord. For the shared case below, the sign is dropped before comparing: taking
        // over the source's chain under its positive number would fail too.
        if (c.clear)
            EXPECT_EQ(number, kNoBomRecord);
        else if (c.newChain)
            EXPECT_TRUE(number != std::abs(c.number) && number >= 1 && number < kNoBomRecord) << number;
        else
            EXPECT_EQ(number, c.number);
        // The source row's chain is never touched.
        EXPECT_EQ(rowBill(source), QStringList{"ASSEx5"});
    }
}

TEST_F(BomEditorTest, TheArticleModeEditsEachSelectedArticleInTurn)
{
    ELEM* shelf = add("MENSOLA", "Mensola", "PZ", "", "");
    // Only this new article has a bill, which makes the search window's opening list predictable.
    setList({{"VITE", 2}});
    ASSERT_TRUE(SaveArticleBom(shelf->CodiceInt));
    // The search opens on the articles with a bill; the user shows them all and takes two.
    InstallDocumentMasterDataCalls();
    test::SearchWindowSeen search;
    QStringList listedFirst;
    const auto search_ = test::On<TFormRicer>([&](TFormRicer& window) {
        // The list is noted before PlaySearchWindow acts, because the choice of two articles
        // changes what the window shows.
        listedFirst = listedCodes(window);
        test::PlaySearchWindow(window, search, withCodes({"TAVOLO", "MENSOLA"}));
        return window.result();
    });
    QStringList captions;
    // Scripts for two kinds of form: the search runs once, the editor once for each article
    // chosen.
    test::ScriptModalForms(search_, test::On<TFormProduz>([&](TFormProduz& f) {
        f.show();
        captions << f.windowTitle();
        EXPECT_FALSE(f.PanelRowMode->isVisible());
        // The number of captions so far tells which article is open. The first gets a bill typed
        // in, the second loses the one it has.
        if (captions.size() == 1) {
            type(f, 1, kBomCodeColumn, "VITE");
            type(f, 1, kBomQuantityColumn, "4");
        } else {
            dialogs().QueueAnswer(kAnswerYes);
            f.AzzeraClick();
        }
        f.OkClick();
        return QDialog::Accepted;
    }));
    OpenBomEditor(ArticlesArchive.get(), 1);
    EXPECT_EQ(search.shows, 1);
    EXPECT_EQ(search.caption, "Distinta Base");
    EXPECT_FALSE(search.singleSelection);
    EXPECT_EQ(listedFirst, QStringList{"MENSOLA"});
    EXPECT_EQ(captions, (QStringList{"Distinta di: TAVOLO / Tavolo", "Distinta di: MENSOLA / Mensola"}));
    EXPECT_EQ(articleBill(product), QStringList{"VITEx4"});
    // The record said nothing in this field when add() wrote it; saving a bill has set "S".
    EXPECT_EQ(stored(product, fComposed), "S");
    // The product's last cost is the bill's: 4 x 10.
    EXPECT_DOUBLE_EQ(ParseNumberOrZero(stored(product, fLastCost), PurchaseCostFormatCode), 40);
    // An emptied bill leaves no key entry and the article is no longer composed.
    EXPECT_TRUE(articleBill(shelf).isEmpty());
    EXPECT_EQ(keyEntry(shelf->CodiceInt), kNoBomRecord);
    EXPECT_EQ(stored(shelf, fComposed), "N");
}

// The editor moved at its first opening, then closed five times for each way of closing it: it
// comes back where it was moved, and the photo choice is kept whichever way it closed.
TEST_F(BomEditorTest, TheEditorComesBackWhereItWasHoweverClosed)
{
    const QRect moved(125, 80, 900, 600);
    // Makes a closer that clicks the given button. The cast holds because the opener below makes
    // nothing but TFormProduz forms.
    const auto button = [](QToolButton* TFormProduz::*which) {
        return test::ClickToClose([which](QWidget& form) { return static_cast<TFormProduz&>(form).*which; });
    };
    const struct {
        const char* how;
        test::WindowCloser close;
    } closes[] = {
        {" OK ", button(&TFormProduz::ToolButtonOk)},
        {"Esci", button(&TFormProduz::ToolButtonEsci)},
        {"title bar", test::CloseFromTitleBar()},
        {"Esc", test::PressEscape()},
    };
    const auto open = [] { return std::unique_ptr<QWidget>(std::make_unique<TFormProduz>(ArticlesArchive.get(), false)); };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.how);
        // The stored position is removed for each way of closing, or a position kept by the
        // previous one could hide that this one stores none.
        QFile::remove(GetWindowPositionFileName(QStringLiteral("FormProduz")));
        const std::vector<QRect> frames = test::FramesOverReopenings({open, close.close}, 5, moved);
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;

        for (const bool photo : {true, false}) {
            // The choice starts as the opposite of what the script ticks, so the check passes only
            // if closing the form stored it.
            BomEditorShowsPhoto() = !photo;
            const test::WindowCloser tickAndClose = [&](QWidget& form) {
                static_cast<TFormProduz&>(form).CheckBoxFoto->setChecked(photo);
                close.close(form);
            };
            test::FramesOverReopenings({open, tickAndClose}, 1);
            EXPECT_EQ(BomEditorShowsPhoto(), photo);
        }
    }
}

TEST_F(BomEditorTest, PrintingKeepsOnlyTheArticlesWithABill)
{
    setList({{"VITE", 2}});
    ASSERT_TRUE(SaveArticleBom(product->CodiceInt));
    test::SearchWindowSeen search;
    // The two articles picked have no bill and the one with a bill is not picked, so nothing is
    // left to print.
    test::ScriptSearchWindow(search, withCodes({"VITE", "ASSE"}));
    PrintArticlesWithBom(ArticlesArchive.get());
    EXPECT_EQ(search.caption, "Articoli ...");
    EXPECT_EQ(shown("Non vi sono Distinte Basi per gli articoli selezionati"), 1);
    // An article without a bill also loses its selection mark.
    EXPECT_FALSE(screw->ValidoSel);
}

TEST_F(BomEditorTest, TheTreeExplodesTheBillWithTheQuantityForOneProduct)
{
    // Like setList(), but with scrap and formula too, and it saves the rows as the owner's bill.
    // The ASSERT inside leaves just this lambda, not the test.
    auto save = [](ELEM* owner, std::initializer_list<std::tuple<const char*, double, double, const char*>> rows) {
        FreeBomList();
        for (const auto& [code, quantity, scrap, formula] : rows) {
            ArtcDbase node;
            node.Rec.CodArt = QString::fromLatin1(code);
            node.Rec.Qta = quantity;
            node.Rec.Sfrido = scrap;
            node.Rec.Formula3 = QString::fromLatin1(formula);
            node.Rec.UM3 = QStringLiteral("PZ");
            node.PArtc = FindArticle(node.Rec.CodArt, 1);
            LoadedBom.push_back(node);
        }
        ASSERT_TRUE(SaveArticleBom(owner->CodiceInt));
    };
    // Shows the depth as leading dots, one for each level below the root: the root, level 1, has
    // none and a component of a component has two.
    auto texts = [](ELEM* root) {
        QStringList lines;
        for (const BomTreeNode& node : ExplodeBomTree(ArticlesArchive.get(), root))
            lines << QString(node.level - 1, u'.') + node.text;
        return lines;
    };
    // An article without a bill gives a tree of one line, itself.
    EXPECT_EQ(texts(screw), QStringList{"VITE -> Vite"});
    // Of a formula cut by "|", the third part appears in the tree as "<fissaggio>"; the plain
    // "2+1" below adds nothing to its line.
    save(board, {{"VITE", 2, 10, "A|B|fissaggio"}});
    // "NESSUNO" is not in the archive and must leave no line in the tree.
    save(product, {{"ASSE", 3, 0, "2+1"}, {"NESSUNO", 1, 0, ""}});
    const QString q3 = FormatNumber(QuantityFormatCode, false, 3);
    // The quantity for one product is multiplied down the levels, scrap included: 3 boards x 2
    // screws x 1.10 = 6.6.
    const QString q66 = FormatNumber(QuantityFormatCode, false, 6.6);
    EXPECT_EQ(texts(product), (QStringList{"TAVOLO -> Tavolo", ".ASSE -> Asse   {Qtà=" + q3 + " PZ}",
                                           "..VITE -> Vite <fissaggio>   {Qtà=" + q66 + " PZ}"}));

    // An article inside itself stops at the twelfth level.
    save(screw, {{"VITE", 1, 0, ""}});
    const std::vector<BomTreeNode> nodes = ExplodeBomTree(ArticlesArchive.get(), screw);
    // One node for each level, as the screw's bill has a single row.
    ASSERT_EQ(nodes.size(), 12u);
    EXPECT_EQ(nodes.back().level, 12);
    // Exploding works through LoadedBom and must leave it empty afterwards.
    EXPECT_TRUE(LoadedBom.empty());

    TFormAlbero form(ArticlesArchive.get(), product);
    form.show();
    EXPECT_EQ(form.Label1->text(), "Tavolo");
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = form.TreeView1->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->child(0)->text(0), "VITE -> Vite <fissaggio>   {Qtà=" + q66 + " PZ}");
    EXPECT_TRUE(root->child(0)->isExpanded());
    // The branch starts open, and this click closes it.
    test::RealClick(form.CheckBoxEspandi);
    EXPECT_FALSE(root->child(0)->isExpanded());
    EXPECT_GE(form.height(), 350);
    EXPECT_FALSE(form.FrameVsFt1->isVisibleTo(&form));  // the archive keeps no photos
}

TEST_F(BomEditorTest, TheTreeShowsTheRootsPhotoAndThatOfTheClickedComponent)
{
    // Without this setting the photo frame stays hidden, as the end of the previous test shows.
    ArticlesArchive->DAT.GestFotoOk = true;
    // The root and one component get a photo, the screw none, so both outcomes of a click can be
    // seen.
    for (const ELEM* element : {product, board}) {
        const QString path = GetElementPhotoPath(ArticlesArchive.get(), element);
        // QImage::save does not create folders, so the photo folder is made first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(path, "JPG"));
    }
    setList({{"ASSE", 1}, {"VITE", 2}});
    ASSERT_TRUE(SaveArticleBom(product->CodiceInt));
    TFormAlbero form(ArticlesArchive.get(), product);
    form.show();
    EXPECT_TRUE(form.FrameVsFt1->isVisible());
    EXPECT_FALSE(form.FrameVsFt2->isVisible());
    QTreeWidgetItem* root = form.TreeView1->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    const auto click = [&form](QTreeWidgetItem* item) {
        // The item's rectangle is in viewport coordinates, which is why the click goes to the
        // viewport and not to the tree itself.
        const QRect place = form.TreeView1->visualItemRect(item);
        test::RealClick(form.TreeView1->viewport(), place.center());
    };
    click(root->child(0));  // "ASSE" has a photo
    EXPECT_TRUE(form.FrameVsFt2->isVisible());
    click(root->child(1));  // "VITE" has none
    EXPECT_FALSE(form.FrameVsFt2->isVisible());
    // The component's photo is brought back first, so that the click on the root has something to
    // hide.
    click(root->child(0));
    click(root);  // the root's photo is already shown beside
    EXPECT_FALSE(form.FrameVsFt2->isVisible());
}

// The detail editor's "D.B": the row takes the saved bill's number, cost and marked-up price.
class RowBillRoundTripTest : public BomEditorTest {
protected:
    void SetUp() override
    {
        // The base fixture builds the archive and the articles that the detail editor then looks
        // up.
        BomEditorTest::SetUp();
        // The detail editor reaches the bill editor through its hook, as the program sets it.
        InstallRetailServices();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        ClearDocumentHeader();
        ResetDocumentParameters();
        ResetDetailColumnOrder();
        // The grid belongs to the one shared detail form, so rows from earlier use are cut away
        // before it is filled again.
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
        DetailFormState.EditPermission = true;
    }
    static QTableWidget* grid() { return DetailFormInstance().JvSg; }
};

TEST_F(RowBillRoundTripTest, TheRowKeepsTheSavedBillAndItsCost)
{
    // Logical column numbers. They go through DetailColumnPosition to reach the grid, since the
    // order of the columns can be changed.
    enum { kCode = 1, kDescription = 2, kQuantity = 3, kPrice = 5, kCost = 14 };
    setList({{"VITE", 2}});
    ASSERT_TRUE(SaveArticleBom(product->CodiceInt));
    SetGridCellText(grid(), 1, DetailColumnPosition(kCode), "TAVOLO");
    SetGridCellText(grid(), 1, DetailColumnPosition(kDescription), "Tavolo");
    SetGridCellText(grid(), 1, DetailColumnPosition(kQuantity), "1");
    // EditRowBillOfMaterials has no argument: the row it works on is the grid's current one.
    grid()->setCurrentCell(1, DetailColumnPosition(kCode));
    test::ScriptModalForm<TFormProduz>([&](TFormProduz& f) {
        f.show();
        // Row 1 already holds the article's screws, so the board goes into row 2.
        type(f, 2, kBomCodeColumn, "ASSE");
        type(f, 2, kBomQuantityColumn, "5");
        f.OkClick();
        return QDialog::Accepted;
    });
    EditRowBillOfMaterials();
    // The row keeps the number of its chain as text in kBomColumn, and a valid one lies between 1
    // and kNoBomRecord.
    const int number = CheckedCodeToNumber(GridCellText(grid(), 1, kBomColumn));
    ASSERT_TRUE(number >= 1 && number < kNoBomRecord) << number;
    EXPECT_EQ(rowBill(number), (QStringList{"VITEx2", "ASSEx5"}));
    // 2 x 10 + 5 x 4, and the price marked up by 50%.
    EXPECT_EQ(GridCellText(grid(), 1, DetailColumnPosition(kCost)).trimmed(), cost(40));
    EXPECT_EQ(GridCellText(grid(), 1, DetailColumnPosition(kPrice)).trimmed(),
              FormatNumber(GetPriceFormatCode(), true, 60));

    // A second edit starts from the row's own chain and rewrites it in place.
    test::ScriptModalForm<TFormProduz>([&](TFormProduz& f) {
        EXPECT_EQ(cell(f, 2, kBomCodeColumn), "ASSE");
        // No cell was chosen, so the line removed is the one the editor opens on: the screws in
        // row 1, as the saved bill shows.
        f.CancellaRigaClick();
        f.OkClick();
        return QDialog::Accepted;
    });
    grid()->setCurrentCell(1, DetailColumnPosition(kCode));
    EditRowBillOfMaterials();
    // The same number as before: the chain belongs to this row alone, so no new one is made.
    EXPECT_EQ(CheckedCodeToNumber(GridCellText(grid(), 1, kBomColumn)), number);
    EXPECT_EQ(rowBill(number), QStringList{"ASSEx5"});
}

}  // namespace
}  // namespace bom_editor_test
}  // namespace zel
