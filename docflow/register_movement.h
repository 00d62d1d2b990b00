#pragma once

// The form "Registra Movimento" of the account statements, as far as the main window sees it.

namespace zel {

// "Visualizza tasto nel menu principale": the main window shows its buttons for the form; the
// form stores it when it closes.
extern bool& RegisterMovementButtonShown;

}  // namespace zel
