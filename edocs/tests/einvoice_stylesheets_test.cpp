// The program's own stylesheets: laid down into the Help folder where missing, copied into the year
// folder from there, and turning invoices (written by the program, hand-made batches, simplified ones)
// and every exchange-system message into a readable page through the program's XML view.

#include "edocs/einvoice_stylesheets.h"

#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/xml_view_form.h"
#include "documents/document_records.h"
#include "edocs/einvoice_archive.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_writer.h"
#include "edocs/issued_einvoice_form.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "testsupport/modal_script.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace zel {
namespace {

// Every name the program and the viewer read a stylesheet by.
QStringList NamesRead()
{
    // The invoice names are asked for by version digit, so a renamed invoice stylesheet is
    // followed here by itself. The four _v1.0 notification names are spelled out: the viewer uses
    // these earlier names, while the loop below asks for the program's current ones.
    QStringList names = {InvoiceStylesheetName("0"), InvoiceStylesheetName("1"), InvoiceStylesheetName("2"),
                         "NS_v1.0.xsl", "MT_v1.0.xsl", "RC_v1.0.xsl", "MC_v1.0.xsl"};
    // Kinds run from 1 to 10 inclusive. A kind added above 10 needs this bound raised too, or its
    // stylesheet goes unchecked by the install test.
    for (int kind = 1; kind <= 10; ++kind)
        names << SdiNotificationStylesheet(kind);
    // Two kinds may share a stylesheet; a repeated name would only load the same file twice in the
    // install test.
    names.removeDuplicates();
    return names;
}

// The inherited fixture supplies the folder helpers (path, writeFile, readFile), the invoice form
// and the recorded dialogs. This class adds the two ways of getting page text: shownWith takes a
// full path and an explicit stylesheet, and shownInvoice takes a path relative to the test folder
// and lets the file's version choose.
class EInvoiceStylesheetsTest : public test::FatturaPAWriterTest {
protected:
    void TearDown() override
    {
        // A modal script can hold references to a test's locals, as the last test's does with page
        // and html. Clearing the runner here, before the inherited teardown, keeps such a script
        // from being called once those locals are gone.
        InstallModalFormRunner(nullptr);
        test::FatturaPAWriterTest::TearDown();
    }

    // The page as the view shows it: the transformation of the file by the stylesheet the program
    // picks for it, read back from the view's browser as text.
    QString shownWith(const QString& xml, const QString& stylesheet)
    {
        // A new view for each call, so neither HTMLOutput nor the browser text can be left over
        // from an earlier page. The last argument of Run is false here; the saved-page test passes
        // true and then finds the HTML copy on disk.
        TFormVsXml3 form;
        // These checks are EXPECT and not ASSERT because the function returns a value, and an
        // ASSERT can only be used where a plain return is allowed. After a failed Run the function
        // therefore goes on and returns whatever text the browser holds.
        EXPECT_TRUE(form.Run(xml, stylesheet, QString(), false));
        EXPECT_TRUE(form.HTMLOutput) << stylesheet.toStdString();
        // The failure message is cut to the first 200 characters, enough to tell an error text
        // from a page.
        EXPECT_TRUE(form.ResultText.contains("<html>")) << form.ResultText.left(200).toStdString();
        // The plain text has no tags or attributes, so the searches in the tests match what a
        // reader sees and not the markup around it.
        return form.Browser->toPlainText();
    }
    QString shownInvoice(const QString& relative)
    {
        // ContrVers1_1Xml reads the version out of the file, so the XML has to be written before
        // this is called. The same path then goes to the view, and the stylesheet is chosen for
        // exactly the document being shown.
        const QString xml = path(relative);
        return shownWith(xml, InvoiceStylesheetPath(ContrVers1_1Xml(xml)));
    }
};

TEST_F(EInvoiceStylesheetsTest, MissingStylesheetsAreLaidDownAndTheUsersAreKept)
{
    // The user's own stylesheet is in place before the first install, with content that can't be
    // mistaken for an installed one. If the install overwrote it, the readFile check below would
    // show it.
    writeFile("Help/fatturapa_v1.2.xsl", "<mio/>");
    // The expected number is taken from the program's own list, so adding a stylesheet to that
    // list doesn't break the test.
    const int files = int(EInvoiceStylesheetFiles().size());
    // The return value counts the files written, not the files present: with one name already
    // taken it is one less than the list's size.
    EXPECT_EQ(InstallEInvoiceStylesheets(), files - 1);
    EXPECT_EQ(readFile("Help/fatturapa_v1.2.xsl"), "<mio/>");
    // A second run finds every name in place and writes nothing, so the install can be repeated at
    // will.
    EXPECT_EQ(InstallEInvoiceStylesheets(), 0);

    // Every name read is there, a stylesheet whose page the view shows as HTML.
    QFile::remove(path("Help/fatturapa_v1.2.xsl"));
    // With the user's file removed, just that one name is missing, and the count is 1. This also
    // replaces the "<mio/>" content, which the loop below could not load as a stylesheet giving
    // HTML.
    EXPECT_EQ(InstallEInvoiceStylesheets(), 1);
    for (const QString& name : NamesRead()) {
        SCOPED_TRACE(name.toStdString());
        // ASSERT ends the test at the first missing file, since loading a stylesheet that isn't
        // there would only add a second, less clear failure.
        ASSERT_TRUE(fileExists("Help/" + name));
        TFormVsXml3 form;
        // Only the stylesheet is loaded, with no invoice: HTMLOutput already follows from the
        // stylesheet itself. The form is new for each name, so a true value can't come from the
        // name before.
        form.LoadStylesheet(path("Help/" + name));
        EXPECT_TRUE(form.HTMLOutput);
    }
    // Neither the installs nor the loads may raise a dialog. If one did, its text is printed with
    // the failure.
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('\n').toStdString();
}

TEST_F(EInvoiceStylesheetsTest, AHelpFolderThatCannotBeMadeWritesNothing)
{
    // A plain file already holds the name Help, so the folder can't be created. Unlike a folder
    // with its write permission removed, this also holds when the tests run under an account that
    // ignores permissions.
    writeFile("Help", "a file, not a folder");
    // The failure is reported as zero files written, and the file in the way must keep its
    // content.
    EXPECT_EQ(InstallEInvoiceStylesheets(), 0);
    EXPECT_EQ(readFile("Help"), "a file, not a folder");
}

TEST_F(EInvoiceStylesheetsTest, TheProgramsOwnInvoiceShowsPartiesRowsSummaryAndPayment)
{
    InstallEInvoiceStylesheets();
    // The articles archive and the detail rows are globals shared with the program. They are built
    // here for the writer and released again below, once the XML is on disk.
    ArticlesArchive = test::MakeVatArticlesArchive();
    // The table alternates a code line with its description line: 22 goes with the ordinary rate,
    // -13 with the N2.2 text. Lines end in CRLF.
    writeFile("TabIva.tab", "22\r\nAliquota ordinaria\r\n-13\r\nN2.2 non soggette art. 2\r\n");
    ArchiveRootFolder = path(QString());
    makeInvoiceFolders();
    // The row list is global too, and clearing it first makes the two rows appended below the
    // invoice's only rows.
    FreeDetailRows();
    const auto row = &test::SampleDetailRow;
    ARTC cement = row("Cemento Portland", 8, 125, 22);
    // The row is 8 pieces at 125, which is 1000, and the 10 percent discount brings it to 900. The
    // sand row adds 2 times 50, so the taxable sum is 1000, the figure put in the header below.
    cement.REC.SC1 = 10;
    AppendDetailRow(cement);
    AppendDetailRow(row("Sabbia lavata", 2, 50, 22));
    CurrentDocumentHeader.REC.ALQ_IVA = {22, 0, 0, 0};
    // The rates and the taxable totals are parallel four-slot arrays: slot 0 pairs rate 22 with
    // 1000, and the other slots stay at zero. The page must then show tax of 220,00 and a total of
    // 1.220,00. Changing a row means changing this total by hand as well.
    CurrentDocumentHeader.REC.TOTALI_IMP = {1000, 0, 0, 0};
    form.CheckBox_24 = true;
    form.Cb_TipoPag6 = 1;
    // The row starts with one empty string per column, so it can be filled by index. Columns that
    // aren't set below, such as 2 and 3, stay empty.
    QStringList payment(kPaymentTableColumns);
    payment[0] = "1";
    payment[1] = "MP05";
    payment[4] = "30/04/2026";
    // The due date and the amount are entered the way the form holds them, day first and without
    // decimals. The amount equals the document total, 1000 plus 220.
    payment[5] = "1220";
    payment[6] = "Banca Intesa";
    payment[7] = "IT60X0542811101000000123456";
    // The table is a caption row, the payment row and a blank row, so payment data starts at the
    // second row.
    form.StringGrid_242 = EInvoiceTable{PaymentTableCaptions(), payment, QStringList(kPaymentTableColumns)};
    writeXml("Fattura 12/A");
    // From here on the test works from the written file alone, so the rows and the archive can go
    // before the page is made. A failure further down then leaves no global rows behind for
    // another test.
    FreeDetailRows();
    FreeArchiveDescriptor(ArticlesArchive);
    const QString written = FatturaPAFileName(form);
    ASSERT_TRUE(QFile::exists(written));

    // The stylesheet is chosen by the version read from the written file, so this also checks that
    // the writer's version and the chosen stylesheet fit together.
    const QString page = shownWith(written, InvoiceStylesheetPath(ContrVers1_1Xml(written)));
    // The texts are spot checks on each part of the page. The ampersand must come back as a single
    // character after being escaped in the XML, codes such as TP02 and MP05 must carry their
    // wording, and amounts use a comma for decimals and points for thousands. EXPECT lets one run
    // report every missing text.
    for (const char* text :
         {"Ferramenta Rossi & Figli S.r.l.", "Partita IVA: IT02743280154", "Via Garibaldi 12", "20121 Milano (MI)",
          "Bianchi Costruzioni", "Partita IVA: IT00888120011", "Codice fiscale: 00888120011", "Corso Italia 5",
          "10121 Torino (TO)", "TD01 Fattura", "12/A", "15/03/2026", "Fornitura materiale edile", "Cemento Portland",
          "Sabbia lavata", "8,00", "125,00", "Riepilogo IVA", "1.000,00", "220,00", "1.220,00",
          "TP02 pagamento completo", "MP05 bonifico", "30/04/2026", "IBAN: IT60X0542811101000000123456"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

// Two bodies under any way of naming the root's namespace; the older versions go through their own
// stylesheet name.
TEST_F(EInvoiceStylesheetsTest, EveryBodyOfABatchIsShownWhateverThePrefix)
{
    InstallEInvoiceStylesheets();
    // The header is shared by both bodies. The seller has a company name, a separate house number
    // and a province, which the page must join into "Via Roma 3" and "40100 Bologna (BO)". The
    // buyer has instead a first name and surname in two elements, a tax code without a VAT number,
    // and no province.
    const QByteArray header =
        "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese>"
        "<IdCodice>01234567890</IdCodice></IdTrasmittente><ProgressivoInvio>00007</ProgressivoInvio>"
        "<CodiceDestinatario>ABC1234</CodiceDestinatario></DatiTrasmissione>"
        "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice>"
        "</IdFiscaleIVA><Anagrafica><Denominazione>Officine Verdi S.r.l.</Denominazione></Anagrafica>"
        "<RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede><Indirizzo>Via Roma</Indirizzo>"
        "<NumeroCivico>3</NumeroCivico><CAP>40100</CAP><Comune>Bologna</Comune><Provincia>BO</Provincia>"
        "<Nazione>IT</Nazione></Sede></CedentePrestatore>"
        "<CessionarioCommittente><DatiAnagrafici><CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale><Anagrafica>"
        "<Nome>Mario</Nome><Cognome>Rossi</Cognome></Anagrafica></DatiAnagrafici><Sede><Indirizzo>Piazza Duomo 1"
        "</Indirizzo><CAP>20121</CAP><Comune>Milano</Comune><Nazione>IT</Nazione></Sede></CessionarioCommittente>"
        "</FatturaElettronicaHeader>";
    // The first body fills the optional blocks: withholding, stamp duty, pension fund, carrier,
    // article code, discount and attachment. Its first line is 1000 times 0.125, which is 125,
    // less 10 percent, so 112.50, and 22 percent of that is the 24.75 in the summary. The second
    // line has no quantity and a zero rate, and therefore carries a Natura code. The document
    // total is stated in the file.
    const QByteArray first =
        "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento>"
        "<Divisa>EUR</Divisa><Data>2026-03-01</Data><Numero>FA-101</Numero>"
        "<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>20.00</ImportoRitenuta>"
        "<AliquotaRitenuta>20.00</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"
        "<DatiBollo><BolloVirtuale>SI</BolloVirtuale><ImportoBollo>2.00</ImportoBollo></DatiBollo>"
        "<DatiCassaPrevidenziale><TipoCassa>TC22</TipoCassa><AlCassa>4.00</AlCassa>"
        "<ImportoContributoCassa>4.00</ImportoContributoCassa><AliquotaIVA>22.00</AliquotaIVA>"
        "</DatiCassaPrevidenziale><ImportoTotaleDocumento>149.25</ImportoTotaleDocumento>"
        "<Causale>Fornitura di marzo</Causale></DatiGeneraliDocumento>"
        "<DatiTrasporto><DatiAnagraficiVettore><Anagrafica><Denominazione>Trasporti Celeri</Denominazione>"
        "</Anagrafica></DatiAnagraficiVettore><NumeroColli>3</NumeroColli></DatiTrasporto></DatiGenerali>"
        "<DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea><CodiceArticolo><CodiceTipo>EAN</CodiceTipo>"
        "<CodiceValore>8001234567890</CodiceValore></CodiceArticolo><Descrizione>Bulloni zincati</Descrizione>"
        "<Quantita>1000.00</Quantita><UnitaMisura>PZ</UnitaMisura><PrezzoUnitario>0.125</PrezzoUnitario>"
        "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00</Percentuale></ScontoMaggiorazione>"
        "<PrezzoTotale>112.50</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>"
        "<DettaglioLinee><NumeroLinea>2</NumeroLinea><Descrizione>Spedizione</Descrizione>"
        "<PrezzoUnitario>10.00</PrezzoUnitario><PrezzoTotale>10.00</PrezzoTotale><AliquotaIVA>0.00</AliquotaIVA>"
        "<Natura>N3.5</Natura></DettaglioLinee>"
        "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>112.50</ImponibileImporto>"
        "<Imposta>24.75</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo>"
        "<DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA><Natura>N3.5</Natura><ImponibileImporto>10.00"
        "</ImponibileImporto><Imposta>0.00</Imposta></DatiRiepilogo></DatiBeniServizi>"
        "<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento>"
        "<ModalitaPagamento>MP05</ModalitaPagamento><ImportoPagamento>149.25</ImportoPagamento>"
        "<IBAN>IT60X0542811101000000123456</IBAN></DettaglioPagamento></DatiPagamento>"
        "<Allegati><NomeAttachment>ordine.pdf</NomeAttachment><Attachment>JVBERi0xLjQK</Attachment></Allegati>"
        "</FatturaElettronicaBody>";
    // The second body is the bare counterpart: no document total, no Natura, no optional blocks.
    // The page must still say "Totale documento: 110,00 EUR", which is the 100.00 taxable plus the
    // 10.00 tax of its DatiRiepilogo.
    const QByteArray second =
        "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD04</TipoDocumento>"
        "<Divisa>EUR</Divisa><Data>2026-03-02</Data><Numero>NC-7</Numero></DatiGeneraliDocumento></DatiGenerali>"
        "<DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Reso merce</Descrizione>"
        "<Quantita>2.00</Quantita><PrezzoUnitario>50.00</PrezzoUnitario><PrezzoTotale>100.00</PrezzoTotale>"
        "<AliquotaIVA>10.00</AliquotaIVA></DettaglioLinee><DatiRiepilogo><AliquotaIVA>10.00</AliquotaIVA>"
        "<ImponibileImporto>100.00</ImponibileImporto><Imposta>10.00</Imposta></DatiRiepilogo></DatiBeniServizi>"
        "<DatiPagamento><CondizioniPagamento>TP01</CondizioniPagamento><DettaglioPagamento>"
        "<ModalitaPagamento>MP12</ModalitaPagamento><ImportoPagamento>110.00</ImportoPagamento>"
        "</DettaglioPagamento></DatiPagamento></FatturaElettronicaBody>";

    // One way of writing the root element. The opening and closing tags must use the same prefix,
    // or the assembled file isn't well-formed XML; stylesheet is the bare file name expected for
    // the version.
    struct Case {
        const char* name;
        const char* open;
        const char* close;
        const char* stylesheet;
    };
    // Just the root varies between the cases. In the prefixed ones the children carry no prefix
    // and so belong to no namespace, while the default namespace takes them in. An XSLT 1.0 path
    // with plain element names finds the former and misses the latter, so the stylesheets have to
    // cope with both. FPR12 and FPA12 must lead to the same stylesheet.
    const Case cases[] = {
        {"prefix p", "<p:FatturaElettronica versione=\"FPR12\" "
                     "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">",
         "</p:FatturaElettronica>", "fatturapa_v1.2.xsl"},
        {"another prefix", "<ns3:FatturaElettronica versione=\"FPA12\" "
                           "xmlns:ns3=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">",
         "</ns3:FatturaElettronica>", "fatturapa_v1.2.xsl"},
        // A default namespace puts every child in it as well.
        {"default namespace", "<FatturaElettronica versione=\"FPR12\" "
                              "xmlns=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">",
         "</FatturaElettronica>", "fatturapa_v1.2.xsl"},
        {"version 1.1", "<p:FatturaElettronica versione=\"1.1\" "
                        "xmlns:p=\"http://www.fatturapa.gov.it/sdi/fatturapa/v1.1\">",
         "</p:FatturaElettronica>", "fatturapa_v1.1.xsl"},
        {"version 1.0", "<p:FatturaElettronica versione=\"1.0\" "
                        "xmlns:p=\"http://www.fatturapa.gov.it/sdi/fatturapa/v1.0\">",
         "</p:FatturaElettronica>", "fatturapa_v1.0.xsl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases overwrite one and the same file name, so the version can only be told from the
        // content.
        writeFile("Dati/lotto.xml", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.open + "\n" + header +
                                        first + second + c.close + "\n");
        // The choice of stylesheet is checked apart from the page, since a page with the right
        // texts would not reveal that another version's stylesheet had made it.
        EXPECT_EQ(QFileInfo(InvoiceStylesheetPath(ContrVers1_1Xml(path("Dati/lotto.xml")))).fileName(), c.stylesheet);
        const QString page = shownInvoice("Dati/lotto.xml");
        for (const char* text :
             {"Officine Verdi S.r.l.", "Partita IVA: IT01234567890", "Regime fiscale: RF01", "Via Roma 3",
              "40100 Bologna (BO)", "Mario Rossi", "Codice fiscale: RSSMRA80A01H501U", "Documento 1 di 2",
              "Fattura n. FA-101 del 01/03/2026", "Fornitura di marzo", "8001234567890 (EAN)", "Bulloni zincati",
              "1.000,00", "0,125", "Sconto 10,00%", "112,50", "0,00% N3.5",
              "non imponibili - a seguito di dichiarazioni d'intento", "immediata", "Totale documento: 149,25 EUR",
              "RT01 ritenuta persone fisiche", "TC22 INPS", "Bollo virtuale: SI - importo 2,00",
              "Trasporti Celeri", "TP02 pagamento completo", "MP05 bonifico", "IT60X0542811101000000123456",
              "ordine.pdf", "Documento 2 di 2", "TD04 Nota di credito", "Nota di credito n. NC-7 del 02/03/2026",
              "Reso merce", "Totale documento: 110,00 EUR", "TP01 pagamento a rate", "MP12 RIBA"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
        // An attachment is listed by name, never poured into the page.
        EXPECT_FALSE(page.contains("JVBERi0xLjQK"));
    }
}

TEST_F(EInvoiceStylesheetsTest, ASimplifiedInvoiceShowsItsPartiesAndGoods)
{
    InstallEInvoiceStylesheets();
    // The simplified layout differs from the ordinary one: the seller's name and VAT number sit
    // directly under CedentePrestatore, the buyer's under their own two blocks, and each
    // DatiBeniServizi is itself one line of goods. The first line gives the tax amount without a
    // rate, the second a zero rate with a Natura code, so both forms of DatiIVA are covered.
    writeFile("Dati/semplificata.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<p:FatturaElettronicaSemplificata versione=\"FSM10\" "
              "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.0\">"
              "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese>"
              "<IdCodice>01234567890</IdCodice></IdTrasmittente><ProgressivoInvio>S1</ProgressivoInvio>"
              "<FormatoTrasmissione>FSM10</FormatoTrasmissione><CodiceDestinatario>0000000</CodiceDestinatario>"
              "</DatiTrasmissione><CedentePrestatore><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567890"
              "</IdCodice></IdFiscaleIVA><Denominazione>Bar Centrale</Denominazione><Sede><Indirizzo>Via Po 2"
              "</Indirizzo><CAP>10123</CAP><Comune>Torino</Comune><Provincia>TO</Provincia><Nazione>IT</Nazione>"
              "</Sede><RegimeFiscale>RF01</RegimeFiscale></CedentePrestatore><CessionarioCommittente>"
              "<IdentificativiFiscali><CodiceFiscale>VRDLGU70B02F205X</CodiceFiscale></IdentificativiFiscali>"
              "<AltriDatiIdentificativi><Nome>Luigi</Nome><Cognome>Verdi</Cognome></AltriDatiIdentificativi>"
              "</CessionarioCommittente></FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali>"
              "<DatiGeneraliDocumento><TipoDocumento>TD07</TipoDocumento><Divisa>EUR</Divisa><Data>2026-05-04"
              "</Data><Numero>S/15</Numero></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>"
              "<Descrizione>Servizio catering</Descrizione><Importo>244.00</Importo><DatiIVA><Imposta>44.00"
              "</Imposta></DatiIVA></DatiBeniServizi><DatiBeniServizi><Descrizione>Diritti esenti</Descrizione>"
              "<Importo>16.00</Importo><DatiIVA><Aliquota>0.00</Aliquota></DatiIVA><Natura>N4</Natura>"
              "</DatiBeniServizi></FatturaElettronicaBody></p:FatturaElettronicaSemplificata>\n");
    // The simplified invoice takes the same path as an ordinary one; its different root has to be
    // recognised along the way, which the page title below confirms.
    const QString page = shownInvoice("Dati/semplificata.xml");
    // The file states no total, so 260,00 has to be added up by the stylesheet: 244.00 plus 16.00.
    // The 44.00 of tax is already inside the first amount and must not be added again.
    for (const char* text :
         {"Fattura elettronica semplificata", "Bar Centrale", "Partita IVA: IT01234567890", "Via Po 2",
          "10123 Torino (TO)", "Luigi Verdi", "Codice fiscale: VRDLGU70B02F205X", "TD07 Fattura semplificata",
          "S/15", "04/05/2026", "Servizio catering", "244,00", "44,00", "Diritti esenti", "N4 esenti", "260,00"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

TEST_F(EInvoiceStylesheetsTest, EachNotificationShowsItsIdAndOutcome)
{
    InstallEInvoiceStylesheets();
    // One message with the texts its page must show. The file name matters, since the kind is
    // detected from it. For kinds up to 4 the first text in shown is also looked for under the
    // earlier stylesheet name, so it should be one that both pages carry, such as the title.
    struct Case {
        const char* file;
        const char* root;
        const char* content;
        QStringList shown;
    };
    // Where a receipt time has fractions and an offset, as in the first case, the page must show
    // the clock time as written: 10:20:30.000+01:00 becomes 10:20:30, with no conversion to
    // another zone. The outcome codes EN01, EC01 and EC02 must appear with their meaning beside
    // them.
    const Case cases[] = {
        {"IT01234567890_00001_NS_001.xml", "RicevutaScarto",
         "<IdentificativoSdI>1001</IdentificativoSdI><NomeFile>IT01234567890_00001.xml</NomeFile>"
         "<DataOraRicezione>2026-03-15T10:20:30.000+01:00</DataOraRicezione><ListaErrori><Errore>"
         "<Codice>00404</Codice><Descrizione>Fattura duplicata</Descrizione></Errore></ListaErrori>"
         "<MessageId>5001</MessageId>",
         {"Notifica di scarto", "1001", "IT01234567890_00001.xml", "15/03/2026 10:20:30",
          "Esito: file scartato dal Sistema di Interscambio", "00404", "Fattura duplicata", "5001"}},
        {"IT01234567890_00001_MT_001.xml", "MetadatiInvioFile",
         "<IdentificativoSdI>1002</IdentificativoSdI><NomeFile>IT01234567890_00001.xml</NomeFile>"
         "<CodiceDestinatario>ABC1234</CodiceDestinatario><Formato>FPR12</Formato>",
         {"File dei metadati", "1002", "ABC1234", "Esito: file ricevuto dal Sistema di Interscambio"}},
        {"IT01234567890_00001_RC_001.xml", "RicevutaConsegna",
         "<IdentificativoSdI>1003</IdentificativoSdI><NomeFile>IT01234567890_00001.xml</NomeFile>"
         "<DataOraRicezione>2026-03-15T10:20:30</DataOraRicezione><DataOraConsegna>2026-03-15T11:00:00"
         "</DataOraConsegna><Destinatario><Codice>ABC1234</Codice><Descrizione>Bianchi</Descrizione>"
         "</Destinatario>",
         {"Ricevuta di consegna", "1003", "15/03/2026 11:00:00", "Esito: fattura consegnata al destinatario",
          "Bianchi"}},
        {"IT01234567890_00001_MC_001.xml", "NotificaMancataConsegna",
         "<IdentificativoSdI>1004</IdentificativoSdI><NomeFile>IT01234567890_00001.xml</NomeFile>"
         "<Descrizione>Casella piena</Descrizione>",
         {"Notifica di mancata consegna", "1004", "Esito: fattura non recapitata al destinatario",
          "Casella piena"}},
        {"IT01234567890_00001_SE_001.xml", "ScartoEsitoCommittente",
         "<IdentificativoSdI>1005</IdentificativoSdI><RiferimentoFattura><NumeroFattura>12/A</NumeroFattura>"
         "<AnnoFattura>2026</AnnoFattura></RiferimentoFattura><Scarto>EN01</Scarto>",
         {"1005", "12/A", "Esito: EN01 - esito scartato: notifica non ammissibile"}},
        {"IT01234567890_00001_NE_001.xml", "NotificaEsito",
         "<IdentificativoSdI>1006</IdentificativoSdI><NomeFile>IT01234567890_00001.xml</NomeFile>"
         "<EsitoCommittente><IdentificativoSdI>1006</IdentificativoSdI><Esito>EC02</Esito>"
         "<Descrizione>Prezzi errati</Descrizione></EsitoCommittente>",
         {"Notifica di esito", "1006", "Esito: EC02 - fattura rifiutata dal committente", "Prezzi errati"}},
        {"IT01234567890_00001_EC_001.xml", "NotificaEsitoCommittente",
         "<IdentificativoSdI>1007</IdentificativoSdI><Esito>EC01</Esito>",
         {"Esito del committente", "1007", "Esito: EC01 - fattura accettata dal committente"}},
        {"IT01234567890_00001_DT_001.xml", "NotificaDecorrenzaTermini",
         "<IdentificativoSdI>1008</IdentificativoSdI><NomeFile>IT01234567890_00001.xml</NomeFile>",
         {"Notifica di decorrenza termini", "1008", "Esito: termini decorsi senza esito del committente"}},
        {"IT01234567890_00001_AT_001.xml", "AttestazioneTrasmissioneFattura",
         "<IdentificativoSdI>1009</IdentificativoSdI><NomeFile>IT01234567890_00001.xml</NomeFile>",
         {"1009", "Esito: fattura trasmessa, recapito impossibile"}},
    };
    // The prefixes are dealt out in turn over the nine cases, so each is used three times: the
    // first case gets ns2, the second types, the third none, the fourth ns2 again. Adding a case
    // in the middle shifts the prefixes of those after it.
    const char* const prefixes[] = {"ns2:", "types:", ""};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray prefix = prefixes[n++ % 3];
        // The declaration needs the prefix without its colon, so "ns2:" gives xmlns:ns2. With no
        // prefix the namespace becomes the default one and the child elements fall into it as
        // well.
        const QByteArray ns = prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix.chopped(1);
        writeFile(QStringLiteral("Dati/") + c.file,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + prefix + c.root + " " + ns +
                      "=\"http://www.fatturapa.gov.it/sdi/messaggi/v1.0\" versione=\"1.0\">" + c.content + "</" +
                      prefix + c.root + ">\n");
        // Only the bare file name is passed. The two letters before the final number, such as NS
        // or RC, are what differs in the names from one kind to the next.
        const int kind = DetectSdiNotificationKind(c.file);
        const QString page = shownWith(path(QStringLiteral("Dati/") + c.file), SdiNotificationStylesheetPath(kind));
        for (const QString& text : c.shown)
            EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
        // The viewer program reads the first kinds under their earlier names.
        if (kind <= 4) {
            // The earlier name is made from the current one, and both must produce a page for the
            // same message. A name without "_v1.1" would pass through replace unchanged and the
            // same stylesheet would be tried twice.
            const QString earlier = SdiNotificationStylesheet(kind).replace("_v1.1", "_v1.0");
            EXPECT_TRUE(shownWith(path(QStringLiteral("Dati/") + c.file), GetHelpFolderFile(earlier))
                            .contains(c.shown.first()));
        }
    }
}

// The copy of the page saved beside the invoice is read by a browser with the letters the view shows.
TEST_F(EInvoiceStylesheetsTest, TheSavedPageKeepsAccentedLettersAndTheEuroSign)
{
    InstallEInvoiceStylesheets();
    // The accented letters and the euro sign are written as plain UTF-8, not as entities, so they
    // must survive the parse, the transformation and the saving. The rest of the invoice is cut
    // down to what the page needs to show them.
    writeFile("Dati/caffe.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<p:FatturaElettronica versione=\"FPR12\" "
              "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\"><FatturaElettronicaHeader>"
              "<CedentePrestatore><DatiAnagrafici><Anagrafica><Denominazione>Torrefazione Nicolò</Denominazione>"
              "</Anagrafica></DatiAnagrafici></CedentePrestatore></FatturaElettronicaHeader><FatturaElettronicaBody>"
              "<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Numero>3</Numero>"
              "</DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea>"
              "<Descrizione>Caffè in grani, 5 € al kg</Descrizione><PrezzoTotale>5.00</PrezzoTotale>"
              "</DettaglioLinee></DatiBeniServizi></FatturaElettronicaBody></p:FatturaElettronica>\n");
    TFormVsXml3 view;
    // The stylesheet is named by version digit and not read from the file. The last argument asks
    // for the page to be saved, and the title "Fattura 3" becomes part of the saved name, so the
    // same title has to be given to BuildViewerHtmlName below.
    ASSERT_TRUE(view.Run(path("Dati/caffe.xml"), InvoiceStylesheetPath("2"), "Fattura 3", true));
    const QString saved = BuildViewerHtmlName(path("Dati/caffe.xml"), "Fattura 3");
    ASSERT_TRUE(QFile::exists(saved));
    // No encoding is passed, so the parser depends on what the page says about itself, as a
    // browser opening the file would. The options keep it off the network and silence its messages
    // about loose HTML. The path goes through encodeName because libxml2 takes an 8-bit file name.
    htmlDocPtr doc = htmlReadFile(QFile::encodeName(saved).constData(), nullptr,
                                  HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr);
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    // The content string was allocated by libxml2 and belongs to the caller, so it is released
    // with xmlFree. QString has already made its own copy, and the document is freed separately.
    xmlFree(content);
    xmlFreeDoc(doc);
    // "Quantità" doesn't occur in the invoice: it is a caption from the stylesheet, so the
    // stylesheet's own accented letters are tested along with those of the data.
    for (const char* shown : {"Torrefazione Nicolò", "Caffè in grani, 5 € al kg", "Quantità"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    EXPECT_TRUE(view.Browser->toPlainText().contains(QString::fromUtf8("Caffè in grani, 5 € al kg")));
}

// After the lay-down the year folder takes the stylesheets from the Help folder, and the issued
// e-invoice's form shows the invoice as a page instead of a missing-stylesheet error.
TEST_F(EInvoiceStylesheetsTest, TheIssuedInvoiceFormShowsThePage)
{
    // The order matters: the year folder is filled from Help, so the stylesheets have to be
    // installed before PrepareEInvoiceYearFolder runs.
    InstallEInvoiceStylesheets();
    // The folder is kept with its trailing slash, as other code forms paths by adding a file name
    // straight to it.
    XmlFolder = path("Xml/");
    QDir().mkpath(XmlFolder);
    // Kind and year are set before the folder is prepared; the year gives it the name Anno_2026
    // that the comparisons below rely on.
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2026;
    TodayYear = 2026;
    PrepareEInvoiceYearFolder();
    // A sample of current and earlier names is compared by content with the Help copies, so a file
    // that was created but left empty or altered would be noticed.
    for (const QString& name : {QString("fatturapa_v1.2.xsl"), QString("NS_v1.1.xsl"), QString("NS_v1.0.xsl"),
                                QString("RC_v1.0.xsl"), QString("AT_v1.1.xsl")})
        EXPECT_EQ(readFile("Xml/Anno_2026/" + name), readFile("Help/" + name)) << name.toStdString();

    writeXml("Fattura 12/A");
    const QString written = FatturaPAFileName(form);
    // The invoice is copied into the year folder under the name the form will be given, since the
    // form receives a bare file name and looks for it there.
    ASSERT_TRUE(QFile::copy(written, EInvoiceYearFolder + "/IT02743280154_00A1B.xml"));
    // Dialogs raised while preparing are dropped, so the check after the click concerns the button
    // alone.
    dialogs().Clear();
    QString page;
    bool html = false;
    // The view exists only while it is open, so its text and flag are copied out from inside the
    // script. The script stands in for the user, and its return value ends the form.
    test::ScriptModalForm<TFormVsXml3>([&](TFormVsXml3& view) {
        page = view.Browser->toPlainText();
        html = view.HTMLOutput;
        return 0;
    });
    CurrentDocumentHeader.REC.FatturaPaOk = true;
    TFormConXml record;
    record.Ed_FileXml->setText("IT02743280154_00A1B.xml");
    // The button's handler is called directly, without showing the form first. It returns after
    // the scripted view has closed, so page and html are filled by the next line.
    record.Button_VisXmlClick();
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('\n').toStdString();
    // The flag starts as false, so this also fails if the view was never opened at all.
    EXPECT_TRUE(html);
    EXPECT_TRUE(page.contains("Bianchi Costruzioni")) << page.toStdString();
    EXPECT_TRUE(page.contains("Fattura n. 12/A del 15/03/2026")) << page.toStdString();
}

}  // namespace
}  // namespace zel
