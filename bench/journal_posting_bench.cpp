// The journal registrations of a posting run: each document's three registrations (taxable and
// total on account 04, VAT on 05, as "Contabilizza" posts a sales invoice) posted together, one
// document after another in one run (each document's month totals saved with it, under the month's
// pending mark), for 40 and 400 documents. Beside it, the floor: one plain read and one write of each
// file the run changes (the two month sheets and the two totals files), with the
// bytes the run appends. Once in an empty data folder, once among 30,000 other files.
#include "accounting/journal_posting.h"
#include "bench/bench_ratio.h"
#include "core/global_state.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

std::vector<zel::JournalRegistrationRequest> DocumentRegistrations(int number)
{
    const QString reference = QStringLiteral("F.%1 di Ferramenta Rossi S.r.l. ").arg(number);
    std::vector<zel::JournalRegistrationRequest> requests(3);
    const char* const accounts[3] = {"04 Clienti", "05 IVA", "04 Clienti"};
    const char* const suffixes[3] = {"(Imp)", "***IVA***", "(Tot)"};
    const double amounts[3] = {100, 22, 122};
    for (int i = 0; i < 3; ++i) {
        zel::JournalRegistrationRequest& r = requests[size_t(i)];
        r.day = 1 + number % 28;
        r.month = 4;
        r.year = 2024;
        r.code = QStringLiteral("EIF01");
        r.annotation = reference + QString::fromLatin1(suffixes[i]);
        r.accountText = QString::fromLatin1(accounts[i]);
        r.amount = amounts[i];
        r.omitNote = true;
    }
    return requests;
}

// Ten years of a data folder: otherFiles files beside the journal's own.
void FillDataFolder(const QString& folder, int otherFiles)
{
    for (int i = 0; i < otherFiles; ++i) {
        const QString name = folder + QStringLiteral("P%1%2.%3")
                                          .arg(2015 + i % 10)
                                          .arg(i / 10, 5, 10, QLatin1Char('0'))
                                          .arg(i % 3 == 0 ? QStringLiteral("Dat") : QStringLiteral("sld0"));
        zel::bench::WriteWholeFile(QFile::encodeName(name).constData(), std::string());
    }
}

void PostJournalBesideReadAndWrite(benchmark::State& state, int otherFiles, const std::string& family)
{
    const int documents = int(state.range(0));
    QTemporaryDir dir;
    zel::DataFolder = dir.path() + QLatin1Char('/');
    zel::ArchiveRootFolder = zel::DataFolder;
    zel::JournalFolder = zel::DataFolder;
    FillDataFolder(zel::DataFolder, otherFiles);
    {
        QFile accounts(zel::DataFolder + QStringLiteral("Conti.Dat"));
        accounts.open(QIODevice::WriteOnly);
        accounts.write("CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\nCS004\r\nClienti\r\nCS005\r\nIVA\r\n");
    }
    std::vector<std::vector<zel::JournalRegistrationRequest>> run;
    std::string sheetBytes;
    for (int n = 1; n <= documents; ++n) {
        run.push_back(DocumentRegistrations(n));
        for (const zel::JournalRegistrationRequest& r : run.back())
            sheetBytes += "739200\r\n" + std::to_string(r.amount) + "\r\n" + r.annotation.toStdString()
                          + "\r\nEIF01|1000\r\n";
    }
    // The floor's own files, as large as the run's: two sheets, two totals files.
    QDir().mkpath(zel::DataFolder + QStringLiteral("floor"));
    std::vector<std::string> floorFiles;
    for (const char* name : {"sheet04", "sheet05", "totals04", "totals05"})
        floorFiles.push_back((zel::DataFolder + QStringLiteral("floor/") + QString::fromLatin1(name)).toStdString());
    const std::string totalsBytes(24 * 26, '0');
    for (std::size_t f = 0; f < floorFiles.size(); ++f)
        zel::bench::WriteWholeFile(floorFiles[f].c_str(), f < 2 ? sheetBytes : totalsBytes);
    std::vector<char> read;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            for (const auto& document : run) {
                std::vector<zel::JournalRegistrationRequest> requests = document;
                zel::PostJournalRegistrations(requests);
                benchmark::DoNotOptimize(requests.front().written);
            }
        },
        [&] {
            for (std::size_t f = 0; f < floorFiles.size(); ++f) {
                zel::bench::ReadWholeFile(floorFiles[f].c_str(), read);
                zel::bench::WriteWholeFile(floorFiles[f].c_str(), f < 2 ? sheetBytes : totalsBytes);
            }
        },
        documents, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, family, documents);
}

void PostJournalOfDocumentsBesideReadAndWrite(benchmark::State& state)
{
    PostJournalBesideReadAndWrite(state, 0, "PostJournalOfDocuments");
}
BENCHMARK(PostJournalOfDocumentsBesideReadAndWrite)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

// The same among 30,000 other files of the data folder, as years of work leave it.
void PostJournalInAFullFolderBesideReadAndWrite(benchmark::State& state)
{
    PostJournalBesideReadAndWrite(state, 30000, "PostJournalInAFullFolder");
}
BENCHMARK(PostJournalInAFullFolderBesideReadAndWrite)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
