#include "warehouse/stock_posting.h"

#include "warehouse/stock_ledger_files.h"

namespace zel {

bool TakesStockOut(int movementType, double quantity)
{
    if (IsOutgoingMovementType(movementType))
        return quantity >= 0;
    return quantity < 0 && movementType >= 0 && movementType <= kMovementProductionLoad;
}

int ToDeferredMovementType(int movementType, bool deferred)
{
    if (!deferred)
        return movementType;
    if (movementType == kMovementLoadImmediate)
        return kMovementLoadDeferred;
    if (movementType == kMovementSaleImmediate)
        return kMovementSaleDeferred;
    return movementType;
}

bool HasRowBomRecord(std::int32_t record)
{
    return record != 0 && record < 99999999;
}

QString PutPartyNameFirst(const QString& fieldText, const QString& partyName, int maxChars, int fieldLength)
{
    if (maxChars <= 0)
        return partyName.trimmed().left(fieldLength);
    const QString name = partyName.left(maxChars).trimmed();
    if (fieldText.contains(name))
        return fieldText;
    return (name + u'/' + fieldText).left(fieldLength);
}

}  // namespace zel
