#pragma once

// A new element written before the record of the posting that makes it reaches the disk: its record
// is appended deleted, which no reader takes for an element, and made live by a later write once
// the posting's record is on disk. So a kill or a power cut leaves the element either with its
// posting or as a deleted record, never on its own.

#include <QString>

#include <cstdint>

namespace zel {

struct RecArchivio;

// While it lives, records appended to an archive are written deleted (`unlinked` true) or live
// (false), whatever an outer one says.
class UnlinkedArchiveAppends {
public:
    explicit UnlinkedArchiveAppends(bool unlinked = true);
    ~UnlinkedArchiveAppends();
    UnlinkedArchiveAppends(const UnlinkedArchiveAppends&) = delete;
    UnlinkedArchiveAppends& operator=(const UnlinkedArchiveAppends&) = delete;

private:
    bool previous_;
};

// Whether the archive holds at `position` the record appended unlinked with this number and text,
// still deleted.
bool IsUnlinkedArchiveRecord(RecArchivio* archive, int position, std::int32_t number, const QString& text);
// Makes that record live. True when it is live now (made so, or live with its number already: a
// later write of it came first); false when the place holds another record or cannot be written.
bool LinkArchiveRecord(RecArchivio* archive, int position, std::int32_t number, const QString& text);

}  // namespace zel
