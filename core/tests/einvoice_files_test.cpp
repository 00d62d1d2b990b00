// The files of the e-invoice archive: notification kinds from their names, the FatturaPA version of a
// file, the XML test, the invoice taken out of signed files made here with OpenSSL, and the viewing
// of any invoice file.

#include "core/einvoice_files.h"

#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shell_open.h"
#include "core/tests/cms_signing.h"
#include "core/xml_view_form.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDialog>
#include <QUrl>

namespace zel {
namespace {

using test::SignContent;

// The sample mixes CRLF and lone LF, two-byte UTF-8 letters, braces and a bar. A reader that
// worked by lines or converted the text would change some of these bytes, and the comparisons
// below would show it.
const QByteArray kInvoice = QByteArray(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">\n"
    "<Descrizione>Caff\xc3\xa8 gi\xc3\xa0 tostato {1|2}</Descrizione>\n"
    "</p:FatturaElettronica>\n");

// Keeps viewing inside the test: files meant for an outside program and titles of the XML view
// form are recorded instead of opening anything or waiting for a user. Each test gets a new
// fixture object, so both lists start empty.
class EInvoiceFilesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // Returning true reports the file as opened.
        InstallShellOpenHandler([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // The form's title is noted and the form is then answered with Rejected, so the modal call
        // returns at once.
        test::ScriptModalFormIfShown<TFormVsXml3>([this](TFormVsXml3& form) {
            shownTitles << form.windowTitle();
            return QDialog::Rejected;
        });
    }
    void TearDown() override
    {
        // Both hooks hold a pointer to this fixture, so they have to go before it is destroyed; a
        // later call would otherwise reach a dead object.
        InstallShellOpenHandler(nullptr);
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }
    // Local paths in the order in which they were handed to the shell.
    QStringList opened;
    QStringList shownTitles;
};

TEST_F(EInvoiceFilesTest, NotificationKindsVersionsAndXmlTest)
{
    // The kind comes from the marker between underscores, in either case and with a folder in
    // front. A name with both NE and RC counts as RC, 3. A name without a marker gives 0, and so
    // does the last one, where _RC_ stands only after the extension.
    const struct {
        const char* name;
        int kind;
    } kinds[] = {{"IT01234567890_abcde_MC_001.xml", 4}, {"IT01234567890_abcde_MT_001.xml", 2},
                 {"c:\\x\\it01234567890_abcde_rc_001.xml", 3}, {"IT0_abcde_NE_RC_001.xml", 3},
                 {"IT0_abcde_AT_001.xml", 10}, {"IT0_abcde_001.xml", 0}, {"IT0_NS.xml_RC_", 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(DetectSdiNotificationKind(QString::fromLatin1(k.name)), k.kind) << k.name;
    EXPECT_EQ(SdiNotificationStylesheet(6), "SE_v1.0.xsl");
    // Kind 0, the answer for a name that was not recognised, still gets a stylesheet.
    EXPECT_EQ(SdiNotificationStylesheet(0), "AT_v1.1.xsl");
    EXPECT_EQ(SdiNotificationStylesheet(4), "MC_v1.1.xsl");

    // The result is a code, not the version number itself. An attribute versione="1.0" gives "0"
    // even beside a v1.2 namespace, and a stylesheet or namespace of v1.1 gives "1". The
    // upper-case stylesheet name is not matched and falls to "2".
    const struct {
        const char* text;
        const char* version;
    } versions[] = {
        {"<?xml-stylesheet href=\"fatturapa_v1.1.xsl\"?>", "1"},
        {"<p:FatturaElettronica versione=\"1.0\" xmlns:p=\"http://www.fatturapa.gov.it/sdi/fatturapa/v1.2\">", "0"},
        {"<p:FatturaElettronica  versione=\"1.1\">", "2"},
        {"<a xmlns=\"http://www.fatturapa.gov.it/sdi/fatturapa/v1.1\"/>", "1"},
        {"<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">", "2"},
        {"FATTURAPA_V1.0.XSL", "2"},
    };
    for (const auto& v : versions) {
        writeFile("Dati/v.xml", QByteArray("<?xml version=\"1.0\"?>\r\n") + v.text + "\r\n");
        EXPECT_EQ(ContrVers1_1Xml(path("Dati/v.xml")), v.version) << v.text;
    }
    // A missing file and an empty path give "2" as well, so "2" does not prove that the file was
    // read.
    EXPECT_EQ(ContrVers1_1Xml(path("Dati/none.xml")), "2");
    EXPECT_EQ(ContrVers1_1Xml(QString()), "2");

    // Blank lines and spaces before the declaration are allowed, and it may be all lower or all
    // upper case, but <?Xml is refused. A UTF-8 byte order mark in front makes the answer false
    // too.
    const struct {
        QByteArray bytes;
        bool xml;
    } files[] = {{"\r\n  \r\n  <?xml version=\"1.0\"?><a/>", true}, {"<?XML version=\"1.0\"?>", true},
                 {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", false}, {"<?Xml version=\"1.0\"?>", false},
                 {"\r\n\r\n", false}, {"%PDF-1.4", false}};
    for (const auto& f : files) {
        writeFile("Dati/t.xml", f.bytes);
        EXPECT_EQ(IsXmlFile(path("Dati/t.xml")), f.xml) << f.bytes.constData();
    }
    EXPECT_FALSE(IsXmlFile(path("Dati/none.xml")));
}

TEST_F(EInvoiceFilesTest, SignedFilesGiveTheirContentByteForByte)
{
    const QByteArray der = SignContent(kInvoice);
    ASSERT_FALSE(der.isEmpty());
    QByteArray base64;
    const QByteArray encoded = der.toBase64();
    // Cuts the base64 into lines of 64 characters; mid() returns just what is left for the last
    // line.
    for (qsizetype i = 0; i < encoded.size(); i += 64)
        base64 += encoded.mid(i, 64) + "\r\n";
    const QByteArray pem = "-----BEGIN CMS-----\n" + base64 + "-----END CMS-----\n";
    // The same signature in binary, in bare base64 and in base64 between PEM lines: all must give
    // back the same bytes, in memory and through files.
    for (const QByteArray& form : {der, base64, pem}) {
        QByteArray content;
        ASSERT_TRUE(ExtractSignedContent(form, content));
        EXPECT_EQ(content, kInvoice);
        writeFile("Dati/fattura.xml.p7m", form);
        ExtractIssuedInvoiceXml(path("Dati/fattura.xml.p7m"), path("Dati/out.xml"));
        EXPECT_EQ(readFile("Dati/out.xml"), kInvoice);
    }
    QByteArray content;
    // An unsigned invoice is refused, and so is text that merely consists of base64 characters.
    EXPECT_FALSE(ExtractSignedContent(kInvoice, content));
    EXPECT_FALSE(ExtractSignedContent("QUJD", content));

    // A file that is no CMS: the lines from the declaration to the end tag, ASCII only.
    writeFile("Dati/plain.p7m", "0\x82garbage<?xml version=\"1.0\"?>\r\n<p:FatturaElettronica>\r\n<a>Caff\xc3\xa8 {x}</a>\r\n"
                                "</p:FatturaElettronica>junk\r\nmore\r\n");
    // What stands before the declaration and after the end tag is dropped. Inside the lines both
    // bytes of the accented letter and the braces go too, so "Caff\xc3\xa8 {x}" becomes "Caff x".
    ExtractReceivedInvoiceXml(path("Dati/plain.p7m"), path("Dati/plain.xml"));
    EXPECT_EQ(readFile("Dati/plain.xml"),
              "<?xml version=\"1.0\"?>\r\n<p:FatturaElettronica>\r\n<a>Caff x</a>\r\n</p:FatturaElettronica>\r\n");
    // A plain file is copied as it is, whatever its encoding and with or without a declaration: the
    // line extractor is for envelopes only.
    QByteArray utf16("\xff\xfe");
    // Writes each UTF-16 unit low byte first, as the mark ff fe announces.
    for (const QChar c : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>Societ\u00e0 \u20ac</a>")) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    // In turn: a byte order mark without a declaration, leading blank space with a one-byte
    // accented letter, and UTF-16. Each would be damaged by the line extractor.
    const QByteArray plainFiles[] = {"\xef\xbb\xbf<a>Caff\xc3\xa8 {x}</a>", "\r\n <a>Caff\xe8</a>", utf16};
    for (const QByteArray& plain : plainFiles) {
        writeFile("Dati/plain.xml", plain);
        ExtractReceivedInvoiceXml(path("Dati/plain.xml"), path("Dati/copy.xml"));
        EXPECT_EQ(readFile("Dati/copy.xml"), plain);
    }
    // Source and target the same: nothing is touched.
    ExtractIssuedInvoiceXml(path("Dati/plain.p7m"), path("Dati/plain.p7m"));
    // The garbage in front is still there, so the file was not extracted onto itself.
    EXPECT_TRUE(readFile("Dati/plain.p7m").startsWith("0\x82garbage"));
}

TEST_F(EInvoiceFilesTest, ViewingAnyInvoiceFile)
{
    // An empty path and a missing file each give one message and end there.
    ViewEInvoiceFile(QString());
    ViewEInvoiceFile(path("Dati/assente.xml"));
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Nessun file da visualizzare",
                                              "Errore: File fattura [assente.xml] non trovato"}));
    // Emptied so that the check after the signed invoice sees only messages of that call.
    dialogs().Clear();

    // A signed invoice goes through the temporary folder and is shown as XML with its stylesheet.
    writeFile("Dati/fattura.p7m", SignContent(kInvoice));
    writeFile("Help/fatturapa_v1.2.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><HTML><xsl:value-of select=\"//Descrizione\"/></HTML></xsl:template>"
              "</xsl:stylesheet>");
    ViewEInvoiceFile(path("Dati/fattura.p7m"));
    // The extracted copy is named Temp, which is why the form's title ends in Temp and not in
    // fattura.
    EXPECT_EQ(readFile("Altri/Tmp/Temp.xml"), kInvoice);
    EXPECT_EQ(shownTitles, QStringList({"Documento Elettronico : Temp"}));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('|').toStdString();
    // The name kept here is that of the file the user asked for, not of the temporary copy.
    EXPECT_EQ(readFile("Help/NomeFileDaVis.tmp"), (path("Dati/fattura.p7m") + "\r\n").toUtf8());

    // A signed PDF is not XML: it goes to its program, as does a PDF.
    writeFile("Dati/fattura.pdf.P7M", SignContent("%PDF-1.4 copia"));
    // The upper-case extension is recognised, and the content decides that the copy is called
    // Temp.pdf.
    ViewEInvoiceFile(path("Dati/fattura.pdf.P7M"));
    EXPECT_EQ(readFile("Altri/Tmp/Temp.pdf"), "%PDF-1.4 copia");
    writeFile("Dati/copia.pdf", "%PDF");
    ViewEInvoiceFile(path("Dati/copia.pdf"));
    // Exactly two: the XML invoice above went to the form and not to the shell. The assertion also
    // guards the two indexes below.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].endsWith("Temp.pdf"));
    EXPECT_TRUE(opened[1].endsWith("copia.pdf"));

    // The outside viewer is used only when it is installed with its library.
    EXPECT_FALSE(OpenSignedInvoiceWithViewer(path("Dati/copia.pdf")));
}

}  // namespace
}  // namespace zel
