// Exporting documents for outside programs: the XML export of a 50- and a 500-row document and the
// fixed 7000-character accounting records of 200 and 2,000 invoices, each beside its floor: one plain
// write of the bytes it produced; and the dialog's export of a range of 100 and 1,000 stored invoices
// (each larger size prints its growth), each read from its files, beside the plain read of those files
// and the write of the records produced.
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

// The exports take their document from the program's current one, so each benchmark fills that
// first. The single-document benchmarks export it straight from memory, while the range benchmark
// saves each invoice to disk and lets the export read them back. In all three, the bytes the floor
// writes are produced by the program's own code before timing, so both sides put out the same
// content. The totals are set by hand, 1000 at 22% giving 220 and 1220, and don't follow from the
// rows, whose number can vary freely.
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
    const int rows = int(state.range(0));
    MakeDocument(1, rows);
    // An untimed export comes first, because the floor needs the finished file's bytes.
    zel::ExportDocumentToEasyfattXml(nullptr, path, 0);
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    // Read once into memory, so the floor's time holds no reading.
    const QByteArray bytes = written.readAll();
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ExportDocumentToEasyfattXml(nullptr, path, 0)); },
        [&] { zel::bench::WriteFileBytes(floorPath, bytes); }, rows);
    zel::bench::ReportGrowth(state, "XmlExport", double(rows));
}
BENCHMARK(XmlExportBesideWrite)->Arg(50)->Arg(500)->Iterations(20)->Unit(benchmark::kMillisecond);

void FixedRecordsBesideWrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/TRAF2000.txt");
    const QByteArray floorPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.txt"));
    const int invoices = int(state.range(0));
    // Without detail rows, only the header's data feeds the records, and every invoice of the run
    // is this same document.
    MakeDocument(1, 0);
    QByteArray bytes;
    // The floor's content is one main record and a line end for each invoice; at 7000 characters a
    // record, 200 invoices make 1,400,400 bytes.
    for (int i = 0; i < invoices; ++i)
        bytes += zel::BuildAccountingMainRecord(nullptr).toLatin1() + "\r\n";
    zel::bench::RunBesideFloor(
        state,
        [&] {
            // The last argument is false for the first invoice and true for the rest, which sets
            // the start of each run's file apart from the records that follow. The program is
            // called once an invoice, while the floor writes all the records together.
            for (int i = 0; i < invoices; ++i)
                zel::ExportDocumentToAccountingFixed(nullptr, path, i > 0);
        },
        [&] { zel::bench::WriteFileBytes(floorPath, bytes); }, invoices);
    zel::bench::ReportGrowth(state, "FixedRecords", double(invoices));
}
BENCHMARK(FixedRecordsBesideWrite)->Arg(200)->Arg(2000)->Iterations(10)->Unit(benchmark::kMillisecond);

void RangeExportBesideReadWrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    QTemporaryDir dir;
    zel::bench::UseDataAndSysFolder(dir);
    // Takes its value from the data folder, so it must come after the temporary folders are set;
    // the export's file is later looked for there.
    zel::ExchangeFolder = zel::DataFolder;
    zel::NewArchiveDescriptor(zel::CustomersArchive, zel::AClienti7, QStringLiteral("CLIENTI"));
    zel::CustomersArchive->NUMARCH = 1;
    // Year and series are set before the first save and stay unchanged, so the saves, the file
    // names built below and the export all work under the same ones.
    zel::CurrentDocumentYear = 2024;
    zel::SetCurrentSeriesIndex(0);
    const int invoices = int(state.range(0));
    for (int n = 1; n <= invoices; ++n) {
        MakeDocument(n, 10);
        zel::CurrentDocumentHeader.REC.NOMECLIFATT = 12;
        // The key is cleared before its customer is set, since the other order would lose the
        // number; header and key carry the same customer.
        zel::ClearDocumentKey();
        zel::CurrentDocumentKey.NOMECLIFATT = 12;
        zel::SaveCurrentDocument(true);
    }
    zel::WriteLastDocumentNumber();
    zel::ExportRangeRequest request;
    request.item = 2;
    // The invoices are numbered from 1 without gaps, so first to last takes in every one saved
    // above.
    request.first = 1;
    request.last = invoices;
    request.single = false;
    const QString traf = zel::DataFolder + QStringLiteral("TRAF2000.txt");
    // Run once untimed to produce the records that the floor will write.
    zel::ExportDocumentRange(request);
    const QByteArray records = zel::bench::ReadFileBytes(traf);
    QStringList stored;
    for (const char* extension : {"KEY", "TST", "DTT"})
        stored.append(zel::BuildDocumentFileName(QString::fromLatin1(extension), false));
    const QByteArray floorPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.txt"));
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ExportDocumentRange(request)); },
        [&] {
            // Each stored file is read whole once a run, however many invoices it holds.
            for (const QString& path : stored)
                benchmark::DoNotOptimize(zel::bench::ReadFileBytes(path));
            zel::bench::WriteFileBytes(floorPath, records);
        },
        invoices);
    zel::bench::ReportGrowth(state, "RangeExport", double(invoices));
}
// Saving up to 1000 invoices is slow set-up; with the count fixed, the library needn't call the
// function repeatedly to find one.
BENCHMARK(RangeExportBesideReadWrite)->Arg(100)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
