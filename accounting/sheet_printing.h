#pragma once

// Printing from the sheet editor: the whole sheet (as a table or as text, with its totals) and a
// receipt of the current registration printed straight on the printer as text.

#include <QStringList>

#include <vector>

class QPrinter;

namespace zel {

class TFormpScheda;

void PrintSheet(TFormpScheda& form);
void PrintSheetReceipt(TFormpScheda& form);

// What a receipt copy is made of.
struct SheetReceiptInput {
    int blankLines = 0;
    QStringList senderLines;  // empty when the sender is not printed
    QString caption;          // date prefix + " - " + the window caption
    QStringList heading;      // row 0 of the grid
    std::vector<QStringList> rows;
    QStringList notes;
    int copies = 1;
    int minimumLines = 0;
};

// Each column as wide as its longest text among the rows (at least 3), then scaled so that the
// widths add up to about the line width.
std::vector<int> ReceiptColumnWidths(const std::vector<QStringList>& rows, int columns, int lineWidth);
// The lines of every copy; every copy but the last is padded with " " lines to the minimum length.
std::vector<QStringList> BuildReceiptCopies(const SheetReceiptInput& input, int lineWidth);

// The printer receipts go to (the printer dialog chooses it).
QPrinter& SheetReceiptPrinter();

}  // namespace zel
