// The two field editors driven through their handlers, offscreen.
#include "archive/archive_model.h"
#include "archive/field_correspondence_editor.h"
#include "archive/field_definition_editor.h"
#include "archive/field_definition_form.h"
#include "archive/field_roles.h"
#include "core/grid_helpers.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "archive/workspace.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// Fixture for tests that fill the global CustomersArchive, build an editor form on it, write
// straight into grid cells and call the click handlers by hand. The outcome is then checked in
// three places: the grid, the descriptor in memory and the files under Archivi. Messages and
// questions are collected by dialogs(), so a test can count them and queue answers in advance.
class FieldEditorsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The archive folder is both named here and created on disk, because the tests save .NCD
        // and .A1K files into it and read them back.
        SetWorkingFolders(path("Archivi/"), {}, {}, {}, {});
        QDir().mkpath(path("Archivi"));
    }

    // A customers archive with these fields, ten characters each, its role names the defaults.
    RecArchivio* customers(const QStringList& names)
    {
        // CustomersArchive keeps ownership of the descriptor. The returned pointer is only
        // borrowed, and another call to this helper sets the archive up afresh.
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        RecArchivio* a = CustomersArchive.get();
        a->DAT.NomeFArchivio7 = QStringLiteral("clienti");
        a->Arita = static_cast<int>(names.size());
        for (int i = 1; i <= a->Arita; ++i) {
            INF_CAMPI& f = a->DatiCampi[i];
            f.NomeCampo = names[i - 1];
            // Fields lie end to end from position 1, so field 3 starts at 1 + 2 * 10 = 21.
            // DatiCampi counts from 1 while names counts from 0.
            f.InizioCampo = 1 + (i - 1) * 10;
            f.LunghCampo = 10;
        }
        // The role names must be in place before the map is rebuilt, since the map comes from
        // comparing them with the field names just stored.
        SetDefaultPredefinedFieldNames(a);
        RebuildPredefinedFieldMap(a);
        return a;
    }

    // Row numbers of the grid hold the field numbers.
    static QString cell(const QTableWidget* grid, int row, int column) { return GridCellText(grid, row, column); }

    // Splitting at the line feed leaves the carriage return on each line, which is why expected
    // values end in "\r". Role r is found at index r - 1, so role 9 is read with at(8).
    QList<QByteArray> ncdLines() const { return readFile("Archivi/CLIENTI.NCD").split('\n'); }
};

// ARRNM is one stored number shown in one of two columns: a field with NUMOK 0 shows it as a
// transform in column 4, and a numeric field shows it as a rounding code in column 3. Field 1 with
// 3 and field 2 with 12 cover both cases, and each also checks that the other column stays empty.
TEST_F(FieldEditorsTest, GridShowsEveryPropertyOfTheFields)
{
    RecArchivio* a = customers({"Ragione Sociale", "Fido", "Note"});
    a->DatiCampi[1].EsisteTabOk = true;
    a->DatiCampi[1].ARRNM = 3;  // a transform
    a->DatiCampi[2].NUMOK = 1;
    a->DatiCampi[2].ARRNM = 12;
    a->DatiCampi[2].Colore = 0x4080FF;
    a->DatiCampi[3].MODIF = 2;

    TFormArchDt form(a, true);
    const QTableWidget* g = form.StringGrid1;
    // Row 0 holds the headings, so three fields give four rows and a row number equals its field
    // number.
    ASSERT_EQ(g->rowCount(), 4);
    ASSERT_EQ(g->columnCount(), 13);
    EXPECT_EQ(cell(g, 0, 8), "Infomazioni");
    // The first column joins the field number, its length in brackets and a "#" when EsisteTabOk
    // is set.
    EXPECT_EQ(cell(g, 1, 0), "1 (10) #");
    EXPECT_EQ(cell(g, 2, 0), "2 (10)");
    EXPECT_EQ(cell(g, 1, 3), "");
    EXPECT_EQ(cell(g, 1, 4), "3");
    EXPECT_EQ(cell(g, 2, 2), "1");
    EXPECT_EQ(cell(g, 2, 3), "12");
    EXPECT_EQ(cell(g, 2, 4), "");
    EXPECT_EQ(cell(g, 2, 11), FormatIntegerBlankZero(0x4080FF));  // with thousands separators
    EXPECT_EQ(cell(g, 3, 5), "2");
    EXPECT_EQ(cell(g, 3, 2), "");  // 0 shows empty
    EXPECT_EQ(form.windowTitle(), "Modifica dati campi dell'archivio Clienti");
    EXPECT_EQ(FieldEditorHelpPage, "archivi2\\dati_campi.html");

    // With false as second argument the form only renames: the grid shrinks to number and name,
    // and the first column drops the length.
    TFormArchDt rename(a, false);
    EXPECT_EQ(rename.StringGrid1->columnCount(), 2);
    EXPECT_EQ(cell(rename.StringGrid1, 2, 0), "2");
    EXPECT_EQ(rename.windowTitle(), "Rinomina campi Clienti");
    // The customers catalogue has 62 roles, and the list opens on the first of them.
    EXPECT_EQ(rename.ComboBox3->count(), 62);
    EXPECT_EQ(rename.ComboBox3->currentText(), "Ragione Sociale");
}

TEST_F(FieldEditorsTest, RoundingControlsFollowTheRowAndWriteTheCode)
{
    RecArchivio* a = customers({"Testo", "Importo", "Altro"});
    a->DatiCampi[2].NUMOK = 1;
    a->DatiCampi[2].ARRNM = 14;
    a->DatiCampi[3].NUMOK = 1;
    TFormArchDt form(a, true);

    // Moving the current cell is what loads the side controls from the row. Code 14 on this
    // numeric field splits into "3 decimali" and "quante ne servono", and the transform group
    // gives way to the rounding groups.
    form.StringGrid1->setCurrentCell(2, 3);
    EXPECT_EQ(form.RadioGroup1->itemIndex(), 1);
    EXPECT_FALSE(form.RadioGroup2_Arr->isHidden());
    EXPECT_TRUE(form.RadioGroup3->isHidden());
    EXPECT_EQ(form.RadioGroup2_Arr->items().at(form.RadioGroup2_Arr->itemIndex()), "3 decimali");
    EXPECT_EQ(form.RadioGroup5_Dec->items().at(form.RadioGroup5_Dec->itemIndex()), "quante ne servono");
    EXPECT_FALSE(form.RadioGroup5_Dec->isHidden());
    EXPECT_TRUE(form.RadioGroup5_00->isHidden());
    form.RadioGroup5_Dec->setItemIndex(2);  // "sempre"
    // The handler is called explicitly after the index is set, in place of a user's click. Keeping
    // "3 decimali" and switching the display to "sempre" turns 14 into 15.
    form.RoundingClick();
    EXPECT_EQ(cell(form.StringGrid1, 2, 3), "15");

    // Code 0: "6 decimali" before any decimal display.
    form.StringGrid1->setCurrentCell(3, 3);
    EXPECT_EQ(form.RadioGroup2_Arr->items().at(form.RadioGroup2_Arr->itemIndex()), "nessuno");
    EXPECT_EQ(form.RadioGroup5_Dec->itemIndex(), -1);
    // No decimal display is selected at this point, so the handler has to cope with an index of -1
    // in RadioGroup5_Dec. It still gives a valid code, 25.
    form.RadioGroup2_Arr->setItemIndex(9);
    form.RoundingClick();
    EXPECT_EQ(cell(form.StringGrid1, 3, 3), "25");
    // Going back to no rounding stores 0, and a zero appears as an empty cell.
    form.RadioGroup2_Arr->setItemIndex(kRoundingNone);
    form.RoundingClick();
    EXPECT_EQ(cell(form.StringGrid1, 3, 3), "");

    // A text field: the transform group, and the kind written back.
    form.StringGrid1->setCurrentCell(1, 1);
    EXPECT_TRUE(form.RadioGroup2_Arr->isHidden());
    EXPECT_FALSE(form.RadioGroup3->isHidden());
    // Changing the kind writes the radio index into column 2 and also swaps the visible groups,
    // because the transform group belongs to text fields only.
    form.RadioGroup1->setItemIndex(2);
    form.RadioGroup1Click();
    EXPECT_EQ(cell(form.StringGrid1, 1, 2), "2");
    EXPECT_TRUE(form.RadioGroup3->isHidden());
}

// Loading a row into the controls must not count as an edit. Code 20 makes a write visible: the
// controls can show it only as a choice whose own code is 12, so a stray write would change the
// cell.
TEST_F(FieldEditorsTest, SettingTheControlsFromARowWritesNothingBack)
{
    RecArchivio* a = customers({"Importo", "Note"});
    a->DatiCampi[1].NUMOK = 1;
    a->DatiCampi[1].ARRNM = 20;  // shown as "2 decimali" / "sempre", which would write 12
    a->DatiCampi[1].TpInfo = 3;
    TFormArchDt form(a, true);
    // With the click signal connected, a form that emitted it while loading a row would run
    // RoundingClick. Without this connection such a write could go unnoticed here.
    QObject::connect(form.RadioGroup5_Dec, &RadioGroupBox::itemClicked, &form, &TFormArchDt::RoundingClick);
    // Leaving row 1 and coming back forces its controls to be loaded again.
    form.StringGrid1->setCurrentCell(2, 1);
    form.StringGrid1->setCurrentCell(1, 1);
    EXPECT_EQ(cell(form.StringGrid1, 1, 3), "20");
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_TRUE(form.CheckBox2->isChecked());
    EXPECT_FALSE(form.CheckBox3->isChecked());
    // The three check boxes are the bits 1, 2 and 4 of TpInfo. The stored 3 ticks the first two,
    // and ticking the third gives 3 + 4 = 7 in column 10.
    form.CheckBox3->setChecked(true);
    form.CheckBoxClick();
    EXPECT_EQ(cell(form.StringGrid1, 1, 10), "7");
}

TEST_F(FieldEditorsTest, EnterExpandsShortcutsChecksFormulasAndCopiesTheCellAbove)
{
    QStringList names;
    // Twelve fields are needed so that "$12" can be told from "$1" followed by a 2. The shortcut
    // must take all its digits and become [Campo 12].
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("Campo %1").arg(i);
    RecArchivio* a = customers(names);
    TFormArchDt form(a, true);
    QTableWidget* g = form.StringGrid1;

    // The outer blanks are part of the test: the expanded formula comes back trimmed.
    SetGridCellText(g, 1, 7, " $2*$12 ");
    g->setCurrentCell(1, 7);
    form.StringGrid1KeyEnter();
    EXPECT_EQ(cell(g, 1, 7), "[Campo 2]*[Campo 12]");
    EXPECT_TRUE(dialogs().shown().empty());
    // The default file names of the row were filled on the way.
    EXPECT_FALSE(cell(g, 1, 8).isEmpty());
    EXPECT_FALSE(cell(g, 1, 9).isEmpty());

    // A name in brackets has to be a field of this archive. DATA DOC is none of the twelve, so one
    // message appears, the first of this test.
    SetGridCellText(g, 3, 7, "[DATA DOC]+30");
    g->setCurrentCell(3, 7);
    form.StringGrid1KeyEnter();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().shown()[0].request.text.endsWith("Formula errata: [DATA DOC]+30"));

    SetGridCellText(g, 4, 6, "Nota del campo");
    // A lone plus, blanks around it ignored, is replaced by the text of the same column one row
    // up. Row 5 therefore takes the note just put in row 4.
    SetGridCellText(g, 5, 6, " + ");
    g->setCurrentCell(5, 6);
    form.StringGrid1KeyEnter();
    EXPECT_EQ(cell(g, 5, 6), "Nota del campo");
    // Above row 1 there is only the heading row, which must not be copied as if it were a field's
    // value.
    SetGridCellText(g, 1, 6, "+");
    g->setCurrentCell(1, 6);
    form.StringGrid1KeyEnter();
    EXPECT_EQ(cell(g, 1, 6), "+");  // nothing above the first row
}

// Here Enter travels the real route, through an open cell editor and a key event, where the
// previous test calls the handler directly. It shows that the typed text is committed to the cell
// before the checks read it; otherwise they would see "x" and not "+".
TEST_F(FieldEditorsTest, EnterInACellEditorRunsTheChecksOfThatCell)
{
    RecArchivio* a = customers({"Uno", "Due", "Tre"});
    TFormArchDt form(a, true);
    form.show();
    QTableWidget* g = form.StringGrid1;
    SetGridCellText(g, 1, 6, "Nota");
    SetGridCellText(g, 2, 6, "x");
    g->setCurrentCell(2, 6);
    g->editItem(g->item(2, 6));
    // The item view makes its line edit a child of the viewport, so it can be found there once
    // editItem has opened it.
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("+");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits through a queued call
    EXPECT_EQ(cell(g, 2, 6), "Nota");
}

TEST_F(FieldEditorsTest, DefaultColoursAndPagesOfACustomersArchive)
{
    RecArchivio* a = customers({"Ragione Sociale", "Telefono casa", "Codice IBAN", "Fax", "Partita IVA", "Note"});
    a->DAT.GestNomiPagInsAnagOk = true;
    TFormArchDt form(a, true);
    QTableWidget* g = form.StringGrid1;
    // The colour is planted on a field that gets no default, so an empty cell afterwards proves
    // that the column was cleared and not merely left unfilled.
    SetGridCellText(g, 6, 11, "255");

    form.Button4Click();
    EXPECT_EQ(cell(g, 1, 11), FormatIntegerBlankZero(0x800000));
    EXPECT_EQ(cell(g, 2, 11), FormatIntegerBlankZero(0x4080FF));
    EXPECT_EQ(cell(g, 3, 11), FormatIntegerBlankZero(0x800080));
    EXPECT_EQ(cell(g, 4, 11), "");  // a fax number keeps no colour
    EXPECT_EQ(cell(g, 5, 11), FormatIntegerBlankZero(0xFF0000));
    EXPECT_EQ(cell(g, 6, 11), "");  // emptied first
    EXPECT_EQ(dialogs().last().request.text, "I colori di default per i campi sono stati impostati");

    // Pages go into column 12, apart from the colours in column 11. The fax field gets page 2
    // although it received no colour, so the two defaults are decided independently.
    form.Button3Click();
    EXPECT_EQ(cell(g, 1, 12), "1");
    EXPECT_EQ(cell(g, 2, 12), "2");
    EXPECT_EQ(cell(g, 3, 12), "4");
    EXPECT_EQ(cell(g, 4, 12), "2");
    EXPECT_EQ(cell(g, 5, 12), "2");
    EXPECT_EQ(dialogs().last().request.text, "I raggruppamenti di default per i campi sono stati impostati");
}

TEST_F(FieldEditorsTest, DefaultNamesAskWhenConfirmationIsOn)
{
    RecArchivio* a = customers({"Nome", "P.IVA", "Citta"});
    // Three roles are given names that differ from their defaults but match fields, so each yields
    // a rename proposal. They are saved so that the name file and the memory agree when the form
    // opens.
    a->NomeCampiDef3[1] = "Nome";
    a->NomeCampiDef3[9] = "P.IVA";
    a->NomeCampiDef3[4] = "Citta";
    SaveNomeCampiDef(a);
    TFormArchDt form(a, false);
    form.CheckBox4->setChecked(true);
    // Answers are used in the order queued, and the questions follow role numbers, not grid rows:
    // role 1 (Nome) gets yes, role 4 (Citta) gets no, role 9 (P.IVA) gets yes. The refusal
    // therefore lands on row 3.
    dialogs().QueueAnswer(kAnswerYes);
    dialogs().QueueAnswer(kAnswerNo);
    dialogs().QueueAnswer(kAnswerYes);
    form.Button5Click();
    EXPECT_EQ(cell(form.StringGrid1, 1, 1), "Ragione Sociale");
    EXPECT_EQ(cell(form.StringGrid1, 3, 1), "Citta");  // refused
    EXPECT_EQ(cell(form.StringGrid1, 2, 1), "Partita IVA");
    // Three questions plus the closing summary make four. The summary counts only the accepted
    // names, two of three.
    ASSERT_EQ(dialogs().shown().size(), 4u);
    EXPECT_TRUE(dialogs().shown()[0].request.text.contains("Nome -> \r\nRagione Sociale"));
    EXPECT_TRUE(dialogs().last().request.text.startsWith("Assegnati 2 nomi di campi di default: "));
    EXPECT_TRUE(dialogs().last().request.text.contains("[Nome -> Ragione Sociale]  [P.IVA -> Partita IVA]  "));
}

TEST_F(FieldEditorsTest, SavingARenameCarriesItIntoEveryFormulaAndTheRoleNames)
{
    RecArchivio* a = customers({"Ragione Sociale", "Importo", "Partita IVA", "Totale"});
    a->DatiCampi[2].NUMOK = 1;
    a->DatiCampi[4].NUMOK = 1;
    // The renamed field occurs twice in this formula, so replacing only the first reference would
    // not be enough.
    a->DatiCampi[4].LFORM = "[Partita IVA]+[Importo]*[Partita IVA]";
    SaveNomeCampiDef(a);
    TFormArchDt form(a, true);
    SetGridCellText(form.StringGrid1, 3, 1, " P.IVA ");
    // A bad number is saved next to a good rename. The cell becomes 0 with one message, and it
    // does not stop the rest of the save: the form is still accepted.
    SetGridCellText(form.StringGrid1, 2, 3, "abc");
    form.BitBtn1Click();

    EXPECT_EQ(a->DatiCampi[3].NomeCampo, "P.IVA");
    EXPECT_EQ(a->DatiCampi[4].LFORM, "[P.IVA]+[Importo]*[P.IVA]");
    // Role 9 named the field by its old name. It must take the new one in memory and in the name
    // file, or the next rebuild of the map would leave the role without a field.
    EXPECT_EQ(a->NomeCampiDef3[9], "P.IVA");
    EXPECT_EQ(ncdLines().at(8), "P.IVA\r");
    EXPECT_EQ(GetPredefinedFieldNumber(a, 9), 3);
    EXPECT_EQ(a->DatiCampi[2].ARRNM, 0);
    EXPECT_FALSE(a->DatiCampi[2].NFTAB.isEmpty());  // default names filled
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // One numeric-data error for the bad cell, and the structure file written.
    EXPECT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(readFile("Archivi/CLIENTI.A1K").contains("[P.IVA]+[Importo]*[P.IVA]"));
}

// A rename follows the references whatever case they are written in, in both modes of the editor,
// and leaves a longer name that merely contains it; two fields may swap their names.
TEST_F(FieldEditorsTest, RenameFollowsReferencesInAnyCaseInBothModes)
{
    for (const bool fullMode : {true, false}) {
        SCOPED_TRACE(fullMode ? "dati campi" : "rinomina campi");
        // The archive is built again in each pass, so the second mode does not start from names
        // changed by the first.
        RecArchivio* a = customers({"Importo", "Sconto", "Sconto X", "Totale", "Alfa", "Beta", "Scambio"});
        for (int n : {1, 2, 3, 4})
            a->DatiCampi[n].NUMOK = 1;
        // Only references to renamed fields are rewritten, with the new name's spelling. [IMPORTO]
        // keeps its capitals because Importo is not renamed, and [sconto x] survives because the
        // whole name between the brackets is compared.
        a->DatiCampi[4].LFORM = "[IMPORTO]-[SCONTO]-[sconto x]+[sconto]";
        a->DatiCampi[7].LFORM = "[alfa][BETA]";
        a->NomeCampiDef3[9] = "SCONTO";  // a role naming the field in another case
        SaveNomeCampiDef(a);
        RebuildPredefinedFieldMap(a);
        // Checked before the form opens, so that a later result of 2 means the role followed the
        // rename and had a field to begin with.
        ASSERT_EQ(GetPredefinedFieldNumber(a, 9), 2);

        TFormArchDt form(a, fullMode);
        SetGridCellText(form.StringGrid1, 2, 1, "Sconto 1");
        // The swap needs all replacements made against the old text. Done one after the other,
        // [alfa][BETA] would become [Beta][Beta] and then [Alfa][Alfa]; the expected result is
        // [Beta][Alfa].
        SetGridCellText(form.StringGrid1, 5, 1, "Beta");
        SetGridCellText(form.StringGrid1, 6, 1, "Alfa");
        form.BitBtn1Click();
        ASSERT_EQ(form.result(), QDialog::Accepted);

        EXPECT_EQ(a->DatiCampi[2].NomeCampo, "Sconto 1");
        EXPECT_EQ(a->DatiCampi[4].LFORM, "[IMPORTO]-[Sconto 1]-[sconto x]+[Sconto 1]");
        EXPECT_EQ(a->DatiCampi[7].LFORM, "[Beta][Alfa]");
        EXPECT_EQ(a->NomeCampiDef3[9], "Sconto 1");
        EXPECT_EQ(GetPredefinedFieldNumber(a, 9), 2);
        const QByteArray structure = readFile("Archivi/CLIENTI.A1K");
        EXPECT_TRUE(structure.contains("[IMPORTO]-[Sconto 1]-[sconto x]+[Sconto 1]")) << structure.toStdString();
        EXPECT_FALSE(structure.contains("[SCONTO]"));
        EXPECT_EQ(ncdLines().at(8), "Sconto 1\r");
    }
}

// The information and table file names are joined to their folders: a typed name that would reach
// out of them is refused with a message and the field keeps its old one.
TEST_F(FieldEditorsTest, FileNamesOutsideTheirFolderAreRefused)
{
    RecArchivio* a = customers({"Ragione Sociale", "Citta"});
    a->DatiCampi[1].NFINF = "InfoRagione";
    a->DatiCampi[1].NFTAB = "C_Ragione";
    TFormArchDt form(a, true);
    const int info = TFormArchDt::ColInfoFile;
    const int table = TFormArchDt::ColTableFile;
    SetGridCellText(form.StringGrid1, 1, info, "../../Segreto");
    SetGridCellText(form.StringGrid1, 1, table, "..\\Altro");
    // A valid name in another row is saved by the same click, so a refusal concerns one cell and
    // not the whole save.
    SetGridCellText(form.StringGrid1, 2, info, "InfoCitta");
    form.BitBtn1Click();

    EXPECT_EQ(a->DatiCampi[1].NFINF, "InfoRagione");
    EXPECT_EQ(a->DatiCampi[1].NFTAB, "C_Ragione");
    EXPECT_EQ(a->DatiCampi[2].NFINF, "InfoCitta");
    // The grid is put back to the old name too, so it keeps showing what the descriptor holds.
    EXPECT_EQ(cell(form.StringGrid1, 1, info), "InfoRagione");
    // The messages are joined and searched, so the test depends neither on their order nor on how
    // many there are.
    const QStringList texts = dialogs().texts();
    EXPECT_TRUE(texts.join('|').contains("Nome file \"../../Segreto\" non valido")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.join('|').contains("Nome file \"..\\Altro\" non valido")) << texts.join('|').toStdString();

    // The help button opens nothing for such a name.
    dialogs().Clear();
    form.StringGrid1->setCurrentCell(1, info);
    SetGridCellText(form.StringGrid1, 1, info, "/etc/passwd");
    form.Button1Click();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Nome file \"/etc/passwd\" non valido"));

    // A dot inside a name is accepted, as in "x.y". Refused are names made only of dots, either
    // slash, a drive colon and the empty name.
    for (const char* good : {"InfoCitta", "A_Categoria A", "x.y"})
        EXPECT_TRUE(IsNameInsideFolder(QString::fromLatin1(good))) << good;
    for (const char* bad : {"..", ".", "a/b", "a\\b", "C:x", "../x", ""})
        EXPECT_FALSE(IsNameInsideFolder(QString::fromLatin1(bad))) << bad;
}

TEST_F(FieldEditorsTest, RenameModeThroughTheEntryPoint)
{
    RecArchivio* a = customers({"Ragione Sociale", "Indirizzo", "Partita IVA"});
    SaveNomeCampiDef(a);
    // The structure file, the name file and an archive file are put on disk before the entry point
    // runs, as it works on a saved archive and not on a form built by the test.
    SAVE_A1K(a->NOME_ARCH7, a->Arita, a->TP_ARC, a->DatiCampi, a->NUMARCH);
    ASSERT_TRUE(CreateArchiveFile(a, a->NOME_ARCH7, a->TP_ARC, false));

    // The script takes the place of the modal loop, which would otherwise wait for a user. It
    // edits the form, presses the save button and hands back the result as if the dialog had
    // closed.
    test::ScriptModalForm<TFormArchDt>([](TFormArchDt& form) {
        SetGridCellText(form.StringGrid1, 3, 1, "P.IVA");
        form.BitBtn1Click();
        return form.result();
    });
    ShowFieldDefinitionsEditor(CustomersArchive.get(), false);
    // Removes the script, so it does not stay installed for whatever modal form is opened next.
    InstallModalFormRunner(nullptr);

    // The pointer is fetched again from CustomersArchive after the editor has run, instead of
    // relying on the one obtained before.
    RecArchivio* loaded = CustomersArchive.get();
    EXPECT_EQ(loaded->DatiCampi[3].NomeCampo, "P.IVA");
    EXPECT_TRUE(readFile("Archivi/CLIENTI.A1K").contains("P.IVA"));
    EXPECT_EQ(ncdLines().at(8), "P.IVA\r");
    EXPECT_EQ(GetPredefinedFieldNumber(loaded, 9), 3);
}

TEST_F(FieldEditorsTest, CorrespondenceSearchMatchesReducedNames)
{
    // "PARTITA-IVA" differs from "Partita IVA" in case and in the dash, so the ordinary map finds
    // no field for role 9. Only the search, which compares reduced names, can pair them.
    RecArchivio* a = customers({"Ragione Sociale", "PARTITA-IVA", "Codice Fiscale", "Città"});
    a->NomeCampiDef3[9] = "";  // role 9 without a field
    SaveNomeCampiDef(a);
    TFormArchNm form(a);
    QTableWidget* g = form.StringGrid2;
    // 62 customer roles plus the heading row. An unassigned role carries " * " before its name and
    // the no-field text in column 2.
    ASSERT_EQ(g->rowCount(), 63);
    EXPECT_EQ(cell(g, 9, 1), " * Partita IVA");
    EXPECT_EQ(cell(g, 9, 2), "   < Nessuno >");
    EXPECT_EQ(cell(g, 1, 1), "Ragione Sociale");
    EXPECT_FALSE(form.Button_ric->isHidden());
    EXPECT_TRUE(form.GroupBox2->title().contains("(mancano "));

    form.Button_ricClick();
    EXPECT_EQ(cell(g, 9, 1), "Partita IVA");
    EXPECT_EQ(cell(g, 9, 2), "PARTITA-IVA");
    EXPECT_FALSE(form.IsUnassignedRow(9));
    // The comparison with the default also uses the reduced form, so a different spelling of the
    // same name does not count as a difference.
    EXPECT_FALSE(form.AssignedNameDiffersFromDefault(9));
    EXPECT_EQ(dialogs().last().request.text, "Una corrispondenza modificata");

    form.BitBtn1Click();
    // The file keeps the field's own spelling and not the role's default. That is what lets the
    // ordinary map then resolve role 9 to field 2.
    EXPECT_EQ(ncdLines().at(8), "PARTITA-IVA\r");
    EXPECT_EQ(GetPredefinedFieldNumber(a, 9), 2);
}

TEST_F(FieldEditorsTest, CorrespondenceSearchOnAllFieldsAndUnassignedRows)
{
    RecArchivio* a = customers({"Nome", "Ragione Sociale", "Indirizzo"});
    a->NomeCampiDef3[1] = "Nome";  // role 1 played by field 1
    SaveNomeCampiDef(a);
    TFormArchNm form(a);
    QTableWidget* g = form.StringGrid2;
    EXPECT_EQ(cell(g, 1, 2), "Nome");
    EXPECT_TRUE(form.AssignedNameDiffersFromDefault(1));

    form.Button_ricClick();  // only unassigned rows: role 1 keeps its field
    EXPECT_EQ(cell(g, 1, 2), "Nome");
    // Ticking the box extends the search to roles that already have a field, so role 1 moves from
    // Nome to the field that bears its default name.
    form.CheckBox1->setChecked(true);
    form.Button_ricClick();
    EXPECT_EQ(cell(g, 1, 2), "Ragione Sociale");
    EXPECT_EQ(cell(g, 3, 2), "Indirizzo");

    // A role left without a field stores the choice's text, which matches no field.
    SetGridCellText(g, 3, 2, QString::fromLatin1(kNoFieldChoice));
    form.BitBtn6Click();
    // The text is stored without the leading blanks shown in the grid. The lookup for role 3 then
    // gives 0, while role 1 resolves to field 2.
    EXPECT_EQ(ncdLines().at(2), "< Nessuno >\r");
    EXPECT_EQ(ncdLines().at(0), "Ragione Sociale\r");
    EXPECT_EQ(GetPredefinedFieldNumber(a, 3), 0);
    EXPECT_EQ(GetPredefinedFieldNumber(a, 1), 2);
    // This button saves and leaves the form in use: the grid is filled again, where role 3 is
    // marked as unassigned.
    EXPECT_EQ(form.BitBtn2->text(), "Fine");
    EXPECT_EQ(cell(g, 3, 1), " * Indirizzo");  // refilled from the saved names
}

TEST_F(FieldEditorsTest, CorrespondenceKeepsRolesAboveTheFamilysCount)
{
    RecArchivio* a = customers({"Ragione Sociale"});
    // The grid shows 62 roles for customers, so role 100 has no row. Saving must carry its name
    // over from the descriptor, since rebuilding the list from the grid alone would lose it.
    a->NomeCampiDef3[100] = "Vecchio";
    SaveNomeCampiDef(a);
    TFormArchNm form(a);
    form.ComboBox2->setCurrentIndex(0);
    form.ComboBox1->setCurrentIndex(1);
    form.BitBtn4Click();
    EXPECT_EQ(cell(form.StringGrid2, 1, 2), "Ragione Sociale");
    form.BitBtn1Click();
    EXPECT_EQ(a->NomeCampiDef3[100], "Vecchio");
    EXPECT_EQ(ncdLines().at(99), "Vecchio\r");
}

}  // namespace
}  // namespace zel
