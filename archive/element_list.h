#pragma once

// The element list of a loaded archive: counting, the shown and selected flags, the finders that
// set the archive's cursor, the element's record text and the next internal code.
// A "list" argument is an archive's head element or any element from which to walk forward.

#include <QString>

namespace zel {

struct RecArchivio;
struct ELEM;
struct REC_254;

// Internal codes run 1..99999999; the code is the record number stored on disk.
inline constexpr int kMaxInternalCode = 99999999;

ELEM* FindLastArchiveElement(ELEM* element);
int CountArchiveElements(const ELEM* list);
int CountVisibleElements(const ELEM* list);
int CountSelectedElements(const ELEM* list);
// "selected/all articoli ricercati", both with thousands separators.
QString FormatSearchResultCount(const ELEM* list);
// The trimmed code (role 1) of every selected element, each closed by "|".
QString JoinSelectedElementCodes(const RecArchivio* archive, const ELEM* list);
void SetAllVisibleFlags(ELEM* list, bool value);
void SetAllSelectedFlags(ELEM* list, bool value);
void SetAllVisibleAndSelectedFlags(ELEM* list, bool value);
void ShowFirstElements(ELEM* list, int n);
void ShowLastElements(ELEM* list, int n);
// Both flags of every element := its raw field of the role starts with "S" or "s".
void SelectElementsByFlagField(RecArchivio* archive, int role);
bool HasCursorElement(const RecArchivio* archive);
void SelectCursorElement(RecArchivio* archive);

// Finders. Texts are compared in the system upper case; role fields are read raw.
ELEM* FindElementByCode(ELEM* list, int code);
bool IsElementSelectedByCode(ELEM* list, int code);
ELEM* FindElementByCodeText(RecArchivio* archive, const QString& text);
// The first field whose name equals the name ignoring case (neither trimmed); Arita + 1 when none.
int FindArchiveFieldByName(const RecArchivio* archive, const QString& name);
// These four set the archive's cursor (`PElemtr`), null when nothing matches; without an archive
// they do nothing.
void FindElementByNumberField(RecArchivio* archive, int value, int role);
void FindElementByFieldValue(RecArchivio* archive, const QString& text, int role);
void FindElementByTwoFields(RecArchivio* archive, const QString& text, int role1, int role2);
void FindElementContainingText(RecArchivio* archive, const QString& text, int role);

// Element records; no element reads as the empty record text.
void GetElementRecord(const ELEM* element, REC_254& record);
void StoreRecordInElement(ELEM* element, const QString& text);
void StoreRecordInElementRef(ELEM* const& element, const REC_254& record);

// The code for a new element. Codes of deleted records stay reserved (the load counts them in
// MAX_NUMCOD_EL); gaps are reused only near the top of the range.
int NextInternalCode(RecArchivio* archive);
// Gives every later element that repeats an earlier one's code a new code, in memory and in its
// record on disk, listing each pair in the archive error list. True when a pair was found.
bool FixDuplicateInternalCodes(RecArchivio* archive);

}  // namespace zel
