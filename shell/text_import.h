#pragma once

// Text import of master data.

namespace zel {

struct RecArchivio;

// mode 1 import, 0 update.
void ShowTextImport(RecArchivio* archive, int mode);

}  // namespace zel
