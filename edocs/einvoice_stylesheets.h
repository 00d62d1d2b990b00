#pragma once

namespace zel {

// Writes the stylesheets that show an e-invoice and its notifications as a readable page where they are missing; an existing file is never overwritten. Returns how many
// files were written.
int InstallEInvoiceStylesheets();

}  // namespace zel
