/*
 * Each test puts small number, key, header or row files in a folder of its own, sets the global
 * kind, year, series and number, calls the numbering code, then compares the return value, the
 * global number, the files and the dialog texts. CurrentDocumentNumber is both input and result,
 * so a test sets it before a call and reads it after. Two routines registered here run in child
 * processes: one holds locks as another station, the other saves number files until it is killed.
 * The parent acts only after a child has reported, since the report says which locks are held or
 * which save is finished.
 */
#include "archive/personalisation.h"
// Numbers of a series: the next number, the number file that never goes down, the numbers another
// station stored meanwhile, the gap check, the duplicate search, the number texts, the two locks
// (the archive slot and the document's named lock) with two stations as two processes, and the
// archive check.

#include "archive/archive_model.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "documents/document_checks.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_numbers.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "testsupport/child_process.h"
#include "testsupport/kill_trials.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QThread>

namespace zel {
namespace {

// ArchiveRootFolder is built from DataFolder, so the program folder has to be chosen before it.
// The kind, year and series set here decide the names of the document files, and series index 0 is
// the one written as letter A in the lock keys.
void UseDocumentFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
}

// Gives this process the state of one station of ten in a shared folder. The reset comes first,
// since it would wipe settings made before it. "No" is the default answer, so a question about a
// held lock ends in giving up unless a test queues another answer.
void BecomeStation(const QString& base, int station)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerNo);
    UseDocumentFolder(base);
    MultiUserMode = true;
    StationCount = 10;
    StationNumber = station;
    StationName = QStringLiteral("Postazione%1").arg(station);
    RetryLimit = 3;
}

// Station 2 holds the series' write lock and the named lock of invoice 1 until it is killed.
int HoldingStation(const QStringList& arguments)
{
    BecomeStation(arguments.value(0), 2);
    QString key;
    CurrentDocumentNumber = 1;
    BuildDocumentLockKey(key);
    // The three locks are taken in this order, and the first failure ends the process with code 3
    // before anything is reported. The parent's wait for a report then fails, instead of its lock
    // checks running against locks that nobody holds.
    if (!TakeStationAliveLock() || !AcquireDocumentLock(key, false) || LockDocumentArchiveForWrite() != 0)
        return 3;
    test::ChildReport(QStringLiteral("held"));
    for (;;)
        WaitSeconds(1);
}

// Writes the number and row-count files and their mirror copies over and over.
int NumberSaveLoop(const QStringList& arguments)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost();
    UseDocumentFolder(arguments.value(0));
    // A number is reported only after all three writes of its round. After a kill, the files may
    // therefore hold the last reported number or already the one after it, and the kill test
    // allows for both.
    for (int i = 1;; ++i) {
        CurrentDocumentNumber = i;
        // The mirror is copied last, so a kill can leave the main number file one round ahead of
        // its mirror.
        if (!WriteLastDocumentNumber() || !WriteDocumentStoreCount(i, false) || !CopyDocumentFileToMirror("NID"))
            return 2;
        test::ChildReport(QString::number(i));
    }
}

// The names given here are the ones the tests pass to ChildProcess::Start; a change on one side
// alone would leave the child without its routine.
test::ChildRoutineRegistration g_holding("document-holding-station", HoldingStation);
test::ChildRoutineRegistration g_numbers("document-number-loop", NumberSaveLoop);

class DocumentNumberingTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        UseDocumentFolder(base());
        TodayDay = 1;
        TodayMonth = 2;
        TodayYear = 2024;
    }

    // The name is built from the current kind, year and series, so the result changes with those
    // globals. The base folder is cut off because writeFile, readFile and path take names relative
    // to it.
    QString relative(const char* extension, bool mirror = false) const
    {
        return BuildDocumentFileName(QString::fromLatin1(extension), mirror).mid(base().size());
    }

    // Key records 0..states.size() - 1: 'N' with party 5, 'A' deleted, '0' stored with party 0.
    void writeKeys(const QString& states)
    {
        // The position in the text is the document number, and record 0 comes first as a filler,
        // which is why the texts used here begin with 'A'. "ANN0NN" gives numbers 1 to 5, with
        // number 3 stored but without a party. Document n is dated n March 2024, so a stored
        // number must lie between 1 and 31 to get a real date.
        QByteArray bytes;
        for (int n = 0; n < states.size(); ++n) {
            FILEKEY_TESTFATT2f key;
            ClearDocumentKey(key);
            key.NumDocu = n;
            if (states[n] != u'A') {
                key.STATO1 = 'N';
                key.NOMECLIFATT = states[n] == u'0' ? 0 : 5;
                key.NumFatt = n;
                key.DataDoc = MakeDateKey31(n, 3, 2024);
            }
            bytes += EncodeKeyRecord(key);
        }
        writeFile(relative("KEY"), bytes);
    }
};

// Without a key file the number file is believed as it stands. The return value tells only whether
// the file exists: "abc" still gives true, with 1 as the next number. Only the first line counts
// and blanks around it are ignored, so " 7 " followed by 9 gives 8.
TEST_F(DocumentNumberingTest, TheNextNumberAndTheNumberFile)
{
    CurrentDocumentNumber = 77;
    EXPECT_FALSE(GetNextDocumentNumber());
    EXPECT_EQ(CurrentDocumentNumber, 1);
    const std::pair<const char*, int> files[] = {{"41\r\n", 42}, {"", 1}, {"abc\r\n", 1}, {" 7 \r\n9\r\n", 8}};
    for (const auto& [text, next] : files) {
        writeFile(relative("NID"), text);
        EXPECT_TRUE(GetNextDocumentNumber());
        EXPECT_EQ(CurrentDocumentNumber, next) << text;
    }
    writeFile(relative("NID"), "12\r\n");
    CurrentDocumentNumber = 10;
    // The update only raises the stored number: 10 against a stored 12 leaves the file alone,
    // while 13 replaces it. The current number stays what the caller set.
    UpdateLastDocumentNumber();
    EXPECT_EQ(readFile(relative("NID")), "12\r\n");
    EXPECT_EQ(CurrentDocumentNumber, 10);
    CurrentDocumentNumber = 13;
    UpdateLastDocumentNumber();
    EXPECT_EQ(readFile(relative("NID")), "13\r\n");
    // A negative number is written as 0, so the next number read from the file would be 1.
    CurrentDocumentNumber = -4;
    EXPECT_TRUE(WriteLastDocumentNumber());
    EXPECT_EQ(readFile(relative("NID")), "0\r\n");
    EXPECT_FALSE(fileExists(relative("NID", true)));  // only the main number file is written
}

TEST_F(DocumentNumberingTest, ANumberFileThatDisagreesWithTheKeysIsCorrectedFromThem)
{
    writeKeys("ANNNNAA");  // documents 1..4 stored, 5 and 6 deleted
    const QString corrected = QStringLiteral("non corrisponde ai documenti registrati: è stato corretto in 4.");
    // When told is true the user gets exactly one message and the file is rewritten with the last
    // stored number, 4, not with the next one. An accepted file gives the number after its own and
    // no message.
    struct Case {
        const char* text;  // nullptr: no number file
        int next;
        bool told;
    };
    const Case cases[] = {
        {"4\r\n", 5, false},          {"6\r\n", 7, false},  // the deleted 5 and 6 were numbers once
        {"5010\r\n", 5011, false},    // a jump the user chose
        {"3\r\n", 5, true},           // behind: the next new document would be a stored one
        {nullptr, 5, true},           {"\r\n", 5, true},      {"x7\r\n", 5, true},
        {"-3\r\n", 5, true},          {"99999999\r\n", 5, true}, {"2147483647\r\n", 5, true},
        {"99999999999\r\n", 5, true}, {"10011\r\n", 5, true},   // far past the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        // The previous case may have left a corrected file behind; without this removal the case
        // with no number file would read that one.
        QFile::remove(path(relative("NID")));
        if (c.text)
            writeFile(relative("NID"), c.text);
        dialogs().Clear();
        CurrentDocumentNumber = 0;
        // A missing file still returns false although the keys supply the right next number, 5,
        // and the file is created again.
        EXPECT_EQ(GetNextDocumentNumber(), c.text != nullptr);
        EXPECT_EQ(CurrentDocumentNumber, c.next);
        EXPECT_EQ(dialogs().texts().size(), c.told ? 1 : 0) << dialogs().texts().join(u'|').toStdString();
        if (c.told) {
            EXPECT_TRUE(dialogs().texts().value(0).endsWith(corrected)) << dialogs().texts().value(0).toStdString();
            EXPECT_EQ(readFile(relative("NID")), "4\r\n");
        }
    }
    // A number past the largest is never saved: no filler keys by the hundred thousand.
    const qint64 keysBefore = readFile(relative("KEY")).size();
    CurrentDocumentNumber = kLargestDocumentNumber + 1;
    ClearDocumentHeader();
    ClearDocumentKey();
    CurrentDocumentHeader.REC.NOMECLIFATT = 5;
    dialogs().Clear();
    EXPECT_FALSE(SaveCurrentDocument(true));
    EXPECT_EQ(dialogs().texts(), (QStringList{"Errore: Nel salvataggio del documento N.1000000: numero troppo grande "
                                              "(massimo 999999)"}));
    EXPECT_EQ(readFile(relative("KEY")).size(), keysBefore);
    // The key writer is called directly here, to show that it refuses the number on its own and
    // does not depend on the check made by the save.
    EXPECT_FALSE(WriteDocumentKey(true, true, false));
    EXPECT_EQ(readFile(relative("KEY")).size(), keysBefore);
}

TEST_F(DocumentNumberingTest, SlotsAndLockKeys)
{
    struct Case {
        int kind;
        int series;
        int year;
        int slot;
    };
    // The expected slots fit a base per kind, plus twice the series index, plus 1 for an odd year:
    // kind 30, series 2, 2023 gives 70 + 4 + 1 = 75. Kinds 3 and 4 share a base, as do 1 and 30,
    // so saving one keeps out the other in the same series and year.
    const Case cases[] = {{3, 0, 2024, 160}, {4, 0, 2024, 160}, {4, 0, 2025, 161}, {4, 1, 2024, 162},
                          {1, 0, 2024, 70},  {30, 2, 2023, 75}, {7, 11, 2025, 393}, {9, 0, 2024, 130}};
    for (const Case& c : cases) {
        CurrentDocumentKind = c.kind;
        CurrentDocumentYear = c.year;
        SetCurrentSeriesIndex(c.series);
        EXPECT_EQ(GetDocumentArchiveLockSlot(), c.slot) << c.kind << " " << c.series << " " << c.year;
    }
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = 15;
    QString key;
    // Unlike the slot, which covers a series, this key names one document: a prefix for the kind,
    // the full year, the series letter and the number. Series index 2 becomes C.
    BuildDocumentLockKey(key);
    EXPECT_EQ(key, "KeyFat2024A15");
    CurrentDocumentKind = 6;
    SetCurrentSeriesIndex(2);
    BuildDocumentLockKey(key);
    EXPECT_EQ(key, "KeyDFo2024C15");
}

TEST_F(DocumentNumberingTest, NumberTexts)
{
    SeriesCounts[2] = 3;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    struct Case {
        int printed;
        int internal;
        int series;
        bool alphanumeric;
        const char* text;
        const char* expected;
    };
    // The bracket holds what the printed number does not tell: the series letter when the index is
    // not 0, and the internal number when it differs from the printed one. If neither applies
    // there is no bracket. Numbers are padded to two digits. In the alphanumeric cases "12345/PA"
    // has 8 characters and "[B1234]" has 7, which makes 15 only without the blank.
    const Case cases[] = {
        {5, 7, 1, false, "", "05 [B7]"},
        {5, 5, 0, false, "", "05"},
        {5, 5, 1, false, "", "05 [B]"},
        {5, 7, 0, false, "", "05 [7]"},
        {0, 0, 0, false, "", ""},
        {1, 1234, 1, true, "12345/PA", "12345/PA[B1234]"},        // 15 characters: no blank
        {1, 123456, 1, true, "123456789/PA", "123456789/PA"},   // over 15: the number alone
    };
    for (const Case& c : cases) {
        h.NUM_FATT = c.printed;
        h.NumDoc = c.internal;
        h.ALFN_FATT2 = c.text;
        SetCurrentSeriesIndex(c.series);
        DocumentParameters.AlphanumericNumbering = c.alphanumeric;
        EXPECT_EQ(FormatDocumentNumberWithSeries(), c.expected) << c.expected;
    }
    SetCurrentSeriesIndex(1);
    // The kind is cut to its first letter, the number is padded to two digits and the series
    // letter appears only for an index above 0. The expected texts end with a blank.
    EXPECT_EQ(FormatDocumentReference("Fattura", "7", "Rossi"), "F.07/B di Rossi ");
    SetCurrentSeriesIndex(0);
    EXPECT_EQ(FormatDocumentReference("DdT", "12", "Bianchi"), "D.12 di Bianchi ");
}

TEST_F(DocumentNumberingTest, GapsInTheNumbering)
{
    // Number 3 has a key record, but one with party 0, and the check counts it as missing just
    // like a number that was never stored.
    writeKeys("ANN0NN");
    CheckDocumentKeyGaps(5);
    EXPECT_EQ(dialogs().texts(), (QStringList{"Attenzione: Manca il documento N. 3"}));
    dialogs().Clear();
    writeKeys("ANNNN");
    CheckDocumentKeyGaps(4);
    EXPECT_TRUE(dialogs().texts().isEmpty());
    CheckDocumentKeyGaps(6);  // beyond the file: the number after its last record
    EXPECT_EQ(dialogs().texts(), (QStringList{"Attenzione: Manca il documento N. 5"}));
    dialogs().Clear();
    writeKeys("AA");  // numbers 0 and 1 only: nothing to check
    CheckDocumentKeyGaps(5);
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(DocumentNumberingTest, DuplicatesInTheKeysAndInTheHeaders)
{
    DocumentParameters.AlphanumericNumbering = false;
    writeKeys("ANNNAN");
    // Key scan: party 5 with the date of document 3.
    EXPECT_EQ(FindDuplicateDocument(2, 5, 0, 3, 3, 2024, "", "", "", "", "", ""), 3);
    EXPECT_EQ(FindDuplicateDocument(2, 5, 3, 3, 3, 2024, "", "", "", "", "", ""), 0);  // itself excluded
    EXPECT_EQ(FindDuplicateDocument(2, 5, 0, 4, 3, 2024, "", "", "", "", "", ""), 0);  // deleted
    // With document 1 left out, the next one of party 5 is 2, whatever its date.
    EXPECT_EQ(FindDuplicateDocument(3, 5, 1, 0, 0, 0, "", "", "", "", "", ""), 2);     // party only
    EXPECT_EQ(FindDuplicateDocument(1, 5, 0, 5, 3, 2024, "5", "", "", "", "", ""), 5);
    EXPECT_EQ(FindDuplicateDocument(1, 5, 0, 5, 3, 2024, "6", "", "", "", "", ""), 0);
    EXPECT_EQ(FindDuplicateDocument(2, 6, 0, 3, 3, 2024, "", "", "", "", "", ""), 0);

    // Header scan.
    QByteArray headers;
    // Headers start with document 1 and have no filler record, unlike the keys. Number 2 is marked
    // deleted, so the searches below must pass over it although its texts match.
    for (int n = 1; n <= 3; ++n) {
        FileRec_TestFatt2v header;
        ClearDocumentHeader(header);
        header.NumDoc = n;
        header.Stato2 = n == 2 ? 'A' : 'N';
        header.REC.NOMECLIFATT = 5;
        header.REC.DestFattNom1 = "Rossi";
        header.REC.DestMercNom = "Magazzino";
        header.REC.DestMercInd = "Via Po 1";
        header.REC.DestMercCit = "Torino";
        header.REC.ALFN_FATT2 = QStringLiteral("%1/pa").arg(n);
        headers += EncodeHeaderFileRecord(header);
    }
    writeFile(relative("TST"), headers);
    // Names are compared without regard to case or outer blanks. The lowest match is returned;
    // with 1 excluded, the next search skips the deleted 2 and gives 3.
    EXPECT_EQ(FindDuplicateDocument(4, 0, 0, 0, 0, 0, "", " rossi ", "", "", "", ""), 1);
    EXPECT_EQ(FindDuplicateDocument(4, 0, 1, 0, 0, 0, "", "ROSSI", "", "", "", ""), 3);
    // Name, address and town of the destination must all match; the following search differs only
    // in the house number and finds nothing.
    EXPECT_EQ(FindDuplicateDocument(5, 0, 0, 0, 0, 0, "", "", "", "magazzino", "VIA PO 1", "torino"), 1);
    EXPECT_EQ(FindDuplicateDocument(5, 0, 0, 0, 0, 0, "", "", "", "magazzino", "VIA PO 2", "torino"), 0);
    // The same kind of search now compares the alphanumeric text in the headers, ignoring case, so
    // "3/PA" finds "3/pa". The date passed, 1 February, is not that of document 3's key, so the
    // match does not rest on the day.
    DocumentParameters.AlphanumericNumbering = true;
    EXPECT_EQ(FindDuplicateDocument(1, 5, 0, 1, 2, 2024, "3/PA", "", "", "", "", ""), 3);
    EXPECT_EQ(FindDuplicateDocument(1, 5, 0, 1, 2, 2024, "2/PA", "", "", "", "", ""), 0);  // deleted
}

TEST_F(DocumentNumberingTest, ANewDocumentSkipsNumbersStoredMeanwhile)
{
    MultiUserMode = true;
    StationCount = 10;
    StationNumber = 1;
    ASSERT_TRUE(test::MakeSharedFiles());
    writeKeys("ANNNNNNNNNAN");
    CurrentDocumentNumber = 8;
    // The result is 0 when the number had to be changed and 1 when it could stay. Numbers 8 and 9
    // are stored and 10 is deleted, so 10 counts as free and is taken.
    EXPECT_EQ(SkipToFreeDocumentNumber(true), 0);
    EXPECT_EQ(CurrentDocumentNumber, 10);
    EXPECT_EQ(dialogs().texts(),
              (QStringList{"Attenzione: Documento esistente. E' stato modificato il numero del nuovo documento da 8 a 10"}));
    EXPECT_EQ(SkipToFreeDocumentNumber(true), 1);
    CurrentDocumentNumber = 11;
    EXPECT_EQ(SkipToFreeDocumentNumber(true), 0);
    EXPECT_EQ(CurrentDocumentNumber, 12);  // the first number after the last record is free
    // With a single user nobody else can have stored a document meanwhile, so 8 is kept without a
    // question although its key exists.
    MultiUserMode = false;
    CurrentDocumentNumber = 8;
    EXPECT_EQ(SkipToFreeDocumentNumber(true), 1);
    EXPECT_EQ(CurrentDocumentNumber, 8);
}

TEST_F(DocumentNumberingTest, AnotherStationsLocksKeepThisOneOut)
{
    BecomeStation(base(), 1);
    ASSERT_TRUE(test::MakeSharedFiles());
    ASSERT_TRUE(TakeStationAliveLock());
    test::ChildProcess other;
    ASSERT_TRUE(other.Start("document-holding-station", {base()}));
    // The child reports only once it holds all its locks; going on earlier could let this station
    // take them first.
    ASSERT_TRUE(other.WaitForReports(1, 60000));
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    // The retries of a held lock need not take their real pauses here.
    SetWaitSecondsHandler([](double) {});

    // The series' write lock of station 2 keeps this station's save out: nothing is written.
    CurrentDocumentNumber = 1;
    ClearDocumentHeader();
    ClearDocumentKey();
    CurrentDocumentHeader.REC.NOMECLIFATT = 5;
    EXPECT_FALSE(SaveCurrentDocument(true));
    EXPECT_TRUE(host.texts().contains("Errore: Nel salvataggio del documento N.1")) << host.texts().join("|").toStdString();
    EXPECT_FALSE(fileExists(relative("KEY")));
    // Another series is free.
    SeriesCounts[2] = 2;
    SetCurrentSeriesIndex(1);
    // Series index 1 has a slot of its own, so station 2's lock on index 0 does not block it. It
    // is released before the series is switched back, while the globals still point to its slot.
    EXPECT_EQ(LockDocumentArchiveForWrite(), 0);
    UnlockDocumentArchive();
    SetCurrentSeriesIndex(0);

    // Opening the invoice that station 2 edits asks; "No" gives up.
    host.Clear();
    QString key;
    BuildDocumentLockKey(key);
    EXPECT_FALSE(AcquireDocumentLock(key, false));
    EXPECT_EQ(host.texts(), (QStringList{"La Fattura N.1. risulta occupato dalla postazione N° 2 - Postazione2. Riprovo?"}));
    // A new document may go on with the next free number.
    host.Clear();
    host.QueueAnswer(kAnswerYes);
    // The key is passed by reference and rewritten for the number finally locked. The caller must
    // release that key, for number 2, since the lock on number 1 still belongs to station 2.
    EXPECT_TRUE(AcquireDocumentLock(key, true));
    EXPECT_EQ(host.texts(), (QStringList{"La Fattura N.1. risulta occupato dalla postazione N° 2 - Postazione2.\n Vuoi "
                                         "inserire il documento successivo libero?"}));
    EXPECT_EQ(CurrentDocumentNumber, 2);
    EXPECT_EQ(key, "KeyFat2024A2");
    EXPECT_TRUE(ReleaseNamedLock(key));

    other.Kill();
}

TEST_F(DocumentNumberingTest, NumberFilesKilledWhileSavedAreNeverDamaged)
{
    // An unset variable reads as 0, so at least three trials run; a larger value adds more.
    const int trials = std::max(qEnvironmentVariableIntValue("ZEL_CRASH_TRIALS"), 3);
    test::KillMoments moments;
    for (int trial = 0; trial < trials; ++trial) {
        test::ChildProcess child;
        ASSERT_TRUE(child.Start("document-number-loop", {base()}));
        // Each trial waits for one more report than the one before, and the added pause moves the
        // kill to varying points within a save. At least one round is complete by then, so files
        // from the previous trial have been overwritten.
        ASSERT_TRUE(child.WaitForReports(1 + trial, 60000));
        QThread::msleep(1 + moments.Next(29));
        child.Kill();
        const QStringList reports = child.Reports();
        const int last = reports.isEmpty() ? 0 : reports.last().toInt();
        // If 7 was the last report, the main file must hold 7 or 8, and the mirror may also be one
        // behind, at 6. An empty or half-written file fails the conversion to a number.
        for (bool mirror : {false, true}) {
            const QString text = QString::fromLatin1(readFile(relative("NID", mirror))).trimmed();
            bool ok = false;
            const int number = text.toInt(&ok);
            EXPECT_TRUE(ok) << "\"" << text.toStdString() << "\"";
            EXPECT_GE(number, last - (mirror ? 1 : 0));
            EXPECT_LE(number, last + 1);
        }
        // Damaged text would convert to 0, which is below the last report, so the lower bound also
        // catches an unreadable count.
        const int count = QString::fromLatin1(readFile(relative("DAT"))).trimmed().toInt();
        EXPECT_GE(count, last);
        EXPECT_LE(count, last + 1);
    }
}

TEST_F(DocumentNumberingTest, TheArchiveCheckFindsHeadersAndChainsThatDoNotMatch)
{
    for (int n = 1; n <= 3; ++n) {
        CurrentDocumentNumber = n;
        ClearDocumentHeader();
        ClearDocumentKey();
        // The detail rows are global too: without freeing them, each document would be saved with
        // the rows of those before it. With one row each, the rows of documents 1 to 3 are records
        // 0 to 2 of the row file.
        FreeDetailRows();
        CurrentDocumentHeader.REC.NOMECLIFATT = 5;
        CurrentDocumentKey.NOMECLIFATT = 5;
        ARTC row;
        row.REC.CODART = QString::number(n);
        AppendDetailRow(row);
        ASSERT_TRUE(SaveCurrentDocument(true));
    }
    // Document 2's header carries another number; document 3's row belongs to document 1.
    QByteArray headers = readFile(relative("TST"));
    // A header record has 5126 bytes, so this is the second one, and offset 5121 is the low byte
    // of its document number. Changing 2 to 9 leaves the key at 2, and the check reports both.
    headers[5126 + 5121] = char(9);
    writeFile(relative("TST"), headers);
    QByteArray rows = readFile(relative("DTT"));
    // Row records have 380 bytes; the third belongs to document 3, and offset 4 holds the low byte
    // of its owner's number, changed here from 3 to 1.
    rows[2 * 380 + 4] = char(1);
    writeFile(relative("DTT"), rows);

    ResetDocumentCheckCounters();
    CheckDocumentArchives(1, 2024, 2024);
    // Documents with errors are counted as checked too, and each damaged file adds one error to
    // its own counter.
    EXPECT_EQ(CheckedDocumentCount, 3);
    EXPECT_EQ(HeaderErrorCount, 1);
    EXPECT_EQ(DetailErrorCount, 1);
    EXPECT_TRUE(DocumentArchiveErrorFound);
    EXPECT_TRUE(CheckedSeriesList.contains(" - Fatture Emesse 2024/A(3) ")) << CheckedSeriesList.toStdString();
    const QString errors = QString::fromLatin1(readFile(GetArchiveErrorFileName().mid(base().size())));
    EXPECT_TRUE(errors.contains("Fatture Emesse Anno 2024/A k=2 nella Testata (Key=2) - (Test=9)")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("Fatture Emesse Anno 2024/A k=3 Testata doc. 3 dett. 1")) << errors.toStdString();
    // Nothing when the last year precedes the first.
    ResetDocumentCheckCounters();
    CheckDocumentArchives(1, 2025, 2024);
    EXPECT_EQ(CheckedDocumentCount, 0);
}

}  // namespace
}  // namespace zel
