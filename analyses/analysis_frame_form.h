#pragma once

// The window that the grouping analyses share: the period, the groupings, the shared options, the
// result grid with its exclusion, sorting, charts and print, the saved configurations, and the run
// "Elabora" in its fifteen steps. Each analysis derives from it and fills in its reading (step 7),
// its regrouping (step 10), its labels (step 12), its title and its own controls.

#include "analyses/analysis_grid.h"
#include "analyses/analysis_settings.h"
#include "analyses/analysis_table.h"
#include "core/window_positions.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace zel {

class GradientWidget;
class RadioGroupBox;

// One entry of the grouping list: its caption and the period grouping it is (None: by value).
struct AnalysisGroupingEntry {
    QString caption;
    PeriodGrouping period = PeriodGrouping::None;
    QString header = QString();  // the grid's column 0 header when it differs from the caption
};
// The seven period groupings, in the order of the grouping lists.
std::vector<AnalysisGroupingEntry> PeriodGroupingEntries();

// What a run hands to the window's reading.
struct AnalysisRunPeriod {
    int startDay = 1, startMonth = 1, startYear = 2000;
    int endDay = 31, endMonth = 12, endYear = 2000;
    PerYearWindow window;
    // Whether a date lies within the period and passes the per-year window.
    bool Includes(int day, int month, int year) const;
};

// The period of the last run, kept by each window for the program's run.
struct AnalysisLastPeriod {
    bool used = false;
    QDate from;
    QDate to;
};

struct AnalysisFrameOptions {
    QString formName = QStringLiteral("FormAnalisi");
    QString caption = QStringLiteral("Analisi dati");
    QString settingsId;       // the extension of the saved configurations ("~06" ...)
    int settingsEmptyLines = 90;
    int printSlot = 0;
    AnalysisLabelModeOwner labelModeOwner = AnalysisLabelModeOwner::LedgerAndDocuments;
    bool withSubtract = false;  // "Sottrai ai dati precedenti"
    // The grouping is taken from the list at every run, also when adding to the previous results.
    bool groupingEachRun = false;
    std::vector<AnalysisGroupingEntry> groupings = PeriodGroupingEntries();
};

// A push button of the analysis windows: never the dialog's default, with its hint when given.
QPushButton* MakeAnalysisButton(const QString& caption, QWidget* parent, const QString& hint = QString());

// A per-year window picker set to a day and a month as a configuration holds them, kept within the
// calendar of the picker's year.
void SetYearWindowDate(QDateEdit* picker, int day, int month);

class AnalysisFrameForm : public QDialog {
public:
    explicit AnalysisFrameForm(const AnalysisFrameOptions& options = {}, QWidget* parent = nullptr);
    ~AnalysisFrameForm() override;

    // --- The run ---------------------------------------------------------------------------------
    // "Elabora": steps 1 to 15. False when the run ended early (refused, reversed, nothing read).
    virtual bool ElaboraClick();

    // The grouping in force (kept from the last cleared run) and the selected one.
    const AnalysisGroupingEntry& grouping() const;
    int groupingIndex() const { return groupingInForce_; }
    int selectedGrouping() const;

    AnalysisTable& table() { return table_; }
    const AnalysisTable& table() const { return table_; }
    const QString& periodText() const { return periodText_; }

    // --- Hooks of each window --------------------------------------------------------------------
    // Step 7: reads the window's data over the period and tabulates it (Tabulate, TabulateKey).
    virtual void ReadAnalysisData(const AnalysisRunPeriod& period);
    // Step 6, after the table was emptied (cleared) or kept for adding to it.
    virtual void BeginRun(bool /*cleared*/) {}
    // Step 10 and step 12.
    virtual void RegroupSlots() {}
    virtual void ReplaceSlotLabels() {}
    // The measure in column 1's header and its format code.
    virtual QString MeasureName() const { return QStringLiteral("Valore"); }
    virtual int ValueFormatCode() const { return 1; }
    // The automatic title: measure + " x " + grouping + " " + period text, trimmed.
    virtual QString BuildAutoTitle() const;
    // Whether the chart labels are cut to the maximum label length under the grouping in force.
    virtual bool CutsChartLabels() const;
    // The controls of the saved configuration, in file order (the frame's own by default).
    virtual void AddSettingsControls(AnalysisSettingsControls& controls) const;
    // The note line of the print.
    virtual QString PrintNote() const { return {}; }
    // Step 13: the grid from the table under the grouping in force.
    virtual void FillResultGrid();
    // The points of a series of the multiple charts.
    virtual int MultipleChartPoints(AnalysisChartKind kind, int rawPoints) const;
    // The chart data file of a chart button (the grid's by default); false: no chart.
    virtual bool WriteWindowChartData(const AnalysisChartRequest& request, int* rawPoints);
    // The grid's column 0 header of the grouping in force.
    QString GroupingHeader() const;

    // Adds an item of the run under the grouping in force: a date under a period grouping, a key
    // under a grouping by value. Values are subtracted under "Sottrai ai dati precedenti".
    bool Tabulate(int day, int month, int year, double value);
    bool TabulateKey(const QString& key, double value);

    // --- Commands ----------------------------------------------------------------------------------
    // The chart buttons: index 0 "Grafico a barre" .. 5 "Grafico a punti", 6 and 7 the multiple ones.
    void ChartClick(int chart);
    virtual void StampaClick();
    virtual void OrdinaClick();  // SortAnalysisGridBySettings
    void EscludiClick(); // ApplyExclusion
    void MemorizzaClick();
    void CaricaClick();
    void CalcolatriceClick();
    void CreaClick();
    // Stores the shared settings (each run and at close).
    void CaptureSharedSettings();
    // The counters and the chart-kind caption; Diff. and the count spin by the chart kind.
    void ShowAnalysisSummary();
    void UpdateExclusionCaptions();

    // SalvaIn and CaricaDa on a path.
    virtual bool SalvaIn(const QString& path) const;
    virtual bool CaricaDa(const QString& path);

    // Windows whose configurations hold the per-year window as day and month of its start and end
    // keep them in hidden spin boxes: made, filled from the pickers before a save and put back into
    // the pickers after a load.
    void MakeYearWindowSpins(QSpinBox*& fromDay, QSpinBox*& toDay, QSpinBox*& fromMonth, QSpinBox*& toMonth);
    void StoreYearWindow(QSpinBox* fromDay, QSpinBox* toDay, QSpinBox* fromMonth, QSpinBox* toMonth) const;
    void RestoreYearWindow(const QSpinBox* fromDay, const QSpinBox* toDay, const QSpinBox* fromMonth,
                           const QSpinBox* toMonth);

    const AnalysisFrameOptions& options() const { return options_; }
    // A grouping whose caption follows the window's data (the parties of a document kind).
    void SetGroupingCaption(int index, const QString& caption);

    // The window's period memory for the program's run: the period of its last run, or at the first
    // opening the period given.
    void UsePeriodMemory(AnalysisLastPeriod* memory, const QDate& firstFrom, const QDate& firstTo);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetRis = nullptr;
    QWidget* TabSheetPar = nullptr;
    QWidget* TabSheetGraf = nullptr;
    AnalysisResultGrid* StringGrid1 = nullptr;
    QVBoxLayout* ParametersLayout = nullptr;  // the windows add their own boxes here

    QDateEdit* DateTimePicker1 = nullptr;  // "dal"
    QDateEdit* DateTimePicker2 = nullptr;  // "al"
    QComboBox* ComboBoxRaggr = nullptr;
    QCheckBox* CheckBoxSomma = nullptr;    // "Somma ai dati precedenti"
    QCheckBox* CheckBoxSottrai = nullptr;  // "Sottrai ai dati precedenti"
    QCheckBox* CheckBoxAnno = nullptr;     // "Analizzare, per ogni anno, il periodo dal"
    QDateEdit* DateTimePickerAnno1 = nullptr;
    QDateEdit* DateTimePickerAnno2 = nullptr;
    QCheckBox* CheckBoxAnno4 = nullptr;    // "Anno a 4 cifre"
    RadioGroupBox* RadioGroupEtichette = nullptr;  // " Utilizzare nei grafici  "
    QSpinBox* SpinEditLunghezza = nullptr;
    QCheckBox* CheckBoxDividi = nullptr;   // "Dividere gli importi per il valore"
    QLineEdit* EditDivisore = nullptr;
    QLineEdit* EditTitolo = nullptr;
    QCheckBox* CheckBoxCrea = nullptr;     // "crea "

    QGroupBox* GroupBoxEscludi = nullptr;
    QRadioButton* RadioPerc = nullptr;     // "%"
    QRadioButton* RadioImporti = nullptr;  // "Importi"
    QLineEdit* EditSoglia = nullptr;
    QCheckBox* CheckBoxEscludiSucc = nullptr;  // "anche nelle successive analisi"
    QPushButton* ButtonEscludi = nullptr;
    RadioGroupBox* RadioGroupGrafico = nullptr;  // " Grafico "
    QCheckBox* CheckBoxDiff = nullptr;     // "Diff."
    QSpinBox* SpinEditMedia = nullptr;
    RadioGroupBox* RadioGroupOrdina = nullptr;  // " Ordinare per ... "
    QCheckBox* CheckBoxCrescente = nullptr;     // "ordinamento crescente"
    QCheckBox* CheckBoxOrdinaSucc = nullptr;    // "ordinare le successive analisi"
    QPushButton* ButtonOrdina = nullptr;

    QPushButton* ButtonElabora = nullptr;
    std::vector<QPushButton*> ChartButtons;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonMemorizza = nullptr;
    QPushButton* ButtonCarica = nullptr;
    QPushButton* ButtonCalcolatrice = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QLabel* LabelStato = nullptr;
    QLabel* LabelGrafico = nullptr;
    GradientWidget* PanelBottom = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // However the window closes, it keeps its size and place.
    void done(int result) override;
    // The counters written by ShowAnalysisSummary; each window adds its own.
    virtual QString SummaryText() const;

    AnalysisChartKind chartKind() const;

private:
    AnalysisRunPeriod periodFromControls() const;

    AnalysisFrameOptions options_;
    AnalysisTable table_;
    int groupingInForce_ = 0;
    int sign_ = 1;
    bool fourDigitYears_ = true;
    AnalysisRunPeriod period_;
    QString periodText_;
    int readItems_ = 0;
    KeptWindowPlacement placement_;
    AnalysisLastPeriod* lastPeriod_ = nullptr;
};

// Shows the prepared window modally on its first tab and stores the shared settings when it closes.
void ShowAnalysisForm(AnalysisFrameForm& form);

}  // namespace zel
