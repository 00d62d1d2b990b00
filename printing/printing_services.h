#pragma once

namespace zel {

// The printing forms that live for the whole run.
void InstallPrintingServices();

}  // namespace zel
