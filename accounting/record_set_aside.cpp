#include "accounting/record_set_aside.h"

#include "core/dates.h"
#include "core/windows1252.h"

namespace zel {

QString PostingHeldByPlacements(const std::vector<JournalPlacement>& placements)
{
    for (const JournalPlacement& p : placements) {
        // The row as the sheet would hold it, its blanks simplified: its date, code and description.
        const QString row = DecodeWindows1252(p.bytes).simplified();
        if (!row.isEmpty())
            return QStringLiteral("riga \"") + row.left(100) + u'"';
    }
    return QString();
}

QString PostingHeldByRecord(const DocumentPostingRecord& record)
{
    for (const DocumentPostingRecord::JournalLine& line : record.journal) {
        const QString description = line.description.simplified();
        if (description.isEmpty())
            continue;
        QString held = u'"' + description.left(100) + u'"';
        if (const QString date = FormatDateText(line.day, line.month, line.year); !date.isEmpty())
            held += QStringLiteral(" del ") + date;
        return held;
    }
    for (const DocumentPostingRecord::JournalLine& line : record.journal)
        if (const QString row = PostingHeldByPlacements(line.placements); !row.isEmpty())
            return row;
    return QString();
}

}  // namespace zel
