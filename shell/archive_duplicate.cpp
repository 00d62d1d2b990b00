#include "shell/archive_duplicate.h"

#include "core/message_dialogs.h"

namespace zel {

bool ShowArchiveDuplicate(int /*mode*/)
{
    // pending: the archive rename and duplication come with their own issue.
    ShowNotYetAvailable();
    return false;
}

}  // namespace zel
