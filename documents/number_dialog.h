#pragma once

// "Numero Documento" (TFormNumFat): before a document is inserted or opened the user chooses its
// year, progressive number and series. The dialog proposes the next number, tells whose document a
// number is, questions suspicious numbers, resets the counter, starts a run of insertions and makes
// a series the default. It is created for each call.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zel {

class RadioGroupBox;

// Series and year of a running multiple-insert run, -1 when none; they follow MultipleInsertMode.
struct NumberDialogStateSet {
    int RememberedSeries = -1;
    int RememberedYear = -1;
    // The last confirmed dialog showed a stored document under its number ("Modifica", "Visualizza")
    // rather than offering to insert one.
    bool OfferedExisting = false;
};
extern NumberDialogStateSet& NumberDialogState;

class TFormNumFat : public QDialog {
public:
    TFormNumFat(bool modifyMode, bool multipleInsertAllowed, int partyToMatch);

    QSpinBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr;  // number, year
    RadioGroupBox* RadioGroup1 = nullptr;                 // " Bollettario "
    QLabel *Label4 = nullptr, *Label3_VisCli = nullptr, *Label_NomeDoc = nullptr, *Label_agg = nullptr;
    QCheckBox *CheckBox_Mod = nullptr, *CheckBox2 = nullptr, *CheckBox1 = nullptr, *CheckBox3 = nullptr;
    QPushButton *BitBtn3 = nullptr, *Button1_def = nullptr, *Button_CancAgg = nullptr, *BitBtn1 = nullptr,
                *BitBtn2 = nullptr, *BitBtn4 = nullptr;

    bool ModifyMode = false;
    bool MultipleInsertAllowed = false;
    int PartyToMatch = 0;
    QString HelpPage;
    int LastProposedNumber = 0;
    // Change events act only once the controls are filled.
    bool DialogFilled = false;
    bool NumberControlsReady = false;
    bool DialogConfirmed = false;

    void FillNumberDialog(bool numberSet, bool electronicMode);
    // A new year or series: the next number of that year and series.
    void RefreshProposedNumber();
    // The controls into the current number, year and series; with warnings suspicious numbers are
    // questioned first and put back to the proposal on "No".
    void ApplyNumberChoice(bool withWarnings);
    // Who owns the chosen number, the captions and what may be confirmed.
    void UpdateNumberDialogState();
    void UpdateNumberEnabling();
    int ChosenSeries() const;

    void BitBtn1Click();  // OK
    // "Cancella  Aggiornamenti": the undo of the chosen document's postings.
    void Button_CancAggClick();
    void BitBtn2Click();  // Annulla
    void BitBtn3Click();  // "Aggiorna numero progressivo"
    void BitBtn4Click();  // Help
    void Button1_defClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// The choice of the document to insert or open; true when confirmed, with CurrentDocumentNumber,
// CurrentDocumentYear and the current series set. Cancelling still leaves the chosen series current.
// With electronicMode a sales invoice starts at the series proposed for electronic invoices.
bool ShowDocumentNumberDialog(bool modifyMode, bool numberSet, bool multipleInsertAllowed, int partyToMatch,
                              const QString& helpPage, bool electronicMode = false);

}  // namespace zel
