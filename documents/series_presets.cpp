#include "documents/series_presets.h"

#include "archive/personalisation.h"
#include "core/document_hooks.h"

#include <algorithm>

namespace zel {

QString& SalesChargeCaptions = HeaderExpenseCaptions[0];

void SetSalesInvoiceSeries(const QStringList& names)
{
    // The series count and names of a kind are shared settings (zeuMulti.dat), written by the caller
    // with the other settings files.
    const int slot = DocumentKindSlot(1);
    const int count = std::clamp(static_cast<int>(names.size()), 1, kSeriesPerSlot);
    SeriesCounts[slot] = count;
    for (int i = 0; i < count && i < names.size(); ++i)
        SeriesNames[slot][i] = names[i];
}

}  // namespace zel
