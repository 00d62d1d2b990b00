#pragma once

// For a walk over many documents that uses a part of each (an analysis): the fields it takes of a
// header or row record, decoded straight from the record's bytes as the whole decoding would give
// them, and their texts shared among the records that hold the same.

#include "documents/document_records.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zel {

// Texts of many records decoded once each: the same bytes give the same shared string, so that a
// walk over a year's records allocates each distinct text once.
class RecordTextPool {
public:
    // With rowTilde the code page's small tilde is read as "~", as in a row's texts.
    explicit RecordTextPool(bool rowTilde) : rowTilde_(rowTilde) {}
    // The recent texts point into the pool's own map.
    RecordTextPool(const RecordTextPool&) = delete;
    RecordTextPool& operator=(const RecordTextPool&) = delete;
    // The field's bytes without the blanks and control characters at either end, decoded from
    // Windows-1252: what the whole decoding makes of the field.
    const QString& Text(std::string_view bytes);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
    };
    bool rowTilde_;
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
    // The texts met last, by a few of their bytes: most fields repeat one of them, found here
    // without hashing the whole (the map's keys stay where they are).
    struct Recent {
        std::string_view bytes;
        const QString* text = nullptr;
    };
    std::array<Recent, 256> recent_{};
};

// Every number of the header and its first `texts` texts in stored order (the party's name
// first, the zone eleventh) as DecodeHeaderImage gives them; the other texts are left as they are.
// With `wanted`, only those of the first `texts` whose bit (1 << place) is set are taken.
void DecodeHeaderGlance(const QByteArray& record, int texts, RecordTextPool& pool, Rec_TestFatt2v& header,
                        std::uint32_t wanted = 0xFFFFFFFF);

// The same for a row record (a pool with rowTilde): its link and number, and its image's numbers,
// code and description as DecodeDetailFileRecord gives them; the unit and the additional columns
// are left as they are.
void DecodeDetailGlance(const QByteArray& record, RecordTextPool& pool, std::int32_t& next, std::int32_t& number,
                        Rec_DettFatt2v& row);

}  // namespace zel
