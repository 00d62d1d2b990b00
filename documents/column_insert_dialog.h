#pragma once

// TFormInsCol "Inserimento Multiplo sulla Colonna": a pasted list, one value a line, each line
// reduced to the wanted part, handed back as one "|" list for the rows of one grid column.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zel {

class GradientWidget;

// What each line is reduced to (the items of " Per ogni riga considerare ").
enum ColumnInsertPart {
    kInsertWholeLine = 0,    // "Tutto"
    kInsertFirstWord = 1,    // "la Prima Parola"
    kInsertLastWord = 2,     // "l'Ultima Parola"
    kInsertPrefixSuffix = 3, // "Prefisso e/o Suffisso"
    kInsertDigitsOnly = 4,   // "solo i Numeri"
};

// One line reduced: second is the separator (items 1, 2; a blank when empty) or the suffix (item 3).
QString ReduceColumnInsertLine(const QString& line, int part, const QString& prefix, const QString& second);

// The stored choice: the item, + 100 with "Eliminare le righe ..." ticked.
int& ColumnInsertSetting();
// Set by the last call: the quantity column's rows that became zero are to be deleted.
extern bool& DeleteZeroQuantityRows;

class TFormInsCol : public QDialog {
public:
    TFormInsCol(const QString& columnCaption, bool quantityColumn);

    int Part() const;
    void SetPart(int part);
    void RadioGroup2Click();  // the visibility rules
    // The memo's lines reduced, each followed by "|".
    QString BuildValueList() const;

    QPlainTextEdit* Memo1 = nullptr;
    QRadioButton* RadioItems[5] = {};  // RadioGroup2
    QLabel *Label12 = nullptr, *Label15 = nullptr;
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr;
    // Shown with the prefix and suffix but never read: the value is prefix + line + suffix.
    QCheckBox* CheckBox_sp = nullptr;
    QWidget* Panel_Qta = nullptr;
    QCheckBox* CheckBox_Qta = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// True on OK, with the list in values. The choice is stored whatever the answer.
bool ShowMultipleColumnInsert(const QString& columnCaption, QString& values, bool quantityColumn);

}  // namespace zel
