#include "retail/production/production_run_posting.h"

#include "accounting/record_set_aside.h"
#include "core/busy_questions.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/slot_file.h"
#include "core/warehouse_hooks.h"
#include "documents/document_posting_record.h"
#include "documents/document_parameters.h"
#include "retail/production/production_run.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/stock_posting_record.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>

#include <functional>
#include <limits>

namespace zel {

namespace {

constexpr quint32 kPayloadVersion = 1;
// Areas of the load's record beyond its stock: the components out, the log written.
constexpr int kRunUnloaded = 0x100;
constexpr int kRunLogged = 0x200;
constexpr int kRunLogBegun = 0x400;
constexpr int kRunWhole = kPostedStock | kRunUnloaded | kRunLogged | kRunLogBegun;
constexpr int kRunLogCode = kEventProductionRunPosting;
constexpr char16_t kRunHistoryFile[] = u"LancProd.log";

QByteArray encodeRequest(const ProductionRunRequest& q)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kPayloadVersion << qint32(q.number) << q.reference << q.description << q.date << q.rows << q.logLine
        << q.warnNegativeStock;
    return bytes;
}

bool decodeRequest(const QByteArray& bytes, ProductionRunRequest& q)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    qint32 number = 0;
    in >> version >> number >> q.reference >> q.description >> q.date >> q.rows >> q.logLine >> q.warnNegativeStock;
    q.number = number;
    return in.status() == QDataStream::Ok && version == kPayloadVersion;
}

// One stock posting of the run: the load of the products, or the unload of their components, as
// `terms` place it (its record and plan).
bool postStock(const ProductionRunRequest& q, const DetailRowList& rows, bool unload,
               const StockPostingRequest& terms)
{
    const bool savedWarning = DocumentParameters.StockCheckWarning;
    DocumentParameters.StockCheckWarning = q.warnNegativeStock;
    StockPostingRequest request = terms;
    // A busy name gives the posting up at once while the locks this one holds are held.
    request.busyQuestionsWithheld = BusyQuestionsAreWithheld();
    request.rows = rows.head();
    request.partyName = q.description;
    request.documentReference = q.reference;
    request.movementType = unload ? 7 : 6;
    request.day = q.date.day();
    request.month = q.date.month();
    request.year = q.date.year();
    request.quantity = true;
    request.value = true;
    const bool posted = ProductionPostingServices().post(request);
    DocumentParameters.StockCheckWarning = savedWarning;
    return posted;
}

// The history window of the runs reads "LancProd.log", which the session log leaves alone. Its
// line goes first: a run whose logging a kill cut short finds it there and logs nothing again.
void logRun(const ProductionRunRequest& q, bool begunBefore)
{
    if (begunBefore) {
        QFile history(BuildFilePath(ArchiveRootFolder, QString::fromUtf16(kRunHistoryFile)));
        if (history.open(QIODevice::ReadOnly) && QString::fromLatin1(history.readAll()).contains(q.logLine))
            return;
    }
    AppendWarehouseHistoryLine(QString::fromUtf16(kRunHistoryFile), q.logLine);
    LogSessionEventNamed(kLogAreaStockLedger, QString::fromUtf16(kRunHistoryFile), q.logLine, kRunLogCode);
}

QByteArray nextNumberBytes(int next)
{
    return QByteArray::number(next).rightJustified(10, '0') + "\r\n";
}

// The next run number kept on disk before the record that holds the run's number goes: within the
// run's transaction (flushed with it), or saved durable on its own. Never lowered.
void keepNextRunNumber(int next, PostingTransaction* transaction)
{
    if (ReadNextProductionRunNumber() >= next)
        return;
    // Saved as a record's later state: flushed with the run's last flush, which its record's removal
    // follows, and never the cause of a flush of its own.
    if (transaction)
        transaction->UpdateRecord(ProductionRunNumberPath(), nextNumberBytes(next));
    else
        ReplaceFileContents(ProductionRunNumberPath(), nextNumberBytes(next), Durability::Durable);
}

// Whole once every step is marked and its stock records are gone: they go after the run's last flush.
bool runWhole(const DocumentPostingRecord& record)
{
    return (record.intended & ~record.done) == 0 && !OwnFileExists(ProductionRunRecordPath(false, true))
           && !OwnFileExists(ProductionRunRecordPath(true, true));
}

void dropRunRecords()
{
    DeleteFileIfExists(ProductionRunRecordPath(false, false));
    DeleteFileIfExists(ProductionRunRecordPath(true, false));
}

// The run from wherever its record says it stands. A first run is one posting: the load and the
// unload planned and recorded with the run's record (which says the log line may be written from then
// on), one flush, then both written, the log line and the marks, and one flush. What a kill or a
// refusal left undone is completed step by step.
ProductionRunOutcome continueRun(const ProductionRunRequest& q, DocumentPostingRecord& record)
{
    ProductionRunOutcome outcome;
    const QString loadPath = ProductionRunRecordPath(false, false);
    const QString unloadPath = ProductionRunRecordPath(true, false);
    const QString unloadStockPath = ProductionRunRecordPath(true, true);
    DetailRowList rows;
    DecodeRowsPayload(q.rows, rows);
    // A mark of the run's record on disk: written in place and flushed, one wait.
    const auto mark = [&](int step) {
        record.done |= step;
        PostingTransaction transaction;
        if (SaveDocumentPostingRecordState(loadPath, record, transaction))
            transaction.Wrote(loadPath);
        transaction.Finish();
    };
    // The marks saved with what they mark are trusted once the run's last flush is done, which the
    // removal of its stock records follows: before, the log line is looked for again.
    if (OwnFileExists(ProductionRunRecordPath(false, true)) || OwnFileExists(unloadStockPath))
        record.done &= ~kRunLogged;
    // The log line of a run whose log began before (a kill) is looked for before it is written.
    const bool logBegun = (record.done & kRunLogBegun) != 0;
    bool unloaded = false;
    bool unloadTried = false;
    RecordedPostingSteps steps;
    steps.stock = [&](const StockPostingRequest& terms) {
        // The load, then the unload: each completes its stock record when a kill left one, else is
        // planned. An unload marked done whose record is gone was whole. The loads are posted even
        // when the unload cannot be.
        if ((record.done & kPostedStock) == 0)
            DropUnflushedPlanRecord(ProductionRunRecordPath(false, true), unloadStockPath);
        if (!postStock(q, rows, false, terms))
            return false;
        if ((record.done & kRunUnloaded) != 0 && !OwnFileExists(unloadStockPath))
            unloaded = true;
        else {
            StockPostingRequest unloadTerms = terms;
            unloadTerms.recordPath = unloadStockPath;
            unloaded = postStock(q, rows, true, unloadTerms);
            unloadTried = true;
        }
        return true;
    };
    // The log may be written from the run's first flush on.
    record.done |= kRunLogBegun;
    steps.lastWrites = [&](PostingTransaction& transaction) {
        if ((record.done & kPostedStock) == 0)
            return false;
        if (unloaded) {
            record.done |= kRunUnloaded;
            transaction.RemoveAfterFlush(unloadStockPath);
        }
        // The log tells of the loads even when the components could not be unloaded yet.
        if ((record.done & kRunLogged) == 0) {
            logRun(q, logBegun);
            record.done |= kRunLogged;
        }
        // The loads are in under the run's number: the next one reaches the disk with them.
        keepNextRunNumber(q.number + 1, &transaction);
        return true;
    };
    outcome.loaded = (RunRecordedPosting(loadPath, ProductionRunRecordPath(false, true), record, kPostedStock, steps)
                      & kPostedStock)
                     != 0;
    if (!outcome.loaded) {
        // Nothing of the load is in the ledger unless its stock record shows a write under way.
        if (!FileExists(ProductionRunRecordPath(false, true)))
            DeleteFileIfExists(loadPath);
        return outcome;
    }
    // A run whose stock an earlier run posted, its unload not marked (it could not be posted then), or
    // its unload's stock record left by a kill before its removal: the unload on its own.
    if (((record.done & kRunUnloaded) == 0 && !unloadTried) || OwnFileExists(unloadStockPath)) {
        bool posted = false;
        {
            PostingTransaction transaction;
            StockPostingRequest unloadTerms;
            unloadTerms.recordPath = unloadStockPath;
            posted = postStock(q, rows, true, unloadTerms);
            transaction.Finish();
        }
        // The mark first: a kill before the stock record goes leaves the mark and the record, which
        // the next completion finds whole and writes nothing from; the other way round it would
        // leave neither, and the components would be unloaded again.
        if (posted) {
            mark(kRunUnloaded);
            DeleteFileIfExists(unloadStockPath);
        }
    }
    // The unload's own record of an earlier version of the run is of no more use.
    DeleteFileIfExists(unloadPath);
    if ((record.done & kRunLogged) == 0) {
        if ((record.done & kRunLogBegun) == 0)
            mark(kRunLogBegun);
        {
            // The line reaches the disk before the record says it is there.
            PostingTransaction transaction;
            logRun(q, true);
            transaction.Finish();
        }
        mark(kRunLogged);
    }
    outcome.unloaded = (record.done & kRunUnloaded) != 0;
    // A whole run's record goes at once, its number kept first in a file of its own: a record left
    // behind would be a run to post again at the next opening should anything damage it.
    keepNextRunNumber(q.number + 1, nullptr);
    if (outcome.unloaded && runWhole(record))
        dropRunRecords();
    return outcome;
}

}  // namespace

QString ProductionRunNumberPath()
{
    return StationPostingRecordPath(QStringLiteral("LancProd"), QStringLiteral("Num"));
}

int ReadNextProductionRunNumber()
{
    QFile file(OwnFilePath(ProductionRunNumberPath()));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.read(13);
    // Ten digits and CR LF, nothing else: anything other (a power cut's empty file) is not trusted.
    if (bytes.size() != 12 || !bytes.endsWith("\r\n"))
        return 0;
    for (int i = 0; i < 10; ++i)
        if (bytes[i] < '0' || bytes[i] > '9')
            return 0;
    bool ok = false;
    const qint64 next = bytes.left(10).toLongLong(&ok);
    return ok && next <= std::numeric_limits<int>::max() ? int(next) : 0;
}

QString ProductionRunRecordPath(bool unload, bool stock)
{
    return StationPostingRecordPath(QStringLiteral("LancProd"), (unload ? QStringLiteral("Ps") : QStringLiteral("Pc"))
                                                                       + (stock ? u'M' : u'C'));
}

ProductionRunOutcome RunProductionRunPosting(const ProductionRunRequest& request)
{
    DocumentPostingRecord record;
    record.intended = kRunWhole;
    record.payload = encodeRequest(request);
    // Kill-safe: the load's first flush takes it to the disk, before anything it protects.
    if (!WriteDocumentPostingRecord(ProductionRunRecordPath(false, false), record, Durability::KillSafe))
        return {};
    return continueRun(request, record);
}

InterruptedProductionRun CompleteInterruptedProductionRun()
{
    InterruptedProductionRun run;
    const QString loadPath = ProductionRunRecordPath(false, false);
    DocumentPostingRecord record;
    const PostingUnderWay underWay = ReadPostingUnderWay(
        loadPath, record, [&run](const QByteArray& payload) { return decodeRequest(payload, run.request); });
    if (underWay.isBlocked()) {
        // It stays with what is beside it; the next run would write over it.
        ReportPostingBlockedByRecord(QStringLiteral("la produzione"), underWay);
        run.blocked = true;
        return run;
    }
    if (!underWay.toComplete()) {
        // An unload's record without its run's record belongs to a run that was whole, or never began.
        DeleteFileIfExists(ProductionRunRecordPath(true, false));
        return run;
    }
    run.found = true;
    // A whole run whose record a kill kept (its removal follows the run's last flush): the number
    // kept, the record goes.
    if (runWhole(record)) {
        run.outcome = {true, true};
        keepNextRunNumber(run.request.number + 1, nullptr);
        dropRunRecords();
        return run;
    }
    run.completed = true;
    run.outcome = continueRun(run.request, record);
    if (!run.outcome.loaded)
        run.found = FileExists(loadPath);
    return run;
}

}  // namespace zel
