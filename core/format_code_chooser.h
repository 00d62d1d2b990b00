#pragma once

// The dialog "Arrotondamento": users never type a format code, they compose it here from a few
// choices with a live example. DescribeNumberFormatType gives the words shown next to the button.

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zel {

class GradientWidget;
class RadioGroupBox;

// The code being edited: the code passed in until OK replaces it.
extern int& EditedFormatCode;

class TFormArroSc : public QDialog {
    Q_OBJECT
public:
    explicit TFormArroSc(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // "Interi"
    QWidget* TabSheet2 = nullptr;  // "Decimali"
    RadioGroupBox* RadioGroup1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    RadioGroupBox* RadioGroup4 = nullptr;
    RadioGroupBox* RadioGroup2 = nullptr;
    RadioGroupBox* RadioGroup3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QWidget* Panel1 = nullptr;
    GradientWidget* JvGradient1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

    // Sets every control from a code (the opening of the dialog).
    void InitialiseFromCode(int code);
    int GetChosenFormatCode();
    void RecomputeFormatExample();
    void UpdateVisibility();
    // Items of RadioGroup3 for the digits chosen in RadioGroup2; the first is selected.
    void FillDisplayItems();

    void FormShow();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void RadioGroup3Click();
    // leftPage: the index of the page being left.
    void PageControl1Changing(int leftPage);
    void Edit1KeyDown(int key);
    void Edit1Exit();
    void Edit2Change();
    void Edit3Click();
    void Edit2KeyDown(int key);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool initialising_ = false;
    int shownPage_ = 0;
};

// The code chosen in the dialog, or code when it is left other than by OK.
int ShowNumberFormatDialog(const QString& caption, int code);
// "Decimale/due cifre/sempre", "Intero/Unità,00", "Intero/di 50"; empty for codes the dialog
// cannot produce.
QString DescribeNumberFormatType(int code);

}  // namespace zel
