// The archive record of an issued e-invoice: its name from eight cleaned parts, its lines written and
// read back, the notification table kept stable over loads and saves, and damaged records read as
// far as they go.

#include "core/einvoice_record.h"

#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace zel {
namespace {

class EInvoiceRecordTest : public test::ProgramFolderTest {
protected:
    QString record(const char* name) const { return path(QStringLiteral("Dati/") + name); }
};

TEST_F(EInvoiceRecordTest, NameIsEightCleanedPartsEachFollowedByADash)
{
    struct Case {
        EInvoiceRecordKey key;
        const char* name;
    } cases[] = {
        {{"12/PA", "ALFA BETA SRL", "05032019", "01234567890", ""}, "FT-2019-A-12_PA-ALFA BETA SRL-05032019-01234567890--.cdx"},
        {{"3/24", "X", "", "", ""}, "FT-2019-A-3_24-X----.cdx"},
        {{"324", "X", "", "", ""}, "FT-2019-A-324-X----.cdx"},
        {{" 4-B.\t", "X", "", "", ""}, "FT-2019-A-4 B%2E-X----.cdx"},
        {{"07", "ALFA-BETA", "01012020", "", " RSSMRA80A01H501U "}, "FT-2019-A-07-ALFA BETA-01012020--RSSMRA80A01H501U-.cdx"},
        {{"3", "Caffè Società", "", "", ""}, "FT-2019-A-3-Caff Societ----.cdx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildEInvoiceRecordName("FT", 2019, "A", c.key), QString::fromUtf8(c.name));
    // The names stored before drop the number's separators.
    EXPECT_EQ(BuildEInvoiceRecordName("FT", 2019, "A", cases[0].key, EInvoiceRecordNames::Dropped),
              "FT-2019-A-12PA-ALFA BETA SRL-05032019-01234567890--.cdx");

    // A party's name that would make the name too long for a save is cut: 231 bytes leave the 24 of
    // the temporary name within the 255 a file name takes.
    const QString name = BuildEInvoiceRecordName(
        "FT", 2019, "A", {"1", QString(300, u'A'), "01012020", "01234567890", "RSSMRA80A01H501U"});
    EXPECT_EQ(name, "FT-2019-A-1-" + QString(176, u'A') + "-01012020-01234567890-RSSMRA80A01H501U-.cdx");
    EXPECT_EQ(name.size(), 231);
    ASSERT_TRUE(QDir().mkpath(path("Dati")));
    EXPECT_TRUE(SaveIssuedEInvoiceRecord(path("Dati/") + name, EmptyIssuedEInvoiceRecord()));
    EXPECT_TRUE(QFile::exists(path("Dati/") + name));
}

// Two document numbers never share a record's name; the usual numbers keep the names they had.
TEST_F(EInvoiceRecordTest, DistinctNumbersNameDistinctRecords)
{
    struct Case {
        const char* number;
        const char* part;
    } cases[] = {
        {"3/24", "3_24"},   {"3_24", "3%5F24"}, {"3 24", "3%2024"}, {"3:24", "3%3A24"}, {"3\\24", "3%5C24"},
        {"3*24", "3%2A24"}, {"3.24", "3%2E24"}, {"3-24", "3 24"},   {"324", "324"},     {"3%24", "3%2524"},
        {"-3", "%2D3"},     {"3", "3"},         {"3-", "3%2D"},     {"3\t24", "3%0924"}, {"3è", "3%C3%A8"},
        {"12/PA", "12_PA"}, {"A-12/2024", "A 12_2024"},
    };
    QSet<QString> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(EInvoiceRecordNumberPart(QString::fromUtf8(c.number)), QString::fromUtf8(c.part));
        names.insert(BuildEInvoiceRecordName("FT", 2019, "A", {QString::fromUtf8(c.number), "X", "", "", ""}));
    }
    EXPECT_EQ(names.size(), qsizetype(std::size(cases)));
    // The names records had before: every character no file name takes as "_".
    for (const char* number : {"3/24", "3:24", "3\\24", "3*24"})
        EXPECT_EQ(EInvoiceRecordNumberPart(number, EInvoiceRecordNames::Underscored), "3_24") << number;
    EXPECT_EQ(EInvoiceRecordNumberPart("3_24", EInvoiceRecordNames::Underscored), "3_24");
}

TEST_F(EInvoiceRecordTest, RoundTripKeepsEveryValueAndTheRowCount)
{
    IssuedEInvoiceRecord r = EmptyIssuedEInvoiceRecord();
    r.EmissionDone = true;
    r.Number = "12/PA";
    r.Date = "05/03/2019";
    r.XmlFileName = "IT01234567890_00001.xml";
    r.SignatureDone = true;
    r.SignedFileName = "IT01234567890_00001.xml.p7m";
    r.SignatureDate = "06/03/2019";
    r.TransmissionDone = true;
    r.TransmissionDate = " 07/03/2019\t";
    r.Channel = 3;
    r.NotificationsDone = true;
    r.PreservationDone = false;
    r.TimeStampFileName = "marca.tsr";
    r.TimeStampDate = "08/03/2019";
    r.Notifications[0] = {"1", "07/03/2019", "3", "IT01234567890_00001_RC_001.xml", "consegnata"};
    r.Notifications[2] = {"3", "", "", "", "nota"};
    ASSERT_TRUE(SaveIssuedEInvoiceRecord(record("a.cdx"), r));

    const QByteArray bytes = readFile("Dati/a.cdx");
    EXPECT_TRUE(bytes.startsWith("$cFe#1\r\n1\r\n12/PA\r\n05/03/2019\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n07/03/2019\r\n3\r\n1\r\n\r\nmarca.tsr\r\n"));
    EXPECT_TRUE(bytes.contains("ScNfilVx9Ukj\r\n3\r\n1\r\n07/03/2019\r\n3\r\n"));
    EXPECT_TRUE(bytes.endsWith("nota\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nScNfilVx9Ukj\r\n"));

    IssuedEInvoiceRecord back = LoadIssuedEInvoiceRecord(record("a.cdx"));
    EXPECT_TRUE(back.EmissionDone);
    EXPECT_EQ(back.SignedFileName, r.SignedFileName);
    EXPECT_EQ(back.TransmissionDate, "07/03/2019");
    EXPECT_EQ(back.Channel, 3);
    EXPECT_TRUE(back.NotificationsDone);
    EXPECT_FALSE(back.PreservationDone);
    EXPECT_EQ(back.TimeStampDate, "08/03/2019");
    ASSERT_EQ(back.Notifications.size(), 8u);
    EXPECT_EQ(back.Notifications[0], r.Notifications[0]);
    EXPECT_EQ(back.Notifications[1][0], "2");
    EXPECT_EQ(back.Notifications[2][4], "nota");
    EXPECT_EQ(back.Notifications[7][0], "8");

    // Loads and saves do not grow the table: the spare numbered rows are not written.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(SaveIssuedEInvoiceRecord(record("a.cdx"), back));
        back = LoadIssuedEInvoiceRecord(record("a.cdx"));
    }
    EXPECT_EQ(back.Notifications.size(), 8u);
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(EInvoiceRecordTest, NewRecordAndChannelZero)
{
    const IssuedEInvoiceRecord empty = LoadIssuedEInvoiceRecord(record("missing.cdx"));
    EXPECT_FALSE(empty.EmissionDone);
    ASSERT_EQ(empty.Notifications.size(), 5u);
    EXPECT_EQ(empty.Notifications[4][0], "5");
    EXPECT_TRUE(dialogs().texts().isEmpty());

    IssuedEInvoiceRecord r = empty;
    r.Channel = 0;
    ASSERT_TRUE(SaveIssuedEInvoiceRecord(record("b.cdx"), r));
    const QList<QByteArray> lines = readFile("Dati/b.cdx").split('\n');
    EXPECT_EQ(lines[10], "\r");
    EXPECT_EQ(lines[45], "ScNfilVx9Ukj\r");
    EXPECT_EQ(lines[46], "\r");
    EXPECT_EQ(lines.size(), 48);
    EXPECT_EQ(LoadIssuedEInvoiceRecord(record("b.cdx")).Channel, 0);
    EXPECT_FALSE(SaveIssuedEInvoiceRecord(QString(), r));
}

TEST_F(EInvoiceRecordTest, DamagedRecordsReadAsFarAsTheyGo)
{
    // A foreign first line is told and the values are read all the same; a bad channel reads 0.
    writeFile("Dati/c.cdx", "$cFe#9\r\n1\r\n44\r\n01/01/2020\r\nf.xml\r\n\r\n\r\n\r\n\r\n\r\nx\r\n");
    IssuedEInvoiceRecord r = LoadIssuedEInvoiceRecord(record("c.cdx"));
    EXPECT_TRUE(r.EmissionDone);
    EXPECT_EQ(r.Number, "44");
    EXPECT_EQ(r.Channel, 0);
    EXPECT_EQ(r.Notifications.size(), 5u);
    const QStringList texts = dialogs().texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains("Versione File Archiviazione Fattura Elettronica Emessa errato"));
    EXPECT_TRUE(texts[1].contains("Dati numerici errati -> " + record("c.cdx")));

    // No marker: the search gives up and the table stays at its spare rows; a huge count is clamped.
    dialogs().Clear();
    QByteArray noMarker = "$cFe#1\r\n";
    for (int i = 0; i < 1200; ++i)
        noMarker += "riga\r\n";
    writeFile("Dati/d.cdx", noMarker);
    EXPECT_EQ(LoadIssuedEInvoiceRecord(record("d.cdx")).Notifications.size(), 5u);
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Dati numerici errati -> " + record("d.cdx")}));
    for (const char* count : {"5000", "2147483647"}) {  // the largest must not overflow the room added
        SCOPED_TRACE(count);
        dialogs().Clear();
        QByteArray huge = "$cFe#1\r\n";
        for (int i = 0; i < 44; ++i)
            huge += "\r\n";
        huge += "ScNfilVx9Ukj\r\n" + QByteArray(count) + "\r\n1\r\n";
        writeFile("Dati/e.cdx", huge);
        const IssuedEInvoiceRecord clamped = LoadIssuedEInvoiceRecord(record("e.cdx"));
        EXPECT_EQ(clamped.Notifications.size(), 998u);
        EXPECT_EQ(clamped.Notifications[0][0], "1");
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join("|").toStdString();
    }
}

}  // namespace
}  // namespace zel
