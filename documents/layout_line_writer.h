#pragma once

#include "core/format_codes.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QByteArray>
#include <QString>

#include <cmath>

namespace zel {

// Builds the bytes of a layout parameter file (document layouts and label layouts share the
// encoding): one CR LF line per value, zero integers as empty lines, flags as "1" or empty.
class LayoutLineWriter {
public:
    explicit LayoutLineWriter(qsizetype expectedBytes = 64 * 1024) { bytes_.reserve(expectedBytes); }

    void text(const QString& value) { line(EncodeWindows1252(TrimAndRemoveControlChars(value))); }
    void integer(int value)
    {
        if (value != 0)
            bytes_ += QByteArray::number(value);
        bytes_ += "\r\n";
    }
    void real(double value)
    {
        // Whole values below a thousand read the same in every notation.
        if (std::abs(value) < 1000 && value == std::trunc(value))
            integer(static_cast<int>(value));
        else
            line(EncodeWindows1252(FormatNumber(30, true, value)));
    }
    void flag(bool value) { bytes_ += value ? "1\r\n" : "\r\n"; }
    void invertedFlag(bool value) { flag(!value); }
    void line(const QByteArray& bytes)
    {
        bytes_ += bytes;
        bytes_ += "\r\n";
    }
    const QByteArray& bytes() const { return bytes_; }
    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

}  // namespace zel
