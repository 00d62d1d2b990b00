// The inventory computation reads the whole year's stock ledger once, sums every movement into its
// article and writes the inventory quantity and average cost of every article. Ledgers of 20,000 and
// 200,000 movements over 10,000 articles run beside their floor, the least a correct program does for
// the same result (kind: records decoded, fields built): the articles' codes put in a hash table; the
// ledger read once, each movement's kind, quantity and cost taken from its bytes and its article's code
// (the first of its texts, up to its "~") found in the table, the quantity and the cost summed into
// its article; then the article record file read once, each article's quantity and average cost
// formatted with two decimals into text, padded to its field and put into its record's bytes, the
// record's text decoded for its element, and the file written back in one write. The larger prints
// its growth.
#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "bench/bench_app.h"
#include "bench/bench_files.h"
#include "bench/bench_ledger.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kArticles = 10000;
constexpr int kYear = 2026;
// The generated articles: code 16, description 30, quantity 10 and average cost 10, after the
// record's number, status and text length.
constexpr std::size_t kTextStart = 6;
constexpr std::size_t kQuantityStart = 46;
constexpr std::size_t kCostStart = 56;
constexpr std::size_t kNumberWidth = 10;
constexpr int kTextLength = 66;

struct ArticleSums {
    double quantity = 0;
    double loaded = 0;
    double cost = 0;
};

// A number with two decimals and its comma, padded to its field, into the record's bytes.
void PutNumber(char* field, double value)
{
    char digits[32];
    char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr;
    std::replace(digits, end, '.', ',');
    const QByteArray stored =
        QString::fromLatin1(digits, end - digits).leftJustified(kNumberWidth, u' ', true).toLatin1();
    std::memcpy(field, stored.constData(), kNumberWidth);
}

struct InventoryFloor {
    const char* ledgerPath;
    QByteArray recordPath;
    std::size_t recordSize;
    std::vector<char> ledger;
    std::vector<char> records;
    std::vector<QString> texts;

    void run()
    {
        std::unordered_map<std::string_view, std::size_t> articles;
        zel::bench::ReadWholeFile(recordPath.constData(), records);
        const std::size_t count = records.size() / recordSize;
        articles.reserve(count);
        for (std::size_t r = 0; r < count; ++r) {
            const char* code = records.data() + r * recordSize + kTextStart;
            articles.emplace(std::string_view(code, std::size_t(std::find(code, code + 16, ' ') - code)), r);
        }
        std::vector<ArticleSums> sums(count);
        zel::bench::ReadWholeFile(ledgerPath, ledger);
        constexpr std::size_t kSize = zel::kStockMovementRecordSize;
        for (std::size_t at = kSize; at + kSize <= ledger.size(); at += kSize) {
            const char* m = ledger.data() + at;
            std::uint16_t kind = 0;
            double quantity = 0, cost = 0;
            std::memcpy(&kind, m + 4, 2);
            std::memcpy(&quantity, m + 12, 8);
            std::memcpy(&cost, m + 28, 8);
            const std::string_view texts(m + 74, std::min<std::size_t>(static_cast<unsigned char>(m[73]), 255));
            const auto found = articles.find(texts.substr(0, texts.find('~')));
            if (found == articles.end())
                continue;
            ArticleSums& s = sums[found->second];
            if (kind == 4) {
                s.quantity -= quantity;
            } else {
                s.quantity += quantity;
                s.loaded += quantity;
                s.cost += quantity * cost;
            }
        }
        texts.clear();
        for (std::size_t r = 0; r < count; ++r) {
            char* text = records.data() + r * recordSize + kTextStart;
            PutNumber(text + kQuantityStart, sums[r].quantity);
            PutNumber(text + kCostStart, sums[r].loaded != 0 ? sums[r].cost / sums[r].loaded : 0);
            texts.push_back(QString::fromLatin1(text, kTextLength));
        }
        zel::bench::OverwriteFile(recordPath, records);
        benchmark::DoNotOptimize(texts.data());
    }
};

void InventoryPassBesideLedgerAndRecordsDecoded(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int kMovements = int(state.range(0));
    zel::bench::InventoryFolder folder(kArticles);
    folder.ledgerPath = zel::bench::WriteStockLedger(
        kYear, false, kMovements, [](int i) { return zel::bench::GeneratedMovement(i, kArticles, kYear); });
    InventoryFloor floor{folder.ledgerPath.constData(),
                         QFile::encodeName(zel::ArchiveRecordFilePath(QStringLiteral("ARTICOLI"))),
                         std::size_t(zel::RecordSizeOfClass(folder.articles->TP_ARC)),
                         {},
                         {},
                         {}};
    zel::ArticlesArchive = std::move(folder.articles);
    zel::TodayDay = 31;
    zel::TodayMonth = 12;
    zel::TodayYear = kYear;
    zel::InventoryRunOptions options;
    options.interactive = false;
    options.year = kYear;
    options.limitDate = QDate(kYear, 12, 31);
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ComputeInventoryFromLedger(options, false)); },
        [&] { floor.run(); }, kMovements, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "InventoryPass", double(kMovements));
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(InventoryPassBesideLedgerAndRecordsDecoded)->Arg(20000)->Arg(200000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
