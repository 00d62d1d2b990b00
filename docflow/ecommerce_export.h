#pragma once

// The e-commerce export: its settings (edited in the e-commerce settings form) and the export run
// that the start, the exit and the e-commerce timer call.

#include <array>

namespace zel {

extern bool& EcommerceAutoExport;       // "Effettuare l'esportazione automatica dei dati"
extern bool& EcommerceAtStart;          // "All'avvio del programma"
extern bool& EcommerceAtExit;           // "All'uscita del programma"
extern bool& EcommerceAskConfirmation;  // "Chiedere conferma prima di effettuare l'esportazione"
extern bool& EcommerceInBatch;          // run by the scheduler with the argument ECOM
extern bool& EcommerceAtHours;          // "A determinate ore della giornata"
extern bool& EcommerceRepeat;           // "Ripetere l'esportazione ogni ..."
// The four fixed export times of "A determinate ore della giornata"; 0:00 leaves a time unused.
inline constexpr int kEcommerceTimeCount = 4;
extern std::array<int, kEcommerceTimeCount>& EcommerceHours;
extern std::array<int, kEcommerceTimeCount>& EcommerceMinutes;
// The interval of "Ripetere l'esportazione ogni ...".
extern int& EcommerceRepeatHours;
extern int& EcommerceRepeatMinutes;

// Exports the chosen archives for the e-commerce connector; with ask, asks first; with warn, says
// when nothing was exported. True when something was exported.
bool RunEcommerceExport(bool warn, bool ask);

}  // namespace zel
