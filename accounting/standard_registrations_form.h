#pragma once

// TFormTabSch: the table of standard registrations of the active account's codes, searched and
// filtered, edited after "Modifica", and picked from by the sheet editor.

#include "accounting/standard_registrations.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class TFormTabSch : public QDialog {
    Q_OBJECT
public:
    TFormTabSch(const QString& title, const QString& path, QWidget* parent = nullptr);

    const QString& TablePath() const { return path_; }
    bool EditMode() const { return editMode_; }
    bool OkPressed() const { return ok_; }
    // The grid's rows (used ones).
    StandardRegistrations RowsFromGrid() const;
    void ShowRows(const StandardRegistrations& rows);
    // The current row as "annotation|date|code|income|expense|".
    QString CurrentEntryText() const;

    void ButtonModificaClick();
    void EditCercaChange();
    void ButtonImportaClick();
    void ButtonRigaClick();
    void ButtonAzzeraClick();
    void ButtonCodiciClick();
    void ButtonSuClick();
    void ButtonGiuClick();
    void ButtonOrdinaClick();
    void ButtonStampaClick();
    void ButtonContinuaClick();
    void ComboRicercaChange();
    void BitBtnOkClick();

    QTableWidget* StringGrid1 = nullptr;
    QLineEdit* EditCerca = nullptr;
    QPushButton* ButtonCerca = nullptr;
    QComboBox* ComboRicerca = nullptr;
    QPushButton* ButtonContinua = nullptr;
    QPushButton* ButtonModifica = nullptr;
    QPushButton* ButtonImporta = nullptr;
    QPushButton* ButtonRiga = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonCodici = nullptr;
    QPushButton* ButtonSu = nullptr;
    QPushButton* ButtonGiu = nullptr;
    QPushButton* ButtonOrdina = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;

private:
    void ApplyMode();
    void KeyEnter(int key);
    void UpdateMoveButtons();

    QString path_;
    StandardRegistrations all_;  // the table as read: what the filter shows from
    bool editMode_ = false;
    bool ok_ = false;
    bool filling_ = false;
};

// The chosen entry as "annotation|date|code|income|expense|", or the current text when none was
// chosen; a blank table name, or one starting with ".", opens nothing. Edits are written only
// after "Modifica" and "OK"; a table that cannot be written is reported and the window stays open.
QString OpenStandardRegistrationsTable(const QString& title, const QString& tableName, const QString& currentText);

}  // namespace zel
