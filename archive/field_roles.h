#pragma once

// Predefined field roles: the fields the program itself works with, found by role id instead of
// field number, because the field layout of every archive belongs to the user.

#include <QString>

namespace zel {

struct RecArchivio;

// The predefined roles that the program's code names. Role numbers belong to a catalogue: the
// article and the party (customer and supplier) catalogues give one number different meanings, so
// each name says its catalogue. The values convert to the int role ids of the routines below.
struct FieldRole {
    enum : int {
        // Articles
        ArticleCode = 1,
        ArticleBarcode = 2,
        ArticleDescription = 3,
        ArticleUnit = 4,
        ArticleVat = 5,
        ArticleSalePrice1 = 6,  // "Prezzo 1"; prices 2 to 5 follow as 7 to 10
        ArticleSalePrice5 = 10,  // "Prezzo 5", also the promotional price
        ArticleSaleDiscounts = 11,  // "Sconti sulle Vendite"
        ArticleMinimumStock = 12,  // "Scorta Minima"
        ArticleDeliveryDays = 13,  // "Consegna Giorni"
        ArticleMarkup = 15,     // "Ricarico %"
        ArticleMerchandiseCategory = 16,
        ArticleCategoryA = 17,
        ArticleCategoryB = 18,
        ArticleCategoryC = 19,  // "Cat. C o Magazzino": the warehouse number of a movement
        ArticleNoInventory = 20,  // "No Inventario"
        ArticleInitialQuantity = 21,
        ArticleCurrentQuantity = 22,  // the first of the warehouse quantities
        ArticleSuppliers = 23,
        ArticleLastSupplyDate = 24,
        ArticleSecondLastCostDate = 25,
        ArticleThirdLastCostDate = 26,
        ArticleLastSupplyQuantity = 27,
        ArticleLastCost = 28,
        ArticleSecondLastCost = 29,
        ArticleThirdLastCost = 30,
        ArticleHistoricalAverageCost = 31,
        ArticleLoadedQuantity = 32,
        ArticleLoadedValue = 33,
        ArticleSoldQuantity = 34,
        ArticleSoldValue = 35,
        ArticleAverageSalePrice = 36,
        ArticleDailyAverageSold = 37,
        ArticleFirstSaleDate = 38,
        ArticleLastSaleDate = 39,
        ArticleInventoryQuantity = 40,  // the first of the warehouse inventory quantities
        ArticleInventoryAverageCost = 41,
        ArticlePiecesPerPackage = 42,  // "Pezzi x Confezione"
        ArticleAgentCommission = 43,     // "Provvigione Agente %"
        ArticleSubAgentCommission = 44,  // "Provvig. Sub-Agente %"
        ArticleInfo = 45,
        ArticleLastCustomers = 46,
        ArticleCommittedQuantity = 47,  // "Quantità Impegnata"
        ArticleUnitWeight = 48,
        ArticleIncomingQuantity = 49,   // "Quantità in Arrivo"
        ArticleSize = 50,
        ArticleColour = 51,
        ArticleCurrentAverageCost = 52,
        ArticleConai = 53,
        ArticleExpiry = 56,  // "Scadenza"
        ArticleComposed = 59,
        ArticleCostBeforeDiscount = 60,
        ArticlePurchaseDiscounts = 61,  // "Sconti sugli Acquisti"
        ArticleDefaultQuantity = 62,    // "Q.tà di default"
        ArticleProductionLot = 63,  // "Lotto di Produzione"
        ArticleAvailableQuantity = 68,  // "Quantità Disponibile"
        ArticleConversionFactor = 69,
        ArticlePromotion = 70,  // "In promozione dal al": the promotion's period
        ArticleQuantityPriceTable = 72,
        ArticleExtraColumn1 = 73,  // "Colonna aggiuntiva dett. 1"; columns 2 to 6 follow
        ArticleShortDescription = 79,
        ArticleMinimumPrice = 80,  // "Prezzo Minimo"
        ArticleMaximumDiscount = 81,  // "Sconto Max in %"
        ArticlePackageCode = 82,  // "Codice Confezione"
        ArticleEcommerceExport = 83,  // "Esportare su Ecommerce S/N", the catalogue's last role
        // Customers and suppliers
        PartyName = 1,
        PartyNameContinuation = 2,
        PartyAddress = 3,
        PartyTown = 4,
        PartyProvince = 5,
        PartyPostalCode = 6,
        PartyRegion = 7,
        PartyCode = 8,  // "CODICE"
        PartyVatNumber = 9,
        PartyFiscalCode = 10,
        PartyGoodsDestination1 = 25,  // "Dest. Merce 1"
        PartyGoodsDestination2 = 26,
        PartyGoodsDestination3 = 27,
        // The statement fields ("Dati E/C"), kept by the account statements.
        PartyPreviousTurnover = 11,   // "Fatturato Precedente"
        PartyCurrentTurnover = 12,    // "Fatturato Attuale"
        PartyTurnoverIncrease = 13,   // "Incremento Fatturato"
        PartyCurrentBalance = 14,     // "Saldo Attuale"
        PartyTotalTurnover = 15,      // "Fatturato Complessivo"
        PartyLastSupplyDate = 16,     // "Data Ultima Fornitura"
        PartyLastSupplyAmount = 17,   // "Importo Ultima Fornitura"
        PartyPaymentTerms = 19,  // "Codice Scadenze"
        PartyDiscount = 20,   // "Sconto"
        PartyPriceList = 21,  // "Listino"
        CustomerActive = 28,  // "Attivo S/N"
        CustomerExpiry = 31,  // "Scadenza"
        CustomerBankAbi = 34,  // "Codice ABI"
        CustomerBankCab = 35,  // "Codice CAB"
        CustomerAgentCommission = 38,     // "Provvigione Agente %"
        CustomerSubAgentCommission = 39,  // "Provvig. Sub-Agente %"
        CustomerDocumentVat = 46,  // "IVA sui documenti"
        CustomerInfo = 62,
        // The e-invoice data of a customer.
        CustomerNaturalPerson = 49,     // "Persona Fisica (S/N)"
        CustomerCountryPrefix = 50,     // "Prefisso fiscale paese (IT)"
        CustomerHonorificTitle = 51,    // "Titolo Onorifico"
        CustomerEoriCode = 52,          // "Numero codice EORI"
        CustomerOfficeCode = 53,        // "Codice Ufficio o SdI"
        CustomerPrivateOrEntity = 57,   // "Privato o Ente (P/E)"
        CustomerCertifiedMail = 58,     // "PEC"
        SupplierNaturalPerson = 41,     // "Persona Fisica (S/N)"
        SupplierOfficeCode = 48,        // "Codice Ufficio o SdI"
        SupplierCertifiedMail = 49,     // "PEC"
        SupplierJournalCode = 22,  // "Cod. Prima Nota"
        SupplierAgentCommission = 44,     // "Provvigione Agente %"
        SupplierSubAgentCommission = 45,  // "Provvig. Sub-Agente %"
        SupplierWithholding = 33,   // "Ritenuta d'Acconto"
        SupplierContribution = 34,  // "Contributo Cassa"
        SupplierCategoryA = 38,     // "Categoria A"; B and C follow
        SupplierLotPrefix = 37,     // "Prefisso Lotti"
        SupplierDocumentVat = 36,  // "IVA sui documenti"
        SupplierInfo = 47,
        SupplierAverageTurnover = 31,  // "Fatturato Medio" of the suppliers archive
        CustomerAverageTurnover = 41,  // "Fatturato Medio" of any other party archive
    };
};

// Role ids run 1..180; the map assigns 1..179 only.
constexpr int kPredefinedRoleSlots = 180;
constexpr int kLastMappedRole = 179;

// Kinds of a role's default field, as `NUMOK` of a field.
constexpr int kRoleKindText = 0;
constexpr int kRoleKindNumber = 1;
constexpr int kRoleKindDate = 2;

// Default names of the three catalogues.
QString GetArticleFieldDefaultName(int roleId);
QString GetPartyFieldDefaultName(int roleId, int kindOrFamily);
QString GetPredefinedFieldDefaultName(const RecArchivio* archive, int roleId);
QString FormatArticleFieldIdAndName(int roleId);

// Default field properties.
int GetPredefinedFieldDefaultWidth(int roleId, int family);
int GetArchiveFieldDefaultWidth(int roleId, const RecArchivio* archive);
void GetPredefinedFieldDefaultKind(int roleId, int family, int& kind, int& rounding);
int GetPredefinedFieldDefaultColor(int roleId, const RecArchivio* archive);
int GetPredefinedFieldDefaultPage(int roleId, const RecArchivio* archive);

// Role names of one archive (`NomeCampiDef3`) and their file `<archive>.NCD`.
void SetDefaultPredefinedFieldNames(RecArchivio* archive);
void LoadNomeCampiDef(RecArchivio* archive);
void SaveNomeCampiDef(const RecArchivio* archive);

// The role map `CorrCampiDef3` and the special columns derived from it.
int FindFieldOfPredefinedName(const RecArchivio* archive, int roleId);
void RebuildPredefinedFieldMap(RecArchivio* archive);
void ComputeSpecialColumnIndexes(RecArchivio* archive);

// Carry a field rename into the role names.
void RenameArchiveField(RecArchivio* archive, int field, const QString& newName);
void RenamePredefinedFieldName(RecArchivio* archive, const QString& oldName, const QString& newName);

// The field number that plays the role; 0 for no archive, a role outside 1..179, or a mapped
// number beyond the archive's fields.
int GetPredefinedFieldNumber(const RecArchivio* archive, int roleId);

}  // namespace zel
