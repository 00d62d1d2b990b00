// Row marks: reading, building and describing them, the form's state and the detail editor's
// command on the cursor row.

#include "core/document_hooks.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_form_commands.h"
#include "documents/detail_grid.h"
#include "documents/document_records.h"
#include "documents/row_marks.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

using RowMarksTest = test::ProgramFolderTest;

// Each mark goes into a new form, so no state carries over, and is then read back from the
// controls. The first two characters decide what is blocked: "//" stops printing, "--" stops the
// transfer, and a mix of the two in either order stops both. Letters after them limit the mark to
// those kinds of document.
TEST_F(RowMarksTest, ReadBuildAndDescribe)
{
    struct Case {
        const char* mark;
        bool noPrint, noTransfer, selected;
        // What BuildRowMark writes, which may differ from the text read: outer blanks are dropped,
        // letters become upper case and take a fixed order ("--FD" gives "--DF"), and "-/" becomes
        // "/-".
        const char* rebuilt;
    };
    const Case cases[] = {
        {"-/", true, true, false, "/-"},
        {"/-", true, true, false, "/-"},
        {" //pf ", true, false, true, "//PF"},
        {"--FD", false, true, true, "--DF"},
        {"xx", false, false, false, ""},
        {"", false, false, false, ""},
    };
    for (const Case& c : cases) {
        TFormStTrasf form;
        form.LoadRowMark(QString::fromUtf8(c.mark));
        EXPECT_EQ(form.CheckBox_NoSt->isChecked(), c.noPrint) << c.mark;
        EXPECT_EQ(form.CheckBox_NoTr->isChecked(), c.noTransfer) << c.mark;
        EXPECT_EQ(form.RadioButton2_Sel->isChecked(), c.selected) << c.mark;
        EXPECT_EQ(form.BuildRowMark(), QString::fromUtf8(c.rebuilt)) << c.mark;
    }
    // Lower case letters are understood here too. Each kind is followed by a comma, so the last
    // one keeps its comma as well.
    EXPECT_EQ(DescribeRowMark(QStringLiteral("//pf")),
              QStringLiteral("NON Stampare: ") + GetQuoteNamePlural() + QStringLiteral(", ") + GetInvoiceNamePlural() + u',');
    EXPECT_EQ(DescribeRowMark(QStringLiteral("-/")), "NON Stampare e NON Trasferire");
    EXPECT_EQ(DescribeRowMark(QStringLiteral("--O")), QStringLiteral("NON Trasferire: ") + GetOrderNamePlural() + u',');
    // A kind letter without the two leading characters is no mark, so there is nothing to
    // describe.
    EXPECT_EQ(DescribeRowMark(QStringLiteral("P")), "");

    // "selezionati" without a kind marks nothing.
    TFormStTrasf form;
    // Loading "//" blocks printing first, so the empty result below comes from the choice without
    // kinds and not from an untouched form.
    form.LoadRowMark(QStringLiteral("//"));
    form.RadioButton2_Sel->setChecked(true);
    EXPECT_EQ(form.BuildRowMark(), "");
}

// Follows one form through a chain of clicks, each check relying on the clicks before it; the form
// has to be shown first, because the clicks go to real positions on the widgets.
TEST_F(RowMarksTest, FormStateFollowsRealClicks)
{
    TFormStTrasf form;
    form.LoadRowMark(QString());
    form.show();
    // Shown and hidden controls take their places before the next click.
    // On the indicator: check and radio buttons take clicks on their box and caption only.
    auto click = [&form](QWidget* w) {
        test::RealClick(w, QPoint(6, w->height() / 2));
        QApplication::processEvents();
        form.adjustSize();
    };
    // With neither box checked there is nothing to limit, so the question about kinds stays
    // hidden.
    EXPECT_TRUE(form.GroupBox1->isHidden());
    click(form.CheckBox_NoSt);
    EXPECT_FALSE(form.GroupBox1->isHidden());
    // The single kinds appear only after the radio button for selected kinds is chosen.
    EXPECT_TRUE(form.CheckBox_P->isHidden());
    EXPECT_EQ(form.GroupBox1->title(), " Indicare quale tipologie di doc. non stampare ");
    click(form.CheckBox_NoTr);
    EXPECT_EQ(form.GroupBox1->title(), " Indicare quale tipologie di doc. non stampare e non trasferire ");
    click(form.RadioButton2_Sel);
    EXPECT_FALSE(form.CheckBox_P->isHidden());
    click(form.CheckBox_D);
    EXPECT_EQ(form.BuildRowMark(), "/-D");
    // The choice of D is not undone by the test, yet the mark ends up empty: without a block on
    // printing or transfer the kinds count for nothing.
    click(form.CheckBox_NoSt);
    click(form.CheckBox_NoTr);
    EXPECT_TRUE(form.GroupBox1->isHidden());
    EXPECT_EQ(form.BuildRowMark(), "");
}

// Runs the command twice on the same row, first cancelled and then confirmed, comparing the grid
// cell and the modified flag after each.
TEST_F(RowMarksTest, ContrassegnaEditsTheCursorRowsMark)
{
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    ResetDocumentParameters();
    ClearDocumentHeader();
    FreeDetailRows();
    ARTC row;
    row.REC.CODART = QStringLiteral("VITE");
    row.REC.QTA1 = 1;
    row.REC.ColAgg[5] = QStringLiteral("-/");
    AppendDetailRow(row);
    DetailFormState.EditPermission = true;
    PrepareDetailFormForKind();
    FillDetailGridFromRows();
    // From here on the mark lives in the grid alone; the command has to work on the cell, not on
    // the list of rows.
    FreeDetailRows();
    // Cleared after the filling, so that a flag set later can only come from the mark command.
    SetDocumentModified(false);
    TFormMfat3& f = DetailFormInstance();
    f.JvSg->setCurrentCell(1, 1);
    const int column = DetailColumnPosition(20);

    // "Annulla" leaves the cell and the modified flag.
    test::ScriptModalForm<TFormStTrasf>([](TFormStTrasf&) { return QDialog::Rejected; });
    MarkCurrentRow();
    EXPECT_EQ(GridCellText(f.JvSg, 1, column), "-/");
    EXPECT_FALSE(DetailFormState.Modified);

    // Confirmed without changes, "-/" is written back as "/-".
    test::ScriptModalForm<TFormStTrasf>([](TFormStTrasf& form) {
        EXPECT_TRUE(form.CheckBox_NoSt->isChecked());
        EXPECT_TRUE(form.CheckBox_NoTr->isChecked());
        return int(QDialog::Accepted);
    });
    f.show();
    // The button sits on this page, and a real click needs it visible.
    f.PageControl1->setCurrentIndex(kPageVari);
    test::RealClick(DetailRowMarkButton());
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(GridCellText(f.JvSg, 1, column), "/-");
    EXPECT_TRUE(DetailFormState.Modified);
    EXPECT_EQ(DetailRowMarkLabel()->text(), "NON Stampare e NON Trasferire");
    // The detail form is a shared instance that outlives the test, so it must not stay on screen
    // for the next one.
    f.hide();
}

}  // namespace
}  // namespace zel
