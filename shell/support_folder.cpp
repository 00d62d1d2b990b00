#include "shell/support_folder.h"

namespace zel {

void ShowSupportDataFolder()
{
    // pending: the support data folder comes with its own issue.
}

}  // namespace zel
