// The monthly stock summary and the stock rotation read every movement of the year's stock ledger and
// find its article among the searched ones. Ledgers of 10,000 and 100,000 movements over 3,000 articles
// (the larger prints its growth) run beside their floor: the ledger read once, each movement's
// quantity added to its article's month, found by code in a hash table, and the rows' cells written.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_ledger.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "warehouse/monthly_stock_summary.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/stock_rotation.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kArticles = 3000;
constexpr int kYear = 2026;

// The searched articles in memory and the year's ledger in date order.
struct LedgerFolder {
    QTemporaryDir dir;
    QByteArray ledgerPath;

    explicit LedgerFolder(int movements)
    {
        zel::bench::UseDataFolder(dir);
        zel::NewArchiveDescriptor(zel::ArticlesArchive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
        zel::RecArchivio& a = *zel::ArticlesArchive;
        a.Arita = 2;
        a.DatiCampi[1].NomeCampo = QStringLiteral("Codice");
        a.DatiCampi[1].InizioCampo = 1;
        a.DatiCampi[1].LunghCampo = 16;
        a.DatiCampi[2].NomeCampo = QStringLiteral("Descrizione");
        a.DatiCampi[2].InizioCampo = 17;
        a.DatiCampi[2].LunghCampo = 30;
        a.DAT.CorrCampiDef3[1] = 1;
        a.DAT.CorrCampiDef3[3] = 2;
        for (int n = 1; n <= kArticles; ++n) {
            zel::ELEM element;
            element.CodiceInt = n;
            element.NUM_REC = n - 1;
            element.ValidoSel = true;
            element.STR_ELEM.set(zel::bench::LedgerArticleCode(n).leftJustified(16) + QStringLiteral("Articolo %1").arg(n).leftJustified(30));
            a.Elements.append(element);
        }
        ledgerPath = zel::bench::WriteStockLedger(kYear, false, movements, [movements](int i) {
            zel::REC_PNOT2v m = zel::bench::GeneratedMovement(i, kArticles, kYear);
            m.TpMovPN = std::uint16_t(i % 3 == 0 ? 1 : 4);
            const int day = 1 + (i - 1) * 365 / movements;  // in date order
            int dd = 1, mm = 1, yy = kYear;
            zel::AddDaysToDate(dd, mm, yy, day - 1);
            m.PNG = std::uint16_t(dd);
            m.PNM = std::uint16_t(mm);
            m.PNA = std::uint16_t(yy);
            m.PnIva = 22;
            return m;
        });
    }
    ~LedgerFolder() { zel::FreeArchiveDescriptor(zel::ArticlesArchive); }
};

// The floor of a pass over the year's ledger for the searched articles: their codes put in a hash
// table, the ledger read once, each movement's date, kind, quantity and article code taken (the code
// is the first of the record's texts, up to its "~") and its quantity added to its article's month,
// loaded or unloaded; then every numeric cell of each article's row written as text.
template <std::size_t Columns>
void LedgerPassFloor(const char* path, std::vector<char>& bytes, std::vector<std::array<QString, Columns>>& rows)
{
    std::unordered_map<std::string, int> articles;
    std::vector<zel::ELEM*> elements;
    for (zel::ELEM* e = zel::ArticlesArchive->PE(); e; e = e->Psucc) {
        articles.emplace(e->STR_ELEM.text().left(16).trimmed().toStdString(), int(elements.size()));
        elements.push_back(e);
    }
    std::vector<std::array<double, 24>> sums(elements.size());
    zel::bench::ReadWholeFile(path, bytes);
    constexpr std::size_t kSize = zel::kStockMovementRecordSize;
    std::string code;
    for (std::size_t at = kSize; at + kSize <= bytes.size(); at += kSize) {
        const char* r = bytes.data() + at;
        if (r[360] != 'N')
            continue;
        std::uint16_t kind = 0, month = 0;
        double quantity = 0;
        std::memcpy(&kind, r + 4, 2);
        std::memcpy(&month, r + 8, 2);
        std::memcpy(&quantity, r + 12, 8);
        const std::string_view texts(r + 74, std::min<std::size_t>(static_cast<unsigned char>(r[73]), 282));
        code.assign(texts.substr(0, texts.find('~')));
        const auto found = articles.find(code);
        if (found == articles.end() || month < 1 || month > 12)
            continue;
        sums[std::size_t(found->second)][std::size_t(month - 1) * 2 + (kind == 1 ? 0 : 1)] += quantity;
    }
    rows.resize(elements.size());
    for (std::size_t a = 0; a < elements.size(); ++a)
        for (std::size_t c = 2; c < Columns; ++c)
            rows[a][c] = QString::number(sums[a][(c - 2) % 24], 'f', 2);
}

void MonthlySummaryBesideLedgerPass(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost(zel::kAnswerNo);
    LedgerFolder folder(int(state.range(0)));
    zel::StockSummaryGrid grid;
    zel::BuildStockSummaryRows(grid, zel::ArticlesArchive.get(), 0);
    zel::MonthlySummaryOptions options;
    options.firstYear = options.lastYear = kYear;
    options.lastDate = zel::MakeDateKey35(31, 12, kYear);
    QStringList report;
    std::vector<char> bytes;
    std::vector<std::array<QString, zel::kSummaryColumns>> rows;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ComputeMonthlyStockSummary(grid, options, report)); },
        [&] { LedgerPassFloor(folder.ledgerPath.constData(), bytes, rows); }, double(state.range(0)));
    zel::bench::ReportGrowth(state, "MonthlySummary", double(state.range(0)));
}
BENCHMARK(MonthlySummaryBesideLedgerPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);

void StockRotationBesideLedgerPass(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost(zel::kAnswerNo);
    LedgerFolder folder(int(state.range(0)));
    zel::StockRotationGrid grid;
    zel::BuildStockRotationRows(grid, zel::ArticlesArchive.get(), 0);
    zel::StockRotationOptions options;
    options.firstYear = options.lastYear = kYear;
    options.lastDate = zel::MakeDateKey35(31, 12, kYear);
    QStringList report;
    int year = 0;
    std::vector<char> bytes;
    std::vector<std::array<QString, zel::kRotationColumns>> rows;
    zel::bench::RunBesideFloor(
        state,
        [&] { benchmark::DoNotOptimize(zel::ComputeStockRotation(grid, options, report, year)); },
        [&] { LedgerPassFloor(folder.ledgerPath.constData(), bytes, rows); }, double(state.range(0)));
    zel::bench::ReportGrowth(state, "StockRotation", double(state.range(0)));
}
BENCHMARK(StockRotationBesideLedgerPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
