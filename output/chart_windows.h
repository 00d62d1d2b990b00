#pragma once

// The chart windows: each draws the chart data file (GetChartTempFileName) that its caller wrote
// just before, as bars, pie, line, horizontal bars, area or points, or as up to ten series side by
// side; the data can be saved (".das"), reopened and, in the multi-series windows, added to.

#include "core/window_positions.h"
#include "output/chart_data.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace zel {

class ChartMarksView;

// The marks switch and mode shared by every chart window.
bool& ChartMarksVisible();
int& ChartMarksMode();

enum class ChartKind { Bar, Pie, Line, HorizontalBar, Area, Point, MultiBar, MultiLine };

class ChartWindow : public QDialog {
    Q_OBJECT
public:
    ChartWindow(ChartKind kind, const QString& formName, const QString& caption, QWidget* parent = nullptr);
    ~ChartWindow() override;

    bool multiSeries() const { return kind_ == ChartKind::MultiBar || kind_ == ChartKind::MultiLine; }
    ChartKind kind() const { return kind_; }

    // Single-series windows: the chart data file, drawn.
    void LoadChartData();
    // Multi-series windows: the chart data file as the next series (or group of series).
    void LoadNextSeries(bool firstLoad, int groupSize);
    // The marks from the shared settings, and back.
    void ApplyMarkSettings();
    void StoreMarkSettings();
    // Builds the chart from the data held.
    void Redraw();

    void StampaClick();
    void SalvaClick();
    void ApriClick();
    void ImmagineClick();
    void AggiungiClick();
    void AzzeraClick();
    void ColoriClick();
    void EtichetteClick();
    void MarkModeClick();
    void ThreeDClick();
    void LeggendaClick();

    // What is drawn, for the windows' callers and tests.
    const ChartData& data() const { return data_; }
    const std::vector<int>& pointColours() const { return colours_; }
    const MultiSeriesChart& multi() const { return multi_; }
    bool gradientBars() const { return gradient_; }
    int lineWidth() const;
    QString chartTitle() const;
    // The mark texts of the first drawn series.
    QStringList markTexts() const;
    // Saves the chart as a picture.
    bool SaveImage(const QString& path);

    ChartMarksView* ChartView = nullptr;
    QCheckBox* CheckBoxEtichette = nullptr;
    QRadioButton* RadioValore = nullptr;
    QRadioButton* RadioPerc = nullptr;
    QRadioButton* RadioTitolo = nullptr;
    QCheckBox* CheckBox3D = nullptr;
    QCheckBox* CheckBoxLeggenda = nullptr;
    QCheckBox* CheckBoxColori = nullptr;
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnSalva = nullptr;
    QPushButton* BitBtnApri = nullptr;
    QPushButton* BitBtnAggiungi = nullptr;
    QPushButton* BitBtnAzzera = nullptr;
    QPushButton* BitBtnImmagine = nullptr;
    QPushButton* BitBtnChiudi = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

private:
    int markMode() const;

    ChartKind kind_;
    ChartData data_;
    std::vector<int> colours_;
    MultiSeriesChart multi_;
    bool gradient_ = false;
    KeptWindowPlacement placement_;
};

class TFormGbar : public ChartWindow {
public:
    TFormGbar() : ChartWindow(ChartKind::Bar, QStringLiteral("FormGbar"), QStringLiteral("Grafico a barre")) {}
};
class TFormGcir : public ChartWindow {
public:
    TFormGcir() : ChartWindow(ChartKind::Pie, QStringLiteral("FormGcir"), QStringLiteral("Grafico circolare")) {}
};
class TFormGlin : public ChartWindow {
public:
    TFormGlin() : ChartWindow(ChartKind::Line, QStringLiteral("FormGlin"), QStringLiteral("Grafico Lineare")) {}
};
class TFormGorz : public ChartWindow {
public:
    TFormGorz()
        : ChartWindow(ChartKind::HorizontalBar, QStringLiteral("FormGorz"), QStringLiteral("Grafico orizzontale"))
    {
    }
};
class TFormGvol : public ChartWindow {
public:
    TFormGvol() : ChartWindow(ChartKind::Area, QStringLiteral("FormGvol"), QStringLiteral("Grafico Volumetrico")) {}
};
class TFormGpun : public ChartWindow {
public:
    TFormGpun() : ChartWindow(ChartKind::Point, QStringLiteral("FormGpun"), QStringLiteral("Grafico a Punti")) {}
};
class TFormGtot : public ChartWindow {
public:
    TFormGtot() : ChartWindow(ChartKind::MultiBar, QStringLiteral("FormGtot"), QStringLiteral("Grafico multi barre")) {}
};
class TFormGtli : public ChartWindow {
public:
    TFormGtli() : ChartWindow(ChartKind::MultiLine, QStringLiteral("FormGtli"), QStringLiteral("Grafico multi barre")) {}
};

void ShowBarChart();
void ShowPieChart();
void ShowLineChart();
void ShowHorizontalBarChart();
void ShowVolumeChart();
void ShowPointChart();
// seriesCount: the points of each series (0: the whole file is one series).
void ShowMultiBarChart(int seriesCount);
void ShowMultiBarComparisonChart(int seriesCount);

}  // namespace zel
