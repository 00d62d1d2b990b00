#pragma once
// The plain text work of the floors: bytes of the Windows-1252 code page decoded by a table of its
// 256 characters (the least a single-byte code page needs), lines found with memchr, fields cut at
// a separator, lines of values parsed or decoded.
#include "bench/bench_ratio.h"
#include "core/windows1252.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

namespace zel::bench {

// The table is made once, untimed, from the program's own decoder, so that both sides agree.
inline const std::array<char16_t, 256>& Windows1252Table()
{
    static const std::array<char16_t, 256> table = [] {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString decoded = DecodeWindows1252(all);
        std::array<char16_t, 256> made{};
        for (int b = 0; b < 256; ++b)
            made[std::size_t(b)] = decoded.at(b).unicode();
        return made;
    }();
    return table;
}

inline QString DecodeByTable(const char* data, std::size_t size)
{
    if (size == 0)
        return QString();
    const std::array<char16_t, 256>& table = Windows1252Table();
    QString text(qsizetype(size), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (std::size_t i = 0; i < size; ++i)
        out[i] = table[static_cast<unsigned char>(data[i])];
    return text;
}

inline QString DecodeByTable(std::string_view bytes)
{
    return DecodeByTable(bytes.data(), bytes.size());
}

// The lines of a text file's bytes, one after the other, without their "\r\n" or "\n"; empty past
// the end.
class LineCursor {
public:
    LineCursor(const char* data, std::size_t size) : at_(data), end_(data + size) {}
    bool atEnd() const { return at_ >= end_; }
    std::string_view next()
    {
        if (at_ >= end_)
            return {};
        const char* eol = static_cast<const char*>(std::memchr(at_, '\n', std::size_t(end_ - at_)));
        const char* lineEnd = eol ? eol : end_;
        std::string_view line(at_, std::size_t(lineEnd - at_));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at_ = eol ? eol + 1 : end_;
        return line;
    }

private:
    const char* at_;
    const char* end_;
};

// Each field of the bytes up to the next `separator` decoded into `out` (at most `count`); the
// last without a separator is the rest.
inline void DecodeFields(std::string_view bytes, char separator, QString* out, std::size_t count)
{
    for (std::size_t f = 0; f < count && !bytes.empty(); ++f) {
        const std::size_t cut = bytes.find(separator);
        out[f] = DecodeByTable(bytes.substr(0, cut));
        if (cut == std::string_view::npos)
            break;
        bytes.remove_prefix(cut + 1);
    }
}

// What a text file of one value a line holds: each line a number or a text.
struct ValueLines {
    std::vector<double> numbers;
    std::vector<QString> texts;
};

// The floor of reading a text file of one value a line (a layout, a sheet): the file read once and
// each line parsed as a number where it is one, or else decoded into a string of its own.
inline void ReadValueLines(const char* path, std::vector<char>& bytes, ValueLines& values)
{
    ReadWholeFile(path, bytes);
    values.numbers.clear();
    values.texts.clear();
    LineCursor lines(bytes.data(), bytes.size());
    while (!lines.atEnd()) {
        const std::string_view line = lines.next();
        double number = 0;
        const auto parsed = std::from_chars(line.data(), line.data() + line.size(), number);
        if (!line.empty() && parsed.ec == std::errc() && parsed.ptr == line.data() + line.size())
            values.numbers.push_back(number);
        else
            values.texts.push_back(DecodeByTable(line));
    }
}

}  // namespace zel::bench
