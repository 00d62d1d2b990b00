// The parameter file of a document kind and series is read again every time a document is opened,
// numbered, printed or transferred. A file with every question, answer, module and e-invoice default
// in use is read beside the floor of the same bytes: the bare read(2) of the file and of the
// user's companion file beside it.
#include "bench/bench_ratio.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "core/users_rights.h"
#include "documents/document_parameters.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

struct ParameterFolder {
    QTemporaryDir dir;
    QString file;

    ParameterFolder()
    {
        zel::DataFolder = dir.path() + QLatin1Char('/');
        zel::ArchiveRootFolder = zel::DataFolder;
        zel::SysFolder = zel::DataFolder;
        zel::CurrentDocumentKind = 1;
        file = zel::DataFolder + QStringLiteral("SysFatA.dat");
        zel::ResetDocumentParameters();
        zel::DocumentParameterRecord& r = zel::DocumentParameters;
        r.PrintModuleName = {"Fattura Def", "Fattura2", "Fattura3", "Fattura4", "Fattura5", "Fattura6"};
        for (int i = 0; i < zel::kExtraDataCount; ++i) {
            r.ExtraDataQuestion[std::size_t(i)] = QStringLiteral("Domanda aggiuntiva %1").arg(i + 1);
            r.ExtraDataDefaultAnswer[std::size_t(i)] = QStringLiteral("[Condizioni di Pagamento]");
            r.ExtraDataPartyField[std::size_t(i)] = i;
        }
        for (int k = 0; k < zel::kEInvoiceDefaultCount; ++k)
            r.EInvoiceDefault[std::size_t(k)] = QStringLiteral("Valore %1").arg(k);
        r.StampDutyAmount = 2;
        r.WithholdingRate = 20;
        r.ContributionRate = 4;
        r.QuantityDiscountRate = {5, 7.5, 10, 12.25};
        zel::WriteDocumentParameterFile(file);
    }
};

void ReadDocumentParametersBesideRawRead(benchmark::State& state)
{
    ParameterFolder folder;
    const QByteArray path = QFile::encodeName(folder.file);
    const QByteArray userPath = QFile::encodeName(zel::GetUserScopedFileName(folder.file));
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ReadDocumentParameterFile(folder.file)); },
        [&] {
            zel::bench::ReadWholeFile(path.constData(), bytes);
            benchmark::DoNotOptimize(bytes.data());
            zel::bench::ReadWholeFile(userPath.constData(), bytes);
            benchmark::DoNotOptimize(bytes.data());
        });
    state.counters["bytes"] = double(QFile(folder.file).size());
}
BENCHMARK(ReadDocumentParametersBesideRawRead);

}  // namespace
