#pragma once

// TFormpRicerc, "Ricerca": the registrations of one journal account, optionally of further or all
// accounts, over a year or a period, filtered by code mask, code description, annotation and
// progressive number (or their reverse), with a running balance, totals and the average balance.
// The list can be grouped by day, month or year, reduced to duplicates, trimmed, sorted, printed,
// copied into the journal clipboard file SchedaPn.tmp and saved as a "~11" configuration; a row
// opens the sheet of its month.

#include "accounting/journal_accounts.h"
#include "core/window_positions.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace zel {

struct RecJournalRow;

// The period of the search, remembered until the program ends.
struct JournalSearchPeriod {
    bool remembered = false;  // set at the first opening
    QDate JournalSearchFrom;
    QDate JournalSearchTo;
    int JournalSearchYear = 0;
    bool JournalSearchByYear = true;
};
extern JournalSearchPeriod& RememberedJournalSearchPeriod;

// Grid columns.
inline constexpr int kSearchDateColumn = 0;
inline constexpr int kSearchCodeColumn = 1;
inline constexpr int kSearchAnnotationColumn = 2;
inline constexpr int kSearchIncomeColumn = 3;
inline constexpr int kSearchExpenseColumn = 4;
inline constexpr int kSearchBalanceColumn = 5;
inline constexpr int kSearchProgressiveColumn = 6;
inline constexpr int kSearchOrdinalColumn = 7;
inline constexpr int kSearchAccountColumn = 8;
inline constexpr int kSearchColumnCount = 9;

class TFormpRicerc : public QDialog {
    Q_OBJECT
public:
    explicit TFormpRicerc(QWidget* parent = nullptr);

    // The opening: account lists, the active account chosen, the remembered period.
    void Prepare();
    // The period kept for the next opening.
    void RememberPeriod() const;

    void RunJournalSearch();
    void SearchJournalAccount(int fromDay, int fromMonth, int fromYear, int toDay, int toMonth, int toYear);
    bool MatchesJournalSearch(const RecJournalRow& row) const;
    void AddJournalSearchRow(const QString& dateText, const RecJournalRow& row);
    void ShowJournalSearchTotals();
    void ShowAverageBalance();
    // start 0 day, 4 month, 7 year: the position the date text is cut from (1-based).
    void GroupJournalSearchRows(int start);
    void FindDuplicateRegistrations();
    void HideSearchRow(int row);
    void CopySearchRowsToClipboard(bool append, bool currentRowOnly);
    void SalvaIn(const QString& path);
    void CaricaDa(const QString& path);

    // The last row whose code cell is not empty, at least 1.
    int LastDataRow() const;
    int JournalSearchRowCount = 0;
    double JournalSearchBalance = 0;

    // Handlers.
    void GridClick(int row);
    void GridRightClick(int row, int column);
    void SchedaClick();
    void StampaClick();
    void OrdinaClick();
    void NascondiRigaClick();
    void CodiciClick();
    void RicGppClick();
    void EliminaCodClick();
    void ChooseEliminaCode();
    void TrovaClick(bool ask);
    void PeriodChosen(int index);
    void DalClicked();
    void TodayLabelClicked(int which);
    void SaveConfigurationClick();
    void LoadConfigurationClick();
    void UpdatePeriodControls();
    void SetColumnWidths();

    QComboBox* ComboBox1 = nullptr;  // "sul conto"
    QRadioButton* RadioButton_anno = nullptr;
    QSpinBox* SpinEdit_anno = nullptr;
    QRadioButton* RadioButton_dal = nullptr;
    QDateEdit* DateTimePicker_dal = nullptr;
    QLabel* Label_al = nullptr;
    QDateEdit* DateTimePicker_al = nullptr;
    QComboBox* ComboBox_Per = nullptr;
    QLabel* Label7_gg = nullptr;
    QLabel* Label7_mm = nullptr;
    QLabel* Label7_aa = nullptr;
    QCheckBox* CheckBox9 = nullptr;   // "e sui conti "
    QCheckBox* CheckBox10 = nullptr;  // "su tutti i conti"
    QListWidget* CheckListBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // "Codice"
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // "Descrizione codice"
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;  // "Annotazione"
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox_np = nullptr;  // "N.Prog."
    QLineEdit* Edit_np = nullptr;
    QCheckBox* CheckBox5 = nullptr;   // "Diversi"
    QCheckBox* CheckBox_X = nullptr;  // "Ricerca anche i commenti X..."
    QCheckBox* CheckBox4 = nullptr;   // "Stampa totali"
    QTableWidget* JvSg = nullptr;
    QLabel* Label4 = nullptr;  // "Trovate n reg."
    QLabel* Label2 = nullptr;  // the average balance
    QGroupBox* GroupSomma = nullptr;
    QCheckBox* CheckBox_Somma = nullptr;
    QLineEdit* Edit_Somma = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QGroupBox* GroupElimina = nullptr;
    QLineEdit* Edit_ElCod = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QGroupBox* GroupRaggruppa = nullptr;
    QPushButton* SpeedButton5 = nullptr;  // "giorno"
    QPushButton* SpeedButton6 = nullptr;  // "mese"
    QPushButton* SpeedButton7 = nullptr;  // "anno"
    QPushButton* Button_copyRiga = nullptr;
    QPushButton* Button_copyAll = nullptr;
    QPushButton* Button_AggRiga = nullptr;
    QPushButton* Button_AggAll = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Ricerca"
    QPushButton* BitBtn2 = nullptr;  // "Stampa"
    QPushButton* BitBtn3 = nullptr;  // "Chiudi"
    QPushButton* BitBtn4 = nullptr;  // "Codici"
    QPushButton* BitBtn5 = nullptr;  // help
    QPushButton* Button_RicGpp = nullptr;
    QPushButton* Button_Ordina = nullptr;
    QPushButton* SpeedButton2 = nullptr;  // "Nascondi riga"
    QPushButton* Button_Dupl = nullptr;
    QPushButton* Button_trov = nullptr;
    QPushButton* Button_succ = nullptr;
    QPushButton* Button_calc = nullptr;
    QPushButton* JvXPButton5 = nullptr;  // memorise the configuration
    QPushButton* JvXPButton6 = nullptr;  // load a configuration
    QPushButton* Button_Sch = nullptr;   // "Scheda"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    void ClearRow(int row);
    void SetPeriod(int fromDay, int fromMonth, int fromYear, int toDay, int toMonth, int toYear);

    // Criteria of the running search.
    QString codeMask_;
    QString descriptionText_;
    QString annotationText_;
    int progressive_ = 0;
    KeptWindowPlacement placement_;
    bool placementRestored_ = false;
};

}  // namespace zel
