#pragma once

// Sizes and colours entry of articles: the record editor offers it in place of its "Note" button.
// SizeColourEntryEnabled (true when the entry mode is 1 or 2, the caller enabled it and the archive
// has the size or the colour field) is kept with the master-data commands.

#include "masterdata/masterdata_commands.h"

namespace zel {

struct RecArchivio;

// Remembers the archive and its size and colour fields and sets SizeColourEntryEnabled.
void ConfigureSizeColourEntry(bool enable, RecArchivio* archive);

}  // namespace zel
