#include "shell/text_import.h"

namespace zel {

void ShowTextImport(RecArchivio* /*archive*/, int /*mode*/)
{
    // pending: the text import comes with its own issue.
}

}  // namespace zel
