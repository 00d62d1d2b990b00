#pragma once

// The maintenance commands on the quantities of the articles archive: the committed (customer
// orders) or incoming (supplier orders) quantity cleared or rebuilt from the open orders, and the
// stock and sales quantity fields cleared. All of them run only on the server station.

#include "documents/document_refs.h"

namespace zel {

// "Azzera solo ...": kind 3 clears the committed quantity, kind 7 the incoming one.
void ClearOrderedQuantities(int kind);
// "Ricalcola Quantità Impegnata" / "Ricalcola Quantità in Arrivo" (kind 3 / 7).
void RecalculateOrderedQuantities(int kind, int mode);
// "Azzera Campi Quantità ...".
void ClearArticleQuantityFields();

// Adds the rows of every open order of the list (current kind) to the quantities of the marked
// articles (ValidoSel) only; the number of orders added. Orders that cannot be read are skipped.
int AddOpenOrdersToCommitted(const DocumentRefList& refs);

}  // namespace zel
