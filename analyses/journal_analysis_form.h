#pragma once

// "Analisi dati" of the cash and bank journal: the registrations of the active account, of all
// accounts or of chosen ones over a period, as income, expense, balance or running balance, grouped
// by a period, by movement code (optionally merged by code positions) or by account, with a code mask.

#include "analyses/analysis_frame_form.h"

#include <QString>

#include <array>
#include <vector>

class QListWidget;

namespace zel {

// One registration taken into the analysis.
struct JournalAnalysisMovement {
    double amount = 0;
    int day = 0;
    int month = 0;  // of the sheet read (single-sheet accounts: the row's own)
    int year = 0;
    QString account;  // the two-digit number of the account read
    QString code;
    QChar accountType;
    bool income = false;
};

// The code mask as a run uses it: normalised without zero padding, cut to 5 characters and, when
// not blank, padded with "*" to 5 ("E01" matches every code starting with E01).
QString PrepareJournalCodeMask(const QString& text);
// The code cut and padded with blanks to 5 matches when every mask position is "*" or equal;
// "diversi" passes exactly the codes that do not match.
bool PassesJournalCodeMask(const QString& code, const QString& mask, bool different);
// Two codes (padded with blanks to 5) are one group when every position is equal or checked.
bool SameJournalCodeGroup(const QString& a, const QString& b, const std::array<bool, 5>& positions);
// Merges every later used slot into the first of its group and takes out the emptied slots before
// the last used one. False when nothing was merged.
bool MergeJournalCodeSlots(AnalysisTable& table, const std::array<bool, 5>& positions);

// " Utilizzare ": "Entrate", "Uscite", "Saldo ", "Saldo tot.".
enum class JournalMeasure { Income = 0, Expense = 1, Balance = 2, RunningBalance = 3 };

class JournalAnalysisForm : public AnalysisFrameForm {
public:
    explicit JournalAnalysisForm(QWidget* parent = nullptr);
    ~JournalAnalysisForm() override;

    static AnalysisFrameOptions Options();

    // Fills the account list from Conti.Dat: the active accounts with a name, in file order,
    // unchecked.
    void FillAccountList();
    // The visibility rules of the options.
    void ApplyVisibility();

    void ReadAnalysisData(const AnalysisRunPeriod& period) override;
    void RegroupSlots() override;
    void FillResultGrid() override;
    QString MeasureName() const override;
    int ValueFormatCode() const override;
    QString BuildAutoTitle() const override;
    bool SalvaIn(const QString& path) const override;
    bool CaricaDa(const QString& path) override;

    // "Visualizza i Codici Movimento", and the group search of the mask.
    void CodiciMovimentoClick();
    void RicercaGruppoClick();
    void HelpClick();

    JournalMeasure measure() const;
    const std::vector<JournalAnalysisMovement>& movements() const { return movements_; }
    int movementCount() const { return movementCount_; }

    RadioGroupBox* RadioGroup1 = nullptr;  // " Utilizzare "
    QRadioButton* RadioButton1 = nullptr;  // "attivo"
    QRadioButton* RadioButton2 = nullptr;  // "tutti"
    QRadioButton* RadioButton3 = nullptr;  // "selezionati"
    QListWidget* CheckListBox1 = nullptr;  // the accounts
    QLabel* LabelContoAttivo = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // "utilizza filtro"
    QLineEdit* Edit1 = nullptr;      // the code mask
    QCheckBox* CheckBox3 = nullptr;  // "diversi"
    QCheckBox* CheckBox8 = nullptr;  // "Ragguppa"
    std::array<QCheckBox*, 5> CodePositions{};  // CheckBox1, CheckBox4 .. CheckBox7
    QPushButton* Button_RicGpp = nullptr;
    QPushButton* ButtonCodici = nullptr;
    QPushButton* ButtonHelp = nullptr;

protected:
    QString SummaryText() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The names of the accounts a run reads: none for the active one.
    QStringList accountsToRead() const;
    void ReadActiveAccount(const AnalysisRunPeriod& period);
    bool Selected(const JournalAnalysisMovement& m) const;
    bool groupingIs(const char* caption) const;
    // Accounts by their names, codes by their descriptions, as the label mode asks.
    void DescribeRows(std::vector<AnalysisSlot>& rows) const;

    std::vector<JournalAnalysisMovement> movements_;
    int movementCount_ = 0;
    QString mask_;
    bool maskOn_ = false;
    JournalMeasure measureInRun_ = JournalMeasure::Income;
};

}  // namespace zel
