#pragma once

// The elements of an archive by the text of a field, kept current by the list's own appends,
// removals and text changes: a lookup by code, barcode or description costs the same with a
// hundred or a hundred thousand elements.

#include <QString>

namespace zel {

struct ELEM;
struct RecArchivio;

// Field n of the element in the form lookups compare it: upper-cased, unless a number or a field
// kept as typed (ARRNM 1).
QString ComparableFieldText(const RecArchivio* archive, const ELEM& element, int n);

// The first element in list order whose field n, in its compared form, equals the key; null when
// none or when n is not a field of the archive.
ELEM* FindFirstWithFieldText(RecArchivio* archive, int n, const QString& key);
// The same for the first whose field starts with the key.
ELEM* FindFirstWithFieldPrefix(RecArchivio* archive, int n, const QString& key);

}  // namespace zel
