#pragma once

// The system settings dialog and the settings it keeps in memory only.

namespace zel {

// "Attiva tutti i comandi riservati del programma": memory only, off at every start.
extern bool ReservedCommandsEnabled;

void ShowSystemSettings(int page, int mode);

}  // namespace zel
