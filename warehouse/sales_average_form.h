#pragma once

// The dialog shared by "Media delle Vendite", "Scorta Minima" and "Quantità Iniziale".

#include "warehouse/sales_average_update.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextBrowser;

namespace zel {

class FormInlineHelp;

class TFormPnMAgg : public QDialog {
public:
    explicit TFormPnMAgg(int kind);

    // The kind's texts, today's date, the default choice, the help panel, the search box.
    void Prepare(RecArchivio* articles);
    // The visibility rules of the choices.
    void ChoiceClick();
    SalesAverageRun RunChoices() const;
    // "Aggiorna": the update, the log line of the top label, then the form closes.
    void RunSalesAverageUpdateClick();
    void BitBtnStoricoClick();

    int kind() const { return kind_; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox33 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTextBrowser* RichEdit1 = nullptr;
    QCheckBox* CheckBox27 = nullptr;
    QPushButton* BitBtnAggiorna = nullptr;
    QPushButton* BitBtnStorico = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;

    SalesAverageOutcome lastOutcome = SalesAverageOutcome::Done;

private:
    int kind_;
    RecArchivio* articles_ = nullptr;
    FormInlineHelp* inlineHelp_ = nullptr;
};

}  // namespace zel
