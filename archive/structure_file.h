#pragma once

// The structure file <archive>.A1K of an archive, in the archive folder: the field count, the archive
// number, the record class and every stored property of the fields, one value per line (Windows-1252,
// CR LF). With n fields the file has 4 + 16 n lines:
//   "0", n, NUMARCH, TP_ARC,
//   A: name, start, length per field        B: NUMOK, ARRNM per field
//   C: help, formula, info file, table file, edit mode per field
//   D: stored record-window flag            E: EsisteTabOk
//   F: TpInfo, Colore, NumPgVis             G: stored search flag
// Integers are plain decimal ("0" too), flags "1" or an empty line. Older files may end after block A
// or lack block G; both load. Each save keeps a copy of the previous file as <archive>.Sk<d>, d
// random 0..2, and puts the new file in place whole (FileReplacement).

#include "archive/archive_model.h"

#include <QString>

namespace zel {

inline constexpr int kStructureHeaderLines = 4;
inline constexpr int kStructureLinesPerField = 16;

// <archive>.A1K in the archive folder.
QString StructureFilePath(const QString& archiveName);

// Why a structure file cannot describe an archive (empty, truncated, an unknown record class, a
// field count past the table, a field outside the record of its class); empty when it can.
QString CheckStructureFileLines(const QStringList& lines);
QString CheckStructureFile(const QString& path);

// Reads the structure file into the out arguments. False when it cannot be opened (after 4
// attempts); then nothing is changed, and for a user archive (not while ExitRequested) the error
// "L' archivio <name> non e' su disco" is shown. The name is kept as given. A file that fails
// CheckStructureFile is reported with its path and not loaded; when whole .Sk<d> copies exist the
// user is offered the newest one, which then replaces the file and is loaded.
bool LOAD_A1K(QString& archiveName, std::int32_t& fieldCount, std::int32_t& recordClass, TINF_CAMPI& fields,
              std::int32_t& archiveNumber);

// Writes the structure file. The new file is written first under a temporary name and renamed in
// place only when complete and on disk, so a failed or killed save leaves the previous structure
// where it was. True when saved; a failure is reported naming the file.
bool SAVE_A1K(const QString& archiveName, int fieldCount, int recordClass, const TINF_CAMPI& fields,
              int archiveNumber);

// Saves the descriptor's structure after an edit; with reload the archive is loaded again (without
// compaction); with the wait window "Salvo i dati" is shown and the value tables are checked first.
void SaveArchiveStructure(RecArchivio* archive, bool reload, bool withWaitWindow);

}  // namespace zel
