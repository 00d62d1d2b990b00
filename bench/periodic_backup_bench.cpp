// A changed-only backup run over a data folder of 2,000 files of which 20 changed since the last
// copy, beside its floor: listing the folder and reading the time of each file and of its copy,
// which the changed-only rule cannot do without. The ratio of the two is printed at the end.

#include "bench/bench_app.h"
#include "archive/system_parameters.h"
#include "core/program_folders.h"
#include "shell/periodic_backup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kFiles = 2000;
constexpr int kChanged = 20;

QApplication& App()
{
    return zel::bench::OffscreenApp();
}

struct Folders {
    QTemporaryDir dir;
    QString source, target;
    QDateTime base = QDateTime(QDate(2026, 1, 5), QTime(9, 0));

    Folders()
    {
        source = dir.filePath("Archivi");
        target = dir.filePath("Salva1");
        QDir().mkpath(source);
        const QByteArray record(2048, 'x');
        for (int i = 0; i < kFiles; ++i) {
            QFile file(source + QStringLiteral("/File%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(i % 2 ? "A1R" : "Dat"));
            file.open(QIODevice::WriteOnly);
            file.write(record);
            file.setFileTime(base, QFileDevice::FileModificationTime);
        }
        zel::CopyAllDataFiles(source, target, "*.*", false, true);
    }

    // Moves the time of a few files on, so that each run has something to copy.
    void touch(int round)
    {
        for (int i = 0; i < kChanged; ++i) {
            QFile file(source + QStringLiteral("/File%1.Dat").arg((i * 97 * 2) % kFiles, 4, 10, QLatin1Char('0')));
            file.open(QIODevice::ReadWrite);
            file.setFileTime(base.addSecs(60 * (round + 1)), QFileDevice::FileModificationTime);
        }
    }
};

Folders& Data()
{
    static Folders folders;
    return folders;
}

double g_runNs = 0;
double g_floorNs = 0;

void BM_ChangedOnlyBackupRun(benchmark::State& state)
{
    App();
    zel::BackupChangedDataOnly = true;
    Folders& data = Data();
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data.touch(++round);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(zel::CopyAllDataFiles(data.source, data.target, "*.*", false, true));
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    g_runNs = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ChangedOnlyBackupRun)->Unit(benchmark::kMillisecond);

// The floor: the listing and the two file times per file, copying nothing.
void BM_ChangedOnlyFloor(benchmark::State& state)
{
    App();
    Folders& data = Data();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int newer = 0;
        const QFileInfoList entries = QDir(data.source).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : entries) {
            const QFileInfo copy(data.target + QLatin1Char('/') + entry.fileName());
            if (!copy.exists() || copy.lastModified() < entry.lastModified())
                ++newer;
        }
        benchmark::DoNotOptimize(newer);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    g_floorNs = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ChangedOnlyFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_runNs > 0 && g_floorNs > 0)
        std::printf("changed-only run / floor: %.2f (%d files, %d changed per run)\n", g_runNs / g_floorNs, kFiles,
                    kChanged);
    return 0;
}
