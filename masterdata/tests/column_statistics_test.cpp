/*
 * Checks how a column of the search grid is summed up, in three steps. ComputeColumnFigures turns
 * the cells into count, minimum, maximum and sum; TFormArSomm shows those figures, with fewer rows
 * for texts; AnalyseSearchColumn joins the two for the field chosen in the search window. For a
 * text column the minimum carries the greatest length, and both the figures and the dialog rely on
 * that. The last fixture needs a search to have run first, since the figures come from the
 * elements it shows.
 */
#include "masterdata/column_statistics.h"

#include "archive/archive_model.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "masterdata/search_window.h"
#include "masterdata/tests/search_test_archive.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace zel {
namespace column_statistics_tests {

TEST(ColumnFigures, CountToTheLastFilledCellWithEmptyCellsAsZero)
{
    // Expected figures are in the order count, minimum, maximum, sum. In "prices" the last filled
    // cell is the third, so the count is 3 and the two trailing blanks are ignored, while the
    // blank between 10 and 20 counts as 0 and becomes the minimum. In "texts" the 12 is the length
    // of "Dadi esagona".
    const struct {
        const char* name;
        QStringList cells;
        bool numeric;
        ColumnFigures expected;
    } cases[] = {
        {"prices", {"10", "", "20", "", ""}, true, {3, 0, 20, 30}},
        {"empty column", {"", "", ""}, true, {0, 0, 0, 0}},
        {"no rows", {}, true, {0, 0, 0, 0}},
        // Minimum and maximum start from the first row: values beyond any fixed bound count.
        {"large", {"150000000", "200000000"}, true, {2, 150000000, 200000000, 350000000}},
        {"large negative", {"-100000000", "-300000000"}, true, {2, -300000000, -100000000, -400000000}},
        {"texts", {"Viti.", "", "Dadi esagona"}, false, {3, 12, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnFigures f = ComputeColumnFigures(c.cells, c.numeric, 2);
        EXPECT_EQ(f.count, c.expected.count);
        EXPECT_DOUBLE_EQ(f.minimum, c.expected.minimum);
        EXPECT_DOUBLE_EQ(f.maximum, c.expected.maximum);
        EXPECT_DOUBLE_EQ(f.sum, c.expected.sum);
    }
}

TEST(ColumnStatisticsDialog, NumbersShowFiveRowsTextsTwo)
{
    TFormArSomm form;
    // After the title come the number format, whether the column is numeric, then count, minimum,
    // maximum and sum. The mean is not passed: the form works it out as 30 / 3 = 10.
    form.ShowFigures(QStringLiteral("Analisi dati campo: Prezzo"), 2, true, 3, 0, 20, 30);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Analisi dati campo: Prezzo"));
    EXPECT_EQ(form.GroupResults->title(), QStringLiteral(" Risultati "));
    // The count is formatted with code 1 whatever the column's own format, and each value ends
    // with a blank.
    EXPECT_EQ(form.ValueCount->text(), FormatNumber(1, false, 3) + " ");
    EXPECT_EQ(form.LabelMinimum->text(), QStringLiteral("Minimo"));
    EXPECT_EQ(form.ValueMinimum->text(), FormatNumber(2, false, 0) + " ");
    EXPECT_EQ(form.ValueMaximum->text(), FormatNumber(2, false, 20) + " ");
    EXPECT_EQ(form.ValueMean->text(), FormatNumber(2, false, 10) + " ");
    EXPECT_EQ(form.ValueSum->text(), FormatNumber(2, false, 30) + " ");
    EXPECT_FALSE(form.LabelMean->isHidden());

    // The same form is used again on purpose: the rows shown for numbers have to be hidden, and
    // the minimum's row gets another label.
    form.ShowFigures(QStringLiteral("Analisi dati campo: Nome"), 30, false, 2, 12, 0, 0);
    EXPECT_EQ(form.LabelMinimum->text(), QStringLiteral("Lung. max"));
    EXPECT_EQ(form.ValueMinimum->text(), FormatNumber(30, false, 12) + " ");
    for (QLabel* hidden : {form.LabelMaximum, form.LabelMean, form.LabelSum, form.ValueMaximum, form.ValueMean,
                           form.ValueSum})
        EXPECT_TRUE(hidden->isHidden());

    // An empty column has no mean to divide.
    form.ShowFigures(QStringLiteral("x"), 2, true, 0, 0, 0, 0);
    EXPECT_EQ(form.ValueMean->text(), FormatNumber(2, false, 0) + " ");
}

class AnalyseColumnTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        test::BuildCustomers(CustomersArchive);
        // Gives the amount field format 2, the one the expected texts below are built with.
        CustomersArchive->DatiCampi[test::kAmount].ARRNM = 2;
        form().Engine.BindArchive(CustomersArchive.get());
        form().Engine.activeChoice = kActiveAll;
        form().ShowSearchState();
        form().ButtonShowAllClick();
        // Copies the dialog's texts into the fixture before the form goes away. A dialog that
        // never opens is accepted here, which the case with all fields needs.
        test::ScriptModalFormIfShown<TFormArSomm>([this](TFormArSomm& shown) {
            title = shown.windowTitle();
            figures = {shown.ValueCount->text(), shown.ValueMinimum->text(), shown.ValueMaximum->text(),
                       shown.ValueSum->text()};
            return QDialog::Accepted;
        });
    }

    TFormRicer& form() { return SearchForm(); }

    QString title;
    QStringList figures;
};

TEST_F(AnalyseColumnTest, TheChosenFieldsColumnIsSummarised)
{
    // The position in the box is the field number. The five amounts add up to 1345, with 5 and
    // 1000 as the extremes.
    form().FieldBox[0]->setCurrentIndex(test::kAmount);  // 90, 150, 100, 1000, 5
    AnalyseSearchColumn(form());
    EXPECT_EQ(title, QStringLiteral("Analisi dati campo: Importo"));
    EXPECT_EQ(figures, (QStringList{FormatNumber(1, false, 5) + " ", FormatNumber(2, false, 5) + " ",
                                    FormatNumber(2, false, 1000) + " ", FormatNumber(2, false, 1345) + " "}));

    form().FieldBox[0]->setCurrentIndex(test::kName);  // "Rossini", "Bianchi"
    AnalyseSearchColumn(form());
    EXPECT_EQ(title, QStringLiteral("Analisi dati campo: Nome"));
    // Index 1 is the minimum's label, which for a text column holds the greatest length: both
    // names have 7 letters.
    EXPECT_EQ(figures.at(1), FormatNumber(30, false, 7) + " ");

    // Cleared so that a title left by the previous call cannot be taken for a new dialog. "All
    // fields" names no single column, so nothing opens.
    title.clear();
    form().FieldBox[0]->setCurrentIndex(kAllFieldsChoice);
    AnalyseSearchColumn(form());
    EXPECT_TRUE(title.isEmpty());
}

}  // namespace column_statistics_tests
}  // namespace zel
