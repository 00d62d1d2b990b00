/*
 * Fills the command registry with the master data's rows: name, caption, handler, and where needed
 * shortcut, right, log entry and menu refresh. RegisterMasterDataCommands first runs
 * RegisterArchiveCommands once per entry of kArchiveRows, then adds the items that exist only once
 * and the field tables. Handlers hold an archive's identifier or a small lookup, not its pointer,
 * and resolve it through the archive globals when the command runs. A row returned by the registry
 * is completed in place before the next one is added.
 */
#include "masterdata/masterdata_command_list.h"

#include "archive/archive_model.h"
#include "archive/archive_sort.h"
#include "archive/element_list.h"
#include "archive/field_correspondence_editor.h"
#include "archive/field_definition_editor.h"
#include "archive/file_dialogs.h"
#include "archive/table_window.h"
#include "core/shell_hooks.h"
#include "core/file_io.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "masterdata/masterdata_commands.h"
#include "masterdata/price_list_print.h"
#include "masterdata/record_editor.h"
#include "output/output_commands.h"

#include <QFile>

namespace zel {

namespace {

RecArchivio* ArchiveOf(MasterArchive which)
{
    return MasterArchiveOf(which);
}

// What differs between the archives in otherwise identical commands. The entries are filled by
// position, each log text followed by its event code, so a new field must be added at the same
// place in every entry.
struct ArchiveRow {
    MasterArchive which;
    const char* key;
    // Log texts of "Nuovo", "Modifica", "Cancella", "Modifica Rapida" (and its series), "Ordina", "Parametri".
    const char* insertText;
    int insertCode;
    const char* editText;
    int editCode;
    const char* deleteText;
    int deleteCode;
    const char* quickText;
    int quickCode;
    const char* sortText;
    int sortCode;
    const char* parametersText;
    int parametersCode;
};

// Needs one entry per archive: RegisterMasterDataCommands creates commands only for the archives
// listed here, and ArchiveCommandName takes its prefix from the same entries.
const ArchiveRow kArchiveRows[] = {
    {MasterArchive::Customers, "cli", "Inserisci Cliente", kEventInsertCustomer, "Modifica Cliente", kEventEditCustomer,
     "Cancella Cliente", kEventDeleteCustomer, "Modifica Rapida Cliente", kEventQuickEditCustomers,
     "Ordina Archivio Cliente", kEventSortCustomers, "Parametri Cliente", kEventCustomerParameters},
    {MasterArchive::Suppliers, "for", "Inserisci Fornitore", kEventInsertSupplier, "Modifica Fornitore",
     kEventEditSupplier, "Cancella Fornitore", kEventDeleteSupplier, "Modifica Rapida Fornitore",
     kEventQuickEditSuppliers, "Ordina Archivio Fornitore", kEventSortSuppliers, "Parametri Fornitore",
     kEventSupplierParameters},
    {MasterArchive::Articles, "art", "Inserisci Articoli", kEventInsertArticles, "Modifica Articoli", kEventEditArticles,
     "Cancella Articoli", kEventDeleteArticles, "Modifica Rapida Articoli", kEventQuickEditArticles,
     "Ordina Archivio Articoli", kEventSortArticles, "Parametri Articoli", kEventArticleParameters},
    {MasterArchive::Contacts, "per", "Inserisci Arch. Pers.", kEventInsertUserArchive, "Modifica Arch. Pers.",
     kEventEditUserArchive, "Cancella Arch. Pers.", kEventDeleteUserArchive, "Modifica Rapida Arch. Pers.",
     kEventQuickEditUserArchive, "Ordina Arch. Pers.", kEventSortUserArchive, "Parametri Arch. Pers.",
     kEventUserArchiveParameters},
};

void Logged(CommandRow& row, CommandLog log, const QString& text, int code)
{
    row.log = log;
    row.logText = text;
    row.logCode = code;
}

// Opens the customer whose code stands at the start of the phone filter file's first line. Without
// customers, a readable file, a numeric code or a matching element it returns without opening
// anything.
void ManageCustomerFromPhoneFilter()
{
    RecArchivio* customers = CustomersArchive.get();
    if (!customers)
        return;
    const QString path = FindExistingPath(GetPhoneFilterFileName());
    TextFile file;
    if (!FileExists(path) || !file.OpenRead(path)) {
        TakeIOResult();
        return;
    }
    const QString line = file.ReadLine();
    file.Close();
    TakeIOResult();
    // Only the text before the first blank is converted: "152 abc" gives 152. The flag is needed
    // because toInt also returns 0 on failure, which could not be told from a code of 0.
    bool ok = false;
    const int code = line.trimmed().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    if (!ok)
        return;
    ELEM* element = FindElementByCode(customers->PE(), code);
    if (!element)
        return;
    // The file is removed only after its customer was found, so a code without a match leaves it
    // in place for a later run. Removing it before the editor opens keeps the same request from
    // being served twice.
    QFile::remove(path);
    OpenRecordEditorForElement(customers, element, 0, 0, false);
}

void RegisterArchiveCommands(CommandRegistry& r, const ArchiveRow& a)
{
    using enum ArchiveCommand;
    const MasterArchive w = a.which;
    const bool customers = w == MasterArchive::Customers, suppliers = w == MasterArchive::Suppliers;
    const bool articles = w == MasterArchive::Articles, contacts = w == MasterArchive::Contacts;
    const QString key = ArchiveCommandName(w, "");
    // Looks the archive up on each call, so the handlers follow a replaced archive. It holds w by
    // value and is itself copied into the handlers, which outlive this function.
    auto arch = [w] { return ArchiveOf(w); };
    // Captures the registry and the key by reference, which is sound only because it is called
    // during registration and never stored in a handler.
    auto add = [&r, w, &key](ArchiveCommand id, const char* name, const char* caption, CommandHandler run,
                             CommandRefresh after = CommandRefresh::None) -> CommandRow& {
        return r.Add(Cmd(id, w), key + QString::fromLatin1(name), QString::fromUtf8(caption), std::move(run), after);
    };
    // Gives a shortcut to customers and articles only; the other two archives get an empty
    // sequence. For "Nuovo" that means Shift+F2 for customers, F6 for articles and none for
    // suppliers. The parameters hide the flags of the same names above.
    auto keyOf = [w](QKeySequence customers, QKeySequence articles) {
        return w == MasterArchive::Customers ? customers : w == MasterArchive::Articles ? articles : QKeySequence();
    };
    CommandRow& insert =
        add(New, "nuovo", "Nuovo", Call([arch] { OpenRecordEditorForInsert(arch(), false, true, nullptr, false, false); }));
    insert.key = keyOf(QKeySequence(Qt::SHIFT | Qt::Key_F2), QKeySequence(Qt::Key_F6));
    Logged(insert, CommandLog::WhenSaved, a.insertText, a.insertCode);
    // Edit, View and Delete share one entry point and differ by its last argument: 0 edits, 1
    // views, 2 deletes. Only View leaves no log entry here.
    CommandRow& edit = add(Edit, "modifica", "Modifica", Call([arch] { OpenRecordEditorForSearched(arch(), 0); }));
    edit.key = keyOf(QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F7));
    Logged(edit, CommandLog::WhenSaved, a.editText, a.editCode);
    add(View, "visualizza", "Visualizza", Call([arch] { OpenRecordEditorForSearched(arch(), 1); }));
    CommandRow& remove = add(Delete, "cancella", "Cancella", Call([arch] { OpenRecordEditorForSearched(arch(), 2); }));
    remove.right = CommandRight::MassChange;
    Logged(remove, CommandLog::WhenSaved, a.deleteText, a.deleteCode);
    CommandRow& quick = add(QuickEdit, "rapida", "Modifica Rapida", Call([arch] { ShowArchiveQuickModify(arch(), 0); }));
    // Written out instead of using keyOf because suppliers have a shortcut here too.
    quick.key = customers ? QKeySequence(Qt::CTRL | Qt::Key_F2)
        : suppliers       ? QKeySequence(Qt::CTRL | Qt::Key_F3)
        : articles        ? QKeySequence(Qt::CTRL | Qt::Key_F4)
                          : QKeySequence();
    quick.right = CommandRight::MassChange;
    Logged(quick, CommandLog::Always, a.quickText, a.quickCode);
    CommandRow& series =
        add(QuickEditSeries, "serie", "Serie di Mod. Rapide", Call([arch] { ShowArchiveQuickModify(arch(), 1); }));
    series.right = CommandRight::MassChange;
    // The series logs under the same event code as the single quick edit; only the text tells them
    // apart, as in "Modifica Rapida Cliente in Serie".
    Logged(series, CommandLog::Always, QString::fromUtf8(a.quickText) + QStringLiteral(" in Serie"), a.quickCode);
    CommandRow& sort = add(Sort, "ordina", "Ordina", Call([arch] { ShowSortArchiveDialog(arch()); }));
    sort.right = contacts ? CommandRight::None : CommandRight::Server;
    Logged(sort, CommandLog::Always, a.sortText, a.sortCode);
    add(Email, "email", "Email", Call([arch] { EmailSearchedRecords(arch()); })).guard = CommandGuard::ItemVisible;
    add(Letters, "lettere", articles ? "Schede/Documenti" : "Lettere/Documenti",
        Call([arch] { ShowLetterModelList(arch(), true, true, false, false, true); }));
    // Takes the form itself instead of going through Call, because the menu rights are applied to
    // that form.
    Logged(add(Parameters, "parametri", "Parametri",
               [arch, articles](TForm1& form, int) {
                   // The window call must stay on the left of &&: with the operands swapped,
                   // short-circuiting would open the parameters for articles only. The rights are
                   // applied again only when it returns true.
                   if (ShellServices().ShowArchiveParameters(arch()) && articles)
                       ShellServices().ApplyUserRightsToMenus(form);
               },
               CommandRefresh::ArchiveMenus),
           CommandLog::Always, a.parametersText, a.parametersCode);
    // "A&rchivi".
    add(FieldData, "campi.dati", "Dati  Campi", Call([arch] { ShowFieldDefinitionsEditor(arch(), true); }));
    add(FieldNames, "campi.rinomina", "Rinomina  Campi", Call([arch] { ShowFieldDefinitionsEditor(arch(), false); }));
    add(FieldActivation, "campi.attiva", "Attiva  Campi", Call([arch] { ShellServices().ShowFieldActivation(arch(), 0); }));
    // The refresh follows the archive: table menus for articles, archive menus for contacts, party
    // field menus for customers and suppliers.
    add(FieldAssignment, "campi.assegna", "Assegna  Campi", Call([arch] { ShowFieldCorrespondenceEditor(arch()); }),
        articles ? CommandRefresh::TableMenus
        : contacts ? CommandRefresh::ArchiveMenus
                   : CommandRefresh::PartyFieldMenus);
    // Used by deleting and adding fields only; changing a length or moving a field asks for no
    // refresh. The four commands open the same editor with 1 length, 2 delete, 3 add, 4 move.
    const CommandRefresh structure = articles ? CommandRefresh::None : CommandRefresh::ArchiveMenus;
    add(FieldLength, "campi.lunghezza", "Lunghezza  Campi", Call([arch] { ShowArchiveStructureEditor(arch(), 1); }))
        .right = CommandRight::Server;
    add(FieldDelete, "campi.cancella", "Cancella  Campi", Call([arch] { ShowArchiveStructureEditor(arch(), 2); }),
        structure)
        .right = CommandRight::Server;
    add(FieldAdd, "campi.aggiungi", "Aggiungi  Campi", Call([arch] { ShowArchiveStructureEditor(arch(), 3); }),
        structure)
        .right = CommandRight::Server;
    add(FieldMove, "campi.sposta", "Sposta  Campi", Call([arch] { ShowArchiveStructureEditor(arch(), 4); })).right =
        CommandRight::Server;
    // Import and update open the same window; the last argument is 1 to import and 0 to update.
    add(Import, "importa", "Importa ...", Call([arch] { ShellServices().ShowTextImport(arch(), 1); }));
    add(Update, "aggiorna", "Aggiorna ...", Call([arch] { ShellServices().ShowTextImport(arch(), 0); }));
    // Added directly to the registry because "tab." goes before the archive key, which the add
    // helper cannot do. Contacts get no such command.
    if (!contacts)
        r.Add(Cmd(ChooseTable, w), QStringLiteral("tab.") + key + QStringLiteral("scegli"), QStringLiteral("Scegli ..."),
              Call([arch] { ChooseFieldAndEditTable(arch()); }));
}

}  // namespace

// The result can be null, as the phone filter command allows for, and stays owned by the archive
// global. Contacts fall under default, together with any value outside the enum.
RecArchivio* MasterArchiveOf(MasterArchive which)
{
    switch (which) {
    case MasterArchive::Customers: return CustomersArchive.get();
    case MasterArchive::Suppliers: return SuppliersArchive.get();
    case MasterArchive::Articles: return ArticlesArchive.get();
    default: return ContactsArchive.get();
    }
}

// Customers with "nuovo" give "cli.nuovo". An archive without an entry in kArchiveRows gets the
// bare name, with no prefix.
QString ArchiveCommandName(MasterArchive which, const char* name)
{
    for (const ArchiveRow& a : kArchiveRows)
        if (a.which == which)
            return QString::fromLatin1(a.key) + QLatin1Char('.') + QString::fromLatin1(name);
    return QString::fromLatin1(name);
}

void RegisterMasterDataCommands(CommandRegistry& r)
{
    for (const ArchiveRow& a : kArchiveRows)
        RegisterArchiveCommands(r, a);

    using enum MasterDataCommand;
    auto articles = [] { return ArticlesArchive.get(); };
    auto customers = [] { return CustomersArchive.get(); };
    auto suppliers = [] { return SuppliersArchive.get(); };
    CommandRow& import = r.Add(Cmd(ImportArticles), "art.importa.articoli", "Importa Articoli",
                               Call([articles] { ShellServices().ShowArticleImport(articles(), 1); }));
    import.right = CommandRight::Reserved;
    Logged(import, CommandLog::Always, QStringLiteral("Importa Articoli"), kEventImportArticles);
    CommandRow& prices = r.Add(Cmd(UpdateArticlePrices), "art.aggiorna.prezzi", "Aggiorna prezzi",
                               Call([articles] { ShellServices().ShowArticleImport(articles(), 0); }));
    prices.right = CommandRight::Reserved;
    Logged(prices, CommandLog::Always, QStringLiteral("Aggiorna Prezzi Articoli"), kEventUpdateArticlePrices);
    // The zel:: qualifier is required: the using enum above brings in an enumerator called
    // OpenUserArchive, which hides the function of that name.
    Logged(r.Add(Cmd(OpenUserArchive), "per.apri", "Apri", Call([] { zel::OpenUserArchive(); }),
                 CommandRefresh::ArchiveMenus),
           CommandLog::Always, QStringLiteral("Apri Arch. Pers."), kEventOpenUserArchive);
    // Opens the editor exactly as the customers' "Visualizza" does, under its own name and
    // caption.
    r.Add(Cmd(IdentifyCustomer), "cli.identifica", "Identifica Cliente",
          Call([customers] { OpenRecordEditorForSearched(customers(), 1); }));
    r.Add(Cmd(ManageCustomer), "cli.gestisci", "Gestisci Cliente", Call([] { ManageCustomerFromPhoneFilter(); }));
    // The position is the category kind passed to ShowCategoryEditor, so reordering the captions
    // would label the wrong editor. Kind 4 becomes "cat.4" with the caption "Cod Artc 2".
    const char* const categoryCaptions[7] = {"Cod Cli 1",  "Cod Cli 2",  "Cod Cli 3", "Cod Artc 1",
                                             "Cod Artc 2", "Cod Artc 3", "Tipo Artc"};
    for (int kind = 0; kind < 7; ++kind)
        r.Add(Cmd(Category, kind), QStringLiteral("cat.%1").arg(kind), categoryCaptions[kind],
              Call([kind] { ShowCategoryEditor(kind); }), CommandRefresh::CategoryCaptions);
    r.Add(Cmd(PriceListPrint), "mag.listino", "Stampa Listino Prezzi", Call([articles] { ShowPriceListPrint(articles()); }));

    // The tables of the fields of a role.
    struct TableRow {
        MasterDataCommand id;
        const char* name;
        const char* caption;
        MasterArchive which;
        int role;
    };
    // A role has to be read together with its archive: 20 and 21 serve both customers and
    // suppliers, while payment terms are 37 for customers and 29 for suppliers.
    const TableRow tables[] = {
        {VatRates, "tab.art.iva", "Aliquote IVA", MasterArchive::Articles, 5},
        {Units, "tab.art.um", "Unità di Misura", MasterArchive::Articles, 4},
        {SalesDiscounts, "tab.art.scontiv", "Sconti sulle Vendite", MasterArchive::Articles, 11},
        {PurchaseDiscounts, "tab.art.scontia", "Sconti sugli Acquisti", MasterArchive::Articles, 61},
        {Sizes, "tab.art.taglia", "Taglia-Misura", MasterArchive::Articles, 50},
        {Colours, "tab.art.colore", "Colore", MasterArchive::Articles, 51},
        {Markups, "tab.art.ricarico", "Ricarico in %", MasterArchive::Articles, 15},
        {CustomerPaymentTerms, "tab.cli.pagamento", "Condizioni di Pagamento", MasterArchive::Customers, 37},
        {CustomerDiscounts, "tab.cli.sconti", "Sconti", MasterArchive::Customers, 20},
        {CustomerPriceLists, "tab.cli.listino", "Listino", MasterArchive::Customers, 21},
        {Destinations, "tab.cli.destinazione", "Destinazione Merce", MasterArchive::Customers, 25},
        {SupplierPaymentTerms, "tab.for.pagamento", "Condizioni di Pagamento", MasterArchive::Suppliers, 29},
        {SupplierDiscounts, "tab.for.sconti", "Sconti", MasterArchive::Suppliers, 20},
        {SupplierPriceLists, "tab.for.listino", "Listino", MasterArchive::Suppliers, 21},
    };
    // Archive and role are copied into the handler because the table is local and no longer exists
    // when the command runs.
    for (const TableRow& t : tables)
        r.Add(Cmd(t.id), t.name, t.caption, Call([w = t.which, role = t.role] { ShowFieldTable(ArchiveOf(w), role); }));
    // Due dates open through ShowPaymentTermsTable rather than by role, so they cannot be entries
    // of the table above.
    r.Add(Cmd(CustomerDueDates), "tab.cli.scadenze", "Scadenze",
          Call([customers] { ShowPaymentTermsTable(QString(), customers()); }));
    r.Add(Cmd(SupplierDueDates), "tab.for.scadenze", "Scadenze",
          Call([suppliers] { ShowPaymentTermsTable(QString(), suppliers()); }));
}

}  // namespace zel
