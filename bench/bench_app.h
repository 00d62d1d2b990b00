#pragma once

// The offscreen application that the benchmarks of forms and grids need, made once per program.

#include <QApplication>
#include <QString>

#include <memory>

namespace zel::bench {

inline QApplication& OffscreenApp()
{
    static int argc = 1;
    static char name[] = "zel10_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

// A varied amount text in Italian notation ("12345,67") for row i of a generated grid.
inline QString AmountText(int i)
{
    return QString::number((i * 7919) % 100000) + "," + QString::number(i % 100).rightJustified(2, '0');
}

}  // namespace zel::bench
