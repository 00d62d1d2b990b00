#pragma once

// TFormAggCap "Elenco Comuni d'Italia": the town list window of the lookup. It shows the whole list
// (30 free rows for additions), starts near the town looked for, lets the user pick a row and, with
// "Consenti modifica", correct the list and save it sorted.

#include <QDialog>
#include <QTableWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;

namespace zel {

class GradientWidget;
struct TownRow;

// The grid of the list: Enter moves on while editing, otherwise confirms the row.
class TownGrid : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    bool editingAllowed = false;
    // The cell clicked last (the green highlight); -1 when none.
    int markedRow = -1;
    int markedColumn = -1;
    // Moves to the next column, or to column 1 of the next row from the last column.
    void MoveToNextCell();
    // Ends an edit in progress, keeping what was typed.
    void CommitEdit();
    bool isEditing() const { return state() == EditingState; }

signals:
    void confirmed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TFormAggCap : public QDialog {
    Q_OBJECT
public:
    explicit TFormAggCap(bool postalCodes, QWidget* parent = nullptr);

    // Reads the list file into the grid; false when it cannot be opened.
    bool LoadTownGrid();
    // The cursor near the last probed record.
    void PlaceCursorNearLookup();
    void SetTownEditing(bool on);
    void ClearTownRow();
    // Sorts the rows that hold a town by the search key of the town, stable.
    void SortTownGrid();
    // Saves the list; true when the file was written.
    bool SaveTownTable();
    void ConfirmRow();
    void FindClick();
    void FindNextClick();

    TownGrid* StringGrid1 = nullptr;
    QCheckBox* CheckBoxModifica = nullptr;   // "Consenti modifica"
    QPushButton* BitBtnTrova = nullptr;      // find a phrase
    QPushButton* BitBtnContinua = nullptr;   // continue the search
    QPushButton* BitBtnSalva = nullptr;      // "Salva Tutto"
    QPushButton* BitBtnCancella = nullptr;   // "Cancella riga"
    QPushButton* BitBtnOk = nullptr;         // "OK"
    QPushButton* BitBtnAnnulla = nullptr;    // "Annulla" / "Chiudi"
    GradientWidget* Panel1 = nullptr;

    bool Confirmed = false;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateColumnWidths();

    bool postalCodes_;
};

// Writes a saved list; empty for the whole-file save of the program (tests make it fail).
extern std::function<bool(const QString& path, const QByteArray& bytes)> TownListWriter;

// Opens the window for the last lookup and, on a confirmed row, sets the four results. True when
// a row was confirmed.
bool ShowTownListWindow(bool postalCodes);

}  // namespace zel
