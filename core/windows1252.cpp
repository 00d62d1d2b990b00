#include "core/windows1252.h"

#include <cerrno>
#include <memory>
#include <cstring>
#include <iconv.h>

namespace zel {

namespace {

bool IsUndefinedByte(unsigned value)
{
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// One conversion descriptor per direction, opened on first use and reset before each conversion.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(handle_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        return handle_;
    }

private:
    iconv_t handle_;
};

iconv_t Decoder()
{
    thread_local IconvHandle handle("UTF-16LE", "WINDOWS-1252");
    return handle.valid() ? handle.get() : reinterpret_cast<iconv_t>(-1);
}

iconv_t Encoder()
{
    thread_local IconvHandle handle("WINDOWS-1252", "UTF-16LE");
    return handle.valid() ? handle.get() : reinterpret_cast<iconv_t>(-1);
}

bool IsAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

QString DecodeWindows1252(const QByteArray& bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);

    QString result(bytes.size(), Qt::Uninitialized);
    iconv_t cd = Decoder();
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter at all: keep every byte rather than lose the text.
        return QString::fromLatin1(bytes);
    }
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* out = reinterpret_cast<char*>(result.data());
    size_t outLeft = static_cast<size_t>(result.size()) * 2;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // An undefined byte (the only kind of failure of a single-byte code page).
        const auto value = static_cast<unsigned char>(*in);
        const char16_t unit = IsUndefinedByte(value) ? value : u'?';
        std::memcpy(out, &unit, 2);
        out += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    result.truncate(result.size() - static_cast<qsizetype>(outLeft / 2));
    return result;
}

namespace {

// The byte of each character of the code page above 0x7F, 0 for one it lacks: the bytes' own table
// read backwards, so the encoder agrees with every decoder. Null when there is no converter.
const std::array<unsigned char, 0x10000>* EncodingTable()
{
    static const auto table = []() -> std::unique_ptr<std::array<unsigned char, 0x10000>> {
        if (Encoder() == reinterpret_cast<iconv_t>(-1))
            return nullptr;
        auto bytes = std::make_unique<std::array<unsigned char, 0x10000>>();
        bytes->fill(0);
        const std::array<char16_t, 256>& characters = Windows1252Characters();
        for (int b = 0x80; b < 256; ++b)
            (*bytes)[characters[size_t(b)]] = static_cast<unsigned char>(b);
        return bytes;
    }();
    return table.get();
}

}  // namespace

QByteArray EncodeWindows1252(const QString& text)
{
    if (IsAscii(text))
        return text.toLatin1();

    QByteArray result(text.size(), Qt::Uninitialized);
    if (const std::array<unsigned char, 0x10000>* table = EncodingTable()) {
        // A record or a line at a time: a look-up per character instead of a conversion call.
        const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        char* out = result.data();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t unit = units[i];
            if (unit < 0x80) {
                *out++ = static_cast<char>(unit);
                continue;
            }
            const unsigned char byte = (*table)[unit];
            *out++ = byte != 0 ? static_cast<char>(byte) : '?';
            // One character outside the Basic Multilingual Plane: one '?'.
            if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
                ++i;
        }
        result.truncate(out - result.data());
        return result;
    }
    // No converter at all: only the ASCII characters are known.
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = text.at(i).unicode() < 0x80 ? static_cast<char>(text.at(i).unicode()) : '?';
    return result;
}

QString StorableWindows1252Text(const QString& text)
{
    if (IsAscii(text))
        return text;
    const QByteArray bytes = EncodeWindows1252(text);
    return DecodeWindows1252(bytes.constData(), bytes.size());
}

const std::array<char16_t, 256>& Windows1252Characters()
{
    // Taken from the converter itself, so both decoders always agree.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> characters{};
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString decoded = DecodeWindows1252(all);
        for (int b = 0; b < 256; ++b)
            characters[b] = decoded.size() == 256 ? decoded.at(b).unicode() : char16_t(b);
        return characters;
    }();
    return table;
}

QString DecodeWindows1252(const char* data, qsizetype size)
{
    // Bytes 0xA0-0xFF and below 0x80 read as in Latin-1; only 0x80-0x9F need the table.
    QString result = QString::fromLatin1(data, size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    bool special = false;
    for (qsizetype i = 0; i < size; ++i)
        special |= (bytes[i] & 0xE0) == 0x80;
    if (special) {
        const std::array<char16_t, 256>& table = Windows1252Characters();
        char16_t* out = reinterpret_cast<char16_t*>(result.data());
        for (qsizetype i = 0; i < size; ++i)
            if ((bytes[i] & 0xE0) == 0x80)
                out[i] = table[bytes[i]];
    }
    return result;
}

}  // namespace zel
