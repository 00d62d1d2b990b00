#include "shell/field_activation.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowFieldActivation(RecArchivio* /*archive*/, int /*mode*/)
{
    // pending: the field activation.
    ShowNotYetAvailable();
}

}  // namespace zel
