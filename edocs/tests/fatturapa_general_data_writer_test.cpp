/*
 * Runs the whole FatturaPA writer on a prepared document and checks the DatiGenerali block of the
 * result. Each test fills form fields and the global document header, calls run(), and then reads
 * the trimmed lines in general and the messages in errors. Form and header keep their values
 * between runs of one test, so a later run builds on the earlier settings, and the writer may
 * itself change form fields. The format generation decides which elements appear, and several
 * tests switch it midway to compare the results.
 */
#include "edocs/fatturapa_general_data_writer.h"

#include "archive/system_parameters.h"
#include "core/dates.h"
#include "documents/document_records.h"
#include "edocs/fatturapa_writer.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// Adds to the base fixture a run() that narrows the output to the block under test, so that
// expected lists can be compared without the rest of the file.
class FatturaPAGeneralDataWriterTest : public test::FatturaPAWriterTest {
protected:
    // The whole run; the lines of DatiGenerali, trimmed, and the errors after the header's.
    void run()
    {
        writeXml(QStringLiteral("Fattura 12/A"));
        const QStringList all = test::TrimmedLines(state.xmlLines);
        general = all.mid(all.indexOf("<DatiGenerali>"));
        // The index plus one is the number of lines up to and including the closing tag. If that
        // tag is missing, indexOf gives -1, the count becomes 0 and the list is empty.
        general = general.mid(0, general.indexOf("</DatiGenerali>") + 1);
        // With no counted error the list is emptied, so the tests can ask for an empty list even
        // when uncounted lines were returned.
        errors = test::ErrorsOf(state);
        if (state.errorCount == 0)
            errors.clear();
        // Tests call run() repeatedly, and the dialogs of one run must not be left over for the
        // next.
        dialogs().Clear();
    }

    // A reference into the global header, so an assignment through it is what the next run writes.
    Rec_TestFatt2v& header() { return CurrentDocumentHeader.REC; }

    QStringList general;
    QStringList errors;
};

TEST_F(FatturaPAGeneralDataWriterTest, DocumentTypeTotalAndTheAmountsOfTheHeader)
{
    // The field holds a position in the choice list, not the number of the code: 3 gives TD04, but
    // 14 gives TD24.
    form.Cb_TipDoc4 = 3;
    run();
    EXPECT_TRUE(general.contains("<TipoDocumento>TD04</TipoDocumento>"));
    form.Cb_TipDoc4 = 14;  // appended after the older types
    run();
    EXPECT_TRUE(general.contains("<TipoDocumento>TD24</TipoDocumento>"));

    // Under split payment the file's total adds back the VAT that the document leaves out.
    header().TOT_FATTURA = 1000;
    // The total of 1000 lacks the VAT, so the file shows 1000 + 220 = 1220.
    header().SplitPaymentOk = true;
    run();
    EXPECT_TRUE(general.contains("<ImportoTotaleDocumento>1220.00</ImportoTotaleDocumento>"));
    // A withholding is added back as well, and written in its block.
    header().SplitPaymentOk = false;
    // 900 is what remains after the withholding, so the file shows 900 + 100 = 1000. Split payment
    // has to be off by now, or the VAT would be added as well.
    header().TOT_FATTURA = 900;
    header().TotaleRitAcc = 100;
    header().PercRitAcc = 20;
    // Index 0 is a real choice in both lists, RT01 and A, and does not mean that nothing was
    // chosen.
    form.Cb_TipRit4 = 0;
    form.Cb_CasPag4 = 0;
    run();
    EXPECT_TRUE(general.contains("<ImportoTotaleDocumento>1000.00</ImportoTotaleDocumento>"));
    const QStringList withholding = {"<DatiRitenuta>",
                                     "<TipoRitenuta>RT01</TipoRitenuta>",
                                     "<ImportoRitenuta>100.00</ImportoRitenuta>",
                                     "<AliquotaRitenuta>20.00</AliquotaRitenuta>",
                                     "<CausalePagamento>A</CausalePagamento>",
                                     "</DatiRitenuta>"};
    // Comparing six lines in one go also fixes their order, which an XML schema sequence requires.
    EXPECT_EQ(general.mid(general.indexOf("<DatiRitenuta>"), 6), withholding);
    // The amount alone decides whether the block is written: the rate of 20 and both choices are
    // still set.
    header().TotaleRitAcc = 0;
    run();
    EXPECT_FALSE(general.contains("<DatiRitenuta>"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(FatturaPAGeneralDataWriterTest, StampDutyByGeneration)
{
    form.CheckBox_BolVirt = true;
    form.Ed_21162 = "2";
    // Thirteen digits, one short of the 14 that generation 0 demands. The first run ignores the
    // field, so it raises no error there.
    form.Ed_21161 = "1234567890123";
    run();
    EXPECT_EQ(general.mid(general.indexOf("<DatiBollo>"), 4),
              QStringList({"<DatiBollo>", "<BolloVirtuale>SI</BolloVirtuale>", "<ImportoBollo>2.00</ImportoBollo>",
                           "</DatiBollo>"}));
    EXPECT_TRUE(errors.isEmpty());

    // This generation writes the stamp number. The value that is too short still goes into the
    // file, and the error is reported beside it.
    FatturaPAFormatGeneration = 0;
    run();
    EXPECT_TRUE(general.contains("<NumeroBollo>1234567890123</NumeroBollo>"));
    EXPECT_EQ(errors.value(0), "1 -> 2.1.1.6 - Dimensione minima errata -> NumeroBollo (1234567890123) [14...14]");

    FatturaPAFormatGeneration = 2;
    // An amount that is not numeric is written as 0.00 with an error, so the element stays in
    // place.
    form.Ed_21162 = "due";
    run();
    EXPECT_TRUE(general.contains("<ImportoBollo>0.00</ImportoBollo>"));
    EXPECT_EQ(errors.value(0), "1 -> 2.1.1.6 - Valore numerico errato");
}

TEST_F(FatturaPAGeneralDataWriterTest, PensionFundNaturaChecks)
{
    header().TotaleContrb = 40;
    header().PercContrb3 = 4;
    form.Cb_TpCas4 = 3;
    struct Case {
        // This is the rate itself, written with two decimals: 22 becomes 22.00. A zero rate
        // requires a Natura code and any other rate forbids one.
        float vatCode;
        // Index 0 is the empty choice and 1 to 7 are the bare codes, so the sub-codes start at 8
        // with N2.1; the seventeenth and last, N6.9, is at 24.
        int natura;  // index of the choice list
        // The year of the document, not today's date, decides whether a bare code is refused: N2
        // passes in 2020, N6 fails in 2021.
        int documentYear;
        QString naturaLine;
        // Empty when no error is expected, which matches value(0) of an empty filtered list.
        QString error;
    };
    const Case cases[] = {
        {0, 0, 2026, "", "1 -> 2.1.1.7 - Codice 00413 - Nel blocco DatiCassaPrevidenziale con AliquotaIVA pari a zero, "
                         "deve essere presente il campo Natura."},
        {22, 4, 2026, "<Natura>N4</Natura>",
         "1 -> 2.1.1.7 - Codice 00414 - Nel blocco DatiCassaPrevidenziale con AliquotaIVA diversa da zero, il campo "
         "Natura non deve essere presente."},
        {0, 8, 2026, "<Natura>N2.1</Natura>", ""},
        {0, 24, 2026, "<Natura>N6.9</Natura>", ""},
        // The old leading codes are still read; from 2021 the exchange system refuses them.
        {0, 2, 2020, "<Natura>N2</Natura>", ""},
        {0, 6, 2021, "<Natura>N6</Natura>",
         "1 -> 2.1.1.7 - Codice 00445 - Dal 1° gennaio 2021 non è più ammesso il valore generico N2, N3 o N6 come "
         "valore del campo Natura (N6): scegliere il codice con la sua specifica (N6.1 ...)."},
    };
    for (const Case& c : cases) {
        header().IvaContrb3 = c.vatCode;
        header().DAA = std::uint16_t(c.documentYear);
        form.Cb_EsCas4 = c.natura;
        run();
        const qsizetype at = general.indexOf("<DatiCassaPrevidenziale>");
        // Stops the test here when the block is absent; with -1 the checks below would read the
        // first lines of the block and fail misleadingly.
        ASSERT_GE(at, 0);
        EXPECT_EQ(general.value(at + 1), "<TipoCassa>TC04</TipoCassa>");
        EXPECT_EQ(general.value(at + 2), "<AlCassa>4.00</AlCassa>");
        EXPECT_EQ(general.value(at + 3), "<ImportoContributoCassa>40.00</ImportoContributoCassa>");
        EXPECT_EQ(general.value(at + 4), c.vatCode > 0 ? "<AliquotaIVA>22.00</AliquotaIVA>" : "<AliquotaIVA>0.00</AliquotaIVA>");
        // Without a Natura the closing tag must follow the rate directly, so an empty Natura
        // element would fail the test.
        EXPECT_EQ(general.value(at + 5), c.naturaLine.isEmpty() ? QStringLiteral("</DatiCassaPrevidenziale>") : c.naturaLine);
        // The fund's own checks; its summary is another matter.
        EXPECT_EQ(errors.filter(QStringLiteral(" 2.1.1.7 ")).value(0), c.error) << c.natura;
    }
}

// The header discounts are carried by the lines, where the exchange system adds them up, never by
// the general data; only when the totals add them to the rows.
TEST_F(FatturaPAGeneralDataWriterTest, HeaderDiscountsAreCarriedByTheLines)
{
    // A negative discount is a surcharge. The two apply one after the other: 100 less 10 % is 90,
    // and 90 plus 5 % is 94.50. Adding the percentages first would give 95.
    header().ScontoPerc1 = 10;
    header().SCONTO2PERC = -5;
    header().ALQ_IVA = {22, 0, 0, 0};
    // The document must hold just the row appended next, or the expected prices could come from
    // another row.
    FreeDetailRows();
    AppendDetailRow(test::SampleDetailRow("Cemento", 1, 100, 22));
    form.CheckBox5_Parm = true;
    for (const bool added : {false, true}) {
        SCOPED_TRACE(added);
        AddHeaderDiscountsToRowDiscounts = added;
        // The header totals must agree with the lines in both passes, 94.5 with the discounts and
        // 100 without, since the test also expects no errors.
        header().TOTALI_IMP = {added ? 94.5 : 100, 0, 0, 0};
        run();
        EXPECT_FALSE(general.contains("<ScontoMaggiorazione>"));
        const QStringList lines = test::TrimmedLines(state.xmlLines);
        EXPECT_EQ(lines.contains("<Percentuale>10.00</Percentuale>"), added);
        // The surcharge is written as type MG with a positive 5.00; the sign moves into the type.
        EXPECT_EQ(lines.contains("<Tipo>MG</Tipo>") && lines.contains("<Percentuale>5.00</Percentuale>"), added);
        EXPECT_TRUE(lines.contains(added ? "<PrezzoTotale>94.50</PrezzoTotale>" : "<PrezzoTotale>100.00</PrezzoTotale>"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }
    FreeDetailRows();
}

TEST_F(FatturaPAGeneralDataWriterTest, ReferenceProgressAndDeliveryNoteTables)
{
    const QStringList caption = {"N. linea dett.", "N. documento", "Data", "Id. voce doc.", "Codice Comm.", "Codice CUP",
                                 "Codice CIG"};
    form.CheckBox_212 = true;
    // The first row is the caption and is skipped. A row with any cell filled gives a block, so
    // the one with just a CUP is written with an empty mandatory IdDocumento and an error. The
    // first wholly blank row ends the table, so the row after it is not read.
    form.StringGrid_212 = {caption,
                           {"1 3 x", "ORD-7", "02/03/2026", "", "", "", ""},
                           {"", "", "", "", "", "CUP123", ""},
                           {"", "", "", "", "", "", ""},
                           {"", "ignored", "", "", "", "", ""}};
    // With its box unticked a table is left out, even though it holds a filled row.
    form.CheckBox_216 = false;
    form.StringGrid_216 = {caption, {"", "FT-1", "", "", "", "", ""}};
    form.CheckBox_217 = true;
    // The blank row ends this table too, so phase 3 is not written.
    form.StringGrid_217 = {{"Riferimento Fase"}, {"1"}, {""}, {"3"}};
    form.CheckBox_218 = true;
    // Here an empty first cell is enough to end the table: the x in the date column gives neither
    // a block nor an error.
    form.StringGrid_218 = {{"Numero DdT", "Data DdT", "Numero Linea"}, {"DDT 5", "01/03/2026", "2"}, {"", "x", ""}};
    run();
    const QStringList expected = {
        "<DatiOrdineAcquisto>",
        "<RiferimentoNumeroLinea>1</RiferimentoNumeroLinea>",
        "<RiferimentoNumeroLinea>3</RiferimentoNumeroLinea>",
        "<RiferimentoNumeroLinea>x</RiferimentoNumeroLinea>",
        "<IdDocumento>ORD-7</IdDocumento>",
        "<Data>2026-03-02</Data>",
        "</DatiOrdineAcquisto>",
        "<DatiOrdineAcquisto>",
        "<IdDocumento></IdDocumento>",
        "<CodiceCUP>CUP123</CodiceCUP>",
        "</DatiOrdineAcquisto>",
        "<DatiSAL>",
        "<RiferimentoFase>1</RiferimentoFase>",
        "</DatiSAL>",
        "<DatiDDT>",
        "<NumeroDDT>DDT 5</NumeroDDT>",
        "<DataDDT>2026-03-01</DataDDT>",
        "<RiferimentoNumeroLinea>2</RiferimentoNumeroLinea>",
        "</DatiDDT>",
        "</DatiGenerali>",
    };
    // Compares everything after the general document data up to the end of the block, so an
    // unexpected extra block fails as well. The cell "1 3 x" is split at the blanks into three
    // elements, and the x is written although it is reported.
    EXPECT_EQ(general.mid(general.indexOf("</DatiGeneraliDocumento>") + 1), expected);
    EXPECT_EQ(errors, QStringList({"1 -> 2.1.2 - Il dato \"Riferimento Numero Linea\" nella tabella non è numerico (x)",
                                   "2 -> 2.1.2 - Dato obbligatorio -> IdDocumento"}));
}

TEST_F(FatturaPAGeneralDataWriterTest, TransportCarrierAndReturnAddress)
{
    form.CheckBox_219 = true;
    form.Ed_2192 = "Autocarro";
    form.Ed_2194 = "3";
    // A decimal comma is accepted and the weight comes out as 12.50.
    form.Ed_2197 = "12,5";
    form.Ed_2199d = "10/03/2026";
    form.Ed_2199o = "8";
    form.Ed_2199m = "30";
    run();
    const QStringList expected = {"<DatiTrasporto>",
                                  "<MezzoTrasporto>Autocarro</MezzoTrasporto>",
                                  "<NumeroColli>3</NumeroColli>",
                                  "<PesoLordo>12.50</PesoLordo>",
                                  "<DataOraRitiro>2026-03-10T08:30:00</DataOraRitiro>",
                                  "<DataInizioTrasporto></DataInizioTrasporto>",
                                  "</DatiTrasporto>",
                                  "</DatiGenerali>"};
    // Fields left empty give no element, apart from the mandatory start date, which is written
    // empty and reported.
    EXPECT_EQ(general.mid(general.indexOf("<DatiTrasporto>")), expected);
    EXPECT_EQ(errors, QStringList({"1 -> 2.1.9 - Dato obbligatorio -> DataInizioTrasporto"}));

    // Supplies the missing start date, so the second run can expect no errors at all.
    form.Ed_21910 = "11/03/2026";
    form.CheckBox_2191 = true;
    // An empty country is taken as IT and written back into the form, which is checked after the
    // run.
    form.Ed_ITV = "";
    form.Ed_PivaV = "03123450037";
    // Filled together with the company name on purpose: the carrier counts as a company, so this
    // field is emptied in the form and does not reach the file.
    form.Ed_NomeV = "Luigi";
    form.Ed_RagSocV = "Trasporti Srl";
    form.CheckBox_21912 = true;
    form.Ed_21911 = "EXW";
    form.Ed_219121 = "Via Roma 1";
    form.Ed_219123 = "20100";
    form.Ed_219124 = "Milano";
    run();
    const QStringList carrier = {"<DatiAnagraficiVettore>", "<IdFiscaleIVA>", "<IdPaese>IT</IdPaese>",
                                 "<IdCodice>03123450037</IdCodice>", "</IdFiscaleIVA>", "<Anagrafica>",
                                 "<Denominazione>Trasporti Srl</Denominazione>", "</Anagrafica>",
                                 "</DatiAnagraficiVettore>"};
    EXPECT_EQ(general.mid(general.indexOf("<DatiAnagraficiVettore>"), 9), carrier);
    EXPECT_TRUE(form.Ed_NomeV.isEmpty());
    EXPECT_EQ(form.Ed_ITV, "IT");
    EXPECT_TRUE(general.contains("<DataInizioTrasporto>2026-03-11</DataInizioTrasporto>"));
    const QStringList returnAddress = {"<TipoResa>EXW</TipoResa>", "<IndirizzoResa>", "<Indirizzo>Via Roma 1</Indirizzo>",
                                       "<CAP>20100</CAP>", "<Comune>Milano</Comune>", "<Nazione>IT</Nazione>",
                                       "</IndirizzoResa>"};
    EXPECT_EQ(general.mid(general.indexOf("<TipoResa>EXW</TipoResa>"), 7), returnAddress);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(FatturaPAGeneralDataWriterTest, ReasonsArt73ReverseChargeAndMainInvoiceByGeneration)
{
    // Blank rows are skipped here and do not end the table, unlike in the reference tables: the
    // third reason is still written, with its ampersand escaped.
    form.StringGrid_Causale = {{"Causale del documento"}, {"Prima riga"}, {""}, {"Terza & ultima"}};
    form.Ed_Causale = "Causale unica";
    form.CheckBox_Art73 = true;
    form.CheckBox_2110 = true;
    // Filled before the first run, which must leave it out; the element appears once the
    // generation changes to 0.
    form.Ed_2110 = "art. 17 c. 6 DPR 633/72";
    form.CheckBox_2111 = true;
    form.Ed_21111 = "45";
    form.Ed_21112 = "01/02/2026";
    run();
    EXPECT_EQ(general.filter("<Causale>"),
              QStringList({"<Causale>Prima riga</Causale>", "<Causale>Terza &amp; ultima</Causale>"}));
    EXPECT_TRUE(general.contains("<Art73>SI</Art73>"));
    EXPECT_TRUE(general.filter("NormaDiRiferimento").isEmpty());
    EXPECT_EQ(general.mid(general.indexOf("<FatturaPrincipale>"), 4),
              QStringList({"<FatturaPrincipale>", "<NumeroFatturaPrincipale>45</NumeroFatturaPrincipale>",
                           "<DataFatturaPrincipale>2026-02-01</DataFatturaPrincipale>", "</FatturaPrincipale>"}));

    // The older generation takes the single reason field in place of the table, so exactly one
    // Causale remains.
    FatturaPAFormatGeneration = 0;
    run();
    EXPECT_EQ(general.filter("<Causale>"), QStringList({"<Causale>Causale unica</Causale>"}));
    EXPECT_TRUE(general.contains("<NormaDiRiferimento>art. 17 c. 6 DPR 633/72</NormaDiRiferimento>"));
}

}  // namespace
}  // namespace zel
