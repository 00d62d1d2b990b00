/*
 * Builds the warehouse part of the command registry and carries out the one command that takes
 * several steps, the realignment. Registration runs nothing: it stores an id, a string name, a
 * caption and an action, and the forms and the articles archive are reached when an action is run.
 * Settings such as a shortcut or a right are put on the row that Add returns. The realignment
 * chains the recalculation and the inventory computation, which run while the global today's date
 * holds the date the user chose.
 */
#include "warehouse/warehouse_command_list.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/wait_window.h"
#include "docflow/document_flow.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "core/retail_hooks.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_services.h"

namespace zel {

// Giving up at the date or at the confirmation returns before any global is touched. Past that
// point there is no early return, so the date setup and the closing of the wait window below are
// reached.
void RealignWarehouseCommand()
{
    int day = 0, month = 0, year = 0;
    if (!AskRealignmentDate(day, month, year))
        return;
    if (!AskYesNo(QStringLiteral("Confermi il riallineamento del Magazzino con cancellazione della \"Quantità "
                                 "Attuale\" e inserimento manuale dell'inventario attuale.")))
        return;
    // The chosen date goes into the globals because neither of the two steps below is given a date
    // as an argument.
    TodayDay = day;
    TodayMonth = month;
    TodayYear = year;
    ShowWaitMessage(QStringLiteral("Inizio riallineamento del Magazzino"));
    // The recalculation is called preselected and skips its article search, so the flags set here
    // decide which articles it takes: the whole list.
    if (RecArchivio* articles = ArticlesArchive.get())
        SetAllVisibleAndSelectedFlags(articles->PE(), true);
    ShowQuantityRecalculation(1, 1);
    ShowInventoryComputation(0, true, false, true);
    // Must stay after both steps: run earlier, it would replace the chosen date while they still
    // need it.
    InitTodayAndFormatGeneration();
    HideWaitWindow();
    ShowInfo(QStringLiteral("Il Magazzino è stato riallineato. Con l'opzione \"Carico Merce da Inventario\" del menu "
                            "\"Magazzino\", inserire l'inventario reale del magazzino."));
}

void RegisterWarehouseCommands(CommandRegistry& r)
{
    using enum WarehouseCommand;
    // Goes with the five commands that open the goods loading form, whatever its mode.
    const auto loading = CommandRefresh::JournalAndLoadingSlots;
    r.Add(Cmd(StockLedger), "mag.pnmag", "&Visualizza Prima Nota", Call([] { ShowStockLedgerViewer(); }));
    // Kept by reference because two settings follow; the other rows chain at most one.
    CommandRow& manual =
        r.Add(Cmd(ManualInventory), "mag.invman", "&Inventario Manuale", Call([] { ShowStockValuation(0); }));
    manual.key = QKeySequence(Qt::SHIFT | Qt::Key_F5);
    manual.guard = CommandGuard::ItemVisibleAndEnabled;
    r.Add(Cmd(AutomaticInventory), "mag.invaut", "Inventario Automatico", Call([] { ShowStockValuation(1); }));
    r.Add(Cmd(Rotation), "mag.rotazione", "Rotazione del Magazzino", Call([] { ShowStockRotation(); }));
    r.Add(Cmd(LoadFromInventory), "mag.caricoinv", "Carica Merce da Inventario", Call([] { ShowGoodsLoading(1, 0); }),
          loading);
    r.Add(Cmd(MoveBetweenWarehouses), "mag.sposta", "Sposta Merce fra Magazzini", Call([] { ShowGoodsLoading(2, 0); }),
          loading)
        .right = CommandRight::Shown;
    r.Add(Cmd(Search), "mag.ricerca", "&Ricerca", Call([] { ShowStockLedgerSearch(QString(), QString(), 0); }));
    r.Add(Cmd(UnderStock), "mag.sottoscorta", "Controlla gli Articoli Sottoscorta", Call([] { OpenUnderStockSummary(); }));
    r.Add(Cmd(QuantityView), "qta.visualizza", "Visualizza / Ricerca", Call([] { ShowQuantityMovements(QString(), QString(), false); }));
    r.Add(Cmd(QuantityRecalculation), "qta.ricalcola", "Ricalcola Quantità ...",
          Call([] { ShowQuantityRecalculation(0, 0); }));
    r.Add(Cmd(QuantityRewrite), "qta.riscrivi", "Riscrivi Movimenti", Call([] { ShowStockLedgerRewrite(1, 1); }));
    r.Add(Cmd(QuantityClear), "qta.azzera", "Azzera Campi Quantità ...", Call([] { ClearArticleQuantityFields(); }));
    r.Add(Cmd(QuantityMovementsDelete), "qta.cancella", "Cancella Movimenti", Call([] { ShowStockLedgerRewrite(0, 1); }));
    // The archive pointer is read when the command runs, not at registration, so it is the archive
    // current at that moment.
    r.Add(Cmd(ProductionCosts), "mag.costiprod", "Aggiorna Costi di Produzione",
          Call([] { ShowProductionCostUpdate(ArticlesArchive.get()); }))
        .right = CommandRight::Production;
    struct Computation {
        WarehouseCommand id;
        const char* name;
        const char* caption;
        void (*run)();
    };
    // The lambdas capture nothing, so they convert to the plain function pointer of the struct.
    // Three rows share one form and differ only by its mode, 0, 1 or 2.
    const Computation computations[] = {
        {ListPrices, "calc.prezzo", "Prezzo di Listino", [] { ShowListPriceComputation(); }},
        {SalesAverage, "calc.media", "Media delle Vendite", [] { ShowSalesAverageUpdate(0); }},
        {MinimumStock, "calc.scorta", "Scorta Minima", [] { ShowSalesAverageUpdate(1); }},
        {InitialQuantity, "calc.qtainiziale", "Quantità Iniziale", [] { ShowSalesAverageUpdate(2); }},
        {PersonalPriceLists, "calc.listinopers", "Listino Personalizzato", [] { ShowCustomPriceListRebuild(); }},
        {MonthlySummary, "an.riepmag", "Riepilogo Mensile Magazzino", [] { ShowMonthlyStockSummary(); }},
    };
    for (const Computation& c : computations)
        r.Add(Cmd(c.id), c.name, c.caption, Call(c.run)).right = CommandRight::Shown;
    r.Add(Cmd(InventoryData), "inv.calcola", "Calcola Dati per Inventario",
          Call([] { ShowInventoryComputation(0, false, false, false); }));
    r.Add(Cmd(InventoryCarryOver), "inv.riporta", "Riporta Saldi iniziali nel Magazzino",
          Call([] { ShowInventoryComputation(1, false, false, false); }));
    r.Add(Cmd(Realign), "mag.riallinea", "Riallinea Magazzino", Call([] { RealignWarehouseCommand(); }));
    // The first argument tells rewrite (1) from delete (0), the second the ledger (0) from the
    // quantity movements (1).
    r.Add(Cmd(LedgerRewrite), "mag.riscrivipn", "Riscrivi Prima Nota", Call([] { ShowStockLedgerRewrite(1, 0); }));
    r.Add(Cmd(LedgerDelete), "mag.cancellapn", "Cancella Prima Nota", Call([] { ShowStockLedgerRewrite(0, 0); }));
    r.Add(Cmd(GoodsLoading), "acq.carico", "Carico Manuale", Call([] { ShowGoodsLoading(0, 0); }), loading).key =
        QKeySequence(Qt::SHIFT | Qt::Key_F10);
    // Takes the handler's own arguments instead of going through Call, because it needs the slot.
    r.Add(Cmd(GoodsLoadingBySlot), "acq.utente", QString(), [](TForm1&, int slot) { ShowGoodsLoading(0, slot); },
          loading);
    r.Add(Cmd(ChooseLoadingOperator), "acq.scegli", "Scegli Utente",
          Call([] {
              // The selected operator is read only after a successful choice; otherwise no form
              // opens.
              if (RetailServices().ChooseCounterOperator(0))
                  ShowGoodsLoading(0, SelectedCounterOperator);
          }),
          loading)
        .key = QKeySequence(Qt::Key_F10);
}

}  // namespace zel
