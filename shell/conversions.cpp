#include "shell/conversions.h"

#include "core/message_dialogs.h"

namespace zel {

bool ConvertOldBillOfMaterials()
{
    // pending: the bill-of-materials conversion comes with the conversion of previous-version data.
    return false;
}

void ConvertPreviousVersionData(int /*mode*/)
{
    // pending: the conversion of previous-version data.
    ShowNotYetAvailable();
}

}  // namespace zel
