// The VAT register of the summary: its lines per invoice and rate, the totals per VAT code, the
// "solo IVA" list, the "Registro" tab of the summary form with its choices kept in zeuMulti.dat,
// and its printout.

#include "docflow/vat_register.h"

#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/text_preview.h"
#include "docflow/document_summary_form.h"
#include "docflow/tests/qstring_print.h"
#include "docflow/tests/summary_documents_fixture.h"
#include "docflow/vat_register_page.h"
#include "documents/vat_code_lookup.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// Builds the expected amounts with the format code of the document totals, so the checks follow
// the configured format instead of fixed text such as "100,00".
QString RegMoney(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, true, x);
}

// Adds a reader of whole register rows to the stored-documents fixture. Each test stores headers,
// collects them into a summary, then builds the register from that summary.
class VatRegisterTest : public test::SummaryDocumentsTest {
protected:
    // Reads as many cells as the grid has columns, so comparing with a list checks the number of
    // columns as well as their texts.
    QStringList row(const VatRegister& reg, int r) const
    {
        QStringList cells;
        for (int c = 0; c < reg.Grid.Columns; ++c)
            cells << reg.Grid.at(r, c);
        return cells;
    }
};

// One invoice with 100 at 22, 50 at 10 and 30 exempt gives three lines, because each rate has its
// own line and the exempt amount adds one. Rows 4 to 6 hold the separator, the grand total and the
// heading of the code totals; rows 7 to 9 hold one total per code.
TEST_F(VatRegisterTest, TwoRatesAndAnExemptAmountGiveThreeLinesWithTheTextsOnTheFirstThenTheTotals)
{
    store(1, 2024, 0, 1, [](Rec_TestFatt2v& h, int) {
        h.ALQ_IVA = {22, 10, 0, 0};
        h.TOTALI_IMP = {100, 50, 0, 0};
        h.TOT_NON_SOGG = 30;
        // The registration date is two days after the document date, so the first column can be
        // told apart from "Data Doc" once DateChoice is 1.
        h.RgG = 12;
        h.RgM = 1;
        h.RgA = 2024;
    });
    DocumentSummary s;
    collect(s, 1, 2, 2024);
    VatRegisterOptions o;
    o.Totals = true;
    o.DateChoice = 1;
    const VatRegister reg = ListVatRegister(s, o);

    const QString d22 = GetVatCodeLabel(22), d10 = GetVatCodeLabel(10);
    EXPECT_EQ(row(reg, 0), QStringList({"Data Reg", "Tipo Doc", "Ragione Sociale", "N.Prot", "N.Doc", "Data Doc",
                                        "%IVA", "Imponibile", "Imposta"}));
    const QString number = s.Grid.cell(1, s.Layout, SummaryRole::NumberText);
    EXPECT_EQ(row(reg, 1), QStringList({"12/01/2024", "Fattura", "Cliente 1", "1", number, "10/01/2024", d22,
                                        RegMoney(100), RegMoney(22)}));
    // The invoice's identifying texts stand on its first line only; its further lines carry just
    // rate and amounts.
    EXPECT_EQ(row(reg, 2), QStringList({"", "", "", "", "", "", d10, RegMoney(50), RegMoney(5)}));
    // The exempt line leaves the rate and the tax blank, whereas its total by code in row 9 shows
    // "0" and the name "Esente".
    EXPECT_EQ(row(reg, 3), QStringList({"", "", "", "", "", "", "", RegMoney(30), ""}));
    // Counts register lines, not invoices: the single invoice here counts as 3.
    EXPECT_EQ(reg.InvoiceRows, 3);
    EXPECT_EQ(row(reg, 4), QStringList({"---", "---", "--- TOTALI ---", "---", "---", "---", "---", "---", "---"}));
    // The taxable total includes the exempt amount, 100 + 50 + 30 = 180, while the tax is 22 + 5 =
    // 27.
    EXPECT_EQ(row(reg, 5), QStringList({"", "", "", "", "", "", "", RegMoney(180), RegMoney(27)}));
    EXPECT_EQ(reg.Grid.at(6, kVrName), "--- per codici IVA ---");
    EXPECT_EQ(row(reg, 7), QStringList({"", "", GetVatCodeDescription(22), "", "", "", d22, RegMoney(100),
                                        RegMoney(22)}));
    EXPECT_EQ(row(reg, 8), QStringList({"", "", GetVatCodeDescription(10), "", "", "", d10, RegMoney(50),
                                        RegMoney(5)}));
    EXPECT_EQ(row(reg, 9), QStringList({"", "", "Esente", "", "", "", "0", RegMoney(30), ""}));
    // Three lines, three total rows and three code rows end at row 9, since row 0 is the heading.
    EXPECT_EQ(LastPrintedVatRegisterRow(reg), 9);
}

// An invoice without rates or amounts must still appear in the register, so it gets a line whose
// rate, taxable amount and tax are blank.
TEST_F(VatRegisterTest, AnInvoiceWithNothingStillGetsOneLineWithCodeZero)
{
    store(1, 2024, 0, 1, [](Rec_TestFatt2v&, int) {});
    DocumentSummary s;
    collect(s, 1, 2, 2024);
    const VatRegister reg = ListVatRegister(s, VatRegisterOptions());
    EXPECT_EQ(reg.InvoiceRows, 1);
    EXPECT_EQ(row(reg, 1), QStringList({"10/01/2024", "Fattura", "Cliente 1", "1",
                                        s.Grid.cell(1, s.Layout, SummaryRole::NumberText), "10/01/2024", "", "", ""}));
    // Without Totals nothing follows the invoice lines, so the only line is also the last one to
    // print.
    EXPECT_EQ(LastPrintedVatRegisterRow(reg), 1);
}

// Document 1 is an invoice of 100 and document 2 a credit note of 50, both at 22. The credit
// note's amounts turn negative on its own line and in the VAT totals, but "Altri Totali" adds the
// withholding as the header stores it.
TEST_F(VatRegisterTest, ACreditNoteIsNegativeButItsWithholdingAddsAsStoredToTheOtherTotals)
{
    DocumentParameters.WithholdingEnabled = true;
    store(1, 2024, 0, 2, [](Rec_TestFatt2v& h, int n) {
        h.ALQ_IVA = {22, 0, 0, 0};
        h.TOTALI_IMP = {n == 1 ? 100.0 : 50.0, 0, 0, 0};
        h.NotaCreditoOk = n == 2;
        h.TotaleRitAcc = n == 1 ? 20 : 10;
        h.TotaleContrb = n == 2 ? 4 : 0;
    });
    DocumentSummary s;
    collect(s, 1, 2, 2024);
    VatRegisterOptions o;
    o.Totals = true;
    o.AllData = true;
    const VatRegister reg = ListVatRegister(s, o);
    // An assertion, because the column number is used as a grid index right below and a negative
    // one would read outside the grid.
    ASSERT_GE(reg.WithholdingColumn, 0);
    EXPECT_EQ(reg.Grid.at(0, reg.WithholdingColumn), "Rit.Acc.");
    EXPECT_EQ(reg.Grid.at(0, reg.ContributionColumn), "Contrib.");
    EXPECT_EQ(reg.Grid.at(2, kVrType), "Nota credito");
    EXPECT_EQ(reg.Grid.at(2, kVrTaxable), RegMoney(-50));
    EXPECT_EQ(reg.Grid.at(2, kVrTax), RegMoney(-11));
    EXPECT_EQ(reg.Grid.at(2, reg.WithholdingColumn), RegMoney(-10));
    // With two lines, row 3 is the separator and row 4 the total: 100 - 50 = 50. The tax by code
    // below nets the same way, 22 - 11 = 11.
    EXPECT_EQ(reg.Grid.at(4, kVrTaxable), RegMoney(50));  // the totals row
    EXPECT_EQ(reg.Grid.at(6, kVrTaxable), RegMoney(50));  // code 22
    EXPECT_EQ(reg.Grid.at(6, kVrTax), RegMoney(11));
    const int last = LastPrintedVatRegisterRow(reg);
    EXPECT_EQ(reg.Grid.at(last, kVrName), "Altri Totali");
    // The sum is 20 + 10 = 30 and not 20 - 10, although the credit note's own line shows its
    // withholding as -10.
    EXPECT_EQ(reg.Grid.at(last, reg.WithholdingColumn), RegMoney(30));
    EXPECT_EQ(reg.Grid.at(last, reg.ContributionColumn), RegMoney(4));
}

// With books A and B in one summary the protocol number needs the letter, since both books have a
// number 1. The single-book tests above expect a plain "1".
TEST_F(VatRegisterTest, TwoSeriesLettersNumberTheProtocolWithTheLetterAndOnlySelectedDocumentsCount)
{
    for (int series : {0, 1})
        store(1, 2024, series, 2, [](Rec_TestFatt2v& h, int) {
            h.ALQ_IVA = {22, 0, 0, 0};
            h.TOTALI_IMP = {10, 0, 0, 0};
        });
    DocumentSummary s;
    collect(s, 1, 2, 2024, QStringLiteral("AB"));
    // The summary's filters left out the second document of book A.
    for (RecDocumentRef& node : s.Documents)
        if (node.SeriesIndex == 0 && node.Number == 2)
            node.Selected = 0;
    const VatRegister reg = ListVatRegister(s, VatRegisterOptions());
    // Four documents are stored and one is deselected, which leaves three lines and no gap where
    // A/2 would have been.
    EXPECT_EQ(reg.InvoiceRows, 3);
    EXPECT_EQ(reg.Grid.at(1, kVrProtocol), "1/A");
    EXPECT_EQ(reg.Grid.at(2, kVrProtocol), "1/B");
    EXPECT_EQ(reg.Grid.at(3, kVrProtocol), "2/B");
}

// Guards the growth of the grid. The starting 44 rows have indexes 0 to 43, but the last code
// total belongs in row 45.
TEST_F(VatRegisterTest, EveryDistinctCodeKeepsItsOwnRowAndNoTotalFallsPastTheGrid)
{
    // 21 invoices of one code each: 21 lines, 3 total rows and 21 code rows outgrow the grid's
    // start of 21 + 23 rows.
    store(1, 2024, 0, 21, [](Rec_TestFatt2v& h, int n) {
        // The document's number serves as its VAT code, so all 21 codes differ and none can share
        // a total row.
        h.ALQ_IVA = {double(n), 0, 0, 0};
        h.TOTALI_IMP = {10, 0, 0, 0};
    });
    DocumentSummary s;
    collect(s, 1, 2, 2024);
    ASSERT_EQ(s.VatLines, 21);
    VatRegisterOptions o;
    o.Totals = true;
    const VatRegister reg = ListVatRegister(s, o);
    ASSERT_EQ(reg.Codes.size(), 21u);
    ASSERT_EQ(LastPrintedVatRegisterRow(reg), 21 + 3 + 21);
    for (int n = 1; n <= 21; ++n) {
        // Lines fill rows 1 to 21 and the three total rows 22 to 24, so code 1 stands in row 25
        // and code 21 in row 45.
        const int r = 24 + n;
        EXPECT_EQ(reg.Grid.at(r, kVrRate), GetVatCodeLabel(n)) << n;
        EXPECT_EQ(reg.Grid.at(r, kVrTaxable), RegMoney(10)) << n;
    }
}

// The VAT-only list drops the invoice lines and has four columns. Its order is the reverse of the
// full register's: the totals per code come first, the separator and the sum last.
TEST_F(VatRegisterTest, TheVatListShowsOnlyTheCodeTotalsAndTheirSum)
{
    store(1, 2024, 0, 2, [](Rec_TestFatt2v& h, int n) {
        h.ALQ_IVA = {22, 4, 0, 0};
        h.TOTALI_IMP = {100, 25.0 * n, 0, 0};
        h.TOT_NON_SOGG = n == 2 ? 7 : 0;
    });
    DocumentSummary s;
    collect(s, 1, 2, 2024);
    VatRegisterOptions o;
    o.VatOnly = true;
    const VatRegister reg = ListVatRegister(s, o);
    EXPECT_EQ(row(reg, 0), QStringList({"Descrizione", "%IVA", "Imponibile", "Imposta"}));
    EXPECT_EQ(row(reg, 1), QStringList({GetVatCodeDescription(22), GetVatCodeLabel(22), RegMoney(200), RegMoney(44)}));
    // The two documents hold 25 and 50 at code 4: 75 taxable, with tax 1 + 2 = 3.
    EXPECT_EQ(row(reg, 2), QStringList({GetVatCodeDescription(4), GetVatCodeLabel(4), RegMoney(75), RegMoney(3)}));
    EXPECT_EQ(row(reg, 3), QStringList({"Esente", "0", RegMoney(7), ""}));
    EXPECT_EQ(row(reg, 4), QStringList({"--- TOTALI ---", "---", "---", "---"}));
    // Taxable 200 + 75 + 7 = 282, the exempt amount included, and tax 44 + 3 = 47.
    EXPECT_EQ(row(reg, 5), QStringList({"", "", RegMoney(282), RegMoney(47)}));
}

// The total covers rows 1 to 3, both ends included. The empty cell in row 2 is passed over, giving
// 10 + 2.5 = 12.5, but a text that is no number blanks the whole total rather than leaving a
// partial sum.
TEST_F(VatRegisterTest, AColumnTotalIsBlankWhenACellIsNotANumber)
{
    SummaryGrid g;
    g.reset(4, 1);
    g.at(1, 0) = RegMoney(10);
    g.at(3, 0) = RegMoney(2.5);
    EXPECT_EQ(SumVatRegisterColumn(g, 0, 1, 3), RegMoney(12.5));
    g.at(2, 0) = QStringLiteral("abc");
    EXPECT_EQ(SumVatRegisterColumn(g, 0, 1, 3), QString());
}

// Gives each form test one invoice of 100 at 22, so the register has its only line in row 1 and,
// with totals on, the separator in row 2.
class VatRegisterFormTest : public VatRegisterTest {
protected:
    void SetUp() override
    {
        VatRegisterTest::SetUp();
        store(1, 2024, 0, 1, [](Rec_TestFatt2v& h, int) {
            h.ALQ_IVA = {22, 0, 0, 0};
            h.TOTALI_IMP = {100, 0, 0, 0};
        });
        collect(summary, 1, 2, 2024, QStringLiteral("A"), false);
    }
    // Takes out the modal runner before the base fixture is torn down, so a script holding
    // references to a test's local variables cannot run in a later test.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        VatRegisterTest::TearDown();
    }

    // Kept in the fixture because the forms are built on it and some tests open several in turn
    // over the same documents.
    DocumentSummary summary;
};

// Follows the link between the check boxes and the rebuilding of the grid. "Solo IVA" rebuilds at
// once even with "Auto" off, and "Auto" must read off again afterwards.
TEST_F(VatRegisterFormTest, SoloIvaForcesAutoWhileItRebuildsAndPutsItBack)
{
    TFormRiepil form(summary);
    form.LoadRows();
    form.show();
    VatRegisterPage* page = form.RegisterPage;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form.PageControl1->count(), 1);
    EXPECT_EQ(form.PageControl1->tabText(0), "Registro");
    EXPECT_EQ(GridCellText(page->StringGrid3, 1, kVrTaxable), RegMoney(100));
    EXPECT_EQ(page->EditTitolo->text(), "Registro delle Vendite");
    EXPECT_EQ(page->EditTitoloIva->text(), "Liquidazione IVA Vendite");

    test::RealClick(page->CheckAuto);
    ASSERT_FALSE(page->CheckAuto->isChecked());
    ASSERT_TRUE(page->ButtonAggiorna->isVisible());
    // The click also ticks "Totali", unticks "Tutti" and swaps the two title fields, so the list
    // is shown under its own title.
    test::RealClick(page->CheckSoloIva);
    EXPECT_FALSE(page->CheckAuto->isChecked());
    EXPECT_TRUE(page->CheckTotali->isChecked());
    EXPECT_FALSE(page->CheckTutti->isChecked());
    EXPECT_TRUE(page->EditTitoloIva->isVisible());
    EXPECT_FALSE(page->EditTitolo->isVisible());
    EXPECT_FALSE(page->CheckTotali->isVisible());
    EXPECT_EQ(page->StringGrid3->columnCount(), 4);
    EXPECT_EQ(GridCellText(page->StringGrid3, 0, 0), "Descrizione");

    // Off again with "Auto" off: the list stays until "Aggiorna".
    test::RealClick(page->CheckSoloIva);
    // The title field changes back straight away, while the grid keeps the four columns of the VAT
    // list.
    EXPECT_TRUE(page->EditTitolo->isVisible());
    EXPECT_EQ(page->StringGrid3->columnCount(), 4);
    test::RealClick(page->ButtonAggiorna);
    EXPECT_EQ(page->StringGrid3->columnCount(), kVrColumnCount);
    // "Totali" is still ticked from the VAT list, so the rebuilt register has the separator right
    // after its single line.
    EXPECT_EQ(GridCellText(page->StringGrid3, 2, kVrName), "--- TOTALI ---");

    // With "Auto" on, "Totali" rebuilds at once.
    test::RealClick(page->CheckAuto);
    // This click unticks "Totali", so row 2 no longer holds the separator.
    test::RealClick(page->CheckTotali);
    EXPECT_TRUE(GridCellText(page->StringGrid3, 2, kVrName).isEmpty());
}

// The titles are saved even when the form is closed by reject(), and a form opened later takes
// them up in its constructor, before LoadRows.
TEST_F(VatRegisterFormTest, TitlesAndMasksAreKeptPerSideInTheSharedFileWhenTheFormCloses)
{
    {
        TFormRiepil form(summary);
        form.LoadRows();
        form.show();
        form.RegisterPage->EditTitolo->setText(QStringLiteral("Registro IVA vendite 2024"));
        form.RegisterPage->EditTitoloIva->setText(QStringLiteral("Liquidazione 2024"));
        form.reject();
    }
    // Resetting the values in memory before loading proves that the texts below come from the
    // file.
    SetSharedPersonalisationDefaults();
    LoadSharedPersonalisationFile();
    EXPECT_EQ(SharedPersonalisationText(57), "Registro IVA vendite 2024");
    EXPECT_EQ(SharedPersonalisationText(58), "Liquidazione 2024");
    EXPECT_TRUE(SharedPersonalisationText(60).isEmpty());  // the purchases' title is not touched

    TFormRiepil again(summary);
    EXPECT_EQ(again.RegisterPage->EditTitolo->text(), "Registro IVA vendite 2024");
}

// "Vis. tutti i dati" and the date choice of a side outlive the run in the shared file; a file of
// before, with the date choice alone, reads as it did.
TEST_F(VatRegisterFormTest, TheDateChoiceAndAllDataAreKeptPerSideInTheSharedFile)
{
    {
        TFormRiepil form(summary);
        form.LoadRows();
        form.show();
        EXPECT_FALSE(form.RegisterPage->CheckTutti->isChecked());
        test::RealClick(form.RegisterPage->RadioDataReg);
        test::RealClick(form.RegisterPage->CheckTutti);
        form.reject();
    }
    // A new run: only the file remembers.
    SetSharedPersonalisationDefaults();
    LoadSharedPersonalisationFile();
    // One number holds both choices: 1 for the registration date plus 10 for all data gives 11.
    EXPECT_EQ(SharedPersonalisationInteger(56), 11);
    EXPECT_EQ(SharedPersonalisationInteger(59), 0);  // the purchases' side is not touched
    {
        TFormRiepil again(summary);
        EXPECT_TRUE(again.RegisterPage->CheckTutti->isChecked());
        EXPECT_TRUE(again.RegisterPage->RadioDataReg->isChecked());
    }
    // A plain 1 is the value of a file written with the date choice alone; it must select the
    // registration date and leave "all data" off.
    SharedPersonalisationInteger(56) = 1;
    TFormRiepil before(summary);
    EXPECT_FALSE(before.RegisterPage->CheckTutti->isChecked());
    EXPECT_TRUE(before.RegisterPage->RadioDataReg->isChecked());
}

// Prints twice from the same form, first the register and then the VAT list. Each print must have
// its own title, settings name and last column.
TEST_F(VatRegisterFormTest, StampaPrintsTheRegisterOrTheVatListInTheirSlotsUnderTheirTitles)
{
    TFormRiepil form(summary);
    form.LoadRows();
    form.show();
    test::RealClick(form.RegisterPage->CheckTotali);
    std::vector<GridPrintRequest> requests;
    // Stands in for the print dialog: it records the request and turns on text mode, so the
    // preview can be read as plain text.
    OutputServices().ShowGridPrintDialog = [&requests](GridPrintRequest& request) {
        requests.push_back(request);
        PreviewInTextMode = true;
    };
    QString shown;
    // Reads the preview's text and closes it at once; otherwise the click on "Stampa" would wait
    // in the modal form.
    test::ScriptModalForm<TFormAnteprimaSt>([&shown](TFormAnteprimaSt& preview) {
        shown = preview.PlainText();
        return int(QDialog::Rejected);
    });
    test::RealClick(form.RegisterPage->ButtonStampa);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Registro delle Vendite");
    EXPECT_TRUE(requests[0].settingsName.startsWith("Ds_22")) << requests[0].settingsName.toStdString();
    EXPECT_EQ(requests[0].lastRow, 1 + 3 + 1);  // the line, the three total rows, code 22
    EXPECT_EQ(requests[0].lastColumn, kVrTax);
    EXPECT_TRUE(requests[0].leftAligned.test(kVrName));
    // Names are left-aligned and amounts are not, so figures line up on the right in the printout.
    EXPECT_FALSE(requests[0].leftAligned.test(kVrTaxable));
    EXPECT_EQ(shown.split(u'\n').value(0).trimmed(), "Registro delle Vendite");
    EXPECT_TRUE(shown.contains("Cliente 1")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("--- per codici IVA ---")) << shown.toStdString();

    test::RealClick(form.RegisterPage->CheckSoloIva);
    test::RealClick(form.RegisterPage->ButtonStampa);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].title, "Liquidazione IVA Vendite");
    EXPECT_TRUE(requests[1].settingsName.startsWith("Ds_50")) << requests[1].settingsName.toStdString();
    // Column 3 is the tax, the last of the VAT list's four columns.
    EXPECT_EQ(requests[1].lastColumn, 3);
}

}  // namespace
}  // namespace zel
