// The detail form's refresh: totals by the full computation and by the quick pass over the grid,
// the party's credit line and its warning, the summary page, the instalments of the Scadenze page
// and the VAT roundings.

#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/window_colours.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_records.h"
#include "documents/header_party.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// Fixture that puts the detail form in a known state: document kind 1 of 15/03/2024, an empty
// header and both refresh flags on. The tests fill rows and header fields, call the refresh or one
// of the Show, Compute or Read functions, and read the outcome from labels, edits and grids.
class DetailTotalsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        ResetDocumentParameters();
        ResetDetailColumnOrder();
        ThousandsSeparatorMode = 0;  // "." between thousands
        ClearDocumentHeader();
        // The date matters to the instalments: code 0 gives one instalment on this day,
        // 15/03/2024.
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.DGG = 15;
        h.DMM = 3;
        h.DAA = 2024;
        TFormMfat3& f = form();
        // Cutting the grid to its header row drops any article rows left in it.
        // EnsureDetailGridRows must come before setCurrentCell, since row 1 has to exist to become
        // current, and the refresh does nothing while row 0 is current.
        f.JvSg->setRowCount(1);
        EnsureDetailGridRows(0);
        f.JvSg->setCurrentCell(1, 1);
        // With either flag off, RefreshDetailForm leaves the total labels alone.
        DetailTotals.FormReady = true;
        DetailTotals.TotalsEnabled = true;
    }
    void TearDown() override
    {
        // CalculateButtonClick shows the form for real clicks, so it is hidden again before the
        // base fixture cleans up.
        if (form().isVisible())
            form().hide();
        test::ProgramFolderTest::TearDown();
    }
    static TFormMfat3& form() { return DetailFormInstance(); }
    // Quantity, price and VAT are passed as the text a user would type, with a decimal comma.
    // Amounts are not written: the refresh derives them.
    static void setRow(int row, const QString& quantity, const QString& price, const QString& vat,
                       const QString& description = QStringLiteral("Articolo"))
    {
        // The letter is a column's fixed number: 1 code, 2 description, 3 quantity, 5 price, 7
        // VAT. DetailColumnPosition turns it into the place in the grid, so the tests do not
        // depend on the column order.
        auto set = [row](int letter, const QString& text) {
            SetGridCellText(form().JvSg, row, DetailColumnPosition(letter), text);
        };
        set(1, QStringLiteral("A%1").arg(row));
        set(2, description);
        set(3, quantity);
        set(5, price);
        set(7, vat);
    }
    // Rows count from 1 because row 0 holds the headings. Column 0 is the instalment's number, 1
    // the weekday, 2 the date and 3 the amount. Asking for one row more than expected also proves
    // that the next one is empty.
    static QStringList instalmentColumn(int column, int rows)
    {
        QStringList texts;
        for (int r = 1; r <= rows; ++r)
            texts << GridCellText(form().JvSg_scad, r, column);
        return texts;
    }
};

// The same rows both ways: transport as a fraction of the taxable total, stamp duty, a fixed
// withholding and split payment give the same figures.
TEST_F(DetailTotalsTest, QuickPassAndFullComputationAgree)
{
    // 2 × 100.00 gives 200.00 taxable at 22%; the second row's 30.00 at code 0 counts as exempt.
    setRow(1, QStringLiteral("2"), QStringLiteral("100,00"), QStringLiteral("22"));
    setRow(2, QStringLiteral("1"), QStringLiteral("30,00"), QStringLiteral("0"));
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // As a fraction, 0.1 of the 200.00 taxable is 20.00. Taxed at 22%, it brings the taxable to
    // 220.00 and the VAT to 48.40.
    h.TrasportoDoc = 0.1;
    h.IVATRASP = 22;
    // Stamp duty joins the exempt amount: 30.00 + 2.00 = 32.00.
    h.SPEBOLLI = 2;
    // A negative value is a fixed amount, here 50.00; a positive one is a percentage, as the 20 in
    // QuickPassRules.
    h.PercRitAcc = -50;
    // In split payment the VAT is shown but not charged: 220.00 + 32.00 - 50.00 = 202.00, without
    // the 48.40.
    h.SplitPaymentOk = true;
    TFormMfat3& f = form();
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full computation" : "quick pass");
        f.CheckBox_CalTot->setChecked(full);
        RefreshDetailForm(true);
        EXPECT_EQ(f.Label_ImpV->text(), QStringLiteral("220,00"));
        EXPECT_EQ(f.Label_IvaV->text(), QStringLiteral("48,40"));
        EXPECT_EQ(f.Label_EsenteV->text(), QStringLiteral("32,00"));
        // isHidden works here where isVisible would not: the form itself is not on screen, so none
        // of its children is visible.
        EXPECT_FALSE(f.Label_Esente->isHidden());
        EXPECT_EQ(f.Label_RitAcc->text(), QStringLiteral("Rit.Acc. 50,00"));
        EXPECT_EQ(f.Label_TotV->text(), QStringLiteral("202,00"));
        // A true sum: the VAT in split payment is named beside it, the withholding and the net to pay too.
        EXPECT_EQ(f.Label_Equaz->text(), QStringLiteral("220,00 + 32,00 = 252,00 - Rit.Acc. 50,00 = Netto a pagare "
                                                         "202,00 (IVA 48,40 in scissione dei pagamenti)"));
        EXPECT_EQ(f.Label_Tot->text(), QStringLiteral("Netto a pagare"));
        EXPECT_EQ(f.Label_EquazScad->text(), f.Label_Equaz->text());
        EXPECT_EQ(f.Edit5_imp->text(), QStringLiteral("220,00"));
        EXPECT_EQ(f.Edit7_tot->text(), QStringLiteral("202,00"));
        // Instalments are split from the net to pay, with the withholding already taken off.
        EXPECT_DOUBLE_EQ(DetailTotals.InstalmentBase, 202);
        EXPECT_FALSE(DetailGridState.TotalsOutOfDate);
    }
    EXPECT_DOUBLE_EQ(h.TOT_FATTURA, 202);

    // Blocked totals keep the boxes of the Vari page.
    f.CheckBox_BlcTot->setChecked(true);
    // No computation on these rows gives 999,00, so finding it after the refresh proves that the
    // box was not rewritten.
    f.Edit7_tot->setText(QStringLiteral("999,00"));
    f.CheckBox_CalTot->setChecked(false);
    RefreshDetailForm(true);
    EXPECT_EQ(f.Edit7_tot->text(), QStringLiteral("999,00"));
    f.CheckBox_BlcTot->setChecked(false);
}

// Free goods add only their VAT; rows all at code 0 show everything as exempt; percent withholding
// is taken on taxable + exempt.
TEST_F(DetailTotalsTest, QuickPassRules)
{
    TFormMfat3& f = form();
    f.CheckBox_CalTot->setChecked(false);
    setRow(1, QStringLiteral("1"), QStringLiteral("100,00"), QStringLiteral("0"));
    setRow(2, QStringLiteral("1"), QStringLiteral("50,00"), QStringLiteral("0"));
    RefreshDetailForm(true);
    // A zero taxable is written as 0,00, while a zero VAT leaves its label empty.
    EXPECT_EQ(f.Label_ImpV->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f.Label_IvaV->text(), QString());
    EXPECT_EQ(f.Label_EsenteV->text(), QStringLiteral("150,00"));
    EXPECT_EQ(f.Label_TotV->text(), QStringLiteral("150,00"));

    FreeGoodsVatOn = true;
    // The description OMAGGIO makes the row free goods: its 50.00 enters neither the taxable nor
    // the exempt amount, only 50.00 × 22% = 11.00 of VAT does.
    setRow(2, QStringLiteral("1"), QStringLiteral("50,00"), QStringLiteral("22"), QStringLiteral("OMAGGIO"));
    CurrentDocumentHeader.REC.PercRitAcc = 20;
    CurrentDocumentHeader.REC.TrasportoDoc = 0.5;
    CurrentDocumentHeader.REC.IVATRASP = 22;
    RefreshDetailForm(true);
    // Transport 0.5 is an amount; the free row adds 11 of VAT.
    EXPECT_EQ(f.Label_ImpV->text(), QStringLiteral("0,50"));
    // 11.00 from the free row plus 0.50 × 22% = 0.11 from the transport.
    EXPECT_EQ(f.Label_IvaV->text(), QStringLiteral("11,11"));
    // 20% of 0.50 + 100.00 is 20.10; the VAT is not part of the base.
    EXPECT_EQ(f.Label_RitAcc->text(), QStringLiteral("Rit.Acc. 20,10"));
    // 0.50 + 100.00 + 11.11 - 20.10 = 91.51.
    EXPECT_EQ(f.Label_TotV->text(), QStringLiteral("91,51"));
}

TEST_F(DetailTotalsTest, RefreshWaitsForTheFormAndSkipsTheHeaderRow)
{
    TFormMfat3& f = form();
    setRow(1, QStringLiteral("1"), QStringLiteral("10,00"), QStringLiteral("22"));
    // The "x" is a marker that any completed refresh would overwrite. Each condition is then
    // broken alone, with the others restored first.
    f.Label_TotV->setText(QStringLiteral("x"));
    DetailTotals.FormReady = false;
    RefreshDetailForm(true);
    EXPECT_EQ(f.Label_TotV->text(), QStringLiteral("x"));
    DetailTotals.FormReady = true;
    f.JvSg->setCurrentCell(0, 1);
    RefreshDetailForm(true);
    EXPECT_EQ(f.Label_TotV->text(), QStringLiteral("x"));
    f.JvSg->setCurrentCell(1, 1);
    DetailTotals.TotalsEnabled = false;
    RefreshDetailForm(true);
    EXPECT_EQ(f.Label_TotV->text(), QStringLiteral("x"));
    DetailTotals.TotalsEnabled = true;
    // With all conditions met the total appears: 10.00 + 2.20 of VAT.
    RefreshDetailForm(true);
    EXPECT_EQ(f.Label_TotV->text(), QStringLiteral("12,20"));
}

TEST_F(DetailTotalsTest, CreditLineAndItsWarningOncePerDocument)
{
    TFormMfat3& f = form();
    // With this setting a positive balance adds to the credit left, so the line reads 1000 + 800 -
    // 300 = 1500.
    StatementBalanceCreditMinusDebit = true;  // sign +1
    WarnOnCreditLimitExceeded = true;
    PartySession.PartyCreditLimit = 1000;
    PartySession.PartyBalance = 800;
    CurrentDocumentHeader.REC.TOT_FATTURA = 300;
    ShowCreditLine();
    EXPECT_EQ(f.Label_Fido->text(), QStringLiteral("Fido: 1.000,00 +800,00 -300,00 =+1.500,00"));
    // Windows colour values keep red in the lowest byte: 0x008000 is green and 0x0000FF, used
    // below, is red.
    EXPECT_EQ(f.Label_Fido->palette().color(QPalette::WindowText), ColourFromWindowsValue(0x008000));

    // A credit note counts the other way; a posted invoice not at all.
    CurrentDocumentHeader.REC.NotaCreditoOk = true;
    ShowCreditLine();
    EXPECT_EQ(f.Label_Fido->text(), QStringLiteral("Fido: 1.000,00 +800,00 +300,00 =+2.100,00"));
    CurrentDocumentHeader.REC.NotaCreditoOk = false;
    // Once ScaricatoMag is set, the document's 300 drops out of the sum: 1000 + 800 = 1800.
    CurrentDocumentHeader.REC.ScaricatoMag = 1;
    ShowCreditLine();
    EXPECT_EQ(f.Label_Fido->text(), QStringLiteral("Fido: 1.000,00 +800,00 =+1.800,00"));
    CurrentDocumentHeader.REC.ScaricatoMag = 0;

    // Without a limit the balance; a single value has no "=".
    PartySession.PartyCreditLimit = 0;
    CurrentDocumentHeader.REC.TOT_FATTURA = 0;
    ShowCreditLine();
    EXPECT_EQ(f.Label_Fido->text(), QStringLiteral("Saldo: +800,00"));
    EXPECT_TRUE(dialogs().shown().empty());

    // Beyond the limit: red and one warning, whose option switches the setting off.
    PartySession.PartyCreditLimit = 100;
    PartySession.PartyBalance = -50;
    CurrentDocumentHeader.REC.TOT_FATTURA = 300;
    // The answer is queued first because the dialog opens inside ShowCreditLine. The second
    // argument ticks the dialog's option.
    dialogs().QueueAnswer(kAnswerYes, true);
    ShowCreditLine();
    EXPECT_EQ(f.Label_Fido->text(), QStringLiteral("Fido: 100,00 -50,00 -300,00 =-250,00"));
    EXPECT_EQ(f.Label_Fido->palette().color(QPalette::WindowText), ColourFromWindowsValue(0x0000FF));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Si è andati oltre il Fido concesso\n")));
    EXPECT_FALSE(WarnOnCreditLimitExceeded);
    // The setting goes back on so that only the memory of the warning already given for this
    // document can hold back a second one.
    WarnOnCreditLimitExceeded = true;
    ShowCreditLine();
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(DetailTotalsTest, SummaryPage)
{
    TFormMfat3& f = form();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The taxable in the header already contains the contribution: 1000 + 40. TOT_FATTURA is net
    // of withholding: 1040 + 228.80 - 200 = 1068.80.
    h.TOT_IMPONIBILE = 1040;
    h.TotaleContrb = 40;
    h.IvaContrb3 = 22;
    h.PercContrb3 = 4;
    h.TOT_IMPOSTA = 228.8;
    h.TotaleRitAcc = 200;
    h.PercRitAcc = 20;
    h.TOT_FATTURA = 1068.8;
    h.TOT_SCONTOF = 60;
    h.ALQ_IVA[0] = 22;
    h.TOTALI_IMP[0] = 1040;
    ShowSummaryPage();
    auto value = [&f](int item) { return f.SummaryValues[std::size_t(item)]->text(); };
    // As the contribution bears VAT, the page takes its 40 back out of the taxable and shows 1040
    // as the subtotal.
    EXPECT_EQ(value(kSummaryTaxable), QStringLiteral("1.000,00"));
    EXPECT_EQ(value(kSummarySubtotal), QStringLiteral("1.040,00"));
    EXPECT_FALSE(f.SummaryCaptions[kSummarySubtotal]->isHidden());
    EXPECT_EQ(value(kSummaryTotal), QStringLiteral("1.268,80"));
    EXPECT_EQ(value(kSummaryToPay), QStringLiteral("1.068,80"));
    EXPECT_TRUE(f.SummaryCaptions[kSummaryWithholding]->text().endsWith(QStringLiteral(" 20%")));
    EXPECT_TRUE(f.SummaryCaptions[kSummaryContribution]->text().endsWith(QStringLiteral(" 4%")));
    // The gross puts the discount back: 1040 + 60 = 1100.
    EXPECT_EQ(value(kSummaryGross), QStringLiteral("1.100,00"));
    EXPECT_EQ(value(kSummaryNet), QStringLiteral("1.040,00"));
    // With no exempt amount the caption is disabled and the value stays empty instead of 0,00.
    EXPECT_FALSE(f.SummaryCaptions[kSummaryExempt]->isEnabled());
    EXPECT_EQ(value(kSummaryExempt), QString());
    EXPECT_FALSE(f.SummaryVatRows[0][0]->isHidden());
    // 1040 × 22% = 228.80. The second rate slot was not filled, so its row is hidden.
    EXPECT_EQ(f.SummaryVatRows[0][2]->text(), QStringLiteral("228,80"));
    EXPECT_TRUE(f.SummaryVatRows[1][0]->isHidden());

    // Without VAT on the contribution the taxable stands alone and "Sommano" goes.
    h.IvaContrb3 = 0;
    ShowSummaryPage();
    EXPECT_EQ(value(kSummaryTaxable), QStringLiteral("1.040,00"));
    EXPECT_TRUE(f.SummaryCaptions[kSummarySubtotal]->isHidden());
}

TEST_F(DetailTotalsTest, InstalmentsFromTheTotal)
{
    TFormMfat3& f = form();
    f.CheckBox_BloccaScad->setChecked(false);
    f.ComboBox_CalcScad->setCurrentIndex(0);
    f.Edit1->setText(QStringLiteral("3"));
    UpdateFirstInstalmentVatOption();
    ASSERT_FALSE(f.CheckBox_IvaPrimaRata->isHidden());
    f.CheckBox_IvaPrimaRata->setChecked(false);
    DetailTotals.Vat = 18.03;
    DetailTotals.InstalmentBase = 100;

    struct Case {
        const char* name;
        QString code;
        bool firstVat;
        QStringList amounts;
    };
    // The last instalment takes the rounding: 100 in three is 33.33, 33.33 and 33.34. With the VAT
    // on the first, only 100 - 18.03 = 81.97 is split, into 27.32, 27.32 and 27.33, and the first
    // becomes 27.32 + 18.03 = 45.35. Both ways the sum stays 100.
    const Case cases[] = {
        {"three", QStringLiteral("3"), false, {"33,33", "33,33", "33,34", ""}},
        {"VAT on the first", QStringLiteral("3"), true, {"45,35", "27,32", "27,33", ""}},
        {"one at the date", QStringLiteral("0"), false, {"100,00", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.Edit1->setText(c.code);
        f.CheckBox_IvaPrimaRata->setChecked(c.firstVat);
        ASSERT_TRUE(ComputeInstalments(true, false));
        EXPECT_EQ(instalmentColumn(3, 4), c.amounts);
        EXPECT_EQ(GridCellText(f.JvSg_scad, 1, 0), QStringLiteral("1"));
    }
    EXPECT_EQ(instalmentColumn(2, 1), QStringList{QStringLiteral("15/03/2024")});
    EXPECT_EQ(GridCellText(f.JvSg_scad, 1, 1), QStringLiteral("Ven"));
    // The text holds the number of instalments, then a date and an amount for each, with a bar
    // after every part.
    EXPECT_EQ(FormatInstalmentsText(), QStringLiteral("1|15/03/2024|100,00|"));

    // Code 400 leaves the grid; a blocked or manual calculation runs only when forced.
    f.Edit1->setText(QStringLiteral("400"));
    // Even a forced call returns false here, and the 100,00 of the last case is still in row 1.
    EXPECT_FALSE(ComputeInstalments(true, true));
    EXPECT_EQ(instalmentColumn(3, 1), QStringList{QStringLiteral("100,00")});
    f.Edit1->setText(QStringLiteral("3"));
    f.CheckBox_BloccaScad->setChecked(true);
    EXPECT_FALSE(ComputeInstalments(true, false));
    EXPECT_TRUE(ComputeInstalments(true, true));
    f.CheckBox_BloccaScad->setChecked(false);
    f.ComboBox_CalcScad->setCurrentIndex(1);
    EXPECT_FALSE(ComputeInstalments(true, false));
    f.ComboBox_CalcScad->setCurrentIndex(0);

    // The option shows only for a code ending in a digit above 1, and never with split payment.
    for (auto [code, shown] : {std::pair{"3", true}, {"1", false}, {"", false}, {"12", true}}) {
        // "12" qualifies because only the last digit counts, here 2.
        f.Edit1->setText(QString::fromLatin1(code));
        UpdateFirstInstalmentVatOption();
        EXPECT_EQ(!f.CheckBox_IvaPrimaRata->isHidden(), shown) << code;
    }
    // The code is still "12", which would show the option, so only split payment can hide it.
    CurrentDocumentHeader.REC.SplitPaymentOk = true;
    UpdateFirstInstalmentVatOption();
    EXPECT_TRUE(f.CheckBox_IvaPrimaRata->isHidden());
}

TEST_F(DetailTotalsTest, InstalmentsTextAndTheBlockBox)
{
    TFormMfat3& f = form();
    f.Edit1->setText(QStringLiteral("2"));
    const QString text = QStringLiteral("2|30/04/2024|50,00|31/05/2024|50,00|");
    ReadDueDateTable(text);
    EXPECT_EQ(f.JvSg_scad->rowCount(), kInstalmentGridRows);
    EXPECT_EQ(instalmentColumn(1, 3), (QStringList{"Mar", "Ven", ""}));
    // Rows are numbered even when empty: row 3 has its number but no weekday.
    EXPECT_EQ(instalmentColumn(0, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(FormatInstalmentsText(), text);
    EXPECT_EQ(f.JvSg_scad->item(1, 2)->foreground().color(), ColourFromWindowsValue(0x800000));

    // Blocked: a new total to split leaves the rows.
    f.CheckBox_BloccaScad->setChecked(true);
    DetailTotals.InstalmentBase = 100;
    // The rows were read as 50 + 50, so any split of 300 would change the text.
    SetInstalmentBaseTotal(300);
    EXPECT_EQ(FormatInstalmentsText(), text);
    // Unblocked, the rows follow the total and keep the user's dates.
    f.CheckBox_BloccaScad->setChecked(false);
    SetGridCellText(f.JvSg_scad, 1, 2, QStringLiteral("02/05/2024"));
    // 200 over two rows gives 100.00 each. The date typed in row 1 survives, and its weekday
    // changes from Mar to Gio.
    SetInstalmentBaseTotal(200);
    EXPECT_EQ(FormatInstalmentsText(), QStringLiteral("2|02/05/2024|100,00|31/05/2024|100,00|"));
    EXPECT_EQ(GridCellText(f.JvSg_scad, 1, 1), QStringLiteral("Gio"));

    // Rows without a date close up; no date at all is an empty text; a bad count is reported.
    ReadDueDateTable(QStringLiteral("3|01/06/2024|1,00||2,00|03/06/2024|3,00|"));
    EXPECT_EQ(FormatInstalmentsText(), QStringLiteral("2|01/06/2024|1,00|03/06/2024|3,00|"));
    ReadDueDateTable(QString());
    EXPECT_EQ(FormatInstalmentsText(), QString());
    // "due" is not a number, so the count cannot be read; it causes the only dialog of this test.
    ReadDueDateTable(QStringLiteral("due|"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("nella lettura della tabella scadenze")));
}

TEST_F(DetailTotalsTest, VatRoundings)
{
    TFormMfat3& f = form();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.ALQ_IVA[0] = 22;
    h.TOTALI_IMP[0] = 100;
    h.ArrotVentIva[0] = 0.01f;
    // Each rate slot has a column, starting at column 1: rate in row 0, taxable in row 1, rounding
    // in row 2. Unused rates and a zero document rounding are left empty.
    ShowVatRoundingGrid();
    EXPECT_EQ(GridCellText(f.JvSg_Arrot, 1, 1), QStringLiteral("100,00"));
    EXPECT_EQ(GridCellText(f.JvSg_Arrot, 2, 1), QStringLiteral("0,01"));
    EXPECT_EQ(GridCellText(f.JvSg_Arrot, 0, 2), QString());
    EXPECT_EQ(f.Edit_ArrtoTot->text(), QString());

    SetGridCellText(f.JvSg_Arrot, 2, 1, QStringLiteral("abc"));
    SetGridCellText(f.JvSg_Arrot, 2, 2, QStringLiteral("x"));
    f.Edit_ArrtoTot->setText(QStringLiteral("0,02"));
    // Bad text does not stop the reading: "abc" becomes 0, the document rounding of 0.02 is still
    // taken, and the two bad cells cause one dialog in all.
    ReadVatRoundingGrid();
    EXPECT_EQ(h.ArrotVentIva[0], 0.0f);
    EXPECT_FLOAT_EQ(h.ArrotTotDoc, 0.02f);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Arrotondamenti")));
}

// The page's buttons with real clicks: "Calcola" of a manual calculation forces the instalments.
TEST_F(DetailTotalsTest, CalculateButtonClick)
{
    TFormMfat3& f = form();
    f.show();
    // The button can take a real click only while its page is the current one on a visible form.
    f.PageControl1->setCurrentIndex(kPageScadenze);
    f.Edit1->setText(QStringLiteral("2"));
    f.ComboBox_CalcScad->setCurrentIndex(1);
    DetailTotals.InstalmentBase = 10;
    f.Button_CalcScad->show();
    // An unforced calculation would refuse at index 1, so the amounts prove that the click forces
    // it: 10 in two is 5,00 each.
    test::RealClick(f.Button_CalcScad);
    EXPECT_EQ(instalmentColumn(3, 2), (QStringList{"5,00", "5,00"}));
    f.ComboBox_CalcScad->setCurrentIndex(0);
}

}  // namespace
}  // namespace zel
