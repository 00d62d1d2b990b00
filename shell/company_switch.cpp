#include "shell/company_switch.h"

#include "core/message_dialogs.h"

namespace zel {

bool IsMultiCompanyActive()
{
    // pending: the company list (Aziende.Dat, ParamAziende.Dat) comes with the company switch.
    return false;
}

bool SelectCompanyCommand(TForm1& /*form*/, bool /*atStart*/)
{
    // pending: the company switch; with no company list the current company stands.
    return true;
}

void ShowCompanySettingsCommand(int /*mode*/, int /*page*/)
{
    // pending: the company settings dialog comes with the company switch.
    ShowNotYetAvailable();
}

}  // namespace zel
