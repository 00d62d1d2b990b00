#include "archive/default_tables.h"

namespace zel {

int InstallDefaultTables()
{
    // pending: nothing is laid down yet.
    return 0;
}

}  // namespace zel
