#include "shell/scheduled_tasks.h"

namespace zel {

void CheckWorkstationIdentity()
{
    // pending: the station check comes with the timers and scheduled tasks.
}

}  // namespace zel
