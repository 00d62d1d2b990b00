#include "documents/series_presets.h"

#include "core/global_state.h"

namespace zel {

// pending: kept in memory only until the document settings give it its line in the parameter files.
namespace {

struct SeriesPresetState {
    QString SalesChargeCaptions;
};

SeriesPresetState seriesPresetState;

}  // namespace

QString& SalesChargeCaptions = seriesPresetState.SalesChargeCaptions;

namespace {

StateResetRegistration resetSeriesPresets([] { seriesPresetState = SeriesPresetState(); });

}  // namespace

void SetSalesInvoiceSeries(const QStringList& /*names*/)
{
    // pending: the series settings of the document kinds come with the documents.
}

}  // namespace zel
