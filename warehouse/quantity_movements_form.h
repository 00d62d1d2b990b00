#pragma once

// "Visualizza i movimenti relativi alla Quantità Attuale": the changes of the articles' current
// quantity over a period, with the sums by cause, the average quantity unloaded by sales, printing,
// the saved settings and the editor of one quantity movement.

#include "warehouse/ledger_browser_dialog.h"
#include "warehouse/quantity_movements_search.h"

#include <array>

class QCheckBox;
class QLabel;

namespace zel {

class ClickLabel;

// The print-column mask of this form, kept until the program is closed.
extern QString& QuantityMovementsPrintMask;

class TFormPnMqta : public LedgerBrowserDialog {
    Q_OBJECT
public:
    explicit TFormPnMqta(QWidget* parent = nullptr);

    void PrepareQuantityViewerForm(const QString& articleCode, const QString& party, bool defaultPeriod);
    QuantitySearchOptions Options() const;
    void ExecuteQuantitySearch();
    void ShowTotals();
    void UpdateQuantityFilterControls();
    void SortQuantityGrid(int column);
    void PickQuantityFilterValue(int filterRow);
    void PrintQuantityMovements();
    void ModifyQuantityMovement();
    const QuantityTotalsTexts& TotalsTexts() const { return totalsTexts_; }

    // Handlers.
    void CheckBox_ttAcquClick();
    void CheckBox_ttVendClick();
    void CheckBox35Click();
    void Label3Click();
    void Label4Click();
    void Label34Click();

    // "Seleziona"
    ClickLabel* Label34 = nullptr;  // "Inserimento/Modifica Articolo"
    // The cause boxes by cause 0..11 (CheckBox2..7, 22, 23, 24, 32, 33, 34).
    std::array<QCheckBox*, kQuantityCauses> CauseBoxes{};
    QCheckBox* CheckBox35 = nullptr;

    // "Totali"
    std::array<QLabel*, 6> CauseQuantity{};
    std::array<QLabel*, 4> ChangeQuantity{};
    QLabel* LoadQuantity = nullptr;
    QLabel* SaleQuantity = nullptr;
    QLabel* ChangesQuantity = nullptr;
    QLabel* NetQuantity = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void FilterControlsChanged() override { UpdateQuantityFilterControls(); }
    void PickFilterValue(int filterRow) override { PickQuantityFilterValue(filterRow); }
    void SortGrid(int column) override { SortQuantityGrid(column); }
    void paintRow(int row) override;
    SettingsBoxes settingsBoxes() const override;

private:
    void buildSelectionPage();
    void buildTotalsPage();
    void buildPrintPage();
    // The cause boxes of one side, by cause.
    TypeBoxes causeGroup(const int (&causes)[4]) const;
    QStringList totalsLines(int w1, int w2) const;

    QuantityTotals totals_;
    QuantityTotalsTexts totalsTexts_;
};

}  // namespace zel
