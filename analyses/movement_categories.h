#pragma once

// The seven category kinds of an analysed movement, as the category groups of the analysis windows
// number them: 0-2 the party's categories, 3-5 the article's, 6 the article type.

namespace zel {

// Works for the stock-ledger movement and for the documents' movement alike: both carry the fields.
template <typename Movement>
int MovementCategoryOfKind(const Movement& m, int kind)
{
    switch (kind) {
    case 0: return m.PnCodCli1;
    case 1: return m.PnCodCli2;
    case 2: return m.PnCodCli3;
    case 3: return m.PnCodProd1;
    case 4: return m.PnCodProd2;
    case 5: return m.PnCodProd3;
    default: return m.PnCodProd0;
    }
}

}  // namespace zel
