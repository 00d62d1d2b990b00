#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace zel {

// The code page of every text file the program reads and writes (the ANSI code page of an Italian
// Windows). 0x80 is the euro sign, so this is not Latin-1.

// Every byte reads as a character: the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) read as the control characters of the same value.
QString DecodeWindows1252(const QByteArray& bytes);
// The same from raw bytes, by a table: for the hot readers (the record file).
QString DecodeWindows1252(const char* data, qsizetype size);
// The character each byte reads as.
const std::array<char16_t, 256>& Windows1252Characters();

// Characters the code page lacks are written as '?'; the five control characters above are
// written back as their bytes, so decoding and encoding again gives the original bytes.
QByteArray EncodeWindows1252(const QString& text);

// The text as the code page stores it: every character it lacks, one outside the Basic
// Multilingual Plane (an emoji, two UTF-16 units) included, becomes one '?'. Its length is then
// its length on disk, so fixed-width fields can be cut and padded on it.
QString StorableWindows1252Text(const QString& text);

}  // namespace zel
