#pragma once

// TFormRegMultipla "Registrazioni su più conti della Prima Nota": one business operation (a purchase
// with its taxable amount, VAT and total plus its payment, a cash withdrawal and the matching
// deposit, any pair of entries) posted as up to five journal registrations on different accounts in
// one step. Lines A to C are the operation's amounts, D and E its settlement.
//
// MultiAccountRegistrationText: the whole window as 30 fields, each followed by "|": Tipo
// Operazione, date, Riferimento; tick, amount, account, code of A; tick, VAT percentage, amount,
// account, code of B; tick, amount, account, code of C; tick, amount, date, account, code of D; the
// same of E; "Agg. I/P" of D and of E; the no-note flag; the kind (0, 1 or 2). Flags are "S"/"N",
// dates the short date text, accounts their two-digit number. The lists of multi-account
// registrations keep the same fields as their 30 columns.

#include "core/typed_date_edit.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDate;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zel {


class PostingTransaction;

// The kinds of registration ("Registrare ...").
inline constexpr int kMultiAccountDocuments = 0;  // "Documenti"
inline constexpr int kMultiAccountTransfers = 1;  // "Prelievi - Versamenti"
inline constexpr int kMultiAccountOther = 2;      // "Altro"

// The lines of zeultima.dat that remember the window of each kind between runs
// (MultiAccountDocumentsState, MultiAccountTransfersState, MultiAccountOtherState): a
// MultiAccountRegistrationText, or empty for the built-in defaults.
inline constexpr int kMultiAccountStateLines[3] = {111, 384, 385};
QString& MultiAccountKindState(int kind);

// The lists the window reads and appends to (multi_account_lists.h); tests put their own in place.
struct MultiAccountListServiceHooks {
    std::function<QString(const QString& caption, int listId)> open;
    std::function<void(const QString& text, int listId)> append;
    // A posting's record in a list: the place taken before, the write within its transaction.
    std::function<qint64(int listId)> end;
    std::function<bool(const QString& text, int listId, qint64 place, PostingTransaction& transaction)> appendAt;
};
MultiAccountListServiceHooks& MultiAccountListServices();

// The record of the station's multi-account registration under way, in the archive root folder:
// all its registrations are recorded before the first is written.
QString MultiAccountRecordPath();
// Completes the registration a kill or a refused account left unfinished, with a message that says
// so; false when it could not be completed (the record stays for the next try).
bool CompleteInterruptedMultiAccountPosting();

class TFormRegMultipla : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLines = 5;  // A to E

    explicit TFormRegMultipla(QWidget* parent = nullptr);
    ~TFormRegMultipla() override;

    // At opening: the account lists, the remembered state of "Altro", today's dates and year.
    void InitMultiAccountForm();

    int MultiAccountKind() const;
    QString BuildMultiAccountRegistrationText() const;
    // An empty text changes nothing; the three dates are kept; a truncated text leaves the missing
    // fields empty.
    void LoadMultiAccountRegistrationText(const QString& text);
    // A ticked line needs its account and its code: "Conti e/o codici movimento non definiti".
    bool ValidateMultiAccountLines();
    // Posts the ticked lines, appends the operation to the lists, reports and logs it.
    void PostMultiAccountRegistration();
    // The tax (from the percentage when asked, for "Documenti"), the total A + tax in C, D and E.
    void RecomputeMultiAccountAmounts(bool recomputeVat);
    void ApplyMultiAccountKind();
    void UpdateMultiAccountVisibility();
    void SetMultiAccountDefaults();
    void ClearMultiAccountForm();
    void RestoreMultiAccountKindState();
    void StoreMultiAccountKindState();
    void RefreshMovementCodeLabels();
    void RefreshMovementCodeLabel(int line);

    void BitBtn1Click();      // "Registra P.N."
    void BitBtn3Click();      // "Elenco"
    void BitBtn4Click();      // "Riepilogo"
    void Button_aeClick();    // "Agg.Elenco"
    void Button1Click();      // "Default"
    void Button2Click();      // "Azzera"
    void RadioGroup1Click();  // a kind chosen
    void CheckBoxLineClick();
    void AmountExit(int line);
    void PercentExit();
    void CodeExit(int line);
    void ChooseCodeClick(int line);

    TypedDateEdit* DateTimePickerT1 = nullptr;
    QLineEdit* EditT1 = nullptr;  // "Tipo Operazione"
    QLineEdit* EditT2 = nullptr;  // "Riferimento"
    QCheckBox* CheckBox2 = nullptr;  // "Riportare solo riferimento e tipo in P.N."
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Buttons = nullptr;
    std::array<QRadioButton*, 3> RadioGroup1Items{};

    QGroupBox* GroupBox4_Part = nullptr;   // lines A to C
    QGroupBox* GroupBox1_Contr = nullptr;  // lines D and E
    QCheckBox *CheckBoxA1 = nullptr, *CheckBoxB1 = nullptr, *CheckBoxC1 = nullptr, *CheckBoxD1 = nullptr,
              *CheckBoxE1 = nullptr;
    QLineEdit *EditA1 = nullptr, *EditB1 = nullptr, *EditC1 = nullptr, *EditD1 = nullptr, *EditE1 = nullptr;
    QComboBox *ComboBoxA1 = nullptr, *ComboBoxB1 = nullptr, *ComboBoxC1 = nullptr, *ComboBoxD1 = nullptr,
              *ComboBoxE1 = nullptr;
    QLineEdit *EditA2 = nullptr, *EditB2 = nullptr, *EditC2 = nullptr, *EditD2 = nullptr, *EditE2 = nullptr;
    QPushButton *SpeedButtonA1 = nullptr, *SpeedButtonB1 = nullptr, *SpeedButtonC1 = nullptr,
                *SpeedButtonD1 = nullptr, *SpeedButtonE1 = nullptr;
    QLabel *LabelA2 = nullptr, *LabelB2 = nullptr, *LabelC2 = nullptr, *LabelD2 = nullptr, *LabelE2 = nullptr;
    QLineEdit* EditB0 = nullptr;  // the VAT percentage
    QLabel* LabelPercent = nullptr;
    QLabel* LabelImportoA = nullptr;  // "importo", for "Prelievi - Versamenti"
    QLabel *LabelImportoD = nullptr, *LabelImportoE = nullptr, *LabelDataD = nullptr, *LabelDataE = nullptr;
    TypedDateEdit *DateTimePickerD1 = nullptr, *DateTimePickerE1 = nullptr;
    QCheckBox *CheckBoxPagD1 = nullptr, *CheckBoxPagE1 = nullptr;  // "Agg. I/P"

    QCheckBox* CheckBox1 = nullptr;  // "Aggiorna in elenco"
    QSpinBox* SpinEdit1 = nullptr;   // "Anno  Riepilogo"
    QCheckBox* CheckBox_succ = nullptr;  // "Reg. in successione"
    QCheckBox* CheckBox_iniz = nullptr;  // "Inizializza"

    QPushButton* BitBtn1 = nullptr;  // "Registra P.N."
    QPushButton* BitBtn2 = nullptr;  // "Annulla"
    QPushButton* BitBtn3 = nullptr;  // "Elenco"
    QPushButton* BitBtn4 = nullptr;  // "Riepilogo"
    QPushButton* Button_ae = nullptr;  // "Agg.Elenco"
    QPushButton* Button1 = nullptr;  // "Default"
    QPushButton* Button2 = nullptr;  // "Azzera"
    QPushButton* Button_calc = nullptr;  // "Calcolatrice"
    QPushButton* JvXPButton1 = nullptr;  // help

    // The controls of line 0 (A) to 4 (E).
    QCheckBox* LineTick(int line) const { return ticks_[size_t(line)]; }
    QLineEdit* LineAmount(int line) const { return amounts_[size_t(line)]; }
    QComboBox* LineAccount(int line) const { return accounts_[size_t(line)]; }
    QLineEdit* LineCode(int line) const { return codes_[size_t(line)]; }
    QPushButton* LineChooser(int line) const { return choosers_[size_t(line)]; }
    QLabel* LineDescription(int line) const { return descriptions_[size_t(line)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetMultiAccountKind(int kind);
    void LoadText(const QString& text, bool restoring);
    static void SetDate(TypedDateEdit* edit, const QDate& date);

    std::array<QCheckBox*, kLines> ticks_{};
    std::array<QLineEdit*, kLines> amounts_{};
    std::array<QComboBox*, kLines> accounts_{};
    std::array<QLineEdit*, kLines> codes_{};
    std::array<QPushButton*, kLines> choosers_{};
    std::array<QLabel*, kLines> descriptions_{};
    // The kind the lines were last set up for: a click on the kind already chosen changes nothing.
    int kind_ = 2;
};

}  // namespace zel
