// Number formatting and field splitting run for every cell of every grid and every line of the
// settings files; these keep an eye on their cost. Reading "1.234,56" with its format code and
// writing an amount with code 12 also run beside their floor: std::from_chars on the same text
// with the separators taken out, std::to_chars with two decimals turned into a QString.
#include "bench/bench_ratio.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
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

void ParseAmountBesideFromChars(benchmark::State& state)
{
    zel::ThousandsSeparatorMode = 0;
    std::vector<QString> texts;
    for (double v : Amounts())
        texts.push_back(zel::FormatNumber(12, false, std::fabs(v) * 100));  // "1.234,56" and the like
    zel::bench::RunBesideFloor(
        state,
        [&] {
            for (const QString& text : texts)
                benchmark::DoNotOptimize(zel::ParseNumberOrZero(text, 12));
        },
        [&] {
            for (const QString& text : texts) {
                char buffer[64];
                int n = 0;
                for (QChar c : text) {
                    if (c != u'.' && n < 63)
                        buffer[n++] = c == u',' ? '.' : char(c.unicode());
                }
                double value = 0;
                std::from_chars(buffer, buffer + n, value);
                benchmark::DoNotOptimize(value);
            }
        },
        double(texts.size()));
}
BENCHMARK(ParseAmountBesideFromChars);

void FormatAmountBesideToChars(benchmark::State& state)
{
    zel::ThousandsSeparatorMode = 0;
    const std::vector<double> values = Amounts();
    zel::bench::RunBesideFloor(
        state,
        [&] {
            for (double v : values)
                benchmark::DoNotOptimize(zel::FormatNumber(12, true, v));
        },
        [&] {
            for (double v : values) {
                char buffer[64];
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2).ptr;
                benchmark::DoNotOptimize(QString::fromLatin1(buffer, end - buffer));
            }
        },
        double(values.size()));
}
BENCHMARK(FormatAmountBesideToChars);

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
