#include "accounting/standard_chart.h"

namespace zel {

int InstallStandardChart()
{
    // pending: nothing is laid down yet.
    return 0;
}

}  // namespace zel
