// The account statements: the keys are linked to the parties at every start and before every posting, a
// party's statement is read along its chain whenever it is shown or changed, and every posting loads,
// changes and writes it back. Each runs beside its floor: one plain read of the bytes it needs (the key
// file; the party's key and each record of its chain, decoded), and for a posting the
// writes and flushes it cannot do without, with
// 2,000 and 20,000 parties (the larger prints its growth: the linking follows the parties, a party's
// reading and posting only its own operations).
#include "accounting/statement_archive.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/program_folders.h"
#include "core/shared_names.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kOperations = 200;

struct StatementArchive {
    QTemporaryDir dir;
    zel::ArchiveDescriptor archive;
    int parties = 0;

    explicit StatementArchive(int count) : parties(count)
    {
        zel::ArchiveRootFolder = dir.path() + QLatin1Char('/');
        zel::NewArchiveDescriptor(archive, zel::AClienti7, QStringLiteral("CLIENTI"));
        archive->NUMARCH = 1;
        archive->DAT.CreatoEC_Ok = true;
        zel::UpdateMasterDataFromStatements = 0;
        // Every party one operation, in reverse order so the element search meets the keys scattered.
        for (int i = 0; i < parties; ++i) {
            zel::ELEM element;
            element.CodiceInt = parties - i;
            element.NUM_REC = i;
            element.NREC_FILE1 = zel::kStatementNone;
            archive->Elements.append(element);
        }
        QByteArray keys, records;
        for (int code = 1; code <= parties; ++code) {
            zel::RecStatementOperation operation;
            operation.Day = 1;
            operation.Month = 1;
            operation.Year = 2025;
            operation.Description = QStringLiteral("Saldo iniziale");
            operation.Dare = code;
            keys += zel::EncodeStatementKey({code, code - 1, 'N'});
            records += zel::EncodeStatementRecord(operation, zel::kStatementNone, code, 'N');
        }
        QFile keyFile(zel::GetStatementFilePath(1, QStringLiteral("KEY")));
        keyFile.open(QIODevice::WriteOnly);
        keyFile.write(keys);
        QFile arcFile(zel::GetStatementFilePath(1, QStringLiteral("ARC")));
        arcFile.open(QIODevice::WriteOnly);
        arcFile.write(records);
    }
    zel::ELEM* party(int code)
    {
        for (zel::ELEM* e = archive->PE(); e; e = e->Psucc)
            if (e->CodiceInt == code)
                return e;
        return nullptr;
    }
};

// Reads count bytes at an offset: the least a chain read can cost.
void ReadBytesAt(const char* path, off_t offset, std::vector<char>& bytes)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return;
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), offset);
    benchmark::DoNotOptimize(n);
    ::close(fd);
}

// One operation as the floor reads it.
struct FloorOperation {
    quint16 day = 0, month = 0, year = 0;
    QString description, reference;
    double avere = 0, dare = 0;
    qint32 document = 0;
};

// The floor of reading a party's statement: its key read, then its chain followed with one read of
// each record (the chain runs in date order, not in the order the records were written), each
// record's numbers taken and its two texts decoded. The records lie as the files lay them out: the
// first record's number at 4 in the key, the next one's at 142 in a record.
int ReadChainFloor(const char* keyPath, const char* arcPath, qint64 keyRecord, std::vector<FloorOperation>& read)
{
    read.clear();
    char key[zel::kStatementKeySize];
    const int keys = ::open(keyPath, O_RDONLY);
    if (keys < 0)
        return 0;
    const ssize_t keyRead = ::pread(keys, key, sizeof key, off_t(keyRecord) * zel::kStatementKeySize);
    ::close(keys);
    if (keyRead != ssize_t(sizeof key))
        return 0;
    qint32 current = 0;
    std::memcpy(&current, key + 4, 4);
    const int records = ::open(arcPath, O_RDONLY);
    if (records < 0)
        return 0;
    char b[zel::kStatementRecordSize];
    while (current >= 0 && current != zel::kStatementNone
           && ::pread(records, b, sizeof b, off_t(current) * zel::kStatementRecordSize) == ssize_t(sizeof b)) {
        FloorOperation o;
        std::memcpy(&o.day, b, 2);
        std::memcpy(&o.month, b + 2, 2);
        std::memcpy(&o.year, b + 4, 2);
        o.description = zel::bench::DecodeByTable(b + 7, std::min<std::size_t>(quint8(b[6]), zel::kStatementDescriptionLength));
        o.reference = zel::bench::DecodeByTable(b + 80, std::min<std::size_t>(quint8(b[79]), zel::kStatementReferenceLength));
        std::memcpy(&o.avere, b + 95, 8);
        std::memcpy(&o.dare, b + 103, 8);
        std::memcpy(&o.document, b + 111, 4);
        read.push_back(std::move(o));
        std::memcpy(&current, b + 142, 4);
    }
    ::close(records);
    return int(read.size());
}

// The linking's result is every party's link set: its floor reads the key file and sets each
// party's link, the party found by its code in a table made beforehand (the least any linking can
// do is touch every party once and every key once; what grows faster than the parties is the
// memory the parties take, which the floor meets as well).
void LinkStatementKeysBesideRawRead(benchmark::State& state)
{
    StatementArchive s(int(state.range(0)));
    const QByteArray keyPath = QFile::encodeName(zel::GetStatementFilePath(1, QStringLiteral("KEY")));
    std::vector<char> bytes;
    std::vector<zel::ELEM*> byCode(std::size_t(s.parties) + 1, nullptr);
    for (zel::ELEM& e : s.archive->Elements)
        if (e.CodiceInt >= 0 && e.CodiceInt <= s.parties && !byCode[std::size_t(e.CodiceInt)])
            byCode[std::size_t(e.CodiceInt)] = &e;
    zel::bench::RunBesideFloor(
        state, [&] { zel::LoadStatementKeys(s.archive.get(), false, false); },
        [&] {
            zel::bench::ReadWholeFile(keyPath.constData(), bytes);
            for (zel::ELEM& e : s.archive->Elements)
                e.NREC_FILE1 = zel::kStatementNone;
            const std::size_t keys = bytes.size() / zel::kStatementKeySize;
            for (std::size_t i = 0; i < keys; ++i) {
                const char* key = bytes.data() + i * zel::kStatementKeySize;
                qint32 code = 0;
                std::memcpy(&code, key, sizeof code);
                if (key[8] != 'A' && code >= 0 && code <= s.parties && byCode[std::size_t(code)])
                    byCode[std::size_t(code)]->NREC_FILE1 = qint32(i);
            }
            benchmark::DoNotOptimize(bytes.data());
        },
        s.parties, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "LinkStatementKeys", double(s.parties));
}
BENCHMARK(LinkStatementKeysBesideRawRead)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A party's statement of 200 operations grown by postings among those of other parties.
void LoadStatementBesideChainRead(benchmark::State& state)
{
    StatementArchive s(int(state.range(0)));
    zel::LoadStatementKeys(s.archive.get(), false, false);
    zel::ELEM* party = s.party(7);
    for (int i = 1; i < kOperations; ++i) {
        zel::PostStatementOperation(s.archive.get(), party, 1 + i % 28, 1 + i % 12, 2025, 2025,
                                    QStringLiteral("Fattura %1 del 2025").arg(i), QString::number(i), 100 + i, 0, i, 0);
        zel::PostStatementOperation(s.archive.get(), s.party(9), 1, 1, 2025, 2025, QStringLiteral("Altro"), QString(),
                                    1, 0, 0, 0);
    }
    const QByteArray arcPath = QFile::encodeName(zel::GetStatementFilePath(1, QStringLiteral("ARC")));
    const QByteArray keyPath = QFile::encodeName(zel::GetStatementFilePath(1, QStringLiteral("KEY")));
    std::vector<FloorOperation> read;
    int floorRead = 0;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::LoadPartyStatement(s.archive.get(), party);
            benchmark::DoNotOptimize(zel::StatementOperations.data());
        },
        [&] { floorRead = ReadChainFloor(keyPath.constData(), arcPath.constData(), party->NREC_FILE1, read); },
        kOperations, zel::bench::TimeUnit::Nanoseconds);
    if (floorRead != int(zel::StatementOperations.size()))
        state.SkipWithError("the statement and its floor read different operations");
    zel::bench::ReportGrowth(state, "LoadStatement", double(s.parties));
    zel::FreeStatementOperations();
}
BENCHMARK(LoadStatementBesideChainRead)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Posting one operation to a party of 50 operations and reversing it again: keys linked, the
// statement loaded, written back and freed, twice. Beside it the floor of the same work: each time
// the key file and the party's records read, and the writes a power cut must find whole or not
// begun, each flushed as the posting flushes it: the posting writes the new record and flushes it,
// then the key's link and flushes it; the reversal writes the key's link back and flushes it, then
// frees the record.
void PostAndReverseBesideReadAndFlushedWrites(benchmark::State& state, quint16 day, quint16 month, quint16 year,
                                              const char* family)
{
    StatementArchive s(int(state.range(0)));
    zel::LoadStatementKeys(s.archive.get(), false, false);
    zel::ELEM* party = s.party(7);
    for (int i = 1; i < 50; ++i)
        zel::PostStatementOperation(s.archive.get(), party, 1 + i % 28, 1, 2025, 2025,
                                    QStringLiteral("Fattura %1").arg(i), QString::number(i), 100, 0, i, 0);
    const QByteArray keyPath = QFile::encodeName(zel::GetStatementFilePath(1, QStringLiteral("KEY")));
    const QByteArray arcPath = QFile::encodeName(zel::GetStatementFilePath(1, QStringLiteral("ARC")));
    // The floor writes files of its own, of the same sizes.
    const QByteArray floorKeyPath = QFile::encodeName(s.dir.filePath(QStringLiteral("floor.KEY")));
    const QByteArray floorArcPath = QFile::encodeName(s.dir.filePath(QStringLiteral("floor.ARC")));
    QFile::copy(QFile::decodeName(keyPath), QFile::decodeName(floorKeyPath));
    QFile::copy(QFile::decodeName(arcPath), QFile::decodeName(floorArcPath));
    const off_t newRecordAt = off_t(QFileInfo(QFile::decodeName(arcPath)).size());
    const off_t linkAt = off_t(6) * 9;  // party 7's key record
    std::vector<char> keys;
    std::vector<char> bytes(std::size_t(50) * zel::kStatementRecordSize);
    const std::vector<char> record(std::size_t(zel::kStatementRecordSize), 'r');
    const auto writeAndFlush = [](const char* path, const void* data, std::size_t size, off_t at, bool flush) {
        const int fd = ::open(path, O_WRONLY);
        if (fd < 0)
            return;
        benchmark::DoNotOptimize(::pwrite(fd, data, size, at));
        if (flush)
            ::fdatasync(fd);
        ::close(fd);
    };
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::PostStatementOperation(s.archive.get(), party, day, month, year, year, QStringLiteral("Incasso"),
                                        QStringLiteral("999"), 0, 10, 999, 0);
            zel::RemoveStatementOperation(s.archive.get(), party, day, month, year, year, QStringLiteral("Incasso"),
                                          QStringLiteral("999"), 999, 0);
        },
        [&] {
            for (int twice = 0; twice < 2; ++twice) {
                zel::bench::ReadWholeFile(keyPath.constData(), keys);
                ReadBytesAt(arcPath.constData(), off_t(s.parties) * zel::kStatementRecordSize, bytes);
            }
            benchmark::DoNotOptimize(bytes.data());
            const qint32 link = 0;
            writeAndFlush(floorArcPath.constData(), record.data(), record.size(), newRecordAt, true);
            writeAndFlush(floorKeyPath.constData(), &link, sizeof link, linkAt, true);
            writeAndFlush(floorKeyPath.constData(), &link, sizeof link, linkAt, true);
            writeAndFlush(floorArcPath.constData(), record.data(), 1, newRecordAt, false);
        },
        1, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, family, double(s.parties));
}

// A line dated after the others: the chain grows at its end and loses it again.
void PostAndReverseBesideReadAndFlushedWrites(benchmark::State& state)
{
    PostAndReverseBesideReadAndFlushedWrites(state, 31, 12, 2025, "PostAndReverse");
}
BENCHMARK(PostAndReverseBesideReadAndFlushedWrites)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A line dated before the others (a payment posted late): the correction writes it as a record of
// its own ahead of the chain and links it from the key, then the reversal links the key past it.
void PostBackDatedAndReverseBesideReadAndFlushedWrites(benchmark::State& state)
{
    PostAndReverseBesideReadAndFlushedWrites(state, 2, 1, 2024, "PostBackDatedAndReverse");
}
BENCHMARK(PostBackDatedAndReverseBesideReadAndFlushedWrites)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
