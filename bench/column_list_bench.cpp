// "Stampa su file" of the column list writes every shown cell of the grid to a delimited text file.
// 2,000 and 20,000 rows of 10 columns (the larger prints its growth) run beside the floor of the same
// output: the cells' bytes joined with tabs and line ends into one buffer and written with write(2).
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "core/file_io.h"
#include "printing/column_list.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

// One generated table is kept in two forms, both made before timing starts: string lists, which
// the program turns into text, and Latin-1 bytes, which the floor only joins. Each side writes a
// file of its own in the same temporary folder. The constant sets the headings and the ticked
// columns, while the cells are listed by hand, so a change here needs the same change in that
// list.
constexpr int kColumns = 10;

void ColumnListFileBesideRawWrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    const int rowCount = int(state.range(0));
    QTemporaryDir dir;
    zel::ColumnListRows rows;
    rows.reserve(rowCount + 1);
    QStringList headings;
    for (int c = 0; c < kColumns; ++c)
        headings << QStringLiteral("Campo %1").arg(c);
    // The headings are row 0, hence the extra place reserved and the data rows counted from 1; the
    // floor copies them too.
    rows.push_back(headings);
    for (int r = 1; r <= rowCount; ++r) {
        QStringList cells;
        // Row 1234 gets "Via Roma 34", "IT10000001234", "1.234,50" and "note 10".
        cells << QString::number(r) << QStringLiteral("Ferramenta Rossi %1 S.r.l.").arg(r)
              << QStringLiteral("Via Roma %1").arg(r % 300) << QStringLiteral("Milano") << QStringLiteral("MI")
              << QStringLiteral("20100") << QStringLiteral("IT%1").arg(10000000000LL + r)
              << QStringLiteral("1.%1,50").arg(r % 1000, 3, 10, QLatin1Char('0')) << QStringLiteral("Cliente")
              << QStringLiteral("note %1").arg(r % 17);
        rows.push_back(cells);
    }
    const std::vector<bool> checked(kColumns, true);
    zel::ColumnListFileOptions options;
    options.delimiter = 2;
    const QString path = dir.path() + QStringLiteral("/clienti.txt");
    const QByteArray floorPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.txt"));
    // Converting the cells here keeps the cost of encoding them out of the floor's time.
    std::vector<std::vector<std::string>> bytes;
    for (const QStringList& row : rows) {
        std::vector<std::string> cells;
        for (const QString& cell : row)
            cells.push_back(cell.toLatin1().toStdString());
        bytes.push_back(std::move(cells));
    }
    zel::bench::RunBesideFloor(
        state,
        [&] {
            // The file object is made anew in each run, so opening, building the text, writing and
            // closing are all timed.
            zel::TextFile file;
            file.OpenRewrite(path);
            file.Write(zel::ColumnListFileText(rows, checked, {}, options));
            benchmark::DoNotOptimize(file.Close());
        },
        [&] {
            std::string out;
            for (const auto& row : bytes) {
                for (const std::string& cell : row) {
                    out += cell;
                    // A tab follows the last cell as well, so each line carries ten.
                    out += '\t';
                }
                out += "\r\n";
            }
            const int fd = ::open(floorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            benchmark::DoNotOptimize(::write(fd, out.data(), out.size()));
            ::close(fd);
        },
        rowCount, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "ColumnListFile", double(rowCount));
}
// The fixed count stops the library from choosing its own number of iterations.
BENCHMARK(ColumnListFileBesideRawWrite)->Arg(2000)->Arg(20000)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
