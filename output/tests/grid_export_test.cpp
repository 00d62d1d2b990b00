/*
 * Tests the export of a grid to delimited text, first the text rules alone and then the dialog
 * that applies them. The first tests feed rows of strings through a cell callback and compare the
 * exact output, or write files and read them back with Python's csv module. The dialog tests
 * prepare the form on a small table, set its controls and check the file, the clipboard or the
 * messages shown. GridExportOptions is a global that carries the settings from one opening of the
 * dialog to the next and into the personalisation file, so several tests set it first or check it
 * afterwards.
 */
#include "output/grid_export.h"
#include "output/grid_export_dialog.h"

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

using Rows = std::vector<QStringList>;

// Wraps the rows without copying them: the callback holds a reference, so rows must outlive the
// table. Row 0 holds the field names and sets the column count, and lastRow is an index, so three
// rows give 2 and no rows give -1. A row shorter than the first yields empty strings.
GridExportTable TableOf(const Rows& rows)
{
    GridExportTable table;
    table.columnCount = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    table.lastRow = static_cast<int>(rows.size()) - 1;
    table.cell = [&rows](int r, int c) { return c < rows[r].size() ? rows[r][c] : QString(); };
    return table;
}

// The size is taken from the first row, so rows must not be empty. Cells missing from a shorter
// row get no item. Without a parent the caller owns the table.
QTableWidget* MakeGrid(const Rows& rows, QWidget* parent = nullptr)
{
    auto* grid = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), parent);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    return grid;
}

using GridExportTest = ProgramFolderTest;

// Compares the whole text for each setting. Every field is followed by the separator, the last one
// too, and the names in row 0 are written only when FieldNames is set.
TEST_F(GridExportTest, RowsAreWrittenAsTheOptionsSay)
{
    struct Case {
        const char* name;
        Rows rows;
        GridExportSettings options;
        const char* expected;
    };
    // Left at its defaults: a tab after each field, no field names and numbers as they stand.
    GridExportSettings tab;
    GridExportSettings commaDecimals;
    // Transform 1 drops the points between thousands and the surrounding blanks but keeps the
    // decimal comma: "1.234,50" becomes "1234,50" and " 2,5" becomes "2,5".
    commaDecimals.NumberTransform = 1;
    commaDecimals.FieldNames = true;
    GridExportSettings pointDecimals = commaDecimals;
    // Transform 2 also turns the decimal comma into a point, so "1.234,50" becomes "1234.50".
    pointDecimals.NumberTransform = 2;
    GridExportSettings semicolon;
    semicolon.Delimiter = 3;
    GridExportSettings quoted = semicolon;
    quoted.Qualifier = 2;
    GridExportSettings blank;
    blank.Delimiter = 5;
    GridExportSettings newLine;
    // Delimiter 11 ends the line after each field, and no further line end follows the last field
    // of a row.
    newLine.Delimiter = 11;
    GridExportSettings fixed;
    // Fields are padded to a common width per column instead of being qualified, so a separator
    // inside a text is replaced by a blank: "a|b" is written as "a b".
    fixed.FixedWidth = true;
    fixed.Delimiter = 9;
    GridExportSettings none;
    none.Delimiter = 0;
    // Whether a column is numeric is decided from all its data rows: one "abc" leaves "1.200" in
    // the same column untouched, and so does a column of blanks only. A name in row 0 stays as it
    // is even when it looks like a number.
    const Case cases[] = {
        {"tab, every field followed by it", {{"A", "B"}, {"x", "y"}}, tab, "x\ty\t\r\n"},
        {"comma decimals, names untouched",
         {{"1.234,50", "N"}, {"1.234,50", "1"}, {" 2,5", "2"}},
         commaDecimals,
         "1.234,50\tN\t\r\n1234,50\t1\t\r\n2,5\t2\t\r\n"},
        {"point decimals", {{"I"}, {"1.234,50"}}, pointDecimals, "I\t\r\n1234.50\t\r\n"},
        {"12, empty and abc is not numeric",
         {{"I"}, {"1.200"}, {""}, {"abc"}},
         commaDecimals,
         "I\t\r\n1.200\t\r\n\t\r\nabc\t\r\n"},
        {"blanks only is not numeric", {{"I"}, {"  "}, {" "}}, commaDecimals, "I\t\r\n  \t\r\n \t\r\n"},
        {"separator inside a text is qualified", {{"A"}, {"a;b"}}, semicolon, "\"a;b\";\r\n"},
        {"kept inside the qualifier", {{"A"}, {"a;b"}}, quoted, "\"a;b\";\r\n"},
        {"qualifier inside is doubled", {{"A"}, {"15\" monitor"}}, quoted, "\"15\"\" monitor\";\r\n"},
        {"blank delimiter keeps blanks, qualified", {{"A", "B"}, {"a b", "c"}}, blank, "\"a b\" c \r\n"},
        {"fixed width still blanks the separator", {{"A"}, {"a|b"}}, fixed, "a b|\r\n"},
        {"invio: one field per line", {{"A", "B"}, {"x", "y"}, {"z", "w"}}, newLine, "x\r\ny\r\nz\r\nw\r\n"},
        {"fixed width with separator", {{"A", "B"}, {"x", "lunga"}, {"ab", "c"}}, fixed, "x  |lunga|\r\nab |c    |\r\n"},
        {"niente", {{"A", "B"}, {"x", "y"}}, none, "xy\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All columns are checked here; leaving some out has its own test.
        const std::vector<bool> checked(c.rows[0].size(), true);
        EXPECT_EQ(GridExportRowsText(TableOf(c.rows), checked, c.options), QString::fromUtf8(c.expected));
    }
}

// Reads each export back with Python's csv module: one list of rows of cells per file.
QJsonArray ReadWithCsvModule(const QJsonArray& files)
{
    // Python opens the files with newline='' so that a line break inside a quoted cell reaches the
    // csv reader unchanged, and with cp1252, the encoding of the export.
    static const char* const script = R"(
import csv, json, sys
out = []
for f in json.load(sys.stdin):
    with open(f['path'], encoding='cp1252', newline='') as h:
        out.append(list(csv.reader(h, delimiter=f['delimiter'], quotechar=f['quote'])))
json.dump(out, sys.stdout)
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script)});
    python.write(QJsonDocument(files).toJson());
    // json.load reads up to the end of its input, so without closing the channel the script would
    // wait until the timeout.
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        // A fatal assertion can't be used in a function that returns a value. The failure is
        // recorded and an empty array returned, and the caller's size check then stops the test.
        ADD_FAILURE() << "python3 csv: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Writes one file for each of the 54 combinations of six separators, three qualifiers and three
// number transforms, then reads them all in a single Python run.
TEST_F(GridExportTest, CsvReaderGetsBackEveryCellWhateverSeparatorQualifierAndNumbers)
{
    // The cells hold what could break a reader: the separators themselves, both kinds of quote, a
    // line break, outer blanks, an empty cell and accented letters.
    const Rows rows = {
        {"Articolo", "Prezzo", "Nota", "Città"},
        {"Caffè \"Arabica\", 1kg", "1.234,50", "L'Aquila; consegna", "riga uno\r\nriga due"},
        {"\"Tè\" verde", "2,00", "", "Forlì | centro"},
        {"a\tb", "-3,5", "50% * 2 @ #1 $ : fine", " spazi "},
    };
    // The expected prices of the three data rows, one list for each number transform from 0 to 2.
    const QStringList numbers[3] = {{"1.234,50", "2,00", "-3,5"}, {"1234,50", "2,00", "-3,5"}, {"1234.50", "2.00", "-3.5"}};
    struct Run {
        GridExportSettings options;
        QString path;
    };
    std::vector<Run> runs;
    QJsonArray files;
    // Code 0 writes no separator and code 11 has none to report, while the csv reader needs
    // exactly one character, so neither is tried here.
    for (const int delimiter : {1, 2, 3, 4, 5, 9})
        for (const int qualifier : {0, 1, 2})
            for (const int numbers : {0, 1, 2}) {
                Run run;
                run.options.Delimiter = delimiter;
                run.options.Qualifier = qualifier;
                run.options.NumberTransform = numbers;
                run.options.FieldNames = true;
                // The three codes in the name keep the files apart and tell which combination
                // failed, since the path is also the trace text.
                run.path = path(QStringLiteral("export_%1_%2_%3.csv").arg(delimiter).arg(qualifier).arg(numbers));
                ASSERT_TRUE(WriteGridExportFile(run.path, TableOf(rows), std::vector<bool>(4, true), run.options));
                // Only qualifier 1 uses the single quote. With qualifier 0 the reader is still
                // told the double quote, because a text that holds the separator is wrapped in it
                // all the same.
                files.append(QJsonObject{{"path", run.path},
                                         {"delimiter", GridExportSeparator(delimiter)},
                                         {"quote", qualifier == 1 ? "'" : "\""}});
                runs.push_back(run);
            }
    const QJsonArray read = ReadWithCsvModule(files);
    // Files come back in the order they were sent, so equal sizes make index i mean the same file
    // in both lists; a failed Python run stops here.
    ASSERT_EQ(read.size(), qsizetype(runs.size()));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const GridExportSettings& o = runs[i].options;
        SCOPED_TRACE(runs[i].path.toStdString());
        const QJsonArray fileRows = read[qsizetype(i)].toArray();
        ASSERT_EQ(fileRows.size(), 4);
        for (int r = 0; r < 4; ++r) {
            QStringList cells;
            for (const QJsonValue& cell : fileRows[r].toArray())
                cells << cell.toString();
            // Every field, the last one too, is followed by the separator.
            ASSERT_EQ(cells.size(), 5) << cells.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(cells.takeLast(), QString());
            // Only the price column of the data rows changes: row 3 with transform 2 expects entry
            // 2 of the last list, "-3.5".
            QStringList expected = rows[std::size_t(r)];
            if (r > 0)
                expected[1] = numbers[o.NumberTransform][r - 1];
            EXPECT_EQ(cells, expected);
        }
    }
}

// Exports 305 columns with column 1 unchecked. Each cell holds the last digit of its column
// number, so the text shows which columns were written.
TEST_F(GridExportTest, UncheckedColumnsAndColumnsPast300AreLeftOut)
{
    Rows rows(2);
    for (int c = 0; c < 305; ++c) {
        rows[0] << QStringLiteral("C%1").arg(c);
        rows[1] << QString::number(c % 10);
    }
    std::vector<bool> checked(305, true);
    checked[1] = false;
    GridExportSettings options;
    options.Delimiter = 1;
    const QString text = GridExportRowsText(TableOf(rows), checked, options);
    // Columns 0 to 300 are 301, less the unchecked one, and each written field brings one comma.
    EXPECT_EQ(text.count(u','), 300);
    EXPECT_TRUE(text.startsWith(QStringLiteral("0,2,3,")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(",0,\r\n")));  // column 300 is the last
}

TEST_F(GridExportTest, SeparatorsAndTextExtension)
{
    EXPECT_EQ(GridExportSeparator(2), QStringLiteral("\t"));
    EXPECT_EQ(GridExportSeparator(9), QStringLiteral("|"));
    // This delimiter is written as a line end, so there is no separator character to give back.
    EXPECT_EQ(GridExportSeparator(11), QString());
    EXPECT_EQ(WithTextExtension(QStringLiteral("lista")), QStringLiteral("lista.txt"));
    EXPECT_EQ(WithTextExtension(QStringLiteral("lista.csv")), QStringLiteral("lista.csv"));
    // The dot in the folder name doesn't count as an extension, so .txt is still added.
    EXPECT_EQ(WithTextExtension(QStringLiteral("a.b/lista")), QStringLiteral("a.b/lista.txt"));
}

// Gives each test its own table with a heading row and two data rows. The fixture owns it, so it
// outlives the forms that the tests keep on the stack. The tests prepare their forms with 3
// columns and 2 as the index of the last row.
class GridExportDialogTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        source_.reset(MakeGrid({{"Codice", "Prezzo", "Nota"},
                                {"A1", "1.234,50", "caffè"},
                                {"B2", "2,00", "tè;latte"}}));
    }
    std::unique_ptr<QTableWidget> source_;
};

// While the standard export is on, it overrides the other controls: semicolon and fixed width are
// chosen, yet the file has tabs, no padding and no field names.
TEST_F(GridExportDialogTest, StandardExportWritesTabsAndCommaDecimalsInWindows1252)
{
    GridExportOptions.Folder = base();
    TFormExpTot form;
    form.Prepare(source_.get(), 3, 2, 0, QStringLiteral("Listino"), QString(), false);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Esporta dati: Listino"));
    EXPECT_EQ(form.FileNameEdit->text(), QStringLiteral("Listino.txt"));
    form.Delimiter->button(3)->setChecked(true);
    form.LineKind->button(1)->setChecked(true);
    ASSERT_TRUE(form.ExportGridToTextFile());
    // Each accented letter is one byte, E8. The semicolon in the last text isn't qualified, since
    // the separator in force is the tab.
    EXPECT_EQ(readFile(QStringLiteral("Listino.txt")),
              QByteArray("A1\t1234,50\tcaff\xE8\t\r\nB2\t2,00\tt\xE8;latte\t\r\n"));
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("Esportazione dati terminata")});
    // The control itself was set back to the tab, so the form shows what was really used.
    EXPECT_EQ(form.Delimiter->checkedId(), 2);
}

// The folder doesn't exist and the export doesn't make it: the call returns false after exactly
// one message.
TEST_F(GridExportDialogTest, FileThatCannotBeCreatedIsNamed)
{
    GridExportOptions.Folder = base() + QStringLiteral("manca/");
    TFormExpTot form;
    form.Prepare(source_.get(), 3, 2, 0, QStringLiteral("Listino"), QString(), false);
    EXPECT_FALSE(form.ExportGridToTextFile());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Impossibile creare il file")));
    EXPECT_FALSE(fileExists(QStringLiteral("manca/Listino.txt")));
}

TEST_F(GridExportDialogTest, BrowseSplitsTheChosenNameAndAddsTheExtension)
{
    // Stands in for the system's file dialog and returns a name without an extension in another
    // folder.
    InstallFileDialogChooser([this](const FileDialogRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.title, QStringLiteral("Nome da dare al file di testo che conterrà i dati esportati"));
        return base() + QStringLiteral("dati/lista");
    });
    TFormExpTot form;
    form.Prepare(source_.get(), 3, 2, 0, QStringLiteral("Listino"), QString(), false);
    form.BrowseButtonClick();
    // Taken out again at once, because the chooser holds a pointer to this test.
    InstallFileDialogChooser(nullptr);
    EXPECT_EQ(form.FileNameEdit->text(), QStringLiteral("lista.txt"));
    EXPECT_EQ(form.FolderEdit->text(), base() + QStringLiteral("dati/"));
}

// Saves one form's settings to a file, loads them into a second form and checks the raw lines in
// between, since their position carries the meaning.
TEST_F(GridExportDialogTest, ConfigurationRoundTrip)
{
    TFormExpTot form;
    form.Prepare(source_.get(), 3, 2, 0, QStringLiteral("Listino"), QString(), true);
    form.StandardExportBox->setChecked(false);
    form.LineKind->button(1)->setChecked(true);
    form.Qualifier->button(1)->setChecked(true);
    form.Delimiter->button(7)->setChecked(true);
    form.NumberTransform->button(2)->setChecked(true);
    form.FieldNamesBox->setChecked(true);
    form.ColumnList->item(1)->setCheckState(Qt::Unchecked);
    form.FileNameEdit->setText(QStringLiteral("uscita.txt"));
    ASSERT_TRUE(form.SalvaIn(path(QStringLiteral("conf.~23"))));
    const QList<QByteArray> lines = readFile(QStringLiteral("conf.~23")).split('\n');
    // Splitting at the line feeds leaves a carriage return on each line and one empty piece after
    // the last, hence 72 pieces for 71 lines.
    ASSERT_EQ(lines.size(), 72);  // 71 lines, each ended
    EXPECT_EQ(lines[0], QByteArray("uscita.txt\r"));
    // One letter for each column, S for checked and N for unchecked; the second was unchecked
    // above.
    EXPECT_EQ(lines[7], QByteArray("SNS\r"));
    // This line holds the standard export flag, and blank means off.
    EXPECT_EQ(lines[9], QByteArray("\r"));
    EXPECT_EQ(lines[70], QByteArray("ScNfilVx9Ukj\r"));

    TFormExpTot other;
    // Prepared under another title, so that the file name checked below can only have come from
    // the file.
    other.Prepare(source_.get(), 3, 2, 0, QStringLiteral("Altro"), QString(), true);
    other.CaricaDa(path(QStringLiteral("conf.~23")));
    const GridExportSettings read = other.ControlOptions();
    EXPECT_TRUE(read.FixedWidth);
    EXPECT_EQ(read.Qualifier, 1);
    EXPECT_EQ(read.Delimiter, 7);
    EXPECT_EQ(read.NumberTransform, 2);
    EXPECT_TRUE(read.FieldNames);
    EXPECT_FALSE(read.StandardExport);
    EXPECT_EQ(read.ColumnMask, QStringLiteral("SNS"));
    EXPECT_EQ(read.FileName, QStringLiteral("uscita.txt"));

    // A flag is on only when its line is exactly "1".
    QByteArray text = readFile(QStringLiteral("conf.~23"));
    // Changes the blank flag line to 2, which must still read as off.
    text.replace("SNS\r\n2\r\n\r\n", "SNS\r\n2\r\n2\r\n");
    writeFile(QStringLiteral("conf.~23"), text);
    other.CaricaDa(path(QStringLiteral("conf.~23")));
    EXPECT_FALSE(other.ControlOptions().StandardExport);
    EXPECT_TRUE(dialogs().shown().empty());
}

// The dialog ends as rejected both times and the options are kept all the same. The folder is
// remembered on each closing, the file name only when the box for a constant name is ticked.
TEST_F(GridExportDialogTest, OptionsAreRememberedWhenTheDialogCloses)
{
    EXPECT_TRUE(GridExportOptions.StandardExport);
    EXPECT_EQ(GridExportOptions.Delimiter, 2);
    // The order matters: the first pass starts from the exchange folder and leaves /altro/ behind,
    // which the second pass then expects to find.
    for (bool sameName : {false, true}) {
        test::ScriptModalForm<TFormExpTot>([sameName](TFormExpTot& form) {
            EXPECT_EQ(form.FolderEdit->text(), sameName ? QStringLiteral("/altro/") : GetExchangeFolder());
            form.SameFileNameBox->setChecked(sameName);
            form.FileNameEdit->setText(QStringLiteral("fisso.txt"));
            form.FolderEdit->setText(QStringLiteral("/altro/"));
            form.FieldNamesBox->setChecked(true);
            return int(QDialog::Rejected);
        });
        ShowGridExportDialog(source_.get(), 3, 2, 0, QStringLiteral("Listino"), QStringLiteral("SNS"), false);
        EXPECT_EQ(GridExportOptions.FileName, sameName ? QStringLiteral("fisso.txt") : QString());
        EXPECT_EQ(GridExportOptions.Folder, QStringLiteral("/altro/"));
        EXPECT_TRUE(GridExportOptions.FieldNames);
    }
    // The form below is used directly, so the scripted runner is no longer needed.
    InstallModalFormRunner(nullptr);
    // The remembered name is proposed when it is always the same.
    TFormExpTot form;
    form.Prepare(source_.get(), 3, 2, 0, QStringLiteral("Listino"), QString(), false);
    EXPECT_EQ(form.FileNameEdit->text(), QStringLiteral("fisso.txt"));
}

// Follows the settings through the whole chain: controls, global options, personalisation file, a
// reset to the defaults, and back from the file.
TEST_F(GridExportDialogTest, OptionsAreKeptInThePersonalisationFileForTheNextRun)
{
    test::ScriptModalForm<TFormExpTot>([](TFormExpTot& form) {
        form.StandardExportBox->setChecked(false);
        form.LineKind->button(1)->setChecked(true);
        form.Qualifier->button(2)->setChecked(true);
        form.Delimiter->button(3)->setChecked(true);
        form.NumberTransform->button(2)->setChecked(true);
        form.FieldNamesBox->setChecked(true);
        form.SameFileNameBox->setChecked(true);
        form.FileNameEdit->setText(QStringLiteral("listino.csv"));
        form.FolderEdit->setText(QStringLiteral("/scambio/"));
        form.ColumnList->item(1)->setCheckState(Qt::Unchecked);
        // Closing without an export is enough for the settings to be kept.
        return int(QDialog::Rejected);
    });
    ShowGridExportDialog(source_.get(), 3, 2, 0, QStringLiteral("Listino"), QString(), true);
    InstallModalFormRunner(nullptr);
    // Must come before the reset below, or the defaults would be written instead of the chosen
    // values.
    SavePersonalisationFile();

    // The next run starts from the defaults and reads the file.
    GridExportOptions = GridExportSettings();
    LoadPersonalisationFile();
    const GridExportSettings& o = GridExportOptions;
    EXPECT_FALSE(o.StandardExport);
    EXPECT_TRUE(o.FixedWidth);
    EXPECT_EQ(o.Qualifier, 2);
    EXPECT_EQ(o.Delimiter, 3);
    EXPECT_EQ(o.NumberTransform, 2);
    EXPECT_TRUE(o.FieldNames);
    EXPECT_TRUE(o.SameFileName);
    EXPECT_EQ(o.FileName, QStringLiteral("listino.csv"));
    EXPECT_EQ(o.Folder, QStringLiteral("/scambio/"));
    // Only the first three letters are compared, one for each column of this grid.
    EXPECT_TRUE(o.ColumnMask.startsWith(QStringLiteral("SNS"))) << o.ColumnMask.toStdString();

    // The personalisation defaults are the dialog's first-use options.
    SetPersonalisationDefaults();
    EXPECT_TRUE(GridExportOptions.StandardExport);
    EXPECT_EQ(GridExportOptions.Delimiter, 2);
    EXPECT_TRUE(GridExportOptions.Folder.isEmpty());
}

// The mask given to Prepare unchecks the price column, so the first copied row goes straight from
// the code to the note. The field names are off and don't appear.
TEST_F(GridExportDialogTest, CopyPutsTheCheckedColumnsOnTheClipboard)
{
    TFormExpTot form;
    form.Prepare(source_.get(), 3, 2, 0, QStringLiteral("Listino"), QStringLiteral("SNS"), false);
    form.CopyButtonClick();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("A1\tcaffè"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("Codice")));
}

TEST_F(GridExportDialogTest, TypingTheFileNameEnablesTheExport)
{
    auto* form = new TFormExpTot;
    // Made on the heap because closing the form deletes it; it must not be used after the close at
    // the end.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Prepare(source_.get(), 3, 2, 0, QStringLiteral("Listino"), QString(), false);
    form->show();
    // An empty name disables the export at once; the typed name then enables it again through real
    // key events, which need the focus on the field.
    form->FileNameEdit->clear();
    EXPECT_FALSE(form->ExportButton->isEnabled());
    form->FileNameEdit->setFocus();
    RealKeyClicks(form->FileNameEdit, QStringLiteral("nuovo"));
    EXPECT_EQ(form->FileNameEdit->text(), QStringLiteral("nuovo"));
    EXPECT_TRUE(form->ExportButton->isEnabled());
    // The name is still there, but with no column checked there is nothing to export, so the
    // button needs both.
    form->DeselectAllClick();
    EXPECT_FALSE(form->ExportButton->isEnabled());
    form->close();
}

}  // namespace
}  // namespace zel
