#pragma once

// What a posting record carries (core/posting_records.h), for the completion of a posting that knows
// every file it replaces whole.

#include <QString>
#include <QStringList>

namespace zel {

// Whether the framed record at `recordPath` carries, in whole frames, a replacement of each of the
// `targets` (a record that does has reached the disk with every new content of the posting, and
// may be completed whatever of its renames a power cut kept). False for an empty list, a record
// missing, not framed, or missing one of them.
bool RecordCarriesReplacementOfEach(const QString& recordPath, const QStringList& targets);

}  // namespace zel
