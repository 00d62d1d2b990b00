#pragma once

// The elements of an archive by the text of a field, kept current by the list's own appends,
// removals and text changes: a lookup by code, barcode or description costs the same with a
// hundred or a hundred thousand elements.

#include <QString>

#include <cstdint>
#include <vector>

namespace zel {

struct ELEM;
struct RecArchivio;

// Field n of the element in the form lookups compare it: upper-cased, unless a number or a field
// kept as typed (ARRNM 1).
QString ComparableFieldText(const RecArchivio* archive, const ELEM& element, int n);

// The first element in list order whose field n, in its compared form, equals the key; null when
// none or when n is not a field of the archive.
ELEM* FindFirstWithFieldText(RecArchivio* archive, int n, const QString& key);
// The first element in list order, after `skip` others, whose field n equals the key; `skip` is
// lowered by the matches passed over, so that it can run on into another field.
ELEM* FindFirstWithFieldTextAfter(RecArchivio* archive, int n, const QString& key, int& skip);
// The same for the first whose field starts with the key.
ELEM* FindFirstWithFieldPrefix(RecArchivio* archive, int n, const QString& key);

// Field n of every element as its record's bytes hold it, one element after another, for the scans
// of one field: a scan reads the field's bytes packed together instead of inside each record.
// Slot i holds `width` bytes at i * width, of which `sizes[i]` are the field's (cut where the record
// ends); `elements[i]` is its element, null for a slot left by a removed element. `inBytes[i]` is 0
// when the element's text is not a record's bytes or the field's bytes do not upper-case one to one
// (the scan then looks at the element itself).
struct FieldBytesColumn {
    int start = 0;  // 0-based
    int width = 0;
    std::vector<char> bytes;
    std::vector<std::uint16_t> sizes;
    std::vector<ELEM*> elements;
    std::vector<std::uint8_t> inBytes;
    // The whole record's column only: where slot i's bytes start, and how many of `bytes` are some
    // slot's (a slot written again takes new room at the end).
    std::vector<std::uint32_t> offsets;
    std::size_t liveBytes = 0;
};
// Kept current by the list's writes like the lookups' index; null when n is not a field with bytes.
const FieldBytesColumn* FieldBytesOf(RecArchivio* archive, int n);
// The whole record of every element, for the scans of every field, kept current the same way: the
// slots as above (`width` 0), each holding the record's bytes before the blanks that end it,
// `sizes[i]` of them at `offsets[i]`.
const FieldBytesColumn* RecordBytesOf(RecArchivio* archive);

// Clears the selection mark of every element of the archive. A walk of the list only when a mark
// may have been set since the last clear other than the one MarkSelected set.
void ClearSelectionMarks(RecArchivio* archive);
// Marks element, of the archive's list, selected.
void MarkSelected(RecArchivio* archive, ELEM* element);

}  // namespace zel
