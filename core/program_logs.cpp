#include "core/program_logs.h"

#include "core/io_checks.h"
#include "core/slot_file.h"
#include "core/text_utils.h"

namespace zel {

// pending: the session logs, their area files and the trimming; only the station's display name
// exists so far, for the access log.
QString GetStationDisplayName()
{
    if (MultiUserMode && IsNotBlank(StationName))
        return StationName;
    return QStringLiteral("P.") + QString::number(StationNumber);
}

}  // namespace zel
