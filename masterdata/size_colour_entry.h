#pragma once

// Sizes and colours entry of articles: the record editor offers it in place of its "Note" button.

namespace zel {

struct RecArchivio;

// True when the entry mode is 1 or 2, the caller enabled it and the archive has the size or the
// colour field.
extern bool SizeColourEntryEnabled;

// Remembers the archive and its size and colour fields and sets SizeColourEntryEnabled.
void ConfigureSizeColourEntry(bool enable, RecArchivio* archive);

}  // namespace zel
