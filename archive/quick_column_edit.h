#pragma once

// "Modifica rapida dei dati": one operation applied to the whole current column of a grid
// (replace, percentage and arithmetic, character replacement, prefix, suffix, progressive
// numbers, rounding, a fixed value, a part of each text).

#include <QDialog>
#include <QSet>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QWidget;

namespace zel {

class GradientWidget;

enum QuickEditOperation {
    QuickEditFromTo = 1,
    QuickEditArithmetic = 2,
    QuickEditReplace = 3,
    QuickEditPrefix = 4,
    QuickEditSuffix = 5,
    QuickEditProgressive = 6,
    QuickEditRound = 7,
    QuickEditAssign = 8,
    QuickEditTakePart = 9,
};

enum QuickEditArithmeticKind {
    QuickEditPercentage = 0,
    QuickEditDivision = 1,
    QuickEditMultiplication = 2,
    QuickEditAddition = 3,
    QuickEditSubtraction = 4,
};

// The choice of the last confirmed dialog; lives for the run.
struct QuickEditState {
    int operation = QuickEditFromTo;
    int arithmetic = QuickEditPercentage;
    double operand = 1;  // for a percentage 1 + p / 100
    QString fromText;    // also the separator of operations 6 and 9
    QString toText;
    bool any = false;
    bool allRows = true;
    int fromRow = 1;
    int toRow = 0;
    int start = 1;
    int increment = 1;
    int minimumLength = 1;
    bool replace = false;
    bool prefix = false;
    int partKind = 0;  // operation 9: the index of the part choice
    int partCount = 1; // operation 9: N
    int roundingCode = 10;
    QString columnTitle;
};
extern QuickEditState QuickEdit;

// Inputs restored each time the dialog opens.
struct QuickEditInputs {
    bool any = false;
    int arithmeticIndex = 2;  // "*  moltiplicando per il numero"
    QString toText;
    QString operandText;
};
extern QuickEditInputs RememberedQuickEditInputs;

class TFormModCol : public QDialog {
    Q_OBJECT
public:
    // columnMode: 1 text column, 2 number column.
    TFormModCol(int columnMode, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QLabel* Label6 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QLabel* Label7 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QLabel* Label8 = nullptr;
    QSpinBox* SpinEdit5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QRadioButton* RadioButton9 = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QSpinBox* SpinEdit6 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    GradientWidget* JvGradient1 = nullptr;
    QPushButton* BitBtn1n = nullptr;
    QPushButton* BitBtn2n = nullptr;

    bool confirmed() const { return confirmed_; }
    int columnMode() const { return columnMode_; }

    void UpdateQuickEditControls();
    void FormShow();
    void BitBtn1Click();
    void BitBtn2nClick();
    void RadioButton1Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void Edit9Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int columnMode_;
    bool confirmed_ = false;
};

// Sets up the dialog for a column (caption, the cell text, the restored inputs, the row range).
void SetupQuickEditDialog(TFormModCol& form, const QString& cellText, int lastRow);
// Reads the dialog into QuickEdit; false when the choice is refused (bad operand, division by
// zero, a multiplication by zero not confirmed, an unknown operation).
bool CollectQuickEditChoice(TFormModCol& form);
bool ShowQuickEditDialog(const QString& columnTitle, const QString& cellText, int columnMode, int lastRow);

// Applies QuickEdit to column of rows first..last (no row when first > last). Numbers are read
// and written with columnCode; cells that cannot be read count as 0 and set numericError.
// False when the from/to values of operation 1 cannot be read (nothing is changed then).
bool ApplyQuickEditToColumn(QTableWidget* grid, int column, int first, int last, bool textColumn, int columnCode,
                            bool& numericError);

// Edits the current column of the grid; textColumns holds the indexes (0..255) of the columns
// that hold texts. True whenever the dialog was confirmed.
bool QuickEditGridColumn(QTableWidget* grid, int columnCode, int lastRow, const QSet<int>& textColumns);
bool QuickEditJvGridColumn(QTableWidget* grid, int columnCode, int lastRow, const QSet<int>& textColumns);

}  // namespace zel
