// Number formatting and field splitting run for every cell of every grid and every line of the
// settings files; these keep an eye on their cost.
#include "core/format_codes.h"
#include "core/text_utils.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<double> Amounts()
{
    std::vector<double> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back((i * 7919 % 100000) / 100.0 * ((i % 3) ? 1 : -1));
    return values;
}

void FormatAmounts(benchmark::State& state)
{
    const int code = static_cast<int>(state.range(0));
    const std::vector<double> values = Amounts();
    zel::ThousandsSeparatorMode = 0;
    for (auto _ : state)
        for (double v : values)
            benchmark::DoNotOptimize(zel::FormatNumber(code, true, v));
    state.SetItemsProcessed(state.iterations() * qint64(values.size()));
}
BENCHMARK(FormatAmounts)->Arg(1)->Arg(12)->Arg(24)->Arg(20);

void SplitSettingsLine(benchmark::State& state)
{
    QString line;
    for (int i = 0; i < 40; ++i)
        line += zel::AppendPipeField(QStringLiteral(" campo %1 ").arg(i));
    for (auto _ : state) {
        QString rest = line;
        while (!rest.isEmpty())
            benchmark::DoNotOptimize(zel::TakePipeFieldTrimmed(rest));
        benchmark::DoNotOptimize(zel::GetPipeFieldByIndex(line, 39));
    }
}
BENCHMARK(SplitSettingsLine);

}  // namespace
