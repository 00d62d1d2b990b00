#include "accounting/statement_operations.h"

#include "core/message_dialogs.h"

namespace zel {

bool PostStatementOperation(RecArchivio* archive, ELEM* party, int day, int month, int year, int documentYear,
                            const QString& description, const QString& reference, double dare, double avere,
                            int documentNumber, int book)
{
    // pending: the statement archive (keys, operation chains, named lock, progressive) is not built
    // yet; only the missing-party report is made and nothing is written.
    Q_UNUSED(archive);
    Q_UNUSED(day);
    Q_UNUSED(month);
    Q_UNUSED(year);
    Q_UNUSED(documentYear);
    Q_UNUSED(description);
    Q_UNUSED(reference);
    Q_UNUSED(dare);
    Q_UNUSED(avere);
    Q_UNUSED(documentNumber);
    Q_UNUSED(book);
    if (!party)
        ShowError(QStringLiteral("Aggiornamento E/C"));
    return false;
}

}  // namespace zel
