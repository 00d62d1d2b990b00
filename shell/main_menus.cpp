// The main menu of TForm1 and the binding of its tool buttons and outlook buttons to the commands:
// where each command sits. Captions and shortcuts come from the commands' rows unless a place
// gives its own.

#include "shell/main_window.h"

#include "accounting/accounting_command_list.h"
#include "accounting/journal_accounts.h"
#include "analyses/analyses_command_list.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "docflow/document_command_list.h"
#include "edocs/edocs_command_list.h"
#include "masterdata/masterdata_command_list.h"
#include "retail/retail_command_list.h"
#include "shell/main_commands.h"
#include "shell/menus_by_rights.h"
#include "shell/outlook_bar.h"
#include "shell/scheduled_tasks.h"
#include "shell/shell_command_list.h"
#include "warehouse/warehouse_command_list.h"

#include <QComboBox>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QToolButton>

namespace zel {

namespace {

// Items() returns a reference, so the empty answer for an unplaced command needs an object that
// outlives the call.
const std::vector<QAction*> kNoItems;

// Captions hold accented letters such as "Quantità", so the literals are read as UTF-8.
QString L(const char* text)
{
    return QString::fromUtf8(text);
}

// A place in a menu: a command, with the row's caption and key unless given, or a separator.
struct Place {
    // The constructor is deliberately usable without naming the type: a list can mix a bare
    // Cmd(...), a braced {command, caption, key} and kSeparator. The caption is kept as a pointer
    // only, so it must outlive the place, as string literals and the constant tables do.
    Place(CommandId id, const char* caption = nullptr, QKeySequence key = {}) : id(id), caption(caption), key(key) {}
    // The identifier of a separator is empty and must not reach AddItem. The items helper tests
    // the flag first, the single item helper does not, so separators belong in lists only.
    static Place Separator()
    {
        Place p(CommandId{});
        p.separator = true;
        return p;
    }
    CommandId id;
    const char* caption;
    QKeySequence key;
    bool separator = false;
};
const Place kSeparator = Place::Separator();

// This order is shared by kArchiveKeys and kArchiveCaptions, and the loops over tool groups and
// outlook positions use the same index. The statement loops take just the first two entries as
// parties, so customers and suppliers must stay in front.
constexpr MasterArchive kArchives[4] = {MasterArchive::Customers, MasterArchive::Suppliers, MasterArchive::Articles,
                                        MasterArchive::Contacts};
// These keys name the "&Anagrafica" submenus directly and, with a prefix, other entries: "cli",
// "arc.cli" and "par.arc.cli" belong to the same archive.
const char* const kArchiveKeys[4] = {"cli", "for", "art", "per"};
const char* const kArchiveCaptions[4] = {"&Clienti", "&Fornitori", "&Articoli", "Personale"};

struct KindMenu {
    DocumentKind kind;
    const char* key;
    const char* caption;
};
// The position in this table decides three things at once: the order in the menu, the tool group
// on the sales page and the block on the outlook page. Moving a row moves all three, and the
// buttons made for those places must move with it.
const KindMenu kSalesKinds[4] = {{DocumentKind::Quotes, "pre", "Preventivi"},
                                 {DocumentKind::Orders, "ord", "Ordini"},
                                 {DocumentKind::DeliveryNotes, "ddt", "DdT"},
                                 {DocumentKind::Invoices, "fat", "Fatture"}};
// Used like the sales table for menus and tool groups, but the outlook page names its purchase
// kinds one by one, because an import button stands inside the last block.
const KindMenu kPurchaseKinds[3] = {{DocumentKind::SupplierOrders, "ofo", "Ordini a Fornitore"},
                                    {DocumentKind::PurchaseDeliveryNotes, "dda", "DdT di Acquisto"},
                                    {DocumentKind::PurchaseInvoices, "faa", "Fatture di Acquisto"}};

}  // namespace

// Adds one menu item and registers it under its command. A null caption means the row's caption,
// while an empty but non-null one would be kept as blank. A command without a row still gets an
// item and an entry in CommandItems, which lets CheckPlacedCommands report it; clicking it does
// nothing.
QAction* TForm1::AddItem(QMenu* menu, CommandId id, const QString& caption, const QKeySequence& key, int tag)
{
    const auto row = MainCommands().find(id);
    const bool known = row != MainCommands().end();
    QAction* action = menu->addAction(!caption.isNull() ? caption : known ? row->second.caption : QString());
    // An empty key falls back to the row's, so a place can replace a shortcut but cannot remove
    // it.
    const QKeySequence shortcut = !key.isEmpty() ? key : known ? row->second.key : QKeySequence();
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (tag >= 0)
        action->setData(tag);  // the transfers (tag -1) carry none
    // The order of insertion counts: the first item placed is the one Item() returns and the one
    // whose state RunMainCommand checks for a guarded command.
    CommandItems[id].push_back(action);
    // Only the identifier and tag are captured. The row is looked up at each click, so a handler
    // replaced in the table takes effect without rebuilding the menus. A tag of -1 reaches the
    // handler as 0.
    connect(action, &QAction::triggered, this, [this, id, tag] { RunMainCommand(*this, id, std::max(tag, 0)); });
    return action;
}

// A command may sit in several menus; this gives the first placed, or null when there is none.
// Callers that must reach every copy use Items().
QAction* TForm1::Item(CommandId id) const
{
    const auto found = CommandItems.find(id);
    return found == CommandItems.end() || found->second.empty() ? nullptr : found->second.front();
}

const std::vector<QAction*>& TForm1::Items(CommandId id) const
{
    const auto found = CommandItems.find(id);
    return found == CommandItems.end() ? kNoItems : found->second;
}

QMenu* TForm1::MenuOf(const QString& key) const
{
    const auto found = Menus.find(key);
    return found == Menus.end() ? nullptr : found->second;
}

QAction* TForm1::Named(const QString& key) const
{
    const auto found = NamedItems.find(key);
    return found == NamedItems.end() ? nullptr : found->second;
}

// ToolCommands leads from button to command, so the reverse needs a search, which stops at the
// first match.
QAction* TForm1::ToolButton(CommandId id) const
{
    for (const auto& [action, command] : ToolCommands)
        if (command == id)
            return action;
    return nullptr;
}

// Reaches every menu copy of the command, but not its tool buttons or outlook buttons, which are
// kept in ToolCommands and OutlookCommands.
void TForm1::SetCommandVisible(CommandId id, bool visible)
{
    for (QAction* item : Items(id))
        item->setVisible(visible);
}

void TForm1::SetCommandEnabled(CommandId id, bool enabled)
{
    for (QAction* item : Items(id))
        item->setEnabled(enabled);
}

// Also overwrites captions that a place gave of its own. To rename a single copy, go through
// NamedItems instead.
void TForm1::SetCommandCaption(CommandId id, const QString& caption)
{
    for (QAction* item : Items(id))
        item->setText(caption);
}

// Builds the whole menu bar and fills the lookups the rest of the window relies on: Menus,
// NamedItems, CommandItems, TransferCommands and AreaMenus. It must run before BindToolButtons,
// which looks up the invoices' "Xml" menus by key. Inside, a menu has to exist before something is
// appended to it by key, so the order of the blocks is more than the order on screen.
void TForm1::BuildCommandMenus()
{
    QMenuBar* bar = menuBar();
    auto top = [this, bar](const char* key, const char* caption) {
        QMenu* menu = bar->addMenu(L(caption));
        Menus[L(key)] = menu;
        return menu;
    };
    // A null key leaves the submenu out of Menus; it can then be reached only through the pointer
    // returned here.
    auto sub = [this](QMenu* parent, const char* key, const char* caption) {
        QMenu* menu = parent->addMenu(L(caption));
        if (key)
            Menus[L(key)] = menu;
        return menu;
    };
    auto item = [this](QMenu* menu, const Place& p) {
        return AddItem(menu, p.id, p.caption ? L(p.caption) : QString(), p.key);
    };
    auto items = [this](QMenu* menu, std::initializer_list<Place> places) {
        for (const Place& p : places) {
            if (p.separator)
                menu->addSeparator();
            else
                AddItem(menu, p.id, p.caption ? L(p.caption) : QString(), p.key);
        }
    };

    // --- "&Anagrafica" ------------------------------------------------------------------------------
    QMenu* anagrafica = top("anagrafica", "&Anagrafica");
    for (int a = 0; a < 4; ++a) {
        using enum ArchiveCommand;
        const MasterArchive w = kArchives[a];
        // The archive is captured by value, so each submenu builds its identifiers for its own
        // archive from the same list of commands.
        auto c = [w](ArchiveCommand command) { return Cmd(command, w); };
        QMenu* m = sub(anagrafica, kArchiveKeys[a], kArchiveCaptions[a]);
        items(m, {c(New), c(Edit), c(View), c(Print)});
        if (w == MasterArchive::Articles)
            item(m, Cmd(MasterDataCommand::UnderStockArticles));
        items(m, {c(Delete), kSeparator, c(QuickEdit), c(QuickEditSeries), c(Sort), kSeparator, c(Labels), c(Modules),
                  c(Email), c(Letters), kSeparator, c(Parameters)});
        if (w == MasterArchive::Articles) {
            // A separator has no command, so it is kept by name for code that needs to reach it.
            NamedItems[QStringLiteral("art.sep.importa")] = m->addSeparator();
            items(m, {Cmd(MasterDataCommand::ImportArticles), Cmd(MasterDataCommand::UpdateArticlePrices)});
        }
        if (w == MasterArchive::Contacts)
            item(m, Cmd(MasterDataCommand::OpenUserArchive));
    }
    anagrafica->addSeparator();
    // Kinds 0 to 2 are the customer categories and 3 to 6 the article ones. The article list
    // begins with 6, and the "&Tabelle" menu repeats that order.
    auto category = [](int kind) { return Cmd(MasterDataCommand::Category, kind); };
    items(sub(anagrafica, "categorie.cli", "Categorie &Clienti"), {category(0), category(1), category(2)});
    items(sub(anagrafica, "categorie.art", "Categorie &Articoli"), {category(6), category(3), category(4), category(5)});

    // --- "&Vendite" and "A&cquisti" -------------------------------------------------------------------
    auto documentMenu = [&](QMenu* parent, const KindMenu& k) {
        using enum DocumentCommand;
        auto c = [&k](DocumentCommand command) { return Cmd(command, k.kind); };
        // Depends on the declaration order of DocumentKind: it holds while the sales kinds stand
        // no later than Quotes and the purchase kinds after it. A new kind put in the wrong place
        // would get the wrong menu.
        const bool sales = k.kind <= DocumentKind::Quotes;
        const bool orders = k.kind == DocumentKind::Orders || k.kind == DocumentKind::SupplierOrders;
        const bool invoices = k.kind == DocumentKind::Invoices || k.kind == DocumentKind::PurchaseInvoices;
        // Invoices and delivery notes, on both the sales and the purchase side, get a "Cancella"
        // submenu with three choices; orders and quotes get the plain delete item.
        const bool withUpdates =
            invoices || k.kind == DocumentKind::DeliveryNotes || k.kind == DocumentKind::PurchaseDeliveryNotes;
        QMenu* m = sub(parent, k.key, k.caption);
        // For purchase invoices the import opens the menu; for sales invoices the same command
        // comes near the end, after the "Xml" submenu.
        if (k.kind == DocumentKind::PurchaseInvoices)
            item(m, c(ImportEInvoice));
        items(m, {c(New), c(Edit), c(Print), c(Summary)});
        if (sales)
            items(m, {c(Pdf), c(Email)});
        // SendByPec is placed here and again in the "Xml" submenu below. This copy comes first, so
        // it is the one Item() returns for that command.
        if (k.kind == DocumentKind::Invoices)
            items(m, {Cmd(DocumentsCommand::Filconad), {Cmd(EDocsCommand::SendByPec), "Invia doc. XML tramite pec"}});
        items(m, {kSeparator, c(Articles), c(Export), c(Import), c(Duplicate)});
        if (orders)
            items(m, {c(PartialDelivery), c(Recalculate), c(ClearQuantities)});
        m->addSeparator();
        if (withUpdates)
            items(sub(m, nullptr, "Cancella"), {c(Delete), c(DeleteWithUpdates), c(DeleteUpdates)});
        else
            item(m, c(Delete));
        items(m, {c(UpdateData), c(Check), c(Parameters)});
        if (!invoices)
            return;
        // These two keys are looked up again in BindToolButtons, which hangs the same menus on the
        // "Xml" buttons.
        QMenu* xml = sub(m, sales ? "fat.xml" : "faa.xml", "Xml");
        item(xml, c(XmlCreate));
        if (sales)
            items(xml, {Cmd(EDocsCommand::OnlineCheck), Cmd(EDocsCommand::Sign), Cmd(EDocsCommand::SendByPec)});
        items(xml, {c(XmlArchiving), c(XmlPreservation), Cmd(ShellCommand::EInvoiceViewer), Cmd(EDocsCommand::Folder)});
        if (sales)
            items(m, {c(ImportEInvoice), Cmd(EDocsCommand::PostInvoices), Cmd(EDocsCommand::Sign)});
    };
    // The transfers between kinds sit at the end of the menu of their source kind.
    auto transfers = [this](const char* key, std::initializer_list<int> indexes) {
        // The index is both the subject of the command and the slot in TransferCommands. MenuOf
        // finds the source menu by key, so documentMenu must already have run for that kind;
        // before that it returns null and AddItem would have no menu to add to.
        for (int index : indexes)
            TransferCommands[index] = AddItem(MenuOf(L(key)), Cmd(DocumentsCommand::Transfer, index), QString(), {}, -1);
    };
    // The thirty entries share one identifier and differ only in their tag, so showing, hiding or
    // renaming by command touches all of them, and a single one is reached through slotItems. The
    // closing separator is there because the callers append the operator choice to the returned
    // menu.
    auto slotMenu = [this, &sub](QMenu* parent, const char* key, const char* caption, CommandId bySlot,
                                 std::array<QAction*, 30>& slotItems) {
        QMenu* m = sub(parent, key, caption);
        // Slots count from 1 but the array from 0: slot 7 is stored at index 6, reads "07" and
        // passes tag 7 to the handler.
        for (int slot = 1; slot <= 30; ++slot)
            slotItems[slot - 1] = AddItem(m, bySlot, QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')), {}, slot);
        m->addSeparator();
        return m;
    };
    QMenu* vendite = top("vendite", "&Vendite");
    for (const KindMenu& k : kSalesKinds)
        documentMenu(vendite, k);
    // Indexes 0 to 8 are spread over the source kinds: 0 to 2 here, 3 and 4 under orders, 5 under
    // delivery notes, 6 to 8 under the purchase kinds. Each must appear once, or a
    // TransferCommands slot is overwritten or left unfilled by this method.
    transfers("pre", {0, 1, 2});
    transfers("ord", {3, 4});
    transfers("ddt", {5});
    items(vendite, {kSeparator, Cmd(DocumentCommand::Register, DocumentKind::Invoices),
                    Cmd(DocumentCommand::Payments, DocumentKind::Invoices), kSeparator, Cmd(RetailCommand::CounterSale)});
    item(slotMenu(vendite, "ven.utenti", "Vendita al Dettaglio per Utente", Cmd(RetailCommand::CounterSaleBySlot),
                  RetailUserItems),
         Cmd(RetailCommand::ChooseCounterSaleOperator));
    vendite->addSeparator();
    QMenu* pdfCopies = sub(vendite, "pdf", "Visualizza doc. in PDF");
    // The copy number 0 to 4 becomes the subject of the command, so each entry is a command with a
    // row of its own.
    for (int i = 0; i < 5; ++i)
        item(pdfCopies, Cmd(DocumentsCommand::PdfCopy, i));
    item(vendite, Cmd(DocumentsCommand::AccountingYear));

    QMenu* acquisti = top("acquisti", "A&cquisti");
    for (const KindMenu& k : kPurchaseKinds)
        documentMenu(acquisti, k);
    transfers("ofo", {6, 7});
    transfers("dda", {8});
    items(acquisti, {kSeparator, Cmd(DocumentCommand::Register, DocumentKind::PurchaseInvoices),
                     Cmd(DocumentCommand::Payments, DocumentKind::PurchaseInvoices), kSeparator,
                     Cmd(WarehouseCommand::GoodsLoading)});
    item(slotMenu(acquisti, "acq.utenti", "Carico Manuale per Utente", Cmd(WarehouseCommand::GoodsLoadingBySlot),
                  LoadingUserItems),
         Cmd(WarehouseCommand::ChooseLoadingOperator));
    // AccountingYear also sits in "&Vendite"; both copies follow a change made by command.
    items(acquisti, {kSeparator, Cmd(DocumentsCommand::AccountingYear)});

    // --- "&E/Conto" -------------------------------------------------------------------------------------
    QMenu* econto = top("econto", "&E/Conto");
    for (MasterArchive party : {MasterArchive::Customers, MasterArchive::Suppliers}) {
        using enum StatementCommand;
        // Both parties use the same list, and only the subject of the identifiers differs.
        auto c = [party](StatementCommand command) { return Cmd(command, party); };
        const bool customers = party == MasterArchive::Customers;
        items(sub(econto, customers ? "ec.cli" : "ec.for", customers ? "Clienti" : "Fornitori"),
              {c(Edit), c(Search), c(Print), c(Summary), c(Delete), c(Pdf), c(RegisterMovement), kSeparator,
               c(UpdateMasterData), c(Rewrite)});
    }

    // --- "&Magazzino" -----------------------------------------------------------------------------------
    QMenu* magazzino = top("magazzino", "&Magazzino");
    {
        using enum WarehouseCommand;
        items(magazzino, {Cmd(StockLedger), Cmd(ManualInventory), Cmd(AutomaticInventory), Cmd(Rotation), kSeparator,
                          Cmd(LoadFromInventory), Cmd(MoveBetweenWarehouses), Cmd(RetailCommand::Unload), kSeparator,
                          Cmd(Search), Cmd(Charts), Cmd(UnderStock)});
        items(sub(magazzino, "quantita", "Quantità Attuale ..."),
              {Cmd(QuantityView), Cmd(QuantityRecalculation), Cmd(QuantityRewrite), Cmd(QuantityClear),
               Cmd(QuantityMovementsDelete)});
        items(magazzino, {kSeparator, Cmd(MasterDataCommand::PriceListPrint), Cmd(RetailCommand::PersonalPriceList),
                          Cmd(RetailCommand::CustomersWithPriceList)});
        items(sub(magazzino, "produzione", "Produzione"),
              {Cmd(RetailCommand::BomInsert), Cmd(RetailCommand::BomEdit), Cmd(RetailCommand::Production),
               Cmd(RetailCommand::BomPrint), Cmd(ProductionCosts), Cmd(RetailCommand::ProductionSheets), kSeparator,
               Cmd(ShellCommand::BomConversion)});
        QMenu* compute = sub(magazzino, "calcola", "&Calcola/Aggiorna");
        items(compute, {Cmd(ListPrices), Cmd(SalesAverage), Cmd(MinimumStock), Cmd(InitialQuantity),
                        Cmd(PersonalPriceLists)});
        items(sub(compute, "inventario", "Inventario"), {Cmd(InventoryData), Cmd(InventoryCarryOver)});
        // Added after the submenu above, since entries appear in the order they are added and
        // "Inventario" has to come before it.
        items(compute, {Cmd(Realign)});
        items(magazzino, {kSeparator, Cmd(LedgerRewrite), Cmd(LedgerDelete)});
    }

    // --- "&P. nota", "&Scadenze", "A&nalisi" ------------------------------------------------------------
    QMenu* pnota = top("pnota", "&P. nota");
    {
        using enum AccountingCommand;
        // ChooseAccount is placed twice in a row. This copy is kept by name so that its caption
        // can change alone; setting the caption by command would change the next item as well.
        NamedItems[QStringLiteral("pn.conto")] = item(pnota, {Cmd(ChooseAccount), "N ..."});
        items(pnota, {Cmd(ChooseAccount), kSeparator, Cmd(ShellCommand::JournalSheet), Cmd(PreviousMonth),
                      Cmd(CurrentMonth), Cmd(ShellCommand::JournalRegistrations), kSeparator, Cmd(Balance),
                      Cmd(Charts), Cmd(Search), Cmd(MonthlyBalances), Cmd(AccountTotals), Cmd(YearSummary),
                      Cmd(VatRegisters), kSeparator, Cmd(MovementCodes), Cmd(ShellCommand::JournalAccounts),
                      Cmd(EditRange), Cmd(DeleteRange)});
        items(top("scadenze", "&Scadenze"),
              {Cmd(DueDatesEdit), Cmd(DueDatesSearch), Cmd(DueDatesDelete), kSeparator, Cmd(DueToday),
               Cmd(DueThisWeek), Cmd(DueThisMonth), Cmd(DueComing), kSeparator, Cmd(DueDatesSummary),
               Cmd(DueDateBooks)});
    }
    {
        using enum AnalysisCommand;
        auto archive = [](MasterArchive a) { return Cmd(ArchiveCommand::Analysis, a); };
        items(top("analisi", "A&nalisi"),
              {Cmd(Journal), Cmd(StockLedger), Cmd(Documents), kSeparator, archive(MasterArchive::Customers),
               archive(MasterArchive::Suppliers), archive(MasterArchive::Articles), archive(MasterArchive::Contacts),
               kSeparator, Cmd(StockVariation), Cmd(DocumentVariation), Cmd(WarehouseCommand::MonthlySummary),
               kSeparator, Cmd(ShellCommand::Calculator)});
    }

    // --- "A&rchivi" -------------------------------------------------------------------------------------
    QMenu* archivi = top("archivi", "A&rchivi");
    for (int a = 0; a < 4; ++a) {
        using enum ArchiveCommand;
        const MasterArchive w = kArchives[a];
        auto c = [w](ArchiveCommand command) { return Cmd(command, w); };
        QMenu* m = sub(archivi, nullptr, kArchiveCaptions[a]);
        // The plain keys "cli", "for", "art" and "per" already belong to the "&Anagrafica"
        // submenus. Passing them to sub would replace those entries, so these menus are registered
        // with the prefix "arc.".
        Menus[L("arc.") + L(kArchiveKeys[a])] = m;
        items(m, {c(FieldData), c(FieldNames), c(FieldActivation), c(FieldAssignment), kSeparator, c(FieldLength),
                  c(FieldDelete), c(FieldAdd), c(FieldMove), kSeparator, c(Import), c(Update),
                  {c(Parameters), "Parametri ..."}});
    }
    {
        using enum ShellCommand;
        items(archivi, {kSeparator, Cmd(ArchiveDuplicate), Cmd(ArchiveRename), Cmd(ArchiveCopy), Cmd(ArchiveNew),
                        Cmd(ArchiveDelete)});
    }

    // --- "&Tabelle" -------------------------------------------------------------------------------------
    TablesMenu = top("tabelle", "&Tabelle");
    {
        using enum MasterDataCommand;
        QMenu* tabArt = sub(TablesMenu, "tab.art", "  Articoli");
        items(tabArt, {Cmd(VatRates), Cmd(Units), Cmd(SalesDiscounts), Cmd(PurchaseDiscounts), Cmd(Sizes), Cmd(Colours),
                       Cmd(Markups), kSeparator});
        // The names are built from the category kind, not from the position: the first item here
        // is "tab.cat.6". The customer loop below adds "tab.cat.0" to "tab.cat.2", so the two sets
        // do not collide.
        for (int kind : {6, 3, 4, 5})
            NamedItems[QStringLiteral("tab.cat.%1").arg(kind)] = item(tabArt, category(kind));
        tabArt->addSeparator();
        // Added singly because the window keeps this action; item returns it, while items returns
        // nothing.
        QuantityPriceTableItem = item(tabArt, Cmd(QuantityPrices));
        item(tabArt, Cmd(ArchiveCommand::ChooseTable, MasterArchive::Articles));
        QMenu* tabCli = sub(TablesMenu, "tab.cli", "  Clienti");
        items(tabCli, {Cmd(CustomerPaymentTerms), Cmd(CustomerDiscounts), Cmd(CustomerPriceLists), Cmd(Destinations),
                       kSeparator});
        const char* const customerCategories[3] = {"Cod Cli 1t", "Cod Cli 2t", "Cod Cli 3t"};
        // These places give their own captions, so the same category commands read differently
        // here than under "&Anagrafica".
        for (int kind = 0; kind < 3; ++kind)
            NamedItems[QStringLiteral("tab.cat.%1").arg(kind)] = item(tabCli, {category(kind), customerCategories[kind]});
        items(tabCli, {kSeparator, Cmd(CustomerDueDates), Cmd(Collections),
                       Cmd(ArchiveCommand::ChooseTable, MasterArchive::Customers)});
        items(sub(TablesMenu, "tab.for", "  Fornitori"),
              {Cmd(SupplierPaymentTerms), Cmd(SupplierDiscounts), Cmd(SupplierPriceLists), Cmd(SupplierDueDates),
               Cmd(SupplierPayments), Cmd(ArchiveCommand::ChooseTable, MasterArchive::Suppliers)});
    }

    // --- "&Utilità" -------------------------------------------------------------------------------------
    QMenu* utilita = top("utilita", "&Utilità");
    QMenu* parametri = sub(utilita, "parametri", "&Parametri");
    QMenu* parSales = sub(parametri, "par.vendita", "Vendita");
    for (const KindMenu& k : kSalesKinds)
        item(parSales, Cmd(DocumentCommand::SeriesParameters, k.kind));
    QMenu* parPurchases = sub(parametri, "par.acquisto", "Acquisto");
    for (const KindMenu& k : kPurchaseKinds)
        item(parPurchases, Cmd(DocumentCommand::SeriesParameters, k.kind));
    {
        using enum RetailCommand;
        items(parametri, {kSeparator, Cmd(CounterParameters), Cmd(LoadingParameters)});
        // Kept by name like the other special separator, as no command leads to it.
        NamedItems[QStringLiteral("par.magazzino.sep")] = parametri->addSeparator();
        items(sub(parametri, "par.magazzino", "Magazzino"),
              {Cmd(InventoryLoadingParameters), Cmd(MoveParameters), Cmd(UnloadParameters)});
    }
    parametri->addSeparator();
    QMenu* parArchives = sub(parametri, "par.archivio", "Archivio");
    // These repeat the Parameters commands already placed in the archive menus, this time
    // captioned with the archive's name. The named entries reach this copy alone.
    for (int a = 0; a < 4; ++a)
        NamedItems[QStringLiteral("par.arc.") + L(kArchiveKeys[a])] =
            item(parArchives, {Cmd(ArchiveCommand::Parameters, kArchives[a]), kArchiveCaptions[a]});
    {
        using enum ShellCommand;
        items(sub(parametri, "par.importa", "Importa ..."), {Cmd(ImportSystemData), Cmd(ImportPersonalisation)});
        items(utilita, {Cmd(SystemData), Cmd(CompanyData), Cmd(SelectCompany), Cmd(InitialConfiguration), kSeparator,
                        Cmd(Language), Cmd(CustomLanguage), Cmd(WordProcessor), Cmd(DueDateCodes),
                        {Cmd(Calculator), "&Calcolatrice"}, kSeparator});
        QMenu* logMenu = sub(utilita, "log", "Log Programma");
        // The area number is the subject of the command; 7 is not among the areas placed here.
        for (int area : {1, 2, 3, 4, 5, 6, 8})
            item(logMenu, Cmd(AreaLog, area));
        items(sub(logMenu, "log.opzioni", "Opzioni Selezionate"),
              {Cmd(OptionsLogThisYear), Cmd(OptionsLogLastYear), Cmd(OptionsLogWorkingYear)});
        items(logMenu, {Cmd(ProductionSheetsLog), Cmd(DocumentsLog), Cmd(WindowPosition)});
        items(utilita, {Cmd(ErrorList), Cmd(AccessControlSettings), Cmd(Pause), kSeparator, Cmd(Backup),
                        Cmd(ExportArchives), Cmd(RestoreArchives), Cmd(ImportBrisola), Cmd(ImportKestrale),
                        Cmd(ImportTarni), Cmd(ConvertPreviousVersion), kSeparator, Cmd(UnlockArchives),
                        Cmd(ArchiveCheck), Cmd(EcommerceExport)});
        items(sub(utilita, "apricartella", "Apri Cartella ..."),
              {Cmd(FolderAbove), Cmd(FolderOfProgram), Cmd(FolderOfArchives), Cmd(FolderOfExchange),
               {Cmd(EDocsCommand::Folder), "Fatture Elettroniche"}});

        // --- Top-level items, "Assistenza" and "&Help" --------------------------------------------------
        for (CommandId id : {Cmd(MasterDataCommand::IdentifyCustomer), Cmd(MasterDataCommand::ManageCustomer)}) {
            // These two sit directly on the menu bar, where AddItem, which needs a menu, cannot
            // put them. Its work is repeated by hand: entry in CommandItems and connection, but no
            // shortcut and no data. A missing row gives an empty caption instead of an exception
            // from at().
            QAction* action = bar->addAction(MainCommands().count(id) ? MainCommands().at(id).caption : QString());
            CommandItems[id].push_back(action);
            connect(action, &QAction::triggered, this, [this, id] { RunMainCommand(*this, id, 0); });
        }
        items(top("assistenza", "Assistenza"), {Cmd(RemoteAssistance), Cmd(PhoneAssistance)});
        HelpMenu = top("help", "&Help");
        item(HelpMenu, Cmd(Manual));
        ManualPdfItem = item(HelpMenu, Cmd(ManualPdf));
        ParameterSearchItem = item(HelpMenu, Cmd(ParameterSearch));
        // A null caption with a key of its own keeps the row's text and replaces just the
        // shortcut, so F10 is given to this copy and not by the one in "Assistenza".
        items(HelpMenu, {Cmd(VideoCourses), kSeparator, {Cmd(RemoteAssistance), nullptr, QKeySequence(Qt::Key_F10)},
                         Cmd(RemoteAssistanceDownload), {Cmd(PhoneAssistance), "Assistenza Telefonica"},
                         Cmd(SupportData), kSeparator, Cmd(OnlineUpdates), Cmd(UpdateList), Cmd(UsbStick),
                         Cmd(Uninstall), Cmd(FatturaPaSpecification)});
        ProductSheetItem = item(HelpMenu, Cmd(ProductSheet));
        items(HelpMenu, {kSeparator, Cmd(Version)});
    }

    // Entry i opens page index i, so this order must follow the pages of the window. Each name
    // must also be a key registered by top above, otherwise MenuOf returns null and the connection
    // below has no sender.
    const char* const areaKeys[10] = {"anagrafica", "vendite", "acquisti", "econto", "magazzino",
                                      "pnota",      "scadenze", "analisi", "archivi", "tabelle"};
    for (int i = 0; i < 10; ++i)
        AreaMenus[i] = MenuOf(L(areaKeys[i]));
    // Opening an area's menu shows its page and outlook page.
    for (int i = 0; i < kMainPageCount; ++i)
        connect(AreaMenus[i], &QMenu::aboutToShow, this, [this, i] { ShowMainPage(i + 1); });
}

// Gives the existing tool buttons their commands, page by page and group by group. The buttons
// must already be in ToolPages and the menus built, because the "Xml" buttons borrow two of them.
void TForm1::BindToolButtons()
{
    // The "Xml" buttons after a group's last command run none.
    auto bind = [this](int page, int group, std::initializer_list<CommandId> ids) {
        // Binding goes by position: the first identifier takes the first button of the group, and
        // so on. The list must therefore follow the order in which the group's buttons were made
        // and must not be longer than the group.
        auto& actions = ToolPages[page].groups[group].actions;
        int index = 0;
        for (const CommandId id : ids) {
            QAction* action = actions.at(index++);
            // Recorded so that ToolButton() can find the button and CheckPlacedCommands can verify
            // that its command has a row.
            ToolCommands[action] = id;
            connect(action, &QAction::triggered, this, [this, id] { RunMainCommand(*this, id, 0); });
        }
    };
    for (int g = 0; g < 4; ++g) {
        using enum ArchiveCommand;
        // Group g belongs to archive g, so customers take group 0 and contacts group 3; the user
        // archive then follows as group 4.
        const MasterArchive w = kArchives[g];
        bind(PageAnagrafica, g, {Cmd(New, w), Cmd(Edit, w), Cmd(View, w), Cmd(Print, w)});
    }
    bind(PageAnagrafica, 4, {Cmd(MasterDataCommand::OpenUserArchive)});
    for (int g = 0; g < 4; ++g) {
        using enum DocumentCommand;
        const DocumentKind k = kSalesKinds[g].kind;
        bind(PageVendite, g, {Cmd(New, k), Cmd(Edit, k), Cmd(Print, k), Cmd(Summary, k)});
    }
    bind(PageVendite, 4, {Cmd(RetailCommand::CounterSale), Cmd(DocumentCommand::Payments, DocumentKind::Invoices)});
    for (int g = 0; g < 3; ++g) {
        using enum DocumentCommand;
        const DocumentKind k = kPurchaseKinds[g].kind;
        // Purchase invoices have an import button in front, which shifts the four usual commands
        // one place to the right.
        if (k == DocumentKind::PurchaseInvoices)
            bind(PageAcquisti, g, {Cmd(ImportEInvoice, k), Cmd(New, k), Cmd(Edit, k), Cmd(Print, k), Cmd(Summary, k)});
        else
            bind(PageAcquisti, g, {Cmd(New, k), Cmd(Edit, k), Cmd(Print, k), Cmd(Summary, k)});
    }
    bind(PageAcquisti, 3,
         {Cmd(WarehouseCommand::GoodsLoading), Cmd(DocumentCommand::Payments, DocumentKind::PurchaseInvoices)});
    for (int g = 0; g < 2; ++g) {
        using enum StatementCommand;
        const MasterArchive p = kArchives[g];
        bind(PageEConto, g, {Cmd(Edit, p), Cmd(Search, p), Cmd(Print, p), Cmd(Pdf, p), Cmd(Summary, p),
                             Cmd(RegisterMovement, p)});
    }
    {
        using enum WarehouseCommand;
        bind(PageMagazzino, 0, {Cmd(StockLedger), Cmd(ManualInventory), Cmd(AutomaticInventory), Cmd(Rotation)});
        bind(PageMagazzino, 1, {Cmd(Search), Cmd(Charts)});
        bind(PageMagazzino, 2, {Cmd(RetailCommand::PersonalPriceList)});
        bind(PageMagazzino, 3, {Cmd(RetailCommand::BomInsert), Cmd(RetailCommand::BomEdit),
                                Cmd(RetailCommand::Production), Cmd(RetailCommand::ProductionSheets)});
    }
    {
        using enum AccountingCommand;
        bind(PagePNota, 0, {Cmd(ShellCommand::JournalSheet), Cmd(PreviousMonth), Cmd(CurrentMonth),
                            Cmd(ShellCommand::JournalRegistrations), Cmd(Balance), Cmd(Charts), Cmd(Search)});
        bind(PagePNota, 1, {Cmd(MonthlyBalances), Cmd(AccountTotals)});
        // Group 2 receives no command here, which is why the numbering jumps from 1 to 3.
        bind(PagePNota, 3, {Cmd(MovementCodes), Cmd(ShellCommand::JournalAccounts)});
        bind(PageScadenze, 0, {Cmd(DueDatesEdit), Cmd(DueDatesSearch), Cmd(DueDatesSummary)});
        bind(PageScadenze, 1, {Cmd(DueToday), Cmd(DueThisWeek), Cmd(DueThisMonth), Cmd(DueComing)});
        bind(PageScadenze, 2, {Cmd(DueDateBooks)});
    }
    {
        using enum AnalysisCommand;
        using enum MasterArchive;
        bind(PageAnalisi, 0, {Cmd(Journal), Cmd(StockLedger), Cmd(Documents)});
        bind(PageAnalisi, 1, {Cmd(ArchiveCommand::Analysis, Customers), Cmd(ArchiveCommand::Analysis, Suppliers),
                              Cmd(ArchiveCommand::Analysis, Articles), Cmd(ArchiveCommand::Analysis, Contacts)});
        bind(PageAnalisi, 2, {Cmd(StockVariation), Cmd(DocumentVariation), Cmd(WarehouseCommand::MonthlySummary)});
    }

    // The two "Xml" buttons open the invoices' "Xml" menus.
    for (auto [button, menu] : {std::pair{SalesEInvoiceButton, MenuOf(QStringLiteral("fat.xml"))},
                                std::pair{PurchaseEInvoiceButton, MenuOf(QStringLiteral("faa.xml"))}}) {
        // The popup mode belongs to the widget the tool bar made for the action, not to the
        // action, so it is looked up on the right page. With InstantPopup a press opens the menu
        // at once and the action itself is not triggered. The cast gives null when there is no
        // such tool button, and the mode is then left alone.
        button->setMenu(menu);
        QWidget* widget = ToolPages[button == SalesEInvoiceButton ? PageVendite : PageAcquisti].toolBar->widgetForAction(button);
        if (auto* toolButton = qobject_cast<QToolButton*>(widget))
            toolButton->setPopupMode(QToolButton::InstantPopup);
    }
    // The activated signal comes from a choice by the user only. Refilling the box or setting its
    // entry from code does not come through here.
    connect(ActiveAccountCombo, &QComboBox::activated, this, [this] { ActiveAccountComboChange(); });
    // A click on the logo is "&Versione".
    ProductLogo->installEventFilter(this);
}

// Sees the logo's events before the logo does. A release over it is consumed whichever button it
// was, but the command runs only for the left one.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ProductLogo && event->type() == QEvent::MouseButtonRelease) {
        // A press on the logo released elsewhere is no click on it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Without a picture there is nothing to click on. The position is relative to the logo, so
        // it can be compared with rect() directly.
        if (!ProductLogo->pixmap().isNull() && mouse->button() == Qt::LeftButton
            && ProductLogo->rect().contains(mouse->position().toPoint()))
            RunMainCommand(*this, Cmd(ShellCommand::Version), 0);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Fills a map from page and button index to command; no button is connected singly, since
// OutlookButtonClick looks each click up. The indexes count the title buttons too, and those stay
// without an entry, so a click on a title finds no command.
void TForm1::BindOutlookButtons()
{
    auto bind = [this](int page, int first, std::initializer_list<CommandId> ids) {
        int index = first;
        // Writes by index, so ranges that overlap would silently replace earlier commands. When a
        // button is added to a page, the starting points after it must move.
        for (CommandId id : ids)
            OutlookCommands[{page, index++}] = id;
    };
    // Each group of four follows its title button.
    for (int g = 0; g < 4; ++g) {
        using enum ArchiveCommand;
        const MasterArchive w = kArchives[g];
        // Titles stand at 0, 5, 10 and 15; the commands fill 1 to 4, 6 to 9, 11 to 14 and 16 to
        // 19. The user archive follows at 20.
        bind(PageAnagrafica, 1 + 5 * g, {Cmd(New, w), Cmd(Edit, w), Cmd(View, w), Cmd(Print, w)});
    }
    bind(PageAnagrafica, 20, {Cmd(MasterDataCommand::OpenUserArchive)});
    bind(PageVendite, 0, {Cmd(RetailCommand::CounterSale), Cmd(DocumentCommand::Payments, DocumentKind::Invoices)});
    auto four = [&bind](int page, int first, DocumentKind k) {
        using enum DocumentCommand;
        bind(page, first, {Cmd(New, k), Cmd(Edit, k), Cmd(Print, k), Cmd(Summary, k)});
    };
    // The two commands above take 0 and 1 and the first title 2, so the kinds start at 3, 8, 13
    // and 18.
    for (int g = 0; g < 4; ++g)
        four(PageVendite, 3 + 5 * g, kSalesKinds[g].kind);
    // Three commands and a title put the first block at 4 and, after another title at 8, the
    // second at 9. Index 13 is the last title, 14 the import and 15 to 18 the invoice commands.
    bind(PageAcquisti, 0, {Cmd(WarehouseCommand::GoodsLoading), Cmd(WarehouseCommand::LoadFromInventory),
                           Cmd(DocumentCommand::Payments, DocumentKind::PurchaseInvoices)});
    four(PageAcquisti, 4, DocumentKind::SupplierOrders);
    four(PageAcquisti, 9, DocumentKind::PurchaseDeliveryNotes);
    bind(PageAcquisti, 14, {Cmd(DocumentCommand::ImportEInvoice, DocumentKind::PurchaseInvoices)});
    four(PageAcquisti, 15, DocumentKind::PurchaseInvoices);
    for (int g = 0; g < 2; ++g) {
        using enum StatementCommand;
        const MasterArchive p = kArchives[g];
        // Six commands and a title make a step of 7: customers fill 1 to 6 and suppliers 8 to 13.
        bind(PageEConto, 1 + 7 * g, {Cmd(Edit, p), Cmd(Search, p), Cmd(Print, p), Cmd(Pdf, p), Cmd(Summary, p),
                                     Cmd(RegisterMovement, p)});
    }
    {
        using enum WarehouseCommand;
        bind(PageMagazzino, 0, {Cmd(StockLedger), Cmd(ManualInventory), Cmd(AutomaticInventory), Cmd(Rotation),
                                Cmd(Search), Cmd(Charts), Cmd(RetailCommand::PersonalPriceList),
                                Cmd(RetailCommand::BomInsert), Cmd(RetailCommand::BomEdit), Cmd(RetailCommand::Production),
                                Cmd(RetailCommand::ProductionSheets)});
    }
    {
        using enum AccountingCommand;
        // ChooseAccount takes both 0 and 1, so the journal sheet starts at 2; dropping one of them
        // would shift every button after it.
        bind(PagePNota, 0, {Cmd(ChooseAccount), Cmd(ChooseAccount), Cmd(ShellCommand::JournalSheet), Cmd(PreviousMonth),
                            Cmd(CurrentMonth), Cmd(ShellCommand::JournalRegistrations), Cmd(Balance), Cmd(Charts),
                            Cmd(Search), Cmd(MonthlyBalances), Cmd(AccountTotals), Cmd(MovementCodes),
                            Cmd(ShellCommand::JournalAccounts)});
        bind(PageScadenze, 0, {Cmd(DueDatesEdit), Cmd(DueDatesSearch), Cmd(DueDatesSummary), Cmd(DueToday),
                               Cmd(DueThisWeek), Cmd(DueThisMonth), Cmd(DueComing), Cmd(DueDateBooks)});
    }
    {
        using enum AnalysisCommand;
        using enum MasterArchive;
        bind(PageAnalisi, 0, {Cmd(Journal), Cmd(StockLedger), Cmd(Documents), Cmd(ArchiveCommand::Analysis, Customers),
                              Cmd(ArchiveCommand::Analysis, Suppliers), Cmd(ArchiveCommand::Analysis, Articles),
                              Cmd(ArchiveCommand::Analysis, Contacts), Cmd(StockVariation), Cmd(DocumentVariation),
                              Cmd(WarehouseCommand::MonthlySummary), Cmd(ShellCommand::Calculator)});
    }
    // A click on the outlook bar re-applies the user rights first.
    connect(OutlookBar1, &TOutlookBar::clicked, this, [this] { ApplyUserRightsToMenus(*this); });
    connect(OutlookBar1, &TOutlookBar::buttonClicked, this, &TForm1::OutlookButtonClick);
    connect(OutlookBar1, &TOutlookBar::pageChanged, this, &TForm1::OutlookPageChange);
    // currentChanged also comes when code changes the page, so a switch made by ShowMainPage
    // passes through PageControlChange as well.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
}

// An index without an entry, such as a title button, is ignored.
void TForm1::OutlookButtonClick(int page, int index)
{
    if (ExitRequested)
        return;  // the click's rights check is closing the window
    const auto found = OutlookCommands.find({page, index});
    if (found != OutlookCommands.end())
        RunMainCommand(*this, found->second, 0);
}

void TForm1::OutlookPageChange(int page)
{
    if (page == PagePNota)
        RefreshActiveAccount(*this);
}

// Takes a number from 1, while both page controls count from 0. The tab and the outlook bar are
// checked separately, so a page that only one of them has still opens there.
void TForm1::ShowMainPage(int number)
{
    if (number >= 1 && number <= PageControl1->count())
        PageControl1->setCurrentIndex(number - 1);
    if (number - 1 < OutlookBar1->pageCount())
        OutlookBar1->setActivePage(number - 1);
    // Done here too because selecting a tab that is already current emits no change signal, and
    // the account would otherwise not be refreshed.
    if (number - 1 == PagePNota)
        RefreshActiveAccount(*this);
}

// Runs after each change of tab. The first two areas lay out the headers and re-apply the user
// rights, then stop; the others check the workstation's identity before the layout, and the
// journal page goes on to activate its account.
void TForm1::PageControlChange()
{
    const int page = PageControl1->currentIndex();
    if (page == PageAnagrafica || page == PageVendite) {
        LayoutToolbarHeaders();
        ApplyUserRightsToMenus(*this);
        return;
    }
    CheckWorkstationIdentity();
    LayoutToolbarHeaders();
    if (page == PagePNota) {
        // The refill must come before the text is read below, so that the account activated is the
        // one the new list shows. In single-user mode the list is used as it stands.
        if (MultiUserMode)
            FillAccountComboBox(ActiveAccountCombo, true);
        ActivateAccountFromText(ActiveAccountCombo->currentText());
        // Follows the activation, since the month buttons are updated for the account just made
        // active.
        UpdateJournalMonthButtons(*this);
        CheckWorkstationIdentity();
    }
}

void TForm1::ActiveAccountComboChange()
{
    // The entries carry the account number in front of the name.
    ActivateAccountFromText(ActiveAccountCombo->currentText());
    UpdateJournalMonthButtons(*this);
}

}  // namespace zel
