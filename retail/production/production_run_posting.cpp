#include "retail/production/production_run_posting.h"

#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/slot_file.h"
#include "documents/document_posting_record.h"
#include "documents/document_parameters.h"
#include "retail/production/production_run.h"
#include "warehouse/inventory_computation.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>

#include <functional>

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

// One side of the run through the shared recorded posting.
bool postSide(const ProductionRunRequest& q, bool unload, DocumentPostingRecord& record,
              const std::function<bool(PostingTransaction&)>& lastWrites = {})
{
    DetailRowList rows;
    DecodeRowsPayload(q.rows, rows);
    RecordedPostingSteps steps;
    steps.stock = [&] {
        const bool savedWarning = DocumentParameters.StockCheckWarning;
        DocumentParameters.StockCheckWarning = q.warnNegativeStock;
        const bool posted = ProductionPostingServices().post(rows.head(), q.description, q.reference, unload ? 7 : 6,
                                                             q.date.day(), q.date.month(), q.date.year());
        DocumentParameters.StockCheckWarning = savedWarning;
        return posted;
    };
    steps.lastWrites = lastWrites;
    return (RunRecordedPosting(ProductionRunRecordPath(unload, false), ProductionRunRecordPath(unload, true), record,
                               kPostedStock, steps)
            & kPostedStock)
           != 0;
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

// The run from wherever its record says it stands.
ProductionRunOutcome continueRun(const ProductionRunRequest& q, DocumentPostingRecord& record)
{
    ProductionRunOutcome outcome;
    const QString loadPath = ProductionRunRecordPath(false, false);
    const QString unloadPath = ProductionRunRecordPath(true, false);
    outcome.loaded = postSide(q, false, record);
    if (!outcome.loaded) {
        // Nothing of the load is in the ledger unless its stock record shows a write under way.
        if (!FileExists(ProductionRunRecordPath(false, true)))
            DeleteFileIfExists(loadPath);
        return outcome;
    }
    // The mark of the unload reaches the disk with the unload's writes: a power cut may keep it and
    // take back a write, which the unload's stock record, still there, then completes.
    outcome.unloaded = (record.done & kRunUnloaded) != 0 && !OwnFileExists(ProductionRunRecordPath(true, true));
    if (outcome.unloaded) {
        // Left by a kill between the mark and its removal.
        DeleteFileIfExists(unloadPath);
    } else {
        DocumentPostingRecord unloadRecord = ReadDocumentPostingRecord(unloadPath);
        if (unloadRecord.empty()) {
            unloadRecord.intended = kPostedStock;
            // Kill-safe: the unload's first flush takes it to the disk, before anything it protects.
            WriteDocumentPostingRecord(unloadPath, unloadRecord, Durability::KillSafe);
        }
        // The run's mark of the unload is written in place within the unload's transaction, whose
        // last flush it causes; the unload's record goes only after that flush.
        bool marked = false;
        const auto markUnloaded = [&](PostingTransaction& transaction) {
            if ((unloadRecord.done & kPostedStock) == 0)
                return false;
            record.done |= kRunUnloaded;
            marked = SaveDocumentPostingRecordState(loadPath, record, transaction);
            if (marked) {
                transaction.Wrote(loadPath);
                transaction.RemoveAfterFlush(unloadPath);
            }
            return false;
        };
        outcome.unloaded = postSide(q, true, unloadRecord, markUnloaded);
        if (outcome.unloaded && !marked) {
            record.done |= kRunUnloaded;
            WriteDocumentPostingRecord(loadPath, record);
            DeleteFileIfExists(unloadPath);
        }
    }
    // A mark of the run's record on disk: written in place and flushed, one wait.
    const auto mark = [&](int step) {
        record.done |= step;
        PostingTransaction transaction;
        if (SaveDocumentPostingRecordState(loadPath, record, transaction))
            transaction.Wrote(loadPath);
        transaction.Finish();
    };
    // The log tells of the loads even when the components could not be unloaded yet.
    if ((record.done & kRunLogged) == 0) {
        const bool begun = (record.done & kRunLogBegun) != 0;
        if (!begun)
            mark(kRunLogBegun);
        {
            // The line reaches the disk before the record says it is there.
            PostingTransaction transaction;
            logRun(q, begun);
            transaction.Finish();
        }
        mark(kRunLogged);
    }
    return outcome;
}

}  // namespace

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

InterruptedProductionRun CompleteInterruptedProductionRun(bool dropWhole)
{
    InterruptedProductionRun run;
    const QString loadPath = ProductionRunRecordPath(false, false);
    DocumentPostingRecord record;
    if (!ReadPostingUnderWay(loadPath, record,
                             [&run](const QByteArray& payload) { return decodeRequest(payload, run.request); })) {
        // An unload's record without its run's record belongs to a run that was whole, or never began.
        DeleteFileIfExists(ProductionRunRecordPath(true, false));
        return run;
    }
    run.found = true;
    if ((record.intended & ~record.done) == 0) {
        run.outcome = {true, true};
        if (dropWhole) {
            DeleteFileIfExists(loadPath);
            DeleteFileIfExists(ProductionRunRecordPath(true, false));
        }
        return run;
    }
    run.completed = true;
    run.outcome = continueRun(run.request, record);
    if (!run.outcome.loaded)
        run.found = FileExists(loadPath);
    return run;
}

}  // namespace zel
