/*
 * Turns phase flags and two names into one text: flags true, false, true with "a" and "b" give
 * "1-3|a|b|".
 */
#include "edocs/einvoice_phase_summary.h"

#include "core/text_utils.h"

#include <QStringList>

namespace zel {

QString JoinEInvoicePhaseSummary(std::initializer_list<bool> done, const QString& first, const QString& second)
{
    QStringList phases;
    int phase = 0;
    for (const bool d : done) {
        ++phase;
        if (d)
            phases << QString::number(phase);
    }
    return AppendPipeField(phases.join(QLatin1Char('-'))) + AppendPipeField(first) + AppendPipeField(second);
}

}  // namespace zel
