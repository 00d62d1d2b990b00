#pragma once

// What the main window and the master data call of retail, price lists and production.

namespace zel {
}  // namespace zel
