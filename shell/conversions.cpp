#include "shell/conversions.h"

namespace zel {

void ConvertOldBillOfMaterials()
{
    // pending: the bill-of-materials conversion comes with the conversion of previous-version data.
}

}  // namespace zel
