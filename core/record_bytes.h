#pragma once

// Fields of fixed-layout binary records, read and written one by one at their byte offsets:
// little-endian numbers and short texts (a length byte, then the characters in Windows-1252).
// The record buffer must be long enough for every field asked for.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace zel {

std::int32_t GetRecordI32(const QByteArray& record, int offset);
std::uint16_t GetRecordU16(const QByteArray& record, int offset);
std::uint8_t GetRecordU8(const QByteArray& record, int offset);
float GetRecordF32(const QByteArray& record, int offset);
double GetRecordF64(const QByteArray& record, int offset);
// A short text of at most capacity characters: a length byte above the capacity is cut to it.
QString GetRecordText(const QByteArray& record, int offset, int capacity);

void PutRecordI32(QByteArray& record, int offset, std::int32_t value);
void PutRecordU16(QByteArray& record, int offset, std::uint16_t value);
void PutRecordU8(QByteArray& record, int offset, std::uint8_t value);
void PutRecordF32(QByteArray& record, int offset, float value);
void PutRecordF64(QByteArray& record, int offset, double value);
// Writes the length byte and the characters, cut to capacity; the rest of the field is zeroed.
void PutRecordText(QByteArray& record, int offset, int capacity, const QString& text);
// Copies count bytes of another record unchanged.
void PutRecordBytes(QByteArray& record, int offset, const QByteArray& source, int sourceOffset, int count);

}  // namespace zel
