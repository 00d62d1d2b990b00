#include "edocs/filconad_export.h"

#include "core/message_dialogs.h"

namespace zel {

void ExportDocumentToFilconad(const QString& /*documentTag*/)
{
    // pending: the FILCONAD record layouts come with the exchange formats; nothing is written.
    ShowNotYetAvailable();
}

}  // namespace zel
