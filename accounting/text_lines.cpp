/*
 * Reads a whole text file into memory, returning an empty array with opened false when the open
 * fails.
 */
#include "accounting/text_lines.h"

#include "core/file_io.h"

namespace zel {

QByteArray ReadWholeTextFile(const QString& path, bool& opened)
{
    BinaryFile file;
    opened = file.OpenRead(FindExistingPath(path));
    TakeIOResult();
    if (!opened)
        return {};
    QByteArray bytes = file.Read(file.Size());
    file.Close();
    TakeIOResult();
    return bytes;
}

}  // namespace zel
