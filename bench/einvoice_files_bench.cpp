// The files of the e-invoice archive: a record with a full notification table of 998 rows is read
// whenever its form or the viewer opens it, and a signed invoice of 2 MB is unwrapped whenever it is
// shown. Each runs beside its floor: one plain read of the same file. A new invoice file is written
// into a year folder of 3,000 and of 30,000 invoices beside the same in an empty folder.
#include "bench/bench_ratio.h"
#include "core/einvoice_files.h"
#include "core/einvoice_record.h"
#include "core/own_file_contents.h"
#include "core/file_io.h"
#include "core/tests/cms_signing.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using zel::test::SignContent;

void LoadFullRecordBesideRawRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/FT-2024-A-12-ROSSI-01012024-01234567890--.cdx");
    zel::IssuedEInvoiceRecord record = zel::EmptyIssuedEInvoiceRecord();
    record.Notifications.resize(zel::kMaxNotificationRows);
    for (int i = 0; i < zel::kMaxNotificationRows; ++i)
        record.Notifications[size_t(i)] = {QString::number(i + 1), QStringLiteral("07/03/2024"), QStringLiteral("3"),
                                           QStringLiteral("IT01234567890_%1_RC_001.xml").arg(i),
                                           QStringLiteral("consegnata al destinatario")};
    zel::SaveIssuedEInvoiceRecord(path, record);
    const QByteArray nativePath = QFile::encodeName(path);
    zel::bench::RunBesideFileRead(
        state,
        [&] { benchmark::DoNotOptimize(zel::LoadIssuedEInvoiceRecord(path).Notifications.size()); },
        nativePath.constData(), zel::kMaxNotificationRows);
}
BENCHMARK(LoadFullRecordBesideRawRead)->Unit(benchmark::kMicrosecond);

void ExtractSignedInvoiceBesideRawRead(benchmark::State& state)
{
    QTemporaryDir dir;
    QByteArray invoice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica>\n";
    while (invoice.size() < 2 * 1024 * 1024)
        invoice += "<DettaglioLinee><Descrizione>Caff\xc3\xa8 tostato in grani</Descrizione></DettaglioLinee>\n";
    invoice += "</p:FatturaElettronica>\n";
    const QString source = dir.path() + QStringLiteral("/fattura.xml.p7m");
    const QString target = dir.path() + QStringLiteral("/Temp.xml");
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    file.write(SignContent(invoice));
    file.close();
    const QByteArray nativePath = QFile::encodeName(source);
    const QByteArray floorTarget = QFile::encodeName(dir.path() + QStringLiteral("/Floor.xml"));
    std::vector<char> bytes;
    // The floor reads the signed file and writes as many bytes as the invoice has.
    zel::bench::RunBesideFloor(
        state, [&] { zel::ExtractIssuedInvoiceXml(source, target); },
        [&] {
            zel::bench::ReadWholeFile(nativePath.constData(), bytes);
            const int fd = ::open(floorTarget.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                benchmark::DoNotOptimize(::write(fd, bytes.data(), size_t(invoice.size())));
                ::close(fd);
            }
        });
}
BENCHMARK(ExtractSignedInvoiceBesideRawRead)->Unit(benchmark::kMillisecond);

// A new invoice file (a name not used before, written whole through the program's replace routine)
// in a folder already holding state.range(0) invoices, beside the same in an empty folder.
void NewInvoiceFileInAFullFolderBesideAnEmptyOne(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString full = dir.path() + QStringLiteral("/Anno_2026/");
    const QString empty = dir.path() + QStringLiteral("/Vuota/");
    QDir().mkpath(full);
    QDir().mkpath(empty);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        const int fd = ::open(QFile::encodeName(full + QStringLiteral("IT01234567890_%1.xml").arg(i, 5, 36, QLatin1Char('0')))
                                  .constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    QByteArray invoice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica>\n";
    while (invoice.size() < 20 * 1024)
        invoice += "<DettaglioLinee><Descrizione>Articolo della fornitura</Descrizione></DettaglioLinee>\n";
    int next = 0;
    bool written = true;
    // The names differ from those in the folder only past their letters' case would tell.
    auto name = [](int n) { return QStringLiteral("it01234567890_N%1.xml").arg(n, 5, 10, QLatin1Char('0')); };
    zel::bench::RunBesideFloor(
        state, [&] { written = zel::ReplaceFileContents(full + name(next), invoice) && written; },
        [&] {
            written = zel::ReplaceFileContents(empty + name(next), invoice) && written;
            ++next;
        },
        1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "NewInvoiceFile", double(count));
    if (!written)
        state.SkipWithError("an invoice was not written");
}
BENCHMARK(NewInvoiceFileInAFullFolderBesideAnEmptyOne)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The plainest safe write of a new file: a temporary file written, flushed, renamed over the name,
// and the folder flushed.
void SafeWrite(const QByteArray& folder, const QByteArray& name, const QByteArray& bytes)
{
    const QByteArray temporary = folder + name + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), (folder + name).constData());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// A new invoice file in a year folder of state.range(0) invoices, each time just after another
// station added a file of its own to the folder, beside the plainest safe write of the same bytes
// into the same folder after the same.
void NewInvoiceFileAfterAnotherStationBesideSafeWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString full = dir.path() + QStringLiteral("/Anno_2026/");
    QDir().mkpath(full);
    const QByteArray folder = QFile::encodeName(full);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
        zel::bench::WriteWholeFile((folder + QStringLiteral("IT01234567890_%1.xml").arg(i, 5, 36, QLatin1Char('0')).toLatin1())
                                       .constData(),
                                   std::string());
    QByteArray invoice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica>\n";
    while (invoice.size() < 20 * 1024)
        invoice += "<DettaglioLinee><Descrizione>Articolo della fornitura</Descrizione></DettaglioLinee>\n";
    int station = 0;
    int next = 0;
    bool written = true;
    auto name = [](int n) { return QStringLiteral("IT01234567890_N%1.xml").arg(n, 5, 10, QLatin1Char('0')); };
    zel::bench::RunBesideFloorAfterSetUp(
        state,
        [&] {
            // The other station's file, made behind this program's back.
            zel::bench::WriteWholeFile((folder + QStringLiteral("IT09876543210_S%1.xml").arg(station++).toLatin1()).constData(),
                                       std::string("<x/>"));
        },
        [&] { written = zel::ReplaceOwnFileContents(full + name(next++), invoice) && written; },
        [&] { SafeWrite(folder, name(next++).toLatin1(), invoice); }, 1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "NewInvoiceFileAfterAnotherStation", double(count));
    if (!written)
        state.SkipWithError("an invoice was not written");
}
BENCHMARK(NewInvoiceFileAfterAnotherStationBesideSafeWrite)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
