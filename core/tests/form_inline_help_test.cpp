/*
 * Exercises the help a dialog shows beside its fields: small RTF pages are written into the test
 * folder, and their text must come back as tooltips, in a panel that follows the mouse and in an
 * enlarged window. The first test works on the hint functions alone. The second builds a form and
 * drives it with mouse events, so its steps depend on one another and on where the pointer was
 * last. The fixture answers the enlarged window by script and keeps the text it showed.
 */
#include "core/form_inline_help.h"
#include "core/manual_document_form.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zel {
namespace {

class FormInlineHelpTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The enlarged window would wait for a user, so the script takes its text and closes it at
        // once.
        test::ScriptModalFormIfShown<TFormVisMan>([this](TFormVisMan& window) {
            enlarged << window.NuovoRichEdit->toPlainText().trimmed();
            return QDialog::Rejected;
        });
    }
    void TearDown() override
    {
        // The script holds a pointer to this fixture, so the runner is taken out while the fixture
        // still exists.
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }

    void WritePage(const QString& form, int number, const QByteArray& rtf) const
    {
        // GetFormHelpPageFile gives a path below base(), while writeFile takes one relative to it,
        // so the base is cut off.
        writeFile(GetFormHelpPageFile(form, number).mid(base().size()), rtf);
    }

    // The mouse moved onto the middle of the widget, through its window.
    static void MoveOnto(QWidget* widget)
    {
        QWidget* form = widget->window();
        // The event goes to the window, hence the mapped point. windowHandle() is null until the
        // form has a native window, so show the form before calling this.
        QTest::mouseMove(form->windowHandle(), widget->mapTo(form, widget->rect().center()));
    }

    QStringList enlarged;
};

TEST_F(FormInlineHelpTest, HintsTakeTheFirstLineOfAPageOfMoreLines)
{
    WritePage("FormProva", 12, "{\\rtf1\\ansi Titolo dell'opzione\\par Spiegazione\\par}");
    WritePage("FormProva", 3, "{\\rtf1\\ansi Solo titolo\\par}");
    EXPECT_EQ(FormHelpHint("FormProva", 12, false), "Titolo dell'opzione");
    EXPECT_EQ(FormHelpHint("FormProva", 12, true), QString::fromUtf8("Titolo dell'opzione §12"));
    // Page 3 has a single line and page 4 was not written: neither gives a hint, even with the
    // number asked for.
    EXPECT_EQ(FormHelpHint("FormProva", 3, true), "");
    EXPECT_EQ(FormHelpHint("FormProva", 4, true), "");

    struct Case {
        const char* hint;
        int number;
    };
    // A number counts only after some text: "Titolo §614" gives 614, "§7" gives 0. Blanks around
    // the digits are accepted.
    const Case cases[] = {
        {"Titolo §614", 614}, {"§7", 0},          {"§", 0}, {"Titolo §0", 0},
        {"Titolo §x1", 0},    {"Titolo", 0},      {"", 0},  {"Titolo § 98 ", 98},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpNumberOfHint(QString::fromUtf8(c.hint)), c.number) << c.hint;
}

TEST_F(FormInlineHelpTest, PanelFollowsTheMouseTheHintsAndTheSwitch)
{
    WritePage("FormProva", 3, "{\\rtf1\\ansi Campo tre\\par Il campo tre\\par}");
    WritePage("FormProva", 4, "{\\rtf1\\ansi Gruppo quattro\\par Le scelte\\par}");
    WritePage("FormAltro", 5, "{\\rtf1\\ansi Pagina altrui\\par Altro\\par}");
    FormHelpDisplayOn = true;

    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit;
    auto* group = new QGroupBox("Scelte");
    auto* radio = new QRadioButton("Una");
    (new QVBoxLayout(group))->addWidget(radio);
    auto* foreign = new QLineEdit;
    auto* panel = new QTextEdit;
    auto* box = new QCheckBox("Help");
    auto* enlarge = new QPushButton("+");
    for (QWidget* w : std::initializer_list<QWidget*>{edit, group, foreign, panel, box, enlarge})
        layout->addWidget(w);
    FormInlineHelp help(&form, "FormProva", panel, box, enlarge);
    help.SetHelpNumber(edit, 3, FormInlineHelp::Hint::FirstLine);
    help.SetHelpNumber(group, 4, FormInlineHelp::Hint::FirstLineAndNumber);
    // Page 5 is looked up under FormAltro. Hint::None leaves the tooltip empty, yet the panel
    // still loads the page.
    help.SetHelpNumber(foreign, 5, FormInlineHelp::Hint::None, "FormAltro");
    help.ApplyDisplaySetting();
    help.ApplyHints();
    EXPECT_EQ(edit->toolTip(), "Campo tre");
    EXPECT_EQ(group->toolTip(), QString::fromUtf8("Gruppo quattro §4"));
    EXPECT_EQ(foreign->toolTip(), "");
    form.resize(300, 400);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Parks the pointer in the form's margin, so that the first MoveOnto really enters edit.
    QTest::mouseMove(form.windowHandle(), QPoint(1, 1));

    MoveOnto(edit);
    EXPECT_TRUE(panel->toPlainText().startsWith("Campo tre"));
    MoveOnto(foreign);
    EXPECT_TRUE(panel->toPlainText().startsWith("Pagina altrui"));
    EXPECT_EQ(help.currentFormName(), "FormAltro");

    // The hint of the radio button is its group's: it loads the group's page.
    QHelpEvent tip(QEvent::ToolTip, radio->rect().center(), radio->mapToGlobal(radio->rect().center()));
    QApplication::sendEvent(radio, &tip);
    EXPECT_TRUE(panel->toPlainText().startsWith("Gruppo quattro"));

    // Enlarged by a double click or the button, then the panel shows the same page again.
    test::RealDoubleClick(panel->viewport());
    test::RealClick(enlarge);
    EXPECT_EQ(enlarged, QStringList({"Gruppo quattro\nLe scelte", "Gruppo quattro\nLe scelte"}));
    EXPECT_TRUE(panel->toPlainText().startsWith("Gruppo quattro"));

    // The switch is the setting that all the dialogs share.
    test::RealClick(box, QPoint(6, box->height() / 2));
    EXPECT_FALSE(FormHelpDisplayOn);
    EXPECT_FALSE(panel->isVisible());
    // Made while help is off: the panel stays empty, but edit's page, not the group's, appears
    // once the switch is on again.
    MoveOnto(edit);
    EXPECT_TRUE(panel->toPlainText().isEmpty());
    // The layout stretches the box, and a check box reacts only on its indicator and caption, so
    // the click goes near the left edge instead of the middle.
    test::RealClick(box, QPoint(6, box->height() / 2));
    EXPECT_TRUE(FormHelpDisplayOn);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->toPlainText().startsWith("Campo tre"));
    form.close();
}

}  // namespace
}  // namespace zel
