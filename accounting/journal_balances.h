#pragma once

// The journal's balances: "Saldi Mensili", one account's income, expense, balance and running
// balance by month or quarter of a year; and "Saldi Totali", every account's figures up to a month
// with the balances added into the groups A-G the user gives the accounts. Both rebuild the monthly
// totals of monthly-sheet accounts from their sheets first, so the figures always match the sheets.

#include "accounting/journal_accounts.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class TFormpSalMen : public QDialog {
    Q_OBJECT
public:
    explicit TFormpSalMen(QWidget* parent = nullptr);
    ~TFormpSalMen() override;

    void ComputeMonthlyBalances();
    // The 24 totals of the active single-sheet account's registrations of the chosen year.
    void SumSingleSheetByMonth();
    void UpdateOpenSheetButton();
    void ButtonSchedaClick();
    void ButtonStampaClick();
    bool Quarterly() const;

    QComboBox* ComboBoxConto = nullptr;
    QComboBox* ComboBoxPeriodo = nullptr;  // "Mensile", "Trimestrale"
    QSpinBox* SpinEditAnno = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* ButtonCalcola = nullptr;
    QPushButton* ButtonScheda = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonCalcolatrice = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnChiudi = nullptr;

private:
    void WriteTitles();
    TSaveContoAttivo saved_;
};

class TFormpSalTot : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAccountRows = 99;
    static constexpr int kGroupCount = 7;
    enum Column { kNumberColumn, kNameColumn, kIncomeColumn, kExpenseColumn, kBalanceColumn, kGroupColumn };

    explicit TFormpSalTot(QWidget* parent = nullptr);
    ~TFormpSalTot() override;

    void LoadAccountTotalsRows();
    void ComputeAccountTotals();
    // Income and expense of the single-sheet account n up to the end of the chosen month.
    void SumSingleSheetAccount(int n, double& income, double& expense) const;
    void ComputeTotalGroups();
    void StoreTotalGroupLetters();
    void ButtonCalcolaClick();
    void ButtonOrdinaClick();
    void ButtonStampaClick();
    int ChosenMonth() const;
    void SetChosenMonth(int month);
    // The group totals as shown (blank when zero), A..G.
    QString GroupTotalText(int group) const;

    std::array<QRadioButton*, 12> RadioMese{};
    QSpinBox* SpinEditAnno = nullptr;
    QCheckBox* CheckSoloAnno = nullptr;  // "Solo anno attivo per i conti [unici]"
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* ButtonCalcola = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonOrdina = nullptr;
    QPushButton* ButtonCalcolatrice = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    std::array<QLabel*, kGroupCount> GroupLetters{};
    std::array<QLabel*, kGroupCount> GroupTotals{};

private:
    TSaveContoAttivo saved_;
    int listed_ = 0;
};

}  // namespace zel
