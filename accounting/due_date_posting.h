#pragma once

// Appending one due date to a due-date book.

#include <QString>

namespace zel {

// Appends one due date to the book file "GSCA" + the four-digit book (1..9999) + ".DAT" of the
// archive folder, created when missing, under the book's named lock: day, month, year, amount,
// description, type, "P" when paid else a blank, the payment date and an empty notes line. A
// refused lock or a file that cannot be opened or created writes nothing. False when nothing was
// written.
bool AppendDueDate(int book, int day, int month, int year, const QString& description, const QString& type,
                   double amount, bool paid, int paymentDate);

}  // namespace zel
