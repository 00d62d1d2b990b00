#pragma once

// The formula calculator "Calcolatrice" with its paper roll RotoloCalcolatrice.txt in the
// temporary folder. Opened from numeric fields, it can send its result back ("Riporta").

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zel {

// The start values, which the state reset and the parameter tables take too.
struct CalculatorSettings {
    bool CalculatorScientificKeys = true;
    int CalculatorDecimalsChoice = 2;
};

// Personalisation settings: the scientific keys and the decimals item (0 = box off).
extern bool& CalculatorScientificKeys;
extern int& CalculatorDecimalsChoice;

QString CalculatorRollFileName();

class CalculatorForm : public QDialog {
public:
    explicit CalculatorForm(QWidget* parent = nullptr);

    void evaluate();
    QString formatResult(double value) const;
    void calculateClick();
    void keyClick(const QString& keyText);
    void functionKeyClick(const QString& name);
    void putFunctionClick();
    void putValueIntoExpression(const QString& value);
    void resultIntoExpressionClick();
    void memoryPlusClick();
    void memoryMinusClick();
    void memoryClearClick();
    void memoryRecallClick();
    void clearExpressionClick();
    void returnClick();
    void clearRollClick();
    void decimalsChanged();
    void scientificChanged();
    void copyResultClick();
    void dateCalculatorClick();
    void interestCalculatorClick();

    QComboBox* expression() const { return expression_; }
    QLineEdit* result() const { return result_; }
    QCheckBox* decimalsBox() const { return decimals_; }
    QComboBox* decimalsList() const { return decimalsList_; }
    QCheckBox* scientificBox() const { return scientific_; }
    QPlainTextEdit* roll() const { return roll_; }
    QLabel* clearRollLabel() const { return clearRoll_; }
    QPushButton* returnButton() const { return return_; }
    QPushButton* memoryClearButton() const { return memoryClear_; }
    QPushButton* memoryRecallButton() const { return memoryRecall_; }
    QComboBox* functionList() const { return functions_; }

    double lastResult = 0;
    double memory = 0;
    int errorCode = 0;
    bool returned = false;
    bool calculated = false;
    bool rollEdited = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateMemoryButtons();
    QComboBox* expression_;
    QLineEdit* result_;
    QCheckBox* decimals_;
    QComboBox* decimalsList_;
    QCheckBox* scientific_;
    QPlainTextEdit* roll_;
    QLabel* clearRoll_;
    QPushButton* return_;
    QPushButton* memoryClear_;
    QPushButton* memoryRecall_;
    QComboBox* functions_;
    QWidget* scientificKeys_;
};

// With the return flag and a result sent back by "Riporta": the result text; otherwise the
// text passed in.
QString ShowCalculator(const QString& expressionText, bool returnFlag);

}  // namespace zel
