#pragma once

// The dialog "Inventario di magazzino" of the inventory computation and of the balance carry, and
// the date question "Riallinea Magazzino" of the warehouse realignment.

#include "warehouse/article_run_dialog.h"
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

class RadioGroupBox;

class TFormPnMInv : public ArticleRunDialog {
    Q_OBJECT
public:
    explicit TFormPnMInv(QWidget* parent = nullptr);

    // The mode's captions and, for a dialog to be shown, the items named after the user's fields.
    void Prepare(bool carry, bool namedItems);
    void UpdateOptionControls() override;
    // The options of a run as the controls stand.
    InventoryRunOptions RunOptions() const;

    bool carryMode() const { return carry_; }

    void BitBtn1Click() override;
    void BitBtn3Click() override;
    void Button_logClick() override;
    void CheckBox_modClick() override;

    QLabel* LabelData = nullptr;
    RadioGroupBox* RadioGroup2 = nullptr;
    QCheckBox* CheckBox_AggAna = nullptr;
    QCheckBox* CheckBox6 = nullptr;

private:
    void setHelpNumbers();

    bool carry_ = false;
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
