#pragma once
// The detail grid of a sales invoice filled with typed rows, and the floors of a pass over it: the
// same quantity, price and discount cells read from the grid and parsed, their amounts written back
// or the rows' other cells read as the operation needs.
#include "bench/bench_app.h"
#include "core/document_hooks.h"
#include "core/grid_helpers.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"

#include <QString>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <charconv>
#include <cstddef>
#include <utility>
#include <string>
#include <vector>

namespace zel::bench {

// Fills the grid with rows rows.
inline void FillDetailGrid(int rows)
{
    OffscreenApp();
    CurrentDocumentKind = 1;
    QTableWidget* grid = DetailFormInstance().JvSg;
    grid->setRowCount(1);
    EnsureDetailGridRows(rows);
    for (int row = 1; row <= rows; ++row) {
        const int q = 1 + row % 7;
        const QString price = AmountText(row);
        const int discount = row % 3 == 0 ? 10 : 0;
        auto set = [&](int letter, const QString& text) { SetGridCellText(grid, row, DetailColumnPosition(letter), text); };
        set(1, QStringLiteral("ART%1").arg(row % 250));
        set(2, QStringLiteral("Articolo numero %1").arg(row));
        set(3, QString::number(q));
        set(4, discount ? QString::number(discount) : QString());
        set(5, price);
        set(7, QStringLiteral("22"));
    }
}

inline double FromChars(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The floor of a pass over the grid itself, the least a correct program does for the same result:
// each row's quantity, discount and price read from their cells as the grid holds them ("1.234,56")
// and parsed; with `writeAmounts` each row's amount written into its cell as text; with `readRows`
// the code, description and VAT cells of each row read too, into a row of its own. Gives the total.
struct GridFloorRow {
    QString code, description, vat;
    double quantity = 0, discount = 0, price = 0;
};

inline double GridCellNumber(const QTableWidgetItem* item, std::string& scratch)
{
    scratch.clear();
    if (item) {
        for (const QChar c : item->text()) {
            if (c == u'.')
                continue;
            scratch.push_back(c == u',' ? '.' : char(c.unicode()));
        }
    }
    return FromChars(scratch);
}

inline QString GridCellText(const QTableWidgetItem* item)
{
    return item ? item->text() : QString();
}

inline double GridFloorPass(int rows, bool writeAmounts, bool readRows, std::vector<GridFloorRow>& read)
{
    QTableWidget* grid = DetailFormInstance().JvSg;
    const int code = DetailColumnPosition(1), description = DetailColumnPosition(2), quantity = DetailColumnPosition(3),
              discount = DetailColumnPosition(4), price = DetailColumnPosition(5), amount = DetailColumnPosition(6),
              vat = DetailColumnPosition(7);
    std::string scratch;
    read.clear();
    double total = 0;
    for (int row = 1; row <= rows; ++row) {
        GridFloorRow r;
        r.quantity = GridCellNumber(grid->item(row, quantity), scratch);
        r.discount = GridCellNumber(grid->item(row, discount), scratch);
        r.price = GridCellNumber(grid->item(row, price), scratch);
        const double value = r.quantity * r.price * (1 - r.discount / 100);
        total += value;
        if (writeAmounts) {
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
            QString cell = QString::fromLatin1(text, end - text);
            cell.replace(u'.', u',');
            if (QTableWidgetItem* item = grid->item(row, amount))
                item->setText(cell);
            else
                grid->setItem(row, amount, new QTableWidgetItem(cell));
        }
        if (readRows) {
            r.code = GridCellText(grid->item(row, code));
            r.description = GridCellText(grid->item(row, description));
            r.vat = GridCellText(grid->item(row, vat));
            read.push_back(std::move(r));
        }
    }
    return total;
}

}  // namespace zel::bench
