#include "shell/new_archive.h"

namespace zel {

bool ShowNewArchiveDialog()
{
    // pending: the new-archive dialog comes with its own issue.
    return false;
}

}  // namespace zel
