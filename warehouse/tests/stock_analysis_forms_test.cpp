// The windows of the monthly stock summary and of the stock rotation: computing through the
// buttons, the projection of the checked columns, the removal of empty rows, the filters switched by
// typing, grouping by an extra field, sorting, printing and the remembered choices.

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/output_hooks.h"
#include "core/radio_group.h"
#include "masterdata/archive_structure_form.h"
#include "masterdata/tests/sort_dialog_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "warehouse/monthly_stock_summary_form.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/stock_rotation_form.h"
#include "warehouse/tests/warehouse_test_helpers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <vector>

namespace zel {
namespace stock_analysis_forms_test {
namespace {

// Each test runs against a small article archive and a one-year ledger. article() and post() fill
// them before the compute button is clicked, since the figures come from those records. The forms
// are then driven by simulated clicks and keys, and the results are read back from the displayed
// grid, the form's own data grid or the article record. Anything that opens modally during a
// click, such as the structure editor, the sort dialog or a question, has its script or answer set
// up beforehand, because the click does not return until it is closed.
constexpr int kYear = 2024;

// The year is left out because post() puts every movement in kYear.
struct Movement {
    const char* code;
    int type;  // 1 load, 4 sale
    double quantity;
    int day;
    int month;
};

// The values are positions in the field list given to MakeTestArchive in SetUp, counted from 1, so
// the two must keep the same order.
enum Field : int { fCode = 1, fDescription, fNoInventory, fDepartment, fRotation };

class StockAnalysisFormsTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 10}, {"Descrizione", 20}, {"No Inv.", 1}, {"Reparto", 6}, {"Rot. Q.", 12}}, AArticoli78,
            QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Ties the program's field roles to this layout: role 65, for instance, leads to field 5,
        // where the rotation test finds the figure written back. The department gets no role here,
        // so the grouping test has to choose it by hand.
        for (auto [role, field] : {std::pair{1, fCode}, {3, fDescription}, {20, fNoInventory}, {65, fRotation}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        // The archive starts with no records; article() appends them one by one.
        test::WriteRecordFile(a, GetRecordClassOfLength(49), {});
    }
    void TearDown() override
    {
        // The archive is released before the base fixture takes its folder down, the reverse of
        // the order in SetUp.
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // The code also serves as the description. The element returned is what stored() needs to read
    // the record again later.
    static ELEM* article(const char* code, const char* department = "")
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, {{fCode, code}, {fDescription, code}, {fDepartment, department}});
        return test::AppendTestArticle(text, true);
    }
    // Amount and cost are the same for every movement, whatever its quantity, so the cases differ
    // only in article, type, quantity and date. The list is passed on unsorted, which the
    // out-of-order test relies on.
    static void post(const std::vector<Movement>& movements)
    {
        std::vector<REC_PNOT2v> records;
        for (const Movement& m : movements) {
            REC_PNOT2v r = test::LedgerMovement(m.code, m.type, m.quantity, m.day, m.month, kYear);
            r.PnImporto = 3;
            r.PnCosto = 2;
            records.push_back(r);
        }
        test::WriteLedgerMovements(kYear, records);
    }
    static QString stored(const ELEM* element, int field)
    {
        return test::StoredArticleField(element, field).trimmed();
    }
    // The headings are the cells of row 0, so data begins at row 1.
    static QStringList headings(const QTableWidget* grid)
    {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row << GridCellText(grid, 0, c);
        return row;
    }
    // Looks the column up by its heading, because the columns shown change with the view. A
    // heading that is not shown gives column -1.
    static QString cell(const QTableWidget* grid, int row, const QString& heading)
    {
        return GridCellText(grid, row, int(headings(grid).indexOf(heading)));
    }
    // Returns the first exact match, or -1. Row 0 is searched too, which is why callers assert a
    // result greater than 0 before using it.
    static int rowOf(const QTableWidget* grid, const QString& text, int column)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (GridCellText(grid, r, column) == text)
                return r;
        return -1;
    }
    // Formats with the program's own quantity code, so expected texts follow that format instead
    // of fixing the decimals here.
    static QString quantity(double x) { return FormatNumber(QuantityFormatCode, true, x); }
};

TEST_F(StockAnalysisFormsTest, TheSummaryComputesShowsAQuarterRemovesEmptyRowsAndPrints)
{
    article("VITE");
    article("DADO");
    article("FERMO");
    post({{"VITE", 4, 10, 14, 3}, {"VITE", 4, 5, 2, 7}, {"DADO", 4, 3, 1, 1}, {"FERMO", 1, 7, 1, 2}});
    TFormPnMAnl form;
    form.Prepare(ArticlesArchive.get());
    form.SpinEdit1->setValue(kYear);
    form.show();
    test::RealClick(form.BitBtnCalcola);

    const QTableWidget* grid = form.StringGrid1v;
    // FERMO was only loaded: its sales total is empty and its row is gone.
    EXPECT_EQ(rowOf(grid, "FERMO", 1), -1);
    const int vite = rowOf(grid, "VITE", 1);
    ASSERT_GT(vite, 0);
    EXPECT_EQ(cell(grid, vite, "Mar"), quantity(10));
    EXPECT_EQ(cell(grid, vite, "Lug"), quantity(5));
    EXPECT_EQ(cell(grid, vite, "Totale"), quantity(15));
    // The labels of the closing rows stand in the description column, 2, not in the code column.
    const int totals = rowOf(grid, "Totali", 2);
    ASSERT_GT(totals, 0);
    // 10 + 5 for VITE and 3 for DADO; the 7 loaded for FERMO do not count as sales.
    EXPECT_EQ(cell(grid, totals, "Totale"), quantity(18));
    EXPECT_EQ(GridCellText(grid, totals + 1, 2), "Media mensile");

    test::RealClick(form.RadioGroupVis->buttons()->button(1));
    // Only the first quarter is left: July and the total column are gone without a new
    // computation.
    EXPECT_EQ(headings(grid), (QStringList{"N.", "Codice", "Descrizione", "Gen", "Feb", "Mar"}));

    GridPrintRequest printed;
    // Replaces the print dialog, so the click returns at once and the request can be examined.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) { printed = request; };
    test::RealClick(form.BitBtnStampa);
    EXPECT_TRUE(printed.title.endsWith("Calcolo Riepilogo Mensile Magazzino anno 2024")) << printed.title.toStdString();
    EXPECT_EQ(printed.lastRow, totals + 1);  // up to "Media mensile"
}

TEST_F(StockAnalysisFormsTest, TypingSwitchesAFilterAndTheSideChoosesItsTypes)
{
    article("VITE");
    TFormPnMAnl form;
    form.Prepare(ArticlesArchive.get());
    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheetPar);
    QLineEdit* city = form.EditFiltro[1];
    city->setFocus();
    test::RealKeyClicks(city, "roma");
    EXPECT_EQ(city->text(), "ROMA");
    EXPECT_TRUE(form.CheckBoxFiltro[1]->isChecked());
    // One backspace for each letter of "roma": the box clears itself once the text is empty.
    for (int i = 0; i < 4; ++i)
        test::RealKeyClick(city, Qt::Key_Backspace);
    EXPECT_FALSE(form.CheckBoxFiltro[1]->isChecked());

    EXPECT_FALSE(form.CheckBox01_01->isVisible());
    // Clicks near the left edge, on the indicator, because Qt ignores a click on a radio button
    // beyond its indicator and label.
    test::RealClick(form.RadioButton2a, QPoint(6, form.RadioButton2a->height() / 2));
    EXPECT_TRUE(form.CheckBox01_01->isVisible());
    const MonthlySummaryOptions o = form.SummaryOptions();
    EXPECT_FALSE(o.sales);
    // The other side starts with the first three of the eight types chosen.
    EXPECT_EQ(o.types, (std::array<bool, 8>{true, true, true, false, false, false, false, false}));
}

TEST_F(StockAnalysisFormsTest, TheSummaryGroupsByTheChosenFieldAndSortsMonthsAsNumbers)
{
    article("VITE", "FERR");
    article("DADO", "FERR");
    article("COLLA", "CHIM");
    post({{"VITE", 4, 10, 1, 3}, {"DADO", 4, 4, 1, 3}, {"COLLA", 4, 2, 1, 3}});
    // The user double-clicks the department field in the structure editor's choice mode.
    test::ScriptModalForm<TFormArchst>([](TFormArchst& editor) {
        editor.show();
        QTableWidget* fields = editor.StringGrid1;
        // The editor lists each field on the row of its number, so fDepartment serves directly as
        // the row.
        test::RealDoubleClick(fields->viewport(), fields->visualItemRect(fields->item(int(fDepartment), 1)).center());
        return editor.result();
    });
    TFormPnMAnl form;
    form.Prepare(ArticlesArchive.get());
    form.SpinEdit1->setValue(kYear);
    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheetPar);
    test::RealClick(form.BitBtnCampo);
    EXPECT_TRUE(form.CheckBox5->isChecked());
    test::RealClick(form.BitBtnCalcola);
    ASSERT_TRUE(form.ButtonRaggruppa->isVisible());
    test::RealClick(form.ButtonRaggruppa);
    const QTableWidget* grid = form.StringGrid1v;
    const int ferr = rowOf(grid, "FERR", 1);
    ASSERT_GT(ferr, 0);
    // VITE's 10 and DADO's 4 merge into one FERR row, and the articles' own rows disappear.
    EXPECT_EQ(cell(grid, ferr, "Mar"), quantity(14));
    EXPECT_EQ(cell(grid, rowOf(grid, "CHIM", 1), "Mar"), quantity(2));
    EXPECT_EQ(rowOf(grid, "VITE", 1), -1);

    test::SortDialogSeen asked;
    test::ScriptSortDialog(asked);
    // The current cell picks the column to sort; a month must be offered as a number, not as text.
    form.StringGrid1v->setCurrentCell(1, int(headings(grid).indexOf("Mar")));
    test::RealClick(form.ButtonOrdina);
    EXPECT_EQ(asked.shows, 1);
    EXPECT_EQ(asked.columnType, kColumnNumber);
    // The two groups fill rows 1 and 2.
    EXPECT_EQ(asked.lastRow, 2);
    EXPECT_EQ(asked.caption, "Ordina Calcolo Riepilogo Mensile Magazzino");

    // A remembered field beyond the layout's fields is dropped with its box.
    form.SetExtraField(99);
    // 0 stands for no extra field; 99 is past the five fields of this layout.
    EXPECT_EQ(form.extraField(), 0);
    EXPECT_FALSE(form.CheckBox5->isChecked());
}

TEST_F(StockAnalysisFormsTest, TheRotationComputesWritesBackAndRemembersItsView)
{
    ELEM* vite = article("VITE");
    article("FERMO");
    post({{"VITE", 1, 100, 1, 1}, {"VITE", 4, 60, 1, 7}});
    {
        // The inner block destroys this form before the second one is built, so the second can
        // only get its view from the stored choices.
        TFormPnMRot form;
        form.Prepare(ArticlesArchive.get());
        form.SpinEdit1->setValue(kYear);
        form.CheckBox_RicCli->setChecked(true);  // with no customer it switches itself off
        form.CheckBox3->setChecked(true);
        form.show();
        test::RealClick(form.RadioGroupVis->buttons()->button(TFormPnMRot::RotationQuantity));
        test::RealClick(form.BitBtnCalcola);
        EXPECT_FALSE(form.CheckBox_RicCli->isChecked());
        const QTableWidget* grid = form.StringGrid1v;
        EXPECT_EQ(headings(grid), (QStringList{"N.", "Cod. Articolo", "Descrizione", "Rotazione Q.tà",
                                               "Giacenza Media gg"}));
        EXPECT_EQ(rowOf(grid, "FERMO", 1), -1);  // no load and no sale
        // The data grid is addressed by fixed column numbers, whatever view is displayed. The same
        // text must then appear in the visible grid and in the article's record.
        const QString rotation = form.dataGrid().at(1, rcQuantityRotation);
        ASSERT_FALSE(rotation.isEmpty());
        EXPECT_EQ(cell(grid, rowOf(grid, "VITE", 1), "Rotazione Q.tà"), rotation);
        EXPECT_EQ(stored(vite, fRotation), rotation);
        test::RealClick(form.RadioGroupVis->buttons()->button(TFormPnMRot::Profitability));
        form.StoreChoices();
    }
    // The stored number is All even though Profitability was clicked last; that view returns
    // through the checked columns, as the new form shows.
    EXPECT_EQ(PersonalisationInteger(386), int(TFormPnMRot::All));
    TFormPnMRot again;
    again.Prepare(ArticlesArchive.get());
    EXPECT_EQ(again.CheckedColumns(), (std::vector<int>{rcValueRotation, rcMarginPercent, rcProfitability}));
}

TEST_F(StockAnalysisFormsTest, AMovementOutOfOrderLeavesTheRotationEmpty)
{
    article("VITE");
    // The load of 10 March comes before the sale of 5 March, so the dates run backwards.
    post({{"VITE", 1, 10, 10, 3}, {"VITE", 4, 1, 5, 3}});
    TFormPnMRot form;
    form.Prepare(ArticlesArchive.get());
    form.SpinEdit1->setValue(kYear);
    form.show();
    // The question appears during the click, so its answer has to be queued first.
    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(form.BitBtnCalcola);
    EXPECT_TRUE(dialogs().texts().last().startsWith("Attenzione! Effettuare prima la riscrittura"));
    // After the refusal nothing is computed: even the loaded quantity of the first row stays
    // empty.
    EXPECT_EQ(form.dataGrid().at(1, rcLoaded), "");
}

}  // namespace
}  // namespace stock_analysis_forms_test
}  // namespace zel
