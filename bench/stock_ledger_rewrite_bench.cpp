// Rewriting a year's stock ledger reads every movement, sorts them by date and document number,
// renumbers them and writes the new file, keeping a copy of the old one. Ledgers of 20,000 and 200,000
// movements run beside their floor, the work no correct rewrite avoids: the old file read and its copy
// written and flushed, each record's article code, date and document number taken from its bytes,
// the records sorted by date and number, renumbered and written in one flushed write; the larger
// prints its growth.
#include "bench/bench_app.h"
#include "bench/bench_files.h"
#include "bench/bench_ledger.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/stock_ledger_rewrite.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kYear = 2026;

struct LedgerFolder {
    QTemporaryDir dir;
    QByteArray ledgerPath;
    QByteArray copyPath;

    explicit LedgerFolder(int movements)
    {
        zel::bench::UseDataAndSysFolder(dir);
        copyPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.tmp"));
        // Out of date order, so that the rewrite has to sort.
        ledgerPath = zel::bench::WriteStockLedger(kYear, false, movements, [](int i) {
            zel::REC_PNOT2v m = zel::bench::GeneratedMovement(i, 10000, kYear);
            m.PNG = std::uint16_t(1 + (i * 13) % 28);
            m.PNM = std::uint16_t(1 + (i * 7) % 12);
            m.nBolFat = QStringLiteral("%1/A").arg((i * 31) % 900);
            return m;
        });
    }
};

// The record's layout as the ledger holds it: the number first, day, month and year at 6, 8 and 10,
// the "~" list of texts after its length byte at 73 (code first, document number fourth).
constexpr std::size_t kRecordSize = zel::kStockMovementRecordSize;
constexpr std::size_t kTextAt = 73;

std::uint16_t U16At(const char* record, std::size_t at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

// The bytes written to a new file and flushed, then renamed over path and the folder flushed: a save
// that a power cut leaves whole.
void DurableSave(const QByteArray& path, const char* bytes, std::size_t size, const QByteArray& folder)
{
    const QByteArray temporary = path + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    benchmark::DoNotOptimize(::write(fd, bytes, size));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), path.constData());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

struct SortEntry {
    std::uint32_t date;
    std::uint32_t number;
    std::uint32_t record;
};

// The floor: what any rewrite of the ledger must do for the same file.
void RewriteFloor(const LedgerFolder& folder, const QByteArray& folderPath, std::vector<char>& bytes,
                  std::vector<SortEntry>& entries, std::vector<char>& out)
{
    zel::bench::ReadWholeFile(folder.ledgerPath.constData(), bytes);
    DurableSave(folder.copyPath + ".old", bytes.data(), bytes.size(), folderPath);
    const std::size_t records = bytes.size() / kRecordSize;
    entries.clear();
    for (std::size_t r = 1; r < records; ++r) {
        const char* record = bytes.data() + r * kRecordSize;
        const std::size_t length = std::min<std::size_t>(std::uint8_t(record[kTextAt]), 255);
        const char* text = record + kTextAt + 1;
        const char* end = text + length;
        const char* field[5] = {text, end, end, end, end};
        int found = 1;
        for (const char* p = text; p < end && found < 5; ++p)
            if (*p == '~')
                field[found++] = p + 1;
        const char* codeEnd = found > 1 ? field[1] - 1 : end;
        const char* code = text;
        while (code < codeEnd && std::uint8_t(*code) <= 32)
            ++code;
        if (code == codeEnd)
            continue;
        std::uint32_t number = 0;
        for (const char* p = field[3]; p < end && *p >= '0' && *p <= '9'; ++p)
            number = number * 10 + std::uint32_t(*p - '0');
        const std::uint32_t date = std::uint32_t(U16At(record, 10)) * 512 + U16At(record, 8) * 32u + U16At(record, 6);
        entries.push_back({date, number, std::uint32_t(r)});
    }
    std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.date != b.date ? a.date < b.date : a.number != b.number ? a.number < b.number : a.record < b.record;
    });
    out.resize((entries.size() + 1) * kRecordSize);
    std::memset(out.data(), 0, kRecordSize);
    std::int32_t number = 0;
    char* to = out.data() + kRecordSize;
    for (const SortEntry& entry : entries) {
        std::memcpy(to, bytes.data() + std::size_t(entry.record) * kRecordSize, kRecordSize);
        ++number;
        std::memcpy(to, &number, sizeof number);
        to += kRecordSize;
    }
    DurableSave(folder.copyPath, out.data(), out.size(), folderPath);
}

void LedgerRewriteBesideReadAndWrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int kMovements = int(state.range(0));
    LedgerFolder folder(kMovements);
    std::vector<char> bytes;
    std::vector<SortEntry> entries;
    std::vector<char> out;
    const QByteArray folderPath = QFile::encodeName(folder.dir.path());
    zel::bench::RunBesideFloor(
        state,
        [&] {
            benchmark::DoNotOptimize(
                zel::RewriteStockLedgerFile(kYear, false, zel::StockLedgerRewriteOptions{}, false, QString()).written);
        },
        [&] {
            RewriteFloor(folder, folderPath, bytes, entries, out);
            benchmark::DoNotOptimize(out.data());
        },
        kMovements, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "LedgerRewrite", double(kMovements));
}
BENCHMARK(LedgerRewriteBesideReadAndWrite)->Arg(20000)->Arg(200000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
