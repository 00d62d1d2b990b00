#pragma once

// "Calcolo della Rotazione del Magazzino", the window of "Rotazione del Magazzino".

#include "warehouse/stock_analysis_form.h"
#include "warehouse/stock_rotation.h"

class QLineEdit;
class QTextBrowser;

namespace zel {

class TFormPnMRot : public StockAnalysisForm {
public:
    // The view buttons, "tutti" last.
    enum View { RotationQuantity, Margin, Inventory, RotationValue, Forecasts, Profitability, All };

    TFormPnMRot();

    // The remembered boxes, view and column choice, the grids built, column 3 current.
    void Prepare(RecArchivio* articles);
    void BuildGrids() override;
    StockRotationOptions RotationOptions() const;

    void BitBtnCalcolaClick();
    void ButtonRaggruppaClick();
    void ViewClick(int view);
    void BitBtnClienteClick();
    void ButtonStoricoClick();
    // The help page of the current grid column.
    void LoadColumnHelp();
    void StoreChoices() override;

    const StockRotationGrid& dataGrid() const { return grid_; }

    QCheckBox* CheckBox_Prod = nullptr;
    QCheckBox* CheckBox_RicCli = nullptr;
    QLineEdit* EditCliente = nullptr;
    QPushButton* BitBtnCliente = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QGroupBox* GroupBoxElimina = nullptr;
    QCheckBox* CheckBoxNulle = nullptr;
    QCheckBox* CheckBoxNoCarico = nullptr;
    QCheckBox* CheckBoxNoVenduto = nullptr;
    QPushButton* ButtonStorico = nullptr;
    QTextBrowser* RichEditHelp = nullptr;

protected:
    std::vector<std::vector<QString>> ShownRows() const override;
    QString DataHeading(int column) const override;
    QColor CellColour(int dataColumn, const QString& text) const override;
    int ColumnDarkening(int dataColumn) const override;
    bool NumericColumn(int dataColumn) const override;
    bool DateColumn(int dataColumn) const override { return dataColumn == rcFirstDate; }
    QString PrintTitle() const override;
    int PrintSlot() const override { return 33; }
    QString& PrintMask() override;
    QString DateLabel(bool range) const override;
    void DateOptionsChanged() override;

private:
    StockRotationGrid grid_;
    QString helpFile_;
};

}  // namespace zel
