/*
 * Holds the multiple warehouses flag in a file-local struct, exposed by reference and set back to
 * false on a state reset.
 */
#include "warehouse/warehouse_forms.h"

#include "archive/archive_model.h"
#include "core/global_state.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/users_rights.h"

namespace zel {

namespace {

struct WarehouseSettings {
    bool MultipleWarehouses = false;
};

WarehouseSettings warehouseSettings;

}  // namespace

bool& MultipleWarehouses = warehouseSettings.MultipleWarehouses;

namespace {
// Assigns into the same object, so the reference stays valid.
StateResetRegistration resetState([] { warehouseSettings = WarehouseSettings(); });
}  // namespace

}  // namespace zel
