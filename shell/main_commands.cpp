#include "shell/main_commands.h"

#include "accounting/due_date_books.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "analyses/analysis_forms.h"
#include "archive/archive_model.h"
#include "archive/archive_sort.h"
#include "archive/element_list.h"
#include "archive/field_correspondence_editor.h"
#include "archive/field_definition_editor.h"
#include "archive/file_dialogs.h"
#include "archive/parameter_search.h"
#include "archive/table_window.h"
#include "archive/workspace.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/information_pages.h"
#include "core/document_hooks.h"
#include "archive/system_parameters.h"
#include "core/log_viewer.h"
#include "core/login.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_dialogs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "docflow/document_flow.h"
#include "docflow/ecommerce_export.h"
#include "documents/document_commands.h"
#include "edocs/einvoice_commands.h"
#include "masterdata/masterdata_commands.h"
#include "masterdata/record_editor.h"
#include "output/output_commands.h"
#include "printing/print_commands.h"
#include "retail/retail_services.h"
#include "shell/archive_duplicate.h"
#include "shell/archive_parameters.h"
#include "shell/article_import.h"
#include "shell/backup_dialog.h"
#include "shell/company_switch.h"
#include "shell/conversions.h"
#include "shell/data_copy.h"
#include "shell/field_activation.h"
#include "shell/integrity_check.h"
#include "shell/main_commands_services.h"
#include "shell/main_window.h"
#include "shell/menus_by_rights.h"
#include "shell/new_archive.h"
#include "shell/startup_actions.h"
#include "shell/startup_state.h"
#include "shell/support_folder.h"
#include "shell/system_settings.h"
#include "shell/text_import.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_services.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace zel {

int StatementCategoryMode = 1;

namespace {

// The four master-data archives, in the order of the menus.
enum MasterArchive { Customers = 0, Suppliers, Articles, UserArchive };

RecArchivio* MasterArchivePointer(int which)
{
    switch (which) {
    case Customers: return CustomersArchive.get();
    case Suppliers: return SuppliersArchive.get();
    case Articles: return ArticlesArchive.get();
    default: return ContactsArchive.get();
    }
}

struct ArchiveRow {
    const char* key;
    int which;
    // Log texts of "Nuovo", "Modifica", "Cancella", "Modifica Rapida", its series, "Ordina", "Parametri".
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
    const char* suffix;  // the party's word in the quick-modify series line
};

const ArchiveRow kArchiveRows[] = {
    {"cli", Customers, "Inserisci Cliente", kEventInsertCustomer, "Modifica Cliente", kEventEditCustomer,
     "Cancella Cliente", kEventDeleteCustomer, "Modifica Rapida Cliente", kEventQuickEditCustomers,
     "Ordina Archivio Cliente", kEventSortCustomers, "Parametri Cliente", kEventCustomerParameters, ""},
    {"for", Suppliers, "Inserisci Fornitore", kEventInsertSupplier, "Modifica Fornitore", kEventEditSupplier,
     "Cancella Fornitore", kEventDeleteSupplier, "Modifica Rapida Fornitore", kEventQuickEditSuppliers,
     "Ordina Archivio Fornitore", kEventSortSuppliers, "Parametri Fornitore", kEventSupplierParameters, ""},
    {"art", Articles, "Inserisci Articoli", kEventInsertArticles, "Modifica Articoli", kEventEditArticles,
     "Cancella Articoli", kEventDeleteArticles, "Modifica Rapida Articoli", kEventQuickEditArticles,
     "Ordina Archivio Articoli", kEventSortArticles, "Parametri Articoli", kEventArticleParameters, ""},
    {"per", UserArchive, "Inserisci Arch. Pers.", kEventInsertUserArchive, "Modifica Arch. Pers.",
     kEventEditUserArchive, "Cancella Arch. Pers.", kEventDeleteUserArchive, "Modifica Rapida Arch. Pers.",
     kEventQuickEditUserArchive, "Ordina Arch. Pers.", kEventSortUserArchive, "Parametri Arch. Pers.",
     kEventUserArchiveParameters, ""},
};

struct KindRow {
    const char* key;
    int kind;
    int duplicateCode;
    bool sales;
};

const KindRow kKindRows[] = {
    {"pre", 4, 6, true},   {"ord", 3, 7, true},   {"ddt", 2, 8, true},   {"fat", 1, 9, true},
    {"ofo", 7, 13, false}, {"dda", 6, 14, false}, {"faa", 5, 15, false},
};

// The transfer commands in the order of the transfer choice text, with their form codes.
const int kTransferCodes[9] = {0, 1, 2, 3, 4, 5, 10, 11, 12};

QString Id(const char* key, const char* item)
{
    return QString::fromLatin1(key) + QLatin1Char('.') + QString::fromLatin1(item);
}

using Handler = std::function<void(TForm1&, int)>;

// A handler that calls f with no use of the form or the tag.
template <typename F>
Handler Call(F f)
{
    return [f](TForm1&, int) { f(); };
}

void OpenJournalMonthSheet(TForm1& form, bool /*unused*/)
{
    if (!ChooseJournalSheet(1))
        return;
    RefreshActiveAccount(form);
    OpenMonthlySheetEditor();
    UpdateJournalMonthButtons(form);
}

void OpenMonthSheet(bool previous)
{
    JournalSheetMonth = TodayMonth;
    JournalSheetYear = TodayYear;
    if (previous) {
        --JournalSheetMonth;
        if (JournalSheetMonth < 1) {
            JournalSheetMonth = 12;
            --JournalSheetYear;
        }
    }
    OpenMonthlySheetEditor();
}

void ChangeWorkingYear()
{
    const int year = AskIntegerValue(QStringLiteral("Anno Contabile"),
                                     QStringLiteral("Anno Contabile su cui si vuole lavorare"), WorkingYear);
    // A cancelled question gives back the default: nothing changes then.
    WorkingYear = year;
    CurrentDocumentYear = year;
}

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
    bool ok = false;
    const int code = line.trimmed().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    if (!ok)
        return;
    ELEM* element = FindElementByCode(customers->PE(), code);
    if (!element)
        return;
    QFile::remove(path);
    OpenRecordEditorForElement(customers, element, 0, 0, false);
}

void ConvertOldBomCommand()
{
    if (!AskYesNo(QStringLiteral("Confermi la trasformazione delle distinte basi precedenti al 2011")))
        return;
    OldBillsOfMaterialsPending = false;
    if (ConvertOldBillOfMaterials())
        ShowInfo(QStringLiteral("Trasformazione terminata"));
}

void DuplicateArchiveCommand(int mode)
{
    if (!ShowArchiveDuplicate(mode) || mode == 3)
        return;
    ShowArchiveParameters(ContactsArchive.get());
}

void NewArchiveCommand()
{
    if (!ShowNewArchiveDialog())
        return;
    RecArchivio* archive = ContactsArchive.get();
    if (ShowArchiveParameters(archive)) {
        ShowFieldDefinitionsEditor(archive, true);
        ShowFieldCorrespondenceEditor(archive);
    }
}

void ShowSystemSettingsCommand(TForm1& form, int page, int mode)
{
    form.SaveToolbarChoice();
    ShowSystemSettings(page != 0, mode != 0);
    form.UpdateMainStatusBar();
    form.UpdateMainLayout();
    RefreshArchiveMenus(form);
    if (ApplyUserRightsToMenus(form))
        return;
    UpdateNetworkMenus(form);
    form.ArmDailyBackupTimer(BackupDaily);
    RefreshActiveAccount(form);
    form.LayoutToolbarHeaders();
    form.UpdateMainStatusBar();
    form.ApplyWindowColours();
}

void PauseCommand(TForm1& form)
{
    EnableMainMenus(form, false);
    if (StartupActions().Login(true)) {
        EnableMainMenus(form, true);
    } else {
        form.CloseWithoutConfirmation();
    }
    UpdateDeleteCommands(form);
}

void ShowWindowPosition(TForm1& form)
{
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    auto sizeText = [](const QRect& r) { return QString::number(r.width()) + QStringLiteral("x") + QString::number(r.height()); };
    auto placeText = [](const QRect& r) {
        return QStringLiteral(" Top=") + QString::number(r.top()) + QStringLiteral(" Left=") + QString::number(r.left());
    };
    const QRect work = screen->availableGeometry();
    const QRect desktop = screen->virtualGeometry();
    const QRect window = form.frameGeometry();
    const QString text = QStringLiteral("Schermo = ") + sizeText(screen->geometry()) + QLatin1Char('\n')
        + QStringLiteral("WorkArea = ") + sizeText(work) + placeText(work) + QLatin1Char('\n')
        + QStringLiteral("Desktop = ") + sizeText(desktop) + placeText(desktop) + QLatin1Char('\n')
        + QStringLiteral("Form = ") + sizeText(window) + placeText(window);
    ShowInfoRaw(text);
}

void OnlineUpdateCommand(TForm1& form)
{
    const bool close = AskYesNo(QStringLiteral("Chiudo il programma per poter effettuare gli aggiornamenti"));
    const bool main = EditionCode != 2;
    CheckUpdateFolder(main ? QStringLiteral("C:\\Daro\\Zel10") : QStringLiteral("C:\\Daro\\Olvo7"));
    ShellOpenUrl(QUrl(main ? kZelUpdateDownloadUrl : kOlvoUpdateDownloadUrl));
    if (close)
        form.CloseWithoutConfirmation();
}

void RestoreCommand(TForm1& form)
{
    if (RestoreArchivesCommand())
        form.CloseWithoutConfirmation();
}

void OpenFileIfExists(const QString& path, const QString& missingMessage)
{
    const QString found = FindExistingPath(path);
    if (FileExists(found))
        ShellOpenPath(found);
    else
        ShowError(missingMessage + QStringLiteral(" ") + path);
}

// The outside programs of the help folder: started by path, no arguments, nothing waited for.
void StartOutsideProgram(const QString& path)
{
    const QString found = FindExistingPath(path);
    if (!FileExists(found)) {
        ShowError(QStringLiteral("Programma non installato: ") + path);
        return;
    }
    MainCommandServices().StartProgram(found);
}

MainCommandTable DefaultTable()
{
    MainCommandTable t;
    auto add = [&t](const QString& id, Handler run, CommandRefresh after = CommandRefresh::None) -> MainCommand& {
        MainCommand& c = t[id];
        c.run = std::move(run);
        c.after = after;
        return c;
    };
    auto logged = [](MainCommand& c, CommandLog log, const char* text, int code) {
        c.log = log;
        c.logText = QString::fromUtf8(text);
        c.logCode = code;
    };

    // --- Master data ---------------------------------------------------------------------------------
    for (const ArchiveRow& a : kArchiveRows) {
        const int w = a.which;
        auto arch = [w] { return MasterArchivePointer(w); };
        logged(add(Id(a.key, "nuovo"),
                   Call([arch] { OpenRecordEditorForInsert(arch(), false, true, nullptr, false, false); })),
               CommandLog::WhenSaved, a.insertText, a.insertCode);
        logged(add(Id(a.key, "modifica"), Call([arch] { OpenRecordEditorForSearched(arch(), 0); })),
               CommandLog::WhenSaved, a.editText, a.editCode);
        add(Id(a.key, "visualizza"), Call([arch] { OpenRecordEditorForSearched(arch(), 1); }));
        add(Id(a.key, "stampa"), Call([arch] { PrintArchiveColumnList(arch(), 0); }));
        logged(add(Id(a.key, "cancella"), Call([arch] { OpenRecordEditorForSearched(arch(), 2); })),
               CommandLog::WhenSaved, a.deleteText, a.deleteCode);
        logged(add(Id(a.key, "rapida"), Call([arch] { ShowArchiveQuickModify(arch(), 0); })), CommandLog::Always,
               a.quickText, a.quickCode);
        const QByteArray series = QByteArray(a.quickText) + " in Serie";
        MainCommand& seriesCommand = add(Id(a.key, "serie"), Call([arch] { ShowArchiveQuickModify(arch(), 1); }));
        seriesCommand.log = CommandLog::Always;
        seriesCommand.logText = QString::fromUtf8(series);
        seriesCommand.logCode = a.quickCode;
        logged(add(Id(a.key, "ordina"), Call([arch] { ShowSortArchiveDialog(arch()); })), CommandLog::Always,
               a.sortText, a.sortCode);
        add(Id(a.key, "etichette"), Call([arch] { ShowLabelPrinter(arch(), 1, 1, 1, 0, 0, 0); }));
        add(Id(a.key, "moduli"), Call([arch] { ShowModulePrinter(arch(), 1, 1); }));
        add(Id(a.key, "email"), Call([arch] { EmailSearchedRecords(arch(), 0); })).guard = CommandGuard::ItemVisible;
        add(Id(a.key, "lettere"), Call([arch] { ShowLetterModelList(arch(), 1, 1, 1, 0, 0, 0); }));
        const bool articles = w == Articles;
        logged(add(Id(a.key, "parametri"),
                   [arch, articles](TForm1& form, int) {
                       if (ShowArchiveParameters(arch()) && articles)
                           ApplyUserRightsToMenus(form);
                   },
                   CommandRefresh::ArchiveMenus),
               CommandLog::Always, a.parametersText, a.parametersCode);
        // "A&rchivi".
        add(Id(a.key, "campi.dati"), Call([arch] { ShowFieldDefinitionsEditor(arch(), true); }));
        add(Id(a.key, "campi.rinomina"), Call([arch] { ShowFieldDefinitionsEditor(arch(), false); }));
        add(Id(a.key, "campi.attiva"), Call([arch] { ShowFieldActivation(arch(), 0); }));
        const CommandRefresh assign = w == Articles ? CommandRefresh::TableMenus
            : w == UserArchive                      ? CommandRefresh::ArchiveMenus
                                                    : CommandRefresh::PartyFieldMenus;
        add(Id(a.key, "campi.assegna"), Call([arch] { ShowFieldCorrespondenceEditor(arch()); }), assign);
        const CommandRefresh structure = articles ? CommandRefresh::None : CommandRefresh::ArchiveMenus;
        add(Id(a.key, "campi.lunghezza"), Call([arch] { ShowArchiveStructureEditor(arch(), 1); }));
        add(Id(a.key, "campi.cancella"), Call([arch] { ShowArchiveStructureEditor(arch(), 2); }), structure);
        add(Id(a.key, "campi.aggiungi"), Call([arch] { ShowArchiveStructureEditor(arch(), 3); }), structure);
        add(Id(a.key, "campi.sposta"), Call([arch] { ShowArchiveStructureEditor(arch(), 4); }));
        add(Id(a.key, "importa"), Call([arch] { ShowTextImport(arch(), 1); }));
        add(Id(a.key, "aggiorna"), Call([arch] { ShowTextImport(arch(), 0); }));
        add(Id(a.key, "analisi"), Call([arch] { OpenArchiveAnalysisForm(arch()); }));
    }
    auto articles = [] { return ArticlesArchive.get(); };
    auto customers = [] { return CustomersArchive.get(); };
    add(QStringLiteral("art.sottoscorta"), Call([articles] { PrintArchiveColumnList(articles(), 1); }));
    logged(add(QStringLiteral("art.importa.articoli"), Call([articles] { ShowArticleImport(articles(), 1); })),
           CommandLog::Always, "Importa Articoli", kEventImportArticles);
    logged(add(QStringLiteral("art.aggiorna.prezzi"), Call([articles] { ShowArticleImport(articles(), 0); })),
           CommandLog::Always, "Aggiorna Prezzi Articoli", kEventUpdateArticlePrices);
    logged(add(QStringLiteral("per.apri"), Call([] { OpenUserArchive(); }), CommandRefresh::ArchiveMenus),
           CommandLog::Always, "Apri Arch. Pers.", kEventOpenUserArchive);
    add(QStringLiteral("cli.identifica"), Call([customers] { OpenRecordEditorForSearched(customers(), 1); }));
    add(QStringLiteral("cli.gestisci"), Call([] { ManageCustomerFromPhoneFilter(); }));

    // --- Sales and purchase documents -----------------------------------------------------------------
    for (const KindRow& k : kKindRows) {
        const int kind = k.kind;
        const bool invoices = kind == 1 || kind == 5;
        const bool ddt = kind == 2 || kind == 6;
        add(Id(k.key, "nuovo"), Call([kind] { OpenDocumentEditor(kind, 3, 0, 0, 0, 1, 1, 0, 0, 0); }),
            CommandRefresh::AfterCommand);
        add(Id(k.key, "modifica"), Call([kind] { OpenDocumentEditor(kind, 3, 0, 0, 0, 0, 1, 0, 0, 1); }),
            CommandRefresh::AfterCommand);
        add(Id(k.key, "stampa"), Call([kind] { OpenDocumentDispatch(kind, 1); }),
            invoices ? CommandRefresh::JournalControls : CommandRefresh::None);
        add(Id(k.key, "riepilogo"), Call([kind] { OpenDocumentSummary(kind, 1); }), CommandRefresh::AfterCommand);
        if (k.sales) {
            add(Id(k.key, "pdf"), Call([kind] { OpenDocumentDispatch(kind, 6); }));
            add(Id(k.key, "email"), Call([kind] { OpenDocumentDispatch(kind, 7); }));
        }
        add(Id(k.key, "articoli"), Call([kind] { OpenArticleSummary(kind); }));
        add(Id(k.key, "esporta"), Call([kind] { ExportDocumentsCommand(kind); }));
        add(Id(k.key, "importa"), Call([kind] { ShowDocumentImport(kind, QString(), 0); }));
        add(Id(k.key, "duplica"), Call([code = k.duplicateCode] { OpenDocumentTransferForm(code); }));
        if (kind == 3 || kind == 7) {
            add(Id(k.key, "evasione"), Call([kind] { OpenPartialDeliveryForm(kind); }));
            add(Id(k.key, "ricalcola"), Call([kind] { RecalculateOrderedQuantities(kind, 0); }));
            add(Id(k.key, "azzera"), Call([kind] { ClearOrderedQuantities(kind); }));
        }
        add(Id(k.key, "cancella"), Call([kind] { ShowDocumentDeletionDialog(kind, 0); }));
        if (invoices) {
            add(Id(k.key, "cancella.docagg"), Call([kind] { ShowInvoiceDeletionDialog(kind, 0); }),
                CommandRefresh::JournalControls);
            add(Id(k.key, "cancella.agg"), Call([kind] { ShowInvoiceDeletionDialog(kind, 1); }),
                CommandRefresh::JournalControls);
        } else if (ddt) {
            add(Id(k.key, "cancella.docagg"), Call([kind] { ShowDdtDeletionDialog(kind, 0); }));
            add(Id(k.key, "cancella.agg"), Call([kind] { ShowDdtDeletionDialog(kind, 1); }));
        }
        if (k.sales)
            add(Id(k.key, "aggiornadati"), Call([kind] { ShowDocumentDeletionDialog(kind, 2); }));
        else
            add(Id(k.key, "aggiornadati"), Call([kind] { ShowDocumentDeletionDialog(kind, StatementCategoryMode); }));
        add(Id(k.key, "controllo"), Call([kind] { ShowDocumentDeletionDialog(kind, 3); }));
        add(Id(k.key, "parametri"), Call([kind] { OpenDocumentParameters(kind, 0); }));
        add(Id(k.key, "parametri.utilita"), Call([kind] { OpenDocumentParameters(kind, 1); }));
    }
    for (int i = 0; i < 9; ++i)
        add(QStringLiteral("tr.%1").arg(i), Call([code = kTransferCodes[i]] { OpenDocumentTransferForm(code); }));

    add(QStringLiteral("fat.filconad"), Call([] { OpenDocumentDispatch(1, 2); }));
    add(QStringLiteral("fat.xml.crea"), Call([] { OpenDocumentDispatch(1, 3); }), CommandRefresh::JournalControls);
    // The purchases' item stays hidden like the sales' one.
    add(QStringLiteral("faa.xml.crea"), Call([] { OpenDocumentDispatch(5, 3); }), CommandRefresh::JournalControls);
    add(QStringLiteral("xml.controllo"), Call([] { ShellOpenUrl(QUrl(FatturaPaCheckPageUrl())); }));
    add(QStringLiteral("xml.firma"), Call([] { ShowDocumentSummaryCommand(1, 1); }), CommandRefresh::AfterCommand);
    add(QStringLiteral("xml.pec"), Call([] { ShowDocumentSummaryCommand(2, 1); }), CommandRefresh::AfterCommand);
    add(QStringLiteral("fat.xml.archiviazione"), Call([] { ShowDocumentSummaryCommand(3, 1); }),
        CommandRefresh::AfterCommand);
    add(QStringLiteral("faa.xml.archiviazione"), Call([] { ShowDocumentSummaryCommand(3, 5); }),
        CommandRefresh::AfterCommand);
    add(QStringLiteral("fat.xml.conservazione"), Call([] { ShowPreservationBatch(1); }));
    add(QStringLiteral("faa.xml.conservazione"), Call([] { ShowPreservationBatch(5); }));
    add(QStringLiteral("fat.contabilizza"), Call([] { OpenDocumentSummary(1, 6); }), CommandRefresh::AfterCommand);
    add(QStringLiteral("xml.visualizzatore"), Call([] { StartOutsideProgram(GetOutsideViewerProgramPath()); }));
    add(QStringLiteral("fat.importafe"), Call([] { ShowDocumentImport(1, QString(), 1); }));
    add(QStringLiteral("faa.importafe"), Call([] { ShowDocumentImport(5, QString(), 1); }));
    add(QStringLiteral("xml.cartella"), Call([] { ExploreFolder(XmlFolder); }));
    add(QStringLiteral("fat.registro"), Call([] { OpenDocumentSummary(1, 2); }), CommandRefresh::AfterCommand);
    add(QStringLiteral("faa.registro"), Call([] { OpenDocumentSummary(5, 2); }), CommandRefresh::AfterCommand);
    add(QStringLiteral("fat.incassi"), Call([] { OpenDocumentSummary(1, 0); }), CommandRefresh::AfterCommand);
    add(QStringLiteral("faa.pagamenti"), Call([] { OpenDocumentSummary(5, 0); }), CommandRefresh::AfterCommand);
    add(QStringLiteral("ven.dettaglio"), Call([] { OpenCounterSaleForm(1, 0, 0); }),
        CommandRefresh::JournalAndRetailSlots);
    add(QStringLiteral("ven.utente"), [](TForm1&, int slot) { OpenCounterSaleForm(1, 0, slot); },
        CommandRefresh::JournalAndRetailSlots);
    add(QStringLiteral("ven.scegli"), Call([] { OpenUserSlotCommand(1); }), CommandRefresh::JournalAndRetailSlots);
    add(QStringLiteral("acq.carico"), Call([] { ShowGoodsLoading(0, 0); }), CommandRefresh::JournalAndLoadingSlots);
    add(QStringLiteral("acq.utente"), [](TForm1&, int slot) { ShowGoodsLoading(0, slot); },
        CommandRefresh::JournalAndLoadingSlots);
    add(QStringLiteral("acq.scegli"), Call([] { OpenUserSlotCommand(0); }), CommandRefresh::JournalAndLoadingSlots);
    const char* const pdfPrefixes[5] = {"P", "O", "D", "F", ""};
    for (const char* prefix : pdfPrefixes)
        add(QStringLiteral("pdf.") + QString::fromLatin1(prefix),
            Call([p = QString::fromLatin1(prefix)] { OpenDocumentPdfCopy(p); }));
    add(QStringLiteral("anno"), Call([] { ChangeWorkingYear(); }));

    // --- Account statements -----------------------------------------------------------------------------
    for (const ArchiveRow& a : kArchiveRows) {
        if (a.which != Customers && a.which != Suppliers)
            continue;
        const int w = a.which;
        auto arch = [w] { return MasterArchivePointer(w); };
        add(Id(a.key, "ec.modifica"), Call([arch] { OpenPartyStatementEditor(arch()); }));
        const char* const modes[5] = {"ec.stampa", "ec.ricerca", "ec.riepilogo", "ec.cancella", "ec.pdf"};
        for (int mode = 0; mode < 5; ++mode)
            add(Id(a.key, modes[mode]), Call([arch, mode] { OpenStatementPrintForm(mode, arch()); }));
        add(Id(a.key, "ec.regmov"), Call([w] { OpenRegisterMovementForm(w == Customers ? 1 : 2); }),
            CommandRefresh::MainLayout);
        add(Id(a.key, "ec.aggiorna"), Call([arch] { UpdateStatementDataOfParties(arch()); }));
        add(Id(a.key, "ec.riscrivi"), Call([arch] { RewriteStatementArchive(arch()); }));
    }

    // --- Warehouse --------------------------------------------------------------------------------------
    add(QStringLiteral("mag.pnmag"), Call([] { ShowStockLedgerViewer(); }));
    add(QStringLiteral("mag.invman"), Call([] { ShowStockValuation(0); })).guard = CommandGuard::ItemVisibleAndEnabled;
    add(QStringLiteral("mag.invaut"), Call([] { ShowStockValuation(1); }));
    add(QStringLiteral("mag.rotazione"), Call([] { ShowStockRotation(); }));
    add(QStringLiteral("mag.caricoinv"), Call([] { ShowGoodsLoading(1, 0); }), CommandRefresh::JournalAndLoadingSlots);
    add(QStringLiteral("mag.sposta"), Call([] { ShowGoodsLoading(2, 0); }), CommandRefresh::JournalAndLoadingSlots);
    add(QStringLiteral("mag.scarica"), Call([] { OpenCounterSaleForm(0, 0, 0); }), CommandRefresh::JournalControls);
    add(QStringLiteral("mag.ricerca"), Call([] { ShowStockLedgerSearch(QString(), QString(), 0); }));
    add(QStringLiteral("mag.grafici"), Call([] { OpenStockLedgerAnalysisForm(); }));
    add(QStringLiteral("mag.sottoscorta"), Call([] { OpenUnderStockSummary(); }));
    add(QStringLiteral("qta.visualizza"), Call([] { ShowQuantityMovements(); }));
    add(QStringLiteral("qta.ricalcola"), Call([] { ShowQuantityRecalculation(0, 0); }));
    add(QStringLiteral("qta.riscrivi"), Call([] { ShowStockLedgerRewrite(1, 1); }));
    add(QStringLiteral("qta.azzera"), Call([] { ClearArticleQuantityFields(); }));
    add(QStringLiteral("qta.cancella"), Call([] { ShowStockLedgerRewrite(0, 1); }));
    add(QStringLiteral("mag.listino"), Call([articles] { ShowPriceListPrint(articles()); }));
    add(QStringLiteral("mag.listinopers"), Call([customers] { OpenPersonalPriceListForm(customers(), 0); }));
    add(QStringLiteral("mag.clientilistino"), Call([customers] { PrintCustomersWithPersonalPriceList(customers()); }));
    add(QStringLiteral("mag.insdb"), Call([articles] { OpenBomEditor(articles(), 0); }));
    add(QStringLiteral("mag.moddb"), Call([articles] { OpenBomEditor(articles(), 1); }));
    add(QStringLiteral("mag.produzione"), Call([articles] { OpenProductionRunForm(articles(), 0, 0); }));
    add(QStringLiteral("mag.stampadb"), Call([articles] { PrintArticlesWithBom(articles()); }));
    add(QStringLiteral("mag.costiprod"), Call([articles] { ShowProductionCostUpdate(articles()); }));
    add(QStringLiteral("mag.schedeprod"), Call([] { OpenProductionSheetForm(); })).guard = CommandGuard::ItemVisible;
    add(QStringLiteral("mag.trasformadb"), Call([] { ConvertOldBomCommand(); }));
    add(QStringLiteral("calc.prezzo"), Call([] { ShowListPriceComputation(); }));
    add(QStringLiteral("calc.media"), Call([] { ShowSalesAverageUpdate(0); }));
    add(QStringLiteral("calc.scorta"), Call([] { ShowSalesAverageUpdate(1); }));
    add(QStringLiteral("calc.qtainiziale"), Call([] { ShowSalesAverageUpdate(2); }));
    add(QStringLiteral("calc.listinopers"), Call([] { ShowCustomPriceListRebuild(); }));
    add(QStringLiteral("inv.calcola"), Call([] { ShowInventoryComputation(0, false, false, false); }));
    add(QStringLiteral("inv.riporta"), Call([] { ShowInventoryComputation(1, false, false, false); }));
    add(QStringLiteral("mag.riallinea"), Call([] { RealignWarehouseCommand(); }));
    add(QStringLiteral("mag.riscrivipn"), Call([] { ShowStockLedgerRewrite(1, 0); }));
    add(QStringLiteral("mag.cancellapn"), Call([] { ShowStockLedgerRewrite(0, 0); }));

    // --- Journal, due dates, analyses -------------------------------------------------------------------
    add(QStringLiteral("pn.scegli"), Call([] { ChooseActiveAccount(1); }), CommandRefresh::AccountAndMonths);
    add(QStringLiteral("pn.apri"), [](TForm1& form, int) { OpenJournalMonthSheet(form, false); });
    add(QStringLiteral("pn.meseprec"), Call([] { OpenMonthSheet(true); }));
    add(QStringLiteral("pn.meseatt"), Call([] { OpenMonthSheet(false); }));
    add(QStringLiteral("pn.registrazioni"), [](TForm1& form, int) {
        OpenMultiAccountPostingForm();
        form.ActiveAccountComboChange();
    });
    add(QStringLiteral("pn.bilancio"), Call([] { OpenTotalsByCodeForm(); }));
    add(QStringLiteral("pn.grafici"), Call([] { OpenJournalAnalysisForm(); }));
    add(QStringLiteral("pn.ricerca"), Call([] { OpenJournalSearchForm(); }));
    add(QStringLiteral("pn.saldi"), Call([] { OpenMonthlyBalancesForm(); }), CommandRefresh::ActiveAccount);
    add(QStringLiteral("pn.totali"), Call([] { OpenAccountTotalsForm(); }));
    add(QStringLiteral("pn.riepilogo"), Call([] { OpenJournalYearSummaryForm(); }));
    add(QStringLiteral("pn.iva"), Call([] { OpenVatRegistersForm(); }));
    add(QStringLiteral("pn.codici"), Call([] { OpenMovementCodesOrGroups(1); }));
    add(QStringLiteral("pn.conti"), [](TForm1& form, int) {
        if (!OpenAccountListEditor())
            return;
        FillAccountComboBox(form.ActiveAccountCombo, true);
        RefreshActiveAccount(form);
    });
    add(QStringLiteral("pn.modificada"), Call([] { OpenQuickEditRegistrationsForm(0); }));
    add(QStringLiteral("pn.cancella"), Call([] { OpenQuickEditRegistrationsForm(2); }));
    add(QStringLiteral("sc.modifica"), Call([] { ChooseDueDateBook(false, false, kDueDateFilterNone); }));
    add(QStringLiteral("sc.ricerca"), Call([] { ChooseDueDateBook(true, false, kDueDateFilterNone); }));
    add(QStringLiteral("sc.cancella"), Call([] { ChooseDueDateBook(true, true, kDueDateFilterNone); }));
    add(QStringLiteral("sc.odierne"), Call([] { ChooseDueDateBook(true, false, kDueDateFilterToday); }));
    add(QStringLiteral("sc.settimanali"), Call([] { ChooseDueDateBook(true, false, kDueDateFilterWeek); }));
    add(QStringLiteral("sc.mensili"), Call([] { ChooseDueDateBook(true, false, kDueDateFilterMonth); }));
    add(QStringLiteral("sc.inscadenza"), Call([] { ChooseDueDateBook(true, false, kDueDateFilterComing); }));
    add(QStringLiteral("sc.riepilogo"), Call([] { OpenDueDateSummaryForm(); }));
    add(QStringLiteral("sc.scadenzari"), Call([] { OpenDueDateBookCodesForm(); }));
    add(QStringLiteral("an.pnota"), Call([] { OpenJournalAnalysisForm(); }));
    add(QStringLiteral("an.magazzino"), Call([] { OpenStockLedgerAnalysisForm(); }));
    add(QStringLiteral("an.documenti"), Call([] { OpenDocumentAnalysisForm(1); }));
    add(QStringLiteral("an.varmag"), Call([] { OpenStockVariationAnalysisForm(); }));
    add(QStringLiteral("an.vardoc"), Call([] { OpenTurnoverVariationAnalysisForm(1); }));
    add(QStringLiteral("an.riepmag"), Call([] { ShowMonthlyStockSummary(); }));
    add(QStringLiteral("calcolatrice"), Call([] { MainCommandServices().ShowCalculator(); }));
    for (int kind = 0; kind < 7; ++kind)
        add(QStringLiteral("cat.%1").arg(kind), Call([kind] { ShowCategoryEditor(kind); }),
            CommandRefresh::CategoryCaptions);

    // --- Archives and tables ----------------------------------------------------------------------------
    add(QStringLiteral("arc.duplica"), Call([] { DuplicateArchiveCommand(2); }), CommandRefresh::ArchiveMenus);
    add(QStringLiteral("arc.rinomina"), Call([] { DuplicateArchiveCommand(1); }), CommandRefresh::ArchiveMenus);
    add(QStringLiteral("arc.copia"), Call([] { DuplicateArchiveCommand(3); }), CommandRefresh::ArchiveMenus);
    add(QStringLiteral("arc.nuovo"), Call([] {
            NewArchiveCommand();
        }),
        CommandRefresh::ArchiveMenus);
    // The new archive is loaded after the menus show its name.
    t[QStringLiteral("arc.nuovo")].run = [](TForm1& form, int) {
        NewArchiveCommand();
        RefreshArchiveMenus(form);
        ReloadUserArchive();
    };
    t[QStringLiteral("arc.nuovo")].after = CommandRefresh::None;
    add(QStringLiteral("arc.cancella"), Call([] { DeleteUserArchive(); }), CommandRefresh::ArchiveMenus);
    struct TableRow {
        const char* id;
        int which;
        int role;
    };
    const TableRow tables[] = {
        {"tab.art.iva", Articles, 5},          {"tab.art.um", Articles, 4},
        {"tab.art.scontiv", Articles, 11},     {"tab.art.scontia", Articles, 61},
        {"tab.art.taglia", Articles, 50},      {"tab.art.colore", Articles, 51},
        {"tab.art.ricarico", Articles, 15},    {"tab.cli.pagamento", Customers, 37},
        {"tab.cli.sconti", Customers, 20},     {"tab.cli.listino", Customers, 21},
        {"tab.cli.destinazione", Customers, 25}, {"tab.for.pagamento", Suppliers, 29},
        {"tab.for.sconti", Suppliers, 20},     {"tab.for.listino", Suppliers, 21},
    };
    for (const TableRow& row : tables)
        add(QString::fromLatin1(row.id),
            Call([w = row.which, role = row.role] { ShowFieldTable(MasterArchivePointer(w), role); }));
    add(QStringLiteral("tab.cli.scadenze"), Call([customers] { ShowPaymentTermsTable(QString(), customers()); }));
    add(QStringLiteral("tab.for.scadenze"),
        Call([] { ShowPaymentTermsTable(QString(), SuppliersArchive.get()); }));
    add(QStringLiteral("tab.cli.incassi"), Call([customers] { ChooseCollectionPaymentType(customers(), 1); }));
    add(QStringLiteral("tab.for.pagamenti"),
        Call([] { ChooseCollectionPaymentType(SuppliersArchive.get(), 0); }));
    add(QStringLiteral("tab.art.prezziqta"),
        Call([] { OpenArticlePriceTable(LastPriceTableArticleCode, 0, 0, 0, 0); }));
    for (const ArchiveRow& a : kArchiveRows) {
        if (a.which == UserArchive)
            continue;
        add(Id("tab", a.key) + QStringLiteral(".scegli"),
            Call([w = a.which] { ChooseFieldAndEditTable(MasterArchivePointer(w)); }));
    }

    // --- Utilities and help -----------------------------------------------------------------------------
    add(QStringLiteral("par.dettaglio"), Call([] { OpenCounterParametersForm(1); }), CommandRefresh::RetailSlots);
    add(QStringLiteral("par.carico"), Call([] { OpenCounterParametersForm(0); }), CommandRefresh::LoadingSlots);
    add(QStringLiteral("par.caricoinv"), Call([] { OpenCounterParametersForm(2); }));
    add(QStringLiteral("par.sposta"), Call([] { OpenCounterParametersForm(4); }));
    add(QStringLiteral("par.scarica"), Call([] { OpenCounterParametersForm(3); }));
    add(QStringLiteral("par.importa.sistema"), Call([] { ImportParameterFile(true); }));
    add(QStringLiteral("par.importa.personalizzazione"), Call([] { ImportParameterFile(false); }),
        CommandRefresh::MainLayout);
    add(QStringLiteral("ut.datisistema"), [](TForm1& form, int) { ShowSystemSettingsCommand(form, 0, 1); });
    add(QStringLiteral("ut.cercaparametro"), Call([] { ShowParameterFinder(); }));
    add(QStringLiteral("ut.datiazienda"), Call([] { ShowCompanySettingsCommand(0, 0); }));
    add(QStringLiteral("ut.selezionaazienda"), [](TForm1& form, int) { SelectCompanyCommand(form, false); });
    add(QStringLiteral("ut.lingua"), Call([] { ShowLanguageSettings(false); }));
    add(QStringLiteral("ut.personalizzalingua"), Call([] { ShowLanguageSettings(true); }));
    add(QStringLiteral("ut.word"), Call([] { OpenLetterEditorOnFile(QString()); }));
    add(QStringLiteral("ut.codiciscadenze"), Call([] {
            QString code;
            ShowPaymentTermsCodeBuilder(QString(), false, code);
        }));
    const char* const areaTitles[7] = {"Anagrafica", "Vendite/Acquisti", "Estratti Conto", "Magazzino",
                                       "Prima Nota", "Scadenze", "Quantità Attuale"};
    const int areas[7] = {1, 2, 3, 4, 5, 6, 8};
    for (int i = 0; i < 7; ++i)
        add(QStringLiteral("log.%1").arg(areas[i]),
            Call([title = QString::fromUtf8(areaTitles[i]), area = areas[i]] { ShowAreaLog(title, area); }));
    add(QStringLiteral("log.opzioni.corrente"),
        Call([] { ShowAreaLog(QStringLiteral("Opzioni Selezionate - Anno in corso"), 9); }));
    add(QStringLiteral("log.opzioni.precedente"), Call([] {
            const int year = TodayYear;
            TodayYear = year - 1;
            ShowAreaLog(QStringLiteral("Opzioni Selezionate - Anno precedente"), 9);
            TodayYear = year;
            InitTodayAndFormatGeneration();
        }));
    add(QStringLiteral("log.opzioni.contabile"), Call([] {
            const int year = TodayYear;
            TodayYear = WorkingYear;
            ShowAreaLog(QStringLiteral("Opzioni Selezionate - Anno Contabile"), 9);
            TodayYear = year;
            InitTodayAndFormatGeneration();
        }));
    add(QStringLiteral("log.schedeprod"), Call([] {
            ShowRecordHistory(QStringLiteral("Schede di Produzione"), QStringLiteral("SchedaProd.log"));
        }));
    add(QStringLiteral("log.documenti"), Call([] {
            if (!ReservedCommandsEnabled || !VerifyAdministratorOnce())
                return;
            ShowDocumentFileDiagnostics();
        }));
    add(QStringLiteral("log.posizione"), [](TForm1& form, int) { ShowWindowPosition(form); });
    add(QStringLiteral("ut.listaerrori"), Call([] {
            ShowLogFileViewer(QStringLiteral("Lista Errori"), GetErrorListFileName(), QString(), QString(), false);
        }));
    add(QStringLiteral("ut.controlloaccessi"), [](TForm1& form, int) {
        ShowAccessControlSettings();
        if (QAction* pause = form.Item(QStringLiteral("ut.pausa")))
            pause->setVisible(AccessControlOn);
    });
    add(QStringLiteral("ut.salvataggio"), Call([] { ShowBackupFolders(); }));
    add(QStringLiteral("ut.esporta"), Call([] { ExportArchivesCommand(); }));
    add(QStringLiteral("ut.sblocca"), Call([] { UnlockMultiUserArchives(); }));
    add(QStringLiteral("ut.controlloarchivi"), Call([] {
            if (!RejectIfNotServer())
                ShowArchiveIntegrityCheck(1);
        }));
    add(QStringLiteral("ut.ripristina"), [](TForm1& form, int) { RestoreCommand(form); });
    add(QStringLiteral("ut.importa.brisola"), [](TForm1& form, int) { ImportFromEditionCommand(form, 5); });
    add(QStringLiteral("ut.importa.kestrale"), [](TForm1& form, int) { ImportFromEditionCommand(form, 4); });
    add(QStringLiteral("ut.importa.tarni"), [](TForm1& form, int) { ImportFromEditionCommand(form, 3); });
    add(QStringLiteral("ut.converti"), Call([] {
            if (AskYesNo(QStringLiteral("Confermi la trasformazione dei dati della versione precedente del programma "
                                        "per poterli utilizzare in questa versione")))
                ConvertPreviousVersionData(0);
        }));
    add(QStringLiteral("ut.ecommerce"), [](TForm1& form, int) {
        OpenEcommerceExportSettings();
        form.ArmEcommerceTimer(EcommerceAutoExport);
    });
    add(QStringLiteral("ut.configurazione"), Call([] {
            if (AskYesNo(QStringLiteral("Attenzione! Confermi una nuova configurazione iniziale del programma con la "
                                        "cancellazione di eventuali dati già inseriti")))
                ShowCompanySettingsCommand(1, 0);
        }));
    add(QStringLiteral("ut.pausa"), [](TForm1& form, int) { PauseCommand(form); });
    add(QStringLiteral("dir.superiore"), Call([] { ExploreFolder(QFileInfo(QDir::cleanPath(ProgramFolder)).path()); }));
    add(QStringLiteral("dir.programma"), Call([] { ExploreFolder(ProgramFolder); }));
    add(QStringLiteral("dir.archivi"), Call([] { ExploreFolder(ArchiveRootFolder); }));
    add(QStringLiteral("dir.scambio"), Call([] { ExploreFolder(ExchangeFolder); }));
    add(QStringLiteral("help.teleassistenza"), Call([] { StartOutsideProgram(GetRemoteAssistanceToolPath()); }));
    add(QStringLiteral("help.scaricateleassistenza"), Call([] { ShellOpenUrl(QUrl(kRemoteAssistanceDownloadUrl)); }));
    add(QStringLiteral("help.versione"), Call([] {
            ShowWaitMessage(QStringLiteral("Versione"));
            HideWaitWindow();
            StartupActions().ShowAboutBox();
        }));
    add(QStringLiteral("help.aggiornamenti"), [](TForm1& form, int) { OnlineUpdateCommand(form); });
    add(QStringLiteral("help.telefonica"), Call([] {
            MainCommandServices().ShowInfoPage(3, QStringLiteral("File \"Assistenza Telefonica\" non trovato"));
        }));
    add(QStringLiteral("help.usb"), Call([] {
            MainCommandServices().ShowInfoPage(8, QStringLiteral("File \"Come utilizzarlo su una chiavetta USB\" non trovato"));
        }));
    add(QStringLiteral("help.disinstalla"), Call([] {
            MainCommandServices().ShowInfoPage(7, QStringLiteral("File \"Come disinstallare\" non trovato"));
        }));
    add(QStringLiteral("help.invio"), Call([] { ShowSupportDataFolder(); }));
    add(QStringLiteral("help.elenco"), Call([] {
            QString path;
            ShowWhatsNewFileName(path);
            StartupActions().ShowRichTextFile(QStringLiteral("Aggiornamenti"), FindExistingPath(path));
        }));
    add(QStringLiteral("help.manuale"), Call([] { OpenHelpIndex(); }));
    add(QStringLiteral("help.manualepdf"), Call([] {
            OpenFileIfExists(GetManualPdfPath(), QStringLiteral("File non trovato:"));
        }));
    add(QStringLiteral("help.fatturapa"), Call([] {
            OpenFileIfExists(GetHelpFolderFile(GetFatturaPaSpecPdfName()), QStringLiteral("File non trovato:"));
        }));
    add(QStringLiteral("help.caratteristiche"), Call([] {
            OpenFileIfExists(GetProductSheetPdfPath(), QStringLiteral("File non trovato:"));
        }));
    add(QStringLiteral("help.video"), Call([] { ShellOpenUrl(QUrl(InfoVideoCoursesUrl)); }));
    return t;
}

MainCommandTable& InstalledTable()
{
    static MainCommandTable table = DefaultTable();
    return table;
}

void DefaultRefresh(TForm1& form, CommandRefresh refresh)
{
    switch (refresh) {
    case CommandRefresh::None:
        break;
    case CommandRefresh::AfterCommand:
        RefreshAfterCommand(form);
        break;
    case CommandRefresh::JournalControls:
        RefreshJournalControls(form);
        break;
    case CommandRefresh::JournalAndRetailSlots:
        RefreshJournalControls(form);
        UpdateUserSlotMenus(form, 1);
        break;
    case CommandRefresh::JournalAndLoadingSlots:
        RefreshJournalControls(form);
        UpdateUserSlotMenus(form, 3);
        break;
    case CommandRefresh::RetailSlots:
        UpdateUserSlotMenus(form, 1);
        break;
    case CommandRefresh::LoadingSlots:
        UpdateUserSlotMenus(form, 3);
        break;
    case CommandRefresh::ArchiveMenus:
        RefreshArchiveMenus(form);
        break;
    case CommandRefresh::MainLayout:
        form.UpdateMainLayout();
        break;
    case CommandRefresh::CategoryCaptions:
        UpdateCategoryMenuCaptions(form);
        break;
    case CommandRefresh::TableMenus:
        UpdateTableMenus(form);
        break;
    case CommandRefresh::PartyFieldMenus:
        UpdateStatementMenus(form);
        UpdateTableMenus(form);
        RefreshArchiveMenus(form);
        break;
    case CommandRefresh::AccountAndMonths:
        RefreshActiveAccount(form);
        UpdateJournalMonthButtons(form);
        break;
    case CommandRefresh::ActiveAccount:
        RefreshActiveAccount(form);
        break;
    }
}

CommandRefreshRunner& InstalledRefresh()
{
    static CommandRefreshRunner runner = DefaultRefresh;
    return runner;
}

StateResetRegistration resetMainCommands([] {
    RestoreDefaultMainCommands();
    InstalledRefresh() = DefaultRefresh;
    StatementCategoryMode = 1;
});

}  // namespace

MainCommandTable& MainCommands()
{
    return InstalledTable();
}

void RestoreDefaultMainCommands()
{
    InstalledTable() = DefaultTable();
}

CommandRefreshRunner& CommandRefreshes()
{
    return InstalledRefresh();
}

void RunCommandRefresh(TForm1& form, CommandRefresh refresh)
{
    if (InstalledRefresh())
        InstalledRefresh()(form, refresh);
}

void RunMainCommand(TForm1& form, const QString& id, int tag)
{
    const auto found = InstalledTable().find(id);
    if (found == InstalledTable().end() || !found->second.run)
        return;
    // A copy: the handler may replace the table's entries (tests) or close the window.
    const MainCommand command = found->second;
    if (command.guard != CommandGuard::None) {
        QAction* item = form.Item(id);
        if (!item || !item->isVisible())
            return;
        if (command.guard == CommandGuard::ItemVisibleAndEnabled && !item->isEnabled())
            return;
    }
    if (command.log == CommandLog::WhenSaved)
        RecordEditorSaved = false;
    try {
        command.run(form, tag);
    } catch (const IoError& error) {
        // Whatever the command left undone, the window goes on.
        ShowError(QString::fromLocal8Bit(error.what()));
    }
    if (command.log == CommandLog::Always)
        StartupActions().LogMainEvent(command.logText, command.logCode);
    else if (command.log == CommandLog::WhenSaved)
        LogMenuCommand(RecordEditorSaved, command.logText, command.logCode);
    RunCommandRefresh(form, command.after);
}

void LogMenuCommand(bool flag, const QString& text, int code)
{
    if (flag)
        StartupActions().LogMainEvent(text, code);
}

void OpenDocumentParameters(int kind, int mode)
{
    if (ChooseDocumentSeries(kind, mode, mode))
        ShowDocumentParameters(kind);
}

void OpenDocumentPdfCopy(const QString& prefix)
{
    const QString folder = DocPdfFolder;
    if (!PickFileWithDialog(QStringLiteral("Copie Documenti in PDF"), QStringLiteral("Apri"), QString(), false, false,
                            prefix, QString(), QString(), QStringLiteral("pdf"), folder))
        return;
    const QString path = FindExistingPath(ChosenFilePath);
    if (FileExists(path))
        ShellOpenFile(path);
}

void ShowDocumentSummaryCommand(int summaryKind, int kind)
{
    EInvoiceSummaryKind = summaryKind;
    OpenDocumentSummary(kind, 3);
}

void OpenUserSlotCommand(int counterMode)
{
    if (!ChooseCounterOperator(counterMode))
        return;
    if (counterMode == 1)
        OpenCounterSaleForm(1, 0, ChosenOperatorSlot);
    else
        ShowGoodsLoading(0, ChosenOperatorSlot);
}

bool VerifyAdministratorOnce()
{
    if (AdministratorVerified)
        return true;
    if (!RequireAdministrator())
        return false;
    AdministratorVerified = true;
    return true;
}

void ShowAreaLog(const QString& title, int area)
{
    FlushAllSessionLogs();
    if (!ReservedCommandsEnabled)
        return;
    if (!VerifyAdministratorOnce())
        return;
    QString caption = title;
    caption.remove(QLatin1Char('&'));
    QString path = GetSessionLogFileName(area);
    // The options log is yearly: its year is today's, which the "Opzioni Selezionate" items move.
    if (area == 9)
        path.replace(QStringLiteral("OpzS") + QString::number(CurrentDate().year()).rightJustified(4, u'0'),
                     QStringLiteral("OpzS") + QString::number(TodayYear).rightJustified(4, u'0'));
    ShowLogFileViewer(QStringLiteral("Log ") + caption, path, QString(), QString(), area == 2);
}

void ExportDocumentsCommand(int kind)
{
    OpenDocumentDispatch(kind, 0);
}

void ImportFromEditionCommand(TForm1& form, int source)
{
    const int saved = EditionCode;
    EditionCode = source;
    const bool restored = RestoreArchivesCommand();
    EditionCode = saved;
    if (restored)
        form.CloseWithoutConfirmation();
}

void RealignWarehouseCommand()
{
    int day = 0, month = 0, year = 0;
    if (!AskRealignmentDate(day, month, year))
        return;
    if (!AskYesNo(QStringLiteral("Confermi il riallineamento del Magazzino con cancellazione della \"Quantità "
                                 "Attuale\" e inserimento manuale dell'inventario attuale.")))
        return;
    TodayDay = day;
    TodayMonth = month;
    TodayYear = year;
    ShowWaitMessage(QStringLiteral("Inizio riallineamento del Magazzino"));
    if (RecArchivio* articles = ArticlesArchive.get())
        SetAllVisibleAndSelectedFlags(articles->PE(), true);
    ShowQuantityRecalculation(1, 1);
    ShowInventoryComputation(0, true, false, true);
    InitTodayAndFormatGeneration();
    HideWaitWindow();
    ShowInfo(QStringLiteral("Il Magazzino è stato riallineato. Con l'opzione \"Carico Merce da Inventario\" del menu "
                            "\"Magazzino\", inserire l'inventario reale del magazzino."));
}

}  // namespace zel
