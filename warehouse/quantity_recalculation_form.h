#pragma once

// The dialog "Calcola quantità" of the quantity recalculation.

#include "warehouse/quantity_recalculation.h"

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
class RadioGroupBox;

class TFormPnMqIv : public QDialog {
    Q_OBJECT
public:
    explicit TFormPnMqIv(QWidget* parent = nullptr);

    // The count of the selection, the targets named after the user's fields and the remembered choices.
    void Prepare();
    // The visibility and captions that follow the options.
    void UpdateOptionControls();
    // The settings of a run as the controls stand.
    QuantityRecalculationSettings RunSettings() const;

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
    QLabel* Label3 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;
    QComboBox* ComboBox_mmAtt = nullptr;
    QComboBox* ComboBox_mmInv = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox_mod = nullptr;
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

    FormInlineHelp* inlineHelp_ = nullptr;
};

}  // namespace zel
