#pragma once

// What a posting record carries (core/posting_records.h), for the completion of a posting that knows
// every file it replaces whole.

#include <QString>
#include <QStringList>

namespace zel {

// The places (from the record's folder, as the record gives them) of the replacements that the
// framed record at `recordPath` carries in whole frames, in the order carried; empty for a record
// missing or not framed.
QStringList CarriedReplacementPlaces(const QString& recordPath);

// The place of `target` from the folder of the record at `recordPath`, as a record carries it; empty
// when it lies outside that folder.
QString CarriedPlaceOf(const QString& recordPath, const QString& target);

}  // namespace zel
