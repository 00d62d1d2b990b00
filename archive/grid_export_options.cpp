/*
 * Keeps one shared set of grid export settings, which a registered reset returns to defaults.
 */
#include "archive/grid_export_options.h"

#include "core/global_state.h"

namespace zel {

namespace {

GridExportSettings exportOptions;
StateResetRegistration resetExportOptions([] { exportOptions = GridExportSettings(); });

}  // namespace

GridExportSettings& GridExportOptions = exportOptions;

}  // namespace zel
