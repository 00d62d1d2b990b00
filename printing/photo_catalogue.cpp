#include "printing/photo_catalogue.h"

#include "core/message_dialogs.h"

namespace zel {

bool ShowPhotoCatalogue(RecArchivio* archive, bool showPrint)
{
    // pending: the catalogue form with its pages and its print. Until then nothing is picked; the
    // searches that open it without print fall back on their list, the catalogue commands say so.
    if (archive && showPrint)
        ShowNotYetAvailable();
    return false;
}

}  // namespace zel
