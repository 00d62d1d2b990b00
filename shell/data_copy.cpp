#include "shell/data_copy.h"

namespace zel {

void ExportArchivesCommand()
{
    // pending: the export comes with the data copy.
}

bool RestoreArchivesCommand()
{
    // pending: the restore comes with the data copy.
    return false;
}

}  // namespace zel
