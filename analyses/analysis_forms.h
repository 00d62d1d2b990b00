#pragma once

// The analysis forms the main window opens.

namespace zel {
}  // namespace zel
