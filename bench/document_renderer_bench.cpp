// The document renderer on documents of 100 and 1,000 rows (about 3 and 25 pages; the larger prints its
// growth), beside its floor: drawing the same row texts with the same font straight onto the same page
// image.

#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "documents/document_records.h"
#include "printing/document_renderer.h"
#include "documents/layout_model.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

// Position and width are in the sheet's own units, the same as SheetWidth and SheetHeight; the
// size is 9 for each field.
zel::RecParDoc2 Field(double x, double y, double width)
{
    zel::RecParDoc2 f;
    f.x1 = x;
    f.y1 = y;
    f.Lung1 = width;
    f.Size1 = 9;
    return f;
}

// Fills the global layout, header and row list that the renderer and the floor work from, so it
// has to run before either is timed.
void PrepareDocument(int rows)
{
    zel::ResetLayoutModel();
    zel::DocumentLayout& m = zel::LayoutModel;
    m.SheetWidth = 210;
    m.SheetHeight = 297;
    // From 80 to 260 at a pitch of 4 there is room for 180 / 4 = 45 rows, the count at which the
    // floor starts again from the top.
    m.DetailStartY = 80;
    m.DetailEndY = 260;
    m.RowPitch = 4;
    m.SplitLongDescriptions = false;
    m.HeaderFields[0] = Field(110, 30, 80);
    m.HeaderFields[13] = Field(10, 265, 60);
    m.RowFields[0] = Field(10, 0, 25);
    m.RowFields[1] = Field(40, 0, 110);
    m.RowFields[3] = Field(155, 0, 10);
    zel::CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi Forniture srl");
    // The row list is global and outlives a run; without this, the rows of an earlier run would
    // stay in front of the new ones.
    zel::FreeDetailRows();
    for (int i = 1; i <= rows; ++i) {
        zel::ARTC row;
        row.REC.CODART = QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0'));
        row.REC.DSCR = QStringLiteral("Articolo %1 cioccolato fondente in tavolette").arg(i);
        row.REC.UM3 = QStringLiteral("PZ");
        zel::AppendDetailRow(row);
    }
}

void RenderPagesBesideDrawingTexts(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    const int rows = int(state.range(0));
    PrepareDocument(rows);
    // 992 pixels over a width of 210 give about 4.72 pixels per unit, and 1403 over 297 the same.
    QImage image(992, 1403, QImage::Format_RGB32);
    image.fill(Qt::white);
    zel::ImageRenderSurface surface(&image, image.size());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    zel::bench::RunBesideFloor(
        state,
        [&] { benchmark::DoNotOptimize(zel::RenderDocumentPagesOn(surface, zel::RenderTarget::Printer)); },
        [&] {
            QPainter painter(&image);
            painter.setFont(font);
            const int ascent = painter.fontMetrics().ascent();
            int i = 0;
            for (const zel::ARTC* row = zel::CurrentDocumentRows.head(); row; row = row->Pasucc, ++i) {
                // The layout's figures in pixels: start 80 is about 380, pitch 4 about 19, and the
                // x of 10, 40 and 155 become 47, 189 and 732, so a change to the layout must be
                // repeated here. Row 45 lands on row 0 again, over the same image. The ascent is
                // added because drawText takes the baseline, not the top.
                const int y = 380 + (i % 45) * 19 + ascent;
                painter.drawText(QPoint(47, y), row->REC.CODART);
                painter.drawText(QPoint(189, y), row->REC.DSCR);
                painter.drawText(QPoint(732, y), row->REC.UM3);
            }
        },
        rows);
    zel::bench::ReportGrowth(state, "RenderPages", double(rows));
}
BENCHMARK(RenderPagesBesideDrawingTexts)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
