#include "warehouse/stock_ledger_files.h"

#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "warehouse/warehouse_services.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zel {

namespace {

constexpr int kOpenAttempts = 6;

// "PnotaMag_.aYY" and "PnotaMag_.qYY", whatever the case.
bool isStockLedgerFileName(const QString& name)
{
    return name.size() == 13 && name.startsWith(QStringLiteral("PnotaMag_."), Qt::CaseInsensitive)
           && (name[10].toLower() == u'a' || name[10].toLower() == u'q') && name[11].isDigit() && name[12].isDigit();
}
const PostingFilesRegistration stockLedgerFiles("libro magazzino", isStockLedgerFileName);

struct MovementTypeNames {
    const char16_t* shortName;
    const char16_t* longName;
};

constexpr MovementTypeNames kTypeNames[] = {
    {u"Carico Doc.Diff.", u"carico con fattura differita (0)"},
    {u"Carico Doc.Imm.", u"carico con fattura immediata (1)"},
    {u"Carico Manuale", u"carico manuale/inventario (2)"},
    {u"Scarico Doc.Diff.", u"vendita con fattura differita (3)"},
    {u"Scarico Doc.Imm.", u"vendita con fattura immediata (4)"},
    {u"Scarico Manuale", u"vendita al dettaglio (5)"},
    {u"Carico da Prod.", u"carico da produzione (6)"},
    {u"Scarico da Prod.", u"scarico da produzione (7)"},
};

// The one ledger file the program has open, and the slot it holds for it.
struct OpenLedger {
    SharedFile file;
    int slot = -1;
    // The first damaged movement the reads met since the open.
    QString damage;
    // Movements read ahead in one read: `ahead` holds the file's bytes from `aheadStart`, and `next`
    // is where the file would stand had each movement been read on its own (-1: nothing read ahead).
    QByteArray ahead;
    qint64 aheadStart = 0;
    qint64 next = -1;
};

OpenLedger& ledger()
{
    static OpenLedger state;
    return state;
}

// Drops the movements read ahead; with `seek`, the file is left where reading them one at a time
// would have left it, for a routine that goes on from there.
void dropReadAhead(bool seek)
{
    OpenLedger& l = ledger();
    const qint64 next = std::exchange(l.next, -1);
    l.ahead.clear();
    if (seek && next >= 0 && l.file.isOpen())
        l.file.file().Seek(next);
}

void releaseSlot()
{
    OpenLedger& l = ledger();
    if (l.slot >= 0)
        UnlockMultiUserSlot(l.slot, false, false);
    l.slot = -1;
}

// Closes the file and frees the slot when a routine leaves early, an IO error included, so that
// no failure keeps the year's ledger taken for the rest of the run.
class LedgerScope {
public:
    LedgerScope() = default;
    LedgerScope(const LedgerScope&) = delete;
    LedgerScope& operator=(const LedgerScope&) = delete;
    ~LedgerScope()
    {
        dropReadAhead(false);
        OpenLedger& l = ledger();
        if (l.file.isOpen()) {
            l.file.Close();
            TakeIOResult();
        }
        releaseSlot();
    }
};

qint64 recordCount()
{
    return ledger().file.file().Size() / kStockMovementRecordSize;
}

// The first damaged movement met is named with its file and place; a later one adds nothing.
void noteDamage(qint64 record, bool cutShort)
{
    OpenLedger& l = ledger();
    if (!l.damage.isEmpty())
        return;
    l.damage = StockMovementDamageText(record, l.file.file().path(), cutShort);
    LogArchiveError(QStringLiteral("Prima Nota Magazzino: ") + l.damage);
}

bool createWithHeader(const QString& path)
{
    OpenLedger& l = ledger();
    if (!l.file.CreateNew(path))
        return false;
    const PostingFileWritesOutsideTransaction header("the header of a year's new file");
    l.file.file().Write(ClearStockMovementDiskRecord());
    return true;
}

}  // namespace

bool IsLoadMovementType(int type)
{
    return type >= 0 && type <= 2;
}

bool IsSaleMovementType(int type)
{
    return type >= 3 && type <= 5;
}

bool IsOutgoingMovementType(int type)
{
    return IsSaleMovementType(type) || type == kMovementProductionUnload;
}

bool IsProductionMovementType(int type)
{
    return type == kMovementProductionLoad || type == kMovementProductionUnload;
}

double GetStockMovementValue(const REC_PNOT2v& movement)
{
    return IsSaleMovementType(movement.TpMovPN) ? movement.PnImporto : movement.PnCosto;
}

QString GetMovementTypeShortName(int type)
{
    QString name = FormatInteger(type) + u' ';
    if (type >= 0 && type < int(std::size(kTypeNames)))
        name += QString::fromUtf16(kTypeNames[type].shortName);
    return name;
}

QString GetMovementTypeLongName(int type)
{
    if (type >= 0 && type < int(std::size(kTypeNames)))
        return QString::fromUtf16(kTypeNames[type].longName);
    return {};
}

void ClearStockMovement(REC_PNOT2v& movement)
{
    movement = REC_PNOT2v{};
}

QByteArray ClearStockMovementDiskRecord()
{
    // Not the encoding of a cleared movement, whose texts would pack as nine "~".
    QByteArray record(kStockMovementRecordSize, '\0');
    record[kStockMovementRecordSize - 1] = 'N';
    return record;
}

bool OpenStockLedger(int year, bool readOnly, bool quantityFile)
{
    dropReadAhead(false);
    OpenLedger& l = ledger();
    if (l.file.isOpen()) {
        // A file left open by an interrupted caller: close it rather than refuse every later open.
        l.file.Close();
        TakeIOResult();
        releaseSlot();
    }
    l.damage.clear();
    const int slot = StockLedgerSlot(year);
    if (LockMultiUserSlot(slot, readOnly) != 0)
        return false;
    l.slot = slot;
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    int code = 0;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const bool opened = l.file.OpenReadWrite(path);
        code = TakeIOResult();
        if (opened) {
            try {
                if (!readOnly)
                    RestoreStockLedgerHeader(l.file.file());
            } catch (...) {
                l.file.Close();
                TakeIOResult();
                releaseSlot();
                throw;
            }
            return true;
        }
        // Only a file held by another station is worth another try.
        if (code == kIoFileNotFound || code == kIoPathNotFound)
            break;
    }
    if (!readOnly && ConfirmCreateMissingFile(code, path, QStringLiteral("Prima Nota Magazzino"), true)) {
        try {
            const bool created = createWithHeader(path);
            TakeIOResult();
            if (created)
                return true;
        } catch (...) {
            l.file.Close();
            TakeIOResult();
            releaseSlot();
            throw;
        }
    }
    releaseSlot();
    return false;
}

void RestoreStockLedgerHeader(BinaryFile& file)
{
    if (file.Size() >= kStockMovementRecordSize)
        return;
    const PostingFileWritesOutsideTransaction header("the header a kill left unwritten, put back");
    file.Seek(0);
    file.Truncate();
    file.Write(ClearStockMovementDiskRecord());
}

bool ChiudiPnot(int year)
{
    dropReadAhead(false);
    OpenLedger& l = ledger();
    if (l.file.isOpen())
        l.file.Close();
    const bool closed = CheckWriteIOResult(QStringLiteral("ChiudiPnot"));
    // The slot is freed even after a failed close: the file is closed either way.
    if (l.slot < 0)
        l.slot = StockLedgerSlot(year);
    releaseSlot();
    return closed;
}

bool IsDamagedStockMovementRecord(const char* record)
{
    // Every movement is written with a state, "N" or, converted from the previous release's file,
    // that file's own character; zeros stand where a cut left the record's end unwritten.
    if (record[kStockMovementRecordSize - 1] == '\0')
        return true;
    // Nor is one written without its number, type and date: zeros there are a start a cut left
    // unwritten (its disk block lost, the next one, with the state, on disk).
    constexpr int kNumberTypeAndDate = 12;
    return std::all_of(record, record + kNumberTypeAndDate, [](char c) { return c == '\0'; });
}

QString StockMovementDamageText(qint64 record, const QString& path, bool cutShort)
{
    return QStringLiteral("il movimento ") + QString::number(record) + QStringLiteral(" del file ")
           + QDir::toNativeSeparators(path) + QStringLiteral(" è danneggiato (")
           + (cutShort ? QStringLiteral("troncato") : QStringLiteral("azzerato")) + u')';
}

QString StockLedgerDamage()
{
    return ledger().damage;
}

bool ReadStockMovement(REC_PNOT2v& movement, int n)
{
    // Movements are mostly read one after the other: a block of them comes in one read.
    constexpr qint64 kAheadRecords = 256;
    constexpr qint64 size = kStockMovementRecordSize;
    OpenLedger& l = ledger();
    BinaryFile& file = l.file.file();
    qint64 at = n >= 0 ? qint64(n) * size : l.next >= 0 ? l.next : file.Position();
    for (;;) {
        if (l.next < 0 || at < l.aheadStart || at + size > l.aheadStart + l.ahead.size()) {
            l.next = -1;
            l.ahead.resize(qsizetype(kAheadRecords * size));
            const qint64 got = file.ReadSomeAt(at, l.ahead.data(), l.ahead.size());
            l.ahead.truncate(qsizetype(std::max<qint64>(got, 0)));
            l.aheadStart = at;
        }
        const qint64 place = at / size;
        const qint64 have = l.aheadStart + l.ahead.size() - at;
        if (have < size) {
            if (have > 0 && place >= 1)
                noteDamage(place, true);
            l.next = at + std::max<qint64>(have, 0);
            return false;
        }
        l.next = at + size;
        const char* record = l.ahead.constData() + (at - l.aheadStart);
        if (place >= 1 && IsDamagedStockMovementRecord(record)) {
            noteDamage(place, false);
            // The next movement read in turn is the one after it; record n asked by its place is not
            // there.
            if (n < 0 && n != -33) {
                at = l.next;
                continue;
            }
            return n == -33;
        }
        if (n != -33)
            movement = StockMovementFromDiskRecord(QByteArray::fromRawData(record, kStockMovementRecordSize));
        return true;
    }
}

bool ReadFirstStockMovement(REC_PNOT2v& movement)
{
    // From record 1 (record 0 holds no movement), wherever a read ahead stood.
    OpenLedger& l = ledger();
    l.next = kStockMovementRecordSize;
    l.ahead.clear();
    l.aheadStart = 0;
    return ReadStockMovement(movement, -1);
}

void WriteStockMovementAtEnd(REC_PNOT2v& movement)
{
    dropReadAhead(true);
    BinaryFile& file = ledger().file.file();
    const qint64 count = recordCount();
    movement.NumPN = std::int32_t(count);
    file.Seek(count * kStockMovementRecordSize);
    file.Write(StockMovementToDiskRecord(movement));
}

void ForEachOpenStockLedgerRecord(const std::function<void(const char* record)>& visit)
{
    dropReadAhead(true);
    constexpr qint64 kBlockRecords = 2048;
    BinaryFile& file = ledger().file.file();
    file.Seek(0);
    QByteArray block(kBlockRecords * kStockMovementRecordSize, '\0');
    qint64 kept = 0;  // bytes of a record split across two reads
    qint64 place = 0; // the record number of the next whole record
    for (;;) {
        const qint64 got = file.ReadSome(block.data() + kept, block.size() - kept);
        const qint64 have = kept + std::max<qint64>(got, 0);
        const qint64 whole = have / kStockMovementRecordSize;
        for (qint64 i = 0; i < whole; ++i, ++place) {
            const char* record = block.constData() + i * kStockMovementRecordSize;
            if (place >= 1 && IsDamagedStockMovementRecord(record))
                noteDamage(place, false);
            else
                visit(record);
        }
        kept = have - whole * kStockMovementRecordSize;
        if (got <= 0) {
            if (kept > 0 && place >= 1)
                noteDamage(place, true);
            return;
        }
        if (kept > 0)
            std::memmove(block.data(), block.constData() + whole * kStockMovementRecordSize, size_t(kept));
    }
}

int OpenStockLedgerMovementCount()
{
    return int(recordCount()) - 1;
}

QString DescribeLostStockMovements(const QStringList& articleCodes, const QString& reference, int year,
                                   bool quantityFile)
{
    QString text = (quantityFile ? QStringLiteral("Movimenti della Quantità Attuale non registrati")
                                 : QStringLiteral("Movimenti di Magazzino non registrati"))
                   + QStringLiteral(" (anno ") + QString::number(year) + u')';
    if (!reference.trimmed().isEmpty())
        text += QStringLiteral(", documento ") + reference.trimmed();
    if (!articleCodes.isEmpty())
        text += QStringLiteral(", articoli: ") + articleCodes.join(QStringLiteral(", "));
    return text;
}

bool AppendStockMovement(REC_PNOT2v& movement, bool quantityFile)
{
    if (OpenStockLedger(movement.PNA, false, quantityFile)) {
        LedgerScope scope;
        WriteStockMovementAtEnd(movement);
        if (ChiudiPnot(movement.PNA))
            return true;
    }
    LogArchiveError(DescribeLostStockMovements({movement.CodArt3}, movement.nBolFat, movement.PNA, quantityFile));
    return false;
}

bool RewriteStockMovement(const REC_PNOT2v& movement, bool quantityFile, int year)
{
    const int fileYear = year != 0 ? year : movement.PNA;
    if (!OpenStockLedger(fileYear, false, quantityFile))
        return false;
    LedgerScope scope;
    bool written = false;
    if (movement.NumPN >= 1 && movement.NumPN < recordCount()) {
        dropReadAhead(true);
        BinaryFile& file = ledger().file.file();
        file.Seek(qint64(movement.NumPN) * kStockMovementRecordSize);
        file.Write(StockMovementToDiskRecord(movement));
        written = true;
    }
    ChiudiPnot(fileYear);
    return written;
}

int CountStockMovements(int year, bool quantityFile)
{
    if (!OpenStockLedger(year, true, quantityFile))
        return 0;
    LedgerScope scope;
    const int count = std::max(0, OpenStockLedgerMovementCount());
    ChiudiPnot(year);
    return count;
}

bool TryCountStockMovements(int year, bool quantityFile, int& count)
{
    count = 0;
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    if (!QFile::exists(path))
        return true;
    if (!OpenStockLedger(year, true, quantityFile))
        return false;
    LedgerScope scope;
    count = std::max(0, OpenStockLedgerMovementCount());
    ChiudiPnot(year);
    return true;
}

bool DeleteStockLedgerFile(int year, bool quantityFile)
{
    // The year's slot first: a station posting into the year meanwhile would lose its movements.
    const int slot = StockLedgerSlot(year);
    if (LockMultiUserSlot(slot, false) != 0)
        return false;
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    const QString found = FindExistingPath(path);
    const bool deleted = !FileExists(found) || RemoveFile(found);
    UnlockMultiUserSlot(slot, true, false);
    return deleted;
}

bool AppendQuantityMovement(int type, int day, int month, int year, double quantity, double before,
                            double after, const QString& articleCode, const QString& description,
                            const QString& unit, const QString& documentReference, const QString& causeText,
                            int category0, int category1, int category2, int category3)
{
    if (std::fabs(quantity) <= 9e-7)
        return true;
    REC_PNOT2v m = MakeQuantityMovement(type, day, month, year, quantity, before, after, articleCode, description, unit,
                                        documentReference, causeText, category0, category1, category2, category3);
    return AppendStockMovement(m, true);
}

REC_PNOT2v MakeQuantityMovement(int type, int day, int month, int year, double quantity, double before, double after,
                                const QString& articleCode, const QString& description, const QString& unit,
                                const QString& documentReference, const QString& causeText, int category0,
                                int category1, int category2, int category3)
{
    REC_PNOT2v m;
    m.TpMovPN = std::uint16_t(type);
    m.PNG = std::uint16_t(day);
    m.PNM = std::uint16_t(month);
    m.PNA = std::uint16_t(year);
    m.QTA = quantity;
    m.PnImporto = before;
    m.PnCosto = after;
    m.CodArt3 = articleCode;
    m.Descr3 = description;
    m.UM = unit;
    m.nBolFat = documentReference;
    m.ForCli = causeText;
    m.PnCodProd0 = category0;
    m.PnCodProd1 = category1;
    m.PnCodProd2 = category2;
    m.PnCodProd3 = category3;
    return m;
}

void AppendQuantityChangeMovement(int type, int day, int month, int year, const QString& quantityText,
                                  const QString& oldQuantityText, const QString& newQuantityText,
                                  const QString& articleCode, const QString& description, const QString& unit,
                                  const QString& documentReference, const QString& causeText)
{
    const auto parse = [](const QString& text) { return ParseNumberOrZero(text, QuantityFormatCode); };
    // A quantity typed in an article's record or set by a recomputation: no posting of its own.
    const PostingFileWritesOutsideTransaction byHand("a quantity changed by hand or recomputed");
    const double before = parse(oldQuantityText);
    const double after = parse(newQuantityText);
    const double quantity = quantityText.isEmpty() ? after - before : parse(quantityText);
    if (!AppendQuantityMovement(type, day, month, year, quantity, before, after, articleCode, description, unit,
                                documentReference, causeText, 0, 0, 0, 0))
        ShowError(DescribeLostStockMovements({articleCode}, documentReference, year, true));
}

}  // namespace zel
