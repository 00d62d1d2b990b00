/*
 * Fills the command registry with the retail, price list, bill of materials and production
 * entries. A row joins a command id to its text key, caption and handler, and may add a refresh, a
 * shortcut, a right or a guard. The handlers run only when the command is chosen and pass straight
 * on to the window functions of retail_services.h, with fixed numbers that select the mode.
 */
#include "retail/retail_command_list.h"

#include "archive/archive_model.h"
#include "documents/goods/goods_services.h"
#include "masterdata/masterdata_command_list.h"
#include "retail/retail_services.h"

namespace zel {

void RegisterRetailCommands(CommandRegistry& r)
{
    using enum RetailCommand;
    // The archive pointer is fetched when the command runs, not at registration, so a descriptor
    // created or replaced later is the one used.
    auto articles = [] { return ArticlesArchive.get(); };
    auto customers = [] { return CustomersArchive.get(); };
    r.Add(Cmd(CounterSale), "ven.dettaglio", "Vendita al Dettaglio", Call([] { OpenCounterSaleForm(true, false, 0); }),
          CommandRefresh::JournalAndRetailSlots)
        .key = QKeySequence(Qt::Key_F8);
    // The slot that comes with the command goes on as the operator number, so one row serves all
    // the operator entries: slot 3 opens the counter for operator 3.
    r.Add(Cmd(CounterSaleBySlot), "ven.utente", QString(), [](TForm1&, int slot) { OpenCounterSaleForm(true, false, slot); },
          CommandRefresh::JournalAndRetailSlots);
    // The sale opens only after a choice; a cancelled chooser leaves SelectedCounterOperator as it
    // was, and that must not start a sale for the previous operator.
    r.Add(Cmd(ChooseCounterSaleOperator), "ven.scegli", "Scegli Utente",
          Call([] {
              if (ChooseCounterOperator(1))
                  OpenCounterSaleForm(true, false, SelectedCounterOperator);
          }),
          CommandRefresh::JournalAndRetailSlots)
        .key = QKeySequence(Qt::Key_F8);
    r.Add(Cmd(Unload), "mag.scarica", "Scarica Merce  . . .", Call([] { OpenCounterSaleForm(false, false, 0); }),
          CommandRefresh::JournalControls);
    r.Add(Cmd(PersonalPriceList), "mag.listinopers", "Listino Personalizzato",
          Call([customers] { OpenPersonalPriceListForm(customers(), nullptr, false); }));
    r.Add(Cmd(CustomersWithPriceList), "mag.clientilistino", "Stampa Clienti con Listino Person.",
          Call([customers] { PrintCustomersWithPersonalPriceList(customers()); }));
    r.Add(Cmd(BomInsert), "mag.insdb", "Inserisci Distinta Base", Call([articles] { OpenBomEditor(articles(), 0); }));
    r.Add(Cmd(BomEdit), "mag.moddb", "Modifica Distinta Base", Call([articles] { OpenBomEditor(articles(), 1); }));
    // Both zeros matter: no rows are taken from the production list file and nothing is posted at
    // once.
    r.Add(Cmd(Production), "mag.produzione", "Produzione Manuale",
          Call([articles] { OpenProductionRunForm(articles(), 0, 0); }));
    r.Add(Cmd(BomPrint), "mag.stampadb", "Stampa articoli con D. Base", Call([articles] { PrintArticlesWithBom(articles()); }));
    CommandRow& sheets = r.Add(Cmd(ProductionSheets), "mag.schedeprod", "Schede di Produzione",
                               Call([] { OpenProductionSheetForm(); }));
    sheets.right = CommandRight::Production;
    sheets.guard = CommandGuard::ItemVisible;
    // The number is the counter mode whose operator set is edited, and it does not follow the menu
    // order: 1 retail sale, 0 loading, 2 loading from inventory, 4 moving, 3 unloading.
    r.Add(Cmd(CounterParameters), "par.dettaglio", "Vendita al dettaglio", Call([] { OpenCounterParametersForm(1); }),
          CommandRefresh::RetailSlots);
    r.Add(Cmd(LoadingParameters), "par.carico", "Carico prodotti", Call([] { OpenCounterParametersForm(0); }),
          CommandRefresh::LoadingSlots);
    r.Add(Cmd(InventoryLoadingParameters), "par.caricoinv", "Carica Merce da Inventario",
          Call([] { OpenCounterParametersForm(2); }));
    r.Add(Cmd(MoveParameters), "par.sposta", "Sposta Merce fra Magazzini", Call([] { OpenCounterParametersForm(4); }))
        .right = CommandRight::Shown;
    r.Add(Cmd(UnloadParameters), "par.scarica", "Scarica Merce  . . .", Call([] { OpenCounterParametersForm(3); }));
    // The master data's item "Prezzi x Quantità" opens the table of the last article shown.
    r.Add(Cmd(MasterDataCommand::QuantityPrices), "tab.art.prezziqta", "Prezzi x Quantità",
          Call([] { OpenArticlePriceTable(LastPriceTableArticleCode, 0, 0, 0, 0); }));
}

}  // namespace zel
