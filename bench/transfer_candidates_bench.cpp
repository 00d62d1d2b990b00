// A transfer first scans the key file of each chosen book and year for the candidate sources. Years of
// 5,000 and 50,000 sales DdT (the larger prints its growth), every third one already transferred, are
// scanned for the DdT not yet transferred beside its floor: one plain read of the key file and a test
// of the state, date and transferred bytes of each 50-byte record.
#include "archive/archive_model.h"
#include "bench/bench_documents.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "docflow/document_transfer.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {

struct DdtYear {
    QTemporaryDir dir;
    QString keyFile;

    explicit DdtYear(int documents)
    {
        zel::bench::UseDocumentBook(dir, 2);
        QByteArray keys;
        keys += zel::bench::EmptyKeyRecord();
        for (int n = 1; n <= documents; ++n) {
            zel::FILEKEY_TESTFATT2f key;
            zel::ClearDocumentKey(key);
            key.NumDocu = n;
            key.NumFatt = n;
            key.STATO1 = n % 97 == 0 ? 'A' : 'N';
            key.NOMECLIFATT = n % 700;
            key.DataDoc = zel::MakeDateKey31(1 + n % 28, 1 + n % 12, 2024);
            key.TrasfIncass = n % 3 == 0 ? 1 : 0;
            key.NUMRECTEST = n - 1;
            key.NUMRECDETT3 = n - 1;
            keys += zel::EncodeKeyRecord(key);
        }
        keyFile = zel::BuildDocumentFileName(QStringLiteral("KEY"), false);
        zel::bench::WriteDocumentFile(keyFile, keys);
    }
};

void CandidateScanBesideReadAndTest(benchmark::State& state)
{
    const int documents = int(state.range(0));
    DdtYear year(documents);
    zel::TransferRun run;
    run.Options.Operation = 5;
    run.Options.Year = 2024;
    run.Options.StatusFilter = 2;
    run.Options.DateRange = true;
    run.FromDateKey = zel::MakeDateKey31(1, 1, 2024);
    run.ToDateKey = zel::MakeDateKey31(31, 12, 2024);
    const QByteArray path = year.keyFile.toLocal8Bit();
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::CollectTransferCandidates(run);
            benchmark::DoNotOptimize(run.Candidates.size());
        },
        [&] {
            zel::bench::ReadWholeFile(path.constData(), bytes);
            std::vector<int> numbers;
            for (size_t at = bytes.size() / 50 * 50; at >= 50; at -= 50) {
                const char* r = bytes.data() + at - 50;
                std::int32_t party = 0, date = 0;
                std::memcpy(&party, r + 24, 4);
                std::memcpy(&date, r + 8, 4);
                if (party >= 0 && r[15] != 'A' && r[15] != 'V' && date >= run.FromDateKey && date <= run.ToDateKey
                    && r[13] == 0)
                    numbers.push_back(int((at - 50) / 50));
            }
            benchmark::DoNotOptimize(numbers.data());
        },
        documents);
    zel::bench::ReportGrowth(state, "CandidateScan", double(documents));
}
BENCHMARK(CandidateScanBesideReadAndTest)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
