#include "archive/element_field_index.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/upper_record_text.h"
#include "core/text_utils.h"

#include <QHash>

#include <algorithm>
#include <cstring>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zel {

QString ComparableFieldText(const RecArchivio* archive, const ELEM& element, int n)
{
    const INF_CAMPI& field = archive->DatiCampi[size_t(n)];
    const bool upper = field.NUMOK != 1 && field.ARRNM != 1;
    const ElementRecordText& text = element.STR_ELEM;
    // A loaded record's field straight from its bytes, upper-cased as decoded: one string made, not three.
    if (upper && text.inBytes() && field.InizioCampo >= 1 && field.LunghCampo > 0) {
        const std::uint32_t from = std::uint32_t(field.InizioCampo - 1);
        if (from < text.byteCount()) {
            const std::uint32_t count = std::min(std::uint32_t(field.LunghCampo), text.byteCount() - from);
            QString value;
            if (DecodeUpperCaseBytes(text.bytes() + from, count, value))
                return value;
        }
    }
    QString value = GetElementFieldText(archive, &element, n);
    return upper ? UpperCaseText(value) : value;
}

namespace {

// A place in the list: elements appended later get larger ones, so the smallest is the first.
using Place = std::uint32_t;
constexpr Place kNoPlace = 0xFFFFFFFF;

// A text in the order of the prefix searches.
struct Ordered {
    QString text;
    Place place;
    ELEM* element;

    bool operator<(const Ordered& other) const
    {
        const int c = text.compare(other.text);
        return c < 0 || (c == 0 && place < other.place);
    }
};

std::uint32_t HashOf(QStringView text)
{
    const std::size_t h = qHash(text, std::size_t(0));
    return std::uint32_t(h ^ (std::uint64_t(h) >> 32));
}

// One field's texts. The text of each place lies in a row of the field's width plus one: its length,
// then its characters (a text the upper case made longer than the field is kept aside). A table of
// the distinct texts, open and probed one slot after the other, holds for each its hash and its
// first place with that place's element, so that a lookup reads one slot, one row and the element;
// the later places of a text follow a chain in place order. Made on the first prefix search, every
// text in order for the prefix searches.
struct FieldIndex {
    // What the texts were taken with; another layout of the field starts the index again.
    std::int32_t start = 0;
    std::int32_t width = 0;
    std::int32_t numeric = 0;
    std::int32_t kept = 0;

    struct Slot {
        std::uint32_t hash = 0;
        Place first = kNoPlace;  // kNoPlace: a free slot
        ELEM* element = nullptr;
    };
    static constexpr char16_t kLongText = 0xFFFF;

    std::size_t stride = 1;
    std::vector<char16_t> rows;
    std::unordered_map<Place, QString> longTexts;
    // By place: its element (null when the place holds none), the next place of the same text and
    // the one before (the first's "before" is the last, so that an append finds the end at once).
    std::vector<ELEM*> elementOf;
    std::vector<Place> next;
    std::vector<Place> before;
    std::vector<Slot> table;
    std::size_t texts = 0;

    bool ordered = false;
    std::vector<Ordered> inOrder;

    bool matches(const INF_CAMPI& f) const
    {
        return start == f.InizioCampo && width == f.LunghCampo && numeric == f.NUMOK && kept == f.ARRNM;
    }

    void begin(const INF_CAMPI& f, std::size_t places, std::size_t live)
    {
        start = f.InizioCampo;
        width = f.LunghCampo;
        numeric = f.NUMOK;
        kept = f.ARRNM;
        stride = std::size_t(std::max(width, 0)) + 1;
        reserve(places);
        std::size_t capacity = 16;
        while (capacity < live * 2)
            capacity *= 2;
        table.assign(capacity, Slot{});
    }

    void reserve(std::size_t places)
    {
        if (elementOf.size() >= places)
            return;
        elementOf.resize(places, nullptr);
        next.resize(places, kNoPlace);
        before.resize(places, kNoPlace);
        rows.resize(places * stride, 0);
    }

    QStringView textAt(Place place) const
    {
        const char16_t* row = rows.data() + std::size_t(place) * stride;
        if (row[0] == kLongText)
            return longTexts.at(place);
        return QStringView(row + 1, qsizetype(row[0]));
    }

    // The slot of the text, or of where it would go.
    std::size_t slotOf(QStringView text, std::uint32_t hash) const
    {
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = table[i];
            if (slot.first == kNoPlace || (slot.hash == hash && textAt(slot.first) == text))
                return i;
        }
    }

    const Slot* find(QStringView text) const
    {
        const Slot& slot = table[slotOf(text, HashOf(text))];
        return slot.first == kNoPlace ? nullptr : &slot;
    }

    void grow()
    {
        std::vector<Slot> old(table.size() * 2);
        old.swap(table);
        const std::size_t mask = table.size() - 1;
        for (const Slot& slot : old) {
            if (slot.first == kNoPlace)
                continue;
            std::size_t i = slot.hash & mask;
            while (table[i].first != kNoPlace)
                i = (i + 1) & mask;
            table[i] = slot;
        }
    }

    // The place's text into its row: straight from a loaded record's bytes where it can.
    void store(const RecArchivio* archive, int n, const ELEM& element, Place place)
    {
        char16_t* row = rows.data() + std::size_t(place) * stride;
        const INF_CAMPI& field = archive->DatiCampi[size_t(n)];
        const ElementRecordText& text = element.STR_ELEM;
        // As ComparableFieldText, without a string made.
        if (field.NUMOK != 1 && field.ARRNM != 1 && text.inBytes() && field.InizioCampo >= 1 && field.LunghCampo > 0) {
            const std::uint32_t from = std::uint32_t(field.InizioCampo - 1);
            if (from < text.byteCount()) {
                const std::uint32_t count = std::min(std::uint32_t(field.LunghCampo), text.byteCount() - from);
                if (DecodeUpperCaseBytes(text.bytes() + from, count, row + 1)) {
                    row[0] = char16_t(count);
                    return;
                }
            }
        }
        storeText(place, ComparableFieldText(archive, element, n));
    }

    void storeText(Place place, const QString& text)
    {
        char16_t* row = rows.data() + std::size_t(place) * stride;
        if (std::size_t(text.size()) < stride) {
            row[0] = char16_t(text.size());
            std::copy_n(text.utf16(), text.size(), row + 1);
        } else {
            row[0] = kLongText;
            longTexts[place] = text;
        }
    }

    void add(const RecArchivio* archive, int n, ELEM* element, Place place)
    {
        reserve(std::size_t(place) + 1);
        store(archive, n, *element, place);
        link(element, place);
    }

    void link(ELEM* element, Place place)
    {
        elementOf[place] = element;
        const QStringView text = textAt(place);
        const std::uint32_t hash = HashOf(text);
        std::size_t at = slotOf(text, hash);
        Slot* slot = &table[at];
        if (slot->first == kNoPlace) {
            if ((texts + 1) * 2 > table.size()) {
                grow();
                at = slotOf(text, hash);
                slot = &table[at];
            }
            *slot = {hash, place, element};
            next[place] = kNoPlace;
            before[place] = place;
            ++texts;
        } else if (const Place first = slot->first, last = before[first]; place > last) {
            next[last] = place;
            before[place] = last;
            next[place] = kNoPlace;
            before[first] = place;
        } else if (place < first) {
            next[place] = first;
            before[place] = last;
            before[first] = place;
            slot->first = place;
            slot->element = element;
        } else {
            Place after = first;
            while (next[after] < place)
                after = next[after];
            const Place following = next[after];
            next[after] = place;
            before[place] = after;
            next[place] = following;
            before[following] = place;
        }
        if (ordered) {
            const Ordered entry{text.toString(), place, element};
            inOrder.insert(std::upper_bound(inOrder.begin(), inOrder.end(), entry), entry);
        }
    }

    bool held(Place place) const { return place < elementOf.size() && elementOf[place]; }

    // The element's text changed somewhere: its place here only when this field's text did.
    void update(const RecArchivio* archive, int n, ELEM* element, Place place)
    {
        if (held(place) && textAt(place) == ComparableFieldText(archive, *element, n))
            return;
        drop(place);
        add(archive, n, element, place);
    }

    void drop(Place place)
    {
        if (!held(place))
            return;
        const QStringView text = textAt(place);
        std::size_t at = slotOf(text, HashOf(text));
        Slot& slot = table[at];
        if (slot.first == place) {
            const Place following = next[place];
            if (following != kNoPlace) {
                before[following] = before[place];
                slot.first = following;
                slot.element = elementOf[following];
            } else {
                vacate(at);
            }
        } else {
            const Place previous = before[place];
            const Place following = next[place];
            next[previous] = following;
            before[following != kNoPlace ? following : slot.first] = previous;
        }
        if (ordered) {
            const Ordered entry{text.toString(), place, nullptr};
            const auto it = std::lower_bound(inOrder.begin(), inOrder.end(), entry);
            if (it != inOrder.end() && it->place == place && it->text == entry.text)
                inOrder.erase(it);
        }
        if (rows[std::size_t(place) * stride] == kLongText)
            longTexts.erase(place);
        rows[std::size_t(place) * stride] = 0;
        elementOf[place] = nullptr;
        next[place] = kNoPlace;
        before[place] = kNoPlace;
    }

    // Empties slot i, moving back the slots after it that probed past it.
    void vacate(std::size_t i)
    {
        const std::size_t mask = table.size() - 1;
        for (std::size_t j = (i + 1) & mask; table[j].first != kNoPlace; j = (j + 1) & mask) {
            const std::size_t home = table[j].hash & mask;
            // Slot j may move to i when its home is not in (i, j] going round.
            const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!between) {
                table[i] = table[j];
                i = j;
            }
        }
        table[i] = Slot{};
        --texts;
    }

    // The first element of the text after `skip` others, lowering `skip` by those passed over when
    // there are not as many.
    ELEM* firstAfter(QStringView text, int& skip) const
    {
        const Slot* slot = find(text);
        if (!slot)
            return nullptr;
        if (skip == 0)
            return slot->element;
        int passed = 0;
        for (Place p = slot->first; p != kNoPlace; p = next[p], ++passed)
            if (passed == skip)
                return elementOf[p];
        skip -= passed;
        return nullptr;
    }

    // Many changes at once: the order is made again, once, when next asked for.
    void forgetOrder()
    {
        ordered = false;
        inOrder = {};
    }

    void order()
    {
        if (ordered)
            return;
        inOrder.clear();
        inOrder.reserve(texts);
        for (Place place = 0; place < elementOf.size(); ++place)
            if (elementOf[place])
                inOrder.push_back({textAt(place).toString(), place, elementOf[place]});
        std::sort(inOrder.begin(), inOrder.end());
        ordered = true;
    }
};

// How many of the `size` bytes at `text` come before the blanks that end them.
std::size_t LengthWithoutTrailingBlanks(const char* text, std::size_t size)
{
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    while (size >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text + size - 8, 8);
        if (word != kEightBlanks)
            break;
        size -= 8;
    }
    while (size > 0 && text[size - 1] == ' ')
        --size;
    return size;
}

void WriteSlot(FieldBytesColumn& column, std::size_t slot, ELEM* element)
{
    if (column.elements.size() <= slot) {
        column.elements.resize(slot + 1, nullptr);
        column.sizes.resize(slot + 1, 0);
        column.inBytes.resize(slot + 1, 0);
        if (column.width > 0)
            column.bytes.resize((slot + 1) * std::size_t(column.width), ' ');
        else
            column.offsets.resize(slot + 1, 0);
    }
    if (column.width == 0)
        column.liveBytes -= column.sizes[slot];
    column.elements[slot] = element;
    column.inBytes[slot] = 0;
    column.sizes[slot] = 0;
    if (!element)
        return;
    const ElementRecordText& text = element->STR_ELEM;
    if (!text.inBytes())
        return;
    const std::uint32_t size = text.byteCount();
    if (column.width == 0) {
        // The whole record: the blanks that end it upper-case to themselves.
        const std::size_t used = LengthWithoutTrailingBlanks(text.bytes(), size);
        if (used > std::numeric_limits<std::uint16_t>::max()
            || column.bytes.size() + used > std::numeric_limits<std::uint32_t>::max()
            || !BytesUpperCaseExactly(text.bytes(), used))
            return;
        column.inBytes[slot] = 1;
        column.sizes[slot] = std::uint16_t(used);
        column.offsets[slot] = std::uint32_t(column.bytes.size());
        column.bytes.insert(column.bytes.end(), text.bytes(), text.bytes() + used);
        column.liveBytes += used;
        return;
    }
    const std::uint32_t from = std::min<std::uint32_t>(std::uint32_t(column.start), size);
    const std::uint32_t count = std::min<std::uint32_t>(std::uint32_t(column.width), size - from);
    // Only the field's own bytes are scanned: the rest of the record need not upper-case exactly.
    if (!BytesUpperCaseExactly(text.bytes() + from, count))
        return;
    column.inBytes[slot] = 1;
    if (count > 0)
        std::memcpy(column.bytes.data() + slot * std::size_t(column.width), text.bytes() + from, count);
    column.sizes[slot] = std::uint16_t(count);
}

class ElementFieldIndex : public ElementListAttachment {
public:
    const FieldBytesColumn* column(RecArchivio* archive, int n)
    {
        if (n < 1 || n > archive->Arita)
            return nullptr;
        const INF_CAMPI& f = archive->DatiCampi[size_t(n)];
        if (f.InizioCampo < 1 || f.LunghCampo < 1)
            return nullptr;
        catchUp(archive);
        std::unique_ptr<FieldBytesColumn>& column = columns_[n];
        if (column && column->start == f.InizioCampo - 1 && column->width == f.LunghCampo)
            return column.get();
        column = std::make_unique<FieldBytesColumn>();
        column->start = f.InizioCampo - 1;
        column->width = f.LunghCampo;
        fill(archive, *column);
        return column.get();
    }

    // The column of the whole record.
    const FieldBytesColumn* records(RecArchivio* archive)
    {
        catchUp(archive);
        std::unique_ptr<FieldBytesColumn>& column = columns_[kWholeRecord];
        // Made again once the room left by texts written again outgrows the texts.
        if (!column || column->bytes.size() > 2 * column->liveBytes + (std::size_t(1) << 20)) {
            column = std::make_unique<FieldBytesColumn>();
            fill(archive, *column);
        }
        return column.get();
    }

    // Every slot of a new column written from its element.
    void fill(RecArchivio* archive, FieldBytesColumn& column)
    {
        column.elements.assign(std::size_t(nextPlace_), nullptr);
        column.sizes.assign(std::size_t(nextPlace_), 0);
        column.inBytes.assign(std::size_t(nextPlace_), 0);
        column.bytes.assign(std::size_t(nextPlace_) * std::size_t(column.width), ' ');
        column.offsets.assign(column.width > 0 ? 0 : std::size_t(nextPlace_), 0);
        column.liveBytes = 0;
        if (placesCoverList(archive)) {
            for (std::size_t place = 0; place < elementAt_.size(); ++place)
                if (elementAt_[place])
                    WriteSlot(column, place, elementAt_[place]);
        } else {
            for (ELEM& element : archive->Elements)
                WriteSlot(column, std::size_t(placeOf(&element)), &element);
        }
    }

    void clearMarks(RecArchivio* archive)
    {
        catchUp(archive);
        const std::uint64_t set = SelectionMarksSet.load(std::memory_order_relaxed);
        if (marked_)
            marked_->ValidoSel = false;
        // The marks set since, where they are this list's; the list is walked only when more were
        // set since than it has elements.
        struct Clearing {
            const ElementList* list;
        } clearing{&archive->Elements};
        const bool followed = marksKnown_ && set != marksAt_
                              && ForEachSelectionMarkSince(
                                  marksAt_, archive->Elements.size(),
                                  [](const void* mark, void* context) {
                                      if (ELEM* element = static_cast<Clearing*>(context)->list->markedElement(mark))
                                          element->ValidoSel = false;
                                  },
                                  &clearing);
        if (!followed && !(marksKnown_ && set == marksAt_)) {
            for (ELEM& element : archive->Elements)
                element.ValidoSel = false;
        }
        marked_ = nullptr;
        marksKnown_ = true;
        marksAt_ = set;
    }

    void mark(RecArchivio* archive, ELEM* element)
    {
        catchUp(archive);
        const bool onlyOwn = marksKnown_ && SelectionMarksSet.load(std::memory_order_relaxed) == marksAt_ && !marked_;
        element->ValidoSel = true;
        if (onlyOwn) {
            marked_ = element;
            marksAt_ = SelectionMarksSet.load(std::memory_order_relaxed);
        } else {
            marksKnown_ = false;
        }
    }

    FieldIndex* field(RecArchivio* archive, int n)
    {
        if (n < 1 || n > archive->Arita)
            return nullptr;
        catchUp(archive);
        const INF_CAMPI& f = archive->DatiCampi[size_t(n)];
        std::unique_ptr<FieldIndex>& index = fields_[n];
        if (index && index->matches(f))
            return index.get();
        index = std::make_unique<FieldIndex>();
        index->begin(f, std::size_t(nextPlace_), live_);
        if (placesCoverList(archive)) {
            for (std::size_t place = 0; place < elementAt_.size(); ++place)
                if (elementAt_[place])
                    index->add(archive, n, elementAt_[place], Place(place));
        } else {
            for (ELEM& element : archive->Elements)
                index->add(archive, n, &element, placeOf(&element));
        }
        return index.get();
    }

private:
    Place placeOf(ELEM* element)
    {
        makePlaces();
        const auto [at, added] = places_.try_emplace(element, nextPlace_);
        if (added) {
            ++nextPlace_;
            elementAt_.push_back(element);
            ++live_;
        }
        return at->second;
    }

    // The element of each place is kept; the place of each element is made only once a change needs it,
    // so that a first lookup or search after a load does not pay for a table of every element.
    void makePlaces()
    {
        if (placesMade_)
            return;
        places_.reserve(elementAt_.size());
        for (std::size_t place = 0; place < elementAt_.size(); ++place)
            if (elementAt_[place])
                places_.emplace(elementAt_[place], Place(place));
        placesMade_ = true;
    }

    // Every element of the list has its place (the places can be walked instead of the list).
    bool placesCoverList(const RecArchivio* archive) const { return live_ == archive->Elements.size(); }

    // Brings the places and every field made so far up to the list's changes.
    void catchUp(RecArchivio* archive)
    {
        ElementChangeLog& log = archive->Elements.changeLog();
        // Places of removed elements past twice the live ones are let go of by starting again.
        const bool manyLeft = elementAt_.size() + log.entries.size() > 2 * archive->Elements.size() + 4096;
        if (!started_ || log.epoch != epoch_ || manyLeft) {
            started_ = true;
            epoch_ = log.epoch;
            // The list was made again: which marks it holds is no longer known.
            marksKnown_ = false;
            marked_ = nullptr;
            log.entries.clear();
            places_.clear();
            placesMade_ = false;
            fields_.clear();
            columns_.clear();
            elementAt_.clear();
            elementAt_.reserve(archive->Elements.size());
            for (ELEM& element : archive->Elements)
                elementAt_.push_back(&element);
            nextPlace_ = elementAt_.size();
            live_ = elementAt_.size();
            return;
        }
        if (log.entries.empty())
            return;
        makePlaces();
        // Past a few changes, placing each in the prefix order costs more than making it again.
        if (log.entries.size() > 64) {
            for (auto& [n, index] : fields_)
                index->forgetOrder();
        }
        for (const ElementChangeLog::Entry& change : log.entries) {
            const auto known = places_.find(change.element);
            if (change.removed) {
                if (change.element == marked_)
                    marked_ = nullptr;
                if (known == places_.end())
                    continue;
                for (auto& [n, index] : fields_)
                    index->drop(known->second);
                for (auto& [n, column] : columns_)
                    WriteSlot(*column, std::size_t(known->second), nullptr);
                elementAt_[std::size_t(known->second)] = nullptr;
                --live_;
                places_.erase(known);
                continue;
            }
            Place place = 0;
            if (known == places_.end()) {
                place = nextPlace_++;
                places_.emplace(change.element, place);
                elementAt_.push_back(change.element);
                ++live_;
            } else {
                place = known->second;
            }
            for (auto& [n, index] : fields_)
                index->update(archive, n, change.element, place);
            for (auto& [n, column] : columns_)
                WriteSlot(*column, std::size_t(place), change.element);
        }
        log.entries.clear();
    }

    // The marks: all clear at marksAt_ of SelectionMarksSet but for marked_, while marksKnown_.
    bool marksKnown_ = false;
    std::uint64_t marksAt_ = 0;
    ELEM* marked_ = nullptr;

    bool started_ = false;
    std::uint64_t epoch_ = 0;
    Place nextPlace_ = 0;
    // The element of each place, null once removed; how many are not.
    std::vector<ELEM*> elementAt_;
    std::size_t live_ = 0;
    // The place of each element, while placesMade_.
    bool placesMade_ = false;
    std::unordered_map<const ELEM*, Place> places_;
    std::map<int, std::unique_ptr<FieldIndex>> fields_;
    // The columns of the fields by number, and of the whole record under kWholeRecord.
    static constexpr int kWholeRecord = 0;
    std::map<int, std::unique_ptr<FieldBytesColumn>> columns_;
};

ElementFieldIndex& indexOf(RecArchivio* archive)
{
    auto* index = dynamic_cast<ElementFieldIndex*>(archive->Elements.attachment());
    if (!index) {
        auto made = std::make_unique<ElementFieldIndex>();
        index = made.get();
        archive->Elements.setAttachment(std::move(made));
    }
    return *index;
}

}  // namespace

ELEM* FindFirstWithFieldText(RecArchivio* archive, int n, const QString& key)
{
    int skip = 0;
    return FindFirstWithFieldTextAfter(archive, n, key, skip);
}

ELEM* FindFirstWithFieldTextAfter(RecArchivio* archive, int n, const QString& key, int& skip)
{
    if (!archive)
        return nullptr;
    FieldIndex* index = indexOf(archive).field(archive, n);
    return index ? index->firstAfter(key, skip) : nullptr;
}

const FieldBytesColumn* FieldBytesOf(RecArchivio* archive, int n)
{
    return archive ? indexOf(archive).column(archive, n) : nullptr;
}

const FieldBytesColumn* RecordBytesOf(RecArchivio* archive)
{
    return archive ? indexOf(archive).records(archive) : nullptr;
}

void ClearSelectionMarks(RecArchivio* archive)
{
    if (archive)
        indexOf(archive).clearMarks(archive);
}

void MarkSelected(RecArchivio* archive, ELEM* element)
{
    if (archive && element)
        indexOf(archive).mark(archive, element);
}

ELEM* FindFirstWithFieldPrefix(RecArchivio* archive, int n, const QString& key)
{
    if (!archive)
        return nullptr;
    FieldIndex* index = indexOf(archive).field(archive, n);
    if (!index)
        return nullptr;
    index->order();
    // The texts that start with the key sit together from its place; the hit is the first in the list.
    const ELEM* best = nullptr;
    Place bestPlace = 0;
    for (auto it = std::lower_bound(index->inOrder.begin(), index->inOrder.end(), Ordered{key, Place(0), nullptr});
         it != index->inOrder.end() && it->text.startsWith(key); ++it) {
        if (!best || it->place < bestPlace) {
            best = it->element;
            bestPlace = it->place;
        }
    }
    return const_cast<ELEM*>(best);
}

}  // namespace zel
