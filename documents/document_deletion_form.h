#pragma once

// The dialog `TFormCancDc` that deletes, updates or checks the documents of a kind: one document, a
// range of numbers or all of a year and series.

#include "documents/document_deletion.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zel {

class RadioGroupBox;

class TFormCancDc : public QDialog {
    Q_OBJECT
public:
    // Modes: 0 delete, 1 update the header questions, 2 update (chosen), 3 check.
    TFormCancDc(int kind, int mode, QWidget* parent = nullptr);

    int kind() const { return kind_; }
    int mode() const { return mode_; }
    // The last number of the series as the last refresh found it.
    int lastNumber() const { return last_; }
    QString helpPage() const;

    // The series refresh: next free number - 1 into the number fields and the "TUTTI" caption.
    void RefreshSeries();
    // The label of the one document and the state of "Cancella".
    void RefreshDocumentLabel();
    // The range the selected button gives; false when it is empty.
    bool RunRange(int& first, int& last) const;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void Button_ContrClick();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void RadioButton1Click();
    void SpinEdit3Change();
    void SpinEdit4Change();

    QLabel* Label4 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QLabel* Label5 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label3 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    RadioGroupBox* RadioGroup2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox_Piva = nullptr;
    QCheckBox* CheckBox_Num = nullptr;
    QCheckBox* CheckBox_Data = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* Button_Contr = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn4 = nullptr;

private:
    // Year and series of the form into the current document context.
    void applyYearAndSeries();
    // "TUTTI" needs a user without the partial-access restriction on documents.
    bool allowedForRange();

    int kind_;
    int mode_;
    int last_ = 1;
    bool filling_ = false;
};

}  // namespace zel
