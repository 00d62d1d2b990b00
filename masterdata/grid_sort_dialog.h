#pragma once

// The dialog "Ordinamento Dati" that sorts the rows of any string grid of the program by one column,
// as text, number or date. The caller's grid is copied into the dialog, sorted there and copied back
// only when a sort ran; the sort itself works on plain cells and runs without a window.

#include "archive/masterdata_hooks.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace zel {

class RadioGroupBox;

// Rows of cells, row 0 the title row; every row holds the grid's column count.
using GridCells = std::vector<QStringList>;

// Order choices and column type choices, in list order.
inline constexpr int kSortDescending = 0;
inline constexpr int kSortAscending = 1;
inline constexpr int kSortAuto = 2;
inline constexpr int kColumnText = 0;
inline constexpr int kColumnNumber = 1;
inline constexpr int kColumnDate = 2;
inline constexpr int kColumnAuto = 3;
// From this last row the sort asks first.
inline constexpr int kLongSortRows = 1500;

// Modes 0 no, 1 yes, 2 detect.
void ColumnTypeToModes(int typeChoice, int& numberMode, int& dateMode);
int ModesToColumnType(int numberMode, int dateMode);

// Every non-blank cell of the column from firstRow to the end holds only digits, blanks, ",", "-"
// and "."; there is one at least.
bool IsNumericSortColumn(const GridCells& cells, int column, int firstRow);
// Every non-blank cell from firstRow to the end is a day/month/year date written with "/"; there
// is one at least.
bool IsDateSortColumn(const GridCells& cells, int column, int firstRow);

// Sorts rows firstRow..lastRow by the column, moving the cells from firstMovedColumn on. Order
// 0 descending, 1 ascending, 2 numbers and dates descending and texts ascending. Equal keys keep
// their order. progress (may be empty) gets the number of rows settled. True when a sort ran.
bool SortGridRows(GridCells& cells, int column, int firstMovedColumn, int dateMode, int numberMode, int order,
                  int lastRow, int firstRow, const std::function<void(int settled, int total)>& progress = {});

class TFormTabOrd : public QDialog {
    Q_OBJECT
public:
    explicit TFormTabOrd(QWidget* parent = nullptr);

    QLabel* LabelNota;
    QLabel* LabelColonna;
    QComboBox* ComboColonna;
    RadioGroupBox* RadioGroupOrdine;
    RadioGroupBox* RadioGroupTipo;
    QLabel* LabelElementi;
    QProgressBar* ProgressBar1;
    QPushButton* ButtonOrdina;
    QPushButton* ButtonChiudi;

    // The dialog's own copy of the caller's grid.
    GridCells Cells;
    int FirstMovedColumn = 0;
    int FirstRow = 1;
    int LastRow = 0;
    bool Sorted = false;

    // Copies the grid and presets the choices from the request.
    void PrepareSortDialog(const QTableWidget* grid, const GridSortRequest& request);
    // Sorts with the chosen column, order and type; showProgress uses the dialog's bar, else the
    // wait window.
    void SortWithChoices(bool showProgress);
    void ButtonOrdinaClick();
    void ButtonChiudiClick();
};

// The dialog over a grid: sorts at once when silent, otherwise shows it; the caller's grid changes
// only when a sort ran. Installed as the archive engine's sort service at start-up.
void SortStringGridDialog(QTableWidget* grid, const GridSortRequest& request);
// The extended grids of the lists are the same widget here: one routine serves both.
void SortJvStringGridDialog(QTableWidget* grid, const GridSortRequest& request);

}  // namespace zel
