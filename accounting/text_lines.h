#pragma once

// Reading the accounting text files (one value a line, Windows-1252, CR LF) from the whole file read
// at once: the journal sheets, the due-date books and their list.

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cstring>

namespace zel {

inline bool IsBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

inline void TrimBytes(const char*& begin, const char*& end)
{
    while (begin < end && IsBlankByte(*begin))
        ++begin;
    while (end > begin && IsBlankByte(end[-1]))
        --end;
}

// A whole-line integer; 0 for anything else. ok (when given) tells whether the line held one.
inline qint32 ParseIntegerBytes(const char* begin, const char* end, bool* ok = nullptr)
{
    TrimBytes(begin, end);
    if (begin < end && *begin == '+')
        ++begin;
    qint32 value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    const bool parsed = ec == std::errc() && ptr == end;
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

// The lines of a whole file; a lone LF ends a line too, and the end of the data gives empty lines,
// as a read past the end of a text file does.
class LineCursor {
public:
    LineCursor(const char* data, qsizetype size) : data_(data), end_(data + size), pos_(data) {}
    explicit LineCursor(const QByteArray& bytes) : LineCursor(bytes.constData(), bytes.size()) {}

    void Next(const char*& begin, const char*& end)
    {
        const char* lf = pos_ < end_ ? static_cast<const char*>(std::memchr(pos_, '\n', std::size_t(end_ - pos_))) : nullptr;
        begin = pos_;
        end = lf ? lf : end_;
        pos_ = lf ? lf + 1 : end_;
        if (end > begin && end[-1] == '\r')
            --end;
    }
    qsizetype offset() const { return pos_ - data_; }
    // Where the data ends once trailing blanks are left out: readers stop there.
    qsizetype contentEnd() const
    {
        const char* e = end_;
        while (e > data_ && IsBlankByte(e[-1]))
            --e;
        return e - data_;
    }

private:
    const char* data_;
    const char* end_;
    const char* pos_;
};

// The whole file (an existing file found ignoring case); opened false when it cannot be read.
QByteArray ReadWholeTextFile(const QString& path, bool& opened);

}  // namespace zel
