#pragma once

// The goods-destination table of a customer ("Dm_" + code + "_" + archive number + ".tab"): one
// destination a row, its fields name, address, postal code with town and province, point-of-sale
// code as "|" fields.

#include <QString>

namespace zel {

// The user confirmed a destination in the last showing.
extern bool& DestinationChosen;
// That showing edited and saved the table.
extern bool& DestinationTableSaved;

// Shows the table (a blank name or one starting with "." shows nothing); result starts as the
// current destination and becomes the chosen one.
void ShowDestinationTable(const QString& title, const QString& tableName, const QString& currentText,
                          QString& result);

}  // namespace zel
