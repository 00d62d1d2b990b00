// Invoices with texts of every kind of character, a customer abroad and a certified-mail address,
// written whole and checked where they are received: the official schema, and the program's own
// import, which gives back the texts as the file carries them.

#include "archive/field_roles.h"
#include "archive/tests/archive_test_helpers.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_preparation.h"
#include "edocs/fatturapa_import.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "testsupport/fatturapa_schema.h"

#include <QFile>

namespace zel {
namespace {

// Round-trip fixture: a test fills the global header and rows plus form, and writeAndReadBack
// writes, validates and imports the file. The import puts its result into the same
// CurrentDocumentHeader and CurrentDocumentRows, so a second pass in one test must first rebuild
// the header and free the rows.
class FatturaPATextsAndPartiesTest : public test::FatturaPAInvoiceTest {
protected:
    void SetUp() override
    {
        FatturaPAInvoiceTest::SetUp();
        CurrentDocumentKind = 1;
    }

    // Writes the current document with the form, checks the file against the schema and reads it back.
    void writeAndReadBack()
    {
        // The sample header holds 1000 + 220 = 1220, which the rows appended by these tests do not
        // add up to, so the totals are worked out again before writing.
        RecomputeDocumentTotals();
        // A test may come here several times; a fresh state keeps the error lines and XML of one
        // run out of the next.
        state = FatturaPAWriterState();
        writeXml(QStringLiteral("Fattura 12/A"));
        // errorCount may be 0 while errorLines still holds notes, such as the one on replaced
        // characters.
        EXPECT_EQ(state.errorCount, 0) << test::ErrorsOf(state).join('\n').toStdString();
        // The name is the sender's country and code, then Ed_ProgrFile1 of the form, so the form
        // must hold 00A1B on every call. Each pass uses this same name.
        const QString file = XmlFolder + QStringLiteral("IT02743280154_00A1B.xml");
        EXPECT_TRUE(test::IsValidFatturaPAFile(file));
        written = QString::fromUtf8(readFile(QStringLiteral("Xml/IT02743280154_00A1B.xml")));
        // A failed ASSERT leaves only this method: the calling test goes on, with back still as
        // the previous pass left it.
        ASSERT_TRUE(LoadInvoiceXmlTree(file));
        bool newParty = false;
        ASSERT_TRUE(ImportFatturaPAFile(nullptr, newParty));
        // Emptied before unpacking, so that a value the import does not give cannot survive from
        // an earlier pass.
        back = EInvoiceFormData();
        UnpackDocumentEInvoiceData(CurrentDocumentHeader.REC.sFattutaPa, back);
    }

    QStringList descriptions() const
    {
        QStringList list;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            list << r->REC.DSCR;
        return list;
    }

    // The raw text of the file, for what must be checked as written, such as the versione
    // attribute and single elements.
    QString written;
    EInvoiceFormData back;
};

TEST_F(FatturaPATextsAndPartiesTest, TextsOfEveryKindAndACustomerAbroadMakeAValidFileThatReadsBack)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DestFattNom1 = QStringLiteral("Müller & Söhne «Straße»");
    h.DestFattNom2 = QStringLiteral("– PERCHÉ €");
    h.DestFattInd = QStringLiteral("“Baker” Street 221b…");
    h.DestFattCit = QStringLiteral("London");
    h.Cap = QStringLiteral("NW1 6XE");
    h.Prov.clear();
    // The country stands both in the prefix of the VAT number and in Ed_IT6; the file must then
    // have GB as its Nazione.
    h.PartitaIva = QStringLiteral("GB123456789");
    h.CodiceFisc.clear();
    form.Ed_IT6 = QStringLiteral("GB");
    // Seven X are the FatturaPA recipient code for customers abroad.
    form.Ed_CodUf1 = QStringLiteral("XXXXXXX");
    AppendDetailRow(test::SampleDetailRow("Caffè ñ ß ÿ perché PIÙ", 2, 10, 22));
    AppendDetailRow(test::SampleDetailRow("北京 Pechino", 1, 5, 22));
    writeAndReadBack();

    // The schema takes only five digits as CAP, so a foreign postcode such as NW1 6XE gives way to
    // 00000.
    EXPECT_TRUE(written.contains("<CAP>00000</CAP>")) << written.toStdString();
    EXPECT_TRUE(written.contains("<Nazione>GB</Nazione>"));
    const Rec_TestFatt2v& r = CurrentDocumentHeader.REC;
    // Both name fields travel as one text and come back joined by a blank in the first. On the way
    // the dash becomes "-", É becomes E' and € becomes EUR, while ü, ö, ß and the angle quotes
    // stay.
    EXPECT_EQ(r.DestFattNom1, "Müller & Söhne «Straße» - PERCHE' EUR");
    EXPECT_EQ(r.DestFattInd, "\"Baker\" Street 221b...");
    EXPECT_EQ(r.Cap, "00000");
    // Letters the file cannot carry are blanks, and the writer names their row.
    EXPECT_EQ(descriptions(), QStringList({"Caffe' ñ ß ÿ perche' PIU'", "Pechino"}));
    EXPECT_TRUE(state.errorLines.join(u'|').contains("La riga 2 del documento ha caratteri che la Fattura Elettronica "
                                                     "non ammette, scritti come spazi: 北京"))
        << state.errorLines.join(u'|').toStdString();

    // Without a postcode the customer abroad has "00000" as well.
    test::SetSampleInvoiceHeader();
    // The import left the two rows of the first file in the list; without this, "Vite" would be a
    // third row.
    FreeDetailRows();
    CurrentDocumentHeader.REC.Cap.clear();
    CurrentDocumentHeader.REC.PartitaIva = QStringLiteral("FR12345678901");
    CurrentDocumentHeader.REC.CodiceFisc.clear();
    form.Ed_IT6 = QStringLiteral("FR");
    AppendDetailRow(test::SampleDetailRow("Vite", 1, 10, 22));
    writeAndReadBack();
    EXPECT_EQ(CurrentDocumentHeader.REC.Cap, "00000");
}

TEST_F(FatturaPATextsAndPartiesTest, TheCertifiedMailGoesOnlyBesideTheCodeOfNoChannel)
{
    form.Ed_PecCl1 = QStringLiteral("bianchi@pec.it");
    // The mail stays in the form for both codes, so its absence beside ABC1234 is the writer's
    // choice and not an empty input.
    for (const char* code : {"ABC1234", "0000000"}) {
        SCOPED_TRACE(code);
        test::SetSampleInvoiceHeader();
        FreeDetailRows();
        AppendDetailRow(test::SampleDetailRow("Vite", 1, 10, 22));
        form.Ed_CodUf1 = QString::fromLatin1(code);
        writeAndReadBack();
        EXPECT_EQ(back.Ed_CodUf1, code);
        EXPECT_EQ(back.Ed_PecCl1, form.Ed_CodUf1 == "0000000" ? QStringLiteral("bianchi@pec.it") : QString());
    }
}

// A customer whose "Privato o Ente (P/E)" is blank is a private party or a public administration as
// its code says; the customer's own word wins. Each file goes to the official schema.
TEST_F(FatturaPATextsAndPartiesTest, TheRecipientCodeDecidesABlankPrivateOrEntity)
{
    // Fields are numbered from 1 in the order given here. CorrCampiDef3 ties each role to its
    // field number, and the records built below use the same numbers 2, 3 and 4.
    CustomersArchive = test::MakeTestArchive(
        {{"Ragione Sociale", 30}, {"Privato o Ente (P/E)", 1}, {"Codice SdI", 7}, {"Pec", 40}}, AClienti7,
        QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerPrivateOrEntity] = 2;
    CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerOfficeCode] = 3;
    CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerCertifiedMail] = 4;
    // Must equal the number given to AppendTestElement below: it is how the document points to its
    // customer.
    CurrentDocumentKey.NOMECLIFATT = 5;
    DocumentParameters.EInvoiceDefault.fill(QString());
    struct Case {
        const char* name;
        const char *privateOrEntity, *code, *pec;
        bool publicAdministration;
        const char *format, *writtenCode, *note;
        bool startsOnTheChoice;  // the defaults held the same choice already: it is said all the same
    };
    // For example, UFE7KQ has six characters, so the file is FPA12 and keeps that code; with
    // neither code nor mail it is FPR12 with 0000000. A null note means the customer's own P or E
    // decided and nothing is to be explained.
    const Case cases[] = {
        {"blank, 7 characters", "", "M5UXCR1", "", false, "FPR12", "M5UXCR1", "per il Codice SdI di 7 caratteri", false},
        {"blank, 7 characters, already private", "", "M5UXCR1", "", false, "FPR12", "M5UXCR1",
         "per il Codice SdI di 7 caratteri (M5UXCR1)", true},
        {"blank, 6 characters", "", "UFE7KQ", "", true, "FPA12", "UFE7KQ", "per il Codice Ufficio di 6 caratteri", false},
        {"blank, 6 characters, already PA", "", "UFE7KQ", "", true, "FPA12", "UFE7KQ",
         "scelta \"Fattura verso PA\" per il Codice Ufficio di 6 caratteri (UFE7KQ)", true},
        {"blank, certified mail", "", "", "bianchi@pec.it", false, "FPR12", "0000000", "per l'indirizzo pec", false},
        {"blank, no code, no mail", "", "", "", false, "FPR12", "0000000",
         "per la Partita Iva 00888120011 senza Codice SdI né pec (Codice SdI 0000000)", false},
        {"blank, no code, no mail, already private", "", "", "", false, "FPR12", "0000000",
         "senza Codice SdI né pec (Codice SdI 0000000)", true},
        {"P", "P", "M5UXCR1", "", false, "FPR12", "M5UXCR1", nullptr, false},
        {"E", "E", "UFE7KQ", "", true, "FPA12", "UFE7KQ", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own customer 5, so the one of the case before must go.
        CustomersArchive->Elements.clear();
        test::AppendTestElement(*CustomersArchive, 5,
                                test::MakeTestRecord(*CustomersArchive, {{1, "Bianchi Costruzioni"},
                                                                         {2, c.privateOrEntity},
                                                                         {3, c.code},
                                                                         {4, c.pec}}));
        // Needed in each round: the import has overwritten the header, and a public administration
        // case has cleared its VAT number.
        test::SetSampleInvoiceHeader();
        FreeDetailRows();
        AppendDetailRow(test::SampleDetailRow("Vite", 1, 10, 22));
        form = test::SampleFormData();
        // The other choice, as the defaults might say, or the same one.
        form.RadioButton_UPA6 = c.startsOnTheChoice ? c.publicAdministration : !c.publicAdministration;
        // No case expects 999999, so finding the right code afterwards proves that the fill
        // replaced it.
        form.Ed_CodUf1 = c.startsOnTheChoice ? QString::fromLatin1(c.writtenCode) : QStringLiteral("999999");
        form.Ed_PecCl1.clear();
        // Sets the choice and the code in the form, and leaves the reason in
        // EInvoicePreparation.RecipientKindNote.
        FillEInvoiceDataFromParty(form);
        // Set after the fill, because writeAndReadBack looks for the file under this number.
        form.Ed_ProgrFile1 = QStringLiteral("00A1B");
        EXPECT_EQ(form.RadioButton_UPA6, c.publicAdministration);
        EXPECT_EQ(form.Ed_CodUf1, c.writtenCode);
        const QString note = EInvoicePreparation.RecipientKindNote;
        // With a null note the search is for a hyphen, which must not be found; an empty note
        // passes.
        EXPECT_EQ(note.contains(QString::fromUtf8(c.note ? c.note : "-")), c.note != nullptr) << note.toStdString();
        if (c.publicAdministration)
            CurrentDocumentHeader.REC.PartitaIva.clear();  // an office without a VAT number
        writeAndReadBack();
        EXPECT_TRUE(written.contains("versione=\"" + QString::fromLatin1(c.format) + "\""));
        EXPECT_TRUE(written.contains("<CodiceDestinatario>" + QString::fromLatin1(c.writtenCode) +
                                     "</CodiceDestinatario>"));
        EXPECT_EQ(written.contains("<PECDestinatario>bianchi@pec.it</PECDestinatario>"), QString(c.pec) != "");
        // The error list tells how the choice was made.
        if (c.note) {
            EXPECT_TRUE(state.errorLines.join(u'|').contains(note));
        }
    }
    // The fixture's TearDown frees only the articles archive, so the customers are freed here.
    FreeArchiveDescriptor(CustomersArchive);
}

}  // namespace
}  // namespace zel
