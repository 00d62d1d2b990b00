#include "archive/element_field_index.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/upper_record_text.h"
#include "core/text_utils.h"

#include <QHash>
#include <QVarLengthArray>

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
using Place = std::uint64_t;

struct Hit {
    Place place;
    ELEM* element;
};

// The elements of one text, by place; most texts have one.
using Hits = QVarLengthArray<Hit, 1>;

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

// One field's texts: the elements of each text by place, and, made on the first prefix search,
// every text in order for the prefix searches.
struct FieldIndex {
    // What the texts were taken with; another layout of the field starts the index again.
    std::int32_t start = 0;
    std::int32_t width = 0;
    std::int32_t numeric = 0;
    std::int32_t kept = 0;

    QHash<QString, Hits> byText;
    // The text of each place held (places are handed out one after the other).
    std::vector<QString> textOf;
    std::vector<bool> held;
    bool ordered = false;
    std::vector<Ordered> inOrder;

    bool matches(const INF_CAMPI& f) const
    {
        return start == f.InizioCampo && width == f.LunghCampo && numeric == f.NUMOK && kept == f.ARRNM;
    }

    void add(const RecArchivio* archive, int n, ELEM* element, Place place)
    {
        QString text = ComparableFieldText(archive, *element, n);
        Hits& hits = byText[text];
        qsizetype at = hits.size();
        while (at > 0 && hits[at - 1].place > place)
            --at;
        hits.insert(at, {place, element});
        if (ordered) {
            const Ordered entry{text, place, element};
            inOrder.insert(std::upper_bound(inOrder.begin(), inOrder.end(), entry), entry);
        }
        if (textOf.size() <= place) {
            textOf.resize(std::size_t(place) + 1);
            held.resize(std::size_t(place) + 1);
        }
        textOf[std::size_t(place)] = std::move(text);
        held[std::size_t(place)] = true;
    }

    // The element's text changed somewhere: its place here only when this field's text did.
    void update(const RecArchivio* archive, int n, ELEM* element, Place place)
    {
        if (place < held.size() && held[std::size_t(place)]
            && textOf[std::size_t(place)] == ComparableFieldText(archive, *element, n))
            return;
        drop(element, place);
        add(archive, n, element, place);
    }

    void drop(const ELEM* element, Place place)
    {
        if (place >= held.size() || !held[std::size_t(place)])
            return;
        QString& old = textOf[std::size_t(place)];
        const auto hits = byText.find(old);
        if (hits != byText.end()) {
            Hits& list = hits.value();
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (list[i].element == element) {
                    list.remove(i);
                    break;
                }
            }
            if (list.isEmpty())
                byText.erase(hits);
        }
        if (ordered) {
            const Ordered entry{old, place, nullptr};
            const auto at = std::lower_bound(inOrder.begin(), inOrder.end(), entry);
            if (at != inOrder.end() && at->place == place && at->text == old)
                inOrder.erase(at);
        }
        old = QString();
        held[std::size_t(place)] = false;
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
        inOrder.reserve(std::size_t(byText.size()));
        for (auto it = byText.cbegin(); it != byText.cend(); ++it) {
            for (const Hit& h : it.value())
                inOrder.push_back({it.key(), h.place, h.element});
        }
        std::sort(inOrder.begin(), inOrder.end());
        ordered = true;
    }
};

void WriteSlot(FieldBytesColumn& column, std::size_t slot, ELEM* element)
{
    if (column.elements.size() <= slot) {
        column.elements.resize(slot + 1, nullptr);
        column.sizes.resize(slot + 1, 0);
        column.inBytes.resize(slot + 1, 0);
        column.bytes.resize((slot + 1) * std::size_t(column.width), ' ');
    }
    column.elements[slot] = element;
    column.inBytes[slot] = 0;
    column.sizes[slot] = 0;
    if (!element)
        return;
    const ElementRecordText& text = element->STR_ELEM;
    if (!text.inBytes())
        return;
    const std::uint32_t size = text.byteCount();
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
        column->elements.assign(std::size_t(nextPlace_), nullptr);
        column->sizes.assign(std::size_t(nextPlace_), 0);
        column->inBytes.assign(std::size_t(nextPlace_), 0);
        column->bytes.assign(std::size_t(nextPlace_) * std::size_t(column->width), ' ');
        if (placesCoverList(archive)) {
            for (std::size_t place = 0; place < elementAt_.size(); ++place)
                if (elementAt_[place])
                    WriteSlot(*column, place, elementAt_[place]);
        } else {
            for (ELEM& element : archive->Elements)
                WriteSlot(*column, std::size_t(placeOf(&element)), &element);
        }
        return column.get();
    }

    void clearMarks(RecArchivio* archive)
    {
        catchUp(archive);
        const std::uint64_t set = SelectionMarksSet.load(std::memory_order_relaxed);
        if (marksKnown_ && set == marksAt_) {
            if (marked_)
                marked_->ValidoSel = false;
        } else {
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
        index->start = f.InizioCampo;
        index->width = f.LunghCampo;
        index->numeric = f.NUMOK;
        index->kept = f.ARRNM;
        index->byText.reserve(qsizetype(live_));
        index->textOf.resize(std::size_t(nextPlace_));
        index->held.resize(std::size_t(nextPlace_));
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
        if (!started_ || log.epoch != epoch_) {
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
                    index->drop(change.element, known->second);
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
    if (!archive)
        return nullptr;
    FieldIndex* index = indexOf(archive).field(archive, n);
    if (!index)
        return nullptr;
    const auto hits = index->byText.constFind(key);
    return hits == index->byText.cend() || hits->isEmpty() ? nullptr : hits->front().element;
}

ELEM* FindFirstWithFieldTextAfter(RecArchivio* archive, int n, const QString& key, int& skip)
{
    if (!archive)
        return nullptr;
    FieldIndex* index = indexOf(archive).field(archive, n);
    if (!index)
        return nullptr;
    const auto hits = index->byText.constFind(key);
    if (hits == index->byText.cend())
        return nullptr;
    if (skip < hits->size())
        return (*hits)[skip].element;
    skip -= int(hits->size());
    return nullptr;
}

const FieldBytesColumn* FieldBytesOf(RecArchivio* archive, int n)
{
    return archive ? indexOf(archive).column(archive, n) : nullptr;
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
