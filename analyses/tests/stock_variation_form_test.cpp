// The stock variation analysis: the run over the years' stock ledgers with its checks, filters and
// counters, the redraw from the kept table, the last-used parameters and the "~03" configurations.

#include "analyses/stock_variation_form.h"

#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/format_codes.h"
#include "core/output_hooks.h"
#include "core/shared_names.h"
#include "core/grid_helpers.h"
#include "core/radio_group.h"
#include "masterdata/tests/search_window_script.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"
#include "warehouse/tests/warehouse_test_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zel {
namespace {

// One ledger movement in short form. The tests fill it positionally, so the order of the fields is
// part of its use: {3, 2, 10, 4, 5, 3} is type 3, quantity 2, amount 10, cost 4, on 5 March. A
// field inserted in the middle would shift the meaning of the lists below.
struct Move {
    int type = 3;
    double quantity = 1;
    // Amount and cost are per unit: the analysis multiplies them by the quantity, so quantity 2 at
    // amount 10 counts as 20.
    double amount = 10;
    double cost = 4;
    int day = 10;
    int month = 1;
    const char* party = "ROSSI";
    int category = 0;  // the article's first category and the party's first category
    bool newCustomer = false;
};

// Gives each test a freshly prepared form over its own archive folder. A test writes ledgers with
// post(), sets the period with years(), runs with analyse(), then reads the shared variation
// tables and counters or the form's grid, which hold the result of the latest run.
class StockVariationTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        // The folder and the default parameters must be in place before the form is built, because
        // Prepare() takes its starting values from shared state.
        test::ArchiveFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        form = std::make_unique<StockVariationForm>();
        form->Prepare();
        form->show();
    }
    void TearDown() override
    {
        // The form goes before the base class tears the folder down, so no widget outlives the
        // environment it was prepared in.
        form.reset();
        test::ArchiveFolderTest::TearDown();
    }

    // Writes the ledger of one year. Article, town, province and zone are the same for each
    // movement, so tests tell movements apart by party, category, date or amount. An empty list
    // still leaves a ledger with only its header, which differs from a year with no ledger at all.
    static void post(int year, const std::vector<Move>& moves)
    {
        std::vector<REC_PNOT2v> records;
        for (const Move& m : moves) {
            REC_PNOT2v r = test::LedgerMovement("ART1", m.type, m.quantity, m.day, m.month, year);
            r.PnImporto = m.amount;
            r.PnCosto = m.cost;
            r.ForCli = QString::fromLatin1(m.party);
            r.Descr3 = QStringLiteral("VITE ") + QString::fromLatin1(m.party);
            r.PnCitta = QStringLiteral("MILANO");
            r.PnProv = QStringLiteral("MI");
            r.PnZona = QStringLiteral("NORD");
            // The same number goes to the article and to the party, so one set of movements can
            // test the category lists of both.
            r.PnCodProd1 = m.category;
            r.PnCodCli1 = m.category;
            r.PnNuovoCli = m.newCustomer;
            records.push_back(r);
        }
        test::WriteLedgerMovements(year, records);
    }
    void years(int first, int last)
    {
        form->SpinEdit_aa1->setValue(first);
        form->SpinEdit_aa2->setValue(last);
    }
    // On the box itself: a check box spanning a wide cell takes no click right of its text.
    void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // The dialogs' texts without the "Errore: " of the error dialogs.
    QStringList messages() const
    {
        // The prefix is eight characters long, so cutting from position 8 leaves the bare message.
        // The list is a copy, and the recorded dialogs keep their full texts.
        QStringList texts = dialogs().texts();
        for (QString& text : texts)
            if (text.startsWith(QStringLiteral("Errore: ")))
                text = text.mid(8);
        return texts;
    }
    void analyse() { click(form->ButtonAnalizza); }
    // The first index is the year's place in the period, counted from 1, and not the calendar
    // year: for 2022-2024, value(3, 3) is March 2024. Months run from 1 to 12.
    static double value(int year, int month) { return VariationTable[std::size_t(year)][std::size_t(month)]; }
    // Row 0 holds the headings and column 0 the row labels, so in the monthly view row 2 is
    // February and column 1 the first year.
    QString cell(int row, int column) const { return GridCellText(form->JvSg, row, column); }

    std::unique_ptr<StockVariationForm> form;
};

TEST_F(StockVariationTest, PeriodChecksStopBeforeReadingAndKeepTheGrid)
{
    post(2023, {{3, 2, 10}});
    post(2024, {{3, 3, 10}});
    years(2023, 2024);
    analyse();
    // The first, valid run leaves a known figure for January... of the grid's row 1 to compare
    // with after each refused run.
    const QString shown = cell(1, 2);
    ASSERT_FALSE(shown.isEmpty());

    struct Case {
        int first, last;
        int answer;  // to "Confermi elaborazione superiore a 30 anni", -1 when not asked
        QString message;
        bool runs;
    };
    // The period counts both its end years. 1964-2024 is 61 years and is refused, 1994-2024 is 31
    // and needs a confirmation, 1995-2024 is exactly 30 and starts unasked, so its first message
    // is already about a missing ledger.
    const Case cases[] = {
        {2024, 2024, -1, "Bisogna analizzare minimo due anni", false},
        {1964, 2024, -1, "E' possibile analizzare max 60 anni", false},
        {1994, 2024, kAnswerNo, "Confermi elaborazione superiore a 30 anni", false},
        {1994, 2024, kAnswerYes, "Confermi elaborazione superiore a 30 anni", true},
        {1995, 2024, -1, "File Prima Nota anno 1995 non trovato", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The texts of the previous case are dropped and the answer is queued before the run,
        // since the question is put while the run is under way.
        dialogs().Clear();
        if (c.answer >= 0)
            dialogs().QueueAnswer(c.answer);
        years(c.first, c.last);
        const bool ran = form->RunStockVariationAnalysis();
        EXPECT_EQ(ran, c.runs);
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().first(), c.message);
        // A refused run shows its one message and leaves the grid alone. An accepted one goes on
        // to report the years without a ledger, so only its first message is compared.
        if (!c.runs) {
            EXPECT_EQ(dialogs().texts().size(), 1);
            EXPECT_EQ(cell(1, 2), shown);
        }
    }
}

// A missing ledger does not close the gap in the table: 2023 keeps place 2, so 2024 is still found
// at place 3. March gives 2 x 10 = 20 for 2022 and 7 + 3 = 10 for 2024.
TEST_F(StockVariationTest, MissingYearIsReportedAndTheOthersAreAnalysed)
{
    post(2022, {{3, 2, 10, 4, 5, 3}});
    post(2024, {{3, 1, 7, 4, 5, 3}, {3, 1, 3, 4, 6, 3}});
    years(2022, 2024);
    analyse();
    EXPECT_EQ(messages(), QStringList{"File Prima Nota anno 2023 non trovato"});
    EXPECT_DOUBLE_EQ(value(1, 3), 20);
    EXPECT_DOUBLE_EQ(value(3, 3), 10);
    EXPECT_EQ(form->Label13->text(), "Reg. di P.N. analizzate:");
    // The three movements are one from 2022 and two from 2024; the missing year adds nothing to
    // the counters.
    EXPECT_EQ(form->Label4->text(), "3/ 3");
    // Three year columns, the difference against 2023 and the percentage.
    EXPECT_EQ(cell(0, 1), "2022");
    EXPECT_EQ(cell(0, 3), "2024");
    EXPECT_EQ(cell(0, 4), "2024-2023");
    EXPECT_EQ(cell(0, 5), "Variazione %");
    // The heading, twelve months and two closing rows.
    EXPECT_EQ(form->JvSg->rowCount(), 15);
}

TEST_F(StockVariationTest, BadMonthsAndZeroValuesAreReadButNotUsed)
{
    // In order: month 0, month 13, quantity 0, amount 0, and one good movement of 2 x 10. All five
    // count as read, but only the last as used.
    post(2023, {{3, 1, 10, 0, 1, 0}, {3, 1, 10, 0, 1, 13}, {3, 0, 10, 0, 1, 2}, {3, 1, 0, 0, 1, 2},
                {3, 2, 10, 0, 1, 2}});
    post(2024, {});
    years(2023, 2024);
    analyse();
    EXPECT_EQ(VariationReadCount, 5u);
    EXPECT_EQ(VariationUsedCount, 1u);
    EXPECT_DOUBLE_EQ(value(1, 2), 20);
    // Summing the twelve months shows that the movements with month 0 and 13 were not moved into a
    // valid month.
    double total = 0;
    for (int month = 1; month <= 12; ++month)
        total += value(1, month);
    EXPECT_DOUBLE_EQ(total, 20);
}

// The ledger goes in blocks of records: a zeroed movement inside the second block and a last record
// cut short are skipped, every whole movement on either side of a block's bound is counted once.
TEST_F(StockVariationTest, DamagedAndCutMovementsAreSkippedAcrossTheReadBlocks)
{
    constexpr int kMovements = 2100;
    std::vector<Move> moves;
    // The months go round in turn, which spreads the 2,100 movements evenly, 175 to each month.
    for (int i = 0; i < kMovements; ++i)
        moves.push_back({3, 1, 10, 4, 5, 1 + i % 12});
    post(2023, moves);
    post(2024, {});
    QString path;
    BuildStockLedgerFileName(2023, false, path);
    {
        // The inner scope closes the file, so the damaged bytes are written out before the
        // analysis opens the ledger.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Record 0 is the header, so the record number equals the movement's number counted from
        // 1. Movement 2,050 has i = 2049, and 1 + 2049 % 12 = 10 puts it in October.
        ASSERT_TRUE(file.seek(qint64(2050) * kStockMovementRecordSize));
        ASSERT_EQ(file.write(QByteArray(kStockMovementRecordSize, '\0')), kStockMovementRecordSize);
        ASSERT_TRUE(file.seek(file.size()));
        ASSERT_EQ(file.write(QByteArray(100, 'N')), 100);
    }
    years(2023, 2024);
    analyse();
    // The zeroed record and the cut tail are left out of the read count too, unlike a movement
    // with a bad month, which is read but not used.
    EXPECT_EQ(VariationReadCount, std::uint32_t(kMovements - 1));
    EXPECT_EQ(VariationUsedCount, std::uint32_t(kMovements - 1));
    double total = 0;
    for (int month = 1; month <= 12; ++month)
        total += value(1, month);
    EXPECT_DOUBLE_EQ(total, 10.0 * (kMovements - 1));
    // 175 movements a month; record 2050 held the 2,050th, of October.
    EXPECT_DOUBLE_EQ(value(1, 10), 10.0 * 174);
    EXPECT_DOUBLE_EQ(value(1, 9), 10.0 * 175);
}

// Ten years, one without its ledger and one with only the header, one of more movements than a read
// block with a zeroed one among them: a text filter every movement passes reads the texts of each
// and gives the same table and counts as no filter, which reads none.
TEST_F(StockVariationTest, AFilterEveryMovementPassesGivesTheTotalsOfNoFilter)
{
    for (int year = 2015; year <= 2024; ++year) {
        if (year == 2019)
            continue;  // no ledger
        std::vector<Move> moves;
        // 2020 gets a header-only ledger and 2022 one of 2,100 movements; the others get a few
        // dozen, such as 30 + 2015 % 7 = 36.
        const int count = year == 2020 ? 0 : year == 2022 ? 2100 : 30 + year % 7;
        for (int i = 0; i < count; ++i)
            moves.push_back({i % 5 == 0 ? 1 : 3, double(1 + i % 4), 10.0 + i % 3, 4, 1 + i % 28, 1 + i % 12});
        post(year, moves);
    }
    QString path;
    BuildStockLedgerFileName(2022, false, path);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(qint64(2048) * kStockMovementRecordSize));
        ASSERT_EQ(file.write(QByteArray(kStockMovementRecordSize, '\0')), kStockMovementRecordSize);
    }
    years(2015, 2024);
    std::vector<std::vector<double>> tables;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts;
    for (const bool filtered : {false, true}) {
        // Typing in a filter edit checks its box and emptying it clears the box again. All the
        // movements posted here are from MILANO, so the filter rejects none.
        form->FilterEdits[3]->setText(filtered ? QStringLiteral("MILANO") : QString());
        ASSERT_EQ(form->FilterBoxes[3]->isChecked(), filtered);
        analyse();
        std::vector<double> table;
        for (int year = 1; year <= 10; ++year)
            for (int month = 1; month <= 12; ++month)
                table.push_back(value(year, month));
        tables.push_back(table);
        // The table and the counters are overwritten by the next run, so both are copied after
        // each one.
        counts.emplace_back(VariationReadCount, VariationUsedCount);
    }
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_EQ(counts[0], counts[1]);
    // 2022 alone has 2,100 - 420 = 1,680 sales, less the zeroed one. Passing 1,500 rules out two
    // runs that agree only because both stopped early.
    EXPECT_GT(counts[0].second, 1500u);  // the sales, across the read blocks
    EXPECT_DOUBLE_EQ(value(5, 1) + value(6, 1), 0);  // the year without a ledger and the header-only one
}

TEST_F(StockVariationTest, MeasuresAndSides)
{
    // Sales of type 3 and a purchase of type 1 in February of both years.
    const std::vector<Move> moves = {{3, 2, 10, 4, 1, 2}, {3, 1, 20, 5, 1, 2}, {1, 5, 3, 2, 1, 2}};
    post(2023, moves);
    post(2024, moves);
    years(2023, 2024);
    struct Case {
        bool purchases;
        int measure;
        double expected;
    };
    // Sales: quantity 2 + 1 = 3, price 2 x 10 + 1 x 20 = 40, cost 2 x 4 + 1 x 5 = 13, profit 40 -
    // 13 = 27. Both sales are to the same party, yet the customer count is 2. The purchase gives 5
    // x 3 = 15 by price and 5 x 2 = 10 by cost.
    const Case cases[] = {
        {false, 0, 3},          // quantità
        {false, 1, 40},         // prezzo
        {false, 2, 13},         // costo
        {false, 3, 27},         // utile
        {false, 5, 2},          // n. clienti: one per movement
        {false, 6, 2},          // n. vendite
        {true, 1, 15},          // purchases with "prezzo": quantity by PnImporto
        {true, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure);
        click(c.purchases ? form->RadioButton2 : form->RadioButton1);
        form->RadioGroup1->setItemIndex(c.measure);
        analyse();
        EXPECT_DOUBLE_EQ(value(2, 2), c.expected);
    }
    // The side switch checks its own document boxes and names the counting measures.
    EXPECT_TRUE(form->TypeBoxes[0]->isChecked() && form->TypeBoxes[1]->isChecked() && form->TypeBoxes[2]->isChecked());
    EXPECT_FALSE(form->TypeBoxes[3]->isChecked() || form->TypeBoxes[4]->isChecked() || form->TypeBoxes[5]->isChecked());
    // The last case left the form on the purchases' side, so entry 6 now carries the purchases'
    // wording.
    EXPECT_EQ(form->RadioGroup1->items().value(6), "n. acquisti");
    EXPECT_EQ(form->windowTitle().left(18), "Analisi Variazione");

    // The mark-up: amounts against costs, " %" appended.
    click(form->RadioButton1);
    form->RadioGroup1->setItemIndex(4);
    analyse();
    // The mark-up needs amounts and costs side by side, so the costs are kept in a table of their
    // own: 2 x 4 + 1 x 5 = 13 for February of the second year.
    EXPECT_DOUBLE_EQ(VariationCostTable[2][2], 13);
    const QString markUp = cell(2, 2);
    EXPECT_TRUE(markUp.endsWith(" %")) << markUp.toStdString();
    EXPECT_EQ(cell(14, 0), "Ricarico Medio %");
    // A redraw by quarters and back starts again from the run's amounts.
    click(form->CheckBox_trim);
    click(form->CheckBox_trim);
    EXPECT_EQ(cell(2, 2), markUp);
}

TEST_F(StockVariationTest, CategoryListsAndNewOrHabitualCustomers)
{
    post(2023, {});
    // The amounts are powers of ten, so each total tells which movements passed: 101 can only be A
    // and C. A and B are habitual customers, C and D new ones.
    post(2024, {{3, 1, 1, 0, 1, 1, "A", 1}, {3, 1, 10, 0, 1, 1, "B", 11}, {3, 1, 100, 0, 1, 1, "C", 12, true},
                {3, 1, 1000, 0, 1, 1, "D", 0, true}});
    years(2023, 2024);
    VariationCategoryGroup& articles = form->Groups[3];
    struct Case {
        const char* list;
        bool different;
        int customers;  // ComboBox9: 0 nuovi, 1 abituali, 2 tutti
        double expected;
    };
    // "01 12" admits categories 1 and 12. Without the space, "0112" also admits 11, whose digits
    // stand across the two codes. Reversed, "01 12" leaves B and D, 10 + 1000. "00" finds the
    // category 0 of D, and a null list means all articles.
    const Case cases[] = {
        {"01 12", false, 2, 101},    {"0112", false, 2, 111},  {"01 12", true, 2, 1010},
        {"00", false, 2, 1000},      {nullptr, false, 1, 11},  {nullptr, false, 0, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        (c.list ? articles.listed : articles.all)->setChecked(true);
        articles.list->setText(QString::fromLatin1(c.list ? c.list : ""));
        articles.different->setChecked(c.different);
        form->ComboBox9->setCurrentIndex(c.customers);
        analyse();
        EXPECT_DOUBLE_EQ(value(2, 1), c.expected);
    }
    // The party categories follow the same rule.
    articles.all->setChecked(true);
    form->ComboBox9->setCurrentIndex(2);
    form->Groups[0].listed->setChecked(true);
    form->Groups[0].list->setText(QStringLiteral("11"));
    analyse();
    EXPECT_DOUBLE_EQ(value(2, 1), 10);
}

TEST_F(StockVariationTest, TextFiltersWithTheSharedOptions)
{
    post(2023, {});
    // Again each power of ten marks one party, so a total of 110 means ROSSINI and BIANCHI without
    // ROSSI.
    post(2024, {{3, 1, 1, 0, 1, 1, "ROSSI"}, {3, 1, 10, 0, 1, 1, "ROSSINI"}, {3, 1, 100, 0, 1, 1, "BIANCHI"}});
    years(2023, 2024);
    struct Case {
        int filter;
        const char* text;
        bool partial, contained, list, different;
        double expected;
    };
    // The first five cases try the options on the party: equal gives 1, contained or partial adds
    // ROSSINI for 11, a list gives 1 + 100 with VERDI matching nothing, and different turns the
    // exact match round. Fields shared by all the movements give 0 when reversed and 111 when not.
    const Case cases[] = {
        {2, "ROSSI", false, false, false, false, 1},
        {2, "ROSSI", false, true, false, false, 11},
        {2, "ROS", true, false, false, false, 11},
        {2, "ROSSI VERDI BIANCHI", false, false, true, false, 101},
        {2, "ROSSI", false, false, false, true, 110},
        {1, "VITE ROSSI", false, false, false, true, 110},
        {0, "ART1", false, false, false, true, 0},
        {3, "MILANO", false, false, false, true, 0},
        {4, "MI", false, false, false, true, 0},
        {5, "NORD", false, false, false, true, 0},
        {5, "NORD", false, false, false, false, 111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.filter));
        // Filters apply together, so an edit left filled from the previous case would narrow this
        // one as well.
        for (QLineEdit* edit : form->FilterEdits)
            edit->clear();
        form->FilterEdits[std::size_t(c.filter)]->setText(QString::fromLatin1(c.text));
        EXPECT_TRUE(form->FilterBoxes[std::size_t(c.filter)]->isChecked());
        form->CheckBox26->setChecked(c.partial);
        form->CheckBox27->setChecked(c.contained);
        form->CheckBox28->setChecked(c.list);
        form->CheckBoxDiverso->setChecked(c.different);
        analyse();
        EXPECT_DOUBLE_EQ(value(2, 1), c.expected);
    }
    form->FilterEdits[5]->clear();
    EXPECT_FALSE(form->FilterBoxes[5]->isChecked());
}

TEST_F(StockVariationTest, QuartersRedrawFromTheKeptTableButNotAfterTheMean)
{
    post(2023, {{3, 1, 10, 0, 1, 2}, {3, 1, 10, 0, 1, 5}});
    post(2024, {{3, 1, 30, 0, 1, 2}});
    years(2023, 2024);
    analyse();
    EXPECT_TRUE(VariationRedrawAllowed);
    // The ledgers go: a redraw that read again would find nothing.
    {
        // The guard lasts to the end of the block and covers both deletions.
        const PostingFileWritesOutsideTransaction testData("the test's ledgers taken away");
        DeleteStockLedgerFile(2023, false);
        DeleteStockLedgerFile(2024, false);
    }
    click(form->CheckBox_trim);
    // The heading, four quarters and the two closing rows, in place of the 15 rows of the monthly
    // view.
    EXPECT_EQ(form->JvSg->rowCount(), 7);
    EXPECT_EQ(cell(0, 0), "Trimestre");
    // February and May of 2023 fall in the first and second quarter, so both rows have a figure in
    // the column of the first year.
    EXPECT_FALSE(cell(1, 1).isEmpty());
    EXPECT_FALSE(cell(2, 1).isEmpty());
    EXPECT_EQ(cell(0, 3), "2024-2023");

    // Showing another tab ends the redraw.
    form->PageControl1->setCurrentWidget(form->TabSheet4);
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    // This click clears the quarters box. The grid keeps its 7 rows, where an allowed redraw would
    // have brought back the 15 of the monthly view.
    click(form->CheckBox_trim);
    EXPECT_EQ(form->JvSg->rowCount(), 7);

    // A run with the mean of the earlier years leaves no redraw.
    post(2022, {{3, 1, 10, 0, 1, 2}});
    post(2023, {{3, 1, 20, 0, 1, 2}});
    post(2024, {{3, 1, 30, 0, 1, 2}});
    years(2022, 2024);
    click(form->CheckBox_med);
    ASSERT_TRUE(form->CheckBox_med->isChecked());
    analyse();
    EXPECT_FALSE(VariationRedrawAllowed);
    // The mean covers the years before the last and stands between them and 2024, which moves the
    // difference to column 5, now taken against the mean.
    EXPECT_EQ(cell(0, 3), "Media (2022-2023)");
    EXPECT_EQ(cell(0, 5), "2024-Media");
}

TEST_F(StockVariationTest, SubPeriodIsComparedInsideTheYear2000)
{
    // The window runs from 1 to 29 February. The ledger of 2023 holds a 29 February that its year
    // does not have; placed in 2000, a leap year, the date is valid and its amount 1 is counted.
    // The amounts 10 and 100 fall just after and before the window.
    post(2023, {{3, 1, 1, 0, 29, 2}, {3, 1, 10, 0, 1, 3}, {3, 1, 100, 0, 15, 1}});
    post(2024, {{3, 1, 1000, 0, 29, 2}});
    years(2023, 2024);
    form->CheckBox_Per->setChecked(true);
    form->SpinEdit_g1->setValue(1);
    form->SpinEdit_m1->setValue(2);
    form->SpinEdit_g2->setValue(29);
    form->SpinEdit_m2->setValue(2);
    analyse();
    EXPECT_DOUBLE_EQ(value(1, 2), 1);
    EXPECT_DOUBLE_EQ(value(1, 3), 0);
    EXPECT_DOUBLE_EQ(value(1, 1), 0);
    EXPECT_DOUBLE_EQ(value(2, 2), 1000);
    EXPECT_TRUE(form->windowTitle().endsWith("dal 01/02/2023 al 29/02/2024")) << form->windowTitle().toStdString();
    // A window wrapping the year end admits nothing.
    form->SpinEdit_m1->setValue(12);
    // The window now runs from 1 December to 29 February. With both dates in the same year the
    // start lies after the end, so no date can be inside.
    analyse();
    EXPECT_EQ(VariationUsedCount, 0u);
    // A run that used no movement leaves the counter labels blank instead of showing zeros.
    EXPECT_TRUE(form->Label13->text().isEmpty());
    EXPECT_TRUE(form->Label4->text().isEmpty());
}

TEST_F(StockVariationTest, DivisorThatIsNotANumberDividesNothing)
{
    post(2023, {});
    post(2024, {{3, 1, 500, 0, 1, 1}});
    years(2023, 2024);
    form->CheckBox10->setChecked(true);
    form->Edit_Imp->setText(QStringLiteral("abc"));
    analyse();
    // The wrong divisor is reported once and the run goes on with undivided amounts, so 500 stays
    // 500. With 100 both the month and the year's total become 500 / 100 = 5.
    EXPECT_EQ(messages(), QStringList{"Valore numerico errato (abc)"});
    EXPECT_DOUBLE_EQ(value(2, 1), 500);
    form->Edit_Imp->setText(QStringLiteral("100"));
    analyse();
    EXPECT_DOUBLE_EQ(value(2, 1), 5);
    EXPECT_DOUBLE_EQ(value(2, kVariationTotalEntry), 5);
}

TEST_F(StockVariationTest, LastUsedParametersComeBackAtTheNextOpening)
{
    post(2020, {});
    post(2021, {});
    years(2020, 2021);
    click(form->RadioButton2);
    form->RadioGroup1->setItemIndex(2);
    form->CheckBox_trim->setChecked(true);
    form->CheckBox_vpa->setChecked(true);
    analyse();
    // The run itself stores the parameters, as 20 fields parted by bars: first the two years and
    // the measure, then flags written S or N. On the purchases' side fields 3 to 5 are off and 7
    // to 9 on.
    const QStringList fields = StockVariationLastUsed().split(u'|');
    ASSERT_EQ(fields.size(), 20);
    EXPECT_EQ(fields.mid(0, 3), (QStringList{"2020", "2021", "2"}));
    EXPECT_EQ(fields.mid(3, 3).join(""), "NNN");
    EXPECT_EQ(fields.mid(7, 3).join(""), "SSS");
    EXPECT_EQ(fields.value(12), "S");  // trimestre
    EXPECT_EQ(fields.value(15), "N");  // Vendite
    EXPECT_EQ(fields.value(17), "S");  // variation row

    // A second form takes the stored text in Prepare(), without any run of its own.
    StockVariationForm next;
    next.Prepare();
    EXPECT_EQ(next.SpinEdit_aa1->value(), 2020);
    EXPECT_EQ(next.SpinEdit_aa2->value(), 2021);
    EXPECT_EQ(next.RadioGroup1->itemIndex(), 2);
    EXPECT_TRUE(next.RadioButton2->isChecked());
    EXPECT_TRUE(next.TypeBoxes[1]->isChecked());
    EXPECT_FALSE(next.TypeBoxes[4]->isChecked());
    EXPECT_TRUE(next.CheckBox_trim->isChecked());
    EXPECT_TRUE(next.CheckBox_vpa->isChecked());

    // A period of one year, or over sixty, goes back to the last four years.
    for (const char* text : {"2021|2021|", "1900|2024|"}) {
        // The text ends after the two years, so Prepare() also meets one with far fewer than 20
        // fields. 2021-2021 is one year and 1900-2024 is 125; both give way to a period whose ends
        // differ by 3.
        StockVariationLastUsed() = QString::fromLatin1(text);
        StockVariationForm again;
        again.Prepare();
        EXPECT_EQ(again.SpinEdit_aa2->value() - again.SpinEdit_aa1->value(), 3) << text;
    }
}

TEST_F(StockVariationTest, ConfigurationFileHasItsLinesAndRestoresTheSide)
{
    const QString file = path("conf.~03");
    click(form->RadioButton2);
    form->RadioGroup1->setItemIndex(3);
    form->Edit2->setText(QStringLiteral("Titolo prova"));
    ASSERT_TRUE(form->SalvaIn(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines = QTextStream(&f).readAll().split(u'\n');
    f.close();
    // The newline after the last line makes split() return one empty piece more, which must go
    // before the lines are counted.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    ASSERT_EQ(lines.size(), 214);
    // The file has a fixed number of lines, each known by its position counted from 0, and closes
    // with this marker. Inserting a line would shift the meaning of those after it.
    EXPECT_EQ(lines[213], "ScNfilVx9Ukj");
    EXPECT_EQ(lines[81], "1");   // RadioButton2
    EXPECT_EQ(lines[82], "3");   // the measure
    EXPECT_EQ(lines[50], "Titolo prova");
    EXPECT_EQ(lines[90], "SSSSSSSSSSSSSSSSSSSS");
    for (int i = 93; i < 213; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << i;

    // The sales boxes written checked and the measure line out of range: the side switch and the
    // clamping decide.
    for (int i = 24; i <= 27; ++i)
        lines[i] = "1";
    // The measures run from 0 to 6, so 9 is brought down to 6.
    lines[82] = "9";
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
    f.write((lines.join(u'\n') + u'\n').toUtf8());
    f.close();

    StockVariationForm other;
    other.Prepare();
    // The new form must start on the sales' side, or the check after loading would pass without
    // any change.
    ASSERT_TRUE(other.RadioButton1->isChecked());
    ASSERT_TRUE(other.CaricaDa(file));
    EXPECT_TRUE(other.RadioButton2->isChecked());
    EXPECT_TRUE(other.TypeBoxes[0]->isChecked() && other.TypeBoxes[1]->isChecked() && other.TypeBoxes[2]->isChecked());
    EXPECT_FALSE(other.TypeBoxes[3]->isChecked() || other.TypeBoxes[4]->isChecked() || other.TypeBoxes[5]->isChecked());
    EXPECT_EQ(other.RadioGroup1->itemIndex(), 6);
    EXPECT_EQ(other.Edit2->text(), "Titolo prova");
    // The loaded settings no longer match the figures in the table, so a redraw has to wait for a
    // new run.
    EXPECT_FALSE(VariationRedrawAllowed);

    // A wrong number inside is reported once with the path.
    lines[83] = "duemila";
    lines[84] = "x";
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
    f.write((lines.join(u'\n') + u'\n').toUtf8());
    f.close();
    dialogs().Clear();
    // Both wrong lines are met in this one loading, but only one dialog may come of them.
    other.CaricaDa(file);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().first().contains("Dati numerici errati"));
}

TEST_F(StockVariationTest, PrintPreviewsTheGridUnderItsSlotAndTitle)
{
    post(2023, {{3, 1, 10, 0, 1, 2}});
    post(2024, {{3, 1, 20, 0, 1, 2}});
    years(2023, 2024);
    analyse();
    std::vector<GridPrintRequest> requests;
    // The hook keeps the request instead of opening the print dialog. It refers to the local
    // vector, so the default services are put back right after the click, before an assertion can
    // leave the test.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) { requests.push_back(request); };
    click(form->ButtonStampa);
    RestoreDefaultOutputServices();
    ASSERT_EQ(requests.size(), 1u);
    const GridPrintRequest& r = requests.front();
    EXPECT_EQ(r.grid, form->JvSg);
    EXPECT_EQ(r.settingsName.left(5), "Ds_35");
    EXPECT_EQ(r.title, GetPrintDatePrefix() + "Analisi " + form->Edit2->text());
    EXPECT_TRUE(form->Edit2->text().startsWith("Variazione  delle Vendite")) << form->Edit2->text().toStdString();
    // Last row and column count from 0: 15 rows, and columns for the label, two years, the
    // difference and the percentage.
    EXPECT_EQ(r.lastRow, 14);
    EXPECT_EQ(r.lastColumn, 4);
}

TEST_F(StockVariationTest, LookupsFillTheFilterEdits)
{
    // One article and one customer: each pick shows the search window, where the user takes the
    // element; the edit gets the field of the filter's role.
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}}, AArticoli78, QStringLiteral("ARTICOLI"));
    // Each role names the number of the field that holds it, counted from 1, and the lookup reads
    // the picked element through that number.
    ArticlesArchive->DAT.CorrCampiDef3[FieldRole::ArticleCode] = 1;
    ArticlesArchive->DAT.CorrCampiDef3[FieldRole::ArticleDescription] = 2;
    test::AppendTestElement(*ArticlesArchive, 1, test::MakeTestRecord(*ArticlesArchive, {{1, "A1"}, {2, "VITE"}}));
    CustomersArchive = test::MakeTestArchive({{"Nome", 20}, {"Citta", 20}}, AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->DAT.CorrCampiDef3[FieldRole::PartyName] = 1;
    CustomersArchive->DAT.CorrCampiDef3[FieldRole::PartyTown] = 2;
    test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "ROSSI"}, {2, "ROMA"}}));
    std::vector<test::SearchWindowSeen> picks;
    // The runner stands in for the modal loop: each search window is played by the script and its
    // result is handed back as if the user had closed it.
    InstallModalFormRunner([&picks](QDialog& dialog) {
        auto* window = dynamic_cast<TFormRicer*>(&dialog);
        EXPECT_NE(window, nullptr);
        // A dialog of another type is rejected at once, so the null pointer is never used and the
        // test can go on to report it.
        if (!window)
            return int(QDialog::Rejected);
        picks.emplace_back();
        test::PlaySearchWindow(*window, picks.back(), test::AllElements());
        return window->result();
    });
    // On the purchases' side too the name and the town come from the customers.
    click(form->RadioButton2);
    // The filter edits must be on the visible tab to receive the double clicks.
    form->PageControl1->setCurrentWidget(form->TabSheet4);
    form->FilterEdits[2]->setText(QStringLiteral("ROS"));
    // The four edits are opened in turn, so picks[f] belongs to filter f. The text already typed
    // in edit 2 is passed on as the window's preset text.
    for (int f = 0; f < 4; ++f)
        QTest::mouseDClick(form->FilterEdits[std::size_t(f)], Qt::LeftButton);
    // The runner refers to the local list of picks, so it is removed before the test can end.
    InstallModalFormRunner(nullptr);
    ASSERT_EQ(picks.size(), 4u);
    EXPECT_EQ(picks[0].archive, ArticlesArchive.get());
    EXPECT_EQ(picks[1].archive, ArticlesArchive.get());
    EXPECT_EQ(picks[2].archive, CustomersArchive.get());
    EXPECT_EQ(picks[2].presetText, "ROS");
    EXPECT_EQ(picks[3].archive, CustomersArchive.get());
    const QStringList chosen{"A1", "VITE", "ROSSI", "ROMA"};
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(form->FilterEdits[std::size_t(f)]->text(), chosen[f]);
        EXPECT_TRUE(form->FilterBoxes[std::size_t(f)]->isChecked());
    }
    // The archives are shared globals; freeing them keeps them out of the tests that follow.
    FreeArchiveDescriptor(ArticlesArchive);
    FreeArchiveDescriptor(CustomersArchive);
}

}  // namespace
}  // namespace zel
