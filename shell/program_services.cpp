#include "shell/program_services.h"

#include "accounting/journal_accounts.h"
#include "core/shell_hooks.h"
#include "masterdata/masterdata_services.h"
#include "shell/company_data.h"
#include "shell/company_list.h"
#include "shell/system_settings.h"

namespace zel {

void InstallShellServices()
{
    ShellServices().ShowSystemSettings = ShowSystemSettings;
    ShellServices().LoadCompanyParameters = LoadCompanyParameters;
    ShellServices().LoadCompanyData = LoadCompanyData;
}

void InstallProgramServices()
{
    InstallShellServices();
    InstallMasterDataServices();
    InstallAccountingServices();
}

}  // namespace zel
