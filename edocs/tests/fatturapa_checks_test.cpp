// The exchange system's checks on a whole file: a correct invoice has no finding, and each fault
// gives the finding of its code.

#include "edocs/fatturapa_checks.h"

#include "edocs/einvoice_preparation.h"
#include "edocs/fatturapa_writer.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "testsupport/fatturapa_schema.h"

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace fatturapa_checks_test {
namespace {

// A correct invoice: two lines at 22% (one discounted), an exempt line, a pension fund at 22%.
const char kInvoice[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<p:FatturaElettronica versione="{VERSION}" xmlns:p="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2">
<FatturaElettronicaHeader>
<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice></IdTrasmittente>
<ProgressivoInvio>1</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione><CodiceDestinatario>{RECIPIENT}</CodiceDestinatario>{PEC}
</DatiTrasmissione>
<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice></IdFiscaleIVA>
<Anagrafica><Denominazione>Fornitore Spa</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>
<Sede><Indirizzo>Via Roma 1</Indirizzo><CAP>20100</CAP><Comune>Milano</Comune><Nazione>IT</Nazione></Sede></CedentePrestatore>
<CessionarioCommittente><DatiAnagrafici>{BUYERID}<Anagrafica><Denominazione>Cliente Srl</Denominazione></Anagrafica></DatiAnagrafici>
<Sede><Indirizzo>Corso Italia 5</Indirizzo><CAP>10121</CAP><Comune>Torino</Comune><Nazione>IT</Nazione></Sede></CessionarioCommittente>
</FatturaElettronicaHeader>
<FatturaElettronicaBody>
<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa><Data>2026-03-15</Data><Numero>{NUMBER}</Numero>
<DatiCassaPrevidenziale><TipoCassa>TC22</TipoCassa><AlCassa>4.00</AlCassa><ImportoContributoCassa>4.00</ImportoContributoCassa><AliquotaIVA>22.00</AliquotaIVA>{FUNDEXTRA}</DatiCassaPrevidenziale>
</DatiGeneraliDocumento>
<DatiDDT><NumeroDDT>5</NumeroDDT><DataDDT>{DDTDATE}</DataDDT></DatiDDT>
</DatiGenerali>
<DatiBeniServizi>
<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Tassello</Descrizione><Quantita>1200.00</Quantita><PrezzoUnitario>0.42</PrezzoUnitario>{DISCOUNT}<PrezzoTotale>{TOTAL1}</PrezzoTotale><AliquotaIVA>{RATE1}</AliquotaIVA>{LINEEXTRA}</DettaglioLinee>
<DettaglioLinee><NumeroLinea>2</NumeroLinea><Descrizione>Posa</Descrizione><PrezzoUnitario>59.00</PrezzoUnitario><PrezzoTotale>59.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>
<DettaglioLinee><NumeroLinea>3</NumeroLinea><Descrizione>Servizio</Descrizione><PrezzoUnitario>100.00</PrezzoUnitario><PrezzoTotale>100.00</PrezzoTotale><AliquotaIVA>0.00</AliquotaIVA><Natura>{NATURA}</Natura></DettaglioLinee>
<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA>{ROUNDING}<ImponibileImporto>{TAXABLE}</ImponibileImporto><Imposta>{TAX}</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo>
<DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA><Natura>{NATURA}</Natura><ImponibileImporto>100.00</ImponibileImporto><Imposta>0.00</Imposta><EsigibilitaIVA>{CHARGE}</EsigibilitaIVA><RiferimentoNormativo>Art. 7</RiferimentoNormativo></DatiRiepilogo>
{EXTRASUMMARY}</DatiBeniServizi>
</FatturaElettronicaBody>
</p:FatturaElettronica>
)";

using Pieces = std::vector<std::pair<QString, QString>>;

// 1200 x 0.42 - 12.5% = 441.00; 441 + 59 + 4 of the fund = 504.00 at 22%: 110.88.
const Pieces kCorrect = {
    {"{VERSION}", "FPR12"},
    {"{RECIPIENT}", "ABC1234"},
    {"{PEC}", ""},
    {"{BUYERID}", "<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice></IdFiscaleIVA>"},
    {"{NUMBER}", "12/A"},
    {"{FUNDEXTRA}", ""},
    {"{DDTDATE}", "2026-03-10"},
    {"{DISCOUNT}", "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>12.50</Percentuale></ScontoMaggiorazione>"},
    {"{TOTAL1}", "441.00"},
    {"{RATE1}", "22.00"},
    {"{LINEEXTRA}", ""},
    {"{NATURA}", "N2.1"},
    {"{ROUNDING}", ""},
    {"{TAXABLE}", "504.00"},
    {"{TAX}", "110.88"},
    {"{CHARGE}", "I"},
    {"{EXTRASUMMARY}", ""},
};

QByteArray Invoice(const Pieces& changes)
{
    QString text = QString::fromUtf8(kInvoice);
    for (const auto& [key, value] : changes)
        text.replace(key, value);
    for (const auto& [key, value] : kCorrect)
        text.replace(key, value);
    return text.toUtf8();
}

// Reduces the findings to their codes, in the order the check gives them, so that an empty list
// means no finding.
QStringList Codes(const QByteArray& xml)
{
    QStringList codes;
    for (const FatturaPACheckFinding& f : CheckFatturaPAFile(xml))
        codes << f.code;
    return codes;
}

// The base for the fault cases below: the unchanged invoice must satisfy the schema and give no
// finding, so that whatever a case reports comes from its own change.
TEST(FatturaPAChecksTest, ACorrectInvoiceHasNoFinding)
{
    EXPECT_TRUE(test::IsValidFatturaPA(Invoice({})));
    // The first taxable amount is 441 + 59 + 4 = 504.00. With a rounding of 0.40 it becomes
    // 504.40, and 22% of that is 110.968, rounded to 110.97.
    EXPECT_EQ(Codes(Invoice({})), QStringList());
    // The summary's Arrotondamento stands beside the lines.
    EXPECT_EQ(Codes(Invoice({{"{ROUNDING}", "<Arrotondamento>0.40</Arrotondamento>"}, {"{TAXABLE}", "504.40"},
                              {"{TAX}", "110.97"}})),
              QStringList());
}

// Each case changes as little of the correct invoice as it can and looks for the code of that
// fault among the findings.
TEST(FatturaPAChecksTest, EachFaultGivesItsCode)
{
    // Some of the numbers: for 00423 a discount of 0.05 per unit gives 1200 x 0.37 = 444.00
    // against the 441.00 written. For 00422 the tax is raised along with the taxable amount, 22%
    // of 505 = 111.10, so the tax still agrees with it. For 00421 the tax is two cents above
    // 110.88. For 00418 the delivery note of 20 March is later than the invoice of 15 March.
    const struct {
        const char* code;
        // Some cases need two changes. 00420 wants Natura N6.3 together with chargeability S, and
        // 00428 sets the version FPA12 while FormatoTrasmissione stays FPR12, with a six-character
        // recipient.
        Pieces changes;
    } cases[] = {
        // The discount as a per-unit amount rounded to the cent: the lines no longer add up.
        {"00423", {{"{DISCOUNT}", "<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>0.05</Importo></ScontoMaggiorazione>"}}},
        {"00422", {{"{TAXABLE}", "505.00"}, {"{TAX}", "111.10"}}},
        {"00421", {{"{TAX}", "110.90"}}},
        {"00419", {{"{RATE1}", "10.00"}, {"{TOTAL1}", "441.00"}}},
        {"00443", {{"{EXTRASUMMARY}", "<DatiRiepilogo><AliquotaIVA>4.00</AliquotaIVA><ImponibileImporto>0.00</ImponibileImporto>"
                                      "<Imposta>0.00</Imposta></DatiRiepilogo>"}}},
        {"00424", {{"{RATE1}", "0.22"}}},
        {"00400", {{"{RATE1}", "0.00"}}},
        {"00401", {{"{LINEEXTRA}", "<Natura>N2.1</Natura>"}}},
        {"00411", {{"{LINEEXTRA}", "<Ritenuta>SI</Ritenuta>"}}},
        {"00413", {{"{FUNDEXTRA}", ""}, {"<AliquotaIVA>22.00</AliquotaIVA></DatiCassa", "<AliquotaIVA>0.00</AliquotaIVA></DatiCassa"}}},
        {"00415", {{"{FUNDEXTRA}", "<Ritenuta>SI</Ritenuta>"}}},
        {"00417", {{"{BUYERID}", ""}}},
        {"00418", {{"{DDTDATE}", "2026-03-20"}}},
        {"00420", {{"{NATURA}", "N6.3"}, {"{CHARGE}", "S"}}},
        {"00425", {{"{NUMBER}", "A/B"}}},
        {"00426", {{"{PEC}", "<PECDestinatario>cliente@pec.it</PECDestinatario>"}}},
        {"00427", {{"{RECIPIENT}", "ABC123"}}},
        {"00428", {{"{VERSION}", "FPA12"}, {"{RECIPIENT}", "ABC123"}}},
        {"00430", {{"{EXTRASUMMARY}", "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><Natura>N4</Natura><ImponibileImporto>0.00"
                                      "</ImponibileImporto><Imposta>0.00</Imposta></DatiRiepilogo>"}}},
        {"00437", {{"{DISCOUNT}", "<ScontoMaggiorazione><Tipo>SC</Tipo></ScontoMaggiorazione>"}}},
        {"00444", {{"{EXTRASUMMARY}", "<DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA><Natura>N4</Natura><ImponibileImporto>0.00"
                                      "</ImponibileImporto><Imposta>0.00</Imposta><RiferimentoNormativo>Art. 10</RiferimentoNormativo>"
                                      "</DatiRiepilogo>"}}},
        {"00445", {{"{NATURA}", "N2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(Codes(Invoice(c.changes)).contains(QString::fromLatin1(c.code))) << Codes(Invoice(c.changes)).join(' ').toStdString();
    }
    // Text that is not XML cannot be examined rule by rule; it gives a single finding without a
    // code.
    EXPECT_EQ(Codes("<not xml"), QStringList{QString()});
}

// Adds nothing to the invoice fixture; it gives the tests that run the writer a suite of their
// own, apart from those that check a text.
class FatturaPACheckedRunTest : public test::FatturaPAInvoiceTest {};

// A finding of the checks joins the run's error list with its code, and the run is no success.
TEST_F(FatturaPACheckedRunTest, AFindingIsAnErrorOfTheRun)
{
    FreeDetailRows();
    AppendDetailRow(test::SampleDetailRow("Cemento", 2, 100, 22));
    // The totals are typed to agree with the row, 2 x 100 = 200 with 44 of tax and 244 in all, so
    // that the delivery note below is the only fault and the error count can be exactly 1.
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.ALQ_IVA = {22, 0, 0, 0};
    h.TOTALI_IMP = {200, 0, 0, 0};
    h.TOT_IMPONIBILE = 200;
    h.TOT_IMPOSTA = 44;
    h.TOT_FATTURA = 244;
    form.CheckBox_218 = true;
    form.StringGrid_218 = {{"N.", "Data", "Linee"}, {"45", "20/03/2026", "1"}};
    writeXml(QStringLiteral("Fattura 12/A"));
    EXPECT_EQ(state.errorCount, 1) << state.errorLines.join('\n').toStdString();
    EXPECT_TRUE(test::ErrorsOf(state).join('\n').contains(QStringLiteral("Codice 00418"))) << state.errorLines.join('\n').toStdString();
    EXPECT_FALSE(state.errorLines.join('\n').contains(QStringLiteral("Nessun errore riscontrato")));
}

// What the writer checks itself beside the file: every date a real day, wherever it was typed or read
// (the header, a delivery note named in a row's text, a due date, a pick-up time), and every text
// field's letters the file cannot carry named with the field. An impossible date is an error, so that
// the run is never called clean; letters written as blanks are a warning, and the file stays valid.
TEST_F(FatturaPACheckedRunTest, ImpossibleDatesAreErrorsAndLettersTheFileLacksAreNamed)
{
    // A case changes one thing in a correct invoice and names the message it must produce. The
    // flag separates the two outcomes: true for an error that fails the run, false for a warning
    // that leaves it successful.
    struct Case {
        const char* name;
        // The change receives the form and the header it is to alter. Detail rows are global, so a
        // case that needs other rows replaces them itself.
        std::function<void(EInvoiceFormData&, Rec_TestFatt2v&)> change;
        QString message;
        bool error;
    };
    const Case cases[] = {
        {"header date", [](EInvoiceFormData&, Rec_TestFatt2v& h) { h.DGG = 31, h.DMM = 2; },
         "2.1.1 - Data inesistente o errata -> Data (31/2/2026)", true},
        {"delivery note in a row's text",
         [](EInvoiceFormData& form, Rec_TestFatt2v&) {
             // The row whose text names the delivery note must be in place before
             // ExtractDdtAndNoteRows, which carries its number and date into the form. 31/02/2026
             // has the shape of a date but is no real day.
             FreeDetailRows();
             AppendDetailRow(test::SampleDetailRow("DDT N. 45 del 31/02/2026", 0, 0, 0));
             AppendDetailRow(test::SampleDetailRow("Cemento", 2, 100, 22));
             ExtractDdtAndNoteRows(form);
         },
         "2.1.8 - Data inesistente o errata -> DataDDT (31/02/2026)", true},
        {"due date",
         [](EInvoiceFormData& form, Rec_TestFatt2v&) {
             form.CheckBox_24 = true;
             // One caption row and one payment row of 22 cells each. Cells 1, 4 and 5 hold the
             // mode, the due date and the amount, so the date is the only thing wrong.
             form.StringGrid_242 = {QStringList(22), QStringList(22)};
             form.StringGrid_242[1][1] = "MP01";
             form.StringGrid_242[1][4] = "30/02/2026";
             form.StringGrid_242[1][5] = "244,00";
         },
         "2.4.2 - Data inesistente o errata -> DataScadenzaPagamento (30/02/2026)", true},
        {"pick-up time",
         [](EInvoiceFormData& form, Rec_TestFatt2v&) {
             form.CheckBox_219 = true;
             // The day is a real one and only the hour, 25, is impossible, so the message comes
             // from the check of the time.
             form.Ed_21910 = "15/03/2026";
             form.Ed_2199d = "15/03/2026";
             form.Ed_2199o = "25";
             form.Ed_2199m = "10";
         },
         "2.1.9 - Ora errata -> DataOraRitiro (25:10)", true},
        {"customer's name",
         [](EInvoiceFormData&, Rec_TestFatt2v& h) { h.DestFattNom1 = QString::fromUtf8("Ωmega Costruzioni"); },
         QString::fromUtf8("1.4.1.3 - Il dato Denominazione ha caratteri che la Fattura Elettronica non ammette, "
                           "scritti come spazi: Ω"),
         false},
        {"reason",
         [](EInvoiceFormData& form, Rec_TestFatt2v&) {
             // Row 0 is the caption, so the first reason is row 1. The whole last word is outside
             // the letters allowed and is named in full.
             form.StringGrid_Causale[1][0] = QString::fromUtf8("Fornitura per Москва");
         },
         QString::fromUtf8("2.1.1 - Il dato Causale ha caratteri che la Fattura Elettronica non ammette, scritti come "
                           "spazi: Москва"),
         false},
        {"carrier's name",
         [](EInvoiceFormData& form, Rec_TestFatt2v&) {
             // The carrier is a part of the transport data, so both boxes are needed for its name
             // to be written and checked.
             form.CheckBox_219 = true;
             form.Ed_21910 = "15/03/2026";
             form.CheckBox_2191 = true;
             form.Ed_ITV = "IT";
             form.Ed_PivaV = "00888120011";
             form.Ed_RagSocV = QString::fromUtf8("Trasporti 東京");
         },
         QString::fromUtf8("2.1.9.1.3 - Il dato Denominazione ha caratteri che la Fattura Elettronica non ammette, "
                           "scritti come spazi: 東京"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeDetailRows();
        AppendDetailRow(test::SampleDetailRow("Cemento", 2, 100, 22));
        // Puts back the date and the customer's name that an earlier case may have altered. It
        // comes before the totals are filled in, so that they are set on the fresh header.
        test::SetSampleInvoiceHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.ALQ_IVA = {22, 0, 0, 0};
        h.TOTALI_IMP = {200, 0, 0, 0};
        h.TOT_IMPONIBILE = 200;
        h.TOT_IMPOSTA = 44;
        h.TOT_FATTURA = 244;
        form = test::SampleFormData();
        // The change comes last, after rows, header and form are back to a correct invoice, so
        // that nothing overwrites it.
        c.change(form, h);
        dialogs().Clear();
        writeXml(QStringLiteral("Fattura 12/A"));
        // The complete list is read, because a warning has to be found in runs whose error count
        // is zero.
        const QString list = state.errorLines.join('\n');
        EXPECT_TRUE(list.contains(c.message)) << list.toStdString();
        // A warning must not raise the count. The message of success goes with the count: it is
        // present after a warning and absent after an error.
        EXPECT_EQ(state.errorCount > 0, c.error) << list.toStdString();
        EXPECT_EQ(list.contains("Nessun errore riscontrato"), !c.error);
        // Only with a warning must the file satisfy the schema, which shows that the blanks
        // written for the letters leave it valid.
        if (!c.error) {
            EXPECT_TRUE(test::IsValidFatturaPA(FatturaPAFileBytes(state)));
        }
    }
}

}  // namespace
}  // namespace fatturapa_checks_test
}  // namespace zel
