#pragma once

// "Media delle Vendite", "Scorta Minima" and "Quantità Iniziale": one numeric field of each selected
// article computed from other fields of its own record (the daily sales average from the sold
// quantity and the sale dates, the minimum stock from that average and the delivery days, the
// initial quantity from the current or inventory quantity or a constant).

#include <QDate>
#include <QString>

#include <functional>

namespace zel {

struct RecArchivio;

enum SalesAverageKind : int { kSalesAverage = 0, kMinimumStock = 1, kInitialQuantity = 2 };

struct SalesAverageRun {
    int kind = kSalesAverage;
    // Average: 1 up to the date, 2 up to each article's last sale. Initial quantity: 2 the current
    // quantity, 3 the inventory quantity, 4 the constant.
    int choice = 1;
    QDate endDate;
    QString constantText = QStringLiteral("0");
    // The ticked choice's caption, for the history line.
    QString choiceCaption;
    std::function<void(int total)> startProgress;
    std::function<void()> stepProgress;
};

enum class SalesAverageOutcome { Done, UndefinedField, BadConstant, ArchiveRefused };

// The caption of a kind ("Calcola la media delle vendite" ...) and its history file.
QString SalesAverageCaption(int kind);
QString SalesAverageHistoryFile(int kind);

// The update of the selected articles with its history line, its numeric-error message and its
// closing notice. A missing field, or a constant that is not a number, stops it before any article
// is written.
SalesAverageOutcome RunSalesAverageUpdate(RecArchivio* articles, const SalesAverageRun& run);

}  // namespace zel
