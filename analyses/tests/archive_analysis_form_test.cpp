// The master-data analysis over a small in-memory archive: groups by the whole field, its first
// characters or a range of them, counts and sums with exact shares, the grid's size, lookup-table
// comments, charts that run the analysis first, the print, the saved configuration and the opening.

#include "analyses/analysis_forms.h"
#include "analyses/archive_analysis_form.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "masterdata/tests/search_window_script.h"
#include "output/chart_windows.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace zel {
namespace archive_analysis_form_test {
namespace {

// Drives the master-data analysis window through its own controls, over archives built in memory.
// A test normally fills the archive, opens the form on it, chooses a field and clicks the button;
// the analysis groups the chosen elements, keeps totals and marks in the elements themselves, and
// writes the grid from which the results are read. The form works on the archive through a plain
// pointer, so the archive has to exist first and be released last. Search, chart and print windows
// are replaced by scripts installed before the click that opens them.
enum Field { Nome = 1, Citta = 2, Importo = 3, Tipo = 4 };

// The record editor shows the fields in their own order.
void OrderFields(RecArchivio& archive)
{
    // The field lists offer only as many fields as this count. With position and field number
    // equal, list index and field differ by exactly one, which the fixture's helpers rely on.
    archive.AritaAtt2_0Ana1Ric[kRecordWindowMode] = archive.Arita;
    for (int p = 1; p <= archive.Arita; ++p)
        archive.DatiCampi[std::size_t(p)].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode] = p;
}

ArchiveDescriptor MakeArchive(int extraFields = 0)
{
    // The descriptor owns the record and is returned to the caller, who keeps it alive for as long
    // as a form uses it.
    ArchiveDescriptor archive = test::MakeTestArchive(
        {{"Nome", 20}, {"Citta", 15}, {"Importo", 10}, {"Tipo", 5}}, AClienti7, QStringLiteral("CLIENTI"));
    for (int i = 0; i < extraFields; ++i) {
        // Fields are numbered from 1, so raising the count first gives the number of the new one:
        // 5 for the first extra field.
        INF_CAMPI& field = archive->DatiCampi[std::size_t(++archive->Arita)];
        field.NomeCampo = QStringLiteral("Extra%1").arg(i + 1);
        // The four basic fields occupy 20 + 15 + 10 + 5 = 50 characters, so the extra ones start
        // at 51, 61 and so on.
        field.InizioCampo = 51 + 10 * i;
        field.LunghCampo = 10;
    }
    // Ordering comes after the extra fields, or they would be left out of the lists.
    OrderFields(*archive);
    return archive;
}

// Owns the archive and the form under test and offers short steps to fill, open, choose, run and
// read. Global hooks changed by a test are put back in the tear-down.
class ArchiveAnalysisFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetPersonalisationDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        // The root folder is a global that needs its final slash; lookup tables written by a test
        // below this folder are found through it.
        ArchiveRootFolder = path("Dati/Archivi/");
        archive = MakeArchive();
    }
    void TearDown() override
    {
        // The form goes before the archive it points to.
        form.reset();
        // Installed runners and services may hold references to a test's local variables, which no
        // longer exist at this point.
        InstallModalFormRunner(nullptr);
        RestoreDefaultMasterDataServices();
        RestoreDefaultOutputServices();
        archive.reset();
        test::ProgramFolderTest::TearDown();
    }

    // Elements with the city, amount and type given, all chosen; the cursor on the first.
    void elements(const std::vector<std::array<const char*, 3>>& rows)
    {
        // Codes run from 1 and also make the names N1, N2 and so on, so the name differs in each
        // element even where the other fields repeat.
        int code = 0;
        for (const auto& r : rows) {
            ELEM* e = test::AppendTestElement(
                *archive, ++code,
                test::MakeTestRecord(*archive, {{Nome, QStringLiteral("N%1").arg(code)},
                                                {Citta, QString::fromUtf8(r[0])},
                                                {Importo, QString::fromUtf8(r[1])},
                                                {Tipo, QString::fromUtf8(r[2])}}));
            // The analysis works on chosen elements, so each one is marked here as the search
            // window would do it.
            e->ValidoSel = true;
        }
        archive->PElemtr = archive->PE();
    }
    void open()
    {
        form = std::make_unique<ArchiveAnalysisForm>(archive.get());
        form->show();
    }
    // Fields count from 1 and list entries from 0. The subtraction holds only while the editor
    // order is the plain one.
    void chooseField(Field f) { form->ComboBoxCampo->setCurrentIndex(f - 1); }
    void sumField(Field f)
    {
        // The list of fields to sum is hidden while counting, so the mode is switched before the
        // choice is made.
        form->RadioButtonSomma->setChecked(true);
        form->ComboBoxSomma->setCurrentIndex(f - 1);
    }
    void run() { test::RealClick(form->ButtonElabora); }

    QStringList column(int c, bool trimmed = true) const
    {
        QStringList texts;
        // Row 0 is the heading and the last row the total, so both are left out. Untrimmed texts
        // are for tests that check the padding inside labels.
        for (int r = 1; r < AnalysisGridLastRow(form->StringGrid1); ++r) {
            const QString text = GridCellText(form->StringGrid1, r, c);
            texts << (trimmed ? text.trimmed() : text);
        }
        return texts;
    }
    QString totalCell(int c) const
    {
        return GridCellText(form->StringGrid1, AnalysisGridLastRow(form->StringGrid1), c);
    }
    // Expected texts come from the program's own formatter, so they follow its number format
    // instead of repeating it here.
    static QString whole(double v) { return FormatNumber(1, true, v); }
    static QString percent(double v) { return FormatNumber(PercentMinusFormatCode, true, v); }

    // Declared before the form, so that it is also destroyed after it.
    ArchiveDescriptor archive;
    std::unique_ptr<ArchiveAnalysisForm> form;
};

TEST_F(ArchiveAnalysisFormTest, TheFieldListsFollowTheRecordEditorsOrder)
{
    // Position 1 shows field 2, position 2 field 1; fields 3 and 4 are not active.
    archive->AritaAtt2_0Ana1Ric[kRecordWindowMode] = 2;
    archive->DatiCampi[1].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode] = 2;
    archive->DatiCampi[2].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode] = 1;
    EXPECT_EQ(ArchiveFieldListItems(archive.get()), (QStringList{"01  Citta", "02  Nome"}));
    struct Case {
        const char* item;
        int field;
    };
    // The number is a position in the list, not a field: "01" leads to field 2. Position 3 is past
    // the two active ones and gives 0, the same answer as for an empty text or position 0.
    const Case cases[] = {{"01  Citta", 2}, {"02  Nome", 1}, {"03  Importo", 0}, {"", 0}, {"00  X", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FieldNumberFromListItem(archive.get(), QString::fromUtf8(c.item)), c.field) << c.item;
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ArchiveAnalysisFormTest, KeysIgnoreCaseAndBlanksAndTakeTheChosenPartOfTheField)
{
    struct Case {
        const char* name;
        ArchiveKeyPart part;
        int first, from, to;
        std::vector<const char*> towns;
        QStringList labels;
        QStringList counts;
    };
    // With the first two characters, "Milano" and "Mi" share the key MI. Characters 2 to 3 of
    // "Xil" and "yIL" are both IL, while "Zo" gives O. A range from 3 to 2 takes no characters, so
    // all elements fall into one group. The label is the whole field of the group's first element.
    const Case cases[] = {
        {"whole", ArchiveKeyPart::Whole, 0, 0, 0, {"Milano", " milano", "MILANO  ", "Roma"}, {"Milano", "Roma"},
         {whole(3), whole(1)}},
        {"first two", ArchiveKeyPart::FirstCharacters, 2, 0, 0, {"Milano", "Roma", "Mi"}, {"Milano", "Roma"},
         {whole(2), whole(1)}},
        {"range", ArchiveKeyPart::Range, 0, 2, 3, {"Xil", "Zo", "yIL"}, {"Xil", "Zo"}, {whole(2), whole(1)}},
        {"reversed range", ArchiveKeyPart::Range, 0, 3, 2, {"Xil", "Zo"}, {"Xil"}, {whole(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive = MakeArchive();
        std::vector<std::array<const char*, 3>> rows;
        for (const char* town : c.towns)
            rows.push_back({town, "", ""});
        elements(rows);
        open();
        chooseField(Citta);
        // The enumeration follows the order of the radio buttons.
        form->RadioGroupParte->setItemIndex(int(c.part));
        form->SpinEditPrimi->setValue(c.first);
        form->SpinEditDa->setValue(c.from);
        form->SpinEditA->setValue(c.to);
        run();
        EXPECT_EQ(column(0), c.labels);
        EXPECT_EQ(column(1), c.counts);
        EXPECT_EQ(column(3), QStringList(c.labels.size(), QStringLiteral("Si")));
        // Every element falls into some group, so the counts add up to the number of elements.
        EXPECT_EQ(totalCell(1), whole(double(c.towns.size())));
        EXPECT_EQ(GridCellText(form->StringGrid1, 0, 0), QStringLiteral("Analisi campo: Citta"));
        EXPECT_EQ(GridCellText(form->StringGrid1, 0, 1), QStringLiteral("Numero"));
        EXPECT_EQ(form->EditTitolo->text(), QStringLiteral("Analisi campo: Citta"));
    }
    // The ignore-case box changes nothing: keys are compared in upper case.
    form->CheckBoxMaiuscole->setChecked(true);
    run();
    // The form of the last case is still open, so its reversed range gives the single group again.
    EXPECT_EQ(column(0), (QStringList{"Xil"}));
}

TEST_F(ArchiveAnalysisFormTest, SumsShowWholeUnitsWithExactSharesAndABlankZeroGroupIsNotCharted)
{
    // A adds up to 12.5 + 7.5 = 20, B to 3.4 + 3.4 = 6.8 and the element without a city to 0, in
    // all 26.8.
    elements({{"A", "12,5", ""}, {"B", "3,4", ""}, {"A", "7,5", ""}, {"", "", ""}, {"B", "3,4", ""}});
    open();
    chooseField(Citta);
    sumField(Importo);
    run();
    EXPECT_EQ(column(0), (QStringList{"A", "B", ""}));
    EXPECT_EQ(column(1), (QStringList{whole(20), whole(7), ""}));
    EXPECT_EQ(whole(7), QStringLiteral("7"));
    // Shares come from the unrounded sums: B shows 7 but its share is 6.8 / 26.8, about 25.4
    // percent, where 7 / 27 would give 25.9.
    EXPECT_EQ(column(2), (QStringList{percent(20 * 100 / 26.8), percent(6.8 * 100 / 26.8), ""}));
    EXPECT_EQ(column(3), (QStringList{"Si", "Si", "No"}));
    EXPECT_EQ(totalCell(1), whole(26.8));
    EXPECT_EQ(totalCell(2), percent(100));
    // The groups' totals stay in their first elements; the others lose their mark.
    ELEM* first = archive->PE();
    EXPECT_DOUBLE_EQ(first->TotQta, 20);
    EXPECT_EQ(first->TotCst, 0);
    EXPECT_TRUE(first->ValidoGrd);
    // The third element is the second A: it was added to the first and must not appear as a group
    // of its own.
    EXPECT_FALSE(first->Psucc->Psucc->ValidoGrd);
    // Counts the elements gone through, including the one without a city, not the three groups.
    EXPECT_EQ(form->analysed(), 5);
    EXPECT_TRUE(dialogs().shown().empty());

    // Counting instead: every group is charted.
    form->RadioButtonConta->setChecked(true);
    run();
    // A new run starts again from all five elements, although the one before took the mark from
    // those it merged. The blank group now counts 1, so it is no longer zero.
    EXPECT_EQ(column(1), (QStringList{whole(2), whole(2), whole(1)}));
    EXPECT_EQ(column(3), (QStringList{"Si", "Si", "Si"}));
}

TEST_F(ArchiveAnalysisFormTest, SumTextsThatAreNoNumbersCountZeroWithOneMessage)
{
    elements({{"A", "abc", ""}, {"A", "5", ""}, {"B", "x1", ""}});
    open();
    chooseField(Citta);
    sumField(Importo);
    run();
    // The bad texts still belong to their groups: A is 0 + 5, while B stays at zero and its cell
    // is left empty.
    EXPECT_EQ(column(1), (QStringList{whole(5), ""}));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Dati numerici errati")));
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Sul campo da sommare")));
}

TEST_F(ArchiveAnalysisFormTest, TheGridHasEighteenRowsUpToFifteenGroupsThenSixMoreThanTheGroups)
{
    // 15 and 16 lie on the two sides of the change: 18 rows for the first, 16 + 6 = 22 for the
    // second.
    for (int groups : {15, 16}) {
        SCOPED_TRACE(groups);
        archive = MakeArchive();
        std::vector<std::string> towns;
        for (int i = 0; i < groups; ++i)
            towns.push_back(std::to_string(i).insert(0, 1, 'T'));
        // The rows keep pointers into the town names, so that list must be complete before the
        // first pointer is taken; a later insertion could move the strings.
        std::vector<std::array<const char*, 3>> rows;
        for (const std::string& t : towns)
            rows.push_back({t.c_str(), "", ""});
        elements(rows);
        open();
        chooseField(Citta);
        run();
        EXPECT_EQ(form->StringGrid1->rowCount(), groups == 15 ? 18 : 22);
        // The total follows directly after the last group, and the rows below it stay spare.
        EXPECT_EQ(GridCellText(form->StringGrid1, groups + 1, 0), QStringLiteral("-   Totale"));
        EXPECT_EQ(GridCellText(form->StringGrid1, groups, 4), QString::number(groups));
    }
}

TEST_F(ArchiveAnalysisFormTest, NoFieldChosenLeavesTheGridAndEmptiesTheAutomaticTitle)
{
    elements({{"A", "", ""}});
    open();
    // An old title shows that the run clears it instead of leaving a name that no longer fits.
    form->EditTitolo->setText(QStringLiteral("vecchio"));
    run();
    EXPECT_TRUE(form->EditTitolo->text().isEmpty());
    // The heading is still the one from before any analysis; a completed count would have changed
    // it to "Numero".
    EXPECT_EQ(GridCellText(form->StringGrid1, 0, 1), QStringLiteral("Valore"));
    EXPECT_TRUE(GridCellText(form->StringGrid1, 1, 0).isEmpty());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ArchiveAnalysisFormTest, ALookupTableWithCommentsAddsThemToTheLabels)
{
    archive->DatiCampi[Tipo].NFTAB = QStringLiteral("TIPI");
    elements({{"", "", "A"}, {"", "", "b"}, {"", "", "C"}});
    // Lines come in pairs, a code and its comment. The element "b" finds the code "B" but keeps
    // its own spelling in the label, and C has an empty comment, so no brackets are added.
    writeFile("Dati/Archivi/TIPI.tab", "A\r\nAgenti\r\nB\r\nBanche\r\nC\r\n\r\n");
    open();
    chooseField(Tipo);
    run();
    EXPECT_EQ(column(0, false), (QStringList{"A     (Agenti)", "b     (Banche)", "C"}));

    // A table without comment lines adds nothing.
    writeFile("Dati/Archivi/TIPI.tab", "A\r\n\r\nB\r\n\r\n");
    // The rewritten table takes effect in the window already open, so its comments are read again
    // at each run.
    run();
    EXPECT_EQ(column(0, false), (QStringList{"A", "b", "C"}));
}

TEST_F(ArchiveAnalysisFormTest, ChartingAnEmptyGridRunsTheAnalysisAndLabelsAreCutToTheLength)
{
    elements({{"Milano", "", ""}, {"Roma", "", ""}, {"Milano", "", ""}});
    open();
    chooseField(Citta);
    form->SpinEditLunghezza->setValue(3);
    ChartData drawn;
    QString windowName;
    int pointsPerSeries = -1;
    // The script has to be in place before the click, since the chart window runs inside it. It
    // stays installed for all three charts, and each one overwrites what was captured.
    test::ScriptModalForm<ChartWindow>([&](ChartWindow& chart) {
        windowName = chart.objectName();
        drawn = chart.data();
        // The multiple chart data may have no series, so it is looked at before the first one is
        // taken.
        if (!chart.multi().series().empty())
            pointsPerSeries = int(chart.multi().series()[0].points.size());
        return QDialog::Accepted;
    });
    test::RealClick(form->ChartButtons[1]);
    // The click on the chart filled the grid by itself, and its labels stay whole: the cut applies
    // only to the chart's points.
    EXPECT_EQ(column(0), (QStringList{"Milano", "Roma"}));
    EXPECT_EQ(drawn.title, QStringLiteral("Analisi campo: Citta"));
    ASSERT_EQ(drawn.points.size(), 2u);
    EXPECT_EQ(drawn.points[0].label, QStringLiteral("Mil"));
    EXPECT_EQ(drawn.points[0].value, 2);
    EXPECT_EQ(drawn.points[1].label, QStringLiteral("Rom"));

    // A length of 0 labels every point "*"; the multiple chart is one series whatever the kind.
    form->SpinEditLunghezza->setValue(0);
    form->RadioGroupGrafico->setItemIndex(1);
    test::RealClick(form->ChartButtons[6]);
    EXPECT_EQ(pointsPerSeries, 4);
    form->RadioGroupGrafico->setItemIndex(0);
    test::RealClick(form->ChartButtons[0]);
    ASSERT_EQ(drawn.points.size(), 2u);
    EXPECT_EQ(drawn.points[0].label, QStringLiteral("*"));
}

TEST_F(ArchiveAnalysisFormTest, ThePrintHandsItsOwnGridWithTheDatePrefixedTitle)
{
    elements({{"Milano", "", ""}, {"Roma", "", ""}});
    open();
    chooseField(Citta);
    run();
    // Set after the run, because the analysis writes its own title into the field.
    form->EditTitolo->setText(QStringLiteral("Clienti per città"));
    GridPrintRequest seen;
    QStringList printed;
    // The replacement reads the rows during the call, from the limits in the request, as a real
    // print would.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        seen = request;
        for (int r = request.firstRow; r <= request.lastRow; ++r)
            printed << GridCellText(request.grid, r, 0).trimmed();
    };
    test::RealClick(form->ButtonStampa);
    EXPECT_EQ(seen.grid, form->StringGrid1);
    EXPECT_EQ(seen.title, GetPrintDatePrefix() + QStringLiteral(" Clienti per città"));
    // The printed rows stop at the total, although the grid has spare rows below it.
    EXPECT_EQ(printed, (QStringList{"Analisi campo: Citta", "Milano", "Roma", "-   Totale"}));
    // Columns 3 and 4, the chart mark and the group number, stay on the screen only.
    EXPECT_EQ(seen.lastColumn, 2);
    EXPECT_EQ(seen.settingsName, PreviewSlotSettingsName(16));
    EXPECT_TRUE(seen.extraNote);
    EXPECT_TRUE(form->PrintNote().endsWith(QStringLiteral(" analizzati  2")));
}

TEST_F(ArchiveAnalysisFormTest, AConfigurationFromALargerArchiveClampsTheFieldChoices)
{
    archive = MakeArchive(4);
    open();
    // The larger archive has eight fields, so index 7 is the last one and index 6, chosen for the
    // sum, the seventh.
    form->ComboBoxCampo->setCurrentIndex(7);
    form->RadioButtonSomma->setChecked(true);
    form->ComboBoxSomma->setCurrentIndex(6);
    form->RadioGroupParte->setItemIndex(2);
    form->SpinEditDa->setValue(2);
    form->SpinEditA->setValue(4);
    form->CheckBoxMaiuscole->setChecked(true);
    form->CheckBoxMaxCaratteri->setChecked(true);
    form->EditTitolo->setText(QStringLiteral("Per zona"));
    const QString file = path("Dati/zone.~05");
    ASSERT_TRUE(form->SalvaIn(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // The marker sits at index 110, so at least 111 lines must exist before it is looked at.
    ASSERT_GE(lines.size(), 111);
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(lines[7], QStringLiteral("7"));
    EXPECT_EQ(lines[8], QStringLiteral("Per zona"));
    // Both ends of the range, a switched-on choice and the list index of the field to sum. Indexes
    // are saved as numbers from 0, not as field names, so their meaning depends on the archive
    // that loads them.
    EXPECT_EQ(lines.mid(16, 4), (QStringList{"2", "4", "1", "6"}));
    EXPECT_EQ(lines[110], QStringLiteral("ScNfilVx9Ukj"));

    ArchiveDescriptor small = MakeArchive();
    ArchiveAnalysisForm other(small.get());
    ASSERT_TRUE(other.CaricaDa(file));
    // Indexes 7 and 6 both exceed the four fields here and fall back to the last one, index 3.
    EXPECT_EQ(other.ComboBoxCampo->currentIndex(), 3);
    EXPECT_EQ(other.ComboBoxSomma->currentIndex(), 3);
    EXPECT_TRUE(other.RadioButtonSomma->isChecked());
    EXPECT_FALSE(other.RadioButtonConta->isChecked());
    // Loading also has to bring the sum list into view. This form is never shown, so asking
    // whether the list is visible would always give false; only its own hidden state tells.
    EXPECT_FALSE(other.ComboBoxSomma->isHidden());
    EXPECT_EQ(other.RadioGroupParte->itemIndex(), 2);
    EXPECT_EQ(other.SpinEditDa->value(), 2);
    EXPECT_EQ(other.SpinEditA->value(), 4);
    EXPECT_TRUE(other.CheckBoxMaiuscole->isChecked());
    EXPECT_TRUE(other.CheckBoxMaxCaratteri->isChecked());
    EXPECT_EQ(other.EditTitolo->text(), QStringLiteral("Per zona"));

    // Summing off in the file: counting again.
    form->RadioButtonConta->setChecked(true);
    ASSERT_TRUE(form->SalvaIn(file));
    ASSERT_TRUE(other.CaricaDa(file));
    EXPECT_TRUE(other.RadioButtonConta->isChecked());
    EXPECT_TRUE(other.ComboBoxSomma->isHidden());
}

TEST_F(ArchiveAnalysisFormTest, TheWindowOpensOnlyOnChosenElements)
{
    elements({{"Milano", "", ""}, {"Roma", "", ""}});
    // The search looks in the program's customers.
    CustomersArchive = std::move(archive);
    RecArchivio* customers = CustomersArchive.get();
    // One runner for the search window, where the user takes the elements `choice` picks, and the
    // analysis window.
    test::SearchWindowSeen search;
    test::ElementChoice choice;
    int opened = 0;
    QStringList labels;
    // Both modal windows arrive at this one function and are told apart by their type. The
    // variables are captured by reference, so a new choice made between two openings takes effect
    // without installing it again.
    InstallModalFormRunner([&](QDialog& dialog) {
        if (auto* window = dynamic_cast<TFormRicer*>(&dialog)) {
            test::PlaySearchWindow(*window, search, choice);
            return window->result();
        }
        auto* analysis = dynamic_cast<ArchiveAnalysisForm*>(&dialog);
        // A fatal assertion cannot be used here, because it returns nothing from a function that
        // must give a result; hence the separate return.
        EXPECT_NE(analysis, nullptr);
        if (!analysis)
            return int(QDialog::Rejected);
        ++opened;
        // The runner takes the place of the modal loop, so nothing else would show the window
        // before it is clicked.
        analysis->show();
        EXPECT_EQ(analysis->windowTitle(), QStringLiteral("Analisi"));
        analysis->ComboBoxCampo->setCurrentIndex(Citta - 1);
        test::RealClick(analysis->ButtonElabora);
        for (int r = 1; r < AnalysisGridLastRow(analysis->StringGrid1); ++r)
            labels << GridCellText(analysis->StringGrid1, r, 0).trimmed();
        return int(QDialog::Rejected);
    });
    // Without an archive, the opening ends before even the search is shown.
    OpenArchiveAnalysisForm(nullptr);
    EXPECT_EQ(search.shows, 0);
    EXPECT_EQ(opened, 0);
    // A search that chose nothing is cancelled.
    OpenArchiveAnalysisForm(customers);
    EXPECT_EQ(search.shows, 1);
    // Both elements were marked as chosen when they were made, but that is not enough: the search
    // must end with a choice.
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(search.caption.endsWith(QStringLiteral(" da analizzare")));
    choice = test::AllElements();
    OpenArchiveAnalysisForm(customers);
    // The counters run over the whole test, so 2 means one more search, and the 1 below is the
    // first analysis.
    EXPECT_EQ(search.shows, 2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(labels, (QStringList{"Milano", "Roma"}));
    // The global would otherwise keep this test's customers for whatever runs next.
    FreeArchiveDescriptor(CustomersArchive);
}

// Needs no program folder or open window, so it does without the fixture.
TEST(ArchiveAnalysisHelpTest, EachArchiveKindHasItsPage)
{
    struct Case {
        Tarchivio kind;
        const char* page;
    };
    const Case cases[] = {{AArticoli78, "analisi\\analisi_arch_articoli.html"},
                          {AClienti7, "analisi\\analisi_arch_clienti.html"},
                          {AFornitori7, "analisi\\analisi_arch_fornitori.html"},
                          {APersonale78, "analisi\\analisi_arch_personale.html"}};
    for (const Case& c : cases) {
        // Only the kind is set, since the page depends on nothing else in the record.
        RecArchivio archive;
        archive.TipoArc7 = c.kind;
        EXPECT_EQ(ArchiveAnalysisHelpPage(&archive), QString::fromLatin1(c.page));
    }
}

}  // namespace
}  // namespace archive_analysis_form_test
}  // namespace zel
