// The stock-ledger analysis: the ledgers read over the period through the record filters, the
// movement list and its counters, the list filters, the measures and groupings, the grid with its
// mark-ups and year columns, the side switch, the second data folder and the kept category lists.

#include "analyses/stock_ledger_analysis_form.h"

#include "analyses/stock_ledger_chart.h"
#include "analyses/tests/settings_file_lines.h"
#include "archive/file_dialogs.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/radio_group.h"
#include "masterdata/tests/category_file.h"
#include "masterdata/tests/search_window_script.h"
#include "output/chart_windows.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/tests/warehouse_test_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zel {
namespace {

// Tests fill this by position and leave out the trailing values they don't care about, so the
// order of the members is part of every list below. {5, 1, 10} is a movement of 5 January with
// amount 10, for ROSSI of MILANO, quantity 1, cost 4 and type 3. A member added in the middle
// would shift the values of the longer lists without a compile error wherever the types convert.
struct LedgerMove {
    int day = 10;
    int month = 1;
    double amount = 10;
    const char* party = "ROSSI";
    const char* city = "MILANO";
    double quantity = 1;
    double cost = 4;
    // One of the types read on the sales side, the side the form starts on, so a default movement
    // passes the type boxes.
    int type = 3;
    const char* province = "MI";
    int category = 0;  // the article's first category
    const char* code = nullptr;  // "ART1" when none
};

// The grouping numbers of the list, 1-based.
constexpr int kByCity = 1, kByProvince = 2, kByMonth = 7, kByYear = 10, kByArticleCategory1 = 16,
              kByArticleCode = 20;

// Gives each test its own archive folder and a prepared, visible form. A test usually writes the
// ledgers with post(), sets period(), groupBy() and measure(), calls run() and then compares the
// grid through rows() and cell(). Where a test sets no measure, the grid shows amounts, the
// measure a new form starts with.
class StockLedgerAnalysisTest : public test::ArchiveFolderTest {
protected:
    // The base class comes first because the folder must exist before the form. The
    // personalisation defaults must be set before Prepare(), which fills the category lists from
    // the personalisation text. The form is shown because the tests click its controls and ask
    // whether they are visible.
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        form = std::make_unique<StockLedgerAnalysisForm>();
        form->Prepare();
        form->show();
    }
    // The modal runner goes first so that a script left by the test cannot answer a later window.
    // The form is destroyed while the archive folder still stands; the base class ends the
    // folder's use last.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        form.reset();
        test::ArchiveFolderTest::TearDown();
    }
    // The chart window a chart button opens: its data, or its series for a multiple chart.
    struct Drawn {
        // Stays false when the click opened no chart window, which tells that case from a chart
        // without points.
        bool shown = false;
        ChartData data;
        std::vector<ChartSeries> series;
    };
    // The script has to be in place before the click, since the modal window opens and closes
    // inside it. In the tests below, button 0 draws a single chart and button 6 a multiple one.
    Drawn chart(int button)
    {
        Drawn drawn;
        test::ScriptModalFormIfShown<ChartWindow>([&](ChartWindow& window) {
            drawn.shown = true;
            drawn.data = window.data();
            // Series without points are skipped, so the size and the indexes of the result count
            // filled series only.
            for (const ChartSeries& series : window.multi().series())
                if (!series.points.empty())
                    drawn.series.push_back(series);
            return QDialog::Accepted;
        });
        click(form->ChartButtons[std::size_t(button)]);
        // The script holds a reference to the local result, so it must be gone before this method
        // returns.
        InstallModalFormRunner(nullptr);
        return drawn;
    }

    // Each record starts as a complete ART1 movement from the warehouse helper, and the fields
    // that the list gives are then written over it. The year is a separate argument, so one list
    // can serve several years.
    static std::vector<REC_PNOT2v> records(int year, const std::vector<LedgerMove>& moves)
    {
        std::vector<REC_PNOT2v> list;
        for (const LedgerMove& m : moves) {
            REC_PNOT2v r = test::LedgerMovement("ART1", m.type, m.quantity, m.day, m.month, year);
            r.PnImporto = m.amount;
            r.PnCosto = m.cost;
            r.ForCli = QString::fromLatin1(m.party);
            r.PnCitta = QString::fromLatin1(m.city);
            r.PnProv = QString::fromLatin1(m.province);
            r.PnCodProd1 = m.category;
            // Null keeps ART1, while a blank string does replace it. The article grouping test
            // needs that difference to get a movement without a code.
            if (m.code)
                r.CodArt3 = QString::fromLatin1(m.code);
            list.push_back(r);
        }
        return list;
    }
    static void post(int year, const std::vector<LedgerMove>& moves) { test::WriteLedgerMovements(year, records(year, moves)); }

    // Takes day, month, year as the dates are read in the ledgers; QDate wants them the other way
    // round.
    void period(int d1, int m1, int y1, int d2, int m2, int y2)
    {
        form->DateTimePicker1->setDate(QDate(y1, m1, d1));
        form->DateTimePicker2->setDate(QDate(y2, m2, d2));
    }
    // The grouping numbers start at 1 and the combo's indexes at 0, so kByMonth (7) selects index
    // 6.
    void groupBy(int grouping) { form->ComboBoxRaggr->setCurrentIndex(grouping - 1); }
    void measure(int item) { form->RadioGroup1->setItemIndex(item); }
    // Clicks near the left edge at half height. Check boxes and radio buttons react only on their
    // mark and text, so a click in the middle, QTest's default, could miss one that is laid out
    // wider than its text.
    void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void run() { click(form->ButtonElabora); }
    QString cell(int row, int column) const { return GridCellText(form->StringGrid1, row, column); }
    // The data rows as label = value.
    QStringList rows() const
    {
        // Row 0 holds the headings. The text that ends the loop is a dash with three spaces, so "-
        // ALTRO", with one space, still counts as a data row.
        QStringList out;
        // Up to the total row ("-   Totale", "-   Ricarico medio").
        for (int r = 1; r < form->StringGrid1->rowCount() && !cell(r, 0).startsWith(QLatin1String("-   ")); ++r)
            out << cell(r, 0) + u'=' + cell(r, 1);
        return out;
    }
    // Expected figures go through the number format of the grid, so the comparisons do not depend
    // on how many decimals or which separators it uses.
    static QString amount(double v) { return FormatNumber(DocumentTotalsFormatCode, true, v); }
    // Only the prefix of eight characters is cut. Messages of other kinds stay in the list as they
    // are, so an unexpected dialog makes a comparison fail as well.
    QStringList errors() const
    {
        QStringList texts = dialogs().texts();
        for (QString& text : texts)
            if (text.startsWith(QStringLiteral("Errore: ")))
                text = text.mid(8);
        return texts;
    }

    std::unique_ptr<StockLedgerAnalysisForm> form;
};

TEST_F(StockLedgerAnalysisTest, PartiesByMonthCountEachPartyOnceAtItsFirstMovement)
{
    // Two January movements of ROSSI, then in February one each of ROSSI, BIANCHI and "rossi ".
    // Counting the parties of each month on their own would give 2 for February; counting a party
    // only at its first movement leaves BIANCHI alone there.
    post(2024, {{5, 1, 10}, {20, 1, 10}, {3, 2, 10}, {4, 2, 10, "BIANCHI"}, {5, 2, 10, "rossi ", "milano"}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByMonth);
    measure(kMeasureParties);
    run();
    // ROSSI counts in January only, also under another spelling of the same name and city.
    EXPECT_EQ(rows(), QStringList({"Gen.2024=1", "Feb.2024=1"}));
    EXPECT_EQ(form->movements().movements(), 5);
    EXPECT_EQ(form->movements().parties(), 2);
    EXPECT_TRUE(form->LabelStato->text().contains(QStringLiteral("Movimenti 5")));
    EXPECT_TRUE(form->LabelStato->text().contains(QStringLiteral("Analizzati: ") + form->PartyPlural() + " 2"))
        << form->LabelStato->text().toStdString();
    EXPECT_EQ(form->PrintNote(), QStringLiteral("Clienti: 2  Movimenti: 5"));
    // Among the movements of a party the newest comes first; the first read is the marked one.
    std::vector<std::pair<int, bool>> rossi;
    // The key is the party's name and town joined by an asterisk, in capitals and without outer
    // blanks, so "rossi " of "milano" falls under the same key.
    for (const auto& [key, node] : form->movements().nodes())
        if (key == QStringLiteral("ROSSI*MILANO"))
            rossi.push_back({node.REC.PNG, node.PrimoCliOk});
    // PNG is the day: 5 and 3 February, then 20 and 5 January. Only 5 January, the earliest,
    // carries the mark.
    EXPECT_EQ(rossi, (std::vector<std::pair<int, bool>>{{5, false}, {3, false}, {20, false}, {5, true}}));
}

TEST_F(StockLedgerAnalysisTest, ValueGroupingsGatherBlankKeysUnderOneOtherRow)
{
    // The empty town and the single blank give 10 + 20 = 30 under "- ALTRO"; "roma" and "Roma "
    // give 40 + 80 = 120 under ROMA. The rows stand in the order in which the movements first
    // bring their keys.
    post(2024, {{1, 3, 10, "A", ""}, {2, 3, 20, "B", " "}, {3, 3, 40, "C", "roma"}, {4, 3, 80, "D", "Roma "}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByCity);
    measure(kMeasureAmount);
    run();
    EXPECT_EQ(rows(), QStringList({"- ALTRO=" + amount(30), "ROMA=" + amount(120)}));
    EXPECT_EQ(cell(3, 0), QString::fromLatin1(kAnalysisTotalLabel));
    EXPECT_EQ(cell(3, 1), amount(150));
}

TEST_F(StockLedgerAnalysisTest, AMovementWithoutQuantityAmountAndCostIsCountedButNotAnalysed)
{
    // The second movement has amount, quantity and cost all 0. It raises the movement counter to 2
    // but adds neither to March nor to the parties.
    post(2024, {{1, 3, 10}, {2, 3, 0, "BIANCHI", "MILANO", 0, 0}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByMonth);
    measure(kMeasureMovements);
    run();
    EXPECT_EQ(rows(), QStringList({"Mar.2024=1"}));
    EXPECT_EQ(form->movements().movements(), 2);
    EXPECT_EQ(form->movements().parties(), 1);
}

TEST_F(StockLedgerAnalysisTest, MarkUpByProvinceAndItsAverage)
{
    // Amount and cost are per unit and are multiplied by the quantity: RM is 2 x 60 = 120 over 2 x
    // 50 = 100. MI sells at cost, and its mark-up of 0 is shown blank like that of TO, which has
    // no cost.
    post(2024, {{1, 3, 60, "A", "X", 2, 50, 3, "RM"}, {1, 4, 50, "B", "X", 1, 50, 3, "MI"}, {1, 5, 30, "C", "X", 1, 0, 3, "TO"}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByProvince);
    measure(kMeasureMarkUp);
    run();
    const auto percent = [](double v) { return FormatNumber(PercentMinusFormatCode, true, v); };
    // Amount 120 over cost 100; a province without cost shows no mark-up.
    EXPECT_EQ(rows(), QStringList({"RM=" + percent(20), "MI=", "TO="}));
    EXPECT_EQ(cell(0, 1), QStringLiteral("% Ricarico"));
    EXPECT_EQ(cell(0, 2), QString());
    EXPECT_EQ(cell(1, 2), QString());
    EXPECT_EQ(cell(4, 0), QStringLiteral("-   Ricarico medio"));
    // The average is taken from the sums, not from the percentages of the rows: amounts 120 + 50 +
    // 30 = 200, costs 100 + 50 + 0 = 150, which gives 33.3%. The amount of TO counts even though
    // its own mark-up is blank.
    EXPECT_EQ(cell(4, 1), percent((200.0 - 150.0) * 100 / 150.0));
    EXPECT_EQ(cell(4, 2), QString());

    // Dividing the amounts divides their costs alike: the mark-up stays.
    form->CheckBoxDividi->setChecked(true);
    // RM becomes 12 over 10. With only the amount divided it would be 12 over 100, a mark-up of
    // -88%.
    form->EditDivisore->setText(QStringLiteral("10"));
    run();
    EXPECT_EQ(cell(1, 1), percent(20));

    // Months before the first one sold are dropped from the top; the costs move up with them.
    form->CheckBoxDividi->setChecked(false);
    // The period starts in January and the first sale is in March, so two rows go. If the costs
    // stayed where they were, the 120 of March would meet January's cost of 0 and lose its
    // mark-up.
    groupBy(kByMonth);
    run();
    // The months after May, the last one with a sale, are not listed either.
    EXPECT_EQ(rows(), QStringList({"Mar.2024=" + percent(20), "Apr.2024=", "Mag.2024="}));
}

TEST_F(StockLedgerAnalysisTest, RunsAddedToOrSubtractedFromThePreviousOnes)
{
    post(2024, {{1, 3, 60, "A", "X", 2, 50, 3, "RM"}, {1, 4, 30, "B", "X", 1, 10, 3, "MI"}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByProvince);
    measure(kMeasureAmount);
    run();
    // Ticked only after the first run, which therefore leaves RM 120 and MI 30 for the next one to
    // subtract from.
    click(form->CheckBoxSottrai);
    // FilterEdits[3] is the province. The second run finds only the 120 of RM, so RM drops to 0,
    // shown blank, and MI keeps its 30.
    form->FilterEdits[3]->setText(QStringLiteral("RM"));
    run();
    EXPECT_EQ(rows(), QStringList({"RM=", "MI=" + amount(30)}));

    // The average mark-up of summed runs weighs the costs of all of them.
    const auto percent = [](double v) { return FormatNumber(PercentMinusFormatCode, true, v); };
    // The second click unticks the box, so the mark-up run starts afresh instead of working on the
    // previous result.
    click(form->CheckBoxSottrai);
    form->FilterEdits[3]->clear();
    measure(kMeasureMarkUp);
    run();
    click(form->CheckBoxSomma);
    run();
    EXPECT_EQ(rows(), QStringList({"RM=" + percent(20), "MI=" + percent(200)}));
    // Two equal runs give amounts 2 x 150 = 300 and costs 2 x (100 + 10) = 220, an average of
    // 36.4%. With the costs of the last run alone it would be 300 over 110, or 172.7%.
    EXPECT_EQ(cell(3, 1), percent((300.0 - 220.0) * 100 / 220.0));
}

TEST_F(StockLedgerAnalysisTest, YearColumnsOfTheCitiesWithBlanksWhereNothingWasSold)
{
    post(2022, {{1, 3, 10, "A", "MILANO"}});
    post(2023, {{1, 3, 20, "A", "MILANO"}, {1, 4, 40, "B", "ROMA"}});
    post(2024, {{1, 3, 80, "A", "MILANO"}});
    period(1, 1, 2022, 31, 12, 2024);
    groupBy(kByCity);
    measure(kMeasureAmount);
    // The box is offered for a value grouping such as the city, so the grouping must be chosen
    // before the click.
    ASSERT_TRUE(form->CheckBox2->isVisible());
    click(form->CheckBox2);
    run();
    // Five fixed columns and one for each of the three years, which start at column 5.
    ASSERT_EQ(form->StringGrid1->columnCount(), 8);
    EXPECT_EQ(cell(0, 5), QStringLiteral("2022"));
    EXPECT_EQ(cell(0, 7), QStringLiteral("2024"));
    // Column 1 keeps the sum over the years: MILANO 10 + 20 + 80 = 110.
    EXPECT_EQ(rows(), QStringList({"MILANO=" + amount(110), "ROMA=" + amount(40)}));
    EXPECT_EQ((QStringList{cell(1, 5), cell(1, 6), cell(1, 7)}), (QStringList{amount(10), amount(20), amount(80)}));
    EXPECT_EQ((QStringList{cell(2, 5), cell(2, 6), cell(2, 7)}), (QStringList{"", amount(40), ""}));
    // Row 3 is the total, which has no figures in the year columns.
    EXPECT_EQ(cell(3, 5), QString());

    // A period grouping has no year columns: the box goes away unchecked.
    groupBy(kByMonth);
    EXPECT_FALSE(form->CheckBox2->isVisible());
    EXPECT_FALSE(form->CheckBox2->isChecked());
    run();
    // The next run takes the year columns away again.
    EXPECT_EQ(form->StringGrid1->columnCount(), kAnalysisGridColumns);
}

TEST_F(StockLedgerAnalysisTest, PerYearWindowTakesTheSameDaysOfEveryYearInPlaceOfThePeriodsDays)
{
    for (int year : {2022, 2023, 2024})
        post(year, {{10, 2, 1}, {31, 3, 10}, {1, 4, 100}});
    // The period starts on 15 February 2022, yet the window must still admit 10 February 2022.
    period(15, 2, 2022, 31, 12, 2024);
    click(form->CheckBoxAnno);
    form->DateTimePickerAnno1->setDate(QDate(2024, 1, 1));
    form->DateTimePickerAnno2->setDate(QDate(2024, 3, 31));
    groupBy(kByYear);
    run();
    // Each year gives 1 + 10 = 11: 31 March, the window's last day, is included and 1 April is
    // not. The pickers hold 2024, but only their day and month matter.
    EXPECT_EQ(rows(), QStringList({"2022=" + amount(11), "2023=" + amount(11), "2024=" + amount(11)}));
}

TEST_F(StockLedgerAnalysisTest, TextFiltersOnTheCity)
{
    // The amounts are powers of ten, so a sum tells which towns passed: 111 is ROMA, Romano and
    // PROMA, and 1001 is ROMA and MILANO.
    post(2024, {{1, 1, 1, "A", "ROMA"}, {1, 1, 10, "B", "Romano"}, {1, 1, 100, "C", "PROMA"}, {1, 1, 1000, "D", "MILANO"}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByYear);
    // The flags stand in the order of the four boxes set in the loop: partial, contained, list,
    // different.
    struct Case {
        const char* filter;
        bool partial, contained, list, different;
        double expected;
    };
    const Case cases[] = {
        {"ROMA", false, true, false, false, 111},   // contained
        {"roma", false, false, false, false, 1},    // equal
        {"ROMA", true, false, false, false, 11},    // the start of the field
        {"ROMA", false, true, false, true, 1000},   // not contained
        {"ROMA MILANO", false, false, true, false, 1001},  // one of the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        form->FilterEdits[2]->setText(QString::fromLatin1(c.filter));
        // Typing a text ticks the filter's own box. Without that tick the run would not be testing
        // the filter.
        ASSERT_TRUE(form->FilterBoxes[2]->isChecked());
        // All four boxes are set for every case because the form keeps their state from one run to
        // the next.
        form->CheckBox26->setChecked(c.partial);
        form->CheckBox27->setChecked(c.contained);
        form->CheckBox28->setChecked(c.list);
        form->CheckBoxDiverso->setChecked(c.different);
        run();
        EXPECT_EQ(rows(), QStringList({"2024=" + amount(c.expected)}));
    }
    // A blank filter switches itself off.
    form->FilterEdits[2]->setText(QStringLiteral("  "));
    EXPECT_FALSE(form->FilterBoxes[2]->isChecked());
}

TEST_F(StockLedgerAnalysisTest, CategoryListsAdmitTheirTwoDigitNumbers)
{
    // Categories 1, 5, 12 and 0 carry the amounts 1, 10, 100 and 1000, so each sum names the
    // categories that were admitted.
    post(2024, {{1, 1, 1, "A", "X", 1, 0, 3, "MI", 1}, {1, 1, 10, "B", "X", 1, 0, 3, "MI", 5},
                {1, 1, 100, "C", "X", 1, 0, 3, "MI", 12}, {1, 1, 1000, "D", "X", 1, 0, 3, "MI", 0}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByYear);
    // The group that filters on PnCodProd1, the field that the category of a LedgerMove fills.
    VariationCategoryGroup& group = form->Groups[3];
    struct Case {
        const char* list;
        bool different;
        double expected;
    };
    // "05 12" admits 10 + 100, and its opposite 1 + 1000, so a movement without a category counts
    // as different. "00" picks those movements out. The single 5 of the last list does not stand
    // for category 05, and nothing passes.
    const Case cases[] = {{"05 12", false, 110}, {"05 12", true, 1001}, {"00", false, 1000}, {"|x\t5", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        group.listed->setChecked(true);
        group.list->setText(QString::fromLatin1(c.list));
        group.different->setChecked(c.different);
        run();
        EXPECT_EQ(cell(1, 1), amount(c.expected));
    }
    // With "tutte" the list is not looked at.
    group.all->setChecked(true);
    run();
    // The list still holds the last case's text, which admitted nothing, yet all four movements
    // are summed.
    EXPECT_EQ(cell(1, 1), amount(1111));
}

TEST_F(StockLedgerAnalysisTest, CategoryGroupingsShowTheEntriesWithOrWithoutTheirNumbers)
{
    // The name in fifth place belongs to category 5. The grid shows it in capitals.
    ASSERT_TRUE(test::LoadTestCategories({}, {{3, {"", "", "", "", "Viti"}}}));
    post(2024, {{1, 1, 1, "A", "X", 1, 0, 3, "MI", 5}, {1, 1, 10, "B", "X", 1, 0, 3, "MI", 0}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByArticleCategory1);
    run();
    EXPECT_EQ(rows(), QStringList({"VITI=" + amount(1), "- ALTRO=" + amount(10)}));
    click(form->CheckBox8);
    run();
    EXPECT_EQ(rows(), QStringList({"05 VITI=" + amount(1), "- ALTRO=" + amount(10)}));
}

TEST_F(StockLedgerAnalysisTest, SideSwitchChangesTypesNamesAndTheMeasure)
{
    // Types 0 to 2 belong to purchases and 3 to 5 to sales; type 6 has a box on both sides.
    form->TypeBoxes[6]->setChecked(true);  // purchase production, kept across switches
    measure(kMeasureAmount);
    const QString customers = form->PartyPlural();
    click(form->RadioButton2);
    EXPECT_NE(form->PartyPlural(), customers);
    // The switch turns the amount into the cost, and back again on return. The quantity is the
    // same measure for both sides and is left alone at the end of the test.
    EXPECT_EQ(form->RadioGroup1->itemIndex(), int(kMeasureCost));
    EXPECT_EQ(form->RadioGroup1->items().value(kMeasureMovements), QStringLiteral("n. acquisti"));
    EXPECT_EQ(form->RadioGroup1->items().value(kMeasureParties), QStringLiteral("n. ") + form->PartyPlural());
    EXPECT_EQ(form->ComboBoxRaggr->itemText(18), form->PartyPlural());
    for (int type : {0, 1, 2})
        EXPECT_TRUE(form->TypeBoxes[std::size_t(type)]->isChecked() && !form->TypeBoxes[std::size_t(type)]->isHidden());
    // The expression is false only when the box is both unticked and hidden. isHidden() asks about
    // the box itself, whereas isVisible() would also depend on its parents.
    for (int type : {3, 4, 5})
        EXPECT_FALSE(form->TypeBoxes[std::size_t(type)]->isChecked() || !form->TypeBoxes[std::size_t(type)]->isHidden());
    EXPECT_TRUE(form->TypeBoxes[6]->isChecked());

    click(form->RadioButton1);
    EXPECT_EQ(form->RadioGroup1->itemIndex(), int(kMeasureAmount));
    EXPECT_EQ(form->RadioGroup1->items().value(kMeasureMovements), QStringLiteral("n. vendite"));
    EXPECT_EQ(form->PartyPlural(), customers);
    EXPECT_TRUE(form->TypeBoxes[3]->isChecked());
    EXPECT_FALSE(form->TypeBoxes[0]->isChecked());
    EXPECT_TRUE(form->TypeBoxes[6]->isChecked());
    // Other measures stay as they are.
    measure(kMeasureQuantity);
    click(form->RadioButton2);
    EXPECT_EQ(form->RadioGroup1->itemIndex(), int(kMeasureQuantity));

    // Only the chosen side's movement types are read.
    post(2024, {{1, 1, 1, "A", "X", 1, 0, 3}, {1, 1, 10, "B", "X", 1, 0, 0}, {1, 1, 100, "C", "X", 1, 0, 9}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByYear);
    // Set after the switch to purchases, which would have turned the amount into the cost. These
    // movements all have cost 0, so the sum must be of amounts.
    measure(kMeasureAmount);
    run();
    EXPECT_EQ(cell(1, 1), amount(110));  // type 0 and the type without a box
}

TEST_F(StockLedgerAnalysisTest, AMissingYearIsReportedAndTheOthersAreRead)
{
    post(2022, {{1, 1, 1}});
    post(2024, {{1, 1, 10}});
    period(1, 1, 2022, 31, 12, 2024);
    groupBy(kByYear);
    run();
    EXPECT_EQ(errors(), QStringList({"File Prima Nota anno 2023 non trovato"}));
    // The missing year keeps its row, with label and value blank, so 2024 still stands in the
    // third row.
    EXPECT_EQ(rows(), QStringList({"2022=" + amount(1), "=", "2024=" + amount(10)}));
}

TEST_F(StockLedgerAnalysisTest, TheSecondFolderIsSummedAndTheLedgerFolderPutBack)
{
    post(2024, {{1, 1, 1, "A"}});
    // The other folder's ledger, written there through the ledger folder.
    ASSERT_TRUE(QDir().mkpath(path("Altra")));
    // WriteLedgerMovements writes to the folder that this global names, so pointing it elsewhere
    // for one post() creates the second ledger.
    StockLedgerFolder = path("Altra/");
    post(2024, {{1, 1, 10, "B"}, {1, 1, 100, "A"}});
    StockLedgerFolder = ArchiveRootFolder;
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByYear);
    click(form->CheckBox_Dir2);
    // Given without the closing separator, which the form must cope with.
    form->Edit_Dir2->setText(path("Altra"));
    run();
    // 1 from the form's own folder and 10 + 100 from the other one.
    EXPECT_EQ(cell(1, 1), amount(111));
    EXPECT_EQ(StockLedgerFolder, ArchiveRootFolder);
    // The counters are those of the last read.
    EXPECT_EQ(form->movements().movements(), 2);
    // The list, unlike the counters, holds the movements of both folders: one and two.
    EXPECT_EQ(form->movements().nodes().size(), 3u);

    // An empty folder reports its year and adds nothing; the folder is put back all the same.
    dialogs().Clear();
    ASSERT_TRUE(QDir().mkpath(path("Vuota")));
    form->Edit_Dir2->setText(path("Vuota"));
    run();
    EXPECT_EQ(errors(), QStringList({"File Prima Nota anno 2024 non trovato"}));
    EXPECT_EQ(cell(1, 1), amount(1));
    EXPECT_EQ(StockLedgerFolder, ArchiveRootFolder);
}

TEST_F(StockLedgerAnalysisTest, ArticleCodesAreShownWithTheirDescriptions)
{
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}}, AArticoli78, QStringLiteral("ARTICOLI"));
    RecArchivio* a = ArticlesArchive.get();
    // The index is the role that the program looks up and the value is the number of the field in
    // this archive: the code is field 1 and the description field 2.
    a->DAT.CorrCampiDef3[1] = 1;
    a->DAT.CorrCampiDef3[3] = 2;
    // Creates the empty record file before the article is added. The length of 30 is the sum of
    // the two fields, 10 + 20.
    test::WriteRecordFile(a, GetRecordClassOfLength(30), {});
    test::AppendTestArticle(test::MakeTestRecord(*a, {{1, "VITE1"}, {2, "Vite a legno"}}));
    // "vite1 " must find the article VITE1 despite its case and final blank. The blank code goes
    // to "- ALTRO", and DADO, which has no article, is shown with nothing after the dash.
    post(2024, {{1, 1, 1, "A", "X", 1, 0, 3, "MI", 0, "vite1 "}, {1, 1, 10, "B", "X", 1, 0, 3, "MI", 0, " "},
                {1, 1, 100, "C", "X", 1, 0, 3, "MI", 0, "DADO"}});
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByArticleCode);
    run();
    EXPECT_EQ(rows(), QStringList({"VITE1 - Vite a legno=" + amount(1), "- ALTRO=" + amount(10),
                                   "DADO -=" + amount(100)}));
    // The archive is a global that outlives the form, so the test that made it also frees it.
    FreeArchiveDescriptor(ArticlesArchive);
}

TEST_F(StockLedgerAnalysisTest, AutomaticTitleWithTheChosenCategories)
{
    period(1, 1, 2024, 31, 12, 2024);
    groupBy(kByMonth);
    VariationCategoryGroup& group = form->Groups[3];
    // The first entry added to an empty combo becomes the current one, so "05 Viti" is chosen
    // without a further call.
    group.combo->addItems({QStringLiteral("05 Viti"), QStringLiteral("07")});
    run();
    EXPECT_EQ(form->EditTitolo->text(), QStringLiteral("Importo Mese dal 01/01/2024 al 31/12/2024"));

    click(form->CheckBox14);
    group.one->setChecked(true);
    form->Groups[0].one->setChecked(true);
    form->Groups[0].combo->addItem(QStringLiteral("02 Grossisti"));
    run();
    // The categories follow the order of the groups, not the order in which the test chose them.
    // CheckBox8 is still off, so their numbers are cut: "05 Viti" gives "Viti".
    EXPECT_EQ(form->EditTitolo->text(),
              QStringLiteral("Importo Analisi x Mese/Grossisti/Viti [Importo] dal 01/01/2024 al 31/12/2024"));
    click(form->CheckBox8);
    // This entry has a number and no name. It shows as 07 while numbers are on and as an asterisk
    // once they are off.
    group.combo->setCurrentIndex(1);
    run();
    EXPECT_EQ(form->EditTitolo->text(),
              QStringLiteral("Importo Analisi x Mese/02 Grossisti/07 [Importo] dal 01/01/2024 al 31/12/2024"));
    click(form->CheckBox8);
    run();
    EXPECT_EQ(form->EditTitolo->text(),
              QStringLiteral("Importo Analisi x Mese/Grossisti/* [Importo] dal 01/01/2024 al 31/12/2024"));
    // The choice of "crea " only.
    click(form->CheckBoxCrea);
    EXPECT_TRUE(form->CheckBox14->isHidden());
}

TEST_F(StockLedgerAnalysisTest, PickersFillTheFiltersAndTheOtherFolder)
{
    // Customers and suppliers with their name and town; the user takes the element in Roma.
    for (ArchiveDescriptor* parties : {&CustomersArchive, &SuppliersArchive}) {
        // Both archives get the same two elements and differ only in format and name, so the
        // search that follows must show which of them it was opened on.
        const bool suppliers = parties == &SuppliersArchive;
        *parties = test::MakeTestArchive({{"Nome", 20}, {"Citta", 20}}, suppliers ? AFornitori7 : AClienti7,
                                         suppliers ? QStringLiteral("FORNITOR") : QStringLiteral("CLIENTI"));
        RecArchivio& a = **parties;
        a.DAT.CorrCampiDef3[FieldRole::PartyName] = 1;
        a.DAT.CorrCampiDef3[FieldRole::PartyTown] = 2;
        test::AppendTestElement(a, 1, test::MakeTestRecord(a, {{1, "Rossi"}, {2, "ROMA"}}));
        test::AppendTestElement(a, 2, test::MakeTestRecord(a, {{1, "Bianchi"}, {2, "MILANO"}}));
    }
    test::SearchWindowSeen search;
    // Scripts the next search window to take the element whose town is ROMA. It has to be called
    // before each double click, as the window opens and closes inside the click.
    const auto pickRoma = [&search](RecArchivio& archive) {
        test::ScriptSearchWindow(search, test::ElementsWithField(archive, 2, QStringLiteral("ROMA")));
    };
    pickRoma(*CustomersArchive);
    form->FilterEdits[2]->setText(QStringLiteral("RO"));
    QTest::mouseDClick(form->FilterEdits[2], Qt::LeftButton);
    EXPECT_EQ(search.presetText, QStringLiteral("RO"));
    EXPECT_EQ(search.archive, CustomersArchive.get());
    EXPECT_EQ(form->FilterEdits[2]->text(), QStringLiteral("ROMA"));
    // With "ric. lista" the search starts blank and the value joins the list.
    form->CheckBox28->setChecked(true);
    pickRoma(*SuppliersArchive);
    click(form->RadioButton2);
    QTest::mouseDClick(form->FilterEdits[2], Qt::LeftButton);
    EXPECT_EQ(search.presetText, QString());
    EXPECT_EQ(search.archive, SuppliersArchive.get());
    // The picked value is added after a blank even when the list already holds it.
    EXPECT_EQ(form->FilterEdits[2]->text(), QStringLiteral("ROMA ROMA"));
    EXPECT_EQ(search.shows, 2);
    FreeArchiveDescriptor(CustomersArchive);
    FreeArchiveDescriptor(SuppliersArchive);

    std::vector<FileDialogRequest> requests;
    // The chooser reads this variable at each call, so resetting it makes the second request a
    // cancelled one.
    std::optional<QString> answer = path("Altra/Nome");
    InstallFileDialogChooser([&](const FileDialogRequest& request) {
        requests.push_back(request);
        return answer;
    });
    form->ButtonSeleziona->click();
    answer.reset();
    form->ButtonSeleziona->click();
    // The chooser refers to locals of this test and must not outlive them.
    InstallFileDialogChooser(nullptr);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, QStringLiteral("Cartella contenente gli altri Dati da analizzare"));
    EXPECT_EQ(requests[0].folder, GetSysFolderResolved());
    // The last part of the chosen path is cut and the folder is kept with its separator. The
    // cancelled second request has changed nothing.
    EXPECT_EQ(form->Edit_Dir2->text(), ExtractFolderWithSeparator(path("Altra/Nome")));
}

TEST_F(StockLedgerAnalysisTest, CategoryListsAreKeptInThePersonalisationText)
{
    form->Groups[3].list->setText(QStringLiteral("01 02"));
    form->Groups[6].list->setText(QStringLiteral("a|b"));
    form->Groups[2].list->setText(QStringLiteral("09"));
    form->Groups[0].listed->setChecked(true);
    form->Groups[0].list->setText(QStringLiteral("07"));
    run();
    // The text keeps the groups in the order 3, 4, 5, 6, 0, 1, 2. The bar separates them, so a bar
    // typed in a list is stored as a blank; kept as it was, it would move every later list by one
    // place. Lists are stored whether or not their group uses them.
    EXPECT_EQ(StockLedgerAnalysisCategoryLists(), QStringLiteral("01 02|||a b|07||09"));
    form->Groups[2].list->setText(QStringLiteral("10"));
    // Closing stores the lists too: the 10 typed after the last run is kept.
    form->close();
    EXPECT_EQ(StockLedgerAnalysisCategoryLists(), QStringLiteral("01 02|||a b|07||10"));

    // A second form reads the text in Prepare(), which shows that the lists come back from the
    // personalisation and not from the first window.
    StockLedgerAnalysisForm again;
    again.Prepare();
    EXPECT_EQ(again.Groups[3].list->text(), QStringLiteral("01 02"));
    EXPECT_EQ(again.Groups[6].list->text(), QStringLiteral("a b"));
    EXPECT_EQ(again.Groups[2].list->text(), QStringLiteral("10"));
}

// --- Charts and saved configurations --------------------------------------------------------------

TEST_F(StockLedgerAnalysisTest, AMultipleChartByMonthKeepsTwelvePointsAYearWhateverTheMarks)
{
    // Four of the 24 months have amounts. Without June, marked "No" below, a single chart is left
    // with three points, while the multiple one still gives every year its twelve.
    post(2022, {{10, 1, 10}, {10, 6, 20}});
    post(2023, {{10, 3, 30}, {10, 12, 40}});
    period(1, 1, 2022, 31, 12, 2023);
    groupBy(kByMonth);
    run();
    // 24 months and the total row.
    ASSERT_EQ(AnalysisGridLastRow(form->StringGrid1), 25);
    // June 2022 taken out by hand; the empty months are out already.
    SetGridCellText(form->StringGrid1, 6, 3, QStringLiteral("No"));
    const Drawn drawn = chart(6);
    ASSERT_TRUE(drawn.shown);
    ASSERT_EQ(drawn.series.size(), 2u);
    EXPECT_EQ(drawn.series[0].points.size(), 12u);
    EXPECT_EQ(drawn.series[1].points.size(), 12u);
    // Point 5 is June 2022, drawn in spite of its mark: leaving it out would move the later months
    // to the wrong place in the year.
    EXPECT_EQ(drawn.series[0].points[5].value, 20);
    EXPECT_EQ(drawn.series[1].points[2].value, 30);
    // A single chart leaves the rows marked "No" out.
    EXPECT_EQ(chart(0).data.points.size(), 3u);
}

TEST_F(StockLedgerAnalysisTest, DividedByYearAMultipleChartGivesEachRowASeriesOfItsYears)
{
    post(2022, {{1, 3, 10, "A", "MILANO"}});
    post(2023, {{1, 3, 20, "A", "MILANO"}, {1, 4, 40, "B", "ROMA"}});
    post(2024, {{1, 3, 80, "A", "MILANO"}});
    period(1, 1, 2022, 31, 12, 2024);
    groupBy(kByCity);
    click(form->CheckBox2);
    run();
    // One point for each year column.
    EXPECT_EQ(form->MultipleChartPoints(AnalysisChartKind::Normal, 0), 3);
    const Drawn drawn = chart(6);
    ASSERT_EQ(drawn.series.size(), 2u);
    EXPECT_EQ(drawn.series[0].title, QStringLiteral("MILANO"));
    EXPECT_EQ(drawn.series[1].title, QStringLiteral("ROMA"));
    ASSERT_EQ(drawn.series[0].points.size(), 3u);
    EXPECT_EQ(drawn.series[0].points[0].label, QStringLiteral("22"));
    EXPECT_EQ(drawn.series[0].points[2].value, 80);
    // ROMA sold in 2023 only. Its points keep their places by year, so its 40 is the second one.
    EXPECT_EQ(drawn.series[1].points[1].value, 40);

    // The file's labels: two-digit year, a point, the row's label.
    form->RadioGroupGrafico->setItemIndex(int(AnalysisChartKind::WithMean));
    // Writes the chart's data file straight from the grid, so that the labels can be checked
    // without opening a window.
    StockLedgerChartRequest request;
    request.chart.kind = AnalysisChartKind::WithMean;
    request.chart.multiple = true;
    request.perYear = true;
    ASSERT_TRUE(WriteStockLedgerChartData(form->StringGrid1, request));
    const QStringList lines = test::SettingsFileLines(GetChartTempFileName());
    // From the second line on, label and value alternate. The mean is (10 + 20 + 80) / 3 = 36.7,
    // written as 37.
    EXPECT_EQ(lines.mid(1, 8), QStringList({"22.MILANO", "10", "23.MILANO", "20", "24.MILANO", "80", "Media",
                                            "37"}));
    // Three years and the mean take eight lines, so the next row's series starts at index 9. A
    // year without sales is written as 0.
    EXPECT_EQ(lines.mid(9, 2), QStringList({"22.ROMA", "0"}));
}

TEST_F(StockLedgerAnalysisTest, ACumulativeChartDividedByYearRestartsEveryYearCountRows)
{
    // The towns sum to 3, 2, 4 and 8 over the three years, in the order of their first movements.
    post(2022, {{1, 3, 1, "A", "ASTI"}, {2, 3, 2, "B", "BARI"}, {3, 3, 4, "C", "COMO"}, {4, 3, 8, "D", "LODI"}});
    post(2023, {{1, 3, 1, "A", "ASTI"}});
    post(2024, {{1, 3, 1, "A", "ASTI"}});
    period(1, 1, 2022, 31, 12, 2024);
    groupBy(kByCity);
    click(form->CheckBox2);
    run();
    ASSERT_EQ(AnalysisGridLastRow(form->StringGrid1), 5);
    form->RadioGroupGrafico->setItemIndex(int(AnalysisChartKind::Cumulative));
    const Drawn drawn = chart(0);
    ASSERT_EQ(drawn.data.points.size(), 4u);
    double running = 0;
    for (int r = 1; r <= 4; ++r) {
        // Three years are read, so the sum starts again after three rows: the points are 3, 5, 9
        // and then 8.
        if (r == 4)
            running = 0;
        running += ParseNumberOrWarn(GridCellText(form->StringGrid1, r, 1), 1);
        EXPECT_EQ(drawn.data.points[std::size_t(r - 1)].value, std::round(running)) << r;
    }
}

TEST_F(StockLedgerAnalysisTest, ASavedConfigurationComesBackWithTheSideSwitchOfItsSide)
{
    const QString file = path("prova.~08");
    click(form->RadioButton2);
    form->TypeBoxes[0]->setChecked(false);  // a purchase type left out
    groupBy(kByProvince);
    // After the choice of the grouping, because a period grouping would hide and untick this box.
    click(form->CheckBox2);
    form->EditTitolo->setText(QStringLiteral("Acquisti 2024"));
    form->FilterEdits[2]->setText(QStringLiteral("ROMA"));
    form->Groups[4].one->setChecked(true);
    form->CheckBoxAnno->setChecked(true);
    form->DateTimePickerAnno1->setDate(QDate(2024, 3, 15));
    form->DateTimePickerAnno2->setDate(QDate(2024, 4, 30));
    form->SpinEditMedia->setValue(7);
    form->CheckBox_Dir2->setChecked(true);
    form->CheckBoxSottrai->setChecked(true);
    EXPECT_FALSE(form->DateTimePicker1->isEnabled());
    ASSERT_TRUE(form->SalvaIn(file));
    QStringList lines = test::SettingsFileLines(file);
    ASSERT_EQ(lines.size(), 95 + 90 + 1);
    EXPECT_EQ(lines[11], QStringLiteral("1"));   // "Divisi per anno"
    EXPECT_EQ(lines[21], QString());             // never used
    EXPECT_EQ(lines[54], QStringLiteral("Acquisti 2024"));
    EXPECT_EQ(lines[57], QStringLiteral("ROMA")); // the city filter (Edit5)
    EXPECT_EQ(lines[73], QStringLiteral("1"));   // "Acquisti"
    // The two days come first, then the two months, each time the start of the window before its
    // end.
    EXPECT_EQ(lines.mid(89, 4), QStringList({"15", "30", "3", "4"}));
    EXPECT_EQ(lines.last(), QStringLiteral("ScNfilVx9Ukj"));

    // Line 22 may hold anything.
    lines[21] = QStringLiteral("qualsiasi");
    test::WriteSettingsFileLines(file, lines);
    StockLedgerAnalysisForm other;
    other.Prepare();
    ASSERT_TRUE(other.RadioButton1->isChecked());
    // Cleared so that the check after loading sees only the messages of the load itself.
    dialogs().Clear();
    ASSERT_TRUE(other.CaricaDa(file));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('\n').toStdString();
    EXPECT_TRUE(other.RadioButton2->isChecked());
    // The side switch gives the purchase boxes whatever lines 7 to 13 held.
    for (int type : {0, 1, 2})
        EXPECT_TRUE(other.TypeBoxes[std::size_t(type)]->isChecked()) << type;
    for (int type : {3, 4, 5})
        EXPECT_FALSE(other.TypeBoxes[std::size_t(type)]->isChecked()) << type;
    EXPECT_EQ(other.SelectedGroupingNumber(), kByProvince);
    EXPECT_TRUE(other.CheckBox2->isChecked());
    EXPECT_EQ(other.EditTitolo->text(), QStringLiteral("Acquisti 2024"));
    EXPECT_EQ(other.FilterEdits[2]->text(), QStringLiteral("ROMA"));
    EXPECT_TRUE(other.Groups[4].one->isChecked());
    EXPECT_TRUE(other.Groups[4].combo->isEnabled());
    EXPECT_EQ(other.DateTimePickerAnno1->date().day(), 15);
    EXPECT_EQ(other.DateTimePickerAnno2->date().month(), 4);
    EXPECT_EQ(other.SpinEditMedia->value(), 7);
    // The other folder is not saved.
    EXPECT_FALSE(other.CheckBox_Dir2->isChecked());
    EXPECT_TRUE(other.CheckBoxSottrai->isChecked());
    EXPECT_FALSE(other.DateTimePicker2->isEnabled());

    // Loaded on a window already on "Acquisti", lines 7 to 13 stand.
    ASSERT_TRUE(form->CaricaDa(file));
    // There is no side to switch here, so nothing ticks the purchase boxes again and the type left
    // out before saving stays out.
    EXPECT_FALSE(form->TypeBoxes[0]->isChecked());

    // An older file of fewer lines: the rest as empty lines give them, the side kept.
    test::WriteSettingsFileLines(file, lines.mid(0, 10));
    // Only the first ten lines are left, so the side's line is missing. An empty line clears a
    // text such as the title but does not move a choice back: the side stays on purchases and the
    // category group stays on its single entry.
    ASSERT_TRUE(other.CaricaDa(file));
    EXPECT_TRUE(other.RadioButton2->isChecked());
    EXPECT_TRUE(other.EditTitolo->text().isEmpty());
    EXPECT_TRUE(other.Groups[4].one->isChecked());
}

TEST_F(StockLedgerAnalysisTest, MemorizzaAndCaricaUseTheWindowsOwnConfigurations)
{
    ASSERT_TRUE(form->ButtonMemorizza->isEnabled());
    ASSERT_TRUE(form->ButtonCarica->isEnabled());
    for (QPushButton* chartButton : form->ChartButtons)
        EXPECT_TRUE(chartButton->isEnabled());
    form->EditTitolo->setText(QStringLiteral("Vendite"));
    // Stands in for the user, who types a name and confirms. The script stays installed after the
    // click; TearDown takes it away.
    test::ScriptModalForm<TFormScNfil>([&](TFormScNfil& chooser) {
        chooser.NameEdit->setText(QStringLiteral("Mensile"));
        chooser.ConfirmButtonClick();
        return chooser.result();
    });
    click(form->ButtonMemorizza);
    // The name was typed without an extension; the form adds its own and saves in the data folder.
    EXPECT_TRUE(QFile::exists(DataFolder + QStringLiteral("Mensile.~08")));
}

}  // namespace
}  // namespace zel
