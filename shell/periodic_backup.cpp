#include "shell/periodic_backup.h"

namespace zel {

void RunPeriodicBackup(int /*mode*/)
{
    // pending: the backup run and its folder copies.
}

}  // namespace zel
