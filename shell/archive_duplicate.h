#pragma once

// Archive rename, duplication and element copy.

namespace zel {

// mode 1 rename, 2 duplicate, 3 copy elements; true when done.
bool ShowArchiveDuplicate(int mode);

}  // namespace zel
