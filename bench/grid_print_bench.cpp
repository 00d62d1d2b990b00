// The grid export and the grid page layout on lists of 1,000 and 10,000 rows (the larger prints its
// growth), each beside its floor: the
// export beside writing the same bytes to a file, the layout and drawing of the pages beside drawing
// the same cell texts at fixed places.

#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "output/grid_export.h"
#include "output/grid_page_layout.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kColumns = 8;

// Returns rows + 1 lists: the column names at index 0, then the data, so that an index is also the
// grid's row number.
std::vector<QStringList> MakeRows(int rows)
{
    std::vector<QStringList> cells;
    cells.reserve(rows + 1);
    QStringList names;
    for (int c = 0; c < kColumns; ++c)
        names << QStringLiteral("Campo %1").arg(c);
    cells.push_back(names);
    for (int r = 1; r <= rows; ++r) {
        QStringList row;
        // Must give exactly kColumns values, because the export and the drawing read every row by
        // column number. The run of x's goes from 0 to 22 characters, so that column has cells of
        // uneven length, some of them empty.
        row << QString::number(r) << QStringLiteral("Articolo %1 cioccolato fondente").arg(r)
            << zel::bench::AmountText(r) << zel::bench::AmountText(r * 3) << QStringLiteral("PZ")
            << QStringLiteral("12/05/2024") << QString(r % 23, u'x') << QStringLiteral("nota più lunga %1").arg(r % 97);
        cells.push_back(row);
    }
    return cells;
}

void GridExportBesideRawWrite(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::vector<QStringList> cells = MakeRows(rows);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/export.txt");
    const QString rawPath = dir.path() + QStringLiteral("/raw.txt");
    zel::GridExportTable table;
    table.columnCount = kColumns;
    table.lastRow = rows;
    // Holds a reference to the rows, not a copy; they must outlive the table.
    table.cell = [&cells](int r, int c) { return cells[r][c]; };
    const std::vector<bool> checked(kColumns, true);
    zel::GridExportSettings options;
    zel::ApplyStandardExport(options);
    // One export before the timing produces the bytes that the floor writes again, so both sides
    // put the same content on disk.
    zel::WriteGridExportFile(path, table, checked, options);
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    written.close();
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::WriteGridExportFile(path, table, checked, options)); },
        [&] {
            std::FILE* file = std::fopen(QFile::encodeName(rawPath).constData(), "wb");
            std::fwrite(bytes.constData(), 1, bytes.size(), file);
            // The order counts: fflush hands the stdio buffer to the system, and only then can
            // fsync wait until those bytes are on the disk.
            std::fflush(file);
            fsync(fileno(file));
            std::fclose(file);
        },
        rows);
    zel::bench::ReportGrowth(state, "GridExport", double(rows));
}
BENCHMARK(GridExportBesideRawWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Draws on one image: the printer target with pages that start again on the same image.
class ImageCanvas : public zel::PainterGridCanvas {
public:
    using PainterGridCanvas::PainterGridCanvas;
};

void GridPagesBesideDrawingTexts(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    const int rows = static_cast<int>(state.range(0));
    // The page input is a global, so it starts from a fresh document; otherwise settings of the
    // run before, with another row count, would remain.
    zel::GridPageInput = zel::GridPageDocument();
    zel::GridPageInput.grid = MakeRows(rows);
    // Counts the data rows only; the grid itself has one list more, for the column names.
    zel::GridPageInput.rowCount = rows;
    zel::GridPageInput.columnMask = QStringLiteral("S");
    zel::GridPageInput.title = QStringLiteral("Elenco articoli");
    QImage image(942, 1332, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Draws through the same painter as the floor, so both sides pay for the same kind of image
    // and text output.
    ImageCanvas canvas(painter);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    zel::bench::RunBesideFloor(
        state,
        [&] {
            // The page number is global state too. Setting it back makes every pass begin at page
            // 1 and lay out the same pages.
            zel::GridPages.PageNumber = 1;
            benchmark::DoNotOptimize(zel::PrintGridPages(zel::GridPrintTarget::Printer, canvas));
        },
        [&] {
            // Set on every pass, because the page printing uses the same painter and can leave
            // another font in it.
            painter.setFont(font);
            const int lineHeight = painter.fontMetrics().height();
            // Includes row 0, the names. After 60 lines the drawing starts again at the top of the
            // same image, so row 61 lands on the second line. Columns are 110 apart and the eighth
            // begins at 780, inside the width of 942.
            for (int r = 0; r <= rows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    painter.drawText(QPoint(10 + c * 110, 20 + (r % 60) * lineHeight),
                                     zel::GridPageInput.grid[r][c]);
        },
        rows);
    zel::bench::ReportGrowth(state, "GridPages", double(rows));
}
BENCHMARK(GridPagesBesideDrawingTexts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
