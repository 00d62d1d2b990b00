#pragma once

// The program's own stylesheets that show an e-invoice (ordinary or simplified, every version) and the
// exchange system's messages as a readable page. Their sources are edocs/stylesheets/*.xsl, built into
// the program under every name the program and the viewer read them by.

#include <cstddef>
#include <span>

namespace zel {

struct EInvoiceStylesheetFile {
    const char* name;  // as read from the Help folder, e.g. "fatturapa_v1.2.xsl"
    const unsigned char* data;
    std::size_t size;
};

// Every built-in stylesheet under each of its names (generated at build time).
std::span<const EInvoiceStylesheetFile> EInvoiceStylesheetFiles();

// Writes the stylesheets that show an e-invoice and its notifications as a readable page where they are missing; an existing file is never overwritten. Returns how many
// files were written.
int InstallEInvoiceStylesheets();

}  // namespace zel
