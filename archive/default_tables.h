#pragma once

#include <QString>

#include <vector>

namespace zel {

// One lookup table of a new installation: its base name and its value and comment pairs.
struct DefaultTable {
    QString name;
    std::vector<std::pair<QString, QString>> rows;
};

// The tables a new installation starts with, named as the fields of the standard archives in the
// archive folder name their value tables (VAT codes, units, payment terms and conditions) and as the
// e-invoice data page names its pickers (payment methods, transport). A table whose field is
// missing from the archives is left out.
std::vector<DefaultTable> DefaultInstallationTables();

// Writes the lookup tables of a new installation where they are missing; an existing file (or its
// ".tad" twin) is never overwritten. Returns how many files were written.
int InstallDefaultTables();

}  // namespace zel
