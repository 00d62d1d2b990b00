/*
 * Checks the two dialogs that let a user pick a field's numeric option code: a plain list of radio
 * items, and the alignment form with its optional spacing group or field-name box. Each test
 * scripts the next modal form through Answer and then calls the chooser with the code passed by
 * reference. Inside that call the script checks what was preselected and clicks like a user;
 * afterwards the test checks the return value and whether the code changed.
 */
#include "output/field_option_choosers.h"

#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

using namespace test;

// Adds scripted answers and mouse clicks to the program folder fixture.
class FieldOptionChoosersTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        // Removed after each test, so that no form runner installed by one test answers a form
        // opened in the next.
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }
    // Runs the next dialog through act, which clicks as a user would.
    template <typename Form>
    void Answer(const std::function<void(Form&)>& act)
    {
        // The click on OK or Cancel has set the result by the time act returns, so handing it back
        // ends the dialog as the user's click would.
        test::ScriptModalForm<Form>([act](Form& form) {
            form.show();  // laid out, so that clicks land on the controls
            act(form);
            return form.result();
        });
    }
    // On the indicator: a radio button takes clicks on its indicator and text only.
    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Button ids are the 0-based item indexes.
    static QAbstractButton* Item(RadioGroupBox* group, int index) { return group->buttons()->button(index); }
};

// Stored codes count from 1 and list indexes from 0, with the index held inside the list: code 3
// selects index 2, 0 and -5 select 0, and 99 in a list of six selects 5.
TEST_F(FieldOptionChoosersTest, OptionListPreselectsClampedAndStoresTheItemNumber)
{
    struct Case {
        int kind;
        int value;
        int preselected;  // 0-based
        QString caption;
        int items;
    };
    const Case cases[] = {
        {kOptionDataType, 0, 0, QStringLiteral("Tipo di dato"), 3},
        {kOptionDataType, -5, 0, QStringLiteral("Tipo di dato"), 3},
        {kOptionDataType, 4, 2, QStringLiteral("Tipo di dato"), 3},  // beyond the list: "Data"
        {kOptionDataTypeOrUnused, 4, 3, QStringLiteral("Tipo di dato"), 4},  // "Non usare"
        {kOptionShape, 99, 5, QStringLiteral("Tipo di disegno"), 6},
        {kOptionDateFormat, 3, 2, QStringLiteral("Come trasformare le Date (Es. 30/05/2017)"), 9},
        {kOptionDecimals, 3, 2, QStringLiteral("Numero di cifre decimali"), 9},
    };
    for (const Case& c : cases) {
        // Names the failing row by one number: kind times 100 plus the value.
        SCOPED_TRACE(c.kind * 100 + c.value);
        int value = c.value;
        Answer<TFormScTipo>([&](TFormScTipo& form) {
            EXPECT_EQ(form.windowTitle(), c.caption);
            EXPECT_EQ(form.RadioGroup1->count(), c.items);
            EXPECT_EQ(form.RadioGroup1->itemIndex(), c.preselected);
            EXPECT_EQ(form.LabelNote->isVisibleTo(&form), c.kind == kOptionDateFormat);
            Click(form.ButtonCancel);
        });
        EXPECT_FALSE(ChooseFieldOption(value, c.kind));
        EXPECT_EQ(value, c.value);  // kept, even when the preselection was clamped
    }
    // The list has no items of its own; they come with the option kind when the form is prepared.
    EXPECT_EQ(TFormScTipo().RadioGroup1->count(), 0);

    int value = 1;
    Answer<TFormScTipo>([&](TFormScTipo& form) {
        EXPECT_EQ(form.RadioGroup1->items().at(3), QStringLiteral("Non usare"));
        Click(Item(form.RadioGroup1, 3));
        Click(form.ButtonOk);
    });
    // The last argument adds the fourth item, "Non usare"; its index 3 comes back as code 4.
    EXPECT_TRUE(ChooseFieldDataType(value, true));
    EXPECT_EQ(value, 4);
}

// Here the alignment is stored 0-based, and 100 is added while the field-name box is ticked: 103
// is index 3 with the box on, and clearing the box leaves 3.
TEST_F(FieldOptionChoosersTest, AlignmentWithFieldName)
{
    int value = 103;
    Answer<TFormScAllineam>([&](TFormScAllineam& form) {
        EXPECT_FALSE(form.RadioGroupSpacing->isVisibleTo(&form));
        EXPECT_TRUE(form.CheckFieldName->isVisibleTo(&form));
        EXPECT_TRUE(form.CheckFieldName->isChecked());
        EXPECT_EQ(form.RadioGroupAlignment->itemIndex(), 3);  // "a destra"
        Click(form.CheckFieldName);
        Click(form.ButtonOk);
    });
    EXPECT_TRUE(ChooseFieldAlignment(value, 0, true));
    EXPECT_EQ(value, 3);

    value = 7;  // beyond the four items, no field-name box
    Answer<TFormScAllineam>([&](TFormScAllineam& form) {
        EXPECT_FALSE(form.CheckFieldName->isVisibleTo(&form));
        EXPECT_EQ(form.RadioGroupAlignment->itemIndex(), 3);
        // Another item is picked before Cancel, to prove that the choice is dropped and the 7
        // survives.
        Click(Item(form.RadioGroupAlignment, 2));
        Click(form.ButtonCancel);
    });
    EXPECT_FALSE(ChooseFieldAlignment(value, 0, false));
    EXPECT_EQ(value, 7);
}

// With mode 1 the code holds the spacing in its tens and the alignment in its units: 21 opens with
// items 2 and 1 selected, and picking 1 and 2 gives 12. The field-name box stays hidden although
// the last argument is true.
TEST_F(FieldOptionChoosersTest, SpacingAndAlignment)
{
    int value = 21;
    Answer<TFormScAllineam>([&](TFormScAllineam& form) {
        EXPECT_TRUE(form.RadioGroupSpacing->isVisibleTo(&form));
        EXPECT_FALSE(form.CheckFieldName->isVisibleTo(&form));
        EXPECT_EQ(form.RadioGroupSpacing->itemIndex(), 2);    // "si, con due spazi"
        EXPECT_EQ(form.RadioGroupAlignment->itemIndex(), 1);  // "centrato"
        Click(Item(form.RadioGroupSpacing, 1));
        Click(Item(form.RadioGroupAlignment, 2));
        Click(form.ButtonOk);
    });
    EXPECT_TRUE(ChooseFieldAlignment(value, 1, true));
    EXPECT_EQ(value, 12);
}

}  // namespace
}  // namespace zel
