#pragma once

// The FILCONAD file of the retail chains: the current document appended by its record type.

#include <QString>

namespace zel {

// Appends the current document to its FILCONAD file by the record type (from the document's extra
// data when several supplier codes are managed, else the FILCONAD setting): 9 Euritmo INVOIC,
// 0..100 built-in layouts, 101 onwards custom layouts.
void ExportDocumentToFilconad(const QString& documentTag);

}  // namespace zel
