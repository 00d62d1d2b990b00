#include "masterdata/size_colour_entry.h"

namespace zel {

// pending: the sizes-and-colours form; until it exists the editor never offers it.
void ConfigureSizeColourEntry(bool, RecArchivio*)
{
    SizeColourEntryEnabled = false;
}

}  // namespace zel
