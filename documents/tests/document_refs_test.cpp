/*
 * Writes small key, header and row files for chosen years and series, then collects references to
 * the documents in them and loads the rows those references lead to. The fixture's store() builds
 * the three files so that their record numbers agree, and a test may then damage or alter the
 * bytes. Collecting reads the files into a DocumentRefList; loading follows each reference's row
 * chain into the current detail rows. File names depend on the current kind, year and series, so
 * these are set before a file is written or read.
 */
#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_refs.h"
#include "testsupport/program_folder_fixture.h"

#include <QFile>

#include <vector>

namespace zel {
namespace {

// What store() writes for one document. The number is also the place of its key record, a document
// without quantities gets no rows, and each quantity becomes one row.
struct StoredDocument {
    int number;
    char state;
    int party;
    bool creditNote;
    std::vector<double> quantities;
};

class DocumentRefsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since path() below names a place in the folder of that
        // fixture.
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = path("Dati/");
        CurrentDocumentKind = 1;
        SeriesCounts[2] = 2;
    }

    // Writes the key, header and row files of one year and series; each document's rows form one chain.
    void store(int year, const QString& letter, const std::vector<StoredDocument>& documents)
    {
        CurrentDocumentYear = year;
        SetCurrentSeriesByLetter(letter);
        int last = 0;
        for (const StoredDocument& d : documents)
            last = std::max(last, d.number);
        // A key sits at the index equal to its document number, so a highest number of 4 needs
        // five keys. Key 0 and the numbers not listed stay cleared.
        std::vector<FILEKEY_TESTFATT2f> keys(size_t(last + 1));
        for (FILEKEY_TESTFATT2f& key : keys)
            ClearDocumentKey(key);
        QByteArray headers, rows;
        for (const StoredDocument& d : documents) {
            FILEKEY_TESTFATT2f& key = keys[size_t(d.number)];
            key.NumDocu = d.number;
            key.STATO1 = d.state;
            key.NOMECLIFATT = d.party;
            // The record number is the count of headers written so far, so it has to be taken
            // before this document's header is appended.
            key.NUMRECTEST = int(headers.size() / DocumentHeaderRecordSize);
            FileRec_TestFatt2v header;
            header.NumDoc = d.number;
            header.Stato2 = 'N';
            header.REC.NumDoc = d.number;
            header.REC.NotaCreditoOk = d.creditNote;
            headers += EncodeHeaderFileRecord(header);
            key.NUMRECDETT3 = d.quantities.empty() ? kNoDocumentRecord : int(rows.size() / DocumentDetailRecordSize);
            for (size_t i = 0; i < d.quantities.size(); ++i) {
                FileRec_DettFatt2v row;
                row.NumDoc = d.number;
                const int here = int(rows.size() / DocumentDetailRecordSize);
                // Rows of a document are written one after the other, so the successor is the next
                // record. Two rows at records 3 and 4 are linked as 3 to 4, and 4 to no record.
                row.NREC_SUCC = i + 1 < d.quantities.size() ? here + 1 : kNoDocumentRecord;
                row.REC_F.CODART = QStringLiteral("D%1R%2").arg(d.number).arg(i);
                row.REC_F.QTA1 = d.quantities[i];
                rows += EncodeDetailFileRecord(row);
            }
        }
        QByteArray keyBytes;
        // Clearing leaves NumDocu at 0, so the keys still in state 'A' are given the number of
        // their place here.
        for (int n = 0; n <= last; ++n) {
            if (keys[size_t(n)].STATO1 == 'A')
                keys[size_t(n)].NumDocu = n;
            keyBytes += EncodeKeyRecord(keys[size_t(n)]);
        }
        writeAt(BuildDocumentFileName("KEY", false), keyBytes);
        writeAt(BuildDocumentFileName("TST", false), headers);
        writeAt(BuildDocumentFileName("DTT", false), rows);
    }

    // BuildDocumentFileName gives the full path while writeFile expects one relative to the
    // fixture's folder, so the base is cut off.
    void writeAt(const QString& name, const QByteArray& bytes) { writeFile(name.mid(base().size()), bytes); }

    // Renders each node as year, series letter and number, with "c" for a credit note: series
    // index 0, number 3 of 2023 gives "2023/A3c".
    static std::vector<QString> Refs(const DocumentRefList& list)
    {
        std::vector<QString> texts;
        for (const RecDocumentRef& node : list)
            texts.push_back(QStringLiteral("%1/%2%3%4").arg(node.Year).arg(QChar(u'A' + node.SeriesIndex)).arg(node.Number).arg(node.CreditNote ? "c" : ""));
        return texts;
    }
};

TEST_F(DocumentRefsTest, ReferencesComeOutByYearAndSeriesWithEachYearAscending)
{
    // Five of the eight documents qualify. 2023/A2 drops out for its state 'V', 2024/A2 for its
    // party -1 and 2024/A3 for its state 'A'; 2024/A4 stays, as party 0 is valid.
    store(2023, "A", {{1, 'N', 5, false, {1}}, {2, 'V', 5, false, {1}}, {3, 'N', 7, true, {2, 3}}});
    store(2024, "A", {{1, 'N', 5, false, {4}}, {2, 'N', -1, false, {}}, {3, 'A', 5, false, {}}, {4, 'N', 0, false, {5}}});
    store(2023, "B", {{1, 'N', 9, false, {6}}});

    DocumentRefList list;
    DocumentRefFilter filter;
    filter.FirstYear = 2023;
    filter.LastYear = 2025;  // a year without files is skipped
    filter.ReadHeaders = true;
    CollectDocumentRefs(list, filter, "AB", true);
    // Each year of a series is placed ahead of those collected before it, so B comes before A and
    // 2024 before 2023, while the numbers inside one year still rise.
    EXPECT_EQ(Refs(list), (std::vector<QString>{"2023/B1", "2024/A1", "2024/A4", "2023/A1", "2023/A3c"}));
    EXPECT_EQ(CountDocumentRefs(list), 5);
    EXPECT_EQ(GetCurrentSeriesIndex(), 1);  // left at the last letter

    LoadRowsOfDocumentRefs(list, 2023, 2024, "AB");
    std::vector<QString> rows;
    // Loaded rows carry their origin: ecAnno holds the year, Peso3 the series index and Importo3
    // the document number. The quantities 2 and 3 of the credit note arrive as -2 and -3.
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        rows.push_back(QStringLiteral("%1 %2 %3/%4 %5").arg(r->REC.CODART).arg(r->REC.QTA1).arg(r->ecAnno).arg(r->Peso3).arg(r->Importo3));
    // Letter by letter, year by year, each node in list order.
    EXPECT_EQ(rows, (std::vector<QString>{"D1R0 1 2023/0 1", "D3R0 -2 2023/0 3", "D3R1 -3 2023/0 3", "D1R0 4 2024/0 1",
                                          "D4R0 5 2024/0 4", "D1R0 6 2023/1 1"}));

    // The stored rows of the credit note keep their signs.
    CurrentDocumentYear = 2023;
    // The file name is built from the current year and series, so both are set to those of the
    // credit note.
    SetCurrentSeriesByLetter("A");
    const QByteArray stored = readFile(BuildDocumentFileName("DTT", false).mid(base().size()));
    // Records 0 and 1 are the rows of documents 1 and 2, so record 2 is the credit note's first
    // row.
    EXPECT_EQ(DecodeDetailFileRecord(stored.mid(2 * DocumentDetailRecordSize, DocumentDetailRecordSize)).REC_F.QTA1, 2);

    FreeDocumentRefs(list);
    EXPECT_EQ(CountDocumentRefs(list), 0);
}

TEST_F(DocumentRefsTest, ShortFilesAndBrokenChainsAreSkipped)
{
    store(2024, "A", {{1, 'N', 5, false, {1, 2}}, {2, 'N', 5, false, {3}}});
    // The key of document 3 points at a header and rows past the ends of their files, and the last
    // row's link points back at the first, so a walk would never end.
    FILEKEY_TESTFATT2f key;
    ClearDocumentKey(key);
    key.NumDocu = 3;
    key.STATO1 = 'N';
    key.NOMECLIFATT = 1;
    key.NUMRECTEST = 40;
    key.NUMRECDETT3 = 77;
    // The file holds keys 0 to 2, so the key appended next lands at place 3, as its number
    // requires.
    QByteArray keys = readFile(BuildDocumentFileName("KEY", false).mid(base().size()));
    keys += EncodeKeyRecord(key);
    keys += QByteArray(20, 'x');  // a partial record is no record
    writeAt(BuildDocumentFileName("KEY", false), keys);
    QByteArray rows = readFile(BuildDocumentFileName("DTT", false).mid(base().size()));
    // Record 1 is the second row of document 1; its end mark is replaced by a link to record 0,
    // the first row.
    FileRec_DettFatt2v looping = DecodeDetailFileRecord(rows.mid(DocumentDetailRecordSize, DocumentDetailRecordSize));
    looping.NREC_SUCC = 0;
    rows.replace(DocumentDetailRecordSize, DocumentDetailRecordSize, EncodeDetailFileRecord(looping));
    writeAt(BuildDocumentFileName("DTT", false), rows);

    DocumentRefList list;
    DocumentRefFilter filter;
    filter.FirstYear = filter.LastYear = 2024;
    filter.ReadHeaders = true;
    CollectDocumentRefs(list, filter, "", true);
    // Document 3 is still listed although its header cannot be read, even with ReadHeaders on.
    EXPECT_EQ(Refs(list), (std::vector<QString>{"2024/A1", "2024/A2", "2024/A3"}));
    LoadRowsOfDocumentRefs(list, 2024, 2024, "");
    // Document 1's chain loops back on itself: it stops after as many rows as the file holds.
    EXPECT_EQ(CountDetailRows(), 3 + 1);
}

TEST_F(DocumentRefsTest, FiltersOnDatesNumbersAndFlags)
{
    store(2024, "A", {{1, 'N', 5, false, {}}, {2, 'N', 5, false, {}}, {3, 'N', 5, false, {}}});
    QByteArray keys = readFile(BuildDocumentFileName("KEY", false).mid(base().size()));
    // store() sets neither date nor printed flag, so the keys are changed in place: dates 1, 2 and
    // 3 March, with only document 2 printed.
    for (int n = 1; n <= 3; ++n) {
        FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(keys.mid(n * DocumentKeyRecordSize, DocumentKeyRecordSize));
        key.DataDoc = MakeDateKey31(n, 3, 2024);
        key.StampatoDoc3 = n == 2 ? 1 : 0;
        keys.replace(n * DocumentKeyRecordSize, DocumentKeyRecordSize, EncodeKeyRecord(key));
    }
    writeAt(BuildDocumentFileName("KEY", false), keys);

    DocumentRefList list;
    DocumentRefFilter filter;
    filter.FirstYear = filter.LastYear = 2024;
    // The first date is included, so document 2 of 2 March stays in.
    filter.FirstDate = MakeDateKey31(2, 3, 2024);
    CollectDocumentRefs(list, filter, "", true);
    EXPECT_EQ(Refs(list), (std::vector<QString>{"2024/A2", "2024/A3"}));
    // 2 asks for documents not printed, and 1, used below, for printed ones. The list still holds
    // the previous result, which the next call replaces.
    filter.Printed = 2;
    CollectDocumentRefs(list, filter, "", true);
    EXPECT_EQ(Refs(list), (std::vector<QString>{"2024/A3"}));
    // A fresh filter drops the date limit; the highest number is included, so of documents 1 and 2
    // only the printed one is left.
    filter = DocumentRefFilter();
    filter.FirstYear = filter.LastYear = 2024;
    filter.HighestNumber = 2;
    filter.Printed = 1;
    CollectDocumentRefs(list, filter, "", true);
    EXPECT_EQ(Refs(list), (std::vector<QString>{"2024/A2"}));
}

}  // namespace
}  // namespace zel
