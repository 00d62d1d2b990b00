// A preservation batch lists a year's electronic invoices with their digests: a hundred and a thousand
// signed invoices of 24 KB each (the larger prints its growth), hashed and written as the SInCRO index
// and as the deposit report. The floor of each is the least the same work costs: reading every file
// whole and hashing its bytes in one call of the crypto library, then writing the same file's bytes
// (already built) as a whole-file save in the same folder.
#include "bench/bench_ratio.h"
#include "core/file_io.h"
#include "edocs/preservation_files.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <string>
#include <vector>

namespace {

constexpr int kInvoiceBytes = 24 * 1024;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

zel::PreservationBatch MakeBatch(int invoices)
{
    const QString folder = Folder().path() + "/Anno_2026/";
    QDir().mkpath(folder);
    zel::PreservationBatch batch;
    batch.year = 2026;
    batch.batch = 1;
    batch.closingDate = "31/12/2026";
    batch.creationDate = "15/01/2027";
    batch.creationHours = 10;
    batch.producer = "Ferramenta Rossi & Figli S.r.l.";
    batch.manager = {"Rossi", "Mario", "Studio Rossi", true};
    QByteArray content(kInvoiceBytes, 'x');
    for (int i = 1; i <= invoices; ++i) {
        const QString name = QStringLiteral("IT02743280154_%1.xml.p7m").arg(i, 5, 10, QLatin1Char('0'));
        content.replace(0, 8, QByteArray::number(100000000 + i).right(8));
        QFile file(folder + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        zel::PreservationBatchRow row;
        row.rowNumber = i;
        row.filePath = folder + name;
        row.numberText = QString::number(i) + "/A";
        row.date = "15/03/2026";
        row.electronic = true;
        row.senderName = "Ferramenta Rossi & Figli S.r.l.";
        row.senderFiscalCode = "02743280154";
        row.recipientSurname = QStringLiteral("Bianchi Costruzioni Edili %1").arg(i);
        row.recipientName = "S.p.A.";
        row.recipientFiscalCode = "00888120011";
        batch.rows.push_back(row);
    }
    return batch;
}

// Reading and hashing every file of the batch at its plainest.
void HashFilesRaw(const std::vector<std::string>& paths, std::vector<char>& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (const std::string& path : paths) {
        zel::bench::ReadWholeFile(path.c_str(), bytes);
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
}

template <typename Build>
void RunBatchFile(benchmark::State& state, const char* family, Build build)
{
    const zel::PreservationBatch batch = MakeBatch(int(state.range(0)));
    std::vector<std::string> paths;
    for (const zel::PreservationBatchRow& row : batch.rows)
        paths.push_back(row.filePath.toStdString());
    const zel::PreservationFileLines built = build(batch);
    if (!built.missing.isEmpty()) {
        state.SkipWithError("files missing");
        return;
    }
    QByteArray fileBytes;
    for (const QString& line : built.lines)
        fileBytes += line.toUtf8() + "\r\n";
    const QString target = Folder().path() + "/Anno_2026/lotto.Xml";
    const QString floorTarget = Folder().path() + "/Anno_2026/floor.Xml";
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            const zel::PreservationFileLines file = build(batch);
            zel::SavePreservationFile(target, file.lines);
            benchmark::DoNotOptimize(file.lines.size());
        },
        [&] {
            HashFilesRaw(paths, bytes);
            zel::ReplaceFileContents(floorTarget, fileBytes);
        },
        1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, family, double(paths.size()));
    state.counters["files"] = double(paths.size());
    state.counters["bytes"] = double(fileBytes.size());
}

void WriteIndexBesideHashingTheFiles(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTime();
    RunBatchFile(state, "WriteIndex", [&now](const zel::PreservationBatch& b) { return zel::BuildPreservationIndexXml(b, now); });
}
BENCHMARK(WriteIndexBesideHashingTheFiles)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void WriteReportBesideHashingTheFiles(benchmark::State& state)
{
    RunBatchFile(state, "WriteReport", [](const zel::PreservationBatch& b) { return zel::BuildDepositReportXml(b); });
}
BENCHMARK(WriteReportBesideHashingTheFiles)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
