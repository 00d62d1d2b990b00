/*
 * Checks how an e-invoice file name is put together from the transmitter's country and code and a
 * progressive, and how the list of XML errors is saved and read back. The naming functions take
 * the folder, the document header and the sender data from globals, which the fixture fills; the
 * form brings only the progressive or the sending number. The transmitter therefore has to be set
 * before a name is asked for.
 */
#include "edocs/einvoice_file_names.h"

#include "core/company_sender_data.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "edocs/tests/fatturapa_test_helpers.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

class EInvoiceFileNamesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        XmlFolder = path(QStringLiteral("Xml/"));
        ArchiveRootFolder = path(QString());
        CurrentDocumentYear = 2019;
        CurrentDocumentHeader.REC.NumDoc = 12;
        CurrentDocumentHeader.REC.ALFN_FATT2 = QStringLiteral("12/PA");
    }

    static void SetTransmitter(const QString& country, const QString& code)
    {
        CompanySenderData.values = {{"IdTrasmittente/IdPaese", country}, {"IdTrasmittente/IdCodice", code}};
    }
};

TEST_F(EInvoiceFileNamesTest, TheFileIsNamedByTransmitterAndProgressive)
{
    EInvoiceFormData form;
    struct Case {
        const char* country;
        const char* code;
        const char* progressive;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{
             {"IT", "01234567890", "00A1B", "IT01234567890_00A1B.xml"},
             {"", "01234567890", "00A1B", "IT01234567890_00A1B.xml"},
             {"IT", "", "00A1B", "IT00000000000_00A1B.xml"},
             // Dots go, inner blanks stay; only the ends of the whole name are trimmed.
             {"IT", "012.345.678", "00A1B", "IT012345678_00A1B.xml"},
             {"IT", "012 345", "X/1", "IT012 345_X1.xml"},
         }) {
        SCOPED_TRACE(c.name);
        SetTransmitter(QString::fromUtf8(c.country), QString::fromUtf8(c.code));
        form.Ed_ProgrFile1 = QString::fromUtf8(c.progressive);
        EXPECT_EQ(FatturaPAFileName(form), XmlFolder + QString::fromUtf8(c.name));
    }

    // Without a typed progressive, the one of the sending number: 0 and 1 give the same name.
    SetTransmitter("IT", "01234567890");
    // Needed because the last case left "X/1" here, and a typed progressive would hide the sending
    // number.
    form.Ed_ProgrFile1.clear();
    QStringList names;
    for (int sending : {0, 1, 2}) {
        form.SpinEdit_Inv = sending;
        names << FatturaPAFileName(form);
    }
    EXPECT_EQ(names[0], XmlFolder + "IT01234567890_" + BuildEInvoiceProgressive(0) + ".xml");
    EXPECT_EQ(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);

    // The typed progressive wins again although the sending number is still 2. The attachment
    // keeps only its file name, without its folders.
    form.Ed_ProgrFile1 = "00A1B";
    EXPECT_EQ(AttachmentCopyName(form, "/home/utente/Documenti/report.pdf"), "IT01234567890_00A1B_report.pdf");
    // The slash of "12/PA" turns into an underscore, then the document year follows.
    EXPECT_EQ(EInvoiceDisplayName(), "Fat_12_PA_2019");
}

TEST_F(EInvoiceFileNamesTest, TheKeptErrorListIsShownOnlyForItsDocument)
{
    EXPECT_TRUE(LoadXmlErrorList("Documento A").isEmpty());
    const QStringList lines = {"Documento A", "", "", "1 -> 2.2.1 - Dato obbligatorio -> Descrizione"};
    ASSERT_TRUE(SaveXmlErrorList(lines));
    // Every line ends in CR LF, the last one too, yet loading gives back no extra empty line.
    EXPECT_EQ(readFile("ErroriXml.dat"), lines.join("\r\n").toLatin1() + "\r\n");
    EXPECT_EQ(LoadXmlErrorList("Documento A"), lines);
    EXPECT_TRUE(LoadXmlErrorList("Documento B").isEmpty());
}

}  // namespace
}  // namespace zel
