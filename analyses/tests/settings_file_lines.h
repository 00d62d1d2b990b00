#pragma once

// The lines of a saved analysis configuration (Latin-1, CRLF), read and written as a list so that a
// test can look at single lines or write back a changed or cut file.

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace zel::test {

// The file's lines without the empty one after the last CRLF; none when it does not open.
inline QStringList SettingsFileLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline void WriteSettingsFileLines(const QString& file, const QStringList& lines)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

}  // namespace zel::test
