/*
 * Checks the small functions around the layout editor: model defaults, shape captions, company
 * line tags, e-invoice texts and the file used to copy rows. Most of them read global tables, so
 * the tests fill those tables first and then compare the finished text. The e-invoice test looks
 * at the empty tables before filling them, and the clipboard test depends on its order, since each
 * save builds on or replaces the file left by the one before.
 */
#include "core/long_description_form.h"
#include "core/program_folders.h"
#include "printing/layout_einvoice_texts.h"
#include "documents/layout_model.h"
#include "printing/layout_row_clipboard.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

namespace zel {
namespace {

using LayoutHelpersTest = test::ProgramFolderTest;

TEST_F(LayoutHelpersTest, ResetGivesTheDocumentedStartValues)
{
    // Values away from the defaults come first, so the checks prove that the reset restores them
    // and not merely that they start out right.
    LayoutModel.Figures[7].Thickness = 0;
    LayoutModel.Images[2].CentreY = false;
    LayoutModel.ConstantTexts[239] = QStringLiteral("x");
    LayoutModel.AutoFontReduce = false;
    ResetLayoutModel();
    const DocumentLayout& m = LayoutModel;
    EXPECT_EQ(m.Figures[7].Thickness, 1);
    EXPECT_EQ(m.Figures[7].Shape, 0);
    EXPECT_TRUE(m.Images[2].CentreX && m.Images[2].CentreY && !m.Images[2].Insert);
    EXPECT_TRUE(m.ConstantTexts[239].isEmpty());
    EXPECT_TRUE(m.AutoFontReduce && m.OnlyExemptVatDecoded && m.SplitLongDescriptions);
    EXPECT_EQ(m.Reserved2, 1);
    EXPECT_EQ(m.Reserved3, 279);
    EXPECT_EQ(m.AnnotationPitch, 3);
    EXPECT_EQ(m.PhotoPitch, 16);
}

// A field is printable when at least one of its two lengths is above zero and it is not switched
// off; a length of -3 counts as none.
TEST_F(LayoutHelpersTest, SmallHelpers)
{
    struct Printable {
        double lung1;
        double lung2;
        bool off;
        bool printable;
    };
    for (const Printable c : {Printable{10, 0, false, true}, Printable{0, 4, false, true},
                              Printable{10, 4, true, false}, Printable{0, 0, false, false},
                              Printable{-3, 0, false, false}}) {
        RecParDoc2 field;
        field.Lung1 = c.lung1;
        field.Lung2 = c.lung2;
        field.DisParamOk = c.off;
        EXPECT_EQ(FieldIsPrintable(field), c.printable) << c.lung1 << " " << c.lung2 << " " << c.off;
    }

    // The caption starts with the shape number and parsing reads that number back, so the pair
    // must agree for shapes 1 to 6.
    for (int shape = 1; shape <= 6; ++shape)
        EXPECT_EQ(ParseShapeText(ShapeCaption(shape)), shape);
    EXPECT_EQ(ShapeCaption(3), "3-Rettangolo arrotondato");
    EXPECT_EQ(ShapeCaption(6), "6-Rettangolo arrotondato pieno");
    EXPECT_EQ(ShapeCaption(0), "");
    EXPECT_EQ(ShapeCaption(7), "");
    EXPECT_EQ(ParseShapeText(""), 0);
    EXPECT_EQ(ParseShapeText("Linea"), 0);
    // Parsing does no range check: 9 comes back although no caption exists for it, so callers can
    // receive numbers above 6.
    EXPECT_EQ(ParseShapeText("9"), 9);

    CompanyHeaderLines[0] = QStringLiteral("Rossi S.r.l.");
    CompanyHeaderLines[7] = QStringLiteral("P.IVA 01234567890");
    // Tags count from 1 while the array counts from 0. Each tag is replaced once, so the second
    // [RigaInd1] stays, and an empty company line removes its tag but leaves the blank before it.
    // There is no ninth line, so that tag is left as text.
    EXPECT_EQ(ReplaceCompanyLineTags("[RigaInd1] - [RigaInd8] [RigaInd1] [RigaInd2]"),
              "Rossi S.r.l. - P.IVA 01234567890 [RigaInd1] ");
    EXPECT_EQ(ReplaceCompanyLineTags("[RigaInd9] resta"), "[RigaInd9] resta");
}

TEST_F(LayoutHelpersTest, EInvoiceTextsFromEmptyAndFullTables)
{
    EXPECT_EQ(EInvoicePaymentLine(1), "");
    EXPECT_EQ(EInvoiceRelatedDocumentLine(1), "");
    EXPECT_EQ(EInvoiceSalText(), "");
    EXPECT_EQ(EInvoiceAttachmentsText(), "");
    EXPECT_EQ(EInvoiceGridCell(EInvoiceDocumentData.Reasons, 0, 1), "");

    EInvoiceDocumentTables& d = EInvoiceDocumentData;
    // Row 0 of these tables holds the headings, which is why the first line of data has number 1.
    d.Reasons = {{"Causale"}, {" Vendita merce "}};
    d.PaymentMethods = {"MP01 contanti", "MP05 bonifico", "MP12 RIBA"};
    d.PaymentDetails = {{}, {"", "MP05", "", "", "31/03/2026", "1.220,00", "IT60X0542811101000000123456", ""},
                        {"", "MP99", "", "", "", "50,00"}};
    d.Sal = {{"Numero"}, {"1"}, {""}, {"3"}};
    d.Attachments = {{"Nome"}, {"contratto.pdf"}, {"ddt.pdf"}};
    d.RelatedDocuments[1].Ticked = true;
    d.RelatedDocuments[1].Rows = {{}, {"2", "45/2026", "12/01/2026", "", "", "", "Z1A2B3C4D5"}, {"", "", "01/02/2026"}};
    d.RelatedDocuments[3].Ticked = true;
    d.RelatedDocuments[3].Rows = {{}, {"", "R-9"}};

    EXPECT_EQ(EInvoiceGridCell(d.Reasons, 0, 1), "Vendita merce");
    // The column comes before the row in the arguments. A column or row outside the table, even a
    // negative one, gives an empty text.
    EXPECT_EQ(EInvoiceGridCell(d.Reasons, 1, 1), "");
    EXPECT_EQ(EInvoiceGridCell(d.Reasons, 0, 4), "");
    EXPECT_EQ(EInvoiceGridCell(d.Reasons, -1, 0), "");
    // The code MP05 is looked up in the payment methods and replaced by the full entry; empty
    // cells are skipped, so no double separators appear.
    EXPECT_EQ(EInvoicePaymentLine(1), "MP05 bonifico  31/03/2026  1.220,00  IT60X0542811101000000123456");
    EXPECT_EQ(EInvoicePaymentLine(2), "50,00");  // a code the list does not know
    EXPECT_EQ(EInvoicePaymentLine(3), "");
    // The contract section is the first ticked one; a row without number, CUP and CIG says nothing.
    EXPECT_EQ(EInvoiceRelatedDocumentLine(1), "Contratto:   Lin. 2  N. 45/2026  12/01/2026  CIG Z1A2B3C4D5");
    EXPECT_EQ(EInvoiceRelatedDocumentLine(2), "");
    EXPECT_EQ(EInvoiceSalText(), "");  // not ticked
    d.SalTicked = true;
    d.AttachmentsTicked = true;
    // The empty second row is left out of the joined text, giving 1 - 3. The check before the tick
    // shows that filled rows alone print nothing.
    EXPECT_EQ(EInvoiceSalText(), "1 - 3");
    EXPECT_EQ(EInvoiceAttachmentsText(), "contratto.pdf - ddt.pdf");
}

TEST_F(LayoutHelpersTest, RowClipboardFile)
{
    ASSERT_TRUE(QDir().mkpath(path("Scambio")));
    ExchangeFolder = path("Scambio/");
    EXPECT_EQ(LayoutRowClipboardPath(true), path("Scambio/AppModPdpSch.tmp"));

    std::vector<QStringList> rows;
    EXPECT_FALSE(LoadLayoutRowsFromClipboard(false, rows));

    ASSERT_TRUE(SaveLayoutRowToClipboard(false, {"Numero Fattura", "12,5", "a|b", "x\ty"}, true));
    // Each cell is closed by a bar, so a bar inside a cell becomes a blank to keep the columns
    // apart, and a tab is dropped.
    EXPECT_EQ(readFile("Scambio/AppModPdp.tmp"), "Numero Fattura|12,5|a b|xy|\r\n");
    ASSERT_TRUE(SaveLayoutRowToClipboard(false, {"Data Fattura", ""}, true));
    // Adds a line of blanks, which loading must skip: the result is still two rows.
    writeFile("Scambio/AppModPdp.tmp", readFile("Scambio/AppModPdp.tmp") + "  \r\n");
    ASSERT_TRUE(LoadLayoutRowsFromClipboard(false, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"Numero Fattura", "12,5", "a b", "xy"}));
    // The empty second cell survives, because only the piece after the last bar is dropped when
    // the line is split.
    EXPECT_EQ(rows[1], (QStringList{"Data Fattura", ""}));

    // Copying starts the file again; the drawing page has a file of its own.
    ASSERT_TRUE(SaveLayoutRowToClipboard(false, {"Sconto 1 %"}, false));
    ASSERT_TRUE(LoadLayoutRowsFromClipboard(false, rows));
    EXPECT_EQ(rows, (std::vector<QStringList>{{"Sconto 1 %"}}));
    EXPECT_FALSE(LoadLayoutRowsFromClipboard(true, rows));

    // Points to a folder that does not exist: saving reports the failure through its result and
    // does not create the folder.
    ExchangeFolder = path("Manca/");
    EXPECT_FALSE(SaveLayoutRowToClipboard(true, {"x"}, false));
}

}  // namespace
}  // namespace zel
