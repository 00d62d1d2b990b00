#include "masterdata/size_colour_entry.h"

#include "core/global_state.h"

namespace zel {

bool SizeColourEntryEnabled = false;

namespace {
const StateResetRegistration resetSizeColourEntry([] { SizeColourEntryEnabled = false; });
}  // namespace

// pending: the sizes-and-colours form; until it exists the editor never offers it.
void ConfigureSizeColourEntry(bool, RecArchivio*)
{
    SizeColourEntryEnabled = false;
}

}  // namespace zel
