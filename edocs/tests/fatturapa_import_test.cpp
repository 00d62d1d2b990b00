// A FatturaPA file read into the current document: the element tree and its paths, the exact
// numbers, the mapping of header, party, rows, payments and e-invoice data, the round trip of a
// file the writer made, and the party found in the local archive.

#include "edocs/fatturapa_import.h"

#include "archive/field_roles.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/einvoice_files.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_writer.h"
#include "edocs/tests/fatturapa_test_helpers.h"
#include "documents/document_parameters.h"
#include "testsupport/fatturapa_schema.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace zel {
namespace {

// A received invoice; the pieces in braces are replaced by the cases.
const char kInvoice[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<p:FatturaElettronica versione="FPR12" xmlns:p="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2">
<FatturaElettronicaHeader>
<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice></IdTrasmittente>
<ProgressivoInvio>00007</ProgressivoInvio>{FORMAT}<CodiceDestinatario>KRRH6B9</CodiceDestinatario>
</DatiTrasmissione>
<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>{SELLERVAT}</IdCodice></IdFiscaleIVA>
<Anagrafica>{SELLERNAME}</Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>
<Sede><Indirizzo>Via Roma 1</Indirizzo><CAP>20100</CAP><Comune>Milano</Comune><Provincia>MI</Provincia><Nazione>IT</Nazione></Sede>
</CedentePrestatore>
<CessionarioCommittente><DatiAnagrafici>{BUYERVAT}{BUYERCF}
<Anagrafica>{BUYERNAME}</Anagrafica></DatiAnagrafici>
<Sede><Indirizzo>Corso Italia 5</Indirizzo><CAP>10121</CAP><Comune>Torino</Comune><Provincia>TO</Provincia><Nazione>IT</Nazione></Sede>
</CessionarioCommittente>
</FatturaElettronicaHeader>
<FatturaElettronicaBody>
<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD24</TipoDocumento><Divisa>EUR</Divisa><Data>2026-03-15</Data>
<Numero>45/B</Numero>{HEADERDISCOUNT}<Causale>Prima</Causale><Causale>Seconda</Causale></DatiGeneraliDocumento>
{ORDERS}<DatiDDT><NumeroDDT>7</NumeroDDT><DataDDT>2026-03-10</DataDDT><RiferimentoNumeroLinea>1</RiferimentoNumeroLinea><RiferimentoNumeroLinea>2</RiferimentoNumeroLinea></DatiDDT>
<FatturaPrincipale><NumeroFatturaPrincipale>3</NumeroFatturaPrincipale><DataFatturaPrincipale>2026-01-31</DataFatturaPrincipale></FatturaPrincipale>
</DatiGenerali>
<DatiBeniServizi>
{LINES}
<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>10.00</ImponibileImporto><Imposta>2.20</Imposta><EsigibilitaIVA>S</EsigibilitaIVA></DatiRiepilogo>
</DatiBeniServizi>
<DatiPagamento><CondizioniPagamento>TP01</CondizioniPagamento>
<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>2026-04-30</DataScadenzaPagamento><ImportoPagamento>6.10</ImportoPagamento><IBAN>IT60X0542811101000000123456</IBAN></DettaglioPagamento>
<DettaglioPagamento><ModalitaPagamento>MP01</ModalitaPagamento><DataScadenzaPagamento>2026-05-31</DataScadenzaPagamento><ImportoPagamento>6.10</ImportoPagamento></DettaglioPagamento>
</DatiPagamento>
<Allegati><NomeAttachment>ordine.pdf</NomeAttachment><FormatoAttachment>PDF</FormatoAttachment><DescrizioneAttachment>Ordine</DescrizioneAttachment><Attachment>QUJD</Attachment></Allegati>
</FatturaElettronicaBody>
{SECONDBODY}
</p:FatturaElettronica>
)";

// One line in the schema's order: kind of supply, description, quantity, price, discounts, total,
// rate, Natura.
QString Line(const QString& description, const QString& quantity, const QString& price,
             const QString& rate = QStringLiteral("22.00"), const QString& kind = QString(),
             const QString& discounts = QString(), const QString& natura = QString())
{
    // An empty value leaves the whole element out instead of writing an empty one, so a case drops
    // Quantita, AliquotaIVA or Natura by passing an empty string. The value goes in unescaped: an
    // ampersand or angle bracket in it would become part of the XML.
    const auto element = [](const char* name, const QString& value) {
        return value.isEmpty() ? QString()
                               : u'<' + QLatin1String(name) + u'>' + value + QStringLiteral("</") + QLatin1String(name) + u'>';
    };
    // NumeroLinea is 1 for every line and PrezzoTotale is fixed at 0.00, so a case with several
    // lines repeats the number, and no expected quantity or price can come from the total. The
    // discounts arrive as finished elements from Discount() and are put in as they are, between
    // the price and the total.
    return QStringLiteral("<DettaglioLinee><NumeroLinea>1</NumeroLinea>") + element("TipoCessionePrestazione", kind) +
           element("Descrizione", description) + element("Quantita", quantity) + element("PrezzoUnitario", price) +
           discounts + QStringLiteral("<PrezzoTotale>0.00</PrezzoTotale>") + element("AliquotaIVA", rate) +
           element("Natura", natura) + QStringLiteral("</DettaglioLinee>");
}
// Builds one discount (SC) or surcharge (MG). The field names the element that carries the value,
// Percentuale or Importo, and %2 stands in both its opening and its closing tag. Several results
// can simply be joined, and their order is the order in which the import meets them.
QString Discount(const char* kind, const char* field, const char* value)
{
    return QStringLiteral("<ScontoMaggiorazione><Tipo>%1</Tipo><%2>%3</%2></ScontoMaggiorazione>")
        .arg(QLatin1String(kind), QLatin1String(field), QLatin1String(value));
}

// Holds the invoice as a template plus replaceable pieces, and the e-invoice data of the last
// import. A case changes pieces with set(), calls import(), then looks at its result in the global
// current document, in rows() and in data. Because header, rows and archives are globals, TearDown
// has to free what a case has put there.
class FatturaPAImportTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so that its folder exists for as
        // long as this class works with it.
        ProgramFolderTest::SetUp();
        XmlFolder = path(QStringLiteral("Xml/"));
        QDir().mkpath(XmlFolder);
        // Kind 1 makes the buyer of the file the party of the document; the supplier case of
        // EdgeCases uses 5 and gets the seller instead.
        CurrentDocumentKind = 1;
        // The default for every placeholder of kInvoice. set() can only change keys listed here,
        // so a new placeholder in the template needs an entry too, even an empty one; otherwise
        // its braces stay in the file as text.
        pieces = {{"{FORMAT}", "<FormatoTrasmissione>FPR12</FormatoTrasmissione>"},
                  {"{SELLERVAT}", "01234567890"},
                  {"{SELLERNAME}", "<Denominazione>Fornitore Spa</Denominazione>"},
                  {"{BUYERVAT}", "<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice></IdFiscaleIVA>"},
                  {"{BUYERCF}", "<CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale>"},
                  {"{BUYERNAME}", "<Denominazione>Cliente Srl</Denominazione>"},
                  {"{HEADERDISCOUNT}", ""},
                  {"{ORDERS}", ""},
                  {"{LINES}", Line("Vite", "2.00", "10.00")},
                  {"{SECONDBODY}", ""}};
    }
    // Replaces the text of one placeholder for the imports that follow. An unknown key changes
    // nothing and raises no error, so a misspelt one leaves the default invoice in place. The
    // value is raw XML, not escaped text.
    void set(const QString& key, const QString& value)
    {
        for (auto& piece : pieces)
            if (piece.first == key)
                piece.second = value;
    }
    void TearDown() override
    {
        // The rows and both archives are global and would otherwise still be there for the next
        // test. They are released before the base fixture ends.
        FreeDetailRows();
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(ArticlesArchive);
        ProgramFolderTest::TearDown();
    }

    // Fills the template anew on each call, so the pieces can be changed between two imports of
    // one test. They are replaced in list order: a piece whose text held a later placeholder would
    // have that one replaced as well.
    QString invoiceText() const
    {
        QString text = QString::fromUtf8(kInvoice);
        for (const auto& [key, value] : pieces)
            text.replace(key, value);
        return text;
    }
    // Writes the invoice as a received file and imports it.
    bool import(bool* newParty = nullptr, RecArchivio* archive = nullptr)
    {
        // The name matters as well as the content: the part after the underscore, 0A7Z3, is
        // expected later as the file's progressive in Ed_ProgrFile1. Every import of a test writes
        // to this same file.
        writeFile(QStringLiteral("IT01234567890_0A7Z3.xml"), invoiceText().toUtf8());
        // Two steps that depend on each other: loading fills the global tree, and the import then
        // works from that tree and takes no path. An EXPECT is used because ASSERT returns without
        // a value and cannot stand in a function that returns bool.
        EXPECT_TRUE(LoadInvoiceXmlTree(path(QStringLiteral("IT01234567890_0A7Z3.xml"))));
        bool created = false;
        const bool result = ImportFatturaPAFile(archive, created);
        if (newParty)
            *newParty = created;
        // Starts from empty form data, so that a field the new file doesn't fill can't show a
        // value of the import before. The data is read back from the packed string in the header,
        // which means the checks also cover the packing.
        data = EInvoiceFormData();
        UnpackDocumentEInvoiceData(CurrentDocumentHeader.REC.sFattutaPa, data);
        return result;
    }
    // Collects the linked rows in document order so that a case can use an index. The pointers
    // belong to the document's list, and an import puts new rows in place of the old ones: call
    // this again after each import and don't keep an earlier result.
    std::vector<const ARTC*> rows() const
    {
        std::vector<const ARTC*> list;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            list.push_back(r);
        return list;
    }

    // Pairs of placeholder, braces included, and the text that takes its place.
    std::vector<std::pair<QString, QString>> pieces;
    // The e-invoice data of the last import(), filled whether or not that import succeeded.
    EInvoiceFormData data;
};

TEST_F(FatturaPAImportTest, TheTreeAndItsPaths)
{
    writeFile(QStringLiteral("t.xml"), "<p:A xmlns:p=\"urn:x\" v=\"1\"><B> uno </B><B>due</B><C><D>x\ty</D></C></p:A>");
    ASSERT_TRUE(LoadInvoiceXmlTree(path(QStringLiteral("t.xml"))));
    const XmlTreeNode& root = ImportedInvoiceTree.Root;
    // The root is a node of the program's own with a fixed caption; the document element of the
    // file is its single child.
    EXPECT_EQ(root.text, "Inizio_Xml");
    ASSERT_EQ(root.children.size(), 1u);
    // The namespace prefix is gone from the name, and the attributes follow in brackets: v comes
    // first although the file has xmlns:p before it.
    EXPECT_EQ(root.children.front().text, "A (v=\"1\" xmlns:p=\"urn:x\")");
    // The blanks around the text are trimmed.
    EXPECT_EQ(root.children.front().children.front().text, "B=uno");
    // The count takes in the root itself: Inizio_Xml, A, two B, C and D make 6.
    EXPECT_EQ(CountXmlTreeNodes(root), 6);
    // A path names the elements from the document element down, and #n picks the nth of equal
    // name, counted from 1 and taken as 1 when left out. Blanks in the path don't matter. The
    // second argument comes back only when the path leads nowhere (B#3, or X in the middle); an
    // element without text of its own, such as A, gives an empty string. The tab inside D is
    // dropped, not turned into a blank.
    const std::pair<const char*, const char*> cases[] = {
        {"A,B", "uno"}, {"A,B#2", "due"}, {"A, B #2", "due"}, {"A,B#3", "-"}, {"A,C,D", "xy"}, {"A,X,D", "-"}, {"A", ""},
    };
    for (const auto& [p, expected] : cases)
        EXPECT_EQ(FindXmlTreeValue(p, "-"), expected) << p;
    EXPECT_FALSE(LoadInvoiceXmlTree(path(QStringLiteral("manca.xml"))));
}

TEST_F(FatturaPAImportTest, AValueJoinsItsTextPiecesAndEachPrefixKeepsItsName)
{
    writeFile(QStringLiteral("t.xml"),
              "<p:A xmlns:p=\"urn:x\" xmlns:q=\"urn:y\"><p:B>\r\n a<!-- nota --><![CDATA[b<]]>&amp;&#9;c\td \r\n</p:B>"
              "<q:B/><B>  </B><p:B>\xc3\xa8</p:B></p:A>");
    ASSERT_TRUE(LoadInvoiceXmlTree(path(QStringLiteral("t.xml"))));
    // The value is put together from the text around a comment, a CDATA section, an entity and a
    // character reference. Line ends, tabs (also the one written as &#9;) and outer blanks fall
    // away, which leaves ab, the angle bracket, the ampersand and cd.
    EXPECT_EQ(FindXmlTreeValue("A,B", "-"), "ab<&cd");
    // Elements are counted by name without prefix: p:B, q:B, B, p:B. The third holds only blanks
    // and gives an empty string, not the default, because it exists; the fourth is the accented
    // letter.
    EXPECT_EQ(FindXmlTreeValue("A,B#3", "-"), "");
    EXPECT_EQ(FindXmlTreeValue("A,B#4", "-"), QString::fromUtf8("\xc3\xa8"));

    XmlTreeNode root;
    // This reader keeps the prefixes that LoadInvoiceXmlTree removes, and fills a tree of the
    // caller instead of the global one.
    ASSERT_TRUE(ReadXmlElementTree(path(QStringLiteral("t.xml")), root));
    ASSERT_EQ(root.children.size(), 1u);
    QStringList captions;
    for (const XmlTreeNode& n : root.children.front().children)
        captions << n.text;
    // An element with no text, or only blanks, has a caption without the equals sign.
    EXPECT_EQ(captions, QStringList({"p:B=ab<&cd", "q:B", "B", QString::fromUtf8("p:B=\xc3\xa8")}));
}

// The text of an element takes in the internal entities it refers to, as an attribute does; a file
// declared ISO-8859-1 reads its euro sign; a prefix no namespace declares stays in the name.
TEST_F(FatturaPAImportTest, EntitiesTheLatinDeclarationAndAnUndeclaredPrefix)
{
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in strict ISO-8859-1, so
    // the declared encoding has to be read as its Windows relative. The entity e stands twice in
    // one text, once in an attribute and once as the only content of an element.
    writeFile(QStringLiteral("t.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE A [<!ENTITY e \"XX\">]>"
              "<A><B>a&e;b&e;</B><C v=\"1&e;2&amp;\">\x80</C><p:D/><B>&e;</B></A>");
    ASSERT_TRUE(LoadInvoiceXmlTree(path(QStringLiteral("t.xml"))));
    const XmlTreeNode& root = ImportedInvoiceTree.Root;
    ASSERT_EQ(root.children.size(), 1u);
    QStringList captions;
    for (const XmlTreeNode& n : root.children.front().children)
        captions << n.text;
    // The tree comes from LoadInvoiceXmlTree, which drops declared prefixes; p has no declaration
    // here and so remains in p:D.
    EXPECT_EQ(captions, QStringList({"B=aXXbXX", QString::fromUtf8("C=\u20ac (v=\"1XX2&\")"), "p:D", "B=XX"}));
}

TEST_F(FatturaPAImportTest, NumbersAndDatesOfTheFile)
{
    // A dot is the decimal sign and never groups thousands, so 1.000 is one, not a thousand; a
    // comma is taken as a decimal sign too. Empty text and text that is no number both give 0, so
    // a caller can't tell them from a real zero by the result.
    const std::pair<const char*, double> numbers[] = {
        {"12.34567891", 12.34567891}, {"-3.5", -3.5}, {"1.000", 1.0}, {"0.00000001", 1e-8},
        {"10,5", 10.5},               {"", 0},        {"abc", 0},      {"+7.25", 7.25},
        {" 42 ", 42},                 {"-0.10000000", -0.1},
    };
    for (const auto& [text, value] : numbers)
        EXPECT_DOUBLE_EQ(ParseFatturaPANumber(text), value) << text;
    // The ISO date turns into day/month/year with its leading zeros, and an empty date stays
    // empty.
    EXPECT_EQ(FatturaPADateToText("2026-03-05"), "05/03/2026");
    EXPECT_EQ(FatturaPADateToText(""), "");
}

TEST_F(FatturaPAImportTest, ASalesInvoiceTakenOver)
{
    ASSERT_TRUE(import());
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The document is a sale, so name, tax codes and town are those of the CessionarioCommittente
    // and not of the Fornitore.
    EXPECT_EQ(h.DestFattNom1, "Cliente Srl");
    EXPECT_EQ(h.PartitaIva, "09876543210");
    EXPECT_EQ(h.CodiceFisc, "RSSMRA80A01H501U");
    EXPECT_EQ(h.DestFattCit, "Torino");
    EXPECT_EQ(QList<int>({h.DGG, h.DMM, h.DAA}), QList<int>({15, 3, 2026}));
    EXPECT_EQ(h.ALFN_FATT2, "45/B");
    EXPECT_EQ(h.COPASC9, 400);
    // Kept with a decimal comma, as the document's own instalments are shown and kept, and read
    // back as 6,10 whatever the thousands separator set.
    EXPECT_EQ(h.sScadDoc, "2|30/04/2026|6,10|31/05/2026|6,10|");
    // ParseNumberOrZero depends on a global setting, so each mode is set in turn and the old one
    // put back within the same pass. Section 2 is the first amount: section 0 is the number of
    // instalments, 1 the first date, and then dates and amounts alternate.
    for (const int separator : {0, 1, 2}) {
        const int kept = std::exchange(ThousandsSeparatorMode, separator);
        EXPECT_DOUBLE_EQ(ParseNumberOrZero(h.sScadDoc.section(u'|', 2, 2), DueDateAmountFormatCode), 6.10) << separator;
        ThousandsSeparatorMode = kept;
    }
    EXPECT_TRUE(h.FatturaPaOk);
    // The summary of the fixture has EsigibilitaIVA S, the FatturaPA code for split payment.
    EXPECT_TRUE(h.SplitPaymentOk);
    EXPECT_FALSE(h.NotaCreditoOk);
    // The transmission format is FPR12, for private parties; EdgeCases shows that leaving the
    // format out turns this choice on.
    EXPECT_FALSE(data.RadioButton_UPA6);
    // Taken from the file name, whereas the next value, 00007, is the ProgressivoInvio inside the
    // file.
    EXPECT_EQ(data.Ed_ProgrFile1, "0A7Z3");
    EXPECT_EQ(data.Ed_NumInvio1, "00007");
    EXPECT_EQ(data.Ed_CodUf1, "KRRH6B9");
    // The form keeps the position in the list of choices, so the item is looked up and only its
    // four-character code compared.
    EXPECT_EQ(ChoiceItem(DocumentTypeChoices(), data.Cb_TipDoc4).left(4), "TD24");
    EXPECT_EQ(data.Ed_Causale, "Prima");
    // The first Causale goes to the single field, the second to row 2 of the table, whose row 0 is
    // for the captions.
    EXPECT_EQ(EInvoiceTableCell(data.StringGrid_Causale, 2, 0), "Seconda");
    EXPECT_TRUE(data.CheckBox_218);
    // The two RiferimentoNumeroLinea of the one DDT end up in a single cell, separated by a blank.
    EXPECT_EQ(data.StringGrid_218.at(1), QStringList({"7", "10/03/2026", "1 2"}));
    EXPECT_TRUE(data.CheckBox_2111);
    EXPECT_EQ(data.Ed_21112, "31/01/2026");
    EXPECT_TRUE(data.CheckBox_24);
    EXPECT_EQ(EInvoiceTableCell(data.StringGrid_242, 1, 1), "MP05");
    EXPECT_EQ(EInvoiceTableCell(data.StringGrid_242, 1, 7), "IT60X0542811101000000123456");
    EXPECT_EQ(EInvoiceTableCell(data.StringGrid_242, 2, 1), "MP01");
    EXPECT_TRUE(data.CheckBox_25);
    // The compression is missing in the file and its cell stays empty; the last cell is empty as
    // well, so the content of the attachment isn't shown in the table.
    EXPECT_EQ(data.StringGrid_25.at(1), QStringList({"ordine.pdf", "", "PDF", "Ordine", ""}));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows().front()->REC.DSCR, "Vite");
    EXPECT_DOUBLE_EQ(rows().front()->REC.QTA1, 2);
    EXPECT_DOUBLE_EQ(rows().front()->REC.PRZ, 10);
    EXPECT_DOUBLE_EQ(rows().front()->REC.IVA3, 22);

    // Prices with VAT: the row's price takes its rate, a discount amount still counts on the net one.
    SalesPricesIncludeVat = true;
    set("{LINES}", Line("Vite", "1.00", "10.00", "22.00", "", Discount("SC", "Importo", "1.00")));
    ASSERT_TRUE(import());
    // 10.00 net at 22% is 10 x 1.22 = 12.2.
    EXPECT_DOUBLE_EQ(rows().front()->REC.PRZ, 12.2);
    // The discount of 1.00 is measured against the net 10.00, which makes 10%; against 12.2 it
    // would come out near 8.2%.
    EXPECT_DOUBLE_EQ(rows().front()->REC.SC1, 10);
}

TEST_F(FatturaPAImportTest, EdgeCases)
{
    // Joins numbered blocks, counted from 1, so that the number in a block equals the table row
    // where it is expected.
    const auto repeat = [](int count, const std::function<QString(int)>& block) {
        QString text;
        for (int i = 1; i <= count; ++i)
            text += block(i);
        return text;
    };
    const auto order = [](int i) {
        return QStringLiteral("<DatiOrdineAcquisto><IdDocumento>O%1</IdDocumento></DatiOrdineAcquisto>").arg(i);
    };
    // One variation of the default invoice: the document kind, the pieces that differ, and the
    // checks to run on header, rows and form data after the import.
    struct Case {
        const char* name;
        int kind;
        std::vector<std::pair<QString, QString>> changes;
        std::function<void(const Rec_TestFatt2v&, const std::vector<const ARTC*>&, const EInvoiceFormData&)> check;
    };
    using Rows = std::vector<const ARTC*>;
    const Case cases[] = {
        {"natural person customer", 1, {{"{BUYERNAME}", "<Nome>BETA</Nome><Cognome>ALFA</Cognome>"}},
         [](const Rec_TestFatt2v& h, const Rows&, const EInvoiceFormData& d) {
             // Surname and first name share one field, surname first. A blank is enough between
             // them while the surname is one word; the next case, DE ALFA, needs a dash to show
             // where it ends.
             EXPECT_EQ(h.DestFattNom1, "ALFA BETA");
             EXPECT_EQ(h.DestFattNom2, "");
             EXPECT_TRUE(d.CheckBox_Fis6);
         }},
        {"surname with a blank", 1, {{"{BUYERNAME}", "<Nome>BETA</Nome><Cognome>DE ALFA</Cognome>"}},
         [](const Rec_TestFatt2v& h, const Rows&, const EInvoiceFormData&) { EXPECT_EQ(h.DestFattNom1, "DE ALFA - BETA"); }},
        {"the same person as supplier", 5, {{"{SELLERNAME}", "<Nome>BETA</Nome><Cognome>DE ALFA</Cognome>"}},
         [](const Rec_TestFatt2v& h, const Rows&, const EInvoiceFormData&) {
             // For a supplier the two parts of the name go to separate fields, so no dash is
             // needed, and VAT number and town are the seller's.
             EXPECT_EQ(h.DestFattNom1, "DE ALFA");
             EXPECT_EQ(h.DestFattNom2, "BETA");
             EXPECT_EQ(h.PartitaIva, "01234567890");
             EXPECT_EQ(h.DestFattCit, "Milano");
         }},
        {"free goods", 1, {{"{LINES}", Line("Campione", "3.00", "0.00", "22.00", "SC")}},
         [](const Rec_TestFatt2v&, const Rows& r, const EInvoiceFormData&) {
             // The kind of supply SC has no place of its own in the row here and shows as a word
             // added to the description.
             EXPECT_EQ(r.at(0)->REC.DSCR, "Campione OMAGGIO");
             EXPECT_DOUBLE_EQ(r.at(0)->REC.QTA1, 3);
         }},
        {"Natura of exempt lines",
         1,
         {{"{LINES}", Line("Esente", "", "10.00", "0.00", "", "", "N4") + Line("Reverse", "1.00", "5.00", "0.00", "", "", "N6.3") +
                          Line("Nota", "", "", "0.00", "", "", "N4")}},
         [](const Rec_TestFatt2v&, const Rows& r, const EInvoiceFormData&) {
             ASSERT_EQ(r.size(), 3u);
             // An exempt line keeps its Natura as a negative rate: N4 becomes -14 and N6.3 becomes
             // -16, without a trace of the subdivision .3.
             EXPECT_DOUBLE_EQ(r.at(0)->REC.IVA3, -14);
             EXPECT_DOUBLE_EQ(r.at(0)->REC.QTA1, 1);  // priced without quantity
             EXPECT_DOUBLE_EQ(r.at(1)->REC.IVA3, -16);
             // The last line carries N4 too, but neither quantity nor price, and as a mere note it
             // gets rate 0.
             EXPECT_DOUBLE_EQ(r.at(2)->REC.IVA3, 0);
         }},
        {"two bodies: the first only", 1,
         {{"{SECONDBODY}", "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><Numero>99</Numero>"
                           "</DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>" +
                               Line("Altro", "1.00", "1.00") + "</DatiBeniServizi></FatturaElettronicaBody>"}},
         [](const Rec_TestFatt2v& h, const Rows& r, const EInvoiceFormData&) {
             // The second body has number 99 and a row of its own; neither may replace or join
             // what the first one gave.
             EXPECT_EQ(h.ALFN_FATT2, "45/B");
             ASSERT_EQ(r.size(), 1u);
             EXPECT_EQ(r.at(0)->REC.DSCR, "Vite");
         }},
        {"at most 100 order blocks", 1, {{"{ORDERS}", repeat(101, order)}},
         [](const Rec_TestFatt2v&, const Rows&, const EInvoiceFormData& d) {
             // 101 blocks are offered. Row 0 holds the captions, so block 100 is in row 100, and
             // row 101 must be empty.
             EXPECT_TRUE(d.CheckBox_212);
             EXPECT_EQ(EInvoiceTableCell(d.StringGrid_212, 100, 1), "O100");
             EXPECT_EQ(EInvoiceTableCell(d.StringGrid_212, 101, 1), "");
         }},
        {"a gap ends the blocks", 1,
         {{"{ORDERS}", order(1) + "<DatiOrdineAcquisto><Data>2026-01-01</Data></DatiOrdineAcquisto>" + order(3)}},
         [](const Rec_TestFatt2v&, const Rows&, const EInvoiceFormData& d) {
             // The second block has a date but no IdDocumento, and that ends the reading: O3 is
             // neither taken over nor moved up to row 2.
             EXPECT_EQ(EInvoiceTableCell(d.StringGrid_212, 1, 1), "O1");
             EXPECT_EQ(EInvoiceTableCell(d.StringGrid_212, 2, 1), "");
         }},
        {"no transmission format: public administration", 1, {{"{FORMAT}", ""}},
         [](const Rec_TestFatt2v&, const Rows&, const EInvoiceFormData& d) { EXPECT_TRUE(d.RadioButton_UPA6); }},
        {"a discount amount as a percentage of the price", 1,
         {{"{LINES}", Line("Vite", "1.00", "10.00", "22.00", "", Discount("SC", "Importo", "2.00"))}},
         [](const Rec_TestFatt2v&, const Rows& r, const EInvoiceFormData&) { EXPECT_DOUBLE_EQ(r.at(0)->REC.SC1, 20); }},
        {"surcharges are negative, three discounts", 1,
         {{"{LINES}", Line("Vite", "1.00", "10.00", "22.00", "",
                           Discount("MG", "Percentuale", "5.00") + Discount("SC", "Percentuale", "5.40") +
                               Discount("SC", "Percentuale", "2.60"))},
          {"{HEADERDISCOUNT}", Discount("MG", "Percentuale", "3.00")}},
         // The second and third are whole percentages in the document: with decimals the three are
         // kept as one discount of the same amount, and named.
         [](const Rec_TestFatt2v& h, const Rows& r, const EInvoiceFormData&) {
             // The factors are multiplied, not the percentages added: 1.05 x 0.946 x 0.974 =
             // 0.9674742, which is a discount of 3.25258%. A surcharge enters as a factor above 1.
             EXPECT_DOUBLE_EQ(r.at(0)->REC.SC1, (1 - 1.05 * (1 - 0.054) * (1 - 0.026)) * 100);
             EXPECT_EQ(r.at(0)->REC.SC2, 0);
             EXPECT_EQ(r.at(0)->REC.SC_3, 0);
             EXPECT_DOUBLE_EQ(h.ScontoPerc1, -3);
             // The replacement is reported with the row number, the original three values and the
             // resulting percentage, so the user can see what was merged.
             EXPECT_EQ(LastFatturaPAImportNotes,
                       QStringList({"Riga 1, ScontoMaggiorazione (MG 5.00%, SC 5.40%, SC 2.60%): il documento li "
                                    "tiene come uno sconto del 3.25258%, che dà lo stesso importo"}));
         }},
        {"surcharges are negative, three whole discounts", 1,
         {{"{LINES}", Line("Vite", "1.00", "10.00", "22.00", "",
                           Discount("MG", "Percentuale", "5.00") + Discount("SC", "Percentuale", "5.00") +
                               Discount("SC", "Percentuale", "3.00"))}},
         [](const Rec_TestFatt2v&, const Rows& r, const EInvoiceFormData&) {
             // With whole second and third percentages each discount keeps its own field, the
             // surcharge as -5.
             EXPECT_DOUBLE_EQ(r.at(0)->REC.SC1, -5);
             EXPECT_EQ(r.at(0)->REC.SC2, 5);
             EXPECT_EQ(r.at(0)->REC.SC_3, 3);
             // Nothing was merged, so there is nothing to report. The case before left a note,
             // which shows that every import starts with an empty list.
             EXPECT_TRUE(LastFatturaPAImportNotes.isEmpty());
         }},
        {"a price with eight decimals", 1, {{"{LINES}", Line("Vite", "1000.00", "0.12345678")}},
         [](const Rec_TestFatt2v&, const Rows& r, const EInvoiceFormData&) {
             // The price must not be rounded to cents: at 1000 pieces, 0.12 in place of 0.12345678
             // would change the amount by more than 3 euro.
             EXPECT_DOUBLE_EQ(r.at(0)->REC.PRZ, 0.12345678);
         }},
    };
    // Each case starts again from this copy; without it the changes of one case would carry over
    // into the next.
    const auto original = pieces;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pieces = original;
        for (const auto& [key, value] : c.changes)
            set(key, value);
        // Set every time, because the supplier case leaves 5 behind.
        CurrentDocumentKind = c.kind;
        ASSERT_TRUE(import());
        c.check(CurrentDocumentHeader.REC, rows(), data);
    }
}

TEST_F(FatturaPAImportTest, WhatIsNoInvoiceFails)
{
    // Well-formed XML loads without complaint; only the import finds that it is no invoice.
    writeFile(QStringLiteral("poco.xml"), "<a><b>1</b><c/></a>");
    ASSERT_TRUE(LoadInvoiceXmlTree(path(QStringLiteral("poco.xml"))));
    bool newParty = false;
    EXPECT_FALSE(ImportFatturaPAFile(nullptr, newParty));
    EXPECT_EQ(LastFatturaPAImportFailure, FatturaPAImportFailure::NotAnInvoice);
    EXPECT_FALSE(FatturaPAImportFailureText(LastFatturaPAImportFailure).isEmpty());

    set("{BUYERVAT}", "");
    set("{BUYERCF}", "");
    // With neither VAT number nor fiscal code for the buyer the import refuses the file and gives
    // a reason different from the one above.
    EXPECT_FALSE(import());
    EXPECT_EQ(LastFatturaPAImportFailure, FatturaPAImportFailure::NoTaxCode);
    set("{BUYERCF}", "<CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale>");
    // One of the two codes is enough, here the fiscal code, and the success also clears the stored
    // failure.
    EXPECT_TRUE(import());
    EXPECT_EQ(LastFatturaPAImportFailure, FatturaPAImportFailure::None);
}

TEST_F(FatturaPAImportTest, ThePartyIsFoundByVatNumberFiscalCodeOrName)
{
    // The archive has three fields, numbered from 1 in the records added below.
    CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 30}, {"Partita Iva", 11}, {"Codice Fiscale", 16}},
                                             AClienti7, QStringLiteral("CLIENTI"));
    // Tells the import which field plays which role: entry 1 points to the name, 9 to the VAT
    // number and 10 to the fiscal code. The search goes by these entries, not by the captions of
    // the fields.
    CustomersArchive->DAT.CorrCampiDef3[1] = 1;
    CustomersArchive->DAT.CorrCampiDef3[9] = 2;
    CustomersArchive->DAT.CorrCampiDef3[10] = 3;
    const auto add = [](int code, const char* name, const char* vat, const char* fiscal) {
        test::AppendTestElement(*CustomersArchive, code,
                                test::MakeTestRecord(*CustomersArchive, {{1, name}, {2, vat}, {3, fiscal}}));
    };
    // The records are laid out so that each one answers to a different key: 3 to the name, 4 to
    // the fiscal code, 5 to the VAT number. The fiscal code of 4 is in small letters while the
    // file has capitals, so the match must ignore case.
    add(3, "Cliente Srl", "11111111111", "");
    add(4, "Altro", "", "rssmra80a01h501u");
    add(5, "Terzo", "09876543210", "");
    struct Case {
        const char* name;
        const char* vat;
        const char* fiscal;
        const char* company;
        int code;
        bool created;
    };
    // The first case fits all three records and must give 5, so the VAT number goes before the
    // fiscal code, and the second case puts the fiscal code before the name. A name match with a
    // differing VAT number still gives code 3 but reports the party as new; with no codes to
    // compare, the same name is simply the known party.
    const Case cases[] = {
        {"by VAT number", "09876543210", "RSSMRA80A01H501U", "Cliente Srl", 5, false},
        {"by fiscal code", "22222222222", "RSSMRA80A01H501U", "Cliente Srl", 4, false},
        {"by name, VAT number differs", "22222222222", "", "Cliente Srl", 3, true},
        {"by name, nothing to disagree", "", "", "cliente srl", 3, false},
        {"nobody", "22222222222", "", "Nuovo", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("{BUYERVAT}", QStringLiteral("<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>%1</IdCodice></IdFiscaleIVA>")
                              .arg(QLatin1String(c.vat)));
        set("{BUYERCF}", *c.fiscal ? QStringLiteral("<CodiceFiscale>%1</CodiceFiscale>").arg(QLatin1String(c.fiscal))
                                   : QString());
        set("{BUYERNAME}", QStringLiteral("<Denominazione>%1</Denominazione>").arg(QLatin1String(c.company)));
        bool created = false;
        import(&created, CustomersArchive.get());
        EXPECT_EQ(created, c.created);
        // Code 0 stands for nobody found; there only the flag is checked.
        if (c.code != 0) {
            EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, c.code);
        }
    }
}

// A clean file of the writer, imported as a sales invoice, gives the document and its data back.
TEST_F(FatturaPAImportTest, AFileOfTheWriterComesBack)
{
    FatturaPAFormatGeneration = 2;
    ArchiveRootFolder = path(QString());
    writeFile(QStringLiteral("TabIva.tab"), "22\r\nAliquota ordinaria\r\n");
    ArticlesArchive = test::MakeVatArticlesArchive();
    // The article's description is longer than the row's, Cemento 25 kg, and the row must still
    // find it again when it comes back without a code.
    test::AppendTestElement(*ArticlesArchive, 1, test::MakeTestRecord(*ArticlesArchive, {{1, "CEM25"}, {2, "Cemento 25 kg sacco"}}));
    test::SetSampleCompany();
    test::SetSampleInvoiceHeader();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The comparison below looks at DestFattNom1 only, so the whole name has to stand there.
    h.DestFattNom2.clear();
    h.ALQ_IVA = {22, 0, 0, 0};
    // Must agree with the rows added below: 2 x 100 plus 12.5 less 20% is 200 + 10 = 210.
    h.TOTALI_IMP = {210, 0, 0, 0};
    // Adds a row at 22% through the sample helper, then sets the code and discount that the helper
    // doesn't take.
    const auto addRow = [](const char* code, const char* description, double quantity, double price, double discount) {
        ARTC row = test::SampleDetailRow(description, quantity, price, 22);
        row.REC.CODART = code;
        row.REC.SC1 = discount;
        AppendDetailRow(std::move(row));
    };
    FreeDetailRows();
    addRow("CEM25", "Cemento 25 kg", 2, 100, 0);
    addRow("", "Consegna", 1, 12.5, 20);
    EInvoiceFormData form = test::SampleFormData();
    // The single reason of version 1.0 takes the first reason as well.
    form.Ed_Causale = EInvoiceTableCell(form.StringGrid_Causale, 1, 0);
    form.CheckBox_218 = true;
    form.StringGrid_218 = {DdtTableCaptions(), {"45", "10/03/2026", "1 2"}};
    form.CheckBox_24 = true;
    form.Cb_TipoPag6 = 1;
    // Row 0 holds the captions and row 1 is created with all its empty cells, because the
    // assignments below index into it and don't enlarge it.
    form.StringGrid_242 = {PaymentTableCaptions(), QStringList(kPaymentTableColumns)};
    form.StringGrid_242[1][0] = "1";
    form.StringGrid_242[1][1] = "MP05";
    form.StringGrid_242[1][4] = "30/04/2026";
    form.StringGrid_242[1][5] = "256.20";
    // 210 plus 22% VAT, 46.20, is 256.20.
    form.StringGrid_242[1][7] = "IT60X0542811101000000123456";
    FatturaPAWriterState state;
    WriteFatturaPAXml(state, form, QStringLiteral("Fattura 12/A"));
    // With an error in the written file the comparison would say nothing, so the test ends here
    // and shows the writer's messages.
    ASSERT_EQ(state.errorCount, 0) << state.errorLines.join('\n').toStdString();
    // A copy, not a reference: the import writes into the same global header that h refers to, and
    // comparing with h would compare the header with itself. The form is packed now for the same
    // reason of having a fixed state to compare with.
    const Rec_TestFatt2v written = h;
    const QString packed = PackDocumentEInvoiceData(form);

    // The writer has put its file in XmlFolder, which SetUp prepared.
    ASSERT_TRUE(LoadInvoiceXmlTree(XmlFolder + QStringLiteral("IT02743280154_00A1B.xml")));
    bool newParty = false;
    ASSERT_TRUE(ImportFatturaPAFile(nullptr, newParty));
    const Rec_TestFatt2v& back = CurrentDocumentHeader.REC;
    // Goes through the text fields by pointer to member, so that a difference is reported with the
    // name of the field.
    for (auto [field, name] : {std::pair{&Rec_TestFatt2v::DestFattNom1, "name"}, {&Rec_TestFatt2v::DestFattInd, "address"},
                               {&Rec_TestFatt2v::DestFattCit, "town"}, {&Rec_TestFatt2v::Cap, "postcode"},
                               {&Rec_TestFatt2v::Prov, "province"}, {&Rec_TestFatt2v::PartitaIva, "VAT number"},
                               {&Rec_TestFatt2v::CodiceFisc, "fiscal code"}, {&Rec_TestFatt2v::ALFN_FATT2, "number"}})
        EXPECT_EQ(back.*field, written.*field) << name;
    EXPECT_EQ(QList<int>({back.DGG, back.DMM, back.DAA}), QList<int>({written.DGG, written.DMM, written.DAA}));
    // Each row becomes one line of text: code, description, quantity, price, rate, discount. A
    // wrong, missing or extra row then shows at once in the failure message.
    QStringList rowTexts;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        rowTexts << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(r->REC.CODART, r->REC.DSCR).arg(r->REC.QTA1).arg(r->REC.PRZ).arg(r->REC.IVA3).arg(r->REC.SC1);
    // The article is found by its description, the file carrying no code.
    EXPECT_EQ(rowTexts, QStringList({"CEM25|Cemento 25 kg|2|100|22|0", "|Consegna|1|12.5|22|20"}));
    // A list the file leaves unselected shows its first item on the page, as the source had it.
    EInvoiceFormData imported;
    UnpackDocumentEInvoiceData(back.sFattutaPa, imported);
    // Raises a negative position, meaning no selection, to 0; a position already chosen stays as
    // it is.
    for (int* choice : {&imported.Cb_TipRit4, &imported.Cb_CasPag4, &imported.Cb_TpCas4, &imported.Cb_EsCas4,
                        &imported.Cb_EsigIva5})
        *choice = std::max(*choice, 0);
    // Split at the separator, so that a failure points to the differing field and not to two long
    // strings.
    EXPECT_EQ(PackDocumentEInvoiceData(imported).split('~'), packed.split('~'));
}

// The fixtures are received invoices as the exchange system accepts them.
TEST_F(FatturaPAImportTest, TheFixturesAreValidInvoices)
{
    set("{LINES}", Line("Vite", "1.00", "10.00", "22.00", "", Discount("MG", "Percentuale", "5.00")));
    set("{ORDERS}", "<DatiOrdineAcquisto><IdDocumento>O1</IdDocumento></DatiOrdineAcquisto>");
    // Checks the text the helpers build, with a surcharge and an order block filled in, without
    // importing it. It passes although the figures don't add up, PrezzoTotale being 0.00, so it
    // vouches for the structure of the fixture and not for its sums.
    EXPECT_TRUE(test::IsValidFatturaPA(invoiceText().toUtf8()));
}

}  // namespace
}  // namespace zel
