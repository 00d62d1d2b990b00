#include "core/modal_forms.h"

#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace zel {
namespace {

using ModalFormsTest = test::ProgramFolderTest;

int CaptionWidth(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption);
}

// A small window with a long caption is shown wide enough for the caption to be read whole; a
// window of fixed width, or one wide enough already, keeps its width.
TEST_F(ModalFormsTest, AWindowGrowsToReadItsCaptionWhole)
{
    int shownWidth = 0;
    test::ScriptModalForm<QDialog>([&](QDialog& form) {
        shownWidth = form.width();
        return QDialog::Accepted;
    });
    const QString caption = QStringLiteral("Seleziona Anno e N. progressivo: Fattura Accompagnatoria");

    QDialog small;
    auto* layout = new QVBoxLayout(&small);
    layout->addWidget(new QLabel(QStringLiteral("N.")));
    small.setWindowTitle(caption);
    ShowFormModal(small);
    EXPECT_GT(shownWidth, CaptionWidth(caption));
    EXPECT_GT(small.height(), 0);
    EXPECT_LT(small.height(), 200);  // sized by its contents, not stretched

    QDialog fixed;
    fixed.setWindowTitle(caption);
    fixed.setFixedSize(200, 100);
    ShowFormModal(fixed);
    EXPECT_EQ(shownWidth, 200);

    QDialog wide;
    wide.setWindowTitle(QStringLiteral("Corto"));
    wide.resize(900, 300);
    ShowFormModal(wide);
    EXPECT_EQ(shownWidth, 900);
    InstallModalFormRunner(nullptr);
}

// A runner that hands the next forms to another while it runs still finishes its own form on its own
// state (a command sweep starts from inside a scripted form).
TEST_F(ModalFormsTest, ARunnerReplacedWhileItRunsFinishesItsForm)
{
    QDialog form;
    const QString answer = QStringLiteral("tre");
    InstallModalFormRunner([answer](QDialog&) {
        InstallModalFormRunner([](QDialog&) { return int(QDialog::Rejected); });
        return int(answer.size());
    });
    EXPECT_EQ(ShowFormModal(form), 3);
    EXPECT_EQ(ShowFormModal(form), int(QDialog::Rejected));
    InstallModalFormRunner(nullptr);
}

struct FormA : QDialog {};
struct FormB : QDialog {};

// The scripts over several forms: each form goes to its own step and says its answer; a form out of
// its place, one after the sequence, or a step that never shows fails the test.
TEST_F(ModalFormsTest, ScriptsOverSeveralFormsHoldTheirFormsToTheirPlaces)
{
    FormA a;
    FormB b;
    QStringList seen;
    test::ScriptModalForms(test::On<FormA>([&](FormA&) { seen << "A"; return QDialog::Accepted; }),
                           test::On<FormB>([&](FormB&) { seen << "B"; }));
    EXPECT_EQ(ShowFormModal(b), int(QDialog::Rejected));  // B's own result
    EXPECT_EQ(ShowFormModal(a), int(QDialog::Accepted));
    EXPECT_EQ(ShowFormModal(b), int(QDialog::Rejected));
    EXPECT_EQ(seen.join(""), "BAB");
    test::CheckModalScripts();

    // In a sequence a form opened from inside a step's actions is the next step.
    seen.clear();
    test::ScriptModalFormSequence(test::On<FormA>([&](FormA&) {
                                      seen << "A";
                                      seen << QString::number(ShowFormModal(b));
                                      return QDialog::Accepted;
                                  }),
                                  test::On<FormB>([&](FormB&) { seen << "B"; return QDialog::Accepted; }));
    EXPECT_EQ(ShowFormModal(a), int(QDialog::Accepted));
    EXPECT_EQ(seen.join(""), "AB1");
    test::CheckModalScripts();

    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptModalFormSequence(test::On<FormA>([](FormA&) {}), test::On<FormB>([](FormB&) {}));
            ShowFormModal(b);
        },
        "the script waits for the form zel::(anonymous namespace)::FormA");
    ShowFormModal(a);
    EXPECT_NONFATAL_FAILURE(test::CheckModalScripts(), "was never shown");
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptModalFormSequence(test::OnIfShown<FormA>([](FormA&) {}), test::On<FormB>([](FormB&) {}));
            ShowFormModal(b);
            ShowFormModal(b);
        },
        "no form after the scripted sequence");
    test::CheckModalScripts();
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptModalForms(test::On<FormA>([](FormA&) {}));
            ShowFormModal(a);
            ShowFormModal(b);
        },
        "the script waits for zel::(anonymous namespace)::FormA, but");
    test::CheckModalScripts();
    EXPECT_NONFATAL_FAILURE(
        {
            test::ExpectNoModalForm();
            ShowFormModal(a);
        },
        "the script waits for no form");
    InstallModalFormRunner(nullptr);
}

// A queue takes its forms as the test adds them, each in its turn; a form out of its turn, one when
// none is awaited, or one awaited and never shown fails the test.
TEST_F(ModalFormsTest, AQueueOfFormsTakesThemInTheOrderTheTestAddsThem)
{
    FormA a;
    FormB b;
    QStringList seen;
    test::ModalFormQueue forms;
    forms.Install();
    forms.Expect<FormA>([&](FormA&) {
        seen << "A";
        seen << QString::number(ShowFormModal(b));  // opened from inside: the next one awaited
        return QDialog::Accepted;
    });
    forms.Expect<FormB>([&](FormB&) {
        seen << "B";
        return 7;
    });
    EXPECT_EQ(ShowFormModal(a), int(QDialog::Accepted));
    EXPECT_EQ(seen.join(""), "AB7");
    forms.AllShown();
    forms.Expect<FormB>([&](FormB&) { seen << "B"; });  // a later step adds its own
    EXPECT_EQ(ShowFormModal(b), int(QDialog::Rejected));
    EXPECT_EQ(seen.join(""), "AB7B");
    EXPECT_EQ(forms.Shown().size(), 3u);
    test::CheckModalScripts();

    EXPECT_NONFATAL_FAILURE(
        {
            forms.Expect<FormA>([](FormA&) {});
            ShowFormModal(b);
        },
        "the script waits for the form zel::(anonymous namespace)::FormA");
    EXPECT_NONFATAL_FAILURE(forms.AllShown(), "was not shown; shown:");
    test::CheckModalScripts();  // told once: AllShown forgot it
    EXPECT_NONFATAL_FAILURE(ShowFormModal(a), "the script waits for no form");
    forms.Expect<FormA>([](FormA&) {});
    EXPECT_NONFATAL_FAILURE(test::CheckModalScripts(), "was never shown");
    InstallModalFormRunner(nullptr);
}

}  // namespace
}  // namespace zel
