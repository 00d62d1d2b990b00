#include "masterdata/column_statistics.h"

#include "core/message_dialogs.h"

namespace zel {

// pending: the column figures and their dialog "Calcolo ...".
void AnalyseSearchColumn(TFormRicer&)
{
    ShowNotYetAvailable();
}

}  // namespace zel
