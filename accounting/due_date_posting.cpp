#include "accounting/due_date_posting.h"

namespace zel {

bool AppendDueDate(int book, int day, int month, int year, const QString& description, const QString& type,
                   double amount, bool paid, int paymentDate)
{
    // pending: the due-date books are not built yet; nothing is written.
    Q_UNUSED(book);
    Q_UNUSED(day);
    Q_UNUSED(month);
    Q_UNUSED(year);
    Q_UNUSED(description);
    Q_UNUSED(type);
    Q_UNUSED(amount);
    Q_UNUSED(paid);
    Q_UNUSED(paymentDate);
    return false;
}

}  // namespace zel
