#pragma once

// The two small choosers of the journal: "Scelta Conto Attivo" (the active account, with two quick
// buttons) and "Visualizza scheda del" (account, month and year of the sheet to work on).

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QGroupBox;

namespace zel {

// The account numbers on the two quick buttons (0 none), kept in the personalisation file.
int& QuickAccount(int which);

// A quick button of either chooser: the account name it holds and the number it leads back to.
struct QuickAccountButton {
    QString name;
    int number = 0;
};
// The number of the account with that name (0 when none), and the caption: the name cut to 15.
QuickAccountButton ResolveQuickAccountButton(const QString& name);

class TFormpScCont : public QDialog {
    Q_OBJECT
public:
    explicit TFormpScCont(bool asActiveAccount, QWidget* parent = nullptr);

    void QuickClick(int which);
    void UpdateQuickClick(int which);
    void BitBtnOkClick();

    QComboBox* ComboBoxConto = nullptr;
    std::array<QPushButton*, 2> ButtonQuick{};
    std::array<QPushButton*, 2> ButtonUpdate{};
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    std::array<QuickAccountButton, 2> Quick;

private:
    void ShowQuickButtons();
};

class TFormpScSche : public QDialog {
    Q_OBJECT
public:
    TFormpScSche(const QString& title, bool withAccount, QWidget* parent = nullptr);

    int Month() const;  // 1..12
    int Year() const;
    void SetMonth(int month);
    void ButtonPrecClick();  // "Mese Precedente"
    void ButtonSuccClick();  // "Mese Successivo"
    void ShowSheetChoiceForAccountType();
    void QuickClick(int which);
    void UpdateQuickClick(int which);
    void BitBtnOkClick();

    QLabel* LabelConto = nullptr;
    QComboBox* ComboBoxConto = nullptr;
    QGroupBox* RadioGroupMese = nullptr;
    std::array<QRadioButton*, 12> RadioMese{};
    QLabel* LabelAnno = nullptr;
    QSpinBox* EditAnno = nullptr;
    QPushButton* ButtonPrec = nullptr;
    QPushButton* ButtonSucc = nullptr;
    QLabel* LabelSchedaUnica = nullptr;
    QGroupBox* GroupQuick = nullptr;
    std::array<QPushButton*, 2> ButtonQuick{};
    std::array<QPushButton*, 2> ButtonUpdate{};
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    std::array<QuickAccountButton, 2> Quick;
    bool OkPressed = false;

private:
    void ShowQuickButtons();
    bool withAccount_;
};

// True when an account was confirmed; it is then the active one.
bool ChooseActiveAccount(bool asActiveAccount);
// True when confirmed: the active month and year (and with the account choice the active account
// and the quick buttons) are set.
bool ChooseJournalSheet(const QString& title, bool withAccount);

}  // namespace zel
