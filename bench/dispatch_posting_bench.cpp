// The posting run of the print and dispatch dialog ("Contabilizza") over 100 and 1,000 stored invoices
// of a known customer, none posted yet (the larger prints its growth): each read from its files with
// recovery, checked, posted through the ledgers' routines (here instant), marked and saved; beside its
// floor: one plain read of the document files and, per invoice, one write of the header and key bytes
// the run saves and one flush.
#include "bench/bench_app.h"
#include "bench/bench_documents.h"
#include "bench/bench_files.h"
#include "bench/bench_ratio.h"
#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "accounting/recorded_posting.h"
#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/warehouse_hooks.h"
#include "documents/document_files.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "printing/dispatch_runs.h"
#include "printing/document_dispatch.h"
#include "printing/document_dispatch_dialog.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

void SaveInvoice(int number)
{
    zel::Rec_TestFatt2v& h = zel::bench::StartInvoice(number);
    zel::ClearDocumentKey();
    h.TipoDocForn2 = 3;
    h.NOMECLIFATT = 1;
    h.DestFattNom1 = QStringLiteral("Ferramenta Rossi S.r.l.");
    h.TOT_IMPONIBILE = 1000;
    h.TOT_IMPOSTA = 220;
    h.TOT_FATTURA = 1220;
    h.sScadDoc = QStringLiteral("1|03/05/2024|1220,00|");
    for (int r = 0; r < 10; ++r) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        row.REC.CODART = QStringLiteral("ART%1").arg(r);
        row.REC.QTA1 = 1 + r % 7;
        row.REC.PRZ = 2.5 + r % 11;
        row.REC.IVA3 = 22;
        zel::AppendDetailRow(std::move(row));
    }
    zel::CurrentDocumentKey.NOMECLIFATT = 1;
    zel::SaveCurrentDocument(true);
}

void PostingRunBesideReadWrite(benchmark::State& state)
{
    const int invoices = int(state.range(0));
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    zel::SetWaitSecondsHandler([](double) {});
    QTemporaryDir dir;
    zel::bench::UseDataAndSysFolder(dir);
    zel::JournalFolder = zel::DataFolder;
    zel::NewArchiveDescriptor(zel::CustomersArchive, zel::AClienti7, QStringLiteral("CLIENTI"));
    zel::CustomersArchive->NUMARCH = 1;
    // The invoices' customer, so that every area posts: without it the statement area of every
    // invoice fails and the run measures its failure reports instead.
    zel::test::AppendTestElement(*zel::CustomersArchive, 1, QString(zel::kBlankRecordLength, QLatin1Char(' ')));
    zel::CurrentDocumentYear = 2024;
    zel::SetCurrentSeriesIndex(0);
    for (int n = 1; n <= invoices; ++n)
        SaveInvoice(n);
    zel::WriteLastDocumentNumber();

    // The ledgers' own work is measured by their benchmarks; here they answer at once.
    zel::WarehouseServices().PostDocumentRowsToStock = [](const zel::StockPostingRequest&) { return true; };
    zel::DispatchServiceHooks& services = zel::DispatchServices();
    services.PostDocumentDueDates = [](const QString&, const QString&, const QString&, const QString&, const QString&,
                                       double, int, int, int, bool, bool, int, int) { return true; };
    services.PostJournalRegistrations = [](std::vector<zel::JournalRegistrationRequest>& requests) {
        for (zel::JournalRegistrationRequest& r : requests)
            r.written = true;
    };
    services.PostStatementOperation = [](zel::RecArchivio*, zel::ELEM*, int, int, int, int, const QString&,
                                         const QString&, double, double, int, int,
                                         zel::PostingTransaction*) { return true; };

    zel::CurrentDocumentKind = 1;
    zel::TFormFattSt form(1, 5);
    form.PrepareDispatchDialog();
    form.OpenOnDocument(0);
    form.RadioButton4->setChecked(true);
    form.ChooseDocumentRange();
    form.SpinEdit1->setValue(1);
    form.SpinEdit2->setValue(invoices);
    form.CheckBox1_Mag->setChecked(true);
    form.CheckBox4_Sca->setChecked(true);
    zel::DispatchState.UpdateOnly = true;

    QStringList stored;
    for (const char* extension : {"KEY", "TST", "DTT"})
        stored.append(zel::BuildDocumentFileName(QString::fromLatin1(extension), false));
    // Each invoice posted is a durable unit: a correct run cannot report it posted before its marks
    // are on disk, so the floor writes each invoice's header and key bytes and flushes them once.
    const QByteArray saved(zel::DocumentHeaderRecordSize + zel::DocumentKeyRecordSize, 'x');
    const QByteArray floorPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.bin"));
    // Every iteration posts the invoices as saved, none of them posted yet: their files are put
    // back, on disk, before each run (a run over posted invoices asks about each again).
    std::vector<std::pair<QByteArray, QByteArray>> unposted;
    for (const QString& path : stored)
        unposted.emplace_back(QFile::encodeName(path), zel::bench::ReadFileBytes(path));
    const auto putBack = [&] {
        for (const auto& [path, bytes] : unposted) {
            const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC);
            benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
            ::fdatasync(fd);
            ::close(fd);
        }
    };
    // A run that posted less measures its failure reports: it is no figure of the run.
    putBack();
    zel::PrintAndPostDocumentRange(form, QString(), true, false);
    zel::CurrentDocumentNumber = invoices;
    const int posted = zel::ReadCurrentDocument() ? zel::CurrentDocumentHeader.REC.ScaricatoMag : 0;
    const int wanted = zel::kPostedStock | zel::kPostedStatement | zel::kPostedDueDates;
    if ((posted & wanted) != wanted) {
        zel::DispatchState.UpdateOnly = false;
        state.SkipWithError("the run did not post every area of its invoices");
        return;
    }
    zel::bench::RunBesideFloorAfterSetUp(
        state, putBack, [&] { zel::PrintAndPostDocumentRange(form, QString(), true, false); },
        [&] {
            for (const QString& path : stored)
                benchmark::DoNotOptimize(zel::bench::ReadFileBytes(path));
            const int fd = ::open(floorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            for (int n = 0; n < invoices; ++n) {
                benchmark::DoNotOptimize(
                    ::pwrite(fd, saved.constData(), size_t(saved.size()), qint64(n) * saved.size()));
                ::fdatasync(fd);
            }
            ::close(fd);
        },
        invoices);
    // Beside it, not as its floor: two durable units an invoice, its record (256 bytes, about a
    // document's) written and flushed, then the header and key bytes the run saves written and
    // flushed in one round, their flushes issued at once. `two_units_ratio` is the run over that.
    const QByteArray recordBytes = zel::bench::ReadFileBytes(stored.front()).left(256);
    const QByteArray unitRecordPath = QFile::encodeName(dir.path() + QStringLiteral("/units.rec"));
    const QByteArray unitHeaderPath = QFile::encodeName(dir.path() + QStringLiteral("/units.tst"));
    const QByteArray unitKeyPath = QFile::encodeName(dir.path() + QStringLiteral("/units.key"));
    const zel::bench::Stopwatch units;
    const int unitRuns = int(state.iterations());
    for (int run = 0; run < unitRuns; ++run) {
        for (const QString& path : stored)
            benchmark::DoNotOptimize(zel::bench::ReadFileBytes(path));
        const int header = ::open(unitHeaderPath.constData(), O_WRONLY | O_CREAT, 0644);
        const int key = ::open(unitKeyPath.constData(), O_WRONLY | O_CREAT, 0644);
        for (int n = 0; n < invoices; ++n) {
            const int record = ::open(unitRecordPath.constData(), O_WRONLY | O_CREAT, 0644);
            benchmark::DoNotOptimize(::pwrite(record, recordBytes.constData(), size_t(recordBytes.size()), 0));
            ::fdatasync(record);
            ::close(record);
            benchmark::DoNotOptimize(::pwrite(header, saved.constData(), size_t(zel::DocumentHeaderRecordSize),
                                              qint64(n) * zel::DocumentHeaderRecordSize));
            benchmark::DoNotOptimize(::pwrite(key, saved.constData(), size_t(zel::DocumentKeyRecordSize),
                                              qint64(n) * zel::DocumentKeyRecordSize));
            std::thread other([header] { ::fdatasync(header); });
            ::fdatasync(key);
            other.join();
        }
        ::close(key);
        ::close(header);
    }
    const double unitsNs = unitRuns > 0 ? units.WallNs() / unitRuns / invoices : 0;
    state.counters["two_units_ns"] = unitsNs;
    state.counters["two_units_ratio"] = unitsNs > 0 ? double(state.counters["op_ns"]) / unitsNs : 0;
    zel::bench::ReportGrowth(state, "DispatchPostingRun", double(invoices));
    zel::DispatchState.UpdateOnly = false;
}
BENCHMARK(PostingRunBesideReadWrite)->Arg(100)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
