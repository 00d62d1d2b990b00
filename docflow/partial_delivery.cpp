/*
 * Takes what a delivery note or invoice delivered out of the order it belongs to. Both documents
 * pass through the same current document globals: the delivery is read first and its rows are
 * moved aside, then the order is read and the two row lists are joined. Merging by article nets
 * the quantities, and what remains decides whether the order stays open. The order's old
 * quantities leave the committed ones before the rows change, and the new ones are added only
 * after the order is saved.
 */
#include "docflow/partial_delivery.h"

#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/row_merge.h"

#include <unordered_map>

namespace zel {

namespace {

// A code made of blanks counts as no code, which makes the row a description line.
bool IsCoded(const ARTC* row)
{
    return !row->REC.CODART.trimmed().isEmpty();
}

void MakeCurrent(int kind, int book, int number, int year)
{
    CurrentDocumentKind = kind;
    CurrentDocumentYear = year;
    SetCurrentSeriesIndex(book);
    CurrentDocumentNumber = number;
}

// The order is open while neither its fulfilled nor its posted flag is set.
bool IsOrderOpen()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    return !h.TrasfIncass && h.ScaricatoMag == 0;
}

}  // namespace

// For example, order kind 3 with index 0 gives 2, and order kind 7 with index 1 gives 5. Any index
// other than 1 means a delivery note.
int PartialDeliveryKind(int orderKind, int deliveryKindIndex)
{
    const bool sales = orderKind != 7;
    if (deliveryKindIndex == 1)
        return sales ? 1 : 5;
    return sales ? 2 : 6;
}

int ReadDocumentPartyForDelivery(int kind, int book, int number, int year, QString* name1, QString* name2)
{
    MakeCurrent(kind, book, number, year);
    int party = -1;
    // A number below 1 is refused without a read. The other failures also leave the party at -1,
    // and the names then come back empty instead of showing the previous document's.
    if (number >= 1 && ReadCurrentDocument() && IsDocumentOwnerSilent())
        party = CurrentDocumentHeader.REC.NOMECLIFATT;
    if (party < 0)
        party = -1;
    if (name1)
        *name1 = party >= 0 ? CurrentDocumentHeader.REC.DestFattNom1 : QString();
    if (name2)
        *name2 = party >= 0 ? CurrentDocumentHeader.REC.DestFattNom2 : QString();
    return party;
}

void MergeDeliveredRows(bool strict)
{
    // Each description line belongs to the coded row above it; lines above the first coded row
    // belong to none.
    struct Coded {
        QString code;
        int index = 0;
    };
    // Both maps are filled before the merge and keyed by row address. Some of those rows are
    // deleted later, so from then on an address taken from the maps may only be used as a key,
    // never followed.
    std::unordered_map<const ARTC*, Coded> coded;
    std::unordered_map<const ARTC*, const ARTC*> owner;
    const ARTC* above = nullptr;
    int index = 0;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        if (IsCoded(row)) {
            // The index numbers the coded rows from top to bottom, so positions can still be
            // compared after rows have gone.
            coded[row] = {row->REC.CODART.trimmed(), index++};
            above = row;
        } else {
            owner[row] = above;
        }
    }
    MergeDocumentRowsByArticle(strict, false, 0);
    for (ARTC* row = CurrentDocumentRows.head(); row;) {
        // The successor is taken first because the row may be deleted.
        ARTC* next = row->Pasucc;
        if (IsCoded(row) && IsZero(row->REC.QTA1))
            DeleteDetailRow(row);
        row = next;
    }
    // A coded row that went was absorbed by the first kept row of its code above it, if any: its
    // description lines stay with the article, those of articles that went go too.
    std::unordered_map<const ARTC*, bool> kept;
    std::unordered_map<QString, int> firstKept;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const auto it = coded.find(row);
        if (it == coded.end())
            continue;
        kept[row] = true;
        const auto first = firstKept.find(it->second.code);
        if (first == firstKept.end() || first->second > it->second.index)
            firstKept[it->second.code] = it->second.index;
    }
    // Example: rows A, B, A have indexes 0, 1, 2. If the second A is merged into the first, the
    // first kept A has index 0, below 2, so the description lines of the second stay. If the A
    // rows net to zero both go, no kept A is found and their lines go too.
    const auto stays = [&](const ARTC* row) {
        if (!row)
            return false;
        if (kept.count(row))
            return true;
        const Coded& c = coded.at(row);
        const auto first = firstKept.find(c.code);
        return first != firstKept.end() && first->second < c.index;
    };
    for (ARTC* row = CurrentDocumentRows.head(); row;) {
        ARTC* next = row->Pasucc;
        const auto it = owner.find(row);
        if (it != owner.end() && !stays(it->second))
            DeleteDetailRow(row);
        row = next;
    }
}

bool RunPartialDelivery(const PartialDeliveryChoice& c)
{
    const int orderKind = c.OrderKind == 7 ? 7 : 3;
    const int deliveryKind = PartialDeliveryKind(orderKind, c.DeliveryKindIndex);
    const bool byInvoice = deliveryKind == 1 || deliveryKind == 5;

    // Both documents are checked before anything is changed, so a wrong number or a declined
    // question leaves the order as it was.
    const int orderParty = ReadDocumentPartyForDelivery(orderKind, c.OrderBook, c.OrderNumber, c.OrderYear);
    if (orderParty == -1) {
        ShowError(QStringLiteral("Ordine inesistente"));
        return false;
    }
    const int deliveryParty =
        ReadDocumentPartyForDelivery(deliveryKind, c.DeliveryBook, c.DeliveryNumber, c.DeliveryYear);
    if (deliveryParty == -1) {
        ShowError(QStringLiteral("Fattira inesistente"));
        return false;
    }
    if (orderParty != deliveryParty && !AskYesNo(QStringLiteral("Clienti sono differenti, Confermi")))
        return false;

    // The delivered rows.
    MakeCurrent(deliveryKind, c.DeliveryBook, c.DeliveryNumber, c.DeliveryYear);
    FreeDetailRows();
    if (!ReadDocumentWithRecovery() || !IsDocumentOwnerWithMessage()) {
        FreeDetailRows();
        return false;
    }
    // Summed before the rows are rewritten below, which changes their signs or empties their
    // quantity.
    const double delivered = RoundToInteger(SumRowQuantities(false));
    // The rows are moved out and a fresh list is put in place, so reading the order into the same
    // globals cannot disturb them.
    DetailRowList deliveredRows = std::move(CurrentDocumentRows);
    CurrentDocumentRows = DetailRowList();

    // The order.
    MakeCurrent(orderKind, c.OrderBook, c.OrderNumber, c.OrderYear);
    if (!ReadDocumentWithRecovery() || CurrentDocumentHeader.REC.NOMECLIFATT < 0) {
        FreeDetailRows();
        return false;
    }
    const bool withDelivered = IsOrderWithDelivered();
    const bool updatesCommitted = OrderUpdatesCommitted();
    const bool wasOpen = IsOrderOpen();
    // An open order takes its full old quantities out here, and the remainder goes back after the
    // save. Without a delivered column, an order of 10 with 4 delivered gives up 10 and gets 6
    // back.
    if (wasOpen && updatesCommitted)
        DecrementCommittedForOrder();
    const double remainingBefore = RoundToInteger(SumRowQuantities(withDelivered));

    if (!deliveredRows.empty()) {
        for (ARTC* row = deliveredRows.head(); row; row = row->Pasucc) {
            // With a delivered column the quantity moves to Ncolli and QTA1 becomes zero, so the
            // ordered quantity is not reduced. Otherwise the row turns negative and cancels
            // against the order's row of the same article.
            if (withDelivered) {
                row->REC.Ncolli = row->REC.QTA1;
                row->REC.QTA1 = 0;
            } else {
                row->REC.QTA1 = -row->REC.QTA1;
                row->REC.Ncolli = -row->REC.Ncolli;
            }
        }
        // The delivered rows go in front of the order's.
        DetailRowList orderRows = std::move(CurrentDocumentRows);
        CurrentDocumentRows = std::move(deliveredRows);
        for (ARTC* row = orderRows.head(); row; row = row->Pasucc)
            AppendDetailRow(*row);
    } else {
        ShowError(QStringLiteral("Il documento di consegna non contiene articoli"));
    }

    // When subtracting, the negative rows stay visible in the saved order. The delivered column
    // always needs the merge, and then without regard to price.
    if (!c.Subtract || withDelivered)
        MergeDeliveredRows(c.StrictPrice && !withDelivered);

    const double remaining = remainingBefore - delivered;
    // With 10 left before and 4 delivered, 6 remain and the order stays open; 0 or less, or no
    // rows at all, closes it.
    const bool open = !CurrentDocumentRows.empty() && remaining > 0;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (open) {
        h.TrasfIncass = false;
        h.ScaricatoMag = 0;
    } else {
        h.TrasfIncass = true;
        h.ScaricatoMag = std::uint8_t(BitIfFlag(true, byInvoice ? 3 : 2));
    }
    // Has to follow the row changes and precede the save, so the stored totals match the stored
    // rows.
    RecomputeDocumentTotals();
    if (!SaveCurrentDocument(false)) {
        // The stored order is the old one: its quantities count again as they did.
        if (wasOpen && updatesCommitted) {
            FreeDetailRows();
            if (ReadDocumentWithRecovery())
                IncrementCommittedForOrder();
        }
        FreeDetailRows();
        return false;
    }
    if (open && updatesCommitted) {
        // Only what is still to deliver is committed, delivered rows netted out.
        MergeDeliveredRows(false);
        IncrementCommittedForOrder();
    }
    FreeDetailRows();
    if (remaining <= 0)
        ShowInfo(QStringLiteral("Consegna ultimata"));
    else
        ShowInfoAround(QStringLiteral("Sono rimasti ancora articoli da consegnare ("),
                       FormatInteger(qint64(remaining)), QStringLiteral(" Pz)"));
    return true;
}

}  // namespace zel
