#pragma once

// The Italian fiscal code of a person from surname, first name, birth date, sex and birth town, and
// the dialog TFormCodFis "Calcolo Codice Fiscale" that computes it for the record editor and the
// retail counter. The birth town's code comes from the fiscal-code town list.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zel {

class GradientWidget;
class RadioGroupBox;

// Up to four consonants (B-D, F-H, J-N, P-T, V-Z; a..z folded) and up to three plain vowels.
QString FiscalCodeConsonants(const QString& text);
QString FiscalCodeVowels(const QString& text);
QString FiscalCodeSurnamePart(const QString& surname);
QString FiscalCodeNamePart(const QString& firstName);
// "****" for a day outside 1..31 or a month outside 1..12; no calendar check.
QString FiscalCodeDatePart(bool female, int year, int month, int day);
// The 15 characters and the check character ("*" when it cannot be computed).
QString ComputeFiscalCode(const QString& surname, const QString& firstName, bool female, int year, int month,
                          int day, const QString& townCode);

class TFormCodFis : public QDialog {
    Q_OBJECT
public:
    explicit TFormCodFis(QWidget* parent = nullptr);

    // The surname edit gets everything up to the last blank, the first name the rest.
    void SplitFullName(const QString& fullName);
    void ComputeFiscalCodeOnForm();  // "Calcola"
    void BrowseFiscalCodeTown();     // "Sfoglia ..."
    void RiportaClick();

    QLineEdit* EditCognome = nullptr;
    QLineEdit* EditNome = nullptr;
    QLineEdit* EditLuogo = nullptr;      // "Luogo di nascita"
    QSpinBox* SpinGiorno = nullptr;
    QSpinBox* SpinMese = nullptr;
    QSpinBox* SpinAnno = nullptr;
    RadioGroupBox* RadioSesso = nullptr;  // " Sesso ": Maschile, Femminile
    QLabel* LabelRisultato = nullptr;     // the code, "-" at first
    QPushButton* BitBtnCalcola = nullptr;
    QPushButton* BitBtnSfoglia = nullptr;
    QPushButton* BitBtnRiporta = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    GradientWidget* Panel1 = nullptr;

    bool CanReturn = false;
    bool Returned = false;

protected:
    void showEvent(QShowEvent* event) override;
};

// Opens the dialog on a full name and a town; the computed code when the user left with "Riporta",
// else oldCode.
QString ShowFiscalCodeCalculator(const QString& fullName, const QString& town, const QString& oldCode,
                                 bool canReturn);

}  // namespace zel
