#pragma once

// The commands of the sales and purchase documents: those each kind repeats and the others of
// the sales and purchase menus. Their windows lie in the documents, their printing, the e-invoices
// and the document flow, so the rows are registered here, above all four.

#include "core/command_registry.h"

namespace zel {

// Per document kind (DocumentKind).
enum class DocumentCommand : std::uint16_t {
    ImportEInvoice, New, Edit, Print, Summary, Pdf, Email, Articles, Export, Import, Duplicate, PartialDelivery,
    Recalculate, ClearQuantities, Delete, DeleteWithUpdates, DeleteUpdates, UpdateData, Check, Parameters,
    SeriesParameters,  // from "&Utilità" > "&Parametri"
    XmlCreate, XmlArchiving, XmlPreservation, Register, Payments,
};
ZEL_COMMAND_ENUM(DocumentCommand, Document);

enum class DocumentsCommand : std::uint16_t {
    Transfer,  // subject: the nine transfers in the order of the transfer choice text
    Filconad,
    PdfCopy,   // subject: quotes, orders, DdT, invoices, all
    AccountingYear,
};
ZEL_COMMAND_ENUM(DocumentsCommand, Documents);

void RegisterDocumentCommands(CommandRegistry& r);

// 2 when suppliers share the customers' categories, else 1 (set with the category menu caption).
extern int& StatementCategoryMode;

}  // namespace zel
