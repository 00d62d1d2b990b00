#pragma once

// The two small forms that edit one movement in place: "Modifica Dati Prima Nota Magazzino" for an
// entry of the stock ledger and "Modifica dati relativi ai movimenti della Quantità Attuale" for a
// movement of the quantity-change file. Saving rewrites the record at its number in the file the
// form was opened from; deleting writes a blank movement there, which the next rewrite drops.

#include "core/typed_date_edit.h"
#include "warehouse/stock_ledger_records.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zel {


class RadioGroupBox;

// Record n of the year's file read only; a cleared movement when the file cannot be opened or n is
// beyond it.
REC_PNOT2v LoadStockMovementForEdit(int recordNumber, int year, bool quantityFile);

// The parts both forms share: the type, date, code, description, unit, reference, party, the
// article categories and the buttons.
class StockMovementEditorBase : public QDialog {
    Q_OBJECT
public:
    StockMovementEditorBase(bool quantityFile, QWidget* parent);

    // Loads record n of the year's file into the controls.
    void LoadEntry(int recordNumber, int year);

    void BitBtn1Click();        // "Aggiorna"
    void BitBtn2Click();        // "Annulla"
    void BitBtn3Click();        // "Help"
    void JvXPButton1Click();    // delete

    bool changed() const { return changed_; }
    const REC_PNOT2v& movement() const { return movement_; }

    QGroupBox* GroupBox1 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;
    TypedDateEdit* DateTimePicker1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // code
    QLineEdit* Edit2 = nullptr;  // description
    QLineEdit* Edit3 = nullptr;  // quantity
    QLineEdit* Edit4 = nullptr;  // unit
    QLineEdit* Edit5 = nullptr;  // amount, or the quantity before
    QLineEdit* Edit6 = nullptr;  // cost, or the quantity after
    QLineEdit* Edit8 = nullptr;  // document reference
    QLineEdit* Edit9 = nullptr;  // party or description of the movement
    std::array<QComboBox*, 4> ComboBox_p{};  // article categories of kinds 6, 3, 4, 5
    QGroupBox* GroupBox2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* JvXPButton1 = nullptr;

protected:
    // The form's own fields between movement and controls; storing sets the flag on a bad number.
    virtual void showFields() = 0;
    virtual void storeFields(bool& errorFlag) = 0;
    // The type and the fields on the left, the categories on the right, the buttons below.
    void layOut();
    QLineEdit* numberEdit(int formatCode);
    static double number(const QLineEdit* edit, int formatCode, bool& errorFlag);

    bool quantityFile_;
    int recordNumber_ = 0;
    int year_ = 0;
    REC_PNOT2v movement_;
    bool changed_ = false;
};

class TFormPnMmod : public StockMovementEditorBase {
    Q_OBJECT
public:
    explicit TFormPnMmod(QWidget* parent = nullptr);

    QLineEdit* Edit7 = nullptr;   // discount
    QLineEdit* Edit10 = nullptr;  // province
    QLineEdit* Edit11 = nullptr;  // postal code
    QLineEdit* Edit12 = nullptr;  // new party "S"/"N"
    QLineEdit* Edit13 = nullptr;  // zone
    QLineEdit* Edit14 = nullptr;  // town
    QLineEdit* Edit15 = nullptr;  // VAT
    std::array<QComboBox*, 3> ComboBox_c{};  // party categories of kinds 0, 1, 2

protected:
    void showFields() override;
    void storeFields(bool& errorFlag) override;
};

class TFormPnMqmd : public StockMovementEditorBase {
    Q_OBJECT
public:
    explicit TFormPnMqmd(QWidget* parent = nullptr);

protected:
    void showFields() override;
    void storeFields(bool& errorFlag) override;
};

// True when the entry was saved or deleted; false without the warehouse right.
bool ShowLedgerEntryEditor(int recordNumber, int year);
void ShowQuantityMovementEditor(int recordNumber, int year);

}  // namespace zel
