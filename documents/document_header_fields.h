#pragma once

// The header and totals fields of a document by slot number, as the print layouts and the summary
// export both offer them: the captions and values they give alike. Each caller answers first the
// slots it names or fills its own way (page numbers, series, categories, kinds with a destination)
// and passes the others here; nullopt for a slot left to the caller.

#include <QString>

#include <optional>

namespace zel {

// The caption of header slot 1..42. Slots 5 to 7 (the goods destination) are named whatever the
// kind: whether the kind has a destination is the caller's test.
std::optional<QString> CommonHeaderFieldCaption(int slot);
// The text of header slot 1..42 of the current document, not yet trimmed; slots 5 to 7 as above.
std::optional<QString> CommonHeaderFieldValue(int slot);
// The caption of totals slot 1..45.
std::optional<QString> CommonTotalsFieldCaption(int slot);

}  // namespace zel
