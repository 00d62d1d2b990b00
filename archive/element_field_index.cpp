#include "archive/element_field_index.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/text_utils.h"

#include <QHash>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zel {

QString ComparableFieldText(const RecArchivio* archive, const ELEM& element, int n)
{
    const INF_CAMPI& field = archive->DatiCampi[size_t(n)];
    QString value = GetElementFieldText(archive, &element, n);
    if (field.NUMOK == 1 || field.ARRNM == 1)
        return value;
    return UpperCaseText(value);
}

namespace {

// A place in the list: elements appended later get larger ones, so the smallest is the first.
using Place = std::uint64_t;

struct Hit {
    Place place;
    ELEM* element;
};

// One field's texts: the elements of each text by place, and, made on the first prefix search,
// every text in order for the prefix searches.
struct FieldIndex {
    // What the texts were taken with; another layout of the field starts the index again.
    std::int32_t start = 0;
    std::int32_t width = 0;
    std::int32_t numeric = 0;
    std::int32_t kept = 0;

    QHash<QString, std::vector<Hit>> byText;
    std::unordered_map<const ELEM*, QString> textOf;
    bool ordered = false;
    std::map<std::pair<QString, Place>, ELEM*> inOrder;

    bool matches(const INF_CAMPI& f) const
    {
        return start == f.InizioCampo && width == f.LunghCampo && numeric == f.NUMOK && kept == f.ARRNM;
    }

    void add(const RecArchivio* archive, int n, ELEM* element, Place place)
    {
        QString text = ComparableFieldText(archive, *element, n);
        std::vector<Hit>& hits = byText[text];
        auto at = hits.end();
        while (at != hits.begin() && std::prev(at)->place > place)
            --at;
        hits.insert(at, {place, element});
        if (ordered)
            inOrder.emplace(std::pair(text, place), element);
        textOf[element] = std::move(text);
    }

    void drop(const ELEM* element, Place place)
    {
        const auto old = textOf.find(element);
        if (old == textOf.end())
            return;
        const auto hits = byText.find(old->second);
        if (hits != byText.end()) {
            std::erase_if(*hits, [element](const Hit& h) { return h.element == element; });
            if (hits->empty())
                byText.erase(hits);
        }
        if (ordered)
            inOrder.erase(std::pair(old->second, place));
        textOf.erase(old);
    }

    void order()
    {
        if (ordered)
            return;
        for (auto it = byText.cbegin(); it != byText.cend(); ++it) {
            for (const Hit& h : it.value())
                inOrder.emplace(std::pair(it.key(), h.place), h.element);
        }
        ordered = true;
    }
};

class ElementFieldIndex : public ElementListAttachment {
public:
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
        index->byText.reserve(qsizetype(places_.size()));
        for (ELEM& element : archive->Elements)
            index->add(archive, n, &element, placeOf(&element));
        return index.get();
    }

private:
    Place placeOf(const ELEM* element)
    {
        const auto [at, added] = places_.try_emplace(element, nextPlace_);
        if (added)
            ++nextPlace_;
        return at->second;
    }

    // Brings the places and every field made so far up to the list's changes.
    void catchUp(RecArchivio* archive)
    {
        ElementChangeLog& log = archive->Elements.changeLog();
        if (!started_ || log.epoch != epoch_) {
            started_ = true;
            epoch_ = log.epoch;
            log.entries.clear();
            places_.clear();
            fields_.clear();
            nextPlace_ = 0;
            places_.reserve(archive->Elements.size());
            for (ELEM& element : archive->Elements)
                places_[&element] = nextPlace_++;
            return;
        }
        for (const ElementChangeLog::Entry& change : log.entries) {
            const auto known = places_.find(change.element);
            if (change.removed) {
                if (known == places_.end())
                    continue;
                for (auto& [n, index] : fields_)
                    index->drop(change.element, known->second);
                places_.erase(known);
                continue;
            }
            Place place = 0;
            if (known == places_.end()) {
                place = nextPlace_++;
                places_.emplace(change.element, place);
            } else {
                place = known->second;
            }
            for (auto& [n, index] : fields_) {
                index->drop(change.element, place);
                index->add(archive, n, change.element, place);
            }
        }
        log.entries.clear();
    }

    bool started_ = false;
    std::uint64_t epoch_ = 0;
    Place nextPlace_ = 0;
    std::unordered_map<const ELEM*, Place> places_;
    std::map<int, std::unique_ptr<FieldIndex>> fields_;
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
    return hits == index->byText.cend() || hits->empty() ? nullptr : hits->front().element;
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
    for (auto it = index->inOrder.lower_bound(std::pair(key, Place(0)));
         it != index->inOrder.end() && it->first.first.startsWith(key); ++it) {
        if (!best || it->first.second < bestPlace) {
            best = it->second;
            bestPlace = it->first.second;
        }
    }
    return const_cast<ELEM*>(best);
}

}  // namespace zel
