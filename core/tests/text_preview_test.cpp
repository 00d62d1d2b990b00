/*
 * Renders small grids as text and compares the resulting lines, widths and labels, then drives the
 * preview windows built on that text. Layout tests set the global print settings first, because
 * the layout reads them, and go through two helpers that build a grid and return its lines. Window
 * tests replace modal windows with scripts: a script or a queued answer must be in place before
 * the call that opens the window or asks the question. The scripts record what they saw in local
 * variables, which the test checks once the call has returned. Further tests cover saving,
 * closing, page preview and the help page of a form.
 */
#include "core/text_preview.h"

#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/users_rights.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QLabel>
#include <QTableWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace zel {
namespace {

using TextPreviewTest = test::ProgramFolderTest;

// Rows may differ in length: the column count grows to the longest one, so a short row does not
// hide columns of the others.
TextGrid MakeTextGrid(const std::vector<QStringList>& rows)
{
    TextGrid grid;
    grid.rows = rows;
    // The cast is needed because std::max takes two values of one type and the size of a Qt list
    // need not be an int.
    for (const QStringList& r : rows)
        grid.columnCount = std::max(grid.columnCount, static_cast<int>(r.size()));
    return grid;
}

// Lays out the whole grid, from column 0 to the last and down to the last row, so a test varies
// just the mask, the header end and the left-aligned columns. The lines are the result; a test
// that also needs widths or labels passes a layout to receive the full copy.
QStringList Render(const TextGrid& grid, const QString& mask, int headerEnd, GridTextLayout* out = nullptr,
                   GridLeftAlignedColumns left = {})
{
    GridTextLayout layout;
    FillGridTextPreview(layout, grid, 0, grid.lastColumn(), mask, left, headerEnd, grid.lastRow(), 0);
    if (out)
        *out = layout;
    return layout.lines;
}

TEST_F(TextPreviewTest, CharactersPerLineFollowSheetAndOrientation)
{
    // The line length runs roughly inversely to the font size: 100 characters at size 9, and 22 at
    // size 40, which the wrapping and stacking tests rely on.
    GridPrintFontSize = 9;
    EXPECT_EQ(ComputePreviewCharsPerLine(), 100);  // A4 portrait
    PrinterLandscape = true;
    EXPECT_EQ(ComputePreviewCharsPerLine(), 142);  // the height is the line width
    // A size of zero must give zero characters, as there is no width to derive from it.
    GridPrintFontSize = 0;
    EXPECT_EQ(ComputePreviewCharsPerLine(), 0);

    // A value out of range goes back to its default and not to the nearest limit: a spacing of 301
    // becomes 1, a font size of 3 becomes 9.
    TextPrintSheetWidth = 30;
    TextPrintSheetHeight = 12;
    TextPrintLineSpacing = 301;
    GridPrintFontSize = 3;
    ClampTextPrintSettings();
    EXPECT_EQ(TextPrintSheetWidth, 210);
    EXPECT_EQ(TextPrintSheetHeight, 297);
    EXPECT_EQ(TextPrintLineSpacing, 1);
    EXPECT_EQ(GridPrintFontSize, 9);
}

TEST_F(TextPreviewTest, WidestColumnShrinksByTheOverflow)
{
    // The columns need 60 + 30 + 20 = 110 characters plus 3 for separators, 113 against 100. The
    // overflow of 13 comes out of the widest column alone: 60 - 13 = 47, and the other two keep
    // their width.
    GridPrintFontSize = 9;
    const TextGrid grid = MakeTextGrid({{"A", "B", "C"}, {QString(60, 'x'), QString(30, 'y'), QString(20, 'z')}});
    GridTextLayout layout;
    Render(grid, "SSS", 0, &layout);
    EXPECT_EQ(layout.widths[0], 47);
    EXPECT_EQ(layout.widths[1], 30);
    EXPECT_EQ(layout.widths[2], 20);
    // The drawn line counts a bar on both sides of each column: 47 + 30 + 20 = 97, plus 4 bars.
    EXPECT_EQ(layout.lineWidth, 101);
    // The label reports the width before the shrinking, 113, so the user still learns that the
    // grid was too wide; red goes with the warning.
    EXPECT_EQ(layout.widthLabel, "Larghezza stampa car. 113 / 100 (Attenzione st. troppo larga)");
    EXPECT_EQ(layout.widthLabelColour, QColor(Qt::red));
}

// With no mask the limit is nine columns, indexes 0 to 8, although the row has twelve. A mask made
// of N is a different case: it is a choice of no columns and gives no lines.
TEST_F(TextPreviewTest, BlankMaskPrintsTheFirstNineColumnsOnly)
{
    QStringList row;
    for (int c = 0; c < 12; ++c)
        row.append(QString("c%1").arg(c));
    GridTextLayout layout;
    const QStringList lines = Render(MakeTextGrid({row, row}), QString(), 0, &layout);
    EXPECT_EQ(layout.lastColumn, 8);
    // Index 1 is the first row of cells, just below the opening rule.
    EXPECT_TRUE(lines.at(1).contains("c8"));
    EXPECT_FALSE(lines.at(1).contains("c9"));
    EXPECT_EQ(layout.widthLabelColour, QColor(Qt::blue));

    // A mask that selects nothing writes nothing.
    EXPECT_TRUE(Render(MakeTextGrid({row}), "NNN", 0).isEmpty());
}

// The header end decides how far the bars go. At 0 they run through the whole grid; at a later row
// they stop there and the rows below are printed plain.
TEST_F(TextPreviewTest, VerticalSeparatorUntilTheHeaderEnd)
{
    TextPrintColumnSeparator = true;
    const TextGrid grid = MakeTextGrid({{"A", "B"}, {"x", "y"}, {"p", "q"}});
    const QString rule = " _____";
    EXPECT_EQ(Render(grid, "SS", 0), (QStringList{rule, " |A|B|", rule, " |x|y|", " |p|q|", rule}));
    // Rows 0 and 1 are closed by a rule each, then the last row has blanks where the bars would
    // be. Its length stays that of a barred row, so the columns remain aligned, and no closing
    // rule follows it.
    EXPECT_EQ(Render(grid, "SS", 1), (QStringList{rule, " |A|B|", rule, " |x|y|", rule, "  p q "}));
    // -3: no rule before row 1.
    EXPECT_EQ(Render(grid, "SS", -3), (QStringList{rule, " |A|B|", " |x|y|", " |p|q|", rule}));
}

TEST_F(TextPreviewTest, RowSeparatorAndLineSpacingBetweenRows)
{
    TextPrintRowSeparator = true;
    TextPrintLineSpacing = 2;
    const TextGrid grid = MakeTextGrid({{"A"}, {"x"}, {"p"}});
    // Spacing 2 puts one blank line before the dashed rule between data rows. The header keeps its
    // solid rule without the extra blank, and the last row is followed directly by the closing
    // rule.
    EXPECT_EQ(Render(grid, "S", 0), (QStringList{" ___", " |A|", " ___", " |x|", " ", " ---", " |p|", " ___"}));
}

TEST_F(TextPreviewTest, StackedRowsStartANewLineWhenTheNextCellWouldNotFit)
{
    // Three cells of 10 characters cannot fit in 22, so the row has to be split over several
    // lines.
    GridPrintFontSize = 40;  // 22 characters per line
    TextPrintStackedColumns = true;
    const TextGrid grid = MakeTextGrid({{"A", "B", "C"}, {QString(10, 'a'), QString(10, 'b'), QString(10, 'c')}});
    GridTextLayout layout;
    const QStringList lines = Render(grid, "SSS", 0, &layout);
    EXPECT_TRUE(layout.stacked);
    EXPECT_EQ(layout.lineWidth, 19);
    EXPECT_TRUE(layout.widthLabel.endsWith(" (Dati divisi su più righe)"));
    // The list is searched for an equal line, not for a part of one, so a match also proves that
    // the cell stands alone on its line.
    const QString a = " |     " + QString(10, 'a') + "|";
    EXPECT_TRUE(lines.contains(a)) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains(" |     " + QString(10, 'c') + "|"));
}

TEST_F(TextPreviewTest, LongCellsWrapAtBlanksOrAreCut)
{
    // One column gets 22 - 1 = 21 characters and the text has 35, so it needs two lines, which is
    // what the wrap setting allows.
    GridPrintFontSize = 40;
    TextPrintWrapLines = 2;
    GridLeftAlignedColumns left;
    // Left alignment puts the padding after the words, as the expected lines below have it.
    left.set(0);
    const TextGrid grid = MakeTextGrid({{"T"}, {"alpha beta gamma delta epsilon zeta"}});
    GridTextLayout layout;
    QStringList lines = Render(grid, "S", 0, &layout, left);
    ASSERT_TRUE(layout.wrapping);
    EXPECT_EQ(layout.widths[0], 21);
    // "alpha beta gamma" is 16 characters and adding " delta" makes 22, one over the width, so the
    // break falls before "delta" and 5 blanks fill the line.
    int first = static_cast<int>(lines.indexOf(" |alpha beta gamma     |"));
    // The assertion has to stop the test here: with -1 the offsets below would read unrelated
    // lines.
    ASSERT_GE(first, 0) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.at(first + 1), " |delta epsilon zeta   |");
    // The rule spans the 21 characters of the column and its two bars, and comes straight after
    // the second line of the cell.
    EXPECT_EQ(lines.at(first + 2), " " + QString(23, '_'));

    // With word cutting on, the first line takes exactly 21 characters, ending in "delt", and the
    // remaining "a" opens the next one.
    TextPrintCutWords = true;
    lines = Render(grid, "S", 0, nullptr, left);
    EXPECT_TRUE(lines.contains(" |alpha beta gamma delt|"));
    EXPECT_TRUE(lines.contains(" |a epsilon zeta       |"));
}

// The graphic dialog runs first and its hook asks for text mode, so the loop goes on to the text
// form; the rejected form ends it. The choice is stored by slot and must survive into the second
// call.
TEST_F(TextPreviewTest, PreviewLoopSwitchesToTextAndRemembersIt)
{
    QTableWidget grid(3, 3);
    const QStringList cells = {"Nome", "Qta", "Prezzo", "Viti", "10", "1,50", "Dadi", "200", "0,20"};
    for (int i = 0; i < cells.size(); ++i)
        grid.setItem(i / 3, i % 3, new QTableWidgetItem(cells.at(i)));
    int graphicRuns = 0;
    // The slot number appears with two digits in the settings name, "Ds_05" for slot 5. The second
    // note file has to exist while the dialog runs, and both are expected gone after the call.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        ++graphicRuns;
        EXPECT_EQ(request.settingsName, "Ds_05" + GetCompanySettingsFileSuffix());
        EXPECT_TRUE(QFile::exists(GetNoteTempFileName("2")));
        PreviewInTextMode = true;
    };
    QString shownText;
    QString label;
    test::ScriptModalForm<TFormAnteprimaSt>([&](TFormAnteprimaSt& form) {
        shownText = form.PlainText();
        label = form.Label1->text();
        return QDialog::Rejected;
    });
    QDir().mkpath(TempFolder);
    QString mask;
    PreviewGridForPrint(&grid, 5, 0, QString(), "Titolo", mask, {}, 0, 2, 0, 2);
    EXPECT_EQ(graphicRuns, 1);
    // One character per slot: the fifth is N for text mode, and the four before it are filled with
    // S so that the position holds.
    EXPECT_EQ(PreviewModeFlags, "SSSSN");
    // The mask is an in and out argument: a blank one comes back as nine S, the default choice of
    // columns.
    EXPECT_EQ(mask, "SSSSSSSSS");
    EXPECT_FALSE(QFile::exists(GetNoteTempFileName("1")));
    EXPECT_FALSE(QFile::exists(GetNoteTempFileName("2")));
    // The widest cells are "Nome", "Qta" and "Prezzo": 4 + 3 + 6 = 13, plus 3 separators. The rule
    // below counts 4 bars and so has 17 characters.
    EXPECT_EQ(label, "Larghezza stampa car. 16 / 100");
    const QStringList lines = shownText.split('\n');
    // Title, one line below it, rule, header, rule, two rows and closing rule make 8, so the
    // indexes used below are in range.
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.at(0), " Titolo");
    EXPECT_EQ(lines.at(2), " " + QString(17, '_'));
    EXPECT_EQ(lines.at(3), " |Nome|Qta|Prezzo|");
    // Cells are padded on the left unless the column is given as left-aligned, so the numbers line
    // up at their right edge.
    EXPECT_EQ(lines.at(5), " |Viti| 10|  1,50|");

    // The next print of the slot starts in text mode straight away.
    graphicRuns = 0;
    PreviewGridForPrint(&grid, 5, 0, QString(), "Titolo", mask, {}, 0, 2, 0, 2);
    EXPECT_EQ(graphicRuns, 0);
}

// "Parametri" cancelled at the save question keeps the preview open; closed afterwards with
// "Chiudi", no parameters window follows.
TEST_F(TextPreviewTest, ParametersCancelledAtTheQuestionOpenNoParameters)
{
    QTableWidget grid(1, 1);
    int parameterRuns = 0;
    OutputServices().ShowTextPrintParameters = [&](QTableWidget*, int, int, bool, QString&) {
        ++parameterRuns;
        return false;
    };
    test::ScriptModalForm<TFormAnteprimaSt>([&](TFormAnteprimaSt& form) {
        // The script shows the window itself, since the key and mouse events that follow are sent
        // to visible widgets.
        form.show();
        form.RichEdit1->setFocus();
        // A typed character marks the text as modified, which is what makes the form ask before it
        // closes.
        test::RealKeyClicks(form.RichEdit1, "x");
        // Queued before the click, because the question is asked while the click is being handled.
        dialogs().QueueAnswer(kAnswerCancel);
        test::RealClick(form.BitBtn3x);
        EXPECT_TRUE(form.isVisible());
        dialogs().QueueAnswer(kAnswerNo);
        form.Close1Click();
        EXPECT_FALSE(form.isVisible());
        return QDialog::Rejected;
    });
    QString mask;
    EXPECT_TRUE(ShowTextPreviewDialog(&grid, 0, 0, false, mask));
    // The cancelled request for parameters must be forgotten: closing later through the other
    // command must not bring it back.
    EXPECT_EQ(parameterRuns, 0);
    // One question for each of the two attempts to leave.
    EXPECT_EQ(dialogs().shown().size(), 2u);
}

TEST_F(TextPreviewTest, ParametersConfirmedRenderAgain)
{
    QTableWidget grid(1, 1);
    grid.setItem(0, 0, new QTableWidgetItem("x"));
    // N in the first position makes slot 1 start in text mode, so no graphic dialog is involved.
    PreviewModeFlags = "N";
    int parameterCalls = 0;
    OutputServices().ShowTextPrintParameters = [&](QTableWidget*, int, int, bool, QString& mask) {
        mask = "S";
        // The first call confirms, which renders the grid again and shows the form a second time;
        // the second call cancels, which ends the loop. Hence two shows and two calls.
        return ++parameterCalls == 1;
    };
    int shows = 0;
    test::ScriptModalForm<TFormAnteprimaSt>([&](TFormAnteprimaSt& form) {
        // The limit keeps a faulty loop from running on: a third show would close without a click
        // and the count would reveal it.
        if (++shows <= 2)
            form.BitBtn3xClick();
        return QDialog::Rejected;
    });
    QString mask;
    PreviewGridForPrint(&grid, 1, 0, "nota", "T", mask, {}, 0, 0, 0, 0);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(parameterCalls, 2);
    EXPECT_EQ(mask, "S");
}

TEST_F(TextPreviewTest, SaveWithoutNameAsksForOneAndNeedsTheRight)
{
    TFormAnteprimaSt* form = TextPreviewForm();
    QStringList dialogTitles;
    test::ScriptModalForm<QFileDialog>([&](QFileDialog& files) {
        dialogTitles.append(files.windowTitle());
        // The name is chosen without an extension; the form has to add ".rtf" to both its file
        // name and the file on disk.
        files.selectFile(path("nota"));
        return QDialog::Accepted;
    });
    form->RichEdit1->setPlainText("testo");
    form->Save1Click();
    EXPECT_EQ(dialogTitles, QStringList{"Salva con nome"});
    EXPECT_EQ(form->FileName, path("nota.rtf"));
    EXPECT_TRUE(fileExists("nota.rtf"));

    // A user without the right of module 26 can neither save nor save as.
    AccessControlOn = true;
    CurrentUserNumber = 1;
    // Rights are one character per module, so a string of N denies the whole range, module 26
    // included.
    UserAccounts[1].Rights = QString(100, 'N');
    dialogTitles.clear();
    // This name marks a text that has not been saved yet, so saving would open the file dialog if
    // the right were there.
    form->FileName = "SenzaNome";
    form->Save1Click();
    form->Saveas1Click();
    EXPECT_TRUE(dialogTitles.isEmpty());
    EXPECT_FALSE(dialogs().shown().empty());
}

TEST_F(TextPreviewTest, CloseQuestionOnAModifiedText)
{
    TFormAnteprimaSt* form = TextPreviewForm();
    form->RichEdit1->setPlainText("abc");
    // The flag is set by hand, so the test does not depend on what setPlainText leaves in it.
    form->RichEdit1->document()->setModified(true);
    dialogs().QueueAnswer(kAnswerCancel);
    EXPECT_FALSE(form->FormCloseQuery());
    EXPECT_TRUE(dialogs().last().request.text.contains("Salvare le modifiche SenzaNome?"));
    dialogs().QueueAnswer(kAnswerNo);
    // "No" allows closing but leaves the text marked as modified, so the next call asks again.
    EXPECT_TRUE(form->FormCloseQuery());
    // "Si" on an unnamed text opens "Salva con nome"; cancelling it keeps the form open.
    test::ScriptModalForm<QFileDialog>([](QFileDialog&) { return QDialog::Rejected; });
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_FALSE(form->FormCloseQuery());
    // An unmodified text closes without a question, so no answer is queued.
    form->RichEdit1->document()->setModified(false);
    EXPECT_TRUE(form->FormCloseQuery());
}

TEST_F(TextPreviewTest, MissingFileIsCreatedWithHelp)
{
    QString shown;
    test::ScriptModalForm<TFormAnteprimaSt>([&](TFormAnteprimaSt& form) {
        // Text and title are joined so that one comparison covers both; trimming drops the line
        // end that a loaded document may carry.
        shown = form.PlainText().trimmed() + "|" + form.windowTitle();
        return int(QDialog::Rejected);
    });
    ShowTextPreviewFile("Note", path("campo.rtf"), true, false, true);
    EXPECT_TRUE(fileExists("campo.rtf"));
    EXPECT_EQ(shown, "Help|Note - " + path("campo.rtf"));
}

TEST_F(TextPreviewTest, PagePreviewCountsPages)
{
    TFormAnteprimaSt* form = TextPreviewForm();
    form->RichEdit1->setPlainText(QString("riga\n").repeated(400));
    int pages = 0;
    QString title;
    test::ScriptModalForm<TFormAnteprimaSt3>([&](TFormAnteprimaSt3& preview) {
        pages = preview.PageCount();
        title = preview.windowTitle();
        preview.cbScaleMode->setCurrentIndex(2);
        // isVisibleTo tells whether the zoom box would show along with its window, so the result
        // does not hang on the window being on screen.
        EXPECT_TRUE(preview.udZoom->isVisibleTo(&preview));
        return int(QDialog::Rejected);
    });
    // The page preview works on a file in this folder, which therefore has to exist before the
    // click.
    QDir().mkpath(TempFolder);
    form->JvXPButton1Click();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(title, "Anteprima di stampa - " + TempFolder + "Anteprima.rtf");
}

TEST_F(TextPreviewTest, PagePreviewKeepsTheEditsUnsavedAndTheMenusOfferTheCommands)
{
    TFormAnteprimaSt* form = TextPreviewForm();
    form->RichEdit1->setPlainText("modificato");
    form->RichEdit1->document()->setModified(true);
    test::ScriptModalForm<TFormAnteprimaSt3>([](TFormAnteprimaSt3&) { return QDialog::Rejected; });
    QDir().mkpath(TempFolder);
    form->JvXPButton1Click();
    // The preview writes a temporary copy of the text. That must not count as saving, so the
    // modified flag stays and closing still asks.
    EXPECT_TRUE(fileExists("Altri/Tmp/Anteprima.rtf"));
    EXPECT_TRUE(form->RichEdit1->document()->isModified());
    dialogs().QueueAnswer(kAnswerCancel);
    EXPECT_FALSE(form->FormCloseQuery());
    EXPECT_TRUE(dialogs().last().request.text.contains("Salvare le modifiche"));

    QStringList file;
    // Separators are actions with an empty text, which is why the expected lists hold empty
    // strings.
    for (const QAction* action : form->File1->actions())
        file << action->text();
    EXPECT_EQ(file, QStringList({"Apri", "Salva", "Salva con nome", "", "Stampa", "Imposta stampante", "", "Esci"}));
    QStringList edit;
    for (const QAction* action : form->Edit1->actions())
        edit << action->text();
    EXPECT_EQ(edit, QStringList({"Taglia", "Copia", "Incolla", "Cancella", "", "Seleziona tutto", "Seleziona e copia",
                                 "", "Font..."}));
    EXPECT_TRUE(form->MainMenu->actions().contains(form->Edit1->menuAction()));

    // Cutting and copying need a selection; pasting needs text on the clipboard.
    QApplication::clipboard()->setText("appunti");
    // textCursor returns a copy, so the cleared selection takes effect only once the cursor is set
    // back.
    QTextCursor cursor = form->RichEdit1->textCursor();
    cursor.clearSelection();
    form->RichEdit1->setTextCursor(cursor);
    // The enabled states are worked out when the menu is opened, so this call has to follow each
    // change of selection or clipboard.
    form->Edit1Click();
    EXPECT_FALSE(form->Cut1->isEnabled());
    EXPECT_FALSE(form->Copy1->isEnabled());
    EXPECT_FALSE(form->Delete1->isEnabled());
    EXPECT_TRUE(form->Paste1->isEnabled());
    form->Selezionaecopia1->trigger();
    form->Edit1Click();
    EXPECT_TRUE(form->Cut1->isEnabled());
    EXPECT_EQ(QApplication::clipboard()->text(), "modificato");
    form->RichEdit1->document()->setModified(false);
}

TEST_F(TextPreviewTest, SeveralPagesStandInColumnsByRowsAndMarginsOnlyDrawLines)
{
    TFormAnteprimaSt* form = TextPreviewForm();
    form->RichEdit1->setPlainText(QString("riga\n").repeated(600));
    QDir().mkpath(TempFolder);
    // Guards against a script that is not called: its expectations would then pass unnoticed.
    bool ran = false;
    test::ScriptModalForm<TFormAnteprimaSt3>([&](TFormAnteprimaSt3& preview) {
        ran = true;
        preview.resize(1000, 700);
        preview.show();
        // Cell positions depend on the laid-out window, so the test waits until it is on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
        const int pages = preview.PageCount();
        EXPECT_GE(pages, 6);

        preview.cbScaleMode->setCurrentIndex(3);
        preview.udCols->setValue(3);
        preview.udRows->setValue(2);
        EXPECT_EQ(int(preview.PageImages().size()), pages);
        // Cells are counted by rows from 0: with 3 columns, 2 is the end of the first row, 3
        // starts the second and 5 is the bottom right corner.
        const QRect first = preview.PageGridCell(0);
        const QRect third = preview.PageGridCell(2);
        const QRect fourth = preview.PageGridCell(3);
        const QRect sixth = preview.PageGridCell(5);
        EXPECT_EQ(third.top(), first.top());
        EXPECT_GT(third.left(), first.right());
        EXPECT_EQ(fourth.left(), first.left());
        EXPECT_GT(fourth.top(), first.bottom());
        // Three by two fill the view.
        const QSize view = preview.PageGridArea->viewport()->size();
        EXPECT_LE(sixth.bottom(), view.height());
        EXPECT_LE(third.right(), view.width());
        // The lower limit excludes pages drawn much too small, which would pass the two checks
        // above.
        EXPECT_GT(sixth.bottom(), view.height() / 2);

        // "Margini" off: the same pages, without the dotted lines.
        const QImage withLines = preview.PageImages().front();
        preview.mnuMargins->setChecked(false);
        EXPECT_EQ(preview.PageCount(), pages);
        EXPECT_EQ(int(preview.PageImages().size()), pages);
        EXPECT_NE(preview.PageImages().front(), withLines);
        EXPECT_EQ(preview.PageImages().front().size(), withLines.size());
        preview.hide();
        return int(QDialog::Rejected);
    });
    form->JvXPButton1Click();
    EXPECT_TRUE(ran);
    form->RichEdit1->document()->setModified(false);
}

TEST_F(TextPreviewTest, FormHelpPageLoadedOnlyWhenAskedAndPresent)
{
    QTextEdit box;
    const QString file = GetFormHelpPageFile("FormProva", 3);
    // The file does not exist yet: the box stays empty and no current help file is recorded.
    LoadFormHelpPage(&box, true, "FormProva", 3);
    EXPECT_TRUE(box.toPlainText().isEmpty());
    EXPECT_TRUE(CurrentFormHelpFile.isEmpty());
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 Aiuto pagina}");
    f.close();
    // The file is there now, but a page that was not asked for must not be loaded.
    LoadFormHelpPage(&box, false, "FormProva", 3);
    EXPECT_TRUE(CurrentFormHelpFile.isEmpty());
    LoadFormHelpPage(&box, true, "FormProva", 3);
    EXPECT_EQ(box.toPlainText().trimmed(), "Aiuto pagina");
    EXPECT_EQ(CurrentFormHelpFile, file);
    // A call that loads nothing also clears what the previous one left, both the text in the box
    // and the current file name.
    FormHelpDisplayOn = false;
    LoadFormHelpPage(&box, true, "FormProva", 4);
    EXPECT_TRUE(box.toPlainText().isEmpty());
    EXPECT_TRUE(CurrentFormHelpFile.isEmpty());
}

}  // namespace
}  // namespace zel
