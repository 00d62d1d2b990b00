#pragma once

// The receipts and payments tables ("TpIncass.tab", "TpPagame.tab" and any table a master-data field
// names): the ways customers pay and suppliers are paid, each with up to two journal accounts and
// movement codes. Two lines a row in the archive folder: the description followed by
// " [account] [code]" once or twice, then the comment. Accounts are written by name, so each table
// keeps beside the account list its own copy of Conti.Dat ("<table>_Conti_Prec.Dat") and follows the
// accounts renamed since. TFormTabInP shows one table, edits it and returns the chosen row.

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

struct ReceiptPaymentRow {
    QString description;
    QString account1;
    QString code1;
    QString account2;
    QString code2;
    QString comment;
};

// The first line of a row: the first four "[...]" parts taken out in turn (each only when its "["
// comes before the first "]") are account 1, code 1, account 2 and code 2; the rest is the
// description.
ReceiptPaymentRow SplitReceiptPaymentLine(const QString& line);
// The description, then " [account] [code]" for each account that is filled; trimmed and cleared of
// control characters. Empty for an empty row.
QString ComposeReceiptPaymentLine(const ReceiptPaymentRow& row);
// The table's file: the name with the extension "tab" in the archive folder.
QString ReceiptPaymentTablePath(const QString& tableName);
// Its copy of the account list in the journal folder.
QString ReceiptPaymentAccountCopyPath(const QString& tableName);

enum ReceiptPaymentColumn {
    kRpDescription = 0,
    kRpAccount1 = 1,
    kRpCode1 = 2,
    kRpAccount2 = 3,
    kRpCode2 = 4,
    kRpComment = 5,
};

class TFormTabInP : public QDialog {
    Q_OBJECT
public:
    // tableName as given (its extension becomes "tab"); receipts titles the description column.
    TFormTabInP(const QString& title, const QString& tableName, bool selectionAllowed, bool printOption,
                bool receipts, QWidget* parent = nullptr);

    // Reads the table into the grid (a missing file gives an empty table).
    void LoadReceiptPaymentTable(const QString& path);
    // Rewrites the table from the grid; false, after an error naming the file, when it cannot be
    // written.
    bool SaveReceiptPaymentTable();
    // Follows the accounts renamed since the table's copy of the account list, then refreshes the
    // copy; the table is saved when a reference changed.
    void RemapReceiptTableAccounts();

    bool EditMode() const { return editMode_; }
    const QString& TablePath() const { return path_; }
    ReceiptPaymentRow RowAt(int row) const;
    // The last grid row holding text.
    int LastUsedRow() const;
    // The rows as read (and remapped), which the filter shows.
    const std::vector<ReceiptPaymentRow>& ReadRows() const { return read_; }
    // Sets the window height to the rows and centres it vertically.
    void FitHeightToRows();

    void Button1Click();        // "Modifica"
    void BitBtn1Click();        // "OK"
    void ApplyFilter();         // "Cerca"
    void SearchClick(bool fromStart);
    void MoveRow(bool down);
    void Button_IncClick();     // paste
    void Button_azzClick();     // "Azzera"
    void Button_CancClick();    // "Riga"
    void ChooseAccount(int column);
    void ChooseCode(int column);
    void BitBtn6Click();        // "Importa"
    void Button_OrdinaClick();
    void BitBtn3Click();        // "Stampa"
    void CellKey(int key);
    void CellDoubleClicked(int row, int column);

    QWidget* Panel1 = nullptr;  // the buttons below the grid
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLineEdit* Edit_Cerca = nullptr;
    QPushButton* Button_ContRic = nullptr;
    QComboBox* ComboBox_Ric = nullptr;
    QPushButton* JvXPButton_Ric = nullptr;
    QPushButton* JvXPButton_RicSucc = nullptr;
    QPushButton* JvXPButton_su = nullptr;
    QPushButton* JvXPButton_giu = nullptr;
    QPushButton* Button_Inc = nullptr;
    QPushButton* Button_azz = nullptr;
    QPushButton* Button_Canc = nullptr;
    QPushButton* Button_cont1 = nullptr;
    QPushButton* Button_cont2 = nullptr;
    QPushButton* Button_cMov1 = nullptr;
    QPushButton* Button_cMov2 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* Button_Ordina = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn5 = nullptr;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void setViewMode();
    void showRows(const std::vector<ReceiptPaymentRow>& rows);
    void setRow(int row, const ReceiptPaymentRow& r);
    void ensureRows(int rows);
    void fitColumns();
    void updateButtons();
    QString cell(int row, int column) const;

    QString tableName_;
    QString path_;
    bool selectionAllowed_;
    bool printOption_;
    bool editMode_ = false;
    std::vector<ReceiptPaymentRow> read_;
    QString printMask_;
};

// OpenReceiptPaymentTable, the routine for callers, is declared in journal_forms.h.

}  // namespace zel
