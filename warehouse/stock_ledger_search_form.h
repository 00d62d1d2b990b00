#pragma once

// "Prima Nota Magazzino - Ricerca": the selection page, the result grid of the ledger search, the
// "Totali" page, printing as a text preview or through the grid print dialog, the saved settings,
// the copy of the listed articles into an article list and the correction of one entry.

#include "core/window_positions.h"
#include "warehouse/stock_ledger_search.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace zel {

class ClickLabel;
class RadioGroupBox;

// The texts of the totals lines of a printout ("Totali: " and the columns of the "Totali" page);
// nothing when none of the three parts is asked for.
QStringList LedgerTotalsPrintLines(const LedgerTotalsTexts& texts, bool quantities, bool amounts, bool profit,
                                   int w1, int w2);

// The print-column mask, kept until the program is closed.
extern QString& LedgerSearchPrintMask;

class TFormPnMric : public QDialog {
    Q_OBJECT
public:
    explicit TFormPnMric(QWidget* parent = nullptr);

    void PrepareLedgerSearchForm(const QString& articleCode, const QString& party, bool defaultPeriod);
    // The options of the controls as the search reads them.
    LedgerSearchOptions Options() const;
    void ExecuteLedgerSearch();
    void ShowTotals();
    void UpdateLedgerFilterControls();
    void UpdateGroupingControls();
    void UpdateModifyEntryButton();
    void ApplyPeriodChoice();
    void SortLedgerGrid(int column);
    void PickLedgerFilterValue(int filterRow);
    void PrintLedgerSearch();
    void SalvaIn(const QString& path);
    void CaricaDa(const QString& path);
    void CopyLedgerArticlesToFile();
    // The rows of the grid into an article list file; false when it was not written.
    bool WriteLedgerArticles(const QString& path);
    void ModifyLedgerEntry();
    // The last row before the first whose columns 0 and 1 are both blank (0 when none).
    int LastFilledRow() const;
    QString Cell(int row, int column) const;
    const LedgerSearchTotals& Totals() const { return totals_; }
    const LedgerTotalsTexts& TotalsTexts() const { return totalsTexts_; }
    bool ModifyCommandEnabled() const { return modifyEnabled_; }
    // The print mask from the column list, and the list from a mask.
    QString MaskFromColumnList() const;
    void TickColumnList(const QString& mask);

    // Handlers.
    void BitBtn2Click();  // "Ricerca"
    void BitBtn4Click();  // "Stampa"
    void Button_inzClick();
    void Button_ugClick();
    void Button_InzDocClick();
    void Label_tClick(int quarter);
    void Label7Click(int tag);
    void CheckBox_ttAcquClick();
    void CheckBox_ttVendClick();
    void Label3Click();
    void Label4Click();
    void Button_trovClick();
    void Button_succClick();
    void JvSgClick();
    void JvXPButton5Click();  // save the settings
    void JvXPButton6Click();  // load the settings
    void RichEdit1DblClick();
    void CheckBox24Click();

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
    QPushButton* Button_InzDoc = nullptr;
    ClickLabel* Label7_gg = nullptr;
    ClickLabel* Label7_mm = nullptr;
    ClickLabel* Label7_aa = nullptr;
    std::array<ClickLabel*, 4> Label_t{};
    QCheckBox* CheckBox8 = nullptr;  // "da numero"
    QSpinBox* SpinEdit2 = nullptr;
    QLabel* LabelToNumber = nullptr;  // "a num."
    QSpinBox* SpinEdit3 = nullptr;
    ClickLabel* Label3 = nullptr;  // "Carico/Acquisto"
    ClickLabel* Label4 = nullptr;  // "Scarico/Vendita"
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox22 = nullptr;
    QCheckBox* CheckBox_ttAcqu = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox23 = nullptr;
    QCheckBox* CheckBox_ttVend = nullptr;
    // The three text filters: enable, column, text, "inizia", "contiene", "non", picker.
    std::array<QCheckBox*, 3> FilterOn{};
    std::array<QComboBox*, 3> FilterColumn{};
    std::array<QLineEdit*, 3> FilterEdit{};
    std::array<QCheckBox*, 3> FilterStarts{};
    std::array<QCheckBox*, 3> FilterContains{};
    std::array<QCheckBox*, 3> FilterNot{};
    std::array<QPushButton*, 3> SpeedButton{};
    RadioGroupBox* RadioGroup1 = nullptr;
    QCheckBox* CheckBox21 = nullptr;  // "raggruppa per ..."
    QComboBox* ComboBox4 = nullptr;
    QCheckBox* CheckBox25 = nullptr;  // "Separa i movimenti"
    QCheckBox* CheckBox30 = nullptr;  // "Elenca dati raggruppati"
    QCheckBox* CheckBox_idz = nullptr;
    QCheckBox* CheckBox01_01 = nullptr;
    QCheckBox* CheckBox_Iva = nullptr;
    QCheckBox* CheckBox24 = nullptr;  // help pane switch, hidden
    QTextEdit* RichEdit1 = nullptr;
    QPushButton* BitBtn2 = nullptr;      // "Ricerca"
    QPushButton* Button_Ordina = nullptr;
    QPushButton* Button_CpSu = nullptr;
    QPushButton* Button_Mod = nullptr;   // "Modifica Reg."
    QPushButton* JvXPButton5 = nullptr;
    QPushButton* JvXPButton6 = nullptr;
    QPushButton* JvXPButton1 = nullptr;  // "Help"
    QPushButton* BitBtn1 = nullptr;      // "Chiudi"

    // "Totali"
    std::array<QLabel*, 6> TypeQuantity{};
    std::array<QLabel*, 6> TypeAmount{};
    QLabel* LoadQuantity = nullptr;
    QLabel* SaleQuantity = nullptr;
    QLabel* DifferenceQuantity = nullptr;
    QLabel* LoadAmount = nullptr;
    QLabel* SaleAmount = nullptr;
    QLabel* DifferenceAmount = nullptr;
    QLabel* ProductionLoadCaption = nullptr;
    QLabel* ProductionUnloadCaption = nullptr;
    QLabel* ProductionLoadQuantity = nullptr;
    QLabel* ProductionUnloadQuantity = nullptr;
    QLabel* ProductionLoadBracket = nullptr;
    QLabel* ProductionUnloadBracket = nullptr;
    QLabel* ProfitBracket = nullptr;
    QLabel* Label37 = nullptr;
    QLabel* Label41 = nullptr;
    QCheckBox* CheckBox29 = nullptr;
    QLabel* Label54 = nullptr;
    QLabel* Label53 = nullptr;
    QPushButton* Button_calc = nullptr;
    QPushButton* Button_trov = nullptr;
    QPushButton* Button_succ = nullptr;
    QPushButton* BitBtn3 = nullptr;

    // "Stampa"
    QListWidget* CheckListBox1 = nullptr;
    QCheckBox* CheckBox14 = nullptr;  // "Quantità"
    QCheckBox* CheckBox15 = nullptr;  // "Importi"
    QCheckBox* CheckBox16 = nullptr;  // "Utile"
    QCheckBox* CheckBox31 = nullptr;  // "Colonne: importo, costo e utile"
    QSpinBox* SpinEdit1 = nullptr;    // print font size
    QCheckBox* CheckBox20 = nullptr;  // "Stampa solo le prime"
    QSpinBox* SpinEdit4 = nullptr;
    QPushButton* BitBtn4 = nullptr;   // "Stampa"
    QPushButton* BitBtn5 = nullptr;   // "Chiudi"
    QPushButton* BitBtn6 = nullptr;   // "Help"

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSelectionPage();
    void buildTotalsPage();
    void buildPrintPage();
    void setCell(int row, int column, const QString& text);
    void writeRow(int row, const QStringList& cells);
    void paintRow(int row);
    void clearResults();
    void selectGroupedPrintColumns(int keyColumn);
    QStringList totalsLines(int w1, int w2) const;
    void tickAllTypes(bool loads);

    LedgerSearchTotals totals_;
    LedgerSpan span_;
    LedgerTotalsTexts totalsTexts_;
    bool vatIncluded_ = false;
    bool resultsPresent_ = false;
    bool totalsRowPresent_ = false;
    bool modifyEnabled_ = true;
    bool findSucceeded_ = false;
    KeptWindowPlacement placement_;
};

}  // namespace zel
