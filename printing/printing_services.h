#pragma once

namespace zel {

// The printing forms that live for the whole run, and the printing windows the documents and the
// e-invoices open (core/printing_hooks.h).
void InstallPrintingServices();

}  // namespace zel
