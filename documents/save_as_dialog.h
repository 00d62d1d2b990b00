#pragma once

// "Salva documento su altro tipo ..." (TFormExpDoc): the kind, year and series a document is saved
// into as a document of another kind, with the number it will get.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QSpinBox;

namespace zel {

class RadioGroupBox;

class TFormExpDoc : public QDialog {
public:
    TFormExpDoc();

    RadioGroupBox* RadioGroup_Tp12345 = nullptr;  // " Salva come ", the seven kinds in kind order
    QSpinBox* SpinEdit2 = nullptr;                // year
    RadioGroupBox* RadioGroup_boll = nullptr;     // " nel bollettario "
    QLabel* Label3 = nullptr;                     // the number it will get
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn4 = nullptr;

    bool Ready = false;
    bool Confirmed = false;
    QString HelpPage;

    void FillSaveAsForm();
    // The choice into the current context: kind, year, series and the next number.
    void UpdateSaveAsTarget();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();
};

// True when confirmed, the current context then at the chosen kind, year, series and next number;
// cancelled, the context is as it was.
bool ShowSaveAsOtherKindDialog(const QString& helpPage);

}  // namespace zel
