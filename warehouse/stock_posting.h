#pragma once

// The rules of posting document rows to stock that stand on their own: which movements take goods
// out, the deferred ledger types, the bill of materials bound to a row, and the "/" lists of party
// names kept in article fields.

#include <QString>

#include <cstdint>

namespace zel {

// Outgoing types (3, 4, 5, 7) with a quantity of 0 or more, or incoming types (0, 1, 2, 6) with a
// negative quantity.
bool TakesStockOut(int movementType, double quantity);
// With the deferred flag 1 becomes 0 and 4 becomes 3.
int ToDeferredMovementType(int movementType, bool deferred);
// A row's own bill of materials: a record number not zero and below 99999999.
bool HasRowBomRecord(std::int32_t record);
// The text of a party-list field after a posting by party: with maxChars above 0 the name, cut to
// maxChars and trimmed, is put first with "/" unless the text already holds it, the whole cut to the
// field's length so that the oldest names fall off; with maxChars 0 or less the trimmed name alone.
QString PutPartyNameFirst(const QString& fieldText, const QString& partyName, int maxChars, int fieldLength);

}  // namespace zel
