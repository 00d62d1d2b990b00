#pragma once

// "Aggiornamento Costo di Produzione", the dialog of "Aggiorna Costi di Produzione".

#include "warehouse/production_cost_update.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace zel {

class RadioGroupBox;

class TFormPrCost : public QDialog {
public:
    TFormPrCost();

    // The info text, the cost basis, the count, the boxes by the fields the articles have.
    void PrepareProductionCostDialog(RecArchivio* articles);
    // The cost basis shown while a cost box is ticked; "Aggiorna" enabled while any box is.
    void BoxClick();
    ProductionCostRun RunChoices() const;
    // "Aggiorna": one run, its report in the panel, then only "Chiudi" is left.
    void BitBtnAggiornaClick();
    // The info text in the document window, then reloaded.
    void InfoDoubleClick();

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBoxCosto = nullptr;
    QCheckBox* CheckBoxPeso = nullptr;
    QCheckBox* CheckBoxDbase = nullptr;
    QCheckBox* CheckBoxComposto = nullptr;
    QLabel* LabelComposto = nullptr;
    RadioGroupBox* RadioGroupCosto = nullptr;
    QLabel* LabelCount = nullptr;
    QCheckBox* CheckBoxRicerca = nullptr;
    QGroupBox* GroupBoxInfo = nullptr;
    QTextBrowser* RichEditInfo = nullptr;
    QPushButton* BitBtnAggiorna = nullptr;
    QPushButton* BitBtnChiudi = nullptr;

    // Tests replace the bill files.
    std::function<void(int internalCode)> loadBom;
    std::function<bool(int internalCode)> saveBom;

private:
    void loadInfo();

    RecArchivio* articles_ = nullptr;
};

}  // namespace zel
