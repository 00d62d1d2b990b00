#pragma once

// Row marks: a detail row may be kept out of printing, out of transfers into other documents, or
// both, for every destination kind or only for quotes (P), orders (O), delivery notes (D) and
// invoices (F). The mark is kept in the row's sixth extra column: "/-" both (also read as "-/"),
// "//" not printed, "--" not transferred, then the kind letters.

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zel {

// "Contrassegna riga attiva del dettaglio".
class TFormStTrasf : public QDialog {
public:
    TFormStTrasf();

    QLabel* Label1 = nullptr;
    QCheckBox *CheckBox_NoSt = nullptr, *CheckBox_NoTr = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton *RadioButton1_Tutti = nullptr, *RadioButton2_Sel = nullptr;
    QCheckBox *CheckBox_P = nullptr, *CheckBox_O = nullptr, *CheckBox_D = nullptr, *CheckBox_F = nullptr;
    QPushButton *Button_OK = nullptr, *Button_Annulla = nullptr;

    void LoadRowMark(const QString& mark);
    void UpdateRowMarkFormState();
    QString BuildRowMark() const;
};

// The form on the mark; "OK" gives the new mark, "Annulla" or closing the one given.
QString EditRowMark(const QString& mark);
// "NON Stampare e NON Trasferire", "NON Stampare" or "NON Trasferire", then ":" and " " + the
// kinds' plural names + "," for the letters found; empty for no mark.
QString DescribeRowMark(const QString& mark);
// The detail editor's command on the cursor row: the mark edited in column T, the document marked
// modified and the mark described on the Vari page.
void MarkCurrentRow();

}  // namespace zel
