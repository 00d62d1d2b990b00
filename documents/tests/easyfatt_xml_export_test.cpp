// The XML export of documents for an outside invoicing program: the run of phases, the cost group,
// the cleaning of texts, empty values left out, the user's format of percentages, the document type
// letters and the split of the delivery town.

#include "core/document_hooks.h"
#include "core/file_io.h"
#include "documents/accounting_export.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/easyfatt_xml_export.h"
#include "testsupport/program_folder_fixture.h"

#include <QXmlStreamReader>

namespace zel {
namespace {

// Each test fills the shared header and rows and then exports them to a file in its own test
// folder. The run is started again in SetUp because the exported numbers are collected in
// AccountingExportRun across calls.
class EasyfattXmlExportTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        StartAccountingExportRun();
    }

    // Makes a document without rows, dated 3 April 2024. Its totals are typed in, 100 + 22 = 122,
    // and do not follow from rows added later. The customer name carries accents, an ampersand and
    // angle brackets to exercise the cleaning of texts.
    static void document(int number)
    {
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NUM_FATT = number;
        h.DGG = 3;
        h.DMM = 4;
        h.DAA = 2024;
        h.DestFattNom1 = QStringLiteral("Caffè & Tè <Rossi>");
        h.TOT_IMPONIBILE = 100;
        h.TOT_IMPOSTA = 22;
        h.TOT_FATTURA = 122;
    }

    static void addRow(const QString& code, double quantity, double price)
    {
        ARTC row;
        // Gives the row its starting values, so it has to come before the assignments.
        InitDetailRow(row);
        row.REC.CODART = code;
        row.REC.DSCR = QStringLiteral("Perché sì");
        row.REC.QTA1 = quantity;
        row.REC.PRZ = price;
        AppendDetailRow(std::move(row));
    }

    // Turns each byte into one character, so the comparisons work for plain ASCII; an accented
    // letter in UTF-8 would show up as two characters.
    QString text(const QString& name) const { return QString::fromLatin1(readFile(name)); }
};

TEST_F(EasyfattXmlExportTest, ARunOfThreeDocumentsIsOneWellFormedFile)
{
    const QString file = path("run.xml");
    for (int n = 1; n <= 3; ++n) {
        document(n);
        addRow(QStringLiteral("A"), 2, 5);
        // Phase 1 opens the file and writes the first document, and phase 2 adds one more. Phase 3
        // below only closes the file, so the count of documents stays at 3.
        ASSERT_TRUE(ExportDocumentToEasyfattXml(nullptr, file, n == 1 ? 1 : 2));
    }
    ASSERT_TRUE(ExportDocumentToEasyfattXml(nullptr, file, 3));

    const QString xml = text("run.xml");
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EasyfattDocuments ")));
    EXPECT_EQ(xml.count(QStringLiteral("<Company>")), 1);
    EXPECT_EQ(xml.count(QStringLiteral("    <Document>")), 3);
    EXPECT_EQ(xml.count(QStringLiteral("</EasyfattDocuments>")), 1);
    // An accented e becomes e plus an apostrophe, the ampersand becomes E and each angle bracket a
    // space, which leaves two spaces before Rossi and one after. The accented i in the next check
    // loses its accent without gaining an apostrophe.
    EXPECT_TRUE(xml.contains(QStringLiteral("      <CustomerName>Caffe' E Te'  Rossi </CustomerName>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("          <Description>Perche' si</Description>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("      <Date>2024-04-03</Date>")));
    // The indentation separates the two Total elements: six spaces for the document, 122.00, and
    // ten for its row, 2 x 5 = 10.00.
    EXPECT_TRUE(xml.contains(QStringLiteral("      <Total>122.00</Total>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("          <Total>10.00</Total>")));
    EXPECT_EQ(AccountingExportRun.ExportedNumbers, QStringLiteral("1 -2 -3"));
    // Parsing the whole file also catches what the text searches cannot, such as a tag left open
    // between phases.
    QXmlStreamReader reader(readFile("run.xml"));
    int documents = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("Document"))
            ++documents;
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(documents, 3);
}

TEST_F(EasyfattXmlExportTest, EmptyValuesAreLeftOutAndOneCostGroupIsWritten)
{
    document(5);
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Both expenses and transport are set, yet just one cost group may appear, and the expenses
    // win.
    h.SPEVARIE = 3;
    h.TotTrasportoDoc = 7;
    h.PercRitAcc = 20.5f;
    // The header total of 122 is net of withholding, so the exported total is 122 + 20 = 142.
    h.TotaleRitAcc = 20;
    addRow(QString(), 0, 0);
    // Phase 0 writes a complete file for a single document, closing tags included.
    ASSERT_TRUE(ExportDocumentToEasyfattXml(nullptr, path("one.xml"), 0));
    const QString xml = text("one.xml");
    EXPECT_EQ(xml.count(QStringLiteral("<CostDescription>")), 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("<CostDescription>Spese Varie</CostDescription>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<Qty>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<Price>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<Code>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Stock>false</Stock>")));
    // The percentage uses the decimal comma, while amounts keep a point and two decimals.
    EXPECT_TRUE(xml.contains(QStringLiteral("<WithholdingTaxPerc>20,5</WithholdingTaxPerc>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<WithholdingTaxAmount>20.00</WithholdingTaxAmount>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Total>142.00</Total>")));  // with the withholding
    EXPECT_TRUE(xml.endsWith(QStringLiteral("  </Documents>\r\n</EasyfattDocuments>\r\n")));
}

TEST_F(EasyfattXmlExportTest, DocumentTypeLetters)
{
    struct Case {
        int kind;
        const char* name;
        int subtype;
        bool creditNote;
        const char* letter;
    };
    // The first six cases show what overrides the kind: subtype 2 turns F into I, the credit note
    // flag gives N, and names such as Ricevuta Fiscale give their own letter even with the same
    // kind and subtype as a plain invoice. From kind 2 on, an empty name and subtype 0 leave the
    // kind alone to decide.
    const Case cases[] = {
        {1, "Fattura", 11, false, "F"},      {1, "Fattura", 2, false, "I"},
        {1, "Fattura", 11, true, "N"},       {5, "Par cella", 11, false, "P"},
        {1, "Ricevuta Fiscale", 11, false, "R"}, {1, "Nota di addebito", 11, false, "O"},
        {2, "", 0, false, "D"},              {3, "", 0, false, "C"},
        {4, "", 0, false, "Q"},              {6, "", 0, false, "H"},
        {7, "", 0, false, "E"},              {30, "", 0, false, "B"},
    };
    for (const Case& c : cases) {
        // The kind is a global outside the header, so clearing the header does not reset it and it
        // must be set for each case.
        CurrentDocumentKind = c.kind;
        ClearDocumentHeader();
        CurrentDocumentHeader.REC.NomeDoc = QString::fromLatin1(c.name);
        CurrentDocumentHeader.REC.TipoDocForn2 = std::uint8_t(c.subtype);
        CurrentDocumentHeader.REC.NotaCreditoOk = c.creditNote;
        EXPECT_EQ(GetExportDocumentType(), QString::fromLatin1(c.letter)) << c.kind << ' ' << c.name;
    }
}

TEST_F(EasyfattXmlExportTest, DeliveryTownSplit)
{
    struct Case {
        const char* text;
        const char* postcode;
        const char* city;
        const char* province;
    };
    // A leading number is the postcode and a last word of two letters the province; what lies
    // between is the city, inner spaces kept. Outer spaces are dropped, and a missing part comes
    // back empty, as in "Roma" alone.
    const Case cases[] = {
        {"00100 Roma RM", "00100", "Roma", "RM"},
        {" 20100 San Donato Milanese MI ", "20100", "San Donato Milanese", "MI"},
        {"00100 Roma", "00100", "Roma", ""},
        {"Roma", "", "Roma", ""},
    };
    for (const Case& c : cases) {
        QString postcode, city, province;
        SplitDeliveryTown(QString::fromLatin1(c.text), postcode, city, province);
        EXPECT_EQ(postcode, QString::fromLatin1(c.postcode)) << c.text;
        EXPECT_EQ(city, QString::fromLatin1(c.city)) << c.text;
        EXPECT_EQ(province, QString::fromLatin1(c.province)) << c.text;
    }
}

}  // namespace
}  // namespace zel
