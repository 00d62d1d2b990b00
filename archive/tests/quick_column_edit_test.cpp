/*
 * Exercises the quick edit of one grid column by opening its form, working the controls as a user
 * would and comparing the cells afterwards. Edit installs a script for the modal form and then
 * calls QuickEditGridColumn, which opens the form and applies the choice to the grid. Row 0 holds
 * the headers and the data start at row 1, so Fill and Column count from there. Column 0 is the
 * text column and column 1 the numeric one. Messages raised on the way are recorded by dialogs(),
 * where an answer must be queued before the edit that asks for it.
 */
#include "archive/quick_column_edit.h"

#include "core/grid_helpers.h"
#include "core/format_code_chooser.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// The grid keeps its content between the edits of one test, so a later Edit starts from the
// results of an earlier one unless Fill replaces them.
class QuickColumnEditTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        grid.setColumnCount(2);
        grid.setRowCount(1);
        SetGridCellText(&grid, 0, 0, QStringLiteral("Descrizione"));
        SetGridCellText(&grid, 0, 1, QStringLiteral("Prezzo"));
    }

    // Writes the cells from row 1 down. The grid grows but never shrinks: after a Fill of three
    // cells, a Fill of one leaves rows 2 and 3 as they were, and they still belong to the next
    // edit.
    void Fill(int column, const QStringList& cells)
    {
        // One row more than the cells, for the header. The int is spelled out because size() may
        // have a wider type than rowCount(), and std::max accepts a single type.
        grid.setRowCount(std::max<int>(grid.rowCount(), cells.size() + 1));
        for (int i = 0; i < cells.size(); ++i)
            SetGridCellText(&grid, i + 1, column, cells[i]);
    }

    QStringList Column(int column, int rows) const
    {
        QStringList cells;
        for (int r = 1; r <= rows; ++r)
            cells << GridCellText(&grid, r, column);
        return cells;
    }

    // Runs the quick edit on column with the form worked by act; OK is pressed unless act closed it.
    bool Edit(int column, int code, const std::function<void(TFormModCol&)>& act, bool pressOk = true)
    {
        // Row 1 becomes the current cell before the form opens; the text column test expects the
        // Edit1 field to start with the text found there.
        grid.setCurrentCell(1, column);
        // The script has to be in place before QuickEditGridColumn runs, because the form opens
        // and closes inside that call.
        test::ScriptModalForm<TFormModCol>([&](TFormModCol& form) {
            act(form);
            if (pressOk)
                form.BitBtn1Click();
            return form.result();
        });
        // With the header in row 0, rowCount() - 1 is the last data row, and the form proposes it
        // as the end of the row range. The list names column 0, the one whose form hides the
        // arithmetic.
        return QuickEditGridColumn(&grid, code, grid.rowCount() - 1, {0});
    }

    // Selects the arithmetic choice with its operation and operand. Index 0 of ComboBox1 applies a
    // percentage, 1 divides and 2 multiplies, as the expected cells and messages show.
    static void Arithmetic(TFormModCol& form, int index, const QString& operand)
    {
        form.RadioButton2->setChecked(true);
        form.ComboBox1->setCurrentIndex(index);
        form.Edit3->setText(operand);
    }

    QTableWidget grid;
};

// 100 plus 22% gives 122,00 and 10 gives 12,20, both written with two decimals under code 12. The
// empty cell is left out of the calculation instead of counting as zero.
TEST_F(QuickColumnEditTest, PercentageOnPricesKeepsEmptyCellsEmpty)
{
    Fill(1, {"100,00", "", "10,00"});
    EXPECT_TRUE(Edit(1, 12, [](TFormModCol& form) {
        EXPECT_TRUE(form.RadioButton2->isChecked());
        EXPECT_EQ(form.ComboBox1->currentIndex(), 2);  // "*" at the first opening
        Arithmetic(form, 0, "22");
    }));
    EXPECT_EQ(Column(1, 3), QStringList({"122,00", "", "12,20"}));
    EXPECT_TRUE(dialogs().shown().empty());

    // The arithmetic choice and the operand are offered again at the next opening.
    Fill(1, {"100,00"});
    EXPECT_TRUE(Edit(1, 2, [](TFormModCol& form) {
        EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
        EXPECT_EQ(form.Edit3->text(), QStringLiteral("22"));
        form.Edit3->setText("10");
    }));
    // Under code 2 the result has no decimals: 100 plus the new 10% is 110, not 110,00.
    EXPECT_EQ(GridCellText(&grid, 1, 1), QStringLiteral("110"));
}

TEST_F(QuickColumnEditTest, OperandErrorsChangeNothing)
{
    Fill(1, {"100,00", "5,00"});
    // A zero divisor, like the unreadable operand below, ends the edit with a message and false
    // before a cell is touched.
    EXPECT_FALSE(Edit(1, 12, [](TFormModCol& form) { Arithmetic(form, 1, "0"); }));
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Divisione per zero"));

    EXPECT_FALSE(Edit(1, 12, [](TFormModCol& form) { Arithmetic(form, 0, "x?"); }));
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Valore % errato"));
    EXPECT_EQ(Column(1, 2), QStringList({"100,00", "5,00"}));

    // A multiplication by zero asks; No keeps the column, Yes empties it.
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(Edit(1, 12, [](TFormModCol& form) { Arithmetic(form, 2, "0"); }));
    // The recorder was cleared above, so a count of one means that the question was the sole
    // dialog and that No raised no further message.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Attenzione: moltiplicatore uguale a zero. Confermi variazione prezzi"));
    EXPECT_EQ(Column(1, 2), QStringList({"100,00", "5,00"}));
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(Edit(1, 12, [](TFormModCol& form) { Arithmetic(form, 2, "0"); }));
    // A product of zero is written as an empty cell, not as 0,00.
    EXPECT_EQ(Column(1, 2), QStringList({"", ""}));
}

TEST_F(QuickColumnEditTest, CancelledDialogChangesNothing)
{
    Fill(1, {"100,00"});
    // The operand is valid, so the unchanged cell is due to the cancel alone. pressOk is false
    // because BitBtn2nClick has already closed the form.
    EXPECT_FALSE(Edit(1, 12, [](TFormModCol& form) {
        Arithmetic(form, 3, "1");
        form.BitBtn2nClick();
    }, false));
    EXPECT_EQ(GridCellText(&grid, 1, 1), QStringLiteral("100,00"));
}

TEST_F(QuickColumnEditTest, TextColumnOffersNoArithmeticAndAnyWritesEverywhere)
{
    Fill(0, {"alfa", "", "beta "});
    EXPECT_TRUE(Edit(0, 12, [](TFormModCol& form) {
        EXPECT_TRUE(form.RadioButton1->isChecked());
        // isHidden reports an explicit hide, so the check does not depend on the form itself being
        // on screen.
        EXPECT_TRUE(form.RadioButton2->isHidden());
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("alfa"));
        form.CheckBox2->setChecked(true);
        // The handler is called after the box is set, and the Edit1 field is expected to be gone
        // once it has run.
        form.CheckBox2Click();
        EXPECT_TRUE(form.Edit1->isHidden());
        form.Edit2->setText("X");
    }));
    // With the box on, the old content is not compared: the empty cell and the one with a trailing
    // blank get X as well.
    EXPECT_EQ(Column(0, 3), QStringList({"X", "X", "X"}));
}

TEST_F(QuickColumnEditTest, FromToComparesTrimmedTextsAndExactNumbers)
{
    Fill(0, {"beta ", "Beta", "alfa"});
    Fill(1, {"1.000,00", "1000", "999,5", "1,2,3x"});
    EXPECT_TRUE(Edit(0, 12, [](TFormModCol& form) {
        form.CheckBox2->setChecked(false);
        form.Edit1->setText(" beta");
        form.Edit2->setText("gamma");
    }));
    // " beta" and "beta " are equal once both are trimmed, while "Beta" stays because the
    // comparison is case-sensitive.
    EXPECT_EQ(Column(0, 3), QStringList({"gamma", "Beta", "alfa"}));

    EXPECT_TRUE(Edit(1, 12, [](TFormModCol& form) {
        // A numeric column can open on the arithmetic choice, so the from-to choice is made
        // explicitly here.
        form.RadioButton1->setChecked(true);
        form.Edit1->setText("1000");
        form.Edit2->setText("5");
    }));
    // 1.000,00 and 1000 are the same number, so both match and become 5,00. The unreadable 1,2,3x
    // cannot match: it stays as it is and causes the message.
    EXPECT_EQ(Column(1, 4), QStringList({"5,00", "5,00", "999,5", "1,2,3x"}));
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Dati numerici errati -> Modifica rapida dei Dati"));

    dialogs().Clear();
    EXPECT_TRUE(Edit(1, 12, [](TFormModCol& form) {
        form.RadioButton1->setChecked(true);
        form.Edit1->setText("abc");
        form.Edit2->setText("5");
    }));
    // A from value that is no number gives one message about the form's values and none about the
    // bad cell in row 4. The call still returns true, unlike the operand errors of the arithmetic,
    // although no cell changes.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Valori da..a errati"));
    EXPECT_EQ(Column(1, 4), QStringList({"5,00", "5,00", "999,5", "1,2,3x"}));
}

TEST_F(QuickColumnEditTest, TextOperations)
{
    // The cases share three cells: one word, an empty text and two words. act sets up the form and
    // expected is the column afterwards. Index 1 of ComboBox2 cuts from character n, 2 takes the
    // first n words, 3 word n alone and 4 from word n on. Counting starts at 1, so alfa from
    // character 3 is fa.
    const struct {
        const char* name;
        std::function<void(TFormModCol&)> act;
        QStringList expected;
    } cases[] = {
        {"replace", [](TFormModCol& f) { f.RadioButton3->setChecked(true); f.Edit4->setText("a"); f.Edit5->setText("o"); },
         {"olfo", "", "beto gommo"}},
        {"prefix", [](TFormModCol& f) { f.RadioButton4->setChecked(true); f.Edit6->setText("<"); },
         {"<alfa", "<", "<beta gamma"}},
        {"suffix", [](TFormModCol& f) { f.RadioButton5->setChecked(true); f.Edit7->setText(">"); },
         {"alfa>", ">", "beta gamma>"}},
        {"assign", [](TFormModCol& f) { f.RadioButton8->setChecked(true); f.Edit10->setText("v"); }, {"v", "v", "v"}},
        {"progressive suffix", [](TFormModCol& f) {
             // The counter moves on at the empty cell too, which becomes the separator followed by
             // 8.
             f.RadioButton6->setChecked(true); f.SpinEdit3->setValue(7); f.Edit8->setText("-"); },
         {"alfa-7", "-8", "beta gamma-9"}},
        {"progressive prefix", [](TFormModCol& f) {
             // CheckBox4 puts the number in front and SpinEdit5 pads it to two digits. The start
             // is not set here and the count runs from 1, so the 7 of the case before does not
             // carry over to a new opening.
             f.RadioButton6->setChecked(true); f.CheckBox4->setChecked(true); f.SpinEdit5->setValue(2); f.Edit8->setText("/"); },
         {"01/alfa", "02/", "03/beta gamma"}},
        {"first characters", [](TFormModCol& f) { f.RadioButton9->setChecked(true); f.SpinEdit6->setValue(3); },
         {"alf", "", "bet"}},
        {"from character", [](TFormModCol& f) { f.RadioButton9->setChecked(true); f.ComboBox2->setCurrentIndex(1); f.SpinEdit6->setValue(3); },
         {"fa", "", "ta gamma"}},
        {"zero characters", [](TFormModCol& f) { f.RadioButton9->setChecked(true); f.SpinEdit6->setValue(0); },
         {"", "", ""}},
        {"first words beyond the text", [](TFormModCol& f) { f.RadioButton9->setChecked(true); f.ComboBox2->setCurrentIndex(2); f.SpinEdit6->setValue(5); },
         {"alfa", "", "beta gamma"}},
        {"word alone", [](TFormModCol& f) { f.RadioButton9->setChecked(true); f.ComboBox2->setCurrentIndex(3); f.SpinEdit6->setValue(2); },
         {"", "", "gamma"}},
        {"from word", [](TFormModCol& f) { f.RadioButton9->setChecked(true); f.ComboBox2->setCurrentIndex(4); f.SpinEdit6->setValue(1); },
         {"alfa", "", "beta gamma"}},
    };
    for (const auto& c : cases) {
        // Refilled for each case, which would otherwise start from the texts left by the one
        // before.
        Fill(0, {"alfa", "", "beta gamma"});
        EXPECT_TRUE(Edit(0, 12, c.act)) << c.name;
        EXPECT_EQ(Column(0, 3), c.expected) << c.name;
    }
}

// CheckBox3 makes the number replace the cell's text instead of being joined to it. Start 1, step
// 5 and a minimum length of 3 give 001, 006 and 011.
TEST_F(QuickColumnEditTest, ProgressiveNumbersPaddedToTheMinimumLength)
{
    Fill(0, {"a", "b", "c"});
    EXPECT_TRUE(Edit(0, 12, [](TFormModCol& form) {
        form.RadioButton6->setChecked(true);
        form.SpinEdit3->setValue(1);
        form.SpinEdit4->setValue(5);
        form.SpinEdit5->setValue(3);
        form.CheckBox3->setChecked(true);
    }));
    EXPECT_EQ(Column(0, 3), QStringList({"001", "006", "011"}));

    // Counting down through zero: the sign stands before the zeros and counts in the length.
    Fill(0, {"a", "b", "c", "d"});
    EXPECT_TRUE(Edit(0, 12, [](TFormModCol& form) {
        form.RadioButton6->setChecked(true);
        form.SpinEdit3->setValue(3);
        form.SpinEdit4->setValue(-3);
        form.SpinEdit5->setValue(3);
        form.CheckBox3->setChecked(true);
    }));
    EXPECT_EQ(Column(0, 4), QStringList({"003", "000", "-03", "-06"}));
    // Rows 2 to 4 still hold the previous results and are not looked at; the check concerns row 1
    // alone.
    Fill(0, {"a"});
    EXPECT_TRUE(Edit(0, 12, [](TFormModCol& form) {
        form.RadioButton6->setChecked(true);
        form.SpinEdit3->setValue(-12345);
        form.SpinEdit5->setValue(3);
        form.CheckBox3->setChecked(true);
    }));
    EXPECT_EQ(Column(0, 1), QStringList({"-12345"}));  // longer than the minimum: as it is
}

TEST_F(QuickColumnEditTest, FirstWordsWithTheSeparator)
{
    Fill(0, {"uno due tre", "uno;due;tre"});
    EXPECT_TRUE(Edit(0, 12, [](TFormModCol& form) {
        form.RadioButton9->setChecked(true);
        form.ComboBox2->setCurrentIndex(2);
        form.SpinEdit6->setValue(2);
        // With the field cleared, words are split at blanks, so uno;due;tre counts as one word and
        // its first two words are the whole text.
        form.Edit11->clear();
    }));
    EXPECT_EQ(Column(0, 2), QStringList({"uno due", "uno;due;tre"}));
    Fill(0, {"uno;due;tre"});
    EXPECT_TRUE(Edit(0, 12, [](TFormModCol& form) {
        form.RadioButton9->setChecked(true);
        form.ComboBox2->setCurrentIndex(2);
        form.SpinEdit6->setValue(2);
        // Split at the semicolon, the same text has three words, and the two that are kept stay
        // joined by it.
        form.Edit11->setText(";");
    }));
    EXPECT_EQ(GridCellText(&grid, 1, 0), QStringLiteral("uno;due"));
}

TEST_F(QuickColumnEditTest, RowRangeAndRounding)
{
    Fill(1, {"1,234", "2,345", "3,456", "4,5678", "1,2,3x"});
    // An empty range changes nothing and still counts as confirmed.
    EXPECT_TRUE(Edit(1, 13, [](TFormModCol& form) {
        EXPECT_TRUE(form.CheckBox1->isChecked());
        // The end of the range opens on 5, the last data row that Edit passed in.
        EXPECT_EQ(form.SpinEdit2->value(), 5);
        form.CheckBox1->setChecked(false);
        // Starting at row 5 and ending at row 3 selects no row, so the 9 is written nowhere, not
        // even at the two ends.
        form.SpinEdit1->setValue(5);
        form.SpinEdit2->setValue(3);
        form.RadioButton8->setChecked(true);
        form.Edit10->setText("9");
    }));
    EXPECT_EQ(Column(1, 5), QStringList({"1,234", "2,345", "3,456", "4,5678", "1,2,3x"}));

    // Rounding to a chosen code, rows 2 to 10 (cut to the last row); an unreadable cell empties.
    EXPECT_TRUE(Edit(1, 13, [](TFormModCol& form) {
        EXPECT_TRUE(form.CheckBox1->isChecked());  // "Tutte le righe" again at each opening
        EXPECT_EQ(form.Edit9->text(), DescribeNumberFormatType(10));
        form.RadioButton7->setChecked(true);
        form.CheckBox1->setChecked(false);
        form.SpinEdit1->setValue(2);
        form.SpinEdit2->setValue(10);
        // The rounding code is part of the shared QuickEdit state, so it is set there directly and
        // no code chooser has to be scripted.
        QuickEdit.roundingCode = 22;
    }));
    // Row 1 is outside the range and keeps its three decimals, while 2,345 becomes 2,3 and 3,456
    // becomes 3,5. The from-to edit, by contrast, leaves an unreadable cell alone.
    EXPECT_EQ(Column(1, 5), QStringList({"1,234", "2,3", "3,5", "4,6", ""}));
    EXPECT_EQ(dialogs().texts().filter("Dati numerici errati").size(), 1);
}

}  // namespace
}  // namespace zel
