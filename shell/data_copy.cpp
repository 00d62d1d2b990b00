#include "shell/data_copy.h"

#include "core/message_dialogs.h"

namespace zel {

void ExportArchivesCommand()
{
    // pending: the export comes with the data copy.
    ShowNotYetAvailable();
}

bool RestoreArchivesCommand()
{
    // pending: the restore comes with the data copy.
    ShowNotYetAvailable();
    return false;
}

}  // namespace zel
