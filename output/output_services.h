#pragma once

namespace zel {

// The output forms that live for the whole run and the output routines of the base's hooks.
void InstallOutputServices();

}  // namespace zel
