#include "printing/default_layouts.h"

namespace zel {

int InstallDefaultLayouts()
{
    // pending: nothing is laid down yet.
    return 0;
}

}  // namespace zel
