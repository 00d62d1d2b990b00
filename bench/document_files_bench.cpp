// Every document is read from its files when it is opened, printed, sent or summed up, and written
// back at every save. Reading an invoice of 60 rows (key, header and row chain, with the check of
// the mirror key) and saving it again (header, chain and key to the main files and to the mirrors)
// run beside their floor: the bare pread(2) and pwrite(2) of the same records at the same offsets.
#include "archive/archive_model.h"
#include "bench/bench_documents.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_storage.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kRows = 60;

// A folder of invoices of 2024 holding document 1 with its rows.
struct InvoiceFolder {
    QTemporaryDir dir;

    InvoiceFolder()
    {
        zel::bench::UseDocumentBook(dir, 1);
        zel::CurrentDocumentNumber = 1;
        zel::ClearDocumentHeader();
        zel::ClearDocumentKey();
        zel::FreeDetailRows();
        zel::CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Ferramenta Rossi S.r.l.");
        zel::CurrentDocumentHeader.REC.NOMECLIFATT = 12;
        zel::CurrentDocumentKey.NOMECLIFATT = 12;
        for (int i = 0; i < kRows; ++i) {
            zel::ARTC row;
            zel::InitDetailRow(row);
            row.REC.CODART = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
            row.REC.DSCR = QStringLiteral("Vite a testa svasata d’acciaio inox %1 mm").arg(i);
            row.REC.UM3 = QStringLiteral("pz");
            row.REC.QTA1 = i + 1;
            row.REC.PRZ = 0.35 * i;
            zel::AppendDetailRow(std::move(row));
        }
        zel::SaveCurrentDocument(true);
    }
};

struct RawFile {
    int fd;
    explicit RawFile(const QString& path, int flags) : fd(::open(QFile::encodeName(path).constData(), flags)) {}
    ~RawFile() { ::close(fd); }
};

void ReadInvoiceBesidePread(benchmark::State& state)
{
    InvoiceFolder folder;
    const qint64 firstRow = zel::CurrentDocumentKey.NUMRECDETT3;
    std::vector<char> buffer(zel::DocumentHeaderRecordSize);
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::CurrentDocumentNumber = 1;
            zel::ReadDocumentWithRecovery();
            benchmark::DoNotOptimize(zel::CurrentDocumentRows.tail());
        },
        [&] {
            RawFile key(zel::BuildDocumentFileName(QStringLiteral("KEY"), false), O_RDONLY);
            RawFile header(zel::BuildDocumentFileName(QStringLiteral("TST"), false), O_RDONLY);
            RawFile rows(zel::BuildDocumentFileName(QStringLiteral("DTT"), false), O_RDONLY);
            benchmark::DoNotOptimize(::pread(key.fd, buffer.data(), zel::DocumentKeyRecordSize, zel::DocumentKeyRecordSize));
            benchmark::DoNotOptimize(::pread(header.fd, buffer.data(), zel::DocumentHeaderRecordSize, 0));
            for (int i = 0; i < kRows; ++i)
                benchmark::DoNotOptimize(::pread(rows.fd, buffer.data(), zel::DocumentDetailRecordSize,
                                                 (firstRow + i) * zel::DocumentDetailRecordSize));
            benchmark::ClobberMemory();
        });
}
BENCHMARK(ReadInvoiceBesidePread);

void SaveInvoiceBesidePwrite(benchmark::State& state)
{
    InvoiceFolder folder;
    zel::CurrentDocumentNumber = 1;
    zel::ReadDocumentWithRecovery();
    const QByteArray header = zel::EncodeHeaderFileRecord(zel::CurrentDocumentHeader);
    const QByteArray key = zel::EncodeKeyRecord(zel::CurrentDocumentKey);
    std::vector<QByteArray> rows;
    for (const zel::ARTC* r = zel::CurrentDocumentRows.head(); r; r = r->Pasucc) {
        zel::FileRec_DettFatt2v record;
        record.NumDoc = 1;
        record.REC_F = r->REC;
        rows.push_back(zel::EncodeDetailFileRecord(record));
    }
    zel::bench::RunBesideFloor(
        state,
        [&] {
            // The rows change at every save, as after an edit.
            zel::CurrentDocumentRows.head()->REC.QTA1 += 1;
            benchmark::DoNotOptimize(zel::SaveCurrentDocument(false));
        },
        [&] {
            for (bool mirror : {false, true}) {
                RawFile h(zel::BuildDocumentFileName(QStringLiteral("TST"), mirror), O_RDWR);
                RawFile d(zel::BuildDocumentFileName(QStringLiteral("DTT"), mirror), O_RDWR);
                RawFile k(zel::BuildDocumentFileName(QStringLiteral("KEY"), mirror), O_RDWR);
                benchmark::DoNotOptimize(::pwrite(h.fd, header.constData(), header.size(), 0));
                for (int i = 0; i < kRows; ++i)
                    benchmark::DoNotOptimize(::pwrite(d.fd, rows[size_t(i)].constData(), rows[size_t(i)].size(),
                                                      qint64(i) * zel::DocumentDetailRecordSize));
                benchmark::DoNotOptimize(::pwrite(k.fd, key.constData(), key.size(), zel::DocumentKeyRecordSize));
            }
        });
}
BENCHMARK(SaveInvoiceBesidePwrite);

}  // namespace
