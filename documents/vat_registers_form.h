#pragma once

// TFormRegIVA, "Registi IVA Vendite, Acquisti e/o Liquidazione IVA": the VAT registers and the
// periodic settlement of one year and period, shown in a grid and printed.

#include "documents/vat_registers.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class TFormRegIVA : public QDialog {
    Q_OBJECT
public:
    explicit TFormRegIVA(QWidget* parent = nullptr);

    // "Calcola".
    void ComputeVatRegisters();
    // "Stampa".
    void Button_StClick();
    void Button_AttDis_VendClick();
    void Button_AttDis_AcquClick();
    // The check boxes, year and period changed: visibility and, with "Crea titolo", the title.
    void CheckBoxClick();
    void SpeedButton_CreaClick();
    void Edit_MaggExit();
    void Label25Click();
    void UpdateVisibility();
    // The letters of the checked books of a list, in list order.
    static QString CheckedBookLetters(const QListWidget* list);

    // The text and background colours of a data cell.
    std::pair<QColor, QColor> StringGrid3DrawCell(int row, int column) const;
    const VatRegisters& Registers() const { return registers_; }

    QCheckBox* CheckBox_Vend = nullptr;  // "IVA Vendite"
    QCheckBox* CheckBox_Acqu = nullptr;  // "IVA Acquisti"
    QCheckBox* CheckBox_Liqu = nullptr;  // "Liquidazione IVA"
    QGroupBox* GroupBox_Vend = nullptr;
    QListWidget* CheckListBox_Vend = nullptr;
    QPushButton* Button_AttDis_Vend = nullptr;
    QGroupBox* GroupBox_Acqu = nullptr;
    QListWidget* CheckListBox_Acqu = nullptr;
    QPushButton* Button_AttDis_Acqu = nullptr;
    QLineEdit* Edit3_Titolo = nullptr;
    QLabel* Label25 = nullptr;  // "Come \"Data\" utilizzare:"
    QComboBox* ComboBox1 = nullptr;
    QSpinBox* SpinEdit3_Anno = nullptr;
    QComboBox* ComboBox_Per = nullptr;
    QLineEdit* Edit_Magg = nullptr;  // "Maggiorazione %"
    QCheckBox* CheckBox_Crea = nullptr;
    QPushButton* SpeedButton_Crea = nullptr;
    QPushButton* Button_Calc = nullptr;
    QPushButton* Button_St = nullptr;
    QPushButton* Button_Calcolatrice = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Chiudi"
    QTableWidget* StringGrid3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTitle();
    void ShowToggleCaption(QPushButton* button, bool on);
    void FitColumns();

    VatRegisters registers_;
    bool salesBooks_ = false;     // sales invoices have more than one book
    bool purchaseBooks_ = false;  // purchase invoices likewise
    bool allSales_ = false;
    bool allPurchases_ = false;
    bool gridShown_ = false;
    bool placementKept_ = false;
};

// "Registri e Liquidazione IVA" of the journal's menu.
void OpenVatRegistersForm();

}  // namespace zel
