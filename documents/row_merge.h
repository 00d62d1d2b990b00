#pragma once

// Rows of the current document joined by article, before a posting or a transfer.

namespace zel {

// Merges rows of the current document that hold the same article (the same code, or the same first
// prefixLength characters for 1..34): strict merges only rows of equal price, discounts, VAT code and
// free-goods state, or rows without quantity and packages. Emptied rows are deleted, uncoded ones when
// deleteUncoded is set or their description is blank.
void MergeDocumentRowsByArticle(bool strict, bool deleteUncoded, int prefixLength);

}  // namespace zel
