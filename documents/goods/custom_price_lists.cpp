/*
 * Stores the prices agreed with single customers in two binary files and works on one customer's
 * list in memory at a time. The key file holds, at the position of the customer code, the number
 * of the first detail record. Detail records form a chain through their next field, and record 0
 * heads a second chain of free records. Loading walks a customer's chain into the list, and saving
 * writes the list back over the same records. Merging and the lookups use whatever list is loaded,
 * so the right customer must be loaded before them.
 */
#include "documents/goods/custom_price_lists.h"

#include "archive/archive_model.h"
#include "archive/role_accessors.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "documents/goods/price_list_bom_files.h"
#include "documents/goods/goods_services.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Serves both as the end mark of a chain and as the exclusive upper limit of record numbers, so
// one comparison with it tells a link from none.
constexpr std::int32_t kNone = 99999999;
constexpr int kKeyRecordSize = 4;
constexpr int kOpenAttempts = 6;
// Counted in key records: a code this far past the end of the key file is refused, which bounds
// the gap a write may have to fill.
constexpr std::int32_t kFarBeyondEnd = 120000;
constexpr std::uint8_t kInUse = 'N';
constexpr std::uint8_t kFree = 'V';

struct CustomPriceListState {
    std::list<RecCustomPriceItem> items;
};
CustomPriceListState priceListState;
const StateResetRegistration resetPriceLists([] { priceListState = CustomPriceListState(); });

QString keyPath()
{
    return GetPriceListFilePath(QStringLiteral("KEY"));
}

QString detailPath()
{
    return GetPriceListFilePath(QStringLiteral("DTT"));
}

bool validRecord(std::int32_t n)
{
    // Record 0 is excluded because it heads the free chain and cannot belong to a customer.
    return n >= 1 && n < kNone;
}

// Slot 56 held for one write; released however the write ends.
class PriceListSlot {
public:
    // A result of 0 means the slot was taken. A writer that finds it not held returns without
    // touching the files.
    PriceListSlot() : held_(LockMultiUserSlot(kSlotCustomPriceLists, false) == 0) {}
    ~PriceListSlot()
    {
        if (held_)
            UnlockMultiUserSlot(kSlotCustomPriceLists, false, false);
    }
    PriceListSlot(const PriceListSlot&) = delete;
    PriceListSlot& operator=(const PriceListSlot&) = delete;
    bool held() const { return held_; }
    void release()
    {
        if (held_)
            UnlockMultiUserSlot(kSlotCustomPriceLists, false, false);
        // Cleared so that the destructor does not unlock the slot a second time.
        held_ = false;
    }

private:
    bool held_;
};

// Tries the open up to six times before turning to creation, which needs a positive answer from
// ConfirmCreateMissingFile. The created flag lets the caller set up a file that is still empty.
bool openForWriting(BinaryFile& file, const QString& path, const QString& label, bool& created)
{
    created = false;
    int code = 0;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const bool opened = file.OpenReadWrite(path);
        code = TakeIOResult();
        if (opened)
            return true;
    }
    if (!ConfirmCreateMissingFile(code, path, label, true) || !file.Create(path)) {
        TakeIOResult();
        return false;
    }
    created = true;
    return true;
}

std::int32_t detailCount(const BinaryFile& file)
{
    // The count includes record 0, and an incomplete record at the end is left out by the
    // division. Capping at kNone keeps the result within 32 bits and makes any number below it a
    // legal link.
    return std::int32_t(std::min<qint64>(file.Size() / kCustomPriceRecordSize, kNone));
}

CustomPriceFileRecord readDetail(BinaryFile& file, std::int32_t n)
{
    file.Seek(qint64(n) * kCustomPriceRecordSize);
    return DecodeCustomPriceRecord(file.Read(kCustomPriceRecordSize));
}

// The encoding leaves the reserved bytes zero.
void writeDetail(BinaryFile& file, std::int32_t n, const CustomPriceFileRecord& record)
{
    file.Seek(qint64(n) * kCustomPriceRecordSize);
    file.Write(EncodeCustomPriceRecord(record));
}

// Copies the item's own data and leaves next, customerCode and status alone, so a record being
// reused keeps its link until the caller changes it.
void copyItem(CustomPriceFileRecord& record, const RecCustomPriceItem& item)
{
    record.price = item.price;
    record.day = item.day;
    record.month = item.month;
    record.year = item.year;
    record.discount1 = item.discount1;
    record.discount2 = item.discount2;
    record.discount3 = item.discount3;
    record.articleCode = item.articleCode.left(kCustomPriceCodeCapacity);
}

RecCustomPriceItem itemOf(const CustomPriceFileRecord& record)
{
    RecCustomPriceItem item;
    item.price = record.price;
    item.day = record.day;
    item.month = record.month;
    item.year = record.year;
    item.discount1 = record.discount1;
    item.discount2 = record.discount2;
    item.discount3 = record.discount3;
    item.articleCode = record.articleCode;
    return item;
}

// A free record: no owner, an empty item dated today.
CustomPriceFileRecord freeDetail(std::int32_t next)
{
    CustomPriceFileRecord record;
    RecCustomPriceItem item;
    InitCustomPriceItem(item);
    copyItem(record, item);
    record.next = next;
    record.customerCode = kNone;
    record.status = kFree;
    return record;
}

// The free chain's head, else a new record at the end of the file.
std::int32_t allocateRecord(BinaryFile& file)
{
    // Records are numbered from 0, so the count is also the number of the next new one: a file
    // holding 0 to 9 yields 10. The caller must write that record before allocating again, or it
    // would be handed the same number twice.
    const std::int32_t count = detailCount(file);
    const std::int32_t head = readDetail(file, 0).next;
    if (!validRecord(head) || head >= count)
        return count;
    // Record 0 takes the taken record's content: its next names the following free record.
    writeDetail(file, 0, readDetail(file, head));
    // With free chain 5, 8, record 0 has just taken over record 5's link to 8, and 5 is handed
    // out.
    return head;
}

// The chain from first goes, in its order, in front of the free chain.
void freeRecords(BinaryFile& file, std::int32_t first)
{
    const std::int32_t count = detailCount(file);
    // With free head 8 and a chain 3, 5 to release, record 3 keeps its link to 5, record 5 gets 8,
    // and record 0 finally points to 3. The free chain is then 3, 5, 8.
    const std::int32_t formerHead = readDetail(file, 0).next;
    CustomPriceFileRecord last = freeDetail(formerHead);
    std::int32_t n = first;
    // Bounded by the record count against a damaged chain that loops.
    for (std::int32_t steps = 0; validRecord(n) && n < count && steps < count; ++steps) {
        std::int32_t next = readDetail(file, n).next;
        // The chain ends at a number that is no record, lies outside the file or names the record
        // itself. The former free chain is attached there.
        const bool end = !validRecord(next) || next >= count || next == n;
        last = freeDetail(end ? formerHead : next);
        writeDetail(file, n, last);
        if (end)
            break;
        n = next;
    }
    // The last freed content is reused for record 0, with its link turned to the start of the
    // released chain.
    last.next = first;
    writeDetail(file, 0, last);
}

RecCustomPriceItem* findItem(const QString& articleCode)
{
    // Upper-cased because SameArticleCode compares case-sensitively and merged items are stored in
    // upper case.
    const QString code = UpperCaseText(articleCode);
    for (RecCustomPriceItem& item : priceListState.items)
        if (SameArticleCode(item.articleCode, code))
            return &item;
    return nullptr;
}

// The discounts joined by "+", zero ones left out.
QString joinDiscounts(const RecCustomPriceItem& item)
{
    // Discounts of 0, 5 and 3 give "5+3".
    QStringList parts;
    if (IsNonZero(item.discount1))
        parts << FormatNumber(PercentPlusFormatCode, false, item.discount1).trimmed();
    for (int d : {int(item.discount2), int(item.discount3)})
        if (d != 0)
            parts << QString::number(d);
    return parts.join(u'+');
}

std::uint8_t clampDiscount(std::int32_t value)
{
    // Brings the value into the one byte the item has for it: 300 becomes 255 and -5 becomes 0.
    return std::uint8_t(std::clamp(value, 0, 255));
}

}  // namespace

std::list<RecCustomPriceItem>& CustomPriceItems = priceListState.items;

// --- Key file ---------------------------------------------------------------------------------------------

std::int32_t ReadPriceListKeyRecord(int customerCode, bool report)
{
    BinaryFile file;
    if (!file.OpenRead(keyPath())) {
        CheckReadIOResult(QStringLiteral("LOAD_KEY_ELEMENTI"));
        return kNone;
    }
    // Codes below 1 share entry 1, on reading as on writing.
    const std::int32_t code = std::max(customerCode, 1);
    const qint64 records = file.Size() / kKeyRecordSize;
    // Entry 0 takes up a place, so a file of 40 bytes has 10 records and answers for codes 1 to 9.
    if (code <= records - 1) {
        file.Seek(qint64(code) * kKeyRecordSize);
        std::int32_t value = 0;
        file.Read(&value, kKeyRecordSize);
        return qFromLittleEndian(value);
    }
    // A code just past the end is simply a customer without a list. The message is kept for codes
    // 120000 or more beyond the record count.
    if (report && code - records >= kFarBeyondEnd)
        ShowError(QStringLiteral("Codice interno fuori intervallo"));
    return kNone;
}

// Takes the slot itself, so a caller that holds it must release it first. Returns silently when
// the slot is not obtained, leaving the entry as it was.
void WritePriceListKeyRecord(int customerCode, std::int32_t first)
{
    if (customerCode >= kNone)
        return;
    PriceListSlot slot;
    if (!slot.held())
        return;
    BinaryFile file;
    bool created = false;
    if (!openForWriting(file, keyPath(), QStringLiteral("Archivio Key Listino Personalizzato"), created))
        return;
    const std::int32_t code = std::max(customerCode, 1);
    const qint64 records = file.Size() / kKeyRecordSize;
    if (records < code) {
        if (code - records >= kFarBeyondEnd) {
            ShowError(QStringLiteral("Codice interno fuori intervallo"));
            return;
        }
        // Skipped entries must hold the "none" value, because zeros would read as record 0 and
        // HasCustomPriceList would answer true. With 3 records and code 6, entries 3, 4 and 5 are
        // filled before 6 is written.
        const std::int32_t none = qToLittleEndian(kNone);
        QByteArray gap;
        for (qint64 n = records; n < code; ++n)
            gap.append(reinterpret_cast<const char*>(&none), kKeyRecordSize);
        file.Seek(records * kKeyRecordSize);
        file.Write(gap);
    }
    file.Seek(qint64(code) * kKeyRecordSize);
    const std::int32_t value = qToLittleEndian(first);
    file.Write(&value, kKeyRecordSize);
    file.Close();
    TakeIOResult();
}

bool HasCustomPriceList(int customerCode)
{
    // Judges by the key entry alone, without looking at the detail records.
    return ReadPriceListKeyRecord(customerCode, false) < kNone;
}

void DeleteCustomPriceListFiles()
{
    DeleteFileIfExists(keyPath());
    DeleteFileIfExists(detailPath());
}

// --- The loaded list --------------------------------------------------------------------------------------

void LoadCustomPriceList(int customerCode, bool report)
{
    // Emptied first, so that each early return below leaves an empty list and not another
    // customer's prices.
    FreeCustomPriceList();
    const std::int32_t first = ReadPriceListKeyRecord(customerCode, report);
    if (first >= kNone)
        return;
    BinaryFile file;
    if (!file.OpenRead(detailPath())) {
        TakeIOResult();
        return;
    }
    const std::int32_t count = detailCount(file);
    std::int32_t previous = -1;
    // The conditions stop at the end mark, at a number outside the file and at a record linked to
    // itself. The step limit ends longer loops in a damaged chain.
    for (std::int32_t n = first, steps = 0; n > 0 && n < count && n != previous && steps < count; ++steps) {
        const CustomPriceFileRecord record = readDetail(file, n);
        // A record of another customer is left out, but its link is still followed.
        if (record.customerCode == customerCode)
            priceListState.items.push_back(itemOf(record));
        previous = n;
        n = record.next;
    }
}

void FreeCustomPriceList()
{
    priceListState.items.clear();
}

void InitCustomPriceItem(RecCustomPriceItem& item)
{
    item = RecCustomPriceItem();
    item.day = std::uint16_t(TodayDay);
    item.month = std::uint16_t(TodayMonth);
    item.year = std::uint16_t(TodayYear);
}

RecCustomPriceItem& AppendCustomPriceItem()
{
    RecCustomPriceItem item;
    InitCustomPriceItem(item);
    // The item has no article code yet; the caller must fill it in, or the next save drops it. The
    // returned reference stays valid while further items are added, as the container is a
    // std::list.
    priceListState.items.push_back(item);
    return priceListState.items.back();
}

void DropEmptyCustomPriceItems()
{
    priceListState.items.remove_if([](const RecCustomPriceItem& item) { return item.articleCode.isEmpty(); });
}

// Reuses the stored chain record by record, allocates more when the list is longer and frees the
// rest when it is shorter. With records 3, 5, 7 stored and two items, 3 and 5 are rewritten, 5
// becomes the end and 7 is freed. The key stays untouched, since the chain still starts at 3.
void SaveCustomPriceList(int customerCode)
{
    // 1.
    DropEmptyCustomPriceItems();
    // From here on this is the next stored record to reuse, and kNone once the chain is used up.
    std::int32_t old = ReadPriceListKeyRecord(customerCode, true);
    // 2.
    PriceListSlot slot;
    if (!slot.held())
        return;
    // 3.
    BinaryFile file;
    bool created = false;
    if (!openForWriting(file, detailPath(), QStringLiteral("Archivio Dettagli Listino Personalizzato"), created))
        return;
    // A new file needs record 0 as the head of an empty free chain. Without it the first item
    // would land in record 0, which no chain can name.
    if (created)
        writeDetail(file, 0, freeDetail(kNone));
    // 4.
    std::int32_t newFirst = kNone;
    // Set when the chain gets a new start or ceases to exist, the two cases in which the key entry
    // has to change.
    bool writeKey = false;
    std::int32_t previous = kNone;
    // A stored chain that the file does not hold (a damaged key) cannot be rewritten: the list
    // starts a new one and the key names it.
    bool firstPending = !(validRecord(old) && old < detailCount(file));
    std::int32_t rest = kNone;
    // An empty list gives back the whole chain, and the key entry becomes kNone unless it already
    // was.
    if (priceListState.items.empty()) {
        rest = old;
        writeKey = old < kNone;
    }
    // 5.
    const std::size_t size = priceListState.items.size();
    std::size_t index = 0;
    for (const RecCustomPriceItem& item : priceListState.items) {
        const bool last = ++index == size;
        if (validRecord(old) && old < detailCount(file)) {
            CustomPriceFileRecord record = readDetail(file, old);
            // Kept before the record changes, because on the last item this link is the start of
            // the part to free.
            const std::int32_t next = record.next;
            copyItem(record, item);
            if (last) {
                rest = next;
                record.next = kNone;
            }
            record.status = kInUse;
            record.customerCode = customerCode;
            writeDetail(file, old, record);
            previous = old;
            old = last ? kNone : next;
        } else {
            const std::int32_t taken = allocateRecord(file);
            CustomPriceFileRecord record;
            copyItem(record, item);
            record.next = kNone;
            record.customerCode = customerCode;
            record.status = kInUse;
            writeDetail(file, taken, record);
            // Links the new record to the one before it. The first record of a new chain has no
            // predecessor, and the key names it instead.
            if (previous < kNone) {
                CustomPriceFileRecord before = readDetail(file, previous);
                before.next = taken;
                writeDetail(file, previous, before);
            }
            previous = taken;
            if (firstPending) {
                newFirst = taken;
                writeKey = true;
                firstPending = false;
            }
            // Needed when the key was damaged: a number just past the end could otherwise fall
            // inside the file once it has grown, and be taken for a stored record.
            old = kNone;
        }
    }
    // 6.
    if (validRecord(rest))
        freeRecords(file, rest);
    // 7. The key write takes the slot again.
    file.Close();
    TakeIOResult();
    slot.release();
    // The key comes after the details, so a new chain is already in its file when the key starts
    // to name it.
    if (writeKey)
        WritePriceListKeyRecord(customerCode, newFirst);
}

// --- Merging documents ------------------------------------------------------------------------------------

bool SameArticleCode(const QString& a, const QString& b)
{
    // With the production module on, codes that differ just in their variant suffix count as one
    // article and share a price.
    if (IsProductionModuleOn())
        return StripProductionVariantSuffix(a) == StripProductionVariantSuffix(b);
    return a == b;
}

void MergeDocumentRowIntoPriceList(ARTC& row, int day, int month, int year, bool& changed)
{
    Rec_DettFatt2v& r = row.REC;
    // 1.
    if (!IsNotBlank(r.CODART) || !IsNonZero(r.PRZ))
        return;
    // Importo3 is read right after this, so the amount has to be computed first.
    ComputeRowAmount(row);
    if (!IsNonZero(row.Importo3))
        return;
    // 2.
    if (RecCustomPriceItem* item = findItem(r.CODART)) {
        // 3. A later agreement stays.
        if (MakeDateKey31(item->day, item->month, item->year) > MakeDateKey31(day, month, year))
            return;
        // Tracks real differences, so posting the same prices and date again causes no save.
        if (item->price != r.PRZ || item->discount1 != r.SC1 || item->discount2 != r.SC2 || item->discount3 != r.SC_3)
            changed = true;
        item->price = r.PRZ;
        item->discount1 = r.SC1;
        item->discount2 = clampDiscount(r.SC2);
        item->discount3 = clampDiscount(r.SC_3);
        if (item->day != day || item->month != month || item->year != year) {
            changed = true;
            item->day = std::uint16_t(day);
            item->month = std::uint16_t(month);
            item->year = std::uint16_t(year);
        }
        return;
    }
    // 4.
    RecCustomPriceItem& item = AppendCustomPriceItem();
    // Stored in upper case, the form in which findItem searches.
    item.articleCode = UpperCaseText(r.CODART).left(kCustomPriceCodeCapacity);
    item.price = r.PRZ;
    item.discount1 = r.SC1;
    item.discount2 = std::uint8_t(r.SC2 & 0xFF);
    item.discount3 = std::uint8_t(r.SC_3 & 0xFF);
    item.day = std::uint16_t(day);
    item.month = std::uint16_t(month);
    item.year = std::uint16_t(year);
    changed = true;
}

void UpdateCustomPriceListFromDocument(int customerCode, int day, int month, int year)
{
    // 1.
    const int mode = DocumentParameters.PersonalPriceListUpdate;
    // Mode 1 updates customers who already have items, while mode 2 also starts a list for those
    // without. Other values switch the update off.
    if (mode != 1 && mode != 2)
        return;
    // 2.
    bool changed = false;
    const QString lock = FormatPartyKey(QStringLiteral("LisPer"), AClienti7, customerCode);
    // The user's own open list does not stop the posting: its window keeps the items when it saves.
    const bool ownHold = HoldsNamedLock(lock);
    // When the lock is neither held nor obtained, the document's prices are not merged.
    if (ownHold || TakeArchiveNamedLock(lock, QStringLiteral("Listini Personalizzati"))) {
        // 3.
        LoadCustomPriceList(customerCode, false);
        if (mode == 2 || !priceListState.items.empty()) {
            for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
                MergeDocumentRowIntoPriceList(*row, day, month, year, changed);
            if (changed)
                SaveCustomPriceList(customerCode);
        }
        // 4.
        if (!ownHold)
            ReleaseNamedLock(lock);
    }
    // 5.
    FreeCustomPriceList();
}

// --- Lookups ----------------------------------------------------------------------------------------------

QString DescribeCustomPrice(const QString& articleCode)
{
    // Searches the loaded list, so the answer is empty when the article is not in it.
    RecCustomPriceItem* item = findItem(articleCode);
    if (!item)
        return QString();
    QString text = RoundAndFormatNumber(item->price, GetPriceFormatCode(), false).trimmed() + u' '
                   + FormatDateText(item->day, item->month, item->year);
    if (IsNonZero(item->discount1 + item->discount2 + item->discount3))
        text += QStringLiteral(" (") + joinDiscounts(*item) + u')';
    return text;
}

QString GetCustomPriceText(const QString& articleCode, const QString& defaultText)
{
    RecCustomPriceItem* item = findItem(articleCode);
    return item ? RoundAndFormatNumber(item->price, GetPriceFormatCode(), false).trimmed() : defaultText;
}

QString GetCustomDiscountText(const QString& articleCode, const QString& defaultText)
{
    const RecCustomPriceItem* item = findItem(articleCode);
    // The default stands in for an article without an item. An item whose discounts are all zero
    // still gives its own text, not the default.
    if (!item)
        return defaultText;
    QString text;
    FormatDiscountText(item->discount2, item->discount3, text, item->discount1);
    return text;
}

}  // namespace zel
