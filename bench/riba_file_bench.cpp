// A month's bank receipts go to the bank in one RiBa file: 500 and 5,000 receipts (the larger prints
// its growth) become 3,502 and 35,002 records of 120 characters, beside the floor: the same records
// built from the same cells, each field's text trimmed, placed and padded (numbers with zeros on the
// left), the dates turned into six digits, the characters into single bytes and every line ended with
// CR LF in one buffer, each numeric field checked to hold digits only and each field whether it is
// blank, as the file's checks of numeric and mandatory fields are. The ratio is per receipt.
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "docflow/riba_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The floor's record: 120 blanks, then each field written at its place.
class FloorRecord {
public:
    explicit FloorRecord(std::string& out) : out_(out) {}

    void begin(const char* type, const QString& progressive)
    {
        start_ = out_.size();
        out_.append(120, ' ');
        out_[start_ + 1] = type[0];
        out_[start_ + 2] = type[1];
        if (!progressive.isNull())
            number(4, 10, progressive);
    }
    void end() { out_.append("\r\n", 2); }

    // Trimmed, cut to the width, blanks after it (already there).
    void text(int from, int to, QStringView value)
    {
        qsizetype first = 0;
        qsizetype last = value.size();
        while (first < last && value[first].unicode() <= 32)
            ++first;
        while (last > first && value[last - 1].unicode() <= 32)
            --last;
        blanks_ += first == last ? 1 : 0;
        const qsizetype width = std::min<qsizetype>(last - first, to - from + 1);
        char* at = out_.data() + start_ + std::size_t(from - 1);
        for (qsizetype i = 0; i < width; ++i)
            at[i] = byteOf(value[first + i]);
    }
    // Zeros on the left up to the width.
    void number(int from, int to, QStringView value)
    {
        const qsizetype width = to - from + 1;
        if (!std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            ++notDigits_;
        const qsizetype zeros = std::max<qsizetype>(0, width - value.size());
        char* at = out_.data() + start_ + std::size_t(from - 1);
        std::fill(at, at + zeros, '0');
        for (qsizetype i = 0; i < width - zeros; ++i)
            at[zeros + i] = byteOf(value[i]);
    }
    // "dd/mm/yyyy" as "ddmmyy".
    void date(int from, QStringView value)
    {
        char* at = out_.data() + start_ + std::size_t(from - 1);
        const char digits[6] = {byteOf(value[0]), byteOf(value[1]), byteOf(value[3]),
                                byteOf(value[4]), byteOf(value[8]), byteOf(value[9])};
        std::copy(digits, digits + 6, at);
    }

    // What the checks met: blank fields and numbers with other characters than digits.
    int findings() const { return blanks_ + notDigits_; }

private:
    static char byteOf(QChar c) { return c.unicode() < 256 ? char(c.unicode()) : '?'; }

    std::string& out_;
    std::size_t start_ = 0;
    int blanks_ = 0;
    int notDigits_ = 0;
};

// The least that makes the file's bytes from the input: the records of the header, of every receipt
// and of the trailer built field by field.
void BuildRibaFloor(const zel::RibaFileInput& input, std::string& out)
{
    out.clear();
    const QStringList& bank = input.bankValues;
    FloorRecord r(out);
    auto header = [&](const char* type) {
        r.begin(type, QString());
        r.text(4, 8, bank[1]);
        r.number(9, 13, bank[2]);
        r.date(14, input.creationDate);
        r.text(20, 39, input.mediumName);
        r.text(40, 45, bank[3]);
    };
    header("IB");
    r.text(105, 111, bank[4]);
    r.text(114, 114, u"E");
    r.end();
    long long total = 0;
    int count = 0;
    QString progressive;
    for (const QStringList& row : input.detailRows) {
        ++count;
        progressive.setNum(count);
        total += row[zel::kRibaAmountCents].toLongLong();
        r.begin("14", progressive);
        r.date(23, row[zel::kRibaPaymentDate]);
        r.text(29, 33, u"30000");
        r.number(34, 46, row[zel::kRibaAmountCents]);
        r.text(47, 47, u"-");
        r.number(48, 52, bank[5]);
        r.number(53, 57, bank[6]);
        r.text(58, 69, bank[7]);
        r.number(70, 74, row[zel::kRibaAbi]);
        r.number(75, 79, row[zel::kRibaCab]);
        r.text(92, 96, bank[8]);
        r.text(97, 97, u"4");
        r.text(98, 113, row[zel::kRibaCustomerCode]);
        r.text(114, 114, row[zel::kRibaDebtorType]);
        r.text(120, 120, u"E");
        r.end();
        const QString& creditor = bank[14];
        r.begin("20", progressive);
        for (int part = 0; part < 4; ++part)
            r.text(11 + 24 * part, 34 + 24 * part, QStringView(creditor).mid(24 * part, 24));
        r.end();
        const QString& debtor = row[zel::kRibaDebtorName];
        r.begin("30", progressive);
        r.text(11, 40, QStringView(debtor).mid(0, 30));
        r.text(41, 70, QStringView(debtor).mid(30, 30));
        r.text(71, 86, row[zel::kRibaFiscalCode]);
        r.end();
        r.begin("40", progressive);
        r.text(11, 40, row[zel::kRibaAddress]);
        r.number(41, 45, row[zel::kRibaPostalCode]);
        r.text(46, 70, row[zel::kRibaTown]);
        r.text(71, 120, row[zel::kRibaDebtorBank]);
        r.end();
        const QString& references = row[zel::kRibaReferences];
        r.begin("50", progressive);
        r.text(11, 50, QStringView(references).mid(0, 40));
        r.text(51, 90, QStringView(references).mid(40, 40));
        r.text(101, 116, bank[9]);
        r.end();
        r.begin("51", progressive);
        r.number(11, 20, row[zel::kRibaReceiptNumber]);
        r.text(21, 40, bank[10]);
        r.text(41, 55, bank[11]);
        r.number(56, 65, bank[12]);
        r.date(66, bank[13]);
        r.end();
        r.begin("70", progressive);
        r.text(89, 100, row[15]);
        r.number(101, 101, row[16]);
        r.number(102, 102, row[17]);
        r.number(103, 103, row[18]);
        r.text(104, 120, row[19]);
        r.end();
    }
    header("EF");
    r.number(46, 52, QString::number(count));
    r.number(53, 67, QString::number(total));
    r.number(68, 82, u"0");
    r.number(83, 89, QString::number(count * 7 + 2));
    r.text(114, 114, u"E");
    r.end();
    benchmark::DoNotOptimize(r.findings());
}

void WriteRibaFileBesideBuildingItsRecords(benchmark::State& state)
{
    // A message the file's checks show is answered, not met by a program without its windows.
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int receipts = int(state.range(0));
    zel::RibaFileInput input = MakeInput(receipts);
    const QByteArray expected = zel::BuildRibaFileBytes(input);
    const std::size_t records = std::size_t(expected.count('\n'));
    if (records != size_t(receipts * 7 + 2)) {
        state.SkipWithError("the sample file has the wrong number of records");
        return;
    }
    std::string floorBytes;
    floorBytes.reserve(std::size_t(expected.size()));
    BuildRibaFloor(input, floorBytes);
    if (floorBytes != expected.toStdString()) {
        state.SkipWithError("the floor builds other bytes than the file");
        return;
    }
    zel::bench::RunBesideFloor(
        state,
        [&] {
            QByteArray bytes = zel::BuildRibaFileBytes(input);
            benchmark::DoNotOptimize(bytes.data());
        },
        [&] {
            BuildRibaFloor(input, floorBytes);
            benchmark::DoNotOptimize(floorBytes.data());
        },
        receipts);
    zel::bench::ReportGrowth(state, "WriteRibaFile", double(receipts));
    state.counters["records"] = double(records);
}
BENCHMARK(WriteRibaFileBesideBuildingItsRecords)->Arg(500)->Arg(5000);

}  // namespace
