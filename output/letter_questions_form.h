#pragma once

// "Richieste aggiuntive per la compilazione dei documenti": the answers to the questions of a letter.

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace zel {

class TFormWriDomande : public QDialog {
public:
    TFormWriDomande();

    QTableWidget* Griglia = nullptr;  // rows 1..20: question and answer (row 0 the captions)
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonSvuota = nullptr;
    QPushButton* ButtonDati = nullptr;
    QPushButton* ButtonChiudi = nullptr;  // hidden: closes without confirming

    // The questions and answers of the letter into the grid, and the height for them.
    void LoadQuestions();
    // The answer cells into the letter's answers.
    void StoreAnswers() const;
    void SvuotaClick();
    void DatiClick();
    // Last row whose question is not blank, 1 when none.
    int LastQuestionRow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();
};

}  // namespace zel
