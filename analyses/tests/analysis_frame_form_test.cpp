// The analysis window that the grouping analyses share, driven by real clicks: the run over a
// window's movements by period, summing into the previous run, the period checks, the chart that
// the bar chart window opens, the sort and exclusion of later runs, and a saved configuration.

#include "analyses/analysis_frame_form.h"
#include "archive/file_dialogs.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/radio_group.h"
#include "core/window_positions.h"
#include "output/chart_windows.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace zel {
namespace analysis_frame_form_test {
namespace {

// One dated value of a test's data; the period test in ReadAnalysisData decides whether it reaches
// the table.
struct Movement {
    QDate date;
    double value;
};

// A window whose data are a list of dated values.
class MovementAnalysis : public AnalysisFrameForm {
public:
    // The default argument can call Options() because it is static, so no window needs to exist
    // yet.
    explicit MovementAnalysis(const AnalysisFrameOptions& options = Options()) : AnalysisFrameForm(options) {}
    // The settings id is also the extension of the files the configuration tests save, "prova.~06"
    // and "Vendite.~06".
    static AnalysisFrameOptions Options()
    {
        AnalysisFrameOptions o;
        o.settingsId = QStringLiteral("~06");
        o.printSlot = 12;
        return o;
    }
    // The run calls this to fetch its data. Each movement is put to the period by day, month and
    // year, and those it includes go to Tabulate, which adds them to the row of their period.
    void ReadAnalysisData(const AnalysisRunPeriod& period) override
    {
        // Counted before the loop, so it tells how many runs got as far as reading, even when no
        // movement falls in the period.
        ++reads;
        for (const Movement& m : movements)
            if (period.Includes(m.date.day(), m.date.month(), m.date.year()))
                Tabulate(m.date.day(), m.date.month(), m.date.year(), m.value);
    }
    QString MeasureName() const override { return QStringLiteral("Entrate"); }

    // Replaced between two runs by the summing and subtracting tests, so that the second run
    // brings in just the new values.
    std::vector<Movement> movements;
    int reads = 0;
};

// Builds a fresh window for each test inside the program folder fixture. The helpers set the
// controls, click as a user would and read the result grid back as text.
class AnalysisFrameFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // Done before the window is built, because a window takes over the shared settings in its
        // constructor.
        SetPersonalisationDefaults();
        form = std::make_unique<MovementAnalysis>();
        // The window has to be visible for the real clicks to reach its buttons.
        form->show();
    }
    void TearDown() override
    {
        // The window goes first, while the program folder set up by the base fixture is still in
        // place.
        form.reset();
        // Takes out the runner of a scripted modal form, so that a script cannot answer a window
        // opened by a later test.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Both days belong to the period: with 20 March to 10 May, movements on either of those dates
    // are counted.
    void period(QDate from, QDate to)
    {
        form->DateTimePicker1->setDate(from);
        form->DateTimePicker2->setDate(to);
    }
    // Chooses by caption. On a combo that is not editable, Qt ignores a text it does not find, so
    // a misspelt caption would leave the previous grouping chosen.
    void group(const QString& caption) { form->ComboBoxRaggr->setCurrentText(caption); }
    void run() { test::RealClick(form->ButtonElabora); }
    // Clicks a control that may lie on a tab page not in front. It climbs from the control to its
    // page, raises that page and then clicks.
    void click(QWidget* w)
    {
        QWidget* page = w->parentWidget();
        // A QTabWidget keeps its pages in an inner stacked widget, so the page is the ancestor
        // whose grandparent is PageControl1. For a control outside the tabs the climb ends near
        // the top of the window instead.
        while (page && page->parentWidget() && page->parentWidget()->parentWidget() != form->PageControl1)
            page = page->parentWidget();
        // indexOf gives -1 for a widget that is not a page, and the current page then stays as it
        // is.
        if (page && form->PageControl1->indexOf(page) >= 0)
            form->PageControl1->setCurrentWidget(page);
        test::RealClick(w);
    }

    // The first column of the data rows. Row 0 holds the captions and the last row the total, so
    // both are left out; a gap row gives an empty text. With a last row of 0 the list is empty.
    QStringList labels() const
    {
        QStringList texts;
        for (int r = 1; r < AnalysisGridLastRow(form->StringGrid1); ++r)
            texts << GridCellText(form->StringGrid1, r, 0);
        return texts;
    }
    // Covers the same rows as labels(), so entry i of both lists belongs to grid row i + 1.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 1; r < AnalysisGridLastRow(form->StringGrid1); ++r)
            texts << GridCellText(form->StringGrid1, r, c);
        return texts;
    }
    // The text the grid is expected to show for a value; the tests compare formatted texts, not
    // numbers.
    static QString amount(double v) { return FormatNumber(1, true, v); }

    std::unique_ptr<MovementAnalysis> form;
};

// Runs the same movements under four groupings. The rows differ but the total has to stay 60 in
// each.
TEST_F(AnalysisFrameFormTest, PeriodGroupingsFillTheRowsOfTheirPeriods)
{
    // The last movement falls one day after the period's end; if it were let in, the total would
    // be 159 instead of 60.
    form->movements = {{QDate(2024, 3, 20), 10}, {QDate(2024, 4, 2), 20}, {QDate(2024, 5, 10), 30},
                       {QDate(2024, 5, 11), 99}};
    struct Case {
        const char* grouping;
        QStringList labels;
    };
    // For "Quindicina", 20 March is in the second half (2.3.2024), 2 April in the first (1.4.2024)
    // and 10 May in the first (1.5.2024). The empty second half of April lies between data, so it
    // keeps a blank row.
    const Case cases[] = {
        {"Mese", {"Mar.2024", "Apr.2024", "Mag.2024"}},
        // The first half of March has no data: its slot is removed.
        {"Quindicina", {"2.3.2024", "1.4.2024", "", "1.5.2024"}},
        {"Totali x Mese", {"Marzo", "Aprile", "Maggio"}},
        {"Trimestre", {"1.2024", "2.2024"}},
    };
    period(QDate(2024, 3, 20), QDate(2024, 5, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouping);
        group(QString::fromLatin1(c.grouping));
        run();
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(GridCellText(form->StringGrid1, 0, 0), QString::fromLatin1(c.grouping));
        EXPECT_EQ(GridCellText(form->StringGrid1, 0, 1), QStringLiteral("Entrate"));
        // The total comes right after the data rows: row 4 for the three months, row 3 for the two
        // quarters.
        EXPECT_EQ(GridCellText(form->StringGrid1, labels().size() + 1, 1), amount(60));
    }
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisi dal 20/03/2024 al 10/05/2024"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheetRis);
    EXPECT_TRUE(dialogs().shown().empty());
}

// Empty periods before the first data are dropped, while those between data keep a blank row
// marked "No".
TEST_F(AnalysisFrameFormTest, MonthTotalsSumTheYearsAndAGapMonthKeepsABlankRow)
{
    form->movements = {{QDate(2022, 3, 1), 1}, {QDate(2023, 3, 1), 2}, {QDate(2024, 3, 1), 4},
                       {QDate(2024, 5, 1), 8}, {QDate(2023, 12, 31), 16}};
    period(QDate(2022, 1, 1), QDate(2024, 12, 31));
    group(QStringLiteral("Totali x Mese"));
    run();
    // January and February have no data and are cut off, so the list runs from March to December:
    // ten rows, three of them filled.
    EXPECT_EQ(labels(), (QStringList{"Marzo", "", "Maggio", "", "", "", "", "", "", "Dicembre"}));
    // March of the three years falls into one row: 1 + 2 + 4 = 7.
    EXPECT_EQ(column(1).at(0), amount(7));
    EXPECT_EQ(column(3).mid(0, 3), (QStringList{"Si", "No", "Si"}));

    // Months of one year: the empty April stays between March and May.
    period(QDate(2024, 3, 1), QDate(2024, 5, 31));
    group(QStringLiteral("Mese"));
    run();
    EXPECT_EQ(labels(), (QStringList{"Mar.2024", "", "Mag.2024"}));
    // The gap row shows an empty text, not a formatted zero.
    EXPECT_EQ(column(1), (QStringList{amount(4), "", amount(8)}));
    EXPECT_EQ(column(2).at(1), QString());
    EXPECT_EQ(column(3), (QStringList{"Si", "No", "Si"}));
}

// 17 March 2024 is a Sunday. The weekdays without data are removed, which moves "Dom" to row 1 and
// the total to row 2.
TEST_F(AnalysisFrameFormTest, ASundayAloneBecomesRowOneAndASameDayPeriodEndsAtRowTwo)
{
    form->movements = {{QDate(2024, 3, 17), 5}};
    period(QDate(2024, 3, 17), QDate(2024, 3, 17));
    group(QStringLiteral("gg Settimana"));
    run();
    EXPECT_EQ(labels(), (QStringList{"Dom"}));
    EXPECT_EQ(AnalysisGridLastRow(form->StringGrid1), 2);
    EXPECT_EQ(GridCellText(form->StringGrid1, 2, 0), QStringLiteral("-   Totale"));
}

// A summing run keeps the table it adds to, and with it the grouping of that table, whatever the
// combo says by then.
TEST_F(AnalysisFrameFormTest, SummingAddsIntoThePreviousRunEvenAfterTheGroupingChanged)
{
    form->movements = {{QDate(2024, 1, 10), 10}, {QDate(2024, 2, 10), 20}};
    period(QDate(2024, 1, 1), QDate(2024, 12, 31));
    group(QStringLiteral("Mese"));
    run();
    // The first run's movements are replaced, not extended; otherwise the second run would add
    // them a second time.
    form->movements = {{QDate(2024, 2, 15), 5}};
    form->CheckBoxSomma->setChecked(true);
    group(QStringLiteral("Anno"));
    run();
    EXPECT_EQ(labels(), (QStringList{"Gen.2024", "Feb.2024"}));
    // February becomes 20 + 5 = 25 and January keeps its 10, since the second run has nothing for
    // it.
    EXPECT_EQ(column(1), (QStringList{amount(10), amount(25)}));
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 0), QStringLiteral("Mese"));
    // Without the box the run starts afresh with the grouping chosen.
    form->CheckBoxSomma->setChecked(false);
    // Now the combo's "Anno" takes effect and the earlier 10 and 20 are gone, which leaves the
    // single 5 in the row of 2024.
    run();
    EXPECT_EQ(labels(), (QStringList{"2024"}));
    EXPECT_EQ(column(1), (QStringList{amount(5)}));
}

// Needs a window of its own, because the fixture's is built without withSubtract.
TEST_F(AnalysisFrameFormTest, SubtractingTakesTheNewRunFromThePreviousOne)
{
    AnalysisFrameOptions options = MovementAnalysis::Options();
    options.withSubtract = true;
    MovementAnalysis ledger(options);
    ledger.show();
    ledger.movements = {{QDate(2024, 1, 10), 10}, {QDate(2024, 2, 10), 20}};
    ledger.DateTimePicker1->setDate(QDate(2024, 1, 1));
    ledger.DateTimePicker2->setDate(QDate(2024, 12, 31));
    test::RealClick(ledger.ButtonElabora);
    ledger.movements = {{QDate(2024, 2, 12), 5}};
    ledger.CheckBoxSomma->setChecked(true);
    // Checked after CheckBoxSomma on purpose: checking this one has to clear the other.
    ledger.CheckBoxSottrai->setChecked(true);
    EXPECT_FALSE(ledger.CheckBoxSomma->isChecked());  // the two boxes exclude each other
    test::RealClick(ledger.ButtonElabora);
    // February is 20 - 5 = 15 in row 2, and the total in row 3 follows: 10 + 15 = 25.
    EXPECT_EQ(GridCellText(ledger.StringGrid1, 2, 1), amount(15));
    EXPECT_EQ(GridCellText(ledger.StringGrid1, 3, 1), amount(25));
}

// The count of reads shows which runs got past the period checks: it goes to 1 with the first run
// and must stay there.
TEST_F(AnalysisFrameFormTest, LongAndReversedPeriodsStopTheRunAndAHundredYearsReadsNothing)
{
    form->movements = {{QDate(2024, 1, 10), 10}};
    // Exactly 31 whole years pass without a question; the next period is one day longer and is
    // asked about.
    period(QDate(2000, 1, 1), QDate(2030, 12, 31));
    run();
    EXPECT_EQ(form->reads, 1);
    EXPECT_TRUE(dialogs().shown().empty());

    period(QDate(2000, 1, 1), QDate(2031, 1, 1));
    // Queued before the click, because the question opens and is answered within the run.
    dialogs().QueueAnswer(kAnswerNo);
    run();
    EXPECT_EQ(form->reads, 1);
    EXPECT_EQ(dialogs().shown().size(), 1u);

    // The first date is one day after the second. This is reported as an error, with no answer to
    // wait for.
    period(QDate(2024, 5, 2), QDate(2024, 5, 1));
    run();
    EXPECT_EQ(form->reads, 1);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Intervallo errato")));

    // More than 100 years: asked, then "data errata" after the table was emptied.
    period(QDate(1900, 1, 1), QDate(2024, 12, 31));
    // "Yes" gets past the question about long periods, so that the run reaches the later limit of
    // 100 years.
    dialogs().QueueAnswer(kAnswerYes);
    run();
    EXPECT_EQ(form->reads, 1);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("data errata")));
    // The emptied table still has one data row, blank and marked "No", so the list holds one empty
    // text instead of being empty.
    EXPECT_EQ(labels(), (QStringList{""}));
    EXPECT_EQ(column(3), (QStringList{"No"}));
}

// The movements sit on both sides of each edge: 14 March and 1 May are left out, 15 March and 30
// April are kept. That gives 2 for 2023 and 4 for 2024.
TEST_F(AnalysisFrameFormTest, ThePerYearWindowKeepsOnlyItsDaysOfEveryYear)
{
    form->movements = {{QDate(2023, 3, 14), 1}, {QDate(2023, 3, 15), 2}, {QDate(2024, 4, 30), 4}, {QDate(2024, 5, 1), 8}};
    period(QDate(2023, 1, 1), QDate(2024, 12, 31));
    group(QStringLiteral("Anno"));
    form->CheckBoxAnno->setChecked(true);
    // The year 2000 in these two dates plays no part: their day and month are applied to 2023 and
    // 2024 alike.
    form->DateTimePickerAnno1->setDate(QDate(2000, 3, 15));
    form->DateTimePickerAnno2->setDate(QDate(2000, 4, 30));
    run();
    EXPECT_EQ(column(1), (QStringList{amount(2), amount(4)}));
}

TEST_F(AnalysisFrameFormTest, TheBarChartWindowOpensOnTheRowsMarkedSi)
{
    form->movements = {{QDate(2024, 1, 10), 10}, {QDate(2024, 2, 10), 20}, {QDate(2024, 3, 10), 30}};
    period(QDate(2024, 1, 1), QDate(2024, 3, 31));
    // Makes the run write the title itself, from the measure's name, the grouping and the period.
    form->CheckBoxCrea->setChecked(true);
    run();
    EXPECT_EQ(form->EditTitolo->text(), QStringLiteral("Entrate x Mese dal 01/01/2024 al 31/03/2024"));
    // "No" by a double click on the second row's mark.
    form->PageControl1->setCurrentWidget(form->TabSheetRis);
    // The page with the grid was raised first, so that the cell has a real place on screen to
    // click. Model row 2 is February, as row 0 holds the captions.
    test::RealDoubleClick(form->StringGrid1->viewport(),
                          form->StringGrid1->visualRect(form->StringGrid1->model()->index(2, 3)).center());
    ASSERT_EQ(GridCellText(form->StringGrid1, 2, 3), QStringLiteral("No"));
    ChartData drawn;
    QString windowName;
    // The script stands in for the user while the chart window is open, so it must be set before
    // the click. It copies the name and data out for the checks that follow.
    test::ScriptModalForm<ChartWindow>([&](ChartWindow& chart) {
        windowName = chart.objectName();
        drawn = chart.data();
        return QDialog::Accepted;
    });
    test::RealClick(form->ChartButtons[0]);
    EXPECT_EQ(windowName, QStringLiteral("FormGbar"));
    EXPECT_EQ(drawn.title, QStringLiteral("Entrate x Mese dal 01/01/2024 al 31/03/2024"));
    // February, marked "No", is left out altogether; January and March become neighbouring points.
    ASSERT_EQ(drawn.points.size(), 2u);
    EXPECT_EQ(drawn.points[0].label, QStringLiteral("Gen.2024"));
    EXPECT_EQ(drawn.points[0].value, 10);
    EXPECT_EQ(drawn.points[1].label, QStringLiteral("Mar.2024"));
    EXPECT_EQ(drawn.points[1].value, 30);

    // The multiple chart of months cuts 12 points a series.
    const MultiSeriesChart* multi = nullptr;
    int firstSeriesPoints = 0;
    // The series is inspected while the window is open, and just its size is carried out of the
    // script.
    test::ScriptModalForm<ChartWindow>([&](ChartWindow& chart) {
        multi = &chart.multi();
        firstSeriesPoints = int(multi->series()[0].points.size());
        return QDialog::Accepted;
    });
    test::RealClick(form->ChartButtons[6]);
    // The series has all twelve places of a year although two rows are marked.
    EXPECT_EQ(firstSeriesPoints, 12);

    // Nothing marked: no chart window.
    for (int r = 1; r <= 3; ++r)
        SetGridCellText(form->StringGrid1, r, 3, QStringLiteral("No"));
    test::ExpectNoModalForm();
    test::RealClick(form->ChartButtons[0]);
}

// The values add up to 100, so each is also its own percentage: the threshold of 5 leaves out
// January's 2.
TEST_F(AnalysisFrameFormTest, LaterRunsAreSortedAndExcludedWhileTheirBoxesAreChecked)
{
    form->movements = {{QDate(2024, 1, 10), 2}, {QDate(2024, 2, 10), 50}, {QDate(2024, 3, 10), 48}};
    period(QDate(2024, 1, 1), QDate(2024, 3, 31));
    form->RadioGroupOrdina->setItemIndex(int(AnalysisSortKey::Value));
    // Unchecked means descending: 50, 48, 2.
    form->CheckBoxCrescente->setChecked(false);
    form->CheckBoxOrdinaSucc->setChecked(true);
    form->EditSoglia->setText(QStringLiteral("5"));
    form->CheckBoxEscludiSucc->setChecked(true);
    run();
    EXPECT_EQ(labels(), (QStringList{"Feb.2024", "Mar.2024", "Gen.2024"}));
    // The marks go with their rows: January, sorted to the end, carries the "No".
    EXPECT_EQ(column(3), (QStringList{"Si", "Si", "No"}));
    // "nessuno" by its button gives back the order of the fill.
    form->RadioGroupOrdina->setItemIndex(int(AnalysisSortKey::None));
    // Goes through click(), which raises the button's page if it is not the one in front.
    click(form->ButtonOrdina);
    EXPECT_EQ(labels(), (QStringList{"Gen.2024", "Feb.2024", "Mar.2024"}));
    // "Importi": the captions name the measure.
    form->RadioImporti->setChecked(true);
    EXPECT_EQ(form->GroupBoxEscludi->title(), QStringLiteral(" Escludere i risultati con \"Entrate\" minore di ... "));
    // Now compared with the amounts: 2 and 48 are below 49, and only February's 50 stays marked.
    form->EditSoglia->setText(QStringLiteral("49"));
    click(form->ButtonEscludi);
    EXPECT_EQ(column(3), (QStringList{"No", "Si", "No"}));
}

// Sets controls of several kinds to chosen values, saves them and loads the file into a second
// window.
TEST_F(AnalysisFrameFormTest, ASavedConfigurationReloadsIntoTheSameControlsWithoutARun)
{
    period(QDate(2023, 2, 3), QDate(2024, 6, 7));
    group(QStringLiteral("Trimestre"));
    form->CheckBoxAnno4->setChecked(false);
    form->EditTitolo->setText(QStringLiteral("Prova"));
    form->RadioGroupGrafico->setItemIndex(4);
    form->SpinEditMedia->setValue(7);
    form->RadioImporti->setChecked(true);
    form->EditDivisore->setText(QStringLiteral("1000"));
    const QString file = path("prova.~06");
    ASSERT_TRUE(form->SalvaIn(file));

    // The first window has neither run nor been closed by now, so it has not passed its values on
    // through the shared settings; they have to come from the file.
    auto other = std::make_unique<MovementAnalysis>();
    other->show();
    ASSERT_TRUE(other->CaricaDa(file));
    EXPECT_EQ(other->DateTimePicker1->date(), QDate(2023, 2, 3));
    EXPECT_EQ(other->DateTimePicker2->date(), QDate(2024, 6, 7));
    EXPECT_EQ(other->ComboBoxRaggr->currentText(), QStringLiteral("Trimestre"));
    EXPECT_FALSE(other->CheckBoxAnno4->isChecked());
    EXPECT_EQ(other->EditTitolo->text(), QStringLiteral("Prova"));
    EXPECT_EQ(other->RadioGroupGrafico->itemIndex(), 4);
    EXPECT_EQ(other->SpinEditMedia->value(), 7);
    EXPECT_TRUE(other->RadioImporti->isChecked());
    EXPECT_FALSE(other->RadioPerc->isChecked());
    EXPECT_EQ(other->EditDivisore->text(), QStringLiteral("1000"));
    // The handlers ran (the count spin shows for "media ..."), but no analysis.
    EXPECT_FALSE(other->SpinEditMedia->isHidden());
    EXPECT_EQ(other->reads, 0);
    // A last row of 0 means that loading filled no table.
    EXPECT_EQ(AnalysisGridLastRow(other->StringGrid1), 0);
}

// The size is kept on closing under the name "FormAnalisi", the key needed to read it back.
TEST_F(AnalysisFrameFormTest, ChiudiKeepsTheWindowsSizeForTheNextOpening)
{
    form->resize(1100, 700);
    test::RealClick(form->ButtonChiudi);
    EXPECT_FALSE(form->isVisible());
    int width = 0, height = 0, state = 0, left = 0, top = 0;
    ASSERT_TRUE(LoadWindowPosition(QStringLiteral("FormAnalisi"), width, height, state, left, top));
    // A larger width is accepted as well, since the window may not take exactly the size asked
    // for.
    EXPECT_GE(width, 1100);
}

// Saves through the name dialog, changes the controls, then loads by picking the name from the
// list. The window's id becomes the extension of the file in DataFolder.
TEST_F(AnalysisFrameFormTest, MemorizzaAndCaricaGoThroughTheConfigurationDialogWithTheWindowsId)
{
    form->EditTitolo->setText(QStringLiteral("Vendite"));
    form->CheckBoxSomma->setChecked(true);
    QString extension;
    test::ScriptModalForm<TFormScNfil>([&](TFormScNfil& chooser) {
        chooser.NameEdit->setText(QStringLiteral("Vendite"));
        chooser.ConfirmButtonClick();
        return chooser.result();
    });
    test::RealClick(form->ButtonMemorizza);
    ASSERT_TRUE(QFile::exists(DataFolder + QStringLiteral("Vendite.~06")));

    // Both controls are changed from what was saved, so that the checks after loading can succeed
    // through the file alone.
    form->EditTitolo->clear();
    form->CheckBoxSomma->setChecked(false);
    test::ScriptModalForm<TFormScNfil>([&](TFormScNfil& chooser) {
        chooser.FillList();
        const QList<QListWidgetItem*> found = chooser.NameList->findItems(QStringLiteral("Vendite"), Qt::MatchExactly);
        // With the name not in the list the dialog is cancelled; first() on an empty list would be
        // invalid, and the checks below then fail the test instead.
        if (found.isEmpty())
            return int(QDialog::Rejected);
        chooser.NameList->setCurrentItem(found.first());
        chooser.NameListClick();
        chooser.ConfirmButtonClick();
        return chooser.result();
    });
    test::RealClick(form->ButtonCarica);
    EXPECT_EQ(form->EditTitolo->text(), QStringLiteral("Vendite"));
    EXPECT_TRUE(form->CheckBoxSomma->isChecked());
    // Cancelled: nothing is loaded.
    form->EditTitolo->clear();
    test::ScriptModalForm<TFormScNfil>([](TFormScNfil&) { return QDialog::Rejected; });
    test::RealClick(form->ButtonCarica);
    EXPECT_TRUE(form->EditTitolo->text().isEmpty());
}

TEST_F(AnalysisFrameFormTest, ThePrintButtonHandsTheGridWithTheAnalysisTitle)
{
    form->movements = {{QDate(2024, 1, 10), 10}, {QDate(2024, 2, 10), 20}};
    period(QDate(2024, 1, 1), QDate(2024, 2, 28));
    run();
    // Typed after the run: the print takes the title from the edit at the moment of printing.
    form->EditTitolo->setText(QStringLiteral("Entrate"));
    GridPrintRequest seen;
    QStringList printed;
    // Replaces the print dialog, so the request can be examined without a printer. The cells are
    // read inside the hook, while the request's grid is at hand.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        seen = request;
        for (int r = request.firstRow; r <= request.lastRow; ++r)
            printed << GridCellText(request.grid, r, 0);
    };
    test::RealClick(form->ButtonStampa);
    // Put back before the checks, because the hook refers to local variables of this test.
    RestoreDefaultOutputServices();
    EXPECT_EQ(seen.title, GetPrintDatePrefix() + QStringLiteral("Analisi Entrate"));
    // The printed range takes in the caption row and the total, which labels() leaves out.
    EXPECT_EQ(printed, (QStringList{"Mese", "Gen.2024", "Feb.2024", "-   Totale"}));
    // Column 3, with the "Si" and "No" marks, is not printed.
    EXPECT_EQ(seen.lastColumn, 2);
}

TEST_F(AnalysisFrameFormTest, TheSharedSettingsAreStoredByEachRunAndShownByTheNextWindow)
{
    form->SpinEditLunghezza->setValue(22);
    form->CheckBoxDividi->setChecked(true);
    form->EditDivisore->setText(QStringLiteral("10"));
    form->movements = {{QDate(2024, 1, 10), 250}};
    period(QDate(2024, 1, 1), QDate(2024, 1, 31));
    run();
    // 250 divided by 10.
    EXPECT_EQ(column(1), (QStringList{amount(25)}));
    // Built while the first window is still open: its run alone has stored the settings.
    MovementAnalysis next;
    EXPECT_EQ(next.SpinEditLunghezza->value(), 22);
    EXPECT_TRUE(next.CheckBoxDividi->isChecked());
    EXPECT_EQ(next.EditDivisore->text(), FormatNumber(10, true, 10));

    // Closing stores them too, and the next opening proposes the last run's period.
    static AnalysisLastPeriod memory;
    next.UsePeriodMemory(&memory, QDate(2024, 1, 1), QDate(2024, 12, 31));
    // The memory holds no period yet, so the dates passed as defaults are proposed.
    EXPECT_EQ(next.DateTimePicker1->date(), QDate(2024, 1, 1));
    // The changes are made while the window is open and no run follows. They are stored although
    // the window ends with Rejected.
    test::ScriptModalForm<MovementAnalysis>([](MovementAnalysis& shown) {
        shown.SpinEditLunghezza->setValue(9);
        shown.DateTimePicker1->setDate(QDate(2023, 5, 1));
        return QDialog::Rejected;
    });
    ShowAnalysisForm(next);
    EXPECT_EQ(LoadAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments).labelLength, 9);
    MovementAnalysis third;
    // The same defaults are passed again, but the remembered start of 1 May 2023 takes precedence.
    third.UsePeriodMemory(&memory, QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_EQ(third.DateTimePicker1->date(), QDate(2023, 5, 1));
}

// Each text is tried in both edits: a number is rewritten in its format, a zero becomes blank, and
// "12,5" is read with the comma as decimal sign.
TEST_F(AnalysisFrameFormTest, TheDivisorAndTheThresholdAreWrittenAgainAsNumbersOnLeaving)
{
    struct Case {
        const char* typed;
        QString shown;
        bool error;
    };
    const Case cases[] = {{"1000", FormatNumber(17, true, 1000), false},
                          {"0", QString(), false},
                          {"12,5", FormatNumber(17, true, 12.5), false},
                          {"abc", QStringLiteral("abc"), true}};
    for (QLineEdit* edit : {form->EditDivisore, form->EditSoglia})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            // The list of shown dialogs grows through the whole test, so a valid text is checked
            // against the count taken just before it.
            const std::size_t shown = dialogs().shown().size();
            edit->setText(QString::fromLatin1(c.typed));
            // Raised directly, in place of moving the focus out of the edit.
            emit edit->editingFinished();
            EXPECT_EQ(edit->text(), c.shown);
            if (!c.error) {
                EXPECT_EQ(dialogs().shown().size(), shown);
            }
        }
    // A text that is no number stays as typed, with the error.
    ASSERT_FALSE(dialogs().shown().empty());
    // Covers both edits at once: whatever was shown during the test must be the error about
    // numeric data.
    for (const auto& d : dialogs().shown())
        EXPECT_TRUE(d.request.text.contains(QStringLiteral("dati numerici errati")));
}

}  // namespace
}  // namespace analysis_frame_form_test
}  // namespace zel
