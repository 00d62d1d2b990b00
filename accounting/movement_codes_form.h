#pragma once

// "Codici Movimento": the movement-code table of the active account in two grids (income codes on
// the left, the others on the right) that the user edits, sorts, searches, imports and prints; and
// the read-only picker of a code behind ChooseMovementCode.

#include "accounting/movement_code_table.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace zel {

class TFormpCodMov : public QDialog {
    Q_OBJECT
public:
    explicit TFormpCodMov(bool allowAccountChange, QWidget* parent = nullptr);

    bool Saved() const { return saved_; }
    bool Modified() const { return modified_; }
    // The grids' rows as a table (blank rows left out).
    MovementCodeTable TableFromGrids() const;
    void LoadGrids(const MovementCodeTable& table);
    // Normalises the code cell of the row and checks it for duplicates.
    void NormalizeRow(QTableWidget* grid, int row);

    void BitBtnOkClick();
    void BitBtnAnnullaClick();
    void ComboBoxContoChange();
    void ButtonCancRigaClick();
    void ButtonImportaClick();
    void ButtonStampaClick();
    void SortCodeGrid(bool byCode);
    void ButtonCercaClick(bool income, bool next);
    // "Scelta del raggruppamento dei codici movimento" (both ways of keeping codes).
    void ToolButtonGruppiClick();

    QComboBox* ComboBoxConto = nullptr;
    QTableWidget* StringGrid1 = nullptr;  // income
    QTableWidget* StringGrid2 = nullptr;  // expense
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* ButtonCancRiga = nullptr;
    QPushButton* ButtonImporta = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QCheckBox* CheckEntrate = nullptr;
    QCheckBox* CheckUscite = nullptr;
    QPushButton* ButtonOrdCod = nullptr;
    QPushButton* ButtonOrdDes = nullptr;
    QPushButton* ButtonCercaE = nullptr;  // "nelle entrate"
    QPushButton* ButtonCercaU = nullptr;  // "nelle uscite"
    QPushButton* ButtonSuccE = nullptr;
    QPushButton* ButtonSuccU = nullptr;
    QPushButton* ToolButtonGruppi = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void KeyEnter(QTableWidget* grid, int key);
    // Saves the table; true when written.
    bool SaveTable();
    // Asks about unsaved changes: true when the caller may go on.
    bool ResolveChanges();
    void UpdateCaption();
    std::vector<QString> CodesOf(const QTableWidget* grid) const;

    bool saved_ = false;
    bool modified_ = false;
    bool closing_ = false;
    bool loading_ = false;
    bool byCodeAscending_ = true;
    bool byDescriptionAscending_ = true;
    QString shownAccountName_;
};

class TFormpScCmov : public QDialog {
    Q_OBJECT
public:
    TFormpScCmov(bool allowInsert, bool allowGroups, QWidget* parent = nullptr);

    void ReloadGrids();
    void BitBtnOkClick();
    void ButtonInsClick();
    void ButtonGruppiClick();

    QTableWidget* StringGrid1 = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* ButtonIns = nullptr;     // "Ins. Codici"
    QPushButton* ButtonGruppi = nullptr;  // "Gruppi"

    QString ChosenCode;
    QString ChosenDescription;
    bool GroupChosen = false;

private:
    QTableWidget* lastGrid_ = nullptr;
};

// True when the table was saved; the access right of the active account is checked first.
bool OpenMovementCodesForm(bool allowAccountChange);
// The picker; the code comes back empty when nothing was chosen.
void ShowMovementCodePicker(bool allowInsert, bool allowGroups, bool maskMode, QString& code);

}  // namespace zel
