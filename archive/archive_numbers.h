#pragma once

// A free number for a new archive, and the reserved names of the three main archives.

#include <QString>

namespace zel {

// An archive number 1..998 that no structure file of the archive folder uses, drawn at random. When
// all are used: the error "ATTENZIONE 998 archivi su disco", then 999 when that one is free, else 0
// (which the archive creator refuses).
int FindFreeArchiveNumber();

// "CLIENTI", "FORNITOR" or "ARTICOLI" as the base name, in any case; with report, the error
// "Non è possibile selezionare l'archivio " + the name.
bool IsMainArchiveName(const QString& fileName, bool report);

}  // namespace zel
