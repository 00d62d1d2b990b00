#pragma once

// "Bilancio": the journal of a main account (and optionally of other or all accounts) totalled by
// movement code over a year or a date range, each code with its share of all income or expense,
// optionally grouped by code positions with "Sommano" subtotals, and a grand total.

#include "accounting/journal_accounts.h"

#include <QDate>
#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace zel {

// Whether a code (cut to 5 characters, a shorter one completed from "N" and blanks) agrees with the
// mask on every position that is not "*"; inverted by "diverso".
bool CodeMaskMatches(const QString& code, const QString& mask, bool different);
// Whether two codes, completed the same way, agree on every ticked position.
bool SameCodeGroup(const QString& a, const QString& b, const std::array<bool, 5>& positions);

class TFormpBilanc : public QDialog {
    Q_OBJECT
public:
    enum Column { kCodeColumn, kDescriptionColumn, kShareColumn, kIncomeColumn, kExpenseColumn, kSumColumn };

    explicit TFormpBilanc(QWidget* parent = nullptr);
    ~TFormpBilanc() override;

    // Runs the totals; automatic (at opening) skips periods longer than three years.
    void ComputeTotalsByCode(bool automatic);
    void SaveConfiguration(const QString& path) const;
    void LoadConfiguration(const QString& path);
    // The period as the computation takes it.
    QDate PeriodStart() const;
    QDate PeriodEnd() const;
    int LastUsedRow() const;

    QComboBox* ComboConto = nullptr;
    QRadioButton* RadioAnno = nullptr;
    QSpinBox* SpinAnno = nullptr;
    QRadioButton* RadioDal = nullptr;
    QDateEdit* DateDal = nullptr;
    QDateEdit* DateAl = nullptr;
    QCheckBox* CheckAltri = nullptr;  // "Altri conti "
    QListWidget* ListConti = nullptr;
    QCheckBox* CheckTutti = nullptr;  // "Tutti i conti"
    QCheckBox* CheckFiltro = nullptr;  // "Utilizza filtro sui codici"
    QLineEdit* EditMask = nullptr;
    QCheckBox* CheckDiverso = nullptr;
    QPushButton* ButtonCodici = nullptr;
    QPushButton* ButtonGruppi = nullptr;
    QCheckBox* CheckRaggruppa = nullptr;  // " Raggruppa codici"
    std::array<QCheckBox*, 5> CheckPosizioni{};
    QCheckBox* CheckSomma = nullptr;  // "Somma riga"
    QLineEdit* EditSomma = nullptr;
    QPushButton* ButtonAzzeraSomma = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* ButtonCalcola = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonOrdina = nullptr;
    QPushButton* ButtonInserisci = nullptr;
    QPushButton* ButtonCerca = nullptr;
    QPushButton* ButtonContinua = nullptr;
    QPushButton* ButtonSalvaConf = nullptr;
    QPushButton* ButtonCaricaConf = nullptr;
    QPushButton* ButtonCalcolatrice = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnChiudi = nullptr;

private:
    // Adds the movements of the active account in the period into the loaded code list.
    void AccumulateJournalPeriod(const QString& mask, QString& unknownCode);
    void AddTotalsRow(int row, const QString& code, const QString& description, double income, double expense,
                      bool group, double totalIncome, double totalExpense);
    void UpdateVisibility();
    void RowClicked(int row);

    TSaveContoAttivo saved_;
};

}  // namespace zel
