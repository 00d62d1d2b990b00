#pragma once

// "Analisi dati campo" of the search window: the figures of the result column of the chosen field,
// shown in the small dialog "Calcolo ...".

#include <QDialog>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zel {

class TFormRicer;

// The figures of a column. For text columns `minimum` holds the longest text's length.
struct ColumnFigures {
    int count = 0;
    double minimum = 0;
    double maximum = 0;
    double sum = 0;
};

// cells are rows 1.. of the column. The rows counted run to the last non-empty cell, the empty
// cells before it counting as 0; numbers are read with formatCode.
ColumnFigures ComputeColumnFigures(const QStringList& cells, bool numeric, int formatCode);

// Works on slot 1's chosen field; nothing when all fields are chosen.
void AnalyseSearchColumn(TFormRicer& form);
void ShowColumnStatistics(const QString& title, int formatCode, bool isNumeric, double count, double minimum,
                          double maximum, double sum);

class TFormArSomm : public QDialog {
    Q_OBJECT
public:
    explicit TFormArSomm(QWidget* parent = nullptr);

    // Caption, figures and the rows that number fields alone show.
    void ShowFigures(const QString& title, int formatCode, bool isNumeric, double count, double minimum,
                     double maximum, double sum);

    QGroupBox* GroupResults;  // " Risultati "
    QLabel* LabelCount;
    QLabel* LabelMinimum;  // "Minimo" or "Lung. max"
    QLabel* LabelMaximum;
    QLabel* LabelMean;
    QLabel* LabelSum;
    QLabel* ValueCount;
    QLabel* ValueMinimum;
    QLabel* ValueMaximum;
    QLabel* ValueMean;
    QLabel* ValueSum;
    QPushButton* ButtonOk;
};

}  // namespace zel
