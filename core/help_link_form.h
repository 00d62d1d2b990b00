#pragma once

// The link chooser of the manual's editing mode: a topic's caption and its page.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace zel {

class GradientWidget;

class TFormLeggiNomeLink : public QDialog {
    Q_OBJECT
public:
    explicit TFormLeggiNomeLink(QWidget* parent = nullptr);

    void LabeledEdit1KeyPress();  // Enter in "Nome"
    void SpeedButton1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    // The file choice, given the chosen path ("" when cancelled).
    void TakeChosenFile(const QString& path);

    QLineEdit* LabeledEdit1;
    QLineEdit* LabeledEdit2;
    QPushButton* SpeedButton1;
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    bool Confirmed = false;
};

// The chooser "Leggi"; on OK the edited caption and page are handed back.
bool AskHelpLink(QString& caption, QString& page);

}  // namespace zel
