#pragma once

// The archive parameters dialog.

namespace zel {

struct RecArchivio;

// True when a parameter changed.
bool ShowArchiveParameters(RecArchivio* archive);

}  // namespace zel
