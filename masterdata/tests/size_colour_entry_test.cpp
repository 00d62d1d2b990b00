// Sizes and colours entry: the list and the matrix of "Inserimento Taglie e Colori", the code and
// description of the generated articles, and the record editor inserting them.
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_events.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/size_colour_entry.h"
#include "masterdata/tests/record_editor_test_helpers.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace zel {
// Named: its field numbers must not meet those of other files in the unity build.
namespace size_colour_entry_tests {

// The numbers follow the order of the fields given to MakeTestArchive in SetUp, counted from 1. In
// the list grid, field n stands in column n + 2, after the row number, size and colour columns.
enum : int { kCode = 1, kDescription = 2, kCategory = 3, kSize = 4, kColour = 5, kPrice = 6 };

// Gives each test an empty articles archive with size and colour fields, plus helpers that open
// the record editor on a new article and act on the sizes-and-colours dialog it launches. The
// usual order is writeTable, openInsert, runEntry, then articleValues to see what was inserted.
class SizeColourTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        articles = test::MakeTestArchive({{"Codice", 40},
                                          {"Descrizione", 200},
                                          {"Categoria", 20},
                                          {"Taglia", 5},
                                          {"Colore", 20},
                                          {"Prezzo", 10}},
                                         AArticoli78, "ARTICOLI");
        RecArchivio* a = articles.get();
        a->NUMARCH = 1;
        a->DAT.TipoArchArticoliOk = true;
        // CorrCampiDef3 links a fixed role to a field number of this archive, with 0 for a role
        // that has no field. Roles 50 and 51 are the size and the colour, which decide whether the
        // entry is offered.
        a->DAT.CorrCampiDef3[1] = kCode;
        a->DAT.CorrCampiDef3[3] = kDescription;
        a->DAT.CorrCampiDef3[16] = kCategory;
        a->DAT.CorrCampiDef3[50] = kSize;
        a->DAT.CorrCampiDef3[51] = kColour;
        // These names select the table files read for the matrix: "Taglie" leads to Taglie.tab, or
        // to Taglie4.tab when tables go by category and the category starts with 4.
        a->DatiCampi[kSize].NFTAB = "Taglie";
        a->DatiCampi[kColour].NFTAB = "Colori";
        a->DatiCampi[kPrice].NUMOK = 1;
        for (int n = 1; n <= a->Arita; ++n)
            a->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
        // Runs after the loop, once every field has its active flags.
        BuildActiveFieldMaps(a);
        test::WriteRecordFile(a, 3, {});
        // Mode 1 is the list with one article per row. The matrix tests switch to mode 2 before
        // they open the editor.
        SizeColourEntryMode = 1;
    }
    void TearDown() override
    {
        // The session holds a plain pointer to the archive, so it is closed before articles is
        // released.
        test::CloseRecordEditorSession();
        SizeColourForm().hide();
        articles.reset();
        ArchiveFolderTest::TearDown();
    }

    void writeTable(const QString& name, const QByteArray& bytes) { writeFile("Dati/Archivi/" + name, bytes); }

    // The editor inserting a new article with the given base values.
    void openInsert(std::initializer_list<std::pair<int, QString>> values)
    {
        // Sets up the session by hand instead of calling the editor's own opening function. The
        // archive and the insert mode are set before the pages and grids are built, and the values
        // are written last because SetBlankRecord and FillEditorGrids would otherwise come after
        // them.
        RecordEditorSession& s = EditorSession;
        s.archive = articles.get();
        s.element = nullptr;
        s.modified = false;
        SetRecordEditorMode(kEditorInsert);
        AssignEditorPages();
        PrepareRecordEditor(false, false);
        SetBlankRecord(s.record, false);
        FillEditorGrids();
        RecordEditorForm()->show();
        for (const auto& [field, value] : values)
            SetFieldValue(field, value);
        SetCurrentFieldRow(0);
    }

    // The record editor's sizes-and-colours button with the dialog acted on by `act`.
    void runEntry(std::function<void(TFormInsMis&)> act, bool byButton = false)
    {
        // The script is registered before the dialog is launched, since launching it runs a modal
        // form that has to find its answer waiting. The dialog is shown explicitly so that focus,
        // clicks and visibility checks work on it.
        test::ScriptModalForm<TFormInsMis>([act](TFormInsMis& form) {
            form.show();
            act(form);
            return form.result();
        });
        // The button path also proves that the editor's button is wired to the entry; the direct
        // call skips that.
        if (byButton)
            test::RealClick(RecordEditorForm()->NoteButton);
        else
            InsertSizesAndColours();
    }

    // Fields of the articles in the archive, in their order.
    QStringList articleValues(int field)
    {
        QStringList values;
        // Follows the archive's linked list from its first element, so the values come in archive
        // order and an empty archive gives an empty list.
        for (ELEM* e = articles->PE(); e != nullptr; e = e->Psucc)
            values << GetElementFieldValueTrim(articles.get(), e, field);
        return values;
    }

    // A cell given its text, then Enter pressed on it as the user would.
    static void enterInto(TFormInsMis& form, int row, int column, const QString& text)
    {
        // The text is put straight into the cell and only Enter is a real key, which suits long
        // codes. The window is activated and the grid focused first so that the key reaches it.
        form.activateWindow();
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentCell(row, column);
        SetGridCellText(form.StringGrid1, row, column, text);
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    }

    // Unlike enterInto, each character is sent as a key press, so the grid's own handling of
    // typing is exercised too.
    static void typeInto(TFormInsMis& form, int row, int column, const QString& text)
    {
        form.activateWindow();
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentCell(row, column);
        test::RealKeyClicks(form.StringGrid1, text);
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    }

    ArchiveDescriptor articles;
};

// Each refused row spoils one condition: mode 0 or 3, entry not enabled, an archive not marked as
// articles, or neither field present. The articles mark matters in mode 1 only: without it mode 1
// is refused, while mode 2 is still accepted.
TEST_F(SizeColourTest, TheEntryIsOfferedOnlyForAnArticleInsertWithSizeOrColourInMode1Or2)
{
    const struct {
        int mode;
        bool enable;
        bool articleTyped;
        bool sizeField;
        bool colourField;
        bool expected;
    } cases[] = {{1, true, true, true, true, true},   {2, true, true, false, true, true},
                 {0, true, true, true, true, false},  {3, true, true, true, true, false},
                 {1, false, true, true, true, false}, {1, true, false, true, true, false},
                 {2, true, true, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << c.enable << c.articleTyped << c.sizeField << c.colourField);
        SizeColourEntryMode = c.mode;
        articles->DAT.TipoArchArticoliOk = c.articleTyped;
        articles->DAT.CorrCampiDef3[50] = c.sizeField ? kSize : 0;
        articles->DAT.CorrCampiDef3[51] = c.colourField ? kColour : 0;
        // Reads the mode and the archive's settings as they are at the call, so they are all set
        // before it.
        ConfigureSizeColourEntry(c.enable, articles.get());
        EXPECT_EQ(SizeColourEntryEnabled, c.expected);
    }
}

TEST_F(SizeColourTest, ParametersComeBackFromThePersonalisationFileWithDefaultsForZero)
{
    SizeColourParameters typed;
    typed.lastTypedColumn = 5;
    typed.codeSizeCount = 2;
    typed.descriptionColourStart = 3;
    StoreSizeColourParameters(typed);
    SizeColourParameters read = LoadSizeColourParameters();
    EXPECT_EQ(read.lastTypedColumn, 5);
    EXPECT_EQ(read.codeSizeCount, 2);
    EXPECT_EQ(read.descriptionColourStart, 3);
    // This one was not typed, so it comes back with its default.
    EXPECT_EQ(read.descriptionColourCount, 12);
    SizeColourParameters zero;
    zero.lastTypedColumn = 0;
    // A negative count is treated like a zero: -4 is stored and the default 2 is read back, just
    // as column 0 comes back as 3.
    zero.codeColourCount = -4;
    StoreSizeColourParameters(zero);
    read = LoadSizeColourParameters();
    EXPECT_EQ(read.lastTypedColumn, 3);
    EXPECT_EQ(read.codeColourCount, 2);
    // The second value counts characters from the start.
    EXPECT_EQ(TextPart("ROSSO", 2, 3), "OSS");
    // A start beyond the end of the text gives an empty part, not an error.
    EXPECT_EQ(TextPart("RO", 5, 2), "");
    // The number at the end goes together with its "#" and the blank before it. A text made only
    // of digits is kept whole, so a colour never reduces to nothing here.
    EXPECT_EQ(ReducedColourText("ROSSO FUOCO #12"), "ROSSO FUOCO");
    EXPECT_EQ(ReducedColourText("123"), "123");
}

TEST_F(SizeColourTest, ListRowsGetCodeAndDescriptionFromSizeAndColourAndTheEditorInsertsThem)
{
    openInsert({{kCode, "MAGLIA"}, {kDescription, "Maglia lana"}, {kPrice, "10"}});
    runEntry([this](TFormInsMis& form) {
        QTableWidget* grid = form.StringGrid1;
        // Headers: size, colour, then the editor's active fields.
        EXPECT_EQ(GridCellText(grid, 0, 1), "Taglia");
        EXPECT_EQ(GridCellText(grid, 0, 2), "Colore");
        EXPECT_EQ(GridCellText(grid, 0, 3), "Codice");
        // Six archive fields plus the row number, size and colour columns make 9. The 101 rows are
        // the heading and 100 rows to fill.
        EXPECT_EQ(grid->columnCount(), articles->Arita + 3);
        EXPECT_EQ(grid->rowCount(), 101);
        EXPECT_EQ(grid->columnWidth(0), 35);
        EXPECT_EQ(grid->columnWidth(1), 75);
        EXPECT_EQ(grid->columnWidth(3), 267);   // 40 / 120 of 800
        // 5 / 120 of 800 would be about 33 pixels, so the floor applies: 0.07 of 800 is 56.
        EXPECT_EQ(grid->columnWidth(6), 56);    // 5 / 120 below the floor 0.07
        typeInto(form, 1, 1, "XL");
        typeInto(form, 1, 2, "RO");
        // Size only on row 2; "+" on row 3 copies the cell above.
        typeInto(form, 2, 1, "S");
        typeInto(form, 3, 1, "+");
        typeInto(form, 3, 2, "NE");
        EXPECT_EQ(GridCellText(grid, 3, 1), "S");
        // The list puts a dash before the size, then a blank, a dash and the colour: "MAGLIA" with
        // "XL" and "RO" gives "MAGLIA-XL -RO". With no colour the second dash stays, as row 2
        // shows.
        EXPECT_EQ(GridCellText(grid, 1, 3), "MAGLIA-XL -RO");
        EXPECT_EQ(GridCellText(grid, 1, 4), "Maglia lana-XL -RO");
        EXPECT_EQ(GridCellText(grid, 2, 3), "MAGLIA-S -");
        // The base record came into the row first.
        EXPECT_EQ(GridCellText(grid, 1, 8), "10");
        test::RealClick(form.BitBtnOk);
    });
    // Only the three filled rows become articles, in row order; the other 97 are passed over.
    EXPECT_EQ(articleValues(kCode), QStringList({"MAGLIA-XL -RO", "MAGLIA-S -", "MAGLIA-S -NE"}));
    EXPECT_EQ(articleValues(kSize), QStringList({"XL", "S", "S"}));
    EXPECT_EQ(articleValues(kColour), QStringList({"RO", "", "NE"}));
    EXPECT_EQ(articleValues(kPrice), QStringList({"10", "10", "10"}));
    EXPECT_FALSE(RecordEditorForm()->isVisible());
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join('\n').toStdString();
}

// A code typed or made in the list is never cut to the field: one longer than the field, or one that
// two rows would share, is refused by name and no article is inserted.
TEST_F(SizeColourTest, AListCodeLongerThanTheFieldOrRepeatedIsRefusedByNameAndNothingIsInserted)
{
    // 35 letters and the 6 characters of "-LUNGO" make 41, one more than the code field holds.
    const QString long41 = QString(35, QLatin1Char('G')) + "-LUNGO";
    struct Case {
        QString name;
        std::function<void(TFormInsMis&)> type;
        QString refused;
    };
    const Case cases[] = {
        {"typed too long",
         [&](TFormInsMis& form) {
             typeInto(form, 1, 1, "M");
             // The size goes in first because typing it generates a code; the code entered
             // afterwards replaces it.
             enterInto(form, 1, 3, long41);
             EXPECT_EQ(GridCellText(form.StringGrid1, 1, 3), long41);  // kept as typed
         },
         "Errore: Codice articolo più lungo del campo (40 caratteri), nessun articolo inserito: \"" + long41 + "\""},
        {"same size twice",
         [](TFormInsMis& form) {
             // Two rows with size "M" and no colour both generate "MAGLIA-M -", so a repeat is
             // caught even when nobody typed a code.
             typeInto(form, 1, 1, "M");
             typeInto(form, 2, 1, "M");
         },
         "Errore: Codice articolo ripetuto in più righe, nessun articolo inserito: \"MAGLIA-M -\""},
        {"typed twice in two cases",
         [](TFormInsMis& form) {
             typeInto(form, 1, 1, "M");
             enterInto(form, 1, 3, "abc");
             typeInto(form, 2, 1, "S");
             // Codes are compared without regard to case, so "abc" and "ABC" clash, and the
             // message names "ABC".
             enterInto(form, 2, 3, "ABC");
         },
         "Errore: Codice articolo ripetuto in più righe, nessun articolo inserito: \"ABC\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Closes the previous case's session and forgets its messages, so that the checks below
        // see this case alone.
        test::CloseRecordEditorSession();
        dialogs().Clear();
        openInsert({{kCode, "MAGLIA"}, {kDescription, "Maglia"}});
        runEntry([&c](TFormInsMis& form) {
            c.type(form);
            test::RealClick(form.BitBtnOk);
        });
        // One bad code stops the whole batch: in the last case neither "abc" nor "ABC" is
        // inserted.
        EXPECT_TRUE(articleValues(kCode).isEmpty());
        EXPECT_EQ(dialogs().texts().filter("Codice articolo"), QStringList{c.refused});
    }
}

TEST_F(SizeColourTest, ColourOnlyGivesBaseDashColourAndCancelInsertsNothing)
{
    openInsert({{kCode, "SCARPA"}, {kDescription, "Scarpa"}});
    // The editor's "Note" button is the sizes-and-colours button, named after the size field.
    ASSERT_TRUE(RecordEditorForm()->NoteButton->isVisible());
    EXPECT_EQ(RecordEditorForm()->NoteButton->text(), "Taglia");
    bool opened = false;
    runEntry([&opened](TFormInsMis& form) {
        opened = true;
        typeInto(form, 1, 2, "BLU");
        // Without a size there is a single dash and no blank. The code takes the first two letters
        // of the colour, while the description takes all of "BLU".
        EXPECT_EQ(GridCellText(form.StringGrid1, 1, 3), "SCARPA-BL");
        EXPECT_EQ(GridCellText(form.StringGrid1, 1, 4), "Scarpa-BLU");
        test::RealClick(form.BitBtnAnnulla);
    }, true);
    // Guards the empty result that follows, which would also hold if the dialog had never opened.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(articleValues(kCode).isEmpty());
}

TEST_F(SizeColourTest, EnterMovesToTheNextRowAfterTheLastTypedColumnAndAddsARowAtTheEnd)
{
    openInsert({{kCode, "A"}});
    runEntry([](TFormInsMis& form) {
        QTableWidget* grid = form.StringGrid1;
        // Column 2 becomes the last one typed, so Enter goes from size to colour and then to the
        // size of the next row.
        form.SpinUltimaColonna->setValue(2);
        typeInto(form, 1, 1, "M");
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), 2);
        typeInto(form, 1, 2, "NERO");
        EXPECT_EQ(grid->currentRow(), 2);
        EXPECT_EQ(grid->currentColumn(), 1);
        // On the last row Enter adds a row only when its size is filled.
        typeInto(form, 100, 2, "X");
        EXPECT_EQ(grid->rowCount(), 101);
        // Row 100 has had a colour but no size so far. With "L" in the size column, Enter on the
        // colour adds row 101 and moves there.
        typeInto(form, 100, 1, "L");
        typeInto(form, 100, 2, "Y");
        EXPECT_EQ(grid->rowCount(), 102);
        EXPECT_EQ(GridCellText(grid, 101, 0), "101");
        EXPECT_EQ(grid->currentRow(), 101);
        // The table behind the grid has to grow with it: 102 rows, counting the heading.
        EXPECT_GE(GeneratedArticleTable.size(), 102u);
        form.reject();
    });
}

TEST_F(SizeColourTest, MatrixMarksBuildRowByRowAndCodesThatFitTheFieldAreInsertedWithoutAWord)
{
    SizeColourEntryMode = 2;
    // Each table entry takes two lines, the value and then an empty one, so this file holds three
    // sizes.
    writeTable("Taglie.tab", "S\r\n\r\nM\r\n\r\nXL\r\n\r\n");
    writeTable("Colori.tab", "ROSSO #1\r\n\r\nBIANCO #2\r\n\r\n");
    const QString longCode = QString(30, QLatin1Char('C'));
    openInsert({{kCode, longCode}, {kDescription, "Giacca"}});
    runEntry([](TFormInsMis& form) {
        QTableWidget* grid = form.StringGrid1;
        // Three sizes and the colour names make 4 columns; two colours and the heading make 3
        // rows. The names lose their number, so "ROSSO #1" is shown as "ROSSO".
        EXPECT_EQ(grid->columnCount(), 4);
        EXPECT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(GridCellText(grid, 1, 0), "ROSSO");
        EXPECT_EQ(grid->columnWidth(0), 210);
        EXPECT_EQ(grid->columnWidth(1), 60);
        EXPECT_EQ(GeneratedArticleTable.size(), 9u);
        EXPECT_FALSE(form.BitBtnMisure->isVisible());
        EXPECT_TRUE(form.BitBtnTutti->isVisible());
        // Three in the second colour row, one in the first: a click, Enter with text, "N" clears.
        form.ToggleMatrixCell(2, 1);
        form.ToggleMatrixCell(2, 2);
        typeInto(form, 2, 3, "x");
        typeInto(form, 1, 2, "si");
        // "x" and "si" mark a cell, but "no" leaves it unmarked. A marked cell shows its size and
        // colour code, here "M-RO", without the blank that the list puts after the size.
        typeInto(form, 1, 1, "no");
        EXPECT_EQ(GridCellText(grid, 1, 2), "M-RO");
        EXPECT_FALSE(form.MatrixCellMarked(1, 1));
        test::RealClick(form.BitBtnOk);
    });
    // The articles follow the matrix row by row, not the order of marking: "M-RO" was marked last
    // but comes first because it is in the first row.
    EXPECT_EQ(articleValues(kCode), QStringList({longCode + "-M-RO", longCode + "-S-BI", longCode + "-M-BI",
                                                 longCode + "-XL-BI"}));
    EXPECT_EQ(articleValues(kCode).last().size(), 36);  // "-XL-BI" after 30 characters, in a field of 40
    // The code shortens the colour to two letters, while the description and the colour field take
    // the whole name without its number.
    EXPECT_EQ(articleValues(kDescription).first(), "Giacca-M-ROSSO");
    EXPECT_EQ(articleValues(kSize), QStringList({"M", "S", "M", "XL"}));
    EXPECT_EQ(articleValues(kColour), QStringList({"ROSSO", "BIANCO", "BIANCO", "BIANCO"}));
    EXPECT_EQ(dialogs().texts().filter("Codice articolo").size(), 0);
    EXPECT_EQ(dialogs().texts().filter("Descrizione").size(), 0);
}

TEST_F(SizeColourTest, AMatrixCodeLongerThanTheCodeFieldIsRefusedByNameAndNothingIsInserted)
{
    SizeColourEntryMode = 2;
    writeTable("Taglie.tab", "M\r\n\r\n");
    writeTable("Colori.tab", "ROSSO #1\r\n\r\nBIANCO #2\r\n\r\n");
    struct Case {
        int baseLength;  // the codes add "-M-RO" / "-M-BI": 5 characters, in a field of 40
        QStringList inserted;
        QString refused;
    };
    const QString base35(35, QLatin1Char('G'));
    const QString base36(36, QLatin1Char('G'));
    // Refused first: the archive keeps what a case inserts.
    const Case cases[] = {
        {36, {}, "Errore: Codice articolo più lungo del campo (40 caratteri), nessun articolo inserito: \""
                     + base36 + "-M-RO\" \"" + base36 + "-M-BI\""},
        {35, {base35 + "-M-RO", base35 + "-M-BI"}, {}},
    };
    // A base of 36 gives codes of 41 characters, and both are named in a single message. A base of
    // 35 gives exactly 40, which still fits, so both articles go in and no message is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseLength);
        test::CloseRecordEditorSession();
        dialogs().Clear();
        openInsert({{kCode, QString(c.baseLength, QLatin1Char('G'))}, {kDescription, "Giacca"}});
        runEntry([](TFormInsMis& form) {
            form.BitBtnTuttiClick();
            form.BitBtnOkClick();
        });
        EXPECT_EQ(articleValues(kCode), c.inserted);
        EXPECT_EQ(dialogs().texts().filter("Codice articolo"),
                  c.refused.isEmpty() ? QStringList() : QStringList{c.refused});
    }
}

TEST_F(SizeColourTest, CategoryTablesAndMissingTablesShapeTheMatrix)
{
    SizeColourEntryMode = 2;
    SizeColourTablesByCategory = true;
    // The "4" comes from the start of the category "4-Pantaloni". The plain Taglie.tab is there to
    // show that it is not used: its "S" would otherwise appear as the first heading.
    writeTable("Taglie4.tab", "38\r\n\r\n40\r\n\r\n");
    writeTable("Taglie.tab", "S\r\n\r\n");
    openInsert({{kCode, "P"}, {kCategory, "4-Pantaloni"}, {kDescription, "Pantalone lungo"}});
    runEntry([](TFormInsMis& form) {
        QTableWidget* grid = form.StringGrid1;
        // The colour table of the category is missing: one row.
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->columnCount(), 3);
        EXPECT_EQ(GridCellText(grid, 0, 1), "38");
        // Two size columns get 90 pixels each, against 60 for three in the earlier matrix: 180 in
        // all both times.
        EXPECT_EQ(grid->columnWidth(1), 90);
        test::RealClick(form.BitBtnTutti);
        test::RealClick(form.BitBtnOk);
    });
    // With no colour the dash before it stays at the end of the code.
    EXPECT_EQ(articleValues(kCode), QStringList({"P-38-", "P-40-"}));
    EXPECT_EQ(articleValues(kSize), QStringList({"38", "40"}));
}

TEST_F(SizeColourTest, LongDescriptionsInTheMatrixWarnOnce)
{
    SizeColourEntryMode = 2;
    writeTable("Taglie.tab", "S\r\n\r\nM\r\n\r\n");
    // The field holds 200 characters, so a base of 160 with a short size added would still fit;
    // the warning comes from a lower limit than the field's width.
    openInsert({{kCode, "C"}, {kDescription, QString(160, QLatin1Char('D'))}});
    runEntry([](TFormInsMis& form) {
        form.BitBtnTuttiClick();
        form.BitBtnOkClick();
    });
    // An overlong description only warns, unlike an overlong code: both articles are inserted, and
    // the two of them share one message.
    EXPECT_EQ(articleValues(kCode), QStringList({"C-S-", "C-M-"}));
    EXPECT_EQ(dialogs().texts().filter("Descrizione articolo troppo lunga").size(), 1);
    EXPECT_EQ(dialogs().texts().filter("Codice").size(), 0);
}

}  // namespace size_colour_entry_tests
}  // namespace zel
