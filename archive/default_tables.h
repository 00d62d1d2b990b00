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

// The usual answers of the delivery note's transport questions; the e-invoice data page's transport
// pickers and the header questions' answers tables take the same lists.
enum class TransportList { Reason, Means, Carriage, GoodsAppearance };
std::vector<std::pair<QString, QString>> DefaultTransportList(TransportList list);

// Writes the table file at path with the value and comment pairs when neither it nor its ".tad" twin
// is there; true only when written and closed.
bool InstallTableIfMissing(const QString& path, const std::vector<std::pair<QString, QString>>& rows);

// Writes the lookup tables of a new installation where they are missing; an existing file (or its
// ".tad" twin) is never overwritten. Returns how many files were written.
int InstallDefaultTables();

}  // namespace zel
