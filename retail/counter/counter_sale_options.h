#pragma once

// The counter's options remembered between sessions, and the suspend file of an opening.

#include <QString>

#include <array>

namespace zel {

// The options the counter remembers in the personalisation file, with their defaults.
struct CounterSaleOptions {
    bool InsertTime = true;                 // "Inserisci orario"
    bool UpdateStockWhilePrinting = false;  // "Aggiorna il Magazzino durante la stampa"
    bool PrintCustomerData = true;          // "St. dati cliente"
    bool PartCodeSearch = true;
    bool PartDescriptionSearch = true;
    bool InsertMissingArticle = true;
    bool JournalAccounts = true;  // "I conti di Prima Nota Contabile" (retail only)
    bool PrintOnModule = true;    // "St. su modulo"
    bool OnlyInStock = false;     // "Ricerca solo gli articoli con quantità > 0"
    bool PresetOnCode = true;     // "Riporta in inser. sul codice ..."
    bool PresetArticle = true;
    bool PresetBarcode = true;
    bool ReplaceUpdatesQuantity = false;
    int AmountRecalculation = 0;  // 0 off, 1 "lo Sconto", 2 "il Prezzo"
    int PrintModule = 1;          // 1..3
    std::array<QString, 3> ModuleFiles{QStringLiteral("Buono1")};
    bool ShowPhoto = false;
    int Page = 0;
    QString PostingSettings;  // the cash-book frame's
    QString PostingDefault;
    int ActiveWarehouse = 0;
    QString Date;  // "dd/mm/yyyy" of the last closing
    // "Dati ": retail and unload defaults.
    int RetailNumber = 1;
    std::array<int, 3> RetailCategories{1, 1, 1};
    bool NewCustomer = true;
    QString CustomerName = QStringLiteral("Vendita al dettaglio");
    QString Address, Town, Province, PostalCode, Zone;
    int UnloadNumber = 0;
    std::array<int, 3> UnloadCategories{0, 0, 0};
    QString UnloadReference = QStringLiteral("Scarico merce invendibile");
    bool PresetPrice = true;        // "il prezzo pari a"
    bool PresetCost = true;         // "il costo pari a"
    bool PriceEqualsCost = true;    // "il prezzo uguale al costo"
    QString PresetPriceText = QStringLiteral("0,01");
    QString PresetCostText = QStringLiteral("0,01");
};
// Read from and written to the personalisation settings (zeultima.dat in memory).
CounterSaleOptions LoadCounterSaleOptions();
void StoreCounterSaleOptions(const CounterSaleOptions& options);

// The suspend file of the opening: the hand-over file in a hand-over, else "AppUscVd" (retail) or
// "AppUscSm" (unload) with the two-digit operator when one is set, in the temporary folder.
QString GetCounterSuspendFilePath();

}  // namespace zel
