#pragma once

// "Prima Nota Magazzino - Ricerca": the selection page, the result grid of the ledger search, the
// "Totali" page, printing as a text preview or through the grid print dialog, the saved settings,
// the copy of the listed articles into an article list and the correction of one entry.

#include "warehouse/ledger_browser_dialog.h"
#include "warehouse/stock_ledger_search.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace zel {

// The texts of the totals lines of a printout ("Totali: " and the columns of the "Totali" page);
// nothing when none of the three parts is asked for.
QStringList LedgerTotalsPrintLines(const LedgerTotalsTexts& texts, bool quantities, bool amounts, bool profit,
                                   int w1, int w2);

// The print-column mask, kept until the program is closed.
extern QString& LedgerSearchPrintMask;

class TFormPnMric : public LedgerBrowserDialog {
    Q_OBJECT
public:
    explicit TFormPnMric(QWidget* parent = nullptr);

    void PrepareLedgerSearchForm(const QString& articleCode, const QString& party, bool defaultPeriod);
    // The options of the controls as the search reads them.
    LedgerSearchOptions Options() const;
    void ExecuteLedgerSearch();
    void ShowTotals();
    void UpdateLedgerFilterControls();
    void SortLedgerGrid(int column);
    void PickLedgerFilterValue(int filterRow);
    void PrintLedgerSearch();
    void CopyLedgerArticlesToFile();
    // The rows of the grid into an article list file; false when it was not written.
    bool WriteLedgerArticles(const QString& path);
    void ModifyLedgerEntry();
    const LedgerSearchTotals& Totals() const { return totals_; }
    const LedgerTotalsTexts& TotalsTexts() const { return totalsTexts_; }
    bool ModifyCommandEnabled() const { return modifyEnabled_; }

    // Handlers.
    void BitBtn2Click();  // "Ricerca"
    void BitBtn4Click();  // "Stampa"
    void Button_InzDocClick();
    void CheckBox_ttAcquClick();
    void CheckBox_ttVendClick();
    void Label3Click();
    void Label4Click();
    void JvSgClick();
    void JvXPButton5Click();  // save the settings
    void JvXPButton6Click();  // load the settings
    void RichEdit1DblClick();
    void CheckBox24Click();

    // "Seleziona"
    QPushButton* Button_InzDoc = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox22 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox23 = nullptr;
    QCheckBox* CheckBox_idz = nullptr;
    QCheckBox* CheckBox_Iva = nullptr;
    QCheckBox* CheckBox24 = nullptr;  // help pane switch, hidden
    QTextEdit* RichEdit1 = nullptr;
    QPushButton* Button_CpSu = nullptr;

    // "Totali"
    std::array<QLabel*, 6> TypeQuantity{};
    std::array<QLabel*, 6> TypeAmount{};
    QLabel* LoadQuantity = nullptr;
    QLabel* SaleQuantity = nullptr;
    QLabel* DifferenceQuantity = nullptr;
    QLabel* LoadAmount = nullptr;
    QLabel* SaleAmount = nullptr;
    QLabel* DifferenceAmount = nullptr;
    QLabel* ProductionLoadBracket = nullptr;
    QLabel* ProductionUnloadBracket = nullptr;
    QLabel* ProfitBracket = nullptr;
    QLabel* Label54 = nullptr;
    QLabel* Label53 = nullptr;

    // "Stampa" (CheckBox14 "Quantità", CheckBox16 "Utile")
    QCheckBox* CheckBox15 = nullptr;  // "Importi"
    QCheckBox* CheckBox31 = nullptr;  // "Colonne: importo, costo e utile"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FilterControlsChanged() override { UpdateLedgerFilterControls(); }
    void PickFilterValue(int filterRow) override { PickLedgerFilterValue(filterRow); }
    void SortGrid(int column) override { SortLedgerGrid(column); }
    void paintRow(int row) override;
    SettingsBoxes settingsBoxes() const override;

private:
    void buildSelectionPage();
    void buildTotalsPage();
    void buildPrintPage();
    TypeBoxes loadBoxes() const;
    TypeBoxes saleBoxes() const;
    void selectGroupedPrintColumns(int keyColumn);
    QStringList totalsLines(int w1, int w2) const;

    LedgerSearchTotals totals_;
    LedgerTotalsTexts totalsTexts_;
    bool vatIncluded_ = false;
    bool totalsRowPresent_ = false;
};

}  // namespace zel
