// The journal registrations of a posting run: each document's three registrations (taxable and
// total on account 04, VAT on 05, as "Contabilizza" posts a sales invoice) posted together, one
// document after another in one run (each document's month totals saved with it, under the month's
// pending mark), for 40 and 400 documents. Each document's posting is durable on its own (the user may
// stop the run, or the power go, after any one of them), so the floor is what any durable posting of a
// document costs at least: one write of the document's registration bytes appended to a file and one
// fdatasync of it, per document. Once in an empty data folder, once among 30,000 other files.
#include "accounting/journal_posting.h"
#include "bench/bench_ratio.h"
#include "core/global_state.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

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

void PostJournalBesideOneDurableWritePerDocument(benchmark::State& state, int otherFiles, const std::string& family)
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
    std::vector<std::string> documentBytes;
    for (int n = 1; n <= documents; ++n) {
        run.push_back(DocumentRegistrations(n));
        std::string bytes;
        for (const zel::JournalRegistrationRequest& r : run.back())
            bytes += "739200\r\n" + std::to_string(r.amount) + "\r\n" + r.annotation.toStdString() + "\r\nEIF01|1000\r\n";
        documentBytes.push_back(std::move(bytes));
    }
    QDir().mkpath(zel::DataFolder + QStringLiteral("floor"));
    const std::string floorFile = (zel::DataFolder + QStringLiteral("floor/sheet")).toStdString();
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
            const int fd = ::open(floorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (fd < 0)
                return;
            for (const std::string& bytes : documentBytes) {
                benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
                ::fdatasync(fd);
            }
            ::close(fd);
        },
        documents, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, family, documents);
}

void PostJournalOfDocumentsBesideOneDurableWritePerDocument(benchmark::State& state)
{
    PostJournalBesideOneDurableWritePerDocument(state, 0, "PostJournalOfDocuments");
}
BENCHMARK(PostJournalOfDocumentsBesideOneDurableWritePerDocument)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

// The same among 30,000 other files of the data folder, as years of work leave it.
void PostJournalInAFullFolderBesideOneDurableWritePerDocument(benchmark::State& state)
{
    PostJournalBesideOneDurableWritePerDocument(state, 30000, "PostJournalInAFullFolder");
}
BENCHMARK(PostJournalInAFullFolderBesideOneDurableWritePerDocument)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
