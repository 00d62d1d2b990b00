// Exporting documents for outside programs: the XML export of a 500-row document and the fixed
// 7000-character accounting records of 200 invoices, each beside its floor: one plain write of the
// bytes it produced; and the dialog's export of a range of 200 stored invoices, each read from its
// files, beside the plain read of those files and the write of the records produced.
#include "bench/bench_app.h"
#include "bench/bench_documents.h"
#include "bench/bench_files.h"
#include "bench/bench_ratio.h"
#include "archive/archive_model.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "core/message_dialogs.h"
#include "documents/accounting_export.h"
#include "documents/document_records.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_storage.h"
#include "documents/easyfatt_xml_export.h"
#include "printing/document_export_range.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kRows = 500;
constexpr int kInvoices = 200;

void MakeDocument(int number, int rows)
{
    zel::Rec_TestFatt2v& h = zel::bench::StartInvoice(number);
    h.DestFattNom1 = QStringLiteral("Ferramenta Rossi S.r.l.");
    h.DestFattInd = QStringLiteral("Via Roma 12");
    h.DestFattCit = QStringLiteral("Milano");
    h.PartitaIva = QStringLiteral("01234567890");
    h.TOTALI_IMP[0] = 1000;
    h.ALQ_IVA[0] = 22;
    h.TOT_IMPONIBILE = 1000;
    h.TOT_IMPOSTA = 220;
    h.TOT_FATTURA = 1220;
    for (int r = 0; r < rows; ++r) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        row.REC.CODART = QStringLiteral("ART%1").arg(r);
        row.REC.DSCR = QStringLiteral("Vite autofilettante però zincata %1").arg(r);
        row.REC.QTA1 = 1 + r % 7;
        row.REC.PRZ = 2.5 + r % 11;
        row.REC.IVA3 = 22;
        zel::AppendDetailRow(std::move(row));
    }
}

void XmlExportBesideWrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/doc.xml");
    const QByteArray floorPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.xml"));
    MakeDocument(1, kRows);
    zel::ExportDocumentToEasyfattXml(nullptr, path, 0);
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ExportDocumentToEasyfattXml(nullptr, path, 0)); },
        [&] { zel::bench::WriteFileBytes(floorPath, bytes); }, kRows);
}
BENCHMARK(XmlExportBesideWrite)->Iterations(20)->Unit(benchmark::kMillisecond);

void FixedRecordsBesideWrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/TRAF2000.txt");
    const QByteArray floorPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.txt"));
    MakeDocument(1, 0);
    QByteArray bytes;
    for (int i = 0; i < kInvoices; ++i)
        bytes += zel::BuildAccountingMainRecord(nullptr).toLatin1() + "\r\n";
    zel::bench::RunBesideFloor(
        state,
        [&] {
            for (int i = 0; i < kInvoices; ++i)
                zel::ExportDocumentToAccountingFixed(nullptr, path, i > 0);
        },
        [&] { zel::bench::WriteFileBytes(floorPath, bytes); }, kInvoices);
}
BENCHMARK(FixedRecordsBesideWrite)->Iterations(10)->Unit(benchmark::kMillisecond);

void RangeExportBesideReadWrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    QTemporaryDir dir;
    zel::bench::UseDataAndSysFolder(dir);
    zel::ExchangeFolder = zel::DataFolder;
    zel::NewArchiveDescriptor(zel::CustomersArchive, zel::AClienti7, QStringLiteral("CLIENTI"));
    zel::CustomersArchive->NUMARCH = 1;
    zel::CurrentDocumentYear = 2024;
    zel::SetCurrentSeriesIndex(0);
    for (int n = 1; n <= kInvoices; ++n) {
        MakeDocument(n, 10);
        zel::CurrentDocumentHeader.REC.NOMECLIFATT = 12;
        zel::ClearDocumentKey();
        zel::CurrentDocumentKey.NOMECLIFATT = 12;
        zel::SaveCurrentDocument(true);
    }
    zel::WriteLastDocumentNumber();
    zel::ExportRangeRequest request;
    request.item = 2;
    request.first = 1;
    request.last = kInvoices;
    request.single = false;
    const QString traf = zel::DataFolder + QStringLiteral("TRAF2000.txt");
    zel::ExportDocumentRange(request);
    const QByteArray records = zel::bench::ReadFileBytes(traf);
    QStringList stored;
    for (const char* extension : {"KEY", "TST", "DTT"})
        stored.append(zel::BuildDocumentFileName(QString::fromLatin1(extension), false));
    const QByteArray floorPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.txt"));
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ExportDocumentRange(request)); },
        [&] {
            for (const QString& path : stored)
                benchmark::DoNotOptimize(zel::bench::ReadFileBytes(path));
            zel::bench::WriteFileBytes(floorPath, records);
        },
        kInvoices);
}
BENCHMARK(RangeExportBesideReadWrite)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
