/*
 * Drives the label design and print form with real clicks, key presses and scripted modal runs,
 * then checks its grids, the shared LabelLayout and the .etc file on disk. A test either goes
 * through ShowLabelPrinter, which runs the form modally and so needs its script installed
 * beforehand, or builds the form itself and calls Prepare before using it. StoreLabelForm carries
 * the controls into LabelLayout but leaves the file alone while LabelLayoutChanged is false.
 * Layout, flag and row copy buffer are globals that outlive a form, which is why the order of
 * resets matters.
 */
#include "printing/label_form.h"

#include "archive/file_dialogs.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "output/field_option_choosers.h"
#include "printing/label_layout.h"
#include "printing/print_commands.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// Supplies an archive folder and a four-field archive. Row 0 of an item grid is its header, so row
// n of GridCampi shows field n: row 2 is "Descrizione".
class LabelFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // The order fixes the field numbers, counted from 1. "Scatola" is field 4, which the
        // copies test expects as "04  Scatola" and as CopiesField 4.
        archive_ = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Prezzo", 10, 1}, {"Scatola", 4, 1}},
                                         AArticoli78, "ARTICOLI");
        // Layout and flag keep their values between tests, so both are put back to a known state
        // or the result would depend on the test order.
        ResetLabelLayout();
        LabelLayoutChanged = false;
    }
    void TearDown() override
    {
        // A script may hold references to locals of the test body, such as shown, and those are
        // gone by now. No runner may stay installed beyond this point.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // A form on "Campi" (or another item tab) with the layout named.
    void open(TFormStEtic& form, const QString& name, bool printMode = false, QWidget* tab = nullptr)
    {
        // Set before Prepare, because Prepare may raise the flag itself; clearing it afterwards
        // would hide that.
        LabelLayoutChanged = !printMode;
        form.Prepare(archive_.get(), printMode, false, false, name);
        form.show();
        form.PageControl1->setCurrentWidget(tab ? tab : form.TabCampi);
    }
    static void clickCell(QTableWidget* grid, int row, int column)
    {
        // A row such as 240 starts out of sight, and visualItemRect gives viewport coordinates, so
        // the grid scrolls first and the click goes to the viewport. The cell must hold an item,
        // since a null item has no rectangle to click.
        grid->scrollToItem(grid->item(row, column));
        test::RealClick(grid->viewport(), grid->visualItemRect(grid->item(row, column)).center());
    }

    // Owns the archive. The forms get only the raw pointer, so it has to outlive each form that a
    // test body creates.
    ArchiveDescriptor archive_;
};

TEST_F(LabelFormTest, DesignedLayoutIsSavedNamedInTheOptionsAndShownAgain)
{
    // Runs while ShowLabelPrinter is inside the modal form, so it must be installed before that
    // call. The returned form.result() passes on the code that the click on the save button left.
    test::ScriptModalForm<TFormStEtic>([](TFormStEtic& form) {
        form.show();
        EXPECT_EQ(form.EditNomeFile->text(), "");
        form.EditNomeFile->setText(QStringLiteral("AScaffale"));
        form.PageControl1->setCurrentWidget(form.TabCampi);
        EXPECT_EQ(GridCellText(form.GridCampi, 2, kLabelColName), "Descrizione");
        SetGridCellText(form.GridCampi, 2, kLabelColLung, QStringLiteral("40"));
        SetGridCellText(form.GridCampi, 2, kLabelColX, QStringLiteral("2,5"));
        // For a constant the name column holds the printed text itself, whereas for a field it
        // holds the name taken from the archive.
        SetGridCellText(form.GridCostanti, 1, kLabelColName, QStringLiteral("Offerta"));
        SetGridCellText(form.GridCostanti, 1, kLabelColBarHeight, QStringLiteral("8"));
        form.CheckStampaEan->setChecked(true);
        form.EditEanCampo->setText(QStringLiteral("1"));
        form.EditColonne->setText(QStringLiteral("2"));
        test::RealClick(form.BitBtnSalva);
        return form.result();
    });
    ShowLabelPrinter(archive_.get(), 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(QFile::exists(path("Dati/Archivi/AScaffale.etc")));
    // The layout name is remembered in the archive's own slot; the slot for documents stays empty
    // because the form was opened for an archive.
    EXPECT_EQ(archive_->DAT.NomeFEtichetteArc, "AScaffale");
    EXPECT_EQ(archive_->DAT.NomeFEtichetteDoc, "");

    // Opened again, for printing: the remembered layout with what was designed.
    test::ScriptModalForm<TFormStEtic>([](TFormStEtic& form) {
        EXPECT_EQ(form.EditNomeFile->text(), "AScaffale");
        EXPECT_EQ(GridCellText(form.GridCampi, 2, kLabelColLung), "40");
        EXPECT_EQ(GridCellText(form.GridCampi, 2, kLabelColX), "2,5");
        EXPECT_EQ(GridCellText(form.GridCostanti, 1, kLabelColName), "Offerta");
        EXPECT_EQ(GridCellText(form.GridCostanti, 1, kLabelColBarHeight), "8");
        EXPECT_TRUE(form.CheckStampaEan->isChecked());
        EXPECT_EQ(form.EditColonne->text(), "2");
        // This script does not show the form, so isVisible() could be false whatever the mode;
        // isVisibleTo() asks whether the button would appear with its form.
        EXPECT_TRUE(form.BitBtnStampa->isVisibleTo(&form));
        return int(QDialog::Rejected);
    });
    ShowLabelPrinter(archive_.get(), 1, 0, 0, 0, 0, 0);
}

TEST_F(LabelFormTest, WithoutARememberedLayoutTheFirstOfTheArchiveKindIsTaken)
{
    ResetLabelLayout();
    WriteLabelLayoutFile(QStringLiteral("CClienti"));
    WriteLabelLayoutFile(QStringLiteral("BArticoli"));
    WriteLabelLayoutFile(QStringLiteral("AArticoli"));
    // Names a layout that has no file, which forces the fallback. "AArticoli" was written last, so
    // picking the first file created would give "CClienti" instead.
    archive_->DAT.NomeFEtichetteArc = QStringLiteral("Manca");
    QString shown;
    test::ScriptModalForm<TFormStEtic>([&shown](TFormStEtic& form) {
        shown = form.EditNomeFile->text();
        return int(QDialog::Rejected);
    });
    ShowLabelPrinter(archive_.get(), 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(shown, "AArticoli");
    ShowLabelPrinter(nullptr, 1, 0, 0, 0, 0, 0);  // nothing without an archive
    // Covers both calls: neither the remembered name without a file nor the null archive brings up
    // a message.
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(LabelFormTest, OnlyAChangedLayoutIsWritten)
{
    ResetLabelLayout();
    WriteLabelLayoutFile(QStringLiteral("AScaffale"));
    const QByteArray before = readFile("Dati/Archivi/AScaffale.etc");
    TFormStEtic form;
    // Cleared before Prepare, so that the true checked below can come only from Prepare.
    LabelLayoutChanged = false;
    form.Prepare(archive_.get(), true, false, false, QStringLiteral("AScaffale"));
    // Filling the copies and counts changed those controls: a print after opening writes back.
    EXPECT_TRUE(LabelLayoutChanged);
    // Cleared once more so that the edit stands alone: typing a page height reaches LabelLayout
    // through StoreLabelForm but does not raise the flag, so file and remembered name stay as they
    // were.
    LabelLayoutChanged = false;
    form.EditAltezzaPagina->setText(QStringLiteral("150"));
    form.StoreLabelForm();
    EXPECT_EQ(LabelLayout.PageHeight, 150);
    EXPECT_EQ(readFile("Dati/Archivi/AScaffale.etc"), before);
    EXPECT_EQ(archive_->DAT.NomeFEtichetteArc, "");

    // Showing an item tab, the copies choices and counts mark it.
    form.show();
    form.PageControl1->setCurrentWidget(form.TabCostanti);
    EXPECT_TRUE(LabelLayoutChanged);
    LabelLayoutChanged = false;
    // Not each item tab raises the flag: the constants tab did, this one leaves it false.
    form.PageControl1->setCurrentWidget(form.TabCodBarre);
    EXPECT_FALSE(LabelLayoutChanged);
    form.PageControl1->setCurrentWidget(form.TabStampa);
    test::RealClick(form.RadioCampo);
    EXPECT_TRUE(LabelLayoutChanged);
    EXPECT_TRUE(form.ComboCampoCopie->isVisible());
    EXPECT_FALSE(form.EditNCopie->isVisible());
    // The list index counts from 0 and the stored field number from 1, so index 3 becomes
    // CopiesField 4.
    form.ComboCampoCopie->setCurrentIndex(3);
    EXPECT_EQ(form.ComboCampoCopie->currentText(), "04  Scatola");
    form.StoreLabelForm();
    EXPECT_EQ(LabelLayout.CopiesMode, 1);
    EXPECT_EQ(LabelLayout.CopiesField, 4);
    EXPECT_EQ(archive_->DAT.NomeFEtichetteArc, "AScaffale");
    EXPECT_NE(readFile("Dati/Archivi/AScaffale.etc"), before);
}

TEST_F(LabelFormTest, PlusCopiesTheCellAboveExceptOnTheFirstRow)
{
    TFormStEtic form;
    open(form, QString());
    QTableWidget* grid = form.GridCampi;
    clickCell(grid, 1, kLabelColLung);
    EXPECT_EQ(form.ActiveRow(), 1);
    test::RealKeyClicks(grid, "+");
    test::RealKeyClick(grid, Qt::Key_Return);
    // Above row 1 there is only the header, so the plus sign stays as typed. Return still commits
    // the cell and moves down one row.
    EXPECT_EQ(GridCellText(grid, 1, kLabelColLung), "+");
    EXPECT_EQ(grid->currentRow(), 2);

    // Writing a cell from code does not move the current cell, so the next keys go to row 2, which
    // then takes the 35 from here.
    SetGridCellText(grid, 1, kLabelColLung, QStringLiteral("35"));
    test::RealKeyClicks(grid, "+");
    test::RealKeyClick(grid, Qt::Key_Return);
    EXPECT_EQ(GridCellText(grid, 2, kLabelColLung), "35");

    // Tab cleans the typed text and moves across.
    test::RealKeyClicks(grid, QStringLiteral(" 12 "));
    // The second Return left row 3 current. The blanks around 12 are removed on commit, and Tab
    // goes to the next column of the same row, not down.
    test::RealKeyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(GridCellText(grid, 3, kLabelColLung), "12");
    EXPECT_EQ(grid->currentColumn(), kLabelColX);
    EXPECT_TRUE(form.isVisible());  // Enter never closes the form
}

TEST_F(LabelFormTest, CopyAndPasteKeepTheFieldNameButNotTheConstantText)
{
    TFormStEtic form;
    open(form, QString());
    QTableWidget* fields = form.GridCampi;
    EXPECT_FALSE(form.BitBtnCopia->isEnabled());
    // Each column gets its own number, so a shifted column would show in the buffer. The name is
    // column 1, prefix and suffix are 16 and 17, and column 0 is not copied.
    for (int c = kLabelColLung; c < kLabelGridColumns; ++c)
        SetGridCellText(fields, 1, c, QString::number(c));
    // The bar separates the columns in the buffer. Left in the text it would split this cell in
    // two and shift the suffix, so the copy turns it into a blank.
    SetGridCellText(fields, 1, kLabelColPrefix, QStringLiteral("a|b"));
    clickCell(fields, 1, kLabelColX);
    test::RealClick(form.BitBtnCopia);
    EXPECT_EQ(LabelRowCopyBuffer, "Codice|2|3|4|5|6|7|8|9|10|11|12|13|14|15|a b|17");
    EXPECT_TRUE(form.BitBtnIncolla->isEnabled());

    clickCell(fields, 3, kLabelColX);
    test::RealClick(form.BitBtnIncolla);
    // Pasting into a field row skips the first part of the buffer: "Prezzo" stays although the
    // copied row began with "Codice".
    EXPECT_EQ(GridCellText(fields, 3, kLabelColName), "Prezzo");
    EXPECT_EQ(GridCellText(fields, 3, kLabelColLung), "2");
    EXPECT_EQ(GridCellText(fields, 3, kLabelColPrefix), "a b");

    form.PageControl1->setCurrentWidget(form.TabCostanti);
    EXPECT_FALSE(form.BitBtnIncolla->isEnabled());  // no active cell after the tab change
    clickCell(form.GridCostanti, 5, kLabelColX);
    test::RealClick(form.BitBtnIncolla);
    // On a constant the same first part is written too, because there it is the text to print. The
    // buffer has survived the tab change.
    EXPECT_EQ(GridCellText(form.GridCostanti, 5, kLabelColName), "Codice");
    EXPECT_EQ(GridCellText(form.GridCostanti, 5, kLabelColSuffix), "17");

    // "Cancella riga": the text of a constant goes too, the name of a field stays.
    test::RealClick(form.BitBtnCancRiga);
    EXPECT_EQ(GridCellText(form.GridCostanti, 5, kLabelColName), "");
    EXPECT_EQ(GridCellText(form.GridCostanti, 5, kLabelColLung), "");
    form.PageControl1->setCurrentWidget(form.TabCampi);
    clickCell(fields, 3, kLabelColX);
    test::RealClick(form.BitBtnCancRiga);
    EXPECT_EQ(GridCellText(fields, 3, kLabelColName), "Prezzo");
    EXPECT_EQ(GridCellText(fields, 3, kLabelColSuffix), "");

    // Row 240 is not copied: the buffer is left empty.
    clickCell(fields, 240, kLabelColX);
    test::RealClick(form.BitBtnCopia);
    // The buffer still held the "Codice" row before this click, so the copy empties it even when
    // it takes nothing. Paste is then disabled although a cell is active.
    EXPECT_EQ(LabelRowCopyBuffer, "");
    EXPECT_FALSE(form.BitBtnIncolla->isEnabled());
}

TEST_F(LabelFormTest, FontDialogFromADoubleClickRightOfY)
{
    TFormStEtic form;
    open(form, QString());
    QTableWidget* grid = form.GridCampi;
    // Set beforehand to show that accepting a font leaves the colour column alone.
    SetGridCellText(grid, 2, kLabelColColour, QStringLiteral("255"));
    int shown = 0;
    test::ScriptModalForm<QFontDialog>([&shown](QFontDialog& fonts) {
        ++shown;
        QFont font(QStringLiteral("Liberation Serif"), 14);
        font.setBold(true);
        font.setItalic(true);
        fonts.setCurrentFont(font);
        return int(QDialog::Accepted);
    });
    grid->scrollToItem(grid->item(2, kLabelColY));
    test::RealDoubleClick(grid->viewport(), grid->visualItemRect(grid->item(2, kLabelColY)).center());
    EXPECT_EQ(shown, 0);  // "Y" itself is edited, not a font
    test::RealDoubleClick(grid->viewport(), grid->visualItemRect(grid->item(2, kLabelColSize)).center());
    EXPECT_EQ(shown, 1);
    // The family that comes back depends on the fonts installed, so only its presence is checked.
    EXPECT_FALSE(GridCellText(grid, 2, kLabelColFont).isEmpty());
    // Both style flags share one number: bold and italic together read 3.
    EXPECT_EQ(GridCellText(grid, 2, kLabelColStyle), "3");
    EXPECT_EQ(GridCellText(grid, 2, kLabelColSize), "14");
    EXPECT_EQ(GridCellText(grid, 2, kLabelColColour), "255");
}

TEST_F(LabelFormTest, DimensionsPitchesAndMarginGrids)
{
    TFormStEtic form;
    open(form, QString(), false, nullptr);
    form.PageControl1->setCurrentWidget(form.TabDimensioni);

    // (page - 2 x space) / count; a count of 0 gives 0; an unreadable box is reported.
    form.EditLarghezzaPagina->setText(QStringLiteral("210"));
    form.EditSpazioSinistra->setText(QStringLiteral("5"));
    form.EditColonne->setText(QStringLiteral("4"));
    test::RealClick(form.BitBtnCalcolaLarghezza);
    // (210 - 2 x 5) / 4 = 50.
    EXPECT_EQ(form.EditPassoLarghezza->text(), "50");
    form.EditRighe->setText(QString());
    test::RealClick(form.BitBtnCalcolaAltezza);
    // An empty count reads as 0; instead of dividing by it the form takes a pitch of 0, which it
    // shows as an empty box.
    EXPECT_EQ(form.EditPassoAltezza->text(), "");
    form.EditAltezzaPagina->setText(QStringLiteral("a2"));
    test::RealClick(form.BitBtnCalcolaAltezza);
    // The row count is still empty here, yet the unreadable page height is reported all the same.
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Valore numerico errato (a2)"});

    // Leaving a box re-formats it; unreadable text stays as typed.
    dialogs().Clear();
    form.NumberEditExit(form.EditSpazioIniziale);
    form.EditSpazioIniziale->setText(QStringLiteral("3,5"));
    form.NumberEditExit(form.EditSpazioIniziale);
    EXPECT_EQ(form.EditSpazioIniziale->text(), "3,5");
    form.EditAltezzaPagina->setText(QStringLiteral("b3"));
    form.NumberEditExit(form.EditAltezzaPagina);
    EXPECT_EQ(form.EditAltezzaPagina->text(), "b3");
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Valore numerico errato (b3)"});

    // A pitch at 0 follows from the page.
    form.EditAltezzaPagina->setText(QStringLiteral("280"));
    form.EditRighe->setText(QStringLiteral("7"));
    form.EditPassoAltezza->setText(QString());
    form.PitchDefaultsFromPage();
    // 280 / 7 = 40. The initial space of 3,5 is not taken off here; subtracting it twice, as in
    // the formula above, would give 39.
    EXPECT_EQ(form.EditPassoAltezza->text(), "40");

    // Counts rebuild the margin grids, at most 30.
    form.EditColonne->setText(QStringLiteral("40"));
    form.CountEditExit();
    EXPECT_EQ(form.GridMarginiColonne->columnCount(), 30);
    // The column grid has no heading column, so index 29 is column 30. The row grid does have a
    // heading row: 7 label rows make 8 grid rows.
    EXPECT_EQ(GridCellText(form.GridMarginiColonne, 0, 29), "col.30");
    EXPECT_EQ(form.GridMarginiRighe->rowCount(), 8);
    EXPECT_EQ(GridCellText(form.GridMarginiRighe, 7, 0), "riga 7");
    SetGridCellText(form.GridMarginiRighe, 2, 1, QStringLiteral("3"));
    form.EditColonne->setText(QStringLiteral("1"));
    // With a single column the margin group disappears as soon as the text changes, without
    // CountEditExit being called.
    EXPECT_FALSE(form.GroupMarginiColonne->isVisible());
    form.StoreLabelForm();
    // Grid row 2 is the second label row, stored at index 1.
    EXPECT_EQ(LabelLayout.RowMargins[1], 3);
    EXPECT_EQ(LabelLayout.PitchAcross, 50);
}

TEST_F(LabelFormTest, AlignmentChooserWritesTheActiveRow)
{
    TFormStEtic form;
    open(form, QString(), false, nullptr);
    form.PageControl1->setCurrentWidget(form.TabCostanti);
    SetGridCellText(form.GridCostanti, 4, kLabelColAlign, QStringLiteral("1"));
    clickCell(form.GridCostanti, 4, kLabelColAlign);
    test::ScriptModalForm<TFormScAllineam>([](TFormScAllineam& chooser) {
        EXPECT_TRUE(chooser.CheckFieldName->isVisibleTo(&chooser));
        EXPECT_EQ(chooser.ChosenValue(), 1);
        chooser.RadioGroupAlignment->setItemIndex(3);
        chooser.CheckFieldName->setChecked(true);
        return int(QDialog::Accepted);
    });
    test::RealClick(form.BitBtnAllinea);
    // The ticked field name box adds 100 to the chosen index: 100 + 3 = 103.
    EXPECT_EQ(GridCellText(form.GridCostanti, 4, kLabelColAlign), "103");
}

TEST_F(LabelFormTest, PictureFileTakesBmpAndLosesItsFolderUnlessKept)
{
    TFormStEtic form;
    open(form, QString(), false, nullptr);
    form.PageControl1->setCurrentWidget(form.TabImmagini);
    EXPECT_FALSE(form.BitBtnSfoglia[1]->isVisible());
    test::RealClick(form.CheckInserire[1]);
    EXPECT_TRUE(form.BitBtnSfoglia[1]->isVisible());
    QString answer;
    FileDialogRequest asked;
    // Holds answer and asked by reference, so one chooser serves both clicks with whatever answer
    // is at that moment. It has to be removed before these locals go.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        asked = request;
        return answer;
    });
    answer = path("Altri/loghi/marchio");
    test::RealClick(form.BitBtnSfoglia[1]);
    EXPECT_EQ(asked.title, "File Immagine da inserire");
    EXPECT_EQ(asked.folder, ArchiveRootFolder);
    // A name without extension gets .bmp, and the folder is dropped while the keep-path box is
    // off. The later answer keeps its .png and, with the box ticked, its folder.
    EXPECT_EQ(form.EditFileImmagine[1]->text(), "marchio.bmp");
    form.CheckRiportaPercorso->setChecked(true);
    answer = path("Altri/loghi/marchio.png");
    test::RealClick(form.BitBtnSfoglia[1]);
    EXPECT_EQ(form.EditFileImmagine[1]->text(), path("Altri/loghi/marchio.png"));
    InstallFileDialogChooser(nullptr);
    form.StoreLabelForm();
    EXPECT_TRUE(LabelLayout.Pictures[1].Insert);
    EXPECT_EQ(LabelLayout.Pictures[1].FileName, path("Altri/loghi/marchio.png"));
}

TEST_F(LabelFormTest, EditingButtonsShowOnlyOnItemTabs)
{
    TFormStEtic form;
    open(form, QString(), true, nullptr);
    form.PageControl1->setCurrentWidget(form.TabStampa);
    EXPECT_FALSE(form.BitBtnCopia->isVisible());
    EXPECT_FALSE(form.BitBtnAllinea->isVisible());
    form.PageControl1->setCurrentWidget(form.TabCostanti);
    EXPECT_TRUE(form.BitBtnCopia->isVisible());
    EXPECT_TRUE(form.BitBtnAllinea->isVisible());
    EXPECT_FALSE(form.BitBtnAllinea->isEnabled());
    // The document tabs only for document rows.
    EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabTestata)));
    TFormStEtic rows;
    // Only the third argument differs from what open() passes, so it alone brings up the row data
    // tab. This form is never shown, which isTabVisible does not need.
    rows.Prepare(archive_.get(), true, true, false, QString());
    EXPECT_TRUE(rows.PageControl1->isTabVisible(rows.PageControl1->indexOf(rows.TabDettaglio)));
    EXPECT_FALSE(rows.PageControl1->isTabVisible(rows.PageControl1->indexOf(rows.TabTestata)));
    EXPECT_EQ(GridCellText(rows.GridDettaglio, 9, kLabelColName), "N.Colli");
    EXPECT_EQ(GridCellText(rows.GridDettaglio, 25, kLabelColName), "Colonna aggiuntiva 1");
}

}  // namespace
}  // namespace zel
