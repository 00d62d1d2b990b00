#include "shell/installation_data.h"

#include "accounting/standard_chart.h"
#include "archive/default_tables.h"
#include "core/slot_file.h"
#include "docflow/riba_tables.h"
#include "edocs/einvoice_stylesheets.h"
#include "printing/default_layouts.h"

namespace zel {

void LayDownInstallationData()
{
    if (ExitRequested)
        return;
    InstallDefaultTables();
    InstallDefaultLayouts();
    // After the layouts: the delivery notes' layout says which questions the tables answer.
    InstallDefaultAnswersTables();
    InstallEInvoiceStylesheets();
    InstallStandardChart();
    InstallRibaTables();
}

}  // namespace zel
