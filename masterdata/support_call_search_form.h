#pragma once

// TFormHotRic "Ricerca Hot Line": the search of a customer's support calls, their totals, the period
// figures, the statement print and, on "Grafici", the statistics for the charts.

#include "masterdata/support_call_charts.h"
#include "masterdata/support_call_search.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

class RadioGroupBox;

// Module of the support-call search in the users' rights.
inline constexpr int kSupportCallModule = 12;
// Layout choices of the statement print kept under this slot.
inline constexpr int kSupportCallPrintSlot = 30;

// Opens the search for a customer (nothing without the reading right of module 12).
void ShowSupportCallSearch(const QString& code, const QString& name, const QString& program,
                           const QString& netAmount, const QString& grossAmount, const QString& consultant);

// The dates of the last search, kept until the program ends (invalid until then).
extern QDate& RememberedSupportCallFrom;
extern QDate& RememberedSupportCallTo;

// The entries of the type filter " Assistenza " and the filter each stands for.
QStringList SupportCallTypeFilterCaptions();
int SupportCallTypeFilterOf(int index);

class TFormHotRic : public QDialog {
    Q_OBJECT
public:
    explicit TFormHotRic(QWidget* parent = nullptr);

    // The presets of the entry routine.
    void PrepareSearch(const QString& code, const QString& name, const QString& program, double turnover,
                       const QString& consultant);

    // One text criterion: its check box, edit, the three options and the table button.
    struct TextCriterion {
        QCheckBox* box = nullptr;
        QLineEdit* edit = nullptr;
        QCheckBox* startsWith = nullptr;  // "inizia"
        QCheckBox* contains = nullptr;    // "contiene"
        QCheckBox* negate = nullptr;      // "non"
        QPushButton* table = nullptr;
    };

    SupportCallCriteria Criteria() const;

    // Handlers.
    void UpdateVisibility();
    void SearchClick();  // "Ricerca"
    // 0 the day, 1 the month, 2 the year, 3..5 one to three years back.
    void SetSupportCallPeriod(int preset);
    void YearStartClick();
    void SameDateClick();
    void PrintOptionsChange();
    void PrintClick();
    void CriterionTableClick(int index);
    void GroupClick();  // "Elabora"
    void SortClick();   // "Ordina"
    // The chart buttons: 0 bars, 1 pie, 2 line, 3 horizontal bars, 4 volume, 5 points, 6 multi-bar,
    // 7 multi-bar comparison.
    void ChartClick(int chart);
    void ChartModeChange();

    // The chart grid as groups (what the user left marked "Si" included).
    SupportCallChartGroups ChartGroups() const;
    SupportCallStatement Statement() const;

    const SupportCallSearchResult& Result() const { return result_; }
    int GroupCount() const { return groupCount_; }

    QTabWidget* MainPages = nullptr;    // "Dati", "Grafici"
    QTabWidget* Pages = nullptr;        // "Ricerca", "Totali", "Stampa"
    QWidget* SearchPage = nullptr;
    QWidget* TotalsPage = nullptr;
    QWidget* PrintPage = nullptr;
    QWidget* ChartsPage = nullptr;
    QTableWidget* StringGrid1 = nullptr;  // the result

    QCheckBox* CodeBox = nullptr;  // "Codice"
    QLineEdit* CodeEdit = nullptr;
    std::array<TextCriterion, 4> TextCriteria;  // "Programma", "Nome", "Consulente", "Note"
    RadioGroupBox* TypeGroup = nullptr;          // " Assistenza "
    QCheckBox* FromBox = nullptr;                // "da data"
    QCheckBox* ToBox = nullptr;                  // "a data"
    QDateEdit* FromDate = nullptr;
    QDateEdit* ToDate = nullptr;
    std::array<QPushButton*, 6> PeriodButtons{};  // the day, month, year and " 1 ", " 2 ", " 3 "
    QPushButton* YearStartButton = nullptr;       // "Imposta l'inizio anno"
    QPushButton* SameDateButton = nullptr;        // "Rende uguale la seconda data"
    QCheckBox* ListBox = nullptr;                 // "Visualizza in Tabella"
    QPushButton* SearchButton = nullptr;
    QLabel* ResultLabel = nullptr;
    QLabel* TurnoverLabel = nullptr;
    QPushButton* CloseButton = nullptr;

    std::vector<QLabel*> TotalsLabels;  // the totals, then the period figures

    RadioGroupBox* PrintRowsGroup = nullptr;  // " Stampare le righe ... "
    QSpinBox* LastCountSpin = nullptr;
    QSpinBox* FromRowSpin = nullptr;
    QSpinBox* RangeFirstSpin = nullptr;
    QSpinBox* RangeLastSpin = nullptr;
    QCheckBox* ReplaceNameBox = nullptr;     // "Sostituire il Nome"
    QCheckBox* CarryBalanceBox = nullptr;    // "Riporta il saldo precedente"
    QCheckBox* PrintDateTimeBox = nullptr;   // "Stampa Data e Ora"
    QPushButton* PrintButton = nullptr;

    QTableWidget* ChartGrid = nullptr;
    QComboBox* GroupingCombo = nullptr;      // "Raggruppati per:"
    RadioGroupBox* ValueGroup = nullptr;     // " Analizzare "
    QCheckBox* FourDigitYearsBox = nullptr;  // "Anno a 4 cifre"
    QCheckBox* DivideBox = nullptr;          // "Dividere i risultati per il valore"
    QLineEdit* DivisorEdit = nullptr;
    RadioGroupBox* ModeGroup = nullptr;      // " Grafico "
    QCheckBox* DifferenceBox = nullptr;      // "Diff."
    QSpinBox* MovingCountSpin = nullptr;
    QLineEdit* TitleEdit = nullptr;          // "Titolo"
    QCheckBox* CutLabelsBox = nullptr;       // "Utilizza nei grafici un numero max di caratteri"
    QSpinBox* MaxCharactersSpin = nullptr;
    QLabel* GroupCountLabel = nullptr;       // beside "Trovati:"
    QLabel* ModeLabel = nullptr;
    RadioGroupBox* OrderGroup = nullptr;     // " Ordinare per ... " (page "Vari")
    QCheckBox* AscendingBox = nullptr;       // "ordinamento crescente"
    QPushButton* GroupButton = nullptr;      // "Elabora"
    QPushButton* SortButton = nullptr;       // "Ordina"
    QPushButton* ChartsCloseButton = nullptr;
    std::array<QPushButton*, 8> ChartButtons{};

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTotals();
    void FillResultGrid();
    void FillChartGrid(const SupportCallChartGroups& groups);
    void UpdateChartColumns();

    SupportCallSearchResult result_;
    double turnover_ = 0;
    int groupCount_ = 0;
    QString printMask_;
};

}  // namespace zel
