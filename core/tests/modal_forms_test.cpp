#include "core/modal_forms.h"

#include "testsupport/program_folder_fixture.h"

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
    InstallModalFormRunner([&](QDialog& form) {
        shownWidth = form.width();
        return int(QDialog::Accepted);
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

}  // namespace
}  // namespace zel
