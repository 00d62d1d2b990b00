// The record editor's commands on the element: field tables, the clipboard file, the folder of
// archived files, saving as new, finding in the grid and the check character. The commands that
// reach a window of a subsystem above the master data are tested with that subsystem.
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/lookup_tables.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/calculator.h"
#include "core/grid_helpers.h"
#include "core/shell_open.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/text_input_form.h"
#include "core/shared_names.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_events.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/tests/record_editor_commands_fixture.h"
#include "masterdata/tests/record_editor_test_helpers.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUrl>

#include <functional>

namespace zel {
namespace {

// The table file holds two lines per row, the value and its comment. Bars split an unquoted value
// over the field and those after it: A|B|C gives A to the zone, B to Uno and C to Due. Quotes keep
// the bar inside one value, and a part that is too long is cut to its field, here to ten
// characters.
TEST_F(EditorCommandsTest, AChosenTableRowFillsTheFieldAndItsBarFieldsTheFollowingRows)
{
    writeTable("Zona.tab", "\"X|Y\"\r\nvirgolette\r\nA|B|C\r\ntre\r\nLUNGHISSIMO-VALORE|2|3\r\n\r\n");
    const struct {
        int row;
        const char* zone;
        const char* first;
        const char* second;
    } cases[] = {{1, "X|Y", "", ""}, {2, "A", "B", "C"}, {3, "LUNGHISSIM", "2", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case gets a new element, so Uno and Due start empty and the quoted value can be
        // seen to leave them so.
        open(CustomersArchive.get(), kEditorModify, addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}}));
        SetCurrentFieldRow(RowOfField(kCmdZone));
        PickTableRow(c.row);
        ShowFieldTable(false, false);
        EXPECT_EQ(GetFieldValue(kCmdZone), c.zone);
        EXPECT_EQ(GetFieldValue(kCmdFirst), c.first);
        EXPECT_EQ(GetFieldValue(kCmdSecond), c.second);
        EXPECT_EQ(GetFieldValue(kCmdName), "ROSSI");
        EXPECT_TRUE(EditorSession.modified);
        EXPECT_TRUE(GridCellText(FieldGrid(), RowOfField(kCmdZone), 0).endsWith(" #"));
    }
    // In view mode a choice changes nothing; a missing table with requireTable opens nothing.
    open(CustomersArchive.get(), kEditorView, addElement(CustomersArchive.get(), {{kCmdZone, "OLD"}}));
    SetCurrentFieldRow(RowOfField(kCmdZone));
    PickTableRow(2);
    ShowFieldTable(false, false);
    EXPECT_EQ(GetFieldValue(kCmdZone), "OLD");
    // Uno has no table name in the fixture, so requireTable finds nothing to open.
    SetCurrentFieldRow(RowOfField(kCmdFirst));
    PickTableRow(1);
    test::ExpectNoModalForm();
    ShowFieldTable(true, false);
}

// Code 300 copies its row's comment into the payment comment and 030 clears it. The old text
// "vecchio" shows the first choice replacing a value, and the "Fine mese" it leaves gives the
// second choice something to clear.
TEST_F(EditorCommandsTest, PaymentTerms300TakeTheRowsCommentAndOtherTermsEmptyIt)
{
    writeTable("Pagam.tab", "300\r\nFine mese\r\n030\r\nTrenta giorni\r\n");
    open(CustomersArchive.get(), kEditorModify, addElement(CustomersArchive.get(), {{kCmdPaymentComment, "vecchio"}}));
    SetCurrentFieldRow(RowOfField(kCmdPayment));
    PickTableRow(1);
    ShowFieldTable(false, false);
    EXPECT_EQ(GetFieldValue(kCmdPayment), "300");
    EXPECT_EQ(GetFieldValue(kCmdPaymentComment), "Fine mese");
    SetCurrentFieldRow(RowOfField(kCmdPayment));
    PickTableRow(2);
    ShowFieldTable(false, false);
    EXPECT_EQ(GetFieldValue(kCmdPayment), "030");
    EXPECT_EQ(GetFieldValue(kCmdPaymentComment), "");
}

// A payment condition chosen from its table whose due-date code is not the customer's: the editor
// says so and offers the condition's code; the answer decides which the customer keeps. A condition
// of the customer's own code, or of none, asks nothing.
TEST_F(EditorCommandsTest, APaymentConditionOfAnotherDueDateCodeOffersItsCode)
{
    // The payment comment has no table in the fixture; here it gets one of its own, while the
    // customer's due-date code stays in the payment field.
    CustomersArchive->DatiCampi[kCmdPaymentComment].NFTAB = "CondPag";
    writeTable("CondPag.tab", "Rimessa diretta\r\nMP01 contanti - Codice Scadenze 0\r\n"
                              "Ri.Ba. 30/60 gg d.f.f.m.\r\nMP12 RIBA - Codice Scadenze 102\r\n"
                              "Da concordare\r\n\r\n");
    // The condition's code comes from the second line of its row: 0 for row 1, 102 for row 2 and
    // none for row 3. Row 3 therefore asks nothing although the customer has 102, while an empty
    // customer code counts as different from 102 and brings up the question.
    const struct {
        const char* current;
        int row;
        int answer;  // -1: no question
        const char* condition;
        const char* kept;
    } cases[] = {
        {"0", 2, kAnswerYes, "Ri.Ba. 30/60 gg d.f.f.m.", "102"},
        {"0", 2, kAnswerNo, "Ri.Ba. 30/60 gg d.f.f.m.", "0"},
        {"", 2, kAnswerYes, "Ri.Ba. 30/60 gg d.f.f.m.", "102"},
        {"102", 2, -1, "Ri.Ba. 30/60 gg d.f.f.m.", "102"},
        {"0", 1, -1, "Rimessa diretta", "0"},
        {"102", 3, -1, "Da concordare", "102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " -> row " + std::to_string(c.row));
        dialogs().Clear();
        if (c.answer >= 0)
            dialogs().QueueAnswer(c.answer);
        open(CustomersArchive.get(), kEditorModify,
             addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}, {kCmdPayment, c.current}}));
        SetCurrentFieldRow(RowOfField(kCmdPaymentComment));
        PickTableRow(c.row);
        ShowFieldTable(false, false);
        EXPECT_EQ(GetFieldValue(kCmdPaymentComment), c.condition);
        EXPECT_EQ(GetFieldValue(kCmdPayment), c.kept);
        if (c.answer < 0) {
            EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" | ").toStdString();
            continue;
        }
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(dialogs().last().request.text,
                  QStringLiteral("La condizione di pagamento \"Ri.Ba. 30/60 gg d.f.f.m.\" va con il Codice Scadenze "
                                 "102, ma il Codice Scadenze del cliente è ")
                      + (QString(c.current).isEmpty() ? QStringLiteral("nessuno") : QString(c.current))
                      + QStringLiteral(": le scadenze sono calcolate con questo.\nUsare il Codice Scadenze 102?"));
    }
}

// The file name of a private table carries the element's internal code. An insertion has no
// element to take it from, so the command answers with a message instead.
TEST_F(EditorCommandsTest, APrivateTableIsTheElementsOwnAndOnlyOutsideInsertMode)
{
    open(CustomersArchive.get(), kEditorInsert, nullptr);
    SetCurrentFieldRow(RowOfField(kCmdZone));
    ShowFieldTable(false, true);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("La tabella \"Personale\" è visualizzabile solo in fase di visualizzazione o modifica"))) << dialogs().last().request.text.toStdString();

    open(CustomersArchive.get(), kEditorView, addElement(CustomersArchive.get(), {}, 123));
    SetCurrentFieldRow(RowOfField(kCmdZone));
    // The expected name joins the table name, the code 123 and the fixture's archive number 2. Row
    // 0 closes the window without a choice, since only the file it opened matters here.
    QString tableFile;
    PickTableRow(0, &tableFile);
    ShowFieldTable(false, true);
    EXPECT_TRUE(tableFile.endsWith("Zona__123_2.tab")) << tableFile.toStdString();
}

// Values travel by position, one line per field, and not by field name: Nome lands in Ragione and
// Uno in Num.
TEST_F(EditorCommandsTest, TheClipboardFileCarriesAnElementToAnArchiveOfOtherFields)
{
    open(CustomersArchive.get(), kEditorModify,
         addElement(CustomersArchive.get(), {{kCmdName, "ROSSI MARIO"}, {kCmdZone, "NORD"}, {kCmdFirst, "12345"}}));
    SalvaInAppunti();
    EXPECT_TRUE(RecordEditorForm()->PasteFromClipboardFileAction->isEnabled());
    const QByteArray written = readFile(QDir(base()).relativeFilePath(ClipboardFilePath()));
    EXPECT_TRUE(written.startsWith("ROSSI MARIO\r\nNORD\r\n12345\r\n\r\n")) << written.toStdString();
    // One line end per field, the empty ones included: three filled and nine empty make 12.
    EXPECT_EQ(written.count("\r\n"), 12);

    // Three narrower fields take the first three lines, cut to their widths.
    other = test::MakeTestArchive({{"Ragione", 5}, {"Area", 10}, {"Num", 3}}, AFornitori7, "FORNITOR");
    other->NUMARCH = 3;
    for (int n = 1; n <= 3; ++n)
        other->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
    BuildActiveFieldMaps(other.get());
    test::WriteRecordFile(other.get(), 3, {});
    open(other.get(), kEditorInsert, nullptr);
    PasteFromClipboardFile();
    EXPECT_EQ(GetFieldValue(1), "ROSSI");
    EXPECT_EQ(GetFieldValue(2), "NORD");
    EXPECT_EQ(GetFieldValue(3), "123");
    EXPECT_TRUE(EditorSession.modified);

    // And back: the missing lines leave the further fields empty.
    SetFieldValue(1, "BIANC");
    SalvaInAppunti();
    // The code 999 is there to be overwritten: the file now has lines for three fields only, and
    // the paste clears a field beyond them rather than leaving its old value.
    open(CustomersArchive.get(), kEditorModify, addElement(CustomersArchive.get(), {{kCmdCode, "999"}}));
    PasteFromClipboardFile();
    EXPECT_EQ(GetFieldValue(kCmdName), "BIANC");
    EXPECT_EQ(GetFieldValue(kCmdFirst), "123");
    EXPECT_EQ(GetFieldValue(kCmdCode), "");
}

// The folder makes the path exist, so the paste action has to follow the result of the write and
// not the mere presence of something at that path. A dialog tells the user as well.
TEST_F(EditorCommandsTest, AClipboardFileThatCannotBeWrittenKeepsThePasteDisabled)
{
    QDir().mkpath(ClipboardFilePath());  // a folder in the file's place
    open(CustomersArchive.get(), kEditorModify, addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}}));
    SalvaInAppunti();
    EXPECT_FALSE(RecordEditorForm()->PasteFromClipboardFileAction->isEnabled());
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("Copia in Appunti non riuscita")) << dialogs().last().request.text.toStdString();
}

// The folder takes its name from the code field when that is filled, without the characters / and
// *, so C/7* becomes C7. Otherwise it is the internal code padded to six digits: 123 becomes
// 000123.
TEST_F(EditorCommandsTest, TheArchivedFilesFolderIsNamedByItsFieldOrTheZeroPaddedCode)
{
    std::vector<QString> opened;
    // Records the path and reports success without opening anything, so a folder found on disk
    // afterwards was made by the command. The handler refers to a local list; TearDown removes it.
    InstallShellOpenHandler([&](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    });
    open(CustomersArchive.get(), kEditorModify, addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}}, 123));
    OpenAttachedFilesFolder();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].endsWith("File_Archiviati/Clienti/000123")) << opened[0].toStdString();
    EXPECT_TRUE(QDir(opened[0]).exists());

    open(CustomersArchive.get(), kEditorModify,
         addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}, {kCmdCode, "C/7*"}}, 124));
    OpenAttachedFilesFolder();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[1].endsWith("File_Archiviati/Clienti/C7")) << opened[1].toStdString();

    // The folder held in a field: its field must exist.
    CustomersArchive->DAT.TpGestCartInCampo = 1;
    OpenAttachedFilesFolder();
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("Campo \"Percorso cartella\" non definito"))) << dialogs().last().request.text.toStdString();
    // 60 is a role and not a field number: the fixture maps it to kCmdFolder, which is field 12.
    // Until NcPrcCrt is set the command ends with the message above and opens nothing, as the
    // count of 3 below confirms.
    CustomersArchive->DAT.NcPrcCrt = 60;
    const QString folder = path("Documenti/Rossi");
    QDir().mkpath(folder);
    // The field is 60 characters wide, so the full path of the test folder has to fit in that
    // length for the comparison to hold.
    SetFieldValue(kCmdFolder, folder);
    OpenAttachedFilesFolder();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], folder);
}

// The edited text goes to a second element while the first keeps its own; the editor then closes
// and RecordEditorSaved reports the success.
TEST_F(EditorCommandsTest, SaveAsNewWritesANewElementAndLeavesTheOldOne)
{
    ELEM* original = addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}, {kCmdCode, "1"}});
    open(CustomersArchive.get(), kEditorModify, original);
    SetFieldValue(kCmdName, "VERDI");
    SaveAsNewElement();
    EXPECT_EQ(CustomersArchive->Elements.size(), 2u);
    // The pointer was taken before the new element was appended and is read after it, so the test
    // relies on the list keeping its elements in place.
    EXPECT_EQ(GetArchiveFieldText(CustomersArchive.get(), original->STR_ELEM.text(), kCmdName).trimmed(), "ROSSI");
    const ELEM* added = CustomersArchive->Elements.last();
    EXPECT_EQ(GetArchiveFieldText(CustomersArchive.get(), added->STR_ELEM.text(), kCmdName).trimmed(), "VERDI");
    EXPECT_TRUE(RecordEditorSaved);
    EXPECT_TRUE(dialogs().texts().contains("Inserimento effettuato")) << dialogs().texts().join("/").toStdString();
    EXPECT_FALSE(RecordEditorForm()->isVisible());
}

// A failed append must leave things as they were before the command: no element joins the list,
// the editor stays open in modify mode and the typed VERDI is still there for another try.
TEST_F(EditorCommandsTest, ASaveAsNewThatCannotBeWrittenKeepsTheEditorInModifyMode)
{
    ELEM* original = addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}});
    open(CustomersArchive.get(), kEditorModify, original);
    SetFieldValue(kCmdName, "VERDI");
    // The flag is shared and a successful save leaves it true, so it is cleared here to give the
    // check below a meaning.
    RecordEditorSaved = false;
    // A folder where the record file was: nothing can be appended.
    const QString recordFile = ArchiveRecordFilePath("CLIENTI");
    ASSERT_TRUE(QFile::remove(recordFile));
    ASSERT_TRUE(QDir().mkpath(recordFile));
    SaveAsNewElement();
    EXPECT_EQ(CustomersArchive->Elements.size(), 1u);
    EXPECT_FALSE(RecordEditorSaved);
    EXPECT_TRUE(EditorSession.modifyMode);
    EXPECT_FALSE(EditorSession.insertMode);
    EXPECT_TRUE(RecordEditorForm()->isVisible());
    EXPECT_EQ(GetFieldValue(kCmdName), "VERDI");
    EXPECT_FALSE(dialogs().texts().contains("Inserimento effettuato"));
    EXPECT_FALSE(dialogs().shown().empty());
}

// The search needs no Enter and ignores case: typing rossi stops at Nome, which holds ROSSI, and
// the next search goes past the fields between to Dest. Nome, where the word is only part of the
// value.
TEST_F(EditorCommandsTest, TypingInTheFindBoxFindsTheWordAndContinuaGoesOn)
{
    open(CustomersArchive.get(), kEditorModify,
         addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}, {kCmdDestName, "ROSSI DEPOSITO"}}));
    TFormInser* form = RecordEditorForm();
    EXPECT_FALSE(form->FindNextAction->isEnabled());
    form->FindBox->setFocus();
    test::RealKeyClicks(form->FindBox, "rossi");
    EXPECT_EQ(FieldGrid()->currentRow(), RowOfField(kCmdName));
    EXPECT_TRUE(form->FindAction->isEnabled());
    EXPECT_TRUE(form->FindNextAction->isEnabled());
    form->FindNextAction->trigger();
    EXPECT_EQ(FieldGrid()->currentRow(), RowOfField(kCmdDestName));
    // findText returns the index of the item, or -1 when it is absent, so 0 means that the whole
    // word is at the top of the list.
    EXPECT_EQ(form->FindBox->findText("rossi"), 0);  // kept in the box's history
}

TEST_F(EditorCommandsTest, TheCheckCharacterChangesTheValueCellOnlyInAnEditMode)
{
    open(CustomersArchive.get(), kEditorView, addElement(CustomersArchive.get(), {{kCmdCode, "1234"}}));
    FieldGrid()->setCurrentCell(RowOfField(kCmdCode), kValueColumn);
    AppendCheckCharacterToCell();
    EXPECT_EQ(GetFieldValue(kCmdCode), "1234");
    open(CustomersArchive.get(), kEditorModify, addElement(CustomersArchive.get(), {{kCmdCode, "1234"}}));
    FieldGrid()->setCurrentCell(RowOfField(kCmdCode), kValueColumn);
    AppendCheckCharacterToCell();
    // The expected value comes from AppendCodeCheckCharacter itself, so this test checks where the
    // result goes and not how it is computed. The inequality below catches a function that returns
    // the code unchanged.
    EXPECT_EQ(GetFieldValue(kCmdCode), AppendCodeCheckCharacter("1234"));
    EXPECT_NE(GetFieldValue(kCmdCode), "1234");
    EXPECT_TRUE(EditorSession.modified);
}

TEST_F(EditorCommandsTest, SizesByMerchandiseCategoryOpenTheCategorysTable)
{
    QString tableFile;
    // Sizes of an article with tables by merchandise category: the category's number joins the
    // table name and a missing table still opens.
    SizeColourTablesByCategory = true;
    other = test::MakeTestArchive({{"Codice", 15}, {"Categoria", 20}, {"Taglia", 5}}, AArticoli78, "ARTICOLI");
    other->NUMARCH = 1;
    other->DAT.TipoArchArticoliOk = true;
    // For articles, role 1 is the code, 16 the category and 50 the size, here fields 1, 2 and 3.
    // Without roles 16 and 50 the command could not tell that field 3 is a size or where to read
    // its category.
    other->DAT.CorrCampiDef3[1] = 1;
    other->DAT.CorrCampiDef3[16] = 2;
    other->DAT.CorrCampiDef3[50] = 3;
    other->DatiCampi[3].NFTAB = "Taglie";
    for (int n = 1; n <= 3; ++n)
        other->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
    BuildActiveFieldMaps(other.get());
    test::WriteRecordFile(other.get(), 3, {});
    // Only the number before the dash reaches the table name: with 12-Vernici, Taglie becomes
    // Taglie12.tab.
    open(other.get(), kEditorModify, addElement(other.get(), {{1, "A1"}, {2, "12-Vernici"}}));
    SetCurrentFieldRow(RowOfField(3));
    PickTableRow(0, &tableFile);
    ShowFieldTable(true, false);
    EXPECT_TRUE(tableFile.endsWith("Taglie12.tab")) << tableFile.toStdString();
}

TEST_F(EditorCommandsTest, PrintingTheElementShowsItsFieldsWithTheirTableComments)
{
    writeTable("Zona.tab", "NORD\r\nSettentrione\r\n");
    // The archive's option, the field's table flag and the form's comments box are all switched on
    // before printing. The comment then follows the value after an arrow, while ROSSI, whose field
    // has no table, is printed alone.
    CustomersArchive->DAT.VisCommTabAnaOk = true;
    CustomersArchive->DatiCampi[kCmdZone].EsisteTabOk = true;
    open(CustomersArchive.get(), kEditorView, addElement(CustomersArchive.get(), {{kCmdName, "ROSSI"}, {kCmdZone, "NORD"}}));
    RecordEditorForm()->ShowCommentsBox->setChecked(true);
    GridPrintRequest seen;
    QStringList cells;
    // Takes the place of the print dialog and reads the cells while the command is still running,
    // so the test does not rely on the grid after the command has returned.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        seen = request;
        for (int c = 0; c < 3; ++c)
            cells << GridCellText(request.grid, 0, c);
        // The printed grid has its headings in row 0, so each of these fields is one row further
        // down than in the editor's grid; column 2 holds the value.
        cells << GridCellText(request.grid, RowOfField(kCmdName) + 1, 2)
              << GridCellText(request.grid, RowOfField(kCmdZone) + 1, 2);
    };
    PrintEditedElement();
    EXPECT_EQ(seen.title, GetPrintDatePrefix() + "Dati Anagrafica");
    EXPECT_EQ(cells, QStringList({"N.", "Nome Campo", "Valore", "ROSSI", "NORD    ---> Settentrione"}));
    EXPECT_EQ(seen.lastRow, CustomersArchive->Arita);
}

TEST_F(EditorCommandsTest, TheCalculatorReturnsIntoTheValueCellOnlyInAnEditMode)
{
    QStringList opened;
    // The same script serves both openings and notes the starting expression each time; the last
    // check compares them in order, 6*7 and then empty.
    test::ScriptModalForm<CalculatorForm>([&](CalculatorForm& calculator) {
        // "Riporta" sends back what the calculator computed from the cell.
        opened << calculator.expression()->currentText();
        calculator.show();
        // isVisible can be true only once the calculator is shown, hence the show before it. The
        // click is conditional because the script also runs for the opening in view mode.
        if (calculator.returnButton()->isVisible())
            test::RealClick(calculator.returnButton());
    });
    open(CustomersArchive.get(), kEditorModify, addElement(CustomersArchive.get(), {{kCmdFirst, "6*7"}}));
    FieldGrid()->setCurrentCell(RowOfField(kCmdFirst), kValueColumn);
    ShowEditorCalculator(false);
    EXPECT_EQ(GetFieldValue(kCmdFirst), "42");
    EXPECT_TRUE(EditorSession.modified);
    // In view mode the calculator opens empty and its result is not used.
    open(CustomersArchive.get(), kEditorView, addElement(CustomersArchive.get(), {{kCmdFirst, "6*7"}}));
    FieldGrid()->setCurrentCell(RowOfField(kCmdFirst), kValueColumn);
    ShowEditorCalculator(false);
    EXPECT_EQ(GetFieldValue(kCmdFirst), "6*7");
    EXPECT_EQ(opened, QStringList({"6*7", ""}));
}

}  // namespace
}  // namespace zel
