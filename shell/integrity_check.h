#pragma once

// The archive integrity check of the document archives; mode 0 decides itself whether the periodic
// check is due.

namespace zel {

void ShowArchiveIntegrityCheck(int mode);

}  // namespace zel
