#pragma once

// The dialog "Calcola quantità" of the quantity recalculation.

#include "warehouse/article_run_dialog.h"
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

class TFormPnMqIv : public ArticleRunDialog {
    Q_OBJECT
public:
    explicit TFormPnMqIv(QWidget* parent = nullptr);

    // The count of the selection, the targets named after the user's fields and the remembered choices.
    void Prepare();
    void UpdateOptionControls() override;
    // The settings of a run as the controls stand.
    QuantityRecalculationSettings RunSettings() const;

    void BitBtn1Click() override;
    void BitBtn3Click() override;
    void Button_logClick() override;
    void CheckBox_modClick() override;

    QLabel* Label3 = nullptr;  // the date's caption

private:
    void setHelpNumbers();
};

}  // namespace zel
