#include "warehouse/warehouse_movement.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/busy_questions.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/held_slots.h"
#include "core/io_checks.h"
#include "core/warehouse_hooks.h"
#include "core/message_dialogs.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_posting.h"
#include "warehouse/stock_posting_record.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

#include <functional>

namespace zel {

namespace {

struct WarehouseMovementState {
    QString WarehouseMovementList;
};

WarehouseMovementState movementState;

StateResetRegistration resetMovement([] { movementState = WarehouseMovementState(); });

bool validWarehouse(int n, int count)
{
    return n >= 1 && n <= count;
}

// "2/CM-15" in multi-user mode, "CM-15" otherwise.
QString stationReference(const QString& prefix, int number)
{
    const QString reference = prefix + QString::number(number);
    return MultiUserMode ? QString::number(StationNumber) + u'/' + reference : reference;
}

// Switches the production module off while a move is posted, so that no bill of materials is
// exploded, and brings it back on every path.
class ProductionModuleOffScope {
public:
    ProductionModuleOffScope() : saved_(ProductionModuleOn) { ProductionModuleOn = false; }
    ~ProductionModuleOffScope() { ProductionModuleOn = saved_; }
    ProductionModuleOffScope(const ProductionModuleOffScope&) = delete;
    ProductionModuleOffScope& operator=(const ProductionModuleOffScope&) = delete;

private:
    bool saved_;
};

// What a move needs, also after a kill: both sides' rows with their warehouses.
struct TransferRequest {
    QString description;
    QString loadReference, unloadReference;
    qint32 day = 0, month = 0, year = 0;
    QByteArray loadRows, unloadRows;  // detail file records
};

constexpr quint32 kTransferPayloadVersion = 1;
// The area of the load's record beyond its stock: the unload from the source done.
constexpr int kTransferUnloaded = 0x100;

QByteArray encodeTransfer(const TransferRequest& q)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kTransferPayloadVersion << q.description << q.loadReference << q.unloadReference << q.day << q.month
        << q.year << q.loadRows << q.unloadRows;
    return bytes;
}

bool decodeTransfer(const QByteArray& bytes, TransferRequest& q)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    in >> version >> q.description >> q.loadReference >> q.unloadReference >> q.day >> q.month >> q.year >> q.loadRows
        >> q.unloadRows;
    return in.status() == QDataStream::Ok && version == kTransferPayloadVersion;
}

// One stock posting of the move: the load into the destinations, or the unload from the sources, as
// `terms` place it (its record and plan).
bool postTransferStock(const TransferRequest& q, bool unload, const StockPostingRequest& terms)
{
    DetailRowList rows;
    DecodeRowsPayload(unload ? q.unloadRows : q.loadRows, rows);
    StockPostingRequest request = terms;
    // A busy name gives the posting up at once while the locks this one holds are held.
    request.busyQuestionsWithheld = BusyQuestionsAreWithheld();
    request.rows = rows.head();
    request.partyName = q.description;
    request.documentReference = unload ? q.unloadReference : q.loadReference;
    request.movementType = unload ? int(kMovementProductionUnload) : int(kMovementProductionLoad);
    request.day = q.day;
    request.month = q.month;
    request.year = q.year;
    request.quantity = true;
    request.value = true;
    return PostDocumentRowsToStock(request);
}

// The move from wherever its record stands; true when both sides are in (the records go then). Both
// sides are one posting: planned and recorded together (the load's stock record, the unload's and the
// move's own), one flush, then the load written before the unload (no unload from the sources while
// the goods are not loaded into the destinations), and one flush before the records go.
bool continueTransfer(const TransferRequest& q, DocumentPostingRecord& record)
{
    ProductionModuleOffScope productionOff;
    const QString loadPath = WarehouseTransferRecordPath(false, false);
    const QString unloadStockPath = WarehouseTransferRecordPath(true, true);
    RecordedPostingSteps steps;
    steps.stock = [&](const StockPostingRequest& terms) {
        // The load, then the unload: each completes its stock record when a kill left one, else is
        // planned. An unload marked done whose record is gone was whole.
        if ((record.done & kPostedStock) == 0)
            DropUnflushedPlanRecord(WarehouseTransferRecordPath(false, true), unloadStockPath);
        if (!postTransferStock(q, false, terms))
            return false;
        if ((record.done & kTransferUnloaded) != 0 && !OwnFileExists(unloadStockPath))
            return true;
        StockPostingRequest unloadTerms = terms;
        unloadTerms.recordPath = unloadStockPath;
        return postTransferStock(q, true, unloadTerms);
    };
    // The move's mark of the unload and its records' removal, after the last flush.
    steps.lastWrites = [&](PostingTransaction& transaction) {
        if ((record.done & kPostedStock) == 0)
            return false;
        record.done |= kTransferUnloaded;
        transaction.RemoveAfterFlush(unloadStockPath);
        transaction.RemoveAfterFlush(loadPath);
        return true;
    };
    const bool posted =
        (RunRecordedPosting(loadPath, WarehouseTransferRecordPath(false, true), record, kPostedStock, steps)
         & kPostedStock)
        != 0;
    if (!posted) {
        // Nothing of the move is in the ledger unless a stock record shows a write under way.
        if (!FileExists(WarehouseTransferRecordPath(false, true)) && !FileExists(unloadStockPath))
            DeleteFileIfExists(loadPath);
        return false;
    }
    // A stock posting marked done by an earlier run, whose record a kill left before its removal: the
    // run only marked it, and the unload's record is completed here.
    if (OwnFileExists(unloadStockPath)) {
        StockPostingRequest unloadTerms;
        unloadTerms.recordPath = unloadStockPath;
        if (!postTransferStock(q, true, unloadTerms))
            return false;
        DeleteFileIfExists(unloadStockPath);
    }
    DeleteFileIfExists(WarehouseTransferRecordPath(true, false));
    DeleteFileIfExists(loadPath);
    return true;
}

void reportTransferFailure(const QString& description)
{
    const QString u = QStringLiteral("del Magazzino") + QStringLiteral(" [") + description + u']';
    // Told once the locks a caller holds are let go.
    ShowErrorOnceUnlocked(QStringLiteral("§§§ Nell'aggiornamento ") + u
                          + QStringLiteral(" Esegui successivamente l'aggiornamento"));
    LogSessionEvent(kLogAreaSales, QStringLiteral("§§§ Errore nell'aggiornamento ") + u, kEventWarehouseTransfer);
}

}  // namespace

QString WarehouseTransferRecordPath(bool unload, bool stock)
{
    return StationPostingRecordPath(QStringLiteral("SpoMag"), (unload ? QStringLiteral("Ps") : QStringLiteral("Pc"))
                                                                       + (stock ? u'M' : u'C'));
}

bool CompleteInterruptedWarehouseTransfer()
{
    TransferRequest q;
    RecordedRunCompletion completion;
    completion.what = QStringLiteral("lo spostamento merce");
    completion.decode = [&q](const QByteArray& payload) { return decodeTransfer(payload, q); };
    // An unload's records without their move's record belong to a move that was whole.
    completion.companions = {WarehouseTransferRecordPath(true, false), WarehouseTransferRecordPath(true, true)};
    // The articles and the year's ledger are taken first: a busy one is asked about holding nothing
    // but the record, which stays for the next opening when the user gives up.
    completion.complete = [&q](DocumentPostingRecord& record) {
        HeldMultiUserSlots held;
        if (!TakeStockPostingSlots(held, {int(q.year)}))
            return false;
        return continueTransfer(q, record);
    };
    completion.report = [&q](bool whole) {
        if (!whole)
            reportTransferFailure(q.description);
        else
            ReportPostingCompleted(QStringLiteral("Lo spostamento merce \"") + q.description + QStringLiteral("\" (")
                                   + q.loadReference + QStringLiteral("), rimasto interrotto, è stato completato"));
    };
    completion.reportWhole = [&completion] { completion.report(true); };
    return CompleteRecordedRun(WarehouseTransferRecordPath(false, false), completion) != RecordedRunState::Failed;
}

QString& WarehouseMovementList = movementState.WarehouseMovementList;

int WarehouseCount()
{
    return ArticlesArchive ? ArticlesArchive->DAT.NumMagazzini : 0;
}

int FirstWarehouseFieldNumber()
{
    if (!ArticlesArchive)
        return 0;
    const int quantityField = GetPredefinedFieldNumber(ArticlesArchive.get(), FieldRole::ArticleCurrentQuantity);
    return quantityField >= 1 ? quantityField + 1 : 0;
}

bool HasWarehouseFields()
{
    const int first = FirstWarehouseFieldNumber();
    return first >= 2 && first <= ArticlesArchive->Arita;  // FirstWarehouseFieldNumber is 0 without the archive
}

QString FormatWarehouseName(int n)
{
    const int count = WarehouseCount();
    if (!validWarehouse(n, count))
        return {};
    const int field = FirstWarehouseFieldNumber() + n - 1;
    QString name = field >= 1 && field <= ArticlesArchive->Arita ? GetArchiveFieldName(ArticlesArchive.get(), field)
                                                                    : QString();
    for (const char* word : {"MAGAZZINO", "Magazzino", "magazzino"})
        name.replace(QLatin1String(word), QStringLiteral("Mag."));
    return QString::number(n) + u'-' + ShortenWithEllipsis(name, 72 / count);
}

int ReadWarehouseChooserText(const QString& text)
{
    QString t = text;
    t.replace(u'-', u' ');
    const QString word = t.trimmed().section(u' ', 0, 0);
    bool ok = false;
    const int n = word.toInt(&ok);
    return ok ? n : 0;
}

void CollectRowWarehouseNumbers()
{
    QStringList list;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        list << QString::number(row->REC.CodProd3);
    WarehouseMovementList = list.join(u'|');
}

int WarehouseListEntry(int row)
{
    const QStringList list = WarehouseMovementList.split(u'|');
    if (row < 0 || row >= list.size())
        return 0;
    return list.at(row).trimmed().toInt();
}

bool IsWarehouseChoiceWrong(int mode, int count, double quantity, const std::vector<double>& stocks, int source,
                            int destination)
{
    if (quantity == 0)
        return false;
    if (!validWarehouse(source, count))
        return true;
    if (mode == kWarehouseLoadChoice)
        return false;
    const double held = size_t(source) <= stocks.size() ? stocks[size_t(source) - 1] : 0;
    if (held < quantity)
        return true;
    if (mode == kWarehouseMove)
        return !validWarehouse(destination, count) || destination == source;
    return false;
}

bool PostWarehouseTransfer(int number, int day, int month, const QString& description, int year,
                           const std::vector<WarehouseTransferChoice>& choices)
{
    const QString t = description.isEmpty() ? QStringLiteral("Spostamento merce fra magazzini") : description;
    const int count = WarehouseCount();
    const auto choiceOf = [&](size_t i) { return i < choices.size() ? choices[i] : WarehouseTransferChoice(); };

    // A move a kill cut short is completed first: the record holds one move.
    if (!CompleteInterruptedWarehouseTransfer())
        return false;
    bool failed = false;
    {
        size_t i = 0;
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc, ++i) {
            const WarehouseTransferChoice c = choiceOf(i);
            Rec_DettFatt2v& r = row->REC;
            r.PRZ = SalesPricesIncludeVat ? r.CstUlt * (1 + GetVatCodeRatePart(r.IVA3) / 100) : r.CstUlt;
            r.SC1 = 0;
            r.SC2 = 0;
            r.SC_3 = 0;
            r.CodProd0 = 0;
            r.CodProd1 = 0;
            r.CodProd2 = 0;
            const bool movable = validWarehouse(c.source, count) && validWarehouse(c.destination, count)
                                 && c.source != c.destination;
            if (!movable) {
                r.QTA1 = 0;
                r.CODART.clear();
                r.DSCR.clear();
            }
        }

        // Both sides are recorded before the first is written.
        TransferRequest q;
        q.description = t;
        q.loadReference = stationReference(QStringLiteral("CM-"), number);
        q.unloadReference = stationReference(QStringLiteral("SM-"), number);
        q.day = day;
        q.month = month;
        q.year = year;
        i = 0;
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc, ++i)
            row->REC.CodProd3 = std::max(0, choiceOf(i).destination);
        q.loadRows = EncodeRowsPayload(CurrentDocumentRows);
        i = 0;
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc, ++i)
            row->REC.CodProd3 = std::max(0, choiceOf(i).source);
        q.unloadRows = EncodeRowsPayload(CurrentDocumentRows);
        DocumentPostingRecord record;
        record.intended = kPostedStock | kTransferUnloaded;
        record.payload = encodeTransfer(q);
        // Kill-safe: the load's first flush takes it to the disk, before anything it protects.
        failed = !WriteDocumentPostingRecord(WarehouseTransferRecordPath(false, false), record, Durability::KillSafe)
                 || !continueTransfer(q, record);
    }
    if (failed)
        reportTransferFailure(t);
    ShowInfo(QStringLiteral("Spostamento merce effettuata"));
    return !failed;
}

}  // namespace zel
