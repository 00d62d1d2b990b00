#pragma once

// The table editor "Tabella ...": a multi-column lookup table (".tab" in the archive root folder)
// tied to a column range of a caller's grid, plus a comment column. The user views, filters,
// searches, edits, sorts, imports and prints it, and picks one row, whose cells go into the current
// row of the caller's grid. A table of frequently used rows is filled once and pasted later.
//
// The file keeps the lookup tables' pairs of lines: the data cells, each followed by "|" ("A||12|"),
// then the comment.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class GradientWidget;

// The data rows of a table (the comment last in each row).
using TableRows = std::vector<QStringList>;

// The value line of a row: every data cell cleaned ("|" becomes a blank) and followed by "|", the
// whole trimmed.
QString JoinTableValueLine(const QStringList& cells);
// The data cells of a value line, as many as columns (missing ones empty).
QStringList SplitTableValueLine(const QString& line, int columns);

class TFormTabGlo : public QDialog {
    Q_OBJECT
public:
    // The grid starts with this many data rows; a load keeps this many free below the last row read.
    static constexpr int kInitialDataRows = 300;
    static constexpr int kFreeRowsBelow = 30;

    explicit TFormTabGlo(QWidget* parent = nullptr);
    ~TFormTabGlo() override;

    // Columns and headers from the caller's range (first..last, already checked), the table, the
    // view mode, the "Integra" flag and the caption.
    void PrepareTable(const QTableWidget* caller, int firstColumn, int lastColumn, const QString& tablePath,
                      const QString& caption, bool integrate);
    // The file's rows into the grid and the snapshot; a missing file gives an empty table.
    void LoadTableFile(const QString& path);
    // Rewrites the table file with the rows that are not empty; false when it could not be written.
    bool SaveTableFile();
    // The rows of the grid 1..last, comment included.
    TableRows GridRows() const;
    int DataColumnCount() const;
    // The placement stored under the table name, else a height for the rows, centred on the main
    // window.
    void PlaceTableForm(const QString& name);

    // Handlers.
    void OkClick();
    void CancelClick();
    void PrintClick();
    void ModifyClick();
    void ImportClick();
    void SortClick();
    void ClearAllClick();
    void ClearRowClick();
    void MoveUpClick();
    void MoveDownClick();
    void SearchComboChange();
    void ContinueSearchClick();
    void SearchComboKeyDown(int key);
    void FilterChange();
    void FitColumnsClick();
    void GridKeyDown(int key);
    void GridClick();
    void GridDoubleClick();
    // Enter or Tab: "+" from row 2 on takes the cell above; otherwise the cell is cleaned.
    void FixCurrentCell();
    void UpdateLengthLabel();

    bool EditMode() const { return editMode_; }
    bool Picked() const { return picked_; }
    const QString& TablePath() const { return tablePath_; }
    const TableRows& Snapshot() const { return snapshot_; }

    QTableWidget* Grid;
    QLineEdit* FilterEdit;
    QPushButton* FilterButton;
    QComboBox* SearchCombo;
    QPushButton* ContinueButton;
    GradientWidget* Panel1;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* PrintButton;
    QPushButton* ModifyButton;
    QPushButton* ImportButton;
    QPushButton* SortButton;
    QPushButton* ClearAllButton;
    QPushButton* ClearRowButton;
    QPushButton* MoveUpButton;
    QPushButton* MoveDownButton;
    QCheckBox* IntegrateBox;
    QCheckBox* FitColumnsBox;
    QLabel* LengthLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyEditMode();
    void ShowRows(const TableRows& rows);
    void SetCurrentCell(int row, int column);
    void FitColumns();
    void UpdateMoveButtons();

    bool editMode_ = false;
    bool picked_ = false;
    QString tablePath_;
    TableRows snapshot_;
};

// Lets the user pick a row of the table tableName (trimmed; empty or beginning with "." names none:
// false at once) for the caller's columns firstColumn..lastColumn; the cells of the picked row go
// into the caller's current row (with integrate, blank cells are left out). integrate is the
// "Integra" box, kept by the caller between calls. True when a row was picked.
bool ShowTableRowPicker(QTableWidget* callerGrid, bool& integrate, const QString& caption, const QString& tableName,
                        int firstColumn, int lastColumn);

}  // namespace zel
