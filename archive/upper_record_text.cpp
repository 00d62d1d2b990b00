/*
 * Builds and searches the upper-cased Windows-1252 bytes that stand in for element texts, so a
 * search compares bytes instead of folding Unicode each time. One set of tables, worked out from
 * Qt's own upper-casing, drives everything here. Texts held as QString get a form in the list's
 * byte store, made when missing or out of date and then scanned by ContainsBytes. Records held as
 * bytes get no form: ContainsFoldedBytes folds them as it compares, and DecodeUpperCaseBytes turns
 * them into upper-case characters. Needles for both scans must already be upper-cased bytes, as
 * EncodeUpperSearchText delivers them.
 */
#include "archive/upper_record_text.h"

#include "core/windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel {

namespace {

// Lies outside the byte range on purpose: its high byte is set, so OR-ing the high bytes of many
// lookups shows in one test whether any of them failed.
constexpr std::uint16_t kNoByte = 0xFFFF;
// Cannot be mistaken for a real count, which stops at eight.
constexpr std::uint8_t kManyLowerBytes = 0xFF;

// For every UTF-16 unit, the byte of its upper case, or kNoByte when the upper case is not one
// character of the code page (or the unit is half of a pair).
struct UpperTables {
    std::array<std::uint16_t, 0x10000> upperByte{};
    std::array<std::uint16_t, 0x10000> byteOf{};  // the character itself as a byte
    // The same for the characters of the code page, by their byte; and for every byte, the bytes
    // whose upper case it is.
    std::array<std::uint16_t, 256> upperOfByte{};
    std::array<std::array<std::uint8_t, 8>, 256> lowerBytes{};
    std::array<std::uint8_t, 256> lowerByteCount{};

    // The order matters: byteOf is filled first because upperByte is looked up through it, and the
    // tables by byte are then read out of upperByte.
    UpperTables()
    {
        byteOf.fill(kNoByte);
        const std::array<char16_t, 256>& characters = Windows1252Characters();
        for (int b = 0; b < 256; ++b)
            byteOf[characters[b]] = std::uint16_t(b);
        for (int unit = 0; unit < 0x10000; ++unit) {
            upperByte[unit] = kNoByte;
            if (QChar::isSurrogate(char32_t(unit)))
                continue;
            // "é" (0xE9) becomes "É" and gets 0xC9. "ß" becomes two characters and keeps kNoByte;
            // "µ" becomes one character, but byteOf has no byte for it, so the result is kNoByte
            // too.
            const QString upper = QString(QChar(char16_t(unit))).toUpper();
            if (upper.size() == 1)
                upperByte[unit] = byteOf[upper.at(0).unicode()];
        }
        // Also builds the inverse: 0x41 and 0x61 both upper-case to 0x41, so lowerBytes[0x41]
        // holds the two with a count of 2. A byte that is no upper case, such as 0x61, keeps a
        // count of 0.
        for (int b = 0; b < 256; ++b) {
            const std::uint16_t upper = upperByte[characters[b]];
            upperOfByte[b] = upper;
            // More than eight would be a code page of another kind: marked, and scanned plainly.
            if (upper != kNoByte && lowerByteCount[upper] < lowerBytes[upper].size())
                lowerBytes[upper][lowerByteCount[upper]++] = std::uint8_t(b);
            else if (upper != kNoByte)
                lowerByteCount[upper] = kManyLowerBytes;
        }
    }
};

// Built on the first call and kept for the rest of the run; the two tables by UTF-16 unit alone
// take 256 KB, held on the heap.
const UpperTables& Tables()
{
    static const std::unique_ptr<UpperTables> tables = std::make_unique<UpperTables>();
    return *tables;
}

// Forms no longer used are left in the store up to this much before it is compacted.
constexpr std::size_t kCompactionSlack = std::size_t(64) << 10;

// Only texts given as such have a form; a record kept as bytes is searched in its bytes.
bool NeedsForm(const ELEM& element)
{
    return !element.STR_ELEM.inBytes();
}

// Compares the address and length of the buffer, not the characters. That is enough because
// form.source shares the text's buffer: the buffer cannot be freed and its address reused, and a
// change to the element's text has to detach to a new one. An equal text in another buffer merely
// gets its form made again. `made` tells a form never made from that of an empty text.
bool IsCurrent(const UpperRecordText& form, const QString& text)
{
    return form.made && form.source.constData() == text.constData() && form.source.size() == text.size();
}

bool IsCurrent(const ELEM& element)
{
    return IsCurrent(element.UpperText, element.STR_ELEM.ownedText());
}

// Takes new space in the store each time; the bytes of an earlier form stay behind unused until
// PrepareUpperTexts compacts.
void MakeUpperText(ByteStore& store, ELEM& element)
{
    UpperRecordText& form = element.UpperText;
    const QString& text = element.STR_ELEM.ownedText();
    const qsizetype size = text.size();
    char* out = store.allocate(std::size_t(size));
    form.source = text;
    form.bytes = out;
    form.size = std::uint32_t(size);
    form.made = true;
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    // Plain ASCII, the usual record, upper-cases by arithmetic in a loop the compiler vectorises.
    char16_t any = 0;
    // The OR of all units stays below 0x80 only if each unit does.
    for (qsizetype i = 0; i < size; ++i)
        any |= in[i];
    if (any < 0x80) {
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = in[i];
            // The cast wraps anything below "a" to a large number, so one comparison covers both
            // ends: "c" gives 2 and loses 32, "A" gives 65504 and stays.
            out[i] = char(c - (char16_t(c - u'a') < 26 ? 32 : 0));
        }
        form.exact = true;
        return;
    }
    const std::array<std::uint16_t, 0x10000>& upperByte = Tables().upperByte;
    std::uint16_t missing = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const std::uint16_t b = upperByte[in[i]];
        // A real byte adds nothing here, kNoByte adds 0xFF00. The byte written for such a
        // character is 0xFF, a mere filler, so the bytes of an inexact form must not be searched
        // as if they were the text.
        missing |= b & 0xFF00;
        out[i] = char(b);
    }
    form.exact = missing == 0;
}

}  // namespace

void PrepareUpperTexts(ElementList& list)
{
    std::size_t kept = 0;
    bool stale = false;
    for (ELEM& element : list) {
        if (!NeedsForm(element)) {
            // The text has since been stored as bytes; dropping the form also releases the old
            // QString it shares.
            if (element.UpperText.made)
                element.UpperText = UpperRecordText{};
        } else if (IsCurrent(element)) {
            kept += element.UpperText.size;
        } else {
            stale = true;
        }
    }
    // Forms of texts changed since pile up behind the current ones: past half the store, the
    // current ones move into a store of their own, in list order again.
    ByteStore& store = list.searchForms();
    // With 300 KB used and 100 KB current, the 200 KB left over exceed the 100 KB and the store is
    // compacted; with 150 KB used it is not. The slack keeps small lists from being copied for a
    // few KB.
    if (store.used() - kept > std::max(kept, kCompactionSlack)) {
        ByteStore fresh;
        for (ELEM& element : list) {
            if (!NeedsForm(element))
                continue;
            UpperRecordText& form = element.UpperText;
            if (!IsCurrent(element)) {
                // Changed texts get their form straight in the new store, so no second pass is
                // needed after compaction.
                MakeUpperText(fresh, element);
                continue;
            }
            char* bytes = fresh.allocate(form.size);
            // An empty form has nothing to copy, and memcpy must not be given a null pointer even
            // for zero bytes.
            if (form.size > 0)
                std::memcpy(bytes, form.bytes, form.size);
            form.bytes = bytes;
        }
        // Only now may the old store go: the copies above read from it, and every form in use
        // points into the new one. The pointers just set rely on the move leaving the allocated
        // bytes where they are.
        list.replaceSearchForms(std::move(fresh));
        return;
    }
    if (!stale)
        return;
    for (ELEM& element : list) {
        if (NeedsForm(element) && !IsCurrent(element))
            MakeUpperText(store, element);
    }
}

// For an element whose text is held as text, not as bytes. It only appends to the store;
// compaction is left to PrepareUpperTexts, which may move the bytes, so the pointer inside the
// form should not be kept across that call.
const UpperRecordText& CurrentUpperText(ElementList& list, ELEM& element)
{
    if (!IsCurrent(element))
        MakeUpperText(list.searchForms(), element);
    return element.UpperText;
}

// The bytes remain in the store, no longer counted as kept, and so weigh towards the next
// compaction.
void ForgetUpperText(ELEM& element)
{
    element.UpperText = UpperRecordText{};
}

// Does not fold: a lower-case letter is encoded as it stands and then matches no upper-cased form.
// On false, `bytes` is only partly filled and must not be used.
bool EncodeUpperSearchText(const QString& upperText, QByteArray& bytes)
{
    const std::array<std::uint16_t, 0x10000>& byteOf = Tables().byteOf;
    bytes = QByteArray(upperText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < upperText.size(); ++i) {
        const std::uint16_t b = byteOf[upperText.at(i).unicode()];
        if (b == kNoByte)
            return false;
        bytes[i] = char(b);
    }
    return true;
}

bool ContainsBytes(const char* text, std::size_t size, const QByteArray& needle)
{
    const std::size_t m = std::size_t(needle.size());
    if (m == 0)
        return true;
    // Also keeps size - m below from wrapping round.
    if (m > size)
        return false;
    const char* n = needle.constData();
    // One byte has to be handled apart, since m - 2 in the comparisons below would wrap to a huge
    // length.
    if (m == 1)
        return std::memchr(text, n[0], size) != nullptr;
    const std::size_t lastStart = size - m;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen starts at a time: only where the first and the last byte both match are the bytes
    // between compared.
    const __m128i first = _mm_set1_epi8(n[0]);
    const __m128i last = _mm_set1_epi8(n[m - 1]);
    // The bound keeps both loads inside the text: the second ends at i + m + 14, at most size - 1.
    // With size 40 and m 5, lastStart is 35, so blocks run at 0 and 16 and the loop below takes
    // starts 32 to 35.
    for (; i + 15 <= lastStart; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            if (std::memcmp(text + i + bit + 1, n + 1, m - 2) == 0)
                return true;
            // Clears the lowest set bit, moving on to the next candidate start.
            mask &= mask - 1;
        }
    }
#endif
    for (; i <= lastStart; ++i) {
        if (text[i] == n[0] && text[i + m - 1] == n[m - 1] && std::memcmp(text + i + 1, n + 1, m - 2) == 0)
            return true;
    }
    return false;
}

bool ContainsFoldedBytes(const char* text, std::size_t size, const QByteArray& needle)
{
    const std::size_t m = std::size_t(needle.size());
    if (m == 0)
        return true;
    if (m > size)
        return false;
    const UpperTables& tables = Tables();
    const std::array<std::uint16_t, 256>& upper = tables.upperOfByte;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const auto* n = reinterpret_cast<const unsigned char*>(needle.constData());
    auto matchesAt = [&](std::size_t at) {
        for (std::size_t j = 0; j < m; ++j) {
            // Compared as 16 bits, so a byte without an upper case (kNoByte) equals no needle
            // byte.
            if (upper[t[at + j]] != n[j])
                return false;
        }
        return true;
    };
    const std::size_t lastStart = size - m;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen starts at a time: only where the first and the last byte are among the bytes that
    // upper-case to the needle's first and last is the whole needle compared.
    const std::uint8_t firstCount = tables.lowerByteCount[n[0]];
    const std::uint8_t lastCount = tables.lowerByteCount[n[m - 1]];
    // No byte upper-cases to that end of the needle, so nothing can match. anyOf also counts on at
    // least one candidate, as it reads bytes[0] unasked.
    if (firstCount == 0 || lastCount == 0)
        return false;
    auto anyOf = [](__m128i chunk, const std::array<std::uint8_t, 8>& bytes, std::uint8_t count) {
        __m128i hit = _mm_cmpeq_epi8(chunk, _mm_set1_epi8(char(bytes[0])));
        for (std::uint8_t k = 1; k < count; ++k)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(char(bytes[k]))));
        return hit;
    };
    const std::array<std::uint8_t, 8>& firstBytes = tables.lowerBytes[n[0]];
    const std::array<std::uint8_t, 8>& lastBytes = tables.lowerBytes[n[m - 1]];
    // A count marked kManyLowerBytes would run anyOf past its eight entries; the plain loop then
    // checks every start.
    const bool filtered = firstCount != kManyLowerBytes && lastCount != kManyLowerBytes;
    for (; filtered && i + 15 <= lastStart; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + m - 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(anyOf(a, firstBytes, firstCount), anyOf(b, lastBytes, lastCount))));
        while (mask != 0) {
            if (matchesAt(i + unsigned(__builtin_ctz(mask))))
                return true;
            mask &= mask - 1;
        }
    }
#endif
    for (; i <= lastStart; ++i) {
        if (matchesAt(i))
            return true;
    }
    return false;
}

// Keeps the case of the text. The whole text is checked before anything is allocated, so a refused
// one takes no space in the store. An upper-cased form left from before is dropped by the next
// PrepareUpperTexts.
bool StoreElementTextAsBytes(ElementList& list, ELEM& element, const QString& text)
{
    const std::array<std::uint16_t, 0x10000>& byteOf = Tables().byteOf;
    for (const QChar c : text) {
        if (byteOf[c.unicode()] == kNoByte) {
            element.STR_ELEM.set(text);
            return false;
        }
    }
    char* bytes = list.texts().allocate(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(byteOf[text.at(i).unicode()]);
    element.STR_ELEM.setBytes(bytes, std::uint32_t(text.size()));
    return true;
}

// True for no bytes at all. A single 0xB5 ("µ") is enough to make it false.
bool BytesUpperCaseExactly(const char* bytes, std::size_t size)
{
    const std::array<std::uint16_t, 256>& upper = Tables().upperOfByte;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    std::uint16_t missing = 0;
    for (std::size_t i = 0; i < size; ++i)
        missing |= upper[in[i]] & 0xFF00;
    return missing == 0;
}

namespace {

// Every byte must have passed BytesUpperCaseExactly: kNoByte would index far beyond the 256
// characters.
void DecodeUpper(const char* bytes, std::size_t size, char16_t* to)
{
    const std::array<std::uint16_t, 256>& upper = Tables().upperOfByte;
    const std::array<char16_t, 256>& characters = Windows1252Characters();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
        to[i] = characters[upper[in[i]]];
}

}  // namespace

// The check runs over all bytes before the first write, which is what leaves `to` unchanged on
// failure. No terminator is added.
bool DecodeUpperCaseBytes(const char* bytes, std::size_t size, char16_t* to)
{
    if (!BytesUpperCaseExactly(bytes, size))
        return false;
    DecodeUpper(bytes, size, to);
    return true;
}

bool DecodeUpperCaseBytes(const char* bytes, std::size_t size, QString& text)
{
    if (!BytesUpperCaseExactly(bytes, size))
        return false;
    QString out(qsizetype(size), Qt::Uninitialized);
    DecodeUpper(bytes, size, reinterpret_cast<char16_t*>(out.data()));
    text = std::move(out);
    return true;
}

// The answer is worked out once and kept in exact_: negative means not asked yet, otherwise 0 or
// 1. Code that changes the bytes has to make it negative again.
bool ElementRecordText::bytesUpperCaseExactly() const
{
    if (exact_ < 0)
        exact_ = BytesUpperCaseExactly(bytes_, byteCount_) ? 1 : 0;
    return exact_ == 1;
}

}  // namespace zel
