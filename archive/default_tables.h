#pragma once

namespace zel {

// Writes the lookup tables of a new installation (VAT rates with their Natura, payment terms, e-invoice payment methods, units, transport reasons) where they are missing; an existing file is never overwritten. Returns how many
// files were written.
int InstallDefaultTables();

}  // namespace zel
