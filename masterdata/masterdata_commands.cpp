#include "masterdata/masterdata_commands.h"

#include "core/global_state.h"
#include "core/message_dialogs.h"

namespace zel {

int CategoryTablesVersion = 0;
bool SizeColourEntryEnabled = false;

namespace {
StateResetRegistration resetState([] {
    CategoryTablesVersion = 0;
    SizeColourEntryEnabled = false;
});
}  // namespace

void ShowPriceListPrint(RecArchivio* /*articles*/)
{
    // pending: the price-list print comes with the master data.
    ShowNotYetAvailable();
}

}  // namespace zel
