/*
 * Holds the single settings object behind AccountingExportSettings and registers its return to the
 * defaults on a state reset.
 */
#include "documents/accounting_export_settings.h"

#include "core/global_state.h"

namespace zel {

namespace {

AccountingExportSettingsSet settings;
const StateResetRegistration resetSettings([] { settings = AccountingExportSettingsSet(); });

}  // namespace

AccountingExportSettingsSet& AccountingExportSettings = settings;

}  // namespace zel
