#include "documents/series_presets.h"

#include "core/global_state.h"

namespace zel {

// pending: kept in memory only until the document settings give it its line in the parameter files.
QString SalesChargeCaptions;

namespace {

StateResetRegistration resetSeriesPresets([] { SalesChargeCaptions.clear(); });

}  // namespace

void SetSalesInvoiceSeries(const QStringList& /*names*/)
{
    // pending: the series settings of the document kinds come with the documents.
}

}  // namespace zel
