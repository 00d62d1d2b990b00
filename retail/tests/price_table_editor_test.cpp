// "Tabella Prezzi x Quantità": the editor of the quantity price tables through real clicks and keys,
// its building, resizing, importing and repricing, its files and the number handed back by
// "Seleziona".

#include "retail/prices/price_table_editor_form.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/named_configurations.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "documents/goods/price_tables.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zel {
namespace {

// Drives the quantity price table editor through real clicks and key presses, checking the grid,
// the table files and the values handed back. A test usually writes a table with saveTable(),
// shows it with open(), unlocks it with edit(), then works through type() and reads back through
// cell() and row(). open() has to come before the others, since they use the form it creates. The
// archive folder, the one-table-per-article flag and the last table number are globals shared with
// the code under test.
class PriceTableEditorTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        // The trailing slash matters: file names are appended to this folder by plain
        // concatenation, as the named copy test does with "Copia.~22".
        ArchiveRootFolder = path("Dati/Archivi/");
        // Set here rather than restored in TearDown, because tests of this fixture change the flag
        // and may leave it on.
        OneQuantityPriceTablePerArticle = false;
    }
    void TearDown() override
    {
        // Scripted runners capture locals of the test body by reference, and those are gone by
        // now, so the runner is removed before anything else.
        InstallModalFormRunner(nullptr);
        // Destroyed here by hand; as a member it would otherwise outlive the base class TearDown
        // and go only with the fixture object.
        form.reset();
        test::ProgramFolderTest::TearDown();
    }
    // A table of the rows given, "|" between cells, saved as number n.
    static void saveTable(int n, const QStringList& rows)
    {
        PriceTable t;
        // The first row fixes the column count, so the list must not be empty and no later row may
        // hold more cells. "Quantità|1|10" gives three columns, the title one included.
        const QStringList first = rows.first().split(u'|');
        t.resize(int(rows.size()), int(first.size()));
        t.clear(QStringLiteral("Viti"));
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = rows[r].split(u'|');
            for (int c = 0; c < cells.size(); ++c)
                t.setCell(r, c, cells[c]);
        }
        // A failed ASSERT leaves only this helper, not the calling test, which goes on and fails
        // later on its own checks.
        ASSERT_TRUE(SavePriceTable(PriceTableFilePath(n), t));
    }
    void open(int n, int mode = 0, const QString& description = QString())
    {
        // The constructor takes the mode first, the reverse of open(). On a second call the new
        // form is built before the assignment destroys the old one, so both exist for a moment.
        form = std::make_unique<TFormTabPrz>(mode, n, description);
        form->show();
    }
    // Works once per opening: the click needs the button visible, and it disappears when editing
    // starts.
    void edit() { test::RealClick(form->ButtonModifica); }
    QString cell(int row, int column) const { return GridCellText(form->JvSg_TabPrz, row, column); }
    // Returns the title column too, so expected lists start with "Prezzo" or "Quantità"; use
    // mid(1) for the prices alone.
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < form->JvSg_TabPrz->columnCount(); ++c)
            cells << cell(r, c);
        return cells;
    }
    // Return ends the entry and also moves the current cell on, so after this call the grid no
    // longer stands on (r, c). Set the position again before relying on it.
    void type(int r, int c, const QString& text)
    {
        form->JvSg_TabPrz->setFocus();
        form->JvSg_TabPrz->setCurrentCell(r, c);
        test::RealKeyClicks(form->JvSg_TabPrz, text);
        test::RealKeyClick(form->JvSg_TabPrz, Qt::Key_Return);
    }
    // Expected values go through the same format codes as the editor, so the tests don't depend on
    // the number of decimals. Typed and recalculated cells are formatted this way, while cells
    // loaded from a file keep their raw text, such as "5".
    static QString price(double v) { return FormatNumber(SalesPriceFormatCode, true, v); }
    static QString quantity(double v) { return FormatNumber(QuantityFormatCode, true, v); }

    std::unique_ptr<TFormTabPrz> form;
};

TEST_F(PriceTableEditorTest, OpensReadOnlyOnTheTableOfTheNumberAndModificaShowsTheEditing)
{
    saveTable(3, {"Quantità|1|10", "Prezzo|5|4"});
    open(3, 0, QStringLiteral("Vite M4"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tabella Prezzi x Quantità dell'articolo : Vite M4"));
    EXPECT_EQ(form->PriceCode(), SalesPriceFormatCode);
    EXPECT_FALSE(form->EditArrotondamento->text().isEmpty());
    EXPECT_EQ(row(1), QStringList({"Prezzo", "5", "4"}));
    EXPECT_EQ(form->SpinColonne->value(), 3);
    // Opening alone records the number, without any save; an article that can't be found later
    // falls back on it.
    EXPECT_EQ(LastPriceTableNumber, 3);
    EXPECT_TRUE(form->SpinNumero->isVisible());
    EXPECT_FALSE(form->ButtonSeleziona->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{form->PageControl, form->ButtonSalva, form->ButtonAzzera,
                                                      form->ButtonCopiaSu, form->ButtonIncolla, form->ButtonCancTab,
                                                      form->ButtonAnnotazione})
        EXPECT_FALSE(w->isVisible());
    // Read-only: typing changes nothing.
    type(1, 1, "9");
    // Still the raw text from the file: the keys were not taken, so nothing was formatted either.
    EXPECT_EQ(cell(1, 1), "5");

    edit();
    EXPECT_FALSE(form->ButtonModifica->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{form->PageControl, form->ButtonSalva, form->ButtonAzzera,
                                                      form->ButtonCopiaSu, form->ButtonIncolla, form->ButtonCancTab})
        EXPECT_TRUE(w->isVisible());
    // The annotation button belongs to the single table of an article.
    EXPECT_FALSE(form->ButtonAnnotazione->isVisible());
    EXPECT_EQ(form->PageControl->currentWidget(), form->TabImporta);
    type(1, 1, "9");
    EXPECT_EQ(cell(1, 1), price(9));

    // Another number loads its table at once; a missing one gives the default quantity table.
    form->SpinNumero->setValue(4);
    // No file exists for number 4. The default table has the title column and 11 thresholds, the
    // last of them 100 in column 11.
    EXPECT_EQ(form->JvSg_TabPrz->columnCount(), 12);
    EXPECT_EQ(cell(0, 11), quantity(100));

    // The next opening starts on the cell last current.
    form->JvSg_TabPrz->setCurrentCell(1, 7);
    test::RealClick(form->ButtonChiudi);
    // Looking at a number that has no table, then closing, must not create its file.
    EXPECT_FALSE(QFile::exists(PriceTableFilePath(4)));
    // This is a new form object, so the cell position must be remembered outside the form. Column
    // 7 exists again because number 4 still gives the 12-column default table.
    open(4);
    EXPECT_EQ(form->JvSg_TabPrz->currentRow(), 1);
    EXPECT_EQ(form->JvSg_TabPrz->currentColumn(), 7);
}

TEST_F(PriceTableEditorTest, TheSingleTableOfAnArticleHidesTheNumberAndSalvaCloses)
{
    // Both passes use mode 1 and differ only in the flag. With a single table the number is fixed,
    // there is nothing to select and Salva closes the form; otherwise Salva saves and leaves it
    // open.
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single);
        OneQuantityPriceTablePerArticle = single;
        open(8, 1, QStringLiteral("Dado"));
        EXPECT_EQ(form->SpinNumero->isVisible(), !single);
        EXPECT_EQ(form->ButtonSeleziona->isVisible(), !single);
        edit();
        EXPECT_EQ(form->ButtonAnnotazione->isVisible(), single);
        if (single) {
            test::RealClick(form->ButtonAnnotazione);
            // The annotation button fills the table's text box with the article description passed
            // at opening.
            EXPECT_EQ(form->Edit1->text(), QStringLiteral("Dado"));
        }
        test::RealClick(form->ButtonSalva);
        EXPECT_EQ(form->isVisible(), !single);
        EXPECT_TRUE(QFile::exists(PriceTableFilePath(8)));
        // Removed so that the second pass proves its own save instead of finding the file of the
        // first.
        QFile::remove(PriceTableFilePath(8));
    }
}

TEST_F(PriceTableEditorTest, AFailedSaveIsReportedWithTheFileAndTheEditorStaysOpen)
{
    // In this mode a successful Salva closes the form, so a form still visible after the click
    // shows that the failure was noticed.
    OneQuantityPriceTablePerArticle = true;
    // A folder where the file should be: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(PriceTableFilePath(9)));
    open(9);
    edit();
    test::RealClick(form->ButtonSalva);
    EXPECT_TRUE(form->isVisible());
    // Filtering on the file name checks that the message tells the user which file failed; the
    // texts shown are printed if none does.
    ASSERT_FALSE(dialogs().texts().filter(QStringLiteral("TabPrz9.tbp")).isEmpty()) << dialogs().texts().join('\n').toStdString();
}

TEST_F(PriceTableEditorTest, APlusIsCopiedFromTheCellAboveFromRowTwoOnWhenTheCellIsLeft)
{
    saveTable(5, {"Quantità|1|10", "Prezzo|5|4", "Extra|3|2"});
    open(5);
    edit();
    // Row 2 takes the 5 of the "Prezzo" row above it. The copy happens as Return leaves the cell,
    // and the result is formatted like a typed price.
    type(2, 1, "+");
    EXPECT_EQ(cell(2, 1), price(5));
    EXPECT_EQ(form->JvSg_TabPrz->currentColumn(), 2);
    // In row 1 a "+" takes nothing from above.
    type(1, 2, "+");
    // The cell above is the threshold 10, a quantity, which must not end up as a price.
    EXPECT_NE(cell(1, 2), cell(0, 2));
    // A text that is no number stays, with the warning.
    dialogs().Clear();
    type(2, 2, "abc");
    EXPECT_EQ(cell(2, 2), "abc");
    EXPECT_FALSE(dialogs().texts().filter(QStringLiteral("Valore numerico errato (abc)")).isEmpty());
    // Enter from the last column goes to the first editable column of the next row.
    EXPECT_EQ(form->JvSg_TabPrz->currentRow(), 2);
    EXPECT_EQ(form->JvSg_TabPrz->currentColumn(), 1);
    // Leaving the title cell writes the titles again.
    SetGridCellText(form->JvSg_TabPrz, 1, 0, "x");
    // "x" was written straight into the grid, past the editing. Only entering the title cell and
    // leaving it again puts both titles back.
    form->JvSg_TabPrz->setCurrentCell(0, 0);
    form->JvSg_TabPrz->setCurrentCell(1, 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Quantità"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("Prezzo"));
}

TEST_F(PriceTableEditorTest, TheThresholdsAreEditableOnlyWithEitherBoxChecked)
{
    saveTable(5, {"Quantità|1|10", "Prezzo|5|4"});
    open(5);
    edit();
    type(0, 1, "2");
    // Row 0 is fixed until a box is checked, so the typed 2 is ignored and the file's text
    // remains.
    EXPECT_EQ(cell(0, 1), "1");
    for (QCheckBox* box : {form->CheckModificaManuale, form->CheckConsentiQuantita}) {
        // The two boxes sit on different pages, and a box can be clicked only while its page is
        // the current one.
        form->PageControl->setCurrentIndex(box == form->CheckModificaManuale ? 0 : 1);
        ASSERT_TRUE(box->isVisible());
        // Clicked near the left edge, on the check mark: a QCheckBox reacts only over its
        // indicator and label, and the middle of a wide box may lie outside both.
        test::RealClick(box, QPoint(6, box->height() / 2));
        // No fixed rows means the threshold row can be edited; unchecking the box must bring the
        // count back to 1.
        EXPECT_EQ(GridFixedRows(form->JvSg_TabPrz), 0);
        type(0, 2, "20");
        EXPECT_EQ(cell(0, 2), quantity(20));
        test::RealClick(box, QPoint(6, box->height() / 2));
        EXPECT_EQ(GridFixedRows(form->JvSg_TabPrz), 1);
    }
}

TEST_F(PriceTableEditorTest, CreaAndRidimensionaSizeTheTableByTheColumnCount)
{
    saveTable(6, {"Quantità|1|2|3|4|5", "Prezzo|9|8|7|6|5"});
    open(6);
    edit();
    form->PageControl->setCurrentWidget(form->TabVuota);
    EXPECT_EQ(form->SpinColonne->value(), 6);
    // The number applied counts the columns beside the title: 6 gives a grid of 7, the existing
    // prices stay and the added column is empty. The box then shows the full count, 7.
    test::RealClick(form->ButtonRidimensiona);
    ASSERT_EQ(form->JvSg_TabPrz->columnCount(), 7);
    EXPECT_EQ(row(1), QStringList({"Prezzo", "9", "8", "7", "6", "5", ""}));
    EXPECT_EQ(form->SpinColonne->value(), 7);

    form->SpinColonne->setValue(5);
    // Unlike resizing, this drops the old contents: 5 gives the title column and five empty ones,
    // with just the two titles written.
    test::RealClick(form->ButtonCreaVuota);
    EXPECT_EQ(form->JvSg_TabPrz->rowCount(), 2);
    EXPECT_EQ(row(0), QStringList({"Quantità", "", "", "", "", ""}));
    EXPECT_EQ(row(1), QStringList({"Prezzo", "", "", "", "", ""}));
    // Every column takes its share of the grid, at least 60 pixels.
    EXPECT_GE(form->JvSg_TabPrz->columnWidth(3), 60);
    // The title column gets the same share of the width as the price columns.
    EXPECT_EQ(form->JvSg_TabPrz->columnWidth(0), form->JvSg_TabPrz->columnWidth(5));
}

TEST_F(PriceTableEditorTest, ImportCreatesTheTableOrFillsThePrices)
{
    // One import: the text and separator entered, which button is pressed, the size shown as
    // columns x rows, and the grid expected. An empty separator stands for a tab, and a separator
    // at the end of a line adds no column. Importing only prices keeps the thresholds and empties
    // what the text doesn't reach: "7;6" over 5, 4, 3 gives 7, 6 and an empty cell.
    struct Case {
        const char* name;
        QString text;
        QString separator;
        bool create;
        QString size;
        int columns;
        QStringList row0;
        QStringList row1;
    };
    const QString prices = QStringLiteral("Quantità;1;10;50\nPrezzo;5;4;3\n");
    const std::vector<Case> cases{
        {"create", prices, ";", true, "(4x2)", 4, {"Quantità", "1", "10", "50"}, {"Prezzo", "5", "4", "3"}},
        {"trailing separator", "Quantità;1;10;\nPrezzo;5;4;", ";", true, "(3x2)", 3, {"Quantità", "1", "10"},
         {"Prezzo", "5", "4"}},
        {"tab", "Quantità\t1\nPrezzo\t7", "", true, "(2x2)", 2, {"Quantità", "1"}, {"Prezzo", "7"}},
        {"prices only", "7;6", ";", false, "(2x1)", 4, {"Quantità", "1", "10", "50"}, {"Prezzo", "7", "6", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved again for each case, so every import starts from the same four columns.
        saveTable(2, {"Quantità|1|10|50", "Prezzo|5|4|3"});
        open(2);
        edit();
        form->MemoImporta->setPlainText(c.text);
        form->EditSeparatore->setText(c.separator);
        // Read before any button is pressed: the size must follow the text and separator as they
        // change.
        EXPECT_EQ(form->LabelDimensione->text(), c.size);
        test::RealClick(c.create ? form->ButtonImportaCrea : form->ButtonImportaPrezzi);
        EXPECT_EQ(form->JvSg_TabPrz->rowCount(), 2);
        EXPECT_EQ(form->JvSg_TabPrz->columnCount(), c.columns);
        EXPECT_EQ(row(0), c.row0);
        EXPECT_EQ(row(1), c.row1);
    }
}

TEST_F(PriceTableEditorTest, AnEmptyImportTextTakesTheClipboardFirst)
{
    saveTable(2, {"Quantità|1|10|50", "Prezzo|5|4|3"});
    open(2);
    edit();
    QApplication::clipboard()->setText(QStringLiteral("8\t7\t6"));
    // The separator box is left as it opened, and the tabs still split the text into three prices.
    // The clipboard text also stays in the import box.
    test::RealClick(form->ButtonImportaPrezzi);
    EXPECT_EQ(form->MemoImporta->toPlainText(), QStringLiteral("8\t7\t6"));
    EXPECT_EQ(row(1), QStringList({"Prezzo", "8", "7", "6"}));
    // Nothing in the clipboard either: nothing happens.
    form->MemoImporta->clear();
    QApplication::clipboard()->clear();
    // Even the button that builds a new table must leave the grid alone when there is nothing to
    // import.
    test::RealClick(form->ButtonImportaCrea);
    EXPECT_EQ(row(1), QStringList({"Prezzo", "8", "7", "6"}));
}

TEST_F(PriceTableEditorTest, RepricingMultipliesEveryPriceByTheFactor)
{
    struct Case {
        const char* percent;
        bool increase;
        QStringList prices;
    };
    // The factor is 1 plus or minus percent / 100. With 10 the price 5 becomes 5.5 or 4.5; with a
    // reduction of 150 the factor is -0.5, and the negative results are left empty. An empty
    // percentage gives factor 1, so prices keep their value but are formatted. "x" and "y" count
    // as 0, which also shows as an empty cell.
    const std::vector<Case> cases{
        {"10", true, {price(11), price(5.5), "", ""}},
        {"10", false, {price(9), price(4.5), "", ""}},
        {"150", false, {"", "", "", ""}},
        {"", true, {price(10), price(5), "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        saveTable(2, {"Quantità|1|10|50|90", "Prezzo|10|5|x|y"});
        open(2);
        edit();
        form->PageControl->setCurrentWidget(form->TabAggiorna);
        form->EditPercentuale->setText(QString::fromLatin1(c.percent));
        test::RealClick(c.increase ? static_cast<QWidget*>(form->RadioAumento) : form->RadioRiduzione);
        dialogs().Clear();
        test::RealClick(form->ButtonRicalcola);
        EXPECT_EQ(row(1).mid(1), c.prices);
        // The cells that are no numbers count as 0, reported once (the same error again at once is
        // not repeated).
        if (&c == &cases.front()) {
            // Two cells are wrong, yet one message is expected. Only the first case checks it, and
            // comparing addresses works because c is a reference into the list.
            EXPECT_EQ(dialogs().texts().filter(QStringLiteral("Dati numerici errati")).size(), 1);
        }
    }
}

TEST_F(PriceTableEditorTest, AzzeraEmptiesThePricesAndCancTabDeletesTheFileWhenConfirmed)
{
    saveTable(2, {"Quantità|1|10", "Prezzo|5|4"});
    open(2);
    edit();
    test::RealClick(form->ButtonAzzera);
    EXPECT_EQ(row(1), QStringList({"Prezzo", "", ""}));
    EXPECT_EQ(row(0), QStringList({"Quantità", "1", "10"}));

    // Queued before the click, because the question is asked and answered while the click is still
    // being handled.
    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(form->ButtonCancTab);
    // Answering no must leave both the editor open and the file in place.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(QFile::exists(PriceTableFilePath(2)));
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(form->ButtonCancTab);
    EXPECT_TRUE(dialogs().texts().last().contains(QStringLiteral("Confermi la cancellazione della Tabella dall’archivio")))
        << dialogs().texts().last().toStdString();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(QFile::exists(PriceTableFilePath(2)));
}

TEST_F(PriceTableEditorTest, NamedCopiesAreSavedAndPastedAsTableFiles)
{
    saveTable(2, {"Quantità|1|10", "Prezzo|5|4"});
    open(2);
    edit();
    form->Edit1->setText(QStringLiteral("Viti/inox"));
    QString proposed;
    // Installed before the click: the modal form runs inside it, and control returns only once the
    // script has given a result.
    test::ScriptModalForm<TFormScNfil>([&](TFormScNfil& chooser) {
        proposed = chooser.NameEdit->text();
        chooser.NameEdit->setText(QStringLiteral("Copia"));
        chooser.ConfirmButtonClick();
        return chooser.result();
    });
    test::RealClick(form->ButtonCopiaSu);
    // The table's text is proposed as the file name after passing through the file name filter,
    // since "Viti/inox" contains a path separator.
    EXPECT_EQ(proposed, KeepFileNameChars(QStringLiteral("Viti/inox")));
    const QString copy = ArchiveRootFolder + QStringLiteral("Copia.~22");
    ASSERT_TRUE(QFile::exists(copy));
    PriceTable read;
    // The copy has the same format as a numbered table, so the ordinary loader reads it.
    ASSERT_TRUE(LoadPriceTable(copy, QString(), read));
    EXPECT_EQ(read.cell(1, 1), "5");

    // Empties the prices first, so that finding them again after the paste proves they came from
    // the copy.
    test::RealClick(form->ButtonAzzera);
    test::ScriptModalForm<TFormScNfil>([&](TFormScNfil& chooser) {
        chooser.FillList();
        const QList<QListWidgetItem*> found = chooser.NameList->findItems(QStringLiteral("Copia"), Qt::MatchExactly);
        // If the copy isn't listed, the script cancels instead of using a missing item, and the
        // test fails on the row comparison below.
        if (found.isEmpty())
            return int(QDialog::Rejected);
        chooser.NameList->setCurrentItem(found.first());
        chooser.NameListClick();
        chooser.ConfirmButtonClick();
        return chooser.result();
    });
    test::RealClick(form->ButtonIncolla);
    EXPECT_EQ(row(1), QStringList({"Prezzo", "5", "4"}));
}

TEST_F(PriceTableEditorTest, SelezionaSavesAndHandsBackTheNumberKeptWithinSixDigits)
{
    struct Case {
        int number;
        int handed;
    };
    // 1234567 exceeds six digits and is held to 999999. The table is saved under the number handed
    // back, not the one asked for.
    for (const Case c : {Case{12, 12}, Case{1234567, 999999}}) {
        SCOPED_TRACE(c.number);
        test::ScriptModalForm<TFormTabPrz>([](TFormTabPrz& editor) {
            editor.show();
            test::RealClick(editor.ButtonModifica);
            // Neither number has a file yet, so this writes the first price of a default table;
            // finding it in the saved file proves that Seleziona saved.
            SetGridCellText(editor.JvSg_TabPrz, 1, 1, QStringLiteral("3"));
            test::RealClick(editor.ButtonSeleziona);
            return editor.result();
        });
        bool found = false;
        // With 1 as the third argument the call opens the editor and returns the table number;
        // with 2, as in the next test, it returns a price.
        EXPECT_EQ(OpenArticlePriceTable(c.number, QStringLiteral("Vite"), 1, 0, 0, 0, found), c.handed);
        PriceTable saved;
        ASSERT_TRUE(LoadPriceTable(PriceTableFilePath(c.handed), QString(), saved));
        EXPECT_EQ(saved.cell(1, 1), "3");
    }
    // "Chiudi" hands the number back unchanged and saves nothing.
    test::ScriptModalForm<TFormTabPrz>([](TFormTabPrz& editor) {
        editor.show();
        test::RealClick(editor.ButtonChiudi);
        return editor.result();
    });
    bool found = false;
    EXPECT_EQ(OpenArticlePriceTable(77, QString(), 1, 0, 0, 0, found), 77);
    EXPECT_FALSE(QFile::exists(PriceTableFilePath(77)));
}

TEST_F(PriceTableEditorTest, ATableBuiltFromTheQuantitiesAndSavedPricesTheRowsByQuantity)
{
    open(11);
    edit();
    form->PageControl->setCurrentWidget(form->TabQuantita);
    form->EditDa->setText("0");
    form->EditA->setText("100");
    form->EditIncremento->setText("10");
    // From 0 to 100 in steps of 10 makes 11 thresholds, which with the title column gives 12
    // columns.
    test::RealClick(form->ButtonCreaQuantita);
    ASSERT_EQ(form->JvSg_TabPrz->columnCount(), 12);
    EXPECT_EQ(form->SpinColonne->value(), 12);
    // Column c holds the threshold (c - 1) * 10 and gets the price 20 - c, from 19 at quantity 0
    // down to 9 at 100.
    for (int c = 1; c < 12; ++c)
        type(1, c, QString::number(20 - c));
    // The lookups below receive the table number and not the form, so the prices must be on disk
    // first.
    test::RealClick(form->ButtonSalva);
    bool found = false;
    // The price comes from the highest threshold not above the quantity: 5 falls under 0 and gives
    // 19, 35 falls under 30 in column 4 and gives 16, and 500 is past the last threshold and keeps
    // its 9.
    EXPECT_EQ(OpenArticlePriceTable(11, QString(), 2, 0, 0, 5, found), 19);
    EXPECT_EQ(OpenArticlePriceTable(11, QString(), 2, 0, 0, 35, found), 16);
    EXPECT_EQ(OpenArticlePriceTable(11, QString(), 2, 0, 0, 500, found), 9);
    EXPECT_TRUE(found);
}

TEST_F(PriceTableEditorTest, StampaPrintsTheGridUnderTheCaption)
{
    saveTable(2, {"Quantità|1|10|50", "Prezzo|5|4|3"});
    PreviewModeFlags = QString(60, u'N');  // the text preview on every slot
    QString printed;
    test::ScriptModalForm<TFormAnteprimaSt>([&](TFormAnteprimaSt& preview) {
        // The text is copied while the preview exists, and the script then rejects it so that the
        // click on Stampa can return.
        printed = preview.PlainText();
        return int(QDialog::Rejected);
    });
    open(2, 0, QStringLiteral("Vite"));
    // Printing works on the read-only form, without Modifica.
    test::RealClick(form->ButtonStampa);
    EXPECT_TRUE(printed.contains(GetPrintDatePrefix() + QStringLiteral("Tabella Prezzi x Quantità dell'articolo : Vite")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Prezzo")));
    EXPECT_TRUE(printed.contains(QStringLiteral("50")));
}

// The commands that name an article ("Prezzi x Quantità", the detail editor's row) open the
// article's table: its internal code with one table per article, else its table field.
class ArticlePriceTableTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Tabella", 6}}, AArticoli78,
                                                QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Roles hold field positions counted from 1, in the order of the fields declared above:
        // code, description, table.
        a->DAT.CorrCampiDef3[FieldRole::ArticleCode] = 1;
        a->DAT.CorrCampiDef3[FieldRole::ArticleDescription] = 2;
        a->DAT.CorrCampiDef3[FieldRole::ArticleQuantityPriceTable] = 3;
        // The article has two candidate numbers: 7, its own internal code, and 25, the content of
        // its table field. They differ so that the test can tell which one was used.
        test::AppendTestElement(*a, 7, test::MakeTestRecord(*a, {{1, "VITE"}, {2, "Vite M4"}, {3, "25"}}));
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        // Reset here because this fixture's SetUp doesn't set the flag.
        OneQuantityPriceTablePerArticle = false;
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }
};

TEST_F(ArticlePriceTableTest, TheArticlesCodeOpensItsOwnTable)
{
    struct Case {
        const char* code;
        bool single;
        int number;
        const char* caption;
    };
    // "VITE" opens table 7 with one table per article and table 25 otherwise. "BULLONE" is not in
    // the archive, so the last number used, 3, opens and the caption names no article.
    const Case cases[] = {
        {"VITE", true, 7, "Tabella Prezzi x Quantità dell'articolo : Vite M4"},
        {"VITE", false, 25, "Tabella Prezzi x Quantità dell'articolo : Vite M4"},
        {"BULLONE", false, 3, "Tabella Prezzi x Quantità"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        OneQuantityPriceTablePerArticle = c.single;
        // Set again in each pass, because opening a table overwrites it.
        LastPriceTableNumber = 3;
        int number = 0;
        QString caption;
        // These start from values that no case expects, so the checks fail if the editor was never
        // shown.
        bool selectable = true;
        test::ScriptModalForm<TFormTabPrz>([&](TFormTabPrz& editor) {
            editor.show();
            number = editor.Number();
            caption = editor.windowTitle();
            selectable = editor.ButtonSeleziona->isVisible();
            return int(QDialog::Rejected);
        });
        OpenArticlePriceTable(QString::fromLatin1(c.code), 0, 0, 0, 0);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_FALSE(selectable);
    }
    // The last case looked for "BULLONE" without finding it, so the code remembered is still that
    // of the last article found.
    EXPECT_EQ(LastPriceTableArticleCode, QStringLiteral("VITE"));
}

}  // namespace
}  // namespace zel
