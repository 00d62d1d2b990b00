/*
 * Holds two settings behind plain global references, both living in one state struct that a
 * registered reset returns to its defaults.
 */
#include "masterdata/masterdata_commands.h"

#include "core/global_state.h"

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

int GetCategoryTablesVersion()
{
    return CategoryTablesVersion;
}

namespace {
StateResetRegistration resetState([] {
    // Assigning into the same object keeps the external references bound to it.
    masterDataCommandState = MasterDataCommandState();
});
}  // namespace

}  // namespace zel
