#include "shell/company_settings.h"

#include "core/message_dialogs.h"

namespace zel {

bool ActivityConfigurationApplied = false;

void ShowCompanySettings(int /*mode*/, int /*option*/, int /*flags*/)
{
    // pending: the company settings dialog.
    ShowNotYetAvailable();
}

}  // namespace zel
