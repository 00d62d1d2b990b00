#include "shell/field_activation.h"

namespace zel {

void ShowFieldActivation(RecArchivio* /*archive*/, int /*mode*/)
{
    // pending: the field activation comes with its own issue.
}

}  // namespace zel
