// A month's bank receipts go to the bank in one RiBa file: 500 and 5,000 receipts (the larger prints
// its growth) become 3,502 and 35,002 records of 120 characters, beside the floor: copying the same
// lines, already built, into one buffer with their CR LF. The ratio is per receipt.
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "docflow/riba_file.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

zel::RibaFileInput MakeInput(int receipts)
{
    zel::RibaFileInput input;
    input.bankValues = QStringList{QString(), "AB123", "03069", QString(), QString(), "03069", "12345", "000000123456",
                                   QString(), "01234567890", "DITTA ESEMPIO SRL", QString(), "1234567", "01/02/2020",
                                   "DITTA ESEMPIO SRL VIA ROMA 1 20121 MILANO MI"};
    input.creationDate = "05/03/2026";
    input.mediumName = "SUPPORTO1";
    for (int i = 0; i < receipts; ++i) {
        QStringList row(zel::kRibaDetailColumnCount);
        row[zel::kRibaPaymentDate] = QStringLiteral("%1/03/2026").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        row[zel::kRibaAmountCents] = QString::number(10000 + i * 37);
        row[zel::kRibaReferences] = QStringLiteral("Fattura N.%1 del 01/03/2026").arg(100 + i);
        row[zel::kRibaCustomerCode] = QString::number(1000 + i);
        row[zel::kRibaDebtorName] = QStringLiteral("CLIENTE NUMERO %1 COSTRUZIONI EDILI E AFFINI S.R.L.").arg(i);
        row[zel::kRibaFiscalCode] = "01234567890";
        row[zel::kRibaAddress] = "VIA GIUSEPPE GARIBALDI 12";
        row[zel::kRibaPostalCode] = "20121";
        row[zel::kRibaTown] = "MILANO MI";
        row[zel::kRibaDebtorBank] = "BANCA DI PROVA FILIALE 3";
        row[zel::kRibaAbi] = "05034";
        row[zel::kRibaCab] = "01600";
        row[zel::kRibaReceiptNumber] = QString::number(100 + i) + "2601";
        input.detailRows.push_back(row);
    }
    return input;
}

void WriteRibaFileBesideCopyingItsLines(benchmark::State& state)
{
    // A message the file's checks show is answered, not met by a program without its windows.
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int receipts = int(state.range(0));
    zel::RibaFileInput input = MakeInput(receipts);
    const QByteArray expected = zel::BuildRibaFileBytes(input);
    std::vector<std::string> lines;
    for (const QByteArray& line : expected.split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.chopped(1).toStdString());
    if (lines.size() != size_t(receipts * 7 + 2)) {
        state.SkipWithError("the sample file has the wrong number of records");
        return;
    }
    zel::bench::RunBesideFloor(
        state,
        [&] {
            QByteArray bytes = zel::BuildRibaFileBytes(input);
            benchmark::DoNotOptimize(bytes.data());
        },
        [&] {
            std::string bytes;
            bytes.reserve(size_t(expected.size()));
            for (const std::string& line : lines) {
                bytes.append(line);
                bytes.append("\r\n", 2);
            }
            benchmark::DoNotOptimize(bytes.data());
        },
        receipts);
    zel::bench::ReportGrowth(state, "WriteRibaFile", double(receipts));
    state.counters["records"] = double(lines.size());
}
BENCHMARK(WriteRibaFileBesideCopyingItsLines)->Arg(500)->Arg(5000);

}  // namespace
