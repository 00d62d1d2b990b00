#pragma once

// Master-data field activation.

namespace zel {

struct RecArchivio;

void ShowFieldActivation(RecArchivio* archive, int mode);

}  // namespace zel
