/*
 * Checks the archives' record files through their bytes on disk, the count of nested opens and the
 * lock slots shared by several stations. A typical test writes a file with makeArchive, works on
 * it between ApriArchivio and CHIUDI_ARC_REC, then compares raw bytes or reads texts back through
 * a fresh open. In multi-user mode the outermost open also takes a slot in InfoMu.dat and the last
 * close gives it back, which slot() makes visible. Positions count from 0 and are distinct from
 * the number stored in a record. The last two tests cover batches of rewrites, flushed while the
 * archive is still open.
 */
#include "archive/record_file.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/record_appends.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <utility>
#include <vector>

namespace zel {
namespace {

const QString kClienti = QStringLiteral("Dati/Archivi/CLIENTI.A1R");

class RecordFileTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        // Tracing is switched on so that the opens and closes leave lines in ErrDebug.dat, which
        // traces() reads back.
        TraceEnabled = true;
        NewArchiveDescriptor(archive, AClienti7, "CLIENTI");
    }

    // A record file of the class holding the given records (number, text), closed.
    void makeArchive(int recordClass, const std::vector<test::RecordSpec>& records = {})
    {
        test::WriteRecordFile(archive.get(), recordClass, records);
    }

    // Returns the text at a position, not at a record number, through an open and close of its
    // own. It uses EXPECT because the ASSERT macros of GoogleTest need a function returning void.
    QString read(int position)
    {
        REC_254 record;
        EXPECT_TRUE(ApriArchivio(archive.get(), true, true));
        ReadArchiveRecord(archive.get(), position, record);
        EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
        return record.s;
    }

    // Makes this process station 1 of 3. The station values are set before CreaRecMultiUt creates
    // the slot file, which slot() needs to find. A test can change StationNumber later to act as
    // another station.
    void goMultiUser()
    {
        MultiUserMode = true;
        StationCount = 3;
        StationNumber = 1;
        RetryLimit = 5;
        ASSERT_TRUE(CreaRecMultiUt());
    }

    // Slots are 4-byte little-endian integers side by side, so slot 51 starts at byte 204. In
    // these tests 0 is a free slot and 10000 one held for writing.
    qint32 slot(int record) const
    {
        const QByteArray bytes = readFile("Dati/Archivi/InfoMu.dat");
        return qFromLittleEndian<qint32>(bytes.constData() + record * 4);
    }

    QString traces() const { return QString::fromLatin1(readFile("Dati/Sys/ErrDebug.dat")); }

    // Of kind AClienti7, hence lock slot 51 in the tests below. Its TP_ARC is the record class,
    // which sets the size of each record in the file.
    ArchiveDescriptor archive;
};

// A record takes 5 bytes for number and status, then one length byte for each part of up to 254
// characters, then the text. Class 0 gives 5 + 1 + 27 = 33; class 103 holds 638 characters in
// three parts and gives 5 + 3 + 638 = 646. Class numbers do not follow size: class 8, with 32
// characters, lies between 0 and 1.
TEST(RecordClasses, SizesCapacitiesAndTheClassOfALength)
{
    struct Case {
        int recordClass, capacity, size;
    };
    const Case cases[] = {
        {0, 27, 33},     {8, 32, 38},     {1, 50, 56},     {2, 100, 106},   {3, 130, 136},   {4, 160, 166},
        {5, 190, 196},   {6, 220, 226},   {7, 254, 260},   {101, 384, 391}, {102, 508, 515}, {103, 638, 646},
        {104, 762, 770}, {105, 892, 901}, {106, 1016, 1025}, {107, 1524, 1535}, {108, 2032, 2045},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsKnownRecordClass(c.recordClass));
        EXPECT_EQ(TextCapacityOfClass(c.recordClass), c.capacity) << c.recordClass;
        EXPECT_EQ(RecordSizeOfClass(c.recordClass), c.size) << c.recordClass;
        EXPECT_EQ(GetRecordClassOfLength(c.capacity), c.recordClass) << c.capacity;
    }
    for (int unknown : {9, 100, 109, -1})
        EXPECT_FALSE(IsKnownRecordClass(unknown));
    // The smallest class that holds the length is chosen: 28 is too long for class 0 and goes to
    // 8, and 255 moves from 7 to 101. Zero, negative and oversized lengths all give 108, the
    // largest.
    const std::pair<int, int> lengths[] = {{254, 7},    {255, 101}, {1524, 107}, {1525, 108}, {0, 108},
                                           {-3, 108},   {1, 0},     {28, 8},     {33, 1},     {5000, 108}};
    for (auto [length, recordClass] : lengths)
        EXPECT_EQ(GetRecordClassOfLength(length), recordClass) << length;
}

// The slot depends on the kind and not on the name, which is the same throughout. AFornitori7 and
// AArtCliFor7 share slot 52, so a writer of one keeps the other busy too.
TEST(RecordClasses, LockSlotFollowsTheKind)
{
    ArchiveDescriptor a;
    const std::pair<Tarchivio, int> cases[] = {
        {AArticoli78, 53}, {AClienti7, 51}, {AFornitori7, 52}, {AArtCliFor7, 52}, {APersonale78, 58}};
    for (auto [kind, expected] : cases) {
        NewArchiveDescriptor(a, kind, "X");
        EXPECT_EQ(GetArchiveLockClass(a.get()), expected);
    }
}

TEST_F(RecordFileTest, TextsComeBackWholeOrCutToTheClassCapacity)
{
    for (int recordClass : {0, 8, 1, 2, 3, 4, 5, 6, 7, 101, 102, 103, 104, 105, 106, 107, 108}) {
        SCOPED_TRACE(recordClass);
        const int capacity = TextCapacityOfClass(recordClass);
        QString full;
        // The pattern has 26 characters, some outside ASCII, so a text stored with more than one
        // byte a character would not fit. For class 8 the exact text ends at index 31, which is 5
        // in the pattern, a blank: trailing blanks have to come back as well.
        for (int i = 0; i < capacity + 40; ++i)
            full += QChar(u"ROSSI Mario €àè 0123456789"[i % 26]);
        const QString exact = full.left(capacity);
        // Class 0 gets 5 characters because 27 - 20 would leave little; the next class up, with
        // 32, gets 12.
        const QString shortText = full.left(capacity > 27 ? capacity - 20 : 5);
        makeArchive(recordClass, {{1, exact}, {2, full}, {3, QString()}, {4, shortText}});
        EXPECT_EQ(readFile(kClienti).size(), 4 * RecordSizeOfClass(recordClass));
        EXPECT_EQ(read(0), exact);
        EXPECT_EQ(read(1), exact);  // cut without a message
        EXPECT_EQ(read(2), QString());
        EXPECT_EQ(read(3), shortText);
        EXPECT_TRUE(dialogs().shown().empty());
    }
}

TEST_F(RecordFileTest, ThreeHundredCharactersInClass101FillTheFirstPartAnd46OfTheSecond)
{
    const QString text = QString(300, QLatin1Char('x'));
    makeArchive(101, {{7, text}});
    const QByteArray bytes = readFile(kClienti);
    ASSERT_EQ(bytes.size(), 391);
    // Byte 5 is the length of the first part. Its 254 characters fill bytes 6 to 259, so the
    // second length stands at byte 260 and holds 300 - 254 = 46.
    EXPECT_EQ(quint8(bytes[5]), 254);
    EXPECT_EQ(quint8(bytes[5 + 255]), 46);
    EXPECT_EQ(read(0), text);
    // An empty text has every part empty.
    makeArchive(101, {{8, QString()}});
    const QByteArray empty = readFile(kClienti);
    EXPECT_EQ(quint8(empty[5]), 0);
    EXPECT_EQ(quint8(empty[5 + 255]), 0);
}

TEST_F(RecordFileTest, ClassZeroRecordsAreNumberStatusLengthText)
{
    makeArchive(0, {{1, "ROSSI"}, {2, "BIANCHI LUIGI"}});
    const QByteArray bytes = readFile(kClienti);
    ASSERT_EQ(bytes.size(), 66);
    // The number comes first as four little-endian bytes, then the status 52, which is R for a
    // live record, then the length 05 and the five letters of ROSSI.
    EXPECT_EQ(bytes.left(11).toHex(' '), QByteArray("01 00 00 00 52 05 52 4f 53 53 49"));
    // The second record starts at byte 33, however short the first text is; 0d is the 13
    // characters of BIANCHI LUIGI.
    EXPECT_EQ(bytes.mid(33, 6).toHex(' '), QByteArray("02 00 00 00 52 0d"));

    // The text is stored in Windows-1252, one byte a character.
    makeArchive(0, {{-1, QStringLiteral("€à")}});
    EXPECT_EQ(readFile(kClienti).left(8).toHex(' '), QByteArray("ff ff ff ff 52 02 80 e0"));
}

// The last argument asks for renumbering: a number below that of the last record is replaced by
// the last one plus 1, and the caller's variable is updated. After 57, a request for 40 becomes
// 58, while 90 is already higher and stays. The return value is the position, not the number.
TEST_F(RecordFileTest, AppendPositionsAndRenumbering)
{
    makeArchive(0);
    ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
    std::int32_t number = 40;
    EXPECT_EQ(AppendArchiveRecord(archive.get(), "a", number, true), 0);
    EXPECT_EQ(number, 40);  // an empty file keeps the requested number
    number = 57;
    // Without renumbering the number is stored as given; 57 then serves as the last number for the
    // next append.
    EXPECT_EQ(AppendArchiveRecord(archive.get(), "b", number, false), 1);
    number = 40;
    EXPECT_EQ(AppendArchiveRecord(archive.get(), "c", number, true), 2);
    EXPECT_EQ(number, 58);
    number = 90;
    EXPECT_EQ(AppendArchiveRecord(archive.get(), "d", number, true), 3);
    EXPECT_EQ(number, 90);
    EXPECT_EQ(ArchiveRecordCount(archive.get()), 4);
    EXPECT_EQ(ReadArchiveRecordAt(archive.get(), 2).number, 58);
    EXPECT_TRUE(archive->DAT.ArchModifOk);
    ASSERT_TRUE(CHIUDI_ARC_REC(archive.get()));
}

TEST_F(RecordFileTest, UpdatesKeepOrReplaceTheNumberAndReviveDeletedRecords)
{
    makeArchive(1, {{10, "uno"}, {11, "due"}});
    ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
    // With true as the fourth argument the stored number is kept, so 999 is ignored and the record
    // remains number 10. With false, further down, the 500 replaces 11.
    UpdateArchiveRecord(archive.get(), 0, "UNO", true, 999);
    MarkArchiveRecordDeleted(archive.get(), 1);
    ArchiveRecord deleted = ReadArchiveRecordAt(archive.get(), 1);
    EXPECT_TRUE(deleted.deleted);
    EXPECT_EQ(deleted.text, "due");  // reads ignore the status
    EXPECT_EQ(deleted.number, 11);
    UpdateArchiveRecord(archive.get(), 1, "DUE", false, 500);
    // A negative position is skipped without an error, and the file still has two records
    // afterwards.
    UpdateArchiveRecord(archive.get(), -1, "never", false, 1);
    ASSERT_TRUE(CHIUDI_ARC_REC(archive.get()));

    const QByteArray bytes = readFile(kClienti);
    ASSERT_EQ(bytes.size(), 2 * 56);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData()), 10);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 56), 500);
    // The rewrite put R back as the status of the record that had been marked deleted.
    EXPECT_EQ(bytes[56 + 4], 'R');
    EXPECT_EQ(read(0), "UNO");
    EXPECT_EQ(read(1), "DUE");
}

TEST_F(RecordFileTest, PartialLastRecordIsIgnoredAndOverwrittenByTheNextAppend)
{
    makeArchive(0, {{1, "a"}, {2, "b"}});
    writeFile(kClienti, readFile(kClienti) + QByteArray(10, 'z'));
    ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
    // 76 bytes hold two whole records of 33; the 10 left over do not count.
    EXPECT_EQ(ArchiveRecordCount(archive.get()), 2);
    std::int32_t number = 3;
    // The new record goes to byte 66, on top of the stray bytes, so the file ends at 99 instead of
    // 109.
    EXPECT_EQ(AppendArchiveRecord(archive.get(), "c", number, true), 2);
    ASSERT_TRUE(CHIUDI_ARC_REC(archive.get()));
    EXPECT_EQ(readFile(kClienti).size(), 99);
    EXPECT_EQ(read(2), "c");
}

// NUM_APRI counts the nested opens. The inner close lowers it from 2 to 1 and leaves the slot
// held; the outer close brings it to 0, closes the file and frees the slot.
TEST_F(RecordFileTest, NestedOpensTakeAndReleaseTheSlotOnce)
{
    makeArchive(0, {{1, "a"}});
    goMultiUser();
    ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
    EXPECT_EQ(slot(51), 10000);
    ASSERT_TRUE(ApriArchivio(archive.get(), true, true));
    EXPECT_EQ(archive->NUM_APRI, 2);
    // The inner open is for reading, yet the slot keeps the value of the write take.
    EXPECT_EQ(slot(51), 10000);
    EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
    EXPECT_EQ(slot(51), 10000);
    EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_EQ(slot(51), 0);
    // The write take was released with the changed notice for stations 2 and 3.
    EXPECT_EQ(slot(51 + 150), 0);
    EXPECT_EQ(slot(51 + 160), 3);
    EXPECT_EQ(slot(51 + 170), 3);
    EXPECT_TRUE(traces().contains("@01 Apertura Arch = 2"));
    EXPECT_TRUE(traces().contains("@04 Chiusura Arch = 1"));
    EXPECT_FALSE(traces().contains("@06"));
    // The file is really closed: another open gets it.
    SharedFile probe;
    EXPECT_TRUE(probe.OpenReadWrite(path(kClienti)));
}

// A surplus close succeeds and leaves the count at 0 instead of taking it to -1, which would upset
// the next open.
TEST_F(RecordFileTest, CloseWithoutOpenOnlyTraces)
{
    goMultiUser();
    EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_TRUE(traces().contains("@03 Chiusura Arch = "));
    EXPECT_FALSE(traces().contains("@06"));
    EXPECT_EQ(slot(51), 0);
}

TEST_F(RecordFileTest, MissingRecordFileIsAFailedOpenThatGivesEverythingBack)
{
    goMultiUser();
    // The second argument decides how a failure is told: true shows the message, false, as in the
    // next open, leaves the trace alone. Either way the slot that was taken is given back and the
    // count returns to 0.
    EXPECT_FALSE(ApriArchivio(archive.get(), true, false));
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_EQ(slot(51), 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Nell'apertura dell'archivio CLIENTI"));

    archive->NUM_APRI = 0;
    EXPECT_FALSE(ApriArchivio(archive.get(), false, true));
    EXPECT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(traces().contains("@08 Apertura ArchCLIENTI = "));
    EXPECT_EQ(slot(51), 0);

    // One-call routines give their failure values.
    std::int32_t number = 5;
    // The failure value 0 is also the position of a first record, so the result alone does not
    // tell a caller whether the append worked.
    EXPECT_EQ(AppendRecordToArchive(archive.get(), "x", number), 0);
    ELEM element;
    element.STR_ELEM.set("in memory");
    EXPECT_FALSE(DeleteElementRecord(archive.get(), &element));
    REC_254 record;
    // In multi-user mode the text comes from the file and the element's own text is no fallback,
    // so a failed open leaves 2040 blanks.
    ReadElementRecord(archive.get(), &element, record);
    EXPECT_EQ(record.s, QString(2040, QLatin1Char(' ')));
    EXPECT_FALSE(fileExists(kClienti));
}

TEST_F(RecordFileTest, BusySlotMakesTheOpenFailWithTheCountUnchanged)
{
    makeArchive(0, {{1, "a"}});
    goMultiUser();
    // Switching StationNumber lets one process play both sides: station 2 takes the slot, then
    // station 1 tries to open. The queued No declines the retry, so the open gives up.
    StationNumber = 2;
    ASSERT_EQ(LockMultiUserSlot(51, false), 0);
    StationNumber = 1;
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ApriArchivio(archive.get(), true, true));
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_EQ(dialogs().texts(), QStringList{"Archivio occupato, riprovare"});
    EXPECT_EQ(slot(51), 10000);  // still the other station's
}

// Both archives have record class 0 and are open at once. Closing one must leave the other usable,
// and each append must land in its own file: two records make 66 bytes, one makes 33.
TEST_F(RecordFileTest, TwoArchivesOfTheSameClassWriteTheirOwnFiles)
{
    makeArchive(0);
    ArchiveDescriptor suppliers;
    NewArchiveDescriptor(suppliers, AFornitori7, "FORNITOR");
    // The descriptor needs its record class before records are appended, here the same 0 as the
    // first archive.
    suppliers->TP_ARC = 0;
    ASSERT_TRUE(CreateArchiveFile(suppliers.get(), "FORNITOR", 0, true));

    ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
    ASSERT_TRUE(ApriArchivio(suppliers.get(), true, false));
    std::int32_t n1 = 1, n2 = 2;
    AppendArchiveRecord(archive.get(), "cliente", n1, false);
    AppendArchiveRecord(suppliers.get(), "fornitore", n2, false);
    EXPECT_TRUE(CHIUDI_ARC_REC(suppliers.get()));
    std::int32_t n3 = 3;
    AppendArchiveRecord(archive.get(), "cliente due", n3, false);
    EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));

    EXPECT_EQ(readFile(kClienti).size(), 66);
    EXPECT_EQ(readFile("Dati/Archivi/FORNITOR.A1R").size(), 33);
    EXPECT_EQ(read(1), "cliente due");
}

TEST_F(RecordFileTest, AnIoErrorBetweenOpenAndCloseClosesAndReleases)
{
    makeArchive(0, {{1, "a"}});
    goMultiUser();
    ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
    // A second open, so that the error has to undo two levels and not just one.
    ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
    REC_254 record;
    // Position 5 lies beyond the single record. The failed read closes the file at once whatever
    // the count, so the caller has no close left to make.
    EXPECT_THROW(ReadArchiveRecord(archive.get(), 5, record), IoError);
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_EQ(slot(51), 0);
    // The slot was taken for writing, so the other stations get their notice even though no record
    // was written.
    EXPECT_EQ(slot(51 + 160), 3);
    SharedFile probe;
    EXPECT_TRUE(probe.OpenReadWrite(path(kClienti)));
    probe.Close();
    // With the archive closed by the error, a further operation throws as well instead of
    // reopening the file.
    EXPECT_THROW(MarkArchiveRecordDeleted(archive.get(), 0), IoError);  // not open any more
}

// Class 9 has no record layout. Creating a file is refused, yet an open succeeds with no file on
// disk, and the calls that follow return 0 or do nothing instead of throwing.
TEST_F(RecordFileTest, UnknownClassOpensButEveryRecordOperationDoesNothing)
{
    archive->TP_ARC = 9;
    EXPECT_FALSE(CreateArchiveFile(archive.get(), "CLIENTI", 9, true));
    EXPECT_FALSE(fileExists(kClienti));
    ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
    std::int32_t number = 4;
    EXPECT_EQ(AppendArchiveRecord(archive.get(), "x", number, true), 0);
    UpdateArchiveRecord(archive.get(), 0, "x", false, 1);
    MarkArchiveRecordDeleted(archive.get(), 0);
    REC_254 record{"old"};
    ReadArchiveRecord(archive.get(), 0, record);
    // The old text is cleared, so a caller does not mistake it for the content of a record.
    EXPECT_EQ(record.s, QString());
    EXPECT_EQ(ArchiveRecordCount(archive.get()), 0);
    EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
    EXPECT_FALSE(archive->DAT.ArchModifOk);
}

TEST_F(RecordFileTest, CreatingTheFileOfAnOpenArchiveClosesItFirst)
{
    makeArchive(0, {{1, "a"}, {2, "b"}});
    goMultiUser();
    ASSERT_TRUE(ApriArchivio(archive.get(), true, true));
    ASSERT_TRUE(ApriArchivio(archive.get(), true, true));
    // Both nested opens are closed and the slot released before the file is emptied. With true as
    // the last argument the new file is closed again on return.
    ASSERT_TRUE(CreateArchiveFile(archive.get(), "CLIENTI", 0, true));
    EXPECT_TRUE(traces().contains("@02 Crea Arch = 2"));
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_EQ(slot(51), 0);
    EXPECT_EQ(readFile(kClienti).size(), 0);

    // Without the lock flag the new file stays open for the caller.
    ASSERT_TRUE(CreateArchiveFile(archive.get(), "CLIENTI", 0, false));
    // The open made by the creation counts as one, so the caller owes one close.
    EXPECT_EQ(archive->NUM_APRI, 1);
    std::int32_t number = 1;
    EXPECT_EQ(AppendArchiveRecord(archive.get(), "new", number, true), 0);
    EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
    EXPECT_EQ(readFile(kClienti).size(), 33);
}

// In single-user mode the element's text in memory is used; in multi-user mode the record at
// NUM_REC is read from the file, where another station may have changed it. A null element gives
// 2040 blanks, whatever the record class.
TEST_F(RecordFileTest, ElementReadsFollowTheMode)
{
    makeArchive(0, {{1, "on disk"}});
    ELEM element;
    element.NUM_REC = 0;
    element.STR_ELEM.set("in memory");
    REC_254 record;

    ReadElementRecord(archive.get(), nullptr, record);
    EXPECT_EQ(record.s, QString(2040, QLatin1Char(' ')));
    ReadElementRecord(archive.get(), &element, record);
    EXPECT_EQ(record.s, "in memory");

    goMultiUser();
    ReadElementRecord(archive.get(), &element, record);
    EXPECT_EQ(record.s, "on disk");
    // The read made its own open and close, so neither a count nor a slot is left behind.
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_EQ(slot(51), 0);
    EXPECT_EQ(slot(51 + 160), 0);  // a read take gives no notice

    SetBlankRecord(record, false);
    EXPECT_TRUE(record.s.isEmpty());
}

TEST_F(RecordFileTest, OneCallAppendsAndDeletes)
{
    makeArchive(0, {{57, "a"}});
    std::int32_t number = 40;
    EXPECT_EQ(AppendRecordToArchive(archive.get(), "b", number), 1);
    EXPECT_EQ(number, 40);  // renumbering only in multi-user mode
    goMultiUser();
    number = 30;
    EXPECT_EQ(AppendRecordToArchive(archive.get(), "c", number), 2);
    // The comparison is with the last record in the file, not the highest number: 30 becomes 41
    // although the first record is 57.
    EXPECT_EQ(number, 41);  // above the last record's 40
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_EQ(slot(51), 0);

    ELEM element;
    element.NUM_REC = 1;
    EXPECT_TRUE(DeleteElementRecord(archive.get(), &element));
    // The second record starts at byte 33 and its status follows the four bytes of the number. A
    // marks it as deleted, and the record keeps its place.
    EXPECT_EQ(readFile(kClienti)[33 + 4], 'A');
    EXPECT_FALSE(DeleteElementRecord(archive.get(), nullptr));
}

// A text of blanks counts as an empty record. The first 3000 are written silently; the next is
// refused with a message, returns 0 and leaves the file as long as it was.
TEST_F(RecordFileTest, BlankAppendsStopAfterThreeThousand)
{
    makeArchive(0);
    std::int32_t number = 1;
    for (int i = 0; i < 3000; ++i)
        AppendRecordToArchive(archive.get(), "   ", number);
    EXPECT_EQ(readFile(kClienti).size(), 3000 * 33);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(AppendRecordToArchive(archive.get(), "", number), 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Nel salvataggio dell'anagrafica, record vuoto"));
    EXPECT_EQ(readFile(kClienti).size(), 3000 * 33);
    // A record with text is still written.
    EXPECT_EQ(AppendRecordToArchive(archive.get(), "ROSSI", number), 3000);
}

TEST_F(RecordFileTest, RecordFileCopiedFromWindowsInAnotherCaseIsFound)
{
    makeArchive(0, {{1, "a"}});
    // On a file system that tells cases apart the descriptor's CLIENTI no longer names this file
    // exactly, so the open has to find it by ignoring case.
    ASSERT_TRUE(QFile::rename(path(kClienti), path("Dati/Archivi/Clienti.A1R")));
    EXPECT_EQ(read(0), "a");
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// Records rewritten together leave the file, and the elements' texts, as one rewrite at a time
// does: the stored number kept, a deleted record revived, the records between as they were, and a
// place past the end written on its own.
TEST_F(RecordFileTest, RecordsRewrittenTogetherMatchOneRewriteAtATime)
{
    const std::vector<test::RecordSpec> records = {{10, "uno"}, {11, "due"}, {12, "tre"}, {13, "quattro"}};
    struct Change {
        int position;
        std::int32_t number;
        QString text;
    };
    // The positions are out of order on purpose of coverage: 3 comes before 0, record 1 has been
    // deleted first, record 2 is not touched and 5 lies past the four records. The numbers 99 and
    // 50 differ from the stored ones and must not reach the file.
    const std::vector<Change> changes = {{3, 99, "QUATTRO"}, {0, 50, "UNO"}, {1, 11, "DUE"}, {5, 60, "SEI"}};
    // Makes the same changes from the same starting file, either one by one or through the batch,
    // and returns the file's bytes with the elements' texts for comparison.
    const auto run = [&](bool together) {
        makeArchive(1, records);
        ApriArchivio(archive.get(), true, false);
        MarkArchiveRecordDeleted(archive.get(), 1);
        // Sized once and declared before updates, so the addresses handed to Update stay valid
        // until the batch is gone.
        std::vector<ELEM> elements(changes.size());
        ElementRecordUpdates updates(archive.get());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            elements[i].NUM_REC = changes[i].position;
            elements[i].CodiceInt = changes[i].number;
            if (together)
                updates.Update(&elements[i], changes[i].text);
            else
                UpdateElementRecord(archive.get(), &elements[i], changes[i].text);
        }
        // The flush has to come before the close, since it writes to the open archive. In the run
        // without the batch there is nothing to write.
        updates.Flush();
        EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
        QStringList texts;
        for (const ELEM& element : elements)
            texts << element.STR_ELEM.text();
        return std::make_pair(readFile(kClienti), texts);
    };
    const auto alone = run(false);
    const auto together = run(true);
    EXPECT_EQ(together.first, alone.first);
    EXPECT_EQ(together.second, alone.second);
    EXPECT_EQ(together.second, QStringList({"QUATTRO", "UNO", "DUE", "SEI"}));
    // Record 3 starts at byte 168 and still has number 13, not the 99 of its element.
    EXPECT_EQ(qFromLittleEndian<qint32>(together.first.constData() + 3 * 56), 13);
    EXPECT_EQ(read(2), "tre");
    EXPECT_EQ(read(1), "DUE");
}

// A record between two rewritten together, changed or deleted by another writer after the batch
// read the file, keeps that writer's bytes: only the rewritten records are written.
TEST_F(RecordFileTest, RecordsRewrittenTogetherLeaveTheRecordsBetweenAsTheFileHoldsThem)
{
    struct Meanwhile {
        const char* name;
        void (*change)(RecArchivio*);
        QString text;
        bool deleted;
    };
    const std::vector<Meanwhile> cases = {
        {"rewritten", [](RecArchivio* a) { UpdateArchiveRecord(a, 1, "ALTRO", true, 0); }, "ALTRO", false},
        {"deleted", [](RecArchivio* a) { MarkArchiveRecordDeleted(a, 1); }, "due", true},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.name);
        makeArchive(1, {{10, "uno"}, {11, "due"}, {12, "tre"}});
        ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
        // The batch takes record 0, then record 1 is changed directly in the file, then the batch
        // takes record 2. Writing the whole stretch from 0 to 2 as first read would bring back the
        // old record 1.
        ArchiveRecordUpdates updates(archive.get());
        ASSERT_TRUE(updates.Update(0, "UNO"));
        c.change(archive.get());
        ASSERT_TRUE(updates.Update(2, "TRE"));
        updates.Flush();
        EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
        const QByteArray file = readFile(kClienti);
        // Reads ignore the status, so a deleted record still gives its text; the status byte has
        // to be checked on its own.
        EXPECT_EQ(file.at(56 + 4) == 'A', c.deleted);
        EXPECT_EQ(read(1), c.text);
        EXPECT_EQ(read(0), "UNO");
        EXPECT_EQ(read(2), "TRE");
    }
}

}  // namespace
}  // namespace zel
