// The stock valuation: valued, filtered and grouped article lists, the saved lists, the copy into an
// article list file and the window "Inventario di Magazzino".

#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/long_description_form.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "output/grid_print_dialog.h"
#include "testsupport/modal_script.h"
#include "testsupport/form_check.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_valuation.h"
#include "warehouse/stock_valuation_form.h"
#include "warehouse/tests/warehouse_test_helpers.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace zel {
namespace stock_valuation_test {
namespace {

// Runs the stock valuation both through ComputeStockValuation with its helpers and through the
// window TFormValMag. The fixture builds a small articles archive, and add() puts each article in
// the record file and in the element list, so the computation meets it as it would a user's. The
// resulting rows are lists of cell texts, which later tests group, copy into an article list file,
// save and reopen. The tests share global state, mainly ArticlesArchive and CurrentDocumentRows,
// which TearDown frees before the base fixture closes its folder.
enum Field : int { fCode = 1, fBarcode, fDescription, fUnit, fVat, fPrice1, fCatA, fNoInventory, fInitial, fCurrent,
                   fLastCost, fInventory, fExtra1 };

// Gives each test its own articles archive of thirteen fields with an empty record file. SetUp
// builds on the folder of the base fixture, so the base runs first there and last in TearDown.
class StockValuationTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        // The order of this table must follow the Field enum: the enum counts from 1, so fCurrent,
        // 10, is the tenth entry, "Quantità Attuale". A field inserted here without its enum value
        // would shift the ones after it.
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 10}, {"Barre", 13}, {"Descrizione", 20}, {"UM", 4}, {"IVA", 5, 1, 30}, {"Prezzo 1", 10, 1, 12},
             {"Categoria A", 4}, {"No Inventario", 2}, {"Qtà Iniziale", 10, 1, 14}, {"Quantità Attuale", 10, 1, 14},
             {"Costo Ultimo", 10, 1, 24}, {"Quantità Inventario", 10, 1, 14}, {"Colonna 1", 8}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Ties role numbers to fields of this archive. Role 28, for example, gives field 11,
        // "Costo Ultimo", and it is that caption the window shows as its first basis.
        for (auto [role, field] : {std::pair{1, fCode}, {2, fBarcode}, {3, fDescription}, {4, fUnit}, {5, fVat},
                                   {6, fPrice1}, {17, fCatA}, {20, fNoInventory}, {21, fInitial}, {22, fCurrent},
                                   {28, fLastCost}, {40, fInventory}, {73, fExtra1}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        test::WriteEmptyArticlesFile();
    }
    void TearDown() override
    {
        // A runner left over from a scripted window must not answer the forms of the next test.
        InstallModalFormRunner(nullptr);
        RestoreDefaultMasterDataServices();
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Builds an article from texts, with decimal commas as a user types them, and returns the
    // element the list holds, so a test can go on to compare or point at it. Articles are selected
    // unless the last argument says otherwise, because the valuation takes only the selected ones.
    static ELEM* add(const char* code, const char* quantity, const char* cost, const char* category = "",
                     const char* noInventory = "", bool selected = true)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(
            *a, {{fCode, QString::fromUtf8(code)}, {fDescription, QStringLiteral("Descr ") + QString::fromUtf8(code)},
                 {fUnit, QStringLiteral("pz")}, {fVat, QStringLiteral("22")}, {fCurrent, QString::fromUtf8(quantity)},
                 {fLastCost, QString::fromUtf8(cost)}, {fCatA, QString::fromUtf8(category)},
                 {fNoInventory, QString::fromUtf8(noInventory)}, {fExtra1, QStringLiteral("X-") + QString::fromUtf8(code)}});
        ELEM element;
        element.STR_ELEM.set(text);
        // The internal code is drawn once and given to both the element and the record, so the two
        // agree. NUM_REC then keeps the place of the record in the file.
        element.CodiceInt = NextInternalCode(a);
        element.NUM_REC = AppendRecordToArchive(a, text, element.CodiceInt);
        element.ValidoSel = selected;
        return a->Elements.append(element);
    }

    // Reads the last cell of each row, the article code. Partial rows carry "---" there, so the
    // result shows both the order of the articles and where each group ends.
    static QStringList codes(const StockValuationList& list)
    {
        QStringList out;
        for (const QStringList& row : list.rows)
            out << row[8];
        return out;
    }

    // Boxes stretched by their layout take clicks on their indicator and caption only.
    static QPoint atBox(const QWidget* box) { return QPoint(8, box->height() / 2); }

    // Formats as the cells of the list do; the totals labels pass false as the second argument
    // instead.
    static QString quantity(double x) { return FormatNumber(QuantityFormatCode, true, x); }
    static QString amount(double x) { return FormatNumber(DocumentTotalsFormatCode, true, x); }
};

// The six articles have amounts of 0, 0, -6, 6, 8 and 8. ZERO has a quantity without a cost and
// NULLA a cost without a quantity, so the two tell a filter on amounts from one on quantities.
TEST_F(StockValuationTest, FiltersKeepTheArticlesOfTheirRuleAndNeverTheExcludedOnes)
{
    add("ZERO", "5", "0");
    add("NULLA", "0", "10");
    add("NEG", "-2", "3");
    add("POS", "3", "2");
    add("ESCL", "4", "2", "", "1");
    add("ESCL2", "4", "2", "", "10");  // only exactly "1" excludes
    struct Case {
        int filter;
        bool testQuantities;
        bool withoutAmounts;
        QStringList expected;
    };
    // With testQuantities the filter looks at the quantity instead of the amount: ZERO, 5 pieces
    // at cost 0, then leaves the zero filter and enters the one above zero. ESCL appears in no
    // case, not even under FilterAll.
    const Case cases[] = {
        {FilterZero, false, false, {"ZERO", "NULLA"}},
        {FilterZero, true, false, {"NULLA"}},
        {FilterAboveZero, false, false, {"POS", "ESCL2"}},
        {FilterAboveZero, true, false, {"ZERO", "POS", "ESCL2"}},
        {FilterNonZero, false, false, {"NEG", "POS", "ESCL2"}},
        {FilterBelowZero, false, false, {"NEG"}},
        {FilterAll, false, false, {"ZERO", "NULLA", "NEG", "POS", "ESCL2"}},
        // Without amounts the amount is the quantity.
        {FilterAboveZero, false, true, {"ZERO", "POS", "ESCL2"}},
        {FilterZero, false, true, {"NULLA"}},
    };
    for (const Case& c : cases) {
        // The last digit of the trace tells the switches apart: 1 for testQuantities, 2 for
        // withoutAmounts, 0 for neither.
        SCOPED_TRACE(c.filter * 10 + c.testQuantities + 2 * c.withoutAmounts);
        StockValuationOptions o;
        o.basisItem = 0;
        o.filterItem = c.filter;
        o.testQuantities = c.testQuantities;
        o.withoutAmounts = c.withoutAmounts;
        const StockValuationList list = ComputeStockValuation(ArticlesArchive.get(), o, QString());
        EXPECT_EQ(codes(list), c.expected);
        // Without grouping there are no partial rows, so the count of kept articles equals the
        // number of rows.
        EXPECT_EQ(list.kept, c.expected.size());
    }
}

// Checks the nine cells of a row, the totals and the two labels built from them, first with
// amounts and then without.
TEST_F(StockValuationTest, RowsCarryQuantityUnitValueAndAmountOrOnlyQuantitiesWithoutAmounts)
{
    // "2,5" is read with its decimal comma, so A1 is worth 4 x 2.5 = 10. A2 has no cost and adds 3
    // to the quantities but nothing to the amounts: 7 pieces and a total of 10.
    add("A1", "4", "2,5");
    add("A2", "3", "");
    StockValuationOptions o;
    o.filterItem = FilterAll;
    StockValuationList list = ComputeStockValuation(ArticlesArchive.get(), o, QString());
    ASSERT_EQ(list.rows.size(), 2u);
    // The first cell is the running number and the last repeats the code. The cell before the last
    // holds the grouping value and stays empty here, as no grouping was asked for.
    EXPECT_EQ(list.rows[0], (QStringList{"1", "A1", "Descr A1", "pz", quantity(4),
                                          FormatNumber(PurchaseCostFormatCode, true, 2.5), amount(10), "", "A1"}));
    EXPECT_DOUBLE_EQ(list.totalQuantity, 7);
    EXPECT_DOUBLE_EQ(list.totalAmount, 10);
    QString count, totals;
    ValuationTotalsLabels(list, false, count, totals);
    EXPECT_EQ(count, QStringLiteral("N. Articoli 2   -   Quantità ") + FormatNumber(QuantityFormatCode, false, 7));
    EXPECT_EQ(totals, QStringLiteral("Totale ") + FormatNumber(DocumentTotalsFormatCode, false, 10));

    o.withoutAmounts = true;
    list = ComputeStockValuation(ArticlesArchive.get(), o, QString());
    EXPECT_TRUE(list.rows[0][5].isEmpty());
    EXPECT_TRUE(list.rows[0][6].isEmpty());
    // Without amounts totalAmount holds the sum of the quantities, 4 + 3 = 7. The totals label
    // takes its figure from there, and the count label leaves the quantity out so it isn't shown
    // twice.
    EXPECT_DOUBLE_EQ(list.totalAmount, 7);
    ValuationTotalsLabels(list, true, count, totals);
    EXPECT_EQ(count, QStringLiteral("N. Articoli 2"));
    EXPECT_EQ(totals, QStringLiteral("Quantità Totale ") + FormatNumber(QuantityFormatCode, false, 7));
}

TEST_F(StockValuationTest, BadNumbersCountAsZeroAndAreListed)
{
    // "abc" can't be read as a number. The article stays in the list with a quantity of zero,
    // which shows as an empty cell, and the error goes to the file whose path is passed in.
    add("A1", "abc", "2");
    StockValuationOptions o;
    o.filterItem = FilterAll;
    const QString errors = JoinTempFolder(QStringLiteral("ErrorNum.tmp"));
    const StockValuationList list = ComputeStockValuation(ArticlesArchive.get(), o, errors);
    EXPECT_TRUE(list.numericErrors);
    EXPECT_TRUE(list.rows[0][4].isEmpty());
    QFile file(errors);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 because the field caption has an accented letter. Each error
    // names the field by its caption and the article by code and description; trimmed() drops the
    // line end.
    EXPECT_EQ(QString::fromLatin1(file.readAll()).trimmed(),
              QStringLiteral("- Valore numerico errato sul campo \"Quantità Attuale\" dell'Articolo > A1 / Descr A1"));
}

// Four articles in three categories are added out of order, so the test sees the articles of a
// category brought together, each group closed by its partial row and the rows numbered anew.
TEST_F(StockValuationTest, GroupingAddsPartialRowsLabelledWithCategoryNames)
{
    // The grouping field holds the first article category.
    ArticlesArchive->DAT.CorrCampiDef3[17] = fCatA;
    // Only category 7 gets a name. Its partial row shows the number in two digits with the name,
    // while 300 and A show just their value.
    CategoryNames[3][7] = QStringLiteral("Ferramenta");
    add("A1", "2", "1", "7");
    add("B1", "1", "5", "300");
    add("A2", "3", "2", "7");
    add("C1", "4", "1", "A");
    StockValuationOptions o;
    o.filterItem = FilterAll;
    o.grouping = true;
    // The field is called "Categoria A" in the archive; given here in lower case, it is still
    // found.
    o.extraFieldName = QStringLiteral("categoria a");
    const StockValuationList list = ComputeStockValuation(ArticlesArchive.get(), o, QString());
    // A2 moves up beside A1 although B1 was added between them, and the groups come in the order
    // 7, 300, A.
    EXPECT_EQ(codes(list), (QStringList{"A1", "A2", "---", "B1", "---", "C1", "---"}));
    EXPECT_EQ(list.rows[2][1], QStringLiteral("---"));
    EXPECT_EQ(list.rows[2][2], QStringLiteral("--- 07 Ferramenta ---"));
    // The partial row of category 7 sums A1 and A2: quantity 2 + 3 = 5, amount 2 x 1 + 3 x 2 = 8.
    // Its unformatted category, "7", stands in the grouping cell.
    EXPECT_EQ(list.rows[2][4], quantity(5));
    EXPECT_EQ(list.rows[2][6], amount(8));
    EXPECT_EQ(list.rows[2][7], QStringLiteral("7"));
    EXPECT_EQ(list.rows[4][2], QStringLiteral("--- 300 ---"));
    EXPECT_EQ(list.rows[6][2], QStringLiteral("--- A ---"));
    // Partial rows are numbered along with the articles, so the row closing the third group is the
    // seventh.
    EXPECT_EQ(list.rows[6][0], QStringLiteral("7"));
    // Partial rows add nothing to the grand totals.
    EXPECT_DOUBLE_EQ(list.totalQuantity, 10);
    // The amounts are 2 + 5 + 6 + 4 = 17. Counting the partial rows too would double both totals.
    EXPECT_DOUBLE_EQ(list.totalAmount, 17);
    EXPECT_EQ(list.kept, 4);

    // KeepOnlyPartialRows changes the rows it is given, hence the copy. It moves the three partial
    // rows to the front; the row after them is emptied but still carries its running number, 4.
    std::vector<QStringList> rows = list.rows;
    KeepOnlyPartialRows(rows);
    EXPECT_EQ(rows[0][2], QStringLiteral("--- 07 Ferramenta ---"));
    EXPECT_EQ(rows[1][2], QStringLiteral("--- 300 ---"));
    EXPECT_EQ(rows[2][2], QStringLiteral("--- A ---"));
    EXPECT_TRUE(rows[3][1].isEmpty());
    EXPECT_EQ(rows[3][0], QStringLiteral("4"));
}

TEST_F(StockValuationTest, CopyWritesRowsForFoundAndUnknownCodesAndKeepsTheSelection)
{
    // Differs from the 22 stored with the articles, so the VAT of a copied row tells whether it
    // came from the archive or from this default.
    DefaultVatPercent = 10;
    ELEM* first = add("A1", "2", "3");
    // One article is selected and one is not, so a lookup that set or cleared the flags of all
    // elements would show in one of the two.
    add("B1", "1", "1", "", "", false);
    ArticlesArchive->PElemtr = first;
    // The price in the row of A1, 4, differs from its stored cost, 3, so the checks can tell what
    // comes from the row and what from the archive. The second row is a partial row and must not
    // reach the file.
    const std::vector<QStringList> rows{
        {"1", "A1", "Descr A1", "pz", quantity(2), FormatNumber(SalesPriceFormatCode, true, 4), "", "", "A1"},
        {"2", "---", "--- g ---", "---", quantity(2), "", "", "g", "---"},
        {"3", "ZZ", "Ignoto", "kg", quantity(1), FormatNumber(SalesPriceFormatCode, true, 5), "", "", "ZZ"},
    };
    const QString file = path(QStringLiteral("lista.Laa"));
    ASSERT_TRUE(CopyValuationRowsToArticleList(rows, file));
    // The copy leaves the global row list empty, so the rows examined further down can only come
    // from LoadRowsFromFile.
    EXPECT_TRUE(CurrentDocumentRows.empty());
    // The lookup of the codes leaves the user's selection and list start as they were.
    EXPECT_TRUE(first->ValidoSel);
    EXPECT_FALSE(ArticlesArchive->Elements.last()->ValidoSel);
    EXPECT_EQ(ArticlesArchive->PElemtr, first);

    ASSERT_TRUE(LoadRowsFromFile(file));
    const ARTC* found = CurrentDocumentRows.head();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->REC.CODART.trimmed(), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(found->REC.QTA1, 2);
    EXPECT_DOUBLE_EQ(found->REC.PRZ, 4);
    // Quantity and price come from the list row, while VAT, last cost and the additional column
    // come from the archive record of A1. ZZ has no record, so it gets the default VAT and a cost
    // of 0.
    EXPECT_DOUBLE_EQ(found->REC.IVA3, 22);
    EXPECT_DOUBLE_EQ(found->REC.CstUlt, 3);
    EXPECT_EQ(found->REC.ColAgg[0].trimmed(), QStringLiteral("X-A1"));
    const ARTC* unknown = found->Pasucc;
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->REC.CODART.trimmed(), QStringLiteral("ZZ"));
    EXPECT_DOUBLE_EQ(unknown->REC.IVA3, 10);
    EXPECT_DOUBLE_EQ(unknown->REC.CstUlt, 0);
    // Two rows in all: nothing was written for the partial row.
    EXPECT_EQ(unknown->Pasucc, nullptr);
}

TEST_F(StockValuationTest, SavedListReopensAndAWrongFirstLineLoadsNothing)
{
    add("A1", "2", "3");
    add("B1", "1", "1");
    SetAllSelectedFlags(ArticlesArchive->PE(), true);
    TFormValMag form;
    form.Prepare(false);
    // Not the choice the window starts with, which is FilterNonZero, so finding FilterAll in the
    // second window proves that it was read from the file.
    form.RadioGroup3->setItemIndex(FilterAll);
    form.Compute();
    const QString file = path(QStringLiteral("lista.Inv"));
    ASSERT_TRUE(form.SaveList(file));

    TFormValMag reopened;
    reopened.Prepare(false);
    reopened.OpenList(file);
    // The row count is asserted first because the cell by cell comparison makes sense only between
    // grids of equal size.
    ASSERT_EQ(reopened.JvSg->rowCount(), form.JvSg->rowCount());
    for (int r = 0; r < form.JvSg->rowCount(); ++r)
        for (int c = 0; c < kValuationColumns; ++c)
            EXPECT_EQ(GridCellText(reopened.JvSg, r, c), GridCellText(form.JvSg, r, c)) << r << "," << c;
    EXPECT_EQ(reopened.LabelTot->text(), form.LabelTot->text());
    EXPECT_EQ(reopened.infoText(), form.infoText());
    EXPECT_EQ(reopened.RadioGroup3->itemIndex(), int(FilterAll));
    // isHidden() rather than isVisible(): this window is never shown, and a child of an unshown
    // window is never visible, whatever its own state.
    EXPECT_FALSE(reopened.BitBtnStampa->isHidden());

    // The marker line and the cells follow the 29 values and 60 empty lines.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(raw.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 91);
    EXPECT_EQ(lines[0], QStringLiteral("Vers2009"));
    EXPECT_EQ(lines[89], QStringLiteral("Vx9Ukj"));
    EXPECT_EQ(lines[90], QStringLiteral("N."));
    raw.close();

    QString text = lines.join(QStringLiteral("\r\n"));
    // Only the eight characters of the first line change and the rest stays a valid list, so the
    // refusal can come from that line alone.
    text.replace(0, 8, QStringLiteral("Vers2008"));
    const QString bad = path(QStringLiteral("bad.Inv"));
    {
        // The inner block closes the file, which writes out its buffer before OpenList reads it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toLatin1());
    }
    TFormValMag untouched;
    untouched.Prepare(false);
    // A text put in the grid beforehand shows that a refused file leaves the cells alone. The
    // filter, still FilterNonZero below, shows the same for the options.
    SetGridCellText(untouched.JvSg, 1, 2, QStringLiteral("resta"));
    dialogs().Clear();
    untouched.OpenList(bad);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].endsWith(QStringLiteral("File non corretto")));
    EXPECT_EQ(GridCellText(untouched.JvSg, 1, 2), QStringLiteral("resta"));
    EXPECT_EQ(untouched.RadioGroup3->itemIndex(), int(FilterNonZero));
}

TEST_F(StockValuationTest, AnEmptySelectionShowsOneEmptyRowAndHidesTheListButtons)
{
    add("A1", "2", "3", "", "", false);
    TFormValMag form;
    form.Prepare(false);
    form.CheckBox11->setChecked(true);
    form.Compute();
    // One heading row and one empty row. The running number in column 0 is left out of the
    // emptiness check.
    EXPECT_EQ(form.JvSg->rowCount(), 2);
    EXPECT_TRUE(IsStringGridRowEmpty(form.JvSg, 1, 1, kValuationColumns - 1));
    EXPECT_TRUE(form.BitBtnCopia->isHidden());
    EXPECT_TRUE(form.BitBtnStampa->isHidden());
    EXPECT_TRUE(form.BitBtnOrdina->isHidden());
    EXPECT_EQ(form.LabelNum->text(), QStringLiteral("N. Articoli "));
}

// In a window of 1022 pixels the list's columns take their shares of the grid's own client width
// (not of the width the grid had before the layout placed it), so each reads its contents: opened
// on the list, and opened on the data page and then turned to the list (the list page is laid out
// only when it is first shown).
TEST_F(StockValuationTest, TheListColumnsTakeTheirSharesOfTheShownGrid)
{
    add("A1", "1234,5", "12,75");
    add("B22", "2", "3");
    for (const bool openedOnTheList : {true, false}) {
        SCOPED_TRACE(openedOnTheList ? "opened on the list" : "turned to the list");
        TFormValMag form;
        form.Prepare(false);
        // Unchecked, so the unit value and amount columns are filled and have contents to measure.
        form.CheckBox11->setChecked(false);
        form.Compute();
        form.PageControl1->setCurrentWidget(openedOnTheList ? form.TabSheetLista : form.TabSheetDati);
        form.resize(1022, 640);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Handles the layout and resize events still queued, on which the widths measured below
        // depend.
        QCoreApplication::processEvents();
        if (!openedOnTheList) {
            test::RealClick(form.PageControl1->tabBar(),
                            form.PageControl1->tabBar()->tabRect(form.PageControl1->indexOf(form.TabSheetLista))
                                .center());
            QCoreApplication::processEvents();
            ASSERT_EQ(form.PageControl1->currentWidget(), form.TabSheetLista);
        }
        const int client = form.JvSg->viewport()->width();
        // A grid that the layout has not yet placed would be narrower than this, and its shares
        // would prove nothing.
        ASSERT_GT(client, 900);
        const std::pair<int, double> shares[] = {{0, 0.05}, {1, 0.10}, {3, 0.03}, {4, 0.08}, {5, 0.10}, {6, 0.10}};
        // The shares are cut to whole pixels: 5% of 1001 is 50. Column 2 has no fixed share here
        // and is only held to the width of its contents below.
        for (const auto& [column, share] : shares)
            EXPECT_EQ(form.JvSg->columnWidth(column), int(client * share)) << column;
        const QFontMetrics metrics(form.JvSg->font());
        for (int column = 0; column < kValuationColumns; ++column) {
            int widest = 0;
            // Starts at row 0, so the headings must fit as well as the values.
            for (int row = 0; row <= LastUsedStringGridRow(form.JvSg, 1, kValuationColumns - 1); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(GridCellText(form.JvSg, row, column)));
            EXPECT_GE(form.JvSg->columnWidth(column), widest) << column;
        }
        form.close();
    }
}

TEST_F(StockValuationTest, CaptionsFollowTheOptions)
{
    TFormValMag form;
    form.Prepare(false);
    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheetDati);
    // The first click limits the list to quantities, which hides the choice between amount and
    // quantity and the bases of valuation; the second click brings them back.
    test::RealClick(form.CheckBox11, atBox(form.CheckBox11));
    EXPECT_EQ(form.RadioGroup3->items()[1], QStringLiteral("diverse da zero"));
    EXPECT_EQ(form.RadioGroup3->title(), QStringLiteral(" Scegliendo solo le quantità "));
    EXPECT_TRUE(form.RadioButton_Qta->isHidden());
    EXPECT_TRUE(form.RadioGroup1->isHidden());
    test::RealClick(form.CheckBox11, atBox(form.CheckBox11));
    test::RealClick(form.RadioButton_Imp, atBox(form.RadioButton_Imp));
    // The last choice agrees in gender with what is filtered: "tutti" for amounts, "tutte" for
    // quantities.
    EXPECT_EQ(form.RadioGroup3->items()[4], QStringLiteral("tutti"));
    EXPECT_FALSE(form.RadioButton_Qta->isHidden());
    test::RealClick(form.RadioButton_Qta, atBox(form.RadioButton_Qta));
    EXPECT_EQ(form.RadioGroup3->items()[4], QStringLiteral("tutte"));
    // The bases and quantities are named after the user's fields.
    EXPECT_EQ(form.RadioGroup1->items()[0], QStringLiteral("Costo Ultimo"));
    EXPECT_EQ(form.RadioGroup1->items()[1], QStringLiteral("-"));
    EXPECT_EQ(form.RadioGroup2->items()[0], QStringLiteral("Qtà Iniziale"));
}

// B1 is not selected, yet the automatic start lists both articles. The print opened from the
// window must then receive the company heading, the totals and the valuation note.
TEST_F(StockValuationTest, AutomaticInventoryListsEveryArticleAndPrintsWithLetterheadAndTotals)
{
    add("A1", "2", "3");
    add("B1", "1", "1", "", "", false);
    CompanyHeaderLines[0] = QStringLiteral("Ditta Prova srl");
    const QString last = GetCompanyScopedSysFile(QStringLiteral("Ultimo"), QStringLiteral("Inv"));
    // Removed first, so the file seen later was written by the click on "Calcola".
    DeleteFileIfExists(last);
    // These outlive both windows, which are gone when the checks run; -1 would remain if the first
    // script never ran.
    int listed = -1;
    QString countLabel, title, header, footer;
    bool footerPrinted = false;
    // The scripts answer the forms in the order they open. The print dialog opens inside the click
    // on BitBtnStampa, so the second script runs while the first is still waiting in that click.
    test::ScriptModalFormSequence(test::On<TFormValMag>([&](TFormValMag& form) {
                                      form.show();
                                      listed = LastUsedStringGridRow(form.JvSg, 1, kValuationColumns - 1);
                                      countLabel = form.LabelNum->text();
                                      // The automatic start does not write the last list; "Calcola" does.
                                      EXPECT_FALSE(QFile::exists(last));
                                      test::RealClick(form.BitBtnCalcola);
                                      EXPECT_TRUE(QFile::exists(last));
                                      form.CheckBox9->setChecked(true);
                                      test::RealClick(form.BitBtnStampa);
                                      return int(QDialog::Accepted);
                                  }),
                                  test::On<TFormAntStGrf>([&](TFormAntStGrf& print) {
                                      title = print.TitleEdit->text();
                                      header = print.HeaderNotes->toPlainText();
                                      footer = print.FooterNotes->toPlainText();
                                      footerPrinted = print.FooterPrintBox->isChecked();
                                      // Refusing the dialog ends the test without printing
                                      // anything.
                                      return int(QDialog::Rejected);
                                  }));
    ShowStockValuation(1);
    EXPECT_EQ(listed, 2);
    EXPECT_TRUE(countLabel.startsWith(QStringLiteral("N. Articoli 2")));
    EXPECT_EQ(title, QStringLiteral("Inventario di Magazzino"));
    EXPECT_TRUE(header.contains(QStringLiteral("Ditta Prova srl")));
    EXPECT_TRUE(footer.contains(QStringLiteral("Totale ")));
    EXPECT_TRUE(footer.contains(QStringLiteral("(Valorizzazione al ")));
    EXPECT_TRUE(footerPrinted);
    // The temporary notes file must be gone once the window has closed, even though the print was
    // refused.
    EXPECT_FALSE(QFile::exists(GetNoteTempFileName(QStringLiteral("2"))));
}

}  // namespace
}  // namespace stock_valuation_test
}  // namespace zel
