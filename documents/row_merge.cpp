/*
 * Duplicate articles in the shared list of current document rows are joined in place. Each coded
 * row with a quantity or packages absorbs the matching rows after it, and is then itself tested
 * for deletion.
 */
#include "documents/row_merge.h"

#include "core/text_utils.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"

#include <QString>

namespace zel {

namespace {

// Codes compare trimmed and case-sensitive. With prefixLength 3, "ABC01" matches "ABC02"; 0 or a
// value above 34 leaves just the full comparison.
bool sameArticle(const ARTC& a, const ARTC& b, int prefixLength)
{
    const QString first = a.REC.CODART.trimmed();
    const QString second = b.REC.CODART.trimmed();
    if (first == second)
        return true;
    return prefixLength >= 1 && prefixLength <= 34 && first.left(prefixLength) == second.left(prefixLength);
}

bool mergesStrictly(const ARTC& a, const ARTC& b)
{
    if (b.REC.QTA1 == 0 && b.REC.Ncolli == 0)
        return true;
    return a.REC.PRZ == b.REC.PRZ && a.REC.SC1 == b.REC.SC1 && a.REC.SC2 == b.REC.SC2 && a.REC.SC_3 == b.REC.SC_3
           && a.REC.IVA3 == b.REC.IVA3 && IsFreeGoodsRow(a.REC.DSCR) == IsFreeGoodsRow(b.REC.DSCR);
}

}  // namespace

void MergeDocumentRowsByArticle(bool strict, bool deleteUncoded, int prefixLength)
{
    for (ARTC* row = CurrentDocumentRows.head(); row;) {
        row->ArtcRaggrOk = false;
        const bool coded = !row->REC.CODART.trimmed().isEmpty();
        if (coded && (row->REC.QTA1 != 0 || row->REC.Ncolli != 0)) {
            for (ARTC* other = row->Pasucc; other;) {
                // The link is read before the row can be deleted.
                ARTC* next = other->Pasucc;
                if (sameArticle(*row, *other, prefixLength) && (!strict || mergesStrictly(*row, *other))) {
                    // Flags a row that absorbed at least one other.
                    row->ArtcRaggrOk = true;
                    row->REC.QTA1 += other->REC.QTA1;
                    row->REC.Ncolli += other->REC.Ncolli;
                    row->REC.PRZ = other->REC.PRZ;
                    row->REC.SC1 = other->REC.SC1;
                    row->REC.SC2 = other->REC.SC2;
                    row->REC.SC_3 = other->REC.SC_3;
                    DeleteDetailRow(other);
                }
                other = next;
            }
        }
        // Read after the inner loop, which may have deleted the row that followed.
        ARTC* next = row->Pasucc;
        // Totals can cancel out: quantities 3 and -3 with no packages give 0, so the coded row
        // goes too.
        if (row->REC.QTA1 == 0 && row->REC.Ncolli == 0 && (coded || deleteUncoded || IsBlank(row->REC.DSCR)))
            DeleteDetailRow(row);
        row = next;
    }
}

}  // namespace zel
