// "Seleziona Utente": buttons for few operators, the sorted list with "Auto" for more, the
// generic operator, duplicate names, operators not offered and "Chiudi".

#include "archive/personalisation.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "retail/counter/operator_chooser.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <map>

namespace zel {
namespace {

// Each test saves a parameter file for a counter mode, runs the chooser against it with a scripted
// form, and then reads the globals it leaves: SelectedCounterOperator, CurrentCounterParameters
// and the personalisation flag.
class OperatorChooserTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The folder has to exist before saveOperators writes into it, and ASSERT stops SetUp here
        // if it cannot be made.
        ASSERT_TRUE(QDir(base()).mkpath("Archivi"));
        ArchiveRootFolder = base() + "Archivi/";
    }
    void TearDown() override
    {
        // The scripts capture locals of the test body by reference, so the runner must not outlive
        // the test.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // The mode's file with these operators (number -> name, active).
    void saveOperators(CounterMode mode, const std::map<int, std::pair<QString, bool>>& operators)
    {
        // Starting from the defaults keeps operators of an earlier save out of this file.
        SetCounterParameterDefaults(mode);
        CurrentCounterParameters.SeveralOperators = true;
        for (const auto& [number, op] : operators) {
            // Operators are numbered from 1 but stored from index 0, so number 9 goes into slot 8.
            CurrentCounterParameters.OperatorName[size_t(number - 1)] = op.first;
            CurrentCounterParameters.OperatorActive[size_t(number - 1)] = op.second;
        }
        ASSERT_TRUE(SaveCounterParameters(mode));
        // The set in memory is wiped after the save, so whatever names the chooser shows must have
        // come from the file.
        SetCounterParameterDefaults(mode);
    }

    // Runs the chooser; steps act on the shown window with real events.
    bool choose(CounterMode mode, const std::function<void(TFormScUtente&)>& steps)
    {
        // The script is installed first and runs inside ChooseCounterOperator, while steps is
        // still alive. The form's own result is handed back as the outcome of the modal run, so a
        // step decides it by what it clicks.
        test::ScriptModalForm<TFormScUtente>([&](TFormScUtente& form) {
            form.show();
            form.activateWindow();
            steps(form);
            form.hide();
            return form.result();
        });
        return ChooseCounterOperator(mode);
    }

    // A radio button takes a click on its circle or its caption.
    static void clickRadio(TFormScUtente& form, int index)
    {
        QAbstractButton* button = form.RadioGroup1->buttons()->button(index);
        // A failed ASSERT leaves this helper only; the calling script goes on.
        ASSERT_NE(button, nullptr);
        // Eight pixels from the left edge hits the circle; the middle of a wide button could fall
        // beyond a short caption.
        test::RealClick(button, QPoint(8, button->height() / 2));
    }
};

// The numbers deliberately disagree with the alphabet: sorted by name, Anna, Bruno and Carla are
// operators 2, 9 and 4, so an index mistaken for a number shows up.
const std::map<int, std::pair<QString, bool>> kThreeOperators{
    {4, {"Carla", true}}, {2, {"Anna", true}}, {9, {"Bruno", true}},
    {5, {"Dario", false}},  // inactive
    {6, {"  ", true}},      // no name
};

TEST_F(OperatorChooserTest, FewOperatorsShowButtonsThatChooseAtOnce)
{
    saveOperators(3, kThreeOperators);
    // 17 belongs to no saved operator, so a later 2 or 0 can only come from the choice.
    SelectedCounterOperator = 17;
    QStringList items;
    QString caption;
    EXPECT_TRUE(choose(3, [&](TFormScUtente& form) {
        caption = form.Label1->text();
        items = form.RadioGroup1->items();
        EXPECT_TRUE(form.RadioGroup1->isVisible());
        EXPECT_FALSE(form.ComboBox1->isVisible());
        EXPECT_FALSE(form.BitBtn1->isVisible());
        // Nothing is preselected, so a click on any entry, the generic one included, counts as a
        // change.
        EXPECT_EQ(form.RadioGroup1->itemIndex(), -1);
        // Index 0 is the generic entry, so index 1 is Anna, operator 2.
        clickRadio(form, 1);
        EXPECT_FALSE(form.isVisible());  // the click closed it
    }));
    EXPECT_EQ(caption, QString::fromUtf8("Selezionare l\u2019Utente che effettua lo scarico della merce"));
    EXPECT_EQ(items, QStringList({"\"Utente generico\"", "Anna", "Bruno", "Carla"}));
    EXPECT_EQ(SelectedCounterOperator, 2);
    // The chooser left the mode's set loaded.
    EXPECT_EQ(CurrentCounterParameters.OperatorName[8], "Bruno");

    // The generic entry: chosen, operator 0.
    EXPECT_TRUE(choose(3, [&](TFormScUtente& form) { clickRadio(form, 0); }));
    EXPECT_EQ(SelectedCounterOperator, 0);

    // "Chiudi": not chosen, the operator as it was.
    SelectedCounterOperator = 17;
    EXPECT_FALSE(choose(3, [&](TFormScUtente& form) { test::RealClick(form.BitBtn2); }));
    EXPECT_EQ(SelectedCounterOperator, 17);
}

TEST_F(OperatorChooserTest, ManyOperatorsShowTheSortedListWithAuto)
{
    std::map<int, std::pair<QString, bool>> operators;
    // Numbered from 10: Ugo is 10, the two "Luca" are 11 and 15, Ciro is 17. Sorted after the
    // generic entry at 0, the list runs Anna 1, Ciro 2, Luca 3 and 4, Marta 5, Pia 6, Ugo 7, Zeno
    // 8.
    const char* names[] = {"Ugo", "Luca", "Anna", "Zeno", "Marta", "Luca", "Pia", "Ciro"};
    for (int i = 0; i < 8; ++i)
        operators[10 + i] = {names[i], true};
    saveOperators(1, operators);

    struct Case {
        bool autoOn;
        // Counted from the generic entry, so the number of presses equals the index reached while
        // the form stays open.
        int downs;  // key presses on the list
        bool clickSelect;
        bool chosen;
        int number;
    };
    const Case cases[] = {
        {true, 1, false, true, 12},   // with "Auto" the first pick closes: Anna
        {false, 2, false, false, 0},  // without "Auto" a pick waits for "Seleziona"
        {false, 3, true, true, 11},   // "Luca" twice: the lower number
        {false, 7, true, true, 10},   // Ugo
        {true, 0, true, true, 0},     // the generic entry, selected first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("auto %1 downs %2").arg(c.autoOn).arg(c.downs).toStdString());
        PersonalisationFlag(505) = c.autoOn;
        SelectedCounterOperator = 30;
        bool closedByPick = false;
        const bool chosen = choose(1, [&](TFormScUtente& form) {
            EXPECT_TRUE(form.ComboBox1->isVisible());
            EXPECT_TRUE(form.CheckBox1->isVisible());
            EXPECT_FALSE(form.RadioGroup1->isVisible());
            EXPECT_EQ(form.ComboBox1->count(), 9);
            EXPECT_EQ(form.ComboBox1->itemText(0), "\"Utente generico\"");
            EXPECT_EQ(form.ComboBox1->itemText(1), "Anna");
            EXPECT_EQ(form.ComboBox1->itemText(8), "Zeno");
            EXPECT_EQ(form.CheckBox1->isChecked(), c.autoOn);
            form.ComboBox1->setFocus();
            // With "Auto" on, the first press already closes the form, and no further keys may be
            // sent to it.
            for (int i = 0; i < c.downs && form.isVisible(); ++i)
                test::RealKeyClick(form.ComboBox1, Qt::Key_Down);
            // Read before the buttons are clicked, since they close the form too.
            closedByPick = !form.isVisible();
            if (form.isVisible()) {
                test::RealClick(form.CheckBox1);  // "Auto" is stored whatever the outcome
                if (c.clickSelect)
                    test::RealClick(form.BitBtn1);
                else
                    test::RealClick(form.BitBtn2);
            }
        });
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(closedByPick, c.autoOn && c.downs > 0);
        // 30 is the number set before the run; a cancelled choice has to leave it alone.
        EXPECT_EQ(SelectedCounterOperator, c.chosen ? c.number : 30);
        // A form still open had its box clicked once, so the stored flag is the opposite of the
        // starting one, even after "Chiudi". A form closed by the pick never got that click.
        EXPECT_EQ(PersonalisationFlag(505), closedByPick ? c.autoOn : !c.autoOn);
    }
}

TEST_F(OperatorChooserTest, EachModeHasItsLabel)
{
    // Modes 0 and 9 share the plain "il carico", which shows the fallback for a mode without its
    // own text.
    const std::pair<CounterMode, const char*> cases[] = {
        {1, "la vendita"},
        {2, "il carico da inventario"},
        {3, "lo scarico della merce"},
        {4, "lo Spostamento della Merce fra Magazzini"},
        {0, "il carico"},
        {9, "il carico"},
    };
    for (auto [mode, end] : cases)
        EXPECT_EQ(OperatorChooserCaption(mode), QString::fromUtf8("Selezionare l\u2019Utente che effettua ") + end);
}

}  // namespace
}  // namespace zel
