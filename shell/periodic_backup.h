#pragma once

// The periodic data backup, run at start, at exit and by the daily timer.

namespace zel {

void RunPeriodicBackup(int mode);

}  // namespace zel
