#pragma once

// "Seleziona Utente": the operator of a counter mode, chosen from the active operators of its
// parameter set. Few operators show as buttons that choose at once; more show in a sorted list.

#include "documents/goods/counter_parameters.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zel {

class RadioGroupBox;

class TFormScUtente : public QDialog {
public:
    // Loads the mode's parameter set and fills the window from it.
    explicit TFormScUtente(CounterMode mode, QWidget* parent = nullptr);

    // The operator number of the selected item: the first active operator of that exact name, 0 for
    // the generic entry or no selection.
    int SelectedOperatorNumber() const;
    bool ListShown() const { return listShown_; }

    void BitBtn1Click();
    void BitBtn2Click();
    void ComboBox1Select();
    void RadioGroup1Click();

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Seleziona"
    QPushButton* BitBtn2 = nullptr;  // "Chiudi"
    bool Chosen = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool listShown_ = false;
};

// The label of the window for the mode.
QString OperatorChooserCaption(CounterMode mode);

}  // namespace zel
