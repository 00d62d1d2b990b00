#pragma once

// The result grid of the grouping analyses and what works on it: five columns (the grouping, the
// measure, "%", "Grafico", "N."), the total row "-   Totale", sorting by a column, the exclusion of
// rows from the charts, the chart data file "DGrafico.Tmp" for the five chart kinds and the
// printing of the grid. The routines take any QTableWidget of that shape, so a window that keeps
// its groups in a list of its own fills its grid and uses them alike.

#include "analyses/analysis_table.h"

#include <QString>
#include <QTableWidget>

namespace zel {

inline constexpr int kAnalysisGridColumns = 5;
inline constexpr int kAnalysisMinimumRows = 21;
inline constexpr char kAnalysisTotalLabel[] = "-   Totale";
inline constexpr char kChartYes[] = "Si";
inline constexpr char kChartNo[] = "No";

class AnalysisResultGrid : public QTableWidget {
public:
    explicit AnalysisResultGrid(QWidget* parent = nullptr);

    // Row 0: caption, measure, "%", "Grafico", "N." (before the first run: blank and "Valore").
    void SetHeaders(const QString& caption, const QString& measure);
    // Rows 1..n from the slots, the total row n + 1, then empty rows up to max(n + 3, 21) rows; the
    // current row becomes row 1. Values with the window's format code, blank when zero.
    void Fill(const AnalysisSlot* rows, int n, const QString& caption, const QString& measure, int valueCode);
    // The same with the total row's value given (percentages are taken against it).
    void Fill(const AnalysisSlot* rows, int n, const QString& caption, const QString& measure, int valueCode,
              double total);
    void Fill(const AnalysisTable& table, const QString& caption, const QString& measure, int valueCode)
    {
        Fill(&table.slot(1), table.LastUsedSlot(), caption, measure, valueCode);
    }
    // Column widths from the client width: 0.2, 0.1, 0.08, 0.08 and the rest for column 0; or, with
    // content widths on, each column's share of the longest texts of all columns.
    void FitColumns();
    void SetContentWidths(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A double click in column 3 toggles the mark instead of opening the editor.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void FitColumnsToContent();

    bool committing_ = false;
    bool contentWidths_ = false;
};

// L: the last used row of the grid (the total row after a fill); 0 when nothing is there.
int AnalysisGridLastRow(const QTableWidget* grid);
// A double click in column 3 of a data row toggles "Si" and "No"; a blank cell stays blank.
void ToggleChartMark(QTableWidget* grid, int row, int column);

// --- Sorting --------------------------------------------------------------------------------------

// " Ordinare per ... ": "descrizione", "valore", "percentuale", "nessuno" (column "N.").
enum class AnalysisSortKey { Description = 0, Value = 1, Percent = 2, None = 3 };
int AnalysisSortColumn(AnalysisSortKey key);
// The data rows 1..L-1 exchanged whole by the key's column ("nessuno" always ascending, which
// gives back the order of the fill). Nothing without data rows or when ConfirmLongSort refuses
// from 1500 rows. False when nothing was sorted.
bool SortAnalysisGrid(QTableWidget* grid, AnalysisSortKey key, bool ascending);

// --- Exclusion ------------------------------------------------------------------------------------

// Column 3 of every data row becomes "Si" when threshold <= the cell of column 2 ("%") or 1 (the
// value), else "No"; texts that do not read count as 0 and are reported once with the context.
void ApplyExclusion(QTableWidget* grid, const QString& thresholdText, bool percent, const QString& context);

struct ExclusionCaptions {
    QString box;        // the group box
    QString nextHint;   // "anche nelle successive analisi"
    QString buttonHint; // "Escludi"
};
// The texts by the chosen button: "%" or the quoted measure name ("Importi").
ExclusionCaptions MakeExclusionCaptions(bool percent, const QString& measure);

// --- Charts ---------------------------------------------------------------------------------------

// " Grafico ": "normale", "valori medi", "cumulativo", "con media", "media ...".
enum class AnalysisChartKind { Normal = 0, RunningMean = 1, Cumulative = 2, WithMean = 3, MovingMean = 4 };
// The caption next to the counters: blank, "Grafico a valori medi", "Grafico cumulativo",
// "Grafico + media", "Grafico con media rel.".
QString AnalysisChartKindCaption(AnalysisChartKind kind);

struct AnalysisChartRequest {
    QString title;
    AnalysisChartKind kind = AnalysisChartKind::Normal;
    int movingCount = 3;  // "media ...": the last values in the mean, at most 100
    bool difference = false;  // "Diff."
    bool multiple = false;
    bool cutLabels = false;   // labels cut to maxLabelLength
    int maxLabelLength = 15;
};

// The label of a chart point: the cell text, cut when asked, trimmed, "*" when blank.
QString ChartLabelText(const QString& cell, bool cut, int maxLength);

// Rewrites the chart data file from the rows marked exactly "Si". False, and no chart, when the
// file cannot be created or no row is marked. rawPoints receives C, the points of the raw series
// written first for multiple charts of kinds 1 and 4.
bool WriteChartData(const QTableWidget* grid, const AnalysisChartRequest& request, int* rawPoints = nullptr);
// The points per series of a multiple chart: C for kinds 1 and 4, else the periods per year.
int ChartPointsPerSeries(AnalysisChartKind kind, PeriodGrouping grouping, int rawPoints);

// --- Printing -------------------------------------------------------------------------------------

// The shared print column mask of the analyses, kept for the run.
QString& AnalysisPrintColumnMask();
// The grid (copied to the preview's grid unless copy is off) to the grid print preview: title
// print-date prefix + "Analisi " + title, columns 0 to 2, rows 0 to the total row.
void PrintAnalysisGrid(QTableWidget* grid, int slot, const QString& title, const QString& note, bool copy = true);

}  // namespace zel
