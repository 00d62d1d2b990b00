/*
 * Draws the temporary chart data file in a dialog, as one series in a window of its own kind or as
 * several series together. A loader fills data_ or multi_ from the file, and Redraw rebuilds the
 * whole Qt chart from that data and the state of the boxes, so a handler changes state first and
 * redraws afterwards. Marks are computed in Redraw but painted by the view over the series, except
 * for the pie, whose slices carry their own labels. Saving, opening and adding copy text files
 * from or to the temporary file, because the loaders read nothing else.
 */
#include "output/chart_windows.h"

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/window_colours.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QAreaSeries>
#include <QBarSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QLocale>
#include <QValueAxis>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kMarksVisibleLine = 191;
constexpr int kMarksModeLine = 143;
// Windows colour values keep red in the lowest byte, so 255 is red 255, green 0, blue 0;
// ColourFromWindowsValue turns it into a QColor when drawing.
constexpr int kPlainColour = 255;  // pure red, as the program writes colours
constexpr int kBarTitleLimit = 100;
// The title limit multi_ gets for the multi-line kind; the constructor gives all other kinds the
// limit of 100.
constexpr int kLineTitleLimit = 10;
const QString kDataFilter = QStringLiteral("Analisi|*.das");

QPushButton* button(const QString& caption, QWidget* parent)
{
    // Buttons in a QDialog are auto-default, so Enter could click one of them; with this off,
    // Enter does not start a print or a file dialog.
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

QBrush barBrush(const QColor& colour, bool gradient)
{
    if (!gradient)
        return QBrush(colour);
    QLinearGradient g(0, 0, 1, 0);
    // In this mode the coordinates are fractions of the painted shape, so (0,0) to (1,0) spans
    // each bar from left to right; otherwise the gradient would be one unit wide.
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(1, colour);
    return QBrush(g);
}

}  // namespace

// Returns a reference into the personalisation, so ApplyMarkSettings reads through it and
// StoreMarkSettings assigns through it; neither calls for the settings to be written to disk.
bool& ChartMarksVisible()
{
    return PersonalisationFlag(kMarksVisibleLine);
}

// Holds the mode numbers ChartMarkText takes; ApplyMarkSettings treats anything other than 1 or 2
// as 0, the value.
int& ChartMarksMode()
{
    return PersonalisationInteger(kMarksModeLine);
}

// The chart with its point marks, drawn over the series: the value, the share or the label of each
// point, as the windows' marks setting asks.
class ChartMarksView : public QChartView {
public:
    // The position is in chart values, not pixels, so a mark stays on its point when the window is
    // resized. The series pointer is not owned and is valid only until the chart removes its
    // series.
    struct Mark {
        QAbstractSeries* series = nullptr;
        QPointF at;
        QString text;
    };

    // QChartView takes ownership of the chart handed to it, so nothing here deletes it.
    explicit ChartMarksView(QWidget* parent) : QChartView(new QChart, parent) { setRenderHint(QPainter::Antialiasing); }

    std::vector<Mark> marks;
    bool marksVisible = true;

protected:
    // Runs at each repaint, after the chart items, and maps every mark anew; moving or resizing
    // therefore needs no new marks, only a repaint.
    void drawForeground(QPainter* painter, const QRectF& rect) override
    {
        QChartView::drawForeground(painter, rect);
        if (!marksVisible)
            return;
        painter->save();
        painter->setPen(Qt::black);
        const QFontMetrics metrics(painter->font());
        for (const Mark& mark : marks) {
            const QPointF p = chart()->mapToPosition(mark.at, mark.series);
            // The box is centred on the point and ends 2 pixels above it. For a text 30 wide and
            // 16 high at (100, 200) the left edge is 100 - 15 - 2 = 83 and the width 34, the top
            // is 180 and the height 18, so the bottom is at 198.
            const QRectF box(p.x() - metrics.horizontalAdvance(mark.text) / 2.0 - 2, p.y() - metrics.height() - 4,
                             metrics.horizontalAdvance(mark.text) + 4, metrics.height() + 2);
            painter->fillRect(box, QColor(255, 255, 225));
            painter->drawRect(box);
            painter->drawText(box, Qt::AlignCenter, mark.text);
        }
        painter->restore();
    }
};

// The kind decides which widgets exist: the pointers of buttons and boxes that do not belong to it
// stay null, and later code tests them or multiSeries() before use. The signals are connected
// last, so the initial check marks set here start no redraw.
ChartWindow::ChartWindow(ChartKind kind, const QString& formName, const QString& caption, QWidget* parent)
    : QDialog(parent), kind_(kind), multi_(kind == ChartKind::MultiLine ? kLineTitleLimit : kBarTitleLimit)
{
    setObjectName(formName);
    setWindowTitle(caption);
    ChartView = new ChartMarksView(this);
    ChartView->chart()->legend()->setVisible(false);
    CheckBoxEtichette = new QCheckBox(QStringLiteral("Etichette"), this);
    RadioValore = new QRadioButton(QStringLiteral("valore"), this);
    RadioPerc = new QRadioButton(QStringLiteral("%"), this);
    RadioTitolo = new QRadioButton(QStringLiteral("titolo"), this);
    RadioValore->setChecked(true);
    CheckBox3D = new QCheckBox(QStringLiteral("3D"), this);
    CheckBox3D->setChecked(true);
    CheckBoxLeggenda = new QCheckBox(QStringLiteral("Leggenda"), this);
    BitBtnStampa = button(QStringLiteral("Stampa"), this);
    BitBtnImmagine = button(QStringLiteral("Immagine"), this);
    BitBtnChiudi = button(QStringLiteral("Chiudi"), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(BitBtnStampa);
    if (multiSeries()) {
        BitBtnAggiungi = button(QStringLiteral("Aggiungi"), this);
        BitBtnAzzera = button(QStringLiteral("Azzera"), this);
        bar->addWidget(BitBtnAggiungi);
        bar->addWidget(BitBtnAzzera);
    } else {
        BitBtnSalva = button(QStringLiteral("Salva"), this);
        BitBtnApri = button(QStringLiteral("Apri"), this);
        bar->addWidget(BitBtnSalva);
        bar->addWidget(BitBtnApri);
        CheckBoxColori = new QCheckBox(QStringLiteral("Colori"), this);
        CheckBoxColori->setChecked(true);
    }
    bar->addWidget(BitBtnImmagine);
    bar->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBoxEtichette, RadioValore, RadioPerc, RadioTitolo,
                                                      CheckBox3D, CheckBoxLeggenda})
        bar->addWidget(w);
    if (CheckBoxColori)
        bar->addWidget(CheckBoxColori);
    bar->addStretch(1);
    bar->addWidget(BitBtnChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ChartView, 1);
    layout->addLayout(bar);
    resize(900, 600);

    connect(BitBtnStampa, &QPushButton::clicked, this, [this] { StampaClick(); });
    connect(BitBtnImmagine, &QPushButton::clicked, this, [this] { ImmagineClick(); });
    // accept() ends in done(), which keeps the window's place before closing.
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    if (BitBtnSalva) {
        connect(BitBtnSalva, &QPushButton::clicked, this, [this] { SalvaClick(); });
        connect(BitBtnApri, &QPushButton::clicked, this, [this] { ApriClick(); });
        // Connected to clicked, not toggled, so only the user's click reads the data file again.
        connect(CheckBoxColori, &QCheckBox::clicked, this, [this] { ColoriClick(); });
    } else {
        connect(BitBtnAggiungi, &QPushButton::clicked, this, [this] { AggiungiClick(); });
        connect(BitBtnAzzera, &QPushButton::clicked, this, [this] { AzzeraClick(); });
    }
    connect(CheckBoxEtichette, &QCheckBox::toggled, this, [this] { EtichetteClick(); });
    for (QRadioButton* r : {RadioValore, RadioPerc, RadioTitolo})
        connect(r, &QRadioButton::clicked, this, [this] { MarkModeClick(); });
    connect(CheckBox3D, &QCheckBox::toggled, this, [this] { ThreeDClick(); });
    connect(CheckBoxLeggenda, &QCheckBox::toggled, this, [this] { LeggendaClick(); });
    // The marks box starts unchecked and has sent no signal yet; this call hides the three mode
    // buttons and the marks to match it.
    EtichetteClick();
}

ChartWindow::~ChartWindow() = default;

// The value button is not tested: mode 0 is what remains when neither of the other two is checked.
int ChartWindow::markMode() const
{
    return RadioPerc->isChecked() ? 1 : RadioTitolo->isChecked() ? 2 : 0;
}

// Replaces the data and picks one colour per point. Redraw indexes colours_ with the point number,
// so both lists must keep the same length.
void ChartWindow::LoadChartData()
{
    data_ = ReadChartDataFile(GetChartTempFileName());
    colours_.clear();
    // Colours are chosen here and not in Redraw, so that changing the marks or the line width
    // keeps each point's colour.
    for (std::size_t i = 0; i < data_.points.size(); ++i)
        colours_.push_back(CheckBoxColori && CheckBoxColori->isChecked() ? NextChartSeriesColor() : kPlainColour);
    // One negative value makes all the bars plain; the other single-series kinds never get the
    // gradient.
    gradient_ = kind_ == ChartKind::Bar && !data_.hasNegative();
    Redraw();
}

void ChartWindow::LoadNextSeries(bool firstLoad, int groupSize)
{
    multi_.Load(ReadChartDataFile(GetChartTempFileName()), firstLoad, groupSize);
    // In the multi-series windows this only answers gradientBars(); Redraw chooses the brush from
    // each series' own negative flag.
    gradient_ = kind_ == ChartKind::MultiBar;
    Redraw();
}

// setChecked sends toggled only on a real change, and never clicked, which the mode buttons are
// connected to. Both handlers are therefore called directly, or the window could show marks that
// do not match the buttons.
void ChartWindow::ApplyMarkSettings()
{
    CheckBoxEtichette->setChecked(ChartMarksVisible());
    const int mode = ChartMarksMode();
    (mode == 1 ? RadioPerc : mode == 2 ? RadioTitolo : RadioValore)->setChecked(true);
    EtichetteClick();
    MarkModeClick();
}

void ChartWindow::StoreMarkSettings()
{
    ChartMarksVisible() = CheckBoxEtichette->isChecked();
    ChartMarksMode() = markMode();
}

QString ChartWindow::chartTitle() const
{
    return ChartView->chart()->title();
}

int ChartWindow::lineWidth() const
{
    return CheckBox3D->isChecked() ? 1 : 3;
}

// Rebuilds everything: old series and axes go first, then either the multi-series branch or the
// single-series one fills the chart. It reads no file, so it may be called at any time, also
// before a load, when it draws empty data.
void ChartWindow::Redraw()
{
    QChart* chart = ChartView->chart();
    // The axes' figures as the program writes them: "136,5", not "136.5".
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    chart->setLocalizeNumbers(true);
    // This destroys the series the marks still point to, so the marks must be cleared below before
    // the view can paint again.
    chart->removeAllSeries();
    // Removing an axis hands it back to the caller.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    ChartView->marks.clear();
    const int mode = markMode();
    if (multiSeries()) {
        chart->setTitle(multi_.chartTitle());
        QStringList categories;
        // The category labels come from the longest series, the first one on a tie: with 3, 5 and
        // 5 points the second series gives them.
        for (const ChartSeries& s : multi_.series())
            if (s.points.size() > std::size_t(categories.size())) {
                categories.clear();
                for (const ChartPoint& p : s.points)
                    categories << p.label;
            }
        auto* axisX = new QBarCategoryAxis;
        axisX->append(categories.isEmpty() ? QStringList{QString()} : categories);
        auto* axisY = new QValueAxis;
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        // The value range starts as 0 to 1 and only widens, so zero is always shown: 0.2 and 0.5
        // give 0 to 1, while -3 and 8 give -3 to 8.
        double low = 0, high = 1;
        QBarSeries* bars = nullptr;
        for (const ChartSeries& s : multi_.series()) {
            if (s.points.empty())
                continue;
            // The total is counted per series, so a percentage mark is a share of its own series
            // and not of the whole chart.
            double total = 0;
            for (const ChartPoint& p : s.points) {
                total += p.value;
                low = std::min(low, p.value);
                high = std::max(high, p.value);
            }
            if (kind_ == ChartKind::MultiBar) {
                // All sets share one bar series, which places them side by side in each category.
                // It joins the chart before its axes are attached, since Qt attaches axes only to
                // a series already in the chart. No marks are made for these bars.
                if (!bars) {
                    bars = new QBarSeries;
                    chart->addSeries(bars);
                    bars->attachAxis(axisX);
                    bars->attachAxis(axisY);
                }
                auto* set = new QBarSet(s.title);
                for (const ChartPoint& p : s.points)
                    *set << p.value;
                bars->append(set);
                // Gradient bars unless the series has a negative value.
                set->setBrush(barBrush(set->color(), !s.negative));
            } else {
                auto* line = new QLineSeries;
                line->setName(s.title);
                // The point's index serves as its x value, because a category axis centres its
                // category number i on i.
                for (std::size_t i = 0; i < s.points.size(); ++i)
                    line->append(double(i), s.points[i].value);
                chart->addSeries(line);
                line->attachAxis(axisX);
                line->attachAxis(axisY);
                // The pen is read after addSeries, which applies the chart theme, so the line
                // keeps its theme colour and only the width changes.
                QPen pen = line->pen();
                pen.setWidth(lineWidth());
                line->setPen(pen);
                for (std::size_t i = 0; i < s.points.size(); ++i)
                    ChartView->marks.push_back({line, QPointF(double(i), s.points[i].value),
                                                ChartMarkText(mode, s.points[i], total)});
            }
        }
        axisY->setRange(low, high);
        // The marks are painted by the view and are not chart items, so a repaint is requested for
        // the case where only they changed.
        ChartView->viewport()->update();
        return;
    }

    chart->setTitle(data_.title);
    double total = 0;
    double low = 0, high = 1;
    QStringList labels;
    for (const ChartPoint& p : data_.points) {
        total += p.value;
        low = std::min(low, p.value);
        high = std::max(high, p.value);
        labels << p.label;
    }
    const auto colourOf = [this](std::size_t i) { return ColourFromWindowsValue(colours_[i]); };
    const std::size_t count = data_.points.size();
    if (kind_ == ChartKind::Pie) {
        auto* pie = new QPieSeries;
        for (std::size_t i = 0; i < count; ++i) {
            // A slice cannot have a negative size, so -10 is drawn as 0, while its label is still
            // made from the point itself.
            QPieSlice* slice = pie->append(data_.points[i].label, std::max(data_.points[i].value, 0.0));
            slice->setColor(colourOf(i));
            slice->setLabel(ChartMarkText(mode, data_.points[i], total));
            slice->setLabelVisible(CheckBoxEtichette->isChecked());
        }
        chart->addSeries(pie);
        ChartView->viewport()->update();
        return;
    }
    auto* categories = new QBarCategoryAxis;
    categories->append(labels.isEmpty() ? QStringList{QString()} : labels);
    auto* values = new QValueAxis;
    values->setRange(low, high);
    // Horizontal bars swap the axes: categories go to the left and values to the bottom, and the
    // mark positions further down are swapped in the same way.
    const bool horizontal = kind_ == ChartKind::HorizontalBar;
    chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    QAbstractSeries* series = nullptr;
    if (kind_ == ChartKind::Bar || horizontal) {
        // One set per point, each with its own value only, so that every bar takes its own colour.
        QAbstractBarSeries* bars = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                              : static_cast<QAbstractBarSeries*>(new QStackedBarSeries);
        // Values 4 and 7 give the sets (4, 0) and (0, 7). Stacked, the zeros add nothing, so each
        // bar keeps the full width of its category; ordinary side-by-side sets would leave it only
        // half.
        for (std::size_t i = 0; i < count; ++i) {
            auto* set = new QBarSet(data_.points[i].label);
            for (std::size_t j = 0; j < count; ++j)
                *set << (i == j ? data_.points[i].value : 0.0);
            set->setBrush(barBrush(colourOf(i), gradient_));
            bars->append(set);
        }
        series = bars;
    } else if (kind_ == ChartKind::Point) {
        auto* points = new QScatterSeries;
        for (std::size_t i = 0; i < count; ++i)
            points->append(double(i), data_.points[i].value);
        series = points;
    } else {
        auto* line = new QLineSeries;
        for (std::size_t i = 0; i < count; ++i)
            line->append(double(i), data_.points[i].value);
        if (kind_ == ChartKind::Area) {
            auto* area = new QAreaSeries(line);
            // Without points colours_ is empty, so its first entry may be read only when there is
            // one; the area as a whole takes the first point's colour.
            if (count > 0)
                area->setColor(colourOf(0));
            series = area;
        } else {
            QPen pen = line->pen();
            pen.setWidth(lineWidth());
            if (count > 0)
                pen.setColor(colourOf(0));
            line->setPen(pen);
            series = line;
        }
    }
    chart->addSeries(series);
    series->attachAxis(categories);
    series->attachAxis(values);
    // Only lines and scatter points are QXYSeries and can colour single points; for bars and areas
    // the cast gives null and the step is skipped.
    if (auto* xy = qobject_cast<QXYSeries*>(series))
        for (std::size_t i = 0; i < count; ++i)
            xy->setPointConfiguration(int(i), QXYSeries::PointConfiguration::Color, colourOf(i));
    for (std::size_t i = 0; i < count; ++i) {
        // The third point with value 12 is marked at (12, 2) in the horizontal chart and at (2,
        // 12) in the others.
        const QPointF at = horizontal ? QPointF(data_.points[i].value, double(i)) : QPointF(double(i), data_.points[i].value);
        ChartView->marks.push_back({series, at, ChartMarkText(mode, data_.points[i], total)});
    }
    ChartView->viewport()->update();
}

// The pie's texts are read back from its slices, since it makes no marks. In the multi-line window
// the marks of all the lines follow one another in series order.
QStringList ChartWindow::markTexts() const
{
    QStringList texts;
    if (kind_ == ChartKind::Pie) {
        const auto series = ChartView->chart()->series();
        if (!series.isEmpty())
            for (const QPieSlice* slice : static_cast<QPieSeries*>(series.front())->slices())
                texts << slice->label();
        return texts;
    }
    for (const ChartMarksView::Mark& mark : ChartView->marks)
        texts << mark.text;
    return texts;
}

// Colours are picked while loading, so the file is read again instead of just redrawing.
void ChartWindow::ColoriClick()
{
    LoadChartData();
}

// Hiding the marks needs only the flag and a repaint, but the pie's labels belong to its slices
// and have to be rebuilt.
void ChartWindow::EtichetteClick()
{
    const bool on = CheckBoxEtichette->isChecked();
    for (QRadioButton* r : {RadioValore, RadioPerc, RadioTitolo})
        r->setVisible(on);
    ChartView->marksVisible = on;
    if (kind_ == ChartKind::Pie)
        Redraw();
    ChartView->viewport()->update();
}

void ChartWindow::MarkModeClick()
{
    Redraw();
}

void ChartWindow::ThreeDClick()
{
    // Qt Charts draws flat; the box keeps its meaning for the line widths.
    if (kind_ == ChartKind::Line || kind_ == ChartKind::MultiLine)
        Redraw();
}

void ChartWindow::LeggendaClick()
{
    ChartView->chart()->legend()->setVisible(CheckBoxLeggenda->isChecked());
}

void ChartWindow::AzzeraClick()
{
    multi_.Reset();
    Redraw();
}

// The chosen file first overwrites the temporary one, which LoadNextSeries reads; group size 0
// takes the whole file as one series.
void ChartWindow::AggiungiClick()
{
    if (!PickFileWithDialog(QStringLiteral("Dati Analisi da confrontare"), QString(), QString(), false, false, QString(),
                            QString(), kDataFilter, QStringLiteral("das"), GetSysFolderResolved()))
        return;
    const QString source = ReplaceExtension(ChosenFilePath, QStringLiteral("das"));
    if (!CopyTextFileLines(source, GetChartTempFileName()))
        return;
    LoadNextSeries(false, 0);
}

// Saves a copy of the temporary file, not of data_; after an Apri that is the data just opened.
void ChartWindow::SalvaClick()
{
    if (!PickFileWithDialog(QStringLiteral("Dati Analisi Statistica"), QString(), QString(), false, true, QString(),
                            QString(), kDataFilter, QStringLiteral("das"), GetSysFolderResolved()))
        return;
    const QString target = ReplaceExtension(ChosenFilePath, QStringLiteral("das"));
    if (!ConfirmOverwriteFile(target))
        return;
    CopyTextFileLines(GetChartTempFileName(), target);
}

void ChartWindow::ApriClick()
{
    if (!PickFileWithDialog(QStringLiteral("Dati Analisi Statistica"), QString(), QString(), false, false, QString(),
                            QString(), kDataFilter, QStringLiteral("das"), GetSysFolderResolved()))
        return;
    const QString source = ReplaceExtension(ChosenFilePath, QStringLiteral("das"));
    if (!CopyTextFileLines(source, GetChartTempFileName()))
        return;
    LoadChartData();
}

// The picture is grabbed from the widget, so the painted marks are in it. The format is named
// outright and does not depend on the path's extension; false means the file could not be written.
bool ChartWindow::SaveImage(const QString& path)
{
    const QImage image = ChartView->grab().toImage();
    return image.save(path, "BMP");
}

void ChartWindow::ImmagineClick()
{
    if (!PickFileWithDialog(QStringLiteral("Immagine Analisi Statistica"), QString(), QString(), false, true, QString(),
                            QString(), QStringLiteral("Immagini|*.bmp"), QStringLiteral("bmp"), GetSysFolderResolved()))
        return;
    const QString target = ReplaceExtension(ChosenFilePath, QStringLiteral("bmp"));
    if (!ConfirmOverwriteFile(target))
        return;
    if (!SaveImage(target))
        ShowError(QStringLiteral("Immagine non salvata: ") + target);
}

void ChartWindow::StampaClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // The printer's painter already starts at the corner of the printable area, so the margins are
    // taken off the target: a rectangle of 6000 by 4000 at (100, 100) becomes one at (0, 0).
    // Leaving them in would shift the chart by the margins twice.
    ChartView->render(&painter, printer.pageLayout().paintRectPixels(printer.resolution()).translated(
                                    -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()));
    painter.end();
}

void ChartWindow::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    QDialog::showEvent(event);
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void ChartWindow::done(int code)
{
    // Saved before QDialog::done hides the window, while its geometry is still the one the user
    // sees.
    placement_.Save(this);
    QDialog::done(code);
}

namespace {

// The marks are set before the load, so the first full drawing already has the user's mode, and
// are stored back after the window closes, whichever way it was closed.
template <typename Form>
void showSingle()
{
    Form form;
    form.ApplyMarkSettings();
    form.LoadChartData();
    ShowFormModal(form);
    form.StoreMarkSettings();
}

// As with a single series, but all series are emptied first and the load is flagged as the first
// one, which sets it apart from the later additions by AggiungiClick.
template <typename Form>
void showMulti(int groupSize)
{
    Form form;
    form.AzzeraClick();
    form.ApplyMarkSettings();
    form.LoadNextSeries(true, groupSize);
    ShowFormModal(form);
    form.StoreMarkSettings();
}

}  // namespace

void ShowBarChart()
{
    showSingle<TFormGbar>();
}

void ShowPieChart()
{
    showSingle<TFormGcir>();
}

void ShowLineChart()
{
    showSingle<TFormGlin>();
}

void ShowHorizontalBarChart()
{
    showSingle<TFormGorz>();
}

void ShowVolumeChart()
{
    showSingle<TFormGvol>();
}

void ShowPointChart()
{
    showSingle<TFormGpun>();
}

void ShowMultiBarChart(int seriesCount)
{
    showMulti<TFormGtot>(seriesCount);
}

// Opens the window of kind MultiLine, so the series are drawn as lines over shared axes.
void ShowMultiBarComparisonChart(int seriesCount)
{
    showMulti<TFormGtli>(seriesCount);
}

}  // namespace zel
