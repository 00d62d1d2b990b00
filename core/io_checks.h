#pragma once

// The two central checks of file opens, the diagnostic files and the decision whether a missing
// data file may be created. A file routine opens its file (core/file_io.h), then passes its own
// name (the tag) to a check: a failure is traced once, here, with the tag and the IO code. The
// checks never show anything; an empty tag checks silently.

#include "core/file_io.h"

#include <QString>

namespace zel {

// Installation settings, off until they are read.
extern bool& TraceEnabled;   // switches ErrDebug.dat and ErrDebug3.dat on
extern bool& MultiUserMode;  // several stations share the archive folder

// Texts other routines write into ErrDebug.dat; the number after " = " is given with each.
inline constexpr char kTraceArchiveOpenAgain[] = "@01 Apertura Arch";        // nesting count
inline constexpr char kTraceArchiveCreateWhileOpen[] = "@02 Crea Arch";      // nesting count
inline constexpr char kTraceArchiveCloseNotOpen[] = "@03 Chiusura Arch";     // nesting count
inline constexpr char kTraceArchiveCloseNested[] = "@04 Chiusura Arch";      // remaining count
inline constexpr char kTraceSlotNumberRefused[] = "@05 ContrMaxRecMultiUt";  // slot number
inline constexpr char kTraceSlotAlreadyFree[] = "@06 Chiusura file";         // slot number
inline constexpr char kTraceArchiveOpenFailed[] = "@08 Apertura Arch";       // + archive name; nesting count
inline constexpr char kTraceSizesGridCopy[] = "InsMis --> CopiaGridDak2Ink1";  // the index
inline constexpr char kTraceRecordEditorSave[] = "zeInser --> SalvaDati";      // the index

// Read the pending IO code (clearing it): true only for 0, or for 0 and 2 (file not found) on the
// write side. A failure with a tag is traced as "@ read " / "@ write " + tag + " Errore IO ".
bool CheckReadIOResult(const QString& tag);
bool CheckWriteIOResult(const QString& tag);

// ErrDebug.dat (while TraceEnabled): stamp + " - " + text + " = " + code, code 0 written empty.
void TraceDebugEvent(const QString& text, int code);
// ErrDebug3.dat (while TraceEnabled): the text alone.
void AppendDebugTrace3(const QString& text);
// ErrArch.txt in the temporary folder, the archive check's findings.
QString GetArchiveErrorFileName();
void LogArchiveError(const QString& text);
// DebugMess.dat, always: stamp + " - " + text.
void LogDebugMessage(const QString& text);

// Whether a binary data file whose open just failed with code may be created now; asks
// label + " vuoto, lo creo?" unless quiet.
bool ConfirmCreateMissingFile(int code, const QString& path, const QString& label, bool quiet);

}  // namespace zel
