#include "shell/text_import.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowTextImport(RecArchivio* /*archive*/, int /*mode*/)
{
    // pending: the text import comes with its own issue.
    ShowNotYetAvailable();
}

}  // namespace zel
