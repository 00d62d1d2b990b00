// The "Dati" page of the e-invoice creator: typed table keys, the switches that show, force or
// release other fields by version and choice, and the attachment picked into the year folder and
// exported again.

#include "edocs/einvoice_data_page.h"

#include "archive/file_dialogs.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/tests/einvoice_folder_fixture.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace zel {
namespace {

class EInvoiceDataPageTest : public test::EInvoiceFolderTest {
protected:
    void SetUp() override
    {
        EInvoiceFolderTest::SetUp();
        ExchangeFolder = path("Scambio/");
        QDir().mkpath(ExchangeFolder);
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2019;
        FatturaPAFormatGeneration = 2;
        CompanySenderData.values = {{"IdTrasmittente/IdPaese", "IT"}, {"IdTrasmittente/IdCodice", "01234567890"}};
        data.Ed_ProgrFile1 = "00A1B";
        UnpackDocumentEInvoiceData(PackDocumentEInvoiceData(data), data);  // tables with their rows
    }

    EInvoiceFormData data;
};

TEST_F(EInvoiceDataPageTest, TablesTakeTypedKeys)
{
    data.CheckBox_218 = true;
    data.StringGrid_218 = {DdtTableCaptions(), {"45", "10/01/2019", ""}, {"46", "12/01/2019", ""}, {"", "", ""}};
    TEInvoiceDataPage page;
    page.ShowData(data);
    page.show();
    EInvoiceDataGrid* grid = page.StringGrid_21x[6];
    ASSERT_FALSE(grid->isHidden());
    const auto type = [&](int row, int column, const QString& text) {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        test::RealKeyClicks(grid, text);
        test::RealKeyClick(grid, Qt::Key_Return);
    };
    type(2, 1, "+");  // row 3 of the date column
    EXPECT_EQ(grid->item(2, 1)->text(), "12/01/2019");
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 2);
    type(2, 0, "47/b");
    EXPECT_EQ(grid->item(2, 0)->text(), "47/B");
    type(2, 2, " 1 2 ");
    EXPECT_EQ(grid->item(2, 2)->text(), "1 2");
    EXPECT_EQ(grid->currentRow(), 3 < grid->rowCount() ? 3 : 2);

    // Amounts of the payment table are written back with their format.
    page.CheckBox_24->setChecked(true);
    page.AddTableRow(page.StringGrid_242);
    page.StringGrid_242->setFocus();
    page.StringGrid_242->setCurrentCell(0, 5);
    test::RealKeyClicks(page.StringGrid_242, "1250,5");
    test::RealKeyClick(page.StringGrid_242, Qt::Key_Return);
    EXPECT_EQ(page.StringGrid_242->item(0, 5)->text(), FormatNumber(12, false, 1250.5));
    EXPECT_EQ(page.StringGrid_242->item(0, 0)->text(), "1");

    EInvoiceFormData back;
    page.ReadData(back);
    EXPECT_EQ(EInvoiceTableCell(back.StringGrid_218, 3, 1), "12/01/2019");
    EXPECT_EQ(EInvoiceTableCell(back.StringGrid_218, 3, 0), "47/B");
    EXPECT_EQ(back.Ed_ProgrFile1, "00A1B");
}

TEST_F(EInvoiceDataPageTest, SwitchesShowForceAndRelease)
{
    data.CheckBox_2110 = true;
    data.Ed_2110 = "art. 17";
    data.RadioButton_UPA6 = false;
    data.Ed_CodUf1 = "0000000";
    TEInvoiceDataPage page;
    page.ShowData(data);
    page.show();
    // Version 1.2: no reverse charge, and it is off.
    EXPECT_TRUE(page.CheckBox_2110->isHidden());
    EXPECT_FALSE(page.CheckBox_2110->isChecked());
    EXPECT_TRUE(page.Ed_2110->isHidden());
    // A private invoice with the "0000000" code shows the certified-mail address.
    EXPECT_TRUE(page.CheckBox_Altre6x->isChecked());
    EXPECT_FALSE(page.Ed_PecCl1->isHidden());
    EXPECT_EQ(page.Label_CodUf1->text(), "Codice SdI");
    test::RealClick(page.RadioButton_UPA6);
    EXPECT_EQ(page.Label_CodUf1->text(), "Codice Ufficio");
    EXPECT_TRUE(page.Ed_PecCl1->isHidden());

    // The intermediary forces the issuing party and greys that choice; off, it stays but is free.
    page.RadioGroup_16[0]->setChecked(true);
    page.CheckBox_151->setChecked(true);
    EXPECT_TRUE(page.RadioGroup_16[2]->isChecked());
    EXPECT_FALSE(page.RadioGroup_16[2]->isEnabled());
    page.CheckBox_151->setChecked(false);
    EXPECT_TRUE(page.RadioGroup_16[2]->isChecked());
    EXPECT_TRUE(page.RadioGroup_16[2]->isEnabled());

    // A wrong Italian tax code of the carrier is said when leaving it.
    page.CheckBox_2191->setChecked(true);
    page.Ed_ITV->setText("IT");
    page.Ed_PivaV->setText("12345");
    page.CheckFiscalField(page.Ed_PivaV, page.Ed_ITV);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Dati Fiscali errati"));

    // Version 1.0 shows reverse charge and the single reason field.
    FatturaPAFormatGeneration = 0;
    page.CheckBox_AltriDoc->setChecked(true);
    page.ArrangeEInvoiceDataPage();
    EXPECT_FALSE(page.CheckBox_2110->isHidden());
    EXPECT_FALSE(page.Ed_Causale->isHidden());
    EXPECT_TRUE(page.StringGrid_Causale->isHidden());
}

TEST_F(EInvoiceDataPageTest, AttachmentsArePickedIntoTheYearFolderAndExported)
{
    writeFile("Documenti/report.pdf", "%PDF-1.4 report");
    data.CheckBox_25 = true;
    TEInvoiceDataPage page;
    page.ShowData(data);
    page.show();
    page.StringGrid_25->setCurrentCell(0, 0);
    picked = path("Documenti/report.pdf");
    test::RealClick(page.Button_25_Sel);
    EXPECT_EQ(requests.back().title, "File da allegare");
    EXPECT_TRUE(fileExists("Xml/Anno_2019/IT01234567890_00A1B_report.pdf"));
    EXPECT_EQ(page.StringGrid_25->item(0, 4)->text(), "IT01234567890_00A1B_report.pdf");
    EXPECT_EQ(page.StringGrid_25->item(0, 0)->text(), "report.pdf");
    EXPECT_EQ(page.StringGrid_25->item(0, 2)->text(), "PDF");

    // The export writes the archived copy where the user chose.
    picked = path("Scambio/copia.pdf");
    test::RealClick(page.Button_25_Exp);
    EXPECT_EQ(requests.back().title, "Salvare su:");
    EXPECT_EQ(requests.back().fileName, "report.pdf");
    EXPECT_EQ(readFile("Scambio/copia.pdf"), "%PDF-1.4 report");

    // A second attachment of the same name, on another row, is kept apart under a number; picked
    // again on its own row, it keeps its name.
    writeFile("Altri/report.pdf", "%PDF-1.4 altro");
    page.StringGrid_25->setCurrentCell(1, 0);
    picked = path("Altri/report.pdf");
    test::RealClick(page.Button_25_Sel);
    EXPECT_EQ(page.StringGrid_25->item(1, 4)->text(), "IT01234567890_00A1B_report_2.pdf");
    EXPECT_EQ(readFile("Xml/Anno_2019/IT01234567890_00A1B_report.pdf"), "%PDF-1.4 report");
    EXPECT_EQ(readFile("Xml/Anno_2019/IT01234567890_00A1B_report_2.pdf"), "%PDF-1.4 altro");
    page.StringGrid_25->setCurrentCell(0, 0);
    picked = path("Documenti/report.pdf");
    test::RealClick(page.Button_25_Sel);
    EXPECT_EQ(page.StringGrid_25->item(0, 4)->text(), "IT01234567890_00A1B_report.pdf");
}

}  // namespace
}  // namespace zel
