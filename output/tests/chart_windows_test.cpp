// The chart data file and the chart windows: reading the pairs, the series cut out of a grouped
// file, the ten series of the multi-series windows, colours, gradients, marks and the saved files.

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/window_colours.h"
#include "output/chart_data.h"
#include "output/chart_windows.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

namespace zel {
namespace chart_windows_test {
namespace {

// Gives each test a program folder and default settings to start from. The chart windows read
// their data from the chart temp file, so a test first writes that file and then loads or opens
// the window.
class ChartWindowsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetPersonalisationDefaults();
        // The platform's file dialogs, which the tests answer through their chooser.
        PersonalisationFlag(381) = true;
    }
    void TearDown() override
    {
        // The form runner and the file chooser are installed globally and may hold references to a
        // test's local variables, so they are taken out before the base class finishes.
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Overwrites the whole file, so each call replaces the earlier data. The file is closed when
    // the function returns, which makes the bytes available to the reader that follows.
    static void writeChart(const QByteArray& bytes, const QString& file = GetChartTempFileName())
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Builds a title line and then two lines per point, the label with its series name after a
    // dot, and the value. pairs(2, "2023") gives Vendite, M1.2023, 1, M2.2023, 2, each ended by CR
    // LF.
    static QByteArray pairs(int count, const char* series)
    {
        QByteArray bytes = "Vendite\r\n";
        for (int i = 1; i <= count; ++i)
            bytes += QByteArray("M") + QByteArray::number(i) + "." + series + "\r\n" + QByteArray::number(i) + "\r\n";
        return bytes;
    }
};

TEST_F(ChartWindowsTest, TheFileGivesTitleAndPairsWithZeroForWhatIsNoNumber)
{
    struct Case {
        QByteArray file;
        QString title;
        std::vector<std::pair<QString, double>> points;
    };
    // In order: a title without points; a value that is no number and one that is missing, both
    // read as 0; trailing blank lines, which add no point; blank lines before labels and a last
    // line without its line end; and a byte above 127, read as Latin-1.
    const Case cases[] = {
        {"Solo titolo\r\n", "Solo titolo", {}},
        {"T\r\nA\r\n12\r\nB\r\nxyz\r\nC\r\n", "T", {{"A", 12}, {"B", 0}, {"C", 0}}},
        {"T\r\nA\r\n-3\r\n\r\n\r\n  \r\n", "T", {{"A", -3}}},
        {"T\r\n\r\nA\r\n2\r\n\r\nB\r\n4", "T", {{"A", 2}, {"B", 4}}},
        {"T\r\nCitt\xe0\r\n1\r\n", "T", {{QStringLiteral("Citt\u00e0"), 1}}},
    };
    for (const Case& c : cases) {
        writeChart(c.file);
        const ChartData data = ReadChartDataFile(GetChartTempFileName());
        EXPECT_TRUE(data.opened);
        EXPECT_EQ(data.title, c.title);
        // Stops the test on a different count, since the loop below indexes both lists together.
        ASSERT_EQ(data.points.size(), c.points.size()) << c.file.toStdString();
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(data.points[i].label, c.points[i].first);
            EXPECT_DOUBLE_EQ(data.points[i].value, c.points[i].second);
        }
    }
    // A missing file is told apart from one that merely holds no points: only the missing one
    // reports opened as false.
    EXPECT_FALSE(ReadChartDataFile(path("manca.Tmp")).opened);
}

TEST_F(ChartWindowsTest, GroupedFileGivesOneSeriesPerGroupAndTheTenthWraps)
{
    // Thirty pairs in groups of 12 make series of 12, 12 and 6 points, so the last index is 2. Its
    // sixth point is M30, and the remaining six places are filled with "*" and 0 to reach the
    // group size.
    writeChart(pairs(30, "2023"));
    MultiSeriesChart chart(100);
    chart.Reset();
    chart.Load(ReadChartDataFile(GetChartTempFileName()), true, 12);
    EXPECT_EQ(chart.chartTitle(), QStringLiteral("Vendite"));
    EXPECT_EQ(chart.currentIndex(), 2);
    const auto& s = chart.series();
    EXPECT_EQ(s[0].title, QStringLiteral("2023"));
    EXPECT_EQ(s[0].points.size(), 12u);
    EXPECT_EQ(s[0].points[0].label, QStringLiteral("M1"));
    ASSERT_EQ(s[2].points.size(), 12u);
    EXPECT_EQ(s[2].points[5].label, QStringLiteral("M30"));
    for (std::size_t i = 6; i < 12; ++i) {
        EXPECT_EQ(s[2].points[i].label, QStringLiteral("*"));
        EXPECT_EQ(s[2].points[i].value, 0);
    }
    // A series that received no data keeps the placeholder title "-".
    EXPECT_EQ(s[3].title, QStringLiteral("-"));

    // Data sets added one by one: the eleventh replaces series 1.
    chart.Reset();
    // With a group size of 0 each file is one whole series named after its title. There are ten
    // places, so load 11 lands on index 0 again, while index 1 still holds load 2. The chart title
    // stays that of the first load, the only one passed true.
    for (int load = 1; load <= 11; ++load) {
        writeChart(QByteArray("Anno ") + QByteArray::number(load) + "\r\nA\r\n" + QByteArray::number(load) + "\r\n");
        chart.Load(ReadChartDataFile(GetChartTempFileName()), load == 1, 0);
    }
    EXPECT_EQ(chart.currentIndex(), 0);
    EXPECT_EQ(chart.series()[0].title, QStringLiteral("Anno 11"));
    EXPECT_EQ(chart.series()[0].points[0].value, 11);
    EXPECT_EQ(chart.series()[1].title, QStringLiteral("Anno 2"));
    EXPECT_EQ(chart.chartTitle(), QStringLiteral("Anno 1"));

    // Built with 10, this chart is expected to keep just the first ten characters of "Fatturato
    // 2023" as the series title, the blank included. The single pair is padded to the group size
    // of 2 with a "*" point.
    MultiSeriesChart lines(10);
    writeChart("T\r\nGennaio.Fatturato 2023\r\n5\r\n");
    lines.Reset();
    lines.Load(ReadChartDataFile(GetChartTempFileName()), true, 2);
    EXPECT_EQ(lines.series()[0].title, QStringLiteral("Fatturato "));
    EXPECT_EQ(lines.series()[0].points[1].label, QStringLiteral("*"));
}

TEST_F(ChartWindowsTest, BarsTakeColoursAndAGradientUnlessAValueIsNegative)
{
    writeChart("Vendite\r\nGennaio\r\n10\r\nFebbraio\r\n30\r\n");
    TFormGbar bar;
    bar.LoadChartData();
    EXPECT_EQ(bar.chartTitle(), QStringLiteral("Vendite"));
    EXPECT_TRUE(bar.gradientBars());
    ASSERT_EQ(bar.pointColours().size(), 2u);
    EXPECT_NE(bar.pointColours()[0], bar.pointColours()[1]);
    // The shared cycle goes on from one chart to the next.
    const int next = NextChartSeriesColor();
    bar.LoadChartData();
    EXPECT_NE(bar.pointColours()[0], next);

    bar.CheckBoxColori->setChecked(false);
    // Setting a check box from code sends no clicked signal, so the handler is called by hand here
    // and for the radio buttons below.
    bar.ColoriClick();
    EXPECT_EQ(bar.pointColours(), (std::vector<int>{255, 255}));

    bar.RadioPerc->setChecked(true);
    bar.MarkModeClick();
    // Percentages are shares of the sum of the values: 10 of 40 is 25 %, 30 of 40 is 75 %.
    EXPECT_EQ(bar.markTexts(), (QStringList{"25 %", "75 %"}));
    bar.RadioTitolo->setChecked(true);
    bar.MarkModeClick();
    EXPECT_EQ(bar.markTexts(), (QStringList{"Gennaio", "Febbraio"}));

    // One value below zero is enough to turn the gradient off. The line window below loads this
    // same file.
    writeChart("Saldi\r\nA\r\n10\r\nB\r\n-1\r\n");
    bar.LoadChartData();
    EXPECT_FALSE(bar.gradientBars());

    // The flat line is wider than the one drawn for the 3-D view.
    TFormGlin line;
    line.LoadChartData();
    EXPECT_EQ(line.lineWidth(), 1);
    line.CheckBox3D->setChecked(false);
    EXPECT_EQ(line.lineWidth(), 3);
}

// The value axis writes its figures the Italian way.
TEST_F(ChartWindowsTest, AxisFiguresHaveTheDecimalComma)
{
    // The value 1,5 is itself written with a comma. The window must be shown and its events
    // processed before the axis labels exist as text items in the scene.
    writeChart("Vendite\r\nGennaio\r\n1,5\r\nFebbraio\r\n3\r\n");
    TFormGbar bar;
    bar.LoadChartData();
    bar.resize(800, 600);
    bar.show();
    QApplication::processEvents();
    QStringList figures;
    auto* view = bar.findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            figures << text->toPlainText();
    const QStringList withPoint = figures.filter(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d+$")));
    const QStringList withComma = figures.filter(QRegularExpression(QStringLiteral("^-?\\d+,\\d+$")));
    EXPECT_TRUE(withPoint.isEmpty()) << withPoint.join(" | ").toStdString();
    // Requires at least one figure with decimals; with whole numbers alone on the axis the check
    // for points would pass without proving anything.
    EXPECT_FALSE(withComma.isEmpty()) << figures.join(" | ").toStdString();
}

TEST_F(ChartWindowsTest, BarWindowSavesDataAndPictureAndReloadsTheData)
{
    writeChart("Vendite\r\nGennaio\r\n10\r\nFebbraio\r\n30\r\n");
    const QString das = path("vendite.das");
    const QString bmp = path("vendite.bmp");
    QString answer;
    // One chooser answers the save, picture and open dialogs alike; it reads the variable at the
    // time of the call, so the script sets the path just before each click.
    InstallFileDialogChooser([&answer](const FileDialogRequest&) -> std::optional<QString> { return answer; });
    // Set before the window opens, because the script checks that the boxes start from these
    // settings: marks off, and mode 2 as the title button.
    ChartMarksVisible() = false;
    ChartMarksMode() = 2;
    bool shown = false;
    test::ScriptModalForm<TFormGbar>([&](TFormGbar& form) {
        shown = true;
        form.show();
        EXPECT_FALSE(form.CheckBoxEtichette->isChecked());
        EXPECT_TRUE(form.RadioTitolo->isChecked());
        answer = das;
        test::RealClick(form.BitBtnSalva);
        answer = bmp;
        test::RealClick(form.BitBtnImmagine);
        // Replaces the temp file with other data, so that finding "Vendite" again proves the title
        // came from the saved file.
        writeChart("Altro\r\nX\r\n1\r\n");
        answer = das;
        test::RealClick(form.BitBtnApri);
        EXPECT_EQ(form.chartTitle(), QStringLiteral("Vendite"));
        EXPECT_EQ(form.data().points.size(), 2u);
        form.CheckBoxEtichette->setChecked(true);
        return int(QDialog::Accepted);
    });
    ShowBarChart();
    EXPECT_TRUE(shown);
    // The box ticked in the script is expected back in the shared setting once the window has
    // closed.
    EXPECT_TRUE(ChartMarksVisible());
    QFile saved(das);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file has the same layout as the input, byte for byte, which is what lets it be
    // opened again.
    EXPECT_EQ(saved.readAll(), QByteArray("Vendite\r\nGennaio\r\n10\r\nFebbraio\r\n30\r\n"));
    QImage picture;
    EXPECT_TRUE(picture.load(bmp, "BMP"));
    EXPECT_GT(picture.width(), 0);
}

TEST_F(ChartWindowsTest, MultiSeriesWindowAddsDataSetsAndStartsAgainAfterAzzera)
{
    writeChart(pairs(4, "2023"));
    const QString added = path("altro.das");
    writeChart(pairs(2, "2024"), added);
    InstallFileDialogChooser([added](const FileDialogRequest&) -> std::optional<QString> { return added; });
    TFormGtot form;
    form.AzzeraClick();
    // Four pairs in groups of 2 fill the indexes 0 and 1. The file added afterwards goes in whole
    // as index 2, under its own title line instead of the name after the dot.
    form.LoadNextSeries(true, 2);
    EXPECT_EQ(form.multi().currentIndex(), 1);
    form.AggiungiClick();
    EXPECT_EQ(form.multi().currentIndex(), 2);
    EXPECT_EQ(form.multi().series()[2].title, QStringLiteral("Vendite"));
    form.AzzeraClick();
    // After a reset the index is -1, so the next data set goes to index 0.
    EXPECT_EQ(form.multi().currentIndex(), -1);
    EXPECT_EQ(form.multi().series()[0].title, QStringLiteral("-"));
}

}  // namespace
}  // namespace chart_windows_test
}  // namespace zel
