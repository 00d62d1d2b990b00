#pragma once

// "Listini Personalizzati", the dialog of "Listino Personalizzato".

#include "warehouse/custom_price_list_rebuild.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zel {

class RadioGroupBox;

class TFormRsLiPe : public QDialog {
public:
    TFormRsLiPe();

    // The kinds and the series of the current kind, both years the current document year.
    void PrepareCustomPriceListRebuildDialog();
    // A kind chosen: its series refilled when the kind changed, then the choice applied.
    void KindClick();
    // The kind, series and parameters of the choice: the run button, the notice or the warning.
    void ApplyRebuildDocumentChoiceClick();
    CustomPriceListRebuildRun RunChoices() const;
    // "Aggiorna Listini": the rebuild, then the reset box unticked.
    void BitBtnAggiornaClick();

    RadioGroupBox* RadioGroupKind = nullptr;
    RadioGroupBox* RadioGroupSeries = nullptr;
    QSpinBox* SpinEditFrom = nullptr;
    QSpinBox* SpinEditTo = nullptr;
    QCheckBox* CheckBoxReset = nullptr;
    QLabel* LabelText = nullptr;
    QLabel* LabelNotice = nullptr;
    QLabel* LabelWarning = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtnAggiorna = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    QPushButton* BitBtnHelp = nullptr;

    // Tests replace the price-list services.
    CustomPriceListServices services = DefaultCustomPriceListServices();

private:
    int shownKind_ = 0;
};

}  // namespace zel
