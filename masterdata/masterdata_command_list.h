#pragma once

// The commands of the master data: those each master archive repeats, the categories, the
// tables of the archives' fields and the other master-data items. The rows of the items that open
// a window of a subsystem above the master data are registered by that subsystem: printing
// ("Stampa", "Etichette", "Moduli", "Sottoscorta"), the document flow ("Incassi", "Pagamenti"),
// retail ("Prezzi x Quantità") and the analyses ("Analisi").

#include "core/command_registry.h"

namespace zel {

// Per master archive (MasterArchive).
enum class ArchiveCommand : std::uint16_t {
    New, Edit, View, Print, Delete, QuickEdit, QuickEditSeries, Sort, Labels, Modules, Email, Letters, Parameters,
    FieldData, FieldNames, FieldActivation, FieldAssignment, FieldLength, FieldDelete, FieldAdd, FieldMove, Import,
    Update, Analysis, ChooseTable,
};
ZEL_COMMAND_ENUM(ArchiveCommand, Archive);

enum class MasterDataCommand : std::uint16_t {
    UnderStockArticles, ImportArticles, UpdateArticlePrices, OpenUserArchive, IdentifyCustomer, ManageCustomer,
    Category,  // subject: the category kind 0..6
    PriceListPrint, VatRates, Units, SalesDiscounts, PurchaseDiscounts, Sizes, Colours, Markups, QuantityPrices,
    CustomerPaymentTerms, CustomerDiscounts, CustomerPriceLists, Destinations, CustomerDueDates, Collections,
    SupplierPaymentTerms, SupplierDiscounts, SupplierPriceLists, SupplierDueDates, SupplierPayments,
};
ZEL_COMMAND_ENUM(MasterDataCommand, MasterData);

struct RecArchivio;

// The archive of a master-archive subject.
RecArchivio* MasterArchiveOf(MasterArchive which);
// The row name of a per-archive command: "cli.", "for.", "art." or "per." and the name.
QString ArchiveCommandName(MasterArchive which, const char* name);

void RegisterMasterDataCommands(CommandRegistry& r);

}  // namespace zel
