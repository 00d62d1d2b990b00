#pragma once

// TFormDatiPassword, "Controlli accessi al programma": the administrator edits users, their module
// rights, the access options and his password.

#include "core/window_positions.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zel {

class RadioGroupBox;

// Columns of the user grid.
inline constexpr int kUserGridNumberColumn = 0;
inline constexpr int kUserGridNotesColumn = 1;
inline constexpr int kUserGridNameColumn = 2;
inline constexpr int kUserGridPasswordColumn = 3;
inline constexpr int kUserGridActiveColumn = 4;
inline constexpr int kUserGridPartialColumn = 5;
inline constexpr int kUserGridRightsColumn = 6;

// The cell of the user grid as Enter or Tab leaves it: "+" on row 2 or later takes the cell above,
// anything else is cleaned; then the column's own rule.
QString CleanUserGridCellText(const QString& text, int row, int column, const QString& cellAbove);
// The radio item of a state text: L 0, P 1, N 3, anything else 2.
int AccessLevelRadioIndex(const QString& stateText);

class TFormDatiPassword : public QDialog {
    Q_OBJECT
public:
    explicit TFormDatiPassword(QWidget* parent = nullptr);

    // Users, options and the password boxes from the tables in memory.
    void FillUserGrid();
    // The grids back into the tables, then the user file and the shared switch saved.
    void StoreUserGrid();

    // Enter or Tab in a cell of the user grid.
    void CleanUserGridCell(int row, int column);
    void ShowUserModuleStates();
    void StoreUserModuleStates();
    // The selected module row's state shown in the radio group.
    void StringGridStatoClick(int row);
    void RadioGroup1Click(int index);
    void JvXPButton1Click();  // "Tutti Liberi"
    void BitBtn3Click();      // "Tutti Bloccati"
    void CheckBox2Click();    // "Modifica password amministratore"
    // Leaving the " Vari " page: the new administrator password's entries are checked.
    void CheckAdministratorPasswordEntries();
    void CheckBox3Click();
    void Button2Click();      // "Cancella ": deletes the access log
    void Button1_VisClick();
    void Button2_ModClick();
    void BitBtn4Click();      // "Help"
    void BitBtn1Click();      // OK
    void BitBtn2Click();      // Annulla
    void PageControl1Change(int index);
    void FormShow();
    void LayoutGridColumns();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QTableWidget* StringGridUtente;
    QTableWidget* StringGridStato;
    QLabel* Label1;
    QLabel* Label2;
    RadioGroupBox* RadioGroup1;
    QPushButton* JvXPButton1;
    QPushButton* BitBtn3;
    QLabel* Label5;
    QLineEdit* Edit4;
    QListWidget* ListBox1;
    RadioGroupBox* RadioGroup2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox4;
    QCheckBox* CheckBox2;
    QLabel* Label3;
    QLineEdit* Edit1;
    QLabel* Label4;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* Button1_Vis;
    QPushButton* Button2_Mod;
    QCheckBox* CheckBox3;
    QPushButton* Button2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn4;

    // The user row whose states the Accessi page shows; 0 for none.
    int moduleStatesUserRow() const { return moduleStatesUserRow_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetAllModuleStates(const QString& state, int radioIndex);
    void LeavePage(int index);

    KeptWindowPlacement placement_;
    int moduleStatesUserRow_ = 0;
    int currentPage_ = 0;
};

}  // namespace zel
