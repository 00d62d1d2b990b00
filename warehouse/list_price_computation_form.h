#pragma once

// "Calcolo listino prezzi", the dialog of "Prezzo di Listino".

#include "warehouse/list_price_computation.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace zel {

class FormInlineHelp;
class RadioGroupBox;

class TFormPnMLis : public QDialog {
public:
    TFormPnMLis();

    // Top label, item names from the articles' fields ("-" for a role without one), the search box.
    void Prepare(RecArchivio* articles);
    ListPriceRun RunChoices() const;
    // Shows the edit of the chosen method only.
    void MethodClick();
    // "Calcolare": the run, its log line, then the form closes.
    void CalcolareClick();

    QLabel* LabelTop = nullptr;
    RadioGroupBox* GroupBase = nullptr;
    RadioGroupBox* GroupMethod = nullptr;
    QLineEdit* EditMarkup = nullptr;
    QLineEdit* EditDivisor = nullptr;
    QLineEdit* EditMultiplier = nullptr;
    RadioGroupBox* GroupTarget = nullptr;
    QCheckBox* CheckSearch = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QTextBrowser* HelpPanel = nullptr;
    QCheckBox* CheckHelp = nullptr;
    QPushButton* ButtonCalcolare = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonHelp = nullptr;

    ListPriceOutcome lastOutcome = ListPriceOutcome::Done;

private:
    RecArchivio* articles_ = nullptr;
    FormInlineHelp* inlineHelp_ = nullptr;
};

}  // namespace zel
