// The exchange system's checks on a whole file: a correct invoice has no finding, and each fault
// gives the finding of its code.

#include "edocs/fatturapa_checks.h"

#include "edocs/fatturapa_writer.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "testsupport/fatturapa_schema.h"

#include <gtest/gtest.h>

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

QStringList Codes(const QByteArray& xml)
{
    QStringList codes;
    for (const FatturaPACheckFinding& f : CheckFatturaPAFile(xml))
        codes << f.code;
    return codes;
}

TEST(FatturaPAChecksTest, ACorrectInvoiceHasNoFinding)
{
    EXPECT_TRUE(test::IsValidFatturaPA(Invoice({})));
    EXPECT_EQ(Codes(Invoice({})), QStringList());
    // The summary's Arrotondamento stands beside the lines.
    EXPECT_EQ(Codes(Invoice({{"{ROUNDING}", "<Arrotondamento>0.40</Arrotondamento>"}, {"{TAXABLE}", "504.40"},
                              {"{TAX}", "110.97"}})),
              QStringList());
}

TEST(FatturaPAChecksTest, EachFaultGivesItsCode)
{
    const struct {
        const char* code;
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
    EXPECT_EQ(Codes("<not xml"), QStringList{QString()});
}

class FatturaPACheckedRunTest : public test::FatturaPAInvoiceTest {};

// A finding of the checks joins the run's error list with its code, and the run is no success.
TEST_F(FatturaPACheckedRunTest, AFindingIsAnErrorOfTheRun)
{
    FreeDetailRows();
    AppendDetailRow(test::SampleDetailRow("Cemento", 2, 100, 22));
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

}  // namespace
}  // namespace fatturapa_checks_test
}  // namespace zel
