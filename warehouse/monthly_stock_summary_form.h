#pragma once

// "Calcolo Riepilogo Mensile Magazzino", the window of "Riepilogo Mensile Magazzino".

#include "warehouse/monthly_stock_summary.h"
#include "warehouse/stock_analysis_form.h"

#include <array>

class QLineEdit;
class QRadioButton;

namespace zel {

class TFormPnMAnl : public StockAnalysisForm {
public:
    TFormPnMAnl();

    // The remembered boxes, the side and date options, the extra field, the grids built, "tutti".
    void Prepare(RecArchivio* articles);
    void BuildGrids() override;
    // The options of a computation as the controls stand.
    MonthlySummaryOptions SummaryOptions() const;

    void BitBtnCalcolaClick();
    void ButtonRaggruppaClick();
    // The side: its document types checked, the other side's unchecked, captions and hints.
    void SideClick();
    void RadioGroup1Click();
    // A period button: its columns checked.
    void PeriodClick(int item);
    // A filter's text: the filter on when it is not blank, off when it is.
    void FilterTextEdited(int filter);
    // The value picker of the side's archive on the name (0) or the city (1).
    void PickClick(int filter);

    const StockSummaryGrid& dataGrid() const { return grid_; }

    RadioGroupBox* RadioGroup1 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QGroupBox* GroupBoxSide = nullptr;
    QRadioButton* RadioButton1a = nullptr;
    QRadioButton* RadioButton2a = nullptr;
    // The movement-type boxes by type 0..7.
    std::array<QCheckBox*, 8> CheckBoxTipo{};
    // Name, city, province, zone.
    std::array<QCheckBox*, 4> CheckBoxFiltro{};
    std::array<QLineEdit*, 4> EditFiltro{};
    QPushButton* BitBtnNome = nullptr;
    QPushButton* BitBtnCitta = nullptr;
    QCheckBox* CheckBoxParziale = nullptr;
    QCheckBox* CheckBoxContenuto = nullptr;
    QCheckBox* CheckBoxLista = nullptr;
    QCheckBox* CheckBoxDiverso = nullptr;

protected:
    std::vector<std::vector<QString>> ShownRows() const override;
    QString DataHeading(int column) const override;
    QColor CellColour(int dataColumn, const QString& text) const override;
    int ColumnDarkening(int dataColumn) const override;
    bool NumericColumn(int dataColumn) const override;
    QString PrintTitle() const override;
    int PrintSlot() const override { return 49; }
    QString& PrintMask() override;
    QString DateLabel(bool range) const override;
    void DateOptionsChanged() override;

private:
    StockSummaryGrid grid_;
};

}  // namespace zel
