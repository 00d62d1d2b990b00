#include "documents/posting_reversal.h"

#include "accounting/due_date_posting.h"
#include "accounting/journal_posting.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "core/dialog_parts.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_logs.h"
#include "core/users_rights.h"
#include "core/warehouse_hooks.h"
#include "documents/article_lookup.h"
#include "documents/document_deletion.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/header_party.h"
#include "printing/document_parameters.h"

namespace zel {

namespace {

PostingReversalServiceSet DefaultReversalServices()
{
    PostingReversalServiceSet s;
    s.RemoveStatementOperation = RemoveStatementOperation;
    s.RemoveDocumentDueDates = RemoveDocumentDueDates;
    s.RemoveJournalRegistration = RemoveJournalRegistration;
    return s;
}

struct ReversalServicesState {
    PostingReversalServiceSet services = DefaultReversalServices();
};
ReversalServicesState reversalServicesState;
const StateResetRegistration resetReversalServices([] { reversalServicesState = ReversalServicesState(); });

constexpr int kSessionLogArea = 2;
constexpr int kDdtUndoEvent = 30;
constexpr int kInvoiceUndoEvent = 29;
constexpr int kNoDueDatesPaymentCode = 300;

// The note or invoice with its rows, its party found in the side's archive (null when it is not
// there) and its totals.
ELEM* readDocumentForUndo()
{
    ReadDocumentWithRecovery();
    RecArchivio* archive = DocumentPartyArchive();
    ELEM* party = archive && !archive->Elements.empty()
                      ? FindPartyForDocument(archive, CurrentDocumentHeader.REC.NOMECLIFATT, false)
                      : nullptr;
    RecomputeDocumentTotals();
    return party;
}

// The reverse posting of the rows; true when it ran.
bool reverseStock(int movementType, bool quantity, bool value, bool deferred)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    return DocumentPostingServices().PostDocumentRowsToStock(
        CurrentDocumentRows.head(), h.DestFattNom1, FormatDocumentNumberWithSeries(), movementType, h.DGG, h.DMM, h.DAA,
        h.CodCli1, h.CodCli2, h.CodCli3, h.Prov, h.Cap, h.Zona, h.DestFattCit, h.NuovoCli, quantity, value,
        !h.NotaCreditoOk, deferred, false);
}

// "<L><number>/<series letter>-<year> di <party><link tag>".
void logUndo(const QString& text, const QString& party, int event)
{
    LogSessionEvent(kSessionLogArea,
                    text + QString::number(CurrentDocumentNumber) + u'/' + GetCurrentSeriesLetter() + u'-'
                        + QString::number(CurrentDocumentYear) + QStringLiteral(" di ") + party
                        + FormatDocumentLinkTag(),
                    event);
}

// After the undo: the document is kept (updates only, or a stock undo that could not run) or deleted.
void finishUndo(bool updatesOnly, bool keepDocument, bool headerChanged, int event)
{
    const QString party = CurrentDocumentHeader.REC.DestFattNom1.trimmed();
    const QString title = GetDocumentKindTitle();
    if (headerChanged && (updatesOnly || keepDocument))
        SaveDocumentHeaderAndKey();
    if (updatesOnly) {
        ShowInfo(QStringLiteral("Cancellazione degli aggiornamenti terminata"));
        logUndo(QStringLiteral("Cancellazione solo aggiornamenti ") + title + QStringLiteral(" N."), party, event);
        return;
    }
    if (keepDocument)
        return;
    const int number = CurrentDocumentNumber;
    DeleteDocumentRange(number, number);
    CurrentDocumentNumber = number;
    logUndo(QStringLiteral("Cancellazione aggiornamenti e ") + title + QStringLiteral(" N."), party, event);
}

// The account number of an "NN name" entry: its first three characters.
int accountNumberOf(const QString& entry)
{
    return ParseIntegerOrWarn(entry.left(3).trimmed());
}

}  // namespace

PostingReversalServiceSet& PostingReversalServices()
{
    return reversalServicesState.services;
}

int DdtUndoMovementType(int kind)
{
    switch (kind) {
    case 2: return 3;
    case 6: return 0;
    default: return -1;
    }
}

int InvoiceUndoMovementType(int kind, int subType)
{
    switch (kind) {
    case 1: return subType == 10 ? 3 : 4;
    // As the posting chose it, so that the rewrite finds its movements: a deferred invoice of
    // sub-type 2 too was loaded with type 0.
    case 5: return PurchasePostingMovementType(kind, subType);
    default: return -1;
    }
}

void UndoDdtUpdates(bool updatesOnly)
{
    const int movementType = DdtUndoMovementType(CurrentDocumentKind);
    bool keepDocument = false;
    bool headerChanged = false;
    {
        WaitCursor wait;
        LoadCurrentDocumentParameters();
        readDocumentForUndo();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        if (IsDocumentOwnerWithMessage() && movementType >= 0 && h.ScaricatoMag != 0) {
            const QString reference = FormatDocumentNumberWithSeries();
            // The value movements are taken back as the posting wrote them.
            if (reverseStock(movementType, true, DocumentParameters.StockDdtAsInvoice, false)) {
                WarehouseServices().PresetDocumentStockLedgerRewrite(h.DAA, movementType, reference);
                WarehouseServices().RewriteStockLedger(true, true, h.DestFattNom1);
                // Cleared only now: a note whose stock was not taken back stays posted.
                h.ScaricatoMag = 0;
                headerChanged = true;
            } else {
                ReportPostingError(QStringLiteral("del Magazzino"), false);
                keepDocument = true;
            }
        }
    }
    finishUndo(updatesOnly, keepDocument, headerChanged, kDdtUndoEvent);
}

void ReverseInvoicePostings(const InvoiceReversalChoice& choice)
{
    const int kind = CurrentDocumentKind;
    if (kind != 1 && kind != 5) {
        ShowError(QStringLiteral("Non si tratta di un documento fattura (") + QString::number(kind) + u')');
        return;
    }
    PostingReversalServiceSet& services = PostingReversalServices();
    bool keepDocument = false;
    bool headerChanged = false;
    {
        WaitCursor wait;
        LoadCurrentDocumentParameters();
        ELEM* party = readDocumentForUndo();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        const int subType = h.TipoDocForn2;
        const bool immediate = subType == 3 || subType == 11;
        const bool quantity = subType == 1 || immediate;
        const bool value = !(DocumentParameters.StockOnlyImmediateInvoices && !immediate);
        const int movementType = InvoiceUndoMovementType(kind, subType);
        const bool sales = kind == 1;
        if (IsDocumentOwnerWithMessage()) {
            const bool anyArea = choice.stock || choice.statement || choice.journal || choice.dueDates;
            const bool undo =
                anyArea
                && (h.ScaricatoMag != 0
                    || AskYesNoAround(QStringLiteral("Documento:"), u'"' + h.DestFattNom1 + u'"',
                                      QStringLiteral(" non contabilizzato. Confermi l\u2019eliminazione della "
                                                     "contabilizzazione")));
            const QString reference = FormatDocumentNumberWithSeries();
            bool stockFailed = false;
            if (undo && choice.stock) {
                if (reverseStock(movementType, quantity, value, subType == 10)) {
                    WarehouseServices().PresetDocumentStockLedgerRewrite(h.DAA, movementType, reference);
                    // The quantity file holds movements only where the posting moved the quantities.
                    WarehouseServices().RewriteStockLedgerBoth(true, quantity, h.DestFattNom1);
                } else {
                    ReportPostingError(QStringLiteral("del Magazzino"), false);
                    stockFailed = true;
                }
            }
            if (undo && choice.statement) {
                const QString description = !h.NomeDoc.isEmpty() ? QStringLiteral("Ns ") + h.NomeDoc
                                            : h.NotaCreditoOk    ? QStringLiteral("Ns Nota di Credito")
                                                                 : QStringLiteral("Ns Fattura");
                // Only the document's own party: the archive's cursor may stand on another one.
                const bool removed = party
                                     && services.RemoveStatementOperation(
                                         DocumentPartyArchive(), party, h.DGG, h.DMM, h.DAA, CurrentDocumentYear,
                                         description, GetDocumentNumberText(), CurrentDocumentNumber,
                                         GetCurrentSeriesIndex());
                if (!removed)
                    ShowError(QStringLiteral("E/C non trovato"));
            }
            if (undo && choice.dueDates && h.COPASC9 != kNoDueDatesPaymentCode
                && !services.RemoveDocumentDueDates(h.DestFattNom1, reference, h.DGG, h.DMM, h.DAA,
                                                    GetDueDateRegisterNumber(sales)))
                ShowError(QStringLiteral("Scadenze non trovate"));
            if (undo && choice.journal) {
                int day = 0, month = 0, year = 0;
                GetDocumentCompetenceDate(day, month, year);
                // The reference as the posting wrote it into the annotations.
                const QString p = FormatDocumentReference(h.NomeDoc, GetDocumentNumberText(), h.DestFattNom1);
                const auto removeLine = [&](const InvoiceJournalLine& line, const QString& suffix,
                                            const QString& missing) {
                    if (!services.RemoveJournalRegistration(day, month, year, accountNumberOf(line.account),
                                                            line.code.left(255), p + suffix))
                        ShowError(missing + u'"' + line.account + QStringLiteral("\" non trovata"));
                };
                const QString onAccount = QStringLiteral("Reg. sul conto ");
                if (choice.lines[0].ticked)
                    removeLine(choice.lines[0], QStringLiteral("(Imp)"), onAccount);
                if (choice.lines[1].ticked) {
                    removeLine(choice.lines[1], QStringLiteral("***IVA***"), onAccount);
                    if (h.SplitPaymentOk)
                        removeLine(choice.lines[1], QStringLiteral("***IVA***"),
                                   QStringLiteral("Reg. Split Payment -> sul conto "));
                }
                if (choice.lines[2].ticked)
                    removeLine(choice.lines[2], QStringLiteral("(Tot)"), onAccount);
            }
            // Cleared only now; an invoice whose stock was not taken back keeps its stock flag.
            if (undo && h.ScaricatoMag != 0) {
                h.ScaricatoMag = stockFailed ? std::uint8_t(h.ScaricatoMag & kPostedStock) : std::uint8_t(0);
                headerChanged = true;
            }
            keepDocument = stockFailed;
        }
    }
    finishUndo(choice.updatesOnly, keepDocument, headerChanged, kInvoiceUndoEvent);
}

}  // namespace zel
