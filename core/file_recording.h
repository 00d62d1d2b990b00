#pragma once

// For the parts of the file layer that open files themselves: what they make is told to the file
// operation recorder (core/file_io.h) like the makes of the file layer's own routines.

#include <QString>

namespace zel {

// A file made (a shared file created exclusively), by its real path.
void RecordFileMade(const QString& path);
// A file's writes made to reach the disk through its own descriptor (a store that orders its own
// writes, flushing some before it writes others).
void RecordFileFlushed(const QString& path);

}  // namespace zel
