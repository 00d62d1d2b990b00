#pragma once

// The names of the yearly document files of the current document context: file prefix + "_" +
// two-digit year + series letter + party archive number.

#include <QString>

namespace zel {

// The current kind's file prefix + "_": "FT_" invoices and retail sales, "DT_" delivery notes, "OC_"
// customer orders, "PR_" quotes, "FF_" purchase invoices, "DF_" purchase delivery notes, "OF_"
// supplier orders. An unknown kind takes the invoices' prefix.
QString GetDocumentFileStem();
// The archive number, as text, of the customers archive for the sales kinds and of the suppliers
// archive for the purchase kinds; "0" while that archive is not open.
QString GetPartyArchiveNumberText();

}  // namespace zel
