/*
 * Fills the command registry with the menu commands of the documents. RegisterDocumentCommands
 * first walks the table of document kinds, and RegisterKindCommands adds to each kind the commands
 * that suit it; the rows that belong to no single kind follow. A row joins an id, a text key, a
 * caption and a handler, with an optional shortcut, right and refresh. Registration opens nothing:
 * handlers run later, so they carry their kind or code by value and read changeable settings at
 * that moment.
 */
#include "docflow/document_command_list.h"

#include "accounting/accounting_command_list.h"
#include "archive/file_dialogs.h"
#include "archive/workspace.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "core/text_input_form.h"
#include "docflow/document_flow.h"
#include "docflow/register_movement.h"
#include "documents/ddt_deletion_form.h"
#include "documents/document_commands.h"
#include "documents/document_session.h"
#include "documents/invoice_deletion_form.h"
#include "documents/series_dialog.h"
#include "documents/vat_registers_form.h"
#include "edocs/edocs_command_list.h"
#include "edocs/einvoice_commands.h"
#include "printing/print_commands.h"

namespace zel {

namespace {

struct StatementCategorySettings {
    int StatementCategoryMode = 1;
};

StatementCategorySettings statementCategorySettings;

}  // namespace

// Bound to the member of the settings object, so the reset below must assign into that object.
// Other code that uses this name then sees the default of 1 again.
int& StatementCategoryMode = statementCategorySettings.StatementCategoryMode;

namespace {

StateResetRegistration resetCategoryMode([] { statementCategorySettings = StatementCategorySettings(); });

// What differs between kinds and can't be worked out from the kind number: the key prefix, the
// captions with their Italian gender ("Nuovo", "Nuova"), the shortcut and the transfer form's code
// for duplicating. An empty newKey means no shortcut.
struct KindRow {
    DocumentKind kind;
    const char* key;
    const char* caption;
    const char* newCaption;
    QKeySequence newKey;
    int duplicateCode;
};

// The duplicate codes share one numbering with transferCodes below: 6 to 9 and 13 to 15 here, 0 to
// 5 and 10 to 12 there. A new code must be free in both.
const KindRow kKindRows[] = {
    {DocumentKind::Quotes, "pre", "Preventivi", "Nuovo", QKeySequence(Qt::SHIFT | Qt::Key_F3), 6},
    {DocumentKind::Orders, "ord", "Ordini", "Nuovo", QKeySequence(Qt::SHIFT | Qt::Key_F4), 7},
    {DocumentKind::DeliveryNotes, "ddt", "DdT", "Nuovo", QKeySequence(Qt::Key_F3), 8},
    {DocumentKind::Invoices, "fat", "Fatture", "Nuova", QKeySequence(Qt::Key_F4), 9},
    {DocumentKind::SupplierOrders, "ofo", "Ordini a Fornitore", "Nuovo", QKeySequence(), 13},
    {DocumentKind::PurchaseDeliveryNotes, "dda", "DdT di Acquisto", "Nuovo", QKeySequence(), 14},
    {DocumentKind::PurchaseInvoices, "faa", "Fatture di Acquisto", "Nuova", QKeySequence(Qt::Key_F11), 15},
};

// The parameters open only after a series has been chosen; cancelling that choice ends the
// command.
void OpenDocumentParameters(int kind, int mode)
{
    if (ChooseDocumentSeries(kind, mode, mode))
        ShowDocumentParameters(kind);
}

// prefix "P" quotes, "O" orders, "D" DdT, "F" invoices, empty for all.
void OpenDocumentPdfCopy(const QString& prefix)
{
    // The prefix narrows the picker to one type of document. The chosen path is resolved again and
    // checked before opening, so a name typed for a file that does not exist does nothing.
    const QString folder = DocPdfFolder;
    if (!PickFileWithDialog(QStringLiteral("Copie Documenti in PDF"), QStringLiteral("Apri"), QString(), false, false,
                            prefix, QString(), QString(), QStringLiteral("pdf"), folder))
        return;
    const QString path = FindExistingPath(ChosenFilePath);
    if (FileExists(path))
        ShellOpenFile(path);
}

// Offers the year in use as the default and moves both years together: an answer of 2023 sets
// WorkingYear and CurrentDocumentYear to 2023.
void ChangeWorkingYear()
{
    const int year = AskIntegerValue(QStringLiteral("Anno Contabile"),
                                     QStringLiteral("Anno Contabile su cui si vuole lavorare"), WorkingYear);
    // A cancelled question gives back the default: nothing changes then.
    WorkingYear = year;
    CurrentDocumentYear = year;
}

void RegisterKindCommands(CommandRegistry& r, const KindRow& k)
{
    using enum DocumentCommand;
    const int kind = static_cast<int>(k.kind);
    // The flags rest on the numbering of the kinds: sales go up to 4 and purchases lie above, four
    // apart from their sales partner. So 1 and 5 are invoices, 2 and 6 DdT, 3 and 7 orders.
    // Renumbering DocumentKind would silently give kinds the wrong commands.
    const bool sales = kind <= 4;
    const bool orders = kind == 3 || kind == 7;
    const bool invoices = kind == 1 || kind == 5;
    const bool ddt = kind == 2 || kind == 6;
    const QString key = QString::fromLatin1(k.key) + QLatin1Char('.');
    // Puts the kind's prefix before the name, so "ord" and "nuovo" give "ord.nuovo". It returns
    // the new row, which lets a caller add a right or a shortcut to it. Its own captures are
    // references and hold only during this call, unlike those of the handlers.
    auto add = [&r, &k, &key](DocumentCommand id, const char* name, const char* caption, CommandHandler run,
                              CommandRefresh after = CommandRefresh::None) -> CommandRow& {
        return r.Add(Cmd(id, k.kind), key + QString::fromLatin1(name), QString::fromUtf8(caption), std::move(run), after);
    };
    const auto after = CommandRefresh::AfterCommand;
    if (invoices)
        add(ImportEInvoice, "importafe", "Importa Fattura Elettronica",
            Call([kind] { ShowDocumentImport(kind, QString(), 1); }))
            .right = CommandRight::Shown;
    // "Nuovo" and "Modifica" open the same editor and differ in two arguments: the fourth is 0 for
    // new and 1 for edit, the eighth the other way round.
    add(New, "nuovo", k.newCaption, Call([kind] { OpenDocumentEditor(kind, 3, 0, 0, 0, 0, 1, 1, 0, 0); }), after).key =
        k.newKey;
    add(Edit, "modifica", "Modifica", Call([kind] { OpenDocumentEditor(kind, 3, 0, 1, 0, 0, 1, 0, 0, 0); }), after);
    // The dispatch form serves several commands, told apart by its second argument: 0 export, 1
    // print, 3 XML, 6 PDF and 7 mail. Printing refreshes the journal controls for invoices only.
    add(Print, "stampa", "Stampa", Call([kind] { OpenDocumentDispatch(kind, 1); }),
        invoices ? CommandRefresh::JournalControls : CommandRefresh::None);
    // The second argument chooses the use of the summary window: 1 is the plain summary, 0 the
    // payments, 2 the VAT register, 3 the electronic invoices and 6 their posting.
    add(Summary, "riepilogo", "Riepilogo", Call([kind] { OpenDocumentSummary(kind, 1); }), after);
    if (sales) {
        add(Pdf, "pdf", "Crea documento in PDF", Call([kind] { OpenDocumentDispatch(kind, 6); }));
        add(Email, "email", "Invia documento per @mail", Call([kind] { OpenDocumentDispatch(kind, 7); }));
    }
    add(Articles, "articoli", kind == 3 ? "Merce da Ordinare" : "Riepilogo Articoli",
        Call([kind] { OpenArticleSummary(kind); }));
    add(Export, "esporta", "Esporta", Call([kind] { OpenDocumentDispatch(kind, 0); })).right = CommandRight::Shown;
    add(Import, "importa", "Importa", Call([kind] { ShowDocumentImport(kind, QString(), 0); })).right =
        CommandRight::Shown;
    add(Duplicate, "duplica", "Duplica", Call([code = k.duplicateCode] { OpenDocumentTransferForm(code); }));
    if (orders) {
        add(PartialDelivery, "evasione", "Evasione Parziale", Call([kind] { OpenPartialDeliveryForm(kind); }));
        add(Recalculate, "ricalcola", kind == 3 ? "Ricalcola Quantità Impegnata" : "Ricalcola Quantità in Arrivo",
            Call([kind] { RecalculateOrderedQuantities(kind, 0); }));
        add(ClearQuantities, "azzera", "Azzera solo   \"   \"", Call([kind] { ClearOrderedQuantities(kind); }));
    }
    // Invoices and DdT also get commands that delete updates, so their plain deletion is captioned
    // as documents only; for the other kinds "Cancella" is enough.
    add(Delete, "cancella", invoices || ddt ? "solo i Documenti" : "Cancella",
        Call([kind] { ShowDocumentDeletionDialog(kind, 0); }));
    if (invoices) {
        add(DeleteWithUpdates, "cancella.docagg", "Documenti e Aggiornamenti",
            Call([kind] { ShowInvoiceDeletionDialog(kind, false, false, 0, 0, 0); }), CommandRefresh::JournalControls);
        add(DeleteUpdates, "cancella.agg", "solo gli Aggiornamenti",
            Call([kind] { ShowInvoiceDeletionDialog(kind, true, false, 0, 0, 0); }),
            CommandRefresh::JournalControls);
    } else if (ddt) {
        add(DeleteWithUpdates, "cancella.docagg", "Documenti e Aggiornamenti",
            Call([kind] { ShowDdtDeletionDialog(kind, false, false, 0, 0, 0); }));
        add(DeleteUpdates, "cancella.agg", "solo gli Aggiornamenti",
            Call([kind] { ShowDdtDeletionDialog(kind, true, false, 0, 0, 0); }));
    }
    // One dialog serves deletion (0), updating and checking (3). For purchases the mode is
    // StatementCategoryMode, read when the command runs, so a later change of the setting takes
    // effect without registering again.
    add(UpdateData, "aggiornadati", "Aggiorna Dati ...", Call([kind, sales] {
            ShowDocumentDeletionDialog(kind, sales ? 2 : StatementCategoryMode);
        }));
    add(Check, "controllo", "Controllo dei Documenti", Call([kind] { ShowDocumentDeletionDialog(kind, 3); }));
    add(Parameters, "parametri", "Parametri", Call([kind] { OpenDocumentParameters(kind, 0); }));
    add(SeriesParameters, "parametri.utilita", k.caption, Call([kind] { OpenDocumentParameters(kind, 1); }));
    // Everything below is for invoices only; a command meant for all kinds has to be added above
    // this line.
    if (!invoices)
        return;
    add(XmlCreate, "xml.crea", "Crea il Formato Elettronico (Xml)", Call([kind] { OpenDocumentDispatch(kind, 3); }),
        CommandRefresh::JournalControls);
    // EInvoiceSummaryKind is a global that tells the summary window its task, so it must be set
    // before the window opens: 3 here for archiving, 1 and 2 for the signature and certified mail
    // commands further down.
    add(XmlArchiving, "xml.archiviazione", "Archiviazione", Call([kind] {
            EInvoiceSummaryKind = 3;
            OpenDocumentSummary(kind, 3);
        }),
        after);
    add(XmlPreservation, "xml.conservazione", "Conservazione ", Call([kind] { ShowPreservationBatch(kind); }));
    add(Register, "registro", sales ? "Registro Vendite" : "Registro Acquisti",
        Call([kind] { OpenDocumentSummary(kind, 2); }), after);
    // Both branches use the id Payments, kept apart by the kind in the command. Since only
    // invoices get this far, the fixed 1 and 5 equal the kind itself.
    if (sales)
        add(Payments, "incassi", "Registra Incassi", Call([] { OpenDocumentSummary(1, 0); }), after).key =
            QKeySequence(Qt::Key_F9);
    else
        add(Payments, "pagamenti", "Registra Pagamenti", Call([] { OpenDocumentSummary(5, 0); }), after);
}

}  // namespace

void RegisterDocumentCommands(CommandRegistry& r)
{
    for (const KindRow& k : kKindRows)
        RegisterKindCommands(r, k);

    using enum DocumentsCommand;
    // The transfers with their form codes, in the order of the transfer choice text.
    const int transferCodes[9] = {0, 1, 2, 3, 4, 5, 10, 11, 12};
    const char* const transferCaptions[9] = {
        "Trasferisci negli Ordini", "Trasferisci nei DdT",   "Trasferisci nelle Fatture",
        "Trasferisci nei DdT",      "Trasferisci nelle Fatture", "Trasferisci nelle Fatture",
        "Trasferisci nei DdT di Acquisto", "Trasferisci nelle Fatture di Acquisto",
        "Trasferisci nelle Fatture di Acquisto"};
    // The position goes into the id and the key, the code into the form, and the two part ways
    // from position 6: "tr.6" opens the form with code 10. The captions must stay in step with the
    // codes.
    for (int i = 0; i < 9; ++i)
        r.Add(Cmd(Transfer, i), QStringLiteral("tr.%1").arg(i), transferCaptions[i],
              Call([code = transferCodes[i]] { OpenDocumentTransferForm(code); }));
    r.Add(Cmd(Filconad), "fat.filconad", "Crea file Filconad", Call([] { OpenDocumentDispatch(1, 2); })).right =
        CommandRight::Shown;
    const char* const pdfPrefixes[5] = {"P", "O", "D", "F", ""};
    const char* const pdfCaptions[5] = {"Preventivi", "Ordini", "DdT", "Fatture", "Tutti"};
    // The prefix serves both as the end of the key, as in "pdf.P", and as the picker's filter. It
    // is copied into the handler because the command runs after this function has returned.
    for (int i = 0; i < 5; ++i)
        r.Add(Cmd(PdfCopy, i), QStringLiteral("pdf.") + QString::fromLatin1(pdfPrefixes[i]), pdfCaptions[i],
              Call([p = QString::fromLatin1(pdfPrefixes[i])] { OpenDocumentPdfCopy(p); }));
    r.Add(Cmd(AccountingYear), "anno", "Cambio Anno Contabile", Call([] { ChangeWorkingYear(); }));

    // Rows of the journal's, the statements' and the e-invoices' menus whose windows lie in the
    // documents or their flow: registered here, so that accounting and edocs link neither.
    r.Add(Cmd(AccountingCommand::VatRegisters), "pn.iva", "Registri e Liquidazione IVA",
          Call([] { OpenVatRegistersForm(); }));
    // One command id is registered twice, told apart by the archive it carries; the movement form
    // gets 1 for customers and 2 for suppliers.
    for (const bool customers : {true, false})
        r.Add(Cmd(StatementCommand::RegisterMovement, customers ? MasterArchive::Customers : MasterArchive::Suppliers),
              customers ? QStringLiteral("cli.ec.regmov") : QStringLiteral("for.ec.regmov"), "Registra movimento",
              Call([customers] { OpenRegisterMovementForm(customers ? 1 : 2); }), CommandRefresh::MainLayout);
    // summaryKind 1 signature, 2 certified-mail sending.
    auto summary = [](int summaryKind) {
        // Each handler keeps its own summaryKind and sets the global just before opening, so using
        // one command does not leave the next with the wrong task.
        return Call([summaryKind] {
            EInvoiceSummaryKind = summaryKind;
            OpenDocumentSummary(1, 3);
        });
    };
    r.Add(Cmd(EDocsCommand::Sign), "xml.firma", "Firma Digitale", summary(1), CommandRefresh::AfterCommand);
    r.Add(Cmd(EDocsCommand::SendByPec), "xml.pec", "Invio tramite pec", summary(2), CommandRefresh::AfterCommand);
    r.Add(Cmd(EDocsCommand::PostInvoices), "fat.contabilizza", "Contabilizza Fatture Elettroniche",
          Call([] { OpenDocumentSummary(1, 6); }), CommandRefresh::AfterCommand);
}

}  // namespace zel
