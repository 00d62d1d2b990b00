#include "shell/integrity_check.h"

namespace zel {

void ShowArchiveIntegrityCheck(int /*mode*/)
{
    // pending: the integrity check comes with the archive administration.
}

}  // namespace zel
