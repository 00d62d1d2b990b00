// Damaged files of every kind: each is recognised, reported with its path, and nothing of it is
// used as if it were whole; a whole backup copy is taken (parameter files) or offered (structure
// files) instead.

#include "archive/archive_load.h"
#include "archive/parameter_files.h"
#include "archive/personalisation.h"
#include "archive/structure_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/workspace.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/slot_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel {
namespace {

using DamagedFilesTest = test::ArchiveFolderTest;

// One row of a table-driven test. The bytes are a QByteArray because some cases contain zero
// bytes: those rows pass an explicit length, since a plain literal would end at its first zero.
struct DamagedCase {
    const char* what;
    QByteArray bytes;
    const char* message;  // a part of the message the load gives
};

// A whole structure of two fields in class 2 (100 characters), for the cases to damage.
const QByteArray kWholeStructure = "0\r\n2\r\n7\r\n2\r\nCodice\r\n1\r\n10\r\nNome\r\n11\r\n30\r\n";

TEST_F(DamagedFilesTest, ADamagedStructureFileIsReportedWithItsPathAndNotLoaded)
{
    // In the order SAVE_A1K writes them, the second line is the field count, the third the archive
    // number and the fourth the record class; then come name, start and length for each field.
    // Each row spoils one of these: 55 stands where the class belongs, 100000 where the count
    // belongs. In the huge start row the class is valid, so the message can quote the 100
    // characters of class 2 as the limit.
    const std::vector<DamagedCase> cases = {
        {"empty", "", "file vuoto o troncato"},
        {"truncated in the header", "0\r\n2\r\n", "file vuoto o troncato"},
        {"truncated in the fields", "0\r\n2\r\n7\r\n2\r\nCodice\r\n1\r\n", "file troncato"},
        {"unknown record class", "0\r\n2\r\n7\r\n55\r\n", "classe del record errata"},
        {"field count past the table", "0\r\n100000\r\n1\r\n1\r\n", "numero di campi errato"},
        {"huge start", "0\r\n1\r\n7\r\n2\r\nCodice\r\n1000000000\r\n10\r\n",
         "e lunghezza 10 fuori dal record di 100 caratteri"},
        {"negative length", "0\r\n1\r\n7\r\n2\r\nCodice\r\n1\r\n-5\r\n", "fuori dal record"},
        {"garbage", QByteArray("\x01\xff\x00zz\x00\r\n\x7f", 9), "caratteri non validi"},
        {"zeros of a lost write", QByteArray(400, '\0'), "caratteri non validi"},
    };
    int n = 0;
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The count of one message below is per case, so what earlier cases showed has to go
        // first.
        dialogs().Clear();
        // One archive per case: the same error twice in a row would be shown once.
        QString name = "ROTTO" + QString::number(++n);
        writeFile("Dati/Archivi/" + name + ".A1K", c.bytes);
        // Values that no row would produce together, so a load that fills in count or class before
        // finding the damage is caught even though it returns false.
        std::int32_t count = 3, recordClass = 4, number = 5;
        TINF_CAMPI fields{};
        EXPECT_FALSE(LOAD_A1K(name, count, recordClass, fields, number));
        EXPECT_EQ(count, 3);
        EXPECT_EQ(recordClass, 4);
        // An assertion rather than an expectation, because the next line reads the last dialog and
        // needs one to exist. The count also shows that a single message covers both the damage
        // and the lack of a backup.
        ASSERT_EQ(dialogs().shown().size(), 1u);
        const QString text = dialogs().last().request.text;
        EXPECT_TRUE(text.contains(FindExistingPath(StructureFilePath(name)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.message))) << text.toStdString();
        EXPECT_TRUE(text.contains("Nessuna copia di sicurezza")) << text.toStdString();
    }
}

TEST_F(DamagedFilesTest, AnArchiveWithADamagedStructureIsNotOpenedAndItsRecordsAreUntouched)
{
    writeFile("Dati/Archivi/ARTICOLI.A1K", "");
    writeRecords("ARTICOLI", 2, {{1, "A1"}, {2, "A2"}});
    // Taken before the open, to compare byte for byte afterwards: without a usable structure the
    // record file must be neither rewritten nor emptied.
    const QByteArray records = readFile("Dati/Archivi/ARTICOLI.A1R");
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, AArticoli78, "ARTICOLI");
    EXPECT_FALSE(LoadArchive(archive.get(), "ARTICOLI", true, true));
    EXPECT_TRUE(archive->Elements.empty());
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), records);
}

TEST_F(DamagedFilesTest, TheNewestWholeStructureBackupIsOfferedAndRestoredOnYes)
{
    // Three saves leave whole backups; then the file is cut.
    const TINF_CAMPI fields = FieldTable({{"Codice", 1, 10}, {"Nome", 11, 30}});
    // The first save finds no earlier file to copy; each later one backs up its predecessor. The
    // backups can therefore hold numbers 1 to 3, while 4 exists only in the current file.
    for (int number = 1; number <= 4; ++number)
        ASSERT_TRUE(SAVE_A1K("ARTICOLI", 2, 2, fields, number));
    const QStringList backups = QDir(ArchiveRootFolder).entryList({"ARTICOLI.Sk*"}, QDir::Files);
    ASSERT_FALSE(backups.isEmpty());
    // Cut after the third line, so count 2 and number 4 are still readable but the class and the
    // fields are gone.
    writeFile("Dati/Archivi/ARTICOLI.A1K", "0\r\n2\r\n4\r\n");

    QString name = "ARTICOLI";
    std::int32_t count = 0, recordClass = 0, number = 0;
    TINF_CAMPI loaded{};
    // The question is asked inside LOAD_A1K, so the answer must be queued before the call. No has
    // to leave the cut file as it is, which also lets the next load make the same offer again.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(LOAD_A1K(name, count, recordClass, loaded, number));
    EXPECT_TRUE(dialogs().last().request.text.contains("Copie di sicurezza integre"));
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1K"), "0\r\n2\r\n4\r\n");

    dialogs().QueueAnswer(kAnswerYes);
    ASSERT_TRUE(LOAD_A1K(name, count, recordClass, loaded, number));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(recordClass, 2);
    // Any backup number from 1 to 3 is accepted. A 4 would mean the number came from the cut file
    // instead of a backup.
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 3);
    EXPECT_EQ(loaded[2].NomeCampo, "Nome");
}

TEST_F(DamagedFilesTest, ADamagedStructureIsNeverCopiedOverAGoodBackup)
{
    const TINF_CAMPI fields = FieldTable({{"Codice", 1, 10}});
    // With the random source fixed at 0 every backup goes to ARTICOLI.Sk0, so a copy of the
    // damaged file could only land on the good one.
    SetRandomSource([](int, int) { return 0; });
    ASSERT_TRUE(SAVE_A1K("ARTICOLI", 1, 2, fields, 1));
    ASSERT_TRUE(SAVE_A1K("ARTICOLI", 1, 2, fields, 2));
    // The second save put the first save's file here, hence the 1 on its third line. The third
    // save below finds an empty current file and must leave this copy at 1 instead of replacing
    // it.
    const QByteArray good = readFile("Dati/Archivi/ARTICOLI.Sk0");
    ASSERT_TRUE(good.startsWith("0\r\n1\r\n1\r\n"));
    writeFile("Dati/Archivi/ARTICOLI.A1K", "");
    ASSERT_TRUE(SAVE_A1K("ARTICOLI", 1, 2, fields, 3));
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.Sk0"), good);
}

TEST_F(DamagedFilesTest, ADamagedParameterFileIsTakenFromItsNewestWholeBackupWithAMessage)
{
    SetRandomSource([](int, int) { return 4; });
    SetSystemParameterDefaults();
    SalesPriceFormatCode = 11;
    SaveSystemParameters();
    // Loading between saves sets SystemParametersFound, and a save made while that flag is false
    // leaves the backups alone, as the loop below checks. Without these loads the backups would
    // not move on from 11 to 12.
    ASSERT_TRUE(LoadSystemParameters());
    SalesPriceFormatCode = 12;
    SaveSystemParameters();  // zeSys.Old and zeSys.Sv4 hold 11
    ASSERT_TRUE(LoadSystemParameters());
    SalesPriceFormatCode = 13;
    SaveSystemParameters();  // now they hold 12
    const QByteArray whole = readFile("Dati/Sys/zeSys.dat");

    // The expected message stops at "zeSys." because both zeSys.Old and zeSys.Sv4 hold 12 and
    // either may be the one chosen.
    const std::vector<DamagedCase> cases = {
        {"empty", "", "Ripreso dalla copia zeSys."},
        {"cut in a line", whole.left(whole.size() / 2 + 1).chopped(1), "Ripreso dalla copia zeSys."},
        {"zeros of a lost write", QByteArray(whole.size(), '\0'), "Ripreso dalla copia zeSys."},
        {"garbage", QByteArray("\x13\x00\xfe garbage", 11), "Ripreso dalla copia zeSys."},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().Clear();
        writeFile("Dati/Sys/zeSys.dat", c.bytes);
        // Neither a saved value nor the expected one, so the 12 below can only have been set by
        // the load. A 13 would be the value of the last save, which the damaged file no longer
        // gives.
        SalesPriceFormatCode = -1;
        LoadSystemParameters();
        EXPECT_EQ(SalesPriceFormatCode, 12);
        // The flag stays false even though the values were recovered from a backup; this is what
        // keeps the following save from touching the backups.
        EXPECT_FALSE(SystemParametersFound);
        ASSERT_EQ(dialogs().shown().size(), 1u);
        const QString text = dialogs().last().request.text;
        EXPECT_TRUE(text.contains(path("Dati/Sys/zeSys.dat"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.message))) << text.toStdString();
        // The save after such a load leaves the backups alone.
        const QByteArray old = readFile("Dati/Sys/zeSys.Old");
        SaveSystemParameters();
        EXPECT_EQ(readFile("Dati/Sys/zeSys.Old"), old);
        // The save above has just written a whole file, so the damage is put back before the
        // second save is tried. zeSys.Old must come through both saves unchanged, also because the
        // next case relies on finding 12 again.
        writeFile("Dati/Sys/zeSys.dat", c.bytes);
        // Saving over a damaged file found at load copies nothing of it.
        SystemParametersFound = true;
        SaveSystemParameters();
        EXPECT_EQ(readFile("Dati/Sys/zeSys.Old"), old);
    }
}

TEST_F(DamagedFilesTest, ADamagedParameterFileWithoutAWholeBackupKeepsTheDefaultsAndSaysSo)
{
    writeFile("Dati/Sys/zeultima.dat", "");
    // The only backup is damaged too: it has a zero byte after "Riba", kept by the explicit length
    // of 11. It must be refused, and the two bad files together give one message.
    writeFile("Dati/Sys/zeultima.Old", QByteArray("33\r\nRiba\x00\r\n", 11));
    LoadPersonalisationFile();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Nessuna copia valida")) << dialogs().last().request.text.toStdString();
    EXPECT_FALSE(PersonalisationFound);
}

TEST_F(DamagedFilesTest, FolderLinesThatAreNoFolderOfThisInstallationTakeTheirDefaults)
{
    writeFile("Dati/3Dir_Sys.dat", "Dati della ditta\r\n.Giornale\\\r\nC:\\Doc|Pdf\r\n\\\\server\\scambio\r\n\r\n"
                                   "C:\\ok\\Xml\r\n");
    SystemParametersFound = true;
    LoadFoldersFile();
    EXPECT_EQ(ArchiveRootFolder, ".Archivi\\");
    EXPECT_EQ(JournalFolder, ".Giornale\\");
    EXPECT_EQ(DocPdfFolder, ".Archivi\\DocPdf");
    EXPECT_EQ(ExchangeFolder, "\\\\server\\scambio");
    EXPECT_EQ(XmlFolder, "C:\\ok\\Xml");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    const QString text = dialogs().last().request.text;
    EXPECT_TRUE(text.contains("3Dir_Sys.dat")) << text.toStdString();
    EXPECT_TRUE(text.contains("riga 1 \"Dati della ditta\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("riga 3")) << text.toStdString();
    EXPECT_FALSE(text.contains("riga 2")) << text.toStdString();
}

TEST_F(DamagedFilesTest, FolderLineCheck)
{
    // Accepted are an empty line, a leading dot, a drive letter with colon and separator, a
    // network share and an absolute Unix path.
    for (const char* valid : {"", ".Archivi\\", ".", "C:\\Dati\\", "\\\\server\\share", "/srv/zel/"})
        EXPECT_TRUE(IsValidFolderLine(QString::fromLatin1(valid))) << valid;
    // Refused are relative names without the dot, a drive without a separator after the colon, a
    // second colon, a wildcard, a control character and a digit as drive letter.
    for (const char* invalid : {"Archivi", "Dati\\", "C:Dati", "C:\\a:b", "C:\\a?b", ".a\x01", "1:\\x"})
        EXPECT_FALSE(IsValidFolderLine(QString::fromLatin1(invalid))) << invalid;
}

TEST_F(DamagedFilesTest, AnEmptyFoldersFileWithAWholeBackupTakesItsFolders)
{
    writeFile("Dati/3Dir_Sys.Sv2", ".Ditta\\\r\n.Ditta\\\r\n.Ditta\\DocPdf\r\n.Ditta\\Pdf\r\n\r\n.Ditta\\Xml\r\n");
    writeFile("Dati/3Dir_Sys.dat", "");
    LoadFoldersFile();
    EXPECT_EQ(ArchiveRootFolder, ".Ditta\\");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("3Dir_Sys.Sv2"));
}

// The slot file at start: a short one is recreated by the server, reported on the other stations,
// and never escapes as an exception.
class DamagedSlotFileTest : public DamagedFilesTest {
protected:
    void SetUp() override
    {
        DamagedFilesTest::SetUp();
        MultiUserMode = true;
        StationCount = 3;
        RetryLimit = 5;
    }
};

TEST_F(DamagedSlotFileTest, AShortSlotFileIsRecreatedByTheServer)
{
    // An empty file and one with some records are both short: a whole file has four bytes for each
    // of MultiUserRecordCount() records. The server rebuilds it inside the lock call, which still
    // succeeds with 0 and shows no message.
    for (const QByteArray& bytes : {QByteArray(), QByteArray(100, '\0')}) {
        dialogs().Clear();
        writeFile("Dati/Archivi/InfoMu.dat", bytes);
        StationNumber = 1;
        IsServerStation = true;
        EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 0);
        EXPECT_EQ(readFile("Dati/Archivi/InfoMu.dat").size(), MultiUserRecordCount() * 4);
        EXPECT_TRUE(dialogs().shown().empty());
    }
}

TEST_F(DamagedSlotFileTest, AShortSlotFileStopsAnotherStationWithAMessage)
{
    writeFile("Dati/Archivi/InfoMu.dat", QByteArray(10, '\0'));
    StationNumber = 2;
    IsServerStation = false;
    EXPECT_NE(LockMultiUserSlot(kSlotArticles, false), 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("InfoMu.dat"));
    // Only the server may recreate the file, so its ten bytes must still be there after the
    // refusal.
    EXPECT_EQ(readFile("Dati/Archivi/InfoMu.dat").size(), 10);
    // The archive open that needs the slot fails cleanly too.
    writeStructure("ARTICOLI", {{"Codice", 1, 10}}, 3, 2);
    writeRecords("ARTICOLI", 2, {{1, "A1"}});
    writeFile("Dati/Archivi/InfoMu.dat", QByteArray(10, '\0'));
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, AArticoli78, "ARTICOLI");
    // The nested macros check two things at once: no exception leaves LoadArchive, and its result
    // is false.
    EXPECT_NO_THROW(EXPECT_FALSE(LoadArchive(archive.get(), "ARTICOLI", false, true)));
}

}  // namespace
}  // namespace zel
