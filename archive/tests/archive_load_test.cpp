/*
 * Runs the loading, compacting and rewriting of archives on real structure and record files in the
 * test's archive folder. A fixture makes descriptors and files, a call loads or rewrites them, and
 * the results are compared with the raw records on disk, the backup and the messages shown. A load
 * lists the live records and may go on to a rewrite when enough are deleted; a rewrite copies
 * records by the NUM_REC of each element, so those positions have to match the file. Station
 * settings are global and must be set before the call they affect.
 */
#include "archive/archive_load.h"
#include "archive/record_file.h"

#include "archive/tests/archive_folder_helpers.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/random_source.h"
#include "core/slot_file.h"

#include <QtEndian>

namespace zel {
namespace {

const std::vector<test::FieldSpec> kArticleFields = {{"Codice", 1, 10}, {"Descrizione", 11, 40}};

// Nine padded digits after the A make the code fill the ten characters of the first field exactly,
// so the description starts at 11: number 7 gives A000000007Articolo 7.
QString ArticleText(int number)
{
    return QStringLiteral("A%1").arg(number, 9, 10, QLatin1Char('0')) + QStringLiteral("Articolo %1").arg(number);
}

class ArchiveLoadTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        // The source returns the digit whatever range it is asked for, and reads it at each call.
        // With 4 the backup of a rewrite is ARTICOLI.Sr4, the name the tests look for.
        SetRandomSource([this](int, int) { return digit; });
        NewArchiveDescriptor(archive, AArticoli78, "ARTICOLI");
    }

    // ARTICOLI with `total` records numbered 1..total, `deleted` of them deleted, spread evenly.
    void makeArticles(int total, int deleted)
    {
        writeStructure("ARTICOLI", kArticleFields, 7, 2);
        std::vector<test::RecordSpec> rows;
        int marked = 0;
        for (int i = 1; i <= total; ++i) {
            // The i-th record is deleted when that raises the deleted share to the wanted one.
            const bool gone = marked < deleted && qint64(marked) * total < qint64(i) * deleted;
            // With 1000 records and 200 deleted, the first is marked (0 < 200), the second is not
            // (1000 < 400 fails), and the next is the sixth (1000 < 1200), so every fifth record
            // goes. At the last record the test becomes marked < deleted, so the wanted number is
            // reached as long as it is not above the total.
            marked += gone ? 1 : 0;
            rows.push_back({i, ArticleText(i), gone});
        }
        writeRecords("ARTICOLI", 2, rows);
    }

    void goMultiUser(int station)
    {
        MultiUserMode = true;
        StationCount = 3;
        StationNumber = station;
        IsServerStation = station == 1;
        RetryLimit = 5;
        // The slot file is made after the station settings above. A failing ASSERT leaves only
        // this function, and the calling test goes on.
        ASSERT_TRUE(CreaRecMultiUt());
    }

    int digit = 4;
    ArchiveDescriptor archive;
};

TEST_F(ArchiveLoadTest, ManyDeletedRecordsOnASingleStationAreCompactedAway)
{
    makeArticles(1000, 200);
    // The first flag asks for compaction, the second lets the load show its messages. 200 of 1000
    // is 20 %, over both limits of a single station: more than 90 records and about 15 % of the
    // file.
    ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", true, true));

    ASSERT_EQ(archive->Elements.size(), 800u);
    EXPECT_EQ(archive->NUM_EL_ARCH, 800);
    const std::vector<ArchiveRecord> disk = recordsOnDisk("ARTICOLI.A1R", 2);
    ASSERT_EQ(disk.size(), 800u);
    int position = 0;
    for (const ELEM& element : archive->Elements) {
        // NUM_REC counts records from 0 in the file. After compaction no deleted record lies
        // between live ones, so it equals the place in the list.
        ASSERT_EQ(element.NUM_REC, position);
        EXPECT_EQ(disk[position].number, element.CodiceInt);
        EXPECT_FALSE(disk[position].deleted);
        EXPECT_EQ(disk[position].text, ArticleText(element.CodiceInt));
        ++position;
    }
    // The backup is the file as it was, with its 200 deleted records still inside.
    EXPECT_EQ(recordsOnDisk("ARTICOLI.Sr4", 2).size(), 1000u);
    EXPECT_EQ(archiveFiles("ARTICOLI.Sr*"), QStringList({"ARTICOLI.Sr4"}));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(archive->NUM_APRI, 0);
}

TEST_F(ArchiveLoadTest, TheServerOfANetworkNeedsMoreThan900DeletedAndAsksFirst)
{
    makeArticles(1000, 200);
    goMultiUser(1);
    // The same 200 deleted records that make a single station compact are too few here, so the
    // file stays whole and no question is asked.
    ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", true, true));
    EXPECT_EQ(archive->Elements.size(), 800u);
    EXPECT_EQ(recordsOnDisk("ARTICOLI.A1R", 2).size(), 1000u);
    EXPECT_TRUE(archiveFiles("ARTICOLI.Sr*").isEmpty());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ArchiveLoadTest, TheServerRewritesOnlyAfterYesAndSaysWhenDone)
{
    makeArticles(3000, 1000);
    goMultiUser(1);
    dialogs().QueueAnswer(kAnswerNo);
    // Refusing the rewrite does not fail the load: the elements are read and only the file is left
    // with its 1000 deleted records.
    ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", true, true));
    EXPECT_EQ(recordsOnDisk("ARTICOLI.A1R", 2).size(), 3000u);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text,
              QStringLiteral("Riscrivo l\u2019archivio ARTICOLI eliminando i cancellati. Uscire dal programma dalle "
                             "altre postazioni. Posso procedere"));

    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", true, true));
    EXPECT_EQ(recordsOnDisk("ARTICOLI.A1R", 2).size(), 2000u);
    // The question comes first and the closing message second.
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().last().request.text, "Riscrittura terminata");
}

TEST_F(ArchiveLoadTest, OtherStationsNeverCompact)
{
    makeArticles(3000, 1000);
    goMultiUser(2);
    // These are the numbers that make the server ask; station 2 neither asks nor rewrites.
    ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", true, true));
    EXPECT_EQ(recordsOnDisk("ARTICOLI.A1R", 2).size(), 3000u);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ArchiveLoadTest, BothLimitsMustBeExceeded)
{
    struct Case {
        int total, deleted;
        bool compaction, rewritten;
    };
    const Case cases[] = {
        {600, 91, true, true},    // 15.2 %
        {607, 91, true, false},   // 14.99 %
        {100, 90, true, false},   // not more than 90
        {600, 91, false, false},  // not asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(c.deleted).arg(c.total).toStdString());
        // A rewritten case leaves a backup next to the record file, so all files of the archive
        // are removed before the next case makes its own.
        for (const QString& name : archiveFiles("ARTICOLI.*"))
            QFile::remove(path("Dati/Archivi/" + name));
        makeArticles(c.total, c.deleted);
        ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", c.compaction, true));
        // The list holds the live records either way; only the size of the file shows whether it
        // was rewritten.
        EXPECT_EQ(int(archive->Elements.size()), c.total - c.deleted);
        EXPECT_EQ(int(recordsOnDisk("ARTICOLI.A1R", 2).size()), c.rewritten ? c.total - c.deleted : c.total);
    }
}

TEST_F(ArchiveLoadTest, LoadedElementsStartCleanAndDeletedNumbersStayReserved)
{
    writeStructure("ARTICOLI", kArticleFields, 7, 2);
    writeRecords("ARTICOLI", 2, {{5, ArticleText(5)}, {9, ArticleText(9)}, {12, ArticleText(12), true}});
    // Leftover values are planted in the descriptor so that the checks below can see the load
    // reset them.
    archive->DAT.MaskNumPrecRic = 8;
    archive->NUM_APRI = 3;
    ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", true, true));
    ASSERT_EQ(archive->Elements.size(), 2u);
    // The deleted record 12 counts for the highest code, although the highest code loaded is 9.
    EXPECT_EQ(archive->MAX_NUMCOD_EL, 12);
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_EQ(archive->DAT.MaskNumPrecRic, 0);
    // These three come from the structure file: number 7, two fields, class 2.
    EXPECT_EQ(archive->NUMARCH, 7);
    EXPECT_EQ(archive->Arita, 2);
    EXPECT_EQ(archive->TP_ARC, 2);
    const ELEM* first = archive->PE();
    EXPECT_EQ(first->CodiceInt, 5);
    EXPECT_EQ(first->NUM_REC, 0);
    EXPECT_EQ(first->Psucc->CodiceInt, 9);
    EXPECT_EQ(first->Psucc->NUM_REC, 1);
    EXPECT_EQ(first->Psucc->STR_ELEM.text(), ArticleText(9));
    for (const ELEM& element : archive->Elements) {
        EXPECT_FALSE(element.ValidoGrd);
        EXPECT_FALSE(element.ValidoSel);
        EXPECT_EQ(element.NumPrecRic, 0);
        EXPECT_EQ(element.NumCodAuto, -1);
    }
}

TEST_F(ArchiveLoadTest, LargeArticleArchiveFromFifteenThousandRecordsLiveOrDeleted)
{
    // Fields that fit the 27 characters of class 0.
    writeStructure("ARTICOLI", {{"Codice", 1, 10}, {"Descrizione", 11, 17}}, 7, 0);
    for (int total : {14999, 15000}) {
        SCOPED_TRACE(total);
        // Class 0: number, status, length byte, 27 characters.
        QByteArray bytes;
        for (int i = 1; i <= total; ++i) {
            // 33 bytes are 4 for the number, 1 for the status, 1 for the length and 27 for the
            // text.
            QByteArray record(33, '\0');
            qToLittleEndian<qint32>(i, record.data());
            // Odd records are live and even ones deleted, so 15000 records give only 7500
            // elements: the limit is compared with the records in the file, not with the list.
            record[4] = i % 2 ? 'R' : 'A';
            record[5] = 1;
            record[6] = 'x';
            bytes += record;
        }
        writeFile("Dati/Archivi/ARTICOLI.A1R", bytes);
        ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", false, true));
        EXPECT_EQ(LargeArticleArchive, total >= 15000);
    }
}

TEST_F(ArchiveLoadTest, LegacyStartsLoseFifteenThousandAndLongLengthsTheirHundreds)
{
    TINF_CAMPI fields{};
    // Fields count from 1. 15010 becomes 10 and 230 becomes 30. Field 2 has an ordinary start and
    // its 150 still becomes 50, because it shares a table with starts of 15000 and over. Field 3
    // shows the edges: a start of 15000 becomes 0, and a length of exactly 100 stays.
    fields[1].InizioCampo = 15010;
    fields[1].LunghCampo = 230;
    fields[2].InizioCampo = 1;
    fields[2].LunghCampo = 150;
    fields[3].InizioCampo = 15000;
    fields[3].LunghCampo = 100;
    ConvertLegacyFieldStarts(3, fields);
    EXPECT_EQ(fields[1].InizioCampo, 10);
    EXPECT_EQ(fields[1].LunghCampo, 30);
    EXPECT_EQ(fields[2].InizioCampo, 1);
    EXPECT_EQ(fields[2].LunghCampo, 50);
    EXPECT_EQ(fields[3].InizioCampo, 0);
    EXPECT_EQ(fields[3].LunghCampo, 100);

    TINF_CAMPI modern{};
    // One below 15000 is still a modern start, so the length of 230 is kept too.
    modern[1].InizioCampo = 14999;
    modern[1].LunghCampo = 230;
    ConvertLegacyFieldStarts(1, modern);
    EXPECT_EQ(modern[1].InizioCampo, 14999);
    EXPECT_EQ(modern[1].LunghCampo, 230);

    // The load converts in memory; the file keeps the old form until the next save.
    writeStructure("ARTICOLI", {{"Codice", 15001, 210}}, 7, 2);
    writeRecords("ARTICOLI", 2, {{1, "X"}});
    ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", false, true));
    EXPECT_EQ(archive->DatiCampi[1].InizioCampo, 1);
    EXPECT_EQ(archive->DatiCampi[1].LunghCampo, 10);
    EXPECT_TRUE(readFile("Dati/Archivi/ARTICOLI.A1K").contains("15001"));
}

// A record file a cut left longer than its data (zeros where the file grew), zeroed from its start,
// or ending in a record cut short: the damage is never loaded as elements of internal code 0, the
// whole records are, and the user is told the file and how many records were not read. A blank
// element that has its code is a real one and loads.
TEST_F(ArchiveLoadTest, AZeroedOrCutTailIsReportedAndNeverLoadedAsElements)
{
    writeStructure("ARTICOLI", kArticleFields, 7, 2);
    writeRecords("ARTICOLI", 2, {{1, ArticleText(1)}, {7, QString()}, {9, ArticleText(9)}});
    const QByteArray whole = readFile("Dati/Archivi/ARTICOLI.A1R");
    const int size = RecordSizeOfClass(2);
    ASSERT_EQ(whole.size(), 3 * size);
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<int> loaded;  // the elements' codes
        int damaged;
    };
    // A record of zeros counts as damaged wherever it lies, and so does an incomplete one at the
    // end: zeros for one record and 100 bytes more count as 2. Record 7 has an empty text but a
    // code, so it is not taken for damage.
    const Case cases[] = {
        {"whole", whole, {1, 7, 9}, 0},
        {"grown by zeros", whole + QByteArray(38 * size, '\0'), {1, 7, 9}, 38},
        {"grown by zeros within a record", whole + QByteArray(size + 100, '\0'), {1, 7, 9}, 2},
        {"zeroed from its start", QByteArray(120 * size, '\0'), {}, 120},
        {"a last record cut short", whole + whole.left(size / 2), {1, 7, 9}, 1},
        {"zeros between whole records", whole.left(size) + QByteArray(size, '\0') + whole.mid(size), {1, 7, 9}, 1},
        {"a record of another status than live or deleted", [&] {
             QByteArray b = whole;
             // Byte 4 of a record, after its four-byte number, is the status. Here the second
             // record, code 7, gets one that is neither 'R' nor 'A', and it loads as a live one
             // without a message.
             b[size + 4] = 'N';
             return b;
         }(), {1, 7, 9}, 0},
    };
    const QString file = ArchiveRecordFilePath("ARTICOLI");
    // Each case's message is shown, though its text be the one before.
    PinClock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two neighbouring cases both report 1 damaged record, so their messages can read the
        // same; the minute in between keeps the second from being held back.
        AdvancePinnedClock(60000);
        writeFile("Dati/Archivi/ARTICOLI.A1R", c.bytes);
        dialogs().Clear();
        ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", false, true));
        std::vector<int> codes;
        for (const ELEM& element : archive->Elements)
            codes.push_back(element.CodiceInt);
        EXPECT_EQ(codes, c.loaded);
        if (c.damaged == 0) {
            EXPECT_TRUE(dialogs().shown().empty());
            continue;
        }
        ASSERT_EQ(dialogs().shown().size(), 1u);
        const QString text = dialogs().last().request.text;
        EXPECT_TRUE(text.contains(file) && text.contains(QStringLiteral(" %1 record danneggiati").arg(c.damaged)))
            << text.toStdString();
    }
    // Enough deleted records to ask for a rewrite, and a damaged one: the file is kept as it is.
    QByteArray deleted = whole.left(size);
    // Turns the copy of record 1 into a deleted record.
    deleted[4] = 'A';
    // 120 deleted records out of 124 are far over both limits of a single station, so only the
    // damaged record can be what stops the rewrite.
    const QByteArray withDeleted = whole + QByteArray(size, '\0') + deleted.repeated(120);
    AdvancePinnedClock(60000);
    writeFile("Dati/Archivi/ARTICOLI.A1R", withDeleted);
    ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", true, true));
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), withDeleted);
}

TEST_F(ArchiveLoadTest, MissingFilesFailTheLoadWithAnEmptyList)
{
    makeArticles(10, 0);
    // The list is filled first, so that the failing load can be seen to empty it.
    ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", false, true));
    ASSERT_FALSE(archive->Elements.empty());

    QFile::remove(path("Dati/Archivi/ARTICOLI.A1R"));
    EXPECT_FALSE(LoadArchive(archive.get(), "ARTICOLI", false, true));
    EXPECT_TRUE(archive->Elements.empty());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("ARTICOLI"));

    dialogs().Clear();
    // With the last flag false the same failure is silent.
    EXPECT_FALSE(LoadArchive(archive.get(), "ARTICOLI", false, false));
    EXPECT_TRUE(dialogs().shown().empty());

    QFile::remove(path("Dati/Archivi/ARTICOLI.A1K"));
    // A missing structure file fails the load without a message even when messages are allowed.
    EXPECT_FALSE(LoadArchive(archive.get(), "ARTICOLI", false, true));
    EXPECT_TRUE(archive->Elements.empty());
    EXPECT_TRUE(dialogs().shown().empty());
}

class RewriteTest : public ArchiveLoadTest {
protected:
    void SetUp() override
    {
        ArchiveLoadTest::SetUp();
        // Records 1, 5, 9, 13 and 17 are deleted. Loading without compaction leaves 15 elements in
        // memory over 20 records on disk, so the first element, code 2, stands at position 1.
        makeArticles(20, 5);
        ASSERT_TRUE(LoadArchive(archive.get(), "ARTICOLI", false, true));
        original = readFile("Dati/Archivi/ARTICOLI.A1R");
    }

    QByteArray original;
};

TEST_F(RewriteTest, RecordsComeFromTheFileNotFromMemoryInListOrder)
{
    ELEM* first = archive->PE();
    // The rewrite reads each text from the file at NUM_REC, so this change must not reach the
    // disk.
    first->STR_ELEM.set("cambiato solo in memoria");
    // Reverse the list's contents, as a sort does.
    std::vector<ELEM> contents(archive->Elements.begin(), archive->Elements.end());
    // The copy is needed because the loop overwrites the elements it would otherwise read from.
    // Only code and position move, and they must move together: the first element becomes code 20
    // at position 19, and the rewrite then puts record 20 first.
    auto back = contents.rbegin();
    for (ELEM& element : archive->Elements) {
        element.CodiceInt = back->CodiceInt;
        element.NUM_REC = back->NUM_REC;
        ++back;
    }
    ASSERT_TRUE(RewriteArchiveFile(archive.get()));
    const std::vector<ArchiveRecord> disk = recordsOnDisk("ARTICOLI.A1R", 2);
    ASSERT_EQ(disk.size(), 15u);
    int position = 0;
    for (const ELEM& element : archive->Elements) {
        EXPECT_EQ(element.NUM_REC, position);
        EXPECT_EQ(disk[position].number, element.CodiceInt);
        EXPECT_EQ(disk[position].text, ArticleText(element.CodiceInt));
        ++position;
    }
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.Sr4"), original);
    EXPECT_EQ(archive->NUM_APRI, 0);
}

TEST_F(RewriteTest, AFailingRenameLeavesTheRecordFileAndSaysSo)
{
    // Something that cannot be replaced stands where the backup goes.
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/ARTICOLI.Sr4/x")));
    const std::vector<std::int32_t> positions = [&] {
        std::vector<std::int32_t> p;
        for (const ELEM& e : archive->Elements)
            p.push_back(e.NUM_REC);
        return p;
    }();
    EXPECT_FALSE(RewriteArchiveFile(archive.get()));
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), original);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Impossibile salvare l'archivio ARTICOLI"));
    auto expected = positions.begin();
    for (const ELEM& element : archive->Elements)
        EXPECT_EQ(element.NUM_REC, *expected++);
    EXPECT_EQ(archive->NUM_APRI, 0);
}

TEST_F(RewriteTest, ACopyThatFailsPutsTheOriginalBack)
{
    goMultiUser(1);
    const std::int32_t firstPosition = archive->PE()->NUM_REC;
    // A position beyond the end of the file cannot be read from the backup.
    archive->Elements.last()->NUM_REC = 500;
    EXPECT_THROW(RewriteArchiveFile(archive.get()), IoError);
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), original);
    EXPECT_TRUE(archiveFiles("ARTICOLI.Sr*").isEmpty());
    // The first element is at position 1 again, not at the 0 it would have in the new file:
    // positions go back together with the file they refer to.
    EXPECT_EQ(archive->PE()->NUM_REC, firstPosition);
    EXPECT_EQ(archive->Elements.last()->NUM_REC, 500);
    EXPECT_EQ(archive->NUM_APRI, 0);
    // The slot is free again.
    EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 0);
}

TEST_F(RewriteTest, AnEmptyListIsRewrittenOnlyAfterConfirmation)
{
    // Only the list in memory is emptied; the file keeps its 20 records until the user says yes.
    FreeArchiveElements(archive.get());
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(RewriteArchiveFile(archive.get()));
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), original);
    EXPECT_EQ(dialogs().last().request.text, "L'archivio non ha elementi; confermi aggiornamento");

    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(RewriteArchiveFile(archive.get()));
    EXPECT_TRUE(readFile("Dati/Archivi/ARTICOLI.A1R").isEmpty());
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.Sr4"), original);
}

TEST_F(RewriteTest, RefusedWhileTheProgramIsClosingOrTheSlotIsTaken)
{
    ExitRequested = true;
    EXPECT_FALSE(RewriteArchiveFile(archive.get()));
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), original);
    ExitRequested = false;

    goMultiUser(2);
    // Changing the station number lets one process play two stations: 3 takes the slot of the
    // articles, then 2 tries to rewrite.
    StationNumber = 3;
    ASSERT_EQ(LockMultiUserSlot(kSlotArticles, false), 0);
    StationNumber = 2;
    // A default answer covers however many questions the taken slot raises. For the same reason
    // the check below searches all the texts, not just the last one.
    dialogs().SetDefaultAnswer(kAnswerNo);
    EXPECT_FALSE(RewriteArchiveFile(archive.get()));
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), original);
    EXPECT_TRUE(dialogs().texts().join("|").contains("Impossibile salvare l'archivio ARTICOLI"));
}

class KindLoadTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, "ARTICOLI");
        NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
        NewArchiveDescriptor(SuppliersArchive, AFornitori7, "FORNITOR");
        NewArchiveDescriptor(ContactsArchive, APersonale78, "");
        // The suppliers get a descriptor but no files, so a kind that needs them fails. The
        // contacts' files exist although their descriptor has no name yet.
        for (const char* name : {"ARTICOLI", "CLIENTI", "CONTATTI"}) {
            writeStructure(name, kArticleFields, 3, 2);
            writeRecords(name, 2, {{1, "uno"}, {2, "due"}});
        }
    }
};

TEST_F(KindLoadTest, EachKindLoadsWhatItNeeds)
{
    EXPECT_TRUE(EnsureArchivesLoaded(AArtCli7));
    EXPECT_EQ(ArticlesArchive->Elements.size(), 2u);
    EXPECT_EQ(CustomersArchive->Elements.size(), 2u);
    EXPECT_TRUE(ContactsArchive->Elements.empty());

    EXPECT_TRUE(EnsureArchivesLoaded(APersonale78));
    EXPECT_EQ(ContactsArchive->Elements.size(), 2u);
    // The descriptor was made with an empty name, and the load filled it in.
    EXPECT_EQ(ContactsArchive->NOME_ARCH7, "CONTATTI");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(KindLoadTest, AMissingArchiveIsNamedByTheKind)
{
    // Articles and customers are loaded before the missing suppliers stop the call, and they stay
    // loaded. The message says Personale because that is the name GetArchiveKindName gives to
    // combined kinds; asked for alone, the suppliers are called Fornitori.
    EXPECT_FALSE(EnsureArchivesLoaded(AArtCliFor7));
    EXPECT_EQ(ArticlesArchive->Elements.size(), 2u);
    EXPECT_EQ(CustomersArchive->Elements.size(), 2u);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("Archivio Personale non trovato"));

    dialogs().Clear();
    EXPECT_FALSE(EnsureArchivesLoaded(AFornitori7));
    EXPECT_TRUE(dialogs().last().request.text.contains("Archivio Fornitori non trovato"));
}

TEST_F(KindLoadTest, AnotherStationsWriteMakesTheNextCallReload)
{
    MultiUserMode = true;
    StationCount = 3;
    StationNumber = 1;
    IsServerStation = true;
    ASSERT_TRUE(CreaRecMultiUt());
    ASSERT_TRUE(EnsureArchivesLoaded(AClienti7));
    ASSERT_EQ(CustomersArchive->Elements.size(), 2u);
    // The same first element after the next call shows that the list was kept and not rebuilt with
    // equal contents.
    const ELEM* before = CustomersArchive->PE();

    // The file grows without a notice: a loaded, unchanged archive is not touched.
    writeRecords("CLIENTI", 2, {{1, "uno"}, {2, "due"}, {3, "tre"}});
    ASSERT_TRUE(EnsureArchivesLoaded(AClienti7));
    EXPECT_EQ(CustomersArchive->Elements.size(), 2u);
    EXPECT_EQ(CustomersArchive->PE(), before);

    // Station 2 writes and releases the customers' slot.
    StationNumber = 2;
    // The third record is already in the file; releasing the slot is what leaves the notice that
    // station 1 acts on.
    ASSERT_EQ(LockMultiUserSlot(kSlotCustomers, false), 0);
    ASSERT_EQ(UnlockMultiUserSlot(kSlotCustomers, true, false), 0);
    StationNumber = 1;
    ASSERT_TRUE(EnsureArchivesLoaded(AClienti7));
    EXPECT_EQ(CustomersArchive->Elements.size(), 3u);
    // The reload has used up the notice, so a further call would not load again for it.
    EXPECT_EQ(TestAndClearSlotChanged(kSlotCustomers), 0);
}

TEST(ArchiveKindNames, EveryOtherKindIsPersonale)
{
    EXPECT_EQ(GetArchiveKindName(AArticoli78), "Articoli");
    EXPECT_EQ(GetArchiveKindName(AClienti7), "Clienti");
    EXPECT_EQ(GetArchiveKindName(AFornitori7), "Fornitori");
    for (Tarchivio kind : {AArtCli7, AArtCliFor7, AArtFor7, APersonale78})
        EXPECT_EQ(GetArchiveKindName(kind), "Personale");
}

}  // namespace
}  // namespace zel
