#pragma once
// The detail grid of a sales invoice filled with typed rows, and the floor of a pass over its
// numbers: std::from_chars over the same quantity, price and discount cells.
#include "bench/bench_app.h"
#include "core/document_hooks.h"
#include "core/grid_helpers.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"

#include <QString>
#include <QTableWidget>

#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

namespace zel::bench {

struct FloorCells {
    std::vector<std::string> quantity, price, discount;
};

// Fills the grid with rows rows; the floor gets the same numbers in C notation.
inline FloorCells FillDetailGrid(int rows)
{
    OffscreenApp();
    CurrentDocumentKind = 1;
    QTableWidget* grid = DetailFormInstance().JvSg;
    grid->setRowCount(1);
    EnsureDetailGridRows(rows);
    FloorCells floor;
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
        QString c = price;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        floor.quantity.push_back(std::to_string(q));
        floor.price.push_back(c.toStdString());
        floor.discount.push_back(discount ? std::to_string(discount) : std::string());
    }
    return floor;
}

inline double FromChars(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The total of the rows: quantity times price less the discount.
inline double FloorPass(const FloorCells& floor)
{
    double total = 0;
    for (std::size_t i = 0; i < floor.quantity.size(); ++i) {
        const double d = floor.discount[i].empty() ? 0 : FromChars(floor.discount[i]);
        total += FromChars(floor.quantity[i]) * FromChars(floor.price[i]) * (1 - d / 100);
    }
    return total;
}

}  // namespace zel::bench
