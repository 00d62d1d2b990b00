/*
 * Declares a dialog whose widgets and click handlers are public, so code outside the class can
 * fill the fields before a run, read them afterwards and call the handlers directly.
 */
#pragma once

// The interest calculator "Calcolo degli interessi": simple or compound interest on an amount
// between two dates.

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class GradientWidget;

class InterestCalculatorForm : public QDialog {
public:
    explicit InterestCalculatorForm(QWidget* parent = nullptr);

    void Button36Click();
    void Edit1_CapExit();
    void Edit2_IntExit();
    void JvXPButton1Click();
    void JvXPButton2Click();
    void JvXPButton3Click();
    void BitBtn2Click();

    // The constructor creates all these widgets, and Qt's parent chain deletes them with the form,
    // so the pointers must not be used once it is gone.
    QLineEdit* Edit1_Cap;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QLabel* Label5_NumGG;
    QLabel* Label5_NumAA;
    QLineEdit* Edit2_Int;
    QCheckBox* CheckBox1;
    QPushButton* Button36;
    QLineEdit* Edit3_TotInt;
    QLineEdit* Edit4_TotCap;
    QPushButton* JvXPButton1;
    QPushButton* JvXPButton2;
    QPushButton* JvXPButton3;
    QPushButton* BitBtn2;
    QWidget* Panel1;
    GradientWidget* JvGradient1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace zel
