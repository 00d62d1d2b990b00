// Saving and reading documents in their files: the first document of a year, filler keys, chains
// shortened and rewritten, damaged chains, the recovery from the mirror copies and the rows files.

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_storage.h"
#include "documents/document_year_reader.h"
#include "documents/tests/document_processes.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <vector>

namespace zel {
namespace {

class DocumentStorageTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        test::UseInvoiceSeries();
    }

    // A new document in memory with one row per code.
    void makeDocument(int number, const QString& party, const QStringList& codes)
    {
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        CurrentDocumentHeader.REC.DestFattNom1 = party;
        CurrentDocumentHeader.REC.NOMECLIFATT = number * 10;
        CurrentDocumentHeader.REC.NUM_FATT = number;
        for (const QString& code : codes) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = code;
            row.REC.DSCR = "Descrizione " + code;
            row.REC.QTA1 = code.size();
            AppendDetailRow(std::move(row));
        }
    }

    void saveNew(int number, const QString& party, const QStringList& codes)
    {
        makeDocument(number, party, codes);
        CurrentDocumentKey.NOMECLIFATT = number * 10;
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    QStringList readCodes(int number)
    {
        CurrentDocumentNumber = number;
        EXPECT_TRUE(ReadDocumentWithRecovery());
        QStringList codes;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            codes << r->REC.CODART;
        return codes;
    }

    QString relative(const char* extension, bool mirror = false) const
    {
        return BuildDocumentFileName(QString::fromLatin1(extension), mirror).mid(base().size());
    }
    QByteArray bytesOf(const char* extension, bool mirror = false) const { return readFile(relative(extension, mirror)); }
    FILEKEY_TESTFATT2f keyAt(int n) const
    {
        return DecodeKeyRecordBytes(bytesOf("KEY").mid(n * DocumentKeyRecordSize, DocumentKeyRecordSize));
    }
    FileRec_DettFatt2v rowAt(int n) const
    {
        return DecodeDetailFileRecord(bytesOf("DTT").mid(n * DocumentDetailRecordSize, DocumentDetailRecordSize));
    }
};

TEST_F(DocumentStorageTest, TheFirstInvoiceOfAYearCreatesItsFilesAndMirrors)
{
    saveNew(1, "Rossi", {"A1", "B22"});
    UpdateLastDocumentNumber();
    EXPECT_EQ(relative("KEY"), "Dati/Archivi/FT_24A1.KEY");
    EXPECT_EQ(bytesOf("KEY").size(), 100);
    EXPECT_EQ(bytesOf("TST").size(), 5126);
    EXPECT_EQ(bytesOf("DTT").size(), 2 * 380);
    EXPECT_EQ(readFile(relative("NID")), "1\r\n");
    EXPECT_EQ(readFile(relative("DAT")), "2\r\n");
    // Record 0 is a filler, record 1 the document.
    const FILEKEY_TESTFATT2f filler = keyAt(0);
    EXPECT_EQ(filler.STATO1, 'A');
    EXPECT_EQ(filler.NOMECLIFATT, -1);
    EXPECT_EQ(filler.NUMRECTEST, 99999999);
    EXPECT_EQ(keyAt(1).STATO1, 'N');
    EXPECT_EQ(keyAt(1).NumDocu, 1);
    EXPECT_EQ(keyAt(1).DataDoc, MakeDateKey31(10, 5, 2024));
    for (const char* extension : {"KEY", "TST", "DTT", "DAT"})
        EXPECT_EQ(bytesOf(extension, true), bytesOf(extension)) << extension;

    makeDocument(9, "", {});
    EXPECT_EQ(readCodes(1), (QStringList{"A1", "B22"}));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Rossi");
    EXPECT_EQ(CurrentDocumentHeader.Stato2, 'N');
    EXPECT_EQ(CurrentDocumentKey.NumDocu, 1);
    EXPECT_EQ(CurrentDocumentRows.head()->REC.DSCR, "Descrizione A1");

    // Deleting the mirror key file makes the next read copy all five main files again.
    QFile::remove(path(relative("KEY", true)));
    readCodes(1);
    for (const char* extension : {"KEY", "TST", "DTT", "NID", "DAT"})
        EXPECT_EQ(bytesOf(extension, true), bytesOf(extension)) << extension;
}

TEST_F(DocumentStorageTest, AKeyInStateVReadsAsNoDocument)
{
    saveNew(1, "Rossi", {"A1"});
    for (bool mirror : {false, true}) {
        QByteArray keys = bytesOf("KEY", mirror);
        keys[DocumentKeyRecordSize + 15] = 'V';
        writeFile(relative("KEY", mirror), keys);
    }
    makeDocument(9, "Bianchi", {"Z"});
    EXPECT_TRUE(readCodes(1).isEmpty());
    EXPECT_EQ(CurrentDocumentKey.STATO1, 'A');
    EXPECT_TRUE(CurrentDocumentHeader.REC.DestFattNom1.isEmpty());
    EXPECT_EQ(keyAt(1).STATO1, 'V');  // nothing "repaired" over it
}

TEST_F(DocumentStorageTest, KeysBetweenTheOldEndAndANewNumberAreFillers)
{
    for (int n = 1; n <= 4; ++n)
        saveNew(n, "Cliente", {"X"});
    saveNew(7, "Settimo", {"Y"});
    EXPECT_EQ(bytesOf("KEY").size(), 8 * 50);
    for (int n : {5, 6}) {
        const FILEKEY_TESTFATT2f key = keyAt(n);
        EXPECT_EQ(key.STATO1, 'A');
        EXPECT_EQ(key.NumDocu, n);
        EXPECT_EQ(key.NOMECLIFATT, -1);
        EXPECT_EQ(key.NUMRECDETT3, 99999999);
    }
    EXPECT_EQ(keyAt(7).NumDocu, 7);
    EXPECT_EQ(readCodes(7), (QStringList{"Y"}));
    EXPECT_EQ(readCodes(4), (QStringList{"X"}));
    EXPECT_TRUE(readCodes(5).isEmpty());
    EXPECT_EQ(CurrentDocumentKey.STATO1, 'A');
}

TEST_F(DocumentStorageTest, AShortenedDocumentEndsItsChainAndCountsAsChanged)
{
    saveNew(1, "Rossi", {"a", "b", "c", "d", "e"});
    readCodes(1);
    DeleteDetailRow(CurrentDocumentRows.tail());
    DeleteDetailRow(CurrentDocumentRows.tail());
    bool written = false;
    EXPECT_TRUE(WriteDocumentDetail(false, false, false, true, &written));
    EXPECT_TRUE(written);
    EXPECT_EQ(bytesOf("DTT").size(), 5 * 380);  // the old tail stays, unreferenced
    EXPECT_EQ(rowAt(2).NREC_SUCC, 99999999);
    EXPECT_EQ(readCodes(1), (QStringList{"a", "b", "c"}));
    // The same rows again are no change; a changed quantity is.
    EXPECT_FALSE(WriteDocumentDetail(false, false, false, true));
    CurrentDocumentRows.head()->REC.QTA1 = 9;
    EXPECT_TRUE(WriteDocumentDetail(false, false, false, true));
    // A row added at the end is appended and linked from the old last record.
    ARTC row;
    row.REC.CODART = "f";
    AppendDetailRow(row);
    EXPECT_TRUE(WriteDocumentDetail(false, false, false, true));
    EXPECT_EQ(rowAt(2).NREC_SUCC, 5);
    EXPECT_EQ(readCodes(1), (QStringList{"a", "b", "c", "f"}));
}

TEST_F(DocumentStorageTest, ARewriteThatMeetsAnotherDocumentAppendsTheRest)
{
    saveNew(11, "Undici", {"u1", "u2"});
    saveNew(12, "Dodici", {"d1"});
    readCodes(11);
    CurrentDocumentKey.NUMRECDETT3 = 2;  // damaged: points at document 12's row
    dialogs().Clear();
    EXPECT_TRUE(WriteDocumentDetail(false, false, false, true));
    EXPECT_EQ(dialogs().texts(), (QStringList{"Errore: Nella riscrittura del documento (riaprire il documento e controllare "
                                              "l'esattezza del dettaglio)"}));
    EXPECT_EQ(CurrentDocumentKey.NUMRECDETT3, 3);
    EXPECT_EQ(rowAt(2).NumDoc, 12);
    EXPECT_EQ(rowAt(2).REC_F.CODART, "d1");
    EXPECT_EQ(rowAt(3).NREC_SUCC, 4);
    EXPECT_EQ(rowAt(4).NREC_SUCC, 99999999);
    EXPECT_TRUE(QString::fromLatin1(readFile("Dati/Sys/DebugMess.dat"))
                    .contains("ERRORE >>> NUM. DOC. DIVERSO <<< LETNUMDOC=11 .NumDoc=12"));
}

TEST_F(DocumentStorageTest, AChainRunningIntoAnotherDocumentIsCutOnceForGood)
{
    saveNew(11, "Undici", {"u1", "u2"});
    saveNew(12, "Dodici", {"d1"});
    // Document 11's last row links to document 12's row.
    QByteArray rows = bytesOf("DTT");
    FileRec_DettFatt2v second = rowAt(1);
    second.NREC_SUCC = 2;
    rows.replace(380, 380, EncodeDetailFileRecord(second));
    writeFile(relative("DTT"), rows);

    CurrentDocumentNumber = 11;
    ReadDocumentKey(false, false);
    QString error;
    dialogs().Clear();
    ReadDocumentDetail(true, false, true, false, error);
    EXPECT_EQ(error, "Testata doc. 11 dett. 12");
    EXPECT_EQ(CountDetailRows(), 2);
    EXPECT_EQ(dialogs().texts(), (QStringList{"Errore: Nella lettura del dettaglio del documento N. 11"}));
    EXPECT_EQ(rowAt(1).NREC_SUCC, 99999999);
    ReadDocumentDetail(true, false, true, false, error);
    EXPECT_TRUE(error.isEmpty());

    // A first row beyond the file is reported as such.
    CurrentDocumentKey.NUMRECDETT3 = 40;
    ReadDocumentDetail(true, false, false, false, error);
    EXPECT_EQ(error, "Doc. 11 Inizio dettaglio 40 mentre il Max è 2");
}

// The year reader gives each document as the single reads do; a chain they mend is mended by them.
TEST_F(DocumentStorageTest, TheYearReaderReadsAsTheSingleReadsAndLeavesDamageToThem)
{
    saveNew(11, "Undici", {"u1", "u2"});
    saveNew(12, "Dodici", {"d1"});
    saveNew(13, "Tredici", {"t1", "t2", "t3"});
    // Document 11's last row links to document 12's row.
    QByteArray rows = bytesOf("DTT");
    FileRec_DettFatt2v second = rowAt(1);
    second.NREC_SUCC = 2;
    rows.replace(380, 380, EncodeDetailFileRecord(second));
    writeFile(relative("DTT"), rows);

    struct Read {
        QString party;
        QStringList codes;
        QString error;
    };
    const auto codes = [] {
        QStringList list;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            list << r->REC.CODART;
        return list;
    };
    DocumentYearReader reader;
    std::vector<Read> read;
    for (int number : {13, 12, 11, 11}) {
        CurrentDocumentNumber = number;
        ReadDocumentKey(false, false);
        EXPECT_TRUE(reader.ReadHeader());
        Read r{CurrentDocumentHeader.REC.DestFattNom1, {}, {}};
        reader.ReadDetail(false, r.error);
        r.codes = codes();
        read.push_back(r);
    }
    EXPECT_EQ(read[0].party, "Tredici");
    EXPECT_EQ(read[0].codes, (QStringList{"t1", "t2", "t3"}));
    EXPECT_EQ(read[1].codes, (QStringList{"d1"}));
    EXPECT_EQ(read[2].party, "Undici");
    EXPECT_EQ(read[2].codes, (QStringList{"u1", "u2"}));
    EXPECT_EQ(read[2].error, "Testata doc. 11 dett. 12");
    EXPECT_EQ(rowAt(1).NREC_SUCC, 99999999);
    // Cut for good: read again, the chain is sound.
    EXPECT_EQ(read[3].codes, (QStringList{"u1", "u2"}));
    EXPECT_TRUE(read[3].error.isEmpty());

    // A header or a first row beyond the files: as the single reads tell it.
    CurrentDocumentKey.NUMRECTEST = 40;
    CurrentDocumentKey.NUMRECDETT3 = 40;
    EXPECT_TRUE(reader.ReadHeader());
    EXPECT_TRUE(CurrentDocumentHeader.REC.DestFattNom1.isEmpty());
    QString error;
    reader.ReadDetail(false, error);
    EXPECT_EQ(error, "Doc. 11 Inizio dettaglio 40 mentre il Max è 5");
    EXPECT_EQ(CountDetailRows(), 0);
}

// Its glances give the party and the rows the whole reads give: over a chain longer than the
// records the reader holds at a time, and with the damaged chain read and mended by the single reads.
TEST_F(DocumentStorageTest, TheYearReaderGlancesAsItReads)
{
    QStringList many;
    for (int i = 0; i < 900; ++i)
        many << QString::number(i);
    saveNew(10, "Dieci", many);
    saveNew(11, "Undici", {"u1", "u2"});
    saveNew(12, "Dodici", {"d1"});
    saveNew(13, "Tredici", {"t1", "t2", "t3"});
    // Document 11's last row links to document 12's row.
    QByteArray rows = bytesOf("DTT");
    FileRec_DettFatt2v second = rowAt(901);
    second.NREC_SUCC = 902;
    rows.replace(901 * 380, 380, EncodeDetailFileRecord(second));
    writeFile(relative("DTT"), rows);

    struct Glance {
        QString party;
        int partyCode = 0;
        QStringList codes;
        QStringList descriptions;
        QString error;
    };
    DocumentYearReader reader;
    std::vector<Glance> glances;
    for (int number : {13, 12, 11, 10, 11}) {
        CurrentDocumentNumber = number;
        ReadDocumentKey(false, false);
        const Rec_TestFatt2v& h = reader.GlanceHeader(11);
        Glance g{h.DestFattNom1, h.NOMECLIFATT, {}, {}, {}};
        for (const ARTC& row : reader.GlanceRows(false, g.error)) {
            g.codes << row.REC.CODART;
            g.descriptions << row.REC.DSCR;
        }
        glances.push_back(g);
    }
    EXPECT_EQ(glances[0].party, "Tredici");
    EXPECT_EQ(glances[0].partyCode, 130);
    EXPECT_EQ(glances[0].codes, (QStringList{"t1", "t2", "t3"}));
    EXPECT_EQ(glances[0].descriptions, (QStringList{"Descrizione t1", "Descrizione t2", "Descrizione t3"}));
    EXPECT_EQ(glances[1].codes, (QStringList{"d1"}));
    EXPECT_EQ(glances[2].party, "Undici");
    EXPECT_EQ(glances[2].codes, (QStringList{"u1", "u2"}));
    EXPECT_EQ(glances[2].error, "Testata doc. 11 dett. 12");
    EXPECT_EQ(rowAt(901).NREC_SUCC, 99999999);
    EXPECT_EQ(glances[3].party, "Dieci");
    EXPECT_EQ(glances[3].codes, many);
    EXPECT_EQ(glances[4].codes, (QStringList{"u1", "u2"}));
    EXPECT_TRUE(glances[4].error.isEmpty());
}

TEST_F(DocumentStorageTest, AnInconsistentMainSetIsReadFromTheMirrorAndRepaired)
{
    saveNew(1, "Rossi", {"a", "b"});
    QByteArray header = bytesOf("TST");
    header[5121] = char(99);  // the number the header was written under
    writeFile(relative("TST"), header);

    makeDocument(5, "", {});
    EXPECT_EQ(readCodes(1), (QStringList{"a", "b"}));
    EXPECT_EQ(CurrentDocumentHeader.NumDoc, 1);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Rossi");
    // The main files alone now hold the whole document again; the damaged header is no longer current.
    CurrentDocumentNumber = 1;
    QString error;
    ReadDocumentKey(false, false);
    ReadDocumentHeader(false, false);
    ReadDocumentDetail(true, false, false, false, error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(CurrentDocumentHeader.NumDoc, 1);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Rossi");
    EXPECT_EQ(CountDetailRows(), 2);
    EXPECT_EQ(bytesOf("TST").mid(0, 5125), header.mid(0, 5125));
    EXPECT_EQ(bytesOf("TST").at(5125), 'A');
    header = bytesOf("TST");

    // A mirror that is damaged too repairs nothing: its document stays in memory.
    header[5126 + 5121] = char(99);
    writeFile(relative("TST"), header);
    writeFile(relative("TST", true), header.left(5126));  // the mirror's only header, damaged
    readCodes(1);
    EXPECT_EQ(bytesOf("TST"), header);
}

TEST_F(DocumentStorageTest, ASaveKeepsTheStoredCopyUntilTheKeyMovesToTheNewOne)
{
    saveNew(1, "Rossi", {"a", "b", "c"});
    QByteArray mirror[3];
    const char* const extensions[3] = {"KEY", "TST", "DTT"};
    for (int i = 0; i < 3; ++i)
        mirror[i] = bytesOf(extensions[i], true);
    readCodes(1);
    DeleteDetailRow(CurrentDocumentRows.tail());
    CurrentDocumentHeader.REC.DestFattNom1 = "Rossi Mario";
    ASSERT_TRUE(SaveCurrentDocument(false));
    // The new copy went after the ends; the old one is left whole, its header marked as replaced.
    EXPECT_EQ(bytesOf("TST").size(), 2 * 5126);
    EXPECT_EQ(bytesOf("DTT").size(), 5 * 380);
    EXPECT_EQ(keyAt(1).NUMRECTEST, 1);
    EXPECT_EQ(keyAt(1).NUMRECDETT3, 3);
    EXPECT_EQ(rowAt(2).REC_F.CODART, "c");
    EXPECT_EQ(bytesOf("TST").at(5125), 'A');
    EXPECT_EQ(bytesOf("TST").at(5126 + 5125), 'N');
    EXPECT_EQ(readCodes(1), (QStringList{"a", "b"}));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "Rossi Mario");

    // A mirror left one save behind (killed before its copy) goes on with its own positions: there
    // document 2's header takes the record that holds document 1's header in the main file.
    for (int i = 0; i < 3; ++i)
        writeFile(relative(extensions[i], true), mirror[i]);
    saveNew(2, "Bianchi", {"x"});
    // In the main set document 2 takes the space of document 1's replaced copy.
    EXPECT_EQ(keyAt(2).NUMRECTEST, 0);
    EXPECT_EQ(keyAt(2).NUMRECDETT3, 0);
    EXPECT_EQ(bytesOf("TST").size(), 2 * 5126);
    readCodes(1);
    CurrentDocumentHeader.REC.StampatoDoc3 = 1;
    ASSERT_TRUE(SaveDocumentHeaderAndKey());
    EXPECT_EQ(keyAt(1).StampatoDoc3, 1);
    EXPECT_EQ(keyAt(1).NUMRECTEST, 1);
    const QByteArray mirrorHeaders = bytesOf("TST", true);
    ASSERT_EQ(mirrorHeaders.size(), 2 * 5126);
    EXPECT_EQ(DecodeHeaderFileRecord(mirrorHeaders.left(5126)).REC.StampatoDoc3, 1);
    EXPECT_EQ(DecodeHeaderFileRecord(mirrorHeaders.mid(5126)).NumDoc, 2);
    EXPECT_EQ(DecodeHeaderFileRecord(mirrorHeaders.mid(5126)).REC.DestFattNom1, "Bianchi");
    EXPECT_EQ(readCodes(2), (QStringList{"x"}));
}

TEST_F(DocumentStorageTest, RepeatedSavesTakeTheSpaceOfTheReplacedCopies)
{
    saveNew(1, "Rossi", {"a", "b", "c"});
    saveNew(2, "Bianchi", {"x", "y"});
    // Document 1 saved again and again with 2 to 5 rows; document 2 now and then.
    for (int save = 0; save < 60; ++save) {
        const int number = save % 5 == 4 ? 2 : 1;
        readCodes(number);
        FreeDetailRows();
        QStringList codes;
        for (int r = 0; r < 2 + save % 4; ++r) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = QStringLiteral("s%1-%2").arg(save).arg(r);
            codes << row.REC.CODART;
            AppendDetailRow(std::move(row));
        }
        CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Salvataggio %1").arg(save);
        ASSERT_TRUE(SaveCurrentDocument(false));
        SCOPED_TRACE(save);
        EXPECT_EQ(readCodes(number), codes);
        EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, QStringLiteral("Salvataggio %1").arg(save));
    }
    // At most the live copy and one replaced copy of each document, in both sets.
    for (bool mirror : {false, true}) {
        EXPECT_LE(bytesOf("TST", mirror).size(), 4 * 5126) << mirror;
        EXPECT_LE(bytesOf("DTT", mirror).size(), 2 * (5 + 5) * 380) << mirror;
    }
    // Every header record but the two live ones is marked replaced, so scans meet each document once.
    const QByteArray headers = bytesOf("TST");
    int live = 0;
    for (qsizetype at = 0; at + 5126 <= headers.size(); at += 5126)
        live += headers.at(at + 5125) != 'A';
    EXPECT_EQ(live, 2);
    EXPECT_EQ(readCodes(2).size(), 5);
    // The free lists stand in key 0, which stays no document.
    EXPECT_EQ(keyAt(0).STATO1, 'A');
    EXPECT_EQ(LastStoredDocumentNumber(nullptr), 2);
}

TEST_F(DocumentStorageTest, ASaveThatCutsTextsSaysWhere)
{
    makeDocument(1, "Rossi", {"a", "b"});
    CurrentDocumentRows.tail()->REC.DSCR = QString(170, u'x');
    CurrentDocumentHeader.REC.sFattutaPa = QString(5000, u'e');
    ASSERT_TRUE(SaveCurrentDocument(true));
    EXPECT_EQ(dialogs().texts(), (QStringList{"Attenzione: Documento N. 1: testo troppo lungo, la parte finale non è stata "
                                              "salvata (testata, riga 2)"}));
}

TEST_F(DocumentStorageTest, ASaveThatCannotWriteSaysSo)
{
    saveNew(1, "Rossi", {"a"});
    // A folder where the header file should be: it cannot be opened or created.
    ASSERT_TRUE(QFile::remove(path(relative("TST"))));
    ASSERT_TRUE(QDir().mkpath(path(relative("TST"))));
    dialogs().Clear();
    makeDocument(2, "Bianchi", {"b"});
    EXPECT_FALSE(SaveCurrentDocument(true));
    EXPECT_TRUE(dialogs().texts().contains("Errore: Nel salvataggio del documento N.2"));
}

TEST_F(DocumentStorageTest, TheHistoryKeepsEverySaveThatChangedTheRows)
{
    saveNew(3, "Rossi", {"a", "b"});
    readCodes(3);
    ASSERT_TRUE(SaveCurrentDocument(false));  // no change: no history
    CurrentDocumentRows.head()->REC.QTA1 = 4;
    ASSERT_TRUE(SaveCurrentDocument(false));
    const QByteArray history = bytesOf("DSV");
    ASSERT_EQ(history.size(), 4 * 380);
    const FileRec_DettFatt2v last = DecodeDetailFileRecord(history.mid(3 * 380, 380));
    EXPECT_EQ(last.NREC_SUCC, MakeDateKey35(10, 5, 2024));
    EXPECT_EQ(last.NumDoc, 3);
    EXPECT_EQ(last.REC_F.CODART, "b");
    EXPECT_FALSE(fileExists(relative("DSV", true)));
}

TEST_F(DocumentStorageTest, RowsFilesCopyRowsBetweenDocuments)
{
    const QString clipboard = GetRowsClipboardFileName();
    EXPECT_EQ(clipboard, TempFolder + "Appunti.tmp");
    DuplicateBillOfMaterials = false;
    makeDocument(1, "", {"a", "b"});
    CurrentDocumentRows.head()->REC.nRecDbase = 5;
    ASSERT_TRUE(SaveRowsToFile(clipboard, false));
    const QByteArray bytes = readFile(clipboard.mid(base().size()));
    ASSERT_EQ(bytes.size(), 2 * 380);
    EXPECT_EQ(bytes.left(9), QByteArray(9, '\0'));  // link, number and state zero
    ASSERT_TRUE(SaveRowsToFile(clipboard, true));
    EXPECT_EQ(readFile(clipboard.mid(base().size())).size(), 4 * 380);

    makeDocument(2, "", {"z"});
    ASSERT_TRUE(LoadRowsFromFile(clipboard));
    EXPECT_EQ(CountDetailRows(), 5);
    EXPECT_EQ(CurrentDocumentRows.head()->Pasucc->REC.CODART, "a");
    EXPECT_EQ(CurrentDocumentRows.head()->Pasucc->REC.nRecDbase, 0);
    DuplicateBillOfMaterials = true;
    FreeDetailRows();
    LoadRowsFromFile(clipboard);
    EXPECT_EQ(CurrentDocumentRows.head()->REC.nRecDbase, 5);

    // One row without a description is not worth a file: the old one goes.
    makeDocument(3, "", {});
    ARTC empty;
    empty.REC.CODART = "c";
    AppendDetailRow(empty);
    EXPECT_FALSE(SaveRowsToFile(clipboard, false));
    EXPECT_FALSE(QFile::exists(clipboard));
    EXPECT_FALSE(LoadRowsFromFile(clipboard));
}

TEST_F(DocumentStorageTest, LogLinesAndAttachmentNames)
{
    DocumentParameters.AlphanumericNumbering = false;
    makeDocument(7, "Rossi", {});
    CurrentDocumentHeader.REC.NUM_FATT = 7;
    SeriesCounts[2] = 2;
    SetCurrentSeriesIndex(1);
    EXPECT_EQ(FormatDocumentLinkTag(), "->FT247B");
    EXPECT_EQ(FormatDocumentLogSuffix(), " [Fatture Emesse Immediata ND=7/B/2024 NF=07 - Rossi]->FT247B" + FormatPostedJournalLast());
    EXPECT_EQ(BuildDocumentAttachmentName(path("Doc/"), "pdf", kAllAttachmentCopies), path("Doc/FT_24B1-7*.pdf"));
    EXPECT_EQ(BuildDocumentAttachmentName(path("Doc/"), "pdf", 1), path("Doc/FT_24B1-7.pdf"));
    EXPECT_EQ(BuildDocumentAttachmentName(path("Doc/"), "pdf", 3), path("Doc/FT_24B1-7_3.pdf"));
}

}  // namespace
}  // namespace zel
