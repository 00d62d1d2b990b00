#pragma once

namespace zel {

// The output forms that live for the whole run.
void InstallOutputServices();

}  // namespace zel
