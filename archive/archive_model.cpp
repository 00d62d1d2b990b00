/*
 * Holds archive elements in blocks that never move, along with the bytes of their texts and search
 * forms, and notes what changed so that others need not walk a whole list. ElementList takes freed
 * slots first, then room in its last block. A removal only unlinks and flags an element; the next
 * access through settled() drops it from the order and frees its slot. Once changeLog() has been
 * called, appends, removals and text changes go to that list's log, while selection marks of all
 * lists share one numbered list behind a mutex. The remaining functions create and free
 * descriptors and map archive kinds to families and indexes.
 */
#include "archive/archive_model.h"

#include "archive/archive_options.h"
#include "archive/role_accessors.h"
#include "core/global_state.h"
#include "core/users_rights.h"
#include "core/windows1252.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zel {

ArchiveDescriptor ArticlesArchive;
ArchiveDescriptor CustomersArchive;
ArchiveDescriptor SuppliersArchive;
ArchiveDescriptor ContactsArchive;
namespace {

struct ArchiveModelSettings {
    QString UserArchiveName = QString::fromLatin1(kDefaultUserArchiveName);
    std::array<QString, kSearchHistorySize> SearchHistoryTexts;
};

ArchiveModelSettings archiveModelSettings;

}  // namespace

QString& UserArchiveName = archiveModelSettings.UserArchiveName;
std::array<QString, kSearchHistorySize>& SearchHistoryTexts = archiveModelSettings.SearchHistoryTexts;

namespace {
StateResetRegistration g_archiveModelReset([] {
    ArticlesArchive.reset();
    CustomersArchive.reset();
    SuppliersArchive.reset();
    ContactsArchive.reset();
    // Assigned over in place, so the references UserArchiveName and SearchHistoryTexts below stay
    // bound to a live object.
    archiveModelSettings = ArchiveModelSettings();
});

// The module names of the access rights show the archives' element names: registered here, beside
// the archives, so that every program that has the archives gives the names.
const bool g_elementNamesRegistered = [] {
    RegisterArchiveElementNames([] {
        return ArchiveElementNames{GetCustomerNamePlural(), GetSupplierNamePlural(), GetArticleNamePlural()};
    });
    return true;
}();
}  // namespace

// ---- element record text ------------------------------------------------------------------

QString ElementRecordText::text() const
{
    return inBytes_ ? DecodeWindows1252(bytes_, int(byteCount_)) : owned_;
}

QString ElementRecordText::mid(qsizetype from, qsizetype count) const
{
    if (!inBytes_)
        return owned_.mid(from, count);
    // The cuts of QString::mid, null and empty results alike.
    const qsizetype size = qsizetype(byteCount_);
    // A start past the end gives a null string, but a start exactly at the end runs on to the last
    // line and gives an empty, non-null one.
    if (from > size)
        return QString();
    if (from < 0) {
        if (count < 0 || count + from >= size)
            return text();
        if (count + from <= 0)
            return QString();
        // Characters before the start count as asked for but missing: from -2, count 5 becomes
        // from 0, count 3.
        count += from;
        from = 0;
    } else if (size_t(count) > size_t(size - from)) {
        // The unsigned comparison also catches a negative count, which turns into a huge number
        // and so means "to the end". With 10 characters, from 8 and count 5 are cut to 2.
        count = size - from;
    }
    if (from == 0 && count == size)
        return text();
    return count > 0 ? DecodeWindows1252(bytes_ + from, count) : QString(QLatin1String(""));
}

// ---- byte store -----------------------------------------------------------------------------

namespace {

constexpr std::size_t kSmallByteBlockSize = std::size_t(4) << 10;
constexpr std::size_t kByteBlockSize = std::size_t(4) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Blocks of a large archive come straight from the system, aligned so that the kernel may back
// them with huge pages: a loaded archive then costs a few page faults instead of one per 4 KiB.
std::atomic<std::size_t> g_largeBlockBytes{0};

#if defined(__linux__)
// Rounds up to whole pages: with 4096-byte pages 5000 becomes 8192. Allocating, trimming and
// freeing must all round this way, or the mapped length and the byte counter would no longer
// agree.
std::size_t WholePages(std::size_t size)
{
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}
#endif

void* AllocateBlock(std::size_t size)
{
#if defined(__linux__)
    if (size >= kHugePage) {
        size = WholePages(size);
        // One huge page more than needed is mapped, so that an aligned start surely lies inside;
        // the surplus on both sides is unmapped again. If the region begins 1 MiB past a 2 MiB
        // boundary, 1 MiB goes at the head and 1 MiB at the tail.
        const std::size_t mapped = size + kHugePage;
        void* region = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED)
            throw std::bad_alloc();
        const auto begin = reinterpret_cast<std::uintptr_t>(region);
        const std::uintptr_t start = (begin + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
        const std::size_t head = start - begin;
        if (head > 0)
            ::munmap(region, head);
        if (mapped - head > size)
            ::munmap(reinterpret_cast<void*>(start + size), mapped - head - size);
        ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
        g_largeBlockBytes += size;
        return reinterpret_cast<void*>(start);
    }
#endif
    return ::operator new(size, std::align_val_t(alignof(std::max_align_t)));
}

// The size alone tells a mapped block from a heap one, so callers must pass the size they
// allocated, or the one TrimBlock returned.
void FreeBlock(void* block, std::size_t size)
{
#if defined(__linux__)
    if (size >= kHugePage) {
        size = WholePages(size);
        g_largeBlockBytes -= size;
        ::munmap(block, size);
        return;
    }
#endif
    ::operator delete(block, std::align_val_t(alignof(std::max_align_t)));
}

// Gives the system back the pages of a block past its first `used` bytes; the new size.
std::size_t TrimBlock(void* block, std::size_t size, std::size_t used)
{
#if defined(__linux__)
    if (size >= kHugePage) {
        size = WholePages(size);
        // At least one huge page stays, however little is used: a smaller size would make
        // FreeBlock take the mapped block for a heap block. With 4096-byte pages, a 4 MiB block
        // with 3000000 bytes used keeps 3002368, and one with 100 used keeps 2 MiB.
        const std::size_t kept = std::max(WholePages(used), kHugePage);
        if (kept < size) {
            ::munmap(static_cast<char*>(block) + kept, size - kept);
            g_largeBlockBytes -= size - kept;
            return kept;
        }
        return size;
    }
#endif
    (void)block;
    (void)used;
    return size;
}

}  // namespace

std::size_t LargeBlockBytesInUse()
{
    return g_largeBlockBytes;
}

char* ByteStore::allocate(std::size_t size)
{
    if (size == 0)
        return nullptr;
    // A new block is as large as everything handed out so far, within 4 KiB and 4 MiB, or larger
    // if the request needs it: a full store of 100 KiB gets another 100 KiB. What was left of the
    // previous block stays unused, because free_ describes the last block only.
    if (size > free_)
        reserve(std::max(size, std::clamp(used_, kSmallByteBlockSize, kByteBlockSize)));
    Block& block = blocks_.back();
    // The free part is the end of the last block. No alignment is applied, so the result suits
    // characters, not objects.
    char* at = block.data + (block.size - free_);
    free_ -= size;
    used_ += size;
    return at;
}

void ByteStore::reserve(std::size_t size)
{
    if (size <= free_)
        return;
    blocks_.push_back({static_cast<char*>(AllocateBlock(size)), size});
    free_ = size;
}

void ByteStore::trim()
{
    if (blocks_.empty())
        return;
    Block& block = blocks_.back();
    const std::size_t kept = TrimBlock(block.data, block.size, block.size - free_);
    // TrimBlock may return more than block.size, since it rounds up to whole pages; nothing was
    // given back then and the block stays as it is.
    if (kept < block.size) {
        free_ -= block.size - kept;
        block.size = kept;
    }
}

ByteStore::ByteStore(ByteStore&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})),
      free_(std::exchange(other.free_, 0)),
      used_(std::exchange(other.used_, 0))
{
}

ByteStore& ByteStore::operator=(ByteStore&& other) noexcept
{
    if (this != &other) {
        clear();
        blocks_ = std::exchange(other.blocks_, {});
        free_ = std::exchange(other.free_, 0);
        used_ = std::exchange(other.used_, 0);
    }
    return *this;
}

void ByteStore::clear()
{
    for (const Block& block : blocks_)
        FreeBlock(block.data, block.size);
    blocks_.clear();
    free_ = 0;
    used_ = 0;
}

// ---- element list ---------------------------------------------------------------------------

namespace {
// Small archives take little; large ones come in blocks of this many elements.
constexpr std::size_t kFirstElementBlock = 16;
constexpr std::size_t kLargestElementBlock = 16384;

// A freed slot holds a blank element linked to itself both ways, which no element of a list ever is.
void markFreed(ELEM* slot)
{
    // A real element is built in the freed slot, so that newSlot() and clear() can destroy it like
    // any other and markedElement() can read its links.
    new (slot) ELEM();
    slot->Psucc = slot;
    slot->Pprec = slot;
}

bool isFreed(const ELEM* element)
{
    return element->Psucc == element && element->Pprec == element;
}

// Where the record text lies in an element, to find the element of a changed text.
std::ptrdiff_t recordTextOffset()
{
    static const std::ptrdiff_t offset = [] {
        const ELEM probe;
        return reinterpret_cast<const char*>(&probe.STR_ELEM) - reinterpret_cast<const char*>(&probe);
    }();
    return offset;
}
// Where the selection mark lies in an element.
std::ptrdiff_t selectionMarkOffset()
{
    static const std::ptrdiff_t offset = [] {
        const ELEM probe;
        return reinterpret_cast<const char*>(&probe.ValidoSel) - reinterpret_cast<const char*>(&probe);
    }();
    return offset;
}
}  // namespace

void ElementChangeLog::note(ELEM* element, bool removed)
{
    // The change that finds the log full is not entered either. A reader must therefore compare
    // the epoch before it relies on the entries.
    if (entries.size() >= limit) {
        // Nobody has looked for long: rebuilding from the list then costs less than the log.
        reset();
        return;
    }
    entries.push_back({element, removed});
}

void ElementChangeLog::noteText(const ElementRecordText* text)
{
    // Steps back from the text to the element around it, so the text must be the STR_ELEM of an
    // element. Copies meet this by starting without a log.
    note(reinterpret_cast<ELEM*>(const_cast<char*>(reinterpret_cast<const char*>(text)) - recordTextOffset()), false);
}

ElementList::ElementList(ElementList&& other) noexcept
{
    *this = std::move(other);
}

ElementList& ElementList::operator=(ElementList&& other) noexcept
{
    if (this != &other) {
        clear();
        // Settling empties other.removed_, which is not moved below. Left filled, it would make
        // other.size() subtract elements that other no longer has.
        other.settled();
        order_ = std::move(other.order_);
        blocks_ = std::move(other.blocks_);
        freeSlots_ = std::move(other.freeSlots_);
        texts_ = std::move(other.texts_);
        searchForms_ = std::move(other.searchForms_);
        // The log is a heap object, so the pointers to it in the moved elements' texts stay right.
        // The log this list had before is destroyed here, and references to it end.
        changes_ = std::move(other.changes_);
        attachment_ = std::move(other.attachment_);
        other.order_.clear();
        other.blocks_.clear();
        other.freeSlots_.clear();
    }
    return *this;
}

// Only the last block is ever filled, so slots still unused in the previous one are passed over
// once a new block is added.
void ElementList::reserve(std::size_t count)
{
    order_.reserve(order_.size() + count);
    if (!blocks_.empty() && blocks_.back().capacity - blocks_.back().used >= count)
        return;
    static_assert(alignof(ELEM) <= alignof(std::max_align_t));
    Block block;
    block.capacity = std::max(count, kFirstElementBlock);
    block.bytes = block.capacity * sizeof(ELEM);
    block.data = static_cast<ELEM*>(AllocateBlock(block.bytes));
    blocks_.push_back(block);
}

// Returns raw memory in which the caller must construct an element. Freed slots are reused first,
// so after removals the order in memory can differ from the list order, and an old pointer to a
// removed element may come to name a new one.
ELEM* ElementList::newSlot()
{
    settled();
    if (!freeSlots_.empty()) {
        ELEM* slot = freeSlots_.back();
        freeSlots_.pop_back();
        slot->~ELEM();
        return slot;
    }
    // Blocks grow with the list: 16 elements at first, then as many as the list holds, up to
    // 16384. A list that has filled 32 slots gets 32 more.
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity)
        reserve(std::clamp(order_.size(), kFirstElementBlock, kLargestElementBlock));
    Block& block = blocks_.back();
    return block.data + block.used++;
}

// Compares addresses without reading the element, so a pointer from another list can be asked
// about. Freed and removed slots also count as owned.
bool ElementList::owns(const ELEM* element) const
{
    for (const Block& block : blocks_) {
        if (element >= block.data && element < block.data + block.used)
            return true;
    }
    return false;
}

namespace {
// The marks set from number g_marksBase on, in the order they were set.
std::mutex g_marksLock;
std::vector<const void*> g_marks;
std::uint64_t g_marksBase = 0;
std::size_t g_marksKept = kSelectionMarksKeptAtLeast;
}  // namespace

void NoteSelectionMarkSet(const void* mark)
{
    const std::lock_guard<std::mutex> guard(g_marksLock);
    // With 4096 marks to keep, the list is cut when it holds 8192: 4096 go and g_marksBase rises
    // by 4096, so the remaining marks keep their numbers.
    if (g_marks.size() >= 2 * g_marksKept) {
        // The older half goes: nobody who may still ask for them has fewer elements to walk.
        const std::size_t dropped = g_marks.size() - g_marksKept;
        g_marks.erase(g_marks.begin(), g_marks.begin() + std::ptrdiff_t(dropped));
        g_marksBase += dropped;
    }
    g_marks.push_back(mark);
    SelectionMarksSet.store(g_marksBase + g_marks.size(), std::memory_order_relaxed);
}

// The visitor runs with the lock held, so it may clear marks, which takes no lock, but must not
// set one. With base 4096 and 4097 marks kept, from 8190 visits three marks, from 8193 visits none
// and returns true, and from 4000 returns false.
bool ForEachSelectionMarkSince(std::uint64_t from, std::size_t listSize, void (*visit)(const void* mark, void* context),
                               void* context)
{
    const std::lock_guard<std::mutex> guard(g_marksLock);
    // Raised even when the call then fails, so that a later call for a list of this size finds
    // enough marks kept. It never shrinks.
    g_marksKept = std::max(g_marksKept, listSize);
    if (from < g_marksBase || from > g_marksBase + g_marks.size())
        return false;
    for (std::size_t i = std::size_t(from - g_marksBase); i < g_marks.size(); ++i)
        visit(g_marks[i], context);
    return true;
}

// The address may be stale, so it is only compared until it is known to lie in a block of this
// list. If its slot was freed and taken again, the present element is returned.
ELEM* ElementList::markedElement(const void* mark) const
{
    const auto* at = static_cast<const char*>(mark);
    for (const Block& block : blocks_) {
        const auto* start = reinterpret_cast<const char*>(block.data);
        if (at < start || at >= start + block.used * sizeof(ELEM))
            continue;
        const std::size_t offset = std::size_t(at - start);
        // An address inside a block counts only at the mark's place in an element. With elements
        // of 400 bytes and the mark at 2, offset 802 is the mark of element 2, and offset 810
        // gives null.
        if (std::ptrdiff_t(offset % sizeof(ELEM)) != selectionMarkOffset())
            return nullptr;
        ELEM* element = block.data + offset / sizeof(ELEM);
        return isFreed(element) || element->Removed ? nullptr : element;
    }
    return nullptr;
}

ELEM* ElementList::append(const ELEM& element)
{
    return append(ELEM(element));
}

ELEM* ElementList::append(ELEM&& element)
{
    ELEM* previous = last();
    // ElementRecordText has no move of its own, so the text is copied and bytes belonging to
    // another list become a decoded text. The search form is not taken over.
    ELEM* added = new (newSlot()) ELEM(std::move(element));
    added->Removed = false;  // a copy of a removed element is a new one
    added->ValidoSel.noteSet();  // a mark set in this list
    order_.push_back(added);
    added->Pprec = previous;
    added->Psucc = nullptr;
    if (previous)
        previous->Psucc = added;
    // The log is attached after construction, so an append makes one entry and not a second one
    // for its text.
    if (changes_) {
        added->STR_ELEM.reportChangesTo(changes_.get());
        changes_->note(added, false);
    }
    return added;
}

void ElementList::remove(ELEM* element)
{
    // Ownership is tested first, so that a foreign pointer is not read. The other tests make
    // removing the same element twice do nothing.
    if (!element || !owns(element) || isFreed(element) || element->Removed)
        return;
    if (element->Pprec)
        element->Pprec->Psucc = element->Psucc;
    if (element->Psucc)
        element->Psucc->Pprec = element->Pprec;
    // The neighbours skip the element at once, but it keeps its own links and its place in order_
    // until the next settled(), so a loop standing on it can still step on.
    element->Removed = true;
    removed_.push_back(element);
    element->STR_ELEM.reportChangesTo(nullptr);
    // The entry names a slot that a later append may reuse, so entries have to be read in order.
    if (changes_)
        changes_->note(element, true);
}

// Called from const functions too: with removals pending, even begin() or first() on a const list
// rewrites the order and makes iterators obtained earlier invalid.
void ElementList::dropRemoved() const
{
    // The mark in the element itself keeps this one pass over the order, whatever its size.
    std::erase_if(order_, [](const ELEM* element) { return element->Removed; });
    for (ELEM* slot : removed_) {
        slot->~ELEM();
        markFreed(slot);
        freeSlots_.push_back(slot);
    }
    removed_.clear();
}

ElementChangeLog& ElementList::changeLog()
{
    if (!changes_) {
        changes_ = std::make_unique<ElementChangeLog>();
        // The log begins empty and says nothing of the elements already present; whoever asks for
        // it must first read the list once.
        for (ELEM* element : settled())
            element->STR_ELEM.reportChangesTo(changes_.get());
    }
    return *changes_;
}

void ElementList::clear()
{
    // Removed elements not yet dropped are still in order_, and all other used slots are in
    // freeSlots_, so the two loops destroy each slot once without settling first.
    for (ELEM* element : order_)
        element->~ELEM();
    for (ELEM* slot : freeSlots_)
        slot->~ELEM();
    order_.clear();
    removed_.clear();
    releaseBlocks();
    freeSlots_.clear();
    texts_.clear();
    searchForms_.clear();
    // The log object stays, so references from changeLog() remain valid; the new epoch tells their
    // holders to start again.
    if (changes_)
        changes_->reset();
}

void ElementList::releaseBlocks()
{
    for (const Block& block : blocks_)
        FreeBlock(block.data, block.bytes);
    blocks_.clear();
}

void NewArchiveDescriptor(ArchiveDescriptor& descriptor, Tarchivio kind, const QString& fileName)
{
    descriptor = std::make_unique<RecArchivio>();
    descriptor->TipoArc7 = kind;
    descriptor->NOME_ARCH7 = fileName;
    descriptor->Arita = 1;
    descriptor->AritaAtt2_0Ana1Ric = {1, 1};
    descriptor->TP_ARC = 1;
}

void NewUserArchiveDescriptor(ArchiveDescriptor& descriptor)
{
    NewArchiveDescriptor(descriptor, APersonale78, QString());
    descriptor->NUMARCH = 0;
    ResetArchiveOptions(descriptor.get());
    ClearFieldDefinitions(descriptor->DatiCampi);
}

void FreeArchiveDescriptor(ArchiveDescriptor& descriptor)
{
    if (!descriptor)
        return;
    // The cursor points into the list, so it is cleared before the elements go.
    descriptor->PElemtr = nullptr;
    descriptor->Elements.clear();
    descriptor.reset();
}

bool IsArticleTypedArchive(int storedArchiveType, Tarchivio kind)
{
    return kind == AArticoli78 || storedArchiveType == 1;
}

int GetArchiveFamily(const RecArchivio* archive)
{
    if (!archive)
        return -1;
    if (archive->TipoArc7 == APersonale78)
        return archive->DAT.TipoArchArticoliOk ? AArticoli78 : AClienti7;
    return archive->TipoArc7;
}

// The index picks the row of SearchHistoryTexts: the user archive, index 3, has entries 111 to
// 147.
int GetArchiveKindIndex(Tarchivio kind)
{
    switch (kind) {
    case AArticoli78:
        return 0;
    case AClienti7:
        return 1;
    case APersonale78:
        return 3;
    default:
        return 2;
    }
}

int GetPredefinedFieldCountOfFamily(int family)
{
    switch (family) {
    case 0:
        return 83;
    case 1:
        return 62;
    case 2:
        return 49;
    default:
        return 10;
    }
}

// No archive gives family -1 and so 10. A user archive gives 83 when article-typed, otherwise 62.
int GetPredefinedFieldCount(const RecArchivio* archive)
{
    return GetPredefinedFieldCountOfFamily(GetArchiveFamily(archive));
}

}  // namespace zel
