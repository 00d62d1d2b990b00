#include "documents/posting_reversal.h"

#include "accounting/due_date_posting.h"
#include "accounting/journal_posting.h"
#include "accounting/posting_locks.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/record_file.h"
#include "core/posting_records.h"
#include "core/busy_questions.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/slot_file.h"
#include "core/users_rights.h"
#include "core/warehouse_hooks.h"
#include "documents/article_lookup.h"
#include "documents/document_deletion.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_posting.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/header_party.h"
#include "documents/document_parameters.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zel {

namespace {

PostingReversalServiceSet DefaultReversalServices()
{
    PostingReversalServiceSet s;
    s.RemoveStatementOperation = RemoveStatementOperation;
    s.RemoveDocumentDueDates = RemoveDocumentDueDates;
    s.FindJournalRegistration = FindRecordedJournalLine;
    s.RemoveJournalRegistration = RemoveRecordedJournalLine;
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

// The reverse posting of the rows (none: only a record left by an earlier run is completed), on the
// day and with the reference of the movements it takes back, under its record and with the movements
// it leaves out; true when it ran.
bool reverseStock(ARTC* rows, const QString& reference, int day, int month, int year, int movementType, bool quantity,
                  bool value, bool deferred, const QString& recordPath, StockMovementsLeftOut leftOut)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    StockPostingRequest request;
    // A busy name gives the posting up at once while the locks this one holds are held.
    request.busyQuestionsWithheld = BusyQuestionsAreWithheld();
    request.rows = rows;
    SetStockPostingParty(request, h);
    request.documentReference = reference;
    request.movementType = movementType;
    request.day = day;
    request.month = month;
    request.year = year;
    request.quantity = quantity;
    request.value = value;
    request.reverse = !h.NotaCreditoOk;
    request.deferred = deferred;
    request.recordPath = recordPath;
    request.leftOut = leftOut;
    return DocumentPostingServices().PostDocumentRowsToStock(request);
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

namespace {

// Steps of an undo's record beyond its areas (kPostedStock and the others): the rows posted back,
// the ledger files rewritten without the document's movements, the document saved or deleted, the
// log written.
constexpr int kUndoStockReversed = 0x10;
constexpr int kUndoLedgerRewritten = 0x20;
constexpr int kUndoDocument = 0x100;
constexpr int kUndoLogged = 0x200;
constexpr quint32 kUndoPayloadVersion = 1;
constexpr int kAllOfThem = 1 << 30;

// What an undo needs beyond the document, also after a kill: the document (which a rerun
// recognises by its party, date and total before it saves or deletes it), the stock posting to take
// back, the statement operation and the due dates to remove. The journal lines are the record's.
struct UndoRun {
    qint32 kind = 0, year = 0, series = 0, number = 0;
    bool invoice = false;
    bool updatesOnly = false;
    QString party;
    qint32 day = 0, month = 0, documentYearDate = 0;
    double total = 0;
    // Stock: the reverse posting's type and flags, and which ledger files are rewritten.
    QString stockReference;
    qint32 movementType = -1;
    bool quantity = false, value = false, deferred = false;
    bool quantityFile = false, bothFiles = false;
    bool stockFailed = false;
    // Statement: the party's code in the document's archive and the operation's keys.
    qint32 partyCode = -1;
    QString statementText, statementReference;
    qint32 statementBook = 0;
    // Due dates.
    QString dueReference;
    qint32 dueBook = 0;
    // The stock flag the document keeps; -1 unchanged.
    qint32 flagAfter = -1;
    QString logText;
    QString subject;
    // The year of the ledger the stock movements are in (GetDocumentStockDate); a record written
    // without it has the document's year.
    qint32 stockYear = 0;
    // Their day; 0 in a record written without it, which takes the document's stock date.
    qint32 stockDay = 0, stockMonth = 0;
    // The document's header records before the deletion, main and mirror (their bytes compressed),
    // which a rerun writes back when a power cut tore the deletion's write of one; none in a record
    // written without them.
    qint32 headerRecord[2] = {-1, -1};
    QByteArray header[2];
    // Not recorded: what a rerun found left that only the user can see to, told with its end.
    QString left;
};

QByteArray encodeUndo(const UndoRun& r)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kUndoPayloadVersion << r.kind << r.year << r.series << r.number << r.invoice << r.updatesOnly << r.party
        << r.day << r.month << r.documentYearDate << r.total << r.stockReference << r.movementType << r.quantity << r.value << r.deferred
        << r.quantityFile << r.bothFiles << r.stockFailed << r.partyCode << r.statementText << r.statementReference
        << r.statementBook << r.dueReference << r.dueBook << r.flagAfter << r.logText << r.subject << r.stockYear
        << r.stockDay << r.stockMonth << r.headerRecord[0] << r.header[0] << r.headerRecord[1] << r.header[1];
    return bytes;
}

bool decodeUndo(const QByteArray& bytes, UndoRun& r)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    in >> version >> r.kind >> r.year >> r.series >> r.number >> r.invoice >> r.updatesOnly >> r.party >> r.day
        >> r.month >> r.documentYearDate >> r.total >> r.stockReference >> r.movementType >> r.quantity >> r.value >> r.deferred
        >> r.quantityFile >> r.bothFiles >> r.stockFailed >> r.partyCode >> r.statementText >> r.statementReference
        >> r.statementBook >> r.dueReference >> r.dueBook >> r.flagAfter >> r.logText >> r.subject;
    if (in.status() != QDataStream::Ok || version != kUndoPayloadVersion)
        return false;
    if (!in.atEnd())
        in >> r.stockYear;
    if (in.status() != QDataStream::Ok || r.stockYear == 0) {
        in.resetStatus();
        r.stockYear = r.documentYearDate;
    }
    if (!in.atEnd())
        in >> r.stockDay >> r.stockMonth;
    if (in.status() != QDataStream::Ok) {
        in.resetStatus();
        r.stockDay = r.stockMonth = 0;
    }
    if (!in.atEnd())
        in >> r.headerRecord[0] >> r.header[0] >> r.headerRecord[1] >> r.header[1];
    if (in.status() != QDataStream::Ok) {
        in.resetStatus();
        for (const int set : {0, 1}) {
            r.headerRecord[set] = -1;
            r.header[set].clear();
        }
    }
    return true;
}

QString undoRecordPath(const QString& extension)
{
    return StationPostingRecordPath(QStringLiteral("CanAgg"), extension);
}

// The document the undo began on: the same number holding the same party, date and total.
bool isUndoDocument(const UndoRun& run)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    return CurrentDocumentKey.NUMRECTEST >= 0 && CurrentDocumentKey.NUMRECTEST < kNoDocumentRecord
           && h.DestFattNom1 == run.party && h.DGG == run.day && h.DMM == run.month && h.DAA == run.documentYearDate
           && std::fabs(h.TOT_FATTURA - run.total) < 0.005;
}

// Runs the undo within one transaction, whose record holds everything it takes back: found and
// counted before the record was saved (the journal rows by their places and bytes, the statement
// operations and due dates by their counts). Every file the undo saves whole (the quantity file and
// the stock ledger without the document's movements, the due-date book without its due dates, the
// journal's sheets without its rows) is worked out from the files as they are and saved first, its
// temporary file taken along by the flush of the record (the stock reversal's own record with it);
// only then are they renamed into place and is anything written in place: the articles' quantities
// (the reversal moves the articles only, as the rewritten files no longer hold the document's
// movements), the month totals of the sheets, the statement, the document. One flush of it all
// follows, then the records go: two waits for the disk. A marked step may have reached the disk
// without its writes (a power cut before the last flush): a rerun trusts only the stock steps'
// marks, and only once the stock posting's record is gone (it goes after the last flush), and runs
// every other step again from the files as they are, each taking back only what is still there: the
// movements of the document, the rows found at their places with their bytes, the operations and
// due dates while their count shows them, the document while it is the one undone. A removal
// refused (a busy statement or book) is left for the next run. True once all of it is done; the
// records then go after the flush.
// The document's own step of an undo, with the document read for it (`documentFound`): kept with its
// flag as it was before the posting (updates only, stock not reversed), or deleted; a rerun completes
// a deletion left part done. True when done.
bool undoDocumentStep(UndoRun& run, bool firstRun, bool documentFound)
{
    const bool keep = run.updatesOnly || run.stockFailed;
    bool done = true;
    if (documentFound
        || (!firstRun && !keep
            && (!IsDocumentNumberStored(run.number) || IsDocumentHeaderDeleted(run.number)))) {
        // A rerun finding no document under the number, or its key still pointing at the header
        // the deletion cleared, completes a deletion a kill or a power cut may have left part
        // done (between the header and the key, in one set of files, or without its number given
        // back), or finds it whole; one finding another document leaves it alone.
        if (keep) {
            if (run.flagAfter >= 0 && CurrentDocumentHeader.REC.ScaricatoMag != run.flagAfter) {
                CurrentDocumentHeader.REC.ScaricatoMag = std::uint8_t(run.flagAfter);
                SaveDocumentHeaderAndKey();
            }
        } else {
            const int number = run.number;
            if (firstRun) {
                DeleteDocumentRange(number, number);
                // A deletion refused (the document archive busy) is left for the next run.
                done = !IsDocumentNumberStored(number);
            } else {
                done = CompleteDocumentDeletion(number);
            }
            CurrentDocumentNumber = number;
        }
    }
    // Under the number, a document that is not the one undone: saved since by another station,
    // or the undone one's header torn by a power cut while it was written. Neither is touched,
    // nor passed over in silence.
    if (!firstRun && !documentFound && IsDocumentNumberStored(run.number)
        && !IsDocumentHeaderDeleted(run.number))
        run.left = QStringLiteral("il documento N. ") + QString::number(run.number)
                   + QStringLiteral(" è ancora in archivio e non corrisponde a quello annullato (intestazione "
                                    "danneggiata, o salvato da un'altra postazione): controllarlo e, se è quello "
                                    "annullato, cancellarlo");
    return done;
}

bool continueUndo(DocumentPostingRecord& record, UndoRun& run, bool firstRun, PostingTransaction& transaction)
{
    PostingReversalServiceSet& services = PostingReversalServices();
    const QString path = undoRecordPath(QStringLiteral("PsC"));
    const QString stockPath = undoRecordPath(QStringLiteral("PsM"));
    const int flushesAtStart = transaction.flushes();
    // The record's later states, written in place: flushed with the next flush, never its cause.
    const auto save = [&] {
        record.payload = encodeUndo(run);
        return SaveDocumentPostingRecordState(path, record, transaction);
    };
    const auto mark = [&](int step) {
        record.done |= step;
        save();
    };
    // The record reaches the disk before anything it protects is written.
    const auto recordOnDisk = [&] {
        if (transaction.flushes() == flushesAtStart)
            transaction.Flush();
    };
    // A stock step's mark holds once the stock posting's record is gone; every other step runs again.
    const bool stockRecordThere = OwnFileExists(stockPath);
    const auto marked = [&](int step) {
        if ((record.done & step) == 0)
            return false;
        if (firstRun)
            return true;
        const bool stockStep = (step & (kPostedStock | kUndoStockReversed | kUndoLedgerRewritten)) != 0;
        return stockStep ? !stockRecordThere : step == kUndoLogged;
    };
    const auto pending = [&](int step) { return (record.intended & step) != 0 && !marked(step); };
    // A deletion whose header write a power cut tore (neither the document nor deleted, the key
    // still on it) has the header put back first: the document is then the one undone again, and
    // its deletion runs anew.
    if (!firstRun && pending(kUndoDocument) && !run.updatesOnly && !run.stockFailed)
        for (const int set : {0, 1})
            if (run.headerRecord[set] >= 0)
                RestoreTornDocumentHeader(run.number, {run.headerRecord[set], qUncompress(run.header[set])}, set == 1);
    // The document's rows are read only when a step needs them.
    bool documentRead = false;
    bool documentThere = false;
    const auto readDocument = [&] {
        if (!documentRead) {
            documentRead = true;
            CurrentDocumentNumber = run.number;
            readDocumentForUndo();
            documentThere = isUndoDocument(run);
        }
        return documentThere;
    };

    // A removal counted before the undo was recorded: done once the count fell by drop (to 0 at most).
    const auto removeCounted = [&](int& before, int drop, const std::function<int()>& count,
                                   const std::function<bool()>& remove, const QString& missing) {
        if (before >= 0 && !firstRun && count() <= std::max(0, before - drop))
            return true;
        // A record of an earlier version counted when the area began.
        if (before < 0) {
            before = count();
            save();
            recordOnDisk();
        }
        const int target = std::max(0, before - drop);
        if (remove())
            return true;
        if (firstRun && !missing.isEmpty())
            ShowError(missing);
        return count() <= target;
    };

    // The stock: the articles archive must open for the reversal, else nothing of the stock is
    // taken back and the document keeps it (an invoice its stock flag).
    if (pending(kPostedStock) && !run.stockFailed && !marked(kUndoStockReversed) && firstRun) {
        RecArchivio* articles = ArticlesArchive.get();
        if (!articles || !ApriArchivio(articles, false, false)) {
            ReportPostingError(QStringLiteral("del Magazzino"), false);
            run.stockFailed = true;
            if (run.flagAfter >= 0)
                run.flagAfter = run.invoice ? CurrentDocumentHeader.REC.ScaricatoMag & kPostedStock : -1;
            mark(kPostedStock);
        } else {
            CHIUDI_ARC_REC(articles);
            // A file the rewrite would refuse (a movement a cut left damaged) keeps the document's
            // movements: the stock stays posted with them, the movement named, before anything goes.
            QString damage;
            for (const bool quantityFile : {true, false})
                if (damage.isEmpty() && (quantityFile ? !run.bothFiles || run.quantityFile : run.bothFiles))
                    damage = WarehouseServices().StockLedgerFileDamage(run.stockYear, quantityFile);
            if (!damage.isEmpty()) {
                ShowError(QStringLiteral("Riscrittura non eseguita: ") + damage);
                ReportPostingError(QStringLiteral("del Magazzino"), false);
                run.stockFailed = true;
                if (run.flagAfter >= 0)
                    run.flagAfter = run.invoice ? CurrentDocumentHeader.REC.ScaricatoMag & kPostedStock : -1;
                mark(kPostedStock);
            }
        }
    }
    const bool stockToUndo = pending(kPostedStock) && !run.stockFailed;
    // Every run drops the document's movements, a rerun too whatever the marks say: a kill may have
    // left the rewrite's new files beside the old ones, never put in place, after the stock steps
    // were marked; dropping them again drops nothing.
    const bool ledgerToRewrite = (record.intended & kPostedStock) != 0 && !run.stockFailed;
    // The files the rewrite leaves without the document's movements get none from the reversal.
    StockMovementsLeftOut leftOut;
    leftOut.quantities = !run.bothFiles || run.quantityFile;
    leftOut.ledger = run.bothFiles;

    // A statement with nothing to take back is told first, as the areas go in their order: its
    // operation is taken out once the files saved whole are in place.
    RecArchivio* archive = run.invoice ? (run.kind == 1 ? CustomersArchive.get() : SuppliersArchive.get()) : nullptr;
    ELEM* statementParty =
        archive && run.partyCode >= 0 ? FindElementByCode(archive->PE(), run.partyCode) : nullptr;
    const bool statementMissingTold =
        firstRun && pending(kPostedStatement) && (!statementParty || record.statementBefore == 0);
    if (statementMissingTold)
        ShowError(QStringLiteral("E/C non trovato"));

    // Every file saved whole, worked out from the files as they are, before the first write in
    // place: their temporary files wait for the record's flush. What else is written meanwhile (the
    // locks and slots taken, the months' marks that have a month summed again) protects nothing the
    // record vouches for.
    JournalTotalsLater totalsLater;
    bool dueDatesDone = false;
    bool journalDone = true;
    {
        const PostingTransaction::UnlinkedWrites unlinked(transaction);
        if (ledgerToRewrite) {
            // The document's movements dropped, from the files as they are: dropping them again
            // drops nothing.
            WarehouseServices().PresetDocumentStockLedgerRewrite(run.stockYear, run.movementType,
                                                                 run.stockReference);
            if (run.bothFiles)
                WarehouseServices().RewriteStockLedgerBoth(true, run.quantityFile, run.party, &transaction);
            else
                WarehouseServices().RewriteStockLedger(true, true, run.party, &transaction);
        }

        if (pending(kPostedDueDates)) {
            const auto count = [&] {
                return CountDocumentDueDates(run.party, run.dueReference, run.day, run.month, run.documentYearDate,
                                             run.dueBook);
            };
            // Every due date of the document goes.
            dueDatesDone = removeCounted(
                record.dueDatesBefore, kAllOfThem, count,
                [&] {
                    return services.RemoveDocumentDueDates(run.party, run.dueReference, run.day, run.month,
                                                           run.documentYearDate, run.dueBook, &transaction);
                },
                QStringLiteral("Scadenze non trovate"));
        }

        if (pending(kPostedJournal)) {
            std::vector<JournalPlacement> taken;
            for (const DocumentPostingRecord::JournalLine& line : record.journal)
                taken.insert(taken.end(), line.placements.begin(), line.placements.end());
            for (DocumentPostingRecord::JournalLine& line : record.journal) {
                // A line whose row was not found when the undo began has nothing to take back: told once.
                const bool notFound = line.done && line.placements.empty();
                if (notFound && !firstRun)
                    continue;
                // The account is told when it is no number, where its line is reported.
                if (firstRun && line.placements.empty())
                    line.accountNumber = accountNumberOf(line.account);
                JournalRowOutcome outcome = notFound ? JournalRowOutcome::Missing : JournalRowOutcome::Done;
                if (line.placements.empty() && !notFound) {
                    // Its sheet could not be read when the undo began: found now, and recorded before
                    // its row goes.
                    outcome = services.FindJournalRegistration(line, taken, &transaction);
                    if (outcome == JournalRowOutcome::Done) {
                        taken.insert(taken.end(), line.placements.begin(), line.placements.end());
                        if (!save() || !transaction.Flush())
                            outcome = JournalRowOutcome::Failed;
                    }
                }
                // Its rows are recognised by the places and bytes recorded before they went: another
                // station's registration with the same text is never taken for one of them. The
                // sheets are saved now, their months' totals once the record is on disk.
                if (outcome == JournalRowOutcome::Done)
                    outcome = services.RemoveJournalRegistration(line, transaction, !firstRun, &totalsLater);
                if (outcome != JournalRowOutcome::Done && firstRun)
                    ShowError((line.payment ? QStringLiteral("Reg. Split Payment -> sul conto ")
                                            : QStringLiteral("Reg. sul conto "))
                              + u'"' + line.account + QStringLiteral("\" non trovata"));
                // A row not found is nothing left to remove; a busy sheet is tried again.
                line.done = outcome != JournalRowOutcome::Failed;
                journalDone = journalDone && line.done;
            }
        }
    }

    // The reversal of the rows, its own record flushed with the undo's and every temporary file
    // above: the files saved whole go in place, then the articles are written.
    bool stockLeft = false;
    if (stockToUndo) {
        bool reversed = marked(kUndoStockReversed);
        if (!reversed) {
            // The rows are read even when the stock posting's record is there: a power cut may have
            // kept its name without its bytes, and the posting then posts them as if it had never
            // begun (nothing it protects was written before its record reached the disk).
            const bool rows = readDocument();
            if (stockRecordThere || rows) {
                // Its own record, when whole, is completed: the rows are not posted again.
                int day = run.stockDay, month = run.stockMonth, year = run.stockYear;
                if (day == 0)
                    GetDocumentStockDate(day, month, year);
                reversed = reverseStock(rows ? CurrentDocumentRows.head() : nullptr, run.stockReference, day, month,
                                        year, run.movementType, run.quantity, run.value, run.deferred, stockPath,
                                        leftOut);
            } else {
                // Gone: deleted after its stock was taken back (the last step), nothing to do.
                reversed = true;
            }
        }
        if (reversed) {
            mark(kUndoStockReversed | kUndoLedgerRewritten | kPostedStock);
        } else {
            // The rewrite is made: the rows are taken back by the next run, which finds the
            // document kept for it.
            ReportPostingError(QStringLiteral("del Magazzino"), false);
            stockLeft = true;
        }
    }
    recordOnDisk();

    if (pending(kPostedDueDates) && dueDatesDone)
        mark(kPostedDueDates);
    if (pending(kPostedJournal)) {
        // A month whose totals could not be changed keeps its mark, and the line is taken out again
        // by the next run, which sums that month again.
        journalDone = totalsLater.Apply() && journalDone;
        if (journalDone)
            mark(kPostedJournal);
        else
            save();
    }

    if (pending(kPostedStatement)) {
        ELEM* party = statementParty;
        bool done = true;
        if (!party) {
            if (firstRun && !statementMissingTold)
                ShowError(QStringLiteral("E/C non trovato"));
            // A rerun before the parties are loaded tries again later.
            done = firstRun || (archive && !archive->Elements.empty());
        } else {
            const auto count = [&] {
                return CountStatementOperationsToRemove(archive, party, run.day, run.month, run.documentYearDate,
                                                        run.year, run.statementText, run.statementReference,
                                                        run.number, run.statementBook);
            };
            // One operation of the document goes.
            done = removeCounted(
                record.statementBefore, 1, count,
                [&] {
                    return services.RemoveStatementOperation(archive, party, run.day, run.month, run.documentYearDate,
                                                             run.year, run.statementText, run.statementReference,
                                                             run.number, run.statementBook, &transaction);
                },
                statementMissingTold ? QString() : QStringLiteral("E/C non trovato"));
        }
        if (done)
            mark(kPostedStatement);
    }

    // The document stays while its stock is still to be taken back (a reversal that could not run
    // after the rewrite): the next run takes it back from it.
    if (pending(kUndoDocument) && !stockLeft) {
        if (undoDocumentStep(run, firstRun, readDocument()))
            mark(kUndoDocument);
        if (run.updatesOnly && firstRun)
            ShowInfo(QStringLiteral("Cancellazione degli aggiornamenti terminata"));
    }
    if (pending(kUndoLogged) && !stockLeft) {
        if (run.updatesOnly || !run.stockFailed)
            LogSessionEvent(kSessionLogArea, run.logText, run.invoice ? kInvoiceUndoEvent : kDdtUndoEvent);
        mark(kUndoLogged);
    }
    const bool whole = (record.intended & ~record.done) == 0;
    // Everything flushed once; then the records go, the undo's first.
    if (whole) {
        transaction.RemoveAfterFlush(path);
        transaction.RemoveAfterFlush(stockPath);
    }
    return transaction.Finish() && whole;
}

// The undo's log line: "<text><number>/<series letter>-<year> di <party><link tag>".
QString undoLogText(bool updatesOnly)
{
    const QString title = GetDocumentKindTitle();
    return (updatesOnly ? QStringLiteral("Cancellazione solo aggiornamenti ")
                        : QStringLiteral("Cancellazione aggiornamenti e "))
           + title + QStringLiteral(" N.") + QString::number(CurrentDocumentNumber) + u'/' + GetCurrentSeriesLetter()
           + u'-' + QString::number(CurrentDocumentYear) + QStringLiteral(" di ")
           + CurrentDocumentHeader.REC.DestFattNom1.trimmed() + FormatDocumentLinkTag();
}

// A new undo of the current document (read, owned), recorded before its first change.
UndoRun newUndo(bool invoice, bool updatesOnly)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    UndoRun run;
    run.kind = CurrentDocumentKind;
    run.year = CurrentDocumentYear;
    run.series = GetCurrentSeriesIndex();
    run.number = CurrentDocumentNumber;
    run.invoice = invoice;
    run.updatesOnly = updatesOnly;
    run.party = h.DestFattNom1;
    run.day = h.DGG;
    run.month = h.DMM;
    run.documentYearDate = h.DAA;
    run.total = h.TOT_FATTURA;
    run.stockReference = DocumentStockReference();
    GetDocumentStockDate(run.stockDay, run.stockMonth, run.stockYear);
    if (!updatesOnly) {
        for (const int set : {0, 1}) {
            const StoredDocumentHeader stored = ReadStoredDocumentHeader(run.number, set == 1);
            if (stored.record >= 0) {
                run.headerRecord[set] = stored.record;
                run.header[set] = qCompress(stored.bytes);
            }
        }
    }
    run.statementReference = GetDocumentNumberText();
    run.logText = undoLogText(updatesOnly);
    run.subject = QStringLiteral("La cancellazione degli aggiornamenti di ") + GetDocumentKindTitle()
                  + QStringLiteral(" N.") + QString::number(CurrentDocumentNumber) + u'/' + GetCurrentSeriesLetter()
                  + u'-' + QString::number(CurrentDocumentYear);
    return run;
}

// Where the document's stock movements are, found before the undo is recorded. A purchase invoice's
// goods move on its registration date in the year it is booked in, with the supplier's date in the
// reference; one posted before they did holds them on its own date with its number alone, and a
// registration date changed after the posting may name another year than the one they are in, or be
// the invoice's own date again while the goods keep the reference they took. The first place holding
// movements of the document is taken; none holding any, the registration's. The number alone is
// also another year's invoice of the same supplier and number: movements under it are the
// document's only on its own date.
void locateStockMovements(UndoRun& run)
{
    struct Place {
        int day, month, year;
        QString reference;
    };
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const QString numberAlone = FormatDocumentNumberWithSeries();
    std::vector<Place> places;
    const auto add = [&](const Place& p) {
        for (const Place& q : places)
            if (q.year == p.year && q.reference == p.reference)
                return;
        places.push_back(p);
    };
    add({run.stockDay, run.stockMonth, run.stockYear, run.stockReference});
    add({run.stockDay, run.stockMonth, CurrentDocumentYear, run.stockReference});
    if (run.kind == 5) {
        const QString onRegistration = RegistrationStockReference();
        add({run.stockDay, run.stockMonth, run.stockYear, onRegistration});
        add({run.stockDay, run.stockMonth, CurrentDocumentYear, onRegistration});
    }
    add({h.DGG, h.DMM, h.DAA, numberAlone});
    if (places.size() < 2)
        return;
    for (const Place& p : places) {
        const bool onItsDate = p.reference == numberAlone;
        const auto count = [&](bool quantityFile) {
            return WarehouseServices().CountDocumentStockMovements(p.year, quantityFile, run.movementType, p.reference,
                                                                   run.party, onItsDate ? h.DGG : 0,
                                                                   onItsDate ? h.DMM : 0);
        };
        if (count(false) > 0 || (run.quantityFile && count(true) > 0)) {
            run.stockDay = p.day;
            run.stockMonth = p.month;
            run.stockYear = p.year;
            run.stockReference = p.reference;
            return;
        }
    }
}

// Everything the undo takes back, found before it is recorded: the journal rows by their places and
// bytes (a line whose row is not there is done, and told), the statement operations and due dates
// by their counts.
void findWhatGoesBack(DocumentPostingRecord& record, const UndoRun& run, PostingTransaction& transaction)
{
    PostingReversalServiceSet& services = PostingReversalServices();
    if ((record.intended & kPostedStatement) != 0) {
        RecArchivio* archive = run.kind == 1 ? CustomersArchive.get() : SuppliersArchive.get();
        if (ELEM* party = archive && run.partyCode >= 0 ? FindElementByCode(archive->PE(), run.partyCode) : nullptr)
            record.statementBefore =
                CountStatementOperationsToRemove(archive, party, run.day, run.month, run.documentYearDate, run.year,
                                                 run.statementText, run.statementReference, run.number,
                                                 run.statementBook);
    }
    if ((record.intended & kPostedDueDates) != 0)
        record.dueDatesBefore = CountDocumentDueDates(run.party, run.dueReference, run.day, run.month,
                                                      run.documentYearDate, run.dueBook);
    std::vector<JournalPlacement> taken;
    for (DocumentPostingRecord::JournalLine& line : record.journal) {
        DocumentPostingRecord::JournalLine found = line;
        found.accountNumber = ParseIntegerOrZero(line.account.left(3).trimmed());
        const JournalRowOutcome outcome = services.FindJournalRegistration(found, taken, &transaction);
        line.placements = found.placements;
        taken.insert(taken.end(), line.placements.begin(), line.placements.end());
        // Nothing of it to take back: told at its turn. One whose sheet could not be read is looked
        // for again then.
        line.done = outcome == JournalRowOutcome::Missing;
        if (!line.placements.empty())
            line.accountNumber = found.accountNumber;
    }
}

// The record, with everything the undo takes back, saved first into the transaction: it reaches
// the disk with the transaction's first flush, which takes along every file the undo saves whole
// before anything it protects is written.
bool startUndo(DocumentPostingRecord& record, UndoRun& run, PostingTransaction& transaction)
{
    record.intended |= kUndoDocument | kUndoLogged;
    findWhatGoesBack(record, run, transaction);
    record.payload = encodeUndo(run);
    // A stock posting record of an earlier undo, left by a power cut after that undo's end, is not
    // this one's.
    DeleteFileIfExists(undoRecordPath(QStringLiteral("PsM")));
    return transaction.WriteRecordFirst(undoRecordPath(QStringLiteral("PsC")), EncodeDocumentPostingRecord(record));
}

// The locks of every area the undo takes back: the journal's sheets and totals, the party's
// statement and the due-date book.
void addUndoLocks(PostingLocks& locks, const DocumentPostingRecord& record, const UndoRun& run)
{
    if ((record.intended & kPostedJournal) != 0)
        locks.AddJournalLines(record.journal);
    if ((record.intended & kPostedStatement) != 0) {
        RecArchivio* archive = run.kind == 1 ? CustomersArchive.get() : SuppliersArchive.get();
        if (const ELEM* party = archive && run.partyCode >= 0 ? FindElementByCode(archive->PE(), run.partyCode) : nullptr)
            locks.Add(StatementPostingLockName(archive, party), QStringLiteral("L'Archivio Estratti Conto"));
    }
    if ((record.intended & kPostedDueDates) != 0)
        locks.Add(DocumentDueDateBookPath(false, run.dueBook), QStringLiteral("L'Archivio Scadenze"));
    // The stock files it rewrites: no lock of this kind names them, a link in place of one refuses
    // the undo all the same.
    if ((record.intended & kPostedStock) != 0)
        locks.AlsoWrites(WarehouseServices().StockPostingFiles(run.stockYear > 0 ? run.stockYear : run.year));
}

void finishUndo(DocumentPostingRecord& record, UndoRun& run)
{
    // Every lock is taken before the record is written: one another station holds is asked about
    // holding nothing, and a refusal leaves nothing to complete.
    PostingLocks locks;
    addUndoLocks(locks, record, run);
    if (!locks.Take()) {
        locks.TellGivenUp(run.subject + QStringLiteral(" non è stata eseguita"), QStringLiteral("Riprovare"));
        return;
    }
    bool started = false;
    bool whole = false;
    {
        PostingTransaction transaction;
        started = startUndo(record, run, transaction);
        if (started) {
            WaitCursor wait;
            whole = continueUndo(record, run, true, transaction);
        }
    }
    locks.Release();
    if (!started)
        ShowError(QStringLiteral("§§§ ") + run.subject + QStringLiteral(": non eseguita. Riprovare"));
    else if (!whole)
        ShowError(run.subject + QStringLiteral(" non è stata eseguita per intero: sarà completata alla prossima "
                                               "cancellazione. Riprovare"));
}

}  // namespace

QString PostingUndoRecordPath()
{
    return undoRecordPath(QStringLiteral("PsC"));
}

bool CompleteInterruptedPostingUndo()
{
    UndoRun run;
    RecordedRunCompletion completion;
    completion.what = QStringLiteral("l'annullamento della contabilizzazione");
    completion.decode = [&run](const QByteArray& payload) { return decodeUndo(payload, run); };
    completion.companions = {undoRecordPath(QStringLiteral("PsM"))};
    // A step marked may have reached the disk without its writes: the rerun sees to every one.
    completion.rerunMarked = true;
    completion.complete = [&](DocumentPostingRecord& record) {
        // The document is read in the kind, year and series of the undo.
        const DocumentContextScope context(run.kind, run.year, run.series);
        LoadCurrentDocumentParameters();
        // Every lock first, no question asked with the record on disk: one another station holds
        // leaves the undo as it is, for a later run.
        PostingLocks locks;
        addUndoLocks(locks, record, run);
        if (!locks.TryTake()) {
            // A link in place of a file it writes is no station's to let go: the window that tried
            // the completion names it, once nothing is held.
            if (!locks.linkRefusal().isEmpty())
                ShowErrorOnceUnlocked(QStringLiteral("§§§ ") + locks.linkRefusal());
            return false;
        }
        // A file the undo saved whole whose rename a power cut lost is written again from its records.
        if (!ReplayCarriedReplacements(PostingUndoRecordPath())
            || !ReplayCarriedReplacements(undoRecordPath(QStringLiteral("PsM")))) {
            locks.Release();
            return false;
        }
        bool whole = false;
        {
            WaitCursor wait;
            PostingTransaction transaction;
            whole = continueUndo(record, run, false, transaction);
        }
        locks.Release();
        return whole;
    };
    completion.report = [&](bool whole) {
        if (whole && !run.left.isEmpty())
            ShowError(run.subject + QStringLiteral(", rimasta interrotta, è stata completata negli altri archivi, ma ")
                      + run.left);
        else if (whole)
            ReportPostingCompleted(run.subject + QStringLiteral(", rimasta interrotta, è stata completata"));
        else
            ShowError(run.subject + QStringLiteral(", rimasta interrotta, non è stata completata. Riprovare"));
    };
    completion.reportWhole = [&completion] { completion.report(true); };
    return CompleteRecordedRun(PostingUndoRecordPath(), completion) != RecordedRunState::Failed;
}

void UndoDdtUpdates(bool updatesOnly)
{
    // An undo left unfinished is completed first: the record holds one.
    if (!CompleteInterruptedPostingUndo())
        return;
    const int movementType = DdtUndoMovementType(CurrentDocumentKind);
    DocumentPostingRecord record;
    UndoRun run;
    {
        WaitCursor wait;
        LoadCurrentDocumentParameters();
        readDocumentForUndo();
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        run = newUndo(false, updatesOnly);
        if (IsDocumentOwnerWithMessage() && movementType >= 0 && h.ScaricatoMag != 0) {
            record.intended |= kPostedStock;
            run.movementType = movementType;
            // The value movements are taken back as the posting wrote them.
            run.quantity = true;
            run.value = DocumentParameters.StockDdtAsInvoice;
            run.deferred = false;
            run.bothFiles = false;
            // Cleared only once the stock is taken back.
            run.flagAfter = 0;
        }
    }
    finishUndo(record, run);
}

void ReverseInvoicePostings(const InvoiceReversalChoice& choice)
{
    const int kind = CurrentDocumentKind;
    if (kind != 1 && kind != 5) {
        ShowError(QStringLiteral("Non si tratta di un documento fattura (") + QString::number(kind) + u')');
        return;
    }
    // An undo left unfinished is completed first: the record holds one.
    if (!CompleteInterruptedPostingUndo())
        return;
    DocumentPostingRecord record;
    UndoRun run;
    {
        WaitCursor wait;
        LoadCurrentDocumentParameters();
        ELEM* party = readDocumentForUndo();
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        run = newUndo(true, choice.updatesOnly);
        const int subType = h.TipoDocForn2;
        const bool immediate = subType == 3 || subType == 11;
        const bool sales = kind == 1;
        if (IsDocumentOwnerWithMessage()) {
            const bool anyArea = choice.stock || choice.statement || choice.journal || choice.dueDates;
            const bool undo =
                anyArea
                && (h.ScaricatoMag != 0
                    || AskYesNoAround(QStringLiteral("Documento:"), u'"' + h.DestFattNom1 + u'"',
                                      QStringLiteral(" non contabilizzato. Confermi l\u2019eliminazione della "
                                                     "contabilizzazione")));
            if (undo && choice.stock) {
                record.intended |= kPostedStock;
                run.movementType = InvoiceUndoMovementType(kind, subType);
                run.quantity = subType == 1 || immediate;
                run.value = !(DocumentParameters.StockOnlyImmediateInvoices && !immediate);
                run.deferred = subType == 10;
                run.bothFiles = true;
                // The quantity file holds movements only where the posting moved the quantities.
                run.quantityFile = run.quantity;
                locateStockMovements(run);
            }
            if (undo && choice.statement) {
                record.intended |= kPostedStatement;
                // Only the document's own party: the archive's cursor may stand on another one.
                run.partyCode = party ? party->CodiceInt : -1;
                run.statementText = !h.NomeDoc.isEmpty() ? QStringLiteral("Ns ") + h.NomeDoc
                                    : h.NotaCreditoOk    ? QStringLiteral("Ns Nota di Credito")
                                                         : QStringLiteral("Ns Fattura");
                run.statementBook = GetCurrentSeriesIndex();
            }
            if (undo && choice.dueDates && h.COPASC9 != kNoDueDatesPaymentCode) {
                record.intended |= kPostedDueDates;
                run.dueReference = FormatDocumentNumberWithSeries();
                run.dueBook = GetDueDateRegisterNumber(sales);
            }
            if (undo && choice.journal) {
                int day = 0, month = 0, year = 0;
                GetDocumentCompetenceDate(day, month, year);
                // The reference as the posting wrote it into the annotations.
                const QString p = FormatDocumentReference(h.NomeDoc, GetDocumentNumberText(), h.DestFattNom1);
                const auto add = [&](const InvoiceJournalLine& line, const QString& suffix, bool splitPayment) {
                    DocumentPostingRecord::JournalLine l;
                    l.day = day;
                    l.month = month;
                    l.year = year;
                    l.account = line.account;
                    l.code = line.code.left(255);
                    l.description = p + suffix;
                    l.payment = splitPayment;  // told apart in the message only
                    record.journal.push_back(l);
                };
                if (choice.lines[0].ticked)
                    add(choice.lines[0], QStringLiteral("(Imp)"), false);
                if (choice.lines[1].ticked) {
                    add(choice.lines[1], QStringLiteral("***IVA***"), false);
                    if (h.SplitPaymentOk)
                        add(choice.lines[1], QStringLiteral("***IVA***"), true);
                }
                if (choice.lines[2].ticked)
                    add(choice.lines[2], QStringLiteral("(Tot)"), false);
                if (!record.journal.empty())
                    record.intended |= kPostedJournal;
            }
            // Cleared only at the end; an invoice whose stock was not taken back keeps its stock flag.
            if (undo && h.ScaricatoMag != 0)
                run.flagAfter = 0;
        }
    }
    finishUndo(record, run);
}

}  // namespace zel
