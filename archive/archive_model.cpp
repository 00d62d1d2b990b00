#include "archive/archive_model.h"

#include "archive/archive_options.h"
#include "core/global_state.h"

#include <algorithm>
#include <new>

namespace zel {

ArchiveDescriptor ArticlesArchive;
ArchiveDescriptor CustomersArchive;
ArchiveDescriptor SuppliersArchive;
ArchiveDescriptor ContactsArchive;
QString UserArchiveName = QString::fromLatin1(kDefaultUserArchiveName);
std::array<QString, kSearchHistorySize> SearchHistoryTexts;

namespace {
StateResetRegistration g_archiveModelReset([] {
    ArticlesArchive.reset();
    CustomersArchive.reset();
    SuppliersArchive.reset();
    ContactsArchive.reset();
    UserArchiveName = QString::fromLatin1(kDefaultUserArchiveName);
    SearchHistoryTexts.fill(QString());
});
}  // namespace

// ---- byte store -----------------------------------------------------------------------------

namespace {
constexpr std::size_t kByteBlockSize = std::size_t(4) << 20;
}  // namespace

char* ByteStore::allocate(std::size_t size)
{
    if (size == 0)
        return nullptr;
    if (size > free_) {
        const std::size_t blockSize = std::max(size, kByteBlockSize);
        blocks_.push_back({std::make_unique_for_overwrite<char[]>(blockSize), blockSize});
        free_ = blockSize;
    }
    Block& block = blocks_.back();
    char* at = block.data.get() + (block.size - free_);
    free_ -= size;
    used_ += size;
    return at;
}

void ByteStore::clear()
{
    blocks_.clear();
    free_ = 0;
    used_ = 0;
}

// ---- element list ---------------------------------------------------------------------------

namespace {
// Small archives take little; large ones come in blocks of this many elements.
constexpr std::size_t kFirstElementBlock = 16;
constexpr std::size_t kLargestElementBlock = 8192;
}  // namespace

ElementList::ElementList(ElementList&& other) noexcept
    : order_(std::move(other.order_)),
      blocks_(std::move(other.blocks_)),
      freeSlots_(std::move(other.freeSlots_)),
      searchForms_(std::move(other.searchForms_))
{
    other.order_.clear();
    other.blocks_.clear();
    other.freeSlots_.clear();
}

ElementList& ElementList::operator=(ElementList&& other) noexcept
{
    if (this != &other) {
        clear();
        order_ = std::move(other.order_);
        blocks_ = std::move(other.blocks_);
        freeSlots_ = std::move(other.freeSlots_);
        searchForms_ = std::move(other.searchForms_);
        other.order_.clear();
        other.blocks_.clear();
        other.freeSlots_.clear();
    }
    return *this;
}

void ElementList::reserve(std::size_t count)
{
    order_.reserve(order_.size() + count);
    if (!blocks_.empty() && blocks_.back().capacity - blocks_.back().used >= count)
        return;
    Block block;
    block.capacity = std::max(count, kFirstElementBlock);
    block.data = static_cast<ELEM*>(::operator new(block.capacity * sizeof(ELEM), std::align_val_t(alignof(ELEM))));
    blocks_.push_back(block);
}

ELEM* ElementList::newSlot()
{
    if (!freeSlots_.empty()) {
        ELEM* slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity)
        reserve(std::clamp(order_.size(), kFirstElementBlock, kLargestElementBlock));
    Block& block = blocks_.back();
    return block.data + block.used++;
}

bool ElementList::owns(const ELEM* element) const
{
    for (const Block& block : blocks_) {
        if (element >= block.data && element < block.data + block.used)
            return true;
    }
    return false;
}

ELEM* ElementList::append(const ELEM& element)
{
    return append(ELEM(element));
}

ELEM* ElementList::append(ELEM&& element)
{
    ELEM* previous = last();
    ELEM* added = new (newSlot()) ELEM(std::move(element));
    order_.push_back(added);
    added->Pprec = previous;
    added->Psucc = nullptr;
    if (previous)
        previous->Psucc = added;
    return added;
}

void ElementList::remove(ELEM* element)
{
    if (!element || !owns(element))
        return;
    const auto found = std::find(order_.begin(), order_.end(), element);
    if (found == order_.end())
        return;
    if (element->Pprec)
        element->Pprec->Psucc = element->Psucc;
    if (element->Psucc)
        element->Psucc->Pprec = element->Pprec;
    order_.erase(found);
    element->~ELEM();
    freeSlots_.push_back(element);
}

void ElementList::clear()
{
    for (ELEM* element : order_)
        element->~ELEM();
    order_.clear();
    releaseBlocks();
    freeSlots_.clear();
    searchForms_.clear();
}

void ElementList::releaseBlocks()
{
    for (const Block& block : blocks_)
        ::operator delete(block.data, std::align_val_t(alignof(ELEM)));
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

int GetPredefinedFieldCount(const RecArchivio* archive)
{
    return GetPredefinedFieldCountOfFamily(GetArchiveFamily(archive));
}

}  // namespace zel
