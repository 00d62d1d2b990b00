#pragma once

// The system settings dialog and the settings it keeps in memory only.

namespace zel {

// "Attiva tutti i comandi riservati del programma": memory only, off at every start.
extern bool ReservedCommandsEnabled;

// "Dati di Sistema": only the station page, or the reduced tree of pages, or (neither) the full tree.
void ShowSystemSettings(bool stationView, bool reducedView);

}  // namespace zel
