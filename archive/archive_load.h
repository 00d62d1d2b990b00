#pragma once

// Loading an archive whole: its structure, then every live record of its record file as the element
// list, then its options and role names. A load with too many deleted records compacts the record
// file by rewriting it from the list (a copy of the old file stays as <archive>.Sr<d>, d random 0..8). Every
// function that uses master data first asks EnsureArchivesLoaded for its archive kind, which also
// reloads an archive that another station has written since.

#include "archive/archive_model.h"
#include "archive/record_file.h"

#include <QString>

#include <vector>

namespace zel {

// Set by every load of an article-typed archive: its record file holds 15000 or more records.
extern bool& LargeArticleArchive;

inline constexpr int kLargeArticleArchiveRecords = 15000;
inline constexpr int kLegacyFieldStartOffset = 15000;

// Loads structure, records, options and role names. False when the structure file cannot be read
// (the list is empty) or the record file cannot be opened (its message when reportFailure).
// An IO error while reading leaves the list empty and reaches the caller.
bool LoadArchive(RecArchivio* archive, const QString& fileName, bool compaction, bool reportFailure);

// Writes a new record file holding the records of the list, in list order, numbered with each
// element's internal code, as a whole-file save under the archive's slot: the texts come from the
// old file, which stays in place until the complete new file is renamed over it; a copy of the old
// file is kept as <archive>.Sr<d> first. False when refused or when the new file could not be put
// in place (the old file is then untouched).
bool RewriteArchiveFile(RecArchivio* archive);

// The same whole-file save for records of a new layout: a record file of the class holding the
// records in order (numbers and texts as given), under the slot, with the .Sr<d> copy of the old
// file. The caller's elements take the new positions in list order.
bool RewriteArchiveFileInLayout(RecArchivio* archive, int recordClass, const std::vector<ArchiveRecord>& records);

// Structures of an older form added 15000 to every start: such starts lose it, and then lengths
// above 100 keep their remainder modulo 100. In memory only.
void ConvertLegacyFieldStarts(int fieldCount, TINF_CAMPI& fields);

void FreeArchiveElements(RecArchivio* archive);
// The same for the four global archives.
void FreeAllArchiveElements();

// (Re)loads the global archives a kind needs when empty or changed by another station; true when one
// of them could not be loaded.
bool LoadArchivesOfKind(Tarchivio kind);
// LoadArchivesOfKind, with "Archivio <kind name> non trovato" on failure; true when all are there.
bool EnsureArchivesLoaded(Tarchivio kind);
// "Articoli", "Clienti", "Fornitori", every other kind "Personale".
QString GetArchiveKindName(Tarchivio kind);

}  // namespace zel
