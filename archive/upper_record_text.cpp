#include "archive/upper_record_text.h"

#include "core/windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel {

namespace {

constexpr std::uint16_t kNoByte = 0xFFFF;

// For every UTF-16 unit, the byte of its upper case, or kNoByte when the upper case is not one
// character of the code page (or the unit is half of a pair).
struct UpperTables {
    std::array<std::uint16_t, 0x10000> upperByte{};
    std::array<std::uint16_t, 0x10000> byteOf{};  // the character itself as a byte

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
            const QString upper = QString(QChar(char16_t(unit))).toUpper();
            if (upper.size() == 1)
                upperByte[unit] = byteOf[upper.at(0).unicode()];
        }
    }
};

const UpperTables& Tables()
{
    static const std::unique_ptr<UpperTables> tables = std::make_unique<UpperTables>();
    return *tables;
}

// Forms no longer used are left in the store up to this much before it is compacted.
constexpr std::size_t kCompactionSlack = std::size_t(64) << 10;

bool IsCurrent(const UpperRecordText& form, const QString& text)
{
    return form.made && form.source.constData() == text.constData() && form.source.size() == text.size();
}

void MakeUpperText(ByteStore& store, ELEM& element)
{
    UpperRecordText& form = element.UpperText;
    const QString& text = element.STR_ELEM.s;
    const qsizetype size = text.size();
    char* out = store.allocate(std::size_t(size));
    form.source = text;
    form.bytes = out;
    form.size = std::uint32_t(size);
    form.made = true;
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    // Plain ASCII, the usual record, upper-cases by arithmetic in a loop the compiler vectorises.
    char16_t any = 0;
    for (qsizetype i = 0; i < size; ++i)
        any |= in[i];
    if (any < 0x80) {
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = in[i];
            out[i] = char(c - (char16_t(c - u'a') < 26 ? 32 : 0));
        }
        form.exact = true;
        return;
    }
    const std::array<std::uint16_t, 0x10000>& upperByte = Tables().upperByte;
    std::uint16_t missing = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const std::uint16_t b = upperByte[in[i]];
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
    for (const ELEM& element : list) {
        if (IsCurrent(element.UpperText, element.STR_ELEM.s))
            kept += element.UpperText.size;
        else
            stale = true;
    }
    // Forms of texts changed since pile up behind the current ones: past half the store, the
    // current ones move into a store of their own, in list order again.
    ByteStore& store = list.searchForms();
    if (store.used() - kept > std::max(kept, kCompactionSlack)) {
        ByteStore fresh;
        for (ELEM& element : list) {
            UpperRecordText& form = element.UpperText;
            if (!IsCurrent(form, element.STR_ELEM.s)) {
                MakeUpperText(fresh, element);
                continue;
            }
            char* bytes = fresh.allocate(form.size);
            if (form.size > 0)
                std::memcpy(bytes, form.bytes, form.size);
            form.bytes = bytes;
        }
        list.replaceSearchForms(std::move(fresh));
        return;
    }
    if (!stale)
        return;
    for (ELEM& element : list) {
        if (!IsCurrent(element.UpperText, element.STR_ELEM.s))
            MakeUpperText(store, element);
    }
}

const UpperRecordText& CurrentUpperText(ElementList& list, ELEM& element)
{
    if (!IsCurrent(element.UpperText, element.STR_ELEM.s))
        MakeUpperText(list.searchForms(), element);
    return element.UpperText;
}

void ForgetUpperText(ELEM& element)
{
    element.UpperText = UpperRecordText{};
}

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
    if (m > size)
        return false;
    const char* n = needle.constData();
    if (m == 1)
        return std::memchr(text, n[0], size) != nullptr;
    const std::size_t lastStart = size - m;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen starts at a time: only where the first and the last byte both match are the bytes
    // between compared.
    const __m128i first = _mm_set1_epi8(n[0]);
    const __m128i last = _mm_set1_epi8(n[m - 1]);
    for (; i + 15 <= lastStart; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            if (std::memcmp(text + i + bit + 1, n + 1, m - 2) == 0)
                return true;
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

}  // namespace zel
