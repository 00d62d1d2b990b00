/*
 * Drives the layout list form and the field editor of the Filconad export with real clicks and key
 * presses. The fixture points the archive folder into the test's own program folder, so whatever a
 * form saves can be read back with the load functions or looked for as a file. File dialogs and
 * modal forms are answered by callbacks, which must be installed before the click that opens them,
 * because that click does not return until the dialog has been answered. The grids keep titles in
 * row 0, so entry n is row n.
 */
#include "archive/file_dialogs.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "edocs/filconad_layout_forms.h"
#include "output/field_option_choosers.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zel {
namespace {

class FilconadLayoutFormsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The forms and the load and save functions reach the folder through this shared name, so
        // it has to be set before a form is created or a list saved.
        ArchiveRootFolder = path("Dati/Archivi/");
        QDir().mkpath(ArchiveRootFolder);
    }
    void TearDown() override
    {
        // Both callbacks stay installed until replaced. One left behind would answer the dialogs
        // of the next test, with captures that may no longer exist.
        InstallFileDialogChooser(nullptr);
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }

    static QString Cell(const QTableWidget* grid, int row, int column) { return GridCellText(grid, row, column); }
    // Keys go to the focused widget and its current cell, so both are set first. Return ends the
    // cell's editing, which is when the form tidies the text and moves the cursor on.
    static void Type(QTableWidget* grid, int row, int column, const QString& text)
    {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        test::RealKeyClicks(grid, text);
        test::RealKeyClick(grid, Qt::Key_Return);
    }
};

TEST_F(FilconadLayoutFormsTest, ListViewingAndEditing)
{
    TFormLegPfc form;
    form.FillList();
    form.show();
    // No list yet: one default entry.
    EXPECT_EQ(form.StringGrid1->rowCount(), 2);
    EXPECT_EQ(Cell(form.StringGrid1, 0, 0), "Tipo");
    EXPECT_EQ(Cell(form.StringGrid1, 1, 0), "101");
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "Default");
    EXPECT_TRUE(form.ButtonModLista->isVisible());
    EXPECT_FALSE(form.ButtonSalva->isVisible());
    EXPECT_EQ(form.ButtonChiudi->text(), "Chiudi");

    // A name's place in the list gives its record type: Alfa is 101, Beta 102, and the entry
    // inserted below becomes 103 in grid row 3.
    ASSERT_TRUE(SaveFilconadLayoutList({"Alfa", "Beta"}));
    form.FillList();
    test::RealClick(form.ButtonModLista);
    EXPECT_TRUE(form.Editing());
    EXPECT_TRUE(form.PanelEdit->isVisible());
    EXPECT_EQ(form.ButtonChiudi->text(), "Annulla");

    // The picked file is never created, as only its name matters here: "catena del nord.pfc" loses
    // its extension and gets capitals, except for "del".
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.title, "Tracciato record da inserire");
        return ArchiveRootFolder + "catena del nord.pfc";
    });
    test::RealClick(form.ButtonInserisci);
    EXPECT_EQ(Cell(form.StringGrid1, 3, 0), "103");
    EXPECT_EQ(Cell(form.StringGrid1, 3, 1), "Catena del Nord");

    // "Cancella" keeps the type; the middle entry is saved empty, the last one shortens the list.
    form.StringGrid1->setCurrentCell(2, 1);
    test::RealClick(form.ButtonCancella);
    EXPECT_EQ(Cell(form.StringGrid1, 2, 0), "102");
    EXPECT_EQ(Cell(form.StringGrid1, 2, 1), "");
    // The emptied middle entry must survive the save. If it were dropped, "Catena del Nord" would
    // move from 103 to 102 and documents set to 103 would lose their layout.
    test::RealClick(form.ButtonSalva);
    QStringList names;
    ASSERT_TRUE(LoadFilconadLayoutList(names));
    EXPECT_EQ(names, QStringList({"Alfa", "", "Catena del Nord"}));
    EXPECT_EQ(GetCustomFilconadLayoutFile(103), ArchiveRootFolder + "Catena del Nord.pfc");
}

TEST_F(FilconadLayoutFormsTest, ListGridTakesTyping)
{
    ASSERT_TRUE(SaveFilconadLayoutList({"Alfa", "Beta"}));
    TFormLegPfc form;
    form.FillList();
    form.show();
    form.ButtonModListaClick();
    // A lone "+" takes over the cell above, here "Alfa" from row 1.
    Type(form.StringGrid1, 2, 1, QStringLiteral("+"));
    EXPECT_EQ(Cell(form.StringGrid1, 2, 1), "Alfa");
    EXPECT_EQ(form.StringGrid1->currentRow(), 2);  // no row below the last
    Type(form.StringGrid1, 1, 1, QStringLiteral("  Gamma  "));
    EXPECT_EQ(Cell(form.StringGrid1, 1, 1), "Gamma");
    EXPECT_EQ(form.StringGrid1->currentRow(), 2);
}

TEST_F(FilconadLayoutFormsTest, EditorOpensOnTheUsedRecords)
{
    FilconadLayout layout;
    layout.Used = {true, false, true};
    FilconadFieldRow row;
    // Only the number is given as the name. Loading adds the catalogue text, so the grid shows
    // "316  Totale Documento", and a length of 13 from position 1 ends at 13.
    row[kPfcName] = "316";
    row[kPfcLength] = "13";
    layout.Fields[kPfcTotals] = {row};
    ASSERT_TRUE(SaveFilconadLayout(ArchiveRootFolder + "prova.pfc", layout));

    TFormModPfc form;
    form.OpenLayout(ArchiveRootFolder + "prova.pfc");
    EXPECT_EQ(form.PageControl1->currentIndex(), 2);  // totals, detail records being off
    EXPECT_FALSE(form.PageControl1->isTabVisible(3));
    EXPECT_EQ(form.RadioNumerici->itemIndex(), 3);
    EXPECT_EQ(Cell(form.Grids[kPfcTotals], 1, kPfcName), "316  Totale Documento");
    EXPECT_EQ(Cell(form.Grids[kPfcTotals], 1, kPfcEnd), "13");
    EXPECT_FALSE(form.Grids[kPfcDetail]->isVisibleTo(&form));

    TFormModPfc missing;
    // A path without a file opens as a blank layout on the first tab, with the full number of
    // empty grid rows.
    missing.OpenLayout(ArchiveRootFolder + "nessuno.pfc");
    EXPECT_EQ(missing.PageControl1->currentIndex(), 0);
    EXPECT_EQ(missing.Grids[kPfcHeader]->rowCount(), kPfcGridRows);
}

TEST_F(FilconadLayoutFormsTest, InitialiseAndSave)
{
    TFormModPfc form;
    form.OpenLayout(ArchiveRootFolder + "nuovo.pfc");
    form.CheckUse[kPfcDetail]->setChecked(true);
    // Filling does not depend on the use boxes: the header gets its 14 fields although only the
    // detail box is ticked, and both sets are saved along with the flags.
    form.InizializzaClick();
    EXPECT_EQ(Cell(form.Grids[kPfcHeader], 14, kPfcName), "314  Codice divisa\t= \"EUR\"");
    EXPECT_EQ(Cell(form.Grids[kPfcDetail], 23, kPfcName), "23  Data Ordine (AAMMGG)\"\"");
    EXPECT_EQ(Cell(form.Grids[kPfcDetail], 4, kPfcStart), "23");  // after 2 + 5 + 15
    form.SalvaClick();
    EXPECT_FALSE(form.SavedAndClosed());  // "Salva" keeps the form open

    FilconadLayout saved;
    ASSERT_TRUE(LoadFilconadLayout(ArchiveRootFolder + "nuovo.pfc", saved));
    EXPECT_EQ(saved.Fields[kPfcHeader].size(), 14u);
    EXPECT_EQ(saved.Fields[kPfcDetail].size(), 23u);
    EXPECT_TRUE(saved.Fields[kPfcTotals].empty());
    EXPECT_EQ(saved.Used, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(saved.NumericOption, 3);
}

TEST_F(FilconadLayoutFormsTest, RowCommands)
{
    TFormModPfc form;
    form.OpenLayout(ArchiveRootFolder + "nuovo.pfc");
    form.CheckUse[kPfcHeader]->setChecked(true);
    // The argument counts the boxes from 1, while CheckUse is indexed from 0, so 1 is the header
    // box ticked just above.
    form.UseBoxClick(1);
    form.InizializzaClick();
    form.show();
    QTableWidget* grid = form.Grids[kPfcHeader];
    grid->setCurrentCell(2, kPfcLength);
    ASSERT_TRUE(form.ButtonEliminaRiga->isVisible());

    // The new row has no length and takes up no positions, so field 302 moves down a row but still
    // starts at 3, after the two characters of 301.
    test::RealClick(form.ButtonInserisciRiga);
    EXPECT_EQ(Cell(grid, 2, kPfcName), "");
    EXPECT_EQ(Cell(grid, 3, kPfcName), "302  Numero Progressivo");
    EXPECT_EQ(Cell(grid, 3, kPfcStart), "3");

    // "Costante" keeps the row's length ("P") and brings its note.
    SetGridCellText(grid, 2, kPfcLength, "4");
    form.ListCampi[kPfcHeader]->setCurrentRow(15);
    test::RealClick(form.ButtonRiporta[kPfcHeader]);
    EXPECT_EQ(Cell(grid, 2, kPfcName), "315  Costante");
    EXPECT_EQ(Cell(grid, 2, kPfcLength), "4");
    EXPECT_EQ(Cell(grid, 2, kPfcNote), "Inserire il valore costante nella colonna default");
    // Two characters of 301 and four of the constant come first, so 302 starts at 2 + 4 + 1 = 7.
    EXPECT_EQ(Cell(grid, 3, kPfcStart), "7");

    // Resetting keeps the field's name but clears its length and note, so the fields below move
    // back by four positions.
    test::RealClick(form.ButtonAzzeraRiga);
    EXPECT_EQ(Cell(grid, 2, kPfcName), "315  Costante");
    EXPECT_EQ(Cell(grid, 2, kPfcNote), "");
    EXPECT_EQ(Cell(grid, 3, kPfcStart), "3");

    test::RealClick(form.ButtonEliminaRiga);
    EXPECT_EQ(Cell(grid, 2, kPfcName), "302  Numero Progressivo");
    EXPECT_EQ(Cell(grid, grid->rowCount() - 1, kPfcName), "");

    // The chooser must open on the type already in the row. Choice 3 is then written back to the
    // cell as "NO".
    test::ScriptModalForm<TFormScTipo>([](TFormScTipo& chooser) {
        EXPECT_EQ(chooser.ChosenValue(), 2);  // the row's "N"
        chooser.RadioGroup1->setItemIndex(3);
        chooser.ButtonOk->click();
        return int(QDialog::Accepted);
    });
    test::RealClick(form.ButtonTipoDato);
    EXPECT_EQ(Cell(grid, 2, kPfcType), "NO");
}

TEST_F(FilconadLayoutFormsTest, FieldGridTakesTyping)
{
    TFormModPfc form;
    form.OpenLayout(ArchiveRootFolder + "nuovo.pfc");
    form.CheckUse[kPfcHeader]->setChecked(true);
    form.UseBoxClick(1);
    form.show();
    QTableWidget* grid = form.Grids[kPfcHeader];
    Type(grid, 1, kPfcLength, QStringLiteral("6"));
    // The copied 6 also recomputes the positions: row 1 covers 1 to 6, row 2 covers 7 to 12.
    Type(grid, 2, kPfcLength, QStringLiteral("+"));
    EXPECT_EQ(Cell(grid, 2, kPfcLength), "6");
    EXPECT_EQ(Cell(grid, 2, kPfcStart), "7");
    EXPECT_EQ(Cell(grid, 2, kPfcEnd), "12");
    Type(grid, 1, kPfcType, QStringLiteral(" n"));
    EXPECT_EQ(Cell(grid, 1, kPfcType), "N");
    EXPECT_EQ(form.ButtonConversione->text(), "Trasforma");  // the cursor moved on
    // The button's caption follows the type of the current row: "Arrotond." for a numeric field,
    // "Trasforma" for the untyped row the cursor had reached.
    grid->setCurrentCell(1, kPfcType);
    EXPECT_EQ(form.ButtonConversione->text(), "Arrotond.");

    // Cleared so that the first text found below belongs to this entry. The wrong length is
    // reported but left in the cell.
    dialogs().Clear();
    Type(grid, 3, kPfcLength, QStringLiteral("xyz"));
    EXPECT_EQ(Cell(grid, 3, kPfcLength), "xyz");
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().texts().first().contains("Valore numerico errato (xyz)"));
}

TEST_F(FilconadLayoutFormsTest, SaveAndCloseIsTheResult)
{
    // The script returns the form's own result, so the value EditFilconadLayout gives back depends
    // on the button used: saving and closing yields true and a file, closing alone yields false
    // and no file.
    test::ScriptModalForm<TFormModPfc>([](TFormModPfc& form) {
        form.InizializzaClick();
        form.SalvaChiudiClick();
        return form.result();
    });
    EXPECT_TRUE(EditFilconadLayout(ArchiveRootFolder + "uno.pfc"));
    EXPECT_TRUE(QFile::exists(ArchiveRootFolder + "uno.pfc"));
    test::ScriptModalForm<TFormModPfc>([](TFormModPfc& form) {
        form.ButtonChiudi->click();
        return form.result();
    });
    EXPECT_FALSE(EditFilconadLayout(ArchiveRootFolder + "due.pfc"));
    EXPECT_FALSE(QFile::exists(ArchiveRootFolder + "due.pfc"));
}

}  // namespace
}  // namespace zel
