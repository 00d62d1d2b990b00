/*
 * Drives the program's small shared dialogs from GoogleTest without a user: text and number
 * prompts, grid phrase search, text viewer, long description editor, scratch notes and clipboard
 * copy. A test stores a callback for a form type, then calls the public function that shows the
 * form. The scripted modal runner hands the form to that callback, which checks widgets, changes
 * them and calls a button's click method directly. The test then checks the return value, the
 * grid, the files or the clipboard. Several results live in state shared between calls, such as
 * the remembered phrase, the description lines and the archive folder, so the order of calls
 * within a test matters.
 */
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/text_input_form.h"
#include "core/text_file_window.h"
#include "core/long_description_form.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// Registers one script per form type in SetUp and lets each test swap the behaviour through the
// three callbacks. The base SetUp has to run first, as it prepares the fixture that the scripts
// are added to.
class SharedDialogsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The callback is captured by reference, not copied, so a test can assign or clear it
        // after SetUp and the next form shown uses the new one. The script returns Rejected even
        // when the callback confirmed, so a confirmed outcome has to come from what the button's
        // click method did.
        const auto each = [](auto& handler) {
            return [&handler](auto& form) {
                if (handler)
                    handler(form);
                return QDialog::Rejected;
            };
        };
        test::ScriptModalForms(test::OnIfShown<TFormLeggiStr>(each(onLeggi)), test::OnIfShown<TFormAgg>(each(onAgg)),
                               test::OnIfShown<TFormFtDesc>(each(onDesc)));
    }

    // Empty by default, in which case a shown form is simply dismissed. Callbacks that capture a
    // test's locals by reference are valid only while those locals exist.
    std::function<void(TFormLeggiStr&)> onLeggi;
    std::function<void(TFormAgg&)> onAgg;
    std::function<void(TFormFtDesc&)> onDesc;
};

// The print dialog of the text window goes through the modal runner: a cancelled print prints nothing.
TEST_F(SharedDialogsTest, TextWindowPrintDialogGoesThroughTheModalRunner)
{
    QStringList asked;
    test::ScriptModalForm<QPrintDialog>([&](QPrintDialog& dialog) {
        asked << dialog.metaObject()->className();
        return QDialog::Rejected;
    });
    TFormAgg form;
    form.BitBtn4Click();
    EXPECT_EQ(asked, QStringList({"QPrintDialog"}));
}

TEST_F(SharedDialogsTest, AskTextValueCases)
{
    // "[...]" stands for a hidden value. An empty typed string differs from nullptr: it clears the
    // box, and confirming that yields "[...]" in place of "Bianchi".
    struct Case {
        const char* name;
        const char* defaultText;
        bool hide;
        const char* typed;  // nullptr: leave the box as preset
        bool ok;
        const char* result;
    };
    const Case cases[] = {
        {"hidden default confirmed", "[...]", true, nullptr, true, "[...]"},
        {"typing unticks the box", "[...]", true, "Rossi", true, "Rossi"},
        {"empty text confirmed", "Bianchi", false, "", true, "[...]"},
        {"text confirmed", "Bianchi", true, "Verdi", true, "Verdi"},
        {"cancel keeps the default", "Bianchi", true, "Verdi", false, "Bianchi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ticked = false;
        onLeggi = [&](TFormLeggiStr& form) {
            EXPECT_EQ(form.windowTitle(), "Titolo");
            EXPECT_EQ(form.LabeledEdit1Label->text(), "Nome");
            EXPECT_FALSE(form.SpinEdit2->isVisibleTo(&form));
            EXPECT_EQ(form.CheckBox1->isVisibleTo(&form), c.hide);
            // A hidden default is not shown literally: the box starts empty. The tick needs both
            // conditions, so it is set in the first two cases only.
            const bool hiddenDefault = QString(c.defaultText) == "[...]";
            EXPECT_EQ(form.CheckBox1->isChecked(), c.hide && hiddenDefault);
            EXPECT_EQ(form.LabeledEdit1->text(), hiddenDefault ? QString() : QString(c.defaultText));
            if (c.typed)
                form.LabeledEdit1->setText(c.typed);
            // Read after typing but before the button, so it catches the tick being cleared by the
            // text change itself. In the second case it goes from ticked to unticked as "Rossi" is
            // entered.
            ticked = form.CheckBox1->isChecked();
            if (c.ok)
                form.BitBtn1Click();
            else
                form.BitBtn2Click();
        };
        // A value that no case expects, which proves that the result is written on cancel too: the
        // last case must end with "Bianchi", not "unset" or "Verdi".
        QString result = "unset";
        EXPECT_EQ(AskTextValue("Titolo", "Nome", c.defaultText, result, c.hide), c.ok);
        EXPECT_EQ(result, c.result);
        if (c.typed && QString(c.typed).size() > 0) {
            EXPECT_FALSE(ticked);
        }
    }
}

TEST_F(SharedDialogsTest, AskIntegerValueGivesTheDefaultUnlessConfirmed)
{
    onLeggi = [](TFormLeggiStr& form) {
        EXPECT_FALSE(form.LabeledEdit1->isVisibleTo(&form));
        EXPECT_EQ(form.Label2->text(), "Anno ");
        EXPECT_EQ(form.SpinEdit2->value(), 2024);
        form.SpinEdit2->setValue(2026);
        form.BitBtn1Click();
    };
    EXPECT_EQ(AskIntegerValue("Anno", "Anno ", 2024), 2026);
    // The spin box holds 1999 when the form is cancelled, yet the caller must get 2024 back.
    onLeggi = [](TFormLeggiStr& form) {
        form.SpinEdit2->setValue(1999);
        form.BitBtn2Click();
    };
    EXPECT_EQ(AskIntegerValue("Anno", "Anno ", 2024), 2024);
}

// Builds a grid from text rows, the first of which holds the titles. The column count comes from
// that row, so the list must not be empty and no row may be longer than the first. The grid has no
// parent, so the caller owns it.
QTableWidget* MakeGrid(const std::vector<QStringList>& rows)
{
    auto* grid = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            SetGridCellText(grid, r, c, rows[r][c]);
    return grid;
}

TEST_F(SharedDialogsTest, PhraseSearchContinuesAfterTheCurrentCell)
{
    std::unique_ptr<QTableWidget> grid(MakeGrid({{"Codice", "Nome", "Note"},
                                                 {"1", "Alfa", "beta alfa"},
                                                 {"2", "Gamma", "ALFAbeto"},
                                                 {"3", "Delta", ""}}));
    onLeggi = [](TFormLeggiStr& form) {
        EXPECT_EQ(form.windowTitle(), "Ricerca frase");
        EXPECT_EQ(form.LabeledEdit1Label->text(), "Frase da ricercare");
        form.LabeledEdit1->setText("alfa");
        form.BitBtn1Click();
    };
    // The two numbers are the first and last row to search, and a last row of 0 means down to the
    // end of the grid. The phrase is remembered in upper case and matched in any case, so "alfa"
    // finds "Alfa", "beta alfa" and "ALFAbeto" in turn.
    ASSERT_TRUE(FindPhraseInGrid(true, grid.get(), 1, 0));
    EXPECT_EQ(RememberedSearchPhrase(), "ALFA");
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    // Later calls pass false and reuse the remembered phrase, so nothing needs to be typed.
    onLeggi = nullptr;
    ASSERT_TRUE(FindPhraseInGrid(false, grid.get(), 1, 0));  // the same row, next column
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 2);
    ASSERT_TRUE(FindPhraseInGrid(false, grid.get(), 1, 0));  // the last column: the next row
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 2);
    EXPECT_FALSE(FindPhraseInGrid(false, grid.get(), 1, 0));
    EXPECT_EQ(grid->currentRow(), 3);  // the grid's last row searched: stays on it
    EXPECT_EQ(grid->currentColumn(), 0);

    // Not found within a range: the row after it.
    EXPECT_FALSE(FindPhraseInGrid(false, grid.get(), 1, 1));
    grid->setCurrentCell(1, 0);
    onLeggi = [](TFormLeggiStr& form) {
        form.LabeledEdit1->setText("zeta");
        form.BitBtn1Click();
    };
    // Rows 1 to 2 hold no "zeta", so the selection moves to row 3, just past the range.
    EXPECT_FALSE(FindPhraseInGrid(true, grid.get(), 1, 2));
    EXPECT_EQ(grid->currentRow(), 3);
}

TEST_F(SharedDialogsTest, CancelledFirstSearchFindsNothing)
{
    std::unique_ptr<QTableWidget> grid(MakeGrid({{"A", "B"}, {"x", "y"}}));
    grid->setCurrentCell(1, 0);
    onLeggi = [](TFormLeggiStr& form) {
        form.LabeledEdit1->setText("x");
        form.BitBtn2Click();
    };
    // The phrase typed before cancelling does occur in the grid, so a false result shows that it
    // was dropped and not searched for. The current cell must not move either.
    EXPECT_FALSE(FindPhraseInGrid(true, grid.get(), 1, 0));
    EXPECT_TRUE(RememberedSearchPhrase().isEmpty());
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
}

TEST_F(SharedDialogsTest, PhraseSearchRemembersAMatchInTheTitleRow)
{
    std::unique_ptr<QTableWidget> grid(MakeGrid({{"Nota uno", "Nota due"}, {"x", "nota tre"}, {"y", "z"}}));
    onLeggi = [](TFormLeggiStr& form) {
        form.LabeledEdit1->setText("nota");
        form.BitBtn1Click();
    };
    ASSERT_TRUE(FindPhraseInGrid(true, grid.get(), 0, 0));
    EXPECT_EQ(grid->currentRow(), 1);  // kept within the data rows
    EXPECT_EQ(grid->currentColumn(), 0);
    // The match position is kept apart from the current cell. The first match is at row 0, column
    // 0, but the selection shows row 1. This call finds row 0, column 1, and the next one finds
    // "nota tre" in row 1. Continuing from the selection would reach "nota tre" here already and
    // leave the third call without a match.
    ASSERT_TRUE(FindPhraseInGrid(false, grid.get(), 0, 0));  // continues in row 0
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    ASSERT_TRUE(FindPhraseInGrid(false, grid.get(), 0, 0));  // from row 1
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
}

TEST_F(SharedDialogsTest, TextFileWindowShowsEmptyForAMissingFileAndRewritesOnOk)
{
    QStringList shown;
    onAgg = [&](TFormAgg& form) {
        shown = form.Memo1->toPlainText().split('\n', Qt::SkipEmptyParts);
        EXPECT_FALSE(form.BitBtn2->isVisibleTo(&form));
        EXPECT_TRUE(form.Memo1->isReadOnly());
        form.BitBtn1Click();
    };
    EXPECT_FALSE(ShowTextFileWindow("Errori", path("manca.txt"), false, false, false, true));
    EXPECT_EQ(shown, QStringList{"<Vuoto> Errori"});

    writeFile("lista.txt", "uno   due\r\n  tre    quattro \r\n");
    onAgg = [&](TFormAgg& form) {
        EXPECT_EQ(form.windowTitle(), "Lista");
        EXPECT_TRUE(form.BitBtn2->isVisibleTo(&form));
        EXPECT_FALSE(form.BitBtn4->isVisibleTo(&form));
        EXPECT_FALSE(form.Memo1->isReadOnly());
        EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(form.Memo1->font().family(), "Courier New");
        // In this window BitBtn2 is the button that saves and gives true, while BitBtn1 gives
        // false, the reverse of the prompt and description forms.
        form.BitBtn2Click();
    };
    EXPECT_TRUE(ShowTextFileWindow("Lista", path("lista.txt"), true, true, true, false));
    // Runs of spaces shrink to one, also at the start of a line, and the CRLF line ends are kept.
    EXPECT_EQ(readFile("lista.txt"), "uno due\r\n tre quattro \r\n");
}

TEST_F(SharedDialogsTest, RecordHistoryShowsTheArchiveLogReadOnly)
{
    ArchiveRootFolder = path("Archivi/");
    writeFile("Archivi/LancProd.log", "riga\r\n");
    QString caption;
    QString text;
    onAgg = [&](TFormAgg& form) {
        caption = form.windowTitle();
        text = form.Memo1->toPlainText();
        EXPECT_TRUE(form.Memo1->isReadOnly());
        EXPECT_TRUE(form.BitBtn4->isVisibleTo(&form));
    };
    ShowRecordHistory("&Lancio produzione", "LancProd.log");
    EXPECT_EQ(caption, "Storico \"Lancio produzione\"");
    EXPECT_EQ(text, "riga\n");
    // Cleared so that a caption still empty after the next call proves that a blank log name opens
    // no window.
    caption.clear();
    ShowRecordHistory("Vuoto", "  ");
    EXPECT_TRUE(caption.isEmpty());
}

TEST_F(SharedDialogsTest, LongDescriptionSplitsFieldsAndKeepsSettingsWhateverTheButton)
{
    LongDescriptionAutoOpen = true;
    int maxLength = 60;
    QStringList lines;
    // The tick boxes are stored even on cancel, but the length is written back only on confirm: 80
    // is discarded here and kept in the second run. The closing "|" adds no fourth line.
    onDesc = [&](TFormFtDesc& form) {
        lines = LongDescriptionLines();
        EXPECT_EQ(form.SpinEdit1->value(), 60);
        EXPECT_TRUE(form.CheckBox1->isChecked());
        form.CheckBox1->setChecked(false);
        form.CheckBox2->setChecked(true);
        form.SpinEdit1->setValue(80);
        form.BitBtn2Click();
    };
    EXPECT_FALSE(EditLongDescription("Prima riga|Seconda|Terza|", maxLength));
    EXPECT_EQ(lines, (QStringList{"Prima riga", "Seconda", "Terza"}));
    EXPECT_FALSE(LongDescriptionAutoOpen);
    EXPECT_TRUE(LongDescriptionKeepLineBreaks);
    EXPECT_EQ(maxLength, 60);

    onDesc = [&](TFormFtDesc& form) {
        form.SpinEdit1->setValue(80);
        form.BitBtn1Click();
    };
    EXPECT_TRUE(EditLongDescription("  ", maxLength));
    EXPECT_EQ(maxLength, 80);
    EXPECT_TRUE(LongDescriptionLines().isEmpty());
    EXPECT_EQ(LongDescriptionForm()->Label1->text(), "Linee 0   car. 0");
}

TEST_F(SharedDialogsTest, AlignJoinsCleanedLinesAndTheCounterCountsThem)
{
    TFormFtDesc* form = LongDescriptionForm();
    form->Memo1->setPlainText("  uno   due \n\ttre\n");
    // A line break counts as two characters: 12 + 2 for the first line and 4 + 2 for the second
    // make 20. Joining puts one space after each cleaned line, which leaves 12 characters and no
    // break.
    EXPECT_EQ(form->Label1->text(), "Linee 2   car. 20");
    form->Button_AllineaClick();
    EXPECT_EQ(form->Memo1->toPlainText(), "uno due tre ");
    EXPECT_EQ(form->Label1->text(), "Linee 1   car. 12");
}

TEST_F(SharedDialogsTest, NoteFilesOfTheScratchBuffer)
{
    CompanyHeaderLines = {"Ditta Rossi", "", "Via Roma 1", " ", "", "", "", "Milano"};
    // The argument gives the number of blank lines on top; blank header entries, including the
    // single space, are skipped.
    BuildCompanyHeaderNote(2);
    EXPECT_EQ(readFile("Altri/Tmp/Note1StGraf.tmp"), "\r\n\r\nDitta Rossi\r\nVia Roma 1\r\nMilano\r\n");

    CompanyHeaderLines.fill("");
    BuildCompanyHeaderNote(0);
    EXPECT_EQ(readFile("Altri/Tmp/Note1StGraf.tmp"), "\r\n");

    ClearScratchNoteLines();
    AddScratchNoteLine("Titolo");
    AddScratchNoteLine("");
    SaveScratchNoteFile("2");
    EXPECT_EQ(readFile("Altri/Tmp/Note2StGraf.tmp"), "Titolo\r\n\r\n");
    // Emptying the buffer first means the lines checked next can only come from the file. Loading
    // a note that does not exist must also empty it.
    ClearScratchNoteLines();
    LoadScratchNoteFile("2");
    EXPECT_EQ(LongDescriptionLines(), (QStringList{"Titolo", ""}));
    LoadScratchNoteFile("3");
    EXPECT_TRUE(LongDescriptionLines().isEmpty());
}

TEST_F(SharedDialogsTest, GridCopyCleansNumericColumnsOnly)
{
    std::unique_ptr<QTableWidget> grid(MakeGrid({{"Codice", "Importo", "Nome", "Nascosta"},
                                                 {"00123", "1.234,50", "Rossi", "x"},
                                                 {"00456", " 12,00", "Bianchi 2", "y"}}));
    QListWidget columns;
    for (int c = 0; c < 4; ++c) {
        auto* item = new QListWidgetItem(QString::number(c), &columns);
        item->setCheckState(c == 3 ? Qt::Unchecked : Qt::Checked);
    }
    // The third argument selects the number format and the fourth the first row copied. For
    // "1.234,50", 2 gives "1234.50" and 1 gives "1234,50", while 0 copies cells untouched, so "
    // 12,00" keeps its space. Codes keep their leading zeros, and the unchecked last column still
    // leaves its tab.
    CopyGridToClipboardAsText(grid.get(), &columns, 2, 0);
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Codice\tImporto\tNome\t\n00123\t1234.50\tRossi\t\n00456\t12.00\tBianchi 2\t\n");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Tabella copiata negli appunti di Windows");

    columns.item(3)->setCheckState(Qt::Checked);
    CopyGridToClipboardAsText(grid.get(), &columns, 1, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), "00123\t1234,50\tRossi\tx\n00456\t12,00\tBianchi 2\ty\n");
    CopyGridToClipboardAsText(grid.get(), &columns, 0, 2);
    EXPECT_EQ(QApplication::clipboard()->text(), "00456\t 12,00\tBianchi 2\ty\n");
}

}  // namespace
}  // namespace zel
