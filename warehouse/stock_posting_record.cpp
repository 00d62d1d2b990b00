#include "warehouse/stock_posting_record.h"

#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/posting_transaction.h"
#include "core/record_frames.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/warehouse_services.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

namespace zel {

namespace {

constexpr quint32 kRecordMagic = 0x5A505354;  // "ZPST"
// 1 and 2 (no frame, no internal codes nor stored records) are still read.
constexpr quint16 kRecordVersion = 3;
constexpr int kOpenAttempts = 6;

QByteArray encodeBlock(const std::vector<REC_PNOT2v>& movements, qint32 start)
{
    QByteArray block;
    block.reserve(qsizetype(movements.size()) * kStockMovementRecordSize);
    for (std::size_t i = 0; i < movements.size(); ++i) {
        REC_PNOT2v m = movements[i];
        m.NumPN = start + qint32(i);
        block += StockMovementToDiskRecord(m);
    }
    return block;
}

// The year's file opened for writing, created with its header record when missing (as a single
// append would); the slot is held by the caller.
bool openForWriting(SharedFile& file, int year, bool quantityFile)
{
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    int code = 0;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const bool opened = file.OpenReadWrite(path);
        code = TakeIOResult();
        if (opened) {
            RestoreStockLedgerHeader(file.file());
            return true;
        }
        // Only a file held by another station is worth another try.
        if (code == kIoFileNotFound || code == kIoPathNotFound)
            break;
    }
    if (!ConfirmCreateMissingFile(code, path, QStringLiteral("Prima Nota Magazzino"), true))
        return false;
    const bool created = file.CreateNew(path);
    TakeIOResult();
    if (!created)
        return false;
    file.file().Write(ClearStockMovementDiskRecord());
    return true;
}

qint64 wholeRecords(BinaryFile& file)
{
    return file.Size() / kStockMovementRecordSize;
}

// Whether every byte of the stored movement is the byte of ours or a zero a cut left in its place.
bool cutShortFormOf(const QByteArray& stored, QByteArrayView ours)
{
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (stored[i] != ours[i] && stored[i] != '\0')
            return false;
    return true;
}

// Writes the block at its place; completing, only what is not there already, and what another
// station wrote over in the meantime goes to the end with the numbers it takes there.
void placeBlock(BinaryFile& file, qint32 start, const QByteArray& block)
{
    const qint64 n = block.size() / kStockMovementRecordSize;
    if (n == 0)
        return;
    qint64 count = wholeRecords(file);
    if (file.Size() != count * kStockMovementRecordSize) {
        // A movement cut short by a kill: a later append would have written over it.
        file.Seek(count * kStockMovementRecordSize);
        file.Truncate();
    }
    qint64 k = 0;
    QByteArray stored(kStockMovementRecordSize, '\0');
    while (k < n && start + k < count) {
        file.Seek((start + k) * kStockMovementRecordSize);
        file.Read(stored.data(), kStockMovementRecordSize);
        const QByteArrayView ours = QByteArrayView(block).sliced(k * kStockMovementRecordSize, kStockMovementRecordSize);
        if (QByteArrayView(stored) != ours) {
            // Our own movement cut short by a power cut (sectors of it kept as zeros) is written again
            // at its place; another station's is not ours to write over.
            if (!cutShortFormOf(stored, ours))
                break;
            file.Seek((start + k) * kStockMovementRecordSize);
            file.Write(ours.data(), ours.size());
        }
        ++k;
    }
    if (k == n)
        return;
    file.Seek(count * kStockMovementRecordSize);
    if (start + k == count) {
        file.Write(block.constData() + k * kStockMovementRecordSize, (n - k) * kStockMovementRecordSize);
        return;
    }
    QByteArray rest;
    for (qint64 i = k; i < n; ++i) {
        REC_PNOT2v m = StockMovementFromDiskRecord(block.mid(i * kStockMovementRecordSize, kStockMovementRecordSize));
        m.NumPN = std::int32_t(count + i - k);
        rest += StockMovementToDiskRecord(m);
    }
    file.Write(rest);
}

}  // namespace

QByteArray EncodeStockPostingRecord(const StockPostingRecord& record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kRecordMagic << kRecordVersion << qint32(record.year) << record.reference << record.ledgerStart
        << record.quantitiesStart << record.ledger << record.quantities << quint32(record.articles.size());
    for (const StockPostingRecord::Article& a : record.articles)
        out << a.record << a.number << a.before << a.after << a.final << a.stored;
    out << kRecordMagic;
    return FramedRecordState(bytes);
}

namespace {

bool wholeBlock(const QByteArray& block, qint32 start)
{
    return block.size() % kStockMovementRecordSize == 0 && (block.isEmpty() || start >= 1);
}

// A record of the previous release: no frame and no check, read as it always was.
bool decodeUnframed(const QByteArray& bytes, StockPostingRecord& record)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 year = 0;
    quint32 count = 0;
    StockPostingRecord r;
    in >> magic >> version >> year >> r.ledgerStart >> r.quantitiesStart >> r.ledger >> r.quantities >> count;
    if (in.status() != QDataStream::Ok || magic != kRecordMagic || version < 1 || version > 2
        || count > quint32(bytes.size()))
        return false;
    r.year = year;
    r.articles.resize(count);
    for (StockPostingRecord::Article& a : r.articles) {
        in >> a.record >> a.before >> a.after;
        if (version >= 2)
            in >> a.final;
        a.stored = a.before;
    }
    r.unchecked = true;
    quint32 end = 0;
    in >> end;
    if (in.status() != QDataStream::Ok || end != kRecordMagic || !in.atEnd())
        return false;
    record = std::move(r);
    return true;
}

bool decodeFramed(const QByteArray& bytes, StockPostingRecord& record)
{
    // Its states are written in place, each later one appended: the last whole state is the
    // record's, a later one a power cut tore leaves it, and anything else after it is damage.
    const RecordFrames frames = ReadRecordFrames(bytes);
    if (frames.whole.empty() || frames.tail == RecordFrames::Tail::Damaged)
        return false;
    const QByteArray state = frames.lastState(bytes);
    QDataStream in(state);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 year = 0;
    quint32 count = 0;
    StockPostingRecord r;
    in >> magic >> version >> year >> r.reference >> r.ledgerStart >> r.quantitiesStart >> r.ledger >> r.quantities
        >> count;
    if (in.status() != QDataStream::Ok || magic != kRecordMagic || version != kRecordVersion
        || count > quint32(state.size()))
        return false;
    r.year = year;
    r.articles.resize(count);
    for (StockPostingRecord::Article& a : r.articles)
        in >> a.record >> a.number >> a.before >> a.after >> a.final >> a.stored;
    quint32 end = 0;
    in >> end;
    if (in.status() != QDataStream::Ok || end != kRecordMagic || !in.atEnd())
        return false;
    record = std::move(r);
    return true;
}

}  // namespace

bool DecodeStockPostingRecord(const QByteArray& bytes, StockPostingRecord& record)
{
    StockPostingRecord r;
    if (!(IsFramedRecord(bytes) ? decodeFramed(bytes, r) : decodeUnframed(bytes, r)))
        return false;
    if (r.year < kFirstStockRecordYear || r.year > kLastStockRecordYear || !wholeBlock(r.ledger, r.ledgerStart)
        || !wholeBlock(r.quantities, r.quantitiesStart))
        return false;
    for (const StockPostingRecord::Article& a : r.articles)
        if (a.record < 0)
            return false;
    record = std::move(r);
    return true;
}

StockRecordState ReadStockPostingRecord(const QString& path, StockPostingRecord& record)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? StockRecordState::Unreadable : StockRecordState::Missing;
    return DecodeStockPostingRecord(file.readAll(), record) ? StockRecordState::Whole : StockRecordState::Damaged;
}

bool WriteStockPostingMovements(StockPostingRecord& record, const std::vector<REC_PNOT2v>& ledger,
                                const std::vector<REC_PNOT2v>& quantities, const QString& path, bool fresh,
                                PostingTransaction& transaction)
{
    const int slot = StockLedgerSlot(record.year);
    if (LockMultiUserSlot(slot, false) != 0)
        return false;
    struct Release {
        int slot;
        ~Release() { UnlockMultiUserSlot(slot, false, false); }
    } release{slot};
    const bool anyLedger = fresh ? !ledger.empty() : !record.ledger.isEmpty();
    const bool anyQuantities = fresh ? !quantities.empty() : !record.quantities.isEmpty();
    SharedFile ledgerFile;
    SharedFile quantityFile;
    if (anyQuantities && !openForWriting(quantityFile, record.year, true))
        return false;
    if (anyLedger && !openForWriting(ledgerFile, record.year, false))
        return false;
    if (fresh) {
        record.quantitiesStart = anyQuantities ? qint32(wholeRecords(quantityFile.file())) : 0;
        record.ledgerStart = anyLedger ? qint32(wholeRecords(ledgerFile.file())) : 0;
        record.quantities = encodeBlock(quantities, record.quantitiesStart);
        record.ledger = encodeBlock(ledger, record.ledgerStart);
        const QByteArray bytes = EncodeStockPostingRecord(record);
        // The record, and whatever the transaction holds before it, reach the disk before any
        // movement is written.
        const bool recorded = transaction.WriteRecord(OwnFilePath(path), bytes);
        TakeIOResult();
        if (!recorded)
            return false;
    }
    // The quantity movements first: the article quantities they explain are written after both.
    // The transaction is told of the writes by the file layer.
    if (anyQuantities)
        placeBlock(quantityFile.file(), record.quantitiesStart, record.quantities);
    if (anyLedger)
        placeBlock(ledgerFile.file(), record.ledgerStart, record.ledger);
    bool closed = true;
    if (quantityFile.isOpen())
        closed = quantityFile.Close() && closed;
    if (ledgerFile.isOpen())
        closed = ledgerFile.Close() && closed;
    TakeIOResult();
    return closed;
}

StockPlanYear::StockPlanYear(int year) : year_(year), slot_(StockLedgerSlot(year)) {}

StockPlanYear::~StockPlanYear()
{
    if (quantities_ && quantities_->isOpen())
        quantities_->Close();
    if (ledger_ && ledger_->isOpen())
        ledger_->Close();
    TakeIOResult();
    if (held_)
        UnlockMultiUserSlot(slot_, false, false);
}

bool PlanStockPostingMovements(StockPostingRecord& record, const std::vector<REC_PNOT2v>& ledger,
                               const std::vector<REC_PNOT2v>& quantities, StockPlanYear& year)
{
    if (!year.held_) {
        if (LockMultiUserSlot(year.slot_, false) != 0)
            return false;
        year.held_ = true;
    }
    const auto open = [&](std::unique_ptr<SharedFile>& file, qint32& next, bool quantityFile) {
        if (file)
            return file->isOpen();
        file = std::make_unique<SharedFile>();
        if (!openForWriting(*file, year.year_, quantityFile))
            return false;
        next = qint32(wholeRecords(file->file()));
        return true;
    };
    if (!quantities.empty() && !open(year.quantities_, year.nextQuantities_, true))
        return false;
    if (!ledger.empty() && !open(year.ledger_, year.nextLedger_, false))
        return false;
    record.quantitiesStart = quantities.empty() ? 0 : year.nextQuantities_;
    record.ledgerStart = ledger.empty() ? 0 : year.nextLedger_;
    record.quantities = encodeBlock(quantities, record.quantitiesStart);
    record.ledger = encodeBlock(ledger, record.ledgerStart);
    year.nextQuantities_ += qint32(quantities.size());
    year.nextLedger_ += qint32(ledger.size());
    return true;
}

bool PlaceStockPostingMovements(const StockPostingRecord& record, StockPlanYear& year)
{
    try {
        // The quantity movements first: the article quantities they explain are written after both.
        if (!record.quantities.isEmpty())
            placeBlock(year.quantities_->file(), record.quantitiesStart, record.quantities);
        if (!record.ledger.isEmpty())
            placeBlock(year.ledger_->file(), record.ledgerStart, record.ledger);
    } catch (const IoError&) {
        TakeIOResult();
        return false;
    }
    return true;
}

void DropUnflushedPlanRecord(const QString& firstPath, const QString& secondPath)
{
    // Both records reach the disk with one flush before any movement is written. One kept with its
    // name and without its bytes shows that flush was never made: the other, whole or not, protects
    // no write and goes too, and both postings are planned again. Completing the whole one alone
    // would write its movements where the other's, planned again, then go.
    const auto keptWithoutBytes = [](const QString& path) {
        return OwnFileExists(path) && QFileInfo(path).size() == 0;
    };
    if (keptWithoutBytes(firstPath) || keptWithoutBytes(secondPath)) {
        DeleteFileIfExists(secondPath);
        DeleteFileIfExists(firstPath);
        return;
    }
    // One record whole and the other not: the other torn by a power cut before that flush, or
    // damaged since it reached the disk. While no movement of the plan may be on disk (neither the
    // whole one's, in part or whole, nor the other's, which a cut write may keep alone) the flush
    // was never made (they are written only after it) and both go, to be planned again: completing
    // the whole one alone would post half the plan. Once one may be there (or the ledger cannot be
    // read), each decides for itself: a whole one is completed, a damaged one is checked against
    // the movements on disk and named.
    StockPostingRecord first, second;
    const StockRecordState firstState = ReadStockPostingRecord(firstPath, first);
    const StockRecordState secondState = ReadStockPostingRecord(secondPath, second);
    const bool oneDamaged = (firstState == StockRecordState::Whole && secondState == StockRecordState::Damaged)
                            || (firstState == StockRecordState::Damaged && secondState == StockRecordState::Whole);
    const bool firstWhole = firstState == StockRecordState::Whole;
    if (oneDamaged && !AnyPlanMovementOnDisk(firstWhole ? first : second, firstWhole)) {
        DeleteFileIfExists(secondPath);
        DeleteFileIfExists(firstPath);
        return;
    }
    // A first record there but not whole may be one that reached the disk and was damaged since: the
    // second then decides for itself.
    if (OwnFileExists(secondPath) && !OwnFileExists(firstPath))
        DeleteFileIfExists(secondPath);
}

bool AnyPlanMovementOnDisk(const StockPostingRecord& whole, bool wholeIsFirst)
{
    bool blocks = false;
    for (const bool quantityFile : {false, true}) {
        const QByteArray& block = quantityFile ? whole.quantities : whole.ledger;
        const qint32 start = quantityFile ? whole.quantitiesStart : whole.ledgerStart;
        if (block.isEmpty())
            continue;
        blocks = true;
        QString path;
        BuildStockLedgerFileName(whole.year, quantityFile, path);
        const QFileInfo info(FindExistingPath(path));
        if (!info.exists())
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return true;
        const qint64 size = file.size();
        const qint64 place = qint64(start) * kStockMovementRecordSize;
        // Any byte but zeros at the place or past it: the whole one's movements, all of them or the
        // first ones a cut write kept, or the other's kept past a hole its lost sectors left (or
        // another station's since: then each record decides for itself).
        if (size > place) {
            if (!file.seek(place))
                return true;
            const QByteArray there = file.readAll();
            if (there.size() != size - place || there.count('\0') != there.size())
                return true;
        }
        // The other one planned first places its movements right before these: the last whole
        // movement of the file below the place, of the day of these, may be one of them (the write
        // kept up to its end or cut within it).
        if (!wholeIsFirst) {
            const qint64 last = std::min<qint64>(size / kStockMovementRecordSize, start) - 1;
            if (last < 1)
                continue;
            if (!file.seek(last * kStockMovementRecordSize))
                return true;
            const QByteArray bytes = file.read(kStockMovementRecordSize);
            if (bytes.size() != kStockMovementRecordSize)
                return true;
            const REC_PNOT2v there = StockMovementFromDiskRecord(bytes);
            const REC_PNOT2v ours = StockMovementFromDiskRecord(block.left(kStockMovementRecordSize));
            if (bytes.count('\0') != bytes.size() && there.PNG == ours.PNG && there.PNM == ours.PNM
                && there.PNA == ours.PNA)
                return true;
        }
    }
    // A record with no movement tells nothing of its flush: taken as written.
    return !blocks;
}

QString StationStockPostingRecordPath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("PnotaMag_.p") + FormatTwoDigitsMod100(StationNumber));
}

}  // namespace zel
