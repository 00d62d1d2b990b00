// The workspace start of zel10 (settings, the four archives loaded, sorted and linked, the folder
// tree) with 100,000 articles, beside the same start with empty archives and beside that empty
// start followed by a plain read of the article record file. Each start runs in a child process of
// its own, so that it finds the memory of a fresh program and not the leftovers of the previous
// start. The program's "zeSys" parameter file is missing here: the start says so, to nobody, every
// time.
#include "bench/bench_app.h"
#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "archive/workspace.h"
#include "bench/bench_ratio.h"
#include "core/global_state.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QApplication& App()
{
    return zel::bench::OffscreenApp();
}

// Nobody is there to answer: every question is cancelled, and counted.
class UnattendedHost : public zel::DialogHost {
public:
    int shown = 0;
    QString first;
    zel::DomandResult ShowDomand(const zel::DomandRequest& request) override
    {
        if (shown++ == 0)
            first = request.text;
        return {};
    }
    void Beep() override {}
};

// Reads the file whole with read(2) into memory that a load's byte store takes from the system for
// it, untouched until the read.
void ReadIntoNewMemory(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY);
    if (fd < 0)
        return;
    struct stat info {};
    const std::size_t size = ::fstat(fd, &info) == 0 ? std::size_t(info.st_size) : 0;
    // Kept, as a load keeps its store: the child ends right after.
    auto* store = new zel::ByteStore;
    char* memory = store->allocate(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, memory + done, size - done);
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    benchmark::DoNotOptimize(memory);
    ::close(fd);
}

void WriteArchive(const QString& name, zel::Tarchivio kind, int number, int records)
{
    zel::TINF_CAMPI fields{};
    const char* names[] = {"Codice", "Descrizione", "Citta"};
    const int lengths[] = {10, 200, 44};
    int start = 1;
    for (int i = 1; i <= 3; ++i) {
        fields[i].NomeCampo = QString::fromLatin1(names[i - 1]);
        fields[i].InizioCampo = start;
        fields[i].LunghCampo = lengths[i - 1];
        fields[i].CampoAttivoOk_0Ana1Ric_Def = {true, true};
        fields[i].CampoAttivoOk_0Ana1Ric_Att = {true, true};
        start += lengths[i - 1];
    }
    zel::SAVE_A1K(name, 3, 7, fields, number);
    zel::ArchiveDescriptor writer;
    zel::NewArchiveDescriptor(writer, kind, name);
    writer->TP_ARC = 7;
    zel::CreateArchiveFile(writer.get(), name, 7, false);
    for (std::int32_t i = 1; i <= records; ++i) {
        const QString text = QString::number(i).rightJustified(10) +
                             QStringLiteral("Articolo %1 perché").arg((i * 7919) % records).leftJustified(200) +
                             QStringLiteral("Città di Castello").leftJustified(44);
        std::int32_t n = i;
        zel::AppendArchiveRecord(writer.get(), text, n, false);
    }
    zel::CHIUDI_ARC_REC(writer.get());
}

// A program folder whose archive folder holds the four archives, the articles with `articles` records.
struct ProgramFolder {
    QTemporaryDir dir;
    QString base;

    explicit ProgramFolder(int articles)
    {
        base = dir.path() + QLatin1Char('/');
        QDir(base).mkpath(QStringLiteral("Dati/Sys"));
        QDir(base).mkpath(QStringLiteral("Altri/Tmp"));
        QDir(base).mkpath(QStringLiteral("Dati/Archivi"));
        QFile folders(base + QStringLiteral("Dati/3Dir_Sys.dat"));
        folders.open(QIODevice::WriteOnly);
        folders.write(".Archivi\r\n.Archivi\r\n.Archivi\\DocPdf\r\n.Archivi\\Pdf\r\n\r\n.Archivi\\Xml\r\n");
        folders.close();
        zel::DataFolder = base + QStringLiteral("Dati/");
        zel::SysFolder = zel::DataFolder + QStringLiteral("Sys/");
        zel::ArchiveRootFolder = zel::DataFolder + QStringLiteral("Archivi/");
        WriteArchive(QStringLiteral("CLIENTI"), zel::AClienti7, 1, 10);
        WriteArchive(QStringLiteral("FORNITOR"), zel::AFornitori7, 2, 10);
        WriteArchive(QStringLiteral("ARTICOLI"), zel::AArticoli78, 3, articles);
        WriteArchive(QStringLiteral("CONTATTI"), zel::APersonale78, 4, 10);
    }

    // Starts in a child process, as a program that has just started, and gives the wall and CPU times
    // of the start and the questions asked. With `readAfter`, the child then also reads that file whole into
    // memory of its own that nothing has touched yet, as the least a load of it costs, in the same time.
    struct Start {
        double wallNs = 0;
        double cpuNs = 0;
        int questions = 0;
    };
    Start StartInChild(const QString& readAfter = {}) const
    {
        int channel[2];
        if (::pipe(channel) != 0)
            return {};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            zel::ResetRegisteredState();
            auto host = std::make_unique<UnattendedHost>();
            UnattendedHost& asked = *host;
            zel::InstallDialogHost(std::move(host));
            zel::SetProgramFileFolderOverride(base);
            const zel::bench::Stopwatch watch;
            zel::StartWorkspace();
            if (!readAfter.isEmpty())
                ReadIntoNewMemory(readAfter);
            const double cpu = watch.CpuNs();
            const double result[3] = {watch.WallNs(), cpu, double(asked.shown)};
            (void)!::write(channel[1], result, sizeof result);
            ::_exit(0);
        }
        ::close(channel[1]);
        double result[3] = {0, 0, 0};
        (void)!::read(channel[0], result, sizeof result);
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return {result[0], result[1], int(result[2])};
    }
};

// Starts with the articles beside two floors: the start with empty archives, and that same start
// followed by one plain read of the article record file into fresh memory (what the data costs at
// the least: its bytes read and the pages they land in made). `ratio` is to the empty start,
// `read_ratio` to the second floor.
void StartWithArticlesBesideEmpty(benchmark::State& state)
{
    App();
    const ProgramFolder full(static_cast<int>(state.range(0)));
    const QString articleFile = zel::FindExistingPath(zel::ArchiveRecordFilePath(QStringLiteral("ARTICOLI")));
    const ProgramFolder empty(0);
    // The three starts; each round begins with the next one, so that none always finds the memory
    // just let go by another. A first round is not counted: on a virtual machine the first program
    // to touch a stretch of memory pays for the host making it, many times what the start costs.
    double ns[3] = {0, 0, 0};
    double cpuNs[3] = {0, 0, 0};
    int questions = 0;
    auto run = [&](int side) {
        return side == 0 ? full.StartInChild() : side == 1 ? empty.StartInChild() : empty.StartInChild(articleFile);
    };
    for (int side = 0; side < 3; ++side)
        run(side);
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const int side = (round + k) % 3;
            const auto start = run(side);
            ns[side] += start.wallNs;
            cpuNs[side] += start.cpuNs;
            questions += start.questions;
        }
        ++round;
    }
    const double fullNs = ns[0];
    const double emptyNs = ns[1];
    const double emptyAndReadNs = ns[2];
    const double n = double(state.iterations());
    state.counters["op_ms"] = fullNs / n / 1e6;
    state.counters["floor_ms"] = emptyNs / n / 1e6;
    state.counters["ratio"] = emptyNs > 0 ? fullNs / emptyNs : 0;
    state.counters["read_floor_ms"] = emptyAndReadNs / n / 1e6;
    state.counters["read_ratio"] = emptyAndReadNs > 0 ? fullNs / emptyAndReadNs : 0;
    state.counters["op_cpu_ms"] = cpuNs[0] / n / 1e6;
    state.counters["floor_cpu_ms"] = cpuNs[1] / n / 1e6;
    zel::bench::LastOperationNsPerIteration() = fullNs / n;
    zel::bench::LastFloorNsPerIteration() = emptyNs / n;
    zel::bench::ReportGrowth(state, "StartWithArticles", double(state.range(0)));
    state.counters["file_MB"] = double(QFileInfo(articleFile).size()) / 1e6;
    state.counters["questions"] = questions;
}
BENCHMARK(StartWithArticlesBesideEmpty)->Arg(10000)->Arg(100000)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
