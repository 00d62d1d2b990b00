// Invoices with texts of every kind of character, a customer abroad and a certified-mail address,
// written whole and checked where they are received: the official schema, and the program's own
// import, which gives back the texts as the file carries them.

#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/fatturapa_import.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "testsupport/fatturapa_schema.h"

#include <QFile>

namespace zel {
namespace {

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
        RecomputeDocumentTotals();
        state = FatturaPAWriterState();
        writeXml(QStringLiteral("Fattura 12/A"));
        EXPECT_EQ(state.errorCount, 0) << test::ErrorsOf(state).join('\n').toStdString();
        const QString file = XmlFolder + QStringLiteral("IT02743280154_00A1B.xml");
        EXPECT_TRUE(test::IsValidFatturaPAFile(file));
        written = QString::fromUtf8(readFile(QStringLiteral("Xml/IT02743280154_00A1B.xml")));
        ASSERT_TRUE(LoadInvoiceXmlTree(file));
        bool newParty = false;
        ASSERT_TRUE(ImportFatturaPAFile(nullptr, newParty));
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
    h.PartitaIva = QStringLiteral("GB123456789");
    h.CodiceFisc.clear();
    form.Ed_IT6 = QStringLiteral("GB");
    form.Ed_CodUf1 = QStringLiteral("XXXXXXX");
    AppendDetailRow(test::SampleDetailRow("Caffè ñ ß ÿ perché PIÙ", 2, 10, 22));
    AppendDetailRow(test::SampleDetailRow("北京 Pechino", 1, 5, 22));
    writeAndReadBack();

    EXPECT_TRUE(written.contains("<CAP>00000</CAP>")) << written.toStdString();
    EXPECT_TRUE(written.contains("<Nazione>GB</Nazione>"));
    const Rec_TestFatt2v& r = CurrentDocumentHeader.REC;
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

}  // namespace
}  // namespace zel
