#include "accounting/statement_archive.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_file_guard.h"
#include "core/posting_transaction.h"
#include "core/resource_register.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "testsupport/child_process.h"
#include "testsupport/crash_states.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <iostream>
#include <tuple>

#include <algorithm>
#include <vector>

namespace zel {
namespace {

// Fields of the test customers archive: name, then the statement fields.
enum : int { fName = 1, fPrevious, fCurrent, fIncrease, fBalance, fTotal, fLastDate, fLastAmount, fAverage };

void MakeCustomers(int partyCount)
{
    CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 20},
                                              {"Fatturato Precedente", 12},
                                              {"Fatturato Attuale", 12},
                                              {"Incremento Fatturato", 8},
                                              {"Saldo Attuale", 12},
                                              {"Fatturato Complessivo", 12},
                                              {"Data Ultima Fornitura", 20},
                                              {"Importo Ultima Fornitura", 12},
                                              {"Fatturato Medio", 12}},
                                             AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    for (int i = 1; i <= partyCount; ++i)
        test::AppendTestElement(*CustomersArchive, i * 7, test::MakeTestRecord(*CustomersArchive, {{fName, QStringLiteral("Cliente %1").arg(i)}}));
}

ELEM* Party(int code)
{
    for (ELEM* e = CustomersArchive->PE(); e; e = e->Psucc)
        if (e->CodiceInt == code)
            return e;
    return nullptr;
}

RecStatementOperation Operation(int day, int month, int year, const QString& description, double dare = 0,
                                double avere = 0, int progressive = 0)
{
    RecStatementOperation o;
    o.Day = quint16(day);
    o.Month = quint16(month);
    o.Year = quint16(year);
    o.Description = description;
    o.Dare = dare;
    o.Avere = avere;
    o.ProgressiveNumber = progressive;
    return o;
}

struct StoredRecord {
    qint32 next;
    qint32 party;
    char status;
    QString description;
};

class StatementsTest : public test::ArchiveFolderTest {
protected:
    // The routines themselves are tested here, outside any posting.
    const PostingFileWritesOutsideTransaction routinesUnderTest{"the statement archive's own routines under test"};

    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetSystemParameterDefaults();
        ArchiveRootFolder = path("Dati/Archivi/");
        UpdateMasterDataFromStatements = 0;
        TodayDay = 10;
        TodayMonth = 3;
        TodayYear = 2025;
        MakeCustomers(3);
        LoadStatementKeys(CustomersArchive.get(), false, false);
    }
    void TearDown() override
    {
        FreeArchiveDescriptor(CustomersArchive);
        test::ArchiveFolderTest::TearDown();
    }

    QByteArray keys() const { return readFile("Dati/Archivi/EstCon1.KEY"); }
    QByteArray records() const { return readFile("Dati/Archivi/EstCon1.ARC"); }
    std::vector<StoredRecord> stored() const
    {
        std::vector<StoredRecord> list;
        const QByteArray bytes = records();
        for (qsizetype at = 0; at + kStatementRecordSize <= bytes.size(); at += kStatementRecordSize) {
            const char* r = bytes.constData() + at;
            list.push_back({qFromLittleEndian<qint32>(r + 142), qFromLittleEndian<qint32>(r + 146), r[150],
                            QString::fromLatin1(r + 7, quint8(r[6]))});
        }
        return list;
    }
    // The statement of the party saved with one operation per description, a day apart.
    static void saveStatement(int code, const QStringList& descriptions)
    {
        FreeStatementOperations();
        int day = 1;
        for (const QString& d : descriptions)
            StatementOperations.push_back(Operation(day++, 1, 2025, d));
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(code)));
    }
    static QStringList loaded(int code)
    {
        EXPECT_TRUE(LoadPartyStatement(CustomersArchive.get(), Party(code)));
        QStringList list;
        for (const RecStatementOperation& o : StatementOperations)
            list << o.Description;
        return list;
    }
};

// A posting that recorded its operation's number before the write knows the operation by it: found
// with its texts and amounts it is not written again, whatever other operations alike the statement
// holds; missing, it is written with that number; held by another operation, the number is the
// caller's to replace.
TEST_F(StatementsTest, ANumberedOperationIsFoundByItsNumberNeverByOperationsAlike)
{
    CustomersArchive->DAT.CreatoEC_Ok = true;
    struct Case {
        const char* name;
        std::vector<RecStatementOperation> before;  // the party's statement when the posting runs
        NumberedOperationOutcome outcome;
        int operations;  // the statement's operations after it
    };
    const RecStatementOperation own = Operation(15, 3, 2024, "Versamento", 0, 100, 2001);
    const Case cases[] = {
        {"nothing yet", {}, NumberedOperationOutcome::Written, 1},
        {"another station's alike", {Operation(15, 3, 2024, "Versamento", 0, 100, 2002)},
         NumberedOperationOutcome::Written, 2},
        {"its own, written before a kill", {own, Operation(15, 3, 2024, "Versamento", 0, 100, 2002)},
         NumberedOperationOutcome::Found, 2},
        {"its own in another case", {Operation(15, 3, 2024, "VERSAMENTO", 0, 100, 2001)},
         NumberedOperationOutcome::Found, 1},
        {"its number on another operation", {Operation(15, 3, 2024, "Bonifico", 0, 100, 2001)},
         NumberedOperationOutcome::NumberTaken, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeStatementOperations();
        StatementOperations = c.before;
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7)));
        FreeStatementOperations();
        EXPECT_EQ(PostNumberedStatementOperation(CustomersArchive.get(), Party(7), 15, 3, 2024, 2024, "Versamento", "",
                                                 0, 100, 0, 0, 2001),
                  c.outcome);
        ASSERT_TRUE(LoadPartyStatement(CustomersArchive.get(), Party(7)));
        EXPECT_EQ(int(StatementOperations.size()), c.operations);
        const auto numbered = std::count_if(StatementOperations.begin(), StatementOperations.end(),
                                            [](const RecStatementOperation& o) { return o.ProgressiveNumber == 2001; });
        EXPECT_EQ(numbered, 1);
        FreeStatementOperations();
    }
}

TEST_F(StatementsTest, APostedOperationIsWrittenByteForByte)
{
    CustomersArchive->DAT.CreatoEC_Ok = true;
    NextStatementProgressive = 1000;
    ASSERT_TRUE(PostStatementOperation(CustomersArchive.get(), Party(7), 15, 3, 2024, 2024, "Fattura", "12/A", 1220.5,
                                       0, 12, 0));
    EXPECT_EQ(keys(), QByteArray::fromHex("07000000" "00000000") + "N");
    QByteArray expected = QByteArray::fromHex("0f00" "0300" "e807");
    expected += char(7) + QByteArray("Fattura") + QByteArray(65, '\0');
    expected += char(4) + QByteArray("12/A") + QByteArray(11, '\0');
    expected += QByteArray::fromHex("0000000000000000" "0000000000129340" "0c000000" "e807" "00" "e8030000");
    expected += QByteArray(20, '\0') + QByteArray::fromHex("ffe0f505" "07000000") + "N";
    EXPECT_EQ(records(), expected);
    EXPECT_EQ(Party(7)->NREC_FILE1, 0);
    EXPECT_EQ(NextStatementProgressive, 1001);

    // A file written by hand: "Incasso" of 20/03/2024, Avere 200, a second key for code 14.
    QByteArray record = QByteArray::fromHex("1400" "0300" "e807") + char(7) + QByteArray("Incasso") + QByteArray(65, 'x');
    record += char(3) + QByteArray("R/1") + QByteArray(12, 'y');
    record += QByteArray::fromHex("0000000000006940" "0000000000000000" "00000000" "0000" "00" "e9030000");
    record += QByteArray(20, '\0') + QByteArray::fromHex("ffe0f505" "0e000000") + "N";
    writeFile("Dati/Archivi/EstCon1.ARC", records() + record);
    writeFile("Dati/Archivi/EstCon1.KEY", keys() + QByteArray::fromHex("0e000000" "01000000") + "N");
    LoadStatementKeys(CustomersArchive.get(), false, false);
    EXPECT_EQ(Party(14)->NREC_FILE1, 1);
    ASSERT_TRUE(LoadPartyStatement(CustomersArchive.get(), Party(14)));
    ASSERT_EQ(StatementOperations.size(), 1u);
    const RecStatementOperation& o = StatementOperations[0];
    EXPECT_EQ(o.Description, "Incasso");
    EXPECT_EQ(o.Reference, "R/1");
    EXPECT_EQ(o.Avere, 200);
    EXPECT_EQ(o.Dare, 0);
    EXPECT_EQ(o.ProgressiveNumber, 1001);
    EXPECT_EQ(o.DocumentYear, 0);
}

TEST_F(StatementsTest, ChainsKeepTheirLinesAppendAndRewriteAfterTheEnd)
{
    saveStatement(7, {"a1", "a2", "a3", "a4", "a5"});
    saveStatement(14, {"b1", "b2"});
    EXPECT_EQ(keys(), QByteArray::fromHex("07000000" "00000000") + "N" + QByteArray::fromHex("0e000000" "05000000") + "N");

    // 2 -> 4, the first two kept: they stay where they are, two appended after the second.
    saveStatement(14, {"b1", "b2", "b3", "b4"});
    // 5 -> 3 other lines: written over the old ones, a power cut could keep some of the writes and
    // lose others. The new chain goes after the end, the key points to it, the old chain is freed.
    saveStatement(7, {"c1", "c2", "c3"});
    const std::vector<StoredRecord> r = stored();
    ASSERT_EQ(r.size(), 12u);
    const std::tuple<qint32, char, const char*> expected[] = {
        {kStatementNone, 'A', "a1"}, {kStatementNone, 'A', "a2"}, {kStatementNone, 'A', "a3"},
        {kStatementNone, 'A', "a4"}, {kStatementNone, 'A', "a5"}, {6, 'N', "b1"},
        {7, 'N', "b2"},              {8, 'N', "b3"},              {kStatementNone, 'N', "b4"},
        {10, 'N', "c1"},             {11, 'N', "c2"},             {kStatementNone, 'N', "c3"}};
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].next, std::get<0>(expected[i])) << i;
        EXPECT_EQ(r[i].status, std::get<1>(expected[i])) << i;
        EXPECT_EQ(r[i].description, std::get<2>(expected[i])) << i;
    }
    EXPECT_EQ(keys(), QByteArray::fromHex("07000000" "09000000") + "N" + QByteArray::fromHex("0e000000" "05000000") + "N");
    EXPECT_EQ(loaded(7), QStringList({"c1", "c2", "c3"}));
    EXPECT_EQ(loaded(14), QStringList({"b1", "b2", "b3", "b4"}));

    // Emptied: the key stays with no first record and the chain is freed.
    saveStatement(7, {});
    EXPECT_EQ(keys().left(9), QByteArray::fromHex("07000000" "ffe0f505") + "N");
    EXPECT_EQ(stored()[9].status, 'A');
    EXPECT_TRUE(loaded(7).isEmpty());
    // A party without key and an empty statement: nothing is written.
    const QByteArray before = keys();
    saveStatement(21, {});
    EXPECT_EQ(keys(), before);
    EXPECT_EQ(Party(21)->NREC_FILE1, kStatementNone);
    // Saved again, the emptied party gets its chain appended and its key back.
    saveStatement(7, {"e1"});
    EXPECT_EQ(keys().left(9), QByteArray::fromHex("07000000" "0c000000") + "N");
    EXPECT_EQ(loaded(7), QStringList({"e1"}));
}

// A power cut may keep a chain's link to a line appended after it and lose the line: the link then
// points to nothing written, or to a line another party appended at that place since. The chain
// ends before either, and nothing of the party's is written over, freed or compacted into it.
TEST_F(StatementsTest, AChainEndsBeforeARecordNotOfItsParty)
{
    saveStatement(7, {"a1", "a2"});
    saveStatement(14, {"b1"});
    QByteArray bytes = records();
    qToLittleEndian<qint32>(2, bytes.data() + kStatementRecordSize + 142);
    writeFile("Dati/Archivi/EstCon1.ARC", bytes + QByteArray(kStatementRecordSize, '\0'));
    EXPECT_EQ(loaded(7), QStringList({"a1", "a2"}));

    saveStatement(7, {"a1", "a2", "a3"});
    EXPECT_EQ(loaded(7), QStringList({"a1", "a2", "a3"}));
    EXPECT_EQ(loaded(14), QStringList({"b1"}));
    // The new line's link into the zero record left at the end: it ends the chain too.
    bytes = records();
    const qint64 a3 = bytes.size() / kStatementRecordSize - 1;
    qToLittleEndian<qint32>(3, bytes.data() + a3 * kStatementRecordSize + 142);
    writeFile("Dati/Archivi/EstCon1.ARC", bytes);
    EXPECT_EQ(loaded(7), QStringList({"a1", "a2", "a3"}));

    LoadStatementKeys(CustomersArchive.get(), false, false);
    ASSERT_TRUE(CompactStatementArchive(CustomersArchive.get()));
    LoadStatementKeys(CustomersArchive.get(), false, false);
    EXPECT_EQ(loaded(7), QStringList({"a1", "a2", "a3"}));
    EXPECT_EQ(loaded(14), QStringList({"b1"}));
    saveStatement(7, {});
    EXPECT_TRUE(loaded(7).isEmpty());
    EXPECT_EQ(loaded(14), QStringList({"b1"}));
}

// Corrections of a long statement (lines put before the others, lines taken out) change the
// party's records in place or write their new lines after the file's end: the file grows with the
// lines written, not with the corrections, and every save reads back as saved.
TEST_F(StatementsTest, CorrectionsGrowTheFileWithTheLinesNotWithTheCorrections)
{
    std::vector<RecStatementOperation> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back(Operation(1 + i % 28, 2 + i / 28, 2025, QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'))));
    const auto save = [&] {
        StatementOperations = lines;
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7)));
    };
    const auto expected = [&] {
        std::vector<RecStatementOperation> sorted = lines;
        std::stable_sort(sorted.begin(), sorted.end(), [](const RecStatementOperation& a, const RecStatementOperation& b) {
            return std::tuple(a.Year, a.Month, a.Day) < std::tuple(b.Year, b.Month, b.Day);
        });
        QStringList list;
        for (const RecStatementOperation& o : sorted)
            list << o.Description;
        return list;
    };
    save();
    saveStatement(14, {"b1", "b2"});
    ASSERT_EQ(loaded(7), expected());
    struct Step {
        const char* what;
        int times;
        std::function<void(int)> change;
    };
    const Step steps[] = {
        {"a line dated before the others", 50,
         [&](int n) { lines.push_back(Operation(1 + n % 28, 1 + n / 28, 2024, QStringLiteral("B%1").arg(n))); }},
        {"a line taken out", 50, [&](int n) { lines.erase(lines.begin() + (n * 37) % qsizetype(lines.size())); }},
        {"a line changed", 20, [&](int n) { lines[std::size_t((n * 53) % lines.size())].Dare += 1; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (int n = 0; n < step.times; ++n) {
            step.change(n);
            save();
            ASSERT_EQ(loaded(7), expected()) << n;
        }
    }
    EXPECT_EQ(loaded(14), QStringList({"b1", "b2"}));
    // 200 lines, 50 more, 50 taken out, 20 changed: about the 252 lines ever written, not a chain
    // rewritten for every correction (tens of thousands of records).
    EXPECT_LE(stored().size(), 300u);
    std::cout << "statement after 120 corrections: " << stored().size() << " records for " << lines.size()
              << " lines" << std::endl;
    // Compaction gives back every record the corrections left behind: the file is the two statements.
    ASSERT_TRUE(CompactStatementArchive(CustomersArchive.get()));
    EXPECT_EQ(loaded(7), expected());
    EXPECT_EQ(loaded(14), QStringList({"b1", "b2"}));
    EXPECT_EQ(stored().size(), lines.size() + 2);
}

// A line taken out within a posting waits for the disk with the posting's own flushes only: its
// records are not freed (a free reaching the disk before the new link would cut the chain short)
// but stay the party's lines its chain no longer reaches, until the archive is compacted. Every
// state a power cut leaves reads as the old statement or the new one.
TEST_F(StatementsTest, ALineTakenOutWithinAPostingWaitsOnlyForThePostingsFlushes)
{
    saveStatement(7, {"a1", "a2", "a3", "a4", "a5"});
    saveStatement(14, {"b1"});
    const std::size_t size = stored().size();
    const QString folder = path("Dati/Archivi");
    const test::FolderFiles start = test::ReadFolderFiles(folder);
    test::FileOperationLog log;
    {
        PostingTransaction transaction;
        ASSERT_TRUE(transaction.WriteRecord(path("Dati/Archivi/posting.rec"), "record"));
        ASSERT_TRUE(LoadPartyStatement(CustomersArchive.get(), Party(7)));
        StatementOperations.erase(StatementOperations.begin() + 2);
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7), &transaction));
        transaction.RemoveAfterFlush(path("Dati/Archivi/posting.rec"));
        ASSERT_TRUE(transaction.Finish());
    }
    log.Stop();
    EXPECT_EQ(test::CountFlushWaits(log.operations()), 2);
    EXPECT_EQ(loaded(7), QStringList({"a1", "a2", "a4", "a5"}));
    const std::vector<StoredRecord> records = stored();
    EXPECT_EQ(records.size(), size);
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const StoredRecord& r) { return r.status == 'A'; }), 0);
    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(folder, start, log.operations(), seed);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 40);
    test::PrintCrashStates("a line taken out within a posting", crash, checked, seed);
    for (std::size_t i : checked) {
        SCOPED_TRACE("state " + std::to_string(i));
        test::WriteFolderFiles(folder, crash.states[i]);
        const QStringList found = loaded(7);
        EXPECT_TRUE(found == QStringList({"a1", "a2", "a3", "a4", "a5"}) || found == QStringList({"a1", "a2", "a4", "a5"}))
            << found.join(u',').toStdString();
        EXPECT_EQ(loaded(14), QStringList({"b1"}));
    }
    test::WriteFolderFiles(folder, crash.states.back());
    // The line left out stays where it was, reached by no chain: the next corrections, another
    // party's and the party's own (a line dated before the others), write after the file's end, one
    // record a line written, and leave it alone.
    const auto leftOut = [&] {
        std::vector<StoredRecord> found;
        for (const StoredRecord& r : stored())
            if (r.description == QStringLiteral("a3"))
                found.push_back(r);
        return found;
    };
    ASSERT_EQ(leftOut().size(), 1u);
    EXPECT_EQ(leftOut()[0].status, 'N');
    saveStatement(14, {"b0", "b1"});
    EXPECT_EQ(loaded(7), QStringList({"a1", "a2", "a4", "a5"}));
    const std::size_t afterOther = stored().size();
    ASSERT_TRUE(LoadPartyStatement(CustomersArchive.get(), Party(7)));
    StatementOperations.push_back(Operation(1, 1, 2024, QStringLiteral("a0")));
    ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7)));
    EXPECT_EQ(loaded(7), QStringList({"a0", "a1", "a2", "a4", "a5"}));
    EXPECT_EQ(loaded(14), QStringList({"b0", "b1"}));
    EXPECT_EQ(stored().size(), afterOther + 1);
    ASSERT_EQ(leftOut().size(), 1u);
    EXPECT_EQ(leftOut()[0].status, 'N');
    EXPECT_EQ(leftOut()[0].party, 7);
}

// Every state a kill or a power cut may leave while a correction is saved reads back as the
// statement before it or the statement after it, never a mixture, and the other party's lines stay.
TEST_F(StatementsTest, ACorrectionLeavesTheOldStatementOrTheNewOneInEveryStateAPowerCutLeaves)
{
    std::vector<RecStatementOperation> lines;
    for (int i = 0; i < 30; ++i)
        lines.push_back(Operation(1 + i % 28, 2 + i / 28, 2025, QStringLiteral("L%1").arg(i), 10 + i));
    struct Case {
        const char* what;
        std::function<void(std::vector<RecStatementOperation>&)> change;
    };
    const Case cases[] = {
        {"a line dated before the others", [](auto& l) { l.push_back(Operation(3, 1, 2025, QStringLiteral("B"), 5)); }},
        {"a line taken out", [](auto& l) { l.erase(l.begin() + 17); }},
        {"a line changed", [](auto& l) { l[9].Dare = 99; }},
        {"two lines taken out and one added",
         [](auto& l) {
             l.erase(l.begin() + 21);
             l.erase(l.begin() + 4);
             l.push_back(Operation(4, 1, 2025, QStringLiteral("C"), 7));
         }},
    };
    const auto descriptions = [](std::vector<RecStatementOperation> l) {
        std::stable_sort(l.begin(), l.end(), [](const RecStatementOperation& a, const RecStatementOperation& b) {
            return std::tuple(a.Year, a.Month, a.Day) < std::tuple(b.Year, b.Month, b.Day);
        });
        QStringList list;
        for (const RecStatementOperation& o : l)
            list << o.Description + u' ' + QString::number(o.Dare);
        return list;
    };
    const auto read = [&] {
        LoadStatementKeys(CustomersArchive.get(), false, false);
        EXPECT_TRUE(LoadPartyStatement(CustomersArchive.get(), Party(7)));
        return descriptions(StatementOperations);
    };
    const QString folder = path("Dati/Archivi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RecStatementOperation> before = lines;
        StatementOperations = before;
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7)));
        saveStatement(14, {"b1", "b2"});
        // A correction before this one: the chain is no longer in the order of its lines.
        before.push_back(Operation(2, 1, 2025, QStringLiteral("A"), 1));
        StatementOperations = before;
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7)));
        std::vector<RecStatementOperation> after = before;
        c.change(after);
        const QStringList oldLines = descriptions(before), newLines = descriptions(after);
        const test::FolderFiles start = test::ReadFolderFiles(folder);
        StatementOperations = after;
        test::FileOperationLog log;
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7)));
        log.Stop();
        ASSERT_EQ(read(), newLines);
        const quint64 seed = test::CrashSeed();
        const test::CrashStates crash = test::BuildCrashStates(folder, start, log.operations(), seed);
        const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 40);
        // The records the correction frees are freed after its last flush and not flushed: a power
        // cut that loses their freeing leaves them unlinked, only not reused; the states check it.
        test::PrintCrashStates(c.what, crash, checked, seed, {QStringLiteral("EstCon1.ARC")});
        for (std::size_t s : checked) {
            SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
            test::WriteFolderFiles(folder, crash.states[s]);
            const QStringList found = read();
            EXPECT_TRUE(found == oldLines || found == newLines) << found.join(u',').toStdString();
            EXPECT_EQ(loaded(14), QStringList({"b1", "b2"}));
        }
        // The next case starts from no statement.
        QFile::remove(path("Dati/Archivi/EstCon1.ARC"));
        QFile::remove(path("Dati/Archivi/EstCon1.KEY"));
        Party(7)->NREC_FILE1 = kStatementNone;
        Party(14)->NREC_FILE1 = kStatementNone;
    }
}

// A chain that meets a record it does not expect (a folder repaired by hand, converted, or left by
// an earlier program after a power cut) goes on along its link, as the stored layout says, and the
// program log names the record: the lines after it stay the party's, and a save keeps them.
TEST_F(StatementsTest, AChainGoesOnPastARecordItDoesNotExpectAndLogsIt)
{
    struct Case {
        const char* what;
        char status;
        qint32 party;
        QStringList read;
    };
    const Case cases[] = {
        {"a line of the party's in a state of its own", ' ', 7, {"a1", "a2", "a3", "a4", "a5"}},
        {"a freed record", 'A', 7, {"a1", "a2", "a4", "a5"}},
        {"a line of another party", 'N', 14, {"a1", "a2", "a4", "a5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("Dati/Archivi/EstCon1.ARC"));
        QFile::remove(path("Dati/Archivi/EstCon1.KEY"));
        QFile::remove(path("Altri/Tmp/ErrArch.txt"));
        LoadStatementKeys(CustomersArchive.get(), false, false);
        Party(7)->NREC_FILE1 = kStatementNone;
        Party(14)->NREC_FILE1 = kStatementNone;
        saveStatement(7, {"a1", "a2", "a3", "a4", "a5"});
        QByteArray bytes = records();
        bytes[2 * kStatementRecordSize + 150] = c.status;
        qToLittleEndian<qint32>(c.party, bytes.data() + 2 * kStatementRecordSize + 146);
        writeFile("Dati/Archivi/EstCon1.ARC", bytes);
        EXPECT_EQ(loaded(7), c.read);
        EXPECT_TRUE(readFile("Altri/Tmp/ErrArch.txt").contains("record 2 inatteso"));
        // Saved with a line more: every line read stays.
        StatementOperations.push_back(Operation(20, 1, 2025, QStringLiteral("a6")));
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7)));
        EXPECT_EQ(loaded(7), c.read + QStringList{"a6"});
    }
}

// A line of another code in a party's chain is not the party's to drop: every kind of save keeps it
// in the chain (read past, logged), its bytes as they were.
TEST_F(StatementsTest, ALineOfAnotherCodeStaysInTheChainThroughEverySave)
{
    const auto chainHolds = [this](int code) {
        // The descriptions of the other party's lines the party's chain reaches.
        QStringList found;
        const std::vector<StoredRecord> list = stored();
        qint32 at = ReadStatementFirstRecord(CustomersArchive.get(), Party(code));
        for (std::size_t steps = 0; at >= 0 && std::size_t(at) < list.size() && steps <= list.size(); ++steps) {
            const StoredRecord& r = list[std::size_t(at)];
            if (r.party != code && r.status == 'N')
                found << r.description;
            at = r.next;
        }
        return found;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        QStringList read;
    };
    const Case cases[] = {
        {"a line added at the end", [] { StatementOperations.push_back(Operation(20, 1, 2025, QStringLiteral("a6"))); },
         {"a1", "a2", "a4", "a5", "a6"}},
        {"a line added before the others",
         [] { StatementOperations.insert(StatementOperations.begin(), Operation(1, 1, 2024, QStringLiteral("a0"))); },
         {"a0", "a1", "a2", "a4", "a5"}},
        {"a line taken out", [] { StatementOperations.erase(StatementOperations.begin() + 2); }, {"a1", "a2", "a5"}},
        {"every line taken out", [] { StatementOperations.clear(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("Dati/Archivi/EstCon1.ARC"));
        QFile::remove(path("Dati/Archivi/EstCon1.KEY"));
        LoadStatementKeys(CustomersArchive.get(), false, false);
        Party(7)->NREC_FILE1 = kStatementNone;
        Party(14)->NREC_FILE1 = kStatementNone;
        saveStatement(7, {"a1", "a2", "a3", "a4", "a5"});
        QByteArray bytes = records();
        qToLittleEndian<qint32>(14, bytes.data() + 2 * kStatementRecordSize + 146);
        writeFile("Dati/Archivi/EstCon1.ARC", bytes);
        const QByteArray other = bytes.mid(2 * kStatementRecordSize, 142);
        ASSERT_EQ(loaded(7), QStringList({"a1", "a2", "a4", "a5"}));
        c.change();
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7)));
        EXPECT_EQ(loaded(7), c.read);
        EXPECT_EQ(chainHolds(7), QStringList({"a3"}));
        // Saved once more, unchanged: still there, and its bytes too.
        ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), Party(7)));
        EXPECT_EQ(chainHolds(7), QStringList({"a3"}));
        bool same = false;
        const QByteArray after = records();
        for (qsizetype at = 0; at + kStatementRecordSize <= after.size(); at += kStatementRecordSize)
            same = same || after.mid(at, 142) == other;
        EXPECT_TRUE(same);
    }
}

TEST_F(StatementsTest, BrokenChainsEndAndAreNeverWrittenPast)
{
    saveStatement(7, {"a1", "a2", "a3"});
    QByteArray bytes = records();
    // Record 1 points to itself: the load stops there.
    qToLittleEndian<qint32>(1, bytes.data() + kStatementRecordSize + 142);
    writeFile("Dati/Archivi/EstCon1.ARC", bytes);
    EXPECT_EQ(loaded(7), QStringList({"a1", "a2"}));
    // Record 2 points back to record 0: a long loop, walked once; saving does not run into it.
    qToLittleEndian<qint32>(2, bytes.data() + kStatementRecordSize + 142);
    qToLittleEndian<qint32>(0, bytes.data() + 2 * kStatementRecordSize + 142);
    writeFile("Dati/Archivi/EstCon1.ARC", bytes);
    EXPECT_EQ(loaded(7), QStringList({"a1", "a2", "a3"}));
    // Other lines: the new chain after the end, the loop freed without running round it.
    saveStatement(7, {"b1", "b2", "b3", "b4"});
    EXPECT_EQ(stored().size(), 7u);
    EXPECT_EQ(loaded(7), QStringList({"b1", "b2", "b3", "b4"}));
    // A next record beyond the file and a cut record end the chain; a key beyond the key file is no key.
    bytes = records();
    qToLittleEndian<qint32>(77, bytes.data() + 3 * kStatementRecordSize + 142);
    writeFile("Dati/Archivi/EstCon1.ARC", bytes.left(6 * kStatementRecordSize + 10));
    EXPECT_EQ(loaded(7), QStringList({"b1"}));
    Party(7)->NREC_FILE1 = 40;
    EXPECT_EQ(ReadStatementFirstRecord(CustomersArchive.get(), Party(7)), kStatementNone);
    // A length byte above the field is cut to it.
    bytes = records();
    bytes[3 * kStatementRecordSize + 6] = char(200);
    writeFile("Dati/Archivi/EstCon1.ARC", bytes);
    LoadStatementKeys(CustomersArchive.get(), false, false);
    EXPECT_EQ(loaded(7).value(0).size(), 72);
}

TEST_F(StatementsTest, SortingLegacyNumbersAndReferences)
{
    StatementOperations = {Operation(5, 1, 2025, "c", 0, 0, 30), Operation(5, 1, 2025, "a", 0, 0, 10),
                           Operation(4, 1, 2025, "z", 0, 0, 99), Operation(5, 1, 2025, "b", 0, 0, 10)};
    SortStatementOperations();
    QStringList order;
    for (const RecStatementOperation& o : StatementOperations)
        order << o.Description;
    EXPECT_EQ(order, QStringList({"z", "a", "b", "c"}));

    StatementOperations = {Operation(1, 2, 2005, "old"), Operation(1, 2, 2006, "new"), Operation(1, 2, 2005, "numbered", 0, 0, 5)};
    for (RecStatementOperation& o : StatementOperations)
        o.Reference = "Fatt. [123]";
    FillLegacyStatementDocumentNumbers();
    EXPECT_EQ(StatementOperations[0].DocumentNumber, 123);
    EXPECT_EQ(StatementOperations[0].DocumentYear, 2005);
    EXPECT_EQ(StatementOperations[1].DocumentNumber, 0);
    EXPECT_EQ(StatementOperations[2].DocumentNumber, 0);

    const std::pair<const char*, int> numbers[] = {{"Fatt. [123] del", 123}, {"[0] 45/A", 45},
                                                   {"A-2024/000012345", 20240000}, {"", 0}, {"abc", 0}, {"[x] 7", 7}};
    for (const auto& [text, number] : numbers)
        EXPECT_EQ(ParseDocumentNumberFromReference(text), number) << text;

    struct Split {
        QString description, reference, newDescription, newReference;
    };
    const QString long65(65, u'd');
    const Split splits[] = {
        {"Fattura", "12345678901234567890", "67890 Fattura", "123456789012345"},
        {"Fattura", "AB-CDEFGHIJKLMNOPQ", "CDEFGHIJKLMNOPQ Fattura", "AB-"},
        {long65, "0123456789ABCDEFGHIJKLMNO", long65, "0123456789ABCDE"},
        {QString(55, u'd'), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", "FGHIJKLMNOPQRSTU... " + QString(55, u'd'),
         "0123456789ABCDE"},
        {"Breve", "ABC", "Breve", "ABC"},
    };
    for (const Split& s : splits) {
        QString description = s.description, reference = s.reference;
        SplitLongDocumentReference(description, reference);
        EXPECT_EQ(reference, s.newReference) << s.reference.toStdString();
        EXPECT_EQ(description, s.newDescription) << s.reference.toStdString();
    }
}

TEST_F(StatementsTest, CompactionThresholdsAndCopies)
{
    const std::tuple<int, int, bool> cases[] = {
        {1000, 301, true}, {1000, 300, false}, {1600, 320, false}, {1600, 321, true}, {0, 0, false}};
    for (const auto& [keyCount, deleted, compact] : cases)
        EXPECT_EQ(ShouldCompactStatementKeys(keyCount, deleted), compact) << keyCount << "/" << deleted;

    saveStatement(7, {"a1", "a2", "a3"});
    saveStatement(14, {"b1", "b2"});
    saveStatement(7, {"a1"});
    saveStatement(21, {"c1"});
    // A key of a vanished party.
    writeFile("Dati/Archivi/EstCon1.KEY", keys() + QByteArray::fromHex("63000000" "00000000") + "N");
    const QByteArray oldKeys = keys();
    const QByteArray oldRecords = records();
    LoadStatementKeys(CustomersArchive.get(), false, true);
    EXPECT_EQ(keys().right(1), "A");
    ASSERT_TRUE(CompactStatementArchive(CustomersArchive.get()));
    EXPECT_EQ(readFile("Dati/Archivi/EstCon1.SVA"), oldRecords);
    EXPECT_EQ(readFile("Dati/Archivi/EstCon1.SVK").left(oldKeys.size() - 1), oldKeys.left(oldKeys.size() - 1));
    EXPECT_EQ(keys(), QByteArray::fromHex("07000000" "00000000") + "N" + QByteArray::fromHex("0e000000" "01000000")
                          + "N" + QByteArray::fromHex("15000000" "03000000") + "N");
    const std::vector<StoredRecord> r = stored();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].next, kStatementNone);
    EXPECT_EQ(r[1].next, 2);
    EXPECT_EQ(r[2].next, kStatementNone);
    EXPECT_EQ(r[3].description, "c1");
    EXPECT_EQ(Party(21)->NREC_FILE1, 2);
    EXPECT_EQ(loaded(14), QStringList({"b1", "b2"}));

    // The rewrite command asks first, then marks, compacts and links again.
    dialogs().QueueAnswer(kAnswerYes);
    RewriteStatementArchive(CustomersArchive.get());
    EXPECT_EQ(dialogs().texts(), QStringList({"ATTENZIONE! Confermi riscrittura archivio?", "Riscrittura ultimata"}));
    EXPECT_EQ(loaded(21), QStringList({"c1"}));
}

// Each key links the first party of its code, whether the codes lie close together or far apart; the
// key of a code no party has is marked deleted.
TEST_F(StatementsTest, KeysLinkTheFirstPartyOfTheirCode)
{
    const std::vector<std::vector<qint32>> codeSets = {{3, 1, 2}, {5, 2000000000, 1000000, 0}};
    for (const std::vector<qint32>& codes : codeSets) {
        SCOPED_TRACE(codes.front());
        FreeArchiveDescriptor(CustomersArchive);
        MakeCustomers(0);
        std::vector<ELEM*> parties;
        for (qint32 code : codes)
            parties.push_back(test::AppendTestElement(*CustomersArchive, code, QString()));
        ELEM* second = test::AppendTestElement(*CustomersArchive, codes.front(), QString());
        second->NREC_FILE1 = 5;
        // The keys in reverse order, then one of a code no party has.
        QByteArray bytes;
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            bytes += EncodeStatementKey({*code, 0, 'N'});
        bytes += EncodeStatementKey({4, 0, 'N'});
        writeFile("Dati/Archivi/EstCon1.KEY", bytes);
        LoadStatementKeys(CustomersArchive.get(), false, true);
        for (std::size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(parties[i]->NREC_FILE1, qint32(codes.size() - 1 - i)) << codes[i];
        EXPECT_EQ(second->NREC_FILE1, kStatementNone);
        EXPECT_EQ(keys().right(1), "A");
        EXPECT_EQ(keys().count('A'), 1);
    }
}

TEST_F(StatementsTest, FailedLoadsAndSavesPostNothing)
{
    saveStatement(7, {"a1", "a2", "a3"});
    const QByteArray before = records();
    // The operations file is held elsewhere: six attempts, then nothing is posted over the chain.
    {
        SharedFile busy;
        ASSERT_TRUE(busy.OpenReadWrite(path("Dati/Archivi/EstCon1.ARC")));
        std::vector<double> waits;
        SetWaitSecondsHandler([&](double s) { waits.push_back(s); });
        EXPECT_FALSE(PostStatementOperation(CustomersArchive.get(), Party(7), 1, 2, 2025, 2025, "Nuova", "", 1, 0, 0, 0));
        EXPECT_EQ(waits.size(), 6u);
        EXPECT_DOUBLE_EQ(waits.front(), 0.30);
        EXPECT_DOUBLE_EQ(waits.back(), 1.05);
        SetWaitSecondsHandler([](double) {});
    }
    EXPECT_EQ(records(), before);
    // The key file is held: the operation cannot be linked, and the posting says so.
    {
        SharedFile busy;
        ASSERT_TRUE(busy.OpenReadWrite(path("Dati/Archivi/EstCon1.KEY")));
        EXPECT_FALSE(PostStatementOperation(CustomersArchive.get(), Party(14), 1, 2, 2025, 2025, "Nuova", "", 1, 0, 0, 0));
    }
    EXPECT_EQ(loaded(7), QStringList({"a1", "a2", "a3"}));
    EXPECT_TRUE(loaded(14).isEmpty());
    EXPECT_FALSE(PostStatementOperation(CustomersArchive.get(), nullptr, 1, 2, 2025, 2025, "x", "", 1, 0, 0, 0));
    EXPECT_EQ(dialogs().texts().last(), "Errore: Aggiornamento E/C");
}

TEST_F(StatementsTest, AnEmptyArchiveIsCreatedOnlyWhenConfirmed)
{
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(PostStatementOperation(CustomersArchive.get(), Party(7), 1, 2, 2025, 2025, "Fattura", "1", 10, 0, 0, 0));
    EXPECT_FALSE(fileExists("Dati/Archivi/EstCon1.ARC"));
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(PostStatementOperation(CustomersArchive.get(), Party(7), 1, 2, 2025, 2025, "Fattura", "1", 10, 0, 0, 0));
    EXPECT_EQ(dialogs().texts(), QStringList({"Archivio E/C Vuoto, Lo creo", "Archivio E/C Vuoto, Lo creo"}));
    EXPECT_TRUE(CustomersArchive->DAT.CreatoEC_Ok);
    // Later postings ask nothing; a blank description is "-"; the reversal finds it by document.
    EXPECT_TRUE(PostStatementOperation(CustomersArchive.get(), Party(7), 2, 2, 2025, 2025, " ", "2", 0, 5, 2, 1));
    EXPECT_EQ(loaded(7), QStringList({"Fattura", "-"}));
    EXPECT_EQ(StatementOperations[0].DocumentNumber, 1);
    EXPECT_TRUE(RemoveStatementOperation(CustomersArchive.get(), Party(7), 9, 9, 2025, 2025, "altro", "", 2, 1));
    EXPECT_TRUE(RemoveStatementOperation(CustomersArchive.get(), Party(7), 1, 2, 2025, 2025, "FATTURA", "1", 0, 0));
    EXPECT_FALSE(RemoveStatementOperation(CustomersArchive.get(), Party(7), 1, 2, 2025, 2025, "FATTURA", "1", 0, 0));
    EXPECT_TRUE(loaded(7).isEmpty());
    EXPECT_EQ(dialogs().texts().size(), 2);
}

TEST_F(StatementsTest, MergeAddsTheOpenAmountsOfOneDocument)
{
    StatementOperations = {Operation(1, 1, 2025, "Fattura", 100), Operation(2, 1, 2025, "Incasso", 0, 60),
                           Operation(3, 1, 2025, "Altra", 50)};
    StatementOperations[0].Reference = "12";
    StatementOperations[1].DocumentNumber = 12;
    StatementOperations[2].DocumentNumber = 13;
    MergeStatementOperationsByDocument();
    EXPECT_EQ(StatementOperations[0].OpenDare, 100);
    EXPECT_EQ(StatementOperations[0].OpenAvere, 60);
    EXPECT_EQ(StatementOperations[1].OpenAvere, 0);
    EXPECT_EQ(StatementOperations[2].OpenDare, 50);
    EXPECT_EQ(StatementOperations[0].DocumentYear, 2025);
}

TEST_F(StatementsTest, MasterDataFieldsFollowTheStatement)
{
    RecArchivio* a = CustomersArchive.get();
    const std::pair<int, int> roles[] = {{1, fName},      {11, fPrevious}, {12, fCurrent},  {13, fIncrease}, {14, fBalance},
                                         {15, fTotal},    {16, fLastDate}, {17, fLastAmount}, {41, fAverage}};
    for (const auto& [role, field] : roles)
        a->DAT.CorrCampiDef3[role] = field;
    int length = 0;
    for (int n = 1; n <= a->Arita; ++n)
        length += a->DatiCampi[n].LunghCampo;
    std::vector<test::RecordSpec> rows;
    for (ELEM* e = a->PE(); e; e = e->Psucc)
        rows.push_back({e->CodiceInt, e->STR_ELEM.text()});
    test::WriteRecordFile(a, GetRecordClassOfLength(length), rows);

    const auto field = [a](int n) {
        EXPECT_TRUE(ApriArchivio(a, true, true));
        REC_254 record;
        ReadArchiveRecord(a, Party(7)->NUM_REC, record);
        CHIUDI_ARC_REC(a);
        return GetArchiveFieldValue(a, record.s, n).trimmed();
    };
    StatementOperations = {Operation(5, 3, 2024, "Fattura 1", 100), Operation(20, 3, 2024, "Fattura 2", 50),
                           Operation(2, 1, 2025, "Fattura 3", 30), Operation(3, 1, 2025, "Incasso", 0, 40)};
    StatementOperations[2].Reference = "F3";
    struct Case {
        int setting;
        const char *previous, *current, *increase, *balance, *total, *lastDate, *lastAmount, *average;
    };
    const Case cases[] = {
        {1, "100,00", "30,00", "-70", "-140,00", "180,00", "02/01/2025-F3", "30,00", "177,57"},
        {2, "150,00", "30,00", "-80", "-140,00", "180,00", "02/01/2025-F3", "30,00", "177,57"},
    };
    for (const Case& c : cases) {
        UpdateMasterDataFromStatements = c.setting;
        UpdatePartyStatementSummary(a, Party(7));
        EXPECT_EQ(field(fPrevious), c.previous) << c.setting;
        EXPECT_EQ(field(fCurrent), c.current) << c.setting;
        EXPECT_EQ(field(fIncrease), c.increase) << c.setting;
        EXPECT_EQ(field(fBalance), c.balance) << c.setting;
        EXPECT_EQ(field(fTotal), c.total) << c.setting;
        EXPECT_EQ(field(fLastDate), c.lastDate) << c.setting;
        EXPECT_EQ(field(fLastAmount), c.lastAmount) << c.setting;
        EXPECT_EQ(field(fAverage), c.average) << c.setting;
    }
    EXPECT_EQ(field(fName), "Cliente 1");

    // Nothing before this year: no increase; all in the last two months: the total is the average.
    UpdateMasterDataFromStatements = 1;
    StatementOperations = {Operation(10, 1, 2025, "Fattura", 60), Operation(20, 2, 2025, "Fattura", 40)};
    UpdatePartyStatementSummary(a, Party(7));
    EXPECT_EQ(field(fPrevious), "");
    EXPECT_EQ(field(fIncrease), "");
    EXPECT_EQ(field(fAverage), "100,00");
    // Off: nothing written.
    UpdateMasterDataFromStatements = 0;
    StatementOperations.clear();
    UpdatePartyStatementSummary(a, Party(7));
    EXPECT_EQ(field(fAverage), "100,00");
    // The balance takes the sign of the setting.
    UpdateMasterDataFromStatements = 2;
    StatementBalanceCreditMinusDebit = false;
    EXPECT_EQ(GetStatementSign(), -1);
    StatementOperations = {Operation(10, 1, 2025, "Fattura", 60)};
    UpdatePartyStatementSummary(a, Party(7));
    EXPECT_EQ(field(fBalance), "60,00");
    EXPECT_EQ(field(fTotal), "60,00");
}

// --- Two stations posting to one party ---------------------------------------------------------------

constexpr int kPostsPerStation = 15;

void BecomeStatementStation(const QString& base, int station)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerYes);
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    MultiUserMode = true;
    StationCount = 10;
    StationNumber = station;
    StationName = QStringLiteral("Postazione%1").arg(station);
    SetWaitSecondsHandler([](double) {});
    MakeCustomers(1);
    CustomersArchive->DAT.CreatoEC_Ok = true;
}

int PostFromStation(int station, const QString& prefix)
{
    const PostingFileWritesOutsideTransaction routinesUnderTest("the statement archive's own routines under test");
    for (int i = 0; i < kPostsPerStation; ++i)
        if (!PostStatementOperation(CustomersArchive.get(), Party(7), 1 + i, 2, 2025, 2025,
                                    prefix + QString::number(i), "", 1, 0, 0, 0))
            return 2;
    (void)station;
    return 0;
}

int StatementPostingStation(const QStringList& arguments)
{
    BecomeStatementStation(arguments.value(0), 2);
    if (!TakeStationAliveLock())
        return 3;
    test::ChildReport(QStringLiteral("ready"));
    const int result = PostFromStation(2, QStringLiteral("B"));
    FreeArchiveDescriptor(CustomersArchive);
    return result;
}

test::ChildRoutineRegistration g_statementPosting("statement-posting-station", StatementPostingStation);

TEST_F(StatementsTest, TwoStationsPostingToOnePartyKeepBothOperations)
{
    BecomeStatementStation(base(), 1);
    ASSERT_TRUE(test::MakeSharedFiles());
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    ASSERT_TRUE(TakeStationAliveLock());
    test::ChildProcess other;
    ASSERT_TRUE(other.Start("statement-posting-station", {base()}));
    ASSERT_TRUE(other.WaitForReports(1, 60000));
    EXPECT_EQ(PostFromStation(1, QStringLiteral("A")), 0);
    EXPECT_EQ(other.Wait(120000), 0);
    LoadStatementKeys(CustomersArchive.get(), false, false);
    QStringList descriptions = loaded(7);
    descriptions.sort();
    QStringList expected;
    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < kPostsPerStation; ++i)
            expected << QString::fromLatin1(prefix) + QString::number(i);
    expected.sort();
    EXPECT_EQ(descriptions, expected);
    MultiUserMode = false;
}

}  // namespace
}  // namespace zel
