#include "shell/archive_parameters.h"

namespace zel {

bool ShowArchiveParameters(RecArchivio* /*archive*/)
{
    // pending: the archive parameters dialog comes with its own issue.
    return false;
}

}  // namespace zel
