#include "shell/text_import.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowTextImport(RecArchivio* /*archive*/, int /*mode*/)
{
    // pending: the text import.
    ShowNotYetAvailable();
}

}  // namespace zel
