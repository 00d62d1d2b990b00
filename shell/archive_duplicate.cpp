#include "shell/archive_duplicate.h"

#include "core/message_dialogs.h"

namespace zel {

bool ShowArchiveDuplicate(int /*mode*/)
{
    // pending: the archive rename and duplication.
    ShowNotYetAvailable();
    return false;
}

}  // namespace zel
