/*
 * Pins the captions offered for the field slots of a layout, and the default answers drawn from
 * the captions of the extra data. The header, line and totals functions take only a slot number;
 * the editor mode, the document kind and several option values are read from program-wide
 * variables, so a test sets those first and then asks. The last test goes through a layout file on
 * disk instead, written and read back before the answers are compared.
 */
#include "printing/layout_catalogues.h"

#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "documents/document_expense_captions.h"
#include "documents/document_parameters.h"
#include "documents/layout_extra_data.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"
#include "masterdata/tests/category_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

namespace zel {
namespace {

class LayoutCataloguesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // Cat1 turns up as header slot 40 and Cat5 and Cat6 as line slots 30 and 27, so the
        // numbered names show which category a slot uses.
        ASSERT_TRUE(test::LoadTestCategories({"Cat0", "Cat1", "Cat2", "Cat3", "Cat4", "Cat5", "Cat6"}));
    }
};

// One expected caption for a mode, a kind and a slot. The caption is UTF-8 and goes through
// fromUtf8 because of accented letters such as those in Città.
struct CatalogueCase {
    int mode;
    int kind;
    int slot;
    const char* caption;
};

TEST_F(LayoutCataloguesTest, HeaderCaptionsByModeAndKind)
{
    // A dash stands for a slot without a use in that mode or kind. Header slot 36 shows both: a
    // different date for kinds 1, 3 and 4, and a dash for kind 2.
    const CatalogueCase cases[] = {
        {0, 1, 1, "Nome destinatario"},        {0, 1, 4, "CAP/Città/Pr destinatario"},
        {0, 2, 5, "Nome dest. merce"},         {0, 5, 5, "-"},
        {0, 7, 7, "Città dest. merce"},        {0, 1, 8, "Tipo Documento"},
        {0, 4, 8, "Tipo Preventivo"},          {0, 1, 9, "Numero Fattura"},
        {0, 6, 9, "Numero Ddt"},               {0, 7, 9, "Numero riferimento"},
        {0, 4, 9, "Numero documento trasferito"}, {0, 5, 10, "Data Fattura"},
        {0, 2, 10, "Data Ddt"},                {0, 4, 10, "Data"},
        {0, 1, 18, "Sconro 2 %"},              {0, 1, 20, "Trasporto"},
        {0, 1, 21, "IVA Trasporto"},           {0, 1, 23, "IVA Spese varie"},
        {0, 1, 25, "Contributi %"},            {0, 1, 26, "Ritenuta d'Acc. %"},
        {0, 1, 29, "-"},                       {0, 1, 36, "Data di Registrazione"},
        {0, 3, 36, "Data di Consegna"},        {0, 4, 36, "Valido fino al..."},
        {0, 2, 36, "-"},                       {0, 5, 37, "Data di Competenza"},
        {0, 3, 37, "-"},                       {0, 1, 40, "Cat1"},
        {0, 1, 42, "Elenco solo scadenze"},    {0, 1, 43, "-"},
        {1, 1, 2, "-"},                        {2, 1, 2, "Cont. Nome"},
        {1, 1, 5, "Zona"},                     {2, 1, 5, "Importo in lettere"},
        {1, 1, 9, "Numero"},                   {2, 1, 14, "Scritta * * * SEGUE * * *"},
        {1, 1, 18, "-"},
    };
    for (const CatalogueCase& c : cases) {
        LayoutEditorMode = c.mode;
        CurrentDocumentKind = c.kind;
        EXPECT_EQ(HeaderFieldCatalogue(c.slot), QString::fromUtf8(c.caption))
            << "mode " << c.mode << " kind " << c.kind << " slot " << c.slot;
    }
    LayoutEditorMode = 0;
    CurrentDocumentKind = 1;
    // Slot 29 gave a dash for kind 1 in the table above; the switch alone turns it into the
    // annotation.
    CashAccountingVat = true;
    EXPECT_EQ(HeaderFieldCatalogue(29), "Annotazione IVA \"per cassa\"");
    // The renamed expense also changes the caption of its VAT slot, from IVA Trasporto to IVA
    // Porto.
    DocumentExpenseCaptions.Transport = QStringLiteral("Porto");
    EXPECT_EQ(HeaderFieldCatalogue(21), "IVA Porto");
}

TEST_F(LayoutCataloguesTest, DetailAndTotalsCaptionsByMode)
{
    const CatalogueCase lines[] = {
        {0, 1, 3, "Quantità"},     {0, 1, 16, "Numero Colli"},   {0, 3, 16, "Numero Colli"},
        {0, 1, 21, ""},            {0, 1, 27, "Cat6"},           {0, 1, 30, "Cat5"},
        {0, 1, 31, "Annotazioni nel dettaglio"},                 {0, 1, 32, "Colonna aggiuntiva 1"},
        {0, 1, 41, "Progressivo riga"}, {0, 1, 42, ""},          {1, 1, 3, "Quantità"},
        {2, 1, 3, "-"},            {2, 1, 1, "-"},
    };
    for (const CatalogueCase& c : lines) {
        LayoutEditorMode = c.mode;
        CurrentDocumentKind = c.kind;
        EXPECT_EQ(LineFieldCatalogue(c.slot), QString::fromUtf8(c.caption)) << c.mode << " " << c.slot;
    }
    LayoutEditorMode = 2;
    EXPECT_EQ(LineFieldCatalogue(2), "Descrizione " + GetArticleNameSingular());
    LayoutEditorMode = 0;
    LayoutModel.ExtraRowField = QStringLiteral("Ubicazione");
    EXPECT_EQ(LineFieldCatalogue(18), "Ubicazione");
    // The delivered quantity takes over slot 16 for kind 3 but not for kind 1: with the switch
    // still on, the slot is Numero Colli again further down.
    DeliveredQuantityOn = true;
    CurrentDocumentKind = 3;
    EXPECT_EQ(LineFieldCatalogue(16), "Consegnato");
    EXPECT_EQ(TotalsFieldCatalogue(19), "Totale Consegnato");
    CurrentDocumentKind = 1;
    EXPECT_EQ(LineFieldCatalogue(16), "Numero Colli");

    const CatalogueCase totals[] = {
        {0, 1, 1, "Aliquota IVA 1"},  {0, 1, 11, "Totale imponibile 4"}, {0, 1, 12, "Totale imposta 4"},
        {0, 1, 25, "TOT.  imposta in \"Moneta 2\""}, {0, 1, 28, "Totale con Ritenuta d'Acc."},
        {0, 1, 33, "Descrizione IVA 4"}, {0, 1, 38, "Arrotondamento sul 1° Imp."},
        {0, 1, 44, "TOTALE doc. senza  IVA esente"}, {0, 1, 46, ""},
        {1, 1, 12, "-"},              {1, 1, 13, "TOTALE imponibile"},   {1, 1, 19, "-"},
        {1, 1, 25, "TOT.  imposta in \"Moneta 2\""}, {1, 1, 26, "-"},
        {2, 1, 15, "TOTALE documento"}, {2, 1, 14, "-"},
    };
    // The kind is not set in this loop; it stays 1 from above, as in each table row.
    for (const CatalogueCase& c : totals) {
        LayoutEditorMode = c.mode;
        EXPECT_EQ(TotalsFieldCatalogue(c.slot), QString::fromUtf8(c.caption)) << c.mode << " " << c.slot;
    }
}

TEST_F(LayoutCataloguesTest, EInvoiceCaptions)
{
    EXPECT_EQ(EInvoiceFieldCatalogue(1), "Sog. che Trasmette - Paese");
    EXPECT_EQ(EInvoiceFieldCatalogue(47), "Rapp - Rag. Sociale");
    // Slots 48 and 70 are gaps in the numbering and 0 and 89 lie outside it; these four give an
    // empty text, not a dash.
    EXPECT_EQ(EInvoiceFieldCatalogue(48), "");
    EXPECT_EQ(EInvoiceFieldCatalogue(51), "Tipo Documento");
    EXPECT_EQ(EInvoiceFieldCatalogue(70), "");
    EXPECT_EQ(EInvoiceFieldCatalogue(76), "Pag. - riga 5 ");
    EXPECT_EQ(EInvoiceFieldCatalogue(81), "Dati Ordine/Contr... riga 5");
    EXPECT_EQ(EInvoiceFieldCatalogue(88), "Riferimento Amministrazione");
    EXPECT_EQ(EInvoiceFieldCatalogue(89), "");
    EXPECT_EQ(EInvoiceFieldCatalogue(0), "");

}

TEST_F(LayoutCataloguesTest, ExtraDataQuestionsTakeTheAnswerOfTheFirstKnownWord)
{
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    ArchiveRootFolder = path("Dati/Archivi/");
    const QStringList captions = {"Codice Sub-Agente", "Agente di zona", "Data trasporto", "Inizio trasporto",
                                  "Aspetto beni",      "IBAN cliente",   "Tipo Record EDI", "Note"};
    // Answers pair with captions by position. Codice Sub-Agente also contains Agente, but the more
    // specific word is found first; Note holds no known word and keeps the answer stored for it
    // beforehand.
    const QStringList answers = {"[Sub-Agente]", "[Agente]", "[Data Oggi]", "[Data Oggi] - [Ora Oggi]",
                                 " A vista",     "[Codice IBAN]", "[Tracciato Record GDO]", "a mano"};
    ResetLayoutModel();
    for (int i = 0; i < captions.size(); ++i)
        LayoutModel.ExtraDataCaptions[std::size_t(i)] = captions[i];
    ASSERT_TRUE(WriteLayoutFile(LayoutFilePath("Fattura", "Pdp")));
    // Cleared after writing, so that the captions can only come back from the file.
    ResetLayoutModel();

    ResetDocumentParameters();
    DocumentParameters.ExtraDataDefaultAnswer[7] = QStringLiteral("a mano");
    EXPECT_TRUE(LoadLayoutExtraDataCaptions("fattura", "pdp", true));  // the file found ignoring case
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(DocumentParameters.ExtraDataQuestion[std::size_t(i)], captions[i]);
        EXPECT_EQ(DocumentParameters.ExtraDataDefaultAnswer[std::size_t(i)], answers[i]) << captions[i].toStdString();
    }
}

}  // namespace
}  // namespace zel
