// The work bill's explosion of a production run of 20 and 200 finished products (`growth` over the
// 20 run) through a deep, shared bill of materials: six levels of 20 articles, each article of a
// level made of three of the next level's, with the stock considered so that the sub-assemblies draw
// on one shared stock. The run reads each bill it meets from the bill-of-materials files once.
// Beside it the floor of the same explosion with the bill files read once each and each bill decoded
// from those bytes when first met: the same walk, the same arithmetic, the same sorted totals and
// the work bill's lines, one for each finished product and each requirement, made plainly.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "bench/bench_stock.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/goods/bill_of_materials.h"
#include "documents/goods/price_list_bom_files.h"
#include "retail/production/production_run.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kLevels = 6;
constexpr int kWidth = 20;
constexpr int kParts = 3;

struct Part {
    int article;
    double quantity;
    double scrap;
};

int articleAt(int level, int i)
{
    return level * kWidth + i % kWidth;
}

std::vector<Part> partsOf(int level, int i)
{
    std::vector<Part> parts;
    if (level + 1 >= kLevels)
        return parts;
    for (int k = 0; k < kParts; ++k)
        parts.push_back({articleAt(level + 1, i * 7 + k * 3), 1.0 + k, k == 0 ? 5.0 : 0.0});
    return parts;
}

// The same explosion over the bill files read once each: each bill decoded from those bytes when the
// walk first meets it (its key, then its chain of records, each component's code found among the
// articles), each article's total summed in its own slot, and the totals of the articles met sorted
// by their codes once, at the end.
struct MemoryExplosion {
    std::vector<std::vector<Part>> bills;
    std::vector<char> decoded;
    const std::vector<char>* keyBytes = nullptr;
    const std::vector<char>* billBytes = nullptr;
    std::vector<int> internalCodes;
    QHash<QString, int> articleOfCode;

    static std::int32_t I32At(const std::vector<char>& bytes, std::size_t at)
    {
        std::int32_t value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    }

    void decode(int article)
    {
        decoded[size_t(article)] = 1;
        std::vector<Part>& parts = bills[size_t(article)];
        parts.clear();
        const std::size_t key = std::size_t(std::max(internalCodes[size_t(article)], 1)) * 4;
        if (key + 4 > keyBytes->size())
            return;
        std::int32_t n = std::abs(I32At(*keyBytes, key));
        const std::int32_t count = std::int32_t(billBytes->size() / zel::kBomRecordSize);
        std::int32_t previous = -1;
        for (std::int32_t steps = 0; n < count && n != previous && steps < count; ++steps) {
            const zel::BomFileRecord r = zel::DecodeBomRecord(QByteArray::fromRawData(
                billBytes->data() + std::size_t(n) * zel::kBomRecordSize, zel::kBomRecordSize));
            const qsizetype tilde = r.text.indexOf(u'~');
            const QString code = (tilde < 0 ? r.text : r.text.left(tilde)).trimmed();
            parts.push_back({articleOfCode.value(code, -1), r.quantity, r.scrap});
            previous = n;
            n = r.next;
            if (n < 0)
                break;
        }
    }
    std::vector<double> stock;
    std::vector<QString> codes;
    std::vector<double> sums;
    std::vector<int> met;
    std::vector<std::pair<QString, double>> totals;
    // The work bill's lines: the article's code, its quantity, the finished product's number and
    // whether it is the finished product itself.
    struct Line {
        QString code;
        double quantity;
        int product;
        bool finished;
    };
    std::vector<Line> lines;
    int product = 0;

    void start()
    {
        decoded.assign(bills.size(), 0);
        for (int article : met)
            sums[size_t(article)] = 0;
        met.clear();
        totals.clear();
        lines.clear();
        product = 0;
    }

    void add(int article, double quantity, bool line)
    {
        double& sum = sums[size_t(article)];
        if (sum == 0)
            met.push_back(article);
        sum += quantity;
        if (line)
            lines.push_back({codes[size_t(article)], quantity, product, false});
    }

    void explodeProduct(int article, double quantity)
    {
        lines.push_back({codes[size_t(article)], quantity, ++product, true});
        explode(article, quantity, 1);
    }

    void explode(int article, double quantity, int depth)
    {
        if (depth > zel::kProductionDepthLimit || quantity == 0 || article < 0)
            return;
        if (!decoded[size_t(article)])
            decode(article);
        const std::vector<Part>& parts = bills[size_t(article)];
        if (parts.empty()) {
            add(article, quantity, true);
            return;
        }
        if (depth >= 2 && stock[size_t(article)] > 0) {
            const double taken = std::min(stock[size_t(article)], quantity);
            add(article, taken, taken == quantity);
            stock[size_t(article)] -= taken;
            quantity -= taken;
            if (quantity == 0)
                return;
        }
        for (const Part& p : parts)
            explode(p.article, (1 + p.scrap / 100) * quantity * p.quantity, depth + 1);
    }

    void finish()
    {
        std::sort(met.begin(), met.end(), [&](int a, int b) { return codes[size_t(a)] < codes[size_t(b)]; });
        totals.reserve(met.size());
        for (int article : met)
            totals.emplace_back(codes[size_t(article)], sums[size_t(article)]);
    }
};

void ExplodeProductionBesideBillFilesDecoded(benchmark::State& state)
{
    const int kProducts = int(state.range(0));
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    zel::bench::CreateSalesArticles(kLevels * kWidth);
    zel::ArticlesArchive->NUMARCH = 3;
    MemoryExplosion floorData;
    floorData.bills.resize(size_t(kLevels * kWidth));
    floorData.stock.assign(size_t(kLevels * kWidth), 1000);
    floorData.sums.assign(size_t(kLevels * kWidth), 0);
    for (int article = 0; article < kLevels * kWidth; ++article) {
        floorData.codes.push_back(zel::bench::ScrewCode(article));
        floorData.articleOfCode.insert(floorData.codes.back(), article);
        floorData.internalCodes.push_back(zel::FindArticle(floorData.codes.back(), 1)->CodiceInt);
    }
    for (int level = 0; level < kLevels; ++level) {
        for (int i = 0; i < kWidth; ++i) {
            const int owner = articleAt(level, i);
            const std::vector<Part> parts = partsOf(level, i);
            if (parts.empty())
                continue;
            zel::FreeBomList();
            for (const Part& p : parts) {
                zel::ArtcDbase node;
                node.Rec.CodArt = zel::bench::ScrewCode(p.article);
                node.Rec.Qta = p.quantity;
                node.Rec.Sfrido = p.scrap;
                node.PArtc = zel::FindArticle(node.Rec.CodArt, 1);
                zel::LoadedBom.push_back(node);
            }
            zel::SaveArticleBom(zel::FindArticle(zel::bench::ScrewCode(owner), 1)->CodiceInt);
        }
    }
    zel::FreeBomList();
    zel::FreeDetailRows();
    for (int i = 0; i < kProducts; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        row.REC.CODART = zel::bench::ScrewCode(articleAt(0, i));
        row.REC.QTA1 = 1 + i % 5;
        zel::AppendDetailRow(row);
    }
    const QByteArray keyPath = QFile::encodeName(zel::GetBomFilePath(QStringLiteral("KEY")));
    const QByteArray billPath = QFile::encodeName(zel::GetBomFilePath(QStringLiteral("DTT")));
    std::vector<char> keyBytes;
    std::vector<char> billBytes;
    floorData.keyBytes = &keyBytes;
    floorData.billBytes = &billBytes;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::FreeWorkBillLists();
            zel::ExplodeProductionRows(zel::CurrentDocumentRows.head(), true, true);
            benchmark::DoNotOptimize(zel::WorkBill.requirements.size());
        },
        [&] {
            // The bills' files read once each.
            zel::bench::ReadWholeFile(keyPath.constData(), keyBytes);
            zel::bench::ReadWholeFile(billPath.constData(), billBytes);
            floorData.start();
            std::fill(floorData.stock.begin(), floorData.stock.end(), 1000);
            for (int i = 0; i < kProducts; ++i)
                floorData.explodeProduct(articleAt(0, i), 1 + i % 5);
            floorData.finish();
            benchmark::DoNotOptimize(floorData.totals.size());
            benchmark::DoNotOptimize(floorData.lines.size());
        },
        kProducts, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "ExplodeProduction", double(kProducts));
    if (floorData.totals.size() != zel::WorkBill.requirements.size())
        state.SkipWithError("the explosion and its floor total different articles");
    if (floorData.lines.size() != zel::WorkBill.lines.size())
        state.SkipWithError("the explosion and its floor make a different number of lines");
    zel::FreeWorkBillLists();
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(ExplodeProductionBesideBillFilesDecoded)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
