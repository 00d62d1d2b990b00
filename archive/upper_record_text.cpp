#include "archive/upper_record_text.h"

#include "core/windows1252.h"

#include <array>
#include <memory>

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

}  // namespace

void RefreshUpperText(ELEM& element)
{
    UpperRecordText& form = element.UpperText;
    const QString& text = element.STR_ELEM.s;
    form.source = text;
    const qsizetype size = text.size();
    form.bytes.resize(size);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    char* out = form.bytes.data();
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

const UpperRecordText& CurrentUpperText(ELEM& element)
{
    const UpperRecordText& form = element.UpperText;
    const QString& text = element.STR_ELEM.s;
    if (form.source.constData() != text.constData() || form.source.size() != text.size())
        RefreshUpperText(element);
    return form;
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

}  // namespace zel
