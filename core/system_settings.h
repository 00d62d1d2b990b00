#pragma once

// Settings of the system parameters (zeSys.dat) that core routines read: window placement, grid
// columns and printing, window colours. They are loaded and saved with the other system
// parameters by the archive subsystem.

namespace zel {

// The start values, which the state reset and the parameter tables take too.
struct CoreSystemSettings {
    int WindowOpeningMode = 0;
    bool ThirdDimensionOn = false;
    int GridPrintFontSize = 9;
    bool CustomWindowColour = false;
};

// "Apertura delle finestre": 0 main screen, 1 main window, 2 free, 3 first and/or second screen,
// 4 docked to the main window.
extern int& WindowOpeningMode;
// "Gestire la terza dimensione (Profondità)".
extern bool& ThirdDimensionOn;
// The current font size of grid prints: PrintFontSize at every load of the settings.
extern int& GridPrintFontSize;
// "Personalizza il colore delle Finestre": the user's own gradient pair is kept.
extern bool& CustomWindowColour;

}  // namespace zel
