#pragma once

// The lists of multi-account registrations in the journal folder: the model list TabP_N.dat (list
// id -1, the latest registration of each "Tipo Operazione") and the yearly lists TabP_N<year>.dat
// (list id = the year, every registration in the order made). Each record is one
// MultiAccountRegistrationText; the window "Elenco Descrizioni" (TFormTabPnota) shows a list, where
// a row is searched, filtered, sorted, edited and chosen.
//
// File: "VersTabP_N_09_2003", the row count, the column count (30), 30 reserved blank lines and
// "#@>"; then per record its fields one a line, 9 blank lines and "#@>". A file created by appending
// has the header "10" / "100" without reserved lines. Readers take the fields they need and skip to
// the next "#@>".

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class PostingTransaction;

// The id of the model list.
inline constexpr int kMultiAccountModelListId = -1;
// The fields of a record (the columns 1 to 30 of the window's grid).
inline constexpr int kDescriptionListFields = 30;

// "TabP_N" + id + ".dat" for a year, "TabP_N.dat" for ids -2 to 0, in JournalFolder.
QString GetDescriptionListPath(int listId);

// Shows the list under the caption and returns the chosen row as a MultiAccountRegistrationText,
// empty when the window was closed without a choice.
QString OpenDescriptionList(const QString& caption, int listId);
// Appends one record (a MultiAccountRegistrationText) to the list; a failed write says so.
void AppendToDescriptionList(const QString& text, int listId);

// Where a posting's record goes in a list: the list's size now (0 when there is none), taken
// before anything is written and kept in the posting's record; -1 when it cannot be read.
qint64 DescriptionListEnd(int listId);
// The record written at that place within a posting's transaction (noted in it, flushed with the
// rest): a record found there whole is left as it is, so that a posting completed after a kill or
// a power cut lists it once; a place taken by other bytes meanwhile (the list saved from its
// window, another posting) puts it at the list's end. A list made here (place 0) starts with its
// header. False, after the message, when it could not be written.
bool WriteToDescriptionListAt(const QString& text, int listId, qint64 place, PostingTransaction& transaction);

// A list as read: each record with its 30 fields.
struct DescriptionListContent {
    std::vector<QStringList> records;
    int duplicates = 0;        // model list: records merged into an earlier one
    bool numericError = false;  // a header number that did not parse
    bool opened = false;
};
// Reads the list; the model list (id below 1) merges each record into the first one with the same
// description (or the first blank one).
DescriptionListContent ReadDescriptionList(const QString& path, bool modelList);
// Writes the records with a description as a whole new file; false when it could not be written.
bool WriteDescriptionList(const QString& path, const std::vector<QStringList>& records);

class TFormTabPnota : public QDialog {
    Q_OBJECT
public:
    TFormTabPnota(const QString& caption, int listId, QWidget* parent = nullptr);

    int DescriptionListId = 0;

    QTableWidget* StringGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "OK"
    QPushButton* BitBtn2 = nullptr;  // "Chiudi"
    QCheckBox* CheckBox1 = nullptr;  // "Modifica"
    QPushButton* BitBtn3 = nullptr;  // "Duplica riga"
    QPushButton* BitBtn4 = nullptr;  // "Canc.riga"
    QPushButton* BitBtn5 = nullptr;  // "Salva"
    QLineEdit* Edit_Cerca = nullptr;
    QPushButton* Button_ContRic = nullptr;
    QComboBox* ComboBox_Ric = nullptr;
    QPushButton* JvXPButton_Ric = nullptr;
    QPushButton* Button_Ordina = nullptr;

    // Reads the list into the grid and its hidden copy, sorts it and compacts a model list with
    // many replaced records.
    void VisualizzaDati();
    // False when the file could not be written ("Nel salvataggio dati" shown).
    bool SalvaDati();
    void FilterDescriptionList(bool showAll);
    void DeleteDescriptionRow();
    void DuplicateDescriptionRow();
    void ApplyDescriptionEditMode();
    void LayoutDescriptionListColumns();
    void SearchDescriptionList();

    void BitBtn1Click();
    void BitBtn5Click();
    void CheckBox1Click();
    void JvXPButton_RicClick();
    void Button_OrdinaClick();

    bool Chosen() const { return chosen_; }
    // The current row's 30 fields, each followed by "|".
    QString ChosenRowText() const;
    int LastUsedRow() const;
    // The hidden copy of the grid (31 cells a row, row 0 the titles).
    const std::vector<QStringList>& HiddenCopy() const { return copy_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CopyGridToHidden();
    void EnsureRows(int rows);
    void FillTitles();

    std::vector<QStringList> copy_;  // StringGrid2_Letto
    bool chosen_ = false;
};

}  // namespace zel
