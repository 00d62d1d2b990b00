#include "shell/company_data.h"

namespace zel {

void LoadCompanyData()
{
    // pending: the company data store comes with the company settings dialog.
}

}  // namespace zel
