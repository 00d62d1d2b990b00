#include "shell/archive_duplicate.h"

namespace zel {

bool ShowArchiveDuplicate(int /*mode*/)
{
    // pending: the archive rename and duplication come with their own issue.
    return false;
}

}  // namespace zel
