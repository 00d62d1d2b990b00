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

// A name the program's own files already take in the archive folder, that an archive of that name
// would overwrite or open a second time: a main archive's, the access log's (ZelLog), a settings or
// list file's (one of the program's names, or a ".dat" of the folder with no archive structure
// beside it). With report, the error "Non è possibile selezionare l'archivio " + the name.
bool IsProgramFileName(const QString& name, bool report);

}  // namespace zel
