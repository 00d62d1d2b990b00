#pragma once

// "Visualizza i movimenti relativi alla Quantità Attuale": the changes of the articles' current
// quantity over a period, with the sums by cause, the average quantity unloaded by sales, printing,
// the saved settings and the editor of one quantity movement.

#include "core/window_positions.h"
#include "warehouse/quantity_movements_search.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

class ClickLabel;
class RadioGroupBox;

// The print-column mask of this form, kept until the program is closed.
extern QString& QuantityMovementsPrintMask;

class TFormPnMqta : public QDialog {
    Q_OBJECT
public:
    explicit TFormPnMqta(QWidget* parent = nullptr);

    void PrepareQuantityViewerForm(const QString& articleCode, const QString& party, bool defaultPeriod);
    QuantitySearchOptions Options() const;
    void ExecuteQuantitySearch();
    void ShowTotals();
    void UpdateQuantityFilterControls();
    void UpdateGroupingControls();
    void UpdateModifyMovementButton();
    void ApplyPeriodChoice();
    void SortQuantityGrid(int column);
    void PickQuantityFilterValue(int filterRow);
    void PrintQuantityMovements();
    void SalvaIn(const QString& path);
    void CaricaDa(const QString& path);
    void ModifyQuantityMovement();
    int LastFilledRow() const;
    QString Cell(int row, int column) const;
    const QuantityTotalsTexts& TotalsTexts() const { return totalsTexts_; }
    QString MaskFromColumnList() const;
    void TickColumnList(const QString& mask);

    // Handlers.
    void Label_tClick(int quarter);
    void Label7Click(int tag);
    void CheckBox_ttAcquClick();
    void CheckBox_ttVendClick();
    void CheckBox35Click();
    void Label3Click();
    void Label4Click();
    void Label34Click();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabTotali = nullptr;
    QWidget* TabSeleziona = nullptr;
    QWidget* TabStampa = nullptr;
    QTableWidget* JvSg = nullptr;
    QLabel* Label45 = nullptr;

    // "Seleziona"
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QComboBox* ComboBox_Per = nullptr;
    QPushButton* Button_inz = nullptr;
    QPushButton* Button_ug = nullptr;
    ClickLabel* Label7_gg = nullptr;
    ClickLabel* Label7_mm = nullptr;
    ClickLabel* Label7_aa = nullptr;
    std::array<ClickLabel*, 4> Label_t{};
    QCheckBox* CheckBox8 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QLabel* LabelToNumber = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    ClickLabel* Label3 = nullptr;   // "Carico/Acquisto"
    ClickLabel* Label4 = nullptr;   // "Scarico/Vendita"
    ClickLabel* Label34 = nullptr;  // "Inserimento/Modifica Articolo"
    // The cause boxes by cause 0..11 (CheckBox2..7, 22, 23, 24, 32, 33, 34).
    std::array<QCheckBox*, kQuantityCauses> CauseBoxes{};
    QCheckBox* CheckBox_ttAcqu = nullptr;
    QCheckBox* CheckBox_ttVend = nullptr;
    QCheckBox* CheckBox35 = nullptr;
    std::array<QCheckBox*, 3> FilterOn{};
    std::array<QComboBox*, 3> FilterColumn{};
    std::array<QLineEdit*, 3> FilterEdit{};
    std::array<QCheckBox*, 3> FilterStarts{};
    std::array<QCheckBox*, 3> FilterContains{};
    std::array<QCheckBox*, 3> FilterNot{};
    std::array<QPushButton*, 3> SpeedButton{};
    RadioGroupBox* RadioGroup1 = nullptr;
    QCheckBox* CheckBox21 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QCheckBox* CheckBox25 = nullptr;
    QCheckBox* CheckBox30 = nullptr;
    QCheckBox* CheckBox01_01 = nullptr;
    QPushButton* BitBtn2 = nullptr;      // "Ricerca"
    QPushButton* Button_Ordina = nullptr;
    QPushButton* Button_Mod = nullptr;   // "Modifica Mov."
    QPushButton* JvXPButton5 = nullptr;
    QPushButton* JvXPButton6 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // "Totali"
    std::array<QLabel*, 6> CauseQuantity{};
    std::array<QLabel*, 4> ChangeQuantity{};
    QLabel* LoadQuantity = nullptr;
    QLabel* SaleQuantity = nullptr;
    QLabel* ChangesQuantity = nullptr;
    QLabel* NetQuantity = nullptr;
    QLabel* ProductionLoadCaption = nullptr;
    QLabel* ProductionUnloadCaption = nullptr;
    QLabel* ProductionLoadQuantity = nullptr;
    QLabel* ProductionUnloadQuantity = nullptr;
    QLabel* Label37 = nullptr;
    QLabel* Label41 = nullptr;
    QCheckBox* CheckBox29 = nullptr;
    QPushButton* Button_calc = nullptr;
    QPushButton* Button_trov = nullptr;
    QPushButton* Button_succ = nullptr;
    QPushButton* BitBtn3 = nullptr;

    // "Stampa"
    QListWidget* CheckListBox1 = nullptr;
    QCheckBox* CheckBox14 = nullptr;  // "Stampare i Totali"
    QCheckBox* CheckBox16 = nullptr;  // "Stampare la Quantità Media Scaricata"
    QCheckBox* CheckBox20 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSelectionPage();
    void buildTotalsPage();
    void buildPrintPage();
    void setCell(int row, int column, const QString& text);
    void writeRow(int row, const QStringList& cells);
    void paintRow(int row);
    void clearResults();
    void fitColumns();
    QStringList totalsLines(int w1, int w2) const;

    QuantityTotals totals_;
    LedgerSpan span_;
    QuantityTotalsTexts totalsTexts_;
    bool resultsPresent_ = false;
    bool modifyEnabled_ = true;
    bool findSucceeded_ = false;
    KeptWindowPlacement placement_;
};

}  // namespace zel
