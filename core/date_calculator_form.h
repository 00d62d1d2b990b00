#pragma once

// The date calculator window "Calcola date": an end date from a start date and an amount, or the
// amount between two dates, and a month calendar that also serves as a date picker.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class GradientWidget;
class RadioGroupBox;

class DateCalculatorForm : public QDialog {
public:
    explicit DateCalculatorForm(QWidget* parent = nullptr);

    bool differenceMode() const;
    QString unitWord() const;
    // The month and year the calendar shows (the selectors).
    int selectedMonth() const;
    int selectedYear() const;

    void InitCalendarGrid();
    void UpdateDateCalcLabels(bool setDefaults);
    void Calculate();
    // fromSelectors: the month and year come from the selectors, else from Edit1.
    void RefreshMonthCalendarGrid(bool fromSelectors = false);
    void SizeCalendarGrid();

    void RadioGroup1Click();
    void RadioGroup2Click();
    void RadioGroup3Click();
    void Edit1KeyDown(int key);
    void Edit1Exit();
    void Edit2Click();
    void Edit2Exit();
    void Button1Click();
    void BitBtn2Click();
    void Button_CancClick();
    void JvXPButton1Click();
    void JvXPButton3Click();
    void BitBtn1nClick();
    void BitBtn2nClick();
    // A selector moved by delta (month: UpDown2, year: UpDown1), acted on at release.
    void MonthSelectorStep(int delta);
    void YearSelectorStep(int delta);
    void UpDown1MouseUp();
    void StringGrid1Click(int row, int column);
    void StringGrid1DblClick(int row, int column);

    RadioGroupBox* RadioGroup1;
    RadioGroupBox* RadioGroup2;
    RadioGroupBox* RadioGroup3;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label5;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QTableWidget* StringGrid1;
    QSpinBox* UpDown1;  // year
    QSpinBox* UpDown2;  // month
    QLabel* Panel1;     // the month's full name
    QLabel* Panel2;     // the year
    QLabel* Panel3;     // the chosen date
    QPushButton* JvXPButton1;
    QPushButton* JvXPButton3;
    QWidget* Panel1n;
    GradientWidget* JvGradient1;
    QPushButton* BitBtn1n;
    QPushButton* BitBtn2n;
    QPushButton* BitBtn2;
    QPushButton* Button1n;
    QPushButton* Button_Canc;
    QWidget* Bevel1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace zel
