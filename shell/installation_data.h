#pragma once

namespace zel {

// Lays down what a new program folder needs to work (document layouts, tables, the e-invoice
// stylesheets, the journal's standard chart) and, on a later start, whatever of it is missing. A
// file the user already has is never overwritten.
void LayDownInstallationData();

}  // namespace zel
