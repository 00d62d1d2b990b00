#pragma once

// "Lista conti": the journal's account list Conti.Dat edited row by row. An account's number is its
// row, so rows are emptied, never removed, and every other account keeps its number.

#include "accounting/journal_accounts.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zel {

class TFormpConti : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAccountRows = 99;
    enum Column { kNumberColumn = 0, kNameColumn = 1, kTypeColumn = 2, kActiveColumn = 3 };

    explicit TFormpConti(QWidget* parent = nullptr);

    bool Saved() const { return saved_; }
    bool Modified() const { return modified_; }

    void LoadAccountListGrid();
    // Writes the rows up to the last named one (and the accounts beyond the grid as they were read);
    // false, with the message shown, when Conti.Dat could not be written.
    bool SaveAccountList();
    void ShowAccountRowOptions();
    void ApplyAccountRowOptions();
    void GridKeyEnter(int key);
    void ButtonCancellaClick();
    void BitBtnOkClick();
    void BitBtnAnnullaClick();
    void ButtonStampaClick();

    QTableWidget* StringGrid1 = nullptr;
    QRadioButton* RadioCassa = nullptr;
    QRadioButton* RadioBanca = nullptr;
    QRadioButton* RadioPersonali = nullptr;
    QCheckBox* CheckSchedaUnica = nullptr;
    QCheckBox* CheckAttivo = nullptr;
    QLabel* LabelAttenzione = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* ButtonCancella = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* BitBtnHelp = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks about unsaved changes: true when the window may close.
    bool ResolveChanges();

    bool saved_ = false;
    bool modified_ = false;
    bool closing_ = false;
    bool showingOptions_ = false;
    // Conti.Dat entries past the grid's last row: kept and written back after it.
    std::vector<JournalAccountEntry> beyondGrid_;
};

}  // namespace zel
