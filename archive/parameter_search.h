#pragma once

// Two small helpers with the program's settings: "Ricerca Parametro" finds the settings page that
// holds a setting from the search lists shipped in "Help_p", and "Crea codice scadenze" composes
// the numeric payment-terms codes of the due-date engine and shows the due dates they generate.

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace zel {

class GradientWidget;

// --- Parameter search -----------------------------------------------------------------------------

// The area code of the entry last clicked (0 before any click): the result of the search.
extern int& ParameterAreaCode;

// The four search lists, in loading order: ProgramFolder + "Help_p\Memo_Cerca_" + area word +
// the edition prefix + "SyS.txt".
QStringList ParameterSearchListFiles();
// "Utilità -> Dati Sistema" ... for the area codes 1-4, "..." for any other.
QString ParameterAreaLocationText(int areaCode);

// Shows "Ricerca Parametro" modally; returns ParameterAreaCode.
int ShowParameterFinder();

class TFormRicParam : public QDialog {
    Q_OBJECT
public:
    explicit TFormRicParam(QWidget* parent = nullptr);
    ~TFormRicParam() override;

    // Step 1: the search memory from the four lists.
    void LoadSearchLists();
    void SearchEditChange();
    void ResultListClick();
    void SystemSettingsButtonClick();
    void OkButtonClick();
    void CloseButtonClick();
    void FormShow();

    QLineEdit* SearchEdit;
    QListWidget* ResultList;
    QGroupBox* ResultGroup;  // " Ubicazione del parametro ricercato "
    QPlainTextEdit* ResultMemo;
    GradientWidget* ButtonPanel;
    QPushButton* SystemSettingsButton;  // "Dati Sistema"
    QPushButton* OkButton;
    QPushButton* CloseButton;

    const QStringList& SearchMemory() const { return memory_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateSystemSettingsButton();

    QStringList memory_;
    // The whole line of every entry of ResultList.
    QStringList shownLines_;
};

// --- Payment-terms code builder -------------------------------------------------------------------

// "Nessuna scadenza".
inline constexpr int kNoDueDatePaymentTermsCode = 300;
// The intervals of " Rata di giorni: ", by index.
inline constexpr int kPaymentTermsIntervals[] = {30, 45, 60, 75, 90, 105, 120, 135, 150};

// The choices of the builder.
struct PaymentTermsChoices {
    bool withDueDates = true;  // "Con scadenza"; off: "Nessuna scadenza"
    int instalments = 0;       // 0..90
    int start = 0;             // 0 "data fattura", 1 "fine mese", 2 "15 del mese"
    int intervalIndex = 0;     // 0..8
    int skipIndex = 0;         // 0..7
    int extraDays = 0;         // 0..15
    bool inAdvance = false;    // "Anticipate"
};

int BuildPaymentTermsCode(const PaymentTermsChoices& choices);

// The last code computed with "Calcola" (0 when the builder opens).
extern int& LastBuiltPaymentTermsCode;

// Shows "Crea codice scadenze" modally; output is the code box's text after "Riporta", the
// initial text otherwise.
void ShowPaymentTermsCodeBuilder(const QString& initialCode, bool mayReturn, QString& output);

class TFormCreaSc : public QDialog {
    Q_OBJECT
public:
    TFormCreaSc(const QString& initialCode, bool mayReturn, QWidget* parent = nullptr);
    ~TFormCreaSc() override;

    PaymentTermsChoices Choices() const;
    // Step 2.
    void UpdateVisibility();
    void CodeEditChange();
    void DueDateKindClick();
    void CalculateButtonClick();
    void TestDateChange();
    void ReturnButtonClick();
    void EndButtonClick();
    void HelpButtonClick();
    void FormShow();

    // What the dialog hands back.
    const QString& Output() const { return output_; }

    QLineEdit* CodeEdit;  // "Codice Scadenza"
    QRadioButton* WithDueDatesRadio;
    QRadioButton* NoDueDateRadio;
    QWidget* ChoicesPanel;
    QSpinBox* InstalmentsSpin;
    QComboBox* StartCombo;
    QComboBox* IntervalCombo;
    QComboBox* SkipCombo;
    QSpinBox* ExtraDaysSpin;
    QCheckBox* InAdvanceBox;
    QGroupBox* TestGroup;  // " Prova "
    QDateEdit* TestDateEdit;
    QLabel* DueDatesCaption;
    QLabel* DueDatesLabel;
    GradientWidget* ButtonPanel;
    QPushButton* CalculateButton;
    QPushButton* ReturnButton;
    QPushButton* EndButton;
    QPushButton* HelpButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RefreshTest();

    bool mayReturn_;
    QString output_;
};

}  // namespace zel
