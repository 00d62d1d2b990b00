#pragma once

// The typing of the retail grids: the cell the cursor stands in is remembered with its text on
// entry, and when the cursor leaves it the cell is committed only if its text changed meanwhile.

#include <QString>

#include <functional>

class QTableWidget;

namespace zel {

// How a left cell reads "+": exactly, or with blanks around it.
enum class PlusCopy { Exact, Trimmed };

// The text a data cell keeps when it is left: "+" from the second data row on takes the text of the
// cell above; any other text loses its control characters and outer blanks.
QString LeftCellText(const QTableWidget* grid, int row, int column, PlusCopy plus);

class RememberedCell {
public:
    explicit RememberedCell(const QTableWidget* grid = nullptr) : grid_(grid) {}

    int row() const { return row_; }
    int column() const { return column_; }
    bool Is(int row, int column) const { return row == row_ && column == column_; }

    // The grid's current cell and its text as they are now.
    void Remember();
    // Its text is taken again when the row was written by the form, so that it does not count as typed.
    void RetakeText(int row);
    // Whatever the remembered cell holds counts as typed at the next commit.
    void ForgetText() { text_.clear(); }
    // Whether the remembered cell is a data cell (row and column from 1, inside the grid) whose text
    // is no longer the one remembered.
    bool Changed() const;
    // Commits a changed cell through commit. Its text counts as seen before (a commit that moves the
    // cursor does not commit it twice) and again after, while the cell is still the remembered one.
    void CommitIfChanged(const std::function<void(int row, int column)>& commit);

private:
    QString Text() const;

    const QTableWidget* grid_ = nullptr;
    int row_ = -1;
    int column_ = -1;
    QString text_;
};

}  // namespace zel
