#pragma once

// The company settings dialog "Dati globali relativi all'attività che si vuole gestire": the
// company header and sender data, the program-wide parameters, the logos, the menu style, the
// company list and the activity presets.

namespace zel {

// Set once an activity configuration has been installed; stays set until the program ends, and
// tells the main window to reload the archives.
extern bool& ActivityConfigurationApplied;

// initialConfiguration: the first set-up (with the activity page outside client stations);
// activityOnly: the activity page alone; eInvoiceOnly: the sender data page alone.
void ShowCompanySettings(bool initialConfiguration, bool activityOnly, bool eInvoiceOnly);

}  // namespace zel
