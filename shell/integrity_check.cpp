#include "shell/integrity_check.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowArchiveIntegrityCheck(int /*mode*/)
{
    // pending: the integrity check comes with the archive administration.
    ShowNotYetAvailable();
}

}  // namespace zel
