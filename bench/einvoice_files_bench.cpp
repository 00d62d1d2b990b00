// The files of the e-invoice archive: a record with a notification table of 99 and of 998 rows (the
// most it holds) is read whenever its form or the viewer opens it, beside one read of the file with
// its values and cells decoded; a signed invoice of 2 MB is unwrapped whenever it is shown, beside
// one plain read of the same file. A new invoice file is written
// into a year folder of 3,000 and of 30,000 invoices beside the same in an empty folder.
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/einvoice_files.h"
#include "core/einvoice_record.h"
#include "core/own_file_contents.h"
#include "core/file_io.h"
#include "core/tests/cms_signing.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using zel::test::SignContent;

// The floor of reading a record: one read of the file, its lines found and the values and the
// five cells of every notification row decoded into strings of their own, the lines between
// passed over up to each row's marker, and the spare rows below numbered.
std::size_t ReadRecordFloor(const char* path, std::vector<char>& bytes)
{
    zel::bench::ReadWholeFile(path, bytes);
    zel::bench::LineCursor lines(bytes.data(), bytes.size());
    const std::string_view marker = zel::kRecordMarker;
    const auto skipToMarker = [&] {
        while (!lines.atEnd() && lines.next() != marker) {
        }
    };
    std::array<QString, 15> values;  // the version line and the 14 values
    for (QString& value : values)
        value = zel::bench::DecodeByTable(lines.next());
    skipToMarker();
    int count = 0;
    for (const char c : lines.next())
        count = count * 10 + (c - '0');
    count = std::clamp(count, 0, zel::kMaxNotificationRows);
    const int rows = std::min(count + zel::kNotificationSpareRows, zel::kMaxNotificationRows);
    std::vector<zel::SdiNotificationRow> table(static_cast<std::size_t>(rows));
    for (int i = 0; i < count; ++i) {
        for (QString& cell : table[std::size_t(i)])
            cell = zel::bench::DecodeByTable(lines.next());
        skipToMarker();
    }
    for (int i = count; i < rows; ++i)
        table[std::size_t(i)][0] = QString::number(i + 1);
    benchmark::DoNotOptimize(values.data());
    return table.size();
}

// A record of state.range(0) notification rows (up to the table's 998), as its form or the viewer
// reads it, beside its floor.
void LoadFullRecordBesideReadAndDecode(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/FT-2024-A-12-ROSSI-01012024-01234567890--.cdx");
    const int count = int(state.range(0));
    zel::IssuedEInvoiceRecord record = zel::EmptyIssuedEInvoiceRecord();
    record.Number = QStringLiteral("12/A");
    record.Date = QStringLiteral("01/01/2024");
    record.XmlFileName = QStringLiteral("IT01234567890_00012.xml");
    record.EmissionDone = record.SignatureDone = record.TransmissionDone = true;
    record.Notifications.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        record.Notifications[size_t(i)] = {QString::number(i + 1), QStringLiteral("07/03/2024"), QStringLiteral("3"),
                                           QStringLiteral("IT01234567890_%1_RC_001.xml").arg(i),
                                           QStringLiteral("consegnata al destinatario")};
    zel::SaveIssuedEInvoiceRecord(path, record);
    const QByteArray nativePath = QFile::encodeName(path);
    std::vector<char> bytes;
    std::size_t loaded = 0;
    std::size_t floorLoaded = 0;
    zel::bench::RunBesideFloor(
        state, [&] { loaded = zel::LoadIssuedEInvoiceRecord(path).Notifications.size(); },
        [&] { floorLoaded = ReadRecordFloor(nativePath.constData(), bytes); }, count);
    zel::bench::ReportGrowth(state, "LoadFullRecord", double(count));
    if (loaded != floorLoaded)
        state.SkipWithError("the record and its floor read different rows");
}
BENCHMARK(LoadFullRecordBesideReadAndDecode)->Arg(99)->Arg(998)->Unit(benchmark::kMicrosecond);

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
