#pragma once

// The partial delivery of an order: the rows of the delivery note or invoice that delivered part of
// a customer or supplier order are removed from it (or subtracted, or counted in its delivered
// column), the order is marked fulfilled when nothing remains, the committed or incoming quantities
// follow and the order is saved. The window TFormMergDoc chooses the two documents
// (partial_delivery_form.h).

#include <QString>

namespace zel {

// What one run takes. "Articoli consegnati con": 0 "DdT", 1 "Fattura".
struct PartialDeliveryChoice {
    int OrderKind = 3;
    int DeliveryKindIndex = 0;
    int OrderBook = 0;
    int OrderNumber = 0;
    int OrderYear = 0;
    int DeliveryBook = 0;
    int DeliveryNumber = 0;
    int DeliveryYear = 0;
    bool Subtract = false;     // "Sottrai gli articoli consegnati"
    bool StrictPrice = false;  // "Tieni conto del differente prezzo di vendita"
};

// The kind of the delivery document: an invoice (1, 5) or a delivery note (2, 6) of the order's side.
int PartialDeliveryKind(int orderKind, int deliveryKindIndex);

// The party of the document of the kind, book, number and year (made current), -1 when it does not
// exist or the user may not see it; name1 and name2 get its DestFattNom1 and DestFattNom2.
int ReadDocumentPartyForDelivery(int kind, int book, int number, int year, QString* name1 = nullptr,
                                 QString* name2 = nullptr);

// Merges the current rows by whole article code (strictly on price, discounts and VAT when asked),
// then removes the coded rows left without quantity, the description lines of the articles that
// went and those above the first coded row. The description lines of a row merged into another one
// of its article stay.
void MergeDeliveredRows(bool strict);

// The whole run on the current document globals (the caller keeps the context). True when the order
// was saved.
bool RunPartialDelivery(const PartialDeliveryChoice& choice);

}  // namespace zel
