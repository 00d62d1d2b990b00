/*
 * Moves single values between a byte buffer and given offsets in it. Integers pass through load
 * and store, which fix the byte order whatever the host's; floating-point values travel as the
 * integer of the same width holding their bits. A text field takes capacity + 1 bytes, its length
 * byte included.
 */
#include "core/record_bytes.h"

#include "core/windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace zel {

namespace {

template <typename T>
T load(const QByteArray& record, int offset)
{
    return qFromLittleEndian<T>(record.constData() + offset);
}

template <typename T>
void store(QByteArray& record, int offset, T value)
{
    // data() detaches a shared QByteArray first, so other copies of the record keep their bytes.
    qToLittleEndian<T>(value, record.data() + offset);
}

}  // namespace

std::int32_t GetRecordI32(const QByteArray& record, int offset) { return load<std::int32_t>(record, offset); }
std::uint16_t GetRecordU16(const QByteArray& record, int offset) { return load<std::uint16_t>(record, offset); }
std::uint8_t GetRecordU8(const QByteArray& record, int offset) { return std::uint8_t(record.at(offset)); }

float GetRecordF32(const QByteArray& record, int offset)
{
    const std::uint32_t bits = load<std::uint32_t>(record, offset);
    float value = 0;
    // The bits are copied, not converted: 0x3F800000 becomes 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double GetRecordF64(const QByteArray& record, int offset)
{
    const std::uint64_t bits = load<std::uint64_t>(record, offset);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString GetRecordText(const QByteArray& record, int offset, int capacity)
{
    // With capacity 20, a length byte of 35 reads 20 characters and stays within the field.
    const int length = std::min<int>(GetRecordU8(record, offset), capacity);
    return DecodeWindows1252(record.constData() + offset + 1, length);
}

void PutRecordI32(QByteArray& record, int offset, std::int32_t value) { store(record, offset, value); }
void PutRecordU16(QByteArray& record, int offset, std::uint16_t value) { store(record, offset, value); }
void PutRecordU8(QByteArray& record, int offset, std::uint8_t value) { record[offset] = char(value); }

void PutRecordF32(QByteArray& record, int offset, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    store(record, offset, bits);
}

void PutRecordF64(QByteArray& record, int offset, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    store(record, offset, bits);
}

void PutRecordText(QByteArray& record, int offset, int capacity, const QString& text)
{
    // The cut comes after encoding, so capacity counts stored bytes; it must not exceed 255, the
    // most the length byte can hold.
    const QByteArray bytes = EncodeWindows1252(StorableWindows1252Text(text)).left(capacity);
    // Cleared first so that a shorter text leaves nothing of a longer one: "Rossi" in a capacity
    // of 8 gives the byte 5, five characters and three zeros.
    std::memset(record.data() + offset, 0, size_t(capacity) + 1);
    record[offset] = char(bytes.size());
    std::memcpy(record.data() + offset + 1, bytes.constData(), size_t(bytes.size()));
}

void PutRecordBytes(QByteArray& record, int offset, const QByteArray& source, int sourceOffset, int count)
{
    // The two ranges must not overlap, as memcpy requires.
    std::memcpy(record.data() + offset, source.constData() + sourceOffset, size_t(count));
}

}  // namespace zel
