#pragma once

// A new user archive.

namespace zel {

// True when an archive was created.
bool ShowNewArchiveDialog();

}  // namespace zel
