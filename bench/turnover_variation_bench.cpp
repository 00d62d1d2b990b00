// The turnover variation of the documents reads, for each year of its period, every key of the
// kind's book from the last one down, each header, and each row chain when the measure needs the
// rows. Three years of invoices of 5 rows each, at 1,000 and 10,000 invoices a year, analysed by row
// quantity (`growth` over the smaller run: the cost follows the documents read), beside the floor of
// one read of each year's key, header and row file.
#include "analyses/turnover_variation_form.h"
#include "bench/bench_app.h"
#include "bench/bench_documents.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/radio_group.h"
#include "documents/document_files.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kRows = 5;
constexpr int kFirstYear = 2022;
constexpr int kLastYear = 2024;

// The key, header and row files of each year, written as the program stores them; their paths.
std::vector<std::string> WriteInvoiceYears(int documents)
{
    std::vector<std::string> paths;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        zel::CurrentDocumentYear = year;
        QByteArray keys = zel::bench::EmptyKeyRecord();
        QByteArray headers;
        QByteArray rows;
        for (int n = 1; n <= documents; ++n) {
            zel::FileRec_TestFatt2v header = zel::bench::YearDocumentHeader(n);
            header.REC.DAA = std::uint16_t(year);
            header.REC.TOT_IMPONIBILE = 100 + n % 97;
            zel::FILEKEY_TESTFATT2f key = zel::bench::YearDocumentKey(header);
            const qint64 first = qint64(n - 1) * kRows;
            key.NUMRECDETT3 = std::int32_t(first);
            keys += zel::EncodeKeyRecord(key);
            headers += zel::EncodeHeaderFileRecord(header);
            for (int i = 0; i < kRows; ++i) {
                zel::FileRec_DettFatt2v record;
                record.NumDoc = n;
                record.Stato3 = 'N';
                record.REC_F = zel::ClearDetailImage();
                record.REC_F.CODART = QStringLiteral("ART%1").arg((n * 7 + i) % 400, 5, 10, QLatin1Char('0'));
                record.REC_F.QTA1 = 1 + i;
                record.REC_F.PRZ = 2.5 + i;
                record.REC_F.IVA3 = 22;
                record.NREC_SUCC = i + 1 < kRows ? std::int32_t(first + i + 1) : zel::kNoDocumentRecord;
                rows += zel::EncodeDetailFileRecord(record);
            }
        }
        for (const auto& [extension, bytes] : {std::pair{QStringLiteral("KEY"), keys},
                                               std::pair{QStringLiteral("TST"), headers},
                                               std::pair{QStringLiteral("DTT"), rows}}) {
            const QString name = zel::BuildDocumentFileName(extension, false);
            zel::bench::WriteDocumentFile(name, bytes);
            paths.push_back(QFile::encodeName(name).toStdString());
        }
    }
    zel::CurrentDocumentYear = kLastYear;
    return paths;
}

void TurnoverVariationByRowsBesideFileReads(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int documents = int(state.range(0));
    QTemporaryDir dir;
    zel::bench::UseDocumentBook(dir, 1);
    const std::vector<std::string> paths = WriteInvoiceYears(documents);

    zel::TurnoverVariationForm form;
    form.FillKindCombo();
    form.PrepareTurnover();
    form.SpinEdit_aa1->setValue(kFirstYear);
    form.SpinEdit_aa2->setValue(kLastYear);
    form.RadioGroup2->setItemIndex(2);  // "la quantità": the rows are read
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(form.RunTurnoverVariationAnalysis()); },
        [&] {
            for (const std::string& path : paths)
                zel::bench::ReadWholeFile(path.c_str(), bytes);
        },
        double(documents) * (kLastYear - kFirstYear + 1), zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "TurnoverVariationByRows", double(documents));
}
BENCHMARK(TurnoverVariationByRowsBesideFileReads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
