// The target-total dialog's quick buttons and the detail editor's command that spreads a new total
// over the rows that accept a change.

#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/target_total.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

class TargetTotalTest : public test::ProgramFolderTest {
protected:
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        test::ProgramFolderTest::TearDown();
    }

    struct Row {
        const char* description;
        double quantity;
        double price;
        double discount = 0;
    };
    // A sales invoice with the rows in the detail grid.
    TFormMfat3& open(std::initializer_list<Row> rows)
    {
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        ResetDocumentParameters();
        ClearDocumentHeader();
        FreeDetailRows();
        FreeGoodsVatOn = true;
        for (const Row& r : rows) {
            ARTC row;
            row.REC.CODART = QStringLiteral("A");
            row.REC.DSCR = QString::fromUtf8(r.description);
            row.REC.QTA1 = r.quantity;
            row.REC.PRZ = r.price;
            row.REC.SC1 = r.discount;
            row.REC.IVA3 = 22;
            AppendDetailRow(row);
        }
        DetailFormState.EditPermission = true;
        PrepareDetailFormForKind();
        ApplyEditPermission();
        FillDetailGridFromRows();
        SetDocumentModified(false);
        TFormMfat3& f = DetailFormInstance();
        f.JvSg->setCurrentCell(1, 1);
        return f;
    }
    // Answers the dialog with the target and the choices, after looking at it.
    void answer(double target, bool allRows, bool prices, std::function<void(TFormLegTot&)> look = {})
    {
        test::ScriptModalForm<TFormLegTot>([=](TFormLegTot& form) {
            if (look)
                look(form);
            form.Edit1->setText(FormatNumber(DocumentTotalsFormatCode, false, target));
            form.RadioGroup1Items[allRows ? 1 : 0]->setChecked(true);
            form.RadioGroup2Items[prices ? 0 : 1]->setChecked(true);
            return int(QDialog::Accepted);
        });
    }
    static QString cell(int row, int letter) { return GridCellText(DetailFormInstance().JvSg, row, DetailColumnPosition(letter)); }
    static double total()
    {
        ReadGridAndRoundings();
        RecomputeDocumentTotals();
        return CurrentDocumentHeader.REC.TOT_FATTURA;
    }
};

TEST_F(TargetTotalTest, QuickButtonsWriteTheEditFromTheWorkingTotal)
{
    TFormLegTot form;
    form.InitialTotal = form.WorkingTotal = 1237.45;
    form.show();
    auto value = [&] { return ParseNumberOrZero(form.Edit1->text(), DocumentTotalsFormatCode); };
    struct Case {
        QPushButton* button;
        double expected;
    };
    // Two buttons in a row: the second acts on the working total, not on the first result.
    for (const Case& c : {Case{form.JvXPButton1, 1237}, Case{form.JvXPButton2, 1230}, Case{form.JvXPButton4, 1200},
                          Case{form.JvXPButton6, 1237}, Case{form.JvXPButton5, 1240}, Case{form.JvXPButton7, 1200}}) {
        test::RealClick(c.button);
        EXPECT_DOUBLE_EQ(value(), c.expected) << c.button->text().toStdString();
    }
    form.WorkingTotal = 9;
    test::RealClick(form.JvXPButton3);
    EXPECT_DOUBLE_EQ(value(), 1237.45);
    EXPECT_DOUBLE_EQ(form.WorkingTotal, 1237.45);
}

TEST_F(TargetTotalTest, AllRowsReachTheTargetAndRowsThatRefuseKeepTheirAmounts)
{
    // Single pieces, so that every try moves an amount by the whole difference.
    open({{"Vite", 1, 20}, {"Dado", 1, 30}, {"Omaggio", 1, 5}, {"Chiodo", 1, 8, 100}, {"Nota", 0, 7}});
    const QString freeGoods = cell(3, 6), fullDiscount = cell(4, 6), noQuantity = cell(5, 6);
    EXPECT_FALSE(RowAcceptsTotalChange(3));
    EXPECT_FALSE(RowAcceptsTotalChange(4));
    EXPECT_FALSE(RowAcceptsTotalChange(5));
    EXPECT_TRUE(RowAcceptsTotalChange(1));
    const double before = total();
    bool shown = false;
    answer(100, true, true, [&](TFormLegTot& form) {
        shown = true;
        EXPECT_FALSE(form.RadioGroup1->isHidden());
        EXPECT_DOUBLE_EQ(ParseNumberOrZero(form.Edit1->text(), DocumentTotalsFormatCode), before);
    });
    AssignDocumentTotal();
    EXPECT_TRUE(shown);
    // The VAT's rounding may step over the last cent.
    EXPECT_NEAR(total(), 100, 0.0101);
    EXPECT_EQ(cell(3, 6), freeGoods);
    EXPECT_EQ(cell(4, 6), fullDiscount);
    EXPECT_EQ(cell(5, 6), noQuantity);
    EXPECT_TRUE(DetailFormState.Modified);
    EXPECT_EQ(GetAmountEditMode(), 0);  // restored

    // "+0.01 su IVA" puts the last cent on the VAT.
    open({{"Vite", 1, 20}, {"Dado", 1, 30}, {"Omaggio", 1, 5}}).CheckBox_Cent->setChecked(true);
    answer(100, true, true);
    AssignDocumentTotal();
    EXPECT_NEAR(total(), 100, DetailGridState.OneCentApplied ? 0.005 : 0.0101);

    // By the discounts: the prices stay.
    open({{"Vite", 1, 20}, {"Dado", 1, 30}});
    answer(45, true, false);
    AssignDocumentTotal();
    EXPECT_NEAR(total(), 45, 0.0101);
    EXPECT_EQ(cell(1, 5), FormatNumber(SalesPriceFormatCode, true, 20));
    EXPECT_FALSE(cell(1, 4).isEmpty());
}

TEST_F(TargetTotalTest, SameTargetOneRowAndUnreachableTargets)
{
    // The same total changes nothing and leaves the document unmodified.
    open({{"Vite", 2, 10}});
    const QString amount = cell(1, 6);
    answer(total(), true, true, [](TFormLegTot& form) { EXPECT_TRUE(form.RadioGroup1->isHidden()); });
    AssignDocumentTotal();
    EXPECT_EQ(cell(1, 6), amount);
    EXPECT_FALSE(DetailFormState.Modified);

    // Prices without decimals cannot reach every cent: bounded tries, no message.
    SalesPriceFormatCode = 1;
    open({{"Vite", 3, 10}, {"Dado", 7, 30}, {"Bullone", 1, 4}});
    answer(300.37, true, true);
    AssignDocumentTotal();
    EXPECT_GT(std::abs(total() - 300.37), 0.001);
    EXPECT_TRUE(dialogs().shown().empty());

    // No row can move (free goods, a full discount, no quantity): said, and nothing changes.
    open({{"Omaggio", 1, 5}, {"Chiodo", 1, 8, 100}, {"Nota", 0, 7}});
    const QString kept = cell(1, 6) + cell(2, 6) + cell(3, 6);
    const double unchanged = total();
    answer(unchanged + 50, true, true);
    AssignDocumentTotal();
    EXPECT_EQ(cell(1, 6) + cell(2, 6) + cell(3, 6), kept);
    EXPECT_DOUBLE_EQ(total(), unchanged);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("Nessuna riga può cambiare il suo importo"))
        << dialogs().texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(DetailFormState.Modified);
}

}  // namespace
}  // namespace zel
