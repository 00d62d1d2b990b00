#pragma once

#include <QString>

#include <memory>

namespace zel {

struct DocumentLayout;
struct TLabelLayout;

// The layouts a new installation starts from. The document names are those the document
// parameters of each kind name by default (base + " Def"); the label names begin with the letter
// the label printing looks for when an archive names no layout ("A" articles, "C" the others).
inline constexpr char kInvoiceLayoutName[] = "Fattura Def";
inline constexpr char kPurchaseInvoiceLayoutName[] = "Fattura Acq Def";
inline constexpr char kDeliveryNoteLayoutName[] = "DdT Def";
inline constexpr char kOrderLayoutName[] = "Ordine Def";
inline constexpr char kQuoteLayoutName[] = "Preventivo Def";
// The collection receipt, chosen in its form.
inline constexpr char kReceiptLayoutName[] = "Ricevuta";
// The retail counter's sale slip, the first module of its print page.
inline constexpr char kCounterSaleLayoutName[] = "Buono1";
inline constexpr char kArticleLabelLayoutName[] = "Articoli";
inline constexpr char kAddressLabelLayoutName[] = "Corrispondenza";

enum class DefaultLayoutKind { Invoice, DeliveryNote, Order, Quote, Receipt, CounterSale };

// A4 layouts drawn for the document kind.
std::unique_ptr<DocumentLayout> DefaultDocumentLayout(DefaultLayoutKind kind);
// Sheets of 3 x 8 labels of 70 x 37 mm: the article's description, price and EAN-13 code; the
// name and address of a customer or supplier.
std::unique_ptr<TLabelLayout> DefaultArticleLabelLayout();
std::unique_ptr<TLabelLayout> DefaultAddressLabelLayout();

// Writes the document and label layouts of a new installation where they are missing; an existing file is never overwritten. Returns how many
// files were written.
int InstallDefaultLayouts();

// Writes, where missing, the answers tables of the transport questions (causale, trasporto a mezzo,
// porto, aspetto dei beni) that the delivery notes' layout asks, with the usual values. Returns how
// many files were written.
int InstallDefaultAnswersTables();

}  // namespace zel
