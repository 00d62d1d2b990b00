#pragma once

// The dialog "Inventario di magazzino" of the inventory computation and of the balance carry, and
// the date question "Riallinea Magazzino" of the warehouse realignment.

#include "warehouse/inventory_computation.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextBrowser;

namespace zel {

class FormInlineHelp;
class GradientWidget;
class RadioGroupBox;

class TFormPnMInv : public QDialog {
    Q_OBJECT
public:
    explicit TFormPnMInv(QWidget* parent = nullptr);

    // The mode's captions and, for a dialog to be shown, the items named after the user's fields.
    void Prepare(bool carry, bool namedItems);
    // The visibility and captions that follow the options.
    void UpdateOptionControls();
    // The options of a run as the controls stand.
    InventoryRunOptions RunOptions() const;

    bool carryMode() const { return carry_; }

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Button_logClick();
    void CheckBox_modClick();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* LabelAnno = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* LabelData = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;
    RadioGroupBox* RadioGroup2 = nullptr;
    QComboBox* ComboBox_mmAtt = nullptr;
    QComboBox* ComboBox_mmInv = nullptr;
    QCheckBox* CheckBox_mod = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox_AggAna = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox33 = nullptr;
    QCheckBox* CheckBox27 = nullptr;
    QLabel* Label50 = nullptr;
    QTextBrowser* RichEdit1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* Button_log = nullptr;

private:
    void setHelpNumbers();
    bool multipleWarehouses() const;

    bool carry_ = false;
    FormInlineHelp* inlineHelp_ = nullptr;
    GradientWidget* buttonPanel_ = nullptr;
};

class TFormRialMag : public QDialog {
    Q_OBJECT
public:
    explicit TFormRialMag(QWidget* parent = nullptr);

    void CheckBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();

    bool confirmed() const { return confirmed_; }

    QLabel* Label1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QTextBrowser* RichEdit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    bool confirmed_ = false;
};

}  // namespace zel
