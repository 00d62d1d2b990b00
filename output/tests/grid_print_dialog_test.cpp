/*
 * Works the grid print dialog on a table of a heading and three rows and checks what reaches the
 * print input, the settings file and the written PDFs. Prepare copies the caller's table into the
 * form's PrintGrid under an added index row; BuildPrintGrid then turns that grid, in its visible
 * column order, into the global GridPageInput. PrintSettings is global too and carries values from
 * one form to the next, which one test relies on and the round trip has to undo. Modal forms and
 * the file chooser are replaced by scripts, so nothing waits for a user.
 */
#include "output/grid_print_dialog.h"

#include "archive/file_dialogs.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/long_description_form.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "output/print_preview.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

// Holds the caller's table: row 0 has the headings, and the amounts use a decimal comma and a
// thousands point.
class GridPrintDialogTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        source_ = std::make_unique<QTableWidget>(4, 3);
        const char* cells[4][3] = {{"N.", "Articolo", "Importo"},
                                   {"1", "Penne", "1.234,50"},
                                   {"2", "Matite", "10,25"},
                                   {"3", "Gomme", "5"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                source_->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
    }
    void TearDown() override
    {
        // The installed scripts are global and may hold references to the test that set them, so
        // they are removed before it ends.
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        ProgramFolderTest::TearDown();
    }

    // rowCount leaves out the heading row. Prepare reads the named settings file when it exists,
    // so two forms prepared with the same name share what was saved in between. Only column 1 is
    // marked as left aligned.
    void PrepareForm(TFormAntStGrf& form, int rowCount = 3, const QString& settings = QStringLiteral("Prova"))
    {
        form.Prepare(source_.get(), rowCount, 0, 0, 0, -1, GridLeftAlignedColumns().set(1), QString(),
                     GridPrintSettingsFile(settings), QStringLiteral("Elenco"));
    }

    // A cell without an item reads as empty, so a missing item and an empty text look the same
    // here.
    QString Cell(const TFormAntStGrf& form, int row, int column) const
    {
        const QTableWidgetItem* item = form.PrintGrid->item(row, column);
        return item ? item->text() : QString();
    }

    std::unique_ptr<QTableWidget> source_;
};

TEST_F(GridPrintDialogTest, PrintGridHasAnIndexRowAboveTheCallersRows)
{
    TFormAntStGrf form;
    PrepareForm(form);
    // Five rows: the index row with the caller's column numbers, the heading and three data rows.
    // A caller's row r therefore stands in row r + 1, as "Gomme" goes from row 3 to row 4.
    ASSERT_EQ(form.PrintGrid->rowCount(), 5);
    EXPECT_EQ(Cell(form, 0, 2), QStringLiteral("2"));
    EXPECT_EQ(Cell(form, 1, 1), QStringLiteral("Articolo"));
    EXPECT_EQ(Cell(form, 4, 1), QStringLiteral("Gomme"));
    EXPECT_EQ(form.PrintList->item(2)->text(), QStringLiteral("Importo"));
    EXPECT_EQ(form.LastContentRow(), 4);
    // Titles and the first column do not take typing until "Modifica dati prima riga/colonna".
    EXPECT_FALSE(form.PrintGrid->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(form.PrintGrid->item(2, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(form.PrintGrid->item(2, 1)->flags() & Qt::ItemIsEditable);
    // setChecked emits no clicked signal, so the handler is called directly. The index row stays
    // locked even with the box ticked.
    form.EditFirstRowColumnBox->setChecked(true);
    form.EditFirstRowColumnClick();
    EXPECT_TRUE(form.PrintGrid->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(form.PrintGrid->item(0, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(GridPrintDialogTest, SettingsFileRoundTrip)
{
    EXPECT_EQ(GridPrintSettingsFile(QString()),
              JoinSysFolder(QStringLiteral("Default") + GetCompanySettingsFileSuffix() + QStringLiteral(".Dst")));
    const QString file = GridPrintSettingsFile(QStringLiteral("Prova"));
    {
        TFormAntStGrf form;
        PrepareForm(form);
        form.LeftMarginEdit->setValue(12);
        form.LineSpacingCombo->setCurrentText(QStringLiteral(" 1,20"));
        form.HeaderSaveBox->setChecked(true);
        form.HeaderNotes->setPlainText(QStringLiteral("Ditta Rossi\nVia Roma 1"));
        form.FooterData->setPlainText(QStringLiteral("fine"));
        form.TotalsPrintBox->setChecked(true);
        form.TotalsLabelEdit->setText(QStringLiteral("Totale"));
        form.ReadControlsIntoSettings();
        ASSERT_TRUE(form.SaveDatiSt(file));
    }
    TextFile text;
    ASSERT_TRUE(text.OpenRead(file));
    QStringList lines;
    while (!text.AtEnd())
        lines << text.ReadLine();
    text.Close();
    // 165 fixed lines are followed by four free texts, each closed by a marker line: the header
    // takes 2 + 1, the two empty ones 1 each and the footer data 1 + 1, in all 172. The markers
    // tell a reader where a text of unknown length ends.
    ASSERT_EQ(lines.size(), 165 + 3 + 1 + 1 + 2);
    EXPECT_EQ(lines[0], QStringLiteral("Vesione291203"));
    EXPECT_EQ(lines[1], QStringLiteral("12"));
    EXPECT_EQ(lines[33], QString());  // reserved
    EXPECT_EQ(lines[38], QStringLiteral("0|1|2|"));
    EXPECT_EQ(lines[42], QStringLiteral("Totale"));
    EXPECT_EQ(lines[164], QStringLiteral("ScNfilVx9Ukj"));
    EXPECT_EQ(lines.mid(165), (QStringList{"Ditta Rossi", "Via Roma 1", "ScNfilVx9Ukj", "ScNfilVx9Ukj",
                                          "ScNfilVx9Ukj", "fine", "ScNfilVx9Ukj"}));

    // The saved values are still in the global settings and a new form would inherit them. With
    // the defaults back, what the form shows can only come from the file.
    PrintSettings = GridPrintSettings();
    TFormAntStGrf reread;
    PrepareForm(reread);
    EXPECT_EQ(reread.LeftMarginEdit->value(), 12);
    EXPECT_DOUBLE_EQ(PrintSettings.LineSpacing, 1.2);
    EXPECT_EQ(reread.HeaderNotes->toPlainText(), QStringLiteral("Ditta Rossi\nVia Roma 1"));
    EXPECT_EQ(reread.FooterData->toPlainText(), QStringLiteral("fine"));
    EXPECT_TRUE(reread.TotalsPrintBox->isChecked());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(GridPrintDialogTest, SettingsThatCannotBeWrittenAreReportedWithTheirPath)
{
    TFormAntStGrf form;
    // The folder does not exist, so the file cannot be created. Preparing from a missing file
    // raises no message: the one dialog counted below belongs to the failed save.
    form.Prepare(source_.get(), 3, 0, 0, 0, -1, {}, QString(), path(QStringLiteral("manca/Prova.Dst")),
                 QStringLiteral("Elenco"));
    form.SaveDefaultClick();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Impossibile creare il file")));
    EXPECT_FALSE(fileExists(QStringLiteral("manca/Prova.Dst")));
}

TEST_F(GridPrintDialogTest, CallerWithoutSettingsInheritsTheLastPageValues)
{
    EXPECT_EQ(PrintSettings.LeftMargin, 7);
    EXPECT_EQ(PrintSettings.BottomMargin, 9);
    EXPECT_EQ(PrintSettings.LineColour, 0x008000);
    EXPECT_DOUBLE_EQ(PrintSettings.LineSpacing, 1.5);
    test::ScriptModalForm<TFormAntStGrf>([](TFormAntStGrf& form) {
        form.TopMarginEdit->setValue(15);
        form.PrintList->item(0)->setCheckState(Qt::Unchecked);
        return int(QDialog::Rejected);
    });
    QString mask;
    ShowGridPrintDialog(source_.get(), 3, 0, 0, 0, -1, {}, mask, QStringLiteral("Uno"), QStringLiteral("T"),
                        QString(), false);
    // Cancelling does not discard the changes: the margin stays in PrintSettings, and the mask
    // comes back with N for the unticked column 0 and S for the two others. Only the settings file
    // is not written.
    EXPECT_EQ(mask, QStringLiteral("NSS"));
    EXPECT_EQ(PrintSettings.TopMargin, 15);
    EXPECT_FALSE(QFileInfo::exists(GridPrintSettingsFile(QStringLiteral("Uno"))));

    TFormAntStGrf other;
    // No file exists under this name, so the form starts from the values left in memory.
    PrepareForm(other, 3, QStringLiteral("Due"));
    EXPECT_EQ(other.TopMarginEdit->value(), 15);
}

TEST_F(GridPrintDialogTest, FlagsReadDifferentlyInConfigurationsAndSettings)
{
    const QString configuration = path(QStringLiteral("conf.~16"));
    {
        TFormAntStGrf form;
        PrepareForm(form);
        form.TruncateBox->setChecked(true);
        form.ZoomSlider->setValue(0);
        ASSERT_TRUE(form.SalvaIn(configuration));
        ASSERT_TRUE(form.SaveDatiSt(GridPrintSettingsFile(QStringLiteral("Prova"))));
    }
    QByteArray bytes = readFile(QStringLiteral("conf.~16"));
    QList<QByteArray> lines = bytes.split('\n');
    // Splitting at the line feed leaves the carriage return in place, so the replaced lines below
    // have to bring their own.
    ASSERT_EQ(lines[22], QByteArray("0\r"));  // the zoom as digits
    lines[35] = "2\r";                         // "Tronca dati"
    // Set to 1 so that a reader one line off would tick the box and fail the check.
    lines[36] = "1\r";                         // reserved
    writeFile(QStringLiteral("conf.~16"), lines.join('\n'));

    TFormAntStGrf form;
    PrepareForm(form);
    // Preparing has already ticked the box from the saved settings, so only the configuration can
    // clear it: there the 2 does not count as on.
    form.CaricaDa(configuration);
    EXPECT_FALSE(form.TruncateBox->isChecked());

    // In a settings file any integer above 0 is on.
    const QString settings = GridPrintSettingsFile(QStringLiteral("Prova"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    lines = file.readAll().split('\n');
    file.close();
    // The flag found at index 35 in a configuration stands at 32 here, and the same 2 now means
    // on.
    lines[32] = "2\r";
    lines[33] = "1\r";
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();
    TFormAntStGrf reread;
    PrepareForm(reread);
    EXPECT_TRUE(reread.TruncateBox->isChecked());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(GridPrintDialogTest, TotalsRowIsAddedOnceWithItsSums)
{
    struct Case {
        int rows;
        bool totals;
    };
    // One row alone gets no totals row, even with the box ticked; three rows get theirs.
    for (const Case& c : {Case{1, false}, Case{3, true}}) {
        TFormAntStGrf form;
        PrepareForm(form, c.rows);
        form.TotalsPrintBox->setChecked(true);
        form.TotalsLabelEdit->setText(QStringLiteral("Totale"));
        form.TotalsColumnEdit->setValue(1);
        form.DeselectAllTotalsClick();  // an empty totals mask checks every column
        form.TotalsList->item(2)->setCheckState(Qt::Checked);
        form.RoundingGrid->item(2, 2)->setText(QStringLiteral("2"));
        // The second round shows that building again replaces the totals row. Otherwise the count
        // would go to 5 and the old total would be summed in again.
        for (int run = 0; run < 2; ++run) {
            form.BuildPrintGrid();
            if (!c.totals) {
                EXPECT_EQ(form.RowCount(), 1);
                EXPECT_EQ(GridPageInput.rowCount, 1);
                continue;
            }
            EXPECT_EQ(form.RowCount(), 4) << run;
            // Row 5 follows the index row, the heading and three data rows, and has "#" in place
            // of a row number. The sum is 1234.50 + 10.25 + 5 = 1249.75. In GridPageInput the same
            // row has index 4, because the index row is not passed on.
            EXPECT_EQ(Cell(form, 5, 0), QStringLiteral("#"));
            EXPECT_EQ(Cell(form, 5, 1), QStringLiteral("Totale"));
            EXPECT_EQ(Cell(form, 5, 2), FormatNumber(2, true, 1249.75));
            EXPECT_EQ(GridPageInput.rowCount, 4);
            EXPECT_EQ(GridPageInput.grid[4][2], FormatNumber(2, true, 1249.75));
        }
    }
}

TEST_F(GridPrintDialogTest, CompanyLetterheadGoesOnTopOfTheHeaderOnce)
{
    // The empty middle line is left out when the letterhead goes into the header.
    CompanyHeaderLines = {QStringLiteral("Ditta Rossi"), QString(), QStringLiteral("Via Roma 1")};
    TFormAntStGrf form;
    PrepareForm(form);
    form.HeaderNotes->setPlainText(QStringLiteral("Listino"));
    form.InsertHeaderClick();
    EXPECT_TRUE(form.HeaderPrintBox->isChecked());
    EXPECT_FALSE(form.InsertHeaderButton->isEnabled());
    EXPECT_EQ(form.HeaderNotes->toPlainText(), QStringLiteral("Ditta Rossi\nVia Roma 1\nListino"));
    // Called past the disabled button, the handler still must not add the letterhead a second
    // time.
    form.InsertHeaderClick();
    EXPECT_EQ(form.HeaderNotes->toPlainText(), QStringLiteral("Ditta Rossi\nVia Roma 1\nListino"));
}

TEST_F(GridPrintDialogTest, RowsAreInsertedDeletedAndRenumbered)
{
    TFormAntStGrf form;
    PrepareForm(form);
    form.RenumberBox->setChecked(true);
    // Row 3 holds "Matite": the new row takes its place, "Matite" goes to 4 and "Gomme" to 5,
    // where renumbering gives it 4. Deleting "Penne" in row 2 then moves these up by one, and
    // "Gomme" becomes 3.
    form.PrintGrid->setCurrentCell(3, 1);
    form.InsertRowClick();
    EXPECT_EQ(form.RowCount(), 4);
    EXPECT_EQ(Cell(form, 3, 1), QString());
    EXPECT_EQ(Cell(form, 4, 1), QStringLiteral("Matite"));
    EXPECT_EQ(Cell(form, 5, 0), QStringLiteral("4"));
    EXPECT_EQ(form.PrintGrid->currentRow(), 3);
    form.PrintGrid->setCurrentCell(2, 1);
    form.DeleteRowClick();
    EXPECT_EQ(form.RowCount(), 3);
    EXPECT_EQ(Cell(form, 2, 1), QString());
    EXPECT_EQ(Cell(form, 3, 1), QStringLiteral("Matite"));
    EXPECT_EQ(Cell(form, 4, 0), QStringLiteral("3"));
    // Titles are not deleted.
    form.PrintGrid->setCurrentCell(1, 1);
    form.DeleteRowClick();
    EXPECT_EQ(Cell(form, 1, 1), QStringLiteral("Articolo"));
}

TEST_F(GridPrintDialogTest, ColumnOrderIsKeptAcrossAReopening)
{
    {
        TFormAntStGrf form;
        PrepareForm(form);
        form.KeepOrderBox->setChecked(true);
        // Changes only the visual position; the logical columns keep their numbers. BuildPrintGrid
        // follows the visual order and the alignment goes with its column, so S ends up last with
        // "Articolo".
        form.PrintGrid->horizontalHeader()->moveSection(2, 0);
        form.ReadControlsIntoSettings();
        form.BuildPrintGrid();
        EXPECT_EQ(GridPageInput.grid[0], (QStringList{"Importo", "N.", "Articolo"}));
        EXPECT_EQ(GridPageInput.alignMask, QStringLiteral("NNS"));
        ASSERT_TRUE(form.SaveDatiSt(GridPrintSettingsFile(QStringLiteral("Prova"))));
    }
    TFormAntStGrf form;
    PrepareForm(form);
    // After reopening, the cells themselves are filled in the saved order. The index row still
    // shows the caller's number, 2 for "Importo", so a moved column can be traced back.
    EXPECT_EQ(Cell(form, 0, 0), QStringLiteral("2"));
    EXPECT_EQ(Cell(form, 1, 0), QStringLiteral("Importo"));
    EXPECT_EQ(Cell(form, 2, 0), QStringLiteral("1.234,50"));
    EXPECT_EQ(Cell(form, 1, 2), QStringLiteral("Articolo"));
}

TEST_F(GridPrintDialogTest, TypedCellIsPrinted)
{
    // Closing deletes the form through the attribute, so it has to live on the heap and must not
    // be used after close.
    auto* form = new TFormAntStGrf;
    form->setAttribute(Qt::WA_DeleteOnClose);
    PrepareForm(*form);
    form->Pages->setCurrentIndex(2);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->PrintGrid->setFocus();
    form->PrintGrid->setCurrentCell(3, 1);
    RealKeyClick(form->PrintGrid, Qt::Key_F2);
    // F2 opens an editor that takes the focus with the old text selected. End drops the selection,
    // so that the typed text is added and does not replace "Matite".
    RealKeyClick(form->PrintGrid->focusWidget() ? form->PrintGrid->focusWidget() : form->PrintGrid, Qt::Key_End);
    RealKeyClicks(form->PrintGrid, QStringLiteral(" blu"));
    RealKeyClick(form->PrintGrid, Qt::Key_Return);
    EXPECT_EQ(Cell(*form, 3, 1), QStringLiteral("Matite blu"));
    form->ReadControlsIntoSettings();
    form->BuildPrintGrid();
    EXPECT_EQ(GridPageInput.grid[2][1], QStringLiteral("Matite blu"));
    form->close();
}

TEST_F(GridPrintDialogTest, LineSpacingThatDoesNotReadKeepsThePreviousOne)
{
    TFormAntStGrf form;
    PrepareForm(form);
    EXPECT_EQ(form.LineSpacingCombo->count(), 11);
    form.LineSpacingCombo->setCurrentText(QStringLiteral(" 1,80"));
    ASSERT_TRUE(form.ReadControlsIntoSettings());
    EXPECT_DOUBLE_EQ(PrintSettings.LineSpacing, 1.8);
    // A text that is no number makes the read return false with one message, and the last good
    // value stays.
    form.LineSpacingCombo->setCurrentText(QStringLiteral("abc"));
    EXPECT_FALSE(form.ReadControlsIntoSettings());
    EXPECT_DOUBLE_EQ(PrintSettings.LineSpacing, 1.8);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("interlinea errata")));
}

TEST_F(GridPrintDialogTest, DirectPdfIsWrittenInTheExchangeFolderWithoutDialogs)
{
    ExchangeFolder = base() + QStringLiteral("Scambio/");
    QDir().mkpath(ExchangeFolder);
    // The file name is built from the time, so the clock is fixed: 9:30:15 appears in it as
    // "093015", after day, month and year.
    PinClock(QDateTime(QDate(2024, 5, 12), QTime(9, 30, 15)));
    test::ExpectNoModalForm();  // no dialog in direct mode
    TabularPrintSelected = false;
    QString mask = QStringLiteral("SNS");
    ShowGridPrintDialog(source_.get(), 3, 0, 0, 0, -1, {}, mask, QStringLiteral("Diretto"), QStringLiteral("Elenco"),
                        QString(), true);
    UnpinClock();
    const QStringList files = QDir(ExchangeFolder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0], QStringLiteral("Pdf-12052024 093015.pdf"));
    EXPECT_TRUE(readFile(QStringLiteral("Scambio/") + files[0]).startsWith("%PDF"));
    EXPECT_EQ(mask, QStringLiteral("SNS"));
    EXPECT_FALSE(TabularPrintSelected);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(GridPrintDialogTest, PreviewPrintAndPdfRunFromTheDialog)
{
    ExchangeFolder = base();
    // Counts how often the dialog is opened: it comes back after preview, print and PDF, and the
    // fourth time the script leaves through another button.
    int opening = 0;
    test::ScriptModalForms(test::On<QPrintDialog>([this](QPrintDialog& print) {
                               print.printer()->setOutputFormat(QPrinter::PdfFormat);
                               print.printer()->setOutputFileName(path(QStringLiteral("stampa.pdf")));
                               return QDialog::Accepted;
                           }),
                           test::On<TFormAntpSt>([](TFormAntpSt&) { return QDialog::Rejected; }),
                           test::On<TFormAntStGrf>([&](TFormAntStGrf& form) {
                               switch (opening++) {
                               case 0: form.PreviewButtonClick(); break;
                               case 1: form.PrintButtonClick(); break;
                               case 2: form.PdfButtonClick(); break;
                               default: form.NextPrint->button(0)->click(); break;
                               }
                           }));
    // The chosen name has no extension, yet the file read at the end is elenco.pdf: the suffix is
    // added on the way.
    InstallFileDialogChooser([this](const FileDialogRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.fileName, QStringLiteral("Elenco"));
        return path(QStringLiteral("elenco"));
    });
    // Starts as true so that the false at the end shows a change made during the run.
    TabularPrintSelected = true;
    QString mask;
    ShowGridPrintDialog(source_.get(), 3, 0, 0, 0, -1, {}, mask, QStringLiteral("Prova"), QStringLiteral("Elenco"),
                        QString(), false);
    EXPECT_EQ(opening, 4);
    ASSERT_TRUE(PreviewPageBitmap);
    EXPECT_EQ(GridPages.PageCount, 1);
    EXPECT_TRUE(readFile(QStringLiteral("stampa.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(readFile(QStringLiteral("elenco.pdf")).startsWith("%PDF"));
    EXPECT_FALSE(TabularPrintSelected);
}

TEST_F(GridPrintDialogTest, BaseGridPreviewSwitchesToTextThroughTheHook)
{
    // Starts as false, so the button pressed in the script must be what turns it on, even though
    // the dialog is then cancelled.
    PreviewInTextMode = false;
    test::ScriptModalForm<TFormAntStGrf>([](TFormAntStGrf& form) {
        EXPECT_EQ(form.TitleEdit->text(), QStringLiteral("Titolo"));
        EXPECT_EQ(form.RowCount(), 3);
        form.NextPrint->button(0)->click();
        return int(QDialog::Rejected);
    });
    GridPrintRequest request;
    request.grid = source_.get();
    request.lastRow = 3;
    request.title = QStringLiteral("Titolo");
    request.settingsName = QStringLiteral("Ds_05");
    ShowGridPrintRequest(request);
    EXPECT_TRUE(PreviewInTextMode);
}

}  // namespace
}  // namespace zel
