/*
 * Runs the FatturaPA writer on a sample invoice and compares the XML lines and messages it leaves
 * in state with those expected for the header and the general data. A test changes the form, the
 * current document header, the company data or a setting such as the format generation, has the
 * XML written, then reads the lines, the messages and the dialogs shown. These inputs are shared
 * and keep a change from one run to the next, and the writer also puts corrected values back into
 * the form. Cases that follow one another therefore set again the inputs they depend on, and the
 * dialogs are cleared where a later case counts them.
 */
#include "edocs/fatturapa_writer.h"

#include "core/company_sender_data.h"
#include "core/dates.h"
#include "documents/document_records.h"
#include "edocs/einvoice_preparation.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// The whole text of a simple invoice to a private customer: header and general data (the document
// has no rows).
const char kSampleInvoiceFpr12[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<?xml-stylesheet type="text/xsl" href="fatturapa_v1.2.xsl"?>
<p:FatturaElettronica versione="FPR12"
xmlns:ds="http://www.w3.org/2000/09/xmldsig#"
xmlns:p="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2"
xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
xsi:schemaLocation="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2 fatturaordinaria_v1.2.xsd ">
  <FatturaElettronicaHeader>
    <DatiTrasmissione>
      <IdTrasmittente>
        <IdPaese>IT</IdPaese>
        <IdCodice>02743280154</IdCodice>
      </IdTrasmittente>
      <ProgressivoInvio>00001</ProgressivoInvio>
      <FormatoTrasmissione>FPR12</FormatoTrasmissione>
      <CodiceDestinatario>ABC1234</CodiceDestinatario>
    </DatiTrasmissione>
    <CedentePrestatore>
      <DatiAnagrafici>
        <IdFiscaleIVA>
          <IdPaese>IT</IdPaese>
          <IdCodice>02743280154</IdCodice>
        </IdFiscaleIVA>
        <CodiceFiscale>02743280154</CodiceFiscale>
        <Anagrafica>
          <Denominazione>Ferramenta Rossi &amp; Figli S.r.l.</Denominazione>
        </Anagrafica>
        <RegimeFiscale>RF01</RegimeFiscale>
      </DatiAnagrafici>
      <Sede>
        <Indirizzo>Via Garibaldi</Indirizzo>
        <NumeroCivico>12</NumeroCivico>
        <CAP>20121</CAP>
        <Comune>Milano</Comune>
        <Provincia>MI</Provincia>
        <Nazione>IT</Nazione>
      </Sede>
    </CedentePrestatore>
    <CessionarioCommittente>
      <DatiAnagrafici>
        <IdFiscaleIVA>
          <IdPaese>IT</IdPaese>
          <IdCodice>00888120011</IdCodice>
        </IdFiscaleIVA>
        <CodiceFiscale>00888120011</CodiceFiscale>
        <Anagrafica>
          <Denominazione>Bianchi Costruzioni S.p.A.</Denominazione>
        </Anagrafica>
      </DatiAnagrafici>
      <Sede>
        <Indirizzo>Corso Italia 5</Indirizzo>
        <CAP>10121</CAP>
        <Comune>Torino</Comune>
        <Provincia>TO</Provincia>
        <Nazione>IT</Nazione>
      </Sede>
    </CessionarioCommittente>
  </FatturaElettronicaHeader>
  <FatturaElettronicaBody>
    <DatiGenerali>
      <DatiGeneraliDocumento>
        <TipoDocumento>TD01</TipoDocumento>
        <Divisa>EUR</Divisa>
        <Data>2026-03-15</Data>
        <Numero>12/A</Numero>
        <ImportoTotaleDocumento>1220.00</ImportoTotaleDocumento>
        <Causale>Fornitura materiale edile</Causale>
      </DatiGeneraliDocumento>
    </DatiGenerali>
    <DatiBeniServizi>
    </DatiBeniServizi>
  </FatturaElettronicaBody>
</p:FatturaElettronica>)";

// Adds a fixed caption and a short way to read the messages to the base fixture, which supplies
// the form, the state and the dialogs used below.
class FatturaPAHeaderWriterTest : public test::FatturaPAWriterTest {
protected:
    // May be called several times in one test: the checks after a second run expect its messages
    // from position 0 again, so nothing of the earlier run may remain in state.
    void run() { writeXml(caption); }

    // The messages without the caption in front of them. Tests read the first one with value(0),
    // which gives an empty string when the list is empty, so a run without messages can be
    // compared in the same way.
    QStringList errors() const { return test::ErrorsOf(state); }

    // The writer puts this text in the first error line, ahead of whatever it reports.
    const QString caption = QStringLiteral("Documento Elettronico in formato Xml -> Fattura 12/A");
};

// The one test that fixes the complete output, including indentation and order of elements; the
// others look for single lines and would not notice a moved block.
TEST_F(FatturaPAHeaderWriterTest, ASimpleInvoiceGivesTheExpectedLinesAndNoError)
{
    run();
    // The lines are joined without a final line break, so the expected text has to end right at
    // the closing root tag.
    EXPECT_EQ(state.xmlLines.join('\n'), QString::fromUtf8(kSampleInvoiceFpr12));
    // Even a run without errors leaves five lines: the caption, three empty ones and the closing
    // message.
    EXPECT_EQ(state.errorLines, QStringList({caption, "", "", "",
                                             "Nessun errore riscontrato nella creazione del formato elettronico del "
                                             "documento"}));
    EXPECT_EQ(state.errorCount, 0);
    EXPECT_TRUE(dialogs().shown().empty());
    // Codes 32 to 126 are the printable ASCII characters. A tab, a line break left inside a line
    // or an accented letter written as it is would fail here, whatever the encoding of the file.
    for (const QString& line : state.xmlLines) {
        for (const QChar c : line)
            EXPECT_TRUE(c.unicode() >= 32 && c.unicode() <= 126) << line.toStdString();
    }
}

// The kind of customer shows in the format only from generation 2 on, as FPA12 or FPR12;
// generations 0 and 1 have one name for the format and are tried with one kind of customer.
TEST_F(FatturaPAHeaderWriterTest, TheGenerationChoosesRootStylesheetNamespaceAndTransmissionFormat)
{
    struct Case {
        int generation;
        bool publicAdministration;
        QString rootLine, stylesheet, format, namespaceUri;
        bool schemaLocation;
    };
    const Case cases[] = {
        {0, true, "<p:FatturaElettronica versione=\"1.0\"", "fatturapa_v1.0.xsl", "SDI10",
         "http://www.fatturapa.gov.it/sdi/fatturapa/v1.0", false},
        {1, false, "<p:FatturaElettronica versione=\"1.1\"", "fatturapa_v1.1.xsl", "SDI11",
         "http://www.fatturapa.gov.it/sdi/fatturapa/v1.1", false},
        {2, true, "<p:FatturaElettronica versione=\"FPA12\"", "fatturapa_v1.2.xsl", "FPA12",
         "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2", true},
        {2, false, "<p:FatturaElettronica versione=\"FPR12\"", "fatturapa_v1.2.xsl", "FPR12",
         "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2", true},
    };
    // The first lines stand at fixed positions: 0 the declaration, 1 the stylesheet, 2 the root
    // tag, 3 to 5 the namespaces ds, p and xsi. The index checks below depend on this layout.
    for (const Case& c : cases) {
        FatturaPAFormatGeneration = c.generation;
        // Starting from a new sample form keeps the choice and the code of the previous case out
        // of this one.
        form = test::SampleFormData();
        form.RadioButton_UPA6 = c.publicAdministration;
        // The code has the length its customer needs, six characters for a public administration
        // and seven for a private one; a wrong length would add an error that has nothing to do
        // with this test.
        form.Ed_CodUf1 = c.publicAdministration ? "UFABCD" : "ABC1234";
        WriteFatturaPAXml(state, form, caption);
        QString rootNamespace;
        // Parsing also gives the namespace bound to the root element, so the prefix p is checked
        // as an XML reader resolves it and not just as text.
        EXPECT_TRUE(test::ParsesAsXml(state.xmlLines, &rootNamespace));
        EXPECT_EQ(rootNamespace, c.namespaceUri);
        EXPECT_EQ(state.xmlLines.at(1), "<?xml-stylesheet type=\"text/xsl\" href=\"" + c.stylesheet + "\"?>");
        EXPECT_EQ(state.xmlLines.at(2), c.rootLine);
        EXPECT_EQ(state.xmlLines.at(3), "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"");
        EXPECT_EQ(state.xmlLines.at(4), "xmlns:p=\"" + c.namespaceUri + "\"");
        EXPECT_EQ(state.xmlLines.at(6).startsWith("xsi:schemaLocation="), c.schemaLocation);
        EXPECT_EQ(state.xmlLines.at(5).endsWith('>'), !c.schemaLocation);
        EXPECT_TRUE(test::HasLine(state, "<FormatoTrasmissione>" + c.format + "</FormatoTrasmissione>"));
    }
}

// A wrong length is written as typed and reported, so the user can see which of the two was wrong,
// the code or the kind of customer. The last case is empty for a public administration, which has
// no reserved code to fall back on as a private customer has.
TEST_F(FatturaPAHeaderWriterTest, RecipientCodeLengthFollowsTheKindOfCustomer)
{
    struct Case {
        bool publicAdministration;
        QString code, line, error;
    };
    const Case cases[] = {
        // A code of the other length is never cut: the error says which choice it points to.
        {false, "ABC123", "<CodiceDestinatario>ABC123</CodiceDestinatario>",
         "1 -> 1.1.1 - Il Codice Destinatario \"ABC123\" ha 6 caratteri: la fattura verso privati vuole il Codice SdI "
         "di 7 caratteri (0000000 con la pec); un codice di 6 caratteri è il Codice Ufficio di una PA: scegliere "
         "\"Fattura verso PA\""},
        {true, "M5UXCR1", "<CodiceDestinatario>M5UXCR1</CodiceDestinatario>",
         "1 -> 1.1.1 - Il Codice Destinatario \"M5UXCR1\" ha 7 caratteri: la fattura verso PA vuole il Codice Ufficio "
         "di 6 caratteri; un codice di 7 caratteri è il Codice SdI di un privato: scegliere \"Fattura verso Privati "
         "B2B e B2C\""},
        {true, "", "<CodiceDestinatario></CodiceDestinatario>", "1 -> 1.1.1 - Dato obbligatorio -> CodiceDestinatario"},
    };
    for (const Case& c : cases) {
        form.RadioButton_UPA6 = c.publicAdministration;
        form.Ed_CodUf1 = c.code;
        // Without a certified mail address the code is the one thing that can be wrong here, which
        // the count of exactly one error needs.
        form.Ed_PecCl1.clear();
        // The header is set again because the next line empties a field of it. The fiscal code
        // stays, so the customer can still be identified and no second error appears.
        test::SetSampleInvoiceHeader();
        CurrentDocumentHeader.REC.PartitaIva.clear();  // no warning for a public administration
        run();
        EXPECT_TRUE(test::HasLine(state, c.line)) << c.code.toStdString();
        EXPECT_EQ(errors().value(0), c.error);
        EXPECT_EQ(state.errorCount, 1);
        // Stops the test here when no dialog was shown, since last() in the next check needs one.
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().last().request.text.contains("Vi sono degli errori nella creazione del documento in "
                                                           "formato Xml"));
        dialogs().Clear();
    }
}

// "Fattura verso Privati B2B e B2C" chosen by hand with the code left empty: the exchange system
// refuses an empty code, so 0000000 is written (beside the certified mail when there is one) and said.
TEST_F(FatturaPAHeaderWriterTest, APrivateInvoiceWithoutACodeGoesToTheReservedCodeAndSaysSo)
{
    struct Case {
        QString pec, warning;
        int pecLines;
    };
    const Case cases[] = {
        {"", "Attenzione! -> 1.1.1 - Codice SdI non indicato per la fattura verso privati: scritto 0000000 (il "
             "cliente la riceve nella sua area riservata)", 0},
        {"bianchi@pec.it", "Attenzione! -> 1.1.1 - Codice SdI non indicato per la fattura verso privati: scritto "
                           "0000000 con l'indirizzo pec bianchi@pec.it", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pec.toStdString());
        test::SetSampleInvoiceHeader();
        form.RadioButton_UPA6 = false;
        // Blanks count as no code at all: three spaces must lead to the same 0000000 as an empty
        // field.
        form.Ed_CodUf1 = "   ";
        form.Ed_PecCl1 = c.pec;
        run();
        EXPECT_TRUE(test::HasLine(state, "<FormatoTrasmissione>FPR12</FormatoTrasmissione>"));
        EXPECT_TRUE(test::HasLine(state, "<CodiceDestinatario>0000000</CodiceDestinatario>"));
        EXPECT_EQ(test::CountLinesStartingWith(state, "<PECDestinatario>"), c.pecLines);
        // The notice is among the messages but is not counted as an error: it starts with
        // "Attenzione!" and not with a number, and errorCount stays 0.
        EXPECT_EQ(errors().value(0), c.warning);
        EXPECT_EQ(state.errorCount, 0);
        EXPECT_TRUE(test::ParsesAsXml(state.xmlLines));
        dialogs().Clear();
    }
}

// Blanks are taken out wherever they stand, so " 1 2 A " becomes "12A". Another character that is
// not allowed, such as the hyphen in "12-A", is left in place and reported.
TEST_F(FatturaPAHeaderWriterTest, TheFileProgressiveLosesItsBlanksAndMayHoldOnlyLettersAndDigits)
{
    struct Case {
        QString typed, kept, error;
    };
    const Case cases[] = {
        {" 1 2 A ", "12A", ""},
        {"12-A", "12-A", "1 ->  - Il \"Progressivo File\" può contenere solo lettere e numeri (12-A)"},
        {"   ", "", "1 ->  - Manca il \"Progressivo File\""},
    };
    for (const Case& c : cases) {
        form.Ed_ProgrFile1 = c.typed;
        run();
        // The writer changes the form itself, so the user sees the progressive that was really
        // used.
        EXPECT_EQ(form.Ed_ProgrFile1, c.kept);
        EXPECT_EQ(errors().value(0), c.error.isEmpty() ? QString() : c.error);
        dialogs().Clear();
    }

    // The progressive is still empty from the last case, yet message 1 is about the recipient: a
    // party that was not found is reported ahead of the missing progressive.
    EInvoicePreparation.PartyNotFound = true;
    run();
    EXPECT_EQ(errors().value(0), "1 ->  - Destinatario documento \"Bianchi Costruzioni\" non trovato");
}

// Several runs on one form, in an order that matters: the country, the code and the customer kind
// set for one part stay until a later part changes them.
TEST_F(FatturaPAHeaderWriterTest, CustomerFiscalDataPostcodeAndCertifiedMail)
{
    // Neither VAT number nor fiscal code.
    CurrentDocumentHeader.REC.PartitaIva.clear();
    CurrentDocumentHeader.REC.CodiceFisc.clear();
    run();
    EXPECT_EQ(test::CountLinesStartingWith(state, "<IdFiscaleIVA>"), 1);  // the seller's only
    EXPECT_EQ(test::CountLinesStartingWith(state, "<CodiceFiscale>"), 1);
    // The complete list is compared, so the missing data must give this one message and no second
    // one for the empty elements.
    EXPECT_EQ(errors(), QStringList({"1 -> 1.2.2 - Codice 00417 - Almeno uno dei campi Partita IVA e Codice Fiscale "
                                     "del Cessionario deve essere valorizzato."}));
    dialogs().Clear();

    // A VAT number with its country prefix is written without it; a wrong Italian number is reported.
    test::SetSampleInvoiceHeader();
    CurrentDocumentHeader.REC.PartitaIva = "IT00888120011";
    // Five characters are fewer than the eleven a fiscal code needs. One bad value gives two
    // numbered messages, one for the length and one for the fiscal data, and the numbers run on
    // from 1 to 2.
    CurrentDocumentHeader.REC.CodiceFisc = "12345";
    run();
    EXPECT_TRUE(test::HasLine(state, "<IdCodice>00888120011</IdCodice>"));
    EXPECT_EQ(errors(), QStringList({"1 -> 1.4.1.1 - Dimensione minima errata -> CodiceFiscale (12345) [11...16]",
                                     "2 -> 1.4.1.1 - Dati Fiscali errati"}));
    dialogs().Clear();

    // A foreign customer keeps a postcode of five digits and writes "00000" for any other, or none;
    // an Italian one without postcode: an empty CAP.
    const std::pair<const char*, const char*> foreign[] = {
        {"", "00000"}, {"NW1 6XE", "00000"}, {"1010", "00000"}, {"75001", "75001"}};
    // "1010" has digits but four of them, so it becomes "00000" just like the letters of "NW1
    // 6XE"; "75001" has five and is kept.
    for (const auto& [postcode, written] : foreign) {
        test::SetSampleInvoiceHeader();
        CurrentDocumentHeader.REC.Cap = postcode;
        form.Ed_IT6 = "FR";
        CurrentDocumentHeader.REC.PartitaIva = "FR12345678901";
        CurrentDocumentHeader.REC.CodiceFisc.clear();
        run();
        // One postcode is the seller's, 20121, and one the customer's. The seller's differs from
        // the values tried, so the next check can match only the customer's line.
        EXPECT_EQ(test::CountLinesStartingWith(state, "<CAP>"), 2) << postcode;
        EXPECT_TRUE(test::HasLine(state, QStringLiteral("<CAP>%1</CAP>").arg(QLatin1String(written)))) << postcode;
        EXPECT_TRUE(test::HasLine(state, "<Nazione>FR</Nazione>"));
        EXPECT_TRUE(errors().value(0).isEmpty()) << errors().join('\n').toStdString();
    }
    // A blank country is taken as Italy and written back to the form as "IT". The rule of the
    // "00000" postcode then no longer applies, and the missing CAP becomes an error.
    form.Ed_IT6 = " ";
    test::SetSampleInvoiceHeader();
    CurrentDocumentHeader.REC.Cap.clear();
    run();
    EXPECT_EQ(form.Ed_IT6, "IT");
    EXPECT_TRUE(test::HasLine(state, "<CAP></CAP>"));
    EXPECT_EQ(errors().value(0), "1 -> 1.4.2 - Dato obbligatorio -> CAP");
    dialogs().Clear();

    // Certified mail: only for a private customer with the code "0000000", reported once without an
    // at sign; beside any other code the exchange system would refuse it.
    test::SetSampleInvoiceHeader();
    // The form still has the ordinary seven-character code of the sample, so the address is
    // neither written nor examined until the code becomes "0000000" below.
    form.Ed_PecCl1 = "bianchi.pec.it";
    run();
    EXPECT_EQ(test::CountLinesStartingWith(state, "<PECDestinatario>"), 0);
    form.Ed_CodUf1 = "0000000";
    run();
    EXPECT_TRUE(test::HasLine(state, "<PECDestinatario>bianchi.pec.it</PECDestinatario>"));
    EXPECT_EQ(errors(), QStringList({"1 -> 1.1.1 - Controllare l'indirizzo pec del cliente"}));
    form.RadioButton_UPA6 = true;
    form.Ed_CodUf1 = "UFABCD";
    // The customer now has a VAT number and a fiscal code of sixteen characters, which for a
    // public administration gives the advice to drop the VAT number. It is not an error, so the
    // closing message still says that none was found.
    CurrentDocumentHeader.REC.CodiceFisc = "RSSMRA80A01H501U";
    run();
    EXPECT_EQ(test::CountLinesStartingWith(state, "<PECDestinatario>"), 0);
    EXPECT_EQ(errors(), QStringList({"Attenzione! -> 1.4.1.1 - Gli Enti che non emettono Fattura non hanno la  Partita "
                                     "IVA.  E’ consigliabile cancellare la Partita IVA e lasciare solo il Codice "
                                     "Fiscale.",
                                     "", "Nessun errore riscontrato nella creazione del formato elettronico del "
                                     "documento"}));
}

// The first word is the surname and the rest is the name: "Verdi Giuseppe Maria" gives "Verdi" and
// "Giuseppe Maria". The second name line is split when it is filled, otherwise the first.
TEST_F(FatturaPAHeaderWriterTest, NaturalPersonCustomerIsSplitIntoSurnameAndName)
{
    form.CheckBox_Fis6 = true;
    CurrentDocumentHeader.REC.DestFattNom1 = "Studio tecnico";
    CurrentDocumentHeader.REC.DestFattNom2 = "Verdi Giuseppe Maria";
    run();
    EXPECT_TRUE(test::HasLine(state, "<Nome>Giuseppe Maria</Nome>"));
    EXPECT_TRUE(test::HasLine(state, "<Cognome>Verdi</Cognome>"));
    EXPECT_EQ(test::CountLinesStartingWith(state, "<Denominazione>"), 1);  // the seller's

    form.RadioButton_UPA6 = true;
    form.Ed_CodUf1 = "UFABCD";
    CurrentDocumentHeader.REC.DestFattNom2.clear();
    // Without the VAT number its own warning cannot come first, so value(0) is the one about the
    // natural person.
    CurrentDocumentHeader.REC.PartitaIva.clear();
    run();
    EXPECT_TRUE(test::HasLine(state, "<Cognome>Studio</Cognome>"));
    EXPECT_TRUE(test::HasLine(state, "<Nome>tecnico</Nome>"));
    EXPECT_EQ(errors().value(0), "Attenzione! -> 1.4.1.3 - Gli Enti di solito non sono persone fisiche.  Controllare "
                                 "la casella di spunta \"Persona Fisica\".");
}

// Fills the optional blocks in one go. Values that do not fit the chosen kind of person are
// emptied in the company data itself, not merely left out of the XML.
TEST_F(FatturaPAHeaderWriterTest, OptionalCompanyBlocksAndTheUnusedNamesAreEmptied)
{
    CompanySenderData.values["CedentePrestatore/Anagrafica/Nome"] = "Mario";
    CompanySenderData.values["ContattiTrasmittente/Telefono"] = "0212345";
    CompanySenderData.setFlag("IscrittaREA", true);
    CompanySenderData.values["IscrizioneREA/Ufficio"] = "MI";
    CompanySenderData.values["IscrizioneREA/NumeroREA"] = "123456";
    CompanySenderData.values["IscrizioneREA/CapitaleSociale"] = "10000";
    // The two indexes are choices in a list: 1 gives LN as liquidation state and 0 gives SU as
    // sole shareholder. Zero is thus a real choice for the shareholder and not a missing one.
    LiquidationStateIndex = 1;
    SoleShareholderIndex = 0;
    CompanySenderData.values["CedentePrestatore/Contatti/Telefono"] = "0298765";
    CompanySenderData.setFlag("RappresentanteFiscale", true);
    // As a natural person the representative is written with surname and name, so the company name
    // set below must disappear. The name is left out on purpose and causes the two messages
    // checked at the end.
    CompanySenderData.setFlag("RappresentantePersonaFisica", true);
    CompanySenderData.values["RappresentanteFiscale/IdFiscaleIVA/IdPaese"] = "IT";
    CompanySenderData.values["RappresentanteFiscale/IdFiscaleIVA/IdCodice"] = "03123450037";
    CompanySenderData.values["RappresentanteFiscale/Anagrafica/Denominazione"] = "Old name";
    CompanySenderData.values["RappresentanteFiscale/Anagrafica/Cognome"] = "Neri";
    form.CheckBox_151 = true;
    form.Ed_15112_Iva = "03123450037";
    form.Ed_15131_Den = "Servizi Fiscali Srl";
    // Choice 2 gives the code TZ; choice 0, tried at the end, writes no SoggettoEmittente element.
    form.RadioGroup_16 = 2;
    run();
    // Trimmed, so the checks do not depend on the depth at which a block stands; they do not check
    // the order either.
    const QStringList lines = test::TrimmedLines(state.xmlLines);
    for (const char* expected :
         {"<ContattiTrasmittente>", "<Telefono>0212345</Telefono>", "<IscrizioneREA>", "<Ufficio>MI</Ufficio>",
          "<CapitaleSociale>10000.00</CapitaleSociale>", "<SocioUnico>SU</SocioUnico>",
          "<StatoLiquidazione>LN</StatoLiquidazione>", "<Contatti>", "<RappresentanteFiscale>", "<Cognome>Neri</Cognome>",
          "<Nome></Nome>", "<TerzoIntermediarioOSoggettoEmittente>", "<Denominazione>Servizi Fiscali Srl</Denominazione>",
          "<SoggettoEmittente>TZ</SoggettoEmittente>"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(lines.count("<StabileOrganizzazione>"), 0);
    EXPECT_TRUE(CompanySenderData.value("CedentePrestatore/Anagrafica/Nome").isEmpty());
    EXPECT_TRUE(CompanySenderData.value("RappresentanteFiscale/Anagrafica/Denominazione").isEmpty());
    EXPECT_EQ(errors().value(0), "1 -> 1.3.1.3 - Inserire il Nome del Rappresentante fiscale in Italia del Cedente / "
                                 "Prestatore");
    EXPECT_EQ(errors().value(1), "2 -> 1.3.1.3 - Dato obbligatorio -> Nome");

    form.RadioGroup_16 = 0;
    run();
    EXPECT_EQ(test::CountLinesStartingWith(state, "<SoggettoEmittente>"), 0);
}

}  // namespace
}  // namespace zel
