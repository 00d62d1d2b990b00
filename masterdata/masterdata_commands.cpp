#include "masterdata/masterdata_commands.h"

#include "core/global_state.h"
#include "core/message_dialogs.h"

namespace zel {

namespace {

struct MasterDataCommandState {
    int CategoryTablesVersion = 0;
    bool SizeColourEntryEnabled = false;
};

MasterDataCommandState masterDataCommandState;

}  // namespace

int& CategoryTablesVersion = masterDataCommandState.CategoryTablesVersion;
bool& SizeColourEntryEnabled = masterDataCommandState.SizeColourEntryEnabled;

namespace {
StateResetRegistration resetState([] {
    masterDataCommandState = MasterDataCommandState();
});
}  // namespace

void ShowPriceListPrint(RecArchivio* /*articles*/)
{
    // pending: the price-list print comes with the master data.
    ShowNotYetAvailable();
}

}  // namespace zel
