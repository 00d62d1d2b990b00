#pragma once
// The plain file work that the floors of the benchmarks do, and the reading back of what an operation
// wrote for them.
#include "core/file_io.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zel::bench {

// The whole file read with read(2) in 64 KiB pieces; empty when it cannot be opened.
inline QByteArray ReadFileBytes(const QString& path)
{
    QByteArray bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// Truncates the file at path and writes size bytes into it with write(2).
inline void WriteFileBytes(const char* path, const char* bytes, std::size_t size)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(fd);
}

inline void WriteFileBytes(const QByteArray& path, const QByteArray& bytes)
{
    WriteFileBytes(path.constData(), bytes.constData(), std::size_t(bytes.size()));
}

// Writes the bytes over the start of the file at path (named in the system's encoding), as a
// program that rewrites its records in place.
inline void OverwriteFile(const QByteArray& path, const std::vector<char>& bytes)
{
    QFile out(QString::fromLocal8Bit(path));
    if (out.open(QIODevice::ReadWrite))
        out.write(bytes.data(), qint64(bytes.size()));
}

// What any safe save must do: the bytes written to a temporary file, flushed to disk and renamed
// over path.
inline void SafeWriteFile(const QByteArray& path, const std::vector<char>& bytes)
{
    const QByteArray temporary = path + ".floor.tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), path.constData());
}

// The lines of a written CR LF file, without their ends.
inline std::vector<std::string> CrLfLines(const QByteArray& bytes)
{
    std::vector<std::string> lines;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.chopped(1).toStdString());
    return lines;
}

// The floor of writing a text file whose lines are already built: joined with their CR LF into
// bytes reserved at the file's size and saved whole to path.
inline void SaveJoinedLines(const std::vector<std::string>& lines, std::size_t size, const QString& path)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(size));
    for (const std::string& line : lines) {
        bytes.append(line.data(), qsizetype(line.size()));
        bytes.append("\r\n", 2);
    }
    ReplaceFileContents(path, bytes);
    benchmark::DoNotOptimize(bytes.data());
}

inline void CountLinesAndBytes(benchmark::State& state, std::size_t lines, std::size_t bytes)
{
    state.counters["lines"] = double(lines);
    state.counters["bytes"] = double(bytes);
}

}  // namespace zel::bench
