// The files of a preservation batch: the SInCRO index and the text index, the deposit report, the
// digests and the value lines.

#include "edocs/preservation_files.h"

#include "core/file_io.h"
#include "core/shared_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QTimeZone>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace zel {
namespace {

// SHA-256 and SHA-1 of "abc".
const char kAbcSha256[] = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
const char kAbcSha1[] = "A9993E364706816ABA3E25717850C26C9CD0D89D";

// Every test starts with one real file, a three-byte "abc" in Anno_2019, so its size and both
// digests are known beforehand. The tests build a batch from row() and batch(), change the fields
// they care about and compare the generated lines.
class PreservationFilesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The digest constants and the "3" in the byte column of the text index both depend on
        // this exact content.
        writeFile("Anno_2019/IT01_00A1B.xml.p7m", "abc");
    }
    void TearDown() override
    {
        // One test replaces the digest check to hide SHA-256. Resetting it here, even after a
        // failed assertion, keeps that from reaching the tests that expect SHA-256.
        InstallDigestAvailability(nullptr);
        ProgramFolderTest::TearDown();
    }

    // The number serves as both row number and invoice number. An empty file name leaves filePath
    // pointing at the folder itself, which the index must report as missing.
    PreservationBatchRow row(int number, const QString& file)
    {
        PreservationBatchRow r;
        r.rowNumber = number;
        r.filePath = path("Anno_2019/") + file;
        r.numberText = QString::number(number);
        r.date = "05/03/2019";
        r.electronic = true;
        // An empty surname must produce no cognome line for the soggettoproduttore, while the
        // recipient below gets both name lines.
        r.senderSurname = "";
        r.senderName = "ZETA SRL";
        r.senderFiscalCode = "01234567890";
        // The ampersand is replaced by a space, not escaped, so the index is expected to hold
        // "ALFA   BETA" with three spaces.
        r.recipientSurname = "ALFA & BETA";
        r.recipientName = "SNC";
        r.recipientFiscalCode = "09876543210";
        return r;
    }

    // Year 2019 and batch 1 become the "2019-001" found in the identifiers. The creation date and
    // time feed the deposit report, giving 2020-01-10T09:05:00, whereas the index takes its time
    // from the caller.
    PreservationBatch batch()
    {
        PreservationBatch b;
        b.year = 2019;
        b.batch = 1;
        b.electronicOnly = true;
        b.closingDate = "31/12/2019";
        b.creationDate = "10/01/2020";
        b.creationHours = 9;
        b.creationMinutes = 5;
        b.producer = "Mario Rossi";
        // The order is surname, first name, formal name, then the natural-person flag, which
        // selects "person" or "organization" as the agent type in the index.
        b.manager = {"Rossi", "Mario", "Studio Rossi", true};
        return b;
    }

    // libxml2 returns a null document when the bytes do not parse, and its messages are silenced,
    // so a failure shows up just as false.
    static bool WellFormed(const QByteArray& bytes)
    {
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "file.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        xmlFreeDoc(doc);
        return doc != nullptr;
    }

    // The fixed one-hour offset makes the index end in "+01" whatever the time zone of the
    // machine. The 7 seconds tell this time apart from the batch's own 09:05.
    const QDateTime now{QDate(2020, 1, 10), QTime(9, 5, 7), QTimeZone(3600)};
};

// One row has its file, one names an absent file and one has no name. The first alone gets a File
// element; the others go into the missing text.
TEST_F(PreservationFilesTest, IndexListsTheExistingFilesWithDigestsAndReportsTheMissingOnes)
{
    PreservationBatch b = batch();
    b.rows.push_back(row(1, "IT01_00A1B.xml.p7m"));
    b.rows.push_back(row(2, "IT01_00A1C.xml.p7m"));  // not in the folder
    // Numbered 4 although it is the third row, so "2 - 4" proves that missing entries are reported
    // by row number and not by position.
    b.rows.push_back(row(4, ""));
    const PreservationFileLines index = BuildPreservationIndexXml(b, now);
    const QStringList expected = {
        "<?xml version=\"1.0\"?>",
        "<IdC>",
        "  <SelfDescription>",
        "    <ID>IDC_ID_2019-001</ID>",
        "    <CreatingApplication>",
        "      <Name>ZEL</Name>",
        "      <Version>10</Version>",
        "      <Producer>ZEL</Producer>",
        "    </CreatingApplication>",
        "  </SelfDescription>",
        "  <VdC>",
        "    <ID>VDC_ID_2019-001</ID>",
        "    <VdCGroup>",
        "      <Label>FatturaPA</Label>",
        "      <ID>F_ID_2019-001</ID>",
        "      <Description>Conservazione Fatture Elettroniche anno 2019 lotto 001</Description>",
        "    </VdCGroup>",
        "  </VdC>",
        "  <FileGroup>",
        "    <Label>Fatture Elettroniche</Label>",
        "    <File>",
        "      <ID>IT01_00A1B.xml.p7m</ID>",
        QStringLiteral("      <Hash function=\"SHA-256\">") + kAbcSha256 + "</Hash>",
        "      <MoreInfo>",
        "        <Documento IDDocumento=\"IT01_00A1B.xml.p7m\">",
        "          <datachiusura>31/12/2019</datachiusura>",
        "          <oggettodocumento>Fattura Elettronica N. 1 del 05/03/2019</oggettodocumento>",
        "          <soggettoproduttore>",
        "            <nome>ZETA SRL</nome>",
        "            <codicefiscale>01234567890</codicefiscale>",
        "          </soggettoproduttore>",
        "          <destinatario>",
        "            <nome>SNC</nome>",
        "            <cognome>ALFA   BETA</cognome>",
        "            <codicefiscale>09876543210</codicefiscale>",
        "          </destinatario>",
        "        </Documento>",
        "      </MoreInfo>",
        "    </File>",
        "  </FileGroup>",
        "  <Process>",
        "    <Agent type=\"person\" role=\"PreservationManager\">",
        "      <NameAndSurname>",
        "        <FirstName>Mario</FirstName>",
        "        <LastName>Rossi</LastName>",
        "      </NameAndSurname>",
        "      <FormalName>Studio Rossi</FormalName>",
        "    </Agent>",
        "    <TimeReference>",
        "      <TimeInfo>2020-01-10T09:05:07+01</TimeInfo>",
        "    </TimeReference>",
        "  </Process>",
        "</IdC>",
    };
    EXPECT_EQ(index.lines, expected);
    EXPECT_EQ(index.missing, "2 - 4");
}

// Each long value is one its limit must shorten: 100 characters for the description of the
// document, 40 for a surname and 16 for a fiscal code. The batch and its row are both made
// non-electronic, since the batch titles and the document description have separate flags.
TEST_F(PreservationFilesTest, LongValuesAreCutAndAnOrdinaryBatchDropsTheElectronicWords)
{
    PreservationBatch b = batch();
    b.electronicOnly = false;
    b.manager.naturalPerson = false;
    PreservationBatchRow r = row(1, "IT01_00A1B.xml.p7m");
    r.electronic = false;
    r.numberText = QString(100, u'7');
    r.recipientSurname = QString(45, u'B');
    // Eighteen characters; the cut at 16 drops the last two 9s and leaves IT09876543210999.
    r.recipientFiscalCode = "IT0987654321099999";
    b.rows.push_back(r);
    const QStringList lines = BuildPreservationIndexXml(b, now).lines;
    // Dropping the word leaves its surrounding spaces: two before "anno" here, and a trailing one
    // in the label below. The comparison is exact, so tidying them would change the output.
    EXPECT_TRUE(lines.contains("      <Description>Conservazione Fatture  anno 2019 lotto 001</Description>"));
    EXPECT_TRUE(lines.contains("    <Label>Fatture </Label>"));
    // "Fattura N. " takes 11 characters, so 89 of the 100 sevens fit and the " del 05/03/2019"
    // part is cut off entirely.
    EXPECT_TRUE(lines.contains("          <oggettodocumento>" + ("Fattura N. " + QString(100, u'7')).left(100) +
                               "</oggettodocumento>"));
    EXPECT_TRUE(lines.contains("            <cognome>" + QString(40, u'B') + "</cognome>"));
    EXPECT_TRUE(lines.contains("            <codicefiscale>IT09876543210999</codicefiscale>"));
    EXPECT_TRUE(lines.contains("    <Agent type=\"organization\" role=\"PreservationManager\">"));
}

TEST_F(PreservationFilesTest, EmptyBatchGivesEmptyGroups)
{
    const QStringList index = BuildPreservationIndexXml(batch(), now).lines;
    const int group = int(index.indexOf("  <FileGroup>"));
    // indexOf gives -1 when the line is absent. Stopping here keeps the positions taken from it
    // below from pointing at unrelated lines.
    ASSERT_GE(group, 0);
    EXPECT_EQ(index.mid(group, 3),
              QStringList({"  <FileGroup>", "    <Label>Fatture Elettroniche</Label>", "  </FileGroup>"}));
    const QStringList report = BuildDepositReportXml(batch()).lines;
    const int files = int(report.indexOf("  <PdV_FileGroup>"));
    ASSERT_GE(files, 0);
    // The closing tag directly follows the opening one: with no rows the group is still written,
    // but has no File inside.
    EXPECT_EQ(report.at(files + 1), "  </PdV_FileGroup>");
}

// The report takes its creation time from the batch and not from a clock, which is what allows two
// builds of the same batch to give identical bytes.
TEST_F(PreservationFilesTest, ReportListsEachFileAndIsTheSameWhenWrittenTwice)
{
    PreservationBatch b = batch();
    b.rows.push_back(row(1, "IT01_00A1B.xml.p7m"));
    const PreservationFileLines report = BuildDepositReportXml(b);
    const QStringList expected = {
        "<?xml version=\"1.0\"?>",
        "<RdV>",
        "  <Dati>",
        "    <ID>RDV_ID_2019-001</ID>",
        "    <DataCreazione>2020-01-10T09:05:00</DataCreazione>",
        "    <Produttore>Mario Rossi</Produttore>",
        "    <Software>ZEL 10</Software>",
        "  </Dati>",
        "  <PdV_FileGroup>",
        "    <File>",
        "      <NomeFile>IT01_00A1B.xml.p7m</NomeFile>",
        "      <AlgoritmoHash>SHA-256</AlgoritmoHash>",
        QStringLiteral("      <Hash>") + kAbcSha256 + "</Hash>",
        "    </File>",
        "  </PdV_FileGroup>",
        "</RdV>",
    };
    EXPECT_EQ(report.lines, expected);
    EXPECT_TRUE(report.missing.isEmpty());

    ASSERT_TRUE(SavePreservationFile(path("Anno_2019/r1.Xml"), report.lines));
    ASSERT_TRUE(SavePreservationFile(path("Anno_2019/r2.Xml"), BuildDepositReportXml(b).lines));
    EXPECT_EQ(readFile("Anno_2019/r1.Xml"), readFile("Anno_2019/r2.Xml"));
    // Saving ends each line with CR LF, the last one included.
    EXPECT_TRUE(readFile("Anno_2019/r1.Xml").endsWith("</RdV>\r\n"));

    // A blank date, not just an empty one, removes the whole DataCreazione line instead of writing
    // a malformed time.
    b.creationDate = " ";
    EXPECT_FALSE(BuildDepositReportXml(b).lines.join("\n").contains("DataCreazione"));
}

TEST_F(PreservationFilesTest, WithoutSha256EveryFileNamesSha1)
{
    // The check is asked for "SHA256" without a hyphen, while the XML files print "SHA-1" and the
    // text index "SHA 1". The QByteArray makes this a comparison of text, not of pointers.
    InstallDigestAvailability([](const char* name) { return QByteArray(name) != "SHA256"; });
    PreservationBatch b = batch();
    b.rows.push_back(row(1, "IT01_00A1B.xml.p7m"));
    EXPECT_TRUE(BuildPreservationIndexXml(b, now).lines.contains(
        QStringLiteral("      <Hash function=\"SHA-1\">") + kAbcSha1 + "</Hash>"));
    const QStringList report = BuildDepositReportXml(b).lines;
    EXPECT_TRUE(report.contains("      <AlgoritmoHash>SHA-1</AlgoritmoHash>"));
    EXPECT_TRUE(report.contains(QStringLiteral("      <Hash>") + kAbcSha1 + "</Hash>"));
    EXPECT_TRUE(BuildPreservationIndexText(b).lines.first().endsWith("Indice calcolato con algoritmo SHA 1"));
}

// The columns are 45, 12 and 11 characters wide, so the date starts at position 45, the size at 57
// and the digest at 68, running to the end of the line.
TEST_F(PreservationFilesTest, TextIndexPadsItsColumns)
{
    PreservationBatch b = batch();
    b.rows.push_back(row(1, "IT01_00A1B.xml.p7m"));
    b.rows.push_back(row(2, "assente.p7m"));
    const PreservationFileLines index = BuildPreservationIndexText(b);
    // A heading and one file: the absent file gets no line of its own and appears only in the
    // missing text.
    ASSERT_EQ(index.lines.size(), 2);
    // The column texts are trimmed before padding.
    EXPECT_EQ(index.lines[0], QString("Nome File").leftJustified(45) + QString("Data").leftJustified(12) +
                                  QString("byte").leftJustified(11) + "Indice calcolato con algoritmo SHA 256");
    const QString name = index.lines[1].left(45).trimmed();
    EXPECT_EQ(name, "IT01_00A1B.xml.p7m");
    EXPECT_EQ(index.lines[1].mid(57, 11), QString("3").leftJustified(11));
    EXPECT_EQ(index.lines[1].mid(68), kAbcSha256);
    EXPECT_EQ(index.missing, "2");
}

// A file that cannot be read gives an empty digest, whether it is absent or held by another user,
// so callers must test for empty before writing one.
TEST_F(PreservationFilesTest, DigestOfAKnownFileAndOfFilesThatCannotBeRead)
{
    const QString file = path("Anno_2019/IT01_00A1B.xml.p7m");
    EXPECT_EQ(ComputeFileDigest(file, "SHA-256"), kAbcSha256);
    EXPECT_EQ(ComputeFileDigest(file, "SHA-1"), kAbcSha1);
    EXPECT_EQ(ComputeFileDigest(path("Anno_2019/assente.p7m"), "SHA-256"), "");
    // A station writing the file keeps the reader out.
    SharedFile writer;
    ASSERT_TRUE(writer.OpenReadWrite(file));
    EXPECT_EQ(ComputeFileDigest(file, "SHA-256"), "");
    writer.Close();
    TakeIOResult();
}

// The XML heading names no encoding, so a parser assumes UTF-8, and accents saved in a single-byte
// code page would not parse. The angle brackets in the surname check that markup characters are
// replaced too.
TEST_F(PreservationFilesTest, AccentedNamesStillGiveWellFormedFiles)
{
    PreservationBatch b = batch();
    PreservationBatchRow r = row(1, "IT01_00A1B.xml.p7m");
    r.recipientSurname = "Società Cooperativa <Città>";
    b.rows.push_back(r);
    b.producer = "Niccolò Perù";
    ASSERT_TRUE(SavePreservationFile(path("Anno_2019/i.Xml"), BuildPreservationIndexXml(b, now).lines));
    ASSERT_TRUE(SavePreservationFile(path("Anno_2019/r.Xml"), BuildDepositReportXml(b).lines));
    EXPECT_TRUE(WellFormed(readFile("Anno_2019/i.Xml")));
    EXPECT_TRUE(WellFormed(readFile("Anno_2019/r.Xml")));
    // Parsing alone would also succeed if the accents had been dropped or replaced; this checks
    // that their UTF-8 bytes reach the file.
    EXPECT_TRUE(readFile("Anno_2019/r.Xml").contains("Niccolò Perù"));
}

TEST_F(PreservationFilesTest, ValueLinesAndTimeOffsets)
{
    struct Case {
        const char* value;
        int maxLength;
        QStringList lines;
    };
    // A length of 0 means no limit. An empty value writes no line at all, but a single space
    // counts as a value and is written. Each of the markup characters becomes one space, so
    // a<b&c>d keeps its length.
    const Case cases[] = {
        {"", 0, {}},
        {"a<b&c>d", 0, {"  <T>a b c>d</T>"}},
        {"abcdef", 4, {"  <T>abcd</T>"}},
        {" ", 0, {"  <T> </T>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QStringList lines;
        WritePreservationElement(lines, 2, "T", QString::fromUtf8(c.value), c.maxLength);
        EXPECT_EQ(lines, c.lines);
    }
    const QDate day(2019, 7, 1);
    const QTime time(23, 4, 5);
    EXPECT_EQ(PreservationTimeInfo(QDateTime(day, time, QTimeZone(7200))),
              "2019-07-01T23:04:05+02");
    EXPECT_EQ(PreservationTimeInfo(QDateTime(day, time, QTimeZone(-5 * 3600))),
              "2019-07-01T23:04:05-05");
    // 19800 seconds are five and a half hours. Minutes are added to the offset only when they are
    // not zero, hence "+02" and "-05" above but "+05:30" here.
    EXPECT_EQ(PreservationTimeInfo(QDateTime(day, time, QTimeZone(19800))),
              "2019-07-01T23:04:05+05:30");
    // The batch number is padded to three digits. The leading underscore lets the files put their
    // own prefix in front, as in IDC_ID_2019-001 and RDV_ID_2019-001.
    EXPECT_EQ(PreservationBatchId(2019, 7), "_ID_2019-007");
}

}  // namespace
}  // namespace zel
