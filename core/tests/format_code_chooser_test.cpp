/*
 * Runs the number format dialog through its real entry point, ShowNumberFormatDialog, with a
 * script in the user's place, and compares the code that comes back with the choices made. A code
 * stands for a page (integer or decimal), a number of digits or a rounding step, and a way to
 * display them; a negative code is a free multiple. The tests check that a code opens on its own
 * choices, that changed choices give the right code, and that nothing changes without OK. The last
 * test covers the description of codes in words, without the dialog.
 */
#include "core/format_code_chooser.h"

#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

namespace zel {
namespace {

class FormatCodeChooserTest : public test::ProgramFolderTest {
protected:
    // Opens the dialog on code and lets act work the form before it is closed.
    int RunChooser(int code, const std::function<void(TFormArroSc&)>& act)
    {
        // The script has to be in place before the dialog is asked for, since that call returns
        // only when the form is closed. The result is whatever act left: a button handler sets it,
        // and an untouched QDialog reports 0, which is Rejected.
        test::ScriptModalForm<TFormArroSc>([act](TFormArroSc& form) {
            act(form);
            return form.result();
        });
        return ShowNumberFormatDialog(QStringLiteral("Prezzi"), code);
    }

    bool MessageContains(const QString& text) const { return dialogs().texts().join('\n').contains(text); }
};

TEST_F(FormatCodeChooserTest, CodeTwelveBecomesFifteenWithTheExampleInThreeDecimals)
{
    // The expected examples contain a thousands point, so the separator setting is fixed here
    // instead of taken from an earlier test.
    ThousandsSeparatorMode = 0;
    QString example;
    QString caption;
    const int code = RunChooser(12, [&](TFormArroSc& form) {
        caption = form.windowTitle();
        EXPECT_EQ(form.PageControl1->currentIndex(), 1);
        EXPECT_EQ(form.RadioGroup2->itemIndex(), 1);
        EXPECT_EQ(form.RadioGroup3->itemIndex(), 2);
        EXPECT_EQ(form.Edit3->text(), QStringLiteral("1.263,43"));
        // The handler is called by hand after each change of index. RadioGroup2Click refills
        // RadioGroup3 and selects its first item, so the display choice must be set again
        // afterwards: three digits with item 2 give 15, where two digits with item 2 gave 12.
        form.RadioGroup2->setItemIndex(2);
        form.RadioGroup2Click();
        form.RadioGroup3->setItemIndex(2);
        form.RadioGroup3Click();
        example = form.Edit3->text();
        form.BitBtn1Click();
    });
    EXPECT_EQ(code, 15);
    EXPECT_EQ(example, QStringLiteral("1.263,426"));
    EXPECT_EQ(caption, QStringLiteral("Arrotondamento: Prezzi"));
}

TEST_F(FormatCodeChooserTest, IntegerCodeOpensOnItsChoices)
{
    const int code = RunChooser(6, [](TFormArroSc& form) {
        EXPECT_EQ(form.PageControl1->currentIndex(), 0);
        EXPECT_FALSE(form.CheckBox1->isChecked());
        EXPECT_EQ(form.RadioGroup1->itemIndex(), 2);  // "Decine"
        EXPECT_EQ(form.RadioGroup4->itemIndex(), 1);  // "Con due zeri (...,00)"
        // isHidden() tells whether the control itself was hidden; isVisible() would also be false
        // when the form or its page is not on screen.
        EXPECT_FALSE(form.RadioGroup4->isHidden());
        EXPECT_TRUE(form.Edit1->isHidden());
        form.BitBtn1Click();
    });
    EXPECT_EQ(code, 6);
}

TEST_F(FormatCodeChooserTest, RefillingTheDisplayItemsSelectsTheFirst)
{
    // Code 23 is three digits with at least two shown, a fourth item that two digits do not offer;
    // one digit offers just two items. Coming back to two digits keeps no earlier choice, so OK
    // returns 10, the first item for two digits.
    const int code = RunChooser(23, [](TFormArroSc& form) {
        EXPECT_EQ(form.RadioGroup2->itemIndex(), 2);
        EXPECT_EQ(form.RadioGroup3->itemIndex(), 3);
        EXPECT_EQ(form.RadioGroup3->count(), 4);
        form.RadioGroup2->setItemIndex(1);
        form.RadioGroup2Click();
        EXPECT_EQ(form.RadioGroup3->count(), 3);
        EXPECT_EQ(form.RadioGroup3->itemIndex(), 0);
        form.RadioGroup2->setItemIndex(0);
        form.RadioGroup2Click();
        EXPECT_EQ(form.RadioGroup3->items(), QStringList({"se serve", "sempre"}));
        form.RadioGroup2->setItemIndex(1);
        form.RadioGroup2Click();
        form.BitBtn1Click();
    });
    EXPECT_EQ(code, 10);
}

TEST_F(FormatCodeChooserTest, OtherMultipleRoundTripsAndAnUnreadableOneGivesZero)
{
    // The sign only marks a free multiple: -25 opens on the last choice with "25" in the box, and
    // OK puts the sign back.
    EXPECT_EQ(RunChooser(-25, [](TFormArroSc& form) {
                  EXPECT_EQ(form.RadioGroup1->itemIndex(), 5);
                  EXPECT_EQ(form.Edit1->text(), QStringLiteral("25"));
                  EXPECT_FALSE(form.Edit1->isHidden());
                  EXPECT_TRUE(form.RadioGroup4->isHidden());
                  form.BitBtn1Click();
              }),
              -25);
    EXPECT_TRUE(dialogs().shown().empty());

    // Unreadable text does not keep the dialog open or restore -25: the message is shown and the
    // code becomes 0.
    EXPECT_EQ(RunChooser(-25, [](TFormArroSc& form) {
                  form.Edit1->setText(QStringLiteral("abc"));
                  form.BitBtn1Click();
              }),
              0);
    EXPECT_TRUE(MessageContains(QStringLiteral("Valore numerico errato (")));
}

TEST_F(FormatCodeChooserTest, OnlyOkChangesTheCode)
{
    EXPECT_EQ(RunChooser(12, [](TFormArroSc& form) {
                  form.RadioGroup2->setItemIndex(3);
                  form.RadioGroup2Click();
                  form.BitBtn2Click();
              }),
              12);
    // No button is pressed here, so the result stays Rejected and the old code is returned, as
    // with BitBtn2.
    EXPECT_EQ(RunChooser(12, [](TFormArroSc& form) {
                  form.RadioGroup2->setItemIndex(3);
                  form.RadioGroup2Click();
              }),
              12);
}

TEST_F(FormatCodeChooserTest, LeavingTheIntegerPageUsesTheDecimals)
{
    ThousandsSeparatorMode = 0;
    // The page in front decides the kind of code, and CheckBox1 follows it both ways. Opened on
    // integer code 2, the decimal page starts at two digits shown if not zero, which gives 10.
    const int code = RunChooser(2, [](TFormArroSc& form) {
        form.PageControl1->setCurrentIndex(1);
        EXPECT_TRUE(form.CheckBox1->isChecked());
        EXPECT_EQ(form.Edit3->text(), QStringLiteral("1.263,43"));  // "due", "se diverse da zero"
        form.PageControl1->setCurrentIndex(0);
        EXPECT_FALSE(form.CheckBox1->isChecked());
        form.PageControl1->setCurrentIndex(1);
        form.BitBtn1Click();
    });
    EXPECT_EQ(code, 10);
}

TEST_F(FormatCodeChooserTest, UnreadableExampleEmptiesTheResult)
{
    RunChooser(12, [this](TFormArroSc& form) {
        // Changing the text is enough to recalculate; no handler is called by hand here.
        form.Edit2->setText(QStringLiteral("1,2,3x"));
        EXPECT_TRUE(form.Edit3->text().isEmpty());
        EXPECT_TRUE(MessageContains(QStringLiteral("Il numero dell'esempio è errato")));
        form.BitBtn2Click();
    });
}

TEST_F(FormatCodeChooserTest, EveryCodeTheDialogProducesOpensOnItself)
{
    // 9, 19 and 20 are left out because they stand for no format; the description test expects
    // empty words for them. The two negative values stand for free multiples.
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                     30, 31, 32, -7, -1000}) {
        EXPECT_EQ(RunChooser(code, [](TFormArroSc& form) { form.BitBtn1Click(); }), code) << code;
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(FormatCodeChooserTest, DescribesCodesInWords)
{
    // The words are decoded as UTF-8 because of "Unità". Codes that stand for no format, such as 9
    // or 33, give an empty text, and a negative code names its multiple without the sign: -50 is
    // "di 50".
    const struct {
        int code;
        const char* words;
    } cases[] = {
        {12, "Decimale/due cifre/sempre"},        {23, "Decimale/tre cifre/minimo due"},
        {5, "Intero/Unità,00"},                   {-50, "Intero/di 50"},
        {0, "Intero/Senza punti migliaia"},       {21, "Decimale/una cifra/se serve"},
        {22, "Decimale/una cifra/sempre"},        {28, "Decimale/sei cifre/minimo due"},
        {29, "Decimale/otto cifre/se diverse da zero"}, {16, "Decimale/quattro cifre/se diverse da zero"},
        {9, ""}, {19, ""}, {20, ""}, {33, ""}, {100, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeNumberFormatType(c.code), QString::fromUtf8(c.words)) << c.code;
}

}  // namespace
}  // namespace zel
