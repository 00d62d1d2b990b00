#pragma once

// The company settings dialog: the company header and sender data, the program-wide parameters,
// the logos, the menu style, the company list and the activity presets.

namespace zel {

// Set once an activity configuration has been installed; stays set until the program ends, and
// tells the main window to reload the archives.
extern bool ActivityConfigurationApplied;

// mode 1: the initial configuration; option: the page to open on (0 the first).
void ShowCompanySettings(int mode, int option, int flags);

}  // namespace zel
