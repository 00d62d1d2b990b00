#pragma once

// What saves killed in an earlier run left behind (core/file_leftovers.h), removed when the
// workspace opens.

namespace zel {

// From the program's folders and the company's working folders; the open does it once the archive
// folder is known.
void RemoveLeftoverSaveFiles();

}  // namespace zel
