/*
 * Stores bills of materials as chains of fixed-size records and works on one bill at a time
 * through a single list in memory. Loading replaces that list and saving writes it out, so a
 * caller loads, edits LoadedBom and then saves. An article finds its first record through a key
 * file indexed by internal code, while a document row carries the number itself in nRecDbase.
 * Record 0 of a chain file heads the chain of free records, which saving draws on and gives back
 * to. Writers hold the lock slot kBomLockSlot; reads take no lock and can share open files through
 * a BomFileReadSession.
 */
#include "documents/goods/bill_of_materials.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/goods/goods_services.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

namespace zel {

namespace {

// lastOwner is the owner in the record read last. It outlives FreeBomList, which empties just the
// list, and DuplicateRowBomsOfCopiedDocument relies on it after a load.
struct BomState {
    std::list<ArtcDbase> loaded;
    int lastOwner = 0;
};
BomState bomState;
const StateResetRegistration resetLoadedBom([] { bomState = BomState(); });

constexpr int kOpenAttempts = 6;
constexpr int kBomKeySize = 4;
// How far past the end of the key file an internal code may lie.
constexpr qint64 kBomKeyGapLimit = 120000;

// Record 0 is the head of the free chain and kNoBomRecord ends a chain, so neither can hold a
// component.
bool validRecord(std::int32_t n)
{
    return n >= 1 && n < kNoBomRecord;
}

// Record 0 has this form as well; its next is the first free record, or kNoBomRecord when there is
// none.
BomFileRecord freeRecord(std::int32_t next)
{
    BomFileRecord r;
    r.next = next;
    r.component = kNoBomRecord;
    r.owner = kNoBomRecord;
    r.state = 'V';
    return r;
}

BomFileRecord readRecord(BinaryFile& file, std::int32_t n)
{
    file.Seek(qint64(n) * kBomRecordSize);
    return DecodeBomRecord(file.Read(kBomRecordSize));
}

void writeRecord(BinaryFile& file, std::int32_t n, const BomFileRecord& record)
{
    file.Seek(qint64(n) * kBomRecordSize);
    file.Write(EncodeBomRecord(record));
}

// Counts record 0 and ignores an incomplete record at the end, so the result is also the number of
// the next record to append. The cap keeps kNoBomRecord from ever being below the count, which is
// what ends the loop in LoadBomChain.
std::int32_t recordCount(const BinaryFile& file)
{
    return std::int32_t(std::min<qint64>(file.Size() / kBomRecordSize, kNoBomRecord));
}

// The node's data into a record in use, keeping its next.
void fillRecord(BomFileRecord& r, const ArtcDbase& node, int owner)
{
    // A node without an article still keeps its code in the packed text, so a later load can look
    // it up by code.
    r.component = node.PArtc ? node.PArtc->CodiceInt : kNoBomRecord;
    r.owner = owner;
    r.state = 'N';
    r.quantity = node.Rec.Qta;
    r.scrap = node.Rec.Sfrido;
    r.cost = node.Rec.Costo;
    r.printType = node.Rec.TipoPdp;
    r.text = PackBomFormulaText(node.Rec.CodArt, node.Rec.UM3, node.Rec.Formula3);
}

// A negative number means no article, whatever the code says. Otherwise the record number is tried
// first and the code second; with ArticleCodeFirst the number is not used at all.
ELEM* resolveComponent(std::int32_t stored, const QString& code)
{
    if (stored < 0)
        return nullptr;
    ELEM* element = ArticleCodeFirst ? nullptr : FindArticleByRecordNumber(stored);
    if (!element && !code.isEmpty())
        element = FindArticle(code, 1);
    return element;
}

bool openChainFile(BinaryFile& file, const QString& path)
{
    int code = 0;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const bool opened = file.OpenReadWrite(path);
        // Taken after each attempt, so that the question below gets the error of the last one.
        code = TakeIOResult();
        if (opened)
            return true;
    }
    if (!ConfirmCreateMissingFile(code, path, QStringLiteral("Distinta base"), true) || !file.Create(path)) {
        TakeIOResult();
        return false;
    }
    // A new file starts with an empty free chain in record 0, so its first bill begins at record
    // 1.
    writeRecord(file, 0, freeRecord(kNoBomRecord));
    return true;
}

// The free chain's first record, else a new one at the end.
std::int32_t takeFreeRecord(BinaryFile& file)
{
    const std::int32_t count = recordCount(file);
    const std::int32_t head = readRecord(file, 0).next;
    if (validRecord(head) && head < count) {
        // Record 0 takes the taken record's next: the following free record.
        writeRecord(file, 0, freeRecord(readRecord(file, head).next));
        return head;
    }
    // The record exists once the caller has written it: with records 0 to 4 this gives 5, and
    // would give 5 again if asked before that write.
    return count;
}

// The rest of an old chain goes to the front of the free chain.
void releaseRecords(BinaryFile& file, std::int32_t first)
{
    const std::int32_t count = recordCount(file);
    BomFileRecord header = readRecord(file, 0);
    // Kept for the join at the end: with 7 -> 9 free, releasing 3 -> 4 leaves the free chain 3 ->
    // 4 -> 7 -> 9.
    const std::int32_t formerFree = header.next;
    std::int32_t n = first;
    // Bounded by the record count against cycles in a damaged file.
    for (std::int32_t steps = 0; validRecord(n) && n < count && steps < count; ++steps) {
        // Read before the record is overwritten, as the link to the rest of the chain is lost
        // afterwards.
        std::int32_t next = readRecord(file, n).next;
        const bool last = !validRecord(next) || next >= count || next == n;
        if (last)
            next = formerFree;
        writeRecord(file, n, freeRecord(next));
        if (last)
            break;
        n = next;
    }
    header.next = first;
    writeRecord(file, 0, header);
}

// One file of a read session: open for its whole length, each block read at its first use.
struct SessionFile {
    static constexpr qint64 kBlockSize = 64 * 1024;
    BinaryFile file;
    // Taken once at opening. Together with the kept blocks it means that a session does not see
    // what is written to blocks it has already read.
    qint64 size = 0;
    std::unordered_map<qint64, QByteArray> blocks;

    // The count bytes at position, within the file's size.
    QByteArray Read(qint64 position, qint64 count)
    {
        // Starts as zeros, so bytes that could not be read come back as zero and the result has
        // the full length.
        QByteArray bytes(count, '\0');
        for (qint64 done = 0; done < count;) {
            const qint64 at = position + done;
            // Blocks begin at multiples of 65536. A read of 10 bytes at 65530 takes 6 from block 0
            // and 4 from block 65536.
            const qint64 first = at / kBlockSize * kBlockSize;
            auto block = blocks.find(first);
            if (block == blocks.end()) {
                QByteArray read(std::min(kBlockSize, size - first), Qt::Uninitialized);
                const qint64 got = read.isEmpty() ? 0 : file.ReadSomeAt(first, read.data(), read.size());
                // A short read leaves a short block; once its bytes are used up, part falls to 0
                // or below and the loop stops instead of spinning.
                read.truncate(std::max<qint64>(got, 0));
                block = blocks.emplace(first, std::move(read)).first;
            }
            const qint64 offset = at - first;
            const qint64 part = std::min(count - done, qint64(block->second.size()) - offset);
            if (part <= 0)
                break;
            std::memcpy(bytes.data() + done, block->second.constData() + offset, size_t(part));
            done += part;
        }
        return bytes;
    }
};

// The innermost session of this thread. Other threads do not see it and open files of their own.
thread_local BomFileReadSession* t_readSession = nullptr;

}  // namespace

struct BomFileReadSession::Files {
    std::map<QString, std::unique_ptr<SessionFile>> open;

    // The session's open file of the path, opened at its first use; null when it does not open.
    SessionFile* Of(const QString& path)
    {
        const auto known = open.find(path);
        if (known != open.end())
            return known->second.get();
        auto file = std::make_unique<SessionFile>();
        // A failed open is not remembered, so the next request for the path tries again.
        if (!file->file.OpenRead(path)) {
            TakeIOResult();
            return nullptr;
        }
        file->size = file->file.Size();
        return open.emplace(path, std::move(file)).first->second.get();
    }
};

// Sessions may nest: the new one starts with no files and hides the previous one until it ends.
// They must therefore end in reverse order, on the thread that began them.
BomFileReadSession::BomFileReadSession() : files_(std::make_unique<Files>()), previous_(t_readSession)
{
    t_readSession = this;
}

BomFileReadSession::~BomFileReadSession()
{
    t_readSession = previous_;
    for (auto& [path, file] : files_->open)
        file->file.Close();
    TakeIOResult();
}

BomFileReadSession::Files* BomFileReadSession::Current()
{
    return t_readSession ? t_readSession->files_.get() : nullptr;
}

// References into bomState: the reset assigns to the same object, so they stay bound.
std::list<ArtcDbase>& LoadedBom = bomState.loaded;
int& LastLoadedBomOwner = bomState.lastOwner;

// The list is emptied first, so a missing bill or a file that does not open leaves it empty. A
// negative number loads the same chain as its positive, since copied rows carry negated links.
void LoadBomChain(std::int32_t first, const QString& path)
{
    FreeBomList();
    first = std::abs(first);
    if (first >= kNoBomRecord)
        return;
    SessionFile* shared = BomFileReadSession::Current() ? BomFileReadSession::Current()->Of(path) : nullptr;
    BinaryFile file;
    if (!shared && !file.OpenRead(path)) {
        TakeIOResult();
        return;
    }
    const std::int32_t count =
        shared ? std::int32_t(std::min<qint64>(shared->size / kBomRecordSize, kNoBomRecord)) : recordCount(file);
    std::int32_t n = first;
    std::int32_t previous = -1;
    // A normal chain stops at n < count, as the end mark is not below it. A record linking to
    // itself stops at the second test, and a longer cycle after count steps.
    for (std::int32_t steps = 0; n < count && n != previous && steps < count; ++steps) {
        const BomFileRecord r = shared ? DecodeBomRecord(shared->Read(qint64(n) * kBomRecordSize, kBomRecordSize))
                                       : readRecord(file, n);
        bomState.lastOwner = r.owner;
        ArtcDbase node;
        node.Rec.Qta = r.quantity;
        node.Rec.Sfrido = r.scrap;
        node.Rec.Costo = r.cost;
        node.Rec.TipoPdp = r.printType;
        QString text = r.text;
        // Text without "~" is the code alone; otherwise "A1~KG~F" gives code A1, UM3 KG and
        // Formula3 F, the order in which fillRecord packs them.
        if (!text.contains(u'~')) {
            node.Rec.CodArt = text.trimmed();
        } else {
            node.Rec.CodArt = TakeTildeField(text).trimmed();
            node.Rec.UM3 = TakeTildeField(text).trimmed();
            node.Rec.Formula3 = TakeTildeField(text).trimmed();
        }
        node.PArtc = resolveComponent(r.component, node.Rec.CodArt);
        bomState.loaded.push_back(node);
        previous = n;
        n = r.next;
        if (n < 0)
            break;
    }
    if (!shared) {
        file.Close();
        TakeIOResult();
    }
}

void LoadDocumentRowBom(std::int32_t first)
{
    LoadBomChain(first, GetBomFilePath(GetDocumentBomExtension()));
}

void DropEmptyBomNodes()
{
    bomState.loaded.remove_if([](const ArtcDbase& node) { return node.Rec.CodArt.isEmpty(); });
}

// Overwrites the old chain in place, appends records when the list is longer and frees the tail
// when it is shorter. With 3 -> 4 -> 5, two nodes keep 3 -> 4 and free 5; four nodes add a record
// behind 5. In both cases first stays 3 and the result is false. True means that first has a new
// value which the caller must store; whether the file was processed is told by written.
bool SaveBomChain(std::int32_t& first, const QString& path, int owner, bool* written)
{
    if (written)
        *written = false;
    std::int32_t current = std::abs(first);
    DropEmptyBomNodes();
    if (LockMultiUserSlot(kBomLockSlot, false) != 0)
        return false;
    BinaryFile file;
    if (!openChainFile(file, path)) {
        UnlockMultiUserSlot(kBomLockSlot, false, false);
        return false;
    }
    // A link that the file does not hold (a damaged row or key) cannot be rewritten: the bill
    // starts a new chain and the caller gets its number, instead of records nobody links to.
    if (!validRecord(current) || current >= recordCount(file))
        current = kNoBomRecord;
    bool newChain = current >= kNoBomRecord;
    std::int32_t newFirst = kNoBomRecord;
    std::int32_t previous = kNoBomRecord;
    std::int32_t oldRest = kNoBomRecord;
    bool changed = false;
    // An empty list frees the whole chain, and first becomes kNoBomRecord if there was one.
    if (bomState.loaded.empty()) {
        oldRest = current;
        changed = validRecord(current);
    }
    size_t index = 0;
    const size_t size = bomState.loaded.size();
    for (const ArtcDbase& node : bomState.loaded) {
        const bool last = ++index == size;
        if (validRecord(current) && current < recordCount(file)) {
            BomFileRecord r = readRecord(file, current);
            const std::int32_t oldNext = r.next;
            fillRecord(r, node, owner);
            // Cuts the chain here and remembers what followed, which is freed after the loop.
            if (last) {
                oldRest = oldNext;
                r.next = kNoBomRecord;
            }
            writeRecord(file, current, r);
            previous = current;
            current = last ? kNoBomRecord : oldNext;
        } else {
            const std::int32_t taken = takeFreeRecord(file);
            BomFileRecord r = freeRecord(kNoBomRecord);
            fillRecord(r, node, owner);
            // Written before it is linked and before the next takeFreeRecord, which would
            // otherwise give the same number at the end of the file.
            writeRecord(file, taken, r);
            if (validRecord(previous)) {
                BomFileRecord before = readRecord(file, previous);
                before.next = taken;
                writeRecord(file, previous, before);
            }
            previous = taken;
            // The first record of a new chain has no predecessor to link it, so its number goes
            // back through first.
            if (newChain) {
                newFirst = taken;
                changed = true;
                newChain = false;
            }
            current = kNoBomRecord;
        }
    }
    if (validRecord(oldRest))
        releaseRecords(file, oldRest);
    file.Close();
    TakeIOResult();
    UnlockMultiUserSlot(kBomLockSlot, false, false);
    if (written)
        *written = true;
    if (changed)
        first = newFirst;
    return changed;
}

bool SaveDocumentRowBom(std::int32_t& first, int owner, bool* written)
{
    return SaveBomChain(first, GetBomFilePath(GetDocumentBomExtension()), owner, written);
}

void FreeBomList()
{
    bomState.loaded.clear();
}

// The key file is an array of 4-byte numbers: code 7 lies at byte 28. Codes below 1 use entry 1,
// and a code past the end has no bill. With report, a message appears once the code is 120000 or
// more entries past the end.
std::int32_t ReadBomKeyRecord(const QString& path, int internalCode, bool report)
{
    // When the session cannot open the path, the direct open below is tried and its error goes to
    // CheckReadIOResult.
    if (SessionFile* shared = BomFileReadSession::Current() ? BomFileReadSession::Current()->Of(path) : nullptr) {
        const qint64 code = std::max(internalCode, 1);
        const qint64 count = shared->size / kBomKeySize;
        if (code < count)
            return GetRecordI32(shared->Read(code * kBomKeySize, kBomKeySize), 0);
        if (report && code - count >= kBomKeyGapLimit)
            ShowError(QStringLiteral("Codice interno fuori intervallo"));
        return kNoBomRecord;
    }
    BinaryFile file;
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QStringLiteral("LOAD_KEY_ELEMENTI Dbase"));
        return kNoBomRecord;
    }
    const qint64 code = std::max(internalCode, 1);
    const qint64 count = file.Size() / kBomKeySize;
    std::int32_t first = kNoBomRecord;
    if (code < count) {
        file.Seek(code * kBomKeySize);
        first = GetRecordI32(file.Read(kBomKeySize), 0);
    } else if (report && code - count >= kBomKeyGapLimit) {
        ShowError(QStringLiteral("Codice interno fuori intervallo"));
    }
    file.Close();
    TakeIOResult();
    return first;
}

bool WriteBomKeyRecord(const QString& path, int internalCode, std::int32_t first)
{
    if (internalCode >= kNoBomRecord)
        return false;
    if (LockMultiUserSlot(kBomLockSlot, false) != 0)
        return false;
    BinaryFile file;
    bool opened = false;
    int code = 0;
    for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
        opened = file.OpenReadWrite(path);
        code = TakeIOResult();
    }
    if (!opened && ConfirmCreateMissingFile(code, path, QStringLiteral("Distinta base"), true))
        opened = file.Create(path);
    TakeIOResult();
    bool stored = false;
    if (opened) {
        const qint64 index = std::max(internalCode, 1);
        const qint64 count = file.Size() / kBomKeySize;
        // Checked before writing, so that a wild code cannot blow up the file: at most 119999
        // filler entries are added.
        if (index - count >= kBomKeyGapLimit) {
            ShowError(QStringLiteral("Codice interno fuori intervallo"));
        } else {
            QByteArray bytes;
            if (index > count) {
                // The gap up to the code reads as articles without a bill.
                QByteArray none(kBomKeySize, '\0');
                PutRecordI32(none, 0, kNoBomRecord);
                // With entries 0 to 9 and code 13, three fillers go to 10, 11 and 12 and the value
                // follows at 13 in the same write. Code 10 needs no filler.
                bytes = none.repeated(index - count);
                file.Seek(count * kBomKeySize);
            } else {
                file.Seek(index * kBomKeySize);
            }
            QByteArray value(kBomKeySize, '\0');
            PutRecordI32(value, 0, first);
            file.Write(bytes + value);
            stored = true;
        }
        file.Close();
        TakeIOResult();
    }
    UnlockMultiUserSlot(kBomLockSlot, false, false);
    return stored;
}

bool HasBillOfMaterials(int internalCode)
{
    return ReadBomKeyRecord(GetBomFilePath(QStringLiteral("KEY")), internalCode, false) < kNoBomRecord;
}

void LoadArticleBom(int internalCode, bool report)
{
    const std::int32_t first = ReadBomKeyRecord(GetBomFilePath(QStringLiteral("KEY")), internalCode, report);
    LoadBomChain(first, GetBomFilePath(QStringLiteral("DTT")));
}

// The key is rewritten just when the chain has a new start. Otherwise it already points to the
// right record and the result is whether the chain was processed.
bool SaveArticleBom(int internalCode)
{
    const QString keyPath = GetBomFilePath(QStringLiteral("KEY"));
    std::int32_t first = ReadBomKeyRecord(keyPath, internalCode, true);
    bool written = false;
    if (SaveBomChain(first, GetBomFilePath(QStringLiteral("DTT")), internalCode, &written))
        return WriteBomKeyRecord(keyPath, internalCode, first);
    return written;
}

// A list of the row's own wins over its article's bill; with neither, the list is emptied so that
// the previous row's bill does not remain.
void LoadBomForDocumentRow(const ARTC* row)
{
    if (!row) {
        FreeBomList();
        return;
    }
    if (HasRowBomRecord(row->REC.nRecDbase))
        LoadDocumentRowBom(row->REC.nRecDbase);
    else if (row->PArtc3)
        LoadArticleBom(row->PArtc3->CodiceInt, false);
    else
        FreeBomList();
}

// A negative link marks a row whose chain still belongs to the source document. Such a chain is
// loaded and saved again as a new one, so editing the copy leaves the source's bill alone. This
// replaces the loaded list, so save pending edits first.
void DuplicateRowBomsOfCopiedDocument()
{
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        std::int32_t& link = row->REC.nRecDbase;
        if (link >= 0)
            continue;
        link = -link;
        if (!validRecord(link))
            continue;
        LoadDocumentRowBom(link);
        // Without a list of its own the row falls back to its article's bill.
        link = kNoBomRecord;
        // Link holds no record at this point, which makes the save start a new chain instead of
        // overwriting the source's, and it receives the new number. The source's owner is carried
        // over.
        if (!bomState.loaded.empty())
            SaveDocumentRowBom(link, bomState.lastOwner);
    }
}

// Negative links count as present; LoadBomChain drops their sign.
bool HasRowBomRecord(std::int32_t record)
{
    return record != 0 && record < 99999999;
}

}  // namespace zel
